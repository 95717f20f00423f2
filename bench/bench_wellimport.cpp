// Importing 20,000 wells by id through the local data service (the demo's
// 2,000 wells and 18,000 copies of them), in the retriever's batches of 500
// ids: wells per second, and the share of the time spent waiting on the
// service (the well requests and the lithology query) against decoding the
// payloads into well records. The plain counterpart sends the same batches
// with the bare client and reads the payload fields into locals.
#include "qmxbench.h"

#include "data/xutility.h"
#include "service/dataserviceclient.h"
#include "service/dbstationstable.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <memory>

namespace {

const int kWells = 20000;
const int kDemoUserID = 2; // "demo"

// The real client, timing the well requests.
class TimingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    qint64 waitedNs = 0;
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

struct Service
{
    QTemporaryDir dir;
    QProcess process;
    QByteArray endpoint;
    std::unique_ptr<TimingClient> client;
    qint64 lithologyNs = 0;
    bool ok = false;

    Service()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        QDir(dir.path()).mkpath("files");
        process.start(QCoreApplication::applicationDirPath() + "/quillmere-dataservice",
                      {"--db", dir.filePath("service.db"), "--files", dir.filePath("files"), "--init-demo",
                       "--listen", QString("127.0.0.1:%1").arg(port)});
        if (!process.waitForStarted(10000))
            return;
        for (int i = 0; i < 1200 && !ok; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            ok = socket.waitForConnected(200);
            if (!ok)
                QThread::msleep(50);
        }
        ok = ok && AddWells(dir.filePath("service.db"));
        endpoint = "http://127.0.0.1:" + QByteArray::number(port) + "/quillservices/dataservice2.asmx";
        client = std::make_unique<TimingClient>(endpoint);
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
    ~Service()
    {
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(nullptr);
        process.terminate();
        process.waitForFinished(5000);
    }

    // Copies of the demo's wells up to kWells, on the same sites.
    static bool AddWells(const QString& file)
    {
        sqlite3* db = nullptr;
        bool done = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK;
        sqlite3_busy_timeout(db, 10000);
        for (int copy = 1; done && copy < kWells / 2000; ++copy) {
            const QByteArray sql =
                "INSERT INTO Well (WellID, WellName, WellSiteID, Owner, AccessModeID, CoordinateSystemID, XCoord, YCoord, "
                "CountyID, WellStatusID, FrequencyID, ManagementZoneID, WellSiteUseID, WellSiteTypeID, XYMethodID, "
                "LengthUnitID, WellDepth, MinPerforatedDepth, MaxPerforatedDepth, RPElevation, GSElevation, MetricLevel, "
                "ThresholdLevel, CompletionDate, BedrockEncountered, BaseOfAquiferElevation) "
                "SELECT WellID + " + QByteArray::number(copy * 2000) + ", WellName || '-" + QByteArray::number(copy)
                + "', WellSiteID, Owner, AccessModeID, CoordinateSystemID, XCoord, YCoord, CountyID, WellStatusID, "
                  "FrequencyID, ManagementZoneID, WellSiteUseID, WellSiteTypeID, XYMethodID, LengthUnitID, WellDepth, "
                  "MinPerforatedDepth, MaxPerforatedDepth, RPElevation, GSElevation, MetricLevel, ThresholdLevel, "
                  "CompletionDate, BedrockEncountered, BaseOfAquiferElevation FROM Well WHERE WellID <= 2000";
            done = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        sqlite3_close(db);
        return done;
    }
};

Service* g_service = nullptr;

QStringList AllIds()
{
    QStringList ids;
    for (int i = 1; i <= kWells; ++i)
        ids << QString::number(i);
    return ids;
}

void BM_ImportWells(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    const QStringList ids = AllIds();
    qint64 wells = 0, totalNs = 0;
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
    DataServiceClient client(g_service->endpoint);
    qint64 wells = 0;
    for (auto _ : state) {
        for (int first = 1; first <= kWells; first += 500) {
            QByteArray joined;
            for (int id = first; id < first + 500; ++id)
                joined += (id > first ? "," : "") + QByteArray::number(id);
            QByteArray payload, raw;
            if (client.GetWellsFromIDsGZip(account, joined, 0, 500, &payload) != DataServiceClient::Outcome::Ok
                || !XUtility::inflater(payload, &raw))
                state.SkipWithError("request failed");
            QBuffer buffer(&raw);
            buffer.open(QIODevice::ReadOnly);
            QDataStream in(&buffer);
            in.setByteOrder(QDataStream::LittleEndian);
            double sum = 0;
            while (!in.atEnd()) {
                double d[11];
                qint32 n[6];
                QByteArray text;
                for (double& v : d)
                    in >> v;
                for (qint32& v : n)
                    in >> v;
                in >> text;
                sum += d[0] + text.size();
                ++wells;
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    state.counters["wells/s"] = benchmark::Counter(double(wells), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ImportWells)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BareClientWells)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
static const bool qmx_bench_pair_wells =
    qmxbench::ComparePair("BM_ImportWells/iterations:5/real_time", "BM_BareClientWells/iterations:5/real_time");

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    g_service = nullptr;
    return rc;
}
