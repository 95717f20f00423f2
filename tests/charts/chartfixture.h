#pragma once
// A small chart for the chart tests, without axes, whose scales are set so
// that one chart unit is exactly one canvas pixel (x to the right, y up from
// the canvas's bottom): canvas positions of samples, and so distances, are
// exact, and ties are real ties.

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <QPoint>
#include <QPointF>

namespace chartfixture {

// False when the maps did not come out at one pixel per unit.
inline bool Prepare(QwtPlot* plot, int width = 600, int height = 400)
{
    plot->setAutoReplot(false);
    plot->enableAxis(QwtPlot::yLeft, false);
    plot->enableAxis(QwtPlot::xBottom, false);
    plot->resize(width, height);
    plot->updateLayout();
    for (int round = 0; round < 2; ++round) {
        const QwtScaleMap x = plot->canvasMap(QwtPlot::xBottom);
        const QwtScaleMap y = plot->canvasMap(QwtPlot::yLeft);
        plot->setAxisScale(QwtPlot::xBottom, 0, x.p2() - x.p1());
        plot->setAxisScale(QwtPlot::yLeft, 0, y.p1() - y.p2());
        plot->updateAxes();
        plot->updateLayout();
    }
    const QwtScaleMap x = plot->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap y = plot->canvasMap(QwtPlot::yLeft);
    return x.transform(10) - x.transform(0) == 10 && y.transform(0) - y.transform(10) == 10 && x.p2() - x.p1() > 300
        && y.p1() - y.p2() > 300;
}

// The canvas point of chart values.
inline QPoint CanvasPoint(const QwtPlot* plot, double x, double y)
{
    return QPoint(qRound(plot->canvasMap(QwtPlot::xBottom).transform(x)),
                  qRound(plot->canvasMap(QwtPlot::yLeft).transform(y)));
}

} // namespace chartfixture
