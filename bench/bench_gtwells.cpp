// A GeoTracker monitoring-well layer through the local data service: 20,000
// wells (2,000 in a smoke run) counted and fetched in 20 chunks into a
// ZGTWells (records read, positions converted, keyed), against the bare
// client making the same count call and chunk requests and reading each
// chunk with zlib and QDataStream into locals. And the layer's record written
// and its style records read back and matched to the wells, against plain
// QDataStream of the same fields and a plain QHash lookup. Goals: at most 1.2
// times the bare client and 1.3 times the plain record, both linear in wells.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "data/xutility.h"
#include "layers/geotracker/zgtwells.h"
#include "service/dataserviceclient.h"
#include "service/dataservicegtwells.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QHash>


#include <memory>

namespace {

const int kDemoUserID = 2;
const int kWells = qmxbench::Size(20000, 2000);
// Order is minimum and maximum longitude, then minimum and maximum latitude. The box has to hold
// every inserted well, or the size checks against kWells fail: longitudes run from 70 to 70.995,
// and latitudes reach 10.49 at 20,000 wells.
const double kBox[4] = {70, 71, 10, 11};

void SetBox(ZGTWells& layer)
{
    layer.showProgress = false;
    layer.minLongitude = kBox[0];
    layer.maxLongitude = kBox[1];
    layer.minLatitude = kBox[2];
    layer.maxLatitude = kBox[3];
}

// Holds what the load benchmarks need for the whole run. Members are destroyed in reverse order,
// so the client goes before the server it talks to. ok carries the result of the last set-up step,
// and a failed step ends the constructor early, leaving client null if the step came before it.
struct Service
{
    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    bool ok = false;

    Service()
    {
        ok = qmxbench::StartDataService(server);
        if (!ok)
            return;
        const qmxtest::SqliteFile db(server.Folder() + QStringLiteral("/service-geotracker3.db"));
        // The recursive query counts i from 1 to kWells. Integer division gives up to three
        // neighbours one GlobalID (i = 3, 4 and 5 are all T1), so only GlobalID together with the
        // name tells wells apart. Well 401 lands at longitude 70.005 and latitude 10.0098.
        ok = db.Exec(QStringLiteral("INSERT INTO GeoTrackerWell (WellID, GlobalID, FieldPointName, Longitude, Latitude, "
                                    "County, LastUpdate, Extra1, Extra2) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                    "SELECT i + 1 FROM n WHERE i < %1) SELECT 3000000 + i, 'T' || (i / 3), 'MW-' || i, "
                                    "70 + (i % 200) * 0.005, 10 + (i / 200) * 0.0049, 'Yolo', '1/2/2020', i, 0 FROM n")
                         .arg(kWells));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(db.LastError()));
            return;
        }
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        DataServiceClient* c = client.get();
        // The provider captures the bare pointer, not the owner, so it must be taken down before
        // client is destroyed.
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.client = c;
            return context;
        });
        RetrieverContext::SetProvider([] { return RetrieverContext::Defaults(); });
        // One untimed load proves the whole path before anything is measured and keeps first-use
        // costs out of the timings. Wells is a map, so two wells with the same key would also show
        // here as a smaller size.
        ZGTWells warm;
        SetBox(warm);
        ok = warm.LoadData() && warm.Wells.size() == kWells;
    }
    // Runs before the members are destroyed, so no provider is left holding a pointer to a dead
    // client.
    ~Service()
    {
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(nullptr);
    }
};

// Points at the Service on main's stack while the benchmarks run, and is null otherwise.
Service* g_service = nullptr;

// The loaded wells, once, for the record benchmarks.
const QMap<QString, GTWellRecord>& LoadedWells()
{
    // Filled on the first call, which needs the providers set by Service. A failed load shows as a
    // size other than kWells, which both callers test before timing.
    static QMap<QString, GTWellRecord> wells = [] {
        ZGTWells layer;
        SetBox(layer);
        layer.LoadData();
        // Selects about one well in seven, starting with 3000004, so the written styles differ
        // between wells and a wrong match can be seen.
        for (auto it = layer.Wells.begin(); it != layer.Wells.end(); ++it)
            it->Selected = it->WellID % 7 == 0;
        return layer.Wells;
    }();
    return wells;
}

