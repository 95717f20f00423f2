/*
 * Adds units, conversions, two analytes, January 2021 flows and samples with results for stations
 * 60 and 65 to a project file. The statements run in order inside one DsDemoSql::Fill transaction,
 * so the file gets either the whole set or none of it. Rows come before those that refer to them:
 * unit 63 before the analytes measured in it, the samples before their results.
 * DsDemoSurfaceWater::Write has to run earlier, because its updates by id would give these
 * untracked samples a tracking and put station 62 back in access mode 3.
 */
#include "dsdemoswreports.h"

#include "dsdemosql.h"

#include <sqlite3.h>

// Sample and result ids are fixed numbers, not taken from DsDemoSql::NextId, so the results can
// name their samples directly; a new result must use a sample id from the list above it.
bool DsDemoSWReports::Write(const QString& projectFile, QString* error)
{
    return DsDemoSql::Fill(projectFile, error, [](sqlite3* db) {
        // Commas separate the statements, while neighbouring literals without one join into a
        // single statement. In the generated flows the station id is part of the value: day 4 at
        // station 60 stores 100 + 10 + 60 = 170, measured 104, with measurement type 1 and the
        // dubious mark; odd days get type 2. Samples 2000003 and 2000004 share station and time
        // and differ in the field duplicate flag, while 2000005 and 2000006 share only the day.
        const char* const statements[] = {
            "INSERT INTO Unit (UnitID, Name, Abbreviation, UnitTypeID) VALUES (16, 'cubic feet per second', 'cfs', 4), "
            "(19, 'million gallons per day', 'MGD', 4), (81, 'cubic metres per second', 'm^3/sec', 4), "
            "(63, 'dimensionless', '-', 5)",
            "INSERT INTO UnitConversion (FromUnitID, ToUnitID, ConversionFactor) VALUES (16, 19, 0.646317), "
            "(16, 81, 0.0283168)",
            "INSERT INTO Analyte (AnalyteID, Name, UnitID, UnitIDSoil, UnitIDAir) VALUES "
            "(31, 'Sodium adsorption ratio', 63, 8, 13), (33, 'Saturation index', 11, 8, 13)",
            // Flows of January 2021: daily stream flows at 00:00, one later
            // on the 10th, dubious ones, effluent and a type no window shows.
            "WITH RECURSIVE d(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM d WHERE i < 12) "
            "INSERT INTO Flow (SWStationID, FlowTypeID, MeasurementDateTime, FlowValue, Comments, MeasurementTypeID, "
            "IsDubious, MeasuredFlowValue, MeasurementUnitID) "
            "SELECT s, 1, printf('2021-01-%02d 00:00:00', i), 100.0 + i * 2.5 + s, '', 1 + i % 2, "
            "CASE WHEN i = 4 THEN 1 ELSE 0 END, 100.0 + i, 16 FROM d, (SELECT 60 AS s UNION ALL SELECT 65)",
            "INSERT INTO Flow (SWStationID, FlowTypeID, MeasurementDateTime, FlowValue, Comments, MeasurementTypeID, "
            "IsDubious, MeasuredFlowValue, MeasurementUnitID) VALUES "
            "(60, 1, '2021-01-10 12:30:00', 999.5, 'after 00:00 of the last day', 1, 0, 999.5, 16), "
            "(60, 2, '2021-01-02 00:00:00', 3.25, '', 2, 0, 3.25, 19), "
            "(60, 2, '2021-01-03 06:15:30', 4.5, '', 0, 0, 4.5, 19), "
            "(60, 2, '2021-01-05 00:00:00', 77.0, 'dubious', 1, 1, 77.0, 19), "
            "(60, 3, '2021-01-04 00:00:00', 55.0, 'water supply', 1, 0, 55.0, 19), "
            "(65, 2, '2021-01-06 00:00:00', 8.75, '', 1, 0, 8.75, 19)",
            // Samples: station 60 open to everybody, station 65 in
            // water-quality access mode 2; neither tracked.
            "INSERT INTO SWSample (ID, SWStationID, SampleDate, IsFieldDuplicate, DataTrackingID) VALUES "
            "(2000001, 60, '2021-01-05 10:30:00', 0, NULL), (2000002, 60, '2021-01-05 10:30:00', 0, NULL), "
            "(2000003, 60, '2021-01-08 00:00:00', 0, NULL), (2000004, 60, '2021-01-08 00:00:00', 1, NULL), "
            "(2000005, 60, '2021-01-10 09:00:00', 0, NULL), (2000006, 60, '2021-01-10 00:00:00', 0, NULL), "
            "(2000007, 65, '2021-01-06 11:00:00', 0, NULL)",
            "UPDATE SWStation SET SWQAccessModeID = 2, AccessModeID = 1 WHERE SWStationID = 65",
            "UPDATE SWStation SET SWQAccessModeID = 1, AccessModeID = 1 WHERE SWStationID IN (60, 62)",
            "INSERT INTO SWSampleResult (ID, SWSampleID, AnalyteID, IsDubious, ConvertedResultValue, "
            "ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, SourceOrganizationID) VALUES "
            // 01/05 10:30, method 1: nitrate twice (the later stays), chloride
            // not detected with a limit, pH without value or limit.
            "(3000001, 2000001, 25, 0, 4.12345, 0.1, 0, 1, 1), "
            "(3000002, 2000002, 25, 0, 5.6789, 0.1, 0, 1, 1), "
            "(3000003, 2000001, 49, 0, NULL, 0.5, 1, 1, 1), "
            "(3000004, 2000001, 19, 0, NULL, NULL, 2, 1, 1), "
            // The same date by method 2.
            "(3000005, 2000001, 31, 0, 2.25, NULL, 0, 2, 1), "
            "(3000006, 2000003, 33, 0, -0.4444, NULL, 0, 2, 1), "
            "(3000007, 2000004, 25, 0, 99.0, NULL, 0, 1, 1), "
            "(3000008, 2000003, 49, 1, 88.0, NULL, 0, 1, 1), "
            "(3000009, 2000005, 25, 0, 6.5, NULL, 0, 1, 1), "
            "(3000010, 2000006, 25, 0, 7.25, NULL, 0, 1, 1), "
            "(3000011, 2000007, 25, 0, 3.5, NULL, 0, 1, 1)",
        };
        // No message pointer is passed, because Fill reads sqlite3_errmsg from this same
        // connection once the lambda returns false. Another call on db before that return could
        // replace the message.
        for (const char* sql : statements)
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                return false;
        // Fill commits only on true, so this must stay behind the last statement.
        return true;
    });
}
