/*
 * Fills the GeoTracker database with demo wells, water levels, sample results and tank facilities
 * inside one callback handed to Fill. It reads the cleanup sites first, since wells and facilities
 * take their global ids and places from them, then updates the older wells, adds new wells group
 * by group, one site to a group, and ends with the facilities. Everything random comes from two
 * seeded streams, so the data depends on the order of the draws: one draw more or less shifts all
 * later ones of that stream. A failed step clears ok, which ends the loops.
 */
#include "dsdemogtwells.h"

#include "dsdemoclimate.h"
#include "dsdemosql.h"

#include <QByteArray>
#include <QDate>
#include <QList>

#include <cmath>

using DsDemoSql::Fill;
using DsDemoSql::Rng;
using DsDemoSql::Stamp;
using DsDemoSql::Statement;

namespace {

// What wells and facilities borrow from a cleanup site: the global id that ties them to it and the
// point they are scattered around.
struct Site
{
    QByteArray globalID;
    double longitude = 0;
    double latitude = 0;
};

// Write repeats the lengths of these four lists as plain bounds (8, 10, 5 and 10). A list made
// shorter without its bound would be read past its end, and entries added without it would not be
// used.
const char* const kCounties[] = {"Sacramento", "Yolo", "Sutter", "Yuba", "Colusa", "Solano", "Placer", "Butte"};
const char* const kBusinesses[] = {"Valley Fuel Stop", "O'Brien Auto Care", "Smith & Sons Garage", "Quick Mart #12",
                                   "Riverside Cardlock", "Depot Park Fleet Yard", "Capitol Transit Shop",
                                   "Delta Farms Supply", "Sunrise Gas & Wash", "County Road Maintenance"};
const char* const kAgencies[] = {"Sacramento County EMD", "Yolo County EHD", "Sutter County EH", "Placer County EH",
                                 "Solano County EH"};
const char* const kCities[] = {"Sacramento", "Davis", "Woodland", "Yuba City", "Marysville", "Colusa",
                               "Dixon", "Vacaville", "Chico", "Lodi"};

// Month/day/year text without leading zeros, such as 2/5/2019 from the draws 1, 4 and 19. The day
// stops at 28 so that it exists in every month; the years run from 2000 to 2023.
QByteArray Date(Rng& rng)
{
    return QByteArray::number(1 + rng.Below(12)) + '/' + QByteArray::number(1 + rng.Below(28)) + '/'
         + QByteArray::number(2000 + rng.Below(24));
}

// Ordered by SiteID, because Write picks sites by their position in the list: another order would
// move the wells even with the same seed. A query that cannot be prepared gives an empty list,
// which Write turns into a failure.
QList<Site> ReadSites(sqlite3* db)
{
    QList<Site> sites;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT GlobalID, longitude, latitude FROM site ORDER BY SiteID", -1, &st, nullptr)
        != SQLITE_OK)
        return sites;
    // The text SQLite returns lasts only until the next step, so QByteArray's copy of it is
    // needed.
    while (sqlite3_step(st) == SQLITE_ROW)
        sites << Site{QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                      sqlite3_column_double(st, 1), sqlite3_column_double(st, 2)};
    sqlite3_finalize(st);
    return sites;
}

// A field point name: most plain, some with an apostrophe, "&" or "#".
QByteArray WellName(int well, int member)
{
    const QByteArray n = QByteArray::number(member + 1);
    // The tests run in order and the first match wins: well 53 becomes O'Neil, well 57 A&B and
    // well 64 the name with "#".
    if (well % 50 == 3)
        return "O'Neil MW-" + n;
    if (well % 53 == 4)
        return "A&B MW-" + n;
    if (well % 59 == 5)
        return "MW #" + n;
    // Wells whose id divides by 3 get EW-, the others MW-. The number is the place within the
    // group, so names repeat from site to site.
    return (well % 3 ? "MW-" : "EW-") + n;
}

} // namespace

