// The chemistry map layers' data through the local data service: a Piper
// layer's station query answering 20,000 sites (ZPiper::LoadData) and a
// Stiff map's sample batch over 2,000 stations x 10 samples
// (ZStiff::LoadData), each against plain SQLite running a hand-written
// equivalent of the same selection on the same file, and the batch at a
// growing number of samples (it should stay linear: the (sample, analyte)
// index stays in use). The service's own processor time per iteration is
// its counter service_cpu_ms (the CPU column is this process's alone).
// Goal: at most 2 times plain SQLite, linear in samples (the bridge's
// translation keeps the (sample, analyte) index in use).
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "layers/piper/xpiperstiffstate.h"
#include "layers/piper/zpiper.h"
#include "layers/stiff/zstiff.h"
#include "layers/wells/xwellsstate.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

// These sizes are read by the registrations and pair names further down while static objects are
// initialised, so they must stay above them in this file. kSites must not be less than
// kStiffStations, since the stations with ten samples are the first of the kSites.
const int kSites = qmxbench::Size(20000, 300);
const int kStiffStations = qmxbench::Size(2000, 30);
// Sample ids leave room for 100 samples per station, but the dates are tighter. Samples lie 8 days
// apart from 5 September, so the tenth falls on 16 November; a twelfth would fall on 2 December,
// outside the span that is queried.
const int kSamplesPerStation = 10;
const int kFirstStation = 200001;
const int kDemoUserID = 2;

// The object installs itself as the current state, so it has to stay alive while the benchmarks
// run; main holds it as a local. Its user id is the same one that the service context carries.
class BenchUser : public XWellsState
{
public:
    BenchUser()
    {
        userID = kDemoUserID;
        organizationID = 1;
        rights = {33, 34, 43, 44, 103, 104, 203, 204};
        Install(this);
    }
};

class BenchChemistry : public XPiperStiffState
{
public:
    BenchChemistry() { Install(this); }
    int NonDetectOption() const override { return 0; }
};

// A failed statement is printed and returned as false, so AddFixture can chain calls with &&.
// SQLite sets message only on an error, and sqlite3_free accepts the null left by a success.
bool Exec(sqlite3* db, const QByteArray& sql)
{
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "fixture: %s\n", message ? message : "?");
    sqlite3_free(message);
    return ok;
}

// kSites stations of their own in a box far from the demo's, each with one
// complete sample in the span; the first kStiffStations with ten.
bool AddFixture(const QString& file)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK;
    // The service is already running on this file when the fixture is added. A lock it holds is
    // waited for, up to 20 seconds, instead of failing the statement at once.
    sqlite3_busy_timeout(db, 20000);
    const QByteArray n = QByteArray::number(kSites), first = QByteArray::number(kFirstStation);
    const QByteArray stiff = QByteArray::number(kStiffStations), per = QByteArray::number(kSamplesPerStation);
    // One transaction covers the three inserts, which spares a commit for each. If one fails, the
    // && chain skips the rest and COMMIT too, and closing the connection rolls back what was
    // inserted.
    ok = ok && Exec(db, "BEGIN");
    // k counts from 0 to n - 1 and lays the stations out in rows of 200, with i / 200 as an
    // integer division. The last of 20,000, i = 19999, lands at longitude -119.604 and latitude
    // 36.296, still inside the box that both Piper queries use.
    ok = ok && Exec(db, "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < " + n
                            + ") INSERT INTO SWStation (SWStationID, Name, Longitude, Latitude, AccessModeID, "
                              "SWQAccessModeID) SELECT " + first
                            + " + i, 'Bench ' || i, -120.4 + (i % 200) * 0.004, 35.9 + (i / 200) * 0.004, 1, 1 FROM k");
    // Sample ids: station index * 100 + sample number (the sample ids of
    // the fixture start at 50,000,000).
    ok = ok && Exec(db, "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < " + n
                            + "), m(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM m WHERE j + 1 < " + per
                            + ") INSERT INTO SWSample (ID, SWStationID, SampleDate) SELECT 50000000 + i * 100 + j, "
                            + first
                            + " + i, datetime('2022-09-05 10:00:00', '+' || (j * 8) || ' days') FROM k, m WHERE j = 0 "
                              "OR i < " + stiff);
    // Each fixture sample is joined with the 13 analytes. With 20,000 sites there are 20,000 +
    // 2,000 * 9 = 38,000 samples and so 494,000 results. IsDubious is left to the table's default,
    // and the plain queries depend on that: a NULL would not pass their IsDubious != 1 test.
    ok = ok && Exec(db, "WITH a(id, v) AS (VALUES (1, 150), (4, 183.03), (7, 40.08), (9, 0), (21, 12.155), (32, 3.91), "
                        "(36, 22.99), (47, 48), (49, 3.545), (62, 10), (65, 0.2), (38, 240), (25, 1)) "
                        "INSERT INTO SWSampleResult (SWSampleID, AnalyteID, ConvertedResultValue, "
                        "ConvertedDetectionLimit) SELECT s.ID, a.id, a.v, 0.1 FROM SWSample AS s, a WHERE s.ID >= "
                        "50000000");
    ok = ok && Exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// Members are destroyed in reverse order, so the client goes before the server it talks to. A
