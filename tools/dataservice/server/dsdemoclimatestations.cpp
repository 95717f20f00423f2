/*
 * Fills a climate database with lookup rows, 3000 generated weather stations and daily series for
 * the first 200 of them, then derives network names and data ranges from those rows with SQL.
 * Write runs the steps inside one Fill callback and stops at the first that fails. The station and
 * series writers draw from one shared generator, so the order of the draws decides the data as
 * much as the seed does: one draw more or fewer shifts what follows.
 */
#include "dsdemoclimatestations.h"

#include "dsdemosql.h"

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

#include <cmath>
#include <vector>

namespace {

using DsDemoSql::Fill;
using DsDemoSql::Stamp;
using DsDemoSql::Statement;

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool WriteLookups(sqlite3* db)
{
    Statement network(db, "INSERT INTO Network (NetworkID, Name) VALUES (?1, ?2)");
    Statement unit(db, "INSERT INTO Unit (UnitID, Abbreviation) VALUES (?1, ?2)");
    Statement factor(db, "INSERT INTO UnitConversion (FromUnitID, ToUnitID, ConversionFactor) VALUES (?1, ?2, ?3)");
    Statement type(db, "INSERT OR REPLACE INTO DataType (DataTypeID, Name, Unit, Description, UnitID) "
                       "VALUES (?1, ?2, ?3, ?4, ?5)");
    bool ok = network.Valid() && unit.Valid() && factor.Valid() && type.Valid();
    const QStringList networks = DsDemoClimateStations::Networks();
    for (int i = 0; ok && i < networks.size(); ++i)
        ok = network.Int(1, i + 1).Text(2, networks[i].toUtf8()).Step();
    struct UnitRow { int id; const char* abbreviation; };
    // The degree sign is the UTF-8 bytes C2 B0. The literal is split before the letter because C
    // and F are hex digits and would otherwise be read as part of the \xb0 escape.
    static const UnitRow units[] = {{9, "\xc2\xb0" "C"}, {10, "\xc2\xb0" "F"}, {85, "ft"},   {86, "m"},    {93, "in"},
                                    {105, "mm"},          {106, "K"},           {304, "mph"}, {306, "m/s"}};
    for (const UnitRow& u : units)
        ok = ok && unit.Int(1, u.id).Text(2, u.abbreviation).Step();
    // Lengths among feet, metres, inches and millimetres, and the two speeds.
    struct LengthUnit { int id; double metres; };
    static const LengthUnit lengths[] = {{85, 0.3048}, {86, 1.0}, {93, 0.0254}, {105, 0.001}};
    // A factor multiplies a value in the first unit to give the second: feet to inches is 0.3048 /
    // 0.0254 = 12. Four units give 12 rows, as none is paired with itself.
    for (const LengthUnit& from : lengths)
        for (const LengthUnit& to : lengths)
            if (from.id != to.id)
                ok = ok && factor.Int(1, from.id).Int(2, to.id).Real(3, from.metres / to.metres).Step();
    ok = ok && factor.Int(1, 304).Int(2, 306).Real(3, 0.44704).Step()
         && factor.Int(1, 306).Int(2, 304).Real(3, 1 / 0.44704).Step();
    struct TypeRow { int id; const char* name; const char* unitText; const char* description; int unitId; };
    static const TypeRow types[] = {
        {1, "PRCP", "mm", "Precipitation (daily total)", 105},
        {2, "SNWD", "mm", "Snow depth", 105},
        {3, "TMAX", "C", "Maximum temperature", 9},
        {4, "TMIN", "C", "Minimum temperature", 9},
        {5, "PRCP_CIMIS", "mm", "Precipitation (CIMIS daily total)", 105},
        {6, "TAVG", "F", "Average temperature", 10},
        {7, "PRCP_ACC", "in", "Precipitation (accumulated, CDEC)", 93},
        {8, "AWND", "m/s", "Average wind speed", 306},
        {9, "WSFG", "mph", "Peak wind gust speed", 304},
        {10, "TSOIL", "K", "Soil temperature", 106},
    };
    for (const TypeRow& t : types)
        ok = ok && type.Int(1, t.id).Text(2, t.name).Text(3, t.unitText).Text(4, t.description).Int(5, t.unitId).Step();
    return ok;
}

// Names combine a random place and suffix and end in the id, which keeps them distinct when the
// same pair is drawn twice. The "~~" station returns before drawing, so it uses up no random
// numbers.
QByteArray StationName(int id, DsDemoSql::Rng& rng)
{
    if (id == DsDemoClimateStations::TildeStation)
        return "Delta ~~ Island Pump Plant";
    static const char* const places[] = {
        "Davis",      "Woodland",   "Colusa",   "Salinas",     "King City",   "Yuba City",  "Marysville",
        "Auburn",     "Placerville", "Lodi",    "Stockton",    "Modesto",     "Turlock",    "Merced",
        "Los Banos",  "Hollister",  "Gilroy",   "Watsonville", "Monterey",    "Soledad",    "Paso Robles",
        "Napa",       "Sonoma",     "Petaluma", "Vacaville",   "Fairfield",   "Dixon",      "Winters",
        "Red Bluff",  "Chico",      "Oroville", "Willows",     "Orland",      "Clearlake",  "Ukiah",
        "O'Neill Forebay", "Smith's Flat", "Dunnigan", "Arbuckle", "Knights Landing"};
    static const char* const suffixes[] = {"", " 1 N", " 2 SE", " 3 WSW", " Airport", " Ranger Station", " Farm",
                                           " Reservoir", " Fire Station", " 5 NNE"};
    const int places_n = int(sizeof places / sizeof *places);
    const int suffixes_n = int(sizeof suffixes / sizeof *suffixes);
    QByteArray name = places[rng.Below(places_n)];
    name += suffixes[rng.Below(suffixes_n)];
    if (id % 97 == 0)
        name += " Mc'Cloud's Well";
    return name + " #" + QByteArray::number(id);
}

bool WriteStations(sqlite3* db, DsDemoSql::Rng& rng)
{
    Statement station(db, "INSERT INTO WeatherStation (StationID, Name, Latitude, Longitude, Elevation, NetworkID, "
                          "ElevationUnitID, Active, StationTypeID, NetworkStationID, WMOID, WBANID, NWSID, Country, "
                          "State, County, Network, ConnectDate, DisconnectDate, OperatingAgency) VALUES (?1, ?2, ?3, "
                          "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 'US', 'CA', ?14, ?15, ?16, ?17, ?18)");
    bool ok = station.Valid();
    static const char* const counties[] = {"Yolo",   "Colusa", "Sutter",  "Sacramento", "San Joaquin", "Stanislaus",
                                           "Merced", "Monterey", "San Benito", "Napa", "Solano", "Glenn"};
    static const char* const agencies[] = {"NOAA National Centers for Environmental Information",
                                           "California Department of Water Resources",
                                           "National Weather Service", "U.S. Forest Service"};
    const QStringList networks = DsDemoClimateStations::Networks();
    double lastLatitude = 0, lastLongitude = 0;
    for (int id = DsDemoClimateStations::FirstStation; ok && id <= DsDemoClimateStations::LastStation; ++id) {
        double latitude = 35.6 + rng.Unit() * 3.6;
        double longitude = -122.9 + rng.Unit() * 2.8;
        // Some stations share a place with the one before (twos), and every
        // third of those with the one before that too (threes).
        if (id % 41 == 0 || id % 123 == 1) {
            // Id 123 is a multiple of 41 and takes 122's place; 124 leaves remainder 1 on division
            // by 123 and takes 123's, so all three coincide. The first id, 6, matches neither
            // test, so the zero start values are never used.
            latitude = lastLatitude;
            longitude = lastLongitude;
        }
        lastLatitude = latitude;
        lastLongitude = longitude;
        // The remainder keeps the result in 1 to 12, so networkId - 1 is a valid index into the
        // list. Id 6 gives 42 to 46, remainders 6 to 10, and so networks 7 to 11.
        const int networkId = 1 + (id * 7 + rng.Below(5)) % DsDemoClimateStations::NetworkCount;
        const QByteArray network = networks[networkId - 1].toUtf8();
        station.Int(1, id);
        if (id == DsDemoClimateStations::UnnamedStation)
            station.Null(2);
        else
            station.Text(2, StationName(id, rng));
        // The test for 29 comes first, so id 87, divisible by both 29 and 3, gets -999999 in place
        // of a unit. Such stations take their elevation from the metre range below.
        const int unit = id % 29 == 0 ? -999999 : id % 3 == 0 ? 85 : 86;
        // The arguments draw from rng along the chain, so reordering columns changes the data.
        // Active is -1 for about a fifth of the stations, 0 for a quarter of the others and 1 for
        // the rest; its second draw is made only if the first is not 0.
        station.Real(3, std::round(latitude * 1e6) / 1e6).Real(4, std::round(longitude * 1e6) / 1e6)
            .Real(5, unit == 85 ? 30 + rng.Below(6000) : 10 + rng.Below(1800)).Int(6, networkId).Int(7, unit)
            .Int(8, rng.Below(5) == 0 ? -1 : rng.Below(4) == 0 ? 0 : 1).Int(9, 1 + rng.Below(3))
            .Text(10, network.toUpper() + QByteArray::number(100000 + id * 13))
            .Text(11, id % 17 == 0 ? QByteArray::number(72000 + id % 999) : QByteArray())
            .Text(12, id % 19 == 0 ? QByteArray::number(23000 + id % 999) : QByteArray())
            .Text(13, id % 5 == 0 ? "CA" + QByteArray::number(id) : QByteArray())
            .Text(14, counties[rng.Below(12)]).Text(15, network)
            .Text(16, QByteArray::number(1 + rng.Below(12)) + "/1/" + QByteArray::number(1940 + rng.Below(70)))
            .Text(17, id % 7 == 0 ? "12/31/2019" : "").Text(18, agencies[networkId % 4]);
        ok = station.Step();
    }
    return ok;
}

// Each station gets one data type, taken in turn from kinds, so 200 stations give 20 per type: id
// 6 carries type 1, and so does id 16.
bool WriteSeries(sqlite3* db, DsDemoSql::Rng& rng)
{
    Statement value(db, "INSERT INTO \"Data\" (StationID, DataTypeID, ObservationDateTime, Value, MeasurementFlag, "
                        "QualityFlag, CInt1, CInt2, CInt3) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, 0)");
    Statement updated(db, "INSERT INTO DataUpdateTime (StationID, DataTypeID, LastUpdateTime) "
                          "VALUES (?1, ?2, '2024-01-02 06:00:00')");
    bool ok = value.Valid() && updated.Valid();
    // Precipitation of three kinds, snow depth, temperatures of air and
    // soil, and wind: every data type of the lookup has series.
    static const int kinds[] = {1, 2, 3, 5, 7, 8, 10, 4, 6, 9};
    const QDate last(2023, 12, 31);
    // Every day's stored form once: formatting dates is the slow part.
    const QDate earliest(1994, 1, 1);
    // Entry i is the day i days after 1 January 1994. The list has to start at earliest and skip
    // no day, because the insert below looks stamps up by day offset.
    std::vector<QByteArray> stamps;
    for (QDate day = earliest; day <= last; day = day.addDays(1))
        stamps.push_back(Stamp(QDateTime(day, QTime(0, 0))));
    for (int s = 0; ok && s < DsDemoClimateStations::SeriesStations; ++s) {
        const int id = DsDemoClimateStations::FirstStation + s;
        const int dataType = kinds[s % 10];
        // Two to three decades, ending at the same day.
        const QDate first(1994 + rng.Below(10), 1 + rng.Below(12), 1);
        ok = updated.Int(1, id).Int(2, dataType).Step();
        // One is added because both end days count. offset + d then ends at the last entry of
        // stamps; a first day before earliest would make the index negative.
        const int days = int(first.daysTo(last)) + 1;
        const int offset = int(earliest.daysTo(first));
        for (int d = 0; ok && d < days; ++d) {
            const int dayOfYear = (offset + d) % 365;
            const bool recent = offset + d >= int(earliest.daysTo(QDate(2023, 1, 1)));
            // Runs from 1 in mid-January to about -1 in mid-July, so it stands for winter in the
            // formulas below: maximum temperature centres on 22 - 10 = 12 in January and on 32 in
            // July.
            const double season = std::cos((dayOfYear - 15) * 6.2831853 / 365.25);
            double v = 0;
            switch (dataType) {
            case 2: v = season > 0.5 ? rng.Below(900) : 0.0; break;
            case 3: v = 22 - 10 * season + (rng.Unit() - 0.5) * 8; break;
            case 4: v = 9 - 7 * season + (rng.Unit() - 0.5) * 6; break;
            case 6: v = 61 - 14 * season + (rng.Unit() - 0.5) * 10; break;
            case 7: v = rng.Below(5) == 0 ? rng.Below(150) / 100.0 : 0.0; break;
            case 8: v = 1 + rng.Unit() * 6; break;
            case 9: v = 5 + rng.Unit() * 40; break;
            case 10: v = 288 - 6 * season + (rng.Unit() - 0.5) * 3; break;
            default: v = rng.Below(4) == 0 ? rng.Below(600) / 10.0 * (1 + season) : 0.0; break;
            }
            QByteArray measurement, quality;
            // One draw sorts the day: 0 is missing with a flag, 1 is missing without one, 2 to 5
            // are provisional if the day is in 2023, and the rest stay unmarked. v is drawn before
            // this, so overwriting it leaves the random sequence unchanged.
            const int mark = rng.Below(250);
            if (mark == 0) { // missing: the source's 99999 with its flag
                v = 99999;
                measurement = "M";
            } else if (mark == 1) {
                v = 99999;
            } else if (mark < 6 && recent) {
                quality = "P";
            }
            // Values are stored to two decimals. The last draw happens just for types 6 and 7,
            // where about one value in twenty gets CInt2 = 1, missing ones included.
            ok = value.Int(1, id).Int(2, dataType).Text(3, stamps[size_t(offset + d)])
                     .Real(4, std::round(v * 100) / 100).Text(5, measurement).Text(6, quality)
                     .Int(7, (dataType == 6 || dataType == 7) && rng.Below(20) == 0 ? 1 : 0).Step();
        }
    }
    return ok;
}

} // namespace

