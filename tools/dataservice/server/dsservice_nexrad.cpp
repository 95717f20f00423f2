// Windows of NEXRAD Stage IV precipitation for the polar-grid cells a
// request lists (gzip'd little-endian qint32 indices row * ncols + column of
// the national grid): the window's totals, per listed cell its sum and
// count, then every observation with its day and hour and one value per
// listed cell. The values lie in the grid type's raster file, which covers
// only the window of the national grid that NexradStageIVWindow gives;
// listed cells outside it have no data. A grid type is served only to
// members of a project that has it.
#include "dsrecordpayload.h"
#include "dsservice.h"

#include "soapH.h"

int DsService::GetNexradStageIVPrecipGridDataGZip(_ns1__GetNexradStageIVPrecipGridDataGZip* request,
                                                  _ns1__GetNexradStageIVPrecipGridDataGZipResponse& response)
{
    QMX_ADMIT(request)
    const ns1__GridDataRequestParameters* p = request->requestParameters;
    if (!p)
        return Refuse(QStringLiteral("the grid request carries no parameters"));
    if (!p->useCellIndex)
        return Refuse(QStringLiteral("precipitation grids are served for listed cells only"));
    const int first = DsRecordPayload::DayNumber(p->startDateTime), last = DsRecordPayload::DayNumber(p->endDateTime);
    if (first < 0 || last < 0 || last < first)
        return Refuse(QStringLiteral("the grid request's days are not \"yyyy.MMdd\" from first to last"));
    QList<QVariantList> rows;
    if (int rc = Read(QStringLiteral("SELECT gt.ncols, gt.nrows, gt.nodata, w.col0, w.row0, w.ncols, w.nrows FROM "
                                     "\"%1\".GridType AS gt JOIN \"%1\".NexradStageIVWindow AS w ON w.GridTypeID = "
                                     "gt.GridTypeID WHERE gt.GridTypeID = ?1 AND EXISTS (SELECT 1 FROM "
                                     "\"%1\".ProjectGridType AS pg JOIN \"%1\".ProjectUser AS pu ON pu.ProjectID = "
                                     "pg.ProjectID WHERE pg.GridTypeID = gt.GridTypeID AND pu.UserID = ?2)")
                          .arg(db),
                      {p->GridTypeID, m_userId}, &rows, QStringLiteral("the precipitation grid type")))
        return rc;
    if (rows.isEmpty())
        return Refuse(QStringLiteral("grid type %1 is not a precipitation grid of the user's projects").arg(p->GridTypeID));
    const QVariantList& r = rows.first();
    const int ncols = r[0].toInt(), nrows = r[1].toInt();
    const double nodata = r[2].isNull() ? -9999.0 : r[2].toDouble();
    const int col0 = r[3].toInt(), row0 = r[4].toInt(), windowColumns = r[5].toInt(), windowRows = r[6].toInt();
    if (ncols <= 0 || nrows <= 0 || windowColumns <= 0 || windowRows <= 0)
        return Fail(QStringLiteral("the precipitation grid type %1 has no cells").arg(p->GridTypeID));
    ListedCellRaster raster;
    raster.stepSql = QStringLiteral("SELECT g.YEAR, g.MONTH, g.Day, s.Hour, g.Band FROM \"%1\".Grid AS g JOIN "
                                    "\"%1\".NexradStageIVStep AS s ON s.GridTypeID = g.GridTypeID AND s.Band = g.Band "
                                    "WHERE g.GridTypeID = ?1 AND g.YEAR * 10000 + g.MONTH * 100 + g.Day BETWEEN ?2 "
                                    "AND ?3 ORDER BY g.YEAR, g.MONTH, g.Day, s.Hour")
                         .arg(db);
    raster.rasterColumns = windowColumns;
    raster.rasterRows = windowRows;
    raster.cellOf = [=](qint32 cell) -> qint64 {
        const int c = cell % ncols - col0, row = cell / ncols - row0;
        return c >= 0 && c < windowColumns && row >= 0 && row < windowRows ? qint64(row) * windowColumns + c : -1;
    };
    return ServeListedCells(p, ncols, nrows, nodata, raster, &response.GetNexradStageIVPrecipGridDataGZipResult);
}
