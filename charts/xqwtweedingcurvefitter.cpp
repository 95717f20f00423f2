#include "xqwtweedingcurvefitter.h"

#include "weedingsplit.h"

#include <QVector>

#include <cstring>
#include <deque>
#include <vector>

namespace {

bool SameBits(const QPolygonF& a, const QPolygonF& b)
{
    return a.size() == b.size()
           && (a.constData() == b.constData()
               || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QPointF)) == 0);
}

} // namespace

class XQwtWeedingCurveFitter::PrivateData
{
public:
    double tolerance = 1.0;
    std::shared_ptr<Memo> memo;
    // This fitter's own last views, most recent first.
    std::deque<Memo> views;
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

void XQwtWeedingCurveFitter::setMemo(std::shared_ptr<Memo> memo)
{
    d_data->memo = std::move(memo);
}

int XQwtWeedingCurveFitter::ReusedViews() const
{
    return d_data->reused;
}

QPolygonF XQwtWeedingCurveFitter::fitCurve(const QPolygonF& points) const
{
    if (points.isEmpty())
        return QPolygonF();
    Memo* memo = d_data->memo.get();
    if (memo && memo->tolerance == d_data->tolerance && SameBits(memo->input, points))
        return memo->kept;
    auto& views = d_data->views;
    for (auto it = views.begin(); it != views.end(); ++it) {
        if (it->tolerance == d_data->tolerance && SameBits(it->input, points)) {
            ++d_data->reused;
            Memo view = std::move(*it);
            views.erase(it);
            views.push_front(std::move(view));
            return views.front().kept;
        }
    }
    const QPolygonF kept = Weed(points);
    // Both hold the caller's polygon shared, not copied.
    if (memo) {
        memo->input = points;
        memo->kept = kept;
        memo->tolerance = d_data->tolerance;
    }
    views.push_front(Memo{points, kept, d_data->tolerance});
    if (views.size() > size_t(KeptViews))
        views.pop_back();
    return kept;
}

QPolygonF XQwtWeedingCurveFitter::Weed(const QPolygonF& points) const
{
    const int n = points.size();
    if (n == 0)
        return QPolygonF();
    const QPointF* p = points.constData();
    static_assert(sizeof(QPointF) == 2 * sizeof(double), "QPointF holds two doubles");
    const double* xy = reinterpret_cast<const double*>(p);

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
        const Weeding::Split split = Weeding::FarthestPointOfPairs(xy, r.first, r.last);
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
