/*
 * Ties one NWIS site collection to its tree item, its map visual and its single time-series viewer
 * window. The collection arrives through NewCollection or RestoreCollection, and the handlers
 * below return early while there is none. Selecting and deselecting store the Selected flags in
 * the collection, and an open viewer is then told of the same ids. Actions on one site work on
 * targetSiteId, which has to be set before they run. Picks go through FeaturePicked, which writes
 * the item's pickedSiteId and the pick that the whole map shares, then redraws and signals.
 */
#include "layers/nwis/xnwisitem.h"

#include "charts/attributetabledialog.h"
#include "data/xutility.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/nwis/nwisdialog.h"
#include "layers/nwis/nwisshapefileexport.h"
#include "layers/nwis/nwistimeseriesretriever.h"
#include "layers/nwis/vnwis.h"
#include "layers/nwis/xnwispropertytable.h"
#include "layers/nwis/xnwissettingtable.h"
#include "layers/nwis/xnwissymbolchecklistitem.h"
#include "layers/nwis/xnwisstate.h"
#include "layers/nwis/xnwisviewer.h"
#include "layers/nwis/znwisdata.h"
#include "map/xmapstate.h"
#include "tree/xchildentries.h"
#include "tree/xfolder.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <memory>

namespace {
// The one window a collection keeps open: its time-series viewer.
const int kViewer = 0;
} // namespace

XNWISItem::ViewerFactory& XNWISItem::RegisteredViewer(int siteKind)
{
    // The static slots start out empty and are filled through the returned reference; ShowViewer
    // tests for an empty one. Kind 1 uses slot 1 and any other value slot 0, so an unexpected kind
    // cannot index past the array.
    static ViewerFactory factories[2];
    return factories[siteKind == 1 ? 1 : 0];
}

QString XNWISItem::EmptyAreaText()
{
    return QStringLiteral("Could not find any data within the selected area.");
}

XNWISItem::XNWISItem(XFolder* folder, const QString& text) : XSiteCollectionItem(folder, text, 1) {}

XNWISItem::~XNWISItem()
{
    BeginTeardown();
    // The viewer first: it still reads the collection while it goes. The
    // base then takes the visual off the map and deletes it, then the data
    // object.
    DeleteSiteWindows({kViewer});
    // Both pointers are aliases of objects the base owns, so they are cleared here and not
    // deleted.
    visual = nullptr;
    data = nullptr;
}

void XNWISItem::NewCollection(ZNWISData* collection, const QString& base, int siteKind)
{
    // If the collection is not taken over, data is not set to it, and nothing is named or built.
    if (!TakeData(collection))
        return;
    data = collection;
    // Counted among the folder's children already, under the base name: the
    // first collection is #1.
    XFolder* folder = HoldingFolder();
    // Without a folder the list holds the base name itself, which stands for this item just as the
    // folder's own list would, so the numbering starts the same way in both cases.
    collection->name = UniqueName(folder ? folder->Names(false) : QStringList{base}, base);
    collection->SiteKind = siteKind;
    BuildNewCollection([] { return true; });
    // Tested after the build: an empty collection is reported but not rejected here.
    if (collection->Sites.isEmpty())
        XSiteItemHost::Warn(EmptyAreaText());
}

void XNWISItem::RestoreCollection(ZNWISData* restored)
{
    // Name and SiteKind come with the restored data, so unlike NewCollection nothing is assigned
    // here, and an empty collection gives no warning.
    if (!TakeRestoredData(restored))
        return;
    data = restored;
    BuildRestoredCollection(true);
}

void XNWISItem::MakeSiteVisual()
{
    // The base becomes the owner through the unique_ptr. The typed alias is read back afterwards,
    // and the static_cast holds because the object just handed over is a VNWIS.
    SetVisual(std::make_unique<VNWIS>(this, data));
    visual = static_cast<VNWIS*>(Visual());
}

bool XNWISItem::BuildSiteVisual()
{
    return visual && visual->Build();
}

XPropertyTableWidget* XNWISItem::CreateSettingPane(QWidget* dock)
{
    return new XNWISSettingTable(this, dock);
}