void BM_GTWellsLoad(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    qint64 wells = 0;
    for (auto _ : state) {
        // A new layer each round, so every load starts from an empty map; building and destroying
        // it is part of the measured time.
        ZGTWells layer;
        SetBox(layer);
        if (!layer.LoadData() || layer.Wells.size() != kWells) {
            state.SkipWithError("the layer's load failed");
            return;
        }
        wells += layer.Wells.size();
    }
    state.counters["wells/s"] = benchmark::Counter(double(wells), benchmark::Counter::kIsRate);
}

void BM_BareClient(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    DataServiceClient& client = *g_service->client;
    const DataServiceAccount account = RetrieverContext::Defaults().Account();
    const DataServiceClient::SiteBox box{kBox[0], kBox[1], kBox[2], kBox[3]};
    // The layer's own count statement, built once outside the timed loop.
    const QString sql = ZGTWells::CountSql(kBox[0], kBox[1], kBox[2], kBox[3], 0, 0);
    // At 1,000 wells a chunk, the full run makes 20 requests and the smoke run 2.
    const int chunk = qMin(1000, kWells);
    qint64 wells = 0;
    for (auto _ : state) {
        // A reply that is not a number becomes 0, which skips the chunk loop and is caught by the
        // comparison with kWells below.
        const int count = XUtility::GetStringValue(sql).toInt();
        int read = 0;
        double sum = 0;
        while (read < count) {
            QByteArray payload, raw;
            // read is both the tally and the offset of the next chunk. The size asked for is
            // capped by what remains, and the payload is unpacked only if the request succeeded.
            if (DataServiceGTWells::GetGeoTrackerWells5GZip(client, account, box, 0, 0, read, qMin(chunk, count - read),
                                                        &payload)
                    != DataServiceClient::Outcome::Ok
                || !qmxbench::Gunzip(payload, &raw)) {
                state.SkipWithError("a chunk failed");
                return;
            }
            QDataStream in(raw);
            // QDataStream reads big-endian unless told otherwise, so this must come before the
            // first field.
            in.setByteOrder(QDataStream::LittleEndian);
            // No record count is read from the chunk; records follow one another to the end of the
            // data. The fields must be read in exactly this order and width, or all later ones
            // shift.
            while (!in.atEnd()) {
                QByteArray update, county, global, name;
                qint32 id, extra1, wl, wq, extra2;
                double lon, lat;
                in >> update >> id >> extra1 >> county >> global >> name >> lon >> lat >> wl >> wq >> extra2;
                sum += lon;
                ++read;
            }
        }
        if (read != kWells) {
            state.SkipWithError("the bare load read another number of wells");
            return;
        }
        // Keeps the compiler from dropping the sum, and with it the use of the decoded longitudes.
        benchmark::DoNotOptimize(sum);
        wells += read;
    }
    state.counters["wells/s"] = benchmark::Counter(double(wells), benchmark::Counter::kIsRate);
}

// The layer's record written, then read back and its styles matched to the
// wells the layer holds.
void BM_GTWellsRecord(benchmark::State& state)
{
    const QMap<QString, GTWellRecord>& loaded = LoadedWells();
    if (loaded.size() != kWells) {
        state.SkipWithError("the wells did not load");
        return;
    }
    ZGTWells layer;
    layer.Wells = loaded;
    ZGTWells back;
    back.Wells = loaded;
    // Starts with nothing selected, so the selection compared after the loop can only have come
    // through the record. The maps share data until written to; begin() detaches this one, leaving
    // loaded and layer.Wells unchanged.
    for (auto it = back.Wells.begin(); it != back.Wells.end(); ++it)
        it->Selected = false;
    for (auto _ : state) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            layer.Write(out);
        }
        QDataStream in(bytes);
        // The record opens with a string that has to be taken off the stream before ReadStored is
        // called.
        QString key;
        in >> key;
        if (!back.ReadStored(in)) {
            state.SkipWithError("the record did not read");
            return;
        }
        // Reading and matching are separate steps: the styles reach the wells only here, so this
        // has to follow ReadStored.
        back.ApplyStoredStyles();
        benchmark::DoNotOptimize(bytes.size());
    }
    if (back.SelectedWells() != layer.SelectedWells())
        state.SkipWithError("the styles were not matched");
    state.counters["wells/s"] = benchmark::Counter(double(kWells) * state.iterations(), benchmark::Counter::kIsRate);
}

