#pragma once
// Stage timing of the benchmarks' floors: each stage run once, plainly, and
// its processor time on this thread added up apart.

#include <ctime>

namespace qmxbench {

inline double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// Runs f, adding the CPU milliseconds it took to *ms.
template <class F>
auto Timed(double* ms, F f)
{
    const double start = ThreadCpuMs();
    struct Add
    {
        double* ms;
        double start;
        ~Add() { *ms += ThreadCpuMs() - start; }
    } add{ms, start};
    return f();
}

} // namespace qmxbench
