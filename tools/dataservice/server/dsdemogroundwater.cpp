#include "dsdemogroundwater.h"

#include <QList>

#include <sqlite3.h>

namespace {
bool Run(sqlite3* db, const QByteArray& sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}
} // namespace

bool DsDemoGroundwater::Write(const QString& projectFile, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(projectFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    const QByteArray agency = QByteArray::number(AgencyUserID);
    const QList<QByteArray> statements = {
        "BEGIN",
        // Who may flag records (besides the demo user, an analyst).
        "INSERT INTO UserInRole (UserID, UserRoleID) VALUES (1, 14), (1, 15)",
        // The agency user of organisation 14 (written with the others) sees
        // every site.
        "INSERT INTO UserInRole (UserID, UserRoleID) VALUES (" + agency + ", 14), (" + agency + ", 33), (" + agency
            + ", 34)",
        // Cross-reference ids of the first wells: one used twice, one that
        // only looks like a generated name, one no sheet may be named, one
        // too long for a sheet name, two wells without (the second gets the
        // generated name "NA_1" that a real id holds already).
        "UPDATE WellAlias SET Alias = 'X4140' WHERE WellAliasSourceID = 12 AND WellID IN (1, 2)",
        "UPDATE WellAlias SET Alias = 'NA_1' WHERE WellAliasSourceID = 12 AND WellID = 3",
        "UPDATE WellAlias SET Alias = 'X4141/B:7' WHERE WellAliasSourceID = 12 AND WellID = 4",
        "UPDATE WellAlias SET Alias = 'X4142-Cache-Creek-Settlement-East' WHERE WellAliasSourceID = 12 AND "
        "WellID = 6",
        "DELETE FROM WellAlias WHERE WellAliasSourceID = 12 AND WellID IN (5, 7)",
        // Volumes between acre-feet and cubic metres.
        "INSERT INTO UnitConversion (FromUnitID, ToUnitID, ConversionFactor) VALUES (103, 99, 1233.48184), "
        "(99, 103, 0.000810713194)",
        // A well kept in metres and cubic metres, one in units without factors.
        "UPDATE Well SET LengthUnitID = 86, VolumeUnitID = 99 WHERE WellID = " + QByteArray::number(MetricWellID),
        "UPDATE Well SET LengthUnitID = 89, VolumeUnitID = 98 WHERE WellID = "
            + QByteArray::number(UnconvertibleWellID),
        // Production periods around the default period (Fall 2022): one
        // straddling it, one of no length inside it, one dubious.
        "INSERT INTO WellProduction (WellID, StartDateTime, EndDateTime, Volume, WellProductionMethodID, IsDubious, "
        "AuxCode, Comments, DataProviderID) VALUES "
        "(20, '2022-08-20 00:00:00', '2022-12-10 00:00:00', 410.5, 1, 0, 7, 'season total', 1), "
        "(20, '2022-10-05 12:00:00', '2022-10-05 12:00:00', 3.25, 2, 0, 7, 'meter read only', 1), "
        "(20, '2022-10-10 00:00:00', '2022-10-20 00:00:00', 9999.0, 1, 1, 7, 'meter fault', 1), "
        "(24, '2022-08-20 00:00:00', '2022-12-10 00:00:00', 122.0, 3, 0, 8, 'season total', 2), "
        "(24, '2022-09-15 08:00:00', '2022-09-15 08:00:00', 1.5, 2, 0, 8, '', 2)",
        // The analytes of the analyte groups.
        "INSERT INTO AnalyteInGroup (AnalyteGroupID, AnalyteID) VALUES (1, 38), (1, 49), (1, 47), (1, 7), (1, 21), "
        "(1, 36), (1, 32), (1, 4), (1, 9), (1, 1), (2, 2), (2, 12), (2, 14), (3, 25), (4, 15), (4, 16), (4, 17), "
        "(5, 13)",
        // A group whose GUID holds a quote: the program must quote it, not
        // paste it, into the SQL that lists its members.
        "INSERT INTO AnalyteGroup (AnalyteGroupID, Name, GUID, Comments) VALUES (6, 'Field parameters', "
        "'7c1e''9a40-quoted-guid', 'Demo group with an awkward GUID')",
        "INSERT INTO AnalyteInGroup (AnalyteGroupID, AnalyteID) VALUES (6, 18), (6, 19)",
        // Screens whose top nobody recorded.
        "UPDATE WellPerforation SET DepthTop = NULL WHERE IntervalNumber = 1 AND WellID IN (7, 21)",
        // Field duplicates, which reports leave out, and results the program
        // has flagged dubious.
        "UPDATE Sample SET IsFieldDuplicate = 1 WHERE SampleID % 37 = 5",
        "UPDATE SampleResult SET IsDubious = 1 WHERE SampleResultID % 41 = 7",
        "COMMIT",
    };
    bool ok = true;
    for (const QByteArray& sql : statements) {
        if (!Run(db, sql, error)) {
            ok = false;
            break;
        }
    }
    if (!ok)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

bool DsDemoGroundwater::WriteNoonRound(const QString& projectFile, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(projectFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    const QList<QByteArray> statements = {
        "BEGIN",
        // A sampling round at and after noon: nitrate measured by two methods
        // on the same sample, and the two analytes the quality workbook heads
        // "[-]" (units 11 and 63; the surface-water report demo adds them).
        "INSERT INTO Sample (WellID, SampleDateTime, Comments, SampleDepth) SELECT WellID, '1990-07-14 12:00:00', "
        "'noon round', 25 FROM Well WHERE WellID IN (3, 6, 9)",
        "INSERT INTO Sample (WellID, SampleDateTime, Comments, SampleDepth) SELECT WellID, '1991-02-20 12:45:00', "
        "'noon round', 25 FROM Well WHERE WellID IN (3, 6, 9)",
        "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, IsNonDetect, ConvertedResultValue, "
        "ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, AnalysisTypeID) "
        "SELECT s.SampleID, m.AnalyteID, m.Value + s.WellID / 10.0, NULL, 0, m.Value + s.WellID / 10.0, NULL, 0, "
        "m.Method, 2 FROM Sample AS s JOIN (SELECT 25 AS AnalyteID, 4.25 AS Value, 1 AS Method UNION ALL "
        "SELECT 25, 4.5, 2 UNION ALL SELECT " + QByteArray::number(UnitElevenAnalyteID) + ", 12.0, 1 UNION ALL SELECT "
            + QByteArray::number(DimensionlessAnalyteID) + ", -0.4, 1) AS m WHERE s.Comments = 'noon round'",
        "COMMIT",
    };
    bool ok = true;
    for (const QByteArray& sql : statements) {
        if (!Run(db, sql, error)) {
            ok = false;
            break;
        }
    }
    if (!ok)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}
