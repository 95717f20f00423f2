#pragma once
// The demo's rows for the groundwater chart window: an analyte drawn with
// its axis reversed (a depth below the surface, larger values lower) with
// results at the wells that have samples, and results taken by a second
// measurement method beside the first, so that a quality chart's method
// choice changes what it draws. Written after the groundwater tables' rows.

#include <QString>

class DsDemoGwCharts
{
public:
    DsDemoGwCharts() = delete;

    static constexpr int DepthAnalyteID = 22;

    static bool Write(const QString& projectFile, QString* error);
};
