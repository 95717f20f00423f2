// Selecting, grouping, removing and zooming to the stations of a
// collection, with the open windows kept in step.
#include "layers/surfacewater/xswstationitem.h"

#include "layers/surfacewater/vswstation.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/common/xsiteselection.h"
#include "layers/surfacewater/swstationshapefileexport.h"
#include "layers/surfacewater/xswstationsymbolchecklistitem.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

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
    if (!m_stationData || !m_stationData->stations.contains(m_currentStationID))
        return;
    XTreeState::Current().SetDocumentModified();
    AddStationsToViewers({m_currentStationID}, true);
    m_stationData->SetFeatureSelected(m_currentStationID, true);
    Rebuild(true);
    UpdateCounts();
}

void XSWStationItem::DeselectSWStation()
{
    if (!m_stationData || m_currentStationID.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    m_stationData->SetFeatureSelected(m_currentStationID, false);
    Rebuild(true);
    RemoveStationsFromViewers({m_currentStationID}, true, false);
    UpdateCounts();
}

void XSWStationItem::SelectAll() {}
void XSWStationItem::DeselectAll() {}
void XSWStationItem::RemoveSWStation() {}
void XSWStationItem::RemoveSelectedStations() {}
void XSWStationItem::RemoveUnselectedStations() {}
void XSWStationItem::RemoveGroup() {}
void XSWStationItem::SelectGroup() {}
void XSWStationItem::UnselectGroup() {}
// --- Zoom -----------------------------------------------------------------------------

namespace {

// The class code of the tree's first selected entry when it is a legend
// entry of this collection; false otherwise.
bool SelectedClass(XSWStationItem* item, int* code)
{
    auto* tree = qobject_cast<XObjectList*>(item->treeWidget());
    auto* entry = tree ? dynamic_cast<XSWStationSymbolCheckListItem*>(tree->GetSelectedItem()) : nullptr;
    if (!entry || entry->Owner() != item)
        return false;
    *code = entry->ClassCode();
    return true;
}

} // namespace

void XSWStationItem::ZoomToStations(const std::function<bool(const SWStationData&)>& pass, const QString& none)
{
    if (!m_stationData)
        return;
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
void XSWStationItem::Modify() {}
void XSWStationItem::ExportStationsToShapefile()
{
    if (!m_stationData)
        return;
    const QString path = XSiteShapefileExport::AskFileName(XTreeState::Current().MainWindow());
    if (!path.isEmpty())
        SWStationShapefileExport::Write(*m_stationData, path);
}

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
        for (const QString& id : ids)
            Call(window, "AddStation", id);
        if (replot)
            Call(window, kind == ChartWindow ? "ReplotAllCharts" : kind == MultipleStationPiper ? "RepaintDiagram"
                                                                                               : "Replot");
    }
    UpdateCounts();
    UpdateOnMapLegend();
}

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
        XSiteWindows::CallWithOptionalFlag(window, "RemoveStations", ids, drop && kind != ChartWindow);
        if (replot && kind != ChartWindow)
            Call(window, kind == MultipleStationPiper ? "RepaintDiagram" : "Replot");
    }
    if (drop) {
        for (const QString& id : ids) {
            m_stationData->stationIDs.removeOne(id);
            m_stationData->stations.remove(id);
        }
        m_stationData->InvalidateClassIndex();
    }
    UpdateCounts();
    UpdateOnMapLegend();
}

void XSWStationItem::RemoveStationFromCollection(const QString& id, bool replot)
{
    if (!id.isEmpty())
        RemoveStationsFromViewers({id}, replot, true);
}
