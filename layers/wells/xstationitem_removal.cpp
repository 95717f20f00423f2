// Removing and changing a collection's wells, its legend group entries, its
// baselines and its shapefile export.
#include "layers/wells/xstationitem.h"

#include "layers/wells/vstation.h"
#include "layers/wells/wellshapefileexport.h"
#include "layers/wells/xstationsettingtable.h"
#include "layers/wells/xwellimportlink.h"
#include "layers/wells/xwellsymbolchecklistitem.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QDialog>
#include <QIcon>
#include <QMenu>

#include <memory>

namespace {

using XStationWindows::Viewer;

QWidget* MainWindow()
{
    return XTreeState::Current().MainWindow();
}

} // namespace

// The link is created on the first call and shared by all callers from then on. Its functions may
// still be unset, which is why Modify tests them before use.
XWellImportLink& XWellImportLink::Current()
{
    static XWellImportLink link;
    return link;
}

// --- The windows' side ------------------------------------------------------
//
// The open windows are told by slot name (XStationWindows::Call): RemoveWell
// and RemoveWells (ids, drop the downloaded records), RemoveWellList,
// UpdateAxisScales, RefreshPlot, RepaintLabel, and ClearCurrentWell, which
// empties a viewer's data table and its current-well label.

namespace {

// The open level, efficiency, production and quality viewers, in that order.
template <typename Step>
void ForEachSeriesViewer(const XStationItem* item, const Step& step)
{
    using namespace XStationWindows;
    // Kinds without an open window are passed over, so the step can rely on a viewer that is not
    // null.
    for (Viewer kind : {WaterLevelViewer, EfficiencyViewer, ProductionViewer, QualityViewer})
        if (QWidget* viewer = item->ViewerWindow(kind))
            step(viewer);
}

// Windows that take no drop flag get the ids alone.
using XSiteWindows::CallWithOptionalFlag;

} // namespace

// Takes one well out of the open windows first and out of the data object afterwards, then brings
// counts, legend, baselines and cross section up to date. It neither asks the user nor redraws the
// map; RemoveWell does both around it. The id is a copy, so it holds even if a step changes the
// member the caller passed.
void XStationItem::RemoveWellById(QString id, bool refresh)
{
    if (id.isEmpty() || !m_pStationData)
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    ForgetPickOf({id});

    using namespace XStationWindows;
    if (QWidget* charts = ViewerWindow(ChartWindow))
        CallWithOptionalFlag(charts, "RemoveWell", id, false);
    // The time-series viewers drop the well's downloaded records.
    ForEachSeriesViewer(this, [&](QWidget* viewer) {
        // The flag tells the viewer to drop the well's records as well. The chart window above
        // gets false instead.
        CallWithOptionalFlag(viewer, "RemoveWell", id, true);
        // The scales are recomputed once the well is gone and before the replot, so that the new
        // plot is drawn with axes that fit the remaining wells.
        Call(viewer, "UpdateAxisScales");
        if (refresh)
            XSiteWindows::Refresh(viewer, "RefreshPlot");
    });
    if (QWidget* piper = ViewerWindow(MultipleWellPiper)) {
        CallWithOptionalFlag(piper, "RemoveWell", id, true);
        Call(piper, "RepaintLabel");
    }
    // The well is erased only after the windows were told, so a window can still look it up while
    // it handles its removal.
    m_pStationData->EraseWells({id});

    UpdateCounts();
    UpdateOnMapLegend();
    // This has to follow the erasure, or the baselines would be worked out with the removed well
    // still among the data. The cross section comes last because it draws from the result.
    m_pStationData->UpdateBaselineWells();
    RefreshCrossSection();
}

// Serves two cases through the erase flag. With true the wells leave the collection for good; with
// false they only disappear from the windows while the data object keeps them, as when a legend
// group is unchecked. An empty list returns before the document is marked as modified.
void XStationItem::RemoveWells(QStringList ids, bool refresh, bool erase)
{
    if (ids.isEmpty() || !m_pStationData)
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    ForgetPickOf(ids);

    using namespace XStationWindows;
    if (QWidget* charts = ViewerWindow(ChartWindow))
        CallWithOptionalFlag(charts, "RemoveWells", ids, false);
    // Unchecking a group keeps the wells and their downloaded records.
    ForEachSeriesViewer(this, [&](QWidget* viewer) {
        XSiteWindows::RemoveSites(viewer, ids, erase, "RemoveWellList");
        Call(viewer, "UpdateAxisScales");
        // Only a viewer whose current well is among the removed ones is cleared. With ids 3 and 7,
        // a viewer showing 7 loses its table and label, while one showing 9 keeps them.
        if (ids.contains(CurrentWell(viewer)))
            XSiteWindows::ClearCurrentSite(viewer, "ClearCurrentWell");
        if (refresh)
            XSiteWindows::Refresh(viewer, "RefreshPlot");
    });
    if (QWidget* piper = ViewerWindow(MultipleWellPiper)) {
        CallWithOptionalFlag(piper, "RemoveWells", ids, erase);
        Call(piper, "RepaintLabel");
    }
    // The counts and baselines below are brought up to date in either case, since they are
    // refreshed here and not by the callers' erase choice.
    if (erase)
        m_pStationData->EraseWells(ids);

    UpdateCounts();
    m_pStationData->UpdateBaselineWells();
    RefreshCrossSection();
    UpdateOnMapLegend();
}

