#pragma once
// The SQL behind the weather-station dialog's "Filtered Stations" list, on
// the climate database's station list (alias SWS): conditions appended to a
// where-text in a fixed order (area, networks, precipitation, snow depth, id
// and name patterns), the count of matching stations, and pages of
// (station id, "name~~longitude~~latitude") rows numbered in id order. And
// the list itself: the count, then the pages with progress, each row read
// back into an id, a name and a position.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace WeatherStationFilterQuery {

constexpr int PageSize = 1000;
constexpr int MaxStationCount = 20000;

// " where   1=1  ": where every condition starts.
QString BaseWhere();
// The area box (longitude and latitude, 9 decimals).
QString AreaCondition(double minLongitude, double minLatitude, double maxLongitude, double maxLatitude);
// The chosen networks by their ids through the network list (a name the
// list does not know goes as it is); none chosen matches no station.
QString NetworkCondition(const QStringList& selectedNames, const QMap<QString, QString>& nameToId);
// Stations with precipitation (data types 1, 5 and 7) or snow depth (2)
// values, within the period when withinPeriod is set.
QString PrecipitationCondition(bool withinPeriod, const QDateTime& start, const QDateTime& end);
QString SnowDepthCondition(bool withinPeriod, const QDateTime& start, const QDateTime& end);
// The typed id and name patterns.
QString StationIDCondition(const QString& pattern);
QString StationNameCondition(const QString& pattern);

QString CountSql(const QString& where);
// The page of rows first to last (from 1) in station-id order.
QString PageSql(const QString& where, int first, int last);

// One row of a page read back. A name holding "~~" is rebuilt from all
// parts but the last two; a station without a name (the server's text then
// is empty) keeps its id with an empty name and no position.
struct Row
{
    QString id;
    QString name;
    bool hasPosition = false;
    double longitude = 0;
    double latitude = 0;
};
// False when the row cannot be read (no id, or the text is neither empty
// nor of at least three parts with a readable position).
bool ReadRow(const QString& id, const QString& text, Row* row);

// What the query of a where-text came to.
struct Result
{
    // The service could not count or a page failed; rows holds what came
    // before.
    bool failed = false;
    // The count the service gave (-1 when it gave none).
    int count = 0;
    QList<Row> rows;
    // Rows that could not be read; they are not listed.
    int unreadable = 0;
    // More stations match than the list takes.
    bool truncated = false;
};
// The count through countQuery, then the pages of at most PageSize rows (at
// most MaxStationCount rows in all) through pageQuery, with progress when
// there is more than one page and the busy flag raised meanwhile (and put
// back as it was); keep, when given, leaves rows out.
using CountQuery = std::function<int(const QString& sql)>;
using PageQuery =
    std::function<bool(const QString& rowsSql, const QString& countSql, QList<QPair<QString, QString>>* rows)>;
Result Run(const QString& where, const CountQuery& countQuery, const PageQuery& pageQuery,
           const std::function<bool(const Row&)>& keep = {});
// The same through the service (XUtility::GetIntValue,
// XSiteCollectionState::FetchServicePage).
Result Run(const QString& where, const std::function<bool(const Row&)>& keep = {});

} // namespace WeatherStationFilterQuery
