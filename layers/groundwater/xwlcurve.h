#pragma once
// A water-level curve, drawn through XWLCurveFitter (tolerance 2.0, Fitted),
// which keeps of the mapped points only those from one canvas width left of
// the canvas to one right of it. Qwt maps every sample of a fitted curve;
// when the samples' times only grow, this curve maps just the ones the
// fitter keeps, found by bisection, so a zoomed chart of a decades-long
// record maps and weeds only its window. The window is the canvas of the
// draw under way, so a chart rendered at another size (saved, printed) is
// drawn whole.

#include "charts/xplotcurve.h"

#include <QPointF>
#include <QVector>

class XWLCurve : public XPlotCurve
{
public:
    explicit XWLCurve(const QString& title);
    ~XWLCurve() override;

    // The samples, and whether their times only grow (else every sample is
    // mapped, as the fitter then keeps them all).
    void SetLevelSamples(const QVector<QPointF>& points);

    // The first and last sample whose mapped times the fitter keeps: the
    // last one left of lo and the first one right of hi (within from..to).
    static void KeptRange(const QwtSeriesData<QPointF>& samples, const QwtScaleMap& xMap, double lo, double hi,
                          int* from, int* to);

protected:
    void drawCurve(QPainter* painter, int style, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                   const QRectF& canvasRect, int from, int to) const override;

private:
    // The fitted line of samples from..to, as Qwt draws a fitted curve
    // without a brush.
    void DrawFittedLines(QPainter* painter, const QVector<QPointF>& samples, const QwtScaleMap& xMap,
                         const QwtScaleMap& yMap, const QRectF& canvasRect, int from, int to) const;

    bool m_increasing = false;
};
