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
#include "map/xdialog.h"
#include "map/xmapstate.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QDialog>
#include <QIcon>
#include <QMenu>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <memory>

namespace {

using XStationWindows::Viewer;

QWidget* MainWindow()
{
    return XTreeState::Current().MainWindow();
}

bool Ask(const char* question)
{
    return XTreeState::Current().AskYesNo(QObject::tr(question));
}

// The wait cursor for as long as it lives, when it was not shown already.
class WaitCursor
{
public:
    WaitCursor() : m_shown(XMapState::Get()->SetWaitCursor()) {}
    ~WaitCursor() { XMapState::Get()->RestoreCursor(m_shown); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

} // namespace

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
    for (Viewer kind : {WaterLevelViewer, EfficiencyViewer, ProductionViewer, QualityViewer})
        if (QWidget* viewer = item->ViewerWindow(kind))
            step(viewer);
}

// Windows that take no drop flag get the ids alone.
using XSiteWindows::CallWithOptionalFlag;

} // namespace

void XStationItem::ForgetPickOf(const QStringList& ids)
{
    if (ids.contains(XMapState::Get()->pickedFeatureID)) {
        if (m_pVStation)
            m_pVStation->ShowFeatureProperties(QString());
        XTreeState::Current().ClearPickedFeatureOf(m_pVStation, true);
    }
    if (ids.contains(m_PickedWellID))
        m_PickedWellID.clear();
}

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
        CallWithOptionalFlag(viewer, "RemoveWell", id, true);
        Call(viewer, "UpdateAxisScales");
        if (refresh)
            Call(viewer, "RefreshPlot");
    });
    if (QWidget* piper = ViewerWindow(MultipleWellPiper)) {
        CallWithOptionalFlag(piper, "RemoveWell", id, true);
        Call(piper, "RepaintLabel");
    }
    m_pStationData->EraseWells({id});

    UpdateCounts();
    UpdateOnMapLegend();
    m_pStationData->UpdateBaselineWells();
    RefreshCrossSection();
}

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
        Call(viewer, "RemoveWellList", ids, erase);
        Call(viewer, "UpdateAxisScales");
        if (ids.contains(CurrentWell(viewer)))
            Call(viewer, "ClearCurrentWell");
        if (refresh)
            Call(viewer, "RefreshPlot");
    });
    if (QWidget* piper = ViewerWindow(MultipleWellPiper)) {
        CallWithOptionalFlag(piper, "RemoveWells", ids, erase);
        Call(piper, "RepaintLabel");
    }
    if (erase)
        m_pStationData->EraseWells(ids);

    UpdateCounts();
    m_pStationData->UpdateBaselineWells();
    RefreshCrossSection();
    UpdateOnMapLegend();
}

void XStationItem::UpdateCounts()
{
    if (auto* pane = qobject_cast<XStationSettingTable*>(SettingPane()))
        pane->UpdateCounts();
}

void XStationItem::CloseAttributeTable()
{
    XDialog* table = AttributeTable();
    if (!table)
        return;
    SetAttributeTable(nullptr);
    table->hide();
    table->deleteLater();
}

void XStationItem::RefreshCrossSection()
{
    QWidget* viewer = ViewerWindow(XStationWindows::CrossSectionViewer);
    if (!viewer)
        return;
    // The viewer loads a stale baseline's wells again as it redraws.
    if (m_pCurrentBaseline)
        m_pCurrentBaseline->wellDataStale = true;
    XStationWindows::Call(viewer, "UpdateCrossSection");
}

// --- Removal commands -------------------------------------------------------

namespace {

// The visual rebuilt for the wells that are left, with the legend entries of
// the groups that still have wells; back on the map only when it was drawn.
void RedrawWells(XStationItem* item, VStation* visual, ZStationData* data, bool resetClipping)
{
    if (!visual || !data)
        return;
    XMapState* map = XMapState::Get();
    if (map->renderer)
        visual->RemoveFromRenderer(map->renderer, false);
    visual->Refresh(false);
    item->BuildLegendChildren();
    if (map->renderer && data->addedToMap) {
        visual->AddToRenderer(map->renderer, !resetClipping);
        if (resetClipping) {
            map->renderer->ResetCameraClippingRange();
            if (map->renderWindow)
                map->renderWindow->Render();
        }
    }
}

} // namespace

void XStationItem::RemoveFeature(QString featureID)
{
    if (featureID.isEmpty() || !m_pStationData || !m_pStationData->wellDataMap.contains(featureID))
        return;
    m_ContextWellID = featureID;
    RemoveWell();
}

void XStationItem::RemoveWell()
{
    if (!Ask("Do you want to remove the well from Display?"))
        return;
    WaitCursor wait;
    RemoveWellById(m_ContextWellID, true);
    RedrawWells(this, m_pVStation, m_pStationData, false);
    ForEachSeriesViewer(this, [](QWidget* viewer) { XStationWindows::Call(viewer, "ClearCurrentWell"); });
    XStationWindows::Call(ViewerWindow(XStationWindows::MultipleWellPiper), "ClearCurrentWell");
    UpdateCounts();
    if (m_pStationData)
        m_pStationData->UpdateBaselineWells();
    RefreshCrossSection();
}

namespace {

enum class WellSet { Selected, Unselected, Group };

} // namespace

