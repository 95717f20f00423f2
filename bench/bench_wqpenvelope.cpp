// The Portal's zipped station replies: one reply of 50,000 stations (5,000
// in a smoke run) read into sites, and 200 strip replies of 250 stations
// (a fifth shared with the neighbouring strip) merged into one list, each
// against plain QuaZip reading the same entry and a plain split on line
// ends and tabs into vectors of the same fields. The floor the zipped reply
// forces, the entry inflated by plain zlib alone, is printed beside them.
// Goal: at most 1.3 times the plain read and split, at most 2 times the
// floor, linear in rows.
#include "qmxbench.h"

#include "layers/common/xsitecollectionstate.h"
#include "layers/wqp/nwqmcsitesearch.h"
#include "portalstandin.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QMap>

#include <zlib.h>

#include <vector>

namespace {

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

// Plain QuaZip: the first entry read whole.
QByteArray PlainEntry(const QByteArray& zipped)
{
    QBuffer buffer;
    buffer.setData(zipped);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip) || !zip.goToFirstFile())
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A plain split: every line's fields as texts.
size_t PlainSplit(const QByteArray& entry, std::vector<std::vector<QString>>* rows)
{
    const QString text = QString::fromUtf8(entry);
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    rows->clear();
    rows->reserve(size_t(lines.size()));
    for (const QStringRef& line : lines) {
        const QStringRef trimmed = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (trimmed.isEmpty())
            continue;
        std::vector<QString> fields;
        for (const QStringRef& field : trimmed.split(QLatin1Char('\t')))
            fields.push_back(field.toString());
        rows->push_back(std::move(fields));
    }
    return rows->size();
}

// The floor: the entry inflated by zlib alone (the stand-in's archive: one
// local header of 30 bytes and the name, then the deflated data).
size_t InflateFloor(const QByteArray& zipped, std::vector<char>* out)
{
    const auto u16 = [&](int at) { return int(uchar(zipped[at])) | int(uchar(zipped[at + 1])) << 8; };
    const auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    const int data = 30 + u16(26) + u16(28);
    const quint32 packed = u32(18), size = u32(22);
    out->resize(size);
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zipped.constData() + data));
    z.avail_in = packed;
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = size;
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? size_t(z.total_out) : 0;
}

void BM_OursStationReply(benchmark::State& state)
{
    const QByteArray& reply = BigReply();
    size_t sites = 0;
    for (auto _ : state) {
        QList<NWQMCSite> read;
        NWQMCSiteSearch::ReadStations(reply, Limits(), &read);
        sites = size_t(read.size());
        benchmark::DoNotOptimize(read);
    }
    if (sites != size_t(kRows))
        state.SkipWithError("the reply gave no sites");
    state.counters["rows"] = double(sites);
}
BENCHMARK(BM_OursStationReply)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_PlainQuaZipSplit)->Unit(benchmark::kMillisecond)->UseRealTime();
QMX_BENCH_COMPARE(BM_OursStationReply, BM_PlainQuaZipSplit);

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
BENCHMARK(BM_FloorZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime();
// The floor, as a second pair of the same reply.
const bool kFloorPair = qmxbench::ComparePair("BM_OursStationReply", "BM_FloorZlibInflate");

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
BENCHMARK(BM_OursMergeStrips)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_PlainMergeStrips)->Unit(benchmark::kMillisecond)->UseRealTime();
QMX_BENCH_COMPARE(BM_OursMergeStrips, BM_PlainMergeStrips);

} // namespace

QMX_BENCH_MAIN()
