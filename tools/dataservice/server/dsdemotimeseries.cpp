/*
 * Generates the groundwater history of the demo wells and, in a second call, picks one level per
 * well for the default periods. The first call opens the database itself and does its work in one
 * transaction: for each well it inserts the well row, then its levels, and for some wells
 * production and water quality. One random generator serves the whole loop, so an added or removed
 * draw changes the values that follow. The second call reads the levels table, so it belongs after
 * the writers of levels.
 */
#include "dsdemotimeseries.h"

#include "dsdemoanalytes.h"
#include "dsdemosql.h"

#include <QDateTime>

#include <sqlite3.h>

#include <cmath>

namespace {

using DsDemoSql::Stamp;
using DsDemoSql::Statement;

// Fixes the second argument of the base generator, so code here passes only the seed.
class Rng : public DsDemoSql::Rng
{
public:
    explicit Rng(unsigned seed) : DsDemoSql::Rng(seed, 0x5eedu) {}
};

// Well 1 gets its fixed count without a draw, wells 2 to 6 at least 20,000 and the rest at least
// 20. The loop in Write divides the time span by this count, so it must stay above zero.
int LevelCount(int well, Rng& rng)
{
    if (well == DsDemoTimeSeries::LongWellID)
        return DsDemoTimeSeries::LongWellLevels;
    if (well <= 6)
        return 20000 + rng.Below(10000);
    return 20 + rng.Below(400);
}

} // namespace

