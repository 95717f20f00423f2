// The menus of a Portal site collection (its tree entry's, one site's on
// the map, the map selection's) and selecting and removing its sites, with
// what the open sample-result viewer does meanwhile.
#include "layers/wqp/xnwqmcsiteitem.h"

#include "data/xutility.h"
#include "layers/common/xsiteselection.h"
#include "layers/common/xsiteset.h"
#include "layers/wqp/vnwqmc.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xtreestate.h"

#include <QKeySequence>
#include <QMenu>

namespace {

// The collection's sites as the shared selection steps see them. The cap
// counts every selected site, whatever its type shows: a hidden type's
// selected sites still reach the viewer when the type is shown again.
class SiteSet : public XSiteSet
{
public:
    // Holds a reference, so the set must not outlive the data object; it is made for one selection
    // step at a time.
    explicit SiteSet(ZNWQMCData& data) : m_data(data) {}
    QStringList Keys() const override { return m_data.sites.keys(); }
    QStringList IdList() const override { return m_data.sites.keys(); }
    bool Find(const QString& key, XSiteState* site) const override
    {
        // For an unknown key the caller's state is left as it was, so the result must be tested
        // before the state is read.
        const auto it = m_data.sites.constFind(key);
        if (it == m_data.sites.constEnd())
            return false;
        *site = XSiteState{it->selected, it->visible, it->mapX, it->mapY};
        return true;
    }
    void SetSelected(const QString& key, bool selected) override
    {
        // find() and not operator[], which would add an empty site under an unknown key.
        const auto it = m_data.sites.find(key);
        if (it != m_data.sites.end())
            it->selected = selected;
    }
    int SelectedCount() const override
    {
        int n = 0;
        for (const NWQMCSite& site : qAsConst(m_data.sites))
            n += site.selected ? 1 : 0;
        return n;
    }

private:
    ZNWQMCData& m_data;
};

class SelectionHost : public XSiteItemSelectionHost<XSiteSelectionHost>
{
public:
    explicit SelectionHost(XNWQMCSiteItem* item) : XSiteItemSelectionHost(item) {}
    // Asked anew at each test, so a changed cap holds from the next selection on.
    int SelectionLimit() const override { return XWQPState::Current().SelectionCap(); }
};

// One selection step of a collection with the item as its host.
struct Selection
{
    // The data object is dereferenced here, so callers test m_data first. Members are set up in
    // the order they are declared: host must stay above steps, which is built on it.
    explicit Selection(XNWQMCSiteItem* item)
        : host(item), steps(std::make_unique<SiteSet>(*item->SiteData()), host)
    {
    }
    SelectionHost host;
    XSiteSelection steps;
};

// Counts hidden sites too, as SiteSet::SelectedCount does, so totals worked out outside the steps
// agree with theirs.
int AllSelected(const ZNWQMCData& data)
{
    int n = 0;
    for (const NWQMCSite& site : data.sites)
        n += site.selected ? 1 : 0;
    return n;
}

} // namespace

// --- Menus ------------------------------------------------------------------------

QMenu* XNWQMCSiteItem::BuildContextMenu()
{
    // Without a parent, so nothing but the caller deletes it.
    auto* menu = new QMenu;
    // A ticked box is not enough: one unticked folder above hides the layer as well. The entries
    // that need the sites on the map are greyed then, while the exports and Modify stay open.
    const bool visible = IsChecked() && AllAncestorsChecked();
    const int selected = m_data ? m_data->SelectedFeatureCount() : 0;
    AddMenuEntry(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()));
    AddMenuEntry(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()));
    menu->addSeparator();
    AddMenuEntry(menu, "Open Attribute Table", ":/images/table.png", this, SLOT(OpenAttributeTableSlot()), visible);
    AddMenuEntry(menu, "Export Site Data", ":/images/export.png", this, SLOT(ExportData()));
    AddMenuEntry(menu, "Export Sites to Shapefile", ":/images/export.png", this, SLOT(ExportToShapefile()));
    menu->addSeparator();
    AddMenuEntry(menu, "Zoom to All Sites", ":/images/goto.png", this, SLOT(ZoomToAllLocations()), visible);
    AddMenuEntry(menu, "Zoom to Selected Sites", ":/images/goto.png", this, SLOT(ZoomToSelectedLocations()),
                 visible && selected > 0);
    menu->addSeparator();
    AddMenuEntry(menu, "Modify...", ":/images/edit.png", this, SLOT(Modify()));
    menu->addSeparator();
    AddTreeEntryTail(menu);
    return menu;
}

