/*
 * Carries a cleanup-site layer through its life in the tree: loaded new or restored, picked,
 * exported and taken down. The kind's constructor calls NewLayer or RestoreLayer; both hand the
 * data object to the base, load it and judge the result by the site count and the load's outcome.
 * The base deletes the data object and the visual, while m_sites and m_visual are plain pointers
 * to them. A restored layer whose fetch failed stays valid without a visual, and m_sitesMissing
 * then keeps Hide and RemoveVisual from reaching the base.
 */
#include "layers/geotracker/xcleanupsiteitem.h"

#include "charts/attributetabledialog.h"
#include "data/xmessagesink.h"
#include "layers/geotracker/vcleanupsites.h"
#include "layers/geotracker/xcleanupsymbolchecklistitem.h"
#include "layers/geotracker/zcleanupsitedata.h"
#include "map/vsitevisual.h"
#include "map/xmapstate.h"
#include "tree/xfolder.h"
#include "tree/xtreestate.h"

#include <QMenu>

#include <vtkRenderer.h>
#include <QSignalBlocker>
#include <QTreeWidget>

XCleanupSiteItem::XCleanupSiteItem(XFolder* folder, const QString& text) : XCleanupSiteItem(folder, text, 0) {}

XCleanupSiteItem::XCleanupSiteItem(XFolder* folder, const QString& text, int viewerCount)
    : XSiteCollectionItem(folder, text, viewerCount)
{
}

XCleanupSiteItem::~XCleanupSiteItem()
{
    BeginTeardown();
    // The base takes the visual off the map and deletes it, then the data
    // object.
    m_visual = nullptr;
    m_sites = nullptr;
}

void XCleanupSiteItem::NewLayer(ZCleanupSiteData* data, const QString& text)
{
    // When the base refuses the object, m_sites stays null and nothing is loaded.
    if (!TakeData(data))
        return;
    m_sites = data;
    // The folder's children, this one among them: the first layer is #1.
    XFolder* folder = HoldingFolder();
    data->name = UniqueName(folder ? folder->Names(false) : QStringList{text}, text);
    BuildNewCollection([data] { return data->LoadData(); });
    if (IsValid() && SiteTotal() > 0)
        return;
    // Reached also when the build went through but the list is empty, so a layer without sites is
    // never kept as valid.
    SetValid(false);
    using Outcome = ZCleanupSiteData::Outcome;
    switch (data->LoadOutcome()) {
    case Outcome::Stopped:
        return;
    case Outcome::Failed:
        XMessageSink::Show(XMessageSink::Warning, NotFetchedMessage(), XTreeState::Current().AppTitle());
        return;
    default:
        // NoSites ends here, and so does Loaded when records arrived but the kind kept none of
        // them.
        XMessageSink::Show(XMessageSink::Warning, NoSitesMessage(), XTreeState::Current().AppTitle());
    }
}

void XCleanupSiteItem::RestoreLayer(ZCleanupSiteData* restored)
{
    // How the layer was saved: on the map or not.
    const bool shown = restored && restored->addedToMap;
    if (!TakeRestoredData(restored))
        return;
    m_sites = restored;
    // Silenced for this one fetch only; the flag is set back right after it, before any return.
    restored->showProgress = false;
    const bool loaded = LoadRestored(restored) && SiteTotal() > 0;
    restored->showProgress = true;
    if (loaded) {
        BuildRestoredCollection(true);
        if (IsValid() && shown) {
            if (vtkRenderer* renderer = XMapState::Get()->renderer)
                Visual()->AddToRenderer(renderer, false);
            // Set even when there is no renderer yet, so the layer still counts as one that was on
            // the map.
            restored->addedToMap = true;
        }
        return;
    }
    using Outcome = ZCleanupSiteData::Outcome;
    // Loaded gets here when records came but none was kept. Any other outcome falls through, and
    // the layer is kept.
    if (restored->LoadOutcome() == Outcome::NoSites || restored->LoadOutcome() == Outcome::Loaded)
        return; // the service answered: the area has no site
    // The service failed: the layer stays with its stored record, undrawn.
    m_sitesMissing = true;
    // The flag gets its saved value back, so the next save still knows whether the layer was on
    // the map.
    restored->addedToMap = shown;
    SetTextQuietly(restored->name);
    // Valid although no visual was built. m_sitesMissing is already set by now, so a Hide from
    // here on leaves the stored flags alone.
    SetValid(true);
    XMessageSink::Show(XMessageSink::Warning, KeptMessage(restored->name), XTreeState::Current().AppTitle());
}

