/*
 * Fills the GeoTracker and EnviroStor site tables with generated rows, one loop after the other
 * inside a single Fill() callback. Both loops draw from the same random generator, so adding,
 * removing or moving a draw changes the values that follow it, in the second table as well. What
 * has to cover every case, such as the site types, goes by the row number instead of by chance.
 * Texts are picked from the short lists below, whose lengths are mostly passed by hand. A failed
 * step ends its loop and keeps the second one from starting.
 */
#include "dsdemocleanupsites.h"

#include "dsdemosql.h"

#include <QByteArray>
#include <QList>

using DsDemoSql::Fill;
using DsDemoSql::Rng;
using DsDemoSql::Statement;

namespace {

// Used in turn by row number. The count is taken with sizeof, so entries can be added here without
// touching the loop.
const char* const kEnviroStorTypes[] = {
    "Border Zone / Haz Waste Evaluation", "Corrective Action", "Evaluation", "Federal Superfund", "Historical",
    "Military Evaluation", "School Cleanup", "School Investigation", "State Response", "Tiered Permit",
    "Voluntary Cleanup", "Hazardous Waste Facility", "Others",
    // No type of the register, and a known type in other letter case: both
    // are drawn as "Others".
    "Unclassified Program", "evaluation"};

// Contaminant lists as they may be typed: codes parted by commas, blanks or both, an empty item
// between two commas, and no text at all. Pick() is told there are 10, so a change in number has
// to be made at its calls too.
const char* const kCodeTexts[] = {
    "BENZENE", "ARSENIC, LEAD", "TCE,PCE", "NONE SPECIFIED", "LEAD NONE SPECIFIED", "XYZ, , MTBE", "DIOXIN",
    "", "PCE TCE  ARSENIC", "BENZENE,MTBE,LEAD"};
// The calls pass 7 for this list; the empty entry is one of the choices and counts.
const char* const kMediaTexts[] = {"SOIL", "GW, SOIL", "SV", "NONE SPECIFIED", "", "AIR, SW", "SOIL,GW,SV"};

// The loops append the row number to the picked name, which keeps the site names apart although
// there are just 10 of them.
const char* const kNames[] = {"Valley Fuel Stop", "O'Brien Dry Cleaners", "Smith & Sons Garage",
                              "Café Niño Plating", "Łódź Imports", "東方 Trading Co.", "Riverside Landfill",
                              "Former Mather Hangar", "Beale AFB Fuel Farm", "Depot Park Parcel"};
const char* const kCities[] = {"Sacramento", "Davis", "Woodland", "Yuba City", "Marysville", "Colusa",
                               "Dixon", "Vacaville", "Chico", "Lodi"};
const char* const kAgencies[] = {"Central Valley RWQCB", "Sacramento County EMD", "Yolo County EHD",
                                 "Department of Toxic Substances Control", "Solano County EH"};
const char* const kStatuses[] = {"Active", "Certified", "No Further Action", "Inactive - Needs Evaluation",
                                 "Refer: Other Agency"};

// Case workers' names with apostrophes, "&" and letters beyond Latin.
QByteArray CaseWorker(int n)
{
    static const char* const names[] = {"Pat O'Neil", "José Núñez", "Lee & Park", "Zoë Åberg", "王 Wei",
                                        "Dana Reyes", "Chris Ōta", "Sam D'Amato"};
    // The number both picks the name and follows it, so one number stands for the same person in
    // every row: 9 gives the second name and "9". It must not be negative, as it indexes the list.
    return QByteArray(names[n % 8]) + ' ' + QByteArray::number(n);
}

// Takes one draw. n must not exceed the length of the list, which a bare pointer cannot tell.
QByteArray Pick(Rng& rng, const char* const* list, int n)
{
    return QByteArray(list[rng.Below(n)]);
}

// Month, day and year without leading zeros, such as 3/7/2001. Days stop at 28 so that the date
// exists in every month; the years run from 1990 to 2023.
QByteArray Date(Rng& rng)
{
    return QByteArray::number(1 + rng.Below(12)) + '/' + QByteArray::number(1 + rng.Below(28)) + '/'
         + QByteArray::number(1990 + rng.Below(34));
}

} // namespace

