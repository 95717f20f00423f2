/*
 * Generates two sets of demo time series: daily weather values per station and data type, and
 * groundwater levels and sample results per GeoTracker well. Each writer runs on its own, in its
 * own Fill() callback with its own generator, and inserts a station or well before the rows that
 * refer to it. The weather follows a yearly cosine with random scatter, and the depth to water is
 * a random walk. Every loop tests ok, so the first failed step ends the writing.
 */
#include "dsdemoclimate.h"

#include "dsdemosql.h"

#include <QDateTime>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>
#include <functional>

namespace {

using DsDemoSql::Fill;
using DsDemoSql::Stamp;
using DsDemoSql::Statement;

// Binds the second argument of the shared generator to one value for this file, so that the
// writers below pass just a seed.
class Rng : public DsDemoSql::Rng
{
public:
    explicit Rng(unsigned seed) : DsDemoSql::Rng(seed, 0xc11aeu) {}
};

} // namespace

// Needed before C++17, because the range-based loop over the array refers to it as an object.
constexpr int DsDemoClimate::DataTypes[];

QDate DsDemoClimate::FirstDay()
{
    return QDate(1994, 1, 1);
}

QDate DsDemoClimate::LastDay()
{
    return QDate(2023, 12, 31);
}

// The wells are sampled for these in this order, so a change here also changes the random values
// of the wells that follow.
QStringList DsDemoClimate::GeoTrackerAnalytes()
{
    return {QStringLiteral("BENZENE"), QStringLiteral("MTBE"), QStringLiteral("TCE")};
}

bool DsDemoClimate::WriteClimate(const QString& climateFile, unsigned seed, QString* error)
{
    return Fill(climateFile, error, [seed](sqlite3* db) {
        Rng rng(seed);
        Statement station(db, "INSERT INTO WeatherStation (StationID, Name, Latitude, Longitude, Elevation) "
                              "VALUES (?1, ?2, ?3, ?4, ?5)");
        Statement type(db, "INSERT INTO DataType (DataTypeID, Name, Unit) VALUES (?1, ?2, ?3)");
        Statement value(db, "INSERT INTO \"Data\" (StationID, DataTypeID, ObservationDateTime, Value, "
                            "MeasurementFlag, QualityFlag, CInt1, CInt2, CInt3) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                            "?8, 0)");
        Statement updated(db, "INSERT INTO DataUpdateTime (StationID, DataTypeID, LastUpdateTime) VALUES (?1, ?2, ?3)");
        bool ok = station.Valid() && type.Valid() && value.Valid() && updated.Valid();
        // The ids 1, 2 and 6 are the ones the value formulas below go by; any id other than 1 or 2
        // is given a temperature.
        ok = ok && type.Int(1, 1).Text(2, "PRCP").Text(3, "mm").Step()
             && type.Int(1, 2).Text(2, "SNWD").Text(3, "mm").Step()
             && type.Int(1, 6).Text(2, "TAVG").Text(3, "F").Step();
        // One name per station, so StationCount must not exceed the 5 listed here.
        static const char* const names[] = {"Davis 2 WSW", "Woodland 1 WNW", "Colusa 2 SSW", "Salinas Airport",
                                            "King City"};
        const QByteArray lastUpdate = LastUpdate().toLatin1();
        // The + 1 counts the last day as well: 30 years with 7 leap days make 10957 rows for each
        // station and data type.
        const int days = int(FirstDay().daysTo(LastDay())) + 1;
        for (int s = 1; ok && s <= StationCount; ++s) {
            ok = station.Int(1, s).Text(2, names[s - 1]).Real(3, 36.2 + s * 0.4 + rng.Unit() * 0.1)
                     .Real(4, -121.9 + rng.Unit() * 0.3).Real(5, 10 + rng.Below(200)).Step();
            for (int dataType : DataTypes) {
                ok = ok && updated.Int(1, s).Int(2, dataType).Text(3, lastUpdate).Step();
                for (int d = 0; ok && d < days; ++d) {
                    // 1 at the start of a year and -1 in its middle. Leap days are ignored, so the
                    // curve has moved 7 days against the calendar by the end of the period.
                    const double season = std::cos((d % 365) * 6.2831853 / 365.0);
                    double v = 0;
                    // Rain falls on about one day in four, up to 79.8 mm in midwinter and next to
                    // nothing in midsummer. Snow needs a season above 0.6, some 53 days either
                    // side of the curve's peak. The temperature centres on 57 in winter and 89 in
                    // summer, give or take 5.5.
                    if (dataType == 1)
                        v = rng.Below(4) == 0 ? rng.Below(400) / 10.0 * (1 + season) : 0.0;
                    else if (dataType == 2)
                        v = season > 0.6 ? rng.Below(300) : 0.0;
                    else
                        v = 73 - 16 * season + (rng.Unit() - 0.5) * 11;
                    // About one row in 200 gets both flags; it is still written, with its value.
                    const bool missing = rng.Below(200) == 0;
                    ok = value.Int(1, s).Int(2, dataType)
                             .Text(3, Stamp(QDateTime(FirstDay().addDays(d), QTime(0, 0))))
                             .Real(4, std::round(v * 10) / 10).Text(5, missing ? "t" : "").Text(6, missing ? "i" : "")
                             .Int(7, rng.Below(3)).Int(8, dataType == 6 && rng.Below(10) == 0 ? 1 : 0).Step();
                }
            }
        }
        return ok;
    });
}

