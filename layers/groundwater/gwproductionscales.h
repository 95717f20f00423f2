#pragma once
// The arithmetic of the production and well-efficiency charts that needs no
// widget: the stepped points of a well's production rates, the time and
// left axes of the production chart, the right axis over well profiles and
// water levels, and the efficiency chart's left and profile axes.

#include "charts/wlaxisscales.h"

#include <QList>
#include <QPointF>
#include <QVector>

#include <limits>

class GWProductionRecord;
class chartOptions;

namespace GWProductionScales {

constexpr double kMissing = -999999;

// Two points per period of positive length at volume x factor / days, in
// record order; periods of zero or negative length add nothing. Dubious
// periods only with showDubious. Times are milliseconds, x seconds.
QVector<QPointF> StepPoints(const QList<GWProductionRecord>& records, double volumeFactor, bool showDubious);

struct Range
{
    double lower = 0, upper = 0, step = 0;
};

// Outward rounding by L = 10^trunc(log10(max - min)) with a step in half
// L's; a range of zero height is first raised by 1.
Range NiceRange(double minimum, double maximum);

// Gathers the extremes that a right or profile axis spans.
struct Bounds
{
    double minimum = std::numeric_limits<double>::max();
    double maximum = -std::numeric_limits<double>::max();
    bool Empty() const { return minimum > maximum; }
    void Add(double value);
    // A well's profile from its ground surface down to the well depth or,
    // when that is unknown, the minimum perforated depth; nothing without a
    // ground surface or a bottom. factor turns the well's length unit into
    // the user's. With topAlone a ground surface counts without a bottom
    // too (the efficiency chart's rule).
    void AddProfile(double groundSurface, double wellDepth, double minPerforatedDepth, double factor,
                    bool topAlone = false);
};

// The production chart's time and left axes (its UpdateAxisScales):
// period and all-data values rounded by 10, the left step from the data
// span. Stores ranges and steps in the options.
WLAxisScales::Axes ProductionAxes(chartOptions& options, double periodStart, double periodEnd,
                                  const QRectF& periodData, const QRectF& allData);

// The production chart's right axis over the gathered bounds: stores the
// computed range, and unless a fixed range holds also the range and step.
// A fixed range of zero height runs from its minimum to minimum + 1.
Range RightAxis(chartOptions& options, const Bounds& bounds);

// The efficiency chart's left axis: the defined range when one holds (a
// zero-height one stored and drawn with maximum + 1), else 0 to 100 by 10.
Range EfficiencyLeftAxis(chartOptions& options);

// The efficiency chart's time axis (as the production chart's, values
// rounded by 10) with EfficiencyLeftAxis as its left axis.
WLAxisScales::Axes EfficiencyAxes(chartOptions& options, double periodStart, double periodEnd,
                                  const QRectF& periodData, const QRectF& allData);

// The efficiency chart's right axis over the profiles; false (axis left
// alone) without a profile. Profiles of zero height run from that value to
// value + 1.
bool ProfileAxis(const Bounds& bounds, Range* range);

} // namespace GWProductionScales
