#pragma once
// The demo's GeoTracker monitoring wells and permitted tank facilities in
// "geotracker3", generated from a fixed seed over the cleanup sites' box:
// several wells per GeoTracker site (its global id), some of a global id that
// matches no site, wells at one spot in twos and threes, names with
// apostrophes, "&" and "#"; most wells without levels or results, a few
// hundred with decades of levels and with results of several analytes, each
// analyte in more than one unit (some analytes of only some of those wells,
// names with apostrophes among them). The four wells written before keep their
// ids and records and gain a county and an update date. Facilities come with
// padded names and double blanks.

#include <QString>

class DsDemoGTWells
{
public:
    DsDemoGTWells() = delete;

    static constexpr int WellCount = 6000;
    static constexpr int FirstWellID = 5;
    static constexpr int FacilityCount = 3000;

    // After the cleanup sites (whose global ids and places the wells take).
    static bool Write(const QString& geotrackerFile, unsigned seed, QString* error);
};