// The setting pane may be absent or of another type; the cast then yields null and nothing
// happens, so this can be called at any time.
void XStationItem::UpdateCounts()
{
    if (auto* pane = qobject_cast<XStationSettingTable*>(SettingPane()))
        pane->UpdateCounts();
}

// Does nothing while the viewer is closed, not even marking the baseline. Call it after
// UpdateBaselineWells, so that the viewer reloads from the new set of wells.
void XStationItem::RefreshCrossSection()
{
    QWidget* viewer = ViewerWindow(XStationWindows::CrossSectionViewer);
    if (!viewer)
        return;
    // The viewer loads a stale baseline's wells again as it redraws.
    if (m_pCurrentBaseline)
        m_pCurrentBaseline->wellDataStale = true;
    // The stale mark must be set before this call, because the viewer looks at it during the
    // redraw.
    XStationWindows::Call(viewer, "UpdateCrossSection");
}

// --- Removal commands -------------------------------------------------------

void XStationItem::RemoveFeature(QString featureID)
{
    // Unknown ids are turned away before the context well is overwritten, so the user is asked
    // only about wells the collection holds.
    if (featureID.isEmpty() || !m_pStationData || !m_pStationData->wellDataMap.contains(featureID))
        return;
    // RemoveWell takes no argument and reads its well from this member, so it must be set first.
    m_ContextWellID = featureID;
    RemoveWell();
}

// Asks first, and a refusal leaves everything as it was. The well is the context well, set by
// BuildFeatureMenu or RemoveFeature before this runs.
void XStationItem::RemoveWell()
{
    if (!Ask(QObject::tr("Do you want to remove the well from Display?")))
        return;
    WaitCursor wait;
    RemoveWellById(m_ContextWellID, true);
    RedrawSites(false);
    // Every open series viewer is cleared here whichever well it was showing, whereas RemoveWells
    // clears only those whose current well was removed.
    ForEachSeriesViewer(this, [](QWidget* viewer) { XSiteWindows::ClearCurrentSite(viewer, "ClearCurrentWell"); });
    XSiteWindows::ClearCurrentSite(ViewerWindow(XStationWindows::MultipleWellPiper), "ClearCurrentWell");
    UpdateCounts();
    SitesChanged();
}

// The order matters: the baselines get their wells first, then the cross section is redrawn from
// them.
void XStationItem::SitesChanged()
{
    if (m_pStationData)
        m_pStationData->UpdateBaselineWells();
    RefreshCrossSection();
}

// Hands RemoveSiteSet the question and a function for the ids, so the list is made when that
// function is called and not beforehand. The function uses the data object without a test and may
// only run while there is one. The two removals below work the same way.
void XStationItem::RemoveSelectedStations()
{
    RemoveSiteSet(QObject::tr("Do you want to remove the selected wells from Display?"),
                  [this] { return m_pStationData->SelectedWellIds(); });
}

void XStationItem::RemoveUnselectedStations()
{
    RemoveSiteSet(QObject::tr("Do you want to remove the unselected wells from Display?"),
                  [this] { return m_pStationData->UnselectedWellIds(); });
}

void XStationItem::RemoveGroup(int code)
{
    RemoveSiteSet(QObject::tr("Do you want to remove the selected group of wells from Display?"),
                  [this, code] { return m_pStationData->GroupWellIds(code); });
}

// --- Changing the wells -----------------------------------------------------

void XStationItem::Modify()
{
    // Without the link's functions or a data object the command ends quietly.
    const XWellImportLink& link = XWellImportLink::Current();
    if (!link.open || !link.displayedWells || !m_pStationData)
        return;
    // ModifySites receives what the dialog function returns, together with functions that give the
    // displayed wells and the present ids and one that adds wells. The window flags ask for a
    // title bar with system menu, maximize and close buttons, but no minimize button.
    ModifySites(link.open(MainWindow(), this, m_pStationData,
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                              Qt::WindowCloseButtonHint),
                link.displayedWells, [this] { return m_pStationData->wellIdList; },
                [this](const QStringList& added) { m_pStationData->AddWells(added); });
}

// --- Legend group entries ---------------------------------------------------

