#include "layers/groundwater/xwlcurve.h"

#include "layers/groundwater/xwlcurvefitter.h"

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <QWidget>

XWLCurve::XWLCurve(const QString& title) : XPlotCurve(title)
{
    setCurveFitter(new XWLCurveFitter(2.0, this));
    setCurveAttribute(QwtPlotCurve::Fitted, true);
}

XWLCurve::~XWLCurve() = default;

void XWLCurve::SetLevelSamples(const QVector<QPointF>& points)
{
    m_increasing = true;
    for (int i = 1; i < points.size() && m_increasing; ++i)
        m_increasing = !(points.at(i).x() < points.at(i - 1).x());
    setSamples(points);
}

void XWLCurve::KeptRange(const QwtSeriesData<QPointF>& samples, const QwtScaleMap& xMap, double lo, double hi,
                         int* from, int* to)
{
    if (*to - *from < 2)
        return;
    auto x = [&](int i) { return xMap.transform(samples.sample(size_t(i)).x()); };
    // The first sample at or right of lo; the one before it is kept.
    int a = *from, b = *to + 1;
    while (a < b) {
        const int m = a + (b - a) / 2;
        if (x(m) < lo)
            a = m + 1;
        else
            b = m;
    }
    const int first = qMax(*from, a - 1);
    // The first sample right of hi, kept as the last.
    a = first;
    b = *to + 1;
    while (a < b) {
        const int m = a + (b - a) / 2;
        if (x(m) > hi)
            b = m;
        else
            a = m + 1;
    }
    const int last = qMin(*to, qMax(first + 1, a));
    *from = first;
    *to = last;
}

void XWLCurve::drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                          const QRectF& canvasRect, int from, int to) const
{
    const QwtPlot* chart = plot();
    const QWidget* canvas = chart ? chart->canvas() : nullptr;
    if (to < 0)
        to = int(dataSize()) - 1;
    // The fitter's window, as fitCurve takes it: only for the fitted line of
    // a curve whose mapped times grow with its samples.
    const bool fitted = testCurveAttribute(QwtPlotCurve::Fitted) &&
                        dynamic_cast<const XWLCurveFitter*>(curveFitter()) && style() == QwtPlotCurve::Lines;
    const bool forward = (xMap.p2() - xMap.p1()) * (xMap.s2() - xMap.s1()) > 0;
    if (fitted && forward && m_increasing && canvas && canvas->width() > 0 && data()) {
        const double width = canvas->width();
        KeptRange(*data(), xMap, -width, 2 * width, &from, &to);
    }

    XPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, from, to);
}
