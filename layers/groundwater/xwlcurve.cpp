#include "layers/groundwater/xwlcurve.h"

#include "layers/groundwater/xwlcurvefitter.h"

#include <qwt_scale_map.h>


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

void XWLCurve::drawCurve(QPainter* painter, int style, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                         const QRectF& canvasRect, int from, int to) const
{
    const auto* fitter = dynamic_cast<const XWLCurveFitter*>(curveFitter());
    if (style != QwtPlotCurve::Lines || !testCurveAttribute(QwtPlotCurve::Fitted) || !fitter || !data() ||
        dataSize() == 0) {
        XPlotCurve::drawCurve(painter, style, xMap, yMap, canvasRect, from, to);
        return;
    }
    const double lo = canvasRect.left() - canvasRect.width();
    const double hi = canvasRect.right() + canvasRect.width();
    // The fitter needs the whole curve, of which it keeps the window.
    from = 0;
    to = int(dataSize()) - 1;
    const bool forward = (xMap.p2() - xMap.p1()) * (xMap.s2() - xMap.s1()) > 0;
    if (forward && m_increasing)
        KeptRange(*data(), xMap, lo, hi, &from, &to);
    fitter->SetDrawWindow(lo, hi);
    drawLines(painter, xMap, yMap, canvasRect, from, to);
    fitter->ClearDrawWindow();
}
