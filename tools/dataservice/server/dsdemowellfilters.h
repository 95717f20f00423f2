#pragma once
// The demo's wells for the well import dialog's filters: more wells, so that
// a filter's result takes several pages, each with its own site, aliases and
// a few records of each kind (levels, production, samples, lithology,
// geophysical logs) in and out of the "Fall 2022" period; and, for every well
// site, the county, basin and use the filters read, and every well's
// reference point. Written after the other demo writers; it changes none of
// their rows but the sites' filter columns.

#include <QString>

class DsDemoWellFilters
{
public:
    DsDemoWellFilters() = delete;

    // The wells this writer adds: FirstWellID to LastWellID.
    static constexpr int FirstWellID = 2001;
    static constexpr int LastWellID = 5400;
    // Every how many of these wells has its name with a single quote in it.
    static constexpr int QuotedNameEvery = 400;

    static bool Write(const QString& projectFile, unsigned seed, QString* error);
};
