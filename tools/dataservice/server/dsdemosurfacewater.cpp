#include "dsdemosurfacewater.h"

#include "dsdemosql.h"

#include <sqlite3.h>

bool DsDemoSurfaceWater::Write(const QString& projectFile, QString* error)
{
    return DsDemoSql::Fill(projectFile, error, [](sqlite3* db) {
        const char* const statements[] = {
            "UPDATE SWStation SET AccessModeID = 1 + SWStationID % 3, SWQAccessModeID = 1 + (SWStationID * 2) % 3, "
            "OwnerOrganizationId = 1 + SWStationID % 2, "
            "DataTrackingID = CASE WHEN SWStationID % 5 = 0 THEN NULL ELSE SWStationID % 5 END",
            // Tracking of station samples: 6 by user 3 (organisation 2), 7 by
            // user 4 (organisation 1), both of data type 104; 7 belongs to
            // project 1. Samples take tracking 1 to 8 (8: nobody's).
            "INSERT INTO DataTracking (DataTrackingID, DataTypeID, AddedBy, DataManager, DataProcessor) VALUES "
            "(6, 104, 3, 0, 0), (7, 104, 4, 0, 0)",
            "INSERT INTO ProjectDataTracking (ProjectID, DataTrackingID) VALUES (1, 7)",
            "UPDATE SWSample SET DataTrackingID = CASE WHEN ID % 9 = 8 THEN NULL ELSE 1 + ID % 9 END",
            // A sample's results come from one organisation.
            "UPDATE SWSampleResult SET SourceOrganizationID = 1 + SWSampleID % 4",
            "INSERT INTO SWStationAccessControlPro (SWStationID, UserID) VALUES (4, 3), (7, 4), (8, 4), (11, 1), "
            "(14, 3), (20, 3)",
            "INSERT INTO UserInRole (UserID, UserRoleID) VALUES (1, 41), (1, 43), (1, 203), (2, 43), (2, 44), "
            "(2, 203), (2, 204), (3, 42), (3, 204)",
            // Each station drains into the next one of its ten, the last of
            // each ten into station 40.
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 39) "
            "INSERT INTO SWStationLink (FromSWStationID, ToSWStationID) "
            "SELECT i, CASE WHEN i % 10 = 0 THEN 40 ELSE i + 1 END FROM n",
        };
        for (const char* sql : statements)
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                return false;
        return true;
    });
}