// The same fields through plain QDataStream and a plain QHash lookup.
void BM_PlainRecord(benchmark::State& state)
{
    // A copy, because the loop writes styles back into it; it detaches from the shared map when
    // first iterated.
    QMap<QString, GTWellRecord> wells = LoadedWells();
    if (wells.size() != kWells) {
        state.SkipWithError("the wells did not load");
        return;
    }
    int matched = 0;
    for (auto _ : state) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // Both lists go out ahead of the styles, all in map order, so entry i of the lists
            // belongs to the i-th style record.
            QStringList ids, names;
            for (const GTWellRecord& w : wells) {
                ids << w.GlobalID;
                names << w.WellName;
            }
            out << ids << names;
            for (const GTWellRecord& w : wells)
                out << QStringLiteral("1.00") << qint32(0) << w.Selected << w.GlobalID << w.LevelCurveOn
                    << w.LevelLineColor << w.LevelSymbolColor << w.LevelSymbol << w.QualityCurveOn
                    << w.QualityLineColor << w.QualitySymbolColor << w.QualitySymbol;
        }
        QDataStream in(bytes);
        QStringList ids, names;
        in >> ids >> names;
        // Holds pointers into wells, which stay valid because nothing is inserted or removed. It
        // is rebuilt every round, so its cost is counted. The key joins both fields, as in
        // T1:MW-4, since T1 alone also fits MW-3 and MW-5.
        QHash<QString, GTWellRecord*> lookup;
        for (auto it = wells.begin(); it != wells.end(); ++it)
            lookup.insert(it->GlobalID + QLatin1Char(':') + it->WellName, &*it);
        matched = 0;
        for (int i = 0; i < ids.size(); ++i) {
            QString version, global;
            qint32 zero, levelOn, levelSymbol, qualityOn, qualitySymbol;
            bool selected;
            QColor a, b, c, d;
            in >> version >> zero >> selected >> global >> levelOn >> a >> b >> levelSymbol >> qualityOn >> c >> d
                >> qualitySymbol;
            // A missing key yields a null pointer. The style was already read in full, so skipping
            // the well leaves the stream at the next record.
            GTWellRecord* w = lookup.value(ids[i] + QLatin1Char(':') + names[i]);
            if (!w)
                continue;
            w->Selected = selected;
            w->LevelLineColor = a;
            w->LevelSymbolColor = b;
            w->QualityLineColor = c;
            w->QualitySymbolColor = d;
            ++matched;
        }
    }
    if (matched != kWells)
        state.SkipWithError("the plain lookup matched another number of wells");
    state.counters["wells/s"] = benchmark::Counter(double(kWells) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

// Wall time is used for both loads because much of a load is spent waiting for the service, which
// this thread's CPU time would leave out.
BENCHMARK(BM_GTWellsLoad)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
BENCHMARK(BM_BareClient)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
BENCHMARK(BM_GTWellsRecord)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10));
BENCHMARK(BM_PlainRecord)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10));
// The initialiser runs before main, so the pair is known when the benchmarks start. The names must
// equal the registered ones in full, including the iteration count and the real_time suffix that
// UseRealTime adds.
static const bool qmx_bench_pair_gtwellsload =
    qmxbench::ComparePair("BM_GTWellsLoad/" + qmxbench::IterationsName(5) + "/real_time",
                          "BM_BareClient/" + qmxbench::IterationsName(5) + "/real_time");
// No real_time suffix here, since these two are registered without UseRealTime.
static const bool qmx_bench_pair_gtwellsrecord = qmxbench::ComparePair(
    "BM_GTWellsRecord/" + qmxbench::IterationsName(10), "BM_PlainRecord/" + qmxbench::IterationsName(10));

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    // Declared after app, so the service is shut down while the application object still exists.
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    g_service = nullptr;
    return rc;
}
