#pragma once
// What the viewer chart benchmarks draw alike: a plot rendered into a
// picture, and a viewer's chart zoomed in and out over its zoom base with
// every state drawn, and the plain side: bare QwtPlotCurves of the same
// points drawn and zoomed the same way.

#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QVector>

namespace qmxbench {

inline void Draw(QwtPlot* plot, QImage* image)
{
    image->fill(Qt::white);
    QPainter painter(image);
    QwtPlotRenderer().render(plot, &painter, QRectF(0, 0, image->width(), image->height()));
}

// The chart at the picture's size drawn, then zoomed in to a tenth of its
// width at zooms places and back, each state drawn.
inline void ZoomChart(XTimeSeriesPlot* chart, int zooms, QImage* image)
{
    chart->resize(image->width(), image->height());
    chart->updateAxes();
    chart->zoomer->setZoomBase(true);
    Draw(chart, image);
    const QRectF base = chart->zoomer->zoomBase();
    for (int z = 0; z < zooms; ++z) {
        const double f = 0.1 + 0.08 * z;
        chart->zoomer->zoom(QRectF(base.left() + base.width() * f, base.top(), base.width() * 0.1, base.height()));
        Draw(chart, image);
        chart->zoomer->zoom(0);
        Draw(chart, image);
    }
}

// Each point list as a bare curve on a bare plot over the points' bounds,
// drawn and zoomed as ZoomChart does; the number of curves made.
inline int DrawBareCurves(const QList<QVector<QPointF>>& series, int zooms, QImage* image)
{
    QwtPlot plot;
    plot.setAutoReplot(false);
    plot.resize(image->width(), image->height());
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    int built = 0;
    for (const QVector<QPointF>& points : series) {
        for (const QPointF& p : points) {
            x0 = qMin(x0, p.x());
            x1 = qMax(x1, p.x());
            y0 = qMin(y0, p.y());
            y1 = qMax(y1, p.y());
        }
        auto* curve = new QwtPlotCurve;
        curve->setSamples(points);
        curve->attach(&plot);
        ++built;
    }
    plot.setAxisScale(QwtPlot::xBottom, x0, x1);
    plot.setAxisScale(QwtPlot::yLeft, y0, y1);
    plot.updateAxes();
    Draw(&plot, image);
    const double width = x1 - x0;
    for (int z = 0; z < zooms; ++z) {
        const double f = 0.1 + 0.08 * z;
        plot.setAxisScale(QwtPlot::xBottom, x0 + width * f, x0 + width * (f + 0.1));
        plot.updateAxes();
        Draw(&plot, image);
        plot.setAxisScale(QwtPlot::xBottom, x0, x1);
        plot.updateAxes();
        Draw(&plot, image);
    }
    return built;
}

} // namespace qmxbench
