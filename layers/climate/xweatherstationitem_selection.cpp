// Selecting, zooming to and removing the stations of a weather-station
// collection, and what the open climate viewer does meanwhile.
#include "layers/climate/xweatherstationitem.h"

#include "data/xutility.h"
#include "data/zpolygon2d.h"
#include "layers/climate/vweatherstation.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/xweatherstationselection.h"
#include "layers/climate/zweatherstation.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QWidget>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

namespace {

// Carries out selection, zoom and removal on the collection's station records and keeps the open
// viewer, the map pick and the document's modified flag in step. Single-station slots act on the
// current station id, so SelectFeature, DeselectFeature and RemoveFeature set it before calling
// them. Bulk selection goes through a short-lived Selection, which pairs this host with the shared
// selection steps, and additions are checked against the cap before a station is marked. Removals
// tell the viewer first, then drop the cached climate data, and erase the records last.
class StationSelectionHost : public XSiteItemSelectionHost<XWeatherStationSelectionHost>
{
public:
    explicit StationSelectionHost(XWeatherStationItem* item) : XSiteItemSelectionHost(item), m_item(item) {}
    int SelectionLimit() const override { return XClimateState::Current().SelectionCap(); }
    void PickSite(const QString& id, int callerId) override { m_item->FeaturePicked(id, callerId); }
    void RemovePickHighlight() override { VWeatherStation::RemovePickHighlight(true); }
    QWidget* OpenViewer() override { return m_item->Viewer(); }

private:
    XWeatherStationItem* m_item;
};

// One selection step of a collection with the item as its host.
struct Selection
{
    // The data object is dereferenced here, so callers check m_data first. Members are initialised
    // in declaration order: host must stay above steps, which receives it.
    explicit Selection(XWeatherStationItem* item) : host(item), steps(*item->StationData(), host) {}
    StationSelectionHost host;
    XWeatherStationSelection steps;
};

// The count is the total that would result, not the number being added: 15 selected plus 8
// candidates under a cap of 20 reads "(23) may not exceed 20".
QString LimitWarning(int count, int cap)
{
    return QStringLiteral("The number of selected Stations (%1) may not exceed %2").arg(count).arg(cap);
}

void Render()
{
    // The clipping range is reset before drawing so that props added or moved since the last frame
    // aren't cut off. Renderer and window are tested separately, as either may be absent.
    XMapState* map = XMapState::Get();
    if (map->renderer)
        map->renderer->ResetCameraClippingRange();
    if (map->renderWindow)
        map->renderWindow->Render();
}

} // namespace

// --- One station ------------------------------------------------------------------

void XWeatherStationItem::SelectStation()
{
    if (!m_data || m_currentStationId.isEmpty())
        return;
    const auto it = m_data->stations.find(m_currentStationId);
    if (it == m_data->stations.end())
        return;
    Selection selection(this);
    // The check runs before any change, so a refusal leaves document and viewer untouched. At a
    // cap of 20 with 20 selected, 21 is tested, but the lambda drops that number and the warning
    // says 20.
    const int selected = m_data->SelectedCount();
    // One more may not pass the cap; the warning names the count as it is.
    if (!selection.steps.WithinLimit(selected + 1, [selected](int, int cap) { return LimitWarning(selected, cap); }))
        return;
    WaitCursor wait;
    // Kept across Rebuild, then written back and picked again, so that selecting a station doesn't
    // lose the map's pick.
    const QString picked = XMapState::Get()->pickedFeatureID;
    XTreeState::Current().SetDocumentModified();
    if (QWidget* viewer = Viewer()) {
        // The station is offered to the viewer whatever its ShowCurve says; that flag only decides
        // whether the plot is redrawn afterwards.
        if (XWeatherStationSelection::ViewerAddsStation(viewer, m_currentStationId) && it->ShowCurve)
            XSiteWindows::Refresh(viewer, "RefreshPlot");
    }
    it->IsSelected = true;
    Rebuild(true);
    XMapState::Get()->pickedFeatureID = picked;
    if (!picked.isEmpty())
        FeaturePicked(picked, -1);
}

