// A Portal scatter map's download and statistics: 2,000 site replies of 250
// results each (200 in a smoke run), zipped as the Portal sends them.
// Parse and statistics: the map's reply reader and per-site statistics over
// the replies in memory, against plain QuaZip reading each entry, a plain
// split on line ends and tabs and a plain accumulation of the same values;
// the floor the zipped replies force, zlib alone inflating each entry, is
// printed beside them.
// The whole download: the map's LoadData against a local stand-in that
// answers each site's request out of order, against the floor its one
// request per site forces, bare QNetworkAccessManager requests of the same
// addresses with as many in flight. Wall and process CPU time are printed
// (Qt's network work runs on its own thread). Goal: at most 1.5 times the
// plain parse and statistics, at most 1.2 times the floor, linear in
// results.
#include "qmxbench.h"

#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/wqp/wqp_dmretriever.h"
#include "layers/wqp/zwqp_dm.h"
#include "portalstandin.h"
#include "webstandinserver.h"

#include "wqpplainread.h"

#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <cmath>
#include <functional>
#include <vector>

namespace {

const int kSites = qmxbench::Size(2000, 200);
const int kResults = 250;
const int kInFlight = 6;
const QString kAnalyte = QStringLiteral("Nitrate");

QApplication* App()
{
    static int argc = 1;
    static char name[] = "bench_wqpscatter";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

QString SiteId(int i)
{
    return QStringLiteral("USGS-%1").arg(375500121000000LL + i);
}

// One site's reply: the Portal's columns, both date forms, some empty values.
QByteArray SiteEntry(int site)
{
    QByteArray out = "OrganizationIdentifier\tActivityStartDate\tActivityStartTime/Time\t"
                     "ActivityStartTime/TimeZoneCode\tMonitoringLocationIdentifier\tResultDetectionConditionText\t"
                     "CharacteristicName\tResultSampleFractionText\tResultMeasureValue\t"
                     "ResultMeasure/MeasureUnitCode\tMeasureQualifierCode\tResultAnalyticalMethod/MethodIdentifier\t"
                     "LaboratoryName\tAnalysisStartDate\r\n";
    const QByteArray id = SiteId(site).toUtf8();
    QDate date(1990, 1, 1);
    for (int i = 0; i < kResults; ++i) {
        date = date.addDays(30);
        const QByteArray day = i % 3 == 0 ? date.toString(QStringLiteral("M/d/yyyy")).toUtf8()
                                          : date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        const QByteArray value = i % 20 == 0 ? QByteArray() : QByteArray::number(1 + ((site + i) % 97) * 0.25, 'f', 3);
        out += "USGS-CA\t" + day + "\t" + (i % 4 == 0 ? QByteArray() : QByteArray("10:30:00")) + "\tPST\t" + id
               + "\t\tNitrate\tDissolved\t" + value + "\t" + (i % 5 == 0 ? "ug/l" : "mg/l")
               + "\t\tEPA 300.0\tDemo Laboratory\t" + date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + "\r\n";
    }
    return out;
}

const QVector<QByteArray>& Replies()
{
    static const QVector<QByteArray> replies = [] {
        App();
        QVector<QByteArray> out;
        for (int i = 0; i < kSites; ++i)
            out << PortalStandIn::Zip(QStringLiteral("result.tsv"), SiteEntry(i));
        return out;
    }();
    return replies;
}

// The stand-in: each site's reply by its id, a little late and out of order.
struct StandIn
{
    WebStandInServer server;
    QHash<QString, int> index;
    StandIn()
    {
        for (int i = 0; i < kSites; ++i)
            index.insert(SiteId(i), i);
        server.Listen(QHostAddress::LocalHost, 0);
        server.On(QStringLiteral("/data/Result/search"), [this](const WebStandInServer::Request& request) {
            WebStandInServer::Reply reply;
            reply.contentType = "application/zip";
            const int i = index.value(QUrlQuery(request.query).queryItemValue(QStringLiteral("siteid")), -1);
            if (i < 0) {
                reply.status = 404;
                return reply;
            }
            reply.body = Replies().at(i);
            reply.delayMs = (i * 7) % 5;
            return reply;
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.Port()); }
};

StandIn& Server()
{
    static StandIn* standIn = [] {
        App();
        Replies();
        auto* s = new StandIn;
        XSettings::SetValue(QStringLiteral("WQP/Address"), s->Address());
        XSettings::SetValue(QStringLiteral("WQP/RequestsInFlight"), kInFlight);
        XSettings::SetValue(QStringLiteral("WQP/Timeout"), 120000);
        return s;
    }();
    return *standIn;
}

QList<NWQMCSite> Sites()
{
    QList<NWQMCSite> sites;
    for (int i = 0; i < kSites; ++i) {
        NWQMCSite s;
        s.siteId = SiteId(i);
        s.latitude = 37.7 + (i % 50) * 0.05;
        s.longitude = -122.9 + (i / 50) * 0.05;
        sites << s;
    }
    return sites;
}

void SetUp(ZWQP_DM& map)
{
    map.analyte = kAnalyte;
    map.startDate = QDateTime(QDate(1900, 1, 2), QTime(0, 0));
    map.endDate = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    map.sites = Sites();
    map.units = QStringList{ZWQP_DM::AllUnits()};
}

// --- Parse and statistics ---------------------------------------------------------

void BM_OursParseAndStatistics(benchmark::State& state)
{
    Replies(); // made before the timing
    int records = 0;
    for (auto _ : state) {
        ZWQP_DM map;
        SetUp(map);
        WQP_DMRetriever reader(&map);
        for (const QByteArray& reply : Replies())
            reader.ReadReply(reply);
        map.ComputeSiteStatistics();
        records = map.records.size();
    }
    if (records != kSites)
        state.SkipWithError("the map's statistics hold a different number of sites");
    state.counters["results"] = double(kSites) * kResults;
}

// The plain side: every entry read by QuaZip and split, the rows of the
// characteristic accumulated per site by the same rules of value and unit.
void BM_PlainParseAndStatistics(benchmark::State& state)
{
    Replies();
    int sites = 0;
    for (auto _ : state) {
        struct Sum
        {
            int n = 0;
            double sum = 0, lo = 1e300, hi = -1e300;
        };
        QHash<QString, Sum> sums;
        std::vector<std::vector<QString>> rows;
        for (const QByteArray& reply : Replies()) {
            wqpbench::PlainSplit(wqpbench::PlainEntry(reply), &rows);
            for (size_t r = 1; r < rows.size(); ++r) {
                const std::vector<QString>& f = rows[r];
                if (f.size() < 10 || f[6] != kAnalyte)
                    continue;
                const QDate date = f[1].contains(QLatin1Char('/')) ? QDate::fromString(f[1], QStringLiteral("M/d/yyyy"))
                                                                  : QDate::fromString(f[1], QStringLiteral("yyyy-MM-dd"));
                if (!date.isValid())
                    continue;
                Sum& s = sums[f[4]];
                const double v = f[8].toDouble();
                ++s.n;
                s.sum += v;
                s.lo = std::min(s.lo, v);
                s.hi = std::max(s.hi, v);
            }
        }
        sites = sums.size();
        benchmark::DoNotOptimize(sums);
    }
    if (sites != kSites)
        state.SkipWithError("the plain read summed a different number of sites");
}

// The floor the zipped replies force: every entry inflated by zlib alone.
void BM_FloorZlibInflate(benchmark::State& state)
{
    Replies();
    size_t bytes = 0;
    std::vector<char> out;
    for (auto _ : state) {
        bytes = 0;
        for (const QByteArray& reply : Replies()) {
            const size_t inflated = wqpbench::InflateFloor(reply, &out);
            if (inflated == 0) {
                bytes = 0;
                break;
            }
            bytes += inflated;
            benchmark::DoNotOptimize(out.data());
        }
    }
    if (bytes == 0)
        state.SkipWithError("zlib inflated nothing");
}

// --- The whole download ------------------------------------------------------------

void BM_OursDownload(benchmark::State& state)
{
    Server();
    int records = 0;
    for (auto _ : state) {
        ZWQP_DM map;
        SetUp(map);
        map.LoadData();
        records = map.records.size();
    }
    if (records != kSites)
        state.SkipWithError("the download gave a different number of sites");
    state.counters["requests"] = kSites;
}

void BM_FloorBareRequests(benchmark::State& state)
{
    Server();
    ZWQP_DM map;
    map.analyte = kAnalyte;
    WQP_DMRetriever addresses(&map);
    QStringList urls;
    for (const NWQMCSite& s : Sites())
        urls << addresses.ResultUrl(s.siteId).toString(QUrl::FullyEncoded);
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        QNetworkAccessManager manager;
        QEventLoop loop;
        int next = 0, done = 0;
        std::function<void()> send = [&] {
            QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(urls[next++])));
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
                bytes += reply->readAll().size();
                reply->deleteLater();
                if (++done == urls.size())
                    loop.quit();
                else if (next < urls.size())
                    send();
            });
        };
        for (int i = 0; i < kInFlight && next < urls.size(); ++i)
            send();
        loop.exec();
    }
    if (bytes == 0)
        state.SkipWithError("the bare requests fetched nothing");
    state.counters["requests"] = kSites;
}

} // namespace

BENCHMARK(BM_OursParseAndStatistics)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_PlainParseAndStatistics)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
static const bool kParsePair = qmxbench::ComparePair("BM_OursParseAndStatistics/" + qmxbench::IterationsName(3),
                                                     "BM_PlainParseAndStatistics/" + qmxbench::IterationsName(3));
BENCHMARK(BM_FloorZlibInflate)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
static const bool kInflateFloor = qmxbench::ComparePair("BM_OursParseAndStatistics/" + qmxbench::IterationsName(3),
                                                        "BM_FloorZlibInflate/" + qmxbench::IterationsName(3));
BENCHMARK(BM_OursDownload)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_FloorBareRequests)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime();
static const std::string kProcessTime = "/process_time/real_time";
static const bool kDownloadPair =
    qmxbench::CompareCpuPair("BM_OursDownload/" + qmxbench::IterationsName(3) + kProcessTime,
                             "BM_FloorBareRequests/" + qmxbench::IterationsName(3) + kProcessTime);

QMX_BENCH_MAIN()
