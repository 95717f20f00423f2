/*
 * Adds fixed flows, samples and results to two existing surface-water stations by running a list
 * of SQL statements in order. Nothing is random here: values come from row counters or are written
 * out. The station rows must be there first, since the opening UPDATE only changes them and
 * succeeds even when it matches none.
 */
#include "dsdemoswviewers.h"

#include "dsdemosql.h"

#include <sqlite3.h>

bool DsDemoSWViewers::Write(const QString& projectFile, QString* error)
{
    return DsDemoSql::Fill(projectFile, error, [](sqlite3* db) {
        // The counter i makes the values. For station 2514 it runs from 0 to 60, 1 September to 31
        // October; i = 10 is the dubious 11 September, with 200 in unit 16 for type 1 and 5.5 in
        // unit 19 for type 2. Document numbers mix text and digits ('D-8', '991'). For station
        // 2521 the hourly flow falls from 60 to 10 over 1,000 hours and climbs back, ending in May
        // 2023.
        const char* const statements[] = {
            "UPDATE SWStation SET AccessModeID = 1, SWQAccessModeID = 1, DataTrackingID = NULL "
            "WHERE SWStationID IN (2514, 2521)",
            // Daily flows of September and October 2022; the 10th of each
            // kind is dubious.
            "WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i < 60) "
            "INSERT INTO Flow (SWStationID, FlowTypeID, MeasurementDateTime, FlowValue, Comments, MeasurementTypeID, "
            "IsDubious, MeasuredFlowValue, MeasurementUnitID, DocNo) "
            "SELECT 2514, t, datetime('2022-09-01', '+' || i || ' days'), "
            "CASE WHEN t = 1 THEN 120.0 + (i % 15) * 8 ELSE 4.0 + (i % 7) * 0.5 END, '', 1, "
            "CASE WHEN i = 10 THEN 1 ELSE 0 END, 0, CASE WHEN t = 1 THEN 16 ELSE 19 END, "
            "CASE WHEN i % 4 = 0 THEN 'D-' || i ELSE CAST(1000 - i AS TEXT) END "
            "FROM d, (SELECT 1 AS t UNION ALL SELECT 2)",
            "WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i < 99999) "
            "INSERT INTO Flow (SWStationID, FlowTypeID, MeasurementDateTime, FlowValue, Comments, MeasurementTypeID, "
            "IsDubious, MeasuredFlowValue, MeasurementUnitID, DocNo) "
            "SELECT 2521, 1, datetime('2012-01-01', '+' || i || ' hours'), 10.0 + abs((i % 2000) - 1000) * 0.05, "
            "'', 1, CASE WHEN i % 997 = 0 THEN 1 ELSE 0 END, 0, 16, CAST(i % 5000 AS TEXT) FROM d",
            "INSERT INTO SWSample (ID, SWStationID, SampleDate, IsFieldDuplicate, DataTrackingID) VALUES "
            "(2514001, 2514, '2022-09-05 10:00:00', 0, NULL), (2514002, 2514, '2022-09-15 10:00:00', 0, NULL), "
            "(2514003, 2514, '2022-09-25 10:00:00', 0, NULL), (2514004, 2514, '2022-10-05 10:00:00', 0, NULL), "
            "(2514005, 2514, '2022-10-15 10:00:00', 0, NULL)",
            "INSERT INTO SWSampleResult (ID, SWSampleID, AnalyteID, IsDubious, ConvertedResultValue, "
            "ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, SourceOrganizationID, ResultCode, "
            "DocNo) VALUES "
            "(2514101, 2514001, 25, 0, 3.2, 0.1, 0, 1, 1, 0, '11'), "
            "(2514102, 2514002, 25, 0, 47.9, 0.1, 0, 1, 1, 1, '7'), "
            "(2514103, 2514003, 25, 0, -999999, 0.1, 1, 1, 1, 0, 'X1'), "
            "(2514104, 2514004, 25, 0, -999999, NULL, 0, 1, 1, 0, '3'), "
            "(2514105, 2514005, 25, 1, 25.0, 0.1, 0, 1, 1, 1, '20'), "
            "(2514106, 2514002, 25, 0, 12.5, 0.1, 0, 2, 1, 0, '5'), "
            "(2514107, 2514004, 25, 0, 18.0, 0.1, 0, 2, 1, 0, '6')",
        };
        // Order matters: the results name sample ids that the statement before them inserts. The
        // first failure stops the run, so later statements never build on missing rows.
        for (const char* sql : statements)
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                return false;
        return true;
    });
}
