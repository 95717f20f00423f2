#pragma once
// The points a weeded viewer curve draws in one view, made beforehand for the
// bare side of the viewer benchmarks: bare QwtPlotCurves holding exactly what
// the weeding keeps, so a pair against them shows what our charts cost beyond
// drawing those points (the pair against unweeded curves shows what weeding
// saves).
//
// Qwt weeds a fitted curve in the canvas's pixels after clipping it to the
// canvas, so the points of the view's x range (and one neighbour each side)
// are mapped to the pixels the renderer gives the canvas at that picture
// size, thinned by the viewer's own fitter and mapped back.
#include <qwt_curve_fitter.h>
#include <qwt_plot.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_map.h>

#include <QPolygonF>
#include <QRectF>
#include <QVector>

#include <algorithm>
#include <vector>

namespace qmxbench {

// The canvas's scale maps when plot, on its current scales, is rendered into
// a picture of size.
inline void RenderedCanvasMaps(QwtPlot* plot, const QSizeF& size, QwtScaleMap* x, QwtScaleMap* y)
{
    plot->updateAxes();
    plot->plotLayout()->activate(plot, QRectF(QPointF(0, 0), size), QwtPlotLayout::IgnoreScrollbars);
    const QRectF canvas = plot->plotLayout()->canvasRect();
    *x = plot->canvasMap(QwtPlot::xBottom);
    *y = plot->canvasMap(QwtPlot::yLeft);
    x->setPaintInterval(canvas.left(), canvas.right());
    y->setPaintInterval(canvas.bottom(), canvas.top());
}

// points (in x order) as the weeding keeps them in the view of the maps.
inline QVector<QPointF> WeededInView(const QVector<QPointF>& points, const QwtScaleMap& x, const QwtScaleMap& y,
                                     const QwtCurveFitter& fitter)
{
    const double x0 = std::min(x.s1(), x.s2()), x1 = std::max(x.s1(), x.s2());
    auto first = std::lower_bound(points.begin(), points.end(), x0,
                                  [](const QPointF& p, double v) { return p.x() < v; });
    auto last = std::upper_bound(first, points.end(), x1, [](double v, const QPointF& p) { return v < p.x(); });
    if (first != points.begin())
        --first;
    if (last != points.end())
        ++last;
    QPolygonF pixels;
    pixels.reserve(int(last - first));
    for (auto p = first; p != last; ++p)
        pixels << QPointF(x.transform(p->x()), y.transform(p->y()));
    const QPolygonF kept = fitter.fitCurve(pixels);
    QVector<QPointF> back;
    back.reserve(kept.size());
    for (const QPointF& p : kept)
        back << QPointF(x.invTransform(p.x()), y.invTransform(p.y()));
    return back;
}

// Every curve weeded in the view the plot's scales and the picture size give.
inline std::vector<QVector<QPointF>> WeededCurves(QwtPlot* plot, const QSizeF& size,
                                                  const std::vector<QVector<QPointF>>& curves,
                                                  const QwtCurveFitter& fitter)
{
    QwtScaleMap x, y;
    RenderedCanvasMaps(plot, size, &x, &y);
    std::vector<QVector<QPointF>> weeded;
    weeded.reserve(curves.size());
    for (const QVector<QPointF>& points : curves)
        weeded.push_back(WeededInView(points, x, y, fitter));
    return weeded;
}

} // namespace qmxbench
