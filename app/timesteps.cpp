/*
 * Turns slider positions and step lengths into date ranges, and dates into slider positions,
 * without keeping any state. CutAtDate starts from SnapToStep and trims the result to the project
 * period, while StepForward and StepBackward count from the start of the range already displayed
 * and refuse a step that leaves the period. A FiveYear or Decade range begins in whatever year it
 * is cut at, not on a fixed grid.
 */
#include "app/timesteps.h"

#include <cmath>

namespace TimeSteps {

// Counts from day 1, which every month has, so the day of date plays no part. daysInMonth then
// settles leap years: 2024-01-31 with months = 1 gives 2024-02-29.
QDate LastDayOfMonthAfter(const QDate& date, int months)
{
    const QDate first = QDate(date.year(), date.month(), 1).addMonths(months);
    return QDate(first.year(), first.month(), first.daysInMonth());
}

QDate SnapToStep(const QDate& date, int step)
{
    switch (step) {
    case Day:
        return date;
    case Month:
        return QDate(date.year(), date.month(), 1);
    case Quarter:
        // Integer division drops the position within the quarter: August gives (8 - 1) / 3 * 3 + 1
        // = 7, so July 1.
        return QDate(date.year(), (date.month() - 1) / 3 * 3 + 1, 1);
    case SixMonth:
        return QDate(date.year(), date.month() <= 6 ? 1 : 7, 1);
    default:
        return QDate(date.year(), 1, 1);
    }
}

Range CutAtDate(const QDate& d, int step, const QDate& p0, const QDate& p1)
{
    Range range;
    if (step == Day) {
        range.from = d;
        range.to = d;
    } else {
        range.from = SnapToStep(d, step);
        if (range.from < p0)
            range.from = p0;
        const QDate& from = range.from;
        switch (step) {
        case Month:
            range.to = LastDayOfMonthAfter(from, 0);
            break;
        case Quarter:
            range.to = LastDayOfMonthAfter(from, 2);
            break;
        case SixMonth:
            range.to = d.month() <= 6 ? QDate(from.year(), 6, 30) : QDate(from.year(), 12, 31);
            break;
        case FiveYear:
            range.to = QDate(from.year() + 4, 12, 31);
            break;
        case Decade:
            range.to = QDate(from.year() + 9, 12, 31);
            break;
        default:
            range.to = QDate(from.year(), 12, 31);
            break;
        }
    }
    if (range.to > p1)
        range.to = p1;
    return range;
}

bool StepForward(const QDate& from, int step, const QDate& p1, Range* range, bool* atEnd)
{
    *atEnd = false;
    // An unset date never reaches the period's end: refuse it instead of
    // stepping on for ever.
    if (!from.isValid() || !p1.isValid())
        return false;
    QDate next, to;
    switch (step) {
    case Day:
        next = from.addDays(1);
        to = next;
        break;
    case Month:
        next = from.month() == 12 ? QDate(from.year() + 1, 1, 1) : QDate(from.year(), from.month() + 1, 1);
        to = LastDayOfMonthAfter(next, 0);
        break;
    case Quarter:
        next = from.month() >= 10 ? QDate(from.year() + 1, 1, 1) : QDate(from.year(), from.month() + 3, 1);
        to = LastDayOfMonthAfter(next, 2);
        break;
    case SixMonth:
        next = from.month() >= 7 ? QDate(from.year() + 1, 1, 1) : QDate(from.year(), from.month() + 6, 1);
        to = LastDayOfMonthAfter(next, 5);
        break;
    case FiveYear:
        next = QDate(from.year() + 5, 1, 1);
        to = QDate(next.year() + 4, 12, 31);
        break;
    case Decade:
        next = QDate(from.year() + 10, 1, 1);
        to = QDate(next.year() + 9, 12, 31);
        break;
    default:
        next = QDate(from.year() + 1, 1, 1);
        to = QDate(next.year(), 12, 31);
        break;
    }
    if (next > p1)
        return false;
    // Strictly later only: a step that ends exactly on p1 leaves *atEnd false, and it is the
    // following call that returns false because next is then past p1.
    if (to > p1) {
        to = p1;
        *atEnd = true;
    }
    range->from = next;
    range->to = to;
    return true;
}

bool StepBackward(const QDate& from, int step, const QDate& p0, Range* range)
{
    if (!from.isValid() || !p0.isValid())
        return false;
    QDate next, to;
    switch (step) {
    case Day:
        next = from.addDays(-1);
        to = next;
        break;
    case Month:
    case Quarter:
    case SixMonth: {
        const int months = step == Month ? 1 : step == Quarter ? 3 : 6;
        // The new range ends the day before from, so the two ranges touch without overlapping:
        // from 2010-04-01 with Quarter gives 2010-01-01 to 2010-03-31.
        next = from.addMonths(-months);
        to = next.addMonths(months).addDays(-1);
        break;
    }
    case FiveYear:
        next = QDate(from.year() - 5, 1, 1);
        to = QDate(next.year() + 4, 12, 31);
        break;
    case Decade:
        next = QDate(from.year() - 10, 1, 1);
        to = QDate(next.year() + 9, 12, 31);
        break;
    default:
        next = QDate(from.year() - 1, 1, 1);
        to = QDate(next.year(), 12, 31);
        break;
    }
    if (next < p0)
        return false;
    range->from = next;
    range->to = to;
    return true;
}

int SliderValue(const QDate& date, const QDate& p0, const QDate& p1, int minimum, int maximum)
{
    // daysTo is 0 for a one-day period and also when p0 or p1 is invalid, so the check below keeps
    // both away from the division.
    const qint64 total = p0.daysTo(p1);
    if (total == 0 || !date.isValid())
        return minimum;
    const qint64 offset = p0.daysTo(date);
    // Multiplies before dividing, in 64 bits, because a few decades of days times a range of 99999
    // no longer fits an int.
    const qint64 value = qint64(minimum) + offset * (qint64(maximum) - minimum) / total;
    return int(qBound<qint64>(INT_MIN, value, INT_MAX));
}

QDate SliderDate(int value, const QDate& p0, const QDate& p1, int minimum, int maximum)
{
    const qint64 total = p0.daysTo(p1);
    if (total == 0 || maximum == minimum)
        return p0;
    const double fraction = double(value) / double(maximum - minimum);
    // Truncates to whole days: value 50000 on 0 to 99999 over 2000-01-01 to 2000-12-31 is 365 *
    // 0.50000... = 182.5, so 182 days, 2000-07-01.
    return p0.addDays(qint64(std::trunc(double(total) * fraction)));
}

} // namespace TimeSteps
