/*
 * Draws a collection of weather stations as map symbols, with labels, selection marks and a pick
 * marker. Refresh clears the old symbols and, if the zoom allows, has BuildSymbols take the view,
 * place and spread the stations, group them by network and add squares and labels.
 * HighlightSelection comes after it, since it relies on the scale, display positions and shown
 * flags left by that build. The pick marker and the mouse-over label are made on request for one
 * station and work out the current scale themselves. Display positions are kept in the station
 * records, so all these steps agree on where a station is.
 */
#include "layers/climate/vweatherstation.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/zweatherstation.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/zpoint3d.h"
#include "tree/xpropertytablewidget.h"

#include <vtkOpenGLTexture.h>
#include <vtkRenderer.h>

#include <algorithm>

namespace {

const double kWhite[3] = {1.0, 1.0, 1.0};
const double kYellow[3] = {1.0, 1.0, 0.0};
const double kLabelColour[3] = {1.0, 220.0 / 255.0, 220.0 / 255.0};

} // namespace

// Item and data are kept as plain pointers that the destructor here does not delete. The methods
// that use them test for null or rely on a caller that did.
VWeatherStation::VWeatherStation(XSiteCollectionItem* item, ZWeatherStation* data)
    : VSiteVisual(data), m_item(item), m_stationData(data)
{
    SetOwnerItem(item);
}

VWeatherStation::~VWeatherStation() = default;

double VWeatherStation::Depth() const
{
    // Layer 3 lies at -60, so a higher layer number lies at a lower z; without data the depth is
    // -20000.
    return float(-20.0 * (m_stationData ? m_stationData->layer : 1000));
}

double VWeatherStation::SymbolHalfWidth() const
{
    if (!m_stationData)
        return 6;
    const CDParameters& parameters = m_stationData->displayParameters;
    // The stored index is clamped, so an out-of-range setting picks the first or last size instead
    // of reading past the array.
    const int index = std::clamp(int(parameters.symbolSizeIndex), 0, CDParameters::SymbolSizeCount - 1);
    return parameters.symbolSizes[index];
}

bool VWeatherStation::IsDrawable(double unitsPerPixel, int stationCount)
{
    // Both limits are exclusive: at 600 units per pixel 9999 stations are drawn and 10000 are not,
    // and at 5000 nothing is.
    if (unitsPerPixel < kLargeCollectionLimit)
        return true;
    return stationCount < kLargeCollection && unitsPerPixel < kDrawingLimit;
}

bool VWeatherStation::IsDrawable()
{
    return m_stationData && IsDrawable(WorldUnitsPerPixel(Depth()), m_stationData->stations.size());
}

QString VWeatherStation::LabelText(const WeatherStationRecord& station, int labelField)
{
    switch (labelField) {
    case 1:
        return station.StationName.simplified();
    case 2:
        return QString::number(station.StationID);
    case 3:
        return station.NetworkStationID.simplified();
    default:
        return QString();
    }
}

bool VWeatherStation::Refresh(bool render)
{
    // Clearing comes before the zoom test, so a collection that is too far out does not keep
    // symbols from an earlier view.
    ClearSymbols();
    if (!m_stationData)
        return true;
    if (IsDrawable()) {
        BuildSymbols();
        HighlightSelection();
        XUtility::RemovePickHighlight(render);
    } else {
        XUtility::ClearPickedFeatureOf(this, render);
    }
    return true;
}

int VWeatherStation::NetworkPosition(int networkId) const
{
    // The table is filled by BuildSymbols, so the answer fits the network list as it was at that
    // build.
    return m_networkPosition.value(networkId, -1);
}

bool VWeatherStation::NetworkShown(int networkId) const
{
    const int position = NetworkPosition(networkId);
    // The position is tested first, so an unknown network counts as hidden and -1 does not reach
    // the legend lookup.
    return position >= 0 && m_stationData->displayParameters.LegendEntryVisible(position);
}

void VWeatherStation::PlaceStations()
{
    for (WeatherStationRecord& station : m_stationData->stations) {
        // Starting again from the map position undoes an earlier spread, which would otherwise add
        // up from one refresh to the next. A station exactly on the edge of the view counts as
        // inside.
        station.DisplayX = station.MapX;
        station.DisplayY = station.MapY;
        const double x = station.DisplayX, y = station.DisplayY;
        station.OutsideView = x > m_extent[1] || y > m_extent[3] || x < m_extent[0] || y < m_extent[2];
    }
}

