/*
 * Builds the SQL that finds stations by the user's filters and takes its reply rows apart. Where
 * joins the switched-on conditions into one clause, which CountSql and PageSql each append to
 * their select; SplitRow then unpacks the text column PageSql produces. The conditions refer to
 * the station table as SWS, so a select using them must declare that alias. Each optional
 * condition brings its own leading "and", so they can be appended in any combination.
 */
#include "layers/surfacewater/swstationfilterquery.h"

#include "layers/common/xsitefilterquery.h"

namespace SWStationFilterQuery {

// Only the switches count: id lists, patterns and period settings have no effect while their
// switch is off.
bool Filters::Any() const
{
    return area || stationTypes || accessModes || stationGroups || counties || flowData || waterParameterData
           || matchStationId || matchStationName;
}

// Both ends of the period are included. Without a period, a single flow record of any date is
// enough.
QString FlowCondition(bool withinPeriod, const QString& start, const QString& end)
{
    if (!withinPeriod)
        return QStringLiteral(" and exists (Select * from Flow where Flow.SWStationID = SWS.SWStationID) ");
    return QStringLiteral(" and exists (Select * from Flow where Flow.SWStationID = SWS.SWStationID ")
           + QStringLiteral(" and Flow.MeasurementDateTime >= '") + start + QStringLiteral("' ")
           + QStringLiteral(" and Flow.MeasurementDateTime <= '") + end + QStringLiteral("') ");
}

QString WaterParameterCondition(bool withinPeriod, const QString& start, const QString& end)
{
    // The join demands a sample with at least one result row; a sample without results does not
    // qualify its station. The dates below are those of the sample.
    const QString exists = QStringLiteral(" and exists (Select * from SWSample as ss, SWSampleResult as sr where ss.ID = "
                                          "sr.SWSampleID and ss.SWStationID = SWS.SWStationID");
    if (!withinPeriod)
        return exists + QStringLiteral(") ");
    return exists + QStringLiteral(" ") + QStringLiteral(" and ss.SampleDate >= '") + start + QStringLiteral("' ")
           + QStringLiteral(" and ss.SampleDate <= '") + end + QStringLiteral("') ");
}

QString PatternCondition(const QString& column, const QString& pattern)
{
    // The parentheses keep the pattern's terms together; an "or" among them would otherwise loosen
    // the conditions before and after it.
    return QStringLiteral(" and (")
           + XSiteFilterQuery::LikeTerms(pattern, column, QStringLiteral(" like "), QStringLiteral(" "))
           + QStringLiteral(") ");
}

QString Where(const Filters& f, const QString& accessCondition)
{
    using XSiteFilterQuery::InCondition;
    // This test is always present, so whatever follows can start with "and" even when no filter is
    // on. It also drops stations whose coordinate system id is 0 or less.
    QString where = QStringLiteral(" where ") + QStringLiteral(" CoordinateSystemID > 0 ");
    if (f.area)
        where += XSiteFilterQuery::AreaCondition(QStringLiteral("sws"), f.west, f.south, f.east, f.north);
    if (f.stationTypes)
        where += InCondition(QStringLiteral("SWS.StationTypeID"), f.stationTypeIds);
    if (f.accessModes)
        where += InCondition(QStringLiteral("SWS.AccessModeID"), f.accessModeIds);
    if (f.stationGroups)
        where += InCondition(QStringLiteral("SWS.StationGroupID"), f.stationGroupIds);
    if (f.counties)
        where += InCondition(QStringLiteral("SWS.CountyID"), f.countyIds);
    // Without a known period the data tests stand unlimited.
    const QString start = XSiteFilterQuery::PeriodText(f.periodStart);
    const QString end = XSiteFilterQuery::PeriodText(f.periodEnd);
    // With flowWithinPeriod set but periodKnown false, the first argument is false and the start
    // and end texts go unused.
    if (f.flowData)
        where += FlowCondition(f.flowWithinPeriod && f.periodKnown, start, end);
    if (f.waterParameterData)
        where += WaterParameterCondition(f.waterParameterWithinPeriod && f.periodKnown, start, end);
    if (f.matchStationId)
        where += PatternCondition(QStringLiteral("SWS.SWStationID"), f.stationIdPattern);
    if (f.matchStationName)
        where += PatternCondition(QStringLiteral("SWS.Name"), f.stationNamePattern);
    // The access condition is added whatever the filters are. It comes without a leading "and" and
    // is not bracketed here, so one with a top-level "or" must bring its own parentheses.
    return where + QStringLiteral(" and ") + accessCondition;
}

// Give it the same clause as PageSql, or the number of pages will not fit the rows.
QString CountSql(const QString& where)
{
    return QStringLiteral("select count(distinct SWS.SWStationID) from SWStation as SWS ") + where;
}

// Rows are numbered from 1 in order of station id, and both bounds are included: 1 and 50 give the
// first fifty stations, 51 and 100 the next. The fixed order keeps a station from moving between
// pages while the data stays the same.
QString PageSql(const QString& where, int first, int last)
{
    // The leading semicolon ends any statement before it, as WITH requires. Name, longitude and
    // latitude travel as one text, joined by "~~" in the order SplitRow expects.
    return QStringLiteral(";WITH result as (SELECT row_number() over (order by SWS.SWStationID) as RN, SWS.SWStationID, "
                          "(SWS.Name + '~~' + cast(sws.longitude as varchar(15)) + '~~' + cast(sws.Latitude as "
                          "varchar(15))) WN from SWStation as SWS ")
           + where
           + QStringLiteral(" group by SWS.SWStationID, SWS.Name, SWS.longitude, SWS.latitude  ) select SWStationID, WN "
                            "from result where RN between ")
           + QString::number(first) + QStringLiteral(" and ") + QString::number(last) + QStringLiteral(" order by RN;");
}

QString PageRowsSql(int rows)
{
    return XSiteFilterQuery::PageRowsSql(rows);
}

int PageCount(int count)
{
    return XSiteFilterQuery::PageCount(count, PageSize, MaxStationCount);
}

bool SplitRow(const QString& text, QString* name, QString* longitude, QString* latitude)
{
    // Empty parts are kept so that a station with an empty name still gives three: "~~-80.5~~26.1"
    // splits into "", "-80.5" and "26.1".
    const QStringList parts = text.split(QStringLiteral("~~"), Qt::KeepEmptyParts);
    // A name that itself contains "~~" gives more than three parts and is refused; the outputs are
    // then left untouched.
    if (parts.size() != 3)
        return false;
    *name = parts.at(0);
    *longitude = parts.at(1);
    *latitude = parts.at(2);
    return true;
}

} // namespace SWStationFilterQuery
