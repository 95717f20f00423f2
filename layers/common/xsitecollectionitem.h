#pragma once
// Base of the tree item of every site collection (wells, surface-water and
// weather stations, cleanup sites, monitoring wells, NWIS and Water Quality
// Portal sites). What every kind does alike is here: building a new or
// restored collection with its panes, the open windows it keeps (at most one
// per viewer kind, XSiteWindows), showing and hiding the collection with its
// windows, the rebuild of its visuals, the legend children shown or hidden
// all at once, becoming current with its picked site, the hand-over of the
// map pick to a new window, the unique name of a new collection, removing
// and changing its sites, the radius circle and the zoom, the report,
// entity-viewer and attribute-table runs, and the menus' common entries.
// The kind adds its data object, its visual, its menus, its windows and its
// texts.

#include "map/xmapstate.h"
#include "layers/common/xsiteselection.h"
#include "layers/common/xsitewindows.h"
#include "tree/xobjectitem.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QDialog;
class QMenu;
class QTreeWidgetItem;
class VObject;
class XFolder;
class ZObjectData;
class QDataStream;

class XSiteCollectionItem : public XObjectItem
{
    Q_OBJECT
public:
    // The map's wait cursor while it lives.
    using WaitCursor = XMapState::WaitCursor;

    // viewerCount: how many viewer kinds the collection keeps one window of.
    XSiteCollectionItem(XItem* parent, const QString& text, int viewerCount);
    ~XSiteCollectionItem() override;

    // The check box: the data object keeps it; the collection is shown when
    // it and all its ancestors are checked.
    void SetVisible(bool checked) override;
    // The visual back on the map with the open windows, or off with them.
    void Show(bool render) override;
    void Hide(bool render) override;
    void RemoveVisual(bool render) override;
    // The visuals rebuilt from the data object and back on the map when the
    // collection is visible.
    void Rebuild(bool render) override;
    // The panes go to the docks and the collection's picked site to the
    // property pane and the map pick.
    void MakeCurrent() override;

    // The feature and selection menus, built anew for each use by the kind
    // (null where none is shown; the caller runs and deletes them), and
    // shown at the cursor.
    virtual QMenu* BuildFeatureMenu(const QString& /*featureId*/) { return nullptr; }
    virtual QMenu* BuildSelectionMenu() { return nullptr; }
    void ShowFeatureMenu(QString featureId) override;
    void ShowSelectionMenu() override;

    // The map's area commands, through the kind's area selection.
    void SelectInRectangle(double xMin, double xMax, double yMin, double yMax) override;
    void DeselectInRectangle(double xMin, double xMax, double yMin, double yMax) override;
    void SelectInPolygon(ZPolygon2D polygon) override;
    void DeselectInPolygon(ZPolygon2D polygon) override;

    // The setting pane's counts.
    virtual void UpdateCounts() {}
    // The legend group entries built again from the data object.
    virtual void BuildLegendChildren() {}
    // Takes sites out of the open windows and, with erase, out of the
    // collection; refresh replots the windows.
    virtual void RemoveSites(const QStringList& /*ids*/, bool /*refresh*/, bool /*erase*/) {}
    // Adds sites of the collection to the open windows (a legend group shown
    // again); refresh replots them.
    virtual void AddSites(const QStringList& /*ids*/, bool /*refresh*/) {}
    // What else follows a removal or a change of the sites (a well
    // collection's baselines and cross-section viewer).
    virtual void SitesChanged() {}

    // The commands of a legend group entry's menu, on the group of that
    // code (a kind that reads the group from the tree's current entry
    // ignores the code).
    virtual void SelectSiteGroup(int /*code*/) {}
    virtual void DeselectSiteGroup(int /*code*/) {}
    virtual void ZoomToSiteGroup(int /*code*/) {}
    virtual void RemoveSiteGroup(int /*code*/) {}
    // A legend group entry's menu, built anew (the caller runs and deletes
    // it): while the group is shown, "Select Group" and "Deselect Group"
    // (where the kind offers them) and "Zoom to Group"; then "Remove Group".
    // Each runs the owner's command on the code.
    static QMenu* BuildGroupMenu(XSiteCollectionItem* owner, int code, bool shown, bool selectEntries);

    // The folder that holds the collection (its tree parent), or null.
    XFolder* HoldingFolder() const;

