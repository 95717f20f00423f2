// getContent through the local data service, as the program calls it (its own
// client, scrambled SQL, one connection per call), against the same query run
// directly on the service's SQLite file. At the end the service says where
// the time of its getContent calls went (read, queue, parse, admit, translate,
// run, pack, in microseconds per call).
//
// Then a one-row query's latency (p50, p99) while 8 clients load a month of
// hourly NEXRAD precipitation each, through the service and, as the plainest
// use of the library beneath under the same loads, straight from SQLite;
// with the service's memory at the start, at its peak and once the loads
// have ended, and the loads' wall and the service's CPU time. The goals: p99
// at most 100 ms, memory back within 100 MB of its start.

#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "data/xgzipcodec.h"
#include "data/xscramblecodec.h"
#include "data/xsettings.h"
#include "service/dataserviceclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QVector>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const char* const ServiceSql = "select top 100 u.UnitID, u.Abbreviation, a.Name from [Unit] as u, Analyte as a "
                               "order by u.UnitID, a.AnalyteID";
const char* const SqliteSql = "SELECT u.UnitID, u.Abbreviation, a.Name FROM Unit AS u, Analyte AS a "
                              "ORDER BY u.UnitID, a.AnalyteID LIMIT 100";

// One demo service for the whole run.
class Service
{
public:
    Service()
    {
        m_ready = qmxbench::StartDataService(m_server);
        m_endpoint = m_server.Endpoint();
    }
    bool Ready() const { return m_ready; }
    QString DatabaseFile() const { return m_server.DatabasePath(); }
    const char* Endpoint() const { return m_endpoint.constData(); }
    qint64 Pid() { return m_server.Process().processId(); }
    // Stops the service and prints its breakdown of the calls' time.
    void PrintBreakdown()
    {
        if (!m_ready)
            return;
        m_server.Stop();
        for (const QString& line : m_server.Output().split(QLatin1Char('\n')))
            if (line.contains(QLatin1String("getContent timings")))
                std::printf("%s\n", qPrintable(line.section(QStringLiteral(": "), 1)));
    }

private:
    qmxtest::DataService m_server{QStringList{QStringLiteral("--timings")}};
    bool m_ready = false;
    QByteArray m_endpoint;
};

Service* g_service = nullptr;

Service& TheService()
{
    return *g_service;
}

