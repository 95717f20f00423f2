#pragma once
// The climate database's lookups and the bulk of its stations, generated
// from a fixed seed after the five first stations: the station networks,
// the units of the data types with their conversion factors, the data
// types' descriptions, a few thousand stations over the demo region (some
// at the same place in twos and threes, names with apostrophes, one with
// "~~" in its name, one without a name, some without an elevation unit),
// decades of daily values for a few hundred of them (with missing-value
// flags "M", provisional flags "P" and 99999 values), and the data ranges
// that the station query reads, derived from the values.

#include <QString>
#include <QStringList>

class DsDemoClimateStations
{
public:
    DsDemoClimateStations() = delete;

    // Station ids 1 to 5 are the first stations (DsDemoClimate); the ones
    // written here follow them.
    static constexpr int FirstStation = 6;
    static constexpr int StationCount = 3000;
    static constexpr int LastStation = FirstStation + StationCount - 1;
    // Stations FirstStation .. FirstStation + SeriesStations - 1 have values.
    static constexpr int SeriesStations = 200;
    static constexpr int NetworkCount = 12;
    // The networks in NetworkID order (NetworkID = index + 1).
    static QStringList Networks();
    // The station whose name holds "~~" and the one without a name.
    static constexpr int TildeStation = 77;
    static constexpr int UnnamedStation = 78;

    static bool Write(const QString& climateFile, unsigned seed, QString* error);
};
