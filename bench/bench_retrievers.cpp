// The water-level retriever on the 100,000 levels of the demo's long well:
// cold through the local data service (count, 25 chunks, cache written) and
// warm from the cache (one freshness query, one blob read); and decoding the
// cache blob into records against a bare QDataStream read of the same bytes.
// Goal: warm at least 50 times faster than cold; the blob decode at least 0.8
// of a bare QDataStream read.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "service/xservicecontext.h"
#include "service/dataserviceclient.h"
#include "service/dbgwlelevationdata.h"
#include "service/recordstreams.h"
#include "store/objectstore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const int kWell = 1;          // the demo's well with 100,000 levels
const int kDemoUserID = 2;    // "demo"

// Members are destroyed in reverse order of declaration, so the store and the client go before the
// temporary folder and the server they depend on. Keep that order when adding a member.
struct Service
{
    qmxtest::DataService server;
    QTemporaryDir dir;
    QByteArray endpoint;
    std::unique_ptr<DataServiceClient> client;
    std::unique_ptr<ObjectStore> cache;
    bool ok = false;

    // If the server does not start, the constructor returns with ok false, client and cache null
    // and no provider installed. The two level benchmarks therefore test ok before they touch the
    // cache.
    Service()
    {
        ok = qmxbench::StartDataService(server);
        if (!ok)
            return;
        endpoint = server.Endpoint();
        client = std::make_unique<DataServiceClient>(endpoint);
        cache = std::make_unique<ObjectStore>(dir.filePath("QMXCache"));
        cache->CreateTable("GWL");
        DataServiceClient* c = client.get();
        // The lambda captures a raw pointer, so the provider does not keep the client alive. It
        // starts from Defaults and overrides just the user, the database and the client.
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.databaseName = "Quillmere";
            context.client = c;
            return context;
        });
        ObjectStore* store = cache.get();
        RetrieverContext::SetProvider([store] {
            RetrieverContext context = RetrieverContext::Defaults();
            context.cacheStore = store;
            return context;
        });
    }
    ~Service()
    {
        // Both providers hold raw pointers into this object. The destructor body runs before the
        // members are destroyed, so clearing the providers here means no later context can pick up
        // a dangling client or store.
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(nullptr);
    }
};

Service* g_service = nullptr;

void BM_ColdLevels(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    qint64 records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Dropping the cached entry is what keeps the second and later passes cold. The key is
        // spelled out by hand, so it must follow kWell and the database name set in Service if
        // either changes.
        g_service->cache->DeleteKey("Quillmere_DBGWLElevationData_1", "GWL");
        state.ResumeTiming();
        DBGWLElevationData r(kWell, 0);
        r.run();
        if (r.status != 5 || r.records.size() != 100000)
            state.SkipWithError("cold fetch failed");
        records += r.records.size();
    }
    // kIsRate divides the total by the measured time: three passes of 100,000 records taking 6 s
    // in all would show 50,000 records/s.
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

void BM_WarmLevels(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    // An untimed run fills the cache first, so the loop is warm even when a filter leaves out the
    // cold benchmark. The clock starts with the loop below.
    DBGWLElevationData(kWell, 0).run();
    qint64 records = 0;
    for (auto _ : state) {
        DBGWLElevationData r(kWell, 0);
        r.run();
        if (r.status != 5 || r.records.size() != 100000)
            state.SkipWithError("warm load failed");
        records += r.records.size();
    }
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

// A blob of 100,000 current level records, as saveToCache writes it.
QByteArray LevelBlob()
{
    QList<GWLElevationRecord> list;
    for (int i = 0; i < 100000; ++i) {
        GWLElevationRecord r;
        r.RecordId = i;
        r.GWLElevation = 100 + i * 0.001;
        r.MeasurementDateTime = 3.0e12 + i * 3.6e6;
        // Records 0, 30, 60 up to 99,990 carry the text, 3,334 in all. The others hold a null
        // string, which QDataStream stores as a bare length marker with no characters.
        r.AuxText1 = (i % 30 == 0) ? QStringLiteral("pump running") : QString();
        r.AuxText2 = QStringLiteral("DT1");
        list << r;
    }
    QByteArray blob;
    QDataStream out(&blob, QIODevice::WriteOnly);
    // The stream version decides how Qt types are encoded, so both readers of this blob must set
    // the same number.
    out.setVersion(12);
    RecordStreams::WriteList(out, list);
    return blob;
}

void BM_DecodeBlob(benchmark::State& state)
{
    const QByteArray blob = LevelBlob();
    for (auto _ : state) {
        QDataStream in(blob);
        in.setVersion(12);
        // A new list for each pass, so the time includes allocating the records as well as
        // decoding them.
        QList<GWLElevationRecord> list;
        RecordStreams::ReadList(in, list, 56);
        benchmark::DoNotOptimize(list.size());
        // QDataStream does not throw on short or bad data, it just sets its status. Both the count
        // and the status have to be checked.
        if (list.size() != 100000 || in.status() != QDataStream::Ok) {
            state.SkipWithError("the blob did not decode");
            break;
        }
    }
    state.counters["records/s"] = benchmark::Counter(100000.0 * state.iterations(), benchmark::Counter::kIsRate);
}

// The same bytes read field by field into locals, nothing kept.
void BM_BareDataStreamRead(benchmark::State& state)
{
    const QByteArray blob = LevelBlob();
    for (auto _ : state) {
        QDataStream in(blob);
        in.setVersion(12);
        quint32 count;
        in >> count;
        double sum = 0;
        for (quint32 i = 0; i < count; ++i) {
            // Three strings, seven integers and four doubles make up a record. The read below must
            // keep the order in which WriteList puts them out, or every later field would be taken
            // from the wrong bytes.
            QString version, t1, t2;
            qint32 a, b, c, d, e, f, g;
            double x, y, z, w;
            in >> version >> a >> b >> c >> d >> x >> y >> z >> e >> t1 >> t2 >> f >> w >> g;
            sum += x;
        }
        benchmark::DoNotOptimize(sum);
        if (count != 100000 || in.status() != QDataStream::Ok) {
            state.SkipWithError("the blob did not read back");
            break;
        }
    }
    state.counters["records/s"] = benchmark::Counter(100000.0 * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

// Real time is used because a cold fetch spends part of its time waiting for the service, which
// this process's CPU time would not show.
BENCHMARK(BM_ColdLevels)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3))->UseRealTime();
BENCHMARK(BM_WarmLevels)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10))->UseRealTime();
BENCHMARK(BM_DecodeBlob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDataStreamRead)->Unit(benchmark::kMillisecond);
// Names as the library prints them, with the fixed iteration counts.
static const bool qmx_bench_pair_levels =
    qmxbench::ComparePair("BM_WarmLevels/" + qmxbench::IterationsName(10) + "/real_time",
                          "BM_ColdLevels/" + qmxbench::IterationsName(3) + "/real_time");
// These two have neither fixed iterations nor real time, so their printed names carry no suffix
// and the function names are enough.
QMX_BENCH_COMPARE(BM_DecodeBlob, BM_BareDataStreamRead);

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    // The service is built after the application object and, being a later local, is destroyed
    // before it.
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    g_service = nullptr;
    return rc;
}