void BM_DataServiceGetContent(benchmark::State& state)
{
    Service& service = TheService();
    if (!service.Ready()) {
        state.SkipWithError("the data service did not start");
        return;
    }
    const QString pass = XSettings::Value(QStringLiteral("Security/PassPhrase")).toString();
    QByteArray content = XScrambleCodec::ScrambledContent(QString::fromLatin1(ServiceSql), pass);
    DataServiceAccount account;
    account.userName = XSettings::Value(QStringLiteral("Service/UserName")).toString().toUtf8();
    account.password = XSettings::Value(QStringLiteral("Service/Password")).toString().toUtf8();
    account.userID = 2;
    account.databaseName = "Quillmere";
    DataServiceClient client(QByteArray(service.Endpoint()));
    size_t rows = 0;
    for (auto _ : state) {
        QStringList result;
        if (client.getContent(account, content, 3, &result) != DataServiceClient::Outcome::Ok
            || result.isEmpty()) {
            state.SkipWithError("getContent failed");
            break;
        }
        rows = size_t(result.size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The plainest way to the same rows: SQLite on the file, rows joined by TAB.
void BM_SqliteDirect(benchmark::State& state)
{
    Service& service = TheService();
    if (!service.Ready()) {
        state.SkipWithError("the data service did not start");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(service.DatabaseFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, SqliteSql, -1, &st, nullptr);
        QStringList list;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QString row;
            for (int i = 0; i < 3; ++i) {
                if (i)
                    row += QLatin1Char('\t');
                row += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            }
            list << row;
        }
        sqlite3_finalize(st);
        rows = size_t(list.size());
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
    state.counters["rows"] = double(rows);
    state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// -- small requests under heavy loads

const char* const OneRowSql = "select top 1 UnitID, Abbreviation from [Unit] order by UnitID";
const char* const OneRowSqlite = "SELECT UnitID, Abbreviation FROM Unit ORDER BY UnitID LIMIT 1";
constexpr int Loads = 8;
constexpr int HourlyPrecipitation = 641;
constexpr int Block = 64; // a county-sized block of cells around the demo's window

DataServiceAccount DemoAccount()
{
    DataServiceAccount account;
    account.userName = XSettings::Value(QStringLiteral("Service/UserName")).toString().toUtf8();
    account.password = XSettings::Value(QStringLiteral("Service/Password")).toString().toUtf8();
    account.userID = 2;
    account.databaseName = "Quillmere";
    return account;
}

// A field of the service's /proc status ("VmRSS", "VmHWM") in megabytes.
double ServiceMegabytes(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The month-long request of a load: the block's cells, gzip'd.
bool LoadRequest(const QByteArray& endpoint, DataServiceClient::GridDataRequest* request)
{
    DataServiceClient client(endpoint);
    const QString pass = XSettings::Value(QStringLiteral("Security/PassPhrase")).toString();
    QStringList rows;
    const QByteArray sql = XScrambleCodec::ScrambledContent(
        QStringLiteral("select gt.ncols, w.col0, w.row0 from GridType as gt, NexradStageIVWindow as w where "
                       "w.GridTypeID = gt.GridTypeID and gt.GridTypeID = %1")
            .arg(HourlyPrecipitation),
        pass);
    if (client.getContent(DemoAccount(), sql, 3, &rows) != DataServiceClient::Outcome::Ok || rows.size() != 1)
        return false;
    const QStringList f = rows[0].split(QLatin1Char('\t'));
    const int ncols = f.value(0).toInt(), col0 = f.value(1).toInt() - Block / 4, row0 = f.value(2).toInt() - Block / 4;
    QByteArray cells(Block * Block * 4, Qt::Uninitialized);
    int at = 0;
    for (int r = 0; r < Block; ++r)
        for (int c = 0; c < Block; ++c, at += 4)
            qToLittleEndian<qint32>((row0 + r) * ncols + col0 + c, reinterpret_cast<uchar*>(cells.data() + at));
    request->startDateTime = QStringLiteral("2022.1101");
    request->endDateTime = QStringLiteral("2022.1130");
    request->gridTypeID = HourlyPrecipitation;
    request->useCellIndex = true;
    request->interval = 1;
    return XGzipCodec::Deflate(cells, &request->cellIndex);
}

struct Latencies
{
    QVector<double> ms;
    double Percentile(double p)
    {
        if (ms.isEmpty())
            return -1;
        std::sort(ms.begin(), ms.end());
        return ms[qBound(0, int(p * (ms.size() - 1) + 0.5), ms.size() - 1)];
    }
};

// Runs the 8 loads (each one month, `rounds` times over) while `small`
// times one small request after another; false with *why when a load or a
// small request produced nothing.
template <class Small>
bool UnderLoads(const QByteArray& endpoint, int rounds, Small small, Latencies* latencies, double* wallSeconds,
                QString* why)
{
    DataServiceClient::GridDataRequest request;
    if (!LoadRequest(endpoint, &request)) {
        *why = QStringLiteral("the load's cells could not be listed");
        return false;
    }
    std::atomic<int> running{Loads};
    std::atomic<int> failed{0};
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> loads;
    for (int i = 0; i < Loads; ++i)
        loads.emplace_back([&] {
            DataServiceClient client(endpoint);
            for (int r = 0; r < rounds; ++r) {
                QByteArray payload;
                if (client.GetNexradStageIVPrecipGridDataGZip(DemoAccount(), request, &payload)
                        != DataServiceClient::Outcome::Ok
                    || payload.isEmpty())
                    ++failed;
            }
            --running;
        });
    bool ok = true;
    while (running.load() > 0) {
        QElapsedTimer one;
        one.start();
        if (!small()) {
            ok = false;
            break;
        }
        latencies->ms.append(one.nsecsElapsed() / 1e6);
    }
    for (std::thread& t : loads)
        t.join();
    *wallSeconds = wall.nsecsElapsed() / 1e9;
    if (!ok)
        *why = QStringLiteral("a small request produced nothing");
    else if (failed.load() > 0)
        *why = QStringLiteral("%1 loads produced nothing").arg(failed.load());
    else if (latencies->ms.isEmpty())
        *why = QStringLiteral("no small request ran while the loads did");
    return why->isEmpty();
}

void BM_SmallRequestUnderHeavyLoads(benchmark::State& state)
{
    Service& service = TheService();
    if (!service.Ready()) {
        state.SkipWithError("the data service did not start");
        return;
    }
    const qint64 pid = service.Pid();
    const QByteArray endpoint(service.Endpoint());
    const QString pass = XSettings::Value(QStringLiteral("Security/PassPhrase")).toString();
    const QByteArray content = XScrambleCodec::ScrambledContent(QString::fromLatin1(OneRowSql), pass);
    DataServiceClient client(endpoint);
    const DataServiceAccount account = DemoAccount();
    for (auto _ : state) {
        const double start = ServiceMegabytes(pid, "VmRSS");
        const double cpu0 = qmxbench::ProcessCpuSeconds(pid);
        Latencies latencies;
        double wall = 0;
        QString why;
        const bool ok = UnderLoads(
            endpoint, qmxbench::Smoke() ? 1 : 3,
            [&] {
                QStringList rows;
                return client.getContent(account, content, 2, &rows) == DataServiceClient::Outcome::Ok
                    && rows.size() == 1;
            },
            &latencies, &wall, &why);
        if (!ok) {
            state.SkipWithError(why.toUtf8().constData());
            break;
        }
        // The heavy workers give their memory back after each reply: one
        // more small load per worker is answered only once that is done.
        DataServiceClient::GridDataRequest tiny;
        LoadRequest(endpoint, &tiny);
        tiny.endDateTime = tiny.startDateTime;
        std::vector<std::thread> last;
        for (int i = 0; i < 2; ++i)
            last.emplace_back([&] {
                DataServiceClient c(endpoint);
                QByteArray payload;
                c.GetNexradStageIVPrecipGridDataGZip(account, tiny, &payload);
            });
        for (std::thread& t : last)
            t.join();
        state.counters["p50_ms"] = latencies.Percentile(0.50);
        state.counters["p99_ms"] = latencies.Percentile(0.99);
        state.counters["calls"] = latencies.ms.size();
        state.counters["loads_wall_s"] = wall;
        state.counters["service_cpu_s"] = qmxbench::ProcessCpuSeconds(pid) - cpu0;
        state.counters["rss_start_MB"] = start;
        state.counters["rss_peak_MB"] = ServiceMegabytes(pid, "VmHWM");
        state.counters["rss_after_MB"] = ServiceMegabytes(pid, "VmRSS");
    }
}

// The same one-row query straight from SQLite on the service's file, timed
// under the same loads.
void BM_SqliteOneRowUnderHeavyLoads(benchmark::State& state)
{
    Service& service = TheService();
    if (!service.Ready()) {
        state.SkipWithError("the data service did not start");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(service.DatabaseFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray endpoint(service.Endpoint());
    for (auto _ : state) {
        Latencies latencies;
        double wall = 0;
        QString why;
        const bool ok = UnderLoads(
            endpoint, 1,
            [&] {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, OneRowSqlite, -1, &st, nullptr);
                int rows = 0;
                QString row;
                while (sqlite3_step(st) == SQLITE_ROW) {
                    row = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                        + QLatin1Char('\t') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                    ++rows;
                }
                sqlite3_finalize(st);
                benchmark::DoNotOptimize(row);
                return rows == 1;
            },
            &latencies, &wall, &why);
        if (!ok) {
            state.SkipWithError(why.toUtf8().constData());
            break;
        }
        state.counters["p50_ms"] = latencies.Percentile(0.50);
        state.counters["p99_ms"] = latencies.Percentile(0.99);
        state.counters["calls"] = latencies.ms.size();
        state.counters["loads_wall_s"] = wall;
    }
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_DataServiceGetContent)->Iterations(qmxbench::Iterations(10000))->UseRealTime();
BENCHMARK(BM_SqliteDirect)->Iterations(qmxbench::Iterations(10000))->UseRealTime();
BENCHMARK(BM_SmallRequestUnderHeavyLoads)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteOneRowUnderHeavyLoads)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// The runs are named with their fixed iteration count.
static const bool qmx_bench_pair_dataservice =
    qmxbench::ComparePair("BM_DataServiceGetContent/" + qmxbench::IterationsName(10000) + "/real_time",
                          "BM_SqliteDirect/" + qmxbench::IterationsName(10000) + "/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    service.PrintBreakdown();
    g_service = nullptr;
    return rc;
}
