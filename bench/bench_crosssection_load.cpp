// Loading a cross-section baseline's well data (ground surface, depths,
// lithology, screens and geophysical logs) for a baseline of the demo's
// wells through the local data service, against plain SQLite running the
// same five statements, as the service translates them for the same user,
// on the same database: prepare, step, read every value as text. Run at
// several sizes to show the load grows linearly with wells and intervals.
//
// Both sides are timed by the processor time they take, so that the other
// programs of a shared machine do not decide the ratio: the load by its own
// thread's time plus the service's (every thread of the service process),
// plain SQLite by its thread's time. The wall time of each is kept as a
// counter.
// Goal: at most 1.5 times plain SQLite, linear in wells and intervals.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "dsstore.h"
#include "dswellaccess.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

namespace {

const int kDemoUserID = 2; // "demo"
const int kSmall = qmxbench::Size(100, 20);
const int kGoal = qmxbench::Size(500, 50);

// Keeps the statements the load sends.
class RecordingState : public XWellsState
{
public:
    bool FetchContent(const QString& sql, int nValues, bool clearCodeForLongText, QStringList* rows) const override
    {
        if (recording)
            sent << sql;
        return XWellsState::FetchContent(sql, nValues, clearCodeForLongText, rows);
    }
    bool recording = false;
    mutable QStringList sent;
};

struct Baseline
{
    ZStationData owner;
    CrossSectionBaseline line;
    QList<QByteArray> translated; // the five statements as SQLite runs them
};

struct Fixture
{
    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    std::unique_ptr<DsStore> store;
    RecordingState state;
    std::map<int, std::unique_ptr<Baseline>> baselines;
    bool ok = false;

    Fixture()
    {
        ok = qmxbench::StartDataService(server);
        if (!ok)
            return;
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        DataServiceClient* c = client.get();
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.databaseName = "Quillmere";
            context.client = c;
            return context;
        });
        XWellsState::Install(&state);
        store = std::make_unique<DsStore>(server.DatabasePath());
        QString error;
        ok = store->Open(&error);
        if (!ok)
            std::fprintf(stderr, "opening the demo database: %s\n", qPrintable(error));
    }
    ~Fixture()
    {
        XWellsState::Install(nullptr);
        XServiceContext::SetProvider(nullptr);
    }

    // The demo's wells 1..wells on one line, 10 map units apart, and the
    // statements their load sends, translated for the demo user.
    Baseline* Get(int wells)
    {
        auto& b = baselines[wells];
        if (b)
            return b.get();
        b = std::make_unique<Baseline>();
        b->line.owner = &b->owner;
        for (int id = 1; id <= wells; ++id) {
            WellData well;
            well.WellID = id;
            well.IsShown = true;
            b->owner.wellDataMap.insert(QString::number(id), well);
            b->line.wellIds << id;
            b->line.wellChainage[id] = 10.0 * id;
            b->line.wellVertexIndex[id] = id - 1;
            b->line.vertexChainage << 10.0 * id;
            b->line.profile << ZPoint2D(10.0 * id, -999);
        }
        state.recording = true;
        state.sent.clear();
        const bool loaded = b->line.LoadWellData();
        state.recording = false;
        if (!loaded || state.sent.size() != 5) {
            std::fprintf(stderr, "loading %d wells: %s\n", wells, qPrintable(b->line.wellDataFailure));
            return nullptr;
        }
        TsqlBridge& bridge = store->Bridge();
        const QString db = DsStore::MainDatabase;
        // The rows the demo user may see, as the service limits them.
        bridge.SetRowFilter([this](const QString& database, const QString& table) {
            const int user = database.compare(DsStore::MainDatabase, Qt::CaseInsensitive) == 0 ? kDemoUserID : 0;
            return DsWellAccess::RowCondition(database, table, user, [&](const QString& column) {
                QString wellsOf, why;
                DsWellAccess::Condition(store.get(), database, user, column, &wellsOf, &why);
                return wellsOf;
            });
        });
        for (const QString& sql : qAsConst(state.sent)) {
            QString error;
            const QString text = bridge.Translate(db, sql, &error);
            if (text.isEmpty()) {
                std::fprintf(stderr, "translating: %s\n", qPrintable(error));
                return nullptr;
            }
            b->translated << text.toUtf8();
        }
        bridge.SetRowFilter({});
        return b.get();
    }
};

