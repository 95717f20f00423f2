#pragma once
// A GeoTracker monitoring-well layer on the map, on the site visual base:
// every well in the widened view a textured square of constant screen size
// at depth -20 x Layer, all squares one pickable actor (its cell-to-well
// table made at its build, so a pick names the well under the cursor), all
// labels one actor, the selection squares under the selected wells, the
// pick marker and the yellow hover label. While this layer holds the pick
// close up (below 7 map units a pixel), the wells crowding the picked one
// are spread onto a circle around their centre with white leader lines to
// their true places. Nothing is drawn at 300 map units a pixel or more (a
// pick the layer holds is then cleared), nor while the legend entry is off.
//
// Library quillmere_geotracker.

#include "map/vsitevisual.h"

#include <QImage>
#include <QString>
#include <QVector>

class GTWellRecord;
class XMapItem;
class ZGTWells;
class vtkProp;

class VGTWells : public VSiteVisual
{
public:
    static constexpr double kDrawingLimit = 300;
    static constexpr double kZoomedIn = 7;

    VGTWells(XMapItem* item, ZGTWells* data);
    ~VGTWells() override;

    double Depth() const;
    // The symbol size in pixels (the size table at the layer's index).
    double SymbolSize() const;
    // The map units a pixel at the layer's depth, and the symbol scale (at
    // least 0.1).
    double UnitsPerPixel();
    double Scale();

    bool Refresh(bool render) override;
    QString GetFeatureID(vtkProp* prop, int cellId) override { return SiteOfCell(prop, cellId); }
    // The pick marker on one well; nothing for a key not in the layer.
    void HighlightFeature(QString featureId, bool render) override;
    void MarkFeature(QString featureId, bool render) override { HighlightFeature(featureId, render); }
    bool ShowFeatureLabel(QString featureId) override;
    void UpdateSelection(bool render) override;
    void CreateSelectionSymbols() override { HighlightSelection(); }
    QString GetClassName() override { return QStringLiteral("VGTWells"); }

    // The symbols, the spread and the labels of the current view.
    virtual void BuildSymbols();
    // The selection squares of the selected, shown wells in the view.
    virtual void HighlightSelection();
    // A well's label by the layer's label kind: the name, the level count or
    // the quality count; simplified.
    QString LabelText(const GTWellRecord& well) const;
    // The wells spread apart in the last build, in joining order.
    const QStringList& SpreadWells() const { return m_spread; }

private:
    // The places given (the wells in view and the picked one, in key order)
    // gathered around places[picked] and spread, with their leader lines.
    void SpreadAroundPick(QVector<SitePlace>& places, const QVector<GTWellRecord*>& wells, const QStringList& keys,
                          int picked, double u);

    ZGTWells* m_wells;
    QImage m_symbol;
    double m_units = 1;
    QStringList m_spread;
};
