/*
 * Generates monthly rasters for a fixed table of grid types and then registers them in the main
 * database. Write first creates one GeoTIFF per grid type, and only if all succeed inserts the
 * grid types, their project links and one Grid row per month. Steps supplies the months to both
 * halves, so the band number in a Grid row matches the raster band of that month. WriteBands,
 * Steps and InsertSteps don't depend on the table here, so other grid writers can use them.
 */
#include "dsdemogrids.h"

#include "dsdemosql.h"

#include <QDir>
#include <QFileInfo>

#include <gdal_priv.h>

#include <algorithm>
#include <cmath>

namespace {

using DsDemoSql::Fill;
using DsDemoSql::Statement;

// One grid type: xll and yll are the south-west corner and cell the cell size, in degrees. Base
// and amplitude are in stored units, before the multiplier is applied: 601 holds tenths, so its
// base of 420 means 42.0 mm.
struct DemoGrid
{
    int id;
    const char* name;
    const char* description;
    double xll, yll, cell;
    int ncols, nrows;
    int unitId;
    double multiplier;
    int coordinateSystemId;
    int aggregateSum;
    double shift;
    int project;
    double base, amplitude; // stored values: base + amplitude * season
};

// Geographic NAD 27 joins the demo's coordinate systems for grid 602.
constexpr int kGeographicNad27 = 7;
// The precipitation grid is reported by year as well as by month.
constexpr int kAnnualAndMonthly = 601;

const DemoGrid kGrids[] = {
    {601, "Sacramento Valley PRISM precipitation", "PRISM-style monthly totals", -122.4, 38.3, 0.05, 20, 24, 105, 10.0,
     3, 1, 0.0, 1, 420.0, 380.0},
    {602, "Sacramento Valley water-table depth", "Interpolated monthly depth below ground", -122.4, 38.3, 0.1, 10, 12,
     85, 1.0, kGeographicNad27, 0, 0.0, 1, 60.0, 12.0},
    {603, "Sacramento Valley reference evapotranspiration", "CIMIS-style monthly ETo", -122.4, 38.3, 0.05, 16, 20, 105,
     1.0, 3, 1, 0.025, 1, 110.0, 90.0},
    {604, "Salinas Valley PRISM precipitation", "PRISM-style monthly totals", -121.8, 36.2, 0.05, 12, 16, 105, 10.0, 3,
     1, 0.0, 2, 300.0, 260.0},
};

// Cells in the first two columns of the northern quarter lie outside the
// valley and never hold a value.
bool OutsideValley(const DemoGrid& g, int row, int col)
{
    // Rows count from the south here. With 24 rows the limit is 24 * 3 / 4 = 18, so rows 18 to 23
    // are masked in columns 0 and 1.
    return col < 2 && row >= g.nrows * 3 / 4;
}

bool WriteRaster(const DemoGrid& g, const QString& path, DsDemoSql::Rng& rng, QString* error)
{
    const QList<QDate> months = DsDemoGrids::Steps(DsDemoGrids::FirstMonth(), DsDemoGrids::LastMonth(), false);
    const int bands = months.size();
    // The origin is the north-west corner, hence the added height and the negative row step: for
    // 601 the top edge is 38.3 + 24 * 0.05 = 39.5.
    const double transform[6] = {g.xll, g.cell, 0.0, g.yll + g.nrows * g.cell, 0.0, -g.cell};
    return DsDemoGrids::WriteBands(path, g.ncols, g.nrows, bands, transform, [&](int b, QVector<float>& line) {
        const int month = months.at(b).month();
        // The cosine is 1 in January and -1 in July, so before gradient and noise 601 goes from
        // 420 + 380 = 800 down to 40.
        const double season = std::cos((month - 1) * 3.14159265358979 / 6.0); // wet winters
        for (int r = 0; r < g.nrows; ++r) {
            // Raster line 0 is the north row; grid row 0 the south one.
            const int gridRow = g.nrows - 1 - r;
            for (int c = 0; c < g.ncols; ++c) {
                float v;
                // Masked cells draw no random number, and missing cells skip the noise draw below.
                // A change to the mask, the loops or the order of kGrids therefore shifts the
                // values of all later cells.
                if (OutsideValley(g, gridRow, c) || rng.Below(97) == 0) {
                    v = float(DsDemoGrids::NoData);
                } else {
                    // Values grow by up to 30 percent towards the north and shrink by up to 10
                    // percent towards the east.
                    const double gradient = 1.0 + 0.3 * gridRow / g.nrows - 0.1 * c / g.ncols;
                    const double value =
                        (g.base + g.amplitude * season) * gradient + (rng.Unit() - 0.5) * g.amplitude * 0.2;
                    v = float(std::round(qMax(0.0, value) * 10.0) / 10.0);
                }
                line[r * g.ncols + c] = v;
            }
        }
    }, error);
}

} // namespace