static void RemoveSet(XStationItem* item, VStation* visual, ZStationData* data, WellSet set, int code)
{
    static const char* const questions[] = {"Do you want to remove the selected wells from Display?",
                                            "Do you want to remove the unselected wells from Display?",
                                            "Do you want to remove the selected group of wells from Display?"};
    if (!data || !Ask(questions[int(set)]))
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    const QStringList ids = set == WellSet::Selected     ? data->SelectedWellIds()
                            : set == WellSet::Unselected ? data->UnselectedWellIds()
                                                         : data->GroupWellIds(code);
    item->RemoveWells(ids, true, true);
    RedrawWells(item, visual, data, true);
    item->UpdateCounts();
    item->UpdateOnMapLegend();
    data->UpdateBaselineWells();
    item->RefreshCrossSection();
}

void XStationItem::RemoveSelectedStations()
{
    RemoveSet(this, m_pVStation, m_pStationData, WellSet::Selected, 0);
}

void XStationItem::RemoveUnselectedStations()
{
    RemoveSet(this, m_pVStation, m_pStationData, WellSet::Unselected, 0);
}

void XStationItem::RemoveGroup(int code)
{
    RemoveSet(this, m_pVStation, m_pStationData, WellSet::Group, code);
}

// --- Changing the wells -----------------------------------------------------

void XStationItem::Modify()
{
    const XWellImportLink& link = XWellImportLink::Current();
    if (!link.open || !link.displayedWells || !m_pStationData)
        return;
    std::unique_ptr<QDialog> dialog(link.open(MainWindow(), this, m_pStationData,
                                              Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                  Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
    if (!dialog)
        return;
    dialog->setWindowModality(Qt::NonModal);
    if (dialog->exec() != QDialog::Accepted)
        return;
    WaitCursor wait;
    QStringList removed, added;
    m_pStationData->CompareWellList(link.displayedWells(dialog.get()), &removed, &added);
    RemoveWells(removed, true, true);
    // A failed load adds nothing; the removals stay.
    m_pStationData->AddWells(added);
    BuildLegendChildren();
    Rebuild(true);
    UpdateOnMapLegend();
    UpdateCounts();
    if (m_pVStation)
        m_pVStation->ShowFeatureProperties(XMapState::Get()->pickedFeatureID);
}

// --- Legend group entries ---------------------------------------------------

void XStationItem::MakeLegendChild(int legendField, const QString& name, const QPixmap& symbol, bool checked)
{
    auto* child = new XWellSymbolCheckListItem(legendField, this, name);
    child->setIcon(0, QIcon(symbol));
    // The first state reaches the data object only.
    child->SetChecked(checked, true);
    child->SetReady(true);
}

void XStationItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    auto* entry = dynamic_cast<XWellSymbolCheckListItem*>(child);
    if (!entry) {
        if (child)
            child->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        return;
    }
    const bool ready = entry->IsReady();
    entry->SetReady(false);
    entry->SetChecked(checked, true);
    entry->SetReady(ready);
}

// --- Baselines --------------------------------------------------------------

QMenu* XStationItem::BuildBaselineMenu(int pickedCellId)
{
    m_pCurrentBaseline = nullptr;
    m_nCurrentVertex = -1;
    if (m_pStationData)
        m_pCurrentBaseline = m_pStationData->BaselineOfCell(pickedCellId, &m_nCurrentVertex);
    auto* menu = new QMenu(XMapState::Get()->canvas);
    connect(menu->addAction(QIcon(QStringLiteral(":/images/xsection.png")), QStringLiteral("Cross Sections")),
            SIGNAL(triggered()), this, SLOT(DisplayCrossSection()));
    // Handles are no vertices, and a line keeps two vertices.
    if (m_pCurrentBaseline && m_pCurrentBaseline->vertices.size() > 3 && m_nCurrentVertex % 2 == 0) {
        menu->addSeparator();
        connect(menu->addAction(QIcon(QStringLiteral(":/images/delete.png")), QStringLiteral("Remove Vertex")),
                SIGNAL(triggered()), this, SLOT(RemoveVertex()));
    }
    return menu;
}

void XStationItem::ShowBaselineMenu(int pickedCellId)
{
    std::unique_ptr<QMenu> menu(BuildBaselineMenu(pickedCellId));
    menu->exec(QCursor::pos());
}

void XStationItem::BaselinePicked(int pickedCellId)
{
    // The collection becomes current without a well being picked.
    XObjectItem::FeaturePicked(QString(), -1);
    emit BaselinePickedSignal(m_pStationData ? m_pStationData->GetBaselineIdOfCell(pickedCellId) : QString());
}

void XStationItem::RemoveVertex()
{
    if (!m_pCurrentBaseline || m_nCurrentVertex == -1 || !m_pStationData)
        return;
    if (!m_pCurrentBaseline->RemoveVertex(m_nCurrentVertex))
        return;
    m_pStationData->UpdateBaselineWells();
    Rebuild(true);
    RefreshCrossSection();
}

// --- Shapefiles ---------------------------------------------------------------

void XStationItem::ExportBaselines()
{
    if (!m_pStationData || !m_pStationData->HasShownBaseline())
        return;
    const QString path = WellShapefileExport::AskFileName(MainWindow());
    if (!path.isEmpty())
        WellShapefileExport::WriteBaselines(*m_pStationData, path);
}

void XStationItem::ExportWellsToShapefile()
{
    if (!m_pStationData)
        return;
    const QString path = WellShapefileExport::AskFileName(MainWindow());
    if (!path.isEmpty())
        WellShapefileExport::Write(*m_pStationData, path);
}
