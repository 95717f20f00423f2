#pragma once
// The step shared by both Douglas-Peucker implementations: the point of a
// range farthest from the segment between the range's ends.

#include <cmath>

namespace Weeding {

struct Split
{
    int index;
    double distance;
};

// Point(i) gives the coordinates of point i as an object with x and y.
// The first point with the strictly greatest distance wins; before any point
// is compared the split is first + 1 at distance 0.
template <typename PointAt>
Split FarthestPoint(const PointAt& point, int first, int last)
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
    for (int i = first + 1; i < last; ++i) {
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

} // namespace Weeding
