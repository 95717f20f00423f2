// The station selection dialog's refresh: 20,000 stations listed in 20 pages
// through the local data service with a saved view of 1,000 outline
// vertices as area (the box on the server, the outline on the client),
// against the bare client sending the same page queries and a bare
// even-odd test over the same points, in one run.
// Goal: at most 1.3 times, the table sized once and filled with sorting off,
// cost linear in stations.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "layers/surfacewater/swstationfilterquery.h"
#include "layers/surfacewater/swstations.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "service/dataserviceclient.h"
#include "service/lookuplistpayload.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// A smoke run lists the demo's own stations in three pages.
const int kStations = qmxbench::Size(20000, 2500);
// Even vertices sit on the full radius and odd ones on the reduced radius, so the outline is a
// closed zigzag of 1,000 edges.
const int kVertices = 1000;
const int kDemoUserID = 2; // "demo": rights to every station
const QString kDatum = QStringLiteral("WGE");

// A star-shaped outline around every station (the demo's and their copies):
// most stations pass, the points still take the whole test.
ZPolygon2D Outline()
{
    double cx = 0, cy = 0;
    // Latitude comes before longitude here, and the same datum is passed for both sides.
    XUtility::GeodeticToMap(38.9, -121.0, kDatum, cx, cy, kDatum);
    ZPolygon2D outline;
    // A single ring that begins at vertex 0.
    outline.partStarts << 0;
    for (int i = 0; i < kVertices; ++i) {
        const double angle = 2 * M_PI * i / kVertices;
        // Radii alternate between 260,000 and 241,800 map units. The corners of the bounding box
        // lie outside the star, so a station there passes the server's box and is dropped only by
        // the point test.
        const double radius = (i % 2 ? 0.93 : 1.0) * 260000.0;
        outline.vertices << ZPoint2D(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    return outline;
}

// Application state holding one saved view. It installs itself on construction and puts the
// previous state back on destruction, so each benchmark keeps it as a local declared before
// anything that reads the state.
class BenchState : public XWellsState
{
public:
    BenchState()
    {
        userID = kDemoUserID;
        organizationID = 1;
        rights = {43, 44, 203, 204};
        view.name = QStringLiteral("Sacramento Valley");
        view.guid = QStringLiteral("{5D1B}");
        view.outline = Outline();
        // The box starts inside out, so the first vertex replaces all four limits.
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const ZPoint2D& p : qAsConst(view.outline.vertices)) {
            x0 = qMin(x0, p.x);
            y0 = qMin(y0, p.y);
            x1 = qMax(x1, p.x);
            y1 = qMax(y1, p.y);
        }
        view.left = x0;
        // Top is the largest y, because map y grows northwards; the bottom edge is therefore top
        // minus height, as BM_BareClientPages works it out.
        view.top = y1;
        view.width = x1 - x0;
        view.height = y1 - y0;
        m_previous = XWellsState::Install(this);
    }
    ~BenchState() override { XWellsState::Install(m_previous); }
    QList<SavedView> SavedViews() const override { return {view}; }
    SavedView view;

private:
    XWellsState* m_previous = nullptr;
};

// The running data service, its enlarged database and the client that the providers hand out. If
// the start or the inserts fail, the constructor returns early with no client and no providers,
// and Ready turns that into a skipped benchmark.
struct Service
{
    qmxtest::DataService server;
    QByteArray endpoint;
    std::unique_ptr<DataServiceClient> client;
    bool ok = false;

    Service()
    {
        // The rows go straight into the database file of a service that is already running; the
        // second call is not made if the start failed.
        ok = qmxbench::StartDataService(server) && AddStations(server.DatabasePath());
        if (!ok)
            return;
        endpoint = server.Endpoint();
        client = std::make_unique<DataServiceClient>(endpoint);
        // The provider captures the bare pointer, so it must be withdrawn before the client is
        // destroyed.
        DataServiceClient* c = client.get();
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.databaseName = "Quillmere";
            context.client = c;
            return context;
        });
        RetrieverContext::SetProvider([] {
            RetrieverContext context = RetrieverContext::Defaults();
            context.progress = nullptr;
            return context;
        });
    }
    ~Service()
    {
        // The destructor body runs before the members go, so no provider can still hand out the
        // client while it is being deleted.
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(nullptr);
    }

    // Copies of the demo's named, placed stations under higher ids until
    // kStations of them match.
    static bool AddStations(const QString& file)
    {
        sqlite3* db = nullptr;
        bool done = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK;
        // Waits up to ten seconds for a lock held by the service instead of failing at once.
        sqlite3_busy_timeout(db, 10000);
        // First column of the first row, or -1 when the statement fails. The max of an empty table
        // is NULL, which reads as 0, so the test for demoMax > 0 rejects both cases.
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
        // Each round shifts the original ids by a further multiple of demoMax: with a maximum of
        // 500, station 7 becomes 507, then 1007, and rounds never collide. The WHERE clause copies
        // only the originals, so every round adds the same number of rows. The count takes in all
        // rows of the table, and whole rounds may overshoot it.
        for (int copy = 1; done && number("SELECT count(*) FROM SWStation") < kStations + 10; ++copy) {
            const QByteArray sql = "INSERT INTO SWStation (SWStationID, Name, Longitude, Latitude, CoordinateSystemID, "
                                   "StationGroupID, StationTypeID, CountyID, AccessModeID, SWQAccessModeID) SELECT "
                                   "SWStationID + "
                                   + QByteArray::number(copy * demoMax)
                                   + ", Name, Longitude, Latitude, CoordinateSystemID, StationGroupID, StationTypeID, "
                                     "CountyID, AccessModeID, SWQAccessModeID FROM SWStation WHERE SWStationID <= "
                                   + QByteArray::number(demoMax);
            done = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        sqlite3_close(db);
        return done;
    }
};

