#pragma once
// The markers of one place collection: every place that is on and in view
// as a square picture 16 pixels wide at any zoom, all of them one pickable
// actor, with the labels beside them one more actor; the highlight of the
// picked place and its pointer label in the canvas's own collections. At a
// coarse zoom (200 map units a pixel or more) nothing is drawn unless labels
// show "Always".

#include "map/vsitevisual.h"

#include <QString>

class XMapItem;
class ZPOI;
class POIRecord;

class VPOI : public VSiteVisual
{
public:
    VPOI(XMapItem* item, ZPOI* data);
    ~VPOI() override;

    // Rebuilds markers and labels for the view; always true.
    bool Refresh(bool render) override;
    // The place of a picked marker, counted among the markers drawn by the
    // last build; empty for another prop.
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void BringToFront() override;
    // The highlight of a place that is on: twice the marker, the pick
    // picture.
    void HighlightFeature(QString featureId, bool render) override;
    // The place's label in yellow beside it; never with "Never".
    bool ShowFeatureLabel(QString featureId) override;
    QString GetClassName() override { return QStringLiteral("VPOI"); }

    // Drawing depth and the map units per pixel there (at least 0.1).
    double Depth() const;
    double Scale();
    // Whether this zoom draws anything.
    bool IsDrawable();
    // The label of a place for a label field (1 name, 2 address, 3
    // comments), white space simplified; empty for any other field.
    static QString LabelText(const POIRecord& place, int labelField);
    // The marker picture of a collection: its symbol's in the symbol list,
    // else the built-in marker.
    static QImage MarkerImage(const QString& symbolPath);

    ZPOI* Places() const { return m_places; }
    // The marker actor of the last build, or null.
    vtkProp* MarkerActor() const { return ClassActor(0); }

    // Map units a pixel at or above which nothing is drawn, and below which
    // "When Zoomed In" labels show.
    static constexpr double kDrawingLimit = 200;
    static constexpr double kZoomedInLabels = 7;

private:
    void BuildMarkers();

    ZPOI* m_places;
};
