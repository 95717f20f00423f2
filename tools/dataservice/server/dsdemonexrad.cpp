/*
 * Creates the precipitation rasters of three grid types and the database rows that describe them.
 * Write makes one raster file per grid, with a band for each observation, and turns to the
 * database only when the files of the whole table are done. Steps supplies the observation times
 * to both passes, so the cells filled for index b belong to the row with Band b + 1. One generator
 * runs through the rasters in table order; a grid added in front changes the values of those after
 * it.
 */
#include "dsdemonexrad.h"

#include "dsdemogrids.h"
#include "dsdemosql.h"

#include <QDateTime>
#include <QVector>

#include <cmath>

namespace {

using DsDemoSql::Fill;
using DsDemoSql::Statement;

struct PrecipGrid
{
    int id;
    const char* name;
    const char* description;
    int hours; // between observations
    // Observation times in UTC, as the national grid keeps them: a day of
    // hours is 24 of them whatever the local clock does in spring and fall.
    QDateTime first, last;
    // Goes unchanged into GridType.AvailableData; the length of a step comes from hours.
    int interval;
};

// Both bounds are observations: the hourly grid has 30 * 24 = 720 steps, the six-hourly one 334 *
// 4 = 1336 and the daily one 366 + 365 + 334 = 1065.
const PrecipGrid kGrids[] = {
    {641, "NEXRAD Stage IV precipitation (hourly)", "Hourly multi-sensor precipitation", 1,
     QDateTime(QDate(2022, 11, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2022, 11, 30), QTime(23, 0), Qt::UTC), 4},
    {642, "NEXRAD Stage IV precipitation (6-hourly)", "Six-hourly multi-sensor precipitation", 6,
     QDateTime(QDate(2022, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2022, 11, 30), QTime(18, 0), Qt::UTC), 8},
    {643, "NEXRAD Stage IV precipitation (daily)", "Daily multi-sensor precipitation", 24,
     QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2022, 11, 30), QTime(0, 0), Qt::UTC), 16},
};

QList<QDateTime> Steps(const PrecipGrid& g)
{
    QList<QDateTime> steps;
    for (QDateTime t = g.first; t <= g.last; t = t.addSecs(g.hours * 3600))
        steps.append(t);
    return steps;
}

// Storms come through in the wet season; within a storm the rate rises
// towards the north-east of the window (the foothills).
double Rate(const QDateTime& t, int c, int r, DsDemoSql::Rng& rng)
{
    const double day = t.date().dayOfYear() + t.time().hour() / 24.0;
    // The cosine peaks on day 15 and is cut to 0 from about day 106 to day 289, which keeps
    // mid-April to mid-October dry.
    const double wet = std::max(0.0, std::cos((day - 15) * 2 * 3.14159265358979 / 365.25));
    // A wave of 6.5 days; taking off 0.35 leaves dry spells between storms and limits this factor
    // to 0.65.
    const double storm = std::max(0.0, std::sin(day * 2 * 3.14159265358979 / 6.5) - 0.35);
    // The position factor grows from 1 in the south-western cell to 1 + 0.6 + 0.45 = 2.05 in the
    // north-eastern one. The draw is made in dry weather too.
    const double mmPerHour = 2.5 * wet * storm * (1.0 + 0.04 * c + 0.03 * r) * (0.8 + 0.4 * rng.Unit());
    return mmPerHour;
}

bool WriteRaster(const PrecipGrid& g, const QList<QDateTime>& steps, const QString& path, DsDemoSql::Rng& rng,
                 QString* error)
{
    const int n = DsDemoNexrad::WindowSize;
    // The callback indexes n * n cells without resizing the vector, so it relies on WriteBands to
    // supply that many.
    return DsDemoGrids::WriteBands(path, n, n, steps.size(), nullptr, [&](int b, QVector<float>& cells) {
        // Raster rows from the grid's first (southern) row of the window.
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                // A rate becomes the amount of the whole step: 0.5 mm an hour over six hours is
                // stored as 0.5 * 6 * 100 = 300.
                float v;
                const bool dead = (r == 0 && c == 0) || (r == n - 1 && c == n - 1);
                // The two dead corners take no draw, because || stops before rng.Unit().
                if (dead || rng.Unit() < 0.002)
                    v = float(DsDemoGrids::NoData);
                else
                    v = float(std::round(Rate(steps.at(b), c, r, rng) * g.hours * 100.0));
                cells[r * n + c] = v;
            }
        }
    }, error);
}

} // namespace

