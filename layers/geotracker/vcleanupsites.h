#pragma once
// What the EnviroStor and GeoTracker site visuals share: every drawn site a
// textured square (half side = the size factor times the map units per
// pixel, at least 0.1) at depth -20 x Layer, the sites sorted into their
// symbol groups once per refresh, one pickable actor per group that has
// drawn sites (its cell-to-site table made at its build, so a pick names the
// site's index in the whole list whatever the camera did since), persistent
// labels in light green (Always, or When Zoomed In below 7 map units a
// pixel), the yellow hover label and the pick's highlight square. Nothing is
// drawn at 300 map units a pixel or more, and a pick the layer holds is then
// cleared. The kind says which group a site is in and how each group looks.
//
// Library quillmere_geotracker.

#include "map/vsitevisual.h"

#include <QList>
#include <QString>

class XMapItem;
class ZCleanupSiteData;
class vtkTexture;

class VCleanupSites : public VSiteVisual
{
public:
    VCleanupSites(XMapItem* item, ZCleanupSiteData* data);
    ~VCleanupSites() override;

    static constexpr double kDrawingLimit = 300;
    static constexpr double kZoomedInLabels = 7;

    // Depth in single precision, the map units a pixel there, the symbol
    // scale (at least 0.1) and the half side of a symbol.
    double Depth() const;
    double UnitsPerPixel();
    double Scale();
    double HalfSide();

    bool Refresh(bool render) override;
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void HighlightFeature(QString featureId, bool render) override;
    bool ShowFeatureLabel(QString featureId) override;
    // The owner's property pane shows the site.
    void ShowFeatureProperties(QString featureId) override;

    // The label of a site: its name, simplified, when the label field is
    // the name; empty otherwise.
    virtual QString LabelText(int site) const = 0;

protected:
    // One symbol group as it is drawn.
    struct Group
    {
        int id = 0;
        vtkTexture* texture = nullptr;
        double colour[3] = {1, 1, 1};
    };
    virtual int SiteCount() const = 0;
    virtual void Position(int site, double* x, double* y) const = 0;
    // The group a shown site belongs to, or -1 when its type or state is
    // not shown.
    virtual int GroupOf(int site) const = 0;
    // The groups in the order they are built.
    virtual QList<Group> Groups() const = 0;
    virtual void SetScratch(int site, bool outOfView, bool drawn) = 0;
    virtual double SizeFactor() const = 0;
    // The hover label's x offset from the site.
    virtual double HoverOffset(double unitsPerPixel, double scale) const = 0;
    // The persistent labels' colour: light green by default.
    virtual const double* LabelColour() const;
    // The pick marker's half side at the symbol scale.
    virtual double PickHalfSide(double scale) const { return (SizeFactor() + 1) * 2 * scale; }

private:
    void BuildGroups();

    ZCleanupSiteData* m_data;
};