// failure at any step leaves ok false, which Ready turns into a skipped benchmark.
struct Service
{
    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    sqlite3* plain = nullptr;
    bool ok = false;

    Service()
    {
        // The server has to start first, because the fixture goes into its database file. The &&
        // keeps the fixture from being written when the start failed.
        ok = qmxbench::StartDataService(server) && AddFixture(server.DatabasePath());
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        // The provider captures a plain pointer and does not share ownership, so it must be
        // removed before the client is destroyed.
        DataServiceClient* c = client.get();
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.databaseName = "Quillmere";
            context.client = c;
            return context;
        });
        RetrieverContext::SetProvider([] { return RetrieverContext::Defaults(); });
        // The baseline's connection is opened after the fixture is committed, and read-only, so it
        // cannot alter the data that the service reads. If an earlier step failed, plain stays
        // null.
        ok = ok && sqlite3_open_v2(server.DatabasePath().toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK;
    }
    // This body runs before the members are destroyed, so the provider is gone before the client
    // it points to. Closing a null connection does nothing.
    ~Service()
    {
        sqlite3_close(plain);
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(nullptr);
    }
};

// Benchmarks are free functions without access to main's locals, so main sets this for the length
// of the run and clears it afterwards.
Service* g_service = nullptr;

bool Ready(benchmark::State& state)
{
    if (g_service && g_service->ok)
        return true;
    // The caller must return straight after this, before its timing loop and before it touches
    // g_service.
    state.SkipWithError("quillmere-dataservice did not start or the fixture failed");
    return false;
}

void Span(QDateTime* start, QDateTime* end)
{
    *start = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    *end = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
}

