#pragma once
// The object-tree entry of one surface-water station collection, under the
// Surface Water Stations folder. It owns the collection's data object, its
// station visual, its two panes, its legend class children and at most one
// open window of each kept kind (what every site collection does alike is
// the collection base's), and it is the hub through which a station picked
// on the map or in a window reaches every open window
// (FeaturePickedSignal, to which each window connects itself when made).

#include "layers/common/xsitecollectionitem.h"
#include "layers/surfacewater/xswstationwindows.h"

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QMenu;
class SWStationData;
class VSWStation;
class XSiteFolder;
class ZSWStationData;

class XSWStationItem : public XSiteCollectionItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 128;
    // The user right that offers the multivariate chart.
    static constexpr int kMultivariateChartRight = 21;

    // A collection restored from a document row: the data object reads the
    // rest of the record from the stream.
    XSWStationItem(XSiteFolder* folder, QDataStream& in, QString text);
    // A new collection from a data object whose station-id list the station
    // dialog filled: named "Station Collection #n", its stations and flow
    // network loaded, its visual built. The item takes the data object; when
    // it is not valid the caller deletes the item, and the data object with
    // it.
    XSWStationItem(XSiteFolder* folder, ZSWStationData* data, QString text);
    // A collection restored from a data object that has read its record.
    XSWStationItem(XSiteFolder* folder, ZSWStationData* restored, QString text, bool restoredFromDocument);
    ~XSWStationItem() override;

    int TypeId() override { return kTypeId; }
    void ShowContextMenu() override;
    void BuildLegendChildren() override;
    void UpdateCounts() override;
    void RemoveSites(const QStringList& ids, bool refresh, bool erase) override
    {
        RemoveStationsFromViewers(ids, refresh, erase);
    }
    void AddSites(const QStringList& ids, bool refresh) override { AddStationsToViewers(ids, refresh); }
    // Each command on the class of the tree's current legend entry.
    void SelectSiteGroup(int) override { SelectGroup(); }
    void DeselectSiteGroup(int) override { UnselectGroup(); }
    void ZoomToSiteGroup(int) override { ZoomToGroup(); }
    void RemoveSiteGroup(int) override { RemoveGroup(); }

    // The three menus, built anew for each use; the caller runs and deletes
    // them. Null where no menu is shown.
    QMenu* BuildItemMenu();
    QMenu* BuildFeatureMenu(const QString& featureId) override;
    QMenu* BuildSelectionMenu() override;

    // The open windows follow the collection: stations added, or taken out
    // (and, with drop, out of the collection too).
    void AddStationsToViewers(const QStringList& ids, bool replot);
    void RemoveStationsFromViewers(const QStringList& ids, bool replot, bool drop);
    void RemoveStationFromCollection(const QString& id, bool replot);

    ZSWStationData* StationData() const { return m_stationData; }
    VSWStation* StationVisual() const { return m_stationVisual; }
    QString CurrentStationID() const { return m_currentStationID; }
    void SetCurrentStationID(const QString& id) { m_currentStationID = id; }
    QString PickedStationID() const { return m_pickedStationID; }

    // Applies a station dialog run modally: the stations it no longer lists
    // leave, the new ones are loaded (a load that fails is named to the
    // user), the flow network and the open viewers follow.
    void ModifyStations(QDialog* dialog);
    // For a dialog other than SWStations (tests): its displayed ids.
    static std::function<QStringList(QDialog*)>& ModifiedIdsHook();

signals:
    void FeaturePickedSignal(int iSWStationID, int CallerID);

public slots:
    void SelectFeature(QString featureID) override;
    void DeselectFeature(QString featureID) override;
    void RemoveFeature(QString featureID) override;
    void SelectSWStation();
    void SelectAll();
    void DeselectAll();
    void ZoomToAllSWStations();
    void ZoomToSelectedSWStations();
    void DisplayFlow();
    void DisplayWaterQuality();
    void DisplayEffluent();
    void DisplaySsPiperDiagram();
    void DisplayMsPiperDiagram();
    void FlowReport();
    void WaterQualityReport();
    void EffluentReport();
    void DisplayPhotos();
    void DisplayDocuments();
    void DisplayCharts();
    void RemoveSelectedStations();
    void RemoveUnselectedStations();
    void RemoveGroup();
    void FeaturePicked(QString SWStationID, int CallerID) override;
    void FeaturePicked(QString SWStationID) { FeaturePicked(SWStationID, -1); }
    void SelectGroup();
    void UnselectGroup();
    void ZoomToGroup();

private slots:
    void ExportData();
    void Modify();
    void DeselectSWStation();
    void RemoveSWStation();
    void ChartsClosed();
    void ExportStationsToShapefile();
    void OpenAttributeTableSlot();
    void SsPiperClosed();
    void MsPiperClosed();
    void SWQViewerClosed();
    void FlowViewerClosed();
    void EffluentViewerClosed();

protected:
    void SelectInArea(const XSiteSelection::Area& area) override;
    void DeselectInArea(const XSiteSelection::Area& area) override;
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    void MakeSiteVisual() override;
    bool BuildSiteVisual() override;
    QString PickedSite() const override { return m_pickedStationID; }
    void EmitSitePicked(const QString& id) override { emit FeaturePickedSignal(id.toInt(), -1); }
    void RemovePickHighlight(bool render) override;
    QString LogPrefix() const override { return QStringLiteral("XSWStationItem::"); }
    void ForgetPickedSite() override { m_pickedStationID.clear(); }
    bool WindowFollowsVisibility(int kind) const override;
    void SetLegendChildChecked(QTreeWidgetItem* child, bool checked) override;

private:
    void Init(ZSWStationData* data);
    // Opens (or reuses) a kept window of a kind, as the display commands do.
    void DisplayViewer(XSWStationWindows::Viewer kind);
    void RunReport(XSWStationWindows::Report kind);
    // The camera to the shown stations that pass; none is told.
    void ZoomToStations(const std::function<bool(const SWStationData&)>& pass, const QString& none);

    ZSWStationData* m_stationData = nullptr;
    VSWStation* m_stationVisual = nullptr;
    QString m_currentStationID;
    QString m_pickedStationID;
};
