/*
 * Makes the right axis copy the left one's range and step after each rescale.
 */
#include "charts/xlevelzoomer.h"

#include <qwt_plot.h>
#include <qwt_scale_div.h>

XLevelZoomer::XLevelZoomer(QWidget* canvas) : XScrollZoomer(canvas) {}

XLevelZoomer::~XLevelZoomer() = default;

void XLevelZoomer::rescale()
{
    XScrollZoomer::rescale();
    QwtPlot* chart = plot();
    if (!chart)
        return;
    const QwtScaleDiv& left = chart->axisScaleDiv(QwtPlot::yLeft);
    const QList<double> ticks = left.ticks(QwtScaleDiv::MajorTick);
    // Left ticks at 10, 15 and 20 give 5; with fewer than two, 0 lets Qwt choose the step.
    const double step = ticks.size() >= 2 ? ticks.at(1) - ticks.at(0) : 0.0;
    chart->setAxisScale(QwtPlot::yRight, left.lowerBound(), left.upperBound(), step);
    chart->replot();
}
