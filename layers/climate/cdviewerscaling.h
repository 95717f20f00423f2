#pragma once
// What the climate viewer computes before it draws: how a stored value is
// shown in the user's unit system (scale, offsets and the unit's label),
// which records its curves take, and the axis ranges and steps from the
// chart options, the project's time period and the curves' points. Written
// apart from the viewer's widgets so that every rule runs on its own.

#include <QPointF>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

class chartOptions;

namespace CDViewerScaling {

// A stored value v is shown as (v + before) × scale + after.
struct Conversion
{
    double scale = 1;
    double before = 0;
    double after = 0;
    QString label;
    // False when the conversion table lacks the pair: the values stay in
    // their stored unit, under that unit's own abbreviation.
    bool converted = true;
    double Apply(double v) const { return (v + before) * scale + after; }
};

// The unit table's factor from one unit to another; -1 when it has no such
// pair. The abbreviation of a unit id; empty when unknown.
using Factor = std::function<double(int fromUnit, int toUnit)>;
using Abbreviation = std::function<QString(int unit)>;

// The conversion of a data type's unit for unit system 1 (US customary) or
// 2 (metric).
Conversion UnitConversion(int unitSystem, int unit, const QSet<int>& lengthUnits, const QSet<int>& speedUnits,
                          const Factor& factor, const Abbreviation& abbreviation);

// Whether a record goes on a station's curve; the picked station's curve
// also takes provisional ("P") values.
bool StationCurveTakes(double value, const QByteArray& qualityFlag);
bool PickedCurveTakes(double value, const QByteArray& qualityFlag);

struct Axes
{
    double xMin = 0, xMax = 0, xStep = 0; // seconds; the step in seconds
    double yMin = 0, yMax = 0, yStep = 0;
};

// The smallest and largest x and y of the points added; any is false while
// there are none.
struct Range
{
    bool any = false;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    void Add(const QPointF& p);
};

// What the axes are scaled from: the extent of every point and that of the
// points with p0 <= x <= p1. Gathered curve by curve over each curve's own
// points.
struct Extents
{
    Range all;
    Range period;
    void Add(const QPointF* points, int n, double p0, double p1);
};

// The axes for the points of every curve (x in seconds since the reference
// date-time), the project's period p0..p1 (seconds) and the options, which
// keep the x range and step (days) and, when scaled automatically, the y
// range and step.
Axes RescaleAxes(chartOptions& options, double p0, double p1, const Extents& extents);
Axes RescaleAxes(chartOptions& options, double p0, double p1, const QVector<QPointF>& points);

} // namespace CDViewerScaling
