/*
 * Adds autumn samples with their results for the stations and for a fraction of the wells. Write
 * gives Fill a callback that runs the station writer and then the well writer on one database
 * handle. Both draw from the same generator, so an extra or a missing draw in the first changes
 * the random values of the second. The first step that fails ends the run, and Fill gets false.
 */
#include "dsdemomulticharts.h"

#include "dsdemosites.h"
#include "dsdemoanalytes.h"
#include "dsdemosql.h"
#include "dsdemotimeseries.h"

#include <QDateTime>

using DsDemoSql::Fill;
using DsDemoSql::Stamp;
using DsDemoSql::Statement;

namespace {

// Fixes the second argument of the shared generator, so that this writer passes on the seed alone.
class Rng : public DsDemoSql::Rng
{
public:
    explicit Rng(unsigned seed) : DsDemoSql::Rng(seed, 0xc4a27u) {}
};

// Boron to turbidity (analytes 12 to 20) at a few stations each: station s
// samples analyte 12 + s % 9 in the autumns of 2018 to 2023.
bool WriteStationExtras(sqlite3* db, Rng& rng)
{
    Statement sample(db, "INSERT INTO SWSample (SWStationID, SampleDate) VALUES (?1, ?2)");
    // last_insert_rowid() ties a result to the sample inserted just before it, so no other insert
    // may come between the two steps.
    Statement result(db, "INSERT INTO SWSampleResult (SWSampleID, AnalyteID, ConvertedResultValue, "
                         "ConvertedDetectionLimit, IsDubious, ResultQualifierID, AnalysisTypeID, ResultCode, "
                         "MeasurementMethodID) VALUES (last_insert_rowid(), ?1, ?2, 0.1, 0, 0, 1, 0, 1)");
    bool ok = sample.Valid() && result.Valid();
    for (int s = 1; ok && s <= DsDemoSites::StationCount; ++s) {
        const int analyte = 12 + s % 9;
        for (int year = 2018; ok && year <= 2023; ++year) {
            const QByteArray when = Stamp(QDateTime(QDate(year, 10, 1 + rng.Below(28)), QTime(10, 0)));
            ok = sample.Int(1, s).Text(2, when).Step()
                 && result.Int(1, analyte).Real(2, rng.Below(500) / 10.0).Step();
        }
    }
    return ok;
}

// Nitrate, arsenic and dissolved solids at every fifth well, and one analyte
// of boron to turbidity by the well's id.
bool WriteWellSamples(sqlite3* db, Rng& rng)
{
    Statement sample(db, "INSERT INTO Sample (WellID, SampleDateTime, Comments) VALUES (?1, ?2, '')");
    Statement result(db, "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, "
                         "ConvertedResultValue, ConvertedDetectionLimit) VALUES (?1, ?2, ?3, ?4, ?3, ?4)");
    bool ok = sample.Valid() && result.Valid();
    const double typical[3] = {6, 4, 420};
    for (int w = DsDemoMultiCharts::SampledWellEvery; ok && w <= DsDemoTimeSeries::WellCount;
         w += DsDemoMultiCharts::SampledWellEvery) {
        // Well 5 gets analyte 17, well 10 analyte 13.
        const int own = 12 + w % 9;
        const int samples = 2 + rng.Below(5);
        // With three samples the years are 2016, 2019 and 2022, as n + 1 - samples is 0 for the
        // last one.
        for (int n = 0; ok && n < samples; ++n) {
            // Every third October, the last in the default period.
            const QByteArray when =
                Stamp(QDateTime(QDate(2022 + (n + 1 - samples) * 3, 10, 1 + rng.Below(28)), QTime(9, 0)));
            ok = sample.Int(1, w).Text(2, when).Step();
            // Read once here, since the first result insert changes what the call returns.
            const qint64 id = sqlite3_last_insert_rowid(db);
            for (int a = 0; ok && a < 3; ++a)
                ok = result.Int(1, int(id)).Int(2, DsDemoAnalytes::Sampled[a]).Real(3, typical[a] * (0.3 + rng.Unit() * 1.4)).Real(4, 0.5)
                         .Step();
            ok = ok && result.Int(1, int(id)).Int(2, own).Real(3, rng.Below(200) / 10.0).Real(4, 0.1).Step();
        }
    }
    return ok;
}

} // namespace

bool DsDemoMultiCharts::Write(const QString& projectFile, unsigned seed, QString* error)
{
    Rng rng(seed);
    return Fill(projectFile, error, [&](sqlite3* db) {
        return WriteStationExtras(db, rng) && WriteWellSamples(db, rng);
    });
}