bool DsDemoNexrad::Write(const QString& mainFile, const QString& filesFolder, unsigned seed, QString* error)
{
    DsDemoSql::Rng rng(seed, 0x5e4a1u);
    for (const PrecipGrid& g : kGrids) {
        if (!WriteRaster(g, Steps(g), filesFolder + QLatin1Char('/') + DsDemoGrids::RasterPath(g.id), rng, error))
            return false;
    }
    return Fill(mainFile, error, [](sqlite3* db) {
        // IGNORE keeps a data type or coordinate system that already has this key as it is.
        Statement type(db, "INSERT OR IGNORE INTO DataType (DataTypeID, Name) VALUES (?1, ?2)");
        // The polar grid's own system (projection 5), so the Raster Map
        // dialog hands over the project's rectangle as the area.
        Statement system(db, "INSERT OR IGNORE INTO CoordinateSystem (CoordinateSystemID, ProjectionID, DatumID, "
                             "ZoneNumber, FalseEasting, FalseNorthing, Description, Hemisphere) VALUES (?1, 5, 1, 0, "
                             "0, 0, 'HRAP polar stereographic, true at 60 degrees north', 'N')");
        Statement gridType(db, "INSERT INTO GridType (GridTypeID, Name, Description, xllcorner, yllcorner, cellsize, "
                               "nodata, ncols, nrows, UnitID, UnitMultiplier, CoordinateSystemID, AvailableData, "
                               "AggregateSum, DataTypeID, shift) VALUES (?1, ?2, ?3, -119.023, 23.117, 4762.5, ?4, "
                               "?5, ?6, 105, 100, ?9, ?7, 1, ?8, 0)");
        Statement window(db, "INSERT INTO NexradStageIVWindow (GridTypeID, col0, row0, ncols, nrows) VALUES (?1, ?2, "
                             "?3, ?4, ?4)");
        Statement member(db, "INSERT INTO ProjectGridType (ProjectID, GridTypeID) VALUES (1, ?1)");
        Statement step(db, "INSERT INTO Grid (GridTypeID, YEAR, MONTH, Day, Band) VALUES (?1, ?2, ?3, ?4, ?5)");
        Statement hour(db, "INSERT INTO NexradStageIVStep (GridTypeID, Band, Hour) VALUES (?1, ?2, ?3)");
        bool ok = type.Valid() && system.Valid() && gridType.Valid() && window.Valid() && member.Valid() && step.Valid()
                  && hour.Valid();
        ok = ok && type.Int(1, DataType).Text(2, "NEXRAD Stage IV precipitation").Step()
             && system.Int(1, CoordinateSystem).Step();
        for (const PrecipGrid& g : kGrids) {
            ok = ok
                 && gridType.Int(1, g.id)
                        .Text(2, g.name)
                        .Text(3, g.description)
                        .Real(4, DsDemoGrids::NoData)
                        .Int(5, Columns)
                        .Int(6, Rows)
                        .Int(7, g.interval)
                        .Int(8, DataType)
                        .Int(9, CoordinateSystem)
                        .Step()
                 && window.Int(1, g.id).Int(2, WindowColumn).Int(3, WindowRow).Int(4, WindowSize).Step()
                 && member.Int(1, g.id).Step();
            int band = 0;
            for (const QDateTime& t : Steps(g)) {
                if (!ok)
                    break;
                ++band;
                // Grid holds only the date, so the four steps of a six-hourly day differ there by
                // band alone, and NexradStageIVStep adds the hour: 2022-01-01 06:00 is band 2,
                // hour 6. Bands start again at 1 for the next grid.
                ok = step.Int(1, g.id).Int(2, t.date().year()).Int(3, t.date().month()).Int(4, t.date().day())
                         .Int(5, band).Step()
                     && hour.Int(1, g.id).Int(2, band).Int(3, t.time().hour()).Step();
            }
        }
        return ok;
    });
}
