#include "xqwtweedingcurvefitter.h"

#include "weedingsplit.h"

#include <QVector>

#include <cstring>
#include <vector>

class XQwtWeedingCurveFitter::PrivateData
{
public:
    double tolerance = 1.0;
    std::shared_ptr<Memo> memo;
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

namespace {

bool SameBits(const QPolygonF& a, const QPolygonF& b)
{
    return a.size() == b.size()
           && (a.constData() == b.constData()
               || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QPointF)) == 0);
}

} // namespace

QPolygonF XQwtWeedingCurveFitter::fitCurve(const QPolygonF& points) const
{
    Memo* memo = d_data->memo.get();
    if (memo && memo->tolerance == d_data->tolerance && SameBits(memo->input, points))
        return memo->kept;
    QPolygonF kept = Weed(points);
    if (memo) {
        // Shared with the caller's polygon, not copied.
        memo->input = points;
        memo->kept = kept;
        memo->tolerance = d_data->tolerance;
    }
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
