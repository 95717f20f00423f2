#pragma once
// A permitted-UST layer on the map: one group of the tank symbol while the
// layer's legend entry is on, the business name as label, labels in light
// blue, and a pick marker of at least 16 pixels.
//
// Library quillmere_geotracker.

#include "layers/geotracker/vcleanupsites.h"

#include <QImage>

class ZGTUST;

class VGTUST : public VCleanupSites
{
public:
    VGTUST(XMapItem* item, ZGTUST* data);
    ~VGTUST() override;

    QString LabelText(int site) const override;
    QString GetClassName() override { return QStringLiteral("VGTUST"); }

protected:
    int SiteCount() const override;
    void Position(int site, double* x, double* y) const override;
    int GroupOf(int site) const override;
    QList<Group> Groups() const override;
    void SetScratch(int site, bool outOfView, bool drawn) override;
    double SizeFactor() const override;
    double HoverOffset(double unitsPerPixel, double scale) const override;
    const double* LabelColour() const override;
    double PickHalfSide(double scale) const override;

private:
    ZGTUST* m_tanks;
    // Loaded once: its texture is kept while the picture lives.
    QImage m_symbol;
};
