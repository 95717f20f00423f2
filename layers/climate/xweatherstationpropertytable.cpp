/*
 * Builds the property pane of one station as a fixed grid: row 0 is the section header, and the
 * rows below it pair a label with a value. FillStation does the work for both ways in, ShowFeature
 * with a new id and Refresh with the id kept in m_featureId, and it starts from an empty table
 * each time. Whether the section is open is stored in the data object, so a refill can restore it.
 * CellClicked flips that flag and the section together.
 */
#include "layers/climate/xweatherstationpropertytable.h"

#include "data/xutility.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/zweatherstation.h"

namespace {

// The elevation unit id that marks a station without a unit; ElevationText tests for it before it
// uses the factor.
const int kNoUnit = -999999;
const int kMetres = 86;
const int kFeet = 85;

// Indexed by row, as the values array in FillStation is, so a row added or moved here must be
// added or moved there too.
const char* const kLabels[XWeatherStationPropertytable::kRowCount] = {
    "General",       "Network",   "Station Name", "Station ID within Quillmere", "Station ID within Network",
    "WMO ID",        "WBAN ID",   "NWS ID",       "Latitude",                    "Longitude",
    "Elevation",     "Is Active", "Connect Date", "Disconnect Date",             "Operating Agency"};

QString Degrees(double value)
{
    return QString::number(XUtility::Round(value, 6), 'f', 6);
}

QString OrNotAvailable(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("information not available") : text;
}

} // namespace

XWeatherStationPropertytable::XWeatherStationPropertytable(XSiteCollectionItem* item, ZWeatherStation* data,
                                                           QWidget* parent)
    : XSitePropertyTable(item, parent), m_data(data)
{
    SetUpTable(0, tr("Property"), tr("Value"));
    FinishTable();
}

XWeatherStationPropertytable::~XWeatherStationPropertytable() = default;

QString XWeatherStationPropertytable::ElevationText(const WeatherStationRecord& station, int unitSystem,
                                                    double factor)
{
    if (station.ElevationUnitID == kNoUnit)
        return QStringLiteral("Unknown");
    // The 'G' format drops trailing zeros: 1234.5678 with factor 1 is rounded to 1234.568 and
    // reads "1234.568 [m]" in unit system 2, while 250.0 reads "250 [m]".
    const double value = XUtility::Round(station.Elevation * factor, 3);
    return QStringLiteral("%1 [%2]").arg(QString::number(value, 'G', 9),
                                         unitSystem == 2 ? QStringLiteral("m") : QStringLiteral("ft"));
}

QString XWeatherStationPropertytable::ActiveText(int activeState)
{
    if (activeState > 0)
        return QStringLiteral("yes");
    return activeState == 0 ? QStringLiteral("no") : QStringLiteral("information not available");
}

void XWeatherStationPropertytable::FillStation(int stationId)
{
    clearContents();
    setRowCount(0);
    ZWeatherStation* data = Data();
    // Cleared before the early returns, so that an unknown station leaves no old id behind for
    // Refresh.
    m_featureId.clear();
    if (!data)
        return;
    // The map is keyed by decimal text, so the number is turned back into text: 42 finds the key
    // "42".
    const auto it = data->stations.constFind(QString::number(stationId));
    if (it == data->stations.constEnd())
        return;
    m_featureId = it.key();
    const WeatherStationRecord& s = *it;
    const XClimateState& state = XClimateState::Current();
    const int unitSystem = state.UnitSystem();
    const int target = unitSystem == 2 ? kMetres : kFeet;
    // No conversion is looked up when the record is already in the target unit. For a record
    // without a unit the factor goes unused, since ElevationText returns first.
    double factor = s.ElevationUnitID == target ? 1.0 : state.UnitFactor(s.ElevationUnitID, target);
    const QString values[kRowCount] = {QString(),
                                       s.Network,
                                       s.StationName,
                                       QStringLiteral("%1").arg(s.StationID),
                                       s.NetworkStationID,
                                       s.WMOID,
                                       s.WBANID,
                                       s.NWSID,
                                       Degrees(s.Latitude),
                                       Degrees(s.Longitude),
                                       ElevationText(s, unitSystem, factor),
                                       ActiveText(s.ActiveState),
                                       OrNotAvailable(s.ConnectDate),
                                       OrNotAvailable(s.DisconnectDate),
                                       OrNotAvailable(s.OperatingAgency)};
    setRowCount(kRowCount);
    SetSectionHeader(0, tr(kLabels[0]));
    const bool open = data->generalPropertyGroupOpen;
    for (int row = 1; row < kRowCount; ++row) {
        SetSectionLabel(row, tr(kLabels[row]), open);
        SetCell(row, 1, values[row], open, nullptr);
    }
    // The toggle runs only while the section still counts as open; on a closed one it would open
    // it against the stored flag.
    if (!open && IsSectionOpen(0))
        ToggleSection(0);
}

void XWeatherStationPropertytable::ShowFeature(QString featureId)
{
    // Text that is no number converts to 0, so it looks up the key "0" and normally leaves the
    // pane empty.
    FillStation(featureId.trimmed().toInt());
}

void XWeatherStationPropertytable::Refresh()
{
    FillStation(m_featureId.toInt());
}

void XWeatherStationPropertytable::CellClicked(int row, int column)
{
    ZWeatherStation* data = Data();
    // Only the first cell of the header row reacts, and only while a station fills the table.
    if (row != 0 || column != 0 || !data || rowCount() == 0)
        return;
    data->generalPropertyGroupOpen = !data->generalPropertyGroupOpen;
    ToggleSection(0);
}
