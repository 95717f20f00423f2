// Pieces of a rectilinear grid type's steps for the cells the request lists
// (gzip'd little-endian qint32 indices, rows from the top): the piece's
// totals, per listed cell its sum and count, then every step with its day
// and hour and one value per listed cell. The values come from the grid
// type's raster file under the files folder, one band per step, top row
// first. A grid type is served only to members of a project that has it.
#include "dsdemogrids.h"
#include "dsrecordpayload.h"
#include "dsservice.h"

#include "data/xgzipcodec.h"

#include "soapH.h"

#include <QDate>
#include <QRegularExpression>
#include <QVector>
#include <QtEndian>

#include <gdal_priv.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace {
// Deleter for the unique_ptr that holds the open raster in ServeListedCells, so an early return
// after a failed band read still closes the dataset through GDAL's own call.
struct GdalClose
{
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};
} // namespace

// Checks the request and the user's right to the grid type, then describes the raster (step query,
// size, cell mapping) and leaves reading and packing to ServeListedCells.
int DsService::GetRectilinearGridDataGZip(_ns1__GetRectilinearGridDataGZip* request,
                                          _ns1__GetRectilinearGridDataGZipResponse& response)
{
    QMX_ADMIT(request)
    const ns1__GridDataRequestParameters* p = request->requestParameters;
    if (!p)
        return Refuse(QStringLiteral("the grid request carries no parameters"));
    // The step query compares these numbers with YEAR * 10000 + MONTH * 100 + day, so 2010.0615
    // must arrive as 20100615. A negative number marks a day that did not parse.
    const int first = DsRecordPayload::DayNumber(p->startDateTime), last = DsRecordPayload::DayNumber(p->endDateTime);
    if (first < 0 || last < 0 || last < first)
        return Refuse(QStringLiteral("the grid request's days are not \"yyyy.MMdd\" from first to last"));
    QList<QVariantList> rows;
    // EXISTS keeps the answer to one row even when the user reaches the grid type through two
    // projects. An unknown grid type and one outside the user's projects both give no row and the
    // same refusal.
    if (int rc = Read(QStringLiteral("SELECT gt.ncols, gt.nrows, gt.nodata FROM \"%1\".GridType AS gt WHERE "
                                     "gt.GridTypeID = ?1 AND EXISTS (SELECT 1 FROM \"%1\".ProjectGridType AS pg JOIN "
                                     "\"%1\".ProjectUser AS pu ON pu.ProjectID = pg.ProjectID WHERE pg.GridTypeID = "
                                     "gt.GridTypeID AND pu.UserID = ?2)")
                          .arg(db),
                      {p->GridTypeID, m_userId}, &rows, QStringLiteral("the grid type")))
        return rc;
    if (rows.isEmpty())
        return Refuse(QStringLiteral("grid type %1 is not one of the user's projects").arg(p->GridTypeID));
    const int ncols = rows[0][0].toInt(), nrows = rows[0][1].toInt();
    const double nodata = rows[0][2].isNull() ? DsDemoGrids::NoData : rows[0][2].toDouble();
    ListedCellRaster raster;
    // ServeListedCells reads these columns by position: year, month, day, hour, band. A step
    // without a day is filtered as day 1 but sent as day 0: June 2010 is compared as 20100601 and
    // goes out as 2010, 6, 0.
    raster.stepSql = QStringLiteral("SELECT YEAR, MONTH, coalesce(Day, 0), 0, Band FROM \"%1\".Grid WHERE GridTypeID = ?1 "
                                    "AND YEAR * 10000 + MONTH * 100 + coalesce(Day, 1) BETWEEN ?2 AND ?3 ORDER BY "
                                    "YEAR, MONTH, Day")
                         .arg(db);
    raster.rasterColumns = ncols;
    raster.rasterRows = nrows;
    raster.cellOf = [](qint32 cell) { return qint64(cell); };
    return ServeListedCells(p, ncols, nrows, nodata, raster, &response.GetRectilinearGridDataGZipResult);
}

