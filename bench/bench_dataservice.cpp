// getContent through the local data service, as the program calls it (its own
// client, scrambled SQL, one connection per call), against the same query run
// directly on the service's SQLite file.

#include "qmxbench.h"

#include "data/xscramblecodec.h"
#include "data/xsettings.h"
#include "service/dataserviceclient.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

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
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        const QString program =
            QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath()
            + QStringLiteral("/quillmere-dataservice");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {QStringLiteral("--db"), DatabaseFile(), QStringLiteral("--init-demo"),
                                  QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_port)});
        m_process.waitForStarted(10000);
        for (int i = 0; i < 300 && m_process.state() == QProcess::Running; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100)) {
                m_ready = true;
                break;
            }
            QThread::msleep(50);
        }
        m_endpoint = "http://127.0.0.1:" + QByteArray::number(m_port) + "/quillservices/dataservice2.asmx";
    }
    ~Service()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    bool Ready() const { return m_ready; }
    QString DatabaseFile() const { return m_dir.filePath(QStringLiteral("bench.db")); }
    const char* Endpoint() const { return m_endpoint.constData(); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_ready = false;
    QByteArray m_endpoint;
};

Service& TheService()
{
    static Service service;
    return service;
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

BENCHMARK(BM_DataServiceGetContent)->Iterations(10000)->UseRealTime();
BENCHMARK(BM_SqliteDirect)->Iterations(10000)->UseRealTime();
// The runs are named with their fixed iteration count.
static const bool qmx_bench_pair_dataservice = qmxbench::ComparePair(
    "BM_DataServiceGetContent/iterations:10000/real_time", "BM_SqliteDirect/iterations:10000/real_time");
QMX_BENCH_MAIN()
