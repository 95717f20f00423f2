/*
 * Writes stations as point features by giving the shared site export a field list and three
 * callbacks: which stations to take, where each lies and which attribute values it carries. Fields
 * and Values are two halves of one table, matched by position, so a field added, dropped or moved
 * in one needs the same change in the other.
 */
#include "layers/climate/weatherstationshapefileexport.h"

#include "layers/climate/zweatherstation.h"

#include <QVariantList>

namespace {

using Type = XShapefileWriter::FieldType;

QVariantList Values(const ZWeatherStation& data, const WeatherStationRecord& s)
{
    // The station ID goes out as text because its field is a string of width 10. The elevation
    // unit is looked up by the ID's text form, and an ID the list lacks leaves ElevUnit empty.
    return QVariantList{QString::number(s.StationID),
                        s.StationName,
                        s.Network,
                        s.NetworkStationID,
                        s.WMOID,
                        s.WBANID,
                        s.NWSID,
                        s.Latitude,
                        s.Longitude,
                        s.Elevation,
                        data.unitList.idToName.value(QString::number(s.ElevationUnitID)),
                        s.ActiveState,
                        s.ConnectDate,
                        s.DisconnectDate,
                        s.OperatingAgency,
                        s.County};
}

} // namespace

QList<XShapefileWriter::Field> WeatherStationShapefileExport::Fields()
{
    // DBF field names hold at most ten characters; "Disconnect" uses all ten, so a longer name
    // would not fit.
    return {{"StationID", Type::String, 10}, {"Name", Type::String, 200},     {"Network", Type::String, 50},
            {"GlobalID", Type::String, 50},  {"WMOID", Type::String, 5},      {"WBANID", Type::String, 5},
            {"NWSID", Type::String, 5},      {"Latitude", Type::Real, 0},     {"Longitude", Type::Real, 0},
            {"Elevation", Type::Real, 0},    {"ElevUnit", Type::String, 10},  {"Active", Type::Integer, 0},
            {"Connect", Type::String, 10},   {"Disconnect", Type::String, 10}, {"Agency", Type::String, 200},
            {"County", Type::String, 50}};
}

bool WeatherStationShapefileExport::Write(const ZWeatherStation& data, const QString& path, const QString& title,
                                          const QString& projectionFile)
{
    return XSiteShapefileExport::WritePointsWhere(
        path, QStringLiteral("station"), Fields(), data.stations,
        [](const WeatherStationRecord& s) { return s.IsShown; },
        // Where the station is, not where a spread around the pick moved
        // its symbol for the moment.
        [](const WeatherStationRecord& s, double* x, double* y) {
            *x = s.MapX;
            *y = s.MapY;
        },
        [&data](const WeatherStationRecord& s) { return Values(data, s); }, projectionFile, title);
}
