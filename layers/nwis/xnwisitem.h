#pragma once
// The object-tree entry of one NWIS collection (groundwater wells or
// stream-flow stations), under its folder. It owns the collection's data
// object and map visual, one legend child ("Wells" or "Stations") and the
// open time-series viewer; what every site collection does alike is the
// collection base's. The two kinds differ only by their table (KindTexts)
// and their data object's class.
//
// A site picked on the map, in the viewer or in the attribute table reaches
// the open viewer through FeaturePickedSignal, to which the viewer connects
// itself. The viewers are registered by the subsystem that builds them
// (RegisteredViewer); until then the time-series command does nothing.
//
// Library quillmere_nwis. Errors: warnings go through XMessageSink.

#include "layers/common/xsitecollectionitem.h"

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;
class VNWIS;
class XFolder;
class XNWISViewer;
class ZNWISData;

class XNWISItem : public XSiteCollectionItem
{
    Q_OBJECT
public:
    // The viewer of a collection, with the main window as parent and the
    // viewer's window flags; it connects itself to FeaturePickedSignal and
    // emits dialogClosed() when it closes.
    using ViewerFactory = std::function<QWidget*(QWidget* parent, XNWISItem* item, Qt::WindowFlags flags)>;
    // The viewer of a site kind (0 wells, 1 stations).
    static ViewerFactory& RegisteredViewer(int siteKind);

    // What the two kinds say differently.
    struct Texts
    {
        const char* singular;     // "Well"
        const char* plural;       // "Wells"
        const char* legend;       // the legend child's text
        const char* icon;         // the legend child's picture
        const char* viewerTitle;  // "Groundwater Level Time Series ["
        const char* displayLog;   // "XNWISWellItem::DisplayData"
        const char* seriesEntry;  // the feature menu's last entry
    };
    virtual const Texts& KindTexts() const = 0;

    // The most sites selected at once.
    static constexpr int kSelectionCap = 500;
    // What the box, the polygon and the radius would select: the shown sites
    // not selected yet inside the area, or strictly closer than metres on the
    // sphere to a map point (false, nothing listed, when the point has no
    // geographic position); in number order.
    static QStringList SitesIn(const ZNWISData& collection, const XSiteSelection::Area& area);
    static bool SitesWithinRadius(const ZNWISData& collection, double x, double y, double metres, QStringList* ids);
    // "Could not find any data within the selected area."
    static QString EmptyAreaText();

    ~XNWISItem() override;

    ZNWISData* Collection() const { return data; }
    VNWIS* SiteVisual() const { return visual; }
    // The open viewer, or null.
    XNWISViewer* Viewer() const;
    QWidget* ViewerWindow() const;
    QString TargetSiteId() const { return targetSiteId; }
    QString PickedSiteId() const { return pickedSiteId; }

    void ShowContextMenu() override;
    void BuildLegendChildren() override;
    // The counts of the setting pane follow every redraw.
    void Rebuild(bool render) override;
    void UpdateCounts() override;
    void RemoveSites(const QStringList& ids, bool refresh, bool erase) override { RemoveSitesByIds(ids, refresh, erase); }
    void AddSites(const QStringList& ids, bool refresh) override { AddSitesToViewer(ids, refresh); }

    // The three menus, built anew for each use; the caller runs and deletes
    // them. Null where no menu opens.
    QMenu* BuildContextMenu();
    QMenu* BuildFeatureMenu(const QString& featureId) override;
    QMenu* BuildSelectionMenu() override;

    // Sites into the open viewer, rescaled (and replotted).
    void AddSitesToViewer(QStringList ids, bool replot);
    // Sites out of the open viewer and, with erase, out of the collection.
    void RemoveSitesByIds(QStringList ids, bool replot, bool erase);
    void RemoveSiteById(QString id, bool replot);

signals:
    void FeaturePickedSignal(QString siteid, int CallerID);

public slots:
    void ExportData();
    void ZoomToAllLocations();
    void ZoomToSelectedLocations();
    void DeselectAll();
    void RemoveSite();
    void SelectSite();
    void UnselectSite();
    void ExportToShapefile();
    void Modify();
    void FeaturePicked(QString siteID, int CallerID) override;
    void FeaturePicked(QString siteID) { FeaturePicked(siteID, -1); }
    void SelectWellswithinRadius();
    void SelectAll();
    void RemoveSelectedSites();
    void NWISViewerClosed();
    virtual void DisplayData() {}
    void SelectFeature(QString featureID) override;
    void DeselectFeature(QString featureID) override;
    void RemoveFeature(QString featureID) override;
    void OpenAttributeTableSlot();

protected:
    XNWISItem(XFolder* folder, const QString& text);

    // A new collection from an accepted search: named base + " #n" among
    // the folder's children, its visual built, the user told when the area
    // held no site (the empty layer stays).
    void NewCollection(ZNWISData* collection, const QString& base, int siteKind);
    // A collection whose data object read its document record: its stored
    // name and site kind, nothing asked of NWIS.
    void RestoreCollection(ZNWISData* restored);
    // The time-series command of both kinds: the kind's viewer opened (made
    // the first time), asked for the selected sites' series and its site
    // table filled; the map's pick handed on when it lies on this layer.
    void ShowViewer();

    void MakeSiteVisual() override;
    bool BuildSiteVisual() override;
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    QString PickedSite() const override { return pickedSiteId; }
    void EmitSitePicked(const QString& id) override { emit FeaturePickedSignal(id, -1); }
    void RemovePickHighlight(bool render) override;
    QString LogPrefix() const override { return QStringLiteral("XNWISItem::"); }
    void ForgetPickedSite() override { pickedSiteId.clear(); }
    void SetLegendChildChecked(QTreeWidgetItem* child, bool checked) override;
    // The map's box and polygon: the shown sites inside selected (all or,
    // past the cap, none) or the selected ones deselected, and the open
    // viewer told; the selection tool redraws the map.
    void SelectInArea(const XSiteSelection::Area& area) override;
    void DeselectInArea(const XSiteSelection::Area& area) override;

private:
    // "Select %1" with the kind's singular or plural noun.
    QString Noun(const char* text, bool plural) const;
    void AddSelectionEntries(QMenu* menu, bool separateRemoval);
    // The displayed position of the sites that pass, zoomed to.
    void ZoomTo(bool selectedOnly);
    // The map's pick remembered before a selection step put back and handed
    // to the collection's windows again.
    void PutBackPick(const QString& picked, bool removeHighlight);

    ZNWISData* data = nullptr;
    VNWIS* visual = nullptr;
    QString targetSiteId;
    QString pickedSiteId;
};
