// Importing 20,000 wells by id through the local data service (the demo's
// wells and copies of them on the same sites), in the retriever's batches of 500
// ids: wells per second, and the share of the time spent waiting on the
// service (the well requests and the lithology query) against decoding the
// payloads into well records. The plain counterpart sends the same batches
// with the bare client and reads the payload fields into locals.
// Goal: none set; it prints wells per second and the share of the time spent
// waiting on the service.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "data/xutility.h"
#include "service/dataserviceclient.h"
#include "service/dbstationstable.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

// A smoke run imports the demo's own wells only.
const int kWells = qmxbench::Size(20000, 500);
// Both benchmarks send their requests under this user id, so that they ask for the wells as the
// same user.
const int kDemoUserID = 2; // "demo"

// The real client, timing the well requests.
class TimingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    // Nanoseconds summed over calls; BM_ImportWells sets it to zero before its loop.
    qint64 waitedNs = 0;
    // The qualified call runs the real request, where an unqualified one would recurse. Failed
    // requests are timed too, and the outcome is returned unchanged.
    Outcome GetWellsFromIDsGZip(const DataServiceAccount& a, const QByteArray& ids, int start, int size,
                                QByteArray* payload) override
    {
        QElapsedTimer timer;
        timer.start();
        const Outcome outcome = DataServiceClient::GetWellsFromIDsGZip(a, ids, start, size, payload);
        waitedNs += timer.nsecsElapsed();
        return outcome;
    }
};

// Holds what both benchmarks need, set up once before timing. Through the two providers the
// importer picks up the timing client and the timed lithology query without being changed itself.
// The server is declared before the client, so it is destroyed after it.
struct Service
{
    qmxtest::DataService server;
    QByteArray endpoint;
    std::unique_ptr<TimingClient> client;
    QStringList ids; // the wells imported, kWells of them
    qint64 lithologyNs = 0;
    bool ok = false;

    Service()
    {
        // On failure client stays null and no provider is installed; the benchmarks test ok before
        // they touch either.
        ok = qmxbench::StartDataService(server);
        if (!ok)
            return;
        // The wells go straight into the database file of the service just started. If this fails
        // the rest is still set up, but ok stays false and both benchmarks skip.
        ok = AddWells(server.DatabasePath(), &ids);
        endpoint = server.Endpoint();
        client = std::make_unique<TimingClient>(endpoint);
        // The provider keeps this bare pointer, so it must be removed before client is destroyed.
        TimingClient* c = client.get();
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.databaseName = "Quillmere";
            context.client = c;
            return context;
        });
        RetrieverContext::SetProvider([this] {
            RetrieverContext context = RetrieverContext::Defaults();
            context.content = [this](const QString& sql, int n) {
                QElapsedTimer timer;
                timer.start();
                const QStringList rows = XUtility::GetContent(sql, n, true);
                lithologyNs += timer.nsecsElapsed();
                return rows;
            };
            return context;
        });
    }
    // Runs before the members are destroyed, so the providers are gone before the client and the
    // counter that their lambdas point to.
    ~Service()
    {
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(nullptr);
    }

    // Copies of the demo's wells, on the same sites and under ids above the
    // demo's own, until the database holds kWells; *ids gets the first kWells.
    static bool AddWells(const QString& file, QStringList* ids)
    {
        sqlite3* db = nullptr;
        bool done = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK;
        // Waits up to 10 seconds for a lock held by another connection instead of failing at once.
        sqlite3_busy_timeout(db, 10000);
        // First column of the first row, or -1 when the statement can't be prepared or gives no
        // row.
        auto number = [db](const char* sql) {
            sqlite3_stmt* statement = nullptr;
            qint64 value = -1;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
            return value;
        };
        const qint64 demoMax = number("SELECT max(WellID) FROM Well");
        // An empty table gives NULL, read as 0, and a failed query gives -1; neither can serve as
        // an offset.
        done = done && demoMax > 0;
        // Each pass adds one shifted copy of the demo's wells. With a demoMax of 300, copy 1 takes
        // ids from 301 to 600 and copy 2 from 601 to 900. The last pass may go beyond kWells; the
        // LIMIT below cuts the list.
        for (int copy = 1; done && number("SELECT count(*) FROM Well") < kWells; ++copy) {
            const QByteArray offset = QByteArray::number(qint64(copy) * demoMax);
            // The WHERE clause copies the demo's rows only. If earlier copies were copied as well,
            // the shifted ranges would soon overlap and repeat ids.
            const QByteArray sql =
                "INSERT INTO Well (WellID, WellName, WellSiteID, Owner, AccessModeID, CoordinateSystemID, XCoord, YCoord, "
                "CountyID, WellStatusID, FrequencyID, ManagementZoneID, WellSiteUseID, WellSiteTypeID, XYMethodID, "
                "LengthUnitID, WellDepth, MinPerforatedDepth, MaxPerforatedDepth, RPElevation, GSElevation, MetricLevel, "
                "ThresholdLevel, CompletionDate) "
                "SELECT WellID + " + offset + ", WellName || '-" + QByteArray::number(copy)
                + "', WellSiteID, Owner, AccessModeID, CoordinateSystemID, XCoord, YCoord, CountyID, WellStatusID, "
                  "FrequencyID, ManagementZoneID, WellSiteUseID, WellSiteTypeID, XYMethodID, LengthUnitID, WellDepth, "
                  "MinPerforatedDepth, MaxPerforatedDepth, RPElevation, GSElevation, MetricLevel, ThresholdLevel, "
                  "CompletionDate FROM Well WHERE WellID <= "
                + QByteArray::number(demoMax);
            char* message = nullptr;
            done = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK;
            if (!done)
                std::fprintf(stderr, "adding wells: %s\n", message ? message : "?");
            sqlite3_free(message);
        }
        sqlite3_stmt* select = nullptr;
        // Ordered by id, so the demo's own wells come first and the copies fill the rest.
        const QByteArray sql = "SELECT WellID FROM Well ORDER BY WellID LIMIT " + QByteArray::number(kWells);
        if (done && sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW)
                ids->append(QString::number(sqlite3_column_int64(select, 0)));
        }
        // The statement has to be finalized first, as sqlite3_close refuses to close a connection
        // with open statements.
        sqlite3_finalize(select);
        sqlite3_close(db);
        // The size test also catches a select that failed or stopped early.
        return done && ids->size() == kWells;
    }
};

