/*
 * Writes the demo's stations and its station and well samples, each sample with one result row per
 * ion. Two fixed tables say which site is sampled when and which Kind of sample it is; Ions()
 * turns the Kind into concentrations and WriteResults() into rows, adding the dubious and
 * non-detect flags. All of it runs inside one Fill() callback, with statements prepared once and
 * bound anew for each row. A sample must be inserted before its results, because they carry the
 * row id it was given. The first failing step stops the remaining writes.
 */
#include "dsdemochemistry.h"

#include "dsdemosql.h"

using DsDemoSql::Fill;
using DsDemoSql::Statement;

// Before C++17 a static constexpr array that is indexed at run time, as Write() does, also needs
// this definition outside the class.
constexpr int DsDemoChemistry::Wells[5];

namespace {

// A result that is absent.
constexpr double None = -1;

// The first four kinds that differ from Balanced do so in one respect each, so a sample shows a
// single effect. Ions() handles those that change concentrations, WriteResults() the two that
// change flags.
enum Kind {
    Balanced,        // passes both checks
    IonImbalance,    // sodium far above the anions
    TdsLow,          // measured TDS far below the calculated
    TdsMissing,      // no TDS result
    DubiousChloride, // chloride only as a dubious result
    NonDetectCO3,    // balanced, carbonate a non-detect with a limit
};

// mg/L by analyte id.
struct Ion
{
    int analyte;
    double value;
};

// Cations are calcium 2, magnesium 1, sodium 1 and potassium 0.1 meq/L; anions are bicarbonate 3,
// sulfate 1 and chloride 0.1. When a value is changed here, both sums and the TDS under analyte 38
// have to be worked out again, or Balanced no longer holds.
QList<Ion> Ions(Kind kind)
{
    // 4.1 meq/L of cations and of anions; calculated TDS 220.68 mg/L.
    QList<Ion> ions{{1, 150},   {4, 183.03}, {7, 40.08}, {9, 0},   {21, 12.155}, {32, 3.91},
                    {36, 22.99}, {47, 48},    {49, 3.545}, {62, 0}, {65, 0},     {25, 0},
                    {38, 230}};
    for (Ion& ion : ions) {
        // 229.9 mg/L of sodium is 10 meq/L, which makes 13.1 of cations against 4.1 of anions.
        if (kind == IonImbalance && ion.analyte == 36)
            ion.value = 229.9;
        // The extra 206.91 mg/L of sodium lifts the calculated TDS to 427.59, so the measured
        // value rises with it and only the ion balance is off.
        if (kind == IonImbalance && ion.analyte == 38)
            ion.value = 430;
        if (kind == TdsLow && ion.analyte == 38)
            ion.value = 150;
        if (kind == TdsMissing && ion.analyte == 38)
            ion.value = None;
    }
    return ions;
}

// One sample to write; its site counts from 0 and is added to FirstStationID or used as an index
// into Wells.
struct DemoSample
{
    int site; // index of the station or well
    const char* time;
    Kind kind;
};

// Per site: what its samples show.
const DemoSample StationSamples[] = {
    {0, "2022-10-05 10:00:00", Balanced},     {0, "2021-10-05 10:00:00", Balanced},
    {1, "2022-09-10 09:00:00", IonImbalance}, {1, "2022-10-10 09:00:00", Balanced},
    {2, "2022-10-01 11:00:00", DubiousChloride}, {2, "2022-12-01 00:00:00", Balanced},
    {3, "2022-10-15 08:30:00", NonDetectCO3}, {3, "2022-11-15 08:30:00", TdsLow},
    {4, "2022-11-01 14:00:00", TdsMissing},   {5, "2022-10-20 12:00:00", Balanced},
};
// The site indexes Wells, so it must stay within 0 to 4.
const DemoSample WellSamples[] = {
    {0, "2022-09-20 10:30:00", Balanced},     {0, "2020-09-20 10:30:00", Balanced},
    {1, "2022-09-05 10:30:00", IonImbalance}, {1, "2022-10-05 10:30:00", Balanced},
    {2, "2022-10-12 13:00:00", DubiousChloride}, {2, "2022-12-01 00:00:00", Balanced},
    {3, "2022-11-02 09:15:00", TdsLow},       {3, "2022-11-20 09:15:00", NonDetectCO3},
    {4, "2022-10-25 15:45:00", TdsMissing},
};

// Serves stations and wells alike, since both result statements give parameters 1 to 6 the same
// meaning. Stops at the first row that fails, leaving the rows already stepped to the caller.
bool WriteResults(Statement& result, int sample, Kind kind)
{
    for (const Ion& ion : Ions(kind)) {
        // The exact comparison holds because None is assigned as it is and never calculated. The
        // ion gets no row at all, unlike a non-detect, whose row has a null value.
        if (ion.value == None)
            continue;
        const bool nonDetect = kind == NonDetectCO3 && ion.analyte == 9;
        const bool dubious = kind == DubiousChloride && ion.analyte == 49;
        result.Int(1, sample).Int(2, ion.analyte);
        if (nonDetect)
            result.Null(3);
        else
            result.Real(3, ion.value);
        // A non-detect is given the higher limit of 1.0, a measured value 0.1.
        if (!result.Real(4, nonDetect ? 1.0 : 0.1).Int(5, dubious ? 1 : 0).Int(6, nonDetect ? 1 : 0).Step())
            return false;
    }
    return true;
}

} // namespace

