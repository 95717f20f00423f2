#pragma once
// The demo's cross-section data: the lithology codes of the pattern table
// (and "UNKNOWN"); a transect of boreholes on a straight line across the
// valley with lithology logs, casing with screens, geophysical logs of two
// types and spring and fall water levels up to the default period, wells
// stored in feet and in metres, and one well without a current reference
// point, and the sites' bedrock and aquifer base; for every other
// well, the ground surface of its reference point, casing whose perforated
// rows are its perforation intervals, and depths and codes for its lithology
// rows. Written after the other demo
// writers.

#include <QString>

class DsDemoCrossSection
{
public:
    DsDemoCrossSection() = delete;

    // The transect's wells, west to east, each on a site of the same id.
    static constexpr int FirstWellID = 6001;
    static constexpr int WellCount = 30;
    // Its ends (degrees).
    static constexpr double WestLongitude = -122.02;
    static constexpr double WestLatitude = 38.62;
    static constexpr double EastLongitude = -121.58;
    static constexpr double EastLatitude = 38.86;
    // Every third well (from the first) keeps its lengths in metres.
    static constexpr int MetricEvery = 3;
    // The well whose reference point is not current.
    static constexpr int NoCurrentReferenceWellID = 6017;
    // The second log type besides type 1 (short normal resistivity), on
    // every other well.
    static constexpr int SecondLogType = 3;

    // Sites k % 5 == 0, 1, 2 (k counted from the first) record bedrock 0, 1
    // and 2; k % 5 == 3 this value, which names no choice; k % 5 == 4 none.
    static constexpr int OutOfRangeBedrock = 7;

    static bool Write(const QString& projectFile, unsigned seed, QString* error);
};