// Every row's columns read as text, as the service's rows are.
int PlainRows(const QByteArray& sql, int columns)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(g_service->plain, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "plain: %s\n", sqlite3_errmsg(g_service->plain));
        // No caller expects a count of -1, so a statement that cannot be prepared shows up as a
        // skipped benchmark. An error while stepping ends the loop early and shows up as too few
        // rows.
        return -1;
    }
    int rows = 0;
    QStringList fields;
    while (sqlite3_step(st) == SQLITE_ROW) {
        fields.clear();
        for (int c = 0; c < columns; ++c)
            fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        // The joined text is handed to the benchmark library so that the compiler cannot drop the
        // reading of the columns.
        benchmark::DoNotOptimize(fields.join(QLatin1Char('\t')));
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// The service's processor time over an iteration, added to the mean that
// the counter reports.
class ServiceCpu
{
public:
    // The constructor takes the first reading and the destructor adds the difference, so the
    // object's lifetime is the measured stretch. sum must outlive it.
    explicit ServiceCpu(double* sum) : m_sum(sum), m_start(Read()) {}
    ~ServiceCpu() { *m_sum += Read() - m_start; }
    static void Report(benchmark::State& state, double sum)
    {
        // Seconds become milliseconds per iteration: 0.6 s over 3 iterations gives 200. The lower
        // bound of 1 avoids a division by zero.
        state.counters["service_cpu_ms"] = benchmark::Counter(sum * 1e3 / double(qMax<qint64>(1, state.iterations())));
    }

private:
    static double Read() { return qmxbench::ProcessCpuSeconds(g_service->server.Process().processId()); }
    double* m_sum;
    double m_start;
};

void BM_PiperLoadData(benchmark::State& state)
{
    if (!Ready(state))
        return;
    double serviceCpu = 0;
    for (auto _ : state) {
        // Declared first in the body and so destroyed last, which puts its second reading after
        // the layer's own destruction.
        ServiceCpu cpu(&serviceCpu);
        ZPiper piper;
        piper.dataType = 1;
        // The same four limits are written as literals in the plain query, and Span matches its
        // two dates. Change them together, or the two benchmarks select different stations.
        piper.minLongitude = -120.45;
        piper.maxLongitude = -119.55;
        piper.minLatitude = 35.85;
        piper.maxLatitude = 36.4;
        Span(&piper.startTime, &piper.endTime);
        // The count must match exactly, so a station from outside the fixture that fell inside the
        // box would also stop the run.
        if (!piper.LoadData() || piper.sites.size() != kSites)
            state.SkipWithError("the Piper layer did not find the fixture's sites");
        benchmark::DoNotOptimize(piper.sites.size());
    }
    ServiceCpu::Report(state, serviceCpu);
    state.SetItemsProcessed(state.iterations() * kSites);
}

void BM_PlainSQLitePiperSites(benchmark::State& state)
{
    if (!Ready(state))
        return;
    QByteArray ions;
    // Builds a test that the current sample s has a usable result for one analyte: not dubious,
    // and with a value or a detection limit.
    auto exists = [](int analyte) {
        return "EXISTS (SELECT 1 FROM SWSampleResult AS sr WHERE sr.SWSampleID = s.ID AND sr.AnalyteID = "
               + QByteArray::number(analyte)
               + " AND sr.IsDubious != 1 AND (sr.ConvertedResultValue IS NOT NULL OR sr.ConvertedDetectionLimit IS "
                 "NOT NULL))";
    };
    // One of the analytes 1, 4 and 9 is enough, while the six in the loop below are each required.
    ions = "(" + exists(1) + " OR " + exists(4) + " OR " + exists(9) + ")";
    for (int analyte : {7, 21, 32, 36, 47, 49})
        ions += " AND " + exists(analyte);
    // The join yields a row per matching sample, so a station with ten samples would appear ten
    // times. DISTINCT brings the 38,000 rows down to the 20,000 sites expected.
    const QByteArray sql = "SELECT DISTINCT sws.SWStationID, sws.Name, sws.Longitude, sws.Latitude FROM SWStation AS "
                           "sws, SWSample AS s WHERE sws.AccessModeID IN (1, 2, 3) AND sws.SWQAccessModeID IN (1, 2, "
                           "3) AND sws.Longitude >= -120.45 AND sws.Longitude <= -119.55 AND sws.Latitude >= 35.85 "
                           "AND sws.Latitude <= 36.4 AND s.SWStationID = sws.SWStationID AND s.SampleDate >= "
                           "'2022-09-01 00:00:00' AND s.SampleDate <= '2022-11-30 23:59:59' AND "
                           + ions;
    for (auto _ : state)
        if (PlainRows(sql, 4) != kSites)
            state.SkipWithError("plain SQLite did not find the fixture's sites");
    state.SetItemsProcessed(state.iterations() * kSites);
}

// The ids run on from kFirstStation, as in the fixture. More than kStiffStations of them would
// take in stations with a single sample, and the callers' expected count would be wrong.
QStringList StiffIds(int stations)
{
    QStringList ids;
    for (int i = 0; i < stations; ++i)
        ids << QString::number(kFirstStation + i);
    return ids;
}

void BM_StiffLoadData(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const int stations = int(state.range(0));
    double serviceCpu = 0;
    for (auto _ : state) {
        ServiceCpu cpu(&serviceCpu);
        ZStiff stiff;
        stiff.dataType = 1;
        Span(&stiff.startTime, &stiff.endTime);
        stiff.stationIds = StiffIds(stations);
        stiff.locationsLoaded = true;
        if (!stiff.LoadData() || stiff.samples.size() != stations * kSamplesPerStation)
            state.SkipWithError("the Stiff map did not read the fixture's samples");
        benchmark::DoNotOptimize(stiff.samples.size());
    }
    ServiceCpu::Report(state, serviceCpu);
    // N is the number of samples, not of stations: 500 stations count as 5,000.
    state.SetComplexityN(stations * kSamplesPerStation);
    state.SetItemsProcessed(state.iterations() * stations * kSamplesPerStation);
}

void BM_PlainSQLiteStiffSamples(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const int stations = int(state.range(0));
    const QByteArray ids = StiffIds(stations).join(QLatin1Char(',')).toUtf8();
    QByteArray having;
    // Here each of the nine analytes is required, unlike in the Piper query. The separator is left
    // out before the first test.
    for (int analyte : {1, 4, 9, 7, 21, 32, 36, 47, 49})
        having += QByteArray(having.isEmpty() ? "" : " AND ")
                  + "EXISTS (SELECT 1 FROM SWSampleResult AS sr WHERE sr.AnalyteID = " + QByteArray::number(analyte)
                  + " AND sr.SWSampleID = s.ID AND sr.IsDubious != 1 AND (sr.ConvertedResultValue IS NOT NULL OR "
                    "sr.ConvertedDetectionLimit IS NOT NULL))";
    QByteArray columns;
    for (int analyte : {1, 7, 21, 32, 36, 47, 49, 9, 4, 62, 65, 38, 25}) {
        // The fragment lacks its opening "(SELECT column" but ends with the closing bracket, so
        // each use below must supply the start. Ordering by r.ID makes the three uses pick the
        // same row when an analyte has several results.
        const QByteArray pick = "FROM SWSampleResult AS r WHERE r.AnalyteID = " + QByteArray::number(analyte)
                                + " AND r.SWSampleID = q.ID AND r.IsDubious != 1 ORDER BY r.ID LIMIT 1)";
        // A missing value is replaced by the detection limit divided by the square root of 2, so a
        // limit of 0.1 would give about 0.0707. The fixture fills in every value, so its rows take
        // the first branch.
        columns += ", CASE WHEN (SELECT r.ConvertedResultValue " + pick + " IS NOT NULL THEN (SELECT "
                   "r.ConvertedResultValue " + pick + " ELSE (SELECT r.ConvertedDetectionLimit / 1.4142135 " + pick
                   + " END";
    }
    // Joining the results gives nine rows per fixture sample, which GROUP BY folds back into one.
    // The output has 3 columns and one for each of the 13 analytes, which is the 16 passed to
    // PlainRows.
    const QByteArray sql = "WITH q AS (SELECT s.SWStationID, s.ID, s.SampleDate FROM SWSample AS s, SWSampleResult AS "
                           "sr, SWStation AS sws WHERE s.SampleDate BETWEEN '2022-09-01' AND '2022-12-01' AND s.ID = "
                           "sr.SWSampleID AND s.SWStationID = sws.SWStationID AND sr.AnalyteID IN (1, 4, 7, 9, 21, "
                           "32, 36, 47, 49) AND sws.SWQAccessModeID IN (1, 2, 3) AND sws.SWStationID IN ("
                           + ids + ") GROUP BY s.SWStationID, s.ID, s.SampleDate HAVING " + having
                           + ") SELECT q.SWStationID, q.ID, q.SampleDate" + columns
                           + " FROM q ORDER BY q.SWStationID, q.SampleDate, q.ID";
    for (auto _ : state)
        if (PlainRows(sql, 16) != stations * kSamplesPerStation)
            state.SkipWithError("plain SQLite did not read the fixture's samples");
    state.SetItemsProcessed(state.iterations() * stations * kSamplesPerStation);
}

} // namespace