bool DsDemoTimeSeries::Write(const QString& projectFile, unsigned seed, QString* error)
{
    sqlite3* db = nullptr;
    // Without the create flag a missing project file is an error, not a new empty database. SQLite
    // can hand out a connection even when opening fails, so the message is read first and the
    // connection then closed.
    if (sqlite3_open_v2(projectFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    // One transaction spares SQLite a commit for each of the many thousand inserts, and lets a
    // failure undo them together.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = true;
    {
        // The statements live in this inner block so that their destructors run before the
        // transaction ends and the connection closes; SQLite will not close a connection that
        // still has unfinalized statements.
        Rng rng(seed);
        Statement well(db, "INSERT INTO Well (WellID, WellName, WellSiteID, LastUpdateGWL, LastUpdateGWQ, "
                           "LastUpdateGWP) VALUES (?1, ?2, ?3, ?4, ?4, ?4)");
        Statement level(db, "INSERT INTO GroundwaterElevation (WellID, MeasurementDateTime, GWLElevation, Depth, "
                            "WellActivityID, IsDubious, IsEDD, AuxCode, Comments, DataTrackingID, VerticalDatumID, "
                            "AuxValue, AuxTag) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, ?9, 2, 0, 0)");
        Statement production(db, "INSERT INTO WellProduction (WellID, StartDateTime, EndDateTime, Volume, "
                                 "WellProductionMethodID, IsDubious, AuxCode, Comments, DataProviderID) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, 0, 0, '', ?6)");
        // A well's water-quality record is one sample with one result; the
        // sample ids start above those of the Piper samples written later.
        Statement sample(db, "INSERT INTO Sample (SampleID, WellID, SampleDateTime, Comments, SampleDepth) "
                             "VALUES (?1, ?2, ?3, ?4, ?5)");
        // Parameters 3 and 6 each fill two columns, so the raw and converted result are equal, and
        // so are the two limits.
        Statement quality(db, "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, IsNonDetect, "
                              "ConvertedResultValue, ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, "
                              "AnalysisTypeID) VALUES (?1, ?2, ?3, ?6, ?4, ?3, ?6, ?5, 1, 2)");
        // Raised before each use, so the first sample gets 600001.
        int sampleId = DsDemoTimeSeries::FirstQualitySampleID;
        ok = well.Valid() && level.Valid() && production.Valid() && sample.Valid() && quality.Valid();
        const QByteArray lastUpdate = LastUpdate().toLatin1();
        const QDateTime origin(QDate(1960, 1, 1), QTime(8, 0));
        for (int w = 1; ok && w <= WellCount; ++w) {
            ok = well.Int(1, w).Text(2, "QW-" + QByteArray::number(1000 + w)).Int(3, 1 + (w - 1) % 8)
                     .Text(4, lastUpdate).Step();
            const int levels = LevelCount(w, rng);
            // Levels spread over the decades up to 2024, closer together for
            // the long (transducer) records.
            const qint64 span = origin.secsTo(QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
            // The span is about 2.03 billion seconds: 100,000 levels lie some 5.6 hours apart, 100
            // levels some 235 days. Dividing by the count keeps the last level one step short of
            // April 2024.
            const qint64 step = qMax<qint64>(60, span / levels);
            const double surface = 80 + rng.Below(400);
            double depth = 20 + rng.Below(80);
            for (int i = 0; ok && i < levels; ++i) {
                // A random walk: each depth starts from the one before, which gives a smooth curve
                // instead of noise. The bounds hold the walk itself, not the season added below.
                depth = qBound(2.0, depth + (rng.Unit() - 0.5) * 0.8, 300.0);
                // A yearly sine wave of 3 up and down, with step * i as the time since 1960. It is
                // added to the depth and taken from the elevation, so the two still sum to the
                // surface: surface 100, depth 30 and season 2 give elevation 68 and depth 32.
                // Multiplying i by the floating-point factor first keeps the product out of
                // integer range limits.
                const double seasonal = 3.0 * std::sin(i * 6.2831853 * step / (365.25 * 86400));
                ok = level.Int(1, w).Text(2, Stamp(origin.addSecs(step * i)))
                         .Real(3, surface - depth - seasonal).Real(4, depth + seasonal)
                         .Int(5, rng.Below(20) == 0 ? 3 : 1).Int(6, rng.Below(50) == 0 ? 1 : 0)
                         .Int(7, rng.Below(10) == 0 ? 1 : 0).Text(8, rng.Below(30) == 0 ? "pump running" : "")
                         .Text(9, "DT" + QByteArray::number(w)).Step();
            }
            if (ok && w % 4 == 0) {
                const QDate start(2004, 1, 1);
                // 240 months run from January 2004 to December 2023, each ending at the moment the
                // next begins, so there are no gaps.
                for (int m = 0; ok && m < 240; ++m)
                    ok = production.Int(1, w).Text(2, Stamp(QDateTime(start.addMonths(m), QTime(0, 0))))
                             .Text(3, Stamp(QDateTime(start.addMonths(m + 1), QTime(0, 0))))
                             .Real(4, 20 + rng.Below(2000) / 10.0).Int(5, 1 + rng.Below(3))
                             .Int(6, 1 + rng.Below(4)).Step();
            }
            if (ok && w % 3 == 0) {
                for (int analyte = 1; ok && analyte <= 5; ++analyte) {
                    const int samples = 10 + rng.Below(30);
                    // Dates count back from the last sample: with 10 samples, s = 9 falls on 4
                    // October 2022 and s = 0 lies 1,080 days earlier, on 20 October 2019.
                    for (int s = 0; ok && s < samples; ++s) {
                        const bool nonDetect = rng.Below(8) == 0;
                        ++sampleId;
                        ok = sample.Int(1, sampleId).Int(2, w)
                                 // Every 120 days, the last in the default period.
                                 .Text(3, Stamp(QDateTime(QDate(2022, 10, 4).addDays((s + 1 - samples) * 120),
                                                          QTime(10, 0))))
                                 .Text(4, nonDetect ? "below the detection limit" : "").Real(5, 20.0 + 5 * (s % 4))
                                 .Step();
                        // Without its sample row the result would refer to nothing.
                        if (!ok)
                            break;
                        // A non-detect has no value; every other one has no limit either.
                        Statement& result = nonDetect ? quality.Null(3) : quality.Real(3, rng.Below(5000) / 10.0);
                        result.Int(1, sampleId).Int(2, DsDemoAnalytes::Sampled[analyte - 1]).Int(4, nonDetect ? 1 : 0).Int(5, nonDetect ? 3 : 0);
                        // The limit is null only for non-detects at odd s: a non-detect at s = 3
                        // has none, one at s = 4 has 0.1. Detected results carry 0.1 as well.
                        if (nonDetect && s % 2 == 1)
                            result.Null(6);
                        else
                            result.Real(6, 0.1);
                        ok = result.Step();
                    }
                }
            }
        }
    }
    // The message has to be read before the ROLLBACK below, whose own outcome would replace it.
    if (!ok && error)
        *error = projectFile + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

// Grouping by period and well leaves one row even when several projects share a default period.
// The elevation belongs to the latest date only while MAX is the single minimum or maximum in the
// query; a second one would leave the source row open. A well with no usable level in the period
// gets no row.
bool DsDemoTimeSeries::WritePeriodLevels(const QString& projectFile, QString* error)
{
    return DsDemoSql::Fill(projectFile, error, [](sqlite3* db) {
        // The latest level of each well that is not dubious, in each
        // project's default period (SQLite takes the other columns from the
        // row of the maximum).
        return sqlite3_exec(db,
                            "INSERT INTO GWLByTimePeriod (TimePeriodID, WellID, GWLElevation, GWLDateTime) "
                            "SELECT t.TimePeriodID, g.WellID, g.GWLElevation, MAX(g.MeasurementDateTime) "
                            "FROM ProjectTimePeriod AS pt JOIN TimePeriod AS t ON t.TimePeriodID = pt.TimePeriodID "
                            "JOIN GroundwaterElevation AS g ON g.MeasurementDateTime BETWEEN t.StartDate AND t.EndDate "
                            "WHERE pt.IsDefault = 1 AND g.IsDubious = 0 AND g.GWLElevation IS NOT NULL "
                            "GROUP BY t.TimePeriodID, g.WellID",
                            nullptr, nullptr, nullptr)
               == SQLITE_OK;
    });
}
