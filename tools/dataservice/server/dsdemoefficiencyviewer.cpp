/*
 * Gives a sample of wells eight yearly pump tests each, then alters two of those wells to serve as
 * edge cases, all in one transaction. A temporary table ranks the chosen wells by id, and both the
 * tests and the later updates read it, so it is dropped last.
 */
#include "dsdemoefficiencyviewer.h"

#include <sqlite3.h>

bool DsDemoEfficiencyViewer::Write(const QString& projectFile, QString* error)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(projectFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    // The rank k counts the chosen wells with a smaller id, so k = 0 is the first. For well 2009
    // the first test falls 2009 % 90 = 29 days after 1 April 2016, on 30 April; its overall
    // efficiency is 52 + 10.5 + 7.5 - 3 = 67 at t = 3 and 58.5 at t = 4. With too few wells the k
    // = 1 or k = 2 lookup is null and that update changes nothing.
    const char* const statements =
        "BEGIN;"
        "CREATE TEMP TABLE EfficiencyWell AS SELECT WellID, "
        "(SELECT count(*) FROM Well AS o WHERE o.WellID > 2000 AND o.WellID % 10 = 9 AND o.WellID < w.WellID) AS k "
        "FROM Well AS w WHERE w.WellID > 2000 AND w.WellID % 10 = 9;"
        "WITH RECURSIVE year(t) AS (SELECT 0 UNION ALL SELECT t + 1 FROM year WHERE t < 7) "
        "INSERT INTO WellEfficiency (WellID, TestDate, DischargePressure, StaticLevel, PumpingLevel, FrictionLoss, "
        "PumpingRate, KWInput, MotorEfficiency, MotorHP, PumpEfficiency, TotalHead, MotorLoad, OverallEfficiency, "
        "DataTrackingID, Comments, IsDubious) "
        "SELECT e.WellID, strftime('%Y-%m-%d %H:%M:%S', '2016-04-01 09:00:00', '+' || t || ' years', "
        "'+' || (e.WellID % 90) || ' days'), 30 + t, 50 + e.WellID % 20, 80 + e.WellID % 30, 1.5 + t * 0.1, "
        "900 + (e.WellID % 7) * 100, 60 + t, 91.5, 75 + e.WellID % 50, 68 - t, 140 + t * 2, 85 + t, "
        "52 + (e.WellID % 13) * 1.5 + (t % 4) * 2.5 - t, 'PT' || e.WellID, "
        "CASE WHEN t = 3 THEN 'pump rebuilt' ELSE '' END, "
        "CASE WHEN e.k = 0 OR (t = 5 AND e.k % 3 = 1) THEN 1 ELSE 0 END "
        "FROM EfficiencyWell AS e, year;"
        "UPDATE Well SET GSElevation = NULL WHERE WellID = (SELECT WellID FROM EfficiencyWell WHERE k = 1);"
        "UPDATE Well SET WellDepth = 0, MinPerforatedDepth = 0, MaxPerforatedDepth = 0 "
        "WHERE WellID = (SELECT WellID FROM EfficiencyWell WHERE k = 2);"
        "DROP TABLE EfficiencyWell;"
        "COMMIT;";
    if (ok)
        ok = sqlite3_exec(db, statements, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}