    // The open window of a viewer kind, or null.
    QWidget* SiteWindow(int kind) const { return m_windows.Get(kind); }
    // Hides the attribute table and deletes it once the event loop runs.
    void CloseAttributeTable();
    bool IsBeingDestroyed() const { return m_destroying; }

protected slots:
    void showAllItems();
    void hideAllItems();
    void AttributeTableDialogClosed();

protected:
    // Selects the shown sites inside the area (or deselects the selected
    // ones); nothing by default.
    virtual void SelectInArea(const XSiteSelection::Area& /*area*/) {}
    virtual void DeselectInArea(const XSiteSelection::Area& /*area*/) {}
    // The collection's id of its picked site (empty when none).
    virtual QString PickedSite() const = 0;
    // Tells the open windows of a new pick (the kind's pick signal).
    virtual void EmitSitePicked(const QString& /*id*/) {}
    // The map's pick marks drawn again after the pick changed hands.
    virtual void RemovePickHighlight(bool /*render*/) {}
    // Whether the open window of a kept kind is shown and hidden with the
    // collection (all by default).
    virtual bool WindowFollowsVisibility(int /*kind*/) const { return true; }
    // A visual drawn with the sites (a well collection's baselines); null
    // when the kind has none. Owned by the kind.
    virtual VObject* CompanionVisual() const { return nullptr; }
    // A legend entry checked or unchecked without its windows' follow-up.
    virtual void SetLegendChildChecked(QTreeWidgetItem* child, bool checked);
    // "XStationItem::" and the like: the run-time log's prefix.
    virtual QString LogPrefix() const = 0;
    // Forgets the collection's picked site (it is being removed).
    virtual void ForgetPickedSite() {}

    // A yes/no question over the main window; true for "&Yes".
    static bool Ask(const QString& question);
    // Sites about to go: the map pick (with the property pane) and the
    // collection's picked site, when among them, are cleared.
    void ForgetPickOf(const QStringList& ids);
    // The visual rebuilt for the sites that are left, with the legend
    // entries of the groups that still have sites; back on the map only when
    // it was drawn. resetClipping renders once with the camera's clipping
    // range reset instead of rendering as the visual goes back.
    void RedrawSites(bool resetClipping);
    // Removes a set of sites from the collection after the question: the
    // ids collected (after "&Yes"), out of the windows and the collection,
    // the visual redrawn, counts and the on-map legend refreshed.
    void RemoveSiteSet(const QString& question, const std::function<QStringList()>& collect);
    // Where the last map event happened, in map coordinates; false when the
    // map cannot say.
    static bool EventMapPoint(double* x, double* y);
    // The search circle of a radius selection faded in over the map while
    // the collection redraws, and out again; a circle off the map gives the
    // warning and a redraw only.
    void ShowSearchCircle(double x, double y, double metres, double z);
    // The camera flies to the box the kind computes from the view's scale
    // factors; without one, noneWarning (when not empty) is shown.
    void ZoomToSites(const std::function<bool(double scaleX, double scaleY, double* x, double* y, double* scale)>& box,
                     const QString& noneWarning);

    // The collection's sites changed through the kind's dialog: run
    // modally; on OK, the sites the dialog no longer lists are removed and
    // the new ones added (add; a failed load adds nothing, the removals
    // stay), then legend, visual, on-map legend, counts and the picked
    // site's properties follow.
    void ModifySites(QDialog* dialog, const std::function<QStringList(QDialog*)>& displayed,
                     const std::function<QStringList()>& current, const std::function<void(const QStringList&)>& add);

    void WriteLog(const QString& command) const;
    // The tree takes every change of an entry as a click on its box; the
    // name is no such click.
    void SetTextQuietly(const QString& text);
    // The first step of the kind's destructor: the collection marked as
    // going (IsBeingDestroyed), its setting and property panes told that
    // they no longer reach the item, its attribute table deleted.
    void BeginTeardown();
    // The data object taken over by a new item: the document marked
    // modified and the object the item's. False without one.
    bool TakeData(ZObjectData* data);
    // The same for an object that has read its record from a document: its
    // visual is not on this map yet (the stored flag tells how the
    // collection was saved, not that it is drawn).
    bool TakeRestoredData(ZObjectData* restored);
    // A new object reads its record from a document row once it is the
    // item's; false when the row did not read whole.
    bool ReadData(ZObjectData* data, QDataStream& in);
    // When the map has a picked site, the kind's pick signal and
    // PointPickedSignal carry it, so a new window starts on it.
    void HandOverPick();

