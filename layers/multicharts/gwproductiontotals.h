#pragma once
// How a well's production records become the bars of a production chart:
// the reporting periods of an interval code (weeks from Monday, calendar
// months and quarters, years from January, April, July or October), each
// record's volume split among the periods in proportion to time, one total
// per period of the span (empty ones too), and the bar width. Plain
// functions over chart seconds (seconds since 1970-01-01 00:00, wall-clock
// time, so boundaries stay at local midnight across daylight-saving
// changes).

#include <QPointF>
#include <QString>
#include <QVector>

namespace GWProductionTotals {

// One record: start and end in chart seconds, volume in the user's unit.
struct Triple
{
    double start = 0;
    double volume = 0;
    double end = 0;
};

// The interval code as used (any code outside 0 to 6 is 3).
int Interval(int code);
// "Weekly", "Monthly", "Quarterly" or "Annual".
QString IntervalWord(int code);
// 0.9 times the period's nominal length in seconds.
double BarWidth(int code);

// The total volume of the period [periodStart, periodEnd] from triples in
// ascending order of start: the scan stops at the first triple starting
// after the period; a triple ending before it, or one second long or less
// (also a reversed one), gives nothing; the others give the share of their
// volume whose time lies inside.
double ProrateVolume(const QVector<Triple>& triples, double periodStart, double periodEnd);

// The span of the periods holding first and last (chart seconds): its start
// and its end boundary, both at 00:00.
void Span(int code, double first, double last, double* start, double* end);
// The boundary one period after boundary (chart seconds at 00:00).
double NextBoundary(int code, double boundary);

// The totals of the triples: one point per period of the span from the
// first start to the last end, (period midpoint, total). The triples are
// sorted by start first: the span and the early stop rely on it and the
// retriever does not promise that order. One pass over the records and the
// periods together. Empty without triples.
QVector<QPointF> Totals(QVector<Triple> triples, int code);

} // namespace GWProductionTotals