void XNWQMCSiteItem::ShowContextMenu()
{
    RunMenu(BuildContextMenu());
}

void XNWQMCSiteItem::AddSelectionEntries(QMenu* menu, bool separateRemoval)
{
    // Read when the menu is made; the entries do not follow a selection that changes while it is
    // open.
    const int selected = m_data ? m_data->SelectedFeatureCount() : 0;
    AddMenuEntry(menu, "Select Sites within Radius", ":/images/radius.png", this, SLOT(SelectWellswithinRadius()));
    AddMenuEntry(menu, "Select All Sites", ":/images/select.png", this, SLOT(SelectAll()));
    AddMenuEntry(menu, "Deselect All Sites", ":/images/unselect.png", this, SLOT(DeselectAll()), selected > 0);
    if (separateRemoval)
        menu->addSeparator();
    AddMenuEntry(menu, "Remove Selected Sites from Display", ":/images/delete_selection.png", this,
                 SLOT(RemoveDisplayedSites()), selected > 0);
}

QMenu* XNWQMCSiteItem::BuildFeatureMenu(const QString& featureId)
{
    if (featureId.trimmed().isEmpty() || !m_data)
        return nullptr;
    // The slots behind the entries take no argument, so SelectSite, UnselectSite and RemoveSite
    // find their site here.
    contextSiteId = featureId;
    const auto it = m_data->sites.constFind(featureId);
    // An id the collection does not hold counts as not selected: "Select Site" is offered, and
    // SelectSite then returns without a change.
    const bool siteSelected = it != m_data->sites.constEnd() && it->selected;
    auto* menu = new QMenu(XMapState::Get()->canvas);
    AddMenuEntry(menu, "Select Site", ":/images/select.png", this, SLOT(SelectSite()), !siteSelected)
        ->setShortcut(QKeySequence(QStringLiteral("S")));
    AddMenuEntry(menu, "Deselect Site", ":/images/unselect.png", this, SLOT(UnselectSite()), siteSelected)
        ->setShortcut(QKeySequence(QStringLiteral("V")));
    AddMenuEntry(menu, "Remove Site from Display", ":/images/delete.png", this, SLOT(RemoveSite()))
        ->setShortcut(QKeySequence(QStringLiteral("R")));
    menu->addSeparator();
    AddSelectionEntries(menu, false);
    menu->addSeparator();
    AddMenuEntry(menu, "Water Parameter Time Series", ":/images/chart.png", this, SLOT(DisplayData()));
    return menu;
}

QMenu* XNWQMCSiteItem::BuildSelectionMenu()
{
    if (!m_data || m_data->FeatureCount() == 0)
        return nullptr;
    auto* menu = new QMenu(XMapState::Get()->canvas);
    AddSelectionEntries(menu, true);
    return menu;
}

// --- One site -----------------------------------------------------------------------

void XNWQMCSiteItem::SetSelected(const QStringList& ids, bool selected)
{
    // Callers have tested m_data. Ids that are not in the collection are passed over, and neither
    // the cap nor the redraw is looked after here.
    for (const QString& id : ids) {
        const auto it = m_data->sites.find(id);
        if (it != m_data->sites.end())
            it->selected = selected;
    }
}

void XNWQMCSiteItem::SelectSite()
{
    if (!m_data || contextSiteId.isEmpty())
        return;
    const auto it = m_data->sites.find(contextSiteId);
    if (it == m_data->sites.end())
        return;
    Selection selection(this);
    // The test is on the count with this site added, the message names the count without it: with
    // 50 selected and a cap of 50, 51 is tested and 50 is shown. The site must not be selected
    // yet, or it would count twice; SelectFeature and the site menu see to that.
    const int selected = AllSelected(*m_data);
    if (!selection.steps.WithinLimit(selected + 1, [selected](int, int cap) {
            return QStringLiteral("The number of selected NWQMC sites (%1) may not exceed %2").arg(selected).arg(cap);
        }))
        return;
    WaitCursor wait;
    XTreeState::Current().SetDocumentModified();
    // Kept aside and put back after the viewer and the redraw, so that selecting one site does not
    // lose the pick on another.
    const QString picked = XMapState::Get()->pickedFeatureID;
    it->selected = true;
    // Decides about the viewer only; the site is selected on the map either way.
    if (it->chartOn != 0)
        ViewerAddSites({contextSiteId}, true);
    Rebuild(true);
    XMapState::Get()->pickedFeatureID = picked;
    if (!picked.isEmpty())
        FeaturePicked(picked, -1);
}

