#include "layers/surfacewater/xswstationselection.h"

#include "layers/surfacewater/zswstationdata.h"
#include "service/retrieverprogress.h"

#include <memory>

using namespace XSWStationWindows;

namespace {

std::unique_ptr<XSiteSet> StationSet(ZSWStationData& data)
{
    return std::make_unique<XSiteMap<SWStationData>>(
        data.stationIDs, data.stations, [](const SWStationData& s) { return s.SWStationID; },
        [&data](const QString& id, int code) { return data.StationInClass(id.toInt(), code); });
}

} // namespace

XSWStationSelectionHost::~XSWStationSelectionHost() = default;

XSWStationSelection::XSWStationSelection(ZSWStationData& data, XSWStationSelectionHost& host)
    : XSiteSelection(StationSet(data), host), m_data(data), m_host(host)
{
}

QString XSWStationSelection::LimitWarning(int count, int limit)
{
    return QStringLiteral("The number of selected stations (") + QString::number(count) +
           QStringLiteral(") may not exceed ") + QString::number(limit);
}

QString XSWStationSelection::SelectAllWarning(int shown, int limit)
{
    return QStringLiteral("Total number of displayed SWStations is ") + QString::number(shown) +
           QStringLiteral(". \nThe number of selected stations may not exceed ") + QString::number(limit);
}

QString XSWStationSelection::GroupLimitWarning(int count, int limit)
{
    return QStringLiteral("The number of selected SWStations (") + QString::number(count) +
           QStringLiteral(") may not exceed ") + QString::number(limit);
}

void XSWStationSelection::SelectStation(const QString& id)
{
    if (id.isEmpty() || !m_data.stations.contains(id))
        return;
    const int selected = m_data.GetSelectedCount();
    const int limit = m_host.SelectionLimit();
    if (selected >= limit) {
        m_host.WarnUser(LimitWarning(selected, limit));
        return;
    }
    WaitCursor cursor(m_host);
    const QString picked = m_host.PickedFeatureId();
    m_host.MarkDocumentChanged();
    for (Viewer kind : {StreamFlowViewer, EffluentViewer})
        Call(Window(kind), "AddStation", id);
    if (QObject* quality = Window(WaterParameterViewer)) {
        Call(quality, "UpdateAnalyteList");
        Call(quality, "AddStation", id);
    }
    Call(Window(ChartWindow), "AddStation", id);
    if (QObject* piper = Window(MultipleStationPiper)) {
        Call(piper, "AddStation", id);
        Call(piper, "SelectStationRow", id);
        Call(piper, "RepaintDiagram");
    }
    m_data.SetFeatureSelected(id, true);
    m_host.RebuildVisual();
    Call(Window(WaterParameterViewer), "UpdateAnalyteList");
    RestorePick(picked, false);
    m_host.UpdateCounts();
}

void XSWStationSelection::DeselectStation(const QString& id)
{
    if (id.isEmpty())
        return;
    WaitCursor cursor(m_host);
    m_host.MarkDocumentChanged();
    m_data.SetFeatureSelected(id, false);
    m_host.RebuildVisual();
    for (Viewer kind : {StreamFlowViewer, EffluentViewer})
        Call(Window(kind), "RemoveStation", id, false);
    if (QObject* quality = Window(WaterParameterViewer)) {
        Call(quality, "UpdateAnalyteList");
        Call(quality, "RemoveStation", id, false);
    }
    Call(Window(ChartWindow), "RemoveStation", id, false);
    if (QObject* piper = Window(MultipleStationPiper)) {
        Call(piper, "RemoveStation", id, false);
        Call(piper, "RepaintDiagram");
    }
    m_host.UpdateCounts();
}

void XSWStationSelection::SelectAll()
{
    if (!ShownWithinLimit(&XSWStationSelection::SelectAllWarning))
        return;
    WaitCursor cursor(m_host);
    const QString picked = m_host.PickedFeatureId();
    m_host.MarkDocumentChanged();
    for (const QString& id : QStringList(m_data.stationIDs)) {
        const auto it = m_data.stations.constFind(id);
        if (it == m_data.stations.constEnd() || !it->IsShown)
            continue;
        m_data.SetFeatureSelected(id, true);
        // The windows ignore stations they already list.
        for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer, MultipleStationPiper, ChartWindow})
            Call(Window(kind), "AddStation", id);
        m_host.ProcessEvents();
    }
    m_host.UpdateCounts();
    Call(Window(ChartWindow), "ReplotAllCharts");
    for (Viewer kind : {StreamFlowViewer, EffluentViewer})
        Call(Window(kind), "Replot");
    if (QObject* quality = Window(WaterParameterViewer)) {
        Call(quality, "UpdateAnalyteList");
        Call(quality, "Replot");
    }
    Call(Window(MultipleStationPiper), "RepaintDiagram");
    RestorePick(picked, true);
    m_host.RebuildVisual();
}

