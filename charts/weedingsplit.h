#pragma once
// The step shared by both Douglas-Peucker implementations: the point of a
// range farthest from the segment between the range's ends.

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Weeding {

struct Split
{
    int index;
    double distance;
};

// Point(i) gives the coordinates of point i as an object with x and y.
// The first point with the strictly greatest distance wins; before any point
// is compared the split is first + 1 at distance 0.
// FarthestPointBetween looks only at the points from `from` on (the split
// still starts at first + 1, distance 0).
template <typename PointAt>
Split FarthestPointBetween(const PointAt& point, int first, int last, int from)
{
    const auto a = point(first);
    const auto b = point(last);
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    double ux = bx - ax, uy = by - ay;
    const double length = std::sqrt(ux * ux + uy * uy);
    if (length > 0) {
        ux /= length;
        uy /= length;
    } else {
        ux = uy = 0;
    }
    Split split{first + 1, 0.0};
    for (int i = from; i < last; ++i) {
        const auto p = point(i);
        const double pax = p.x - ax, pay = p.y - ay;
        double d;
        if (pax * ux + pay * uy < 0) {
            d = std::sqrt(pax * pax + pay * pay);
        } else {
            const double pbx = p.x - bx, pby = p.y - by;
            const double s = -(pbx * ux + pby * uy);
            // sqrt(|P - B|^2 - s^2) is the distance to the line through A and
            // B; the cross product gives it without the cancellation that
            // leaves points exactly on the line a hair off it. With A = B
            // (u = 0, s = 0) it is the distance to that point.
            if (s < 0 || length == 0)
                d = std::sqrt(pbx * pbx + pby * pby);
            else
                d = std::fabs(pbx * uy - pby * ux);
        }
        if (d > split.distance) {
            split.index = i;
            split.distance = d;
        }
    }
    return split;
}

template <typename PointAt>
Split FarthestPoint(const PointAt& point, int first, int last)
{
    return FarthestPointBetween(point, first, last, first + 1);
}

// FarthestPoint over points kept as x, y pairs one after the other (as
// QPointF keeps them), two points at a time where the processor has SSE2.
// Each distance takes the same operations in the same order as in
// FarthestPoint, and the lanes' winners are merged by distance and then by
// the earlier index, so the split is the same bit for bit.
inline Split FarthestPointOfPairs(const double* xy, int first, int last)
{
    const double ax = xy[2 * first], ay = xy[2 * first + 1];
    const double bx = xy[2 * last], by = xy[2 * last + 1];
    double ux = bx - ax, uy = by - ay;
    const double length = std::sqrt(ux * ux + uy * uy);
    if (length > 0) {
        ux /= length;
        uy /= length;
    } else {
        ux = uy = 0;
    }
    Split split{first + 1, 0.0};
    int i = first + 1;
#if defined(__SSE2__)
    if (last - i >= 2) {
        const __m128d vax = _mm_set1_pd(ax), vay = _mm_set1_pd(ay);
        const __m128d vbx = _mm_set1_pd(bx), vby = _mm_set1_pd(by);
        const __m128d vux = _mm_set1_pd(ux), vuy = _mm_set1_pd(uy);
        const __m128d zero = _mm_setzero_pd();
        const __m128d sign = _mm_set1_pd(-0.0);
        const __m128d degenerate = _mm_cmpeq_pd(_mm_set1_pd(length), zero);
        const __m128d two = _mm_set1_pd(2);
        const auto select = [](__m128d mask, __m128d yes, __m128d no) {
            return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
        };
        __m128d best = zero;
        __m128d bestIndex = _mm_set1_pd(-1);
        __m128d index = _mm_set_pd(i + 1, i);
        for (; i + 1 < last; i += 2) {
            const __m128d p0 = _mm_loadu_pd(xy + 2 * i);
            const __m128d p1 = _mm_loadu_pd(xy + 2 * i + 2);
            const __m128d x = _mm_unpacklo_pd(p0, p1);
            const __m128d y = _mm_unpackhi_pd(p0, p1);
            const __m128d pax = _mm_sub_pd(x, vax), pay = _mm_sub_pd(y, vay);
            const __m128d pbx = _mm_sub_pd(x, vbx), pby = _mm_sub_pd(y, vby);
            const __m128d along = _mm_add_pd(_mm_mul_pd(pax, vux), _mm_mul_pd(pay, vuy));
            const __m128d s = _mm_xor_pd(_mm_add_pd(_mm_mul_pd(pbx, vux), _mm_mul_pd(pby, vuy)), sign);
            const __m128d beforeA = _mm_cmplt_pd(along, zero);
            const __m128d beyondB = _mm_or_pd(_mm_cmplt_pd(s, zero), degenerate);
            __m128d d = _mm_andnot_pd(sign, _mm_sub_pd(_mm_mul_pd(pbx, vuy), _mm_mul_pd(pby, vux)));
            // Most points lie between the ends: the two square roots only
            // when one of the pair does not.
            if (_mm_movemask_pd(_mm_or_pd(beforeA, beyondB)) != 0) {
                const __m128d toA = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(pax, pax), _mm_mul_pd(pay, pay)));
                const __m128d toB = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(pbx, pbx), _mm_mul_pd(pby, pby)));
                d = select(beforeA, toA, select(beyondB, toB, d));
            }
            const __m128d greater = _mm_cmpgt_pd(d, best);
            best = select(greater, d, best);
            bestIndex = select(greater, index, bestIndex);
            index = _mm_add_pd(index, two);
        }
        double lane[2], laneIndex[2];
        _mm_storeu_pd(lane, best);
        _mm_storeu_pd(laneIndex, bestIndex);
        bool found = false;
        for (int k = 0; k < 2; ++k) {
            if (laneIndex[k] < 0)
                continue;
            const int at = int(laneIndex[k]);
            if (!found || lane[k] > split.distance || (lane[k] == split.distance && at < split.index)) {
                split.index = at;
                split.distance = lane[k];
                found = true;
            }
        }
    }
#endif
    // The rest (or all, without SSE2), one by one as FarthestPoint does:
    // later points replace the split only when strictly farther.
    if (i < last) {
        struct XY
        {
            double x;
            double y;
        };
        const auto point = [xy](int k) { return XY{xy[2 * k], xy[2 * k + 1]}; };
        const Split tail = FarthestPointBetween(point, first, last, i);
        if (tail.distance > split.distance)
            split = tail;
    }
    return split;
}

} // namespace Weeding
