/*
 * Turns production records into plot points and works out rounded axis limits and steps for the
 * charts. NiceRange does the rounding for axes computed from data, while ranges set in the options
 * take precedence over it. Bounds gathers the lowest and highest values first, and RightAxis or
 * ProfileAxis then makes a range of them. ProductionAxes and RightAxis also write computed limits
 * back into the options.
 */
#include "layers/groundwater/gwproductionscales.h"

#include "charts/chartoptions.h"
#include "service/gwproductionrecord.h"

#include <algorithm>
#include <cmath>

namespace {
// Widens to whole tens, with bottom() as the lower value: 12 to 47 becomes 10 to 50.
void TensRange(const QRectF& data, double* minimum, double* maximum)
{
    *minimum = std::floor(data.bottom() / 10.0) * 10.0;
    *maximum = std::ceil(data.top() / 10.0) * 10.0;
}

// Limits that are both 0, or a step of -1, count as not set.
bool FixedRange(qint32 mode, double minimum, double maximum, double step)
{
    return mode != 0 && !(minimum == 0 && maximum == 0) && step != -1;
}
} // namespace

namespace GWProductionScales {

// Two points per period at the same rate draw a flat step. Periods without positive length are
// skipped, since the rate divides by the length. Points follow the order of the records.
QVector<QPointF> StepPoints(const QList<GWProductionRecord>& records, double f, bool showDubious)
{
    QVector<QPointF> points;
    points.reserve(2 * records.size());
    for (const GWProductionRecord& r : records) {
        if (!showDubious && r.IsDubious != 0)
            continue;
        const double s = r.StartDateTime / 1000.0;
        const double e = r.EndDateTime / 1000.0;
        const double d = e - s;
        if (!(d > 0))
            continue;
        const double rate = r.Volume * f / (d / 86400.0);
        points.append(QPointF(s, rate));
        points.append(QPointF(e, rate));
    }
    return points;
}

// Expects minimum not above maximum. For 12 to 87 the spread of 75 gives l = 10, limits 10 and 90,
// and a step of 10, the 8 of a tenth rounded up to a multiple of 5. Equal values are widened by 1
// first, as the logarithm of 0 has no finite value.
Range NiceRange(double minimum, double maximum)
{
    if (minimum == maximum)
        maximum = minimum + 1;
    const double l = std::pow(10.0, std::trunc(std::log10(maximum - minimum)));
    Range r;
    r.lower = std::floor(minimum / l) * l;
    r.upper = std::ceil(maximum / l) * l;
    const double half = l / 2.0;
    r.step = std::ceil(((r.upper - r.lower) / 10.0) / half) * half;
    return r;
}

void Bounds::Add(double value)
{
    minimum = std::min(minimum, value);
    maximum = std::max(maximum, value);
}

// Adds g and g less the depth, both times f: g 100, depth 60 and f 1 add 40 and 100. The
// perforated depth stands in for a missing well depth. With neither, topAlone raises the maximum
// and leaves the minimum as it was.
void Bounds::AddProfile(double g, double wellDepth, double minPerforatedDepth, double f, bool topAlone)
{
    if (g == kMissing)
        return;
    const double depth = wellDepth != kMissing ? wellDepth : minPerforatedDepth;
    if (depth == kMissing) {
        if (topAlone)
            maximum = std::max(maximum, g * f);
        return;
    }
    Add((g - depth) * f);
    Add(g * f);
}

WLAxisScales::Axes ProductionAxes(chartOptions& o, double s, double e, const QRectF& periodData,
                                  const QRectF& allData)
{
    WLAxisScales::Axes a = WLAxisScales::TimeAxis(o, s, e, periodData, allData, TensRange);
    if (WLAxisScales::DefinedValueAxis(o, &a))
        return a;
    const double minimum = o.xRangeMode == 0 ? o.periodY0 : o.dataY0;
    const double maximum = o.xRangeMode == 0 ? o.periodY1 : o.dataY1;
    const Range r = NiceRange(minimum, maximum);
    a.yMin = o.y0 = r.lower;
    a.yMax = o.y1 = r.upper;
    a.yStep = o.yStep = r.step;
    return a;
}

Range RightAxis(chartOptions& o, const Bounds& bounds)
{
    double minimum = bounds.Empty() ? 0 : bounds.minimum;
    double maximum = bounds.Empty() ? 0 : bounds.maximum;
    const Range computed = NiceRange(minimum, maximum);
    // The computed limits are stored even when a fixed range is used below.
    o.dataYRight0 = computed.lower;
    o.dataYRight1 = computed.upper;
    if (FixedRange(o.yRightRangeMode, o.yRight0, o.yRight1, o.yRightStep)) {
        Range fixed;
        fixed.step = o.yRightStep;
        if (o.yRight0 == o.yRight1) {
            // No power of ten to round by: the one unit above the value.
            fixed.lower = o.yRight0;
            fixed.upper = o.yRight0 + 1;
            return fixed;
        }
        // Fixed limits are rounded outwards to the power of ten of their spread, 12 to 87 giving
        // 10 to 90. Reversed limits have no logarithm and use tens. The step is kept as set.
        const double p = o.yRight0 > o.yRight1 ? 1.0 : std::trunc(std::log10(o.yRight1 - o.yRight0));
        const double power = std::pow(10.0, p);
        fixed.lower = std::floor(o.yRight0 / power) * power;
        fixed.upper = std::ceil(o.yRight1 / power) * power;
        return fixed;
    }
    o.yRight0 = computed.lower;
    o.yRight1 = computed.upper;
    o.yRightStep = computed.step;
    return computed;
}

// Falls back to 0 to 100 in steps of 10, and does not store that in the options.
Range EfficiencyLeftAxis(chartOptions& o)
{
    Range r;
    WLAxisScales::Axes defined;
    if (WLAxisScales::DefinedValueAxis(o, &defined)) {
        r.lower = defined.yMin;
        r.upper = defined.yMax;
        r.step = defined.yStep;
        return r;
    }
    r.lower = 0;
    r.upper = 100;
    r.step = 10;
    return r;
}

WLAxisScales::Axes EfficiencyAxes(chartOptions& o, double s, double e, const QRectF& periodData,
                                  const QRectF& allData)
{
    WLAxisScales::Axes a = WLAxisScales::TimeAxis(o, s, e, periodData, allData, TensRange);
    const Range r = EfficiencyLeftAxis(o);
    a.yMin = r.lower;
    a.yMax = r.upper;
    a.yStep = r.step;
    return a;
}

// Returns false and leaves the range untouched when there are no values.
bool ProfileAxis(const Bounds& bounds, Range* range)
{
    if (bounds.Empty())
        return false;
    // A single value of 45.3 gives 45.3 to 46.3, where NiceRange would give 45 to 47.
    if (bounds.minimum == bounds.maximum) {
        // Zero height has no power of ten: one unit above the value.
        range->lower = bounds.minimum;
        range->upper = bounds.minimum + 1;
        range->step = 0.5;
        return true;
    }
    *range = NiceRange(bounds.minimum, bounds.maximum);
    return true;
}

} // namespace GWProductionScales
