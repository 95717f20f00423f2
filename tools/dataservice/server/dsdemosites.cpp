/*
 * Fills the project database with wells, stream stations, flows, water quality, ion samples and
 * access rows, then completes the weather stations of the climate database. One random generator
 * passes through WriteWells, WriteStations and WriteSamples in that order, so an added or removed
 * draw changes the rows that follow it for the same seed. WriteAccess draws nothing and comes
 * last, because it copies columns that WriteWells sets and updates samples that WriteSamples
 * inserts. Each writer prepares its statements once, checks that they are valid and rebinds them
 * row by row.
 */
#include "dsdemosites.h"

#include "dsdemoanalytes.h"
#include "dsdemosql.h"
#include "dsdemotimeseries.h"
#include "dspiperions.h"

#include <QDateTime>

#include <cmath>

using DsDemoSql::Fill;
using DsDemoSql::Stamp;
using DsDemoSql::Statement;

namespace {

// Fixes the base generator's second argument for this file, so callers pass only the seed.
class Rng : public DsDemoSql::Rng
{
public:
    explicit Rng(unsigned seed) : DsDemoSql::Rng(seed, 0x517e5u) {}
};

// Rough UTM zone 10 coordinates of a point of the valley, for the wells'
// and stations' own coordinate system.
void Utm10(double longitude, double latitude, double* x, double* y)
{
    // A spherical approximation: scale factor times equatorial radius, with x measured from the
    // zone's central meridian at 123 degrees west plus the false easting of 500,000 m. Longitude
    // -122, latitude 38.5 gives x of about 587,085 and y of about 4,284,086. Good enough for demo
    // points, not for surveying.
    const double k = 0.9996 * 6378137.0;
    const double phi = latitude * M_PI / 180.0;
    const double dl = (longitude + 123.0) * M_PI / 180.0;
    *x = 500000.0 + k * dl * std::cos(phi);
    *y = k * phi;
}

const char* const Owners[] = {"Yolo County Flood Control", "Colusa Ag Water", "City of Woodland", "Private",
                              "Reclamation District 108", "Dunnigan Water District"};
const char* const Materials[] = {"PVC", "Steel", "Stainless steel"};
const char* const Types[] = {"Slotted", "Louvered", "Wire-wrapped"};

// Completes the Well rows, which must exist already because they are updated and not inserted, and
// adds each well's site, aliases, lithology, perforations and pump tests. Well and site share one
// number: well w belongs to site w. The loop ends at the first statement that sets ok to false.
bool WriteWells(sqlite3* db, Rng& rng)
{
    Statement site(db, "INSERT INTO WellSite (WellSiteID, OwnerOrganizationID, Longitude, Latitude) "
                       "VALUES (?1, ?2, ?3, ?4)");
    // The parameter numbers jump from 23 to 26; SQLite accepts the gap, and 24 and 25 appear
    // nowhere in the statement.
    Statement well(db, "UPDATE Well SET WellSiteID = ?1, Owner = ?2, AccessModeID = ?3, CoordinateSystemID = 1, "
                       "XCoord = ?4, YCoord = ?5, CountyID = ?6, WellStatusID = ?7, FrequencyID = ?8, "
                       "ManagementZoneID = ?9, WellSiteUseID = ?10, WellSiteTypeID = ?11, XYMethodID = ?12, "
                       "LengthUnitID = ?13, WellDepth = ?14, MinPerforatedDepth = ?15, MaxPerforatedDepth = ?16, "
                       "RPElevation = ?17, GSElevation = ?18, MetricLevel = ?19, ThresholdLevel = ?20, "
                       "CompletionDate = ?21, AuxInt1 = ?22, AuxInt2 = ?23 WHERE WellID = ?26");
    Statement geology(db, "UPDATE WellSite SET BedrockEncountered = ?1, BOAElevation = ?2 WHERE WellSiteID = ?3");
    Statement alias(db, "INSERT INTO WellAlias (WellID, WellAliasSourceID, Alias) VALUES (?1, ?2, ?3)");
    Statement lithology(db, "INSERT INTO WellSiteLithology (WellSiteID) VALUES (?1)");
    Statement perforation(db, "INSERT INTO WellPerforation (WellID, IntervalNumber, DepthTop, DepthBottom, "
                              "OutsideDiameter, InsideDiameter, CasingMaterial, Comments, GravelDepthTop, "
                              "GravelDepthBottom, PerforationType) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    Statement test(db, "INSERT INTO WellEfficiency (WellID, TestDate, DischargePressure, StaticLevel, PumpingLevel, "
                       "FrictionLoss, PumpingRate, KWInput, MotorEfficiency, MotorHP, PumpEfficiency, TotalHead, "
                       "MotorLoad, OverallEfficiency, DataTrackingID, Comments, IsDubious) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
    bool ok = site.Valid() && well.Valid() && geology.Valid() && alias.Valid() && lithology.Valid() && perforation.Valid() && test.Valid();
    for (int w = 1; ok && w <= DsDemoTimeSeries::WellCount; ++w) {
        // Sites 1 to 8 come with the lookup lists; every other well has its own.
        const double longitude = -122.1 + rng.Unit() * 0.7;
        const double latitude = 38.45 + rng.Unit() * 0.75;
        // The coordinates are drawn for the first eight wells too, since their Well rows still
        // need x and y; just the site insert is left out. For the others it must come before the
        // geology update, which looks the site up by its id.
        if (w > 8)
            ok = site.Int(1, w).Int(2, 1 + rng.Below(6)).Real(3, longitude).Real(4, latitude).Step();
        double x = 0, y = 0;
        Utm10(longitude, latitude, &x, &y);
        // Depth runs from 60 to 959 and the perforated range starts at 30 to 60 percent of it.
        // Even the shallowest well, 60 deep, has its top at 36 or higher and its lowest screen end
        // at 50, so the first screen always fits.
        const double depth = 60 + rng.Below(900);
        const double top = depth * (0.3 + rng.Unit() * 0.3);
        const double surface = 10 + rng.Below(120);
        // Several columns hang on the ground surface: the reference point lies 1.5 above it, the
        // metric level 30 to 69 below it and the threshold level 80 to 119 below it, so the
        // threshold is always the lower of the two. Every 25th well has another length unit id.
        // The draws are part of the chain, so moving a bind also changes which random number each
        // column gets.
        well.Int(1, w).Text(2, Owners[rng.Below(6)]).Int(3, 1 + rng.Below(3)).Real(4, x).Real(5, y)
            .Int(6, 1 + rng.Below(3)).Int(7, 1 + rng.Below(4)).Int(8, 1 + rng.Below(3)).Int(9, 1 + rng.Below(2))
            .Int(10, 1 + rng.Below(8)).Int(11, 1 + rng.Below(12)).Int(12, 1 + rng.Below(2))
            .Int(13, w % 25 == 0 ? 86 : 85).Real(14, depth).Real(15, top).Real(16, depth - 10).Real(17, surface + 1.5)
            .Real(18, surface).Real(19, surface - 30 - rng.Below(40)).Real(20, surface - 80 - rng.Below(40))
            .Int(22, 0).Int(23, 0).Int(26, w);
        // Some wells have no known completion date, bedrock or aquifer base.
        if (w % 11 == 0)
            well.Null(21);
        else
            well.Text(21, Stamp(QDateTime(QDate(1950 + rng.Below(70), 1 + rng.Below(12), 1 + rng.Below(28)),
                                          QTime(rng.Below(24), 0))));
        geology.Int(3, w);
        // Where a base elevation is given, it lies at least 50 below the bottom of the well,
        // because depth and 50 are both taken off the surface before the random part.
        if (w % 7 == 0)
            geology.Null(1).Null(2);
        else
            geology.Int(1, rng.Below(3)).Real(2, surface - depth - 50 - rng.Below(300));
        ok = ok && well.Step() && geology.Step();
        // The second alias is for multiples of three; for other wells the left side of the "or" is
        // already true, which counts as success. Well 9 becomes QWA-163 and X4009, well 10 just
        // QWA-170.
        if (ok && w > 8)
            ok = alias.Int(1, w).Int(2, 6).Text(3, "QWA-" + QByteArray::number(100 + w * 7)).Step()
                 && (w % 3 != 0 || alias.Int(1, w).Int(2, 12).Text(3, "X" + QByteArray::number(4000 + w)).Step());
        // Every tenth well has no lithology at all, the others have 2 to 12 rows that carry
        // nothing but the site id.
        const int intervals = w % 10 == 0 ? 0 : 2 + rng.Below(11);
        for (int i = 0; ok && i < intervals; ++i)
            ok = lithology.Int(1, w).Step();
        // Screens lie between the top of the perforated range and 10 ft above
        // the bottom of the well (its deepest perforation), gravel packs 5 ft
        // around them; a screen that would reach deeper is cut short, one
        // that would begin there is not built.
        const int screens = 2 + rng.Below(9);
        const double lowest = depth - 10;
        double screenTop = top;
        // With depth 100 and top 40 the lowest end is 90. A first screen of 20 spans 40 to 60;
        // after a gap of 7 the next starts at 67, and a length of 30 is cut from 97 to 90. The
        // third would start at 99 or deeper, so its bottom minus top is negative and it is
        // skipped. Tops only move down, so once one screen is skipped all later ones are, and the
        // interval numbers stay consecutive from 1.
        for (int i = 1; ok && i <= screens; ++i) {
            const double length = 5 + rng.Below(30);
            const char* material = Materials[rng.Below(3)];
            const char* type = Types[rng.Below(3)];
            const double bottom = qMin(screenTop + length, lowest);
            if (bottom - screenTop >= 1)
                ok = perforation.Int(1, w).Int(2, i).Real(3, screenTop).Real(4, bottom).Real(5, 12.75).Real(6, 12.0)
                         .Text(7, material).Text(8, i == 1 ? "top screen" : "").Real(9, screenTop - 5)
                         .Real(10, bottom + 5).Text(11, type).Step();
            // Moves on by the drawn length and not the cut one, plus a gap of 2 to 21. This also
            // happens for a skipped screen, so each round uses the same four draws.
            screenTop += length + 2 + rng.Below(20);
        }
        // Pump tests every few years on production wells; one well logs a
        // test every day.
        const int tests = w == DsDemoSites::LongEfficiencyWellID ? DsDemoSites::LongEfficiencyTests
                        : w % 5 == 0                             ? 4 + rng.Below(27)
                                                                 : 0;
        // Tests every eleven months up to the fall of 2022, so the default
        // period holds the latest; the daily tests run from 2012 to 2023.
        const QDateTime first = w == DsDemoSites::LongEfficiencyWellID
                                    ? QDateTime(QDate(2012, 6, 1), QTime(9, 0))
                                    : QDateTime(QDate(2022, 10, 3), QTime(9, 0)).addMonths(-11 * qMax(0, tests - 1));
        // Each date is counted from the first test. With four tests the first falls 33 months
        // before 3 October 2022, on 3 January 2020, and the others follow in December 2020,
        // November 2021 and October 2022. Wells without tests never enter the loop.
        for (int t = 0; ok && t < tests; ++t) {
            // Drawn ahead of the row because later values build on earlier ones: the pumping level
            // is at least 10 deeper than the static level, the total head at least 20 above the
            // pumping level's figure, and the pump efficiency is the overall efficiency plus 10.
            const double rate = 400 + rng.Below(1600);
            const double stat = 40 + rng.Below(60);
            const double pumping = stat + 10 + rng.Below(60);
            const double head = pumping + 20 + rng.Below(40);
            const double overall = 35 + rng.Below(400) / 10.0;
            ok = test.Int(1, w)
                     .Text(2, Stamp(w == DsDemoSites::LongEfficiencyWellID ? first.addDays(t) : first.addMonths(t * 11)))
                     .Real(3, 20 + rng.Below(400) / 10.0).Real(4, stat).Real(5, pumping).Real(6, rng.Below(50) / 10.0)
                     .Real(7, rate).Real(8, 20 + rng.Below(1500) / 10.0).Real(9, 88 + rng.Below(70) / 10.0)
                     .Real(10, 40 + rng.Below(160)).Real(11, overall + 10).Real(12, head)
                     .Real(13, 70 + rng.Below(400) / 10.0).Real(14, overall).Text(15, "PT" + QByteArray::number(w))
                     .Text(16, rng.Below(9) == 0 ? "meter replaced" : "").Int(17, rng.Below(40) == 0 ? 1 : 0).Step();
        }
    }
    return ok;
}

// Inserts the stations, each followed by its daily flows and its quarterly quality results. A
// quality sample is shared by the analytes of one station: its id and date follow from station and
// round alone, so the analytes meet in the same SWSample row.
bool WriteStations(sqlite3* db, Rng& rng)
{
    Statement station(db, "INSERT INTO SWStation (SWStationID, Name, Longitude, Latitude, LastUpdateFlow, LastUpdateSWQ, "
                          "CoordinateSystemID, XCoord, YCoord, StationGroupID, StationTypeID, XYMethodID, CountyID, "
                          "NumberOfPhotos, NumberOfDocuments) VALUES (?1, ?2, ?3, ?4, ?5, ?5, 1, ?6, ?7, ?8, ?9, ?10, "
                          "?11, ?12, ?13)");
    Statement flow(db, "INSERT INTO Flow (SWStationID, FlowTypeID, MeasurementDateTime, FlowValue, Comments, "
                       "MeasurementTypeID, IsDubious, DataTrackingID, DocNo, MeasuredFlowValue, MeasurementUnitID) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    // Sample r of station s (ID s * 100 + r) holds the r-th result of every
    // analyte measured that often.
    Statement swSample(db, "INSERT OR IGNORE INTO SWSample (ID, SWStationID, SampleDate) VALUES (?1, ?2, ?3)");
    Statement result(db, "INSERT INTO SWSampleResult (SWSampleID, AnalyteID, ConvertedResultValue, "
                         "ConvertedDetectionLimit, IsDubious, ResultQualifierID, AnalysisTypeID, ResultCode, DocNo, "
                         "Comments, MeasurementMethodID) VALUES (?1, ?2, ?3, 0.1, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    static const char* const rivers[] = {"Sacramento River", "Feather River", "Cache Creek", "Putah Creek",
                                         "Colusa Basin Drain", "Stony Creek", "Butte Creek", "Willow Slough"};
    static const char* const places[] = {"at Knights Landing", "near Colusa", "below Dam", "at Bridge",
                                         "near Woodland"};
    bool ok = station.Valid() && flow.Valid() && swSample.Valid() && result.Valid();
    const QByteArray lastUpdate = DsDemoSites::LastUpdate().toLatin1();
    for (int s = 1; ok && s <= DsDemoSites::StationCount; ++s) {
        const double longitude = -122.0 + rng.Unit() * 0.6;
        const double latitude = 38.5 + rng.Unit() * 0.7;
        double x = 0, y = 0;
        Utm10(longitude, latitude, &x, &y);
        // The first eight stations each get a different river. From the ninth on the rivers
        // repeat, so the station number is added to keep names unique: station 9 is "Sacramento
        // River at Bridge 9".
        ok = station.Int(1, s)
                 .Text(2, QByteArray(rivers[(s - 1) % 8]) + ' ' + places[(s - 1) % 5]
                              + (s > 8 ? " " + QByteArray::number(s) : QByteArray()))
                 .Real(3, longitude).Real(4, latitude).Text(5, lastUpdate).Real(6, x).Real(7, y)
                 .Int(8, 1 + (s - 1) % 3).Int(9, 1 + rng.Below(3)).Int(10, 1).Int(11, 1 + rng.Below(3))
                 .Int(12, rng.Below(4)).Int(13, rng.Below(3)).Step();
        // Stream flows at most stations, effluent and water supply at the last.
        const int flows = s == DsDemoSites::LongFlowStationID ? DsDemoSites::LongFlowRecords : 100 + rng.Below(800);
        // Stations up to 30 have flow type 1; after that even numbers get type 2 and odd ones type
        // 3.
        const int type = s <= 30 ? 1 : 2 + (s % 2);
        // Daily, up to the last day of the default period (fall 2022).
        const QDateTime first = QDateTime(DsDemoSites::LastFlowDay(), QTime(7, 0)).addDays(1 - flows);
        double value = 50 + rng.Below(3000);
        for (int f = 0; ok && f < flows; ++f) {
            // A random walk: each day's flow is 90 to 110 percent of the day before, so the series
            // looks continuous. The floor of 0.5 keeps it from dying away to zero.
            value = qMax(0.5, value * (0.9 + rng.Unit() * 0.2));
            // About one row in ten records its measurement in the other unit, using the cubic feet
            // to cubic metres factor, while FlowValue keeps the unconverted figure. A flow of 1000
            // is then stored as 1000 with a measured value of 28.3168 and unit 81 in place of 16.
            const bool metric = rng.Below(10) == 0;
            const QDateTime when = first.addDays(f);
            ok = flow.Int(1, s).Int(2, type).Text(3, Stamp(when)).Real(4, value)
                     .Text(5, rng.Below(25) == 0 ? "ice at gage" : "").Int(6, 1 + rng.Below(2))
                     .Int(7, rng.Below(60) == 0 ? 1 : 0).Text(8, "FL" + QByteArray::number(when.date().year()))
                     .Text(9, rng.Below(5) == 0 ? "D-" + QByteArray::number(s * 1000 + f) : QByteArray())
                     .Real(10, metric ? value * 0.0283168 : value).Int(11, metric ? 81 : 16).Step();
        }
        for (int analyte = 1; ok && analyte <= 11; ++analyte) {
            // Between 10 and 59 rounds. The number must stay below 100, or the sample ids of one
            // station would run into those of the next.
            const int results = 10 + rng.Below(50);
            for (int r = 0; ok && r < results; ++r) {
                // Quarterly rounds back from the default period: round 0 is
                // of October 2022.
                const int sampleId = s * 100 + r;
                // The first analyte to reach a round creates the sample; for later analytes the id
                // exists and the insert is ignored. Station 3, round 2 is sample 302, taken 182
                // days before 12 October 2022.
                ok = swSample.Int(1, sampleId).Int(2, s)
                         .Text(3, Stamp(QDateTime(QDate(2022, 10, 12).addDays(-r * 91), QTime(11, 0)))).Step();
                result.Int(1, sampleId).Int(2, DsDemoAnalytes::Sampled[analyte - 1])
                    .Real(3, rng.Below(3000) / 10.0).Int(4, rng.Below(40) == 0 ? 1 : 0).Int(5, rng.Below(10) == 0 ? 1 : 0)
                    .Int(6, 1 + rng.Below(2)).Int(7, rng.Below(3)).Text(8, "WQ-" + QByteArray::number(r))
                    .Text(9, rng.Below(12) == 0 ? "field blank" : "");
                // Results older than ten years carry no method.
                if (r < 5) {
                    // The five newest rounds alternate between methods 1 and 2 without a draw. As
                    // there are at least ten rounds, every analyte of every station has recent
                    // results under both methods.
                    result.Int(10, 1 + r % 2);
                } else {
                    // Drawn even for rounds from 40 on, which store no method, so moving that
                    // limit leaves the other random values alone. Round 40 lies 3,640 days back,
                    // on 24 October 2012.
                    const int method = 1 + rng.Below(2);
                    if (r >= 40)
                        result.Null(10);
                    else
                        result.Int(10, method);
                }
                ok = result.Step();
            }
        }
    }
    return ok;
}

// Samples with their major ions; some lack an ion or every carbonate species,
// some report non-detects (with a detection limit) for carbonate.
bool WriteSamples(sqlite3* db, Rng& rng)
{
    // The well and station statements take the same parameters in the same order, which lets one
    // piece of code fill either pair. The tables' differences, such as the id offset, stay inside
    // the SQL text.
    Statement wellSample(db, "INSERT INTO Sample (SampleID, WellID, SampleDateTime, Comments) VALUES (?1, ?2, ?3, ?4)");
    // Stored in the analytes' own units, so converted values are the same.
    Statement wellIon(db, "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, IsNonDetect, "
                          "ConvertedResultValue, ConvertedDetectionLimit) VALUES (?1, ?2, ?3, ?4, ?5, ?3, ?4)");
    // A station's samples are SWSample's, above the ids of its quality samples.
    Statement stationSample(db, "INSERT INTO SWSample (ID, SWStationID, SampleDate, Comments) VALUES (?1 + 100000, ?2, "
                                "?3, ?4)");
    Statement stationIon(db, "INSERT INTO SWSampleResult (SWSampleID, AnalyteID, ConvertedResultValue, "
                             "ConvertedDetectionLimit, IsNonDetect) VALUES (?1 + 100000, ?2, ?3, ?4, ?5)");
    bool ok = wellSample.Valid() && wellIon.Valid() && stationSample.Valid() && stationIon.Valid();
    // Typical concentrations (mg/L) of the ions in DsPiperIons::Order.
    const double typical[9] = {180, 60, 45, 40, 20, 35, 3, 2, 210};
    int id = 0;
    // Writes count yearly samples for a well or, when well is 0, for a station. The id counter
    // runs on through all calls and is never reset. Station samples add 100000 to it, which keeps
    // them clear of the quality samples' station * 100 + round as long as there are fewer than
    // 1000 stations. Failure is passed on through the captured ok, which the calling loops test.
    auto write = [&](int well, int station, int count) {
        for (int n = 0; ok && n < count; ++n) {
            ++id;
            Statement& sample = well ? wellSample : stationSample;
            Statement& ion = well ? wellIon : stationIon;
            ok = sample.Int(1, id).Int(2, well ? well : station)
                     // Yearly, the last in the default period (fall 2022).
                     .Text(3, Stamp(QDateTime(QDate(2022, 9, 1).addDays((n + 1 - count) * 365 + rng.Below(60)),
                                              QTime(10, 30))))
                     .Text(4, rng.Below(10) == 0 ? "resampled" : "").Step();
            // About one sample in eight lacks a single ion; -1 matches no index, so nothing is
            // left out.
            const int missing = rng.Below(8) == 0 ? rng.Below(9) : -1;
            const bool noCarbonate = rng.Below(15) == 0;
            for (int i = 0; ok && i < 9; ++i) {
                const int analyte = DsPiperIons::Order[i];
                const bool carbonate = analyte == DsPiperIons::AlkalinityAsCaCO3 || analyte == DsPiperIons::Carbonate
                                    || analyte == DsPiperIons::Bicarbonate;
                if (i == missing || (carbonate && noCarbonate))
                    continue;
                // Just carbonate can be a non-detect, about one time in three. It is stored as 0
                // with the detection limit of 1; a detected ion gets 40 to 160 percent of its
                // typical value, so 72 to 288 for the first one.
                const bool nonDetect = analyte == DsPiperIons::Carbonate && rng.Below(3) == 0;
                ok = ion.Int(1, id).Int(2, analyte).Real(3, nonDetect ? 0.0 : typical[i] * (0.4 + rng.Unit() * 1.2))
                         .Real(4, 1.0).Int(5, nonDetect ? 1 : 0).Step();
            }
        }
    };
    // Every third well gets 6 to 14 samples. The wells go first, so their ids start at 1 without a
    // gap.
    for (int w = 3; ok && w <= DsDemoTimeSeries::WellCount; w += 3)
        write(w, 0, 6 + rng.Below(9));
    for (int s = 1; ok && s <= DsDemoSites::StationCount; ++s)
        write(0, s, 12);
    return ok;
}

// Who may see which well and sample. Derived from the ids alone, so the
// random rows above stay as they were. The sites take their wells' access
// mode and zone; tracked data, grants, zones and organisations differ per
// user, so that every demo user sees a different set of wells:
//   user 1 (admin, organisation 1): rights 31, 32 and 33
//   user 2 (demo, organisation 1): rights 33, 34, 103 and 104 (every well)
//   user 3 (viewer, organisation 2): right 32
//   user 4 (former, organisation 1): none of them
bool WriteAccess(sqlite3* db)
{
    // The statements run in this order and stop at the first failure. Remainders spread the
    // tracking ids: site 6 gets 1, site 4 gets 5 and site 5 gets none. For the groundwater quality
    // mode, well 5 gives 35 % 3 = 2 and so mode 3. The updates reach only rows that exist by now,
    // so samples inserted later would have no tracking id or source organisation from here.
    const char* const statements[] = {
        "UPDATE WellSite SET AccessModeID = (SELECT w.AccessModeID FROM Well AS w WHERE w.WellSiteID = "
        "WellSite.WellSiteID), ManagementZoneID = (SELECT w.ManagementZoneID FROM Well AS w WHERE w.WellSiteID = "
        "WellSite.WellSiteID), DataTrackingID = CASE WHEN WellSiteID % 6 = 5 THEN NULL ELSE 1 + WellSiteID % 6 END",
        "UPDATE Well SET GWQAccessModeID = 1 + (WellID * 7) % 3",
        "INSERT INTO DataTracking (DataTrackingID, DataTypeID, AddedBy, DataManager, DataProcessor) VALUES "
        "(1, 1, 1, 0, 0), (2, 1, 0, 2, 0), (3, 2, 0, 0, 3), (4, 1, 3, 1, 0), (5, 2, 4, 0, 0)",
        "INSERT INTO ProjectDataTracking (ProjectID, DataTrackingID) VALUES (1, 3), (2, 5)",
        "INSERT INTO WellAccessControlPro (UserID, WellID) SELECT 3, WellID FROM Well WHERE WellID % 7 = 0 AND "
        "WellID <= 140",
        "INSERT INTO WellAccessControlPro (UserID, WellID) VALUES (1, 12), (1, 24), (4, 30)",
        "INSERT INTO WellAccessControl (UserID, ManagementZoneID) VALUES (1, 2), (3, 1), (4, 1)",
        "INSERT INTO UserInRole (UserID, UserRoleID) VALUES (1, 31), (1, 32), (1, 33), (2, 33), (2, 34), "
        "(2, 103), (2, 104), (3, 32)",
        "UPDATE Sample SET DataTrackingID = CASE WHEN SampleID % 7 = 6 THEN NULL ELSE 1 + SampleID % 7 END",
        "UPDATE SampleResult SET SourceOrganizationID = 1 + SampleResultID % 4",
    };
    for (const char* sql : statements)
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    return true;
}

} // namespace

bool DsDemoSites::Write(const QString& projectFile, const QString& climateFile, unsigned seed, QString* error)
{
    Rng rng(seed);
    // The order of the four writers is fixed by the shared generator and by what WriteAccess
    // reads. The first to return false keeps the rest from running, and the climate database is
    // then left untouched.
    if (!Fill(projectFile, error, [&](sqlite3* db) { return WriteWells(db, rng) && WriteStations(db, rng) && WriteSamples(db, rng) && WriteAccess(db); }))
        return false;
    // Needs stations 1 to 5 to be present: SQLite does not treat an update that matches no row as
    // an error. Nothing here is random, so this part does not depend on the seed.
    return Fill(climateFile, error, [&](sqlite3* db) {
        Statement station(db, "UPDATE WeatherStation SET NetworkID = ?1, ElevationUnitID = ?2, Active = ?3, "
                              "StationTypeID = ?4, NetworkStationID = ?5, WMOID = ?6, WBANID = ?7, NWSID = ?8, "
                              "Country = 'US', State = 'CA', County = ?9, Network = ?10, ConnectDate = ?11, "
                              "DisconnectDate = ?12, OperatingAgency = ?13 WHERE StationID = ?14");
        static const char* const counties[] = {"Yolo", "Yolo", "Colusa", "Monterey", "Monterey"};
        bool ok = station.Valid();
        for (int s = 1; ok && s <= 5; ++s) {
            // The stations differ on purpose in a few columns: the third has Active -1, the fifth
            // has Active 0 together with a disconnect date, and the fourth alone has WMO and WBAN
            // ids. The others hold empty texts there, not NULL.
            station.Int(1, 1).Int(2, 86).Int(3, s == 3 ? -1 : s == 5 ? 0 : 1).Int(4, 1)
                .Text(5, "USC0004" + QByteArray::number(2290 + s)).Text(6, s == 4 ? "72491" : "")
                .Text(7, s == 4 ? "23233" : "").Text(8, "CA" + QByteArray::number(s)).Text(9, counties[s - 1])
                .Text(10, "ghcnd").Text(11, "1/1/1948").Text(12, s == 5 ? "12/31/2015" : "")
                .Text(13, "NOAA National Centers for Environmental Information").Int(14, s);
            ok = station.Step();
        }
        return ok;
    });
}