void XWeatherStationItem::DeselectStation()
{
    if (!m_data || m_currentStationId.isEmpty())
        return;
    WaitCursor wait;
    XTreeState::Current().SetDocumentModified();
    // A copy, so that the viewer calls and the pick below name the same station even if the member
    // changes during Rebuild.
    const QString id = m_currentStationId;
    m_data->SetFeatureSelected(id, false);
    Rebuild(true);
    if (QWidget* viewer = Viewer()) {
        XSiteWindows::Call(viewer, "RemoveStationFromViewer", id, false);
        XSiteWindows::Refresh(viewer, "RefreshPlot");
    }
    // The count is read after the flag was cleared, so this runs only when the last selected
    // station has gone.
    if (m_data->SelectedCount() == 0)
        FeaturePicked(id, -1);
    RemovePickHighlight(true);
}

void XWeatherStationItem::SelectFeature(QString featureID)
{
    if (!m_data || featureID.isEmpty())
        return;
    const auto it = m_data->stations.constFind(featureID);
    if (it == m_data->stations.constEnd() || it->IsSelected)
        return;
    // SelectStation works on the current id. The cap still applies there, so the station may
    // remain unselected after this call.
    m_currentStationId = featureID;
    SelectStation();
}

void XWeatherStationItem::DeselectFeature(QString featureID)
{
    if (!m_data || featureID.isEmpty())
        return;
    const auto it = m_data->stations.constFind(featureID);
    if (it == m_data->stations.constEnd() || !it->IsSelected)
        return;
    m_currentStationId = featureID;
    DeselectStation();
}

// --- All stations -----------------------------------------------------------------

void XWeatherStationItem::SelectAll()
{
    if (!m_data)
        return;
    Selection selection(this);
    selection.steps.SelectAll();
}

void XWeatherStationItem::DeselectAll()
{
    if (!m_data)
        return;
    XTreeState::Current().SetDocumentModified();
    const QString picked = XMapState::Get()->pickedFeatureID;
    QStringList ids;
    // Flags are cleared directly and Rebuild runs once at the end. The list takes every key, not
    // just the selected ones, so the viewer is asked to remove stations whatever their earlier
    // state.
    for (auto it = m_data->stations.begin(); it != m_data->stations.end(); ++it) {
        it->IsSelected = false;
        ids << it.key();
    }
    if (QWidget* viewer = Viewer()) {
        XSiteWindows::Call(viewer, "RemoveStationsAndRefresh", ids);
        viewer->repaint();
    }
    Rebuild(true);
    Selection selection(this);
    selection.steps.RestorePick(picked, true);
}

// --- Box, polygon and radius ------------------------------------------------------

void XWeatherStationItem::SelectInArea(const std::function<bool(double, double)>& area)
{
    if (!m_data)
        return;
    Selection selection(this);
    const QStringList candidates = selection.steps.CandidatesIn(area);
    // All or nothing: when the total would pass the cap, no candidate is marked, rather than
    // filling up to the limit.
    if (!selection.steps.WithinLimit(m_data->SelectedCount() + candidates.size(), &LimitWarning))
        return;
    WaitCursor wait;
    const QStringList ids = selection.steps.MarkSelected(candidates);
    // Only the ids that MarkSelected returns reach the viewer; if there are none, the document
    // isn't flagged as modified.
    if (!ids.isEmpty()) {
        XTreeState::Current().SetDocumentModified();
        XSiteWindows::AddSites(Viewer(), ids, "AddStations");
    }
}

void XWeatherStationItem::DeselectInArea(const std::function<bool(double, double)>& area)
{
    if (!m_data)
        return;
    Selection selection(this);
    WaitCursor wait;
    // Deselecting can't raise the count, so no cap is checked here.
    const QStringList ids = selection.steps.DeselectIn(area);
    if (!ids.isEmpty()) {
        XTreeState::Current().SetDocumentModified();
        XSiteWindows::Call(Viewer(), "RemoveStationsAndRefresh", ids);
    }
}

QStringList XWeatherStationItem::StationsWithinRadius(double centreX, double centreY, double metres, bool* centred) const
{
    QStringList keys;
    double latitude = 0, longitude = 0;
    *centred = m_data && XUtility::MapToGeodetic(centreX, centreY, QStringLiteral("WGE"), latitude, longitude,
                                                 QStringLiteral("WGE")) == XUtility::CoordinateOk;
    // An empty list alone would be ambiguous: centred tells a failed conversion from a search that
    // found nothing. The pointer is written unconditionally and must not be null.
    if (!*centred)
        return keys;
    for (auto it = m_data->stations.constBegin(); it != m_data->stations.constEnd(); ++it) {
        // Skipping selected stations lets the caller add the result to SelectedCount without
        // counting any twice: 18 selected and 4 found give 22.
        if (it->IsSelected || !it->IsShown)
            continue;
        // On the sphere, strictly closer than the radius.
        if (XUtility::HaversineDistance(latitude, longitude, it->Latitude, it->Longitude) < metres)
            keys << it.key();
    }
    return keys;
}

