#pragma once
// Shared main for the benchmark programs: runs the benchmarks as usual, then
// prints, for each registered pair, how fast our code runs relative to the
// plainest use of the library beneath it ("speed ratio" > 1: ours is faster).
//
// With QMX_BENCH_SMOKE=1 in the environment (CI, through scripts/test.sh)
// every benchmark runs once at a small size: Size() and Iterations() give the
// small values, LargerArgs() registers nothing. Either way a program whose
// benchmark reports an error (SkipWithError) ends with a failure, as does one
// that ran no benchmark at all.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qmxbench {

// Read when the benchmarks are registered, before main(): an environment
// variable, not an option.
inline bool Smoke()
{
    static const bool smoke = [] {
        const char* value = std::getenv("QMX_BENCH_SMOKE");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return smoke;
}

// A problem size: full, or small in a smoke run.
template <class T>
T Size(T full, T small)
{
    return Smoke() ? small : full;
}

// A fixed iteration count: once in a smoke run.
inline int Iterations(int full)
{
    return Smoke() ? 1 : full;
}

// The name suffix Google Benchmark gives a fixed iteration count.
inline std::string IterationsName(int full)
{
    return "iterations:" + std::to_string(Iterations(full));
}

// Arguments beyond the smallest, for full runs only:
// BENCHMARK(BM_X)->Arg(1000)->Apply(qmxbench::LargerArgs<10000, 100000>).
template <long long... args>
void LargerArgs(benchmark::internal::Benchmark* b)
{
    if (!Smoke())
        (b->Arg(args), ...);
}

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

// Pairs compared on CPU time as well ("cpu ratio"), for work that runs on
// threads of its own (software rendering), whose wall time a loaded machine
// scatters; with MeasureProcessCPUTime() the CPU time counts every thread.
inline std::vector<std::pair<std::string, std::string>>& CpuPairs()
{
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
}

inline bool CompareCpuPair(const std::string& ours, const std::string& plain)
{
    Pairs().emplace_back(ours, plain);
    CpuPairs().emplace_back(ours, plain);
    return true;
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                ++m_errors;
                std::fprintf(stderr, "benchmark %s failed: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
            }
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
                m_cpuTimes[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
        }
    }
    // A pair side that names no run while a run of that name with a suffix
    // (such as "/real_time") exists is misnamed: an error, so its ratio
    // cannot go missing unseen. Sizes a smoke run leaves out name no run at
    // all and are passed over.
    void PrintRatios()
    {
        for (const auto& [ours, plain] : Pairs()) {
            const auto a = m_times.find(ours);
            const auto b = m_times.find(plain);
            for (const std::string& name : {ours, plain}) {
                if (m_times.count(name))
                    continue;
                const auto next = m_times.lower_bound(name + "/");
                if (next != m_times.end() && next->first.compare(0, name.size() + 1, name + "/") == 0) {
                    ++m_errors;
                    std::fprintf(stderr, "the pair %s vs %s is misnamed: its run is %s\n", ours.c_str(),
                                 plain.c_str(), next->first.c_str());
                }
            }
            if (a == m_times.end() || b == m_times.end() || a->second <= 0)
                continue;
            std::printf("speed ratio %s vs %s: %.3f\n", ours.c_str(), plain.c_str(), b->second / a->second);
        }
        for (const auto& [ours, plain] : CpuPairs()) {
            const auto a = m_cpuTimes.find(ours);
            const auto b = m_cpuTimes.find(plain);
            if (a == m_cpuTimes.end() || b == m_cpuTimes.end() || a->second <= 0)
                continue;
            std::printf("cpu ratio %s vs %s: %.3f\n", ours.c_str(), plain.c_str(), b->second / a->second);
        }
    }

    int Errors() const { return m_errors; }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpuTimes;
    int m_errors = 0;
};

inline int Main(int argc, char** argv)
{
    // A smoke run stops each benchmark after its first iteration.
    std::vector<char*> args(argv, argv + argc);
    static char minTime[] = "--benchmark_min_time=0";
    if (Smoke())
        args.insert(args.begin() + 1, minTime);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    const size_t matched = benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    if (reporter.Errors() > 0) {
        std::fprintf(stderr, "%d benchmark(s) failed\n", reporter.Errors());
        return 1;
    }
    if (matched == 0) {
        std::fprintf(stderr, "no benchmark ran\n");
        return 1;
    }
    return 0;
}

} // namespace qmxbench

#define QMX_BENCH_COMPARE(ours, plain) \
    static const bool qmx_bench_pair_##ours = qmxbench::ComparePair(#ours, #plain)
#define QMX_BENCH_MAIN() \
    int main(int argc, char** argv) { return qmxbench::Main(argc, argv); }
