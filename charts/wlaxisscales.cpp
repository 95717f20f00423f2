/*
 * Works out the axis ranges and steps of time-series charts and keeps them in chartOptions.
 * TimeAxis comes first: it fills the period and data ranges that LevelAxes and QualityAxes need
 * for the value axis, while FlowAxis handles the right-hand axis by itself. A complete user range
 * wins over a computed one; computed ranges are written back, so a later call can find them as
 * stored values. EvenRange takes bottom() of a data rectangle as its lowest value and top() as its
 * highest.
 */
#include "charts/wlaxisscales.h"

#include "charts/chartoptions.h"

#include <cmath>

namespace {
constexpr double kYear = 31536000.0;      // 365 days
constexpr double kHundredDays = 8640000.0; // the shortest time axis, either side
constexpr double kDay = 86400.0;

double StepDays(double from, double to)
{
    // A tenth of the span in whole days, rounded up: 365 days give 37.
    return std::ceil(std::fabs(to - from) / 10.0 / kDay);
}

// Levels rounded outwards to even numbers.
void EvenRange(const QRectF& data, double* minimum, double* maximum)
{
    *minimum = std::floor(data.bottom() / 2.0) * 2.0;
    *maximum = std::ceil(data.top() / 2.0) * 2.0;
}

// A part of the range above, a tenth of that below.
void AddMargins(double* minimum, double* maximum, const WLAxisScales::Margins& margins = WLAxisScales::Margins())
{
    // A span of 20 and a divisor of 10 raise the top by 2 and lower the bottom by 0.2. A flat
    // range takes whenFlat instead.
    double u = (*maximum - *minimum) / margins.divisor;
    if (u == 0)
        u = margins.whenFlat;
    *maximum += u;
    *minimum -= 0.1 * u;
}
} // namespace

