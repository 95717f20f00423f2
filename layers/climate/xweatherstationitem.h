#pragma once
// The object-tree entry of one weather-station collection, under the Weather
// Stations folder. It owns the collection's data object and map visual, its
// setting and property panes, one legend child per network that has
// stations, and the open climate viewer;
// what every site collection does alike is the collection base's. A station
// picked on the map, in the viewer or in the attribute table reaches the open
// viewer through StationPickedSignal, to which the viewer connects itself.
//
// The climate viewer is registered by the subsystem that builds it; until
// then "Time Series" does nothing.

#include "layers/common/xsitecollectionitem.h"

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;
class VWeatherStation;
class WeatherStationRecord;
class XFolder;
class ZWeatherStation;

class XWeatherStationItem : public XSiteCollectionItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 133;

    // The climate viewer of a collection, with the main window as parent and
    // the viewer's window flags; it connects itself to StationPickedSignal
    // and emits dialogClosed() when it closes.
    using ViewerFactory = std::function<QWidget*(QWidget* parent, XWeatherStationItem* item, Qt::WindowFlags flags)>;
    static ViewerFactory& TimeSeriesViewerFactory();

    // A new collection from a data object whose station-id list the caller
    // filled: named "<name> #n", its stations loaded, its visual built. The
    // item takes the data object; when it is not valid the caller deletes
    // the item, and the data object with it.
    XWeatherStationItem(XFolder* folder, ZWeatherStation* data, QString text);
    // A collection restored from a document record that the data object has
    // read already.
    XWeatherStationItem(XFolder* folder, ZWeatherStation* restored, QString text, bool restoredFromDocument);
    // A collection restored from a document row: the data object reads the
    // rest of the record from the stream.
    XWeatherStationItem(XFolder* folder, QDataStream& in, QString text);
    ~XWeatherStationItem() override;

    int TypeId() override { return kTypeId; }
    void Show(bool render) override;
    void Hide(bool render) override;
    void Rebuild(bool render) override;
    void ShowContextMenu() override;
    void BuildLegendChildren() override;
    void RemoveSites(const QStringList& ids, bool refresh, bool erase) override { RemoveStations(ids, refresh, erase); }
    void AddSites(const QStringList& ids, bool refresh) override { AddStationsToViewer(ids, refresh); }
    // Zoom to and remove the network of the tree's current legend entry.
    void ZoomToSiteGroup(int) override { ZoomToGroup(); }
    void RemoveSiteGroup(int) override { RemoveGroup(); }

    // The three menus, built anew for each use; the caller runs and deletes
    // them. Null where no menu opens.
    QMenu* BuildContextMenu();
    QMenu* BuildFeatureMenu(const QString& featureId) override;
    QMenu* BuildSelectionMenu() override;

    // Stations into the open viewer (a legend child switched back on).
    virtual void AddStationsToViewer(QStringList ids, bool replot);
    // Stations out of the open viewer and, with fromCollection, out of the
    // collection (their cached series with them).
    virtual void RemoveStations(QStringList ids, bool replot, bool fromCollection);
    void RemoveStationFromCollection(QString id, bool replot);
    // The keys of the shown, unselected stations strictly closer than metres
    // on the sphere to a map point; centred false (and none) when the point
    // has no geodetic position.
    QStringList StationsWithinRadius(double centreX, double centreY, double metres, bool* centred) const;

    ZWeatherStation* StationData() const { return m_data; }
    VWeatherStation* StationVisual() const { return m_visual; }
    QWidget* Viewer() const;
    QString CurrentStationId() const { return m_currentStationId; }
    void SetCurrentStationId(const QString& id) { m_currentStationId = id; }

signals:
    void StationPickedSignal(int Stationid, int CallerID);

public slots:
    void FeaturePicked(QString recordNumber, int CallerID) override;
    void FeaturePicked(QString recordNumber) { FeaturePicked(recordNumber, -1); }
    void TimeSeriesViewerClosed();
    void SelectFeature(QString featureID) override;
    void DeselectFeature(QString featureID) override;
    void RemoveFeature(QString featureID) override;
    void ZoomToGroup();
    void RemoveGroup();

private slots:
    void DeselectStation();
    void SelectStation();
    void RemoveStation();
    void SelectStationswithinRadius();
    void SelectAll();
    void DeselectAll();
    void RemoveSelectedStations();
    void DisplayTimeSeries();
    void Modify();
    void ExportData();
    void ZoomToAllLocations();
    void ExportStationsToShapefile();
    void OpenAttributeTableSlot();

protected:
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    void MakeSiteVisual() override;
    bool BuildSiteVisual() override;
    QString PickedSite() const override { return m_currentStationId; }
    void EmitSitePicked(const QString& id) override { emit StationPickedSignal(id.toInt(), -1); }
    void RemovePickHighlight(bool render) override;
    QString LogPrefix() const override { return QStringLiteral("XWeatherStationItem::"); }
    void ForgetPickedSite() override { m_currentStationId.clear(); }
    void SetLegendChildChecked(QTreeWidgetItem* child, bool checked) override;

private:
    void Init(ZWeatherStation* data);
    void AddSelectionEntries(QMenu* menu, bool separateRemoval);
    // The box and polygon steps: the shown stations inside an area selected
    // under the cap (or deselected), and the open viewer told.
    void SelectInArea(const XSiteSelection::Area& area) override;
    void DeselectInArea(const XSiteSelection::Area& area) override;
    // The stations the document kept while the service could not be asked,
    // asked for again (not more often than every few seconds).
    void RetryKeptStations();
    // The visual's props off the renderer, the visual refreshed and back.
    void RedrawVisual();
    // The camera to the displayed positions of the stations that pass.
    void ZoomToStations(const std::function<bool(const WeatherStationRecord&)>& pass);
    // The network named by the tree's selected entry (0 when none).
    int SelectedNetworkId() const;

    ZWeatherStation* m_data = nullptr;
    VWeatherStation* m_visual = nullptr;
    QString m_currentStationId;
    qint64 m_lastRetry = 0;
};
