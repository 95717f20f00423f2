// The Portal's zipped station replies: one reply of 50,000 stations (5,000
// in a smoke run) read into sites, and 200 strip replies of 250 stations
// (a fifth shared with the neighbouring strip) merged into one list, each
// against plain QuaZip reading the same entry and a plain split on line
// ends and tabs into vectors of the same fields. The floor the zipped reply
// forces, the entry inflated by plain zlib alone, is printed beside them.
// Goal: at most 1.3 times the plain read and split, at most 2 times the
// floor, linear in rows. A large entry inflates on a thread of its own
// beside the reading, so wall time and the CPU time of every thread are
// both printed and compared.
#include "qmxbench.h"

#include "layers/common/xsitecollectionstate.h"
#include "layers/wqp/nwqmcsitesearch.h"
#include "portalstandin.h"

#include "wqpplainread.h"

#include <QCoreApplication>
#include <QMap>

#include <vector>

namespace {

using wqpbench::InflateFloor;
using wqpbench::PlainEntry;
using wqpbench::PlainSplit;

QCoreApplication* App()
{
    static int argc = 1;
    static char name[] = "bench_wqpenvelope";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return app;
}

// Sites spread over the demo area, ids from `first`.
QVector<PortalStandIn::Site> MakeSites(int count, int first)
{
    static WebStandInServer server;
    static PortalStandIn demo(server, 3000);
    QVector<PortalStandIn::Site> sites;
    sites.reserve(count);
    for (int i = 0; i < count; ++i) {
        PortalStandIn::Site site = demo.Sites().at(i % demo.Sites().size());
        site.siteId = QStringLiteral("USGS-%1").arg(400000000 + first + i);
        sites.append(site);
    }
    return sites;
}

QByteArray Reply(const QVector<PortalStandIn::Site>& sites)
{
    QVector<const PortalStandIn::Site*> pointers;
    for (const PortalStandIn::Site& site : sites)
        pointers.append(&site);
    return PortalStandIn::Zip(QStringLiteral("station.tsv"), PortalStandIn::StationTable(pointers));
}

const int kRows = qmxbench::Size(50000, 5000);
const int kStrips = 200;
const int kStripSites = 250;

const QByteArray& BigReply()
{
    static const QByteArray reply = [] {
        App();
        return Reply(MakeSites(kRows, 0));
    }();
    return reply;
}

const std::vector<QByteArray>& StripReplies()
{
    static const std::vector<QByteArray> replies = [] {
        App();
        std::vector<QByteArray> out;
        const int own = kStripSites * 4 / 5;
        for (int s = 0; s < kStrips; ++s) // the last fifth is the next strip's first
            out.push_back(Reply(MakeSites(kStripSites, s * own)));
        return out;
    }();
    return replies;
}

WQPEnvelope::Limits Limits()
{
    WQPEnvelope::Limits limits;
    limits.body = 1LL << 30;
    limits.entry = 1LL << 32;
    return limits;
}

void BM_OursStationReply(benchmark::State& state)
{
    const QByteArray& reply = BigReply();
    size_t sites = 0;
    for (auto _ : state) {
        QVector<NWQMCSite> read;
        NWQMCSiteSearch::ReadStations(reply, Limits(), &read);
        sites = size_t(read.size());
        benchmark::DoNotOptimize(read);
    }
    if (sites != size_t(kRows))
        state.SkipWithError("the reply gave no sites");
    state.counters["rows"] = double(sites);
}
BENCHMARK(BM_OursStationReply)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlainQuaZipSplit(benchmark::State& state)
{
    const QByteArray& reply = BigReply();
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<std::vector<QString>> split;
        rows = PlainSplit(PlainEntry(reply), &split) - 1;
        benchmark::DoNotOptimize(split);
    }
    if (rows != size_t(kRows))
        state.SkipWithError("the plain read gave no rows");
}
BENCHMARK(BM_PlainQuaZipSplit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
const bool kPlainPair = qmxbench::CompareCpuPair("BM_OursStationReply/process_time/real_time",
                                                 "BM_PlainQuaZipSplit/process_time/real_time");

void BM_FloorZlibInflate(benchmark::State& state)
{
    const QByteArray& reply = BigReply();
    size_t bytes = 0;
    std::vector<char> out;
    for (auto _ : state) {
        bytes = InflateFloor(reply, &out);
        benchmark::DoNotOptimize(out.data());
    }
    if (bytes == 0)
        state.SkipWithError("zlib inflated nothing");
}
BENCHMARK(BM_FloorZlibInflate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// The floor, as a second pair of the same reply.
const bool kFloorPair = qmxbench::CompareCpuPair("BM_OursStationReply/process_time/real_time",
                                                 "BM_FloorZlibInflate/process_time/real_time");

void BM_OursMergeStrips(benchmark::State& state)
{
    const std::vector<QByteArray>& replies = StripReplies();
    XSiteCollectionState area;
    NWQMCSiteSearch search(area);
    search.limits = Limits();
    int listed = 0;
    for (auto _ : state) {
        search.foundSites.clear();
        search.listedIds.clear();
        for (const QByteArray& reply : replies)
            search.requestFinished(reply);
        listed = search.listedIds.size();
    }
    const int expected = kStrips * kStripSites * 4 / 5 + kStripSites / 5;
    if (listed != expected)
        state.SkipWithError("the merge listed the wrong number of sites");
    state.counters["sites"] = listed;
}
BENCHMARK(BM_OursMergeStrips)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlainMergeStrips(benchmark::State& state)
{
    const std::vector<QByteArray>& replies = StripReplies();
    int listed = 0;
    for (auto _ : state) {
        QMap<QString, std::vector<QString>> sites;
        for (const QByteArray& reply : replies) {
            std::vector<std::vector<QString>> rows;
            PlainSplit(PlainEntry(reply), &rows);
            for (size_t r = 1; r < rows.size(); ++r) {
                if (rows[r].size() > 2 && !sites.contains(rows[r][2]))
                    sites.insert(rows[r][2], rows[r]);
            }
        }
        listed = sites.size();
        benchmark::DoNotOptimize(sites);
    }
    if (listed == 0)
        state.SkipWithError("the plain merge listed nothing");
}
BENCHMARK(BM_PlainMergeStrips)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
const bool kMergePair = qmxbench::CompareCpuPair("BM_OursMergeStrips/process_time/real_time",
                                                 "BM_PlainMergeStrips/process_time/real_time");

} // namespace

QMX_BENCH_MAIN()
