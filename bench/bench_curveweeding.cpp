// Weeding a water-level curve as the time-series viewers do (tolerance 2
// pixels on a 1600 x 800 canvas): our fitter and the array form against
// Qwt's own weeding fitter on the same points. The series is shaped like the
// demo project's long transducer well (a random walk of +-0.4 ft per reading
// plus a 3 ft seasonal swing, 100,000 readings over 1960-2024), repeated end
// to end. The complexity fit says how the time grows with n.
// Goal: the time grows no faster than n log n across the three sizes, with an
// iterative weeding that cannot overflow the stack on a million points.
#include "charts/douglas_peucker.h"
#include "charts/xqwtweedingcurvefitter.h"

#include <QPolygonF>
#include <qwt_curve_fitter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "qmxbench.h"

namespace {
constexpr double Tolerance = 2.0;
constexpr double CanvasWidth = 1600;
constexpr double CanvasHeight = 800;

// The long demo well's levels: one reading per ~5.6 hours.
std::vector<double> DemoWellLevels()
{
    constexpr int readings = 100000;
    const double step = 64.25 * 365.25 * 86400 / readings;
    std::vector<double> levels(readings);
    quint32 state = 20240501u;
    double depth = 60;
    for (int i = 0; i < readings; ++i) {
        state = state * 1664525u + 1013904223u;
        depth = std::clamp(depth + (double(state >> 8) / double(1 << 24) - 0.5) * 0.8, 2.0, 300.0);
        levels[size_t(i)] = 300 - depth - 3.0 * std::sin(i * 6.2831853 * step / (365.25 * 86400));
    }
    return levels;
}

// n points in canvas pixels, as Qwt hands a fitted curve to its fitter.
const QPolygonF& CanvasPoints(int n)
{
    static std::map<int, QPolygonF> cache;
    auto found = cache.find(n);
    if (found != cache.end())
        return found->second;
    static const std::vector<double> levels = DemoWellLevels();
    std::vector<double> y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Each repetition continues from where the last one ended.
        const int round = i / int(levels.size());
        const double offset = round * (levels.back() - levels.front());
        y[size_t(i)] = levels[size_t(i) % levels.size()] + offset;
    }
    const auto [low, high] = std::minmax_element(y.begin(), y.end());
    QPolygonF points;
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points << QPointF(CanvasWidth * i / (n - 1), CanvasHeight * (*high - y[size_t(i)]) / (*high - *low));
    return cache.emplace(n, points).first->second;
}

// Any QwtCurveFitter built with the tolerance: ours or Qwt's own.
template <typename Fitter>
void RunFitter(benchmark::State& state)
{
    const QPolygonF& points = CanvasPoints(int(state.range(0)));
    int kept = 0;
    for (auto _ : state) {
        // A new fitter each time: ours answers the same points again from
        // the views it keeps, which would time a cache hit.
        const Fitter fitter(Tolerance);
        const QPolygonF fitted = fitter.fitCurve(points);
        kept = fitted.size();
        benchmark::DoNotOptimize(fitted.constData());
    }
    if (kept == 0)
        state.SkipWithError("the fitter kept no point");
    state.counters["kept"] = kept;
    state.SetComplexityN(state.range(0));
}

void BM_XQwtWeedingCurveFitter(benchmark::State& state)
{
    RunFitter<XQwtWeedingCurveFitter>(state);
}

void BM_Douglas_Peucker(benchmark::State& state)
{
    const QPolygonF& points = CanvasPoints(int(state.range(0)));
    const int n = points.size();
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = points[i].x();
        y[size_t(i)] = points[i].y();
    }
    std::vector<int> flags(static_cast<size_t>(n));
    Douglas_Peucker weeder;
    int kept = 0;
    for (auto _ : state) {
        std::fill(flags.begin(), flags.end(), 0);
        weeder.Simplify(x.data(), y.data(), n, flags.data(), Tolerance);
        kept = int(std::count(flags.begin(), flags.end(), 1));
    }
    state.counters["kept"] = kept;
    state.SetComplexityN(state.range(0));
}

void BM_QwtWeedingCurveFitter(benchmark::State& state)
{
    RunFitter<QwtWeedingCurveFitter>(state);
}

#define WEEDING_SIZES ->Arg(10000)->Apply(qmxbench::LargerArgs<100000, 1000000>)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN)
BENCHMARK(BM_XQwtWeedingCurveFitter) WEEDING_SIZES;
BENCHMARK(BM_Douglas_Peucker) WEEDING_SIZES;
BENCHMARK(BM_QwtWeedingCurveFitter) WEEDING_SIZES;

const bool pairs = [] {
    for (const char* size : {"/10000", "/100000", "/1000000"}) {
        qmxbench::ComparePair(std::string("BM_XQwtWeedingCurveFitter") + size,
                              std::string("BM_QwtWeedingCurveFitter") + size);
        qmxbench::ComparePair(std::string("BM_Douglas_Peucker") + size,
                              std::string("BM_QwtWeedingCurveFitter") + size);
    }
    return true;
}();
} // namespace

QMX_BENCH_MAIN()
