/*
 * Carries selection changes of a surface-water collection to its open windows. The public methods
 * hand the request, with a warning text where a limit applies, to the base class; the overridden
 * hooks then call the windows' slots by name. On the select-all and class paths the stations are
 * added first and redrawing is left to AllSitesAdded and GroupDone. The order within a window
 * matters: its stations are brought up to date before it is redrawn. The single-station Piper
 * window is not told of changes here.
 */
#include "layers/surfacewater/xswstationselection.h"

#include "layers/surfacewater/zswstationdata.h"

#include <memory>

using namespace XSWStationWindows;

namespace {

// Presents the data object's stations to the base class, with class membership decided by
// ClassOfStation. The lambda holds data by reference, so the data object must outlive the set.
std::unique_ptr<XSiteSet> StationSet(ZSWStationData& data)
{
    return std::make_unique<XSiteMap<SWStationData>>(
        data.stationIDs, data.stations, [](const SWStationData& s) { return s.SWStationID; }, nullptr,
        [&data](const SWStationData& s, int code) { return data.ClassOfStation(s) == code; });
}

} // namespace

XSWStationSelectionHost::~XSWStationSelectionHost() = default;

// The set is built from the parameter and not from m_data, since the base class is constructed
// before the members.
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
    SelectSite(id, &XSWStationSelection::LimitWarning);
}

void XSWStationSelection::TellSiteSelected(const QString& id)
{
    for (Viewer kind : {StreamFlowViewer, EffluentViewer})
        Call(Window(kind), "AddStation", id);
    // The analyte list is refreshed before the station is added, so the add meets the new list.
    if (QObject* quality = Window(WaterParameterViewer)) {
        Call(quality, "UpdateAnalyteList");
        Call(quality, "AddStation", id);
    }
    Call(Window(ChartWindow), "AddStation", id);
    // The station's row can be selected only after the station was added; the repaint comes last
    // to show both.
    if (QObject* piper = Window(MultipleStationPiper)) {
        Call(piper, "AddStation", id);
        Call(piper, "SelectStationRow", id);
        Call(piper, "RepaintDiagram");
    }
}

void XSWStationSelection::SiteSelectedRedrawn(const QString& /*id*/)
{
    Call(Window(WaterParameterViewer), "UpdateAnalyteList");
}

void XSWStationSelection::DeselectStation(const QString& id)
{
    DeselectSite(id);
}

void XSWStationSelection::TellSiteDeselected(const QString& id)
{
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
}

void XSWStationSelection::SelectAll()
{
    SelectAllShown(&XSWStationSelection::SelectAllWarning);
}

// Only adds. Replotting is left to AllSitesAdded, so taking in 200 stations does not ask a window
// for 200 replots.
void XSWStationSelection::TellSiteAddedToAll(const QString& id)
{
    // The windows ignore stations they already list.
    for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer, MultipleStationPiper, ChartWindow})
        Call(Window(kind), "AddStation", id);
}

void XSWStationSelection::AllSitesAdded()
{
    // The redraws that TellSiteAddedToAll left out, one per window however many stations came in.
    Call(Window(ChartWindow), "ReplotAllCharts");
    for (Viewer kind : {StreamFlowViewer, EffluentViewer})
        XSiteWindows::Refresh(Window(kind), "Replot");
    if (QObject* quality = Window(WaterParameterViewer)) {
        Call(quality, "UpdateAnalyteList");
        XSiteWindows::Refresh(quality, "Replot");
    }
    Call(Window(MultipleStationPiper), "RepaintDiagram");
}

void XSWStationSelection::DeselectAll()
{
    DeselectAllShown();
}

void XSWStationSelection::TellAllSitesRemoved(const QStringList& all)
{
    // Every station of the collection leaves the windows, hidden ones too.
    if (QObject* chart = Window(ChartWindow)) {
        // The whole list goes in one call, and the redraw follows it, so that the removed stations
        // are gone before the chart is drawn again. The viewers and the Piper window below keep
        // the same order.
        Call(chart, "RemoveStations", all, false);
        Call(chart, "ReplotAllCharts");
    }
    for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer}) {
        if (QObject* viewer = Window(kind)) {
            XSiteWindows::RemoveSites(viewer, all, false, "RemoveStations");
            XSiteWindows::Refresh(viewer, "Replot");
        }
    }
    if (QObject* piper = Window(MultipleStationPiper)) {
        Call(piper, "RemoveStations", all, false);
        Call(piper, "RepaintDiagram");
    }
}

void XSWStationSelection::SelectInArea(const Area& area)
{
    SelectSitesIn(area, &XSWStationSelection::LimitWarning);
}

void XSWStationSelection::DeselectInArea(const Area& area)
{
    DeselectSitesIn(area);
}

void XSWStationSelection::TellSitesSelected(const QStringList& ids)
{
    // These windows are given the whole list at once, while the Piper window below gets one id at
    // a time: three ids make three AddStation calls but a single repaint.
    for (Viewer kind : {EffluentViewer, StreamFlowViewer, WaterParameterViewer, ChartWindow})
        XSiteWindows::AddSites(Window(kind), ids, "AddStations");
    if (QObject* piper = Window(MultipleStationPiper)) {
        for (const QString& id : ids)
            Call(piper, "AddStation", id);
        Call(piper, "RepaintDiagram");
        m_host.ProcessEvents();
    }
}

void XSWStationSelection::TellSitesDeselected(const QStringList& ids)
{
    for (Viewer kind : {EffluentViewer, StreamFlowViewer, WaterParameterViewer, ChartWindow})
        XSiteWindows::RemoveSites(Window(kind), ids, false, "RemoveStations");
    if (QObject* piper = Window(MultipleStationPiper)) {
        for (const QString& id : ids)
            Call(piper, "RemoveStation", id, false);
        Call(piper, "RepaintDiagram");
        m_host.ProcessEvents();
    }
}

void XSWStationSelection::SetClassSelected(int code, bool select)
{
    // GroupSteps supplies the work per window and GroupDone the closing redraw.
    SetGroupSitesSelected(code, select, &XSWStationSelection::GroupLimitWarning, QStringLiteral("Updating data..."));
}

QList<XSiteSelection::GroupStep> XSWStationSelection::GroupSteps()
{
    // One step per open window, in the order of the kinds below; with no window open the list is
    // empty. A step keeps the bare window pointer, so the list is good only while those windows
    // live. It adds or removes a station but does not redraw.
    QList<GroupStep> steps;
    for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer, ChartWindow, MultipleStationPiper})
        if (QObject* window = Window(kind))
            steps << [window](const QString& id, bool select) {
                if (select)
                    Call(window, "AddStation", id);
                else
                    Call(window, "RemoveStation", id, false);
            };
    return steps;
}

void XSWStationSelection::GroupDone()
{
    // Redraws once for the whole class, as the steps only changed the windows' stations. The
    // analyte list is renewed before the water-parameter viewer replots.
    for (Viewer kind : {StreamFlowViewer, EffluentViewer})
        XSiteWindows::Refresh(Window(kind), "Replot");
    Call(Window(ChartWindow), "ReplotAllCharts");
    if (QObject* quality = Window(WaterParameterViewer)) {
        Call(quality, "UpdateAnalyteList");
        XSiteWindows::Refresh(quality, "Replot");
    }
    Call(Window(MultipleStationPiper), "RepaintDiagram");
}
