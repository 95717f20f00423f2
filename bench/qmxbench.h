#pragma once
// Shared main for the benchmark programs: runs the benchmarks as usual, then
// prints, for each registered pair, how fast our code runs relative to the
// plainest use of the library beneath it ("speed ratio" > 1: ours is faster).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qmxbench {

inline std::vector<std::pair<std::string, std::string>>& Pairs()
{
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
}

// Registers a comparison between two benchmark names (as printed, including
// any argument suffix such as "/1024").
inline bool ComparePair(const std::string& ours, const std::string& plain)
{
    Pairs().emplace_back(ours, plain);
    return true;
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }
    void PrintRatios() const
    {
        for (const auto& [ours, plain] : Pairs()) {
            const auto a = m_times.find(ours);
            const auto b = m_times.find(plain);
            if (a == m_times.end() || b == m_times.end() || a->second <= 0)
                continue;
            std::printf("speed ratio %s vs %s: %.3f\n", ours.c_str(), plain.c_str(), b->second / a->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

inline int Main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

} // namespace qmxbench

#define QMX_BENCH_COMPARE(ours, plain) \
    static const bool qmx_bench_pair_##ours = qmxbench::ComparePair(#ours, #plain)
#define QMX_BENCH_MAIN() \
    int main(int argc, char** argv) { return qmxbench::Main(argc, argv); }