bool DsDemoGTWells::Write(const QString& geotrackerFile, unsigned seed, QString* error)
{
    return Fill(geotrackerFile, error, [seed](sqlite3* db) {
        Rng rng(seed, 0x6774u);
        // The recent levels and results of the wells below, drawn from a
        // stream of their own so that the rest of the demo stays as it is.
        Rng recent(seed, 0x6775u);
        // Starts far above the other tracking counter, so that the numbers of the recent records
        // do not run into those of the long series.
        int recentTracking = 5000000;
        const QList<Site> sites = ReadSites(db);
        // Without this test the modulo by sites.size() below would divide by zero.
        if (sites.isEmpty())
            return false;
        Statement older(db, "UPDATE GeoTrackerWell SET County = ?2, LastUpdate = ?3, Extra1 = ?4, Extra2 = ?5 "
                            "WHERE WellID = ?1");
        Statement well(db, "INSERT INTO GeoTrackerWell (WellID, GlobalID, FieldPointName, Latitude, Longitude, "
                           "County, LastUpdate, Extra1, Extra2) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        Statement level(db, "INSERT INTO GeoTrackerGWElevation (WellID, GSElevation, RiserHeight, DTW, "
                            "MeasurementDateTime, SurveyDate, VerticalDatum, WellActivity, DataTrackingID) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, '2001-06-12 00:00:00', ?6, ?7, ?8)");
        Statement sample(db, "INSERT INTO GeoTrackerSampleResult (WellID, Analyte, Qualifier, Unit, "
                             "AnalysisMethodCode, ParValue, SampleDateTime, DataTrackingID) "
                             "VALUES (?1, ?2, ?3, ?4, '8260B', ?5, ?6, ?7)");
        Statement tank(db, "INSERT INTO permitted_ust (USTID, Extra1, longitude, latitude, BusinessName, "
                           "PermittingAgency, GlobalID, City, Zip, Address, LastUpdate) VALUES (?1, ?2, ?3, ?4, ?5, "
                           "?6, ?7, ?8, ?9, ?10, ?11)");
        bool ok = older.Valid() && well.Valid() && level.Valid() && sample.Valid() && tank.Valid();
        // Wells 1 to 4 exist already and are only updated: well 1 gets Yolo, well 4 Colusa. Their
        // dates are the first draws from rng, ahead of those for the new wells.
        for (int w = 1; ok && w < FirstWellID; ++w)
            ok = older.Int(1, w).Text(2, kCounties[w % 8]).Text(3, Date(rng)).Int(4, w).Int(5, 0).Step();

        const QStringList analytes = DsDemoClimate::GeoTrackerAnalytes();
        int tracking = 1000000;
        int id = FirstWellID;
        int group = 0;
        while (ok && id < FirstWellID + WellCount) {
            const Site& site = sites[group % sites.size()];
            // The member count and the two spot offsets are drawn for every group, even where they
            // go unused. Drawing them only when needed would change all wells that follow.
            const int members = 1 + rng.Below(4);
            // Every tenth site's wells stand at one spot, in twos and threes.
            const bool oneSpot = group % 10 == 0;
            // Group 0 puts two wells at its spot, group 10 three, group 20 two again.
            const int atSpot = oneSpot ? 2 + group / 10 % 2 : 1;
            const double spotLon = site.longitude + (rng.Unit() - 0.5) * 0.002;
            const double spotLat = site.latitude + (rng.Unit() - 0.5) * 0.002;
            // The id advances together with m and is tested here too, so the last group is cut
            // short and the ids end at 6004.
            for (int m = 0; ok && m < (oneSpot ? atSpot : members) && id < FirstWellID + WellCount; ++m, ++id) {
                // Well 41, for example, gets T998000041 in place of its site's id, but still lies
                // near that site.
                const bool unmatched = id % 41 == 0;
                const QByteArray globalID = unmatched ? "T99" + QByteArray::number(8000000 + id) : site.globalID;
                const double lon = oneSpot ? spotLon : site.longitude + (rng.Unit() - 0.5) * 0.004;
                const double lat = oneSpot ? spotLat : site.latitude + (rng.Unit() - 0.5) * 0.004;
                ok = well.Int(1, id).Text(2, globalID).Text(3, WellName(id, m)).Real(4, lat).Real(5, lon)
                         .Text(6, kCounties[rng.Below(8)]).Text(7, Date(rng)).Int(8, rng.Below(1000))
                         .Int(9, rng.Below(50)).Step();
                // A few hundred wells with decades of levels and results.
                const bool series = id % 20 == 0;
                // No well is both: an id that leaves 7 when divided by 30 is odd, while the series
                // wells are multiples of 20. That makes 300 series wells and 200 with levels only.
                const bool levelsOnly = id % 30 == 7;
                if (series || levelsOnly) {
                    // At four levels a year, 100 to 139 levels cover about 25 to 35 years, and 20
                    // to 39 about 5 to 10.
                    const int levels = series ? 100 + rng.Below(40) : 20 + rng.Below(20);
                    const double surface = 20 + rng.Below(60);
                    double dtw = 8 + rng.Below(20);
                    const QDate start(1990 + rng.Below(5), 1 + rng.Below(3), 10);
                    for (int i = 0; ok && i < levels; ++i) {
                        // A random walk: each level moves at most 0.75 from the one before, and
                        // the bounds keep the depth between 1 and 60.
                        dtw = qBound(1.0, dtw + (rng.Unit() - 0.5) * 1.5, 60.0);
                        // Dates are counted from the start, three months apart, always on the
                        // 10th. The series wells are even and get datum 29, the wells with levels
                        // only are odd and get 88. A level marked DRY still carries a depth.
                        ok = level.Int(1, id).Real(2, surface).Real(3, rng.Below(30) / 10.0)
                                 .Real(4, std::round(dtw * 100) / 100)
                                 .Text(5, Stamp(QDateTime(start.addMonths(3 * i), QTime(9, 15))))
                                 .Text(6, id % 2 ? "88" : "29").Text(7, rng.Below(20) == 0 ? "DRY" : "")
                                 .Int(8, tracking++).Step();
                    }
                }
                // Every other well of the rest has a few recent years of
                // quarterly levels and two analytes' results, so a well a
                // user picks anywhere mostly has something to chart in the
                // default period.
                if (!series && !levelsOnly && id % 2 == 1) {
                    const double surface = 20 + recent.Below(60);
                    double dtw = 8 + recent.Below(20);
                    // The shortest run from the earliest start, 32 levels from 12 January 2014,
                    // ends on 12 October 2021.
                    const QDate start(2014 + recent.Below(3), 1 + recent.Below(3), 12);
                    const int levels = 32 + recent.Below(9);
                    for (int i = 0; ok && i < levels; ++i) {
                        dtw = qBound(1.0, dtw + (recent.Unit() - 0.5) * 1.5, 60.0);
                        // All wells here are odd, so id % 2 would give them one datum; id % 4
                        // mixes them: well 9 gets 88, well 11 gets 29.
                        ok = level.Int(1, id).Real(2, surface).Real(3, recent.Below(30) / 10.0)
                                 .Real(4, std::round(dtw * 100) / 100)
                                 .Text(5, Stamp(QDateTime(start.addMonths(3 * i), QTime(10, 30))))
                                 .Text(6, id % 4 == 1 ? "88" : "29").Text(7, "").Int(8, recentTracking++).Step();
                    }
                    // The test against analytes.size() lets a list of fewer than two analytes
                    // pass.
                    for (int a = 0; ok && a < 2 && a < analytes.size(); ++a)
                        for (int s = 0; ok && s < 4; ++s) {
                            const bool nonDetect = recent.Below(6) == 0;
                            // One result each 8 October from 2019 to 2022. The value is drawn only
                            // for a detected result, a non-detect stores 0.5, so the number of
                            // draws varies with the outcome.
                            ok = sample.Int(1, id).Text(2, analytes[a].toUtf8()).Text(3, nonDetect ? "ND" : "=")
                                     .Text(4, "UG/L").Real(5, nonDetect ? 0.5 : recent.Below(20000) / 10.0)
                                     .Text(6, Stamp(QDateTime(QDate(2019 + s, 10, 8), QTime(11, 0))))
                                     .Int(7, recentTracking++).Step();
                        }
                }
                if (series) {
                    // Some wells report a parameter of their own instead of
                    // the last one, and every other well one more; both
                    // names hold an apostrophe.
                    const QString last = id % 60 == 20 ? QStringLiteral("1,1'-BIPHENYL") : analytes.last();
                    for (int s = 0; ok && id % 40 == 0 && s < 6; ++s)
                        ok = sample.Int(1, id).Text(2, "4,4'-DDT").Text(3, s % 3 == 1 ? "ND" : "=")
                                 .Text(4, s % 2 ? "NG/L" : "UG/L").Real(5, s % 2 ? 40.0 + s : 0.04 + s / 100.0)
                                 .Text(6, Stamp(QDateTime(QDate(1996 + 3 * s, 8, 5), QTime(9, 30))))
                                 .Int(7, tracking++).Step();
                    for (int a = 0; ok && a < analytes.size(); ++a) {
                        for (int s = 0; ok && s < 10; ++s) {
                            // Each analyte reported in two units over the years.
                            const bool micro = s % 3 != 2;
                            const bool nonDetect = rng.Below(5) == 0;
                            // Drawn in UG/L and divided by 1000 for the MG/L rows (s = 2, 5 and
                            // 8): 1500 UG/L is stored as 1.5 MG/L, and a non-detect as 0.0005.
                            const double value = nonDetect ? 0.5 : rng.Below(20000) / 10.0;
                            ok = sample.Int(1, id).Text(2, (a + 1 == analytes.size() ? last : analytes[a]).toUtf8()).Text(3, nonDetect ? "ND" : "=")
                                     .Text(4, micro ? "UG/L" : "MG/L").Real(5, micro ? value : value / 1000)
                                     .Text(6, Stamp(QDateTime(QDate(1995 + 2 * s, 4, 20), QTime(11, 0))))
                                     .Int(7, tracking++).Step();
                        }
                    }
                }
            }
            // Once every site has had a group, the modulo starts over at the first, so a site can
            // gather wells from several groups.
            ++group;
        }

        for (int i = 1; ok && i <= FacilityCount; ++i) {
            const Site& site = sites[(i * 3) % sites.size()];
            // The number at the end keeps names drawn from the same ten businesses apart. Of the
            // changes below only one applies: facility 77 divides by both 7 and 11 and is padded,
            // not given double blanks.
            QByteArray name = QByteArray(kBusinesses[rng.Below(10)]) + ' ' + QByteArray::number(i);
            // Some names come padded or with double blanks, which the program simplifies.
            if (i % 7 == 0)
                name = "  " + name + "  ";
            else if (i % 11 == 0)
                name.replace(' ', "  ");
            // Every fifth facility shares a cleanup site's global id; the others get their own,
            // such as FA1000003 for facility 3. Every thirteenth address has a double blank before
            // the street.
            ok = tank.Int(1, i).Int(2, rng.Below(100))
                     .Real(3, site.longitude + (rng.Unit() - 0.5) * 0.02)
                     .Real(4, site.latitude + (rng.Unit() - 0.5) * 0.02)
                     .Text(5, name).Text(6, kAgencies[rng.Below(5)])
                     .Text(7, i % 5 == 0 ? site.globalID : "FA" + QByteArray::number(1000000 + i))
                     .Text(8, kCities[rng.Below(10)]).Text(9, QByteArray::number(95600 + rng.Below(400)))
                     .Text(10, QByteArray::number(10 + rng.Below(9000)) + (i % 13 == 0 ? "  Elm St" : " Elm St"))
                     .Text(11, Date(rng)).Step();
        }
        return ok;
    });
}
