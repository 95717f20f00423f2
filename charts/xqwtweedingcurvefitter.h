#pragma once
// A Qwt curve fitter that thins a curve by Douglas-Peucker simplification
// before it is drawn: the time-series viewers install it on their curves.

#include <qwt_curve_fitter.h>

#include <QPolygonF>

#include <memory>

class XQwtWeedingCurveFitter : public QwtCurveFitter
{
public:
    explicit XQwtWeedingCurveFitter(double tolerance = 1.0);
    ~XQwtWeedingCurveFitter() override;

    // A negative tolerance is stored as 0.
    void setTolerance(double tolerance);
    double tolerance() const;

    // The kept points in the order of the input; empty in, empty out.
    QPolygonF fitCurve(const QPolygonF& points) const override;

    // The last fit of one data set: its input, tolerance and kept points.
    // Qwt weeds a fitted curve on every draw; a fitter given a memo answers
    // an input equal bit for bit to the memo's (same tolerance) with the
    // kept points at once. Successive curves of one data set share a memo,
    // so a curve rebuilt or redrawn on the same scales is not weeded again.
    struct Memo
    {
        QPolygonF input;
        QPolygonF kept;
        double tolerance = -1;
    };
    void setMemo(std::shared_ptr<Memo> memo);

    // Besides the memo, each fitter keeps the results of its last views, so
    // zooming back and forth between views does not weed them again.
    enum { KeptViews = 4 };
    // Results answered from the kept views (for tests and benchmarks).
    int ReusedViews() const;

private:
    QPolygonF Weed(const QPolygonF& points) const;

    class PrivateData;
    std::unique_ptr<PrivateData> d_data;
};
