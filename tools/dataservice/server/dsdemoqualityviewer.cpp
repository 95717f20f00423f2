#include "dsdemoqualityviewer.h"

#include <sqlite3.h>

bool DsDemoQualityViewer::Write(const QString& projectFile, QString* error)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(projectFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    const char* const statements =
        "BEGIN;"
        // The administrator marks results; the other demo users do not.
        "INSERT INTO UserInRole (UserID, UserRoleID) VALUES (1, 17);"
        // A few results already marked, dubious or not.
        "UPDATE SampleResult SET NeedAttention = 1 WHERE SampleResultID % 53 = 11;"
        // Analytes of every unit the viewer captions apart (degrees, soil
        // concentrations, radioactivity, odour), a second one drawn with its
        // larger values lower, and their results at every fourth sampled
        // well: three methods, some dubious, some without a value
        // (non-detects), some marked.
        "INSERT INTO Analyte (AnalyteID, Name, UnitID, UnitIDSoil, UnitIDAir, ReverseYAxis) VALUES "
        "(66, 'Water temperature', 9, 9, 9, 0), (67, 'Air temperature at sampling', 10, 10, 10, 0), "
        "(68, 'Gross alpha', 14, 14, 13, 0), (69, 'Odor', 15, 15, 15, 0), (70, 'Lead in sediment', 8, 8, 13, 0), "
        "(71, 'Depth to water at sampling', 98, 98, 13, 1);"
        "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, IsNonDetect, ConvertedResultValue, "
        "ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, AnalysisTypeID, IsDubious, NeedAttention) "
        "SELECT s.SampleID, a.AnalyteID, "
        "CASE WHEN a.AnalyteID IN (68, 70) AND s.SampleID % 13 = 0 THEN NULL "
        "ELSE (a.AnalyteID - 60) * 3 + (s.SampleID % 9) + 0.5 END, "
        "CASE WHEN a.AnalyteID IN (68, 70) THEN 1.0 ELSE NULL END, "
        "CASE WHEN a.AnalyteID IN (68, 70) AND s.SampleID % 13 = 0 THEN 1 ELSE 0 END, "
        "CASE WHEN a.AnalyteID IN (68, 70) AND s.SampleID % 13 = 0 THEN NULL "
        "ELSE (a.AnalyteID - 60) * 3 + (s.SampleID % 9) + 0.5 END, "
        "CASE WHEN a.AnalyteID IN (68, 70) THEN 1.0 ELSE NULL END, "
        "CASE WHEN a.AnalyteID IN (68, 70) AND s.SampleID % 13 = 0 THEN 1 ELSE 0 END, "
        "1 + s.SampleID % 3, 2, CASE WHEN s.SampleID % 17 = 0 THEN 1 ELSE 0 END, "
        "CASE WHEN s.SampleID % 19 = 0 THEN 1 ELSE 0 END "
        "FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID AND r.AnalyteID = 25 "
        "JOIN Analyte AS a ON a.AnalyteID BETWEEN 66 AND 71 WHERE s.WellID % 4 = 1;"
        "COMMIT;";
    if (ok)
        ok = sqlite3_exec(db, statements, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}