namespace WLAxisScales {

bool SampleSelected(int wellActivityId, int isDubious, bool showDynamic, bool showDubious)
{
    if (!showDubious && isDubious != 0)
        return false;
    return showDynamic || wellActivityId != 3;
}

int NewCurveSymbolSize(int symbolSizeIndex)
{
    // Indices 0 to 3 give 6, 7, 9 and 13, where OptionsSymbolSize gives 5, 7, 9 and 11.
    return int(std::pow(2.0, symbolSizeIndex) + 5);
}

int OptionsSymbolSize(int symbolSizeIndex)
{
    return 2 * symbolSizeIndex + 5;
}

Axes TimeAxis(chartOptions& o, double s, double e, const QRectF& periodData, const QRectF& allData,
              const RangeRounding& round)
{
    o.periodStart = s;
    o.periodEnd = e;
    round(periodData, &o.periodY0, &o.periodY1);

    const double d = (allData.right() - allData.left()) / 50.0;
    o.dataX0 = allData.left() - d;
    o.dataX1 = allData.right() + d;
    round(allData, &o.dataY0, &o.dataY1);

    // Zero here means no time data, so the period is used. A single instant has no margin and gets
    // a year on each side.
    if (o.dataX0 == 0) {
        o.dataX0 = s;
        o.dataX1 = e;
    } else if (o.dataX0 == o.dataX1) {
        o.dataX0 -= kYear;
        o.dataX1 += kYear;
    }
    // Zero at both ends counts as no data; a flat range at 6 becomes 0..12.
    if (o.dataY0 == 0 && o.dataY1 == 0) {
        o.dataY0 = o.periodY0;
        o.dataY1 = o.periodY1;
    } else if (o.dataY0 == o.dataY1) {
        o.dataY0 = 0;
        o.dataY1 = 2 * o.dataY1;
    }
    // Adds a hundred days to each side, so 10 days become 210.
    if (o.dataX1 - o.dataX0 < kHundredDays) {
        o.dataX0 -= kHundredDays;
        o.dataX1 += kHundredDays;
    }

    Axes a;
    switch (o.xRangeMode) {
    case 0:
        a.xMin = s;
        a.xMax = e;
        a.xStepDays = StepDays(s, e);
        break;
    case 2:
        // In this mode an end of 0 or a step of -1 means not set and is filled from the data.
        a.xMin = o.x0 == 0 ? o.dataX0 : o.x0;
        a.xMax = o.x1 == 0 ? o.dataX1 : o.x1;
        a.xStepDays = o.xStep == -1 ? StepDays(a.xMin, a.xMax) : o.xStep;
        break;
    default:
        a.xMin = o.dataX0;
        a.xMax = o.dataX1;
        a.xStepDays = StepDays(a.xMin, a.xMax);
        break;
    }
    o.x0 = a.xMin;
    o.x1 = a.xMax;
    o.xStep = a.xStepDays;
    return a;
}

bool ValueAxisDefined(const chartOptions& o)
{
    return o.yRangeMode != 0 && !(o.y0 == 0 && o.y1 == 0) && o.yStep != -1;
}

bool DefinedValueAxis(chartOptions& o, Axes* a)
{
    if (!ValueAxisDefined(o))
        return false;
    if (o.y1 == o.y0)
        o.y1 += 1;
    a->yMin = o.y0;
    a->yMax = o.y1;
    a->yStep = o.yStep;
    return true;
}

Axes LevelAxes(chartOptions& o, double s, double e, const QRectF& periodData, const QRectF& allData, bool downward,
               const Margins& margins)
{
    Axes a = TimeAxis(o, s, e, periodData, allData, [&margins](const QRectF& data, double* minimum, double* maximum) {
        EvenRange(data, minimum, maximum);
        AddMargins(minimum, maximum, margins);
    });
    if (DefinedValueAxis(o, &a))
        return a;
    double minimum = o.xRangeMode == 0 ? o.periodY0 : o.dataY0;
    double maximum = o.xRangeMode == 0 ? o.periodY1 : o.dataY1;
    if (minimum == maximum)
        maximum = minimum + 1;
    double lo = std::floor(minimum);
    const double hi = std::ceil(maximum);
    // For 12.3..456.7, lo is 12 and hi 457; a twentieth of 445 rounds up to 23, p is 10, the step
    // becomes 30 and lo 10, while hi stays 457. Widening a flat range above keeps the logarithm
    // defined.
    double step = std::ceil((hi - lo) / 20.0);
    const double p = std::pow(10.0, std::trunc(std::log10(step)));
    step = std::ceil(step / p) * p;
    lo = std::floor(lo / p) * p;
    a.yMin = o.y0 = downward ? hi : lo;
    a.yMax = o.y1 = downward ? lo : hi;
    a.yStep = o.yStep = step;
    return a;
}

namespace {
// A user range rounded outwards to the power of ten of its span.
void TenfoldRange(double minimum, double maximum, double* lo, double* hi)
{
    // 13..458 spans 445, so p is 100 and the range 0..500. An empty or reversed range uses 10.
    const double p = maximum >= minimum && maximum > minimum ? std::pow(10.0, std::trunc(std::log10(maximum - minimum)))
                                                             : 10.0;
    *lo = std::floor(minimum / p) * p;
    *hi = std::ceil(maximum / p) * p;
}
} // namespace

Axes QualityAxes(chartOptions& o, double s, double e, const QRectF& periodData, const QRectF& allData,
                 const QualityRules& rules)
{
    const bool keepTime = rules.keepsOtherTimeModes && o.xRangeMode != 0 && o.xRangeMode != 1 && o.xRangeMode != 2;
    // Saved first because TimeAxis overwrites all three.
    const double storedX0 = o.x0, storedX1 = o.x1, storedStep = o.xStep;
    Axes a = TimeAxis(o, s, e, periodData, allData, [](const QRectF& data, double* minimum, double* maximum) {
        EvenRange(data, minimum, maximum);
        AddMargins(minimum, maximum);
    });
    if (keepTime) {
        a.xMin = o.x0 = storedX0;
        a.xMax = o.x1 = storedX1;
        a.xStepDays = o.xStep = storedStep;
    }
    if (rules.definedAsStored && DefinedValueAxis(o, &a))
        return a;
    if (ValueAxisDefined(o)) {
        TenfoldRange(o.y0, o.y1, &a.yMin, &a.yMax);
        a.yStep = o.yStep;
        return a;
    }
    // A copy, because LevelAxes runs TimeAxis again and would overwrite the time values restored
    // above; only the value axis is taken back.
    chartOptions computed = o;
    computed.yRangeMode = 0;
    const Axes level = LevelAxes(computed, s, e, periodData, allData);
    a.yMin = o.y0 = level.yMin;
    a.yMax = o.y1 = level.yMax;
    a.yStep = o.yStep = level.yStep;
    return a;
}

Range FlowAxis(chartOptions& o, double minimum, double maximum)
{
    if (minimum == maximum)
        maximum = minimum + 1;
    // minimum must not exceed maximum, or the logarithm has no value.
    const double p = std::pow(10.0, std::trunc(std::log10(maximum - minimum)));
    Range r;
    r.minimum = std::floor(minimum / p) * p;
    r.maximum = std::ceil(maximum / p) * p;
    const double h = p / 2.0;
    // A tenth of the range, rounded up to a multiple of half of p: 0..345 becomes 0..400 with a
    // step of 50.
    r.step = std::ceil((r.maximum - r.minimum) / 10.0 / h) * h;
    o.dataYRight0 = r.minimum;
    o.dataYRight1 = r.maximum;
    // The user's range is returned rounded outwards, but the options keep it as entered.
    if (o.yRightRangeMode != 0 && !(o.yRight0 == 0 && o.yRight1 == 0) && o.yRightStep != -1) {
        Range user;
        TenfoldRange(o.yRight0, o.yRight1, &user.minimum, &user.maximum);
        user.step = o.yRightStep;
        return user;
    }
    o.yRight0 = r.minimum;
    o.yRight1 = r.maximum;
    o.yRightStep = r.step;
    return r;
}

} // namespace WLAxisScales