// The position in this list fixes a network's id, so inserting a name in the middle renumbers
// those after it. The length must match NetworkCount, which WriteStations uses as its modulus
// before indexing the list.
QStringList DsDemoClimateStations::Networks()
{
    return {QStringLiteral("ghcnd"), QStringLiteral("coop"),     QStringLiteral("cimis"), QStringLiteral("cdec"),
            QStringLiteral("raws"),  QStringLiteral("snotel"),   QStringLiteral("asos"),  QStringLiteral("awos"),
            QStringLiteral("wban"),  QStringLiteral("cocorahs"), QStringLiteral("madis"), QStringLiteral("isd")};
}

bool DsDemoClimateStations::Write(const QString& climateFile, unsigned seed, QString* error)
{
    return Fill(climateFile, error, [seed](sqlite3* db) {
        DsDemoSql::Rng rng(seed, 0x57a7105u);
        // The order matters: the UPDATE reads names that WriteLookups stored, and the ranges are
        // taken from what WriteSeries inserted. The ranges filter on neither value nor flag, so a
        // day stored as 99999 still counts towards them.
        return WriteLookups(db) && WriteStations(db, rng) && WriteSeries(db, rng)
               // The first stations' network names as the network list has them.
               && Exec(db, "UPDATE WeatherStation SET Network = (SELECT n.Name FROM Network AS n WHERE "
                           "n.NetworkID = WeatherStation.NetworkID) WHERE NetworkID > 0")
               && Exec(db, "INSERT INTO DataRange (StationID, DataTypeID, MinDate, MaxDate) SELECT StationID, "
                           "DataTypeID, MIN(ObservationDateTime), MAX(ObservationDateTime) FROM \"Data\" "
                           "GROUP BY StationID, DataTypeID");
    });
}
