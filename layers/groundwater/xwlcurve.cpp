#include "layers/groundwater/xwlcurve.h"

#include "layers/groundwater/xwlcurvefitter.h"

#include <qwt_clipper.h>
#include <qwt_painter.h>
#include <qwt_scale_map.h>
#include <qwt_series_data.h>

#include <QPainter>

#include <cmath>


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
    const auto* samples = dynamic_cast<const QwtArraySeriesData<QPointF>*>(data());
    if (samples && brush().style() == Qt::NoBrush)
        DrawFittedLines(painter, samples->samples(), xMap, yMap, canvasRect, from, to);
    else
        drawLines(painter, xMap, yMap, canvasRect, from, to);
    fitter->ClearDrawWindow();
}

void XWLCurve::DrawFittedLines(QPainter* painter, const QVector<QPointF>& samples, const QwtScaleMap& xMap,
                               const QwtScaleMap& yMap, const QRectF& canvasRect, int from, int to) const
{
    if (from > to || to >= samples.size())
        return;
    // Mapped as Qwt maps a fitted curve's samples (rounded on a raster
    // device, a point on the pixel of the one before left out), read
    // straight from the samples rather than one virtual call each.
    const bool round = QwtPainter::roundingAlignment(painter);
    const bool weedOut = testPaintAttribute(QwtPlotCurve::FilterPoints);
    QPolygonF polyline(to - from + 1);
    QPointF* out = polyline.data();
    const QPointF* in = samples.constData();
    int n = 0;
    if (round && !xMap.transformation() && !yMap.transformation()) {
        // Linear maps, as QwtScaleMap::transform works them out; rounded
        // pixels compare exactly.
        const auto factor = [](const QwtScaleMap& m) { return m.s2() != m.s1() ? (m.p2() - m.p1()) / (m.s2() - m.s1()) : 1.0; };
        const double xp = xMap.p1(), xs = xMap.s1(), xc = factor(xMap);
        const double yp = yMap.p1(), ys = yMap.s1(), yc = factor(yMap);
        // Half away from zero, as std::floor(v + 0.5) and std::ceil(v - 0.5)
        // give it, by truncation: no library call a coordinate.
        const auto rounded = [](double v) {
            if (!(std::fabs(v) < 1e15))
                return v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
            return double(qint64(v >= 0.0 ? v + 0.5 : v - 0.5));
        };
        // Each point is written, and kept only when it moved: whether a
        // reading falls on the pixel of the one before is as good as random,
        // and a branch on it is mispredicted about every other point. The
        // point before is the last one kept or equal to it, and stays in
        // registers rather than being read back from the line.
        double lastX = rounded(xp + (in[from].x() - xs) * xc);
        double lastY = rounded(yp + (in[from].y() - ys) * yc);
        out[0] = QPointF(lastX, lastY);
        n = 1;
        for (int i = from + 1; i <= to; ++i) {
            const double x = rounded(xp + (in[i].x() - xs) * xc);
            const double y = rounded(yp + (in[i].y() - ys) * yc);
            const bool same = weedOut & (x == lastX) & (y == lastY);
            out[n] = QPointF(x, y);
            n += same ? 0 : 1;
            lastX = x;
            lastY = y;
        }
    } else {
        const auto rounded = [round](double v) { return !round ? v : v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5); };
        for (int i = from; i <= to; ++i) {
            const QPointF p(rounded(xMap.transform(in[i].x())), rounded(yMap.transform(in[i].y())));
            if (weedOut && n > 0 && out[n - 1] == p)
                continue;
            out[n++] = p;
        }
    }
    polyline.resize(n);
    polyline = curveFitter()->fitCurve(polyline);
    if (testPaintAttribute(QwtPlotCurve::ClipPolygons)) {
        const qreal pw = qMax(qreal(1.0), painter->pen().widthF());
        polyline = QwtClipper::clipPolygonF(canvasRect.adjusted(-pw, -pw, pw, pw), polyline, false);
    }
    QwtPainter::drawPolyline(painter, polyline);
}
