/*
 * Builds the SQL text of two list queries without sending it. Both start with the batch opening
 * from Wells, which fills the table variable @t, and go on with a SELECT that joins GWQView to it.
 */
#include "layers/geotracker/gtgwqlists.h"

#include "service/xutility_service.h"

namespace {
QString Wells(const QList<qint32>& wellIds, const QString& currentWellId)
{
    QString sql = QStringLiteral("DECLARE @t table (WellId int)");
    for (qint32 id : wellIds)
        sql += QStringLiteral(" INSERT INTO @t (WellId) VALUES (") + XUtility::IntegerLiteral(id) + QLatin1Char(')');
    // A current well that is also among the ids enters @t twice; the DISTINCT of both queries
    // keeps that from repeating entries.
    if (!currentWellId.isEmpty())
        sql += QStringLiteral(" INSERT INTO @t (WellId) VALUES (") + XUtility::QuotedLiteral(currentWellId)
               + QLatin1Char(')');
    // The switch must precede the SELECT, which names GWQView without a database; @t lasts for the
    // whole batch and survives it.
    return sql + QStringLiteral(" use [GeoTracker3];");
}
} // namespace

namespace GTGWQLists {

QString AnalyteSql(const QList<qint32>& wellIds, const QString& currentWellId)
{
    return Wells(wellIds, currentWellId)
           + QStringLiteral(" SELECT DISTINCT v.Analyte FROM GWQView AS v INNER JOIN @t ON [@t].WellId = v.WellId "
                            "ORDER BY v.Analyte");
}

QString UnitSql(const QList<qint32>& wellIds, const QString& currentWellId, const QString& analyte)
{
    if (analyte.isEmpty())
        return QString();
    return Wells(wellIds, currentWellId)
           + QStringLiteral(" SELECT DISTINCT v.Unit FROM GWQView AS v INNER JOIN @t ON [@t].WellId = v.WellId WHERE "
                            "v.Analyte = ")
           + XUtility::QuotedLiteral(analyte) + QStringLiteral(" ORDER BY v.Unit");
}

} // namespace GTGWQLists
