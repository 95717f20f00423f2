#pragma once
// Per-cell lists of the gridded layers, which hold a million cells or more:
// filled in place through their storage instead of one append a cell, and
// the no-data test of the inner loops without a division for values far
// from the marker.
//
// Library quillmere_grids.

#include <QList>

#include <cmath>

namespace GridLists {

// Makes list hold n copies of value and answers where its elements lie,
// one after the other. A list of that size keeps its storage (a shared one
// is copied first), so the repeated aggregations of one layer allocate once.
inline double* Filled(QList<double>& list, int n, double value)
{
    // Qt keeps doubles inside the list's own array when they fit a pointer.
    static_assert(sizeof(double) == sizeof(void*), "QList<double> must hold its values in place");
    if (n <= 0) {
        list.clear();
        return nullptr;
    }
    if (list.size() != n) {
        QList<double> fresh;
        fresh.reserve(n);
        for (int i = 0; i < n; ++i)
            fresh.append(value);
        list.swap(fresh);
    }
    double* values = &list[0];
    for (int i = 0; i < n; ++i)
        values[i] = value;
    return values;
}

// Makes list hold n elements and answers where they lie, for a caller that
// writes every one of them: a list of that size keeps its storage and its
// old values until they are overwritten.
inline double* Sized(QList<double>& list, int n)
{
    if (n > 0 && list.size() == n)
        return &list[0];
    return Filled(list, n, 0.0);
}

// XUtility::FuzzyEqual(v, marker, tolerance) for many values against one
// marker: values further from it than twice the tolerance's share of it are
// told apart by a subtraction; the others take the division itself.
class NoDataTest
{
public:
    NoDataTest(double marker, double tolerance)
        : m_marker(marker), m_tolerance(tolerance), m_far(2 * tolerance * std::fabs(marker))
    {
    }
    bool operator()(double v) const
    {
        if (std::fabs(v - m_marker) > m_far)
            return false;
        return v == m_marker || std::fabs((v - m_marker) / m_marker) <= m_tolerance;
    }

private:
    double m_marker;
    double m_tolerance;
    double m_far;
};

} // namespace GridLists