bool DsDemoCleanupSites::Write(const QString& geotrackerFile, unsigned seed, QString* error)
{
    return Fill(geotrackerFile, error, [seed](sqlite3* db) {
        Rng rng(seed, 0x5173u);
        // Both lambdas hold the generator by reference. A copy would repeat the same numbers and
        // leave the main sequence where it was. A draw of 0.5 gives longitude -121.75, the middle
        // of the box.
        const auto longitude = [&rng] { return MinLongitude + rng.Unit() * (MaxLongitude - MinLongitude); };
        const auto latitude = [&rng] { return MinLatitude + rng.Unit() * (MaxLatitude - MinLatitude); };

        Statement gt(db, "INSERT INTO site (SiteID, GlobalID, BusinessName, longitude, latitude, SiteType, Closed, "
                         "Agency, City, Zip, Address, LastUpdate, CaseType, Status, StatusDate, CufCase, LeadAgency, "
                         "CaseWorker, LocalAgency, RBCaseNumber, LOCCaseNumber, COC, MediaAffected) VALUES (?1, ?2, "
                         "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, "
                         "?22, ?23)");
        // Indexed by the same number that is stored as SiteType, so the order of these texts is
        // what keeps CaseType and SiteType in agreement.
        const char* const caseTypes[] = {"Land Disposal Site", "Military Privatized Site", "Military UST Site",
                                         "Military Cleanup Site", "Cleanup Program Site", "LUST Cleanup Site"};
        bool ok = gt.Valid();
        for (int i = 1; ok && i <= GeoTrackerSiteCount; ++i) {
            // Runs through all six types evenly: case 1 is a "Military Privatized Site", case 6 is
            // type 0, a "Land Disposal Site".
            const int type = i % 6;
            // About one case in three is closed; its status text below follows from this, so the
            // two never disagree.
            const int closed = rng.Below(3) == 0 ? 1 : 0;
            const QByteArray name = Pick(rng, kNames, 10) + ' ' + QByteArray::number(i);
            // Case 1 becomes SiteID 100001 with GlobalID "T10000000007". Both come from the row
            // number and so are unique.
            gt.Int(1, 100000 + i)
                     .Text(2, "T" + QByteArray::number(10000000000LL + i * 7))
                     // Some names come with stray blanks, which the program simplifies.
                     .Text(3, i % 17 == 0 ? "  " + name + "   site " : name)
                     .Real(4, longitude())
                     .Real(5, latitude())
                     .Int(6, type)
                     .Int(7, closed)
                     .Text(8, Pick(rng, kAgencies, 5))
                     .Text(9, Pick(rng, kCities, 10))
                     .Text(10, QByteArray::number(95600 + rng.Below(400)))
                     .Text(11, QByteArray::number(100 + rng.Below(9000)) + " Main St")
                     .Text(12, Date(rng))
                     .Text(13, caseTypes[type])
                     .Text(14, closed ? "Completed - Case Closed" : Pick(rng, kStatuses, 5))
                     .Text(15, Date(rng))
                     .Text(16, rng.Below(2) ? "Yes" : "No")
                     .Text(17, Pick(rng, kAgencies, 5))
                     .Text(18, CaseWorker(1 + rng.Below(40)))
                     .Text(19, Pick(rng, kAgencies, 5))
                     .Text(20, "5S" + QByteArray::number(10000 + i))
                     .Text(21, "LOC-" + QByteArray::number(i))
                     .Text(22, Pick(rng, kCodeTexts, 10))
                     .Text(23, Pick(rng, kMediaTexts, 7));
            // Some cases have no details recorded: their columns stay NULL
            // (the random draws above still made, so every other row is as
            // it was).
            if (i % EmptyDetailsEvery == 0)
                for (int column = 13; column <= 23; ++column)
                    gt.Null(column);
            // The nulls have to be bound after the texts they replace and before this step. Case
            // 13, for example, keeps its name, position, SiteType and LastUpdate but loses
            // CaseType and all that follows, as do 576 cases in all.
            ok = gt.Step();
        }

        QByteArray sql = "INSERT INTO EnviroStorSite (SiteID, GlobalID, longitude, latitude, LastUpdate, StatusDate, "
                         "Acres, Address, APN, AssemblyDistrict, City, ConfirmedCOC, County, Unused9, Unused10, "
                         "LeadAgency, Unused12, PastUses, PotentialCOC, PotentialMedia, ProjectManager, SiteName, "
                         "RegulatoryAgencies, RestrictedUse, SenateDistrict, Unused21, Unused22, SiteType, Unused24, "
                         "Unused25, Unused26, Status, Supervisor, Zip) VALUES (";
        // Builds "?1, ?2" up to "?34", one for each column named above; the two counts must stay
        // equal.
        for (int p = 1; p <= 34; ++p)
            sql += (p > 1 ? ", ?" : "?") + QByteArray::number(p);
        sql += ')';
        Statement es(db, sql.constData());
        // Keeps a failure of the first loop, which a plain assignment would overwrite.
        ok = ok && es.Valid();
        const int typeCount = int(sizeof(kEnviroStorTypes) / sizeof(*kEnviroStorTypes));
        const char* const counties[] = {"Sacramento", "Yolo", "Sutter", "Yuba", "Colusa", "Solano", "Placer"};
        for (int i = 1; ok && i <= EnviroStorSiteCount; ++i) {
            const QByteArray name = Pick(rng, kNames, 10) + " #" + QByteArray::number(i);
            // The columns from StatusDate to Zip in the order of the INSERT, with empty texts
            // holding the place of the unused ones. An entry added or left out would move every
            // later text into the wrong column. The elements of a braced list are evaluated from
            // left to right, so their order also sets the order of the draws.
            const QByteArray texts[29] = {
                Date(rng),                                        // status date
                QByteArray::number(rng.Below(500) / 10.0),        // acres
                QByteArray::number(10 + rng.Below(9000)) + " Oak Ave",
                QByteArray::number(100 + rng.Below(900)) + "-" + QByteArray::number(rng.Below(999)) + "-00",
                QByteArray::number(1 + rng.Below(80)),            // assembly district
                Pick(rng, kCities, 10),
                Pick(rng, kCodeTexts, 10),                        // confirmed contaminants
                counties[rng.Below(7)],
                "", "",
                Pick(rng, kAgencies, 5),
                "",
                rng.Below(2) ? "MANUFACTURING - METAL PLATING" : "GASOLINE STATION",
                Pick(rng, kCodeTexts, 10),                        // potential contaminants
                Pick(rng, kMediaTexts, 7),
                "Manager " + QByteArray::number(1 + rng.Below(30)),
                name,
                rng.Below(2) ? "RWQCB 5S, DTSC" : "NONE SPECIFIED",
                rng.Below(4) == 0 ? "YES" : "NO",
                QByteArray::number(1 + rng.Below(40)),
                "", "",
                kEnviroStorTypes[i % typeCount],
                "", "", "",
                Pick(rng, kStatuses, 5),
                "Supervisor " + QByteArray::number(1 + rng.Below(10)),
                QByteArray::number(95600 + rng.Below(400))};
            // These ids start at 60000001, well above the GeoTracker cases' 107500, so a SiteID
            // belongs to one register only. The GlobalID is the same number as text.
            es.Int(1, 60000000 + i)
                .Text(2, QByteArray::number(60000000 + i))
                .Real(3, longitude())
                .Real(4, latitude())
                .Text(5, Date(rng));
            // The first five parameters are bound above, so text 0 goes to parameter 6 and text
            // 28, the zip code, to 34. The site name is text 16 and lands in parameter 22.
            for (int t = 0; t < 29; ++t)
                es.Text(6 + t, texts[t]);
            ok = es.Step();
        }
        return ok;
    });
}
