#pragma once
// The object-tree entry of one Water Quality Portal site collection, under
// the Monitoring Sites folder. It owns the collection's data object and
// glyph layer, one legend child per site type present, the attribute table
// and the sample-result viewer; what every site collection does alike is the
// collection base's. A site picked on the map, in the viewer or in the
// attribute table reaches the open windows through FeaturePickedSignal.
//
// The sample-result viewer registers itself in Windows() from the subsystem
// that builds it; until then "Water Parameter Time Series" does nothing.
//
// Library quillmere_wqp.

#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitewindows.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QMenu;
class VNWQMC;
class XFolder;
class ZNWQMCData;

class XNWQMCSiteItem : public XSiteCollectionItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 129;

    enum Viewer {
        SampleResultViewer, // XNWQMCViewerDialog
        ViewerCount
    };
    using WindowRegistry = XSiteWindows::Registry<XNWQMCSiteItem, ViewerCount, 0>;
    // The one registry; the subsystems fill it at start-up, tests as they
    // need.
    static WindowRegistry& Windows();

    // A new collection of the sites the search dialog chose: named
    // "<prefix> #n", its layer built. The item takes the data object.
    XNWQMCSiteItem(XFolder* folder, ZNWQMCData* data, const QString& prefix);
    // A collection whose data object read its document record already.
    XNWQMCSiteItem(XFolder* folder, ZNWQMCData* restored);
    ~XNWQMCSiteItem() override;

    int TypeId() override { return kTypeId; }
    // The layer's initial build succeeded.
    bool IsBuilt() const { return IsValid(); }
    void ShowContextMenu() override;
    void BuildLegendChildren() override;
    void Rebuild(bool render) override;
    void UpdateCounts() override;
    void RemoveSites(const QStringList& ids, bool refresh, bool erase) override;
    void AddSites(const QStringList& ids, bool refresh) override { ViewerAddSites(ids, refresh); }

    // The three menus, built anew for each use; the caller runs and deletes
    // them. Null where no menu opens.
    QMenu* BuildContextMenu();
    QMenu* BuildFeatureMenu(const QString& featureId) override;
    QMenu* BuildSelectionMenu() override;

    // The collection's sites as a point shapefile (layer "site"), each at
    // its home position, the projection file beside it; false, after the
    // warning under the title, when it could not be written.
    static bool WriteShapefile(const ZNWQMCData& data, const QString& path, const QString& title,
                               const QString& projectionFile);
    // The legend picture of a site type: the symbol image with its white
    // pixels in the type's colour, 14 pixels high.
    static QImage LegendIcon(int symbolType, const QColor& color);
    // What the rectangle, the polygon and the radius would select: the
    // visible sites not selected yet inside the area, or strictly closer than
    // metres on the sphere to a map point (false, nothing listed, when the
    // point has no geographic position); in map order.
    static QStringList SitesIn(const ZNWQMCData& data, const XSiteSelection::Area& area);
    static bool SitesWithinRadius(const ZNWQMCData& data, double x, double y, double metres, QStringList* ids);

    ZNWQMCData* SiteData() const { return m_data; }
    VNWQMC* SiteVisual() const { return m_visual; }
    QWidget* Viewer() const { return SiteWindow(SampleResultViewer); }
    QString ContextSiteId() const { return contextSiteId; }
    QString PickedSiteId() const { return pickedSiteId; }

signals:
    void FeaturePickedSignal(QString siteid, int CallerID);

public slots:
    void FeaturePicked(QString siteID, int CallerID) override;
    void FeaturePicked(QString siteID) { FeaturePicked(siteID, -1); }
    void DisplayData();
    void NWQMCViewerClosed();
    void OpenAttributeTableSlot();
    void ExportData();
    void ExportToShapefile();
    void ZoomToAllLocations();
    void ZoomToSelectedLocations();
    void Modify();
    void SelectSite();
    void UnselectSite();
    void SelectAll();
    void DeselectAll();
    void SelectWellswithinRadius();
    void RemoveSite();
    void RemoveDisplayedSites();
    void SelectFeature(QString featureID) override;
    void DeselectFeature(QString featureID) override;
    void RemoveFeature(QString featureID) override;
    // Sites of the collection into the open viewer (a legend child ticked
    // again).
    void ViewerAddSites(QStringList ids, bool refresh);
    // One site out of the windows and the collection.
    void RemoveSiteById(QString id, bool refresh);

protected:
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    void MakeSiteVisual() override;
    bool BuildSiteVisual() override;
    QString PickedSite() const override { return pickedSiteId; }
    void EmitSitePicked(const QString& id) override { emit FeaturePickedSignal(id, -1); }
    void RemovePickHighlight(bool render) override;
    QString LogPrefix() const override { return QStringLiteral("XNWQMCSiteItem::"); }
    void ForgetPickedSite() override { pickedSiteId.clear(); }
    void SetLegendChildChecked(QTreeWidgetItem* child, bool checked) override;
    void SelectInArea(const XSiteSelection::Area& area) override;
    void DeselectInArea(const XSiteSelection::Area& area) override;

private:
    void AddSelectionEntries(QMenu* menu, bool separateRemoval);
    void SetSelected(const QStringList& ids, bool selected);

    ZNWQMCData* m_data = nullptr;
    VNWQMC* m_visual = nullptr;
    QString contextSiteId;
    QString pickedSiteId;
};
