#pragma once
// The pieces every site selection dialog's filter query is made of, in the
// server database's dialect: list filters as IN lists of quoted ids, the
// area box on a site table's longitude and latitude, the time period's
// bounds, typed patterns as LIKE alternatives, and the paging plan. Every
// value enters as a quoted literal (XUtility::QuotedLiteral) or as a number
// the program wrote itself.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace XSiteFilterQuery {

// " and <field> IN ('v1', 'v2') " for the chosen values; with none,
// " and <field> IN ('') ", which matches no site.
QString InCondition(const QString& fieldName, const QStringList& values);

// The area test on <alias>.Longitude and <alias>.Latitude, each bound with
// 9 decimals and a blank.
QString AreaCondition(const QString& alias, double minLongitude, double minLatitude, double maxLongitude,
                      double maxLatitude);

// The time period's bounds as the conditions write them ("MM/dd/yyyy hh:mm:ss").
QString PeriodText(const QDateTime& time);

// A typed pattern's alternatives: trimmed and blank runs collapsed, "*" made
// "%", collapsed again, split at every comma and white-space character with
// the empty parts kept.
QStringList PatternParts(const QString& pattern);
// One "<column><like>'<part>'<after>" term per part, joined by " OR ".
QString LikeTerms(const QString& pattern, const QString& column, const QString& like, const QString& after);

// "SELECT " + the page's row count, the second text of a page request.
QString PageRowsSql(int rows);
// Pages for a count: the count limited to the cap, by the page size,
// rounded up; none for a count of 0 or less.
int PageCount(int count, int pageSize, int cap);

} // namespace XSiteFilterQuery
