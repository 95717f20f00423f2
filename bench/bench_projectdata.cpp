// Project data initialisation against the local data service, in one run:
// cold (an empty cache: every list, table and symbol picture asked for and
// cached) and warm (a cache whose server tables have not changed: the
// table-status list, the lists that are never cached, and the rest read from
// the cache). The ratio printed is cold time / warm time; it is printed again
// without the fixed 100 ms pause at the end of every initialisation, whose
// length on this machine is measured in the same run, and once more as the
// CPU time the program and the service spent per initialisation. The calls
// made at every initialisation go ahead of their steps on threads of their
// own; the warm figures count how many of the last one's replies its steps
// read so, and how many they sent themselves.
// Goal: a warm start at least 10 times faster than a cold one, with the fixed
// pause of the start left out of both figures (printed with and without it).
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "app/gappdata.h"
#include "app/userdata.h"
#include "data/xlocaltimezone.h"
#include "service/xservicecontext.h"
#include "service/dataserviceclient.h"
#include "service/xserviceprefetch.h"
#include "data/xutility.h"
#include "store/objectstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <ctime>

#include <unistd.h>
#include <memory>

namespace {

struct Service
{
    qmxtest::DataService server;
    QByteArray endpoint;
    std::unique_ptr<DataServiceClient> client;
    std::unique_ptr<GAppData> app;
    bool ok = false;

    Service()
    {
        ok = qmxbench::StartDataService(server);
        if (!ok)
            return;
        endpoint = server.Endpoint();
        client = std::make_unique<DataServiceClient>(endpoint);
        DataServiceClient* c = client.get();
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.client = c;
            return context;
        });
        // As the shipped version file says: the store stays open.
        GAppData::StartupValues startup;
        startup.closeStoreAfterEachCall = false;
        app = std::make_unique<GAppData>(startup);
        app->userData->userID = 2;
        app->userData->userName = QStringLiteral("demo");
        app->userData->password = QStringLiteral("quillmere-demo");
        app->userData->databaseID = 1;
        app->userData->projectID = 1;
        app->databaseName = "Quillmere";
    }
    ~Service()
    {
        app.reset();
        XServiceContext::SetProvider(nullptr);
    }
    // Every cached list is gone, as on a first start.
    void EmptyCache()
    {
        for (const QString& table : {QStringLiteral("Objects"), dataRetriever::OwnerTable(), dataRetriever::StampTable()}) {
            if (app->cacheStore->TableExists(table))
                app->cacheStore->DropTable(table);
        }
        app->cacheStore->CreateTable(QStringLiteral("Objects"));
    }
    bool Loaded() const
    {
        return app->m_DBTableStatusList.status == 5 && app->m_DBOrganizationList.status == 5
               && app->m_DBWellStatusList.status == 5 && app->m_DBTimePeriod.status == 5
               && app->m_DBShapefileTable.status == 5 && !app->m_DBCountyList.names.isEmpty();
    }
};

Service* g_service = nullptr;

// Mean milliseconds per initialisation, as timed, and the pause's own length.
double g_coldMs = 0, g_warmMs = 0, g_pauseMs = 0;
// Mean CPU milliseconds per initialisation of this program and of the
// service together, which other work on the machine does not inflate.
double g_coldCpuMs = 0, g_warmCpuMs = 0;

// CPU time used so far by this process and by the service's.
double CpuMs(qint64 servicePid)
{
    double ms = 0;
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0)
        ms += double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(servicePid));
    if (servicePid > 0 && stat.open(QIODevice::ReadOnly)) {
        // The fields after the command's closing parenthesis; utime and stime
        // are the 12th and 13th of them, in clock ticks.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            ms += double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1e3 / double(sysconf(_SC_CLK_TCK));
    }
    return ms;
}

// The pause as the initialisation takes it: a wait of 100 ms with events.
void MeasurePause()
{
    double total = 0;
    const int rounds = qmxbench::Iterations(5);
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        XUtility::Wait(100);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    g_pauseMs = total / rounds;
}

void Report(benchmark::State& state, double ms)
{
    state.counters["ms"] = ms;
    state.counters["ms_without_pause"] = ms - g_pauseMs;
}

void BM_ProjectDataCold(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    qint64 ns = 0;
    double cpuMs = 0;
    const qint64 pid = g_service->server.Process().processId();
    for (auto _ : state) {
        state.PauseTiming();
        g_service->EmptyCache();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const double cpu = CpuMs(pid);
        g_service->app->InitializeProjectData();
        cpuMs += CpuMs(pid) - cpu;
        ns += timer.nsecsElapsed();
        if (!g_service->Loaded())
            state.SkipWithError("cold initialisation failed");
    }
    g_coldMs = double(ns) / 1e6 / double(state.iterations());
    g_coldCpuMs = cpuMs / double(state.iterations());
    Report(state, g_coldMs);
    state.counters["cpu_ms_with_service"] = g_coldCpuMs;
}

void BM_ProjectDataWarm(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    g_service->app->InitializeProjectData();
    qint64 ns = 0;
    double cpuMs = 0;
    const qint64 pid = g_service->server.Process().processId();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = CpuMs(pid);
        g_service->app->InitializeProjectData();
        cpuMs += CpuMs(pid) - cpu;
        ns += timer.nsecsElapsed();
        if (!g_service->Loaded())
            state.SkipWithError("warm initialisation failed");
    }
    g_warmMs = double(ns) / 1e6 / double(state.iterations());
    g_warmCpuMs = cpuMs / double(state.iterations());
    Report(state, g_warmMs);
    state.counters["cpu_ms_with_service"] = g_warmCpuMs;
    // The last initialisation's calls that went ahead of their steps.
    state.counters["read_ahead"] = XServicePrefetch::LastTally().read;
    state.counters["sent_by_steps"] = XServicePrefetch::LastTally().sentByOwner;
}

} // namespace

BENCHMARK(BM_ProjectDataCold)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
BENCHMARK(BM_ProjectDataWarm)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(20))->UseRealTime();
static const bool qmx_bench_pair_projectdata =
    qmxbench::ComparePair("BM_ProjectDataWarm/" + qmxbench::IterationsName(20) + "/real_time",
                          "BM_ProjectDataCold/" + qmxbench::IterationsName(5) + "/real_time");

int main(int argc, char** argv)
{
    // The settings and the cache go to a folder of this run, never the
    // developer's own.
    qmxtest::PrepareEnvironment(false);
    // As the program does at start.
    CacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    Service service;
    g_service = &service;
    MeasurePause();
    const int rc = qmxbench::Main(argc, argv);
    if (g_coldMs > 0 && g_warmMs > g_pauseMs)
        std::printf("pause %.1f ms; without it: cold %.1f ms, warm %.1f ms, speed ratio warm vs cold: %.3f\n", g_pauseMs,
                    g_coldMs - g_pauseMs, g_warmMs - g_pauseMs, (g_coldMs - g_pauseMs) / (g_warmMs - g_pauseMs));
    if (g_coldCpuMs > 0 && g_warmCpuMs > 0)
        std::printf("CPU of the program and the service per initialisation: cold %.1f ms, warm %.1f ms, ratio %.3f\n",
                    g_coldCpuMs, g_warmCpuMs, g_coldCpuMs / g_warmCpuMs);
    g_service = nullptr;
    return rc;
}