// Expects days already checked by the caller, since it converts them again without testing them.
// The values are gathered before Packed writes, because the totals precede the steps in the
// payload.
int DsService::ServeListedCells(const ns1__GridDataRequestParameters* p, int ncols, int nrows, double nodata,
                                const ListedCellRaster& raster, xsd__base64Binary** result)
{
    const int first = DsRecordPayload::DayNumber(p->startDateTime), last = DsRecordPayload::DayNumber(p->endDateTime);
    const qint64 cells = qint64(ncols) * nrows;

    // The listed cells, in the request's order.
    QByteArray list;
    if (!p->cellindex || !XGzipCodec::Inflate(reinterpret_cast<const char*>(p->cellindex->__ptr), p->cellindex->__size,
                                              &list, cells * 4 + 1024))
        return Refuse(QStringLiteral("the cell index is not a gzip stream of the grid's cells"));
    QVector<qint32> listed;
    listed.reserve(list.size() / 4);
    // One to three bytes left over at the end are ignored. A cell listed twice stays twice, and so
    // counts twice in the totals.
    for (int i = 0; i + 4 <= list.size(); i += 4) {
        const qint32 index = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(list.constData() + i));
        // The index later leads to a place in the band buffer, so it is checked here: with 20000
        // cells, 19999 passes and 20000 is refused.
        if (index < 0 || index >= cells)
            return Refuse(QStringLiteral("cell index %1 lies outside the grid of %2 cells").arg(index).arg(cells));
        listed.append(index);
    }

    QList<QVariantList> steps;
    if (int rc = Read(raster.stepSql, {p->GridTypeID, first, last}, &steps, QStringLiteral("the grid's steps")))
        return rc;

    // The values are held once as numbers and once packed: both are bounded
    // before either is allocated.
    const qint64 n = listed.size();
    // A step's header takes 40 bytes in the payload (two doubles, six qint32), so 64 leaves room;
    // 12 * n covers a sum and a count per listed cell. With 100 steps, 1000 cells and a 200 by 100
    // raster the estimate is 2 * (100 * 8064 + 12000) + 160000 = 1796800 bytes.
    const qint64 stepBytes = 8 * 8 + 8 * n;
    if (int rc = WithinReplyLimit(2 * (qint64(steps.size()) * stepBytes + 12 * n) + 8 * qint64(raster.rasterColumns)
                                      * raster.rasterRows,
                                  QStringLiteral("%1 steps of %2 listed cells").arg(steps.size()).arg(n)))
        return rc;

    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    std::unique_ptr<GDALDataset, GdalClose> ds;
    // Without steps the raster file is not needed: ds stays null, the loop over the steps does not
    // run and the reply carries zero steps.
    if (!steps.isEmpty()) {
        QString error;
        const QString path = m_config.files.Resolve(DsDemoGrids::RasterPath(p->GridTypeID), &error);
        if (path.isEmpty())
            return Fail(QStringLiteral("the raster of grid type %1 cannot be found: %2").arg(p->GridTypeID).arg(error));
        ds.reset(static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly)));
        if (!ds || ds->GetRasterXSize() < raster.rasterColumns || ds->GetRasterYSize() < raster.rasterRows)
            return Fail(QStringLiteral("the raster of grid type %1 cannot be read").arg(p->GridTypeID));
    }

    QVector<QVector<double>> values;
    QVector<double> cellSums(static_cast<int>(n), 0.0), stepSums;
    QVector<qint32> cellCounts(static_cast<int>(n), 0), stepCounts;
    double sum = 0, minimum = std::numeric_limits<double>::max(), maximum = std::numeric_limits<double>::lowest();
    qint32 count = 0;
    QVector<qint64> place(static_cast<int>(n));
    // Mapped once, ahead of the steps. A negative place means the cell has no raster cell and gets
    // nodata; any other must lie below rasterColumns * rasterRows, the size of band.
    for (int i = 0; i < n; ++i)
        place[i] = raster.cellOf(listed[i]);
    QVector<double> band(raster.rasterColumns * raster.rasterRows);
    for (const QVariantList& s : steps) {
        GDALRasterBand* bandOfStep = ds->GetRasterBand(s[4].toInt());
        if (!bandOfStep
            || bandOfStep->RasterIO(GF_Read, 0, 0, raster.rasterColumns, raster.rasterRows, band.data(),
                                    raster.rasterColumns, raster.rasterRows, GDT_Float64, 0, 0)
                   != CE_None)
            return Fail(QStringLiteral("band %1 of grid type %2 cannot be read").arg(s[4].toInt()).arg(p->GridTypeID));
        // The file's own no-data value counts only when GDAL reports one. NaN needs its own test
        // because it equals nothing, itself included. Both are replaced by the grid type's nodata.
        int hasNoData = 0;
        const double fileNoData = bandOfStep->GetNoDataValue(&hasNoData);
        QVector<double> stepCells(static_cast<int>(n));
        double stepSum = 0;
        qint32 stepCount = 0;
        for (int i = 0; i < n; ++i) {
            if (place[i] < 0) {
                stepCells[i] = nodata;
                continue;
            }
            const double v = band[int(place[i])];
            if ((hasNoData && v == fileNoData) || std::isnan(v)) {
                stepCells[i] = nodata;
                continue;
            }
            stepCells[i] = v;
            stepSum += v;
            ++stepCount;
            cellSums[i] += v;
            ++cellCounts[i];
            minimum = qMin(minimum, v);
            maximum = qMax(maximum, v);
        }
        sum += stepSum;
        count += stepCount;
        values.append(stepCells);
        stepSums.append(stepSum);
        stepCounts.append(stepCount);
    }
    for (int i = 0; i < n; ++i) {
        // A cell without a value in any step sends nodata as its sum and 0 as its count, which
        // sets it apart from a cell whose values add up to 0. A step without values keeps sum 0
        // and count 0.
        if (cellCounts[i] == 0)
            cellSums[i] = nodata;
    }
    // Otherwise the starting limits of double would go out as minimum and maximum.
    if (count == 0)
        minimum = maximum = nodata;
    return Packed(result, QStringLiteral("the grid"), [&](QDataStream& out) {
        out << 1.0 << nodata << sum << count << minimum << maximum;
        out << qint32(n);
        for (double v : cellSums)
            out << v;
        out << qint32(n);
        for (qint32 c : cellCounts)
            out << c;
        out << qint32(values.size());
        for (int s = 0; s < values.size(); ++s) {
            out << 1.0 << stepSums[s] << stepCounts[s] << qint32(steps[s][0].toInt()) << qint32(steps[s][1].toInt())
                << qint32(steps[s][2].toInt()) << qint32(steps[s][3].toInt()) << qint32(n);
            for (double v : values[s])
                out << v;
        }
    });
}
