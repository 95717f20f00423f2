/*
 * Saves and restores the dialog's filter settings as a flat sequence of stream values, where Write
 * and Read must name the fields in the same order.
 */
#include "layers/climate/weatherstationfiltrationoptions.h"

#include "data/xstreamlists.h"

#include <QDataStream>

WeatherStationFiltrationOptions::WeatherStationFiltrationOptions() = default;

WeatherStationFiltrationOptions::~WeatherStationFiltrationOptions() = default;

void WeatherStationFiltrationOptions::Write(QDataStream& out)
{
    // Stamps the present version, even if the options were read with another one.
    version = CurrentVersion();
    out << version << networkFilterOn << precipitationFilterOn << snowDepthFilterOn << precipitationInPeriodOnly
        << snowDepthInPeriodOnly << matchStationIDOn << matchStationNameOn << stationIDPattern << stationNamePattern
        << autoApplyFilters << areaFilterOn << areaKey << quint32(selectedNetworks.size());
    // The strings follow their count, which tells a reader how many to take.
    for (const QString& network : qAsConst(selectedNetworks))
        out << network;
}

void WeatherStationFiltrationOptions::Read(QDataStream& in)
{
    in >> version >> networkFilterOn >> precipitationFilterOn >> snowDepthFilterOn >> precipitationInPeriodOnly
        >> snowDepthInPeriodOnly >> matchStationIDOn >> matchStationNameOn >> stationIDPattern >> stationNamePattern
        >> autoApplyFilters >> areaFilterOn >> areaKey;
    // Takes up the network names that Write puts last.
    XStreamLists::ReadStrings(in, selectedNetworks);
}
