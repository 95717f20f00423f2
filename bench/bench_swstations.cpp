// A surface-water station collection of 20,000 stations (the demo's and
// copies of them) loaded by id through the local data service, in the
// retriever's 200 batches of 100 ids, against the bare client sending the
// same batches and reading the fields into locals; the collection's
// document record written and its display records read back, against a
// bare QDataStream of the same fields; and the class counts of every class,
// which grow linearly with the stations.
// Goal: at most 1.3 times the bare client and 1.5 times bare QDataStream; the
// class counts of every class growing linearly with the stations, as the
// floor (a bare walk of the same map per class) grows.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QMap>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

// At 100 ids a batch, a smoke run of 400 stations still sends four requests.
const int kStations = qmxbench::Size(20000, 400);
const int kDemoUserID = 2; // "demo", who sees every station
// Type ids run from 1 to 6 and group ids from 1 to 9; the copied rows and the collections built in
// memory get theirs by a modulo of the station id plus 1.
constexpr int kTypes = 6;
constexpr int kGroups = 9;

// Application state with a name for every type and group id used below. Main creates it before the
// service and keeps it until all benchmarks are done.
class BenchState : public XWellsState
{
public:
    BenchState()
    {
        userID = kDemoUserID;
        // The lists are keyed by the id written as text, starting at 1 to match the modulo
        // expressions.
        for (int t = 1; t <= kTypes; ++t)
            stationTypes.Add(QString::number(t), QStringLiteral("Type %1").arg(t));
        for (int g = 1; g <= kGroups; ++g)
            stationGroups.Add(QString::number(g), QStringLiteral("Group %1").arg(g));
        Install(this);
    }
};

// The running data service with its enlarged database, the ids to load and the client shared by
// both load benchmarks. The providers are set even when the start failed, so a benchmark has to
// ask Ready before it uses any of this.
struct Service
{
    qmxtest::DataService server;
    QStringList ids;
    bool ok = false;

    Service()
    {
        // AddStations fills ids and reports success only if it found exactly kStations of them.
        ok = qmxbench::StartDataService(server) && AddStations(server.DatabasePath(), &ids);
        const QByteArray endpoint = server.Endpoint();
        client = std::make_unique<DataServiceClient>(endpoint);
        // The provider's lambda holds this bare pointer, which stays valid until the destructor
        // has withdrawn the provider.
        DataServiceClient* c = client.get();
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.databaseName = "Quillmere";
            context.client = c;
            return context;
        });
        RetrieverContext::SetProvider([] { return RetrieverContext::Defaults(); });
    }
    ~Service()
    {
        // Both providers are reset before any member is destroyed. The client is declared last, so
        // it goes next, ahead of the server it talks to.
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(nullptr);
    }

    // Copies of the demo's stations under ids above the demo's own, until
    // the database holds kStations; *ids gets the first kStations.
    static bool AddStations(const QString& file, QStringList* ids)
    {
        sqlite3* db = nullptr;
        bool done = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK;
        // The service has the same file open, so a locked database is retried for up to ten
        // seconds.
        sqlite3_busy_timeout(db, 10000);
        // Gives -1 if the statement can't be prepared or returns no row. An empty table has a NULL
        // maximum, read as 0, so demoMax > 0 covers both.
        auto number = [db](const char* sql) {
            sqlite3_stmt* statement = nullptr;
            qint64 value = -1;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
            return value;
        };
        const qint64 demoMax = number("SELECT max(SWStationID) FROM SWStation");
        done = done && demoMax > 0;
        // Every round copies all the demo's rows, so the table usually ends up with more than
        // kStations; the LIMIT further down trims the list to the exact number.
        for (int copy = 1; done && number("SELECT count(*) FROM SWStation") < kStations; ++copy) {
            // Widened before multiplying. The offset is a whole multiple of the highest demo id,
            // so the ids of different rounds can't overlap.
            const QByteArray offset = QByteArray::number(qint64(copy) * demoMax);
            // The copy's number is appended to the name, and group and type follow from the new
            // id: station 1007 gets group 1 + 1007 % 9 = 9 and type 1 + 1007 % 6 = 6. The demo's
            // own rows keep the group and type they had.
            const QByteArray sql =
                "INSERT INTO SWStation (SWStationID, Name, Longitude, Latitude, CoordinateSystemID, XCoord, YCoord, "
                "StationGroupID, StationTypeID, XYMethodID, CountyID, AccessModeID, SWQAccessModeID) "
                "SELECT SWStationID + " + offset + ", Name || ' " + QByteArray::number(copy)
                + "', Longitude, Latitude, CoordinateSystemID, XCoord, YCoord, 1 + (SWStationID + " + offset + ") % "
                + QByteArray::number(kGroups) + ", 1 + (SWStationID + " + offset + ") % " + QByteArray::number(kTypes)
                + ", XYMethodID, CountyID, AccessModeID, SWQAccessModeID FROM SWStation WHERE SWStationID <= "
                + QByteArray::number(demoMax);
            char* message = nullptr;
            done = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK;
            if (!done)
                std::fprintf(stderr, "adding stations: %s\n", message ? message : "?");
            // SQLite allocates the message, so it is released with its own function; freeing null
            // after a successful insert does nothing.
            sqlite3_free(message);
        }
        sqlite3_stmt* select = nullptr;
        // In ascending order the demo's own ids come first, then the copies round by round, so the
        // list is the same on every run with the same database.
        const QByteArray sql = "SELECT SWStationID FROM SWStation ORDER BY SWStationID LIMIT " + QByteArray::number(kStations);
        if (done && sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr) == SQLITE_OK)
            while (sqlite3_step(select) == SQLITE_ROW)
                ids->append(QString::number(sqlite3_column_int64(select, 0)));
        // The statement is still null if it was never prepared, and finalizing null does nothing.
        sqlite3_finalize(select);
        sqlite3_close(db);
        return done && ids->size() == kStations;
    }

    // Keep this as the last member: members are destroyed in reverse order, and the client has to
    // go before the server.
    std::unique_ptr<DataServiceClient> client;
};

