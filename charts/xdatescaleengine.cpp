/*
 * Turns a step in seconds into calendar ticks. divideScale converts the step to days, picks years,
 * months, half months or days, and walks the dates across the range; DateSeconds maps each date
 * back to an axis value. Ranges that cannot be dated go to the linear engine.
 */
#include "charts/xdatescaleengine.h"

#include "charts/xscaledraw.h"
#include "data/xutility.h"

#include <qwt_scale_div.h>

#include <cmath>

namespace {
constexpr double kSecondsPerDay = 86400.0;

// The smallest of the counts that is at least wanted (the largest when none).
int CountAtLeast(double wanted, std::initializer_list<int> counts)
{
    // The counts must ascend, as the first that fits ends the loop: 3 wanted from 1, 2, 5 gives 5.
    int chosen = 1;
    for (int c : counts) {
        chosen = c;
        if (c >= wanted)
            break;
    }
    return chosen;
}
} // namespace

XDateScaleEngine::XDateScaleEngine() : baseDateTime(XUtility::ReferenceDateTime()) {}

XDateScaleEngine::~XDateScaleEngine() = default;

double XDateScaleEngine::DateSeconds(const QDateTime& base, const QDate& date)
{
    // The base's time of day is taken off the whole days: with a base at 06:00, the next midnight
    // is 86400 - 21600 = 64800.
    return double(base.date().daysTo(date)) * kSecondsPerDay - double(QTime(0, 0).secsTo(base.time()));
}

QwtScaleDiv XDateScaleEngine::divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                                          double stepSize) const
{
    const double lo = qMin(x1, x2), hi = qMax(x1, x2);
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo))
        return QwtLinearScaleEngine::divideScale(x1, x2, maxMajorSteps, maxMinorSteps, stepSize);
    // Without a step the range is shared out: 730 days over 8 steps is 91.25 days, which becomes 3
    // months below.
    const double stepDays =
        std::fabs(stepSize) > 0 ? std::fabs(stepSize) / kSecondsPerDay : (hi - lo) / kSecondsPerDay / qMax(1, maxMajorSteps);
    const QDate first = XScaleDraw::LabelDate(baseDateTime, lo);
    const QDate last = XScaleDraw::LabelDate(baseDateTime, hi);
    if (!first.isValid() || !last.isValid())
        return QwtLinearScaleEngine::divideScale(x1, x2, maxMajorSteps, maxMinorSteps, stepSize);

    QList<double> major, minor;
    // The walks below may start before the axis does, so ticks outside the range are dropped here;
    // both ends count as inside.
    const auto add = [&](QList<double>& ticks, const QDate& date) {
        const double at = DateSeconds(baseDateTime, date);
        if (at >= lo && at <= hi)
            ticks << at;
    };
    if (stepDays >= 300) {
        const int years = CountAtLeast(std::round(stepDays / 365.25), {1, 2, 5, 10, 20, 25, 50, 100, 200, 500, 1000});
        // Years counted on multiples of the step, as 1960, 1970, 1980.
        int year = first.year() - ((first.year() % years) + years) % years;
        // With steps of 10 and a first year of 1963 the walk starts at 1960.
        for (; year <= last.year(); year += years) {
            add(major, QDate(year, 1, 1));
            if (years == 1) {
                for (int month : {4, 7, 10})
                    add(minor, QDate(year, month, 1));
            } else {
                for (int k = 1; k < years && maxMinorSteps > 0 && years <= 10; ++k)
                    add(minor, QDate(year + k, 1, 1));
            }
        }
    } else if (stepDays >= 25) {
        // The counts all divide 12, so the pattern restarts each January. A step of 200 days
        // rounds to 7, past the list's end, and gets 6.
        const int months = CountAtLeast(std::round(stepDays / 30.4375), {1, 2, 3, 4, 6});
        for (QDate month(first.year(), 1, 1); month <= last; month = month.addMonths(1)) {
            if ((month.month() - 1) % months == 0)
                add(major, month);
            else if (maxMinorSteps > 0)
                add(minor, month);
        }
    } else if (stepDays >= 8.5) {
        // Half months: the first and the sixteenth.
        for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
            add(major, month);
            add(major, month.addDays(15));
        }
    } else {
        // A step of 3 days becomes 7; one of an hour rounds to 0 and becomes 1, as no tick falls
        // within a day.
        const int days = CountAtLeast(std::round(stepDays), {1, 2, 7});
        // Days and weeks from the axis's first midnight.
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            if (first.daysTo(day) % days == 0)
                add(major, day);
            else if (maxMinorSteps > 0)
                add(minor, day);
        }
    }
    // Built in ascending order, then inverted for an axis that runs downwards.
    QwtScaleDiv division(lo, hi, minor, QList<double>(), major);
    if (x1 > x2)
        division.invert();
    return division;
}
