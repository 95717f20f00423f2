#pragma once
// What both multi-chart windows do alike when they draw a site's curve: the
// wait cursor over a redraw, the spans the ranges grow from, fitting a
// chart's axes once (or again on a refit) and adding one site's curve with
// the transient-curve rule (an unselected site is drawn black and becomes
// the chart's current curve).

#include "map/xmapstate.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>
#include <limits>

#include <qcustomplot.h>

class XChart;

namespace MultiChartCurves {

// The map's wait cursor while it lives.
using WaitCursor = XMapState::WaitCursor;

// A span that grows with the ranges and points it meets.
struct Span
{
    double lower = std::numeric_limits<double>::max();
    double upper = -std::numeric_limits<double>::max();
    bool Valid() const { return lower <= upper; }
    void Add(double low, double high)
    {
        lower = qMin(lower, low);
        upper = qMax(upper, high);
    }
};

// The union of the time ranges of the charts whose time range is set.
Span StackTimeSpan(const QList<XChart*>& charts);

// Sets a chart's time axis to the time span when it is not set yet, and
// its value axis to the value span merged with the chart's data when it is
// not set or a rescale is asked for; true when the value axis was set.
bool FitAxes(XChart* chart, const Span& time, Span& value, bool rescale);

// One site's curve in a chart: a selected site's transient curve goes
// first; a visible data table is refreshed through refreshTable; nothing is
// added when the chart has the site's curve or there are no points. True
// when the curve was added.
struct Curve
{
    QString siteId;
    QString label;
    bool selected = false;
    QColor color;
    int symbol = 0;
};
bool AddCurve(XChart* chart, const Curve& curve, const QVector<QCPGraphData>& points,
              const std::function<void(XChart*)>& refreshTable);
// A series' points as the charts hold them: built once for all the charts of
// a kind, which share the one vector.
QVector<QCPGraphData> GraphData(const QVector<QPointF>& points);

// The name of an analyte in a project's analyte list of (id, name); false
// when the list lacks the id.
bool AnalyteName(const QList<QPair<QString, QString>>& analytes, const QString& analyteId, QString* name);

} // namespace MultiChartCurves