void VWeatherStation::SpreadAroundPick()
{
    XMapState* map = XMapState::Get();
    const double u = m_units;
    if (map->pickedOwner != this || u >= kSpreadBelow || !m_stationData->stations.contains(map->pickedFeatureID))
        return;
    // The stations in key order; only those in view whose network is on
    // take part.
    QVector<SitePlace> places;
    places.reserve(m_stationData->stations.size());
    int picked = -1;
    for (auto it = m_stationData->stations.begin(); it != m_stationData->stations.end(); ++it) {
        // The index is taken before the append, so it points at the picked station's own entry.
        // Stations that take no part are appended too, with a false flag.
        if (it.key() == map->pickedFeatureID)
            picked = places.size();
        // The entry holds pointers to the display coordinates, through which a station can be
        // moved in place; the map of stations must not change while places is in use.
        places.append(SitePlace{it->MapX, it->MapY, &it->DisplayX, &it->DisplayY,
                                !it->OutsideView && NetworkShown(it->NetworkID)});
    }
    SpreadRule rule;
    // Both radii are pixels turned into map units, so the spread looks the same at any zoom: at 2
    // units per pixel they are 32 and 64.
    rule.gatherRadius = 16 * u;
    rule.placeRadius = 32 * u;
    const QVector<int> members = SpreadAround(places, picked, rule);
    AddLeaderLines(places, members, Depth(), m_stationData->opacity, 2);
}

void VWeatherStation::BuildSymbols()
{
    if (!IsDrawable())
        return;
    const double z = Depth();
    // The extent must be taken before PlaceStations, which compares each station with it.
    TakeViewExtent();
    m_units = std::max(kMinimumUnitsPerPixel, WorldUnitsPerPixel(z));
    const double u = m_units;
    // Pixels to map units: a half width of 6 at 2 units per pixel is 12.
    const double s = SymbolHalfWidth() * u;

    const DBGetMappedList& networks = m_stationData->networkList;
    // Must be complete before SpreadAroundPick, which asks NetworkShown. If an id is listed twice,
    // the later position wins.
    m_networkPosition.clear();
    for (int j = 0; j < networks.ids.size(); ++j)
        m_networkPosition.insert(networks.ids.at(j).toInt(), j);

    PlaceStations();
    SpreadAroundPick();

    // The stations of each shown network, in key order, in one pass.
    std::vector<QVector<QMap<QString, WeatherStationRecord>::iterator>> drawn(size_t(networks.ids.size()));
    for (auto it = m_stationData->stations.begin(); it != m_stationData->stations.end(); ++it) {
        if (it->OutsideView)
            continue;
        const auto position = m_networkPosition.constFind(it->NetworkID);
        // A station whose network is not in the list is left out, just like one whose legend entry
        // is off.
        if (position == m_networkPosition.constEnd() ||
            !m_stationData->displayParameters.LegendEntryVisible(*position))
            continue;
        drawn[size_t(*position)].append(it);
    }

    const int field = m_stationData->labelField;
    const int display = m_stationData->labelDisplay;
    // Display 2 labels at every drawable zoom and 1 only below 8 units per pixel; other values
    // give no labels here.
    const bool labels = field != 0 && (display == 2 || (display == 1 && u < kZoomedInLabels));
    QStringList labelTexts;
    QList<ZPoint3D> labelPositions;
    for (int j = 0; j < networks.ids.size(); ++j) {
        const auto& stations = drawn[size_t(j)];
        if (stations.isEmpty())
            continue;
        QStringList ids;
        QVector<double> centres;
        ids.reserve(stations.size());
        centres.reserve(2 * stations.size());
        for (const auto& it : stations) {
            WeatherStationRecord& station = it.value();
            station.IsShown = true;
            const double x = station.DisplayX, y = station.DisplayY;
            ids << it.key();
            centres << x << y;
            if (labels) {
                // A selected station's label starts 9 pixels from the square instead of 1. With s
                // = 12 and u = 2 that is 30 units right of the centre instead of 14.
                const double f = station.IsSelected ? 9 : 1;
                labelTexts << LabelText(station, field);
                labelPositions << ZPoint3D(x + s + f * u, y, z);
            }
        }
        // The networks past the icons show the generic picture of their
        // legend entry: a bare white square would say nothing on the map.
        vtkTexture* texture = m_stationData->displayParameters.NetworkPictureTexture(j);
        // The opacity goes in undivided here, while the label and mark calls take it divided by
        // 100: 80 is passed as 80 here and as 0.8 there.
        AddClassSquares(j, ids, centres, z, s, texture, kWhite, m_stationData->opacity, false);
    }
    const XBitmapFont* font = XClimateState::Current().LabelFont();
    if (labels && font && !labelTexts.isEmpty())
        AddTextLabels(m_collections[3], labelTexts, labelPositions, u, *font,
                      FontTexture(XClimateState::Current().LabelFontImage()), kLabelColour,
                      m_stationData->opacity / 100.0);
}

