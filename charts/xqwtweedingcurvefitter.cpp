#include "xqwtweedingcurvefitter.h"

#include "weedingsplit.h"

#include <QHash>
#include <QVector>

#include <deque>
#include <vector>

namespace {
// An input told apart by its size, its two ends and two checksums of all
// its coordinates: a view that moved by a pixel anywhere misses.
struct InputKey
{
    int size = 0;
    QPointF first, last;
    uint sum1 = 0, sum2 = 0;
    double tolerance = 0;

    bool operator==(const InputKey& o) const
    {
        return size == o.size && first == o.first && last == o.last && sum1 == o.sum1 && sum2 == o.sum2 &&
               tolerance == o.tolerance;
    }
};

InputKey KeyOf(const QPolygonF& points, double tolerance)
{
    InputKey key;
    key.size = points.size();
    key.first = points.first();
    key.last = points.last();
    const size_t bytes = size_t(points.size()) * sizeof(QPointF);
    key.sum1 = qHashBits(points.constData(), bytes, 0x9e3779b9u);
    key.sum2 = qHashBits(points.constData(), bytes, 0x7f4a7c15u);
    key.tolerance = tolerance;
    return key;
}
} // namespace

class XQwtWeedingCurveFitter::PrivateData
{
public:
    double tolerance = 1.0;
    // Most recent first.
    std::deque<std::pair<InputKey, QPolygonF>> views;
    int reused = 0;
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

int XQwtWeedingCurveFitter::ReusedViews() const
{
    return d_data->reused;
}

QPolygonF XQwtWeedingCurveFitter::fitCurve(const QPolygonF& points) const
{
    const int n = points.size();
    if (n == 0)
        return QPolygonF();
    const InputKey key = KeyOf(points, d_data->tolerance);
    auto& views = d_data->views;
    for (auto it = views.begin(); it != views.end(); ++it) {
        if (it->first == key) {
            ++d_data->reused;
            auto entry = std::move(*it);
            views.erase(it);
            views.push_front(std::move(entry));
            return views.front().second;
        }
    }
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
    views.emplace_front(key, kept);
    if (views.size() > size_t(KeptViews))
        views.pop_back();
    return kept;
}