    QList<QWidget*> OpenSiteWindows() const { return m_windows.Open(); }
    void SetSiteWindow(int kind, QWidget* window) { m_windows.Set(kind, window); }
    // Forgets and deletes the window of a kind once its closing signal has
    // returned; nothing when none is open.
    void CloseSiteWindow(int kind) { m_windows.Close(kind); }
    // Deletes the open windows now, in that order (the rest after).
    void DeleteSiteWindows(const QList<int>& order) { m_windows.DeleteAll(order); }
    // A new window of a kind from the factory (with the main window as
    // parent and the viewer flags), non-modal, titled prefix + name + "]";
    // null when the factory gives none.
    QWidget* MakeSiteWindow(int kind, const std::function<QWidget*(QWidget*, Qt::WindowFlags)>& make,
                            const QString& titlePrefix);
    // The kept window of a kind shown normal with its plot sized: the open
    // one, or a new one from MakeSiteWindow whose dialogClosed() reaches the
    // item's closedSlot. Null when the factory gives none.
    QWidget* OpenSiteWindow(int kind, const std::function<QWidget*(QWidget*, Qt::WindowFlags)>& make,
                            const QString& titlePrefix, const char* closedSlot);
    // A report dialog: initialize(), run modally, the log entry, deleted.
    void RunReport(QDialog* dialog, const QString& command);
    // The document or photo viewer of a site, run modally with the window
    // flags (by default title bar, system menu, maximise and close); false
    // when there is none to run (no site, no factory).
    bool RunEntityViewer(const std::function<QDialog*(QWidget*, int, int, int, Qt::WindowFlags)>& factory,
                         int width, const QString& siteId, int kind,
                         Qt::WindowFlags flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                 | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The collection's name for window titles.
    QString CollectionName();

    // Menus: an entry connected to a slot of the receiver (icon may be
    // null); a menu run at the cursor and deleted (nothing for null); the
    // end of a tree entry's menu: "Remove Item" (the tree's removeObject),
    // then "Move Up" and "Move Down" where the item has such a sibling.
    static QAction* AddMenuEntry(QMenu* menu, const char* text, const char* icon, QObject* receiver, const char* slot,
                                 bool enabled = true);
    static void RunMenu(QMenu* menu);
    void AddTreeEntryTail(QMenu* menu);
    // The kind's visual made for its data object, as the item's visual.
    virtual void MakeSiteVisual() = 0;
    // Its first build; false when it cannot be drawn.
    virtual bool BuildSiteVisual() = 0;
    // The panes, on the docks given as parents; null when the kind has none.
    virtual XPropertyTableWidget* CreateSettingPane(QWidget* /*dock*/) { return nullptr; }
    virtual XPropertyTableWidget* CreatePropertyPane(QWidget* /*dock*/) { return nullptr; }

    // A new collection whose data object the item took and named: under the
    // wait cursor, its sites loaded (when that fails the item stays
    // invalid), its visual made, the tree text the data object's name; when
    // the visual builds, the item is valid, the data object drawn, expanded
    // and checked, and FinishBuilt follows; then Rebuild and the setting
    // pane refreshed.
    void BuildNewCollection(const std::function<bool()>& load);
    // A collection restored from its record: the visual made, the tree
    // text; when buildable and the visual builds, valid and FinishBuilt.
    void BuildRestoredCollection(bool buildable);
    // A collection whose visual was built: the check box from the data
    // object (without SetVisible), the legend children, the setting pane and
    // then the property pane on their docks, the branch expanded as the data
    // object says; a restored one also refreshes its setting pane and shows
    // its on-map legend when the data object's flag is set.
    void FinishBuilt(bool restored);
    // Opens (first time: makes, titled prefix + name + "]", non-modal, and
    // fills) the attribute table and selects the row of a site. A table of
    // a registered factory is joined to the collection's picks both ways
    // here; joinPicks false for a table that joins them itself.
    void OpenAttributeTable(const XSiteWindows::AttributeTableFactory& make, bool joinPicks,
                            const QString& titlePrefix, const QString& siteId);

private:
    void ReleaseAttributeTable(bool hide);

    XSiteWindows::WindowSet m_windows;

protected:
    bool m_destroying = false;
};

// What the program gives every collection's selection steps: warnings through
// the message sink, the map's wait cursor and pick, the tree's busy flag, the
// program's progress and event processing.
namespace XSiteItemHost {
void Warn(const QString& text);
bool SetWaitCursor();
void RestoreCursor(bool shown);
void MarkDocumentChanged();
QString PickedFeatureId();
void SetPickedFeatureId(const QString& id);
void ProcessEvents();
void SetBusy(bool busy);
RetrieverProgress* Progress();
void DebugLine(const QString& text);
} // namespace XSiteItemHost

// A collection item as the host of its selection steps. HostBase is
// XSiteSelectionHost or a kind's host derived from it, which adds the kind's
// windows.
template <typename HostBase>
class XSiteItemSelectionHost : public HostBase
{
public:
    explicit XSiteItemSelectionHost(XSiteCollectionItem* item) : m_collection(item) {}

    void WarnUser(const QString& text) override { XSiteItemHost::Warn(text); }
    bool SetWaitCursor() override { return XSiteItemHost::SetWaitCursor(); }
    void RestoreCursor(bool shown) override { XSiteItemHost::RestoreCursor(shown); }
    void MarkDocumentChanged() override { XSiteItemHost::MarkDocumentChanged(); }
    void RebuildVisual() override { m_collection->Rebuild(true); }
    void UpdateCounts() override { m_collection->UpdateCounts(); }
    QString PickedFeatureId() const override { return XSiteItemHost::PickedFeatureId(); }
    void SetPickedFeatureId(const QString& id) override { XSiteItemHost::SetPickedFeatureId(id); }
    void ProcessEvents() override { XSiteItemHost::ProcessEvents(); }
    void SetBusy(bool busy) override { XSiteItemHost::SetBusy(busy); }
    RetrieverProgress* Progress() override { return XSiteItemHost::Progress(); }
    void DebugLine(const QString& text) override { XSiteItemHost::DebugLine(text); }

protected:
    XSiteCollectionItem* m_collection;
};
