/*
 * Spreads production volumes over calendar periods and returns one total per period for a bar
 * chart. Totals sorts the records, gets the outer boundaries from Span, then steps from one
 * boundary to the next with NextBoundary while Share splits each volume by time. Boundaries are
 * worked out as calendar dates and converted with DateOf and SecondsOf, since months and years
 * vary in length. Interval maps unknown codes to 3, so the functions taking a code agree on what
 * it means.
 */
#include "layers/multicharts/gwproductiontotals.h"

#include "data/xutility.h"

#include <QDateTime>

#include <algorithm>

namespace {
constexpr double kDay = 86400.0;

double Epoch()
{
    static const double epoch = XUtility::DateAndTimeToSeconds(QDate(1970, 1, 1), QTime(0, 0));
    return epoch;
}

QDate DateOf(double chartSeconds)
{
    return XUtility::SecondsToDateTime(chartSeconds + Epoch()).date();
}

double SecondsOf(const QDate& date)
{
    return XUtility::DateAndTimeToSeconds(date, QTime(0, 0)) - Epoch();
}

// The first month of the annual periods of a code.
int StartMonth(int code)
{
    // Only codes 4 to 6 start away from January; code 3 takes the default.
    switch (code) {
    case 4: return 4;
    case 5: return 7;
    case 6: return 10;
    default: return 1;
    }
}

// A triple's share of the period, as ProrateVolume counts it.
double Share(const GWProductionTotals::Triple& t, double ps, double pe)
{
    // Subtracts the parts lying outside the period. For a volume of 100 over 0 to 10 and a period
    // of 4 to 8, 2 + 4 of 10 lie outside, leaving 40. Callers must first drop records of no
    // length, which would divide by zero, and records outside the period, whose share would be
    // negative.
    return t.volume * (1.0 - (std::max(0.0, t.end - pe) + std::max(0.0, ps - t.start)) / (t.end - t.start));
}
} // namespace

int GWProductionTotals::Interval(int code)
{
    return code >= 0 && code <= 6 ? code : 3;
}

QString GWProductionTotals::IntervalWord(int code)
{
    switch (Interval(code)) {
    case 0: return QStringLiteral("Weekly");
    case 1: return QStringLiteral("Monthly");
    case 2: return QStringLiteral("Quarterly");
    default: return QStringLiteral("Annual");
    }
}

double GWProductionTotals::BarWidth(int code)
{
    switch (Interval(code)) {
    case 0: return 0.9 * 7 * kDay;
    // 30.4375 and 91.3125 are 365.25 divided by 12 and by 4. Even the shortest month, 28 days, is
    // wider than the resulting bar of about 27.4 days, so neighbouring bars do not overlap.
    case 1: return 0.9 * 30.4375 * kDay;
    case 2: return 0.9 * 91.3125 * kDay;
    default: return 0.9 * 365.25 * kDay;
    }
}

double GWProductionTotals::ProrateVolume(const QVector<Triple>& triples, double periodStart, double periodEnd)
{
    double total = 0;
    for (const Triple& t : triples) {
        // Stopping here is correct only for triples sorted by start; in any other order later
        // matches would be lost.
        if (t.start > periodEnd)
            break;
        if (t.end < periodStart || t.end - t.start <= 1.0)
            continue;
        total += Share(t, periodStart, periodEnd);
    }
    return total;
}

void GWProductionTotals::Span(int code, double first, double last, double* start, double* end)
{
    const QDate f = DateOf(first);
    const QDate l = DateOf(last);
    QDate s, e;
    switch (Interval(code)) {
    case 0:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday. A Wednesday start goes back 2 days to
        // Monday; a Sunday end moves 1 day on to the next Monday, and a Monday end 7 days.
        s = f.addDays(-(f.dayOfWeek() - 1));
        e = l.addDays(8 - l.dayOfWeek());
        break;
    case 1:
        s = QDate(f.year(), f.month(), 1);
        e = QDate(l.year(), l.month(), 1).addMonths(1);
        break;
    case 2:
        // Integer division finds the quarter: May gives 4 / 3 = 1, so 3 months after January,
        // which is April. An end in November gives 3 + 1, so 12 months, which is 1 January of the
        // next year.
        s = QDate(f.year(), 1, 1).addMonths(3 * ((f.month() - 1) / 3));
        e = QDate(l.year(), 1, 1).addMonths(3 * ((l.month() - 1) / 3 + 1));
        break;
    default: {
        const int m = StartMonth(Interval(code));
        // With code 6 the year starts in October: a first date in September 2021 belongs to the
        // year from 1 October 2020, and a last date in October 2021 ends at 1 October 2022.
        s = QDate(f.month() >= m ? f.year() : f.year() - 1, m, 1);
        e = QDate(l.month() >= m ? l.year() + 1 : l.year(), m, 1);
        break;
    }
    }
    *start = SecondsOf(s);
    *end = SecondsOf(e);
}

double GWProductionTotals::NextBoundary(int code, double boundary)
{
    // Expects a boundary from Span or from an earlier call. Those fall on the first of a month for
    // the month-based codes, so addMonths never has to shorten the day.
    const QDate d = DateOf(boundary);
    switch (Interval(code)) {
    case 0: return SecondsOf(d.addDays(7));
    case 1: return SecondsOf(d.addMonths(1));
    case 2: return SecondsOf(d.addMonths(3));
    default: return SecondsOf(d.addMonths(12));
    }
}

QVector<QPointF> GWProductionTotals::Totals(QVector<Triple> triples, int code)
{
    QVector<QPointF> points;
    if (triples.isEmpty())
        return points;
    // Stable, so records of one start keep the retriever's order.
    std::stable_sort(triples.begin(), triples.end(), [](const Triple& a, const Triple& b) { return a.start < b.start; });
    double p = 0, last = 0;
    Span(code, triples.first().start, triples.last().end, &p, &last);
    // The records that can still reach a period, in start order: each one
    // enters once, when the scan reaches its start, and leaves after the
    // last period it can touch, so the work follows records plus periods,
    // not their product.
    QVector<Triple> active;
    int next = 0;
    while (p < last) {
        const double n = NextBoundary(code, p);
        // A record starting exactly at n enters one period early, but its share there is 0. Short
        // and reversed records are dropped on entry, which protects the division in Share.
        while (next < triples.size() && triples.at(next).start <= n) {
            const Triple& t = triples.at(next++);
            if (t.end - t.start > 1.0)
                active.append(t);
        }
        double total = 0;
        int kept = 0;
        for (int i = 0; i < active.size(); ++i) {
            const Triple& t = active.at(i);
            if (t.end >= p)
                total += Share(t, p, n);
            // One ending before the next period starts gives it nothing.
            if (t.end >= n)
                active[kept++] = t;
        }
        // Surviving records were moved to the front in order, and this cuts off the rest. A volume
        // of 300 from 16 January to 15 February gives January 160 for 16 of 30 days, stays active,
        // and gives February 140.
        active.resize(kept);
        points.append(QPointF((p + n) / 2, total));
        p = n;
    }
    return points;
}
