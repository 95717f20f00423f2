/*
 * Composes the SQL text for filtering wells, counting the matches and fetching one page of them. A
 * caller starts with the base where-text, appends conditions that each begin with "and", and hands
 * the result to the count and page queries, which share the from-list Well as w, WellSite as ws.
 * The conditions rely on those two aliases. Text rules common to other site filters are delegated
 * to XSiteFilterQuery.
 */
#include "layers/wells/wellfilterquery.h"

#include "layers/common/xsitefilterquery.h"

namespace WellFilterQuery {

QString BaseWhere()
{
    return QStringLiteral(" where ws.WellSiteId = w.WellSiteId ");
}

QString AliasFrom()
{
    // The leading comma lets this follow the from-list directly. It must be passed to both the
    // count and the page query whenever the where-text holds an alias condition, since that names
    // wa.
    return QStringLiteral(", WellAlias wa ");
}

QString InCondition(const QString& fieldName, const QStringList& values)
{
    return XSiteFilterQuery::InCondition(fieldName, values);
}

QString AreaCondition(double minLongitude, double minLatitude, double maxLongitude, double maxLatitude)
{
    return XSiteFilterQuery::AreaCondition(QStringLiteral("ws"), minLongitude, minLatitude, maxLongitude, maxLatitude);
}

QString PeriodText(const QDateTime& time)
{
    return XSiteFilterQuery::PeriodText(time);
}

QString GeophysicalCondition()
{
    // The records hang on the site, not the well, so all wells of one site pass or fail together.
    return QStringLiteral(" and exists (Select * from GeophysicalData as L where L.WellsiteID = ws.WellsiteID) ");
}

QString LithologyCondition()
{
    return QStringLiteral(" and exists (Select * from WellsiteLithology as L where L.WellsiteID = ws.WellsiteID) ");
}

namespace {
// " and exists (Select * from <records>) "; within the period, only of the
// records whose date column lies between start and end (both inclusive).
QString RecordsCondition(const QString& records, const QString& dateColumn, bool withinPeriod, const QString& start,
                         const QString& end)
{
    // The parenthesis opened here is closed by whichever return is taken. The records text must
    // already contain its own "where", because the date tests are attached with "and".
    const QString exists = QStringLiteral(" and exists (Select * from ") + records;
    if (!withinPeriod)
        return exists + QStringLiteral(") ");
    return exists + QStringLiteral(" ") + QStringLiteral(" and ") + dateColumn + QStringLiteral(" >= '") + start
           + QStringLiteral("' ") + QStringLiteral(" and ") + dateColumn + QStringLiteral(" <= '") + end
           + QStringLiteral("') ");
}
} // namespace

QString WaterLevelCondition(bool withinPeriod, const QString& start, const QString& end)
{
    // A measurement knows only its reference point, so the well is reached through
    // WellReferencePoint.
    return RecordsCondition(QStringLiteral("GroundwaterElevation as g, WellReferencePoint as wp where "
                                           "wp.wellrefPointid = g.wellrefPointid and wp.WellID = w.WellID"),
                            QStringLiteral("g.MeasurementDate"), withinPeriod, start, end);
}

QString ProductionCondition(bool withinPeriod, const QString& start, const QString& end)
{
    if (!withinPeriod)
        return QStringLiteral(" and exists (Select * from WellProduction where WellProduction.WellID = w.WellID) ");
    // A production record has two dates and passes when either its start or its end lies within
    // the bounds. The outer parentheses keep the OR together; without them the second alternative
    // would escape the join to w.WellID and records of other wells would count.
    return QStringLiteral(" and exists (Select * from WellProduction wellp where wellp.WellID = w.WellID ")
           + QStringLiteral(" and ((wellp.StartDateTime >= '") + start + QStringLiteral("' and wellp.StartDateTime <= '")
           + end + QStringLiteral("') OR ") + QStringLiteral("      (wellp.EndDateTime >= '") + start
           + QStringLiteral("' and wellp.EndDateTime <= '") + end + QStringLiteral("') ) ) ");
}

QString WaterQualityCondition(bool withinPeriod, const QString& start, const QString& end)
{
    return RecordsCondition(QStringLiteral("Sample ss, SampleResult sr where ss.SampleID = sr.SampleID and "
                                           "ss.WellID = w.WellID"),
                            QStringLiteral("ss.SampleDate"), withinPeriod, start, end);
}

QStringList PatternParts(const QString& pattern)
{
    return XSiteFilterQuery::PatternParts(pattern);
}

namespace {
QString LikeAny(const QString& column, const QString& pattern)
{
    // The parentheses hold the OR-joined terms together when the caller puts "and" in front.
    return QLatin1Char('(') + XSiteFilterQuery::LikeTerms(pattern, column, QStringLiteral(" LIKE "), QString())
           + QLatin1Char(')');
}
} // namespace

QString PatternCondition(const QString& column, const QString& pattern)
{
    return QStringLiteral(" and ") + LikeAny(column, pattern) + QLatin1Char(' ');
}

QString AliasCondition(const QString& aliasSourceId, const QString& pattern)
{
    QString sql;
    // The id comes from the project's alias-source list; only a number enters.
    bool isNumber = false;
    // A source id of " 7 " adds "wa.wellAliasSourceID = 7"; blank or non-numeric text adds
    // nothing, so aliases of every source are searched.
    const int id = aliasSourceId.trimmed().toInt(&isNumber);
    if (isNumber)
        sql += QStringLiteral(" and wa.wellAliasSourceID = ") + QString::number(id);
    return sql + QStringLiteral(" and (wa.wellid = w.wellid and ") + LikeAny(QStringLiteral("wa.Alias"), pattern)
           + QStringLiteral(") ");
}

QString CountSql(const QString& fromExtension, const QString& where)
{
    // A well with several matching aliases yields several joined rows; distinct counts it once, in
    // step with the grouping in the page query.
    return QStringLiteral(" select count(distinct w.WellId) from Well as w, WellSite as ws ") + fromExtension + where;
}

QString PageSql(const QString& fromExtension, const QString& where, int first, int last)
{
    // Grouping happens before row_number is applied, so a well joined to several aliases still
    // takes one number and pages neither repeat nor skip wells. BETWEEN includes both ends: with
    // 2000 rows a page, the second page is first 2001, last 4000. The order by RN at the end is
    // needed because numbering alone does not fix the order of the returned rows.
    return QStringLiteral(";WITH result as (SELECT row_number() over (order by w.WellId) as RN, w.WellId, "
                          "(w.WellName + '~~' + cast(ws.longitude as varchar(15)) + '~~' + "
                          "cast(ws.Latitude as varchar(15))) as WN from Well as w, WellSite as ws")
           + fromExtension + where
           + QStringLiteral(" group by w.WellId, w.WellName, ws.longitude, ws.latitude ) select WellID, WN from "
                            "result where RN between ")
           + QString::number(first) + QStringLiteral(" and ") + QString::number(last) + QStringLiteral(" order by RN;");
}

QString PageRowsSql(int rows)
{
    return XSiteFilterQuery::PageRowsSql(rows);
}

int PageCount(int count, int cap)
{
    // With 2000 rows a page, 4001 wells need 3 pages, and the default cap of 50000 allows at most
    // 25.
    return XSiteFilterQuery::PageCount(count, PageSize, cap);
}

} // namespace WellFilterQuery