XPropertyTableWidget* XNWISItem::CreatePropertyPane(QWidget* dock)
{
    return new XNWISPropertyTable(this, dock);
}

void XNWISItem::Rebuild(bool render)
{
    // The counts follow the base rebuild, so a handler that ends in Rebuild needs no separate
    // refresh of the settings pane.
    XSiteCollectionItem::Rebuild(render);
    UpdateCounts();
}

void XNWISItem::UpdateCounts()
{
    // With no settings pane open the cast gives null and there is nothing to refresh.
    if (auto* pane = qobject_cast<XNWISSettingTable*>(SettingPane()))
        pane->RefreshValues();
}

void XNWISItem::RemovePickHighlight(bool render)
{
    VSiteVisual::RemovePickHighlight(render);
}

QWidget* XNWISItem::ViewerWindow() const
{
    return SiteWindow(kViewer);
}

XNWISViewer* XNWISItem::Viewer() const
{
    // Null when no viewer is open or the window is of another class. Callers fetch it anew for
    // each action and do not store it, since the window can close whenever events run.
    return qobject_cast<XNWISViewer*>(SiteWindow(kViewer));
}

// --- Legend child ------------------------------------------------------------------

void XNWISItem::BuildLegendChildren()
{
    if (!data)
        return;
    RemakeChildEntries(this, [this] {
        const Texts& texts = KindTexts();
        auto* child = new XNWISSymbolCheckListItem(0, this, data, QString::fromLatin1(texts.legend));
        child->setData(0, Qt::DecorationRole, QPixmap(QString::fromLatin1(texts.icon)));
        // The check state is synced before the entry is declared ready, so readiness comes last,
        // when text, icon and state are all in place.
        child->SyncCheckState();
        child->SetReady(true);
    });
}

void XNWISItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    // Show and hide all store the class flags only; the item's own rebuild
    // follows.
    auto* legend = dynamic_cast<XNWISSymbolCheckListItem*>(child);
    // Tree items are not QObjects, hence the dynamic_cast above. A child that is not the symbol
    // list is left to the base.
    if (!legend) {
        XSiteCollectionItem::SetLegendChildChecked(child, checked);
        return;
    }
    legend->SetReady(false);
    legend->SetChecked(checked, true);
    legend->SetReady(true);
}

// --- Picks -------------------------------------------------------------------------

void XNWISItem::FeaturePicked(QString siteID, int CallerID)
{
    // Runs for an empty id too. Such a call ends right after it, before a new pick is stored or
    // signalled.
    XObjectItem::FeaturePicked(QString(), -1);
    if (siteID.isEmpty())
        return;
    XMapState* map = XMapState::Get();
    pickedSiteId = siteID;
    map->pickedFeatureID = siteID;
    // The owner is stored together with the id, because an id alone does not tell which layer it
    // belongs to; ShowViewer compares the owner before it repeats a pick.
    map->pickedOwner = visual;
    if (auto* pane = qobject_cast<XNWISPropertyTable*>(PropertyPane()))
        pane->ShowSite(siteID);
    // The new pick is fully stored by now, so the redraw and the slots of both signals find it in
    // place.
    Rebuild(true);
    emit FeaturePickedSignal(siteID, CallerID);
    // Read back from the map instead of using siteID: if a slot of the first signal changes the
    // pick, this signal carries the newer id.
    emit PointPickedSignal(map->pickedFeatureID);
}

// --- The viewer --------------------------------------------------------------------