bool DsDemoChemistry::Write(const QString& projectFile, QString* error)
{
    return Fill(projectFile, error, [](sqlite3* db) {
        Statement station(db, "INSERT INTO SWStation (SWStationID, Name, Longitude, Latitude, AccessModeID, "
                              "SWQAccessModeID, OwnerOrganizationId) VALUES (?1, ?2, ?3, ?4, 1, ?5, 1)");
        Statement stationSample(db, "INSERT INTO SWSample (SWStationID, SampleDate, DataTrackingID) VALUES (?1, ?2, ?3)");
        Statement stationResult(db, "INSERT INTO SWSampleResult (SWSampleID, AnalyteID, ConvertedResultValue, "
                                    "ConvertedDetectionLimit, IsDubious, IsNonDetect, SourceOrganizationID) VALUES "
                                    "(?1, ?2, ?3, ?4, ?5, ?6, 3)");
        Statement wellSample(db, "INSERT INTO Sample (WellID, SampleDateTime, DataTrackingID) VALUES (?1, ?2, ?3)");
        // Parameters 3 and 4 fill two columns each, and the organization follows from the sample
        // id: sample 6 gets 1 + 6 % 4 = 3.
        Statement wellResult(db, "INSERT INTO SampleResult (SampleID, AnalyteID, ConvertedResultValue, "
                                 "ConvertedDetectionLimit, IsDubious, IsNonDetect, Result, DetectionLimit, "
                                 "SourceOrganizationID) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?3, ?4, 1 + ?1 % 4)");
        bool ok = station.Valid() && stationSample.Valid() && stationResult.Valid() && wellSample.Valid()
                  && wellResult.Valid();
        static const char* const names[] = {"Dry Creek at Ione Road", "Laguna Creek near Elk Grove",
                                            "Mokelumne River at Woodbridge", "Cosumnes River at Michigan Bar",
                                            "Deer Creek near Sloughhouse", "Kern River near Bakersfield"};
        for (int i = 0; ok && i < StationCount; ++i) {
            // The last lies far south of the others; the fifth keeps its
            // samples to those with right 204 (no tracking of its samples).
            const double longitude = i == 5 ? -118.9 : -121.2 + 0.05 * i;
            const double latitude = i == 5 ? 35.4 : 38.35 + 0.03 * i;
            ok = station.Int(1, FirstStationID + i).Text(2, names[i]).Real(3, longitude).Real(4, latitude)
                     .Int(5, i == 4 ? 3 : 1).Step();
        }
        for (const DemoSample& s : StationSamples) {
            if (!ok)
                break;
            stationSample.Int(1, FirstStationID + s.site).Text(2, s.time);
            if (s.site == 4)
                stationSample.Null(3);
            else
                stationSample.Int(3, 1);
            // The row id is read after the sample's step and before WriteResults() inserts rows of
            // its own, which would change it.
            ok = stationSample.Step()
                 && WriteResults(stationResult, int(sqlite3_last_insert_rowid(db)), s.kind);
        }
        // The tracking id goes by well, so the samples of one well share it: sites 0, 2 and 4 get
        // 1, sites 1 and 3 get 2.
        for (const DemoSample& s : WellSamples) {
            if (!ok)
                break;
            // Data tracking 1 (added by the admin) on every other sample.
            ok = wellSample.Int(1, Wells[s.site]).Text(2, s.time).Int(3, 1 + s.site % 2).Step()
                 && WriteResults(wellResult, int(sqlite3_last_insert_rowid(db)), s.kind);
        }
        return ok;
    });
}