// Real time is used because the work is done largely in the service's process, which this
// process's CPU time leaves out. The fixed iteration count and the real-time setting both become
// part of the benchmark's name.
BENCHMARK(BM_PiperLoadData)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3))->UseRealTime();
BENCHMARK(BM_PlainSQLitePiperSites)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3))->UseRealTime();
BENCHMARK(BM_StiffLoadData)
    ->Arg(kStiffStations)
    ->Apply(qmxbench::LargerArgs<500, 1000>)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->UseRealTime();
BENCHMARK(BM_PlainSQLiteStiffSamples)
    ->Arg(kStiffStations)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->UseRealTime();
// The names must repeat the registered ones to the letter, with the argument, the iterations and
// "/real_time" in that order. The variable exists so that the call runs during static
// initialisation.
static const bool qmx_bench_pair_piper =
    qmxbench::ComparePair("BM_PiperLoadData/" + qmxbench::IterationsName(3) + "/real_time",
                          "BM_PlainSQLitePiperSites/" + qmxbench::IterationsName(3) + "/real_time");
static const bool qmx_bench_pair_stiff = qmxbench::ComparePair(
    "BM_StiffLoadData/" + std::to_string(kStiffStations) + "/" + qmxbench::IterationsName(3) + "/real_time",
    "BM_PlainSQLiteStiffSamples/" + std::to_string(kStiffStations) + "/" + qmxbench::IterationsName(3) + "/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    BenchUser user;
    BenchChemistry chemistry;
    // Built after the application object and the two states, and so destroyed before them.
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    g_service = nullptr;
    return rc;
}
