#pragma once
// The arithmetic of the time-series charts that needs no widget (the
// water-level and flow charts share the level rules, the water-quality
// charts their own value and right axes): which records
// a curve draws by the viewer's "Dynamic WL" and " Dubious Data" boxes, the
// symbol sizes of new curves and of curves after the options dialog, and the
// automatic axis ranges and steps the viewer stores in its chart options.

#include <QRectF>

#include <functional>

class chartOptions;

namespace WLAxisScales {

// Whether a record with that activity code and dubious flag is drawn:
// dynamic (pumping) levels carry activity code 3.
bool SampleSelected(int wellActivityId, int isDubious, bool showDynamic, bool showDubious);

// 2^index + 5, truncated: the symbol size of a newly built curve.
int NewCurveSymbolSize(int symbolSizeIndex);
// 2 x index + 5: the size the options dialog gives existing curves.
int OptionsSymbolSize(int symbolSizeIndex);

struct Axes
{
    double xMin = 0, xMax = 0, xStepDays = 0;
    double yMin = 0, yMax = 0, yStep = 0;
};

// Rounds a data rectangle's value range (bottom the smallest, top the
// largest value) into a stored minimum and maximum.
using RangeRounding = std::function<void(const QRectF& data, double* minimum, double* maximum)>;

// The time axis shared by the time-series charts: stores the period, the
// period and all-data ranges (values rounded by round) with their repairs,
// and the time axis by the options' time mode; the value axis is left 0.
Axes TimeAxis(chartOptions& options, double periodStart, double periodEnd, const QRectF& periodData,
              const QRectF& allData, const RangeRounding& round);

// Whether the options hold a value axis the user defined: mode not
// automatic, not 0 to 0, step not -1.
bool ValueAxisDefined(const chartOptions& options);
// The value axis the user defined, when one holds; a maximum equal to the
// minimum is raised by 1 and stored.
bool DefinedValueAxis(chartOptions& options, Axes* axes);

// The margins the level rule adds to a rounded value range: a divisor-th of
// the range above (whenFlat for a range without height), a tenth of that
// below. The well collections' level and quality charts use a twentieth
// and 1, the monitoring-well level chart a tenth and 2.
struct Margins
{
    double divisor = 20;
    double whenFlat = 1;
};

// The level chart's automatic ranges. periodStart and periodEnd are the
// project time period in seconds; periodData and allData the data bounds in
// the period and over all samples (left/right the times, top the largest and
// bottom the smallest level, all 0 without data). Writes the period and
// all-data ranges, the time axis and the level axis into the options and
// returns the axes to set. The right axis follows the left one. With
// downward (depths below the land surface) the automatic level axis is
// stored and returned from its high to its low end, so depth grows down.
Axes LevelAxes(chartOptions& options, double periodStart, double periodEnd, const QRectF& periodData,
               const QRectF& allData, bool downward = false, const Margins& margins = Margins());

// The water-quality chart's bottom and left axes: the time axis as above;
// a user range (y mode set, not 0 to 0, step not -1) widened outwards to
// the power of ten of its span and not stored; otherwise the level rule,
// stored.
//
// With rules.definedAsStored (the GeoTracker wells' chart) a user range is
// drawn as stored instead, a maximum equal to the minimum raised by 1 and
// stored; with rules.keepsOtherTimeModes a time mode other than 0, 1 and 2
// keeps the stored time axis (the left axis then takes the all-data range).
struct QualityRules
{
    bool definedAsStored = false;
    bool keepsOtherTimeModes = false;
};
Axes QualityAxes(chartOptions& options, double periodStart, double periodEnd, const QRectF& periodData,
                 const QRectF& allData, const QualityRules& rules = QualityRules());

// The right axis of the flows under the water-quality curves, from the
// smallest and largest flow (both 0 without data): rounded outwards to the
// power of ten p of the span, steps of a multiple of p / 2 giving at most
// ten intervals. Stores the computed range (dataYRight0/1); a user range
// (yRightRangeMode set, not 0 to 0, step not -1) is widened as the left one
// and wins; otherwise the computed range and step are stored as the right
// axis's.
struct Range
{
    double minimum = 0, maximum = 0, step = 0;
};
Range FlowAxis(chartOptions& options, double smallestFlow, double largestFlow);

} // namespace WLAxisScales
