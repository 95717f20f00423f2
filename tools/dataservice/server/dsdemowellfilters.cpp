/*
 * Adds a block of wells whose attributes and records follow from the remainder of the well number,
 * so a filter's expected matches can be worked out by hand. Each new well gets a site with the
 * same id, then aliases and, by its divisors, levels, production, samples and lithology. A second
 * step runs SQL over the whole tables and fills site columns, reference points and log rows for
 * earlier wells and sites too. It must come last, because it copies from the well rows.
 */
#include "dsdemowellfilters.h"

#include "dsdemosql.h"

#include <QDateTime>

using DsDemoSql::Fill;
using DsDemoSql::Stamp;
using DsDemoSql::Statement;

namespace {

// Gives this writer its own fixed second argument for the base generator.
class Rng : public DsDemoSql::Rng
{
public:
    explicit Rng(unsigned seed) : DsDemoSql::Rng(seed, 0xf11e7u) {}
};

// Half past nine on the given day, in the text form the date columns take.
QByteArray At(int year, int month, int day)
{
    return Stamp(QDateTime(QDate(year, month, day), QTime(9, 30)));
}

bool WriteWells(sqlite3* db, Rng& rng)
{
    // Parameter 6 is left unbound below, so DataTrackingID starts as null; WriteSiteFilters sets
    // it afterwards.
    Statement site(db, "INSERT INTO WellSite (WellSiteID, OwnerOrganizationID, Longitude, Latitude, AccessModeID, "
                       "DataTrackingID, ManagementZoneID) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // Parameter 1 is used for the well and for its site, which ties the two rows one to one.
    Statement well(db, "INSERT INTO Well (WellID, WellName, WellSiteID, LastUpdateGWL, LastUpdateGWQ, LastUpdateGWP, "
                       "Owner, AccessModeID, CoordinateSystemID, XCoord, YCoord, CountyID, WellStatusID, FrequencyID, "
                       "ManagementZoneID, WellSiteUseID, WellSiteTypeID, XYMethodID, WellDepth, MinPerforatedDepth, "
                       "MaxPerforatedDepth, RPElevation, GSElevation, GWQAccessModeID) VALUES (?1, ?2, ?1, "
                       "'2024-05-01 08:00:00', '2024-05-01 08:00:00', '2024-05-01 08:00:00', ?3, ?4, 1, ?5, ?6, ?7, "
                       "?8, ?9, ?10, ?11, ?12, 1, ?13, ?14, ?15, ?16, ?17, ?18)");
    Statement alias(db, "INSERT INTO WellAlias (WellID, WellAliasSourceID, Alias) VALUES (?1, ?2, ?3)");
    Statement level(db, "INSERT INTO GroundwaterElevation (WellID, MeasurementDateTime, GWLElevation, Depth, "
                        "DataTrackingID) VALUES (?1, ?2, ?3, ?4, 'DT')");
    Statement production(db, "INSERT INTO WellProduction (WellID, StartDateTime, EndDateTime, Volume, "
                             "WellProductionMethodID, Comments, DataProviderID) VALUES (?1, ?2, ?3, ?4, 1, '', 1)");
    Statement sample(db, "INSERT INTO Sample (WellID, SampleDateTime, Comments) VALUES (?1, ?2, '')");
    // The sample id is taken from last_insert_rowid(), so this must run directly after its sample
    // is inserted; an insert in between would attach the result to the wrong id.
    Statement result(db, "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, "
                         "ConvertedResultValue, ConvertedDetectionLimit) VALUES (last_insert_rowid(), 25, ?1, 1.0, ?1, "
                         "1.0)");
    Statement lithology(db, "INSERT INTO WellSiteLithology (WellSiteID) VALUES (?1)");
    static const char* const owners[] = {"Yolo County Flood Control", "Colusa Ag Water", "City of Woodland",
                                         "Private", "Reclamation District 108", "Dunnigan Water District"};
    bool ok = site.Valid() && well.Valid() && alias.Valid() && level.Valid() && production.Valid() && sample.Valid()
              && result.Valid() && lithology.Valid();
    for (int w = DsDemoWellFilters::FirstWellID; ok && w <= DsDemoWellFilters::LastWellID; ++w) {
        const double longitude = -122.1 + rng.Unit() * 0.7;
        const double latitude = 38.45 + rng.Unit() * 0.75;
        // Mostly open wells; some restricted ones for the users' rights.
        const int access = w % 10 < 7 ? 1 : w % 10 < 9 ? 2 : 3;
        // The same zone goes to the site and the well, so a filter on either column finds the same
        // wells.
        const int zone = 1 + w % 4;
        // The site goes in before the well that refers to it.
        ok = site.Int(1, w).Int(2, 1 + w % 6).Real(3, longitude).Real(4, latitude).Int(5, access)
                 .Int(7, zone).Step();
        // Wells 2400, 2800 and so on up to 5200 get the quote, which needs no escaping because the
        // name is a bound parameter. The others go on from the time series' last name: 2001
        // becomes QW-3001.
        const QByteArray name = w % DsDemoWellFilters::QuotedNameEvery == 0
                                    ? "O'Neill Ranch " + QByteArray::number(w)
                                    : "QW-" + QByteArray::number(1000 + w);
        // At least 60, which keeps the perforated range in order: a depth of 60 gives 24 to 50.
        const double depth = 60 + rng.Below(900);
        const double surface = 10 + rng.Below(120);
        // Access to water quality follows w % 3 while general access follows w % 10, so they can
        // differ: well 2002 has general access 1 but water-quality access 2. XCoord and YCoord are
        // drawn on their own, not converted from the site's longitude and latitude.
        ok = ok && well.Int(1, w).Text(2, name).Text(3, owners[w % 6]).Int(4, access)
                       .Real(5, 560000 + rng.Below(100000)).Real(6, 4250000 + rng.Below(150000)).Int(7, 1 + w % 5)
                       .Int(8, 1 + w % 4).Int(9, 1 + w % 3).Int(10, zone).Int(11, 1 + w % 8).Int(12, 1 + w % 12)
                       .Real(13, depth).Real(14, depth * 0.4).Real(15, depth - 10).Real(16, surface + 1.5)
                       .Real(17, surface).Int(18, 1 + (w * 7) % 3).Step();
        // A well divisible by 3 gets a second alias from another source: 2001 has QWA-14107 and
        // X6001, 2002 only QWA-14114.
        ok = ok && alias.Int(1, w).Int(2, 6).Text(3, "QWA-" + QByteArray::number(100 + w * 7)).Step()
             && (w % 3 != 0 || alias.Int(1, w).Int(2, 12).Text(3, "X" + QByteArray::number(4000 + w)).Step());
        // Levels on every other well: in the fall of 2022 on every fourth,
        // else only before it.
        if (ok && w % 2 == 0) {
            // Well 2004 gets its second level in October 2022, well 2002 in October 2021.
            // Elevation and depth sum to the surface in both rows.
            ok = level.Int(1, w).Text(2, At(2015, 4, 1)).Real(3, surface - 30).Real(4, 30).Step()
                 && level.Int(1, w).Text(2, w % 4 == 0 ? At(2022, 10, 15) : At(2021, 10, 15))
                        .Real(3, surface - 32).Real(4, 32).Step();
        }
        // Production on every fifth: in the period on every tenth, with its
        // end only in the period on every thirtieth.
        if (ok && w % 5 == 0) {
            // Three cases: well 2005 has production in 2019 only, 2020 from 10 to 25 September
            // 2022, and 2010 from 20 August to 25 September. Multiples of 30 are multiples of 10
            // as well, so endOnly never occurs without inPeriod.
            const bool inPeriod = w % 10 == 0;
            const bool endOnly = w % 30 == 0;
            ok = production.Int(1, w).Text(2, inPeriod ? (endOnly ? At(2022, 8, 20) : At(2022, 9, 10)) : At(2019, 3, 1))
                     .Text(3, inPeriod ? At(2022, 9, 25) : At(2019, 4, 1)).Real(4, 10 + rng.Below(500) / 10.0).Step();
        }
        // Samples on every sixth (in the period on every twelfth); every
        // seventh has a sample without results, which does not count.
        if (ok && w % 6 == 0)
            ok = sample.Int(1, w).Text(2, w % 12 == 0 ? At(2022, 10, 1) : At(2018, 6, 1)).Step()
                 && result.Real(1, rng.Below(1000) / 10.0).Step();
        // Well 2002 has only this empty sample, while 2016, divisible by 6 and 7, has it beside
        // one with a result. It has to follow the result above, which takes the id of the last
        // insert.
        if (ok && w % 7 == 0)
            ok = sample.Int(1, w).Text(2, At(2022, 10, 2)).Step();
        if (ok && w % 3 == 1)
            ok = lithology.Int(1, w).Step();
    }
    return ok;
}

// Filter columns of every site, reference points of every well, and
// geophysical logs of every eighth site.
bool WriteSiteFilters(sqlite3* db)
{
    // In the first statement SQLite takes county and use from the row of min(WellID). The second
    // gives site 2001 the value 4 and site 2003 null. The last adds three rows per chosen site, at
    // depths 10, 20 and 30, all with the same value: 28 for site 2008.
    const char* const statements[] = {
        // A site takes the county and use of its first well (one grouped pass;
        // Well has no index on its site).
        "UPDATE WellSite SET CountyID = w.CountyID, WellSiteUseID = w.WellSiteUseID, GroundwaterBasinID = 1 + "
        "WellSite.WellSiteID % 5 FROM (SELECT WellSiteID, CountyID, WellSiteUseID, min(WellID) FROM Well GROUP BY "
        "WellSiteID) AS w WHERE w.WellSiteID = WellSite.WellSiteID",
        "UPDATE WellSite SET DataTrackingID = CASE WHEN WellSiteID % 6 = 5 THEN NULL ELSE 1 + WellSiteID % 6 END "
        "WHERE WellSiteID >= 2001",
        "INSERT INTO WellReferencePoint (WellRefPointID, WellID) SELECT WellID, WellID FROM Well",
        "INSERT INTO GeophysicalData (WellSiteID, GeophysicalLogTypeID, Depth, Value) SELECT WellSiteID, 1, 10.0 * k, "
        "20 + WellSiteID % 50 FROM WellSite, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) WHERE "
        "WellSiteID % 8 = 0",
    };
    for (const char* sql : statements)
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    return true;
}

} // namespace

bool DsDemoWellFilters::Write(const QString& projectFile, unsigned seed, QString* error)
{
    // Made outside the lambda and captured by reference. The && keeps the site filters from
    // running when the wells failed.
    Rng rng(seed);
    return Fill(projectFile, error, [&](sqlite3* db) { return WriteWells(db, rng) && WriteSiteFilters(db); });
}
