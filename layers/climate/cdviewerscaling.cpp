/*
 * Turns stored climate values and chart options into what gets drawn: a unit conversion, a yes or
 * no for a record, and the axis ranges. UnitConversion picks the scale, offsets and label, and the
 * two curve tests reject sentinel values and flagged records. Points are gathered into Extents,
 * whose two ranges RescaleAxes turns into axes. It writes the ranges and steps it settles back
 * into the options, so a later call starts from them.
 */
#include "layers/climate/cdviewerscaling.h"

#include "charts/chartoptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CDViewerScaling {

namespace {

const double kMissing = -999999;
const double kNotMeasured = 99999;
const double kYear = 31536000;
const double kHundredDays = 8640000;
const double kDay = 86400;
const QString kDegree = QString(QChar(0x00B0));

// Flags are matched as substrings, so one matching letter anywhere in the field rejects the
// record.
bool Flagged(const QByteArray& quality, bool provisional)
{
    // Most records carry no quality flag at all.
    if (quality.isEmpty())
        return false;
    for (const char* flag : {"M", "H", "I", "S", "R", "F", "N/A"})
        if (quality.contains(flag))
            return true;
    return provisional && quality.contains('P');
}

// A factor from u to t: 1 for the same unit.
double FactorTo(const Factor& factor, int from, int to)
{
    return from == to ? 1.0 : (factor ? factor(from, to) : -1);
}

// floor(lo / 2) × 2 .. ceil(hi / 2) × 2, widened by a twentieth above and a
// two-hundredth below.
void EvenAndWiden(double lo, double hi, double* outLo, double* outHi)
{
    // For 3..17 the even bounds are 2 and 18 and u is 0.8, giving 1.92..18.8. Equal bounds, such
    // as 0..0 when there are no points, take u = 1 and give -0.1..1, which keeps the range from
    // having zero height.
    double a = std::floor(lo / 2) * 2;
    double b = std::ceil(hi / 2) * 2;
    double u = (b - a) / 20;
    if (u == 0)
        u = 1;
    *outHi = b + u;
    *outLo = a - u * 0.1;
}

} // namespace

void Range::Add(const QPointF& p)
{
    // The first point sets both ends, since the zero defaults would otherwise stay in the range: a
    // lone y of 50 would give 0..50.
    if (!any) {
        x0 = x1 = p.x();
        y0 = y1 = p.y();
        any = true;
        return;
    }
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
}

void Extents::Add(const QPointF* points, int n, double p0, double p1)
{
    for (int i = 0; i < n; ++i) {
        all.Add(points[i]);
        if (points[i].x() >= p0 && points[i].x() <= p1)
            period.Add(points[i]);
    }
}

Conversion UnitConversion(int unitSystem, int unit, const QSet<int>& lengthUnits, const QSet<int>& speedUnits,
                          const Factor& factor, const Abbreviation& abbreviation)
{
    Conversion c;
    const bool metric = unitSystem == 2;
    const auto toUnit = [&](int target, const QString& label) {
        const double f = FactorTo(factor, unit, target);
        if (f < 0) {
            // The table cannot convert: the stored values under their own unit.
            c.converted = false;
            c.label = abbreviation ? abbreviation(unit) : QString();
            return;
        }
        c.scale = f;
        c.label = label;
    };
    // Lengths are tested before speeds, and a unit in neither set falls through to the temperature
    // rules below.
    if (lengthUnits.contains(unit)) {
        toUnit(metric ? 105 : 93, metric ? QStringLiteral("mm") : unitSystem == 1 ? QStringLiteral("in") : QString());
        return c;
    }
    if (speedUnits.contains(unit)) {
        toUnit(metric ? 306 : 304, metric ? QStringLiteral("m/s") : unitSystem == 1 ? QStringLiteral("mph") : QString());
        return c;
    }
    // A stored 212 in unit 10 becomes (212 - 32) × 0.5556 = 100, and 300 in unit 106 becomes
    // 26.85. Other units keep their value.
    if (metric) {
        c.label = kDegree + QLatin1Char('C');
        if (unit == 106) {
            c.after = -273.15;
        } else if (unit == 10) {
            c.scale = 0.5555555555555556;
            c.before = -32;
        }
        return c;
    }
    c.label = unitSystem == 1 ? kDegree + QLatin1Char('F') : QString();
    if (unit == 106) {
        c.scale = 1.8;
        c.after = -459.67;
    } else if (unit == 9) {
        c.scale = 1.8;
        c.after = 32;
    }
    return c;
}

