#pragma once
// Douglas-Peucker line simplification on plain coordinate arrays: marks the
// points that stay when the points within a tolerance of the line through
// their kept neighbours are dropped.

class Douglas_Peucker
{
public:
    Douglas_Peucker() = default;
    virtual ~Douglas_Peucker();
    Douglas_Peucker(const Douglas_Peucker&) = delete;
    Douglas_Peucker& operator=(const Douglas_Peucker&) = delete;

    // Sets keep[i] to 1 for every point to keep; never clears a flag, so the
    // caller zeroes the flags first. n must be at least 1; a negative
    // tolerance counts as 0. Not for two callers at once (the range stack is a
    // member).
    void Simplify(const double* x, const double* y, int n, int* keep, double tolerance);

private:
    struct Range
    {
        int first;
        int last;
        Range* next;
    };
    void Push(int first, int last);
    void Pop(int* first, int* last);
    void Clear();

    Range* top = nullptr;
};
