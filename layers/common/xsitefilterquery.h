#pragma once
// The pieces of SQL that the site import dialogs' filter queries share,
// whichever tables they read: a list test, an area box, the time period's
// text, typed patterns, and the paging of the matching sites. Every value
// enters as a quoted literal (XUtility::QuotedLiteral) or as a number the
// program wrote itself.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace XSiteFilterQuery {

// " and <field> IN ('v1', 'v2') " for the chosen values; with none,
// " and <field> IN ('') ", which matches no site.
QString InCondition(const QString& fieldName, const QStringList& values);

// The area test on <alias>.Longitude and <alias>.Latitude (9 decimals).
QString AreaCondition(const QString& alias, double minLongitude, double minLatitude, double maxLongitude,
                      double maxLatitude);

// The time period's bounds as the conditions write them ("MM/dd/yyyy hh:mm:ss").
QString PeriodText(const QDateTime& time);

// A typed pattern's alternatives: trimmed and blank runs collapsed, "*" made
// "%", collapsed again, split at every comma and white-space character with
// the empty parts kept.
QStringList PatternParts(const QString& pattern);
// "(<column> LIKE 'p1' OR <column> LIKE 'p2')"; the keyword as the
// caller's dialect writes it.
QString LikeAny(const QString& column, const QString& pattern, const QString& like = QStringLiteral(" LIKE "));
// " and " + LikeAny + " ".
QString PatternCondition(const QString& column, const QString& pattern,
                         const QString& like = QStringLiteral(" LIKE "));

// "SELECT " + the page's row count, the second text of a page request.
QString PageRowsSql(int rows);
// Pages for a count: the count limited to the cap, by pageSize, rounded up;
// none for a count of 0 or less.
int PageCount(int count, int cap, int pageSize);

} // namespace XSiteFilterQuery
