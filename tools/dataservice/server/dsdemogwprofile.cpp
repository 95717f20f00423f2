/*
 * Adds production periods to well 9 and reshapes wells 2902 and 2903 for the chart window, running
 * fixed SQL in order through Fill. The wells must exist already, as an UPDATE that finds no row is
 * no error in SQLite.
 */
#include "dsdemogwprofile.h"

#include "dsdemosql.h"

#include <sqlite3.h>

bool DsDemoGwProfile::Write(const QString& projectFile, QString* error)
{
    return DsDemoSql::Fill(projectFile, error, [](sqlite3* db) {
        // The long periods hold one unit of volume per day, so shares are easy to check: the 69 of
        // the first split into 19 for February, 31 for March and 19 for April. The old screens are
        // deleted before intervals 1 and 2 are inserted, so only these two remain.
        const char* const statements[] = {
            "INSERT INTO WellProduction (WellID, StartDateTime, EndDateTime, Volume, WellProductionMethodID, IsDubious, "
            "AuxCode, Comments, DataProviderID) VALUES "
            "(9, '2010-02-10 00:00:00', '2010-04-20 00:00:00', 69.0, 1, 0, 7, 'across a month and a quarter', 1), "
            "(9, '2012-09-15 00:00:00', '2012-10-15 00:00:00', 30.0, 1, 0, 7, 'across the water year', 1), "
            "(9, '2013-05-05 10:00:00', '2013-05-05 10:00:01', 12.5, 2, 0, 7, 'one second', 1), "
            "(9, '2014-06-10 00:00:00', '2014-06-01 00:00:00', 9.0, 2, 0, 7, 'end before start', 1), "
            "(9, '2015-11-01 00:00:00', '2015-11-30 00:00:00', 29.0, 1, 0, 7, 'last', 1)",
            "UPDATE Well SET WellDepth = 0, MaxPerforatedDepth = 250 WHERE WellID = 2902",
            "DELETE FROM WellPerforation WHERE WellID = 2902",
            "INSERT INTO WellPerforation (WellID, IntervalNumber, DepthTop, DepthBottom, Comments) VALUES "
            "(2902, 1, 100, 180, 'upper screen'), (2902, 2, 200, 250, 'lower screen')",
            "UPDATE Well SET GSElevation = NULL WHERE WellID = 2903",
        };
        for (const char* sql : statements)
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                return false;
        return true;
    });
}
