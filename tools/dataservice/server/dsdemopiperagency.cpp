/*
 * Copies the samples of one well, with their results, to the two wells that share a
 * cross-reference id. Write collects the source ids first and then calls CopySample for each pair
 * of target well and sample; a source well without samples counts as a failure.
 */
#include "dsdemopiperagency.h"

#include "dsdemosql.h"

#include <QByteArray>
#include <QList>

using DsDemoSql::Fill;

// Before C++17 the array needs this definition, because the range-for in Write binds a reference
// to it.
constexpr int DsDemoPiperAgency::SharedXrefWells[2];

namespace {

bool Exec(sqlite3* db, const QByteArray& sql)
{
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QList<int> SamplesOf(sqlite3* db, int well)
{
    // The list is also empty when the query cannot be prepared, and Write fails then too.
    QList<int> ids;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT SampleID FROM Sample WHERE WellID = ?1 ORDER BY SampleID", -1, &st, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_int(st, 1, well);
        while (sqlite3_step(st) == SQLITE_ROW)
            ids << sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    return ids;
}

// One sample of the source well, with its results, as a sample of well.
bool CopySample(sqlite3* db, int sample, int well)
{
    const QByteArray from = QByteArray::number(sample);
    // Sample's last column is generated from its time.
    if (!Exec(db, "INSERT INTO Sample (WellID, SWStationID, SampleDateTime, Comments, DataTrackingID, SampleDepth, "
                  "IsFieldDuplicate) SELECT " + QByteArray::number(well) + ", SWStationID, SampleDateTime, Comments, "
                  "DataTrackingID, SampleDepth, IsFieldDuplicate FROM Sample WHERE SampleID = " + from))
        return false;
    // Read at once, as the result inserts below change it.
    const QByteArray to = QByteArray::number(sqlite3_last_insert_rowid(db));
    // A table made by CREATE TABLE AS has no key constraints, so its ids can be set to NULL before
    // the rows go back. Without the DROP the next sample's CREATE would fail.
    return Exec(db, "CREATE TEMP TABLE copied_results AS SELECT * FROM SampleResult WHERE SampleID = " + from)
           && Exec(db, "UPDATE copied_results SET SampleResultID = NULL, SampleID = " + to)
           && Exec(db, "INSERT INTO SampleResult SELECT * FROM copied_results")
           && Exec(db, "DROP TABLE copied_results");
}

} // namespace

bool DsDemoPiperAgency::Write(const QString& projectFile, QString* error)
{
    return Fill(projectFile, error, [](sqlite3* db) {
        const QList<int> samples = SamplesOf(db, SourceWellID);
        if (samples.isEmpty())
            return false;
        for (int well : SharedXrefWells)
            for (int sample : samples)
                if (!CopySample(db, sample, well))
                    return false;
        return true;
    });
}