// Set by main only while the benchmarks run.
Service* g_service = nullptr;

void BM_ImportWells(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    const QStringList& ids = g_service->ids;
    qint64 wells = 0, totalNs = 0;
    // Cleared here so that both sums cover the same imports as totalNs.
    g_service->client->waitedNs = 0;
    g_service->lithologyNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        DBStationsTable r;
        r.wellIDs = ids;
        r.run();
        totalNs += timer.nsecsElapsed();
        if (r.status != 5 || int(r.wells.size()) != kWells)
            state.SkipWithError("import failed");
        wells += qint64(r.wells.size());
    }
    // If 1000 ms of imports hold 600 ms of well requests and 100 ms of lithology queries, the
    // service share is 0.7, the lithology share within it 0.1 and the decode share 0.3. Decoding
    // is the remainder, so it includes whatever else run() does.
    const double waited = double(g_service->client->waitedNs + g_service->lithologyNs);
    state.counters["wells/s"] = benchmark::Counter(double(wells), benchmark::Counter::kIsRate);
    state.counters["service share"] = waited / double(totalNs);
    state.counters["lithology share"] = double(g_service->lithologyNs) / double(totalNs);
    state.counters["decode share"] = 1.0 - waited / double(totalNs);
}

// The same batches through the bare client, the payload read into locals.
void BM_BareClientWells(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    const XServiceContext context = XServiceContext::Current();
    DataServiceAccount account;
    account.userName = context.serviceUserName;
    account.password = context.servicePassword;
    account.userID = kDemoUserID;
    account.databaseName = "Quillmere";
    // A plain client, so these requests don't add to waitedNs.
    DataServiceClient client(g_service->endpoint);
    qint64 wells = 0;
    const QStringList& ids = g_service->ids;
    for (auto _ : state) {
        // 20,000 ids make 40 requests; mid() shortens the last batch if the ids run out.
        for (int first = 0; first < ids.size(); first += 500) {
            const QByteArray joined = ids.mid(first, 500).join(QLatin1Char(',')).toLatin1();
            QByteArray payload, raw;
            if (client.GetWellsFromIDsGZip(account, joined, 0, 500, &payload) != DataServiceClient::Outcome::Ok
                || !XUtility::inflater(payload, &raw))
                state.SkipWithError("request failed");
            QBuffer buffer(&raw);
            buffer.open(QIODevice::ReadOnly);
            QDataStream in(&buffer);
            // QDataStream reads big-endian unless told otherwise, which would garble every number
            // and the text's length.
            in.setByteOrder(QDataStream::LittleEndian);
            double sum = 0;
            while (!in.atEnd()) {
                // A record is 11 doubles, 6 32-bit integers and a length-prefixed byte array, at
                // least 88 + 24 + 4 = 116 bytes. Nothing marks where a record starts, so one
                // misread field shifts all that follow.
                double d[11];
                qint32 n[6];
                QByteArray text;
                for (double& v : d)
                    in >> v;
                for (qint32& v : n)
                    in >> v;
                in >> text;
                // The sum only gives the decoded values a use, so that the compiler can't drop the
                // work.
                sum += d[0] + text.size();
                ++wells;
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    state.counters["wells/s"] = benchmark::Counter(double(wells), benchmark::Counter::kIsRate);
}

} // namespace

// Real time, because CPU time would leave out the waiting on the service.
BENCHMARK(BM_ImportWells)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
BENCHMARK(BM_BareClientWells)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
// Initialised before main, so the pair is registered by then. The names must match those Google
// Benchmark builds from the iteration count and UseRealTime above.
static const bool qmx_bench_pair_wells =
    qmxbench::ComparePair("BM_ImportWells/" + qmxbench::IterationsName(5) + "/real_time",
                          "BM_BareClientWells/" + qmxbench::IterationsName(5) + "/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    // Built after the application object and so destroyed before it; starting the service and
    // adding the wells stay outside the timing.
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    g_service = nullptr;
    return rc;
}
