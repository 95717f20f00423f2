/*
 * Turns flow and water-quality records into (time, value) points and picks the value-axis title
 * for flow charts. Both point functions pass over the records once, keep their order and hold no
 * state, so an empty result means that no record got through the filters.
 */
#include "layers/multicharts/swchartpoints.h"

#include "layers/multicharts/gwchartpoints.h"
#include "service/flowrecord.h"
#include "service/swqrecord.h"

namespace SWChartPoints {

QVector<QPointF> FlowPoints(const QList<FlowRecord>& records, int flowType, double factor, bool showDubious)
{
    QVector<QPointF> points;
    for (const FlowRecord& r : records) {
        if (r.FlowTypeID != flowType || (!showDubious && r.IsDubious != 0))
            continue;
        points.append(QPointF(GWChartPoints::ChartSeconds(r.MeasurementDateTime), r.FlowValue * factor));
    }
    return points;
}

QVector<QPointF> ParameterPoints(const QList<SWQRecord>& records, const QString& methodId, bool showDubious)
{
    QVector<QPointF> points;
    for (const SWQRecord& r : records) {
        if (methodId != QLatin1String("0") && r.MeasurementMethod != methodId)
            continue;
        if (!showDubious && r.IsDubious != 0)
            continue;
        // The marker for a missing result is swapped for 0 rather than skipped, so the sample
        // still takes its place on the time axis.
        const double value = r.Result == GWChartPoints::NoValue ? 0.0 : r.Result;
        points.append(QPointF(GWChartPoints::ChartSeconds(r.SampleDateTime), value));
    }
    return points;
}

QString FlowTitle(int flowType, int unitSystem, const QString& present)
{
    // A flow type other than Effluent, known or not, gets the stream wording and, in system 1,
    // cfs.
    const QString kind = flowType == Effluent ? QStringLiteral("Effluent Flow Rate") : QStringLiteral("Stream Flow Rate");
    if (unitSystem == 1)
        return kind + (flowType == Effluent ? QStringLiteral(" [MGD]") : QStringLiteral(" [cfs]"));
    if (unitSystem == 2)
        return kind + QStringLiteral(" [m^3/sec]");
    return present;
}

} // namespace SWChartPoints