void XWeatherStationItem::SelectStationswithinRadius()
{
    if (!m_data)
        return;
    double x = 0, y = 0;
    const auto station = m_data->stations.constFind(m_currentStationId);
    // The centre is the current station's displayed position when something is picked and the
    // collection still holds that station; otherwise it is the map point of the event.
    if (XTreeState::Current().picked && station != m_data->stations.constEnd()) {
        x = station->DisplayX;
        y = station->DisplayY;
    } else {
        EventMapPoint(&x, &y);
    }
    double metres = 0;
    // Cancelling the radius question ends the step before anything is selected or drawn.
    if (!XClimateState::Current().AskRadiusInMetres(&metres))
        return;
    bool centred = false;
    const QStringList keys = StationsWithinRadius(x, y, metres, &centred);
    if (centred) {
        Selection selection(this);
        if (selection.steps.WithinLimit(m_data->SelectedCount() + keys.size(), &LimitWarning)) {
            QWidget* viewer = Viewer();
            // Stations are added one by one and the plot is refreshed once after the loop, not for
            // each station.
            for (const QString& key : keys) {
                if (viewer)
                    XWeatherStationSelection::ViewerAddsStation(viewer, key);
                m_data->SetFeatureSelected(key, true);
            }
            if (!keys.isEmpty())
                XTreeState::Current().SetDocumentModified();
            if (viewer)
                XSiteWindows::Refresh(viewer, "RefreshPlot");
        }
    }
    // The circle is drawn even when the cap refused the selection or nothing was found, so the
    // user still sees the area searched.
    ShowSearchCircle(x, y, metres, m_visual ? m_visual->Depth() : 0);
}

// --- Zoom -------------------------------------------------------------------------

void XWeatherStationItem::ZoomToStations(const std::function<bool(const WeatherStationRecord&)>& pass)
{
    if (!m_data)
        return;
    // The extent is gathered inside the callback because the zoom depends on the scales passed in.
    // The lambda holds pass by reference, so it must not outlive this call.
    ZoomToSites(
        [&](double scaleX, double scaleY, double* x, double* y, double* scale) {
            XSiteSelection::ZoomExtent extent;
            for (const WeatherStationRecord& station : qAsConst(m_data->stations))
                if (pass(station))
                    extent.Add(station.DisplayX, station.DisplayY);
            return extent.Zoom(scaleX, scaleY, x, y, scale);
        },
        QString());
}

void XWeatherStationItem::ZoomToAllLocations()
{
    ZoomToStations([](const WeatherStationRecord&) { return true; });
}

int XWeatherStationItem::SelectedNetworkId() const
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!m_data || !tree || tree->selectedItems().isEmpty())
        return 0;
    const QString name = tree->selectedItems().first()->text(0);
    // A selected entry whose text isn't a known network name also gives 0, since value() returns a
    // default that converts to 0.
    return m_data->networkList.nameToId.value(name).toInt();
}

void XWeatherStationItem::ZoomToGroup()
{
    const int network = SelectedNetworkId();
    ZoomToStations([network](const WeatherStationRecord& station) { return station.NetworkID == network; });
}

// --- Removal ----------------------------------------------------------------------