void XNWISItem::ShowViewer()
{
    if (!data)
        return;
    const ViewerFactory& factory = RegisteredViewer(data->SiteKind);
    // An open window is reused and needs no factory. With neither, the method leaves before the
    // document is marked as modified.
    if (!ViewerWindow() && !factory)
        return;
    const Texts& texts = KindTexts();
    XTreeState::Current().SetDocumentModified();
    XTreeState::Current().WriteRunTimeLog(QString::fromLatin1(texts.displayLog));
    QWidget* window = ViewerWindow();
    if (!window) {
        window = MakeSiteWindow(
            kViewer, [&](QWidget* parent, Qt::WindowFlags flags) { return factory(parent, this, flags); },
            QCoreApplication::translate("XNWISItem", texts.viewerTitle));
        if (!window)
            return;
    }
    // The window may be one that was opened earlier, and a plain connect would then add a second
    // call of NWISViewerClosed per close. The string form is resolved at run time, which is needed
    // because QWidget itself declares no dialogClosed.
    connect(window, SIGNAL(dialogClosed()), this, SLOT(NWISViewerClosed()), Qt::UniqueConnection);
    window->showNormal();
    XNWISViewer* viewer = Viewer();
    if (viewer)
        viewer->setPlotSize();
    // Lets pending events such as layout and painting run before the data is requested. User input
    // stays queued, but other events are delivered, so the pointer fetched above must not be used
    // afterwards.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The viewer may have closed meanwhile.
    viewer = Viewer();
    if (viewer) {
        viewer->RequestAll();
        viewer->PopulateControlTable();
    }
    // Only a pick on this layer names one of its sites.
    XMapState* map = XMapState::Get();
    // Picking again repeats the signals for a viewer that was not open when the site was first
    // picked.
    if (!map->pickedFeatureID.isEmpty() && map->pickedOwner == visual && visual)
        FeaturePicked(map->pickedFeatureID, -1);
}

void XNWISItem::NWISViewerClosed()
{
    CloseSiteWindow(kViewer);
}