bool StationCurveTakes(double value, const QByteArray& qualityFlag)
{
    return value != kMissing && value != kNotMeasured && !Flagged(qualityFlag, true);
}

bool PickedCurveTakes(double value, const QByteArray& qualityFlag)
{
    return value != kMissing && value != kNotMeasured && !Flagged(qualityFlag, false);
}

Axes RescaleAxes(chartOptions& options, double p0, double p1, const QVector<QPointF>& points)
{
    Extents extents;
    extents.Add(points.constData(), points.size(), p0, p1);
    return RescaleAxes(options, p0, p1, extents);
}

Axes RescaleAxes(chartOptions& options, double p0, double p1, const Extents& extents)
{
    const Range& period = extents.period;
    const Range& all = extents.all;
    double periodY0 = 0, periodY1 = 0, dataY0 = 0, dataY1 = 0;
    EvenAndWiden(period.y0, period.y1, &periodY0, &periodY1);
    EvenAndWiden(all.y0, all.y1, &dataY0, &dataY1);
    const double dx = (all.x1 - all.x0) / 50;
    double dataX0 = all.any ? all.x0 - dx : 0;
    double dataX1 = all.any ? all.x1 + dx : 0;
    // A left end of 0 stands for no points and gives the project period. When all points share one
    // x the margin is 0, so a year is put on each side.
    if (dataX0 == 0) {
        dataX0 = p0;
        dataX1 = p1;
    } else if (dataX0 == dataX1) {
        dataX0 -= kYear;
        dataX1 += kYear;
    }
    // Fifty days of data have grown to 52 with the margins; being under 100, they get 100 more on
    // each side, 252 in all.
    if (dataX1 - dataX0 < kHundredDays) {
        dataX0 -= kHundredDays;
        dataX1 += kHundredDays;
    }

    Axes axes;
    // A tenth of the range in whole days, rounded up: 365 days give 37.
    const auto days = [](double from, double to) { return std::ceil(std::fabs(to - from) / 10 / kDay); };
    switch (options.xRangeMode) {
    case 0:
        options.x0 = p0;
        options.x1 = p1;
        options.xStep = days(p0, p1);
        break;
    case 1:
        options.x0 = dataX0;
        options.x1 = dataX1;
        options.xStep = days(dataX0, dataX1);
        break;
    default:
        // Here 0 for an end and -1 for the step mean not set; the ends must be filled before the
        // step is worked out from them.
        if (options.x0 == 0)
            options.x0 = dataX0;
        if (options.x1 == 0)
            options.x1 = dataX1;
        if (options.xStep == -1)
            options.xStep = days(options.x0, options.x1);
        break;
    }
    axes.xMin = options.x0;
    axes.xMax = options.x1;
    axes.xStep = options.xStep * kDay;

    if (options.yRangeMode != 0 && !(options.y0 == 0 && options.y1 == 0) && options.yStep != -1) {
        if (options.y0 == options.y1)
            options.y1 += 1;
        axes.yMin = options.y0;
        axes.yMax = options.y1;
        axes.yStep = options.yStep;
        return axes;
    }
    // With the x axis on the project period, y fits the points inside that period; in the other
    // modes it fits all points.
    double lo = options.xRangeMode == 0 ? periodY0 : dataY0;
    double hi = options.xRangeMode == 0 ? periodY1 : dataY1;
    if (lo == hi)
        hi = lo + 1;
    lo = std::floor(lo);
    hi = std::ceil(hi);
    // Values 3..437 arrive here as -1..460: 461 / 20 rounds up to 24, m is 10, the step becomes 30
    // and the low end -10, while the high end stays 460.
    double step = std::ceil((hi - lo) / 20);
    const double m = std::pow(10.0, std::floor(std::log10(std::max(step, 1.0))));
    step = std::ceil(step / m) * m;
    lo = std::floor(lo / m) * m;
    options.y0 = axes.yMin = lo;
    options.y1 = axes.yMax = hi;
    options.yStep = axes.yStep = step;
    return axes;
}

} // namespace CDViewerScaling
