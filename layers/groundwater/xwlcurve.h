#pragma once
// A water-level curve: its samples' times only grow, and it is drawn through
// XWLCurveFitter (tolerance 2.0, Fitted), which keeps of the mapped points
// only those from one canvas width left of the canvas to one right of it.
// The curve maps just those samples, found by bisection, so a zoomed chart
// of a decades-long record maps and weeds only its window; what is drawn is
// the same.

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
    void drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
                    int from, int to) const override;

private:
    bool m_increasing = false;
};
