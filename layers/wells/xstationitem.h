#pragma once
// The object-tree entry of one well collection, under the Wells folder. It
// owns the collection's data object, its well and baseline visuals, its two
// panes, its legend group children and at most one open window of each
// viewer kind (what every site collection does alike is the collection
// base's), and it is the hub through which a well picked on the map, in
// a viewer or in the attribute table reaches every open viewer
// (WellPickedSignal, to which each viewer connects itself when it is made).

#include "layers/common/xsitecollectionitem.h"
#include "layers/wells/xstationwindows.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class CrossSectionBaseline;
class QMenu;
class QWidget;
class VStation;
class XSiteFolder;
class ZStationData;

class XStationItem : public XSiteCollectionItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 108;

    // A new collection from a data object whose well-id list the caller
    // filled: named "Well Collection #n", its wells loaded, its visuals
    // built. The item takes the data object; when it is not valid the caller
    // deletes the item, and the data object with it.
    XStationItem(XSiteFolder* folder, ZStationData* data, QString text);
    // A collection restored from a document row: the data object reads the
    // rest of the record from the stream.
    XStationItem(XSiteFolder* folder, QDataStream& in, QString text);
    // A collection restored from a data object that has read its record.
    XStationItem(XSiteFolder* folder, ZStationData* restored, QString text, bool restoredFromDocument);
    ~XStationItem() override;

    int TypeId() override { return kTypeId; }
    void ShowContextMenu() override;
    void BuildLegendChildren() override;
    void ShowBaselineMenu(int pickedCellId) override;

    // The three menus, built anew for each use; the caller runs and deletes
    // them. Null where the Part of the collection gives no menu.
    QMenu* BuildContextMenu();
    QMenu* BuildFeatureMenu(const QString& featureId) override;
    QMenu* BuildSelectionMenu() override;

    // Adds wells to every open viewer.
    void AddWellsToViewers(QStringList ids, bool refresh);
    void RemoveWells(QStringList ids, bool refresh, bool erase);
    void RemoveSites(const QStringList& ids, bool refresh, bool erase) override { RemoveWells(ids, refresh, erase); }
    void AddSites(const QStringList& ids, bool refresh) override { AddWellsToViewers(ids, refresh); }
    void SelectSiteGroup(int code) override { SelectGroup(code); }
    void DeselectSiteGroup(int code) override { UnselectGroup(code); }
    void ZoomToSiteGroup(int code) override { ZoomToGroup(code); }
    void RemoveSiteGroup(int code) override { RemoveGroup(code); }
    // One well out of the viewers and the collection.
    void RemoveWellById(QString id, bool refresh);
    // The setting pane's well counts.
    void UpdateCounts() override;
    // The open cross-section viewer reloads the current baseline's wells and
    // redraws.
    void RefreshCrossSection();
    CrossSectionBaseline* CurrentBaseline() const { return m_pCurrentBaseline; }
    // The cross-section viewer's choice of baseline (null: none).
    void SetCurrentBaseline(CrossSectionBaseline* baseline) { m_pCurrentBaseline = baseline; }
    // The baseline visual (null until the collection has its visuals, or
    // when no baseline visual is registered).
    VObject* BaselineVisual() const { return m_pVBaseline; }
    int CurrentVertex() const { return m_nCurrentVertex; }
    // The baseline menu, built anew for a picked baseline cell; the caller
    // runs and deletes it.
    QMenu* BuildBaselineMenu(int pickedCellId);

    // The open window of a viewer kind, or null.
    QWidget* ViewerWindow(XStationWindows::Viewer kind) const;
    ZStationData* StationData() const { return m_pStationData; }
    VStation* StationVisual() const { return m_pVStation; }
    QString ContextWellID() const { return m_ContextWellID; }
    void SetContextWellID(const QString& id) { m_ContextWellID = id; }
    QString PickedWellID() const { return m_PickedWellID; }

