/*
 * Keeps a stack of charts on a common time range and adds site curves to them. StackTimeSpan
 * collects the time ranges already set, FitAxes applies such a span to charts without one and fits
 * the value axis, and AddCurve draws a site's points under its id. The xRangeSet and yRangeSet
 * flags on each chart record which axes are already fixed.
 */
#include "layers/multicharts/multichartcurves.h"

#include "charts/xchart.h"
#include "layers/common/xsitecollectionitem.h"

#include "charts/tableviewdialog.h"


namespace MultiChartCurves {


Span StackTimeSpan(const QList<XChart*>& charts)
{
    Span time;
    for (XChart* chart : charts) {
        // Charts whose range has not been set are left out, so their initial axis limits do not
        // widen the common span.
        if (chart->xRangeSet)
            time.Add(chart->customPlot->xAxis->range().lower, chart->customPlot->xAxis->range().upper);
    }
    return time;
}

bool FitAxes(XChart* chart, const Span& time, Span& value, bool rescale)
{
    if (!chart->xRangeSet && time.Valid()) {
        chart->SetXRange(time.lower, time.upper);
        chart->xRangeSet = true;
    }
    if (chart->yRangeSet && !rescale)
        return false;
    const QRectF bounds = chart->GetDataBounds();
    // Bounds are read with values growing upwards, so bottom is the lower value and top the upper.
    // The caller's span is widened in place and carries over to the next call that receives it.
    if (bounds.bottom() <= bounds.top())
        value.Add(bounds.bottom(), bounds.top());
    if (!value.Valid())
        return false;
    chart->SetYRange(value.lower, value.upper);
    chart->yRangeSet = true;
    // True reports a change of the value axis only; the time axis may have been set even when the
    // result is false.
    return true;
}

QVector<QCPGraphData> GraphData(const QVector<QPointF>& points)
{
    QVector<QCPGraphData> data;
    data.reserve(points.size());
    for (const QPointF& p : points)
        data.append(QCPGraphData(p.x(), p.y()));
    return data;
}

bool AddCurve(XChart* chart, const Curve& curve, const QVector<QCPGraphData>& points,
              const std::function<void(XChart*)>& refreshTable)
{
    // Removes the selected site's current graph first; otherwise the lookup by id below would find
    // it and the new points would not be drawn.
    if (curve.selected && chart->graph && chart->graph->objectName() == curve.siteId)
        chart->RemoveGraph(chart->graph);
    // Comes before the early return, so a visible table is refreshed even when no curve is added.
    if (refreshTable && chart->DataTableDialog() && chart->DataTableDialog()->isVisible())
        refreshTable(chart);
    if (chart->FindGraph(curve.siteId) || points.isEmpty())
        return false;
    QCPGraph* graph = chart->AddGraphData(curve.siteId, curve.label, points,
                                          curve.selected ? curve.color : QColor(Qt::black), curve.symbol);
    if (graph && !curve.selected)
        chart->graph = graph;
    return graph != nullptr;
}

bool AnalyteName(const QList<QPair<QString, QString>>& analytes, const QString& analyteId, QString* name)
{
    bool known = false;
    for (const auto& analyte : analytes) {
        // The scan does not stop at a match, so the last of several equal ids supplies the name.
        // Without a match, *name keeps its old value.
        if (analyte.first == analyteId) {
            *name = analyte.second;
            known = true;
        }
    }
    return known;
}

} // namespace MultiChartCurves
