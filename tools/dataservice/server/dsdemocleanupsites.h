#pragma once
// The demo's cleanup sites of the two public registers in "geotracker3",
// generated from a fixed seed over the Sacramento Valley and its edges:
// GeoTracker cleanup cases of all six types, open and closed, and EnviroStor
// sites of all thirteen types, with type texts that match no type or differ
// in case, code lists with "NONE SPECIFIED", commas, blanks and unknown
// codes, names with apostrophes, "&" and non-Latin letters, and cases with
// and without their details. More than
// 2,000 of each kind lie inside the first demo project's extent.

#include <QString>

class DsDemoCleanupSites
{
public:
    DsDemoCleanupSites() = delete;

    static constexpr int GeoTrackerSiteCount = 7500;
    static constexpr int EnviroStorSiteCount = 7000;
    // GeoTracker case n (SiteID 100000 + n) has no details when n is a
    // multiple of this.
    static constexpr int EmptyDetailsEvery = 13;
    // The box the sites are spread over (degrees).
    static constexpr double MinLongitude = -122.9;
    static constexpr double MaxLongitude = -120.6;
    static constexpr double MinLatitude = 37.7;
    static constexpr double MaxLatitude = 40.4;

    static bool Write(const QString& geotrackerFile, unsigned seed, QString* error);
};