void XSWStationSelection::DeselectAll()
{
    m_host.MarkDocumentChanged();
    const QString picked = m_host.PickedFeatureId();
    for (const QString& id : qAsConst(m_data.stationIDs)) {
        const auto it = m_data.stations.constFind(id);
        if (it != m_data.stations.constEnd() && it->IsShown)
            m_data.SetFeatureSelected(id, false);
    }
    // Every station of the collection leaves the windows, hidden ones too.
    const QStringList all = m_data.stationIDs;
    if (QObject* chart = Window(ChartWindow)) {
        Call(chart, "RemoveStations", all, false);
        Call(chart, "ReplotAllCharts");
    }
    for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer}) {
        if (QObject* viewer = Window(kind)) {
            Call(viewer, "RemoveStations", all, false);
            Call(viewer, "Replot");
        }
    }
    if (QObject* piper = Window(MultipleStationPiper)) {
        Call(piper, "RemoveStations", all, false);
        Call(piper, "RepaintDiagram");
    }
    m_host.RebuildVisual();
    RestorePick(picked, true);
    m_host.UpdateCounts();
}

void XSWStationSelection::SelectInArea(const Area& area)
{
    const QStringList candidates = CandidatesIn(area);
    if (!WithinLimit(m_data.GetSelectedCount() + candidates.size(), &XSWStationSelection::LimitWarning))
        return;
    WaitCursor cursor(m_host);
    const QStringList ids = MarkSelected(candidates);
    if (!ids.isEmpty()) {
        for (Viewer kind : {EffluentViewer, StreamFlowViewer, WaterParameterViewer, ChartWindow})
            Call(Window(kind), "AddStations", ids);
        if (QObject* piper = Window(MultipleStationPiper)) {
            for (const QString& id : ids)
                Call(piper, "AddStation", id);
            Call(piper, "RepaintDiagram");
            m_host.ProcessEvents();
        }
    }
    m_host.UpdateCounts();
}

void XSWStationSelection::DeselectInArea(const Area& area)
{
    WaitCursor cursor(m_host);
    const QStringList ids = DeselectIn(area);
    if (!ids.isEmpty()) {
        for (Viewer kind : {EffluentViewer, StreamFlowViewer, WaterParameterViewer, ChartWindow})
            Call(Window(kind), "RemoveStations", ids, false);
        if (QObject* piper = Window(MultipleStationPiper)) {
            for (const QString& id : ids)
                Call(piper, "RemoveStation", id, false);
            Call(piper, "RepaintDiagram");
            m_host.ProcessEvents();
        }
    }
    m_host.UpdateCounts();
}

void XSWStationSelection::SetClassSelected(int code, bool select)
{
    const QString picked = m_host.PickedFeatureId();
    // The class's stations of the list (in list order, with a record) and
    // how many of them are not selected, in one pass: the class test per
    // station is a look at its record, not a search of the class.
    QStringList stations;
    QList<SWStationData*> records;
    int unselected = 0;
    for (const QString& id : qAsConst(m_data.stationIDs)) {
        const auto it = m_data.stations.find(id);
        if (it == m_data.stations.end() || m_data.ClassOfStation(*it) != code)
            continue;
        stations << id;
        records << &it.value();
        unselected += it->IsSelected ? 0 : 1;
    }
    if (select && !WithinLimit(unselected + m_data.GetSelectedCount(), &XSWStationSelection::GroupLimitWarning))
        return;
    m_host.MarkDocumentChanged();
    WaitCursor cursor(m_host);
    QList<QObject*> windows;
    for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer, ChartWindow, MultipleStationPiper})
        if (QObject* window = Window(kind))
            windows << window;
    RetrieverProgress* progress = m_host.Progress();
    if (progress) {
        progress->SetValue(0);
        progress->SetRange(0, stations.size() * windows.size());
        progress->SetText(QStringLiteral("Updating data..."));
        progress->Show();
    }
    m_host.ProcessEvents();
    m_host.SetBusy(true);
    int step = 0;
    for (int i = 0; i < stations.size(); ++i) {
        const QString& id = stations.at(i);
        records.at(i)->IsSelected = select;
        for (QObject* window : qAsConst(windows)) {
            if (select)
                Call(window, "AddStation", id);
            else
                Call(window, "RemoveStation", id, false);
            if (progress)
                progress->SetValue(++step);
        }
    }
    if (progress)
        progress->Hide();
    m_host.SetBusy(false);
    m_host.RebuildVisual();
    for (Viewer kind : {StreamFlowViewer, EffluentViewer})
        Call(Window(kind), "Replot");
    Call(Window(ChartWindow), "ReplotAllCharts");
    if (QObject* quality = Window(WaterParameterViewer)) {
        Call(quality, "UpdateAnalyteList");
        Call(quality, "Replot");
    }
    Call(Window(MultipleStationPiper), "RepaintDiagram");
    RestorePick(picked, true);
}
