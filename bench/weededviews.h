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
#include <benchmark/benchmark.h>

#include <qwt_curve_fitter.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>

#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <functional>
#include <vector>

namespace qmxbench {

// The sites' points as a bare side draws them, with their bounds.
struct BarePoints
{
    std::vector<QVector<QPointF>> curves;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;

    void Extend(const QPointF& p)
    {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
};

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

// The bare side of an open-and-zoom pass against curves holding only what
// fitter keeps: the points of every view (the whole record, then zoom z over
// a tenth of the width from zoomStart(z)) weeded before the clock starts, then
// each pass opens a plot of bare curves, one titled each, and draws the whole
// record, each zoom and the whole record again into a picture of size.
//
// With weedInClock the weeding is timed too: each view's points are mapped
// to the canvas, thinned by fitter and mapped back inside the clock, once a
// view, plainly, as a viewer that weeds must: the floor of a weeded viewer
// (the pair against points weeded beforehand leaves that work out). With a
// symbol as well, every curve's samples carry it, as a viewer curve's do:
// a plain curve of each site's points without a line draws them, as Qwt
// draws a curve's symbols, at every sample in the view.
inline void BareWeededOpenAndZoom(benchmark::State& state, const BarePoints& bare, const QStringList& titles,
                                  const QwtCurveFitter& fitter, const QSize& size, int zooms,
                                  const std::function<double(int)>& zoomStart,
                                  const std::function<void(QwtPlot*, QImage*)>& draw, bool weedInClock = false,
                                  const QwtSymbol* symbol = nullptr)
{
    const double width = bare.x1 - bare.x0;
    QImage image(size, QImage::Format_ARGB32);
    // [0] the whole record, [1 + z] zoom z.
    std::vector<std::vector<QVector<QPointF>>> views;
    {
        QwtPlot plot;
        plot.resize(size);
        plot.setAxisScale(QwtPlot::yLeft, bare.y0, bare.y1);
        plot.setAxisScale(QwtPlot::xBottom, bare.x0, bare.x1);
        views.push_back(WeededCurves(&plot, image.size(), bare.curves, fitter));
        for (int z = 0; z < zooms; ++z) {
            const double f = zoomStart(z);
            plot.setAxisScale(QwtPlot::xBottom, bare.x0 + width * f, bare.x0 + width * (f + 0.1));
            views.push_back(WeededCurves(&plot, image.size(), bare.curves, fitter));
        }
    }
    qint64 kept = 0;
    for (const QVector<QPointF>& points : views.front())
        kept += points.size();
    if (kept == 0) {
        state.SkipWithError("the weeding kept no point");
        return;
    }
    for (auto _ : state) {
        QwtPlot plot;
        plot.setAutoReplot(false);
        plot.resize(size);
        std::vector<QwtPlotCurve*> curves;
        for (const QString& title : titles) {
            curves.push_back(new QwtPlotCurve(title));
            curves.back()->attach(&plot);
        }
        for (size_t i = 0; symbol && i < bare.curves.size(); ++i) {
            auto* symbols = new QwtPlotCurve(titles.value(int(i)));
            symbols->setStyle(QwtPlotCurve::NoCurve);
            symbols->setSymbol(new QwtSymbol(symbol->style(), symbol->brush(), symbol->pen(), symbol->size()));
            symbols->setSamples(bare.curves[i]);
            symbols->attach(&plot);
        }
        const auto show = [&](int view, double from, double to) {
            plot.setAxisScale(QwtPlot::xBottom, from, to);
            if (weedInClock) {
                const std::vector<QVector<QPointF>> weeded = WeededCurves(&plot, image.size(), bare.curves, fitter);
                for (size_t i = 0; i < curves.size(); ++i)
                    curves[i]->setSamples(weeded[i]);
            } else {
                for (size_t i = 0; i < curves.size(); ++i)
                    curves[i]->setSamples(views[size_t(view)][i]);
            }
            plot.updateAxes();
            draw(&plot, &image);
        };
        plot.setAxisScale(QwtPlot::yLeft, bare.y0, bare.y1);
        show(0, bare.x0, bare.x1);
        for (int z = 0; z < zooms; ++z) {
            const double f = zoomStart(z);
            show(1 + z, bare.x0 + width * f, bare.x0 + width * (f + 0.1));
            show(0, bare.x0, bare.x1);
        }
    }
    state.counters["points kept, whole record"] = double(kept);
}

} // namespace qmxbench