bool DsDemoClimate::WriteGeoTracker(const QString& geotrackerFile, unsigned seed, QString* error)
{
    return Fill(geotrackerFile, error, [seed](sqlite3* db) {
        // The changed seed keeps these draws from repeating those of the climate file when both
        // are given the same one.
        Rng rng(seed + 1);
        Statement well(db, "INSERT INTO GeoTrackerWell (WellID, GlobalID, FieldPointName, Latitude, Longitude) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)");
        Statement level(db, "INSERT INTO GeoTrackerGWElevation (WellID, GSElevation, RiserHeight, DTW, "
                            "MeasurementDateTime, SurveyDate, VerticalDatum, WellActivity, DataTrackingID) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, '2001-06-12 00:00:00', ?6, ?7, ?8)");
        Statement sample(db, "INSERT INTO GeoTrackerSampleResult (WellID, Analyte, Qualifier, Unit, "
                             "AnalysisMethodCode, ParValue, SampleDateTime, DataTrackingID) "
                             "VALUES (?1, ?2, ?3, 'UG/L', '8260B', ?4, ?5, ?6)");
        bool ok = well.Valid() && level.Valid() && sample.Valid();
        const QStringList analytes = GeoTrackerAnalytes();
        // Counts on through levels and samples of all wells, so no tracking id occurs twice in the
        // two tables.
        int tracking = 1;
        for (int w = 1; ok && w <= GeoTrackerWellCount; ++w) {
            ok = well.Int(1, w).Text(2, "T06019" + QByteArray::number(4000 + w)).Text(3, "MW-" + QByteArray::number(w))
                     .Real(4, 38.5 + rng.Unit() * 0.1).Real(5, -121.7 - rng.Unit() * 0.1).Step();
            // Surface and riser are drawn once per well and repeated in each of its rows; only the
            // depth to water varies with time.
            const double surface = 20 + rng.Below(40);
            const double riser = rng.Below(30) / 10.0;
            double dtw = 8 + rng.Below(10);
            const QDate start(2002, 1, 15);
            for (int i = 0; ok && i < GeoTrackerLevelsPerWell; ++i) {
                // Moves by at most 0.75 from one reading to the next and is held between 1 and 40.
                // The unrounded depth is carried on, so rounding to hundredths does not add up.
                dtw = qBound(1.0, dtw + (rng.Unit() - 0.5) * 1.5, 40.0);
                // Quarterly from 15 January 2002, a day every month has: reading 5 falls on 15
                // April 2003. A reading marked "DRY" still carries its depth.
                ok = level.Int(1, w).Real(2, surface).Real(3, riser).Real(4, std::round(dtw * 100) / 100)
                         .Text(5, Stamp(QDateTime(start.addMonths(3 * i), QTime(10, 30))))
                         .Text(6, w % 2 ? "88" : "29").Text(7, rng.Below(15) == 0 ? "DRY" : "").Int(8, tracking++)
                         .Step();
            }
            for (int a = 0; ok && a < analytes.size(); ++a) {
                for (int s = 0; ok && s < GeoTrackerSamplesPerAnalyte; ++s) {
                    // About one result in five is a non-detect, stored as "ND" with 0.5; the
                    // others lie between 0 and 1999.9. Samples are half-yearly, so sample s shares
                    // its day with level reading 2 * s, half an hour later.
                    const bool nonDetect = rng.Below(5) == 0;
                    ok = sample.Int(1, w).Text(2, analytes[a].toUtf8()).Text(3, nonDetect ? "ND" : "=")
                             .Real(4, nonDetect ? 0.5 : rng.Below(20000) / 10.0)
                             .Text(5, Stamp(QDateTime(start.addMonths(6 * s), QTime(11, 0)))).Int(6, tracking++)
                             .Step();
                }
            }
        }
        return ok;
    });
}
