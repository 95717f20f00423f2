/*
 * Marks the points to keep by splitting index ranges at their farthest point until each lies
 * within tolerance. Simplify drives Push and Pop on a linked stack of heap nodes held in top,
 * which is empty again on a normal return.
 */
#include "douglas_peucker.h"

#include "weedingsplit.h"

namespace {
struct XY
{
    double x;
    double y;
};
} // namespace

Douglas_Peucker::~Douglas_Peucker()
{
    Clear();
}

void Douglas_Peucker::Push(int first, int last)
{
    top = new Range{first, last, top};
}

void Douglas_Peucker::Pop(int* first, int* last)
{
    // Needs a non-empty stack; callers test top first.
    Range* node = top;
    *first = node->first;
    *last = node->last;
    top = node->next;
    delete node;
}

void Douglas_Peucker::Clear()
{
    int first, last;
    while (top)
        Pop(&first, &last);
}

void Douglas_Peucker::Simplify(const double* x, const double* y, int n, int* keep, double tolerance)
{
    if (n < 1 || !x || !y || !keep)
        return;
    // With a negative tolerance, even a distance of 0 would count as too far and be split.
    if (tolerance < 0)
        tolerance = 0;
    const auto point = [x, y](int i) { return XY{x[i], y[i]}; };
    // An explicit stack of ranges in place of recursion, so a million points
    // cannot overflow the call stack.
    Push(0, n - 1);
    while (top) {
        int first, last;
        Pop(&first, &last);
        const Weeding::Split split = Weeding::FarthestPoint(point, first, last);
        if (split.distance <= tolerance) {
            keep[first] = 1;
            keep[last] = 1;
        } else {
            Push(first, split.index);
            Push(split.index, last);
        }
    }
}