void XNWISItem::AddSitesToViewer(QStringList ids, bool replot)
{
    // Only the viewer changes here. Setting the Selected flags is up to the caller, as SelectAll
    // does before it calls this.
    if (ids.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    if (XNWISViewer* viewer = Viewer()) {
        viewer->AddSites(ids);
        viewer->Rescale();
        if (replot)
            viewer->Replot();
    }
}

void XNWISItem::RemoveSitesByIds(QStringList ids, bool replot, bool erase)
{
    if (ids.isEmpty() || !data)
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    // The pick is dropped first, while the records still exist; with erase set they are gone at
    // the end.
    ForgetPickOf(ids);
    if (XNWISViewer* viewer = Viewer()) {
        viewer->RemoveSites(ids);
        viewer->Rescale();
        // The data table is emptied only if the current site is among those removed; otherwise its
        // values stay.
        if (ids.contains(viewer->currentSiteId))
            viewer->ClearDataTable();
        if (replot)
            viewer->Replot();
    }
    // Without erase, only the pick and the viewer let go of the sites, and the collection keeps
    // whatever it holds.
    if (!erase)
        return;
    // Record and stored series share the site id as key and go together, so no series stays behind
    // without its site. An unknown id is harmless.
    for (const QString& id : qAsConst(ids)) {
        data->Sites.remove(id);
        data->Series.remove(id);
    }
}

void XNWISItem::RemoveSiteById(QString id, bool replot)
{
    if (!id.isEmpty())
        RemoveSitesByIds({id}, replot, true);
}

// --- Selection, removal and zoom -------------------------------------------------------

void XNWISItem::SelectFeature(QString featureID)
{
    // Filters out unknown and already selected sites before targetSiteId is overwritten, so a call
    // without effect leaves the previous target alone.
    if (!data || featureID.isEmpty() || !data->HasSite(featureID) || data->IsFeatureSelected(featureID))
        return;
    targetSiteId = featureID;
    SelectSite();
}

void XNWISItem::DeselectFeature(QString featureID)
{
    if (!data || featureID.isEmpty() || !data->IsFeatureSelected(featureID))
        return;
    targetSiteId = featureID;
    UnselectSite();
}

void XNWISItem::RemoveFeature(QString featureID)
{
    if (!data || featureID.isEmpty() || !data->HasSite(featureID))
        return;
    targetSiteId = featureID;
    RemoveSite();
}

void XNWISItem::PutBackPick(const QString& picked, bool removeHighlight)
{
    // An empty id only clears the map's pick. Any other id runs the full FeaturePicked, including
    // its redraw and signals, so callers read the old pick before they change the selection and
    // hand it back here.
    XMapState::Get()->pickedFeatureID = picked;
    if (picked.isEmpty())
        return;
    FeaturePicked(picked, -1);
    if (removeHighlight)
        RemovePickHighlight(true);
}

void XNWISItem::SelectSite()
{
    if (!data || targetSiteId.isEmpty())
        return;
    const int n = data->SelectedCount();
    // One more site is about to be added, so reaching the cap is already too many. With a cap of
    // 10, n = 9 lets the tenth site in and n = 10 refuses the eleventh.
    if (n >= kSelectionCap) {
        XSiteItemHost::Warn(
            QStringLiteral("The number of selected NWIS sites (%1) may not exceed %2").arg(n).arg(kSelectionCap));
        return;
    }
    WaitCursor wait;
    const QString picked = XMapState::Get()->pickedFeatureID;
    XTreeState::Current().SetDocumentModified();
    data->SetFeatureSelected(targetSiteId, true);
    if (XNWISViewer* viewer = Viewer()) {
        // constFind does not insert a record for an unknown id. The flag belongs to the viewer's
        // kind: FlowOn for kind 1, GWLOn otherwise. A site that is switched off still gets its
        // row, but no curves.
        const auto site = data->Sites.constFind(targetSiteId);
        const bool on = site != data->Sites.cend() && (data->SiteKind == 1 ? site->FlowOn : site->GWLOn);
        if (viewer->AddSiteRow(targetSiteId) && on) {
            viewer->AddCurves(targetSiteId);
            viewer->RescaleAndReplot();
        }
    }
    Rebuild(true);
    PutBackPick(picked, false);
}

void XNWISItem::UnselectSite()
{
    if (!data || targetSiteId.isEmpty())
        return;
    WaitCursor wait;
    XTreeState::Current().SetDocumentModified();
    data->SetFeatureSelected(targetSiteId, false);
    Rebuild(true);
    if (XNWISViewer* viewer = Viewer()) {
        viewer->RemoveSiteRow(targetSiteId);
        viewer->RemoveCurves(targetSiteId);
        viewer->Rescale();
        viewer->Replot();
    }
    if (data->SelectedCount() == 0)
        FeaturePicked(targetSiteId, -1);
    RemovePickHighlight(true);
}

void XNWISItem::SelectAll()
{
    if (!data)
        return;
    const int total = data->ShownCount();
    // Here the total is the final number of shown sites, not the number before an addition, so a
    // total equal to the cap is allowed.
    if (total > kSelectionCap) {
        XSiteItemHost::Warn(QStringLiteral("Total number of displayed wells is %1. \nThe number of selected wells "
                                           "may not exceed %2")
                                .arg(total)
                                .arg(kSelectionCap));
        return;
    }
    WaitCursor wait;
    const QString picked = XMapState::Get()->pickedFeatureID;
    XTreeState::Current().SetDocumentModified();
    QStringList ids;
    for (auto it = data->Sites.begin(); it != data->Sites.end(); ++it) {
        // Sites that are not shown are passed over and keep the Selected flag they had.
        if (!it->Visible)
            continue;
        it->Selected = true;
        ids << it.key();
    }
    AddSitesToViewer(ids, true);
    PutBackPick(picked, true);
    Rebuild(true);
}

void XNWISItem::DeselectAll()
{
    if (!data)
        return;
    XTreeState::Current().SetDocumentModified();
    const QString picked = XMapState::Get()->pickedFeatureID;
    QStringList ids;
    // Unlike SelectAll this covers hidden sites too. The ids include sites that were never
    // selected, so the viewer's RemoveSites has to cope with ids that have no row.
    for (auto it = data->Sites.begin(); it != data->Sites.end(); ++it) {
        it->Selected = false;
        ids << it.key();
    }
    if (XNWISViewer* viewer = Viewer()) {
        viewer->RemoveSites(ids);
        viewer->Replot();
        viewer->update();
    }
    Rebuild(true);
    PutBackPick(picked, true);
}

void XNWISItem::RemoveSite()
{
    if (!data || targetSiteId.isEmpty())
        return;
    // Copied because the lambda runs later, inside RemoveSiteSet, when the question has been
    // answered and targetSiteId may have been set anew.
    const QString id = targetSiteId;
    // The ids are asked for only after "&Yes".
    bool removed = false;
    RemoveSiteSet(QCoreApplication::translate("XNWISItem", "Do you want to remove the site from Display?"), [&] {
        removed = true;
        return QStringList{id};
    });
    if (XNWISViewer* viewer = Viewer(); viewer && removed)
        viewer->ClearDataTable();
}

void XNWISItem::RemoveSelectedSites()
{
    RemoveSiteSet(QCoreApplication::translate("XNWISItem", "Do you want to remove the selected sites from Display?"),
                  [this] {
                      // Whatever their class shows.
                      return XSiteIdSet::KeysWhere(data->Sites, [](const NWISSite& site) { return site.Selected; });
                  });
}

void XNWISItem::ZoomTo(bool selectedOnly)
{
    if (!data)
        return;
    ZoomToSites(
        [this, selectedOnly](double scaleX, double scaleY, double* x, double* y, double* scale) {
            XSiteSelection::ZoomExtent extent;
            // With selectedOnly a site must be both selected and shown. Without it every site
            // counts, including those of hidden classes.
            for (const NWISSite& site : qAsConst(data->Sites))
                if (!selectedOnly || (site.Selected && site.Visible))
                    extent.Add(site.X, site.Y);
            return extent.Zoom(scaleX, scaleY, x, y, scale);
        },
        QString());
}

void XNWISItem::ZoomToAllLocations()
{
    ZoomTo(false);
}

void XNWISItem::ZoomToSelectedLocations()
{
    ZoomTo(true);
}

void XNWISItem::SelectWellswithinRadius()
{
    if (!data)
        return;
    // On the site picked on this layer, else where the menu was opened.
    double x = 0, y = 0;
    // The look-up also covers a picked id whose site has since left the collection; the menu
    // position is used then.
    const auto picked = data->Sites.constFind(pickedSiteId);
    if (XTreeState::Current().picked && !pickedSiteId.isEmpty() && picked != data->Sites.cend()) {
        x = picked->X;
        y = picked->Y;
    } else {
        EventMapPoint(&x, &y);
    }
    double metres = 0;
    // Without a radius nothing is selected and no circle is drawn.
    if (!XNWISState::Current().AskRadiusInMetres(&metres))
        return;
    QStringList ids;
    if (SitesWithinRadius(*data, x, y, metres, &ids)) {
        // The sum expects ids to name sites that are not selected yet, since one counted in both
        // terms would hit the cap early. With a cap of 500, 480 selected and 30 found give 510,
        // and none of the 30 is selected. The circle is still drawn after such a refusal.
        const int count = data->SelectedCount() + ids.size();
        if (count > kSelectionCap) {
            XSiteItemHost::Warn(
                QStringLiteral("The number of selected wells (%1) may not exceed %2").arg(count).arg(kSelectionCap));
        } else if (!ids.isEmpty()) {
            XTreeState::Current().SetDocumentModified();
            for (const QString& id : qAsConst(ids))
                data->SetFeatureSelected(id, true);
            if (XNWISViewer* viewer = Viewer()) {
                viewer->AddSites(ids);
                viewer->RescaleAndRefresh();
            }
        }
    }
    // A centre without a position draws no circle: the warning only.
    ShowSearchCircle(x, y, metres, visual ? visual->Depth() : 0);
}

namespace {
XSiteState SelectionState(const NWISSite& site)
{
    // The values are matched by position, so their order must follow the fields of XSiteState; X
    // and Y swapped would still compile.
    return XSiteState{site.Selected, site.Visible, site.X, site.Y};
}
} // namespace

QStringList XNWISItem::SitesIn(const ZNWISData& collection, const XSiteSelection::Area& area)
{
    return XSiteSelection::CandidatesOf(collection.Sites, SelectionState, area);
}

bool XNWISItem::SitesWithinRadius(const ZNWISData& collection, double x, double y, double metres, QStringList* ids)
{
    return XSiteSelection::CandidatesOnSphere(collection.Sites, SelectionState, x, y, metres, ids);
}

void XNWISItem::SelectInArea(const XSiteSelection::Area& area)
{
    if (!data)
        return;
    const QStringList ids = SitesIn(*data, area);
    const int count = data->SelectedCount() + ids.size();
    // All or nothing: an area that would pass the cap selects no site at all, instead of filling
    // up to the limit.
    if (count > kSelectionCap) {
        XSiteItemHost::Warn(
            QStringLiteral("The number of selected sites (%1) may not exceed %2").arg(count).arg(kSelectionCap));
        return;
    }
    WaitCursor wait;
    for (const QString& id : qAsConst(ids))
        data->SetFeatureSelected(id, true);
    if (XNWISViewer* viewer = Viewer(); viewer && !ids.isEmpty())
        viewer->AddSites(ids);
}

void XNWISItem::DeselectInArea(const XSiteSelection::Area& area)
{
    if (!data)
        return;
    WaitCursor wait;
    QStringList ids;
    for (auto it = data->Sites.begin(); it != data->Sites.end(); ++it) {
        // Hidden sites inside the area keep their selection, and only ids whose flag really
        // changes are passed to the viewer.
        if (!it->Selected || !it->Visible || !area(it->X, it->Y))
            continue;
        it->Selected = false;
        ids << it.key();
    }
    if (XNWISViewer* viewer = Viewer(); viewer && !ids.isEmpty())
        viewer->RemoveSitesFromView(ids);
}

void XNWISItem::ExportToShapefile()
{
    if (!data)
        return;
    const QString path = XSiteShapefileExport::AskFileName(XTreeState::Current().MainWindow());
    // An empty path means that no file was chosen.
    if (path.isEmpty())
        return;
    WaitCursor wait;
    NWISShapefileExport::Write(*data, path, XTreeState::Current().AppTitle());
}

// --- Modify, the attribute table and the export ----------------------------------------

void XNWISItem::Modify()
{
    if (!data)
        return;
    // Taken before the dialog opens, because the dialog gets the collection itself and not a copy.
    // Afterwards, this list is the only record here of which sites were there before.
    const QStringList before = data->Sites.keys();
    auto dialog = std::make_unique<NWISDialog>(data, XTreeState::Current().MainWindow(),
                                               Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setWindowTitle(data->SiteKind == 1 ? QStringLiteral("NWIS - Stations") : QStringLiteral("NWIS - Wells"));
    // Filled before it shows, as the folder's Add does: nothing runs between
    // showing it and waiting for the user.
    dialog->initialize();
    dialog->show();
    // Any other way out skips the clean-up below; the unique_ptr deletes the dialog on either
    // path.
    if (dialog->exec() != QDialog::Accepted)
        return;
    WaitCursor wait;
    QStringList listed;
    // The dialog object outlives exec, so its table can still be read. Column 0 holds the site id,
    // and item() gives null for a cell that was never filled.
    for (int row = 0; row < dialog->table_displayedWells->rowCount(); ++row)
        if (QTableWidgetItem* cell = dialog->table_displayedWells->item(row, 0))
            listed << cell->text();
    // With A, B and C before and A, C and D listed, only B is gone. D is new and needs no removal.
    QStringList gone;
    for (const QString& id : before)
        if (!listed.contains(id))
            gone << id;
    RemoveSitesByIds(gone, true, false);
    BuildLegendChildren();
    Rebuild(true);
}

void XNWISItem::OpenAttributeTableSlot()
{
    WriteLog(QStringLiteral("OpenAttributeTable"));
    OpenAttributeTable(
        [this](QWidget* parent, ZObjectData* object, Qt::WindowFlags flags) {
            auto* dialog = new AttributeTableDialog(parent, object, this);
            // Set before the dialog is shown, since Qt hides a visible widget when its window
            // flags change.
            dialog->setWindowFlags(flags);
            return dialog;
        },
        false, QStringLiteral("NWIS Site Attributes ["), pickedSiteId);
}

void XNWISItem::ExportData()
{
    if (data)
        data->ExportData();
}