void XWeatherStationItem::RemoveStationFromCollection(QString id, bool replot)
{
    // The id comes by value, so a caller may pass m_currentStationId itself: clearing that member
    // below doesn't empty the argument.
    if (!m_data || id.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    // The pick and the current id are dropped while the station still exists, so neither is left
    // naming an erased record.
    if (id == XMapState::Get()->pickedFeatureID)
        XTreeState::Current().ClearPickedFeatureOf(m_visual, true);
    if (id == m_currentStationId)
        m_currentStationId.clear();
    if (QWidget* viewer = Viewer()) {
        XSiteWindows::Call(viewer, "RemoveStationFromViewer", id, true);
        if (replot)
            XSiteWindows::Refresh(viewer, "RefreshPlot");
    }
    m_data->DropClimateData(id);
    // The id list and the record map are erased together to keep them in agreement.
    XSiteIdSet::Erase(m_data->stationIDs, m_data->stations, {id});
}

void XWeatherStationItem::RemoveStation()
{
    if (!m_data || !Ask(QStringLiteral("Do you want to remove the Station from Display?")))
        return;
    WaitCursor wait;
    // Copied because RemoveStationFromCollection clears the member when it removes the current
    // station.
    const QString id = m_currentStationId;
    if (m_visual)
        m_visual->ShowFeatureProperties(QString());
    RemoveStationFromCollection(id, true);
    RedrawVisual();
    Render();
    if (QWidget* viewer = Viewer())
        XSiteWindows::ClearCurrentSite(viewer, "ClearCurrentStation");
}

void XWeatherStationItem::RemoveFeature(QString featureID)
{
    if (!m_data || !m_data->stations.contains(featureID))
        return;
    m_currentStationId = featureID;
    RemoveStation();
}

void XWeatherStationItem::RemoveSelectedStations()
{
    if (!m_data || !Ask(QStringLiteral("Do you want to remove the selected Stations from Display?")))
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    // The keys are collected into their own list first, so the records aren't erased while being
    // iterated.
    RemoveStations(XSiteIdSet::KeysWhere(m_data->stations,
                                         [](const WeatherStationRecord& station) { return station.IsSelected; }),
                   true, true);
    RedrawVisual();
    Render();
}

void XWeatherStationItem::RemoveGroup()
{
    if (!m_data || !Ask(QStringLiteral("Do you want to remove the selected group of stations from Display?")))
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    // Read before the removal and before BuildLegendChildren, because the number comes from the
    // selected tree entry, which rebuilding the legend may replace.
    const int network = SelectedNetworkId();
    RemoveStations(XSiteIdSet::KeysWhere(m_data->stations,
                                         [network](const WeatherStationRecord& station) {
                                             return station.NetworkID == network;
                                         }),
                   true, true);
    XMapState* map = XMapState::Get();
    // The props leave the renderer before the visual is refreshed and return only if the
    // collection was on the map. Each call passes false for rendering, so the scene is drawn once,
    // by Render below.
    if (m_visual && map->renderer)
        m_visual->RemoveFromRenderer(map->renderer, false);
    if (m_visual)
        m_visual->Refresh(false);
    // Networks have a legend child only while they have stations, so the emptied one must
    // disappear.
    BuildLegendChildren();
    if (m_visual && map->renderer && m_data->addedToMap)
        m_visual->AddToRenderer(map->renderer, false);
    Render();
    UpdateOnMapLegend();
}

void XWeatherStationItem::RemoveStations(QStringList ids, bool replot, bool fromCollection)
{
    if (!m_data || ids.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    if (ids.contains(XMapState::Get()->pickedFeatureID))
        XTreeState::Current().ClearPickedFeatureOf(m_visual, true);
    if (ids.contains(m_currentStationId))
        m_currentStationId.clear();
    if (QWidget* viewer = Viewer()) {
        // With fromCollection false only the viewer loses the stations; their records and cached
        // series stay, so AddStationsToViewer can bring them back.
        XSiteWindows::RemoveSites(viewer, ids, fromCollection, "RemoveStationsFromViewer");
        const QString current = XSiteWindows::CurrentSite(viewer, "currentStationId", "CurrentStationId");
        // The viewer's own current station may differ from the item's, so it is asked for
        // separately and cleared only if it was among those removed.
        if (ids.contains(current))
            XSiteWindows::ClearCurrentSite(viewer, "ClearCurrentStation");
        if (replot)
            XSiteWindows::Refresh(viewer, "RefreshPlot");
    }
    if (fromCollection) {
        for (const QString& id : qAsConst(ids))
            m_data->DropClimateData(id);
        XSiteIdSet::Erase(m_data->stationIDs, m_data->stations, ids);
    }
}

void XWeatherStationItem::AddStationsToViewer(QStringList ids, bool replot)
{
    if (!m_data || ids.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    // Only the viewer's content changes, not IsSelected. Without an open viewer the document is
    // still marked modified and the map legend updated.
    if (QWidget* viewer = Viewer()) {
        for (const QString& id : qAsConst(ids))
            XWeatherStationSelection::ViewerAddsStation(viewer, id);
        if (replot)
            XSiteWindows::Refresh(viewer, "RefreshPlot");
    }
    UpdateOnMapLegend();
}
