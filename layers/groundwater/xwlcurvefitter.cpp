/*
 * Thins the mapped points of a level curve before it is drawn: Window cuts away what lies far
 * outside the canvas, ReduceToColumns leaves at most four points of each run in one pixel column,
 * and the base class weeds the rest by tolerance. The window's limits come from SetDrawWindow
 * while one is set, else from the canvas of the curve's plot. The first two steps keep the point
 * order.
 */
#include "layers/groundwater/xwlcurvefitter.h"

#include <qwt_plot.h>
#include <qwt_plot_item.h>

#include <QWidget>

#include <cmath>

XWLCurveFitter::XWLCurveFitter(double tolerance, const QwtPlotItem* curve)
    : XQwtWeedingCurveFitter(tolerance), m_curve(curve)
{
}

XWLCurveFitter::~XWLCurveFitter() = default;

void XWLCurveFitter::SetDrawWindow(double lo, double hi) const
{
    m_hasDrawWindow = true;
    m_lo = lo;
    m_hi = hi;
}

void XWLCurveFitter::ClearDrawWindow() const
{
    m_hasDrawWindow = false;
}

QPolygonF XWLCurveFitter::fitCurve(const QPolygonF& points) const
{
    if (m_hasDrawWindow)
        return XQwtWeedingCurveFitter::fitCurve(ReduceToColumns(Window(points, m_lo, m_hi)));
    const QwtPlot* plot = m_curve ? m_curve->plot() : nullptr;
    const QWidget* canvas = plot ? plot->canvas() : nullptr;
    // Without a curve, a plot or a canvas that has a width there are no limits to cut by, so the
    // points go on uncut.
    if (!canvas || canvas->width() <= 0)
        return XQwtWeedingCurveFitter::fitCurve(ReduceToColumns(points));
    const double width = canvas->width();
    return XQwtWeedingCurveFitter::fitCurve(ReduceToColumns(Window(points, -width, 2 * width)));
}

QPolygonF XWLCurveFitter::Window(const QPolygonF& points, double lo, double hi)
{
    const int n = points.size();
    const QPointF* p = points.constData();
    // Times only grow along a level curve; a curve that runs back is kept whole.
    for (int i = 1; i < n; ++i)
        if (p[i].x() < p[i - 1].x())
            return points;
    // Times 0, 10, 20, 30, 40 with lo 15 and hi 25 leave 10, 20, 30: one point beyond each limit
    // stays, so the line still runs out past both edges.
    int first = 0;
    while (first + 1 < n && p[first + 1].x() < lo)
        ++first;
    int last = n - 1;
    while (last - 1 > first && p[last - 1].x() > hi)
        --last;
    if (first == 0 && last == n - 1)
        return points;
    return points.mid(first, last - first + 1);
}

namespace {
// std::floor by truncation, without a library call a point: the same value
// for every coordinate a canvas has.
inline double Column(double x)
{
    // Also taken for NaN, which must not reach the integer cast; a NaN column equals no other, so
    // such a point forms a run of its own.
    if (!(std::fabs(x) < 1e15))
        return std::floor(x);
    // -0.5 truncates to 0, which lies above it, so the result is -1.
    const double t = double(qint64(x));
    return t > x ? t - 1.0 : t;
}
} // namespace

QPolygonF XWLCurveFitter::ReduceToColumns(const QPolygonF& points)
{
    const int n = points.size();
    if (n <= 4)
        return points;
    QPolygonF reduced;
    reduced.reserve(qMin(n, 4096));
    const QPointF* p = points.constData();
    int first = 0;
    while (first < n) {
        const double column = Column(p[first].x());
        int last = first;
        int low = first, high = first;
        while (last + 1 < n && Column(p[last + 1].x()) == column) {
            ++last;
            if (p[last].y() < p[low].y())
                low = last;
            if (p[last].y() > p[high].y())
                high = last;
        }
        reduced << p[first];
        // The extremes in the order they were read, so the line runs through them.
        const int a = qMin(low, high), b = qMax(low, high);
        if (a != first && a != last)
            reduced << p[a];
        if (b != first && b != last && b != a)
            reduced << p[b];
        if (last != first)
            reduced << p[last];
        first = last + 1;
    }
    return reduced;
}
