/*
 * Opens the project file itself and inserts 72 monthly production periods for the chosen wells in
 * one transaction.
 */
#include "dsdemoproductionviewer.h"

#include <sqlite3.h>

bool DsDemoProductionViewer::Write(const QString& projectFile, QString* error)
{
    sqlite3* db = nullptr;
    // Without the CREATE flag a missing file is an error, not a new empty database.
    bool ok = sqlite3_open_v2(projectFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    // k runs from 0 (January 2018) to 71 (December 2023), and a period ends where the next begins.
    // Well 2004 starts at 12 + 6 * 3 = 30.
    const char* const statements =
        "BEGIN;"
        "WITH RECURSIVE month(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM month WHERE k < 71) "
        "INSERT INTO WellProduction (WellID, StartDateTime, EndDateTime, Volume, WellProductionMethodID, IsDubious, "
        "AuxCode, Comments, DataProviderID) "
        "SELECT w.WellID, strftime('%Y-%m-%d %H:%M:%S', '2018-01-01', '+' || k || ' months'), "
        "strftime('%Y-%m-%d %H:%M:%S', '2018-01-01', '+' || (k + 1) || ' months'), "
        "12 + (w.WellID % 9) * 3 + (k % 12) * 1.5, 1 + k % 3, CASE WHEN k % 17 = 5 THEN 1 ELSE 0 END, 0, "
        "CASE WHEN k % 12 = 0 THEN 'meter read' ELSE '' END, 1 + k % 2 "
        "FROM Well AS w, month WHERE w.WellID > 2000 AND w.WellID % 10 = 4 "
        "AND EXISTS (SELECT 1 FROM GroundwaterElevation AS g WHERE g.WellID = w.WellID);"
        "COMMIT;";
    if (ok)
        ok = sqlite3_exec(db, statements, nullptr, nullptr, &message) == SQLITE_OK;
    // message is null when the open failed; the handle's own text must be read before the close.
    if (!ok && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}
