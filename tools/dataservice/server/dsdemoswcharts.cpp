/*
 * Adds stream flows, effluent flows, samples and results for three stations to a project file, as
 * a list of SQL statements run in order in the one transaction of DsDemoSql::Fill.
 * DsDemoSurfaceWater::Write sets access modes and sample tracking by id over whole tables, so it
 * has to run before this: run later, it would move station 2512 to access mode 2 (1 + 2512 % 3)
 * and give sample 2511001 tracking 2. The flows carry units 16 and 19, whose Unit rows
 * DsDemoSWReports::Write inserts.
 */
#include "dsdemoswcharts.h"

#include "dsdemosql.h"

#include <sqlite3.h>

// The file and its station rows must exist already: Fill opens without creating, and the UPDATE
// adds no station and succeeds even when it matches none.
bool DsDemoSWCharts::Write(const QString& projectFile, QString* error)
{
    return DsDemoSql::Fill(projectFile, error, [](sqlite3* db) {
        // The recursive d counts days and is crossed with the stations, giving 40 stream and 20
        // effluent flows. Stream day 5 at 2512 stores 40 + 15 + 25 = 80 but measured 55; effluent
        // step 5 at 2513 falls on October 10 with 1.5 + 1.25 + 2 = 4.75.
        const char* const statements[] = {
            "UPDATE SWStation SET AccessModeID = 1, SWQAccessModeID = 1, DataTrackingID = NULL "
            "WHERE SWStationID BETWEEN 2511 AND 2513",
            // Daily stream flows at 2511 and 2512, effluent at 2511 and 2513, all
            // inside the default period (fall 2022) so that the chart window's
            // data tables list them; the 5th of each kind at 2511 is dubious.
            "WITH RECURSIVE d(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM d WHERE i < 20) "
            "INSERT INTO Flow (SWStationID, FlowTypeID, MeasurementDateTime, FlowValue, Comments, MeasurementTypeID, "
            "IsDubious, MeasuredFlowValue, MeasurementUnitID) "
            "SELECT s, 1, printf('2022-10-%02d 08:00:00', i), 40.0 + i * 3 + (s - 2511) * 25, '', 1, "
            "CASE WHEN s = 2511 AND i = 5 THEN 1 ELSE 0 END, 40.0 + i * 3, 16 FROM d, "
            "(SELECT 2511 AS s UNION ALL SELECT 2512)",
            "WITH RECURSIVE d(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM d WHERE i < 10) "
            "INSERT INTO Flow (SWStationID, FlowTypeID, MeasurementDateTime, FlowValue, Comments, MeasurementTypeID, "
            "IsDubious, MeasuredFlowValue, MeasurementUnitID) "
            "SELECT s, 2, printf('2022-10-%02d 12:00:00', i * 2), 1.5 + i * 0.25 + (s - 2511), '', 1, "
            "CASE WHEN s = 2511 AND i = 5 THEN 1 ELSE 0 END, 1.5 + i * 0.25, 19 FROM d, "
            "(SELECT 2511 AS s UNION ALL SELECT 2513)",
            "INSERT INTO SWSample (ID, SWStationID, SampleDate, IsFieldDuplicate, DataTrackingID) VALUES "
            "(2511001, 2511, '2022-10-02 10:00:00', 0, NULL), (2511002, 2511, '2022-10-09 10:00:00', 0, NULL), "
            "(2511003, 2511, '2022-10-16 10:00:00', 0, NULL), (2511004, 2511, '2022-10-23 10:00:00', 0, NULL), "
            "(2512001, 2512, '2022-10-05 09:30:00', 0, NULL), (2512002, 2512, '2022-10-19 09:30:00', 0, NULL), "
            "(2513001, 2513, '2022-10-12 14:00:00', 0, NULL)",
            "INSERT INTO SWSampleResult (ID, SWSampleID, AnalyteID, IsDubious, ConvertedResultValue, "
            "ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, SourceOrganizationID) VALUES "
            "(2511101, 2511001, 25, 0, 6.5, 0.1, 0, 1, 1), "
            "(2511102, 2511002, 25, 0, -999999, 0.1, 0, 1, 1), "
            "(2511103, 2511003, 25, 1, 14.0, 0.1, 0, 1, 1), "
            "(2511104, 2511004, 25, 0, 11.25, 0.1, 0, 5, 1), "
            "(2511105, 2511002, 25, 0, 8.75, 0.1, 0, 5, 1), "
            "(2511106, 2511001, 49, 0, 120.0, 0.5, 0, 1, 1), "
            "(2511107, 2511003, 49, 0, 135.5, 0.5, 0, 1, 1), "
            "(2512101, 2512001, 25, 0, 3.25, 0.1, 0, 1, 1), "
            "(2512102, 2512002, 25, 0, 4.0, 0.1, 0, 1, 1), "
            "(2512103, 2512001, 49, 0, 98.0, 0.5, 0, 1, 1), "
            "(2513101, 2513001, 25, 0, 9.5, 0.1, 0, 5, 1)",
        };
        // The first failing statement ends the loop, and false makes Fill roll back the earlier
        // ones too.
        for (const char* sql : statements)
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                return false;
        return true;
    });
}