// Writes band by band, so only one band's cells are in memory at a time. The error pointer must
// not be null, as failures write to it unchecked.
bool DsDemoGrids::WriteBands(const QString& path, int ncols, int nrows, int bands, const double* transform,
                             const std::function<void(int band, QVector<float>& cells)>& fill, QString* error)
{
    // Drivers have to be registered before GetDriverByName can find GTiff, and the folder has to
    // exist before Create.
    GDALAllRegister();
    QDir().mkpath(QFileInfo(path).absolutePath());
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (!driver) {
        *error = QStringLiteral("GDAL has no GTiff driver");
        return false;
    }
    char** options = CSLSetNameValue(nullptr, "INTERLEAVE", "BAND");
    GDALDataset* ds = driver->Create(path.toUtf8().constData(), ncols, nrows, bands, GDT_Float32, options);
    CSLDestroy(options);
    if (!ds) {
        *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    if (transform) {
        double geo[6];
        // SetGeoTransform takes a non-const array, so the caller's values are copied first.
        std::copy(transform, transform + 6, geo);
        ds->SetGeoTransform(geo);
    }
    // The buffer is reused for every band, so fill must set every cell or the previous band's
    // value stays.
    QVector<float> cells(ncols * nrows);
    bool ok = true;
    for (int b = 0; b < bands && ok; ++b) {
        fill(b, cells);
        GDALRasterBand* band = ds->GetRasterBand(b + 1);
        band->SetNoDataValue(NoData);
        ok = band->RasterIO(GF_Write, 0, 0, ncols, nrows, cells.data(), ncols, nrows, GDT_Float32, 0, 0) == CE_None;
    }
    // Closing flushes what is buffered and frees the dataset, so it also runs after a failed
    // write.
    GDALClose(ds);
    if (!ok)
        *error = QStringLiteral("cannot write %1").arg(path);
    return ok;
}

// Both ends are included: January 2013 to November 2022 gives 9 * 12 + 11 = 119 months. Start
// monthly steps on a day that every month has, because addMonths shortens 31 January to the end of
// February and later steps keep that day.
QList<QDate> DsDemoGrids::Steps(const QDate& first, const QDate& last, bool daily)
{
    QList<QDate> steps;
    for (QDate d = first; d <= last; d = daily ? d.addDays(1) : d.addMonths(1))
        steps.append(d);
    return steps;
}

// Numbers bands by position in the list, so steps must be the same list, in the same order, that
// the raster was written from.
bool DsDemoGrids::InsertSteps(DsDemoSql::Statement& step, int gridTypeId, const QList<QDate>& steps, bool daily)
{
    int band = 0;
    for (const QDate& d : steps) {
        step.Int(1, gridTypeId).Int(2, d.year()).Int(3, d.month());
        if (daily)
            step.Int(4, d.day());
        else
            step.Null(4);
        if (!step.Int(5, ++band).Step())
            return false;
    }
    return true;
}

QString DsDemoGrids::RasterPath(int gridTypeId)
{
    return QStringLiteral("grids/gridtype_%1.tif").arg(gridTypeId);
}

bool DsDemoGrids::Write(const QString& mainFile, const QString& filesFolder, unsigned seed, QString* error)
{
    // One generator serves all grids in turn, which makes the files repeatable for a given seed.
    DsDemoSql::Rng rng(seed, 0x6e1d5u);
    for (const DemoGrid& g : kGrids) {
        if (!WriteRaster(g, filesFolder + QLatin1Char('/') + RasterPath(g.id), rng, error))
            return false;
    }
    return Fill(mainFile, error, [](sqlite3* db) {
        Statement type(db, "INSERT OR IGNORE INTO DataType (DataTypeID, Name) VALUES (?1, ?2)");
        Statement system(db, "INSERT OR IGNORE INTO CoordinateSystem (CoordinateSystemID, ProjectionID, DatumID, "
                             "ZoneNumber, FalseEasting, FalseNorthing, Description, Hemisphere) "
                             "VALUES (?1, 3, 3, 0, 0, 0, ?2, 'N')");
        // Placeholder ?16 is AvailableData and sits between ?12 and ?13, so the numbers don't
        // follow the column order from there on.
        Statement gridType(db, "INSERT INTO GridType (GridTypeID, Name, Description, xllcorner, yllcorner, cellsize, "
                               "nodata, ncols, nrows, UnitID, UnitMultiplier, CoordinateSystemID, AvailableData, "
                               "AggregateSum, DataTypeID, shift) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                               "?12, ?16, ?13, ?14, ?15)");
        Statement member(db, "INSERT INTO ProjectGridType (ProjectID, GridTypeID) VALUES (?1, ?2)");
        Statement step(db, "INSERT INTO Grid (GridTypeID, YEAR, MONTH, Day, Band) VALUES (?1, ?2, ?3, ?4, ?5)");
        bool ok = type.Valid() && system.Valid() && gridType.Valid() && member.Valid() && step.Valid();
        // These two rows come first because the grid types refer to them; OR IGNORE keeps rows
        // that already exist.
        ok = ok && type.Int(1, DataType).Text(2, "Monthly gridded data").Step()
             && system.Int(1, kGeographicNad27).Text(2, "Geographic, NAD27, decimal degrees").Step();
        for (const DemoGrid& g : kGrids) {
            ok = ok
                 && gridType.Int(1, g.id)
                        .Text(2, g.name)
                        .Text(3, g.description)
                        .Real(4, g.xll)
                        .Real(5, g.yll)
                        .Real(6, g.cell)
                        .Real(7, NoData)
                        .Int(8, g.ncols)
                        .Int(9, g.nrows)
                        .Int(10, g.unitId)
                        .Real(11, g.multiplier)
                        .Int(12, g.coordinateSystemId)
                        .Int(13, g.aggregateSum)
                        .Int(14, DataType)
                        .Real(15, g.shift)
                        .Int(16, g.id == kAnnualAndMonthly ? 96 : 32)
                        .Step()
                 && member.Int(1, g.project).Int(2, g.id).Step();
            ok = ok && InsertSteps(step, g.id, Steps(FirstMonth(), LastMonth(), false), false);
        }
        return ok;
    });
}