Service* g_service = nullptr;

bool Ready(benchmark::State& state)
{
    if (g_service && g_service->ok)
        return true;
    state.SkipWithError("quillmere-dataservice did not start");
    return false;
}

void BM_LoadStations(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        // A new collection for each iteration, so every round loads all stations from nothing; its
        // destruction falls inside the timed loop as well.
        ZSWStationData data;
        // Checking the size as well as the result catches a load that reports success but leaves
        // stations out.
        if (!data.LoadStationRecords(g_service->ids) || data.stations.size() != kStations)
            state.SkipWithError("loading the stations failed");
        benchmark::DoNotOptimize(data.stations.size());
    }
    state.SetItemsProcessed(state.iterations() * kStations);
}

void BM_BareClientStations(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const XServiceContext context = XServiceContext::Current();
    DataServiceAccount account = context.Account();
    const QStringList& ids = g_service->ids;
    for (auto _ : state) {
        int stations = 0;
        double sum = 0;
        // Steps through the ids 100 at a time; mid returns a shorter list at the end if the number
        // is not a multiple of 100. For 20,000 ids this makes 200 requests.
        for (int first = 0; first < ids.size(); first += 100) {
            const QByteArray joined = ids.mid(first, 100).join(QLatin1Char(',')).toLatin1();
            QVector<DataServiceClient::Station> list;
            if (g_service->client->getStationsFromIDs(account, joined, 0, 100, &list) != DataServiceClient::Outcome::Ok)
                state.SkipWithError("request failed");
            for (const DataServiceClient::Station& s : list) {
                // The fields are copied into locals and folded into a sum, the name by its length,
                // so that the compiler can't drop the reads.
                const int id = s.SWStationID, group = s.StationGroupID, type = s.StationTypeID;
                const double x = s.XCoord, y = s.YCoord, lon = s.longitude, lat = s.latitude;
                const QString name = s.Name;
                sum += id + group + type + x + y + lon + lat + name.size();
                ++stations;
            }
        }
        if (stations != kStations)
            state.SkipWithError("stations missing");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStations);
}

// Built on first use and then shared by the two record benchmarks, so both write the same field
// values. Neither may change it.
ZSWStationData& Collection()
{
    static ZSWStationData* data = nullptr;
    if (!data) {
        data = new ZSWStationData;
        for (int i = 1; i <= kStations; ++i) {
            SWStationData s;
            s.SWStationID = i;
            // Type, group and selection depend only on the id: station 7 gets type 2 and group 8
            // and is not selected, while station 9 gets type 4 and group 1 and is.
            s.StationTypeID = 1 + i % kTypes;
            s.StationGroupID = 1 + i % kGroups;
            s.IsSelected = i % 3 == 0;
            s.IsShown = true;
            data->stations.insert(QString::number(i), s);
            data->stationIDs << QString::number(i);
        }
    }
    return *data;
}

