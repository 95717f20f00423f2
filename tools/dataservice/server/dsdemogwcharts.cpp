/*
 * Adds a depth analyte with its results to the project file and moves some existing results to the
 * second measurement method. The SQL runs in order inside one transaction, and the first failure
 * rolls it all back. The depths are derived from the analyte 25 results of wells 3 and 6, so those
 * must be written before; without them no depth is added and no error arises.
 */
#include "dsdemogwcharts.h"

#include <QByteArray>
#include <QList>

#include <sqlite3.h>

bool DsDemoGwCharts::Write(const QString& projectFile, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(projectFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        // SQLite usually hands out a handle even when opening fails; it must be closed, but only
        // after its message has been copied.
        sqlite3_close(db);
        return false;
    }
    const QByteArray depth = QByteArray::number(DepthAnalyteID);
    // Sample 10, for example, gets its sample depth plus 5.5 (2.5 + 10 % 7) by method 1.
    const QList<QByteArray> statements = {
        "BEGIN",
        // Unit 98: feet below ground surface.
        "INSERT INTO Analyte (AnalyteID, Name, UnitID, UnitIDSoil, UnitIDAir, ReverseYAxis) VALUES (" + depth
            + ", 'Depth to first water', 98, 98, 13, 1)",
        // One depth per nitrate sample of the first sampled wells, a few feet
        // below the sampled depth.
        "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, IsNonDetect, ConvertedResultValue, "
        "ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, AnalysisTypeID) "
        "SELECT s.SampleID, " + depth + ", s.SampleDepth + 2.5 + (s.SampleID % 7), NULL, 0, "
        "s.SampleDepth + 2.5 + (s.SampleID % 7), NULL, 0, 1 + (s.SampleID % 2), 2 "
        "FROM SampleResult AS r JOIN Sample AS s ON s.SampleID = r.SampleID WHERE r.AnalyteID = 25 AND s.WellID IN (3, 6)",
        // Nitrate and chloride results measured by the second method too.
        "UPDATE SampleResult SET MeasurementMethodID = 2 WHERE AnalyteID IN (25, 49) AND SampleID % 3 = 0",
        "COMMIT",
    };
    bool ok = true;
    for (const QByteArray& sql : statements) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            ok = false;
            break;
        }
    }
    // After a failed BEGIN there is nothing to roll back; the result of this call is ignored.
    if (!ok)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}
