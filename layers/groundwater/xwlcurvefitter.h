#pragma once
// The weeding fitter of the level curves: before the points within the
// tolerance are weeded (XQwtWeedingCurveFitter), each run of points that
// falls into one pixel column is cut to its first, lowest, highest and last
// point, which draws the same column. A decades-long record of a transducer
// well maps tens of thousands of readings onto each canvas width, and the
// weeding then works on what can be seen. Given its curve, it also leaves
// out the points more than a canvas width beyond either side of the canvas,
// all but the one next to it, so a zoomed chart weeds only its window.

#include "charts/xqwtweedingcurvefitter.h"

class QwtPlotItem;

class XWLCurveFitter : public XQwtWeedingCurveFitter
{
public:
    explicit XWLCurveFitter(double tolerance, const QwtPlotItem* curve = nullptr);
    ~XWLCurveFitter() override;

    QPolygonF fitCurve(const QPolygonF& points) const override;

    // The window of the draw under way, in the painter's coordinates (the
    // canvas rectangle widened by its width to both sides), in place of the
    // one from the canvas widget: a chart rendered to a picture or a printer
    // has a canvas of another size. Cleared after the draw.
    void SetDrawWindow(double lo, double hi) const;
    void ClearDrawWindow() const;

    // The column reduction alone, in point order.
    static QPolygonF ReduceToColumns(const QPolygonF& points);
    // The points from the last one left of lo to the first one right of hi.
    static QPolygonF Window(const QPolygonF& points, double lo, double hi);

private:
    const QwtPlotItem* m_curve = nullptr;
    mutable bool m_hasDrawWindow = false;
    mutable double m_lo = 0, m_hi = 0;
};
