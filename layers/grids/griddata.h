#pragma once
// The two records of a gridded map: GridData, the block it holds with its
// unit and per-cell totals over the time span, and GridResult, one time step
// with the value of every cell. Cells are numbered row-major from the
// south-west corner of the block (index = row * ncols + column).
//
// Also here: the payload that the grid operations of the data service send
// (little-endian), the mask of cell indices sent with a request, the cache
// blob of a step (big-endian) and its key in the document's "tempRasters".
//
// Library quillmere_grids. Errors: nothing throws; a reader that meets a
// damaged payload answers false with the reason in a QString* why.

#include "data/zpolygon2d.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <climits>
#include <cstring>

#include <functional>

class QDataStream;

class GridResult
{
public:
    GridResult() = default;
    // Parses a cache blob; fields missing from a short blob read as 0 and
    // the cell list as empty.
    explicit GridResult(const QByteArray& cacheBlob);
    GridResult(const GridResult&) = default;
    GridResult& operator=(const GridResult&) = default;
    virtual ~GridResult();

    // The cache blob: stream format 12, big-endian.
    QByteArray ToByteArray() const;
    // The blob's fields before its cells: this step's fields and the cell
    // count, at head (kBlobHeadSize bytes).
    static constexpr int kBlobHeadSize = 8 + 6 * 4;
    void WriteBlobHead(uchar* head, quint32 cellCount) const;
    // The fields of a cache blob without its cells, and where in the blob the
    // cells lie (big-endian doubles; none when the blob cannot hold them),
    // for readers that only pass over them.
    static GridResult ParseFields(const QByteArray& blob, const uchar** cells, int* cellCount);
    static double CellAt(const uchar* cells, int i)
    {
        const quint64 bits = qFromBigEndian<quint64>(cells + 8 * qint64(i));
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // The key of the step of the data object with that identifier, e.g.
    // "raster.{guid}_2015_3_0_0" for March 2015.
    QString CacheKey(const QString& guid) const;
    static QString CacheKey(const QString& guid, int year, int month, int day, int hour);

    double version = 1.04;
    double sum = 0.0;
    qint32 count = 0;
    qint32 year = 0;
    qint32 month = 0;
    qint32 day = 0;
    qint32 hour = 0;
    QList<double> cells;

private:
    void ParseBlob(const QByteArray& blob);
    friend QDataStream& operator>>(QDataStream& in, GridResult& result);
};

class GridData
{
public:
    GridData() = default;
    GridData(const GridData& other);
    GridData& operator=(const GridData& other);
    virtual ~GridData();

    // Prepares the record for the merge of a new download over a block of
    // columns by rows with that lower-left corner and cell size.
    void ResetForBlock(double x0, double y0, double cellSize, int columns, int rows);
    int CellCount() const { return ncols * nrows; }
    // Whether a block of that size can be walked by cell index: no size
    // below zero, no more cells than an index holds. A record that gives
    // another size is damaged.
    static bool IndexableSize(qint32 columns, qint32 rows)
    {
        return columns >= 0 && rows >= 0 && qint64(columns) * rows <= qint64(INT_MAX);
    }

    double version = 1.01;
    double xllcorner = 0.0;
    double yllcorner = 0.0;
    double cellsize = 0.0;
    qint32 ncols = 0;
    qint32 nrows = 0;
    double nodata = -9999.0;
    double totalSum = 0.0;
    qint32 totalCount = 0;
    double minValue = -9999.0;
    double maxValue = -9999.0;
    double azimuth = 90.0;
    qint32 unitId = 0;
    QString unitAbbreviation;
    double unitMultiplier = 1.0;
    QList<double> cellSums;
    QList<qint32> cellCounts;
    // Steps read from documents of an older layout, owned; the data object
    // moves them into the cache when it reads such a document.
    QList<GridResult*> results;

private:
    void ClearResults();
};

// Document forms.
QDataStream& operator<<(QDataStream& out, const GridResult& result);
QDataStream& operator>>(QDataStream& in, GridResult& result);
QDataStream& operator<<(QDataStream& out, const QList<GridResult*>& results);
// The list is emptied first (its elements deleted); a stream error empties it.
QDataStream& operator>>(QDataStream& in, QList<GridResult*>& results);
QDataStream& operator<<(QDataStream& out, const GridData& grid);
QDataStream& operator>>(QDataStream& in, GridData& grid);

namespace GridPayload {

// Whether the server's unit multiplier leaves values as they are (0 is
// taken as 1; within a relative 0.001 of 1 counts as 1).
double EffectiveMultiplier(double multiplier);
bool MultiplierIsOne(double multiplier);

// How a kind's payload differs from that of GetASCIIGridDataGZip: the
// climate-model grids divide by any multiplier, take no data within an
// absolute 1e-5, date their steps to the day and keep double precision.
struct MergeRules
{
    bool alwaysDivide = false;
    bool absoluteNoData = false;
    bool stepsHaveDay = false;
    bool doublePrecision = false;
    // Rectilinear grids: a header without column and row counts (the
    // block is the list of cells asked for), and steps with day and hour.
    bool headerHasSize = true;
    bool stepsHaveHour = false;
    // Precipitation grids: a cell sum is no data only when it equals the
    // no-data value, and values past the cells asked for are passed over.
    bool exactNoData = false;
    bool ignoreExtraCells = false;
};

// Merges one inflated payload of GetASCIIGridDataGZip into grid (prepared by
// ResetForBlock for the block requested) and hands every step to storeStep.
// A payload that is cut short, or whose cell lists or step cells are longer
// than the block, is refused whole: false with the reason, grid unchanged
// and no step handed on. A storeStep that answers false fails the merge
// too (grid then holds the chunk's totals; the caller discards it).
bool Merge(GridData& grid, const QByteArray& payload, const std::function<bool(const GridResult&)>& storeStep,
           QString* why, const MergeRules& rules = MergeRules());

// The same merge, with each step handed on as its cache blob (the bytes
// GridResult::ToByteArray gives) beside its fields (cells empty), laid out
// straight from the payload on a few threads side by side; storeBlob is
// called on the caller's thread, in the payload's order, once all are made.
bool MergeIntoBlobs(GridData& grid, const QByteArray& payload,
                    const std::function<bool(const GridResult&, const QByteArray&)>& storeBlob, QString* why,
                    const MergeRules& rules = MergeRules());

// The gzip'd mask of the cells of a block (columns by rows from x0, y0 in
// steps of cellSize) whose centres lie in the polygon: little-endian qint32
// indices, no leading count. Empty (and *used false) for a polygon of three
// points or fewer.
QByteArray CellIndexMask(const ZPolygon2D& polygon, double x0, double y0, double cellSize, int columns, int rows,
                         bool* used);

} // namespace GridPayload
