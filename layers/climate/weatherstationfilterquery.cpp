/*
 * Builds the count and page statements from one where-text and runs them through functions the
 * caller passes in, so the same loop works with different data sources. Conditions are plain text
 * starting with " and ", appended to BaseWhere(). Run counts first, derives the pages from the
 * count, and passes each fetched row through ReadRow and then the optional keep test. ReadRow
 * depends on the "~~" text that PageSql puts together, so the two must change together.
 */
#include "layers/climate/weatherstationfilterquery.h"

#include "layers/common/xsitecollectionstate.h"
#include "layers/common/xsitefilterquery.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "service/xutility_service.h"

namespace WeatherStationFilterQuery {

namespace {

const QString kLike = QStringLiteral(" like ");

// Uses exists rather than a join, so a station with several matching data ranges still appears
// once.
QString DataCondition(const QString& types, bool withinPeriod, const QDateTime& start, const QDateTime& end)
{
    const QString head =
        QStringLiteral(" and exists (Select * from DataRange where DataRange.StationID = SWS.StationID and ") + types;
    if (!withinPeriod)
        return head + QStringLiteral(") ");
    // Keeps ranges that overlap the period, even at one moment, by excluding those wholly before
    // or after it. For 2000 to 2010, a range from 1990 to 2005 stays, while one from 2011 to 2015
    // goes.
    return head + QStringLiteral(" and not (DataRange.MaxDate < '") + XSiteFilterQuery::PeriodText(start)
           + QStringLiteral("' ") + QStringLiteral(" OR DataRange.MinDate > '") + XSiteFilterQuery::PeriodText(end)
           + QStringLiteral("'))  ");
}

// " and (<column> like '<part>' OR ...) " over the parts of a pattern.
QString PatternCondition(const QString& column, const QString& pattern)
{
    return QStringLiteral(" and (") + XSiteFilterQuery::LikeTerms(pattern, column, kLike, QString())
           + QStringLiteral(") ");
}

} // namespace

QString BaseWhere()
{
    // The condition that is true for every row lets each later one start with " and ", whichever
    // filters are on.
    return QStringLiteral(" where ") + QStringLiteral("  1=1  ");
}

QString AreaCondition(double minLongitude, double minLatitude, double maxLongitude, double maxLatitude)
{
    return XSiteFilterQuery::AreaCondition(QStringLiteral("sws"), minLongitude, minLatitude, maxLongitude,
                                           maxLatitude);
}

QString NetworkCondition(const QStringList& selectedNames, const QMap<QString, QString>& nameToId)
{
    QStringList ids;
    for (const QString& name : selectedNames)
        ids << nameToId.value(name, name);
    // An empty selection is not treated apart here; the empty id list goes on to InCondition.
    return XSiteFilterQuery::InCondition(QStringLiteral("SWS.NetworkID"), ids);
}

QString PrecipitationCondition(bool withinPeriod, const QDateTime& start, const QDateTime& end)
{
    // The outer parentheses are needed: "and" binds tighter than "OR", so without them the station
    // and period tests would not apply to all three types.
    return DataCondition(QStringLiteral("(DataRange.DataTypeID = 1 OR DataRange.DataTypeID = 5 OR "
                                        "DataRange.DataTypeID = 7)"),
                         withinPeriod, start, end);
}

QString SnowDepthCondition(bool withinPeriod, const QDateTime& start, const QDateTime& end)
{
    return DataCondition(QStringLiteral("DataRange.DataTypeID = 2"), withinPeriod, start, end);
}

QString StationIDCondition(const QString& pattern)
{
    return PatternCondition(QStringLiteral("SWS.StationID"), pattern);
}

QString StationNameCondition(const QString& pattern)
{
    return PatternCondition(QStringLiteral("SWS.StationName"), pattern);
}

QString CountSql(const QString& where)
{
    // Takes the same where-text as PageSql, as the page numbers are worked out from this count.
    return QStringLiteral("Use Climate; select count(distinct SWS.StationID) from Station as SWS ") + where;
}

QString PageSql(const QString& where, int first, int last)
{
    // The where-text goes inside the WITH part, so RN numbers the matching stations without gaps.
    // Applied outside, it would leave holes in the pages.
    return QStringLiteral("Use Climate; WITH result as (SELECT row_number() over (order by SWS.StationID) as RN, "
                          "SWS.StationID, (SWS.StationName + '~~' + cast(sws.longitude as varchar(15)) + '~~' + "
                          "cast(sws.Latitude as varchar(15))) WN from Station as SWS ")
           + where
           + QStringLiteral(" group by SWS.StationID, SWS.StationName, SWS.longitude, SWS.latitude  ) select "
                            "StationID, WN from result where RN between ")
           + QString::number(first) + QStringLiteral(" and ") + QString::number(last) + QStringLiteral(" order by RN;");
}

bool ReadRow(const QString& id, const QString& text, Row* row)
{
    *row = Row();
    row->id = id.trimmed();
    if (row->id.isEmpty())
        return false;
    // A station without a name: the server's concatenation gives nothing.
    if (text.isEmpty())
        return true;
    // Empty parts are kept so that an empty name still gives three parts, as in "~~-105.5~~40.1".
    const QStringList parts = text.split(QStringLiteral("~~"), Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return false;
    bool lonOk = false, latOk = false;
    // Position is read from the end because a name may hold the separator: "A~~B~~-105.5~~40.1"
    // gives four parts, with the longitude at index 2 and "A~~B" as the name.
    row->longitude = parts.at(parts.size() - 2).trimmed().toDouble(&lonOk);
    row->latitude = parts.last().trimmed().toDouble(&latOk);
    // The row may be partly filled by now, so callers must not use it after false.
    if (!lonOk || !latOk)
        return false;
    row->hasPosition = true;
    row->name = parts.mid(0, parts.size() - 2).join(QStringLiteral("~~"));
    return true;
}

Result Run(const QString& where, const CountQuery& countQuery, const PageQuery& pageQuery,
           const std::function<bool(const Row&)>& keep)
{
    Result result;
    result.count = countQuery(CountSql(where));
    if (result.count < 0) {
        result.failed = true;
        return result;
    }
    // Exactly 20000 stations still fit; 20001 set the flag.
    result.truncated = result.count > MaxStationCount;
    const int pages = XSiteFilterQuery::PageCount(result.count, PageSize, MaxStationCount);
    // Nothing matched; this leaves before the busy flag or the progress is touched.
    if (pages == 0)
        return result;
    const RetrieverContext context = RetrieverContext::Current();
    // A single page goes without progress, and the null pointer skips the progress steps below.
    RetrieverProgress* progress = pages > 1 ? context.progress : nullptr;
    if (progress) {
        progress->SetRange(0, pages);
        progress->SetValue(0);
        progress->SetText(QStringLiteral("Querying data..."));
        progress->Show();
        progress->ProcessEvents();
    }
    context.SetBusy(true);
    const int listed = qMin(result.count, MaxStationCount);
    for (int p = 1; p <= pages; ++p) {
        // For 2500 stations the third page runs from 2001 to 2500, as the listed count cuts off
        // the 3000.
        const int first = PageSize * (p - 1) + 1;
        const int last = qMin(listed, PageSize * p);
        QList<QPair<QString, QString>> rows;
        if (!pageQuery(PageSql(where, first, last), XSiteFilterQuery::PageRowsSql(last - first + 1), &rows)) {
            result.failed = true;
            // Leaves the loop instead of the function, so that the progress is still hidden and
            // the busy flag cleared.
            break;
        }
        for (const auto& entry : qAsConst(rows)) {
            Row row;
            if (!ReadRow(entry.first, entry.second, &row)) {
                ++result.unreadable;
                continue;
            }
            // An empty keep is tested first, since calling an empty std::function throws.
            if (!keep || keep(row))
                result.rows << row;
        }
        if (progress)
            progress->SetValue(p);
    }
    if (progress)
        progress->Hide();
    context.SetBusy(false);
    return result;
}

Result Run(const QString& where, const std::function<bool(const Row&)>& keep)
{
    // Forwards to the overload above with the service's own count and page functions, so both
    // share one loop.
    return Run(
        where, [](const QString& sql) { return XUtility::GetIntValue(sql); }, &XSiteCollectionState::FetchServicePage, keep);
}

} // namespace WeatherStationFilterQuery
