#pragma once
// The SQL behind the station selection dialog's "Filtered Stations" list,
// composed as the server database's dialect wants it: the where-text of the
// chosen filters (area, station types, access modes, groups, counties, flow
// and water-parameter data, id and name patterns) closed by the station
// access condition, the count of matching stations, and one page of
// (station id, "name~~longitude~~latitude") rows in station-id order. Every
// value enters as a quoted literal or as a number the program wrote itself.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace SWStationFilterQuery {

// Rows of one page and the cap on the listed stations.
constexpr int PageSize = 1000;
constexpr int MaxStationCount = 20000;
// The Mercator extent the view and map coordinates are limited to.
constexpr double MercatorLimit = 20037508.0;

// The filters the dialog has ticked, with what they hold. The list filters
// carry the ids of the chosen names, in list order.
struct Filters
{
    bool area = false;
    double west = 0, south = 0, east = 0, north = 0; // longitude and latitude
    bool stationTypes = false;
    QStringList stationTypeIds;
    bool accessModes = false;
    QStringList accessModeIds;
    bool stationGroups = false;
    QStringList stationGroupIds;
    bool counties = false;
    QStringList countyIds;
    bool flowData = false;
    bool flowWithinPeriod = false;
    bool waterParameterData = false;
    bool waterParameterWithinPeriod = false;
    // The current time period; a period limit is written only when known.
    bool periodKnown = false;
    QDateTime periodStart, periodEnd;
    bool matchStationId = false;
    QString stationIdPattern;
    bool matchStationName = false;
    QString stationNamePattern;

    // Whether any filter is ticked (the period boxes alone are none).
    bool Any() const;
};

// " where  CoordinateSystemID > 0 " and the ticked filters in the dialog's
// order, then " and " and the station access condition given.
QString Where(const Filters& filters, const QString& accessCondition);

QString FlowCondition(bool withinPeriod, const QString& start, const QString& end);
QString WaterParameterCondition(bool withinPeriod, const QString& start, const QString& end);
// " and (<column> like 'p1'  OR <column> like 'p2' ) ".
QString PatternCondition(const QString& column, const QString& pattern);

QString CountSql(const QString& where);
// The page of rows first to last (from 1) in station-id order.
QString PageSql(const QString& where, int first, int last);
QString PageRowsSql(int rows);
int PageCount(int count);

// A page row's second column: false unless it splits at "~~" into exactly
// name, longitude and latitude.
bool SplitRow(const QString& text, QString* name, QString* longitude, QString* latitude);

} // namespace SWStationFilterQuery
