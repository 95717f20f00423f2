#pragma once
// The map visual of one weather-station collection, on the site visual base.
// Every station is a textured square of its network's picture; all squares
// of a network are one actor, all labels one actor and all selection marks one actor, so the
// renderer sees a handful of actors however many stations there are. When a
// station of the collection is picked close up, the stations crowding it are
// spread onto a circle around their centre with white leader lines from
// where they are.
//
// Nothing is drawn beyond 5000 map units per pixel, and beyond 500 only for
// collections under 10000 stations. A pick is answered from the cell-to-
// station table each network actor was built with, so it names the station
// under the cursor whatever changed since the build, at a cost that does not
// grow with the collection.

#include "map/vsitevisual.h"

#include <QHash>
#include <QString>

class WeatherStationRecord;
class XSiteCollectionItem;
class ZWeatherStation;
class vtkProp;
class vtkTexture;

class VWeatherStation : public VSiteVisual
{
public:
    // Zoom limits in map units per screen pixel.
    static constexpr double kMinimumUnitsPerPixel = 0.1;
    static constexpr double kLargeCollectionLimit = 500.0;
    static constexpr double kDrawingLimit = 5000.0;
    static constexpr int kLargeCollection = 10000;
    static constexpr double kSpreadBelow = 40.0;
    static constexpr double kZoomedInLabels = 8.0;
    // Networks past the icons are drawn with the generic picture.
    static constexpr int kTexturedNetworks = 4;

    VWeatherStation(XSiteCollectionItem* item, ZWeatherStation* data);
    ~VWeatherStation() override;

    // Rebuilds every prop for the current view; the caller adds the props to
    // the renderer. True: a collection too large for the current zoom is
    // usable all the same, it draws once zoomed in.
    bool Refresh(bool render) override;
    // The station id of a picked cell of a network actor; empty when none.
    virtual QString FeatureIdAtCursor(vtkProp* prop, int cellId) const;
    // The pick marker on one station.
    virtual void HighlightFeature(QString id, bool render);
    // The mouse-over label of one station; true when a label was drawn.
    bool ShowFeatureLabel(QString id) override;
    void ShowFeatureProperties(QString id) override;
    // The selection marks of the selected, shown stations in the view.
    virtual void HighlightSelection();
    // The spread, the network actors and the labels.
    virtual void BuildSymbols();

    QString GetFeatureID(vtkProp* prop, int cellId) override { return FeatureIdAtCursor(prop, cellId); }
    void MarkFeature(QString featureId, bool render) override { HighlightFeature(featureId, render); }
    void UpdateSelection(bool render) override;
    void CreateSelectionSymbols() override { HighlightSelection(); }

    // Whether a collection of this many stations is drawn at this scale.
    static bool IsDrawable(double unitsPerPixel, int stationCount);
    bool IsDrawable();
    // A station's label text for a label field (0 none, 1 name, 2 id, 3 the
    // network's own id), white space simplified.
    static QString LabelText(const WeatherStationRecord& station, int labelField);

    // Depth of every prop of the collection.
    double Depth() const;
    // The half width of a station's square in pixels.
    double SymbolHalfWidth() const;

    // The network actor of a position of the network list; null when the
    // last refresh built none.
    vtkProp* NetworkActor(int position) const { return ClassActor(position); }

private:
    // Display positions back to the map positions; outside-view flags.
    void PlaceStations();
    void SpreadAroundPick();
    // The position of a network id in the network list, or -1.
    int NetworkPosition(int networkId) const;
    bool NetworkShown(int networkId) const;

    XSiteCollectionItem* m_item = nullptr;
    ZWeatherStation* m_stationData = nullptr;
    // The network's position by its id, for the current refresh.
    QHash<int, int> m_networkPosition;
    double m_units = 1.0;
};