// The collection's record written, then its display records read back.
void BM_RecordWriteRead(benchmark::State& state)
{
    ZSWStationData& data = Collection();
    for (auto _ : state) {
        // A new buffer for each round, so the cost of growing it is measured every time.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        data.Write(out);
        QDataStream in(bytes);
        // The stream carries no field tags, so these reads must follow the order and the widths
        // that Write uses. One field too many or too few shifts everything after it. Whoever
        // changes the record's layout has to change this sequence too.
        QString key;
        in >> key;
        // Up to the station list as the reader takes it, then every display
        // record (the fetch of the stations is the load measured above).
        QString name, text2, text3, version;
        in >> name >> text2 >> text3 >> version;
        ZObjectData base;
        base.ZObjectData::Read(in);
        float size = 0;
        qint32 a = 0, b = 0, c = 0, d = 0;
        bool indicators = false;
        qint8 general = 0;
        in >> size >> a >> b >> c >> d >> indicators >> general;
        // The same object takes all three records in turn, since only the decoding matters here
        // and the values are thrown away.
        chartOptions options;
        for (int i = 0; i < 3; ++i)
            options.Deserialize(in);
        SWStationFiltrationOptions filter;
        filter.Read(in);
        PiperOptions piper;
        piper.Read(in);
        piper.Read(in);
        SurfaceWaterReportData report;
        for (int i = 0; i < 3; ++i)
            report.Read(in);
        QStringList ids;
        qint32 n = 0;
        in >> ids >> n;
        // One station is overwritten n times, so the loop measures the reading of the records
        // without the filling of a map.
        SWStationData station;
        for (qint32 t = 0; t < n; ++t)
            station.ReadDisplaySettings(in);
        // The status shows a read past the end, and the count shows a misaligned one, as the wrong
        // bytes would hardly give exactly kStations.
        if (in.status() != QDataStream::Ok || n != kStations)
            state.SkipWithError("the record did not read back");
        benchmark::DoNotOptimize(station.SWStationID);
    }
    state.SetItemsProcessed(state.iterations() * kStations);
}

// The same display fields written and read with a bare QDataStream.
void BM_BareStreamWriteRead(benchmark::State& state)
{
    ZSWStationData& data = Collection();
    for (auto _ : state) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The id list is put together inside the timed loop, so it counts towards the write.
        QStringList ids;
        for (const SWStationData& s : qAsConst(data.stations))
            ids << QString::number(s.SWStationID);
        // The number of records goes ahead of them, so that the reader knows how long to loop.
        out << ids << qint32(ids.size());
        for (const SWStationData& s : qAsConst(data.stations)) {
            // The flags are cut to one byte each and the other integers are written as 32 bits.
            // The read below mirrors this order field by field, the constant 0 landing in v[4] and
            // the chart value in v[12].
            out << QStringLiteral("1.03") << qint32(s.SWStationID) << qint8(s.IsSelected) << qint8(s.IsShown)
                << s.StreamFlowColor << s.StreamFlowSecondColor << qint32(s.StreamFlowSymbolID) << s.EffluentColor
                << s.EffluentSecondColor << qint32(s.EffluentSymbolID) << s.QualityColor << s.QualitySecondColor
                << qint32(s.QualitySymbolID) << qint32(s.DiagramSymbolID) << qint32(0) << s.DiagramColor
                << s.DiagramLabel << qint32(s.DiagramValue1) << qint32(s.DiagramValue2) << qint32(s.DiagramStyle)
                << qint32(s.DisplayValue2) << qint32(s.DisplayValue3) << qint32(s.DisplayValue1)
                << qint32(s.ChartShown) << qint32(s.ChartValue) << s.ChartColor;
        }
        QDataStream in(bytes);
        QStringList back;
        qint32 n = 0;
        in >> back >> n;
        // A few of the decoded values go into a sum that is handed to DoNotOptimize, which keeps
        // the read loop alive.
        qint64 sum = 0;
        for (qint32 t = 0; t < n; ++t) {
            QString version, label;
            qint32 id = 0, v[13];
            qint8 selected = 0, shown = 0;
            QColor colours[8];
            in >> version >> id >> selected >> shown >> colours[0] >> colours[1] >> v[0] >> colours[2] >> colours[3]
                >> v[1] >> colours[4] >> colours[5] >> v[2] >> v[3] >> v[4] >> colours[6] >> label >> v[5] >> v[6]
                >> v[7] >> v[8] >> v[9] >> v[10] >> v[11] >> v[12] >> colours[7];
            sum += id + selected + v[12];
        }
        if (in.status() != QDataStream::Ok || n != kStations)
            state.SkipWithError("the stream did not read back");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStations);
}

