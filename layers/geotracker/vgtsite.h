#pragma once
// A GeoTracker cleanup-site layer on the map: the closed sites' groups, then
// the open sites' (as the display type chooses), each type and state with
// its own untinted symbol.

#include "layers/geotracker/vcleanupsites.h"

class ZGTSite;

class VGTSite : public VCleanupSites
{
public:
    VGTSite(XMapItem* item, ZGTSite* data);
    ~VGTSite() override;

    QString LabelText(int site) const override;
    QString GetClassName() override { return QStringLiteral("VGTSite"); }

protected:
    int SiteCount() const override;
    void Position(int site, double* x, double* y) const override;
    int GroupOf(int site) const override;
    QList<Group> Groups() const override;
    void SetScratch(int site, bool outOfView, bool drawn) override;
    double SizeFactor() const override;
    double HoverOffset(double unitsPerPixel, double scale) const override;

private:
    ZGTSite* m_sites;
};
