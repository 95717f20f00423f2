#include "dsdemocrosssection.h"

#include "dsdemosql.h"

#include <QList>

#include <algorithm>
#include <cmath>

using DsDemoSql::Fill;
using DsDemoSql::Statement;

namespace {

class Rng : public DsDemoSql::Rng
{
public:
    explicit Rng(unsigned seed) : DsDemoSql::Rng(seed, 0xc5055u) {}
};

const double kMetresPerFoot = 0.3048;

// The codes of the shipped pattern table, and UNKNOWN for a log nobody could
// read; ids in this order from 1.
const char* const Codes[][2] = {
    {"G", "Gravel"}, {"S", "Sand"}, {"M", "Silt"}, {"C", "Clay"}, {"GW", "Well-graded gravel"},
    {"GP", "Poorly graded gravel"}, {"GM", "Silty gravel"}, {"GC", "Clayey gravel"}, {"SW", "Well-graded sand"},
    {"SP", "Poorly graded sand"}, {"SM", "Silty sand"}, {"SC", "Clayey sand"}, {"ML", "Silt of low plasticity"},
    {"MH", "Elastic silt"}, {"CL", "Lean clay"}, {"CH", "Fat clay"}, {"OL", "Organic silt or clay"},
    {"OH", "Organic clay"}, {"PT", "Peat"}, {"TS", "Topsoil"}, {"FILL", "Fill"}, {"SS", "Sandstone"},
    {"SH", "Shale"}, {"LS", "Limestone"}, {"DL", "Dolomite"}, {"CG", "Conglomerate"}, {"GR", "Granite"},
    {"BS", "Basalt"}, {"BR", "Bedrock"}, {"GW-GM", "Well-graded gravel with silt"},
    {"GW-GC", "Well-graded gravel with clay"}, {"GP-GM", "Poorly graded gravel with silt"},
    {"GP-GC", "Poorly graded gravel with clay"}, {"SW-SM", "Well-graded sand with silt"},
    {"SW-SC", "Well-graded sand with clay"}, {"SP-SM", "Poorly graded sand with silt"},
    {"SP-SC", "Poorly graded sand with clay"}, {"CL-ML", "Silty clay"}, {"UNKNOWN", "Unknown material"},
};
const int kCodeCount = int(sizeof(Codes) / sizeof(Codes[0]));

int CodeId(const char* code)
{
    for (int i = 0; i < kCodeCount; ++i)
        if (qstrcmp(Codes[i][0], code) == 0)
            return i + 1;
    return kCodeCount;
}

// The valley's layers from the top down, each with its thickness in feet.
struct Layer
{
    const char* code;
    double feet;
};

bool WriteTransect(sqlite3* db, Rng& rng)
{
    Statement code(db, "INSERT INTO Lithology (LithologyID, Code, Description) VALUES (?1, ?2, ?3)");
    Statement site(db, "INSERT INTO WellSite (WellSiteID, OwnerOrganizationID, Longitude, Latitude, AccessModeID, "
                       "ManagementZoneID, CountyID, GroundwaterBasinID, WellSiteUseID, BedrockEncountered, BOAElevation) "
                       "VALUES (?1, 1, ?2, ?3, 1, 2, 1, 1, 1, ?4, ?5)");
    Statement well(db, "INSERT INTO Well (WellID, WellName, WellSiteID, LastUpdateGWL, LastUpdateGWQ, LastUpdateGWP, "
                       "Owner, AccessModeID, CoordinateSystemID, XCoord, YCoord, CountyID, WellStatusID, FrequencyID, "
                       "ManagementZoneID, WellSiteUseID, WellSiteTypeID, XYMethodID, LengthUnitID, WellDepth, "
                       "MinPerforatedDepth, MaxPerforatedDepth, RPElevation, GSElevation, GWQAccessModeID) VALUES "
                       "(?1, ?2, ?1, '2024-05-01 08:00:00', '2024-05-01 08:00:00', '2024-05-01 08:00:00', "
                       "'Yolo County Flood Control', 1, 3, ?3, ?4, 1, 1, 1, 2, 1, 1, 4, ?5, ?6, ?7, ?8, ?9, ?10, 1)");
    Statement reference(db, "INSERT INTO WellReferencePoint (WellRefPointID, WellID, GSElevation, IsCurrent) "
                            "VALUES (?1, ?2, ?3, ?4)");
    Statement interval(db, "INSERT INTO WellSiteLithology (WellSiteID, LithologyID, DepthFrom, DepthTo) "
                           "VALUES (?1, ?2, ?3, ?4)");
    Statement casing(db, "INSERT INTO WellCasing (WellID, DepthTop, DepthBottom, IsPerforated) VALUES (?1, ?2, ?3, ?4)");
    Statement perforation(db, "INSERT INTO WellPerforation (WellID, IntervalNumber, DepthTop, DepthBottom, "
                              "OutsideDiameter, InsideDiameter, CasingMaterial, Comments, GravelDepthTop, "
                              "GravelDepthBottom, PerforationType) VALUES (?1, ?2, ?3, ?4, 8.625, 8.0, 'Steel', '', "
                              "?3 - 5, ?4 + 5, 'Slotted')");
    Statement reading(db, "INSERT INTO GeophysicalData (WellSiteID, GeophysicalLogTypeID, Depth, Value) "
                          "VALUES (?1, ?2, ?3, ?4)");
    Statement level(db, "INSERT INTO GroundwaterElevation (WellID, MeasurementDateTime, GWLElevation, Depth) "
                        "VALUES (?1, ?2, ?3, ?4)");
    bool ok = code.Valid() && site.Valid() && well.Valid() && reference.Valid() && interval.Valid() && casing.Valid()
              && perforation.Valid() && reading.Valid() && level.Valid();
    for (int i = 0; ok && i < kCodeCount; ++i)
        ok = code.Int(1, i + 1).Text(2, Codes[i][0]).Text(3, Codes[i][1]).Step();

    const int n = DsDemoCrossSection::WellCount;
    for (int k = 0; ok && k < n; ++k) {
        const int id = DsDemoCrossSection::FirstWellID + k;
        const double t = double(k) / (n - 1);
        const double longitude = DsDemoCrossSection::WestLongitude
                                 + t * (DsDemoCrossSection::EastLongitude - DsDemoCrossSection::WestLongitude);
        const double latitude = DsDemoCrossSection::WestLatitude
                                + t * (DsDemoCrossSection::EastLatitude - DsDemoCrossSection::WestLatitude);
        const bool metric = k % DsDemoCrossSection::MetricEvery == 0;
        const double unit = metric ? kMetresPerFoot : 1.0; // feet to the well's unit
        // The valley floor rises to the east, with low swells.
        const double surfaceFeet = 45 + 110 * t + 8 * std::sin(k * 0.9) + rng.Below(40) / 10.0;
        const double depthFeet = 220 + rng.Below(260);

        // Alluvium over older sediments: the codes down the hole, with the
        // dashed codes, an unreadable stretch, sand split at a sample break
        // (touching within 0.05) and clay split by a thin gap (0.06).
        const auto feet = [&rng](int least, int spread) { return double(least + rng.Below(spread)); };
        QList<Layer> layers = {{"TS", feet(2, 4)}, {k % 2 ? "CL" : "ML", feet(8, 15)},
                               {"SP-SM", feet(10, 20)}, {"GW-GM", feet(5, 25)},
                               {"SM", feet(10, 30)}, {"CL", feet(15, 30)}, {"SP", feet(10, 25)},
                               {k % 5 == 2 ? "UNKNOWN" : "SC", feet(5, 15)}, {"GP-GC", feet(8, 20)},
                               {"CH", feet(10, 30)}, {"SW", feet(10, 30)}, {"CL-ML", feet(10, 20)},
                               {"GC", feet(10, 40)}};
        double top = 0;
        for (int l = 0; ok && l < layers.size() && top < depthFeet; ++l) {
            const Layer& layer = layers[l];
            const double bottom = std::min(depthFeet, top + layer.feet);
            const QByteArray c = layer.code;
            const double mid = (top + bottom) / 2;
            if (c == "SP") {
                ok = interval.Int(1, id).Int(2, CodeId("SP")).Real(3, top * unit).Real(4, mid * unit).Step()
                     && interval.Int(1, id).Int(2, CodeId("SP")).Real(3, mid * unit + 0.03).Real(4, bottom * unit).Step();
            } else if (c == "CL" && l == 5) {
                ok = interval.Int(1, id).Int(2, CodeId("CL")).Real(3, top * unit).Real(4, mid * unit).Step()
                     && interval.Int(1, id).Int(2, CodeId("CL")).Real(3, mid * unit + 0.06).Real(4, bottom * unit).Step();
            } else {
                ok = interval.Int(1, id).Int(2, CodeId(layer.code)).Real(3, top * unit).Real(4, bottom * unit).Step();
            }
            top = bottom;
        }
        // Sandstone down to the bottom of the hole.
        if (ok && top < depthFeet)
            ok = interval.Int(1, id).Int(2, CodeId("SS")).Real(3, top * unit).Real(4, depthFeet * unit).Step();

        // Blank casing with two or three screens in the lower half.
        const int screens = 2 + k % 2;
        double casingTop = 0;
        double screenTop = depthFeet * 0.45;
        for (int s = 1; ok && s <= screens; ++s) {
            const double length = 15 + rng.Below(30);
            const double screenBottom = std::min(depthFeet - 5, screenTop + length);
            ok = casing.Int(1, id).Real(2, casingTop * unit).Real(3, screenTop * unit).Int(4, 0).Step()
                 && casing.Int(1, id).Real(2, screenTop * unit).Real(3, screenBottom * unit).Int(4, 1).Step()
                 && perforation.Int(1, id).Int(2, s).Real(3, screenTop * unit).Real(4, screenBottom * unit).Step();
            casingTop = screenBottom;
            screenTop = screenBottom + 10 + rng.Below(20);
            if (screenTop >= depthFeet - 10)
                break;
        }

        // Gamma ray every two feet down the hole; resistivity on every other.
        for (double d = 2; ok && d < depthFeet; d += 2)
            ok = reading.Int(1, id).Int(2, 1).Real(3, d * unit).Real(4, 40 + 60 * std::fabs(std::sin(d / 17.0))
                                                                       + rng.Below(100) / 10.0)
                     .Step();
        for (double d = 4; ok && k % 2 == 0 && d < depthFeet; d += 4)
            ok = reading.Int(1, id).Int(2, DsDemoCrossSection::SecondLogType).Real(3, d * unit)
                     .Real(4, 5 + 30 * std::fabs(std::cos(d / 23.0))).Step();

        // Spring and fall soundings from 2015 on, the last in the default
        // period (fall 2022): the water table lies deeper to the east, drops
        // a little each year and in each dry season, and stays above the
        // screens. Not drawn from the seed, so the rows above stay as they
        // were. Levels are measured from a reference point: the well whose
        // survey was withdrawn has none.
        const bool surveyed = id != DsDemoCrossSection::NoCurrentReferenceWellID;
        for (int year = 2015; ok && surveyed && year <= 2022; ++year) {
            for (const bool fall : {false, true}) {
                const double below = 15 + 30 * t + 3 * std::sin(k * 1.3) + (fall ? 6 : 0) + 0.8 * (year - 2015);
                const QByteArray when = QByteArray::number(year) + (fall ? "-10-15 09:30:00" : "-04-01 09:30:00");
                ok = level.Int(1, id).Text(2, when).Real(3, (surfaceFeet - below) * unit)
                         .Real(4, below * unit).Step();
            }
        }

        const double surface = surfaceFeet * unit;
        // Bedrock no, unknown, yes, a value the program has no item for, or
        // not recorded; the aquifer's base somewhere below the hole, or not known.
        site.Int(1, id).Real(2, longitude).Real(3, latitude);
        if (k % 5 == 4)
            site.Null(4);
        else
            site.Int(4, k % 5 == 3 ? DsDemoCrossSection::OutOfRangeBedrock : k % 5);
        if (k % 7 == 6)
            site.Null(5);
        else
            site.Real(5, std::round((surfaceFeet - depthFeet - 15 - rng.Below(200)) * unit * 100) / 100);
        ok = ok && site.Step()
             && well.Int(1, id).Text(2, "XS-" + QByteArray::number(k + 1)).Real(3, longitude).Real(4, latitude)
                    .Int(5, metric ? 86 : 85).Real(6, depthFeet * unit).Real(7, depthFeet * 0.45 * unit)
                    .Real(8, (depthFeet - 5) * unit).Real(9, surface + 1.5 * unit).Real(10, surface).Step();
        // The survey of one well was withdrawn: only an old, not current,
        // reference point is left. Others keep an older survey beside the
        // current one.
        const bool current = id != DsDemoCrossSection::NoCurrentReferenceWellID;
        if (ok && current)
            ok = reference.Int(1, id).Int(2, id).Real(3, surface).Int(4, 1).Step();
        if (ok && (!current || k % 4 == 1))
            ok = reference.Int(1, 100000 + id).Int(2, id).Real(3, surface - 3 * unit).Int(4, 0).Step();
    }
    return ok;
}

// The wells before the transect: the ground surface on their reference points, casing from
// their perforation intervals, and depths and codes for their lithology rows
// (five to twenty feet each, down from the surface).
bool WriteOtherWells(sqlite3* db)
{
    const char* const statements[] = {
        "UPDATE WellReferencePoint SET GSElevation = w.GSElevation, IsCurrent = 1 FROM Well AS w WHERE w.WellID = "
        "WellReferencePoint.WellID AND WellReferencePoint.GSElevation IS NULL",
        "INSERT INTO WellCasing (WellID, DepthTop, DepthBottom, IsPerforated) SELECT WellID, DepthTop, DepthBottom, 1 "
        "FROM WellPerforation",
        "INSERT INTO WellCasing (WellID, DepthTop, DepthBottom, IsPerforated) SELECT WellID, 0, min(DepthTop), 0 FROM "
        "WellPerforation GROUP BY WellID",
        "UPDATE WellSiteLithology SET LithologyID = 1 + (r.id * 7) % 38, DepthFrom = r.depthFrom, DepthTo = r.depthTo "
        "FROM (SELECT WellSiteLithologyID AS id, 12.0 * (row_number() OVER (PARTITION BY WellSiteID ORDER BY "
        "WellSiteLithologyID) - 1) AS depthFrom, 12.0 * row_number() OVER (PARTITION BY WellSiteID ORDER BY "
        "WellSiteLithologyID) AS depthTo FROM WellSiteLithology WHERE LithologyID IS NULL) AS r WHERE r.id = "
        "WellSiteLithology.WellSiteLithologyID",
    };
    for (const char* sql : statements)
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    return true;
}

} // namespace

bool DsDemoCrossSection::Write(const QString& projectFile, unsigned seed, QString* error)
{
    Rng rng(seed);
    return Fill(projectFile, error, [&](sqlite3* db) {
        // The demo user edits well attributes (an analyst's right, written
        // with the users); the viewer does not.
        return WriteOtherWells(db) && WriteTransect(db, rng);
    });
}
