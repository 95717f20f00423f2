// Selecting, grouping, removing and zooming to the stations of a
// collection, with the open windows kept in step.
#include "layers/surfacewater/xswstationitem.h"

#include "layers/surfacewater/vswstation.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/common/xsiteselection.h"
#include "layers/common/xsiteviewer.h"
#include "layers/surfacewater/swstations.h"
#include "layers/surfacewater/xswstationselection.h"
#include "layers/surfacewater/swstationshapefileexport.h"
#include "layers/surfacewater/xswstationsymbolchecklistitem.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

namespace {

// The class code of the tree's first selected entry when it is a legend
// entry of this collection; false otherwise.
bool SelectedClass(XSWStationItem* item, int* code)
{
    // The casts give null for null, so an item outside a tree, no selected entry and an entry of
    // another kind all end in the test below. The owner is compared because another collection's
    // class code must not be applied to these stations. On false, *code is left untouched.
    auto* tree = qobject_cast<XObjectList*>(item->treeWidget());
    auto* entry = tree ? dynamic_cast<XSWStationSymbolCheckListItem*>(tree->GetSelectedItem()) : nullptr;
    if (!entry || entry->Owner() != item)
        return false;
    *code = entry->ClassCode();
    return true;
}

} // namespace

namespace {

// The collection item as the host of its selection steps.
class ItemSelectionHost : public XSiteItemSelectionHost<XSWStationSelectionHost>
{
public:
    // The item is not owned, and a host lives only for the one step that Select runs.
    explicit ItemSelectionHost(XSWStationItem* item) : XSiteItemSelectionHost(item), m_item(item) {}
    QObject* OpenWindow(XSWStationWindows::Viewer kind) override { return m_item->SiteWindow(kind); }
    void PickSite(const QString& id, int callerId) override { m_item->FeaturePicked(id, callerId); }
    void RemovePickHighlight() override { VSiteVisual::RemovePickHighlight(true); }

private:
    XSWStationItem* m_item;
};

// Runs one selection step on the item's data, or nothing when there is none. Host and selection
// are locals, so the step must not keep a reference to the selection. The lambdas may capture
// their caller's locals by reference, because the step is over before this returns.
void Select(XSWStationItem* item, const std::function<void(XSWStationSelection&)>& step)
{
    if (!item->StationData())
        return;
    ItemSelectionHost host(item);
    XSWStationSelection selection(*item->StationData(), host);
    step(selection);
}

// The stations of the tree's selected legend entry selected or deselected,
// the counts updated; nothing when that entry is not this collection's.
void SetSelectedClassSelected(XSWStationItem* item, bool selected)
{
    int code = 0;
    if (!SelectedClass(item, &code))
        return;
    Select(item, [code, selected](XSWStationSelection& selection) { selection.SetClassSelected(code, selected); });
    item->UpdateCounts();
}

} // namespace

// An unknown, empty or already selected id is ignored before the current station changes. Past the
// checks the id becomes the current station, since SelectSWStation takes its station from there.
void XSWStationItem::SelectFeature(QString featureID)
{
    if (!m_stationData || featureID.isEmpty() || !m_stationData->stations.contains(featureID) ||
        m_stationData->IsFeatureSelected(featureID))
        return;
    m_currentStationID = featureID;
    SelectSWStation();
}

void XSWStationItem::DeselectFeature(QString featureID)
{
    if (!m_stationData || !m_stationData->stations.contains(featureID) || !m_stationData->IsFeatureSelected(featureID))
        return;
    m_currentStationID = featureID;
    DeselectSWStation();
}

void XSWStationItem::RemoveFeature(QString featureID)
{
    if (!m_stationData || !m_stationData->stations.contains(featureID))
        return;
    m_currentStationID = featureID;
    RemoveSWStation();
}

void XSWStationItem::SelectSWStation()
{
    // A copy, so that the step works on one station throughout even if a pick during it changes
    // m_currentStationID.
    const QString id = m_currentStationID;
    Select(this, [&](XSWStationSelection& selection) { selection.SelectStation(id); });
}

void XSWStationItem::DeselectSWStation()
{
    const QString id = m_currentStationID;
    Select(this, [&](XSWStationSelection& selection) { selection.DeselectStation(id); });
}

void XSWStationItem::SelectAll()
{
    Select(this, [](XSWStationSelection& selection) { selection.SelectAll(); });
}

void XSWStationItem::DeselectAll()
{
    Select(this, [](XSWStationSelection& selection) { selection.DeselectAll(); });
}

void XSWStationItem::SelectInArea(const XSiteSelection::Area& area)
{
    Select(this, [&](XSWStationSelection& s) { s.SelectInArea(area); });
}

void XSWStationItem::DeselectInArea(const XSiteSelection::Area& area)
{
    Select(this, [&](XSWStationSelection& s) { s.DeselectInArea(area); });
}