void XCleanupSiteItem::Hide(bool render)
{
    // A layer without its sites has nothing on the map; its stored flags
    // stay as read.
    if (!m_sitesMissing)
        XSiteCollectionItem::Hide(render);
}

void XCleanupSiteItem::RemoveVisual(bool render)
{
    // The same guard as in Hide: with no sites there is nothing to take off the map.
    if (!m_sitesMissing)
        XSiteCollectionItem::RemoveVisual(render);
}

bool XCleanupSiteItem::BuildSiteVisual()
{
    // False until the kind has handed its visual to KeepVisual.
    return m_visual && m_visual->Build();
}

void XCleanupSiteItem::RemovePickHighlight(bool render)
{
    // The call goes through the class and not through m_visual, so it also works while the layer
    // has no visual.
    VSiteVisual::RemovePickHighlight(render);
}

void XCleanupSiteItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    auto* type = dynamic_cast<XCleanupSymbolCheckListItem*>(child);
    if (!type) {
        XSiteCollectionItem::SetLegendChildChecked(child, checked);
        return;
    }
    // Disarmed while its box changes, so switching many types does not redraw for each one; armed
    // again for the user's next click.
    type->SetReady(false);
    type->SetChecked(checked, true);
    type->SetReady(true);
}

// --- Menu ------------------------------------------------------------------------

QMenu* XCleanupSiteItem::BuildContextMenu()
{
    auto* menu = new QMenu;
    // A checked layer under an unchecked folder does not count as visible, so the whole chain of
    // ancestors is asked.
    const bool visible = IsChecked() && AllAncestorsChecked();
    const MenuTexts texts = ContextMenuTexts();
    AddMenuEntry(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()));
    AddMenuEntry(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()));
    menu->addSeparator();
    // A hidden layer offers the table only if the kind clears tableNeedsVisible; with the default,
    // false || !true gives false.
    AddMenuEntry(menu, "Open Attribute Table", ":/images/table.png", this, SLOT(OpenAttributeTableSlot()),
                 visible || !texts.tableNeedsVisible);
    // The temporary UTF-8 bytes live until the end of this statement, so the pointer holds for the
    // call but not after it.
    AddMenuEntry(menu, texts.exportData.toUtf8().constData(), ":/images/export.png", this, SLOT(ExportData()));
    AddMenuEntry(menu, texts.exportShapefile.toUtf8().constData(), ":/images/export.png", this,
                 SLOT(ExportToShapefile()));
    menu->addSeparator();
    AddMenuEntry(menu, texts.zoom.toUtf8().constData(), ":/images/goto.png", this, SLOT(ZoomToAllLocations()),
                 visible);
    menu->addSeparator();
    AddTreeEntryTail(menu);
    return menu;
}

void XCleanupSiteItem::ShowContextMenu()
{
    RunMenu(BuildContextMenu());
}

// --- Picks -----------------------------------------------------------------------

void XCleanupSiteItem::FeaturePicked(QString recordNumber, int)
{
    // The site's properties need the property pane; without it a pick only
    // makes the layer current.
    if (!PropertyPane())
        return;
    XMapState* map = XMapState::Get();
    map->pickedFeatureID = recordNumber;
    if (m_visual)
        m_visual->ShowFeatureProperties(recordNumber);
    // Null when the layer has no visual; the picked id is still recorded and signalled.
    map->pickedOwner = m_visual;
    RemovePickHighlight(true);
    // Kept by the layer itself, since PickedSite() answers with it and the attribute table is
    // opened with it.
    m_lastPicked = recordNumber;
    emit PointPickedSignal(map->pickedFeatureID);
}

// --- Attribute table, zoom and export -------------------------------------------

void XCleanupSiteItem::OpenAttributeTableSlot()
{
    WriteLog(QStringLiteral("OpenAttributeTable"));
    OpenAttributeTable(
        [this](QWidget* parent, ZObjectData* data, Qt::WindowFlags flags) {
            auto* dialog = new AttributeTableDialog(parent, data, this);
            dialog->setWindowFlags(flags);
            return dialog;
        },
        false, AttributeTitle(), m_lastPicked);
}

void XCleanupSiteItem::ZoomToAllLocations()
{
    // Every site, whatever its type or state is shown.
    ZoomToSites(
        [this](double scaleX, double scaleY, double* x, double* y, double* scale) {
            // Gathered anew on each call, so the zoom follows the sites the list holds at that
            // moment.
            XSiteSelection::ZoomExtent extent;
            AddPositions(extent);
            return extent.Zoom(scaleX, scaleY, x, y, scale);
        },
        QString());
}

void XCleanupSiteItem::ExportData()
{
    if (m_sites)
        m_sites->ExportData();
}