void XNWQMCSiteItem::UnselectSite()
{
    if (!m_data || contextSiteId.isEmpty())
        return;
    WaitCursor wait;
    XTreeState::Current().SetDocumentModified();
    // The flag changes before the redraw, which draws from it. The viewer is told with erase as
    // false, unlike in DeselectAll.
    m_data->SetFeatureSelected(contextSiteId, false);
    Rebuild(true);
    if (QWidget* viewer = Viewer())
        XSiteWindows::RemoveSites(viewer, {contextSiteId}, false, "RemoveSites");
    // The site becomes the pick, so the pane and the listeners turn to it, and after that the
    // highlight is taken off the map again.
    FeaturePicked(contextSiteId, -1);
    RemovePickHighlight(true);
}

void XNWQMCSiteItem::SelectFeature(QString featureID)
{
    // A site already selected is turned away here, as SelectSite would count it again against the
    // cap.
    if (!m_data || featureID.isEmpty() || !m_data->HasSite(featureID) || m_data->sites.value(featureID).selected)
        return;
    contextSiteId = featureID;
    SelectSite();
}

void XNWQMCSiteItem::DeselectFeature(QString featureID)
{
    if (!m_data || featureID.isEmpty() || !m_data->HasSite(featureID) || !m_data->sites.value(featureID).selected)
        return;
    // UnselectSite works on the context site, so the id goes there first, as if the menu had been
    // opened on it.
    contextSiteId = featureID;
    UnselectSite();
}

void XNWQMCSiteItem::RemoveFeature(QString featureID)
{
    if (!m_data || featureID.isEmpty() || !m_data->HasSite(featureID))
        return;
    // No test for selected here, since any site of the collection can be removed; the question to
    // the user comes from RemoveSite.
    contextSiteId = featureID;
    RemoveSite();
}

// --- All, areas and the radius ---------------------------------------------------------

void XNWQMCSiteItem::SelectAll()
{
    if (!m_data)
        return;
    // Sites of hidden types are neither selected nor counted against the cap here.
    QStringList visible;
    for (auto it = m_data->sites.cbegin(); it != m_data->sites.cend(); ++it)
        if (it->visible)
            visible << it.key();
    Selection selection(this);
    // However many of them are selected already.
    if (!selection.steps.WithinLimit(visible.size(), [](int count, int cap) {
            return QStringLiteral("Total number of displayed wells is %1. \nThe number of selected wells may not "
                                  "exceed %2")
                .arg(count)
                .arg(cap);
        }))
        return;
    WaitCursor wait;
    XTreeState::Current().SetDocumentModified();
    const QString picked = XMapState::Get()->pickedFeatureID;
    SetSelected(visible, true);
    ViewerAddSites(visible, true);
    // Put back before FeaturePicked, which then sets the pick anew in the item, the pane and the
    // listeners.
    XMapState::Get()->pickedFeatureID = picked;
    if (!picked.isEmpty()) {
        FeaturePicked(picked, -1);
        RemovePickHighlight(true);
    }
    // FeaturePicked rebuilds by itself but is skipped when nothing was picked; this call draws the
    // new selection in that case too.
    Rebuild(true);
}

void XNWQMCSiteItem::DeselectAll()
{
    if (!m_data)
        return;
    WaitCursor wait;
    XTreeState::Current().SetDocumentModified();
    const QString picked = XMapState::Get()->pickedFeatureID;
    // Every site and not just the visible ones, so no hidden site stays selected and comes back so
    // when its type is shown.
    const QStringList ids = m_data->sites.keys();
    SetSelected(ids, false);
    if (QWidget* viewer = Viewer()) {
        // Here erase concerns the viewer alone: the sites stay in the collection, as RemoveSites
        // of this class is not what is called.
        XSiteWindows::RemoveSites(viewer, ids, true, "RemoveSites");
        XSiteWindows::Refresh(viewer, "RefreshPlot");
    }
    Rebuild(true);
    XMapState::Get()->pickedFeatureID = picked;
    if (!picked.isEmpty()) {
        FeaturePicked(picked, -1);
        RemovePickHighlight(true);
    }
}

namespace {
XSiteState SelectionState(const NWQMCSite& site)
{
    // The order of the fields is that of SiteSet::Find; the two must change together, or the steps
    // would see different sites.
    return XSiteState{site.selected, site.visible, site.mapX, site.mapY};
}
} // namespace

