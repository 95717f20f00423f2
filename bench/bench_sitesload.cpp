// A GeoTracker cleanup-site layer's load through the local data service:
// 20,000 sites (2,000 in a smoke run) counted and fetched in pages of 1,000
// into a ZGTSite (records read, positions converted), against the bare client
// making the same count and page requests and reading each page with zlib and
// QDataStream into locals. Goal: at most 1.2 times the bare client.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "data/xutility.h"
#include "layers/geotracker/zgtsite.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"

#include <cmath>

#include <QCoreApplication>
#include <QDataStream>


#include <memory>

namespace {

// Runs a private data service, fills its database with a grid of synthetic sites, and times two
// ways of reading them back. The service object starts the server, inserts the rows, installs the
// process-wide context providers and makes one untimed load; the benchmarks reach it through a
// global pointer and skip with an error unless that setup succeeded. Both loads must end with
// exactly the inserted number of sites, so a short read cannot pass as a fast one. The position
// conversion is timed by itself and needs no service.
const int kDemoUserID = 2;
const int kSites = qmxbench::Size(20000, 2000);
// Minimum and maximum longitude, then minimum and maximum latitude. The inserted grid must stay
// inside: at 20,000 sites it reaches longitude 70.995 and latitude 10.49.
const double kBox[4] = {70, 71, 10, 11};

// The client is declared after the server and is therefore destroyed before it. When ok is false
// the client may be null, so check ok before using it.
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
        // The recursive query counts i from 1 to kSites, and the integer division by 200 starts a
        // new latitude row. For i = 201 the site has ID 2000201, longitude 70.005, latitude
        // 10.0049, type 3 and closed 1.
        ok = db.Exec(QStringLiteral("INSERT INTO site (SiteID, GlobalID, BusinessName, longitude, latitude, SiteType, "
                                    "Closed, Agency, City, Zip, Address, LastUpdate) WITH RECURSIVE n(i) AS (SELECT 1 "
                                    "UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 2000000 + i, 'T' || i, "
                                    "'Business ' || i, 70 + (i % 200) * 0.005, 10 + (i / 200) * 0.0049, i % 6, i % 2, "
                                    "'Central Valley RWQCB', 'Sacramento', '95814', i || ' Main St', '1/2/2020' FROM n")
                         .arg(kSites));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(db.LastError()));
            return;
        }
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        DataServiceClient* c = client.get();
        // The provider holds a bare pointer to the client, so it must be withdrawn before the
        // client goes.
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.client = c;
            return context;
        });
        RetrieverContext::SetProvider([] { return RetrieverContext::Defaults(); });
        // One pass before timing, so that neither side meets the service's
        // cold pages.
        ZGTSite warm;
        warm.showProgress = false;
        warm.minLongitude = kBox[0];
        warm.maxLongitude = kBox[1];
        warm.minLatitude = kBox[2];
        warm.maxLatitude = kBox[3];
        ok = warm.LoadData() && warm.sites.size() == kSites;
    }
    // The body runs before the members are destroyed, so the providers are gone by the time the
    // client is.
    ~Service()
    {
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(nullptr);
    }
};

Service* g_service = nullptr;

void BM_GTSiteLoad(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    qint64 sites = 0;
    for (auto _ : state) {
        // A new layer each time makes every iteration a complete load into an empty site list.
        ZGTSite layer;
        layer.showProgress = false;
        layer.minLongitude = kBox[0];
        layer.maxLongitude = kBox[1];
        layer.minLatitude = kBox[2];
        layer.maxLatitude = kBox[3];
        if (!layer.LoadData() || layer.sites.size() != kSites) {
            state.SkipWithError("the layer's load failed");
            return;
        }
        sites += layer.sites.size();
    }
    state.counters["sites/s"] = benchmark::Counter(double(sites), benchmark::Counter::kIsRate);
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
    const QString sql = ZGTSite::CountSql(kBox[0], kBox[1], kBox[2], kBox[3]);
    qint64 sites = 0;
    for (auto _ : state) {
        // The count is asked for inside the timing. A reply that is not a number becomes 0, which
        // skips the page loop and fails the check on the total.
        const int count = XUtility::GetStringValue(sql).toInt();
        int read = 0;
        double sum = 0;
        // The number of records read so far is also the offset of the next page: 20,000 sites take
        // offsets 0, 1000 and so on up to 19000.
        while (read < count) {
            QByteArray payload, raw;
            if (client.GetGeoTrackerSites4GZip(account, box, read, qMin(1000, count - read), &payload)
                    != DataServiceClient::Outcome::Ok
                || !qmxbench::Gunzip(payload, &raw)) {
                state.SkipWithError("a page failed");
                return;
            }
            QDataStream in(raw);
            // QDataStream reads big-endian unless told otherwise. The fields carry no tags, so
            // they must be read in exactly this order and width.
            in.setByteOrder(QDataStream::LittleEndian);
            while (!in.atEnd()) {
                qint32 id, type, closed;
                double lon, lat;
                QByteArray texts[7];
                in >> id >> type >> closed >> lon >> lat;
                for (QByteArray& t : texts)
                    in >> t;
                sum += lon;
                ++read;
            }
        }
        if (read != kSites) {
            state.SkipWithError("the bare load read another number of sites");
            return;
        }
        // Keeps the compiler from dropping the summed longitudes as unused.
        benchmark::DoNotOptimize(sum);
        sites += read;
    }
    state.counters["sites/s"] = benchmark::Counter(double(sites), benchmark::Counter::kIsRate);
}

// What the layer must add to the bare read: every site's position
// converted to map coordinates once (the floor of the layer's extra work).
void BM_ConversionFloor(benchmark::State& state)
{
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSites; ++i) {
            double x = 0, y = 0;
            // Latitude comes first here. The grid has the spacing of the inserted rows, but i
            // starts at 0.
            XUtility::GeodeticToMap(10 + (i / 200) * 0.0049, 70 + (i % 200) * 0.005, "WGE", x, y, "WGE");
            sum += x;
        }
    }
    benchmark::DoNotOptimize(sum);
    // NaN compares unequal to zero, so the finiteness test is what catches it.
    if (!(sum != 0 && std::isfinite(sum)))
        state.SkipWithError("no site was converted");
    state.counters["sites/s"] = benchmark::Counter(double(kSites) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ConversionFloor)->Unit(benchmark::kMillisecond);
// Wall time includes the waits for the service's replies, which this thread's CPU time would leave
// out.
BENCHMARK(BM_GTSiteLoad)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
BENCHMARK(BM_BareClient)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
// These names must match the registered ones, including the suffixes added by the fixed iteration
// count and by real time.
static const bool qmx_bench_pair_sitesload =
    qmxbench::ComparePair("BM_GTSiteLoad/" + qmxbench::IterationsName(5) + "/real_time",
                          "BM_BareClient/" + qmxbench::IterationsName(5) + "/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    // Declared after the application object, so it is torn down while that still exists. A failed
    // start does not end the run: the two loads report it and the conversion is still timed.
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    g_service = nullptr;
    return rc;
}
