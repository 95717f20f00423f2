// Project data initialisation against the local data service, in one run:
// cold (an empty cache: every list, table and symbol picture asked for and
// cached) and warm (a cache whose server tables have not changed: the
// table-status list, the lists that are never cached, and the rest read from
// the cache). The ratio printed is cold time / warm time.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "app/gappdata.h"
#include "app/userdata.h"
#include "data/xlocaltimezone.h"
#include "service/xservicecontext.h"
#include "service/dataserviceclient.h"
#include "store/objectstore.h"

#include <QCoreApplication>

#include <cstdio>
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
        for (const QString& table : {QStringLiteral("Objects"), dataRetriever::OwnerTable()}) {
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

void BM_ProjectDataCold(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        g_service->EmptyCache();
        state.ResumeTiming();
        g_service->app->InitializeProjectData();
        if (!g_service->Loaded())
            state.SkipWithError("cold initialisation failed");
    }
}

void BM_ProjectDataWarm(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    g_service->app->InitializeProjectData();
    for (auto _ : state) {
        g_service->app->InitializeProjectData();
        if (!g_service->Loaded())
            state.SkipWithError("warm initialisation failed");
    }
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
    const int rc = qmxbench::Main(argc, argv);
    g_service = nullptr;
    return rc;
}