void XStationItem::MakeLegendChild(int legendField, const QString& name, const QPixmap& symbol, bool checked)
{
    auto* child = new XWellSymbolCheckListItem(legendField, this, m_pStationData, name);
    child->setIcon(0, QIcon(symbol));
    // The first state reaches the data object only.
    child->SetChecked(checked, true);
    // The entry becomes ready only after its icon and first state are in place.
    // SetLegendChildChecked lowers the same flag around its own change.
    child->SetReady(true);
}

// Sets a legend entry's check box from code, holding its ready flag down meanwhile so that the
// change is not handled like one made on a ready entry.
void XStationItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    auto* entry = dynamic_cast<XWellSymbolCheckListItem*>(child);
    // Tree widget items are not QObjects, so qobject_cast cannot be used here. A child of another
    // type just gets its check box set, and null is ignored.
    if (!entry) {
        if (child)
            child->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // The former value is kept and put back instead of a plain true, so an entry that was not
    // ready before stays that way.
    const bool ready = entry->IsReady();
    entry->SetReady(false);
    entry->SetChecked(checked, true);
    entry->SetReady(ready);
}

// --- Baselines --------------------------------------------------------------

QMenu* XStationItem::BuildBaselineMenu(int pickedCellId)
{
    // Both members are reset first, because RemoveVertex reads them later. Without a data object
    // they stay at null and -1, and that slot then does nothing instead of acting on the previous
    // pick.
    m_pCurrentBaseline = nullptr;
    m_nCurrentVertex = -1;
    if (m_pStationData)
        m_pCurrentBaseline = m_pStationData->BaselineOfCell(pickedCellId, &m_nCurrentVertex);
    auto* menu = new QMenu(XMapState::Get()->canvas);
    connect(menu->addAction(QIcon(QStringLiteral(":/images/xsection.png")), QStringLiteral("Cross Sections")),
            SIGNAL(triggered()), this, SLOT(DisplayCrossSection()));
    // Handles are no vertices, and a line keeps two vertices.
    if (m_pCurrentBaseline && m_pCurrentBaseline->vertices.size() > 3 && m_nCurrentVertex % 2 == 0) {
        // Vertices sit at even indexes with a handle between each two. A line of two vertices has
        // 3 points and fails the size test; one of three vertices has 5, and indexes 0, 2 and 4
        // qualify. An index of -1 fails as well, since -1 % 2 is -1 in C++.
        menu->addSeparator();
        connect(menu->addAction(QIcon(QStringLiteral(":/images/delete.png")), QStringLiteral("Remove Vertex")),
                SIGNAL(triggered()), this, SLOT(RemoveVertex()));
    }
    return menu;
}

void XStationItem::ShowBaselineMenu(int pickedCellId)
{
    // The pointer deletes the menu once exec returns, so menus do not pile up under the canvas
    // that is their parent.
    std::unique_ptr<QMenu> menu(BuildBaselineMenu(pickedCellId));
    menu->exec(QCursor::pos());
}

// Calls the base class by name to get round this class's own FeaturePicked, then reports the
// baseline. Listeners get an empty id when there is no data object.
void XStationItem::BaselinePicked(int pickedCellId)
{
    // The collection becomes current without a well being picked.
    XObjectItem::FeaturePicked(QString(), -1);
    emit BaselinePickedSignal(m_pStationData ? m_pStationData->GetBaselineIdOfCell(pickedCellId) : QString());
}

void XStationItem::RemoveVertex()
{
    // Works on the baseline and vertex that BuildBaselineMenu recorded; without such a pick there
    // is nothing to remove.
    if (!m_pCurrentBaseline || m_nCurrentVertex == -1 || !m_pStationData)
        return;
    if (!m_pCurrentBaseline->RemoveVertex(m_nCurrentVertex))
        return;
    // Reached only when the vertex was really removed. The baselines' wells are redone before the
    // map is rebuilt and the cross section redrawn, because both follow the altered line.
    m_pStationData->UpdateBaselineWells();
    Rebuild(true);
    RefreshCrossSection();
}

// --- Shapefiles ---------------------------------------------------------------

void XStationItem::ExportBaselines()
{
    // Tested again here because the menu's condition dates from when the menu was built, and the
    // slot can also be called without it. The user is then not asked for a file name in vain.
    if (!m_pStationData || !m_pStationData->HasShownBaseline())
        return;
    const QString path = WellShapefileExport::AskFileName(MainWindow());
    if (!path.isEmpty())
        WellShapefileExport::WriteBaselines(*m_pStationData, path);
}

void XStationItem::ExportWellsToShapefile()
{
    // Only the data object is required, not a shown well. An empty path ends the export with
    // nothing written.
    if (!m_pStationData)
        return;
    const QString path = WellShapefileExport::AskFileName(MainWindow());
    if (!path.isEmpty())
        WellShapefileExport::Write(*m_pStationData, path);
}
