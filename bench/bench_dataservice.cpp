// getContent through the local data service, as the program calls it (its own
// client, scrambled SQL, one connection per call), against the same query run
// directly on the service's SQLite file. At the end the service says where
// the time of its getContent calls went (read, queue, parse, admit, translate,
// run, pack, in microseconds per call).

#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "data/xscramblecodec.h"
#include "data/xsettings.h"
#include "service/dataserviceclient.h"

#include <QCoreApplication>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>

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

} // namespace

BENCHMARK(BM_DataServiceGetContent)->Iterations(qmxbench::Iterations(10000))->UseRealTime();
BENCHMARK(BM_SqliteDirect)->Iterations(qmxbench::Iterations(10000))->UseRealTime();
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
