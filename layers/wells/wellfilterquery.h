#pragma once
// The SQL behind the well import dialog's "Filtered Wells" list, composed as
// the server database's dialect wants it: conditions appended to a where-text
// that starts with the join of wells to their sites, the count of matching
// wells, and one page of (well id, "name~~longitude~~latitude") rows
// numbered in well-id order. Every value enters as a quoted literal
// (XUtility::QuotedLiteral) or as a number the program wrote itself.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace WellFilterQuery {

// Rows of one page and the cap on the listed wells.
constexpr int PageSize = 2000;
constexpr int MaxWellCount = 50000;

// " where ws.WellSiteId = w.WellSiteId ": where every where-text starts.
QString BaseWhere();
// ", WellAlias wa ": what the from-list gains when the alias pattern is on.
QString AliasFrom();

// " and <field> IN ('v1', 'v2') " for the chosen values; with none,
// " and <field> IN ('') ", which matches no well.
QString InCondition(const QString& fieldName, const QStringList& values);

// The area test on the sites' longitude and latitude (9 decimals).
QString AreaCondition(double minLongitude, double minLatitude, double maxLongitude, double maxLatitude);

// The time period's bounds as the conditions write them ("MM/dd/yyyy hh:mm:ss").
QString PeriodText(const QDateTime& time);

// The data-availability conditions; start and end are PeriodText()s and are
// used only with withinPeriod.
QString GeophysicalCondition();
QString LithologyCondition();
QString WaterLevelCondition(bool withinPeriod, const QString& start, const QString& end);
QString ProductionCondition(bool withinPeriod, const QString& start, const QString& end);
QString WaterQualityCondition(bool withinPeriod, const QString& start, const QString& end);

// A typed pattern's alternatives: trimmed and blank runs collapsed, "*" made
// "%", collapsed again, split at every comma and white-space character with
// the empty parts kept.
QStringList PatternParts(const QString& pattern);
// " and (<column> LIKE 'p1' OR <column> LIKE 'p2') ".
QString PatternCondition(const QString& column, const QString& pattern);
// The alias pattern: the source's id (when not blank), then the join of the
// aliases to the wells with their LIKE alternatives.
QString AliasCondition(const QString& aliasSourceId, const QString& pattern);

// " select count(distinct w.WellId) from Well as w, WellSite as ws " + the
// from-list's extension + the where-text.
QString CountSql(const QString& fromExtension, const QString& where);
// The page of rows first to last (from 1) in well-id order.
QString PageSql(const QString& fromExtension, const QString& where, int first, int last);
// "SELECT " + the page's row count, the second text of a page request.
QString PageRowsSql(int rows);
// Pages for a count: the count limited to the cap, by PageSize, rounded up;
// none for a count of 0 or less.
int PageCount(int count, int cap = MaxWellCount);

} // namespace WellFilterQuery
