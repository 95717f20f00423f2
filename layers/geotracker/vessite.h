#pragma once
// An EnviroStor site layer on the map: one pass over the thirteen types,
// each drawn with the layer's one symbol tinted by the type's colour.

#include "layers/geotracker/vcleanupsites.h"

class ZESSite;

class VESSite : public VCleanupSites
{
public:
    VESSite(XMapItem* item, ZESSite* data);
    ~VESSite() override;

    QString LabelText(int site) const override;
    QString GetClassName() override { return QStringLiteral("VESSite"); }

protected:
    int SiteCount() const override;
    void Position(int site, double* x, double* y) const override;
    int GroupOf(int site) const override;
    QList<Group> Groups() const override;
    void SetScratch(int site, bool outOfView, bool drawn) override;
    double SizeFactor() const override;
    double HoverOffset(double unitsPerPixel, double scale) const override;

private:
    ZESSite* m_sites;
};
