/*
 * Writes two climate-model grids as GeoTIFFs with a band per step, then the rows that describe
 * them in the main database. Write goes through kGrids twice: first to make the rasters from
 * Value, then to insert each grid type, its project link and its steps. Both passes take their
 * dates from Steps, so the step rows and the raster bands come from the same list.
 */
#include "dsdemocmip.h"

#include "dsdemogrids.h"
#include "dsdemosql.h"

#include <QDate>
#include <QVector>

#include <cmath>

namespace {

using DsDemoSql::Fill;
using DsDemoSql::Statement;

struct ModelGrid
{
    int id;
    const char* name;
    const char* description;
    int dataType;
    bool daily;
    QDate first, last;
    int unitId;
    // Stored values are the real ones times this: 7.7 degrees with 10.0 is kept as 77.
    double multiplier;
    int aggregateSum;
};

constexpr double kXll = -122.5;
constexpr double kYll = 38.0;
constexpr double kCell = 0.25;
constexpr int kCols = 8;
constexpr int kRows = 7;

const ModelGrid kGrids[] = {
    {DsDemoCMIP::DailyGridType, "CMIP6 ACCESS-CM2 daily precipitation", "SSP2-4.5 daily precipitation, downscaled",
     DsDemoCMIP::DailyDataType, true, QDate(2020, 1, 1), QDate(2022, 11, 30), 105, 1.0, 1},
    {DsDemoCMIP::MonthlyGridType, "CMIP6 ACCESS-CM2 monthly mean temperature",
     "SSP2-4.5 monthly mean near-surface air temperature", DsDemoCMIP::MonthlyDataType, false, QDate(2013, 1, 1),
     QDate(2022, 11, 1), 9, 10.0, 0},
};

QList<QDate> Steps(const ModelGrid& g)
{
    return DsDemoGrids::Steps(g.first, g.last, g.daily);
}

// A stored value of one cell on one day or month: winter rain in storms,
// temperatures by season and latitude.
float Value(const ModelGrid& g, const QDate& d, int gridRow, int col, DsDemoSql::Rng& rng)
{
    // The ocean corner of the grid holds no land values.
    if (gridRow == 0 && col == 0)
        return float(DsDemoGrids::NoData);
    const double season = std::cos((d.dayOfYear() - 15) * 2 * 3.14159265358979 / 365.25);
    if (g.daily) {
        // The chance of rain peaks at 0.38 in mid-January and stays at 0.08 through the summer
        // half, where qMax cuts the negative season off at zero.
        const double wetChance = 0.08 + 0.3 * qMax(0.0, season);
        if (rng.Unit() > wetChance)
            return 0.0f;
        const double depth = (2.0 + 18.0 * rng.Unit()) * (1.0 + 0.2 * gridRow / kRows);
        return float(std::round(depth * 10.0) / 10.0);
    }
    // Cools 0.4 degrees per row northward and warms 0.2 per column eastward. With season at 1 and
    // no noise, row 0, column 1 gives 15.5 - 8.0 + 0.2 = 7.7, stored as 77.
    const double celsius = 15.5 - 8.0 * season - 0.4 * gridRow + 0.2 * col + (rng.Unit() - 0.5);
    return float(std::round(celsius * g.multiplier));
}

bool WriteRaster(const ModelGrid& g, const QList<QDate>& steps, const QString& path, DsDemoSql::Rng& rng,
                 QString* error)
{
    // The origin is the top left corner, so y starts at 38 + 7 * 0.25 = 39.75 and the cell height
    // is negative.
    const double transform[6] = {kXll, kCell, 0.0, kYll + kRows * kCell, 0.0, -kCell};
    // Raster rows run from the north while Value counts rows from the south, hence the flip: r = 6
    // becomes gridRow 0, which puts the empty cell in the south-west corner.
    return DsDemoGrids::WriteBands(path, kCols, kRows, steps.size(), transform, [&](int b, QVector<float>& cells) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                cells[r * kCols + c] = Value(g, steps.at(b), kRows - 1 - r, c, rng);
    }, error);
}

} // namespace

bool DsDemoCMIP::Write(const QString& mainFile, const QString& filesFolder, unsigned seed, QString* error)
{
    DsDemoSql::Rng rng(seed, 0xc31b5u);
    // Rasters come first, so if one fails the database is not touched. Both grids draw from one
    // generator in table order, so changing the daily grid's dates alters the monthly values too.
    for (const ModelGrid& g : kGrids) {
        if (!WriteRaster(g, Steps(g), filesFolder + QLatin1Char('/') + DsDemoGrids::RasterPath(g.id), rng, error))
            return false;
    }
    return Fill(mainFile, error, [](sqlite3* db) {
        Statement type(db, "INSERT OR IGNORE INTO DataType (DataTypeID, Name) VALUES (?1, ?2)");
        Statement gridType(db, "INSERT INTO GridType (GridTypeID, Name, Description, xllcorner, yllcorner, cellsize, "
                               "nodata, ncols, nrows, UnitID, UnitMultiplier, CoordinateSystemID, AvailableData, "
                               "AggregateSum, DataTypeID, shift) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                               "3, ?12, ?13, ?14, 0)");
        Statement member(db, "INSERT INTO ProjectGridType (ProjectID, GridTypeID) VALUES (1, ?1)");
        Statement step(db, "INSERT INTO Grid (GridTypeID, YEAR, MONTH, Day, Band) VALUES (?1, ?2, ?3, ?4, ?5)");
        bool ok = type.Valid() && gridType.Valid() && member.Valid() && step.Valid();
        ok = ok && type.Int(1, DailyDataType).Text(2, "CMIP daily climate-model grid").Step()
             && type.Int(1, MonthlyDataType).Text(2, "CMIP monthly climate-model grid").Step();
        for (const ModelGrid& g : kGrids) {
            // Corner, cell size and shape come from the constants that WriteRaster uses, so that
            // the row and the raster describe the same grid.
            ok = ok
                 && gridType.Int(1, g.id)
                        .Text(2, g.name)
                        .Text(3, g.description)
                        .Real(4, kXll)
                        .Real(5, kYll)
                        .Real(6, kCell)
                        .Real(7, DsDemoGrids::NoData)
                        .Int(8, kCols)
                        .Int(9, kRows)
                        .Int(10, g.unitId)
                        .Real(11, g.multiplier)
                        .Int(12, g.daily ? 16 : 32)
                        .Int(13, g.aggregateSum)
                        .Int(14, g.dataType)
                        .Step()
                 && member.Int(1, g.id).Step();
            ok = ok && DsDemoGrids::InsertSteps(step, g.id, Steps(g), g.daily);
        }
        return ok;
    });
}