signals:
    void WellPickedSignal(int wellid, int CallerID);
    void BaselinePickedSignal(QString m_id);

public slots:
    void Modify();
    void UnselectWell();
    void RemoveWell();
    void SelectWell();
    void SelectFeature(QString featureID) override;
    void DeselectFeature(QString featureID) override;
    void RemoveFeature(QString featureID) override;
    void SelectWellswithinRadius();
    void SelectAll();
    void DeselectAll();
    void ZoomToAllWells();
    void ZoomToSelectedWells();
    void SelectGroup(int code);
    void UnselectGroup(int code);
    void ZoomToGroup(int code);
    void DisplaySwPiperDiagram();
    void DisplayMwPiperDiagram();
    void DisplayWaterLevel();
    void DisplayWaterQuality();
    void DisplayWellEfficiency();
    void DisplayCrossSection();
    void DisplayCharts();
    void WellConstructionReport();
    void GroundwaterLevelReport();
    void GroundwaterQualityReport();
    void GroundwaterProductionReport();
    void WellEfficiencyReport();
    void DisplayWaterProduction();
    void DisplayPhotos();
    void DisplayDocuments();
    void RemoveSelectedStations();
    void RemoveUnselectedStations();
    void RemoveGroup(int code);
    void FeaturePicked(QString wellID, int CallerID) override;
    void FeaturePicked(QString wellID) { FeaturePicked(wellID, -1); }
    void BaselinePicked(int pickedCellId) override;
    void OpenAttributeTableSlot();

private slots:
    void Attributes();
    void RemoveVertex();
    void ChartsClosed();
    void WEViewerClosed();
    void WLViewerClosed();
    void WQViewerClosed();
    void WPViewerClosed();
    void SwPiperClosed();
    void MwPiperClosed();
    void CrossSectionClosed();
    void ExportBaselines();
    void ExportWellsToShapefile();

protected:
    void SelectInArea(const XSiteSelection::Area& area) override;
    void DeselectInArea(const XSiteSelection::Area& area) override;
    // The collection's setting pane (null until it has one).
    XPropertyTableWidget* CreateSettingPane(QWidget* parent) override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    void MakeSiteVisual() override;
    bool BuildSiteVisual() override;
    // One legend group entry under the item, checked when its group is shown.
    virtual void MakeLegendChild(int legendField, const QString& name, const QPixmap& symbol, bool checked);
    // A legend entry checked or unchecked without its viewer synchronisation.
    void SetLegendChildChecked(QTreeWidgetItem* child, bool checked) override;
    QString PickedSite() const override { return m_PickedWellID; }
    void EmitSitePicked(const QString& id) override { emit WellPickedSignal(id.toInt(), -1); }
    void RemovePickHighlight(bool render) override;
    VObject* CompanionVisual() const override { return m_pVBaseline; }
    QString LogPrefix() const override { return QStringLiteral("XStationItem::"); }
    void ForgetPickedSite() override { m_PickedWellID.clear(); }
    // The baselines' wells and the cross-section viewer follow.
    void SitesChanged() override;

private:
    // Construction steps shared by the three constructors.
    void Init(ZStationData* data);
    // Opens (or reuses) a viewer of a kind, as the display commands do.
    void DisplayViewer(XStationWindows::Viewer kind);
    void CloseViewer(XStationWindows::Viewer kind);
    void RunReport(XStationWindows::Report kind, const QString& slotName);
    // The camera to the wells of a zoom kind (XWellSelection::ZoomKind).
    void ZoomToWells(int kind, int code);

    ZStationData* m_pStationData = nullptr;
    VStation* m_pVStation = nullptr;
    VObject* m_pVBaseline = nullptr;
    QString m_ContextWellID;
    QString m_PickedWellID;
    int m_nCurrentVertex = 0;
    CrossSectionBaseline* m_pCurrentBaseline = nullptr;
};
