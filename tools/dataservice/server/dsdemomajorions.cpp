/*
 * Gives each well in two counties one to three yearly samples, each with ten results whose cations
 * and anions nearly balance. TypeOf draws a composition once per well, and Write varies it for
 * each sample, working in milliequivalents per litre and converting to milligrams only for
 * storage. The counties and their wells must exist before, or Write fails. The new samples get
 * their access columns in one last step, found by the first id noted at the start.
 */
#include "dsdemomajorions.h"

#include "dsdemoanalytes.h"
#include "dsdemosql.h"

#include <QDateTime>
#include <QList>

#include <cmath>

using DsDemoSql::Fill;
using DsDemoSql::NextId;
using DsDemoSql::Stamp;
using DsDemoSql::Statement;

const char* const DsDemoMajorIons::Counties[2] = {"Sutter", "Yuba"};

namespace {

// Ties the seed to a stream number of its own, so that the same seed gives other draws here than
// in the other writers.
class Rng : public DsDemoSql::Rng
{
public:
    explicit Rng(unsigned seed) : DsDemoSql::Rng(seed, 0x10e5u) {}
};

// Milligrams per milliequivalent.
constexpr double kCa = 20.04, kMg = 12.155, kNa = 22.99, kK = 39.10;
// kCaCO3 states alkalinity as calcium carbonate: 3 meq/L of bicarbonate and carbonate together
// give 150.12 mg/L.
constexpr double kHCO3 = 61.02, kCO3 = 30.0, kSO4 = 48.03, kCl = 35.45, kCaCO3 = 50.04;

// A well's water: its share of each ion in its cations and anions.
struct WaterType
{
    double cations; // meq/L
    double ca, mg, k;  // of the cations; sodium takes the rest
    double hco3, so4;  // of the anions; chloride takes the rest
};

// The ranges leave room for the ions that take the rest. Calcium, magnesium and potassium reach at
// most 0.88, so sodium keeps 12 %; bicarbonate and sulfate also reach 0.88, and carbonate up to
// 0.025 more, so chloride keeps over 9 %. Wider ranges could turn either negative.
WaterType TypeOf(Rng& rng)
{
    WaterType t;
    t.cations = 2.5 + rng.Unit() * 6.0;
    t.ca = 0.30 + rng.Unit() * 0.25;
    t.mg = 0.15 + rng.Unit() * 0.15;
    t.k = 0.01 + rng.Unit() * 0.02;
    t.hco3 = 0.50 + rng.Unit() * 0.20;
    t.so4 = 0.08 + rng.Unit() * 0.10;
    return t;
}

double Round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The fixed order matters because each well takes the next draws. A failed query gives an empty
// list, just as counties without wells do.
QList<int> WellsOf(sqlite3* db)
{
    QList<int> wells;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT w.WellID FROM Well AS w JOIN County AS c ON c.CountyID = w.CountyID WHERE "
                           "c.Name IN (?1, ?2) ORDER BY w.WellID",
                           -1, &st, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_text(st, 1, DsDemoMajorIons::Counties[0], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, DsDemoMajorIons::Counties[1], -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            wells << sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    return wells;
}

} // namespace

bool DsDemoMajorIons::Write(const QString& projectFile, unsigned seed, QString* error)
{
    Rng rng(seed);
    return Fill(projectFile, error, [&](sqlite3* db) {
        const QList<int> wells = WellsOf(db);
        if (wells.isEmpty())
            return false;
        // Must be read before the first insert: it marks where the new samples begin for
        // WellSampleAccess.
        const int first = NextId(db, "SELECT coalesce(max(SampleID), 0) + 1 FROM Sample");
        Statement sample(db, "INSERT INTO Sample (WellID, SampleDateTime, Comments) VALUES (?1, ?2, ?3)");
        // Stored in the analytes' own units, so converted values are the same.
        Statement ion(db, "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, IsNonDetect, "
                          "ConvertedResultValue, ConvertedDetectionLimit) VALUES (?1, ?2, ?3, ?4, ?5, ?3, ?4)");
        bool ok = sample.Valid() && ion.Valid();
        for (int well : wells) {
            if (!ok)
                break;
            const WaterType type = TypeOf(rng);
            // The last sample falls between 5 September and 23 November 2022; with three samples
            // the first lies 730 days before such a day.
            const int count = 1 + rng.Below(3);
            for (int n = 0; ok && n < count; ++n) {
                // Yearly, back from a day of the default period.
                const QDate day = QDate(2022, 9, 5).addDays(rng.Below(80) - 365 * (count - 1 - n));
                ok = sample.Int(1, well).Text(2, Stamp(QDateTime(day, QTime(9 + rng.Below(6), 15))))
                         .Text(3, rng.Below(12) == 0 ? "resampled" : "").Step();
                // Read before the results go in, since each further insert changes the last row
                // id.
                const int id = int(sqlite3_last_insert_rowid(db));
                // The sample's cations, then anions within 3 % of them.
                const double cations = type.cations * (0.9 + rng.Unit() * 0.2);
                const double anions = cations * (0.97 + rng.Unit() * 0.06);
                const double ca = cations * type.ca, mg = cations * type.mg, k = cations * type.k;
                const double na = cations - ca - mg - k;
                // Carbonate is found in about one sample in three; the others still get a row for
                // it, marked as a non-detect.
                const bool carbonateFound = rng.Below(3) == 0;
                const double co3 = carbonateFound ? anions * (0.005 + rng.Unit() * 0.02) : 0.0;
                const double hco3 = anions * type.hco3, so4 = anions * type.so4;
                // Chloride absorbs any carbonate, so the anion total stays as drawn.
                const double cl = anions - hco3 - so4 - co3;
                const double dissolved = ca * kCa + mg * kMg + na * kNa + k * kK + hco3 * kHCO3 * 0.4917
                                         + co3 * kCO3 + so4 * kSO4 + cl * kCl + 15 + rng.Below(20);
                const struct
                {
                    int analyte;
                    double mg;
                    bool nonDetect;
                } results[] = {
                    {DsDemoAnalytes::AlkalinityAsCaCO3, (hco3 + co3) * kCaCO3, false},
                    {DsDemoAnalytes::Sulfate, so4 * kSO4, false},
                    {DsDemoAnalytes::Chloride, cl * kCl, false},
                    {DsDemoAnalytes::Calcium, ca * kCa, false},
                    {DsDemoAnalytes::Magnesium, mg * kMg, false},
                    {DsDemoAnalytes::Sodium, na * kNa, false},
                    {DsDemoAnalytes::Potassium, k * kK, false},
                    {DsDemoAnalytes::Carbonate, co3 * kCO3, !carbonateFound},
                    {DsDemoAnalytes::Bicarbonate, hco3 * kHCO3, false},
                    {DsDemoAnalytes::TotalDissolvedSolids, std::round(dissolved), false},
                };
                for (const auto& r : results) {
                    if (!ok)
                        break;
                    // A non-detect stores 0 with a detection limit of 1.0, a found ion its value
                    // with 0.1. Parameters 3 and 4 each stand twice in the SQL, so one binding
                    // also fills the converted column.
                    ok = ion.Int(1, id).Int(2, r.analyte).Real(3, r.nonDetect ? 0.0 : Round2(r.mg))
                             .Real(4, r.nonDetect ? 1.0 : 0.1).Int(5, r.nonDetect ? 1 : 0).Step();
                }
            }
        }
        // The same access columns as the other samples of wells.
        return ok && DsDemoSql::WellSampleAccess(db, first);
    });
}