QStringList XNWQMCSiteItem::SitesIn(const ZNWQMCData& data, const XSiteSelection::Area& area)
{
    return XSiteSelection::CandidatesOf(data.sites, SelectionState, area);
}

bool XNWQMCSiteItem::SitesWithinRadius(const ZNWQMCData& data, double x, double y, double metres, QStringList* ids)
{
    // An empty list has two meanings, told apart by the result: true when no site is near enough,
    // false when the point itself could not be placed.
    return XSiteSelection::CandidatesOnSphere(data.sites, SelectionState, x, y, metres, ids);
}

void XNWQMCSiteItem::SelectInArea(const XSiteSelection::Area& area)
{
    if (!m_data)
        return;
    Selection selection(this);
    const QStringList candidates = SitesIn(*m_data, area);
    // Candidates are not selected yet, so nothing counts twice: with 12 selected and 5 visible
    // sites in the area, 2 of them among the 12, there are 3 candidates and the total is 15. Above
    // the cap none is selected, not a part of them.
    const int total = AllSelected(*m_data) + candidates.size();
    if (!selection.steps.WithinLimit(total, [](int count, int cap) {
            return QStringLiteral("The number of selected sites (%1) may not exceed %2").arg(count).arg(cap);
        }))
        return;
    if (candidates.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    SetSelected(candidates, true);
    // The viewer is not refreshed and the layer not rebuilt here; both are left to the caller.
    ViewerAddSites(candidates, false);
}

void XNWQMCSiteItem::DeselectInArea(const XSiteSelection::Area& area)
{
    if (!m_data)
        return;
    Selection selection(this);
    // The step clears the flags through the SiteSet and returns the sites it changed, so no
    // SetSelected follows and an empty list means the document is unchanged.
    const QStringList ids = selection.steps.DeselectIn(area);
    if (ids.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    if (QWidget* viewer = Viewer())
        XSiteWindows::RemoveSites(viewer, ids, false, "RemoveSites");
}

void XNWQMCSiteItem::SelectWellswithinRadius()
{
    if (!m_data)
        return;
    double x = 0, y = 0;
    // The centre is the picked site if there is one in this collection, else the map point of the
    // event. Without either the command ends before it asks for a radius.
    const auto picked = m_data->sites.constFind(pickedSiteId);
    if (XTreeState::Current().picked && picked != m_data->sites.constEnd()) {
        x = picked->mapX;
        y = picked->mapY;
    } else if (!EventMapPoint(&x, &y)) {
        return;
    }
    double metres = 0;
    if (!XWQPState::Current().AskRadiusInMetres(&metres))
        return;
    QStringList within;
    // The sites within reach are not selected yet, so adding them to the present count gives the
    // true total for the cap.
    if (SitesWithinRadius(*m_data, x, y, metres, &within)) {
        Selection selection(this);
        if (selection.steps.WithinLimit(AllSelected(*m_data) + within.size(), [](int count, int cap) {
                return QStringLiteral("The number of selected wells (%1) may not exceed %2").arg(count).arg(cap);
            })) {
            // An empty result leaves the document unmodified; the two calls below do nothing with
            // an empty list.
            if (!within.isEmpty())
                XTreeState::Current().SetDocumentModified();
            SetSelected(within, true);
            ViewerAddSites(within, true);
        }
    }
    // The circle also when nothing was selected; off the map it warns.
    ShowSearchCircle(x, y, metres, m_visual ? m_visual->Depth() : 0);
}

// --- Removal ----------------------------------------------------------------------------

void XNWQMCSiteItem::RemoveSite()
{
    // Copied, so the removal keeps to this site even if the context site changes while the
    // question is open.
    const QString id = contextSiteId;
    RemoveSiteSet(QStringLiteral("Do you want to remove the site from Display?"), [id] { return QStringList{id}; });
}

void XNWQMCSiteItem::RemoveDisplayedSites()
{
    RemoveSiteSet(QStringLiteral("Do you want to remove the selected sites from Display?"), [this] {
        // Gathered when RemoveSiteSet calls for it, not when the command starts. Visibility is not
        // asked, so selected sites of a hidden type go too.
        QStringList ids;
        for (auto it = m_data->sites.cbegin(); it != m_data->sites.cend(); ++it)
            if (it->selected)
                ids << it.key();
        return ids;
    });
}
