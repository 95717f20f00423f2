#pragma once
// The demo project's time series, generated from a fixed seed into a project
// database: 2,000 wells, decades of water levels (one well with 100,000 and a
// few with 20,000 or more), monthly production and water quality by analyte,
// with the wells' last-update times; and, once every level is written, the
// picked level of each well in the projects' default periods.

#include <QString>

class DsDemoTimeSeries
{
public:
    DsDemoTimeSeries() = delete;

    static constexpr int WellCount = 2000;
    // The well with the longest record, and its number of levels.
    static constexpr int LongWellID = 1;
    static constexpr int LongWellLevels = 100000;
    // Water-quality records are samples of one result each, numbered from
    // here on (above the Piper samples' ids).
    static constexpr int FirstQualitySampleID = 600000;
    // The wells' LastUpdateGWL, LastUpdateGWQ and LastUpdateGWP.
    static QString LastUpdate() { return QStringLiteral("2024-05-01 08:00:00"); }

    static bool Write(const QString& projectFile, unsigned seed, QString* error);
    static bool WritePeriodLevels(const QString& projectFile, QString* error);
};
