// One weather-station query of 20,000 stations as the weather-station dialog
// runs it: the count and 20 pages of 1000 rows through the local data
// service, then the filling of the "Filtered Stations" table. The plain
// counterpart runs the same statements, translated once by the T-SQL bridge
// beforehand, directly with sqlite3 on the service's climate database file,
// with the bridge's SQL functions registered on that connection the same way
// the bridge registers them, reading every value as text. The table fill
// alone runs at three sizes, to show it grows linearly with the rows.
// Goal: at most 1.5 times plain SQLite, the table fill linear in rows.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include "layers/climate/weatherstationdialog.h"
#include "layers/climate/weatherstationfilterquery.h"
#include "layers/climate/xclimatestate.h"
#include "service/dataserviceclient.h"
#include "tsql/tsqlbridge.h"
#include "tsql/tsqlfunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

using namespace WeatherStationFilterQuery;

// A smoke run lists the demo's own stations only; a full run adds
// stations until the list is capped at 20,000.
const bool kGenerate = qmxbench::Size(true, false);
const int kDemoUserID = 2; // "demo"

// Every station (the dialog's id pattern "*").
QString Where()
{
    return BaseWhere() + StationIDCondition(QStringLiteral("*"));
}

// The dialog's statements for a count: the count, then each page's rows
// text and row-count text.
QStringList Statements(int count)
{
    const int listed = qMin(count, MaxStationCount);
    QStringList sql{CountSql(Where())};
    for (int first = 1; first <= listed; first += PageSize) {
        const int last = qMin(listed, first + PageSize - 1);
        sql << PageSql(Where(), first, last) << QStringLiteral("SELECT %1").arg(last - first + 1);
    }
    return sql;
}

struct Service
{
    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    std::unique_ptr<qmxtest::ServiceUser> user;
    std::unique_ptr<qmxtest::Retrievers> retrievers;
    QString climateFile;
    QStringList translated;
    int count = 0;
    bool ok = false;

    Service()
    {
        ok = qmxbench::StartDataService(server);
        if (!ok)
            return;
        climateFile = server.DatabasePath();
        climateFile.replace(QRegularExpression(QStringLiteral("\\.db$")), QStringLiteral("-Climate.db"));
        ok = (!kGenerate || AddStations()) && Translate();
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        user = std::make_unique<qmxtest::ServiceUser>(client.get(), kDemoUserID);
        retrievers = std::make_unique<qmxtest::Retrievers>();
    }

    // Generated stations beside the demo's, until the cap is exceeded.
    bool AddStations()
    {
        sqlite3* db = nullptr;
        bool done = sqlite3_open(climateFile.toUtf8().constData(), &db) == SQLITE_OK;
        sqlite3_busy_timeout(db, 10000);
        char* message = nullptr;
        done = done
               && sqlite3_exec(db,
                               "WITH RECURSIVE n(i) AS (SELECT 100000 UNION ALL SELECT i + 1 FROM n WHERE i < 121999) "
                               "INSERT INTO WeatherStation (StationID, Name, Latitude, Longitude, NetworkID) "
                               "SELECT i, 'Generated ' || i, 36 + (i % 300) / 100.0, -122 + (i % 200) / 100.0, "
                               "1 + i % 12 FROM n",
                               nullptr, nullptr, &message)
                      == SQLITE_OK;
        if (!done)
            std::fprintf(stderr, "adding stations: %s\n", message ? message : "?");
        sqlite3_free(message);
        sqlite3_close(db);
        return done;
    }

    // The statements as the bridge translates them (not timed).
    bool Translate()
    {
        TsqlBridge bridge;
        QString error;
        if (!bridge.AttachDatabase(QStringLiteral("Climate"), climateFile, &error)) {
            std::fprintf(stderr, "attaching: %s\n", qPrintable(error));
            return false;
        }
        const TsqlBridge::Result counted = bridge.Query(QStringLiteral("Climate"), CountSql(Where()));
        if (!counted.ok || counted.rows.isEmpty()) {
            std::fprintf(stderr, "counting: %s\n", qPrintable(counted.error));
            return false;
        }
        count = counted.rows.first().section(QLatin1Char('\t'), 0, 0).toInt();
        for (const QString& sql : Statements(count)) {
            const QString text = bridge.Translate(QStringLiteral("Climate"), sql, &error);
            if (text.isEmpty()) {
                std::fprintf(stderr, "translating: %s\n", qPrintable(error));
                return false;
            }
            translated << text;
        }
        return true;
    }
};