// Every class's counts for a collection of n stations, the class index
// rebuilt first (as after a load).
void BM_ClassCounts(benchmark::State& state)
{
    const int n = int(state.range(0));
    ZSWStationData data;
    for (int i = 1; i <= n; ++i) {
        SWStationData s;
        s.SWStationID = i;
        s.StationTypeID = 1 + i % kTypes;
        s.IsShown = true;
        data.stations.insert(QString::number(i), s);
        data.stationIDs << QString::number(i);
    }
    for (auto _ : state) {
        // Dropped inside the loop, so that every iteration pays for building the index and not
        // just the first.
        data.InvalidateClassIndex();
        qint64 total = 0;
        // Every station is unselected and belongs to one class, so the counts add up to n, and
        // each class that has stations adds 1. For n = 100 the total must be 106; this needs n to
        // be at least 6, so that no class is empty.
        for (int t = 1; t <= kTypes; ++t)
            total += data.GetUnselectedCountInClass(t) + (data.ClassHasStations(t) ? 1 : 0);
        if (total != n + kTypes)
            state.SkipWithError("wrong counts");
        benchmark::DoNotOptimize(total);
    }
    // Passes the size to the library, which fits the times of all sizes to a straight line for the
    // oN setting.
    state.SetComplexityN(n);
}

// The floor of the class counts: the same stations in a bare map of the
// same key and record type, walked once per class to count its unselected
// stations. The walk follows the map's nodes, so once the stations outgrow
// the processor's caches its time per station grows too.
void BM_PlainClassWalk(benchmark::State& state)
{
    const int n = int(state.range(0));
    // The map is ordered by the id as text, so "10" comes before "2" and the walk doesn't follow
    // the order of insertion.
    QMap<QString, SWStationData> stations;
    for (int i = 1; i <= n; ++i) {
        SWStationData s;
        s.SWStationID = i;
        s.StationTypeID = 1 + i % kTypes;
        s.IsShown = true;
        stations.insert(QString::number(i), s);
    }
    for (auto _ : state) {
        qint64 total = 0;
        // Goes through the whole map once per class, 120,000 visits for 20,000 stations. A station
        // counts in only one of the six walks, so the total must be n.
        for (int t = 1; t <= kTypes; ++t)
            for (const SWStationData& s : qAsConst(stations))
                total += !s.IsSelected && s.StationTypeID == t ? 1 : 0;
        if (total != n)
            state.SkipWithError("wrong counts");
        benchmark::DoNotOptimize(total);
    }
    state.SetComplexityN(n);
}

} // namespace

// Five iterations in a full run, timed by the wall clock because the work is shared with the
// service's process.
BENCHMARK(BM_LoadStations)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
BENCHMARK(BM_BareClientStations)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
// No iteration count is fixed for the two record benchmarks, so the library repeats them until the
// timing is steady enough.
BENCHMARK(BM_RecordWriteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStreamWriteRead)->Unit(benchmark::kMillisecond);
// The sizes double from 2,500 to 20,000 in a full run, which gives the linear fit several points;
// BM_PlainClassWalk takes the same sizes so that the two can be compared.
BENCHMARK(BM_ClassCounts)
    ->Arg(qmxbench::Size(2500, 100))
    ->Apply(qmxbench::LargerArgs<5000, 10000, 20000>)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainClassWalk)
    ->Arg(qmxbench::Size(2500, 100))
    ->Apply(qmxbench::LargerArgs<5000, 10000, 20000>)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
// Runs before main, for the sake of the call. The names must match the registered ones exactly,
// with the iteration and real-time suffixes.
static const bool qmx_bench_pair_load =
    qmxbench::ComparePair("BM_LoadStations/" + qmxbench::IterationsName(5) + "/real_time",
                          "BM_BareClientStations/" + qmxbench::IterationsName(5) + "/real_time");
QMX_BENCH_COMPARE(BM_RecordWriteRead, BM_BareStreamWriteRead);

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    // No widgets are used here, so the core application object is enough.
    QCoreApplication app(argc, argv);
    BenchState state;
    // Declared after the state and the application object, so it is taken down before both.
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    // Cleared before the service goes out of scope, so the pointer never outlives it.
    g_service = nullptr;
    return rc;
}