Fixture* g_fixture = nullptr;

// The processor time of this thread, in seconds.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

Baseline* Prepare(benchmark::State& state)
{
    if (!g_fixture || !g_fixture->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return nullptr;
    }
    Baseline* b = g_fixture->Get(int(state.range(0)));
    if (!b)
        state.SkipWithError("the baseline's well data did not load");
    return b;
}

void BM_CrossSectionLoad(benchmark::State& state)
{
    Baseline* b = Prepare(state);
    if (!b)
        return;
    const qint64 service = g_fixture->server.Process().processId();
    qint64 intervals = 0;
    double wall = 0;
    for (auto _ : state) {
        b->line.wellDataStale = true;
        const auto start = std::chrono::steady_clock::now();
        const double ownStart = ThreadCpuSeconds();
        const double serviceStart = qmxbench::ProcessCpuSeconds(service);
        const bool loaded = b->line.LoadWellData();
        const double serviceEnd = qmxbench::ProcessCpuSeconds(service);
        const double own = ThreadCpuSeconds() - ownStart;
        wall += Milliseconds(std::chrono::steady_clock::now() - start);
        if (!loaded) {
            state.SkipWithError("a query failed");
            return;
        }
        if (serviceStart < 0 || serviceEnd < 0) {
            state.SkipWithError("the service's processor time cannot be read");
            return;
        }
        state.SetIterationTime(own + serviceEnd - serviceStart);
        intervals = b->line.lithology.size() + b->line.perforations.size() + b->line.geophysics.size();
    }
    state.counters["wells"] = double(state.range(0));
    state.counters["intervals"] = double(intervals);
    state.counters["wall ms"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CrossSectionPlainSqlite(benchmark::State& state)
{
    Baseline* b = Prepare(state);
    if (!b)
        return;
    sqlite3* db = g_fixture->store->Bridge().Handle();
    qint64 values = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        values = 0;
        for (const QByteArray& sql : qAsConst(b->translated)) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &st, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(db));
                return;
            }
            const int n = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int i = 0; i < n; ++i) {
                    benchmark::DoNotOptimize(sqlite3_column_text(st, i));
                    ++values;
                }
            }
            sqlite3_finalize(st);
        }
        state.SetIterationTime(ThreadCpuSeconds() - cpuStart);
        wall += Milliseconds(std::chrono::steady_clock::now() - start);
    }
    state.counters["wells"] = double(state.range(0));
    state.counters["values"] = double(values);
    state.counters["wall ms"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_CrossSectionLoad)
    ->Arg(kSmall)
    ->Arg(kGoal)
    ->Apply(qmxbench::LargerArgs<2000>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossSectionPlainSqlite)
    ->Arg(kSmall)
    ->Arg(kGoal)
    ->Apply(qmxbench::LargerArgs<2000>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
static const bool g_pairs = qmxbench::ComparePair("BM_CrossSectionLoad/" + std::to_string(kGoal) + "/manual_time",
                                                  "BM_CrossSectionPlainSqlite/" + std::to_string(kGoal) + "/manual_time")
                            && qmxbench::ComparePair("BM_CrossSectionLoad/" + std::to_string(kSmall) + "/manual_time",
                                                     "BM_CrossSectionPlainSqlite/" + std::to_string(kSmall) + "/manual_time")
                            && qmxbench::ComparePair("BM_CrossSectionLoad/2000/manual_time",
                                                     "BM_CrossSectionPlainSqlite/2000/manual_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    Fixture fixture;
    g_fixture = &fixture;
    const int rc = qmxbench::Main(argc, argv);
    g_fixture = nullptr;
    return rc;
}