Service* g_service = nullptr;

// The climate state of the dialog: the service as the program asks it.
class ServiceClimateState : public XClimateState
{
public:
    ServiceClimateState() { m_previous = XClimateState::Install(this); }
    ~ServiceClimateState() override { XClimateState::Install(m_previous); }

private:
    XClimateState* m_previous = nullptr;
};

void BM_DialogQueryThroughService(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    ServiceClimateState climate;
    WeatherStationDialog dialog;
    dialog.cbAutoApplyFilters->setChecked(false);
    dialog.leStationIDPattern->setText(QStringLiteral("*"));
    dialog.cbMatchStationID->setChecked(true);
    dialog.initialize();
    qint64 rows = 0;
    for (auto _ : state) {
        dialog.applyFiltersClicked();
        if (dialog.table_filteredStations->rowCount() != qMin(g_service->count, MaxStationCount))
            state.SkipWithError("the query listed too few stations");
        rows += dialog.table_filteredStations->rowCount();
    }
    state.counters["stations/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The same statements on sqlite3 directly, every value read as text.
void BM_PlainSQLite(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    TsqlFunctions::Register(db);
    const QByteArray attach = "ATTACH DATABASE '" + g_service->climateFile.toUtf8() + "' AS \"Climate\"";
    if (sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("the climate database did not attach");
        sqlite3_close(db);
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString& sql : g_service->translated) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                    const unsigned char* text = sqlite3_column_text(statement, c);
                    bytes += text ? sqlite3_column_bytes(statement, c) : 0;
                }
                ++rows;
            }
            sqlite3_finalize(statement);
        }
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
    state.counters["stations/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// Pages made beforehand, so that only the dialog's own work is timed.
class CannedClimateState : public XClimateState
{
public:
    explicit CannedClimateState(int n) : count(n) { m_previous = XClimateState::Install(this); }
    ~CannedClimateState() override { XClimateState::Install(m_previous); }
    int IntValue(const QString&) const override { return count; }
    bool FetchPage(const QString& rowsSql, const QString&, QList<QPair<QString, QString>>* rows) const override
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("RN between (\\d+) and (\\d+)")).match(rowsSql);
        rows->clear();
        for (int i = m.captured(1).toInt(); i <= m.captured(2).toInt(); ++i)
            rows->append(qMakePair(QString::number(i), QStringLiteral("Station %1~~-121.5~~38.5").arg(i)));
        return true;
    }
    int count;

private:
    XClimateState* m_previous = nullptr;
};

void BM_TableFill(benchmark::State& state)
{
    const int n = int(state.range(0));
    CannedClimateState climate(n);
    WeatherStationDialog dialog;
    dialog.cbAutoApplyFilters->setChecked(false);
    dialog.cbMatchStationID->setChecked(true);
    dialog.initialize();
    for (auto _ : state) {
        dialog.applyFiltersClicked();
        if (dialog.table_filteredStations->rowCount() != n)
            state.SkipWithError("the table holds the wrong number of rows");
    }
    state.SetComplexityN(n);
}

} // namespace

BENCHMARK(BM_DialogQueryThroughService)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
BENCHMARK(BM_PlainSQLite)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
static const bool qmx_bench_pair_stationquery =
    qmxbench::ComparePair("BM_DialogQueryThroughService/" + qmxbench::IterationsName(5) + "/real_time",
                          "BM_PlainSQLite/" + qmxbench::IterationsName(5) + "/real_time");
BENCHMARK(BM_TableFill)
    ->Arg(qmxbench::Size(5000, 500))
    ->Arg(qmxbench::Size(10000, 1000))
    ->Arg(qmxbench::Size(20000, 2000))
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    g_service = nullptr;
    return rc;
}
