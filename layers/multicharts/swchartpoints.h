#pragma once
// Which surface-water records become chart points, and the value-axis
// titles of the surface-water chart window. Plain functions, so that the
// choices are checked without a window.

#include <QPointF>
#include <QString>
#include <QVector>

class FlowRecord;
class SWQRecord;

namespace SWChartPoints {

constexpr int StreamFlow = 1;
constexpr int Effluent = 2;

// (chart seconds, value times the factor) of the records of the flow type;
// dubious ones only with showDubious.
QVector<QPointF> FlowPoints(const QList<FlowRecord>& records, int flowType, double factor, bool showDubious);
// (chart seconds, result; 0 for a missing result) of the results of the
// method ("0": every method); dubious ones only with showDubious.
QVector<QPointF> ParameterPoints(const QList<SWQRecord>& records, const QString& methodId, bool showDubious);

// The discharge (flow type 1) or effluent (2) charts' title for a unit
// system; the present title for a system other than 1 and 2.
QString FlowTitle(int flowType, int unitSystem, const QString& present);

} // namespace SWChartPoints
