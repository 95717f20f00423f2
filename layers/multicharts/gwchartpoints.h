#pragma once
// Which groundwater records become chart points, and the texts the
// groundwater chart window writes: the value-axis titles and the well
// table's length headers and values. Plain functions, so that the choices
// are checked without a window.

#include <QPointF>
#include <QString>
#include <QVector>

class GWLElevationRecord;
class GWQRecord;

namespace GWChartPoints {

// A well-activity code of 3 marks a dynamic (pumping) water level.
constexpr int DynamicActivity = 3;
constexpr double NoValue = -999999;

// Chart seconds (since 1970-01-01 00:00) of a record time in milliseconds
// since 1900-01-01 00:00.
double ChartSeconds(double milliseconds1900);

// Whether a level record is drawn with the two boxes in these states.
bool TakesLevel(const GWLElevationRecord& record, bool showDynamic, bool showDubious);
// Whether a quality result is drawn: method "0" takes every method.
bool TakesQuality(const GWQRecord& record, const QString& methodId, bool showDubious);

// (chart seconds, elevation times the length factor) of the taken levels.
QVector<QPointF> LevelPoints(const QList<GWLElevationRecord>& records, double lengthFactor, bool showDynamic,
                             bool showDubious);
// (chart seconds, result; 0 for a missing result) of the taken results.
QVector<QPointF> QualityPoints(const QList<GWQRecord>& records, const QString& methodId, bool showDubious);

// The level charts' title for a unit system; the present title for a
// system other than 1 and 2.
QString LevelTitle(int unitSystem, const QString& present);
// "<analyte> [<unit>]".
QString QualityTitle(const QString& analyteName, const QString& unitName);
// "[m]" for unit system 2, "[ft]" otherwise.
QString LengthUnitText(int unitSystem);
// A length cell: the value times the factor with 2 decimals; empty for a
// missing value.
QString LengthText(double value, double factor);

} // namespace GWChartPoints
