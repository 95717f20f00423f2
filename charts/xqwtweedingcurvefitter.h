#pragma once
// A Qwt curve fitter that thins a curve by Douglas-Peucker simplification
// before it is drawn: the time-series viewers install it on their curves.
// The results of the last few views are kept: a chart drawn again at a view
// it showed before (zoomed back out, replotted unchanged, printed) gets the
// same points without simplifying again.

#include <qwt_curve_fitter.h>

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

    // How many views' results are kept.
    enum { KeptViews = 4 };
    // Results answered from the kept views (for tests and benchmarks).
    int ReusedViews() const;

private:
    class PrivateData;
    std::unique_ptr<PrivateData> d_data;
};
