/*
 * Inserts one fixed table of samples twice, for a well and for a station, and then fills the
 * access columns of the new rows. WriteSite is called with one of its two ids set to 0, and that
 * choice decides which pair of tables it writes. Write notes the next free sample ids before the
 * inserts, so that the updates afterwards reach the new rows alone.
 */
#include "dsdemopiper.h"

#include "dsdemosql.h"
#include "dspiperions.h"

using DsDemoSql::Fill;
using DsDemoSql::NextId;
using DsDemoSql::Statement;

namespace {

// A missing ion has no result row; the service then reports it as -1.
constexpr double None = -1;

struct DemoSample
{
    const char* time;
    const char* comments;
    // mg/L in the order of DsPiperIons::Order: CaCO3, SO4, Cl, Ca, Mg, Na,
    // K, CO3, HCO3.
    double ions[9];
};

// The first sample balances in equivalents: calcium 40.08 mg/L is 2 meq/L and magnesium and sodium
// are 1 each, against about 1 each of sulfate, chloride, carbonate and bicarbonate. An ion given
// as 0 gets a result row with 0, unlike None.
const DemoSample Samples[DsDemoPiper::SamplesPerSite] = {
    {"2022-10-03 09:15:00", "alkalinity as HCO3 and CO3", {None, 48, 35.45, 40.08, 12.155, 22.99, 0, 30.005, 61.01}},
    {"2022-10-17 10:40:00", "alkalinity reported as 0", {0, 0, 35.45, 0, 0, 22.99, 0, None, 122}},
    {"2022-10-31 14:05:00", "no cations reported", {100.09, 48, 35.45, 0, 0, 0, 0, None, None}},
    {"2022-09-01 00:00:00.000", "first moment of the period", {180, 60, 45, 40, 20, 35, 3, 2, 210}},
    {"2022-11-30 23:59:59.000", "last moment of the period", {175, 58, 47, 42, 19, 33, 3, 2, 205}},
    {"2022-08-31 23:59:59.999", "just before the period", {182, 61, 44, 41, 21, 36, 3, 2, 212}},
    {"2022-11-30 23:59:59.001", "just after the period", {178, 59, 46, 39, 20, 34, 3, 2, 208}},
};

// A well's samples are Sample's, a station's SWSample's.
bool WriteSite(sqlite3* db, int well, int station)
{
    Statement wellSample(db, "INSERT INTO Sample (WellID, SampleDateTime, Comments) VALUES (?1, ?2, ?3)");
    Statement wellIon(db, "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, IsNonDetect, "
                          "ConvertedResultValue, ConvertedDetectionLimit) VALUES (?1, ?2, ?3, 0.1, 0, ?3, 0.1)");
    Statement stationSample(db, "INSERT INTO SWSample (SWStationID, SampleDate, Comments) VALUES (?1, ?2, ?3)");
    Statement stationIon(db, "INSERT INTO SWSampleResult (SWSampleID, AnalyteID, ConvertedResultValue, "
                             "ConvertedDetectionLimit, IsNonDetect) VALUES (?1, ?2, ?3, 0.1, 0)");
    // A non-zero well takes precedence. All four statements are prepared, but only the chosen pair
    // is checked and run.
    Statement& sample = well ? wellSample : stationSample;
    Statement& ion = well ? wellIon : stationIon;
    bool ok = sample.Valid() && ion.Valid();
    for (const DemoSample& s : Samples) {
        if (!ok)
            break;
        ok = sample.Int(1, well ? well : station).Text(2, s.time).Text(3, s.comments).Step();
        // Taken before the ion inserts, which change the last row id.
        const int id = int(sqlite3_last_insert_rowid(db));
        for (int i = 0; ok && i < 9; ++i)
            if (s.ions[i] != None)
                ok = ion.Int(1, id).Int(2, DsPiperIons::Order[i]).Real(3, s.ions[i]).Step();
    }
    return ok;
}

} // namespace

bool DsDemoPiper::Write(const QString& projectFile, QString* error)
{
    return Fill(projectFile, error, [](sqlite3* db) {
        // An empty table gives 1 here. Read after WriteSite, the ids would miss the new samples.
        const int first = NextId(db, "SELECT coalesce(max(SampleID), 0) + 1 FROM Sample");
        const int firstStation = NextId(db, "SELECT coalesce(max(ID), 0) + 1 FROM SWSample");
        if (!WriteSite(db, WellID, 0) || !WriteSite(db, 0, StationID))
            return false;
        // The same access columns as the other samples of wells and stations,
        // from the ids alone.
        Statement stationTracking(db, "UPDATE SWSample SET DataTrackingID = CASE WHEN ID % 9 = 8 THEN NULL ELSE "
                                      "1 + ID % 9 END WHERE ID >= ?1");
        Statement stationOrganisation(db, "UPDATE SWSampleResult SET SourceOrganizationID = 1 + SWSampleID % 4 "
                                          "WHERE SWSampleID >= ?1");
        // Both station updates go by the sample id: sample 17 has no tracking id and organisation
        // 2, sample 18 has tracking id 1 and organisation 3.
        return DsDemoSql::WellSampleAccess(db, first)
               && stationTracking.Int(1, firstStation).Step() && stationOrganisation.Int(1, firstStation).Step();
    });
}
