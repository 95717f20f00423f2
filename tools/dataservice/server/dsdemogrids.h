#pragma once
// The demo's gridded data: monthly grid types of data type 603 over the
// Sacramento Valley, a decade of steps each (January 2013 to November 2022,
// so the last month lies in the demo's default period, fall 2022), with cells that never hold a
// value (outside the valley) and a few that miss single months. Each grid
// type's values lie in a GeoTIFF under the files folder, one band per month,
// north row first, as the grid operations read them.
//
//   601 precipitation, WGS 84, mm stored in tenths (multiplier 10), sums meaningful
//   602 depth to groundwater, NAD 27 lon/lat, ft, sums not meaningful
//   603 reference evapotranspiration, WGS 84, mm, shifted by a half cell
//   604 Salinas precipitation, only in the second project

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

#include <functional>

namespace DsDemoSql {
class Statement;
}

class DsDemoGrids
{
public:
    DsDemoGrids() = delete;

    static constexpr int DataType = 603;
    // The first and last monthly step of every grid type.
    static QDate FirstMonth() { return QDate(2013, 1, 1); }
    static QDate LastMonth() { return QDate(2022, 11, 1); }
    static constexpr double NoData = -9999.0;

    // The raster file of a grid type, relative to the files folder.
    static QString RasterPath(int gridTypeId);
    static bool Write(const QString& mainFile, const QString& filesFolder, unsigned seed, QString* error);

    // The shapes the grid writers share.
    // A GeoTIFF of float bands, band-interleaved, every band with NoData as
    // its no-data value; fill(band, cells) gives band b's ncols x nrows cells,
    // raster line 0 first. Without a transform the file carries none.
    static bool WriteBands(const QString& path, int ncols, int nrows, int bands, const double* transform,
                           const std::function<void(int band, QVector<float>& cells)>& fill, QString* error);
    // The steps from first to last: every day, or every month.
    static QList<QDate> Steps(const QDate& first, const QDate& last, bool daily);
    // The Grid rows of the steps, bands counted from 1, through a statement
    // binding GridTypeID, YEAR, MONTH, Day (NULL for monthly steps) and Band.
    static bool InsertSteps(DsDemoSql::Statement& step, int gridTypeId, const QList<QDate>& steps, bool daily);
};
