#pragma once
// The demo project's sites, generated from a fixed seed: the details of the
// 2,000 wells (one site each, owners, coordinates, depths, units, completion
// dates, aliases, lithology intervals, perforations, efficiency tests),
// surface-water stations with flows and quality results, water samples of
// wells and stations with their major ions for Piper diagrams, and the
// network codes of the weather stations.

#include <QDate>
#include <QString>

class DsDemoSites
{
public:
    DsDemoSites() = delete;

    static constexpr int StationCount = 40;
    // The station with the longest flow record, and its number of flows.
    static constexpr int LongFlowStationID = 1;
    static constexpr int LongFlowRecords = 2500;
    // The well with the most efficiency tests (one past a chunk of 4000).
    static constexpr int LongEfficiencyWellID = 5;
    static constexpr int LongEfficiencyTests = 4001;
    // The day of every station's last flow: the end of the default period
    // (fall 2022).
    static QDate LastFlowDay() { return QDate(2022, 11, 30); }
    // The stations' LastUpdateFlow and LastUpdateSWQ.
    static QString LastUpdate() { return QStringLiteral("2024-05-01 08:00:00"); }

    static bool Write(const QString& projectFile, const QString& climateFile, unsigned seed, QString* error);
};