QString VWeatherStation::FeatureIdAtCursor(vtkProp* prop, int cellId) const
{
    // The stations of the actor's cells as they were when it was built.
    return SiteOfCell(prop, cellId);
}

void VWeatherStation::HighlightSelection()
{
    if (!m_stationData)
        return;
    const double z = Depth();
    // Uses the scale of the last build, not the current one, so the marks match the squares on the
    // map. A half width of 6 at 2 units per pixel gives (6 + 1) × 2 × 2 = 28.
    const double h = (SymbolHalfWidth() + 1) * 2 * m_units;
    QList<ZPoint3D> centres;
    for (const WeatherStationRecord& station : qAsConst(m_stationData->stations)) {
        const double x = station.DisplayX, y = station.DisplayY;
        if (station.IsSelected && station.IsShown && InView(x, y))
            centres << ZPoint3D(x, y, z);
    }
    AddMarkSquares(centres, h, Texture(XClimateState::Current().SelectionMarkerImage()), kWhite,
                   m_stationData->opacity / 100.0);
}

void VWeatherStation::UpdateSelection(bool render)
{
    ReplaceMarks(render, [this] { HighlightSelection(); });
}

void VWeatherStation::HighlightFeature(QString id, bool render)
{
    if (!m_stationData)
        return;
    const auto it = m_stationData->stations.constFind(id);
    // An id that is not in this collection leaves the present marker as it is.
    if (it == m_stationData->stations.constEnd())
        return;
    const double z = Depth();
    const double u = std::max(kMinimumUnitsPerPixel, WorldUnitsPerPixel(z));
    const double h = (SymbolHalfWidth() + 1) * 2 * u;
    // The display position is used, so the marker sits on a station that has been spread, not on
    // its map position.
    MarkSite(true, ZPoint3D(it->DisplayX, it->DisplayY, z), h, Texture(XClimateState::Current().PickMarkerImage()),
             kWhite, 0.95, render);
}

bool VWeatherStation::ShowFeatureLabel(QString id)
{
    XMapState* map = XMapState::Get();
    if (!m_stationData)
        return false;
    // The old label goes first, so it is gone even when no new one follows, as with display 3.
    ClearSiteLabel();
    if (m_stationData->labelDisplay == 3)
        return false;
    const auto it = m_stationData->stations.constFind(id);
    const XBitmapFont* font = XClimateState::Current().LabelFont();
    if (it == m_stationData->stations.constEnd() || !font) {
        // No label will be drawn, so the canvas is rendered here to show that the old one is gone.
        RenderCanvas(map->renderer);
        return false;
    }
    const double z = Depth();
    const double u = std::max(kMinimumUnitsPerPixel, WorldUnitsPerPixel(z));
    const double f = it->IsSelected ? 9 : 1;
    // Same sideways offset as in BuildSymbols, but 10 pixels higher: at 2 units per pixel and a
    // half width of 6, an unselected station's label is 14 units right and 20 up.
    const ZPoint3D at(it->DisplayX + SymbolHalfWidth() * u + f * u, it->DisplayY + 10 * u, z);
    return LabelSite(LabelText(*it, m_stationData->labelField), at, u, *font,
                     FontTexture(XClimateState::Current().LabelFontImage()), kYellow, m_stationData->opacity / 100.0,
                     true);
}

void VWeatherStation::ShowFeatureProperties(QString id)
{
    // Without an item or an open pane the request is dropped.
    if (m_item && m_item->PropertyPane())
        m_item->PropertyPane()->ShowFeature(id);
}