void XSWStationItem::SelectGroup()
{
    SetSelectedClassSelected(this, true);
}

void XSWStationItem::UnselectGroup()
{
    SetSelectedClassSelected(this, false);
}

// --- Removal ----------------------------------------------------------------------------

void XSWStationItem::RemoveSWStation()
{
    if (!m_stationData || !Ask(QStringLiteral("Do you want to remove the station from Display?")))
        return;
    const WaitCursor wait;
    // Takes the station out of the windows first and then out of the data. Only after that is the
    // map redrawn and are the windows below told to clear their current site.
    RemoveStationFromCollection(m_currentStationID, true);
    RedrawSites(false);
    using namespace XSWStationWindows;
    for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer, MultipleStationPiper})
        XSiteWindows::ClearCurrentSite(SiteWindow(kind), "ClearDataTable");
    UpdateCounts();
}

void XSWStationItem::RemoveSelectedStations()
{
    ZSWStationData* data = m_stationData;
    // The lambda yields ids and not station pointers, so the removal may change the station map
    // without leaving the list dangling.
    RemoveSiteSet(QStringLiteral("Do you want to remove the selected stations from the display?"), [data] {
        return XSiteIdSet::KeysWhere(data->stations, [](const SWStationData& s) { return s.IsSelected; });
    });
}

void XSWStationItem::RemoveUnselectedStations()
{
    ZSWStationData* data = m_stationData;
    RemoveSiteSet(QStringLiteral("Do you want to remove the unselected stations from Display?"), [data] {
        // The reverse of the test in RemoveSelectedStations: of 10 stations with 3 selected, this
        // gives the other 7.
        return XSiteIdSet::KeysWhere(data->stations, [](const SWStationData& s) { return !s.IsSelected; });
    });
}

void XSWStationItem::RemoveGroup()
{
    int code = 0;
    if (!m_stationData || !SelectedClass(this, &code))
        return;
    ZSWStationData* data = m_stationData;
    // The class code is captured by value, so the set does not depend on the legend entry, which
    // need not outlive the removal.
    RemoveSiteSet(QStringLiteral("Do you want to remove the selected group of SWStations from Display?"),
                  [data, code] {
                      return XSiteIdSet::KeysWhere(
                          data->stations, [data, code](const SWStationData& s) { return data->ClassOfStation(s) == code; });
                  });
}

void XSWStationItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    auto* entry = dynamic_cast<XSWStationSymbolCheckListItem*>(child);
    if (!entry) {
        XSiteCollectionItem::SetLegendChildChecked(child, checked);
        return;
    }
    // Only the stations' shown flags change: the windows keep their lists.
    const bool ready = entry->IsReady();
    // The entry is marked not ready just while its check state is set, and then gets back the
    // state it had before, which need not be true.
    entry->SetReady(false);
    entry->SetChecked(checked, true);
    entry->SetReady(ready);
}

// --- Modify -----------------------------------------------------------------------------

void XSWStationItem::Modify()
{
    if (!m_stationData)
        return;
    ZSWStationData* data = m_stationData;
    auto* dialog = new SWStations(XTreeState::Current().MainWindow(),
                                  Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                      Qt::WindowCloseButtonHint);
    // initialize takes no arguments, so the data object has to be in place before it is called.
    dialog->m_pStationData = data;
    dialog->initialize();
    ModifyStations(dialog);
}

// ModifySites drives the change through three callbacks: the ids the dialog lists, the ids the
// collection has, and the step that takes in the added ids.
void XSWStationItem::ModifyStations(QDialog* dialog)
{
    ZSWStationData* data = m_stationData;
    ModifySites(
        dialog,
        [](QDialog* d) {
            // A dialog of another type is asked through the hook. The hook is tested first because
            // calling an empty std::function throws; with none set the list is empty.
            auto* stations = qobject_cast<SWStations*>(d);
            return stations ? stations->DisplayedStationIDs() : ModifiedIdsHook() ? ModifiedIdsHook()(d) : QStringList();
        },
        [data] { return data->stationIDs; },
        [this, data](const QStringList& added) {
            // Only the loading depends on new ids. The steps after this block also run when
            // nothing was added.
            if (!added.isEmpty()) {
                data->LoadStationRecords(added);
                // The stations that came join the list; the user hears which
                // did not (the removals stay).
                QStringList missing;
                // Success is judged by presence in the station map. If 12, 15 and 18 were added
                // and 15 did not load, the id list gains 12 and 18 and the warning names 15.
                for (const QString& id : added) {
                    if (data->stations.contains(id))
                        data->stationIDs << id;
                    else
                        missing << id;
                }
                if (!missing.isEmpty())
                    XSiteItemHost::Warn(QStringLiteral("These stations could not be added:\n") +
                                        missing.join(QStringLiteral(", ")) + QStringLiteral("\n"));
            }
            data->InvalidateClassIndex();
            // Comes after the id list is complete, because the network is loaded for the whole
            // collection and not only for the added stations.
            data->LoadFlowNetwork(data->stationIDs);
            using namespace XSWStationWindows;
            for (Viewer kind : {EffluentViewer, StreamFlowViewer, WaterParameterViewer})
                XSiteWindows::SyncWithCollection(SiteWindow(kind), "SynchronizeStations");
        });
}

