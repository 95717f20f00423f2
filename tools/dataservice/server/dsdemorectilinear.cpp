/*
 * Writes the demo's three rectilinear model grids: first a raster of made-up values for each entry
 * of kGrids, then the database rows that describe it. Write() makes the rasters first, so a raster
 * that fails ends the run before a row is written. Steps() feeds both halves, which keeps a file's
 * band count equal to the number of steps handed to the Grid rows. One random generator runs
 * through the grids in table order, so an inserted entry changes the values of those after it.
 */
#include "dsdemorectilinear.h"

#include "dsdemogrids.h"
#include "dsdemosql.h"

#include <QDate>
#include <QVector>

#include <cmath>

namespace {

using DsDemoSql::Fill;
using DsDemoSql::Statement;

// The dx and dy texts hold widths and heights in metres, either one number per column or row or a
// single number for all of them; validvalue may be null.
struct ModelGrid
{
    int id;
    const char* name;
    const char* description;
    double xll, yll;
    int ncols, nrows;
    double azimuth;
    const char* dx;
    const char* dy;
    const char* validvalue;
    bool daily;
    QDate first, last;
    int unitId;
    int aggregateSum;
    double base, amplitude;
};

// The six widths of grid 621 match its ncols. The corners of grid 623 are latitude and longitude
// pairs starting at yll, xll; their 0.03375 degrees of latitude are about 3,750 m, five rows of
// 750 m, so a new size needs new corners.
const ModelGrid kGrids[] = {
    {621, "Sutter Basin model recharge (daily)", "Daily recharge of the basin model's top layer", -121.80, 39.00, 6, 5,
     90.0, "400,400,800,800,1600,1600", "500,500,1000,1000,1000", nullptr, true, QDate(2020, 1, 1),
     QDate(2022, 11, 30), 105, 1, 1.5, 1.2},
    {622, "Sutter Basin nitrate model (turned grid)", "Monthly nitrate of the basin model, grid turned to 120 degrees",
     -121.70, 39.05, 8, 6, 120.0, "1000", "1000", nullptr, false, QDate(2020, 1, 1), QDate(2022, 11, 1), 6, 0, 6.0,
     2.0},
    {623, "Yuba fan model recharge (fixed corners)", "Monthly recharge of the fan model, corners surveyed", -121.55,
     39.10, 5, 5, 90.0, "750", "750",
     "39.1, -121.55, 39.13375, -121.55, 39.13375, -121.50666, 39.1, -121.50666", false, QDate(2020, 1, 1),
     QDate(2022, 11, 1), 105, 1, 30.0, 25.0},
};

QList<QDate> Steps(const ModelGrid& g)
{
    return DsDemoGrids::Steps(g.first, g.last, g.daily);
}

bool WriteRaster(const ModelGrid& g, const QList<QDate>& steps, const QString& path, DsDemoSql::Rng& rng,
                 QString* error)
{
    return DsDemoGrids::WriteBands(path, g.ncols, g.nrows, steps.size(), nullptr, [&](int b, QVector<float>& cells) {
        // Reaches 1 on 15 January and nearly -1 in mid-July, so values are highest in winter.
        const double season = std::cos((steps.at(b).dayOfYear() - 15) * 2 * 3.14159265358979 / 365.25);
        for (int r = 0; r < g.nrows; ++r) {
            for (int c = 0; c < g.ncols; ++c) {
                float v;
                // The model's inactive corner cell, top right.
                if (r == 0 && c == g.ncols - 1) {
                    v = float(DsDemoGrids::NoData);
                } else {
                    // The noise adds at most a tenth of the amplitude either way. Grid 623 on 1
                    // July, row 1, column 4: 30 - 25 * 0.964 * 1.17 is about 1.8, which noise of
                    // up to 2.5 can push below zero, hence the clamp.
                    const double value = g.base + g.amplitude * season * (1.0 + 0.05 * c - 0.03 * r)
                                         + (rng.Unit() - 0.5) * g.amplitude * 0.2;
                    v = float(std::round(qMax(0.0, value) * 100.0) / 100.0);
                }
                cells[r * g.ncols + c] = v;
            }
        }
    }, error);
}

} // namespace

bool DsDemoRectilinear::Write(const QString& mainFile, const QString& filesFolder, unsigned seed, QString* error)
{
    DsDemoSql::Rng rng(seed, 0x7ec71u);
    for (const ModelGrid& g : kGrids) {
        if (!WriteRaster(g, Steps(g), filesFolder + QLatin1Char('/') + DsDemoGrids::RasterPath(g.id), rng, error))
            return false;
    }
    return Fill(mainFile, error, [](sqlite3* db) {
        Statement type(db, "INSERT OR IGNORE INTO DataType (DataTypeID, Name) VALUES (?1, ?2)");
        Statement gridType(db, "INSERT INTO GridType (GridTypeID, Name, Description, xllcorner, yllcorner, cellsize, "
                               "nodata, ncols, nrows, UnitID, UnitMultiplier, CoordinateSystemID, AvailableData, "
                               "AggregateSum, DataTypeID, shift, azimuth, dx, dy, validvalue) VALUES (?1, ?2, ?3, ?4, "
                               "?5, 0, ?6, ?7, ?8, ?9, 1, 3, ?10, ?11, ?12, 0, ?13, ?14, ?15, ?16)");
        Statement member(db, "INSERT INTO ProjectGridType (ProjectID, GridTypeID) VALUES (1, ?1)");
        Statement step(db, "INSERT INTO Grid (GridTypeID, YEAR, MONTH, Day, Band) VALUES (?1, ?2, ?3, ?4, ?5)");
        bool ok = type.Valid() && gridType.Valid() && member.Valid() && step.Valid();
        // The data type may be listed already, so this insert ignores a duplicate.
        ok = ok && type.Int(1, DataType).Text(2, "Rectilinear model grid").Step();
        for (const ModelGrid& g : kGrids) {
            gridType.Int(1, g.id)
                .Text(2, g.name)
                .Text(3, g.description)
                .Real(4, g.xll)
                .Real(5, g.yll)
                .Real(6, DsDemoGrids::NoData)
                .Int(7, g.ncols)
                .Int(8, g.nrows)
                .Int(9, g.unitId)
                .Int(10, g.daily ? 16 : 32)
                .Int(11, g.aggregateSum)
                .Int(12, DataType)
                .Real(13, g.azimuth)
                .Text(14, g.dx)
                .Text(15, g.dy);
            // Both paths bind the parameter, so a row does not depend on what the previous pass
            // left there.
            if (g.validvalue)
                gridType.Text(16, g.validvalue);
            else
                gridType.Null(16);
            ok = ok && gridType.Step() && member.Int(1, g.id).Step()
                 && DsDemoGrids::InsertSteps(step, g.id, Steps(g), g.daily);
        }
        return ok;
    });
}