Service* g_service = nullptr;

// Callers must return when this is false, since the service's client and endpoint may not be
// there.
bool Ready(benchmark::State& state)
{
    if (!g_service || !g_service->ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return false;
    }
    return true;
}

void BM_DialogRefresh(benchmark::State& state)
{
    if (!Ready(state))
        return;
    BenchState app;
    // Declared after the state and before the dialog: the dialog keeps a pointer to this object,
    // and locals are destroyed in reverse order.
    ZSWStationData data;
    data.filterOptions.autoApply = 0;
    data.filterOptions.areaOn = 1;
    // The area filter finds its outline by the guid of the saved view that BenchState returns.
    data.filterOptions.areaKey = app.view.guid;
    SWStations dialog;
    dialog.m_pStationData = &data;
    dialog.initialize();
    qint64 listed = 0;
    // A refresh that lists fewer than half the stations (10,000 in a full run) is reported as an
    // error, so an empty or failed listing can't pass for a fast one.
    for (auto _ : state) {
        dialog.applyFiltersClicked();
        listed += dialog.table_filteredStations->rowCount();
        if (dialog.table_filteredStations->rowCount() < kStations / 2)
            state.SkipWithError(qPrintable("too few stations listed: " + dialog.textLabelFW->text()));
    }
    // The rows of all iterations together, divided by the measured time.
    state.counters["stations/s"] = benchmark::Counter(double(listed), benchmark::Counter::kIsRate);
}

// The same count and page texts through the bare client, each row split and
// its point put through the even-odd test.
void BM_BareClientPages(benchmark::State& state)
{
    if (!Ready(state))
        return;
    BenchState app;
    const XServiceContext context = XServiceContext::Current();
    DataServiceAccount account;
    account.userName = context.serviceUserName;
    account.password = context.servicePassword;
    account.userID = kDemoUserID;
    account.databaseName = "Quillmere";
    // A client of its own on the same endpoint, made before the timed loop starts.
    DataServiceClient client(g_service->endpoint);
    SWStationFilterQuery::Filters f;
    f.area = true;
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    // The lower left and upper right corners of the view are turned back into degrees, giving
    // south and west, then north and east, for the box in the query.
    XUtility::MapToGeodetic(app.view.left, app.view.top - app.view.height, kDatum, lat0, lon0, kDatum);
    XUtility::MapToGeodetic(app.view.left + app.view.width, app.view.top, kDatum, lat1, lon1, kDatum);
    f.west = lon0;
    f.south = lat0;
    f.east = lon1;
    f.north = lat1;
    // The condition and the count are worked out once, ahead of the loop; what is timed is the
    // page requests, the splitting and the point test.
    const QString where = SWStationFilterQuery::Where(f, ZSWStationData::BuildStationAccessCondition());
    const int count = app.IntValue(SWStationFilterQuery::CountSql(where));
    const ZPolygon2D& outline = app.view.outline;
    qint64 listed = 0;
    for (auto _ : state) {
        const int listedCount = qMin(count, SWStationFilterQuery::MaxStationCount);
        QStringList ids, names;
        // Row numbers are 1-based and inclusive. With pages of 1,000 and 2,500 stations the
        // requests are 1-1000, 1001-2000 and 2001-2500, the last one asking for 500 rows. A count
        // of zero or less sends no request.
        for (int first = 1; first <= listedCount; first += SWStationFilterQuery::PageSize) {
            const int last = qMin(listedCount, first + SWStationFilterQuery::PageSize - 1);
            QByteArray payload;
            if (client.GetMappedListGZip(account, SWStationFilterQuery::PageSql(where, first, last),
                                         SWStationFilterQuery::PageRowsSql(last - first + 1), &payload)
                != DataServiceClient::Outcome::Ok) {
                state.SkipWithError("page request failed");
                break;
            }
            // Each row has two fields, the id and a text of five parts joined by '~'; the name is
            // part 0, the longitude part 2 and the latitude part 4. A row with another number of
            // parts is passed over, as the return leaves only the callback.
            LookupListPayload::ReadEntries(payload, 2, [&](const QList<QByteArray>& fields) {
                const QList<QByteArray> parts = fields.value(1).split('~');
                if (parts.size() != 5)
                    return;
                double x = 0, y = 0;
                XUtility::GeodeticToMap(parts[4].toDouble(), parts[2].toDouble(), kDatum, x, y, kDatum);
                if (XUtility::IsPointInPolygon(outline, ZPoint2D(x, y))) {
                    ids << QString::fromLatin1(fields.value(0));
                    names << QString::fromUtf8(parts[0]);
                }
            });
        }
        listed += ids.size();
        benchmark::DoNotOptimize(names);
    }
    state.counters["stations/s"] = benchmark::Counter(double(listed), benchmark::Counter::kIsRate);
}

} // namespace

// The fixed iteration count and the real-time setting both become part of the benchmark's
// registered name, which the pair below has to spell in the same way.
BENCHMARK(BM_DialogRefresh)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
BENCHMARK(BM_BareClientPages)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
// The variable exists so that the call runs during static initialisation, before main.
static const bool qmx_bench_pair_swstationfilter =
    qmxbench::ComparePair("BM_DialogRefresh/" + qmxbench::IterationsName(5) + "/real_time",
                          "BM_BareClientPages/" + qmxbench::IterationsName(5) + "/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    // The dialog's widgets need a GUI application, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Built after the application object and destroyed before it; g_service points here only while
    // the benchmarks run.
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    g_service = nullptr;
    return rc;
}
