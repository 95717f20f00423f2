#include "xqwtweedingcurvefitter.h"

#include "weedingsplit.h"

#include <QVector>

#include <vector>

class XQwtWeedingCurveFitter::PrivateData
{
public:
    double tolerance = 1.0;
};

XQwtWeedingCurveFitter::XQwtWeedingCurveFitter(double tolerance) : d_data(new PrivateData)
{
    setTolerance(tolerance);
}

XQwtWeedingCurveFitter::~XQwtWeedingCurveFitter() = default;

void XQwtWeedingCurveFitter::setTolerance(double tolerance)
{
    d_data->tolerance = qMax(tolerance, 0.0);
}

double XQwtWeedingCurveFitter::tolerance() const
{
    return d_data->tolerance;
}

QPolygonF XQwtWeedingCurveFitter::fitCurve(const QPolygonF& points) const
{
    const int n = points.size();
    if (n == 0)
        return QPolygonF();
    const QPointF* p = points.constData();
    struct XY
    {
        double x;
        double y;
    };
    const auto point = [p](int i) { return XY{p[i].x(), p[i].y()}; };

    struct Range
    {
        int first;
        int last;
    };
    std::vector<Range> stack;
    stack.reserve(500);
    std::vector<bool> keep(size_t(n), false);
    stack.push_back({0, n - 1});
    while (!stack.empty()) {
        const Range r = stack.back();
        stack.pop_back();
        const Weeding::Split split = Weeding::FarthestPoint(point, r.first, r.last);
        if (split.distance <= d_data->tolerance) {
            keep[size_t(r.first)] = true;
            keep[size_t(r.last)] = true;
        } else {
            stack.push_back({r.first, split.index});
            stack.push_back({split.index, r.last});
        }
    }
    QPolygonF kept;
    for (int i = 0; i < n; ++i) {
        if (keep[size_t(i)])
            kept += p[i];
    }
    return kept;
}