std::function<QStringList(QDialog*)>& XSWStationItem::ModifiedIdsHook()
{
    // Made on the first call and shared by every later one. The returned reference lets a caller
    // assign the hook, which stays set until it is assigned again.
    static std::function<QStringList(QDialog*)> hook;
    return hook;
}

// --- Zoom ----------------------------------------------------------------------------

void XSWStationItem::ZoomToStations(const std::function<bool(const SWStationData&)>& pass, const QString& none)
{
    if (!m_stationData)
        return;
    // The lambda holds pass by reference, so it must be called before ZoomToSites returns and not
    // be kept.
    ZoomToSites(
        [&](double scaleX, double scaleY, double* x, double* y, double* scale) {
            return XSiteSelection::ZoomBoxOf(m_stationData->stations, pass, scaleX, scaleY, x, y, scale);
        },
        none);
}

void XSWStationItem::ZoomToAllSWStations()
{
    ZoomToStations([](const SWStationData&) { return true; }, QString());
}

void XSWStationItem::ZoomToSelectedSWStations()
{
    ZoomToStations([](const SWStationData& s) { return s.IsSelected; },
                   QStringLiteral("No stations have been selected!"));
}

void XSWStationItem::ZoomToGroup()
{
    int code = 0;
    if (!m_stationData || !SelectedClass(this, &code))
        return;
    ZSWStationData* data = m_stationData;
    ZoomToStations([data, code](const SWStationData& s) { return data->ClassOfStation(s) == code; }, QString());
}


void XSWStationItem::ExportStationsToShapefile()
{
    if (!m_stationData)
        return;
    // An empty name means that no file was chosen, and nothing is written.
    const QString path = XSiteShapefileExport::AskFileName(XTreeState::Current().MainWindow());
    if (!path.isEmpty())
        SWStationShapefileExport::Write(*m_stationData, path);
}

// Touches the open windows, the counts and the legend; the station data is not extended here. An
// empty list returns before the document is marked modified.
void XSWStationItem::AddStationsToViewers(const QStringList& ids, bool replot)
{
    if (ids.isEmpty())
        return;
    using namespace XSWStationWindows;
    XTreeState::Current().SetDocumentModified();
    const WaitCursor wait;
    for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer, ChartWindow, MultipleStationPiper}) {
        QWidget* window = SiteWindow(kind);
        if (!window)
            continue;
        // The refresh waits until all ids are in, so for 20 stations this asks each window for one
        // refresh and not 20.
        for (const QString& id : ids)
            Call(window, "AddStation", id);
        if (replot)
            XSiteWindows::Refresh(window, kind == ChartWindow            ? "ReplotAllCharts"
                                          : kind == MultipleStationPiper ? "RepaintDiagram"
                                                                         : "Replot");
    }
    UpdateCounts();
    UpdateOnMapLegend();
}

// The order matters: the pick is forgotten first, the windows let go of the stations next, and the
// data object drops them last, so a window can still look a station up while removing it. Without
// drop the collection keeps its stations.
void XSWStationItem::RemoveStationsFromViewers(const QStringList& ids, bool replot, bool drop)
{
    if (ids.isEmpty() || !m_stationData)
        return;
    using namespace XSWStationWindows;
    XTreeState::Current().SetDocumentModified();
    const WaitCursor wait;
    ForgetPickOf(ids);
    for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer, ChartWindow, MultipleStationPiper}) {
        QWidget* window = SiteWindow(kind);
        if (!window)
            continue;
        // A window that is an XSiteViewer gets a direct call. The others are called by method name
        // with drop as an optional flag, which is false for the chart window whatever the caller
        // asked.
        if (XSiteViewer* viewer = XSiteViewer::Of(window))
            viewer->RemoveSites(ids, drop);
        else
            XSiteWindows::CallWithOptionalFlag(window, "RemoveStations", ids, drop && kind != ChartWindow);
        if (replot && kind != ChartWindow)
            XSiteWindows::Refresh(window, kind == MultipleStationPiper ? "RepaintDiagram" : "Replot");
    }
    if (drop)
        m_stationData->RemoveStations(ids);
    UpdateCounts();
    UpdateOnMapLegend();
}

void XSWStationItem::RemoveStationFromCollection(const QString& id, bool replot)
{
    // The one-element list holds its own copy of the id, which matters because RemoveSWStation
    // passes m_currentStationID itself by reference.
    if (!id.isEmpty())
        RemoveStationsFromViewers({id}, replot, true);
}
