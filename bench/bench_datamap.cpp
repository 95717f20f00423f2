// Data maps: (a) a 50,000-site map of level elevations downloaded through the
// local data service (the count and 50 pages of 1000 sites, kept as records
// in map coordinates) against plain SQLite running the same aggregate query
// on the service's database file; beside them the floor the SOAP operation
// forces, each required stage once, plainly, timed apart: the aggregate
// query, the envelope write of the rows (one per page), and their parse into
// records (the reply read back, each site converted to map coordinates).
// Goal: at most 1.3 times the floor. (b) ClassIndexOf over 10^6 values in
// 50 classes against std::upper_bound over the class bounds giving the same
// answers (a value on an inner bound in the lower class, a class switched
// off holding nothing), checked equal before the timing; goal at most
// 1.2 times.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxbenchtimed.h"
#include "qmxtest.h"

#include "data/xutility.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/zdm.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"

#include "soapH.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>
#include <vector>

namespace {

const int kAgencyUser = 5; // sees every well
const int kSites = qmxbench::Size(50000, 2000);
const int kValues = qmxbench::Size(1000000, 10000);
// Site and well ids run upward from here without gaps, and each well shares its site's id.
const int kFirstWell = 200001;
const int kPage = 1000;

// Runs SQL that returns nothing of interest and prints SQLite's message on failure. The message is
// allocated by SQLite and must go back through sqlite3_free, which accepts null.
bool Exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", message ? message : "?");
    sqlite3_free(message);
    return ok;
}

// The period is the one RunAggregate binds before it adds its seconds, and it holds all three
// level dates of every well.
class BenchState : public XDataMapsState
{
public:
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        *start = QDateTime(QDate(2031, 1, 1), QTime(0, 0));
        *end = QDateTime(QDate(2031, 12, 31), QTime(23, 0));
        return true;
    }
};

// The map's box: where only the benchmark's wells lie.
const double kBox[4] = {-116.0, -113.0, 34.0, 37.0};

// Owns everything the service benchmarks need. A step that fails leaves ok false instead of
// stopping the program, so those benchmarks report an error while the class search benchmarks can
// still run.
struct Setup
{
    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    BenchState state;
    bool ok = false;

    Setup()
    {
        if (!qmxbench::StartDataService(server) || !server.SignIn(QStringLiteral("agency"), QStringLiteral("agency-quillmere")))
            return;
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        DataServiceClient* c = client.get();
        // The provider captures the bare client pointer, so it may be called only while the client
        // lives. The destructor therefore removes the provider before it resets the client.
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kAgencyUser;
            context.client = c;
            return context;
        });
        XDataMapsState::Install(&state);
        ok = WriteWells();
    }
    // Undoes the constructor in reverse: the state and provider first, then the client, and the
    // server last. It also runs after a constructor that returned early, when the client is still
    // null.
    ~Setup()
    {
        XDataMapsState::Install(nullptr);
        XServiceContext::SetProvider(nullptr);
        client.reset();
        server.Stop();
    }

    // Open wells on a grid in the box, three levels each in 2031.
    bool WriteWells()
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(server.DatabasePath().toUtf8().constData(), &db) != SQLITE_OK)
            return false;
        // The service works on the same file, so a lock held elsewhere is waited for up to a
        // minute instead of failing at once.
        sqlite3_busy_timeout(db, 60000);
        // One transaction covers all rows. Without it SQLite would commit every insert separately,
        // which is far slower, and a failure halfway would leave some of the wells behind.
        bool done = Exec(db, "BEGIN");
        // The statements start as null because a failed prepare skips the ones after it, and
        // sqlite3_finalize does nothing on null.
        sqlite3_stmt* site = nullptr;
        sqlite3_stmt* well = nullptr;
        sqlite3_stmt* level = nullptr;
        done = done
               && sqlite3_prepare_v2(db, "INSERT INTO WellSite (WellSiteID, OwnerOrganizationID, Longitude, Latitude, "
                                         "AccessModeID) VALUES (?1, 1, ?2, ?3, 1)",
                                     -1, &site, nullptr)
                      == SQLITE_OK
               && sqlite3_prepare_v2(db, "INSERT INTO Well (WellID, WellName, WellSiteID, AccessModeID, LengthUnitID) "
                                         "VALUES (?1, ?2, ?1, 1, 85)",
                                     -1, &well, nullptr)
                      == SQLITE_OK
               && sqlite3_prepare_v2(db, "INSERT INTO GroundwaterElevation (WellID, MeasurementDateTime, GWLElevation, "
                                         "Depth) VALUES (?1, ?2, ?3, ?4)",
                                     -1, &level, nullptr)
                      == SQLITE_OK;
        // The smallest square grid that holds all sites: for 50,000 it is 224, as 223 * 223 is
        // only 49,729.
        const int side = int(std::ceil(std::sqrt(double(kSites))));
        for (int i = 0; done && i < kSites; ++i) {
            const int id = kFirstWell + i;
            sqlite3_bind_int(site, 1, id);
            // The column is i % side and the row i / side. Offsets start at 0.1 and stay below
            // 2.9, so each site lies strictly inside the 3 degree box and the expected count is
            // exactly kSites.
            sqlite3_bind_double(site, 2, kBox[0] + 0.1 + 2.8 * (i % side) / side);
            sqlite3_bind_double(site, 3, kBox[2] + 0.1 + 2.8 * (i / side) / side);
            done = sqlite3_step(site) == SQLITE_DONE;
            // A statement has to be reset before it can be bound and run again for the next site.
            sqlite3_reset(site);
            const QByteArray name = "Bench well " + QByteArray::number(id);
            sqlite3_bind_int(well, 1, id);
            sqlite3_bind_text(well, 2, name.constData(), name.size(), SQLITE_TRANSIENT);
            done = done && sqlite3_step(well) == SQLITE_DONE;
            sqlite3_reset(well);
            // Months 3, 6 and 9 give the dates 2031-03-15, 2031-06-15 and 2031-09-15. The single
            // leading zero is enough as long as the month stays below 10.
            for (int m = 0; done && m < 3; ++m) {
                const QByteArray when = "2031-0" + QByteArray::number(3 + 3 * m) + "-15 10:00:00";
                sqlite3_bind_int(level, 1, id);
                sqlite3_bind_text(level, 2, when.constData(), when.size(), SQLITE_TRANSIENT);
                // Levels lie between 100 and 299; the first well gets 100, 103 and 106.
                sqlite3_bind_double(level, 3, 100 + (i * 7 + m * 3) % 200);
                sqlite3_bind_double(level, 4, 20 + (i + m) % 50);
                done = sqlite3_step(level) == SQLITE_DONE;
                sqlite3_reset(level);
            }
        }
        // sqlite3_close refuses to close a connection that still has open statements, so they are
        // finalized on the failure path too.
        sqlite3_finalize(site);
        sqlite3_finalize(well);
        sqlite3_finalize(level);
        // Exec stands first so that the rollback runs even when done is already false; the second
        // operand then keeps the result false.
        done = Exec(db, done ? "COMMIT" : "ROLLBACK") && done;
        sqlite3_close(db);
        return done;
    }
};

Setup* g_setup = nullptr;

// The aggregate a plain program would run on the service's file: per well
// of the box, its levels of the period.
const char* const kAggregate =
    "SELECT w.WellID, w.WellName, ws.Longitude, ws.Latitude, avg(g.GWLElevation), min(g.GWLElevation), "
    "max(g.GWLElevation), count(g.GWLElevation), w.LengthUnitID, w.MinPerforatedDepth, w.MaxPerforatedDepth "
    "FROM GroundwaterElevation AS g JOIN Well AS w ON w.WellID = g.WellID JOIN WellSite AS ws ON "
    "ws.WellSiteID = w.WellSiteID WHERE g.MeasurementDateTime >= ?1 AND g.MeasurementDateTime <= ?2 AND "
    "ws.Longitude >= ?3 AND ws.Longitude <= ?4 AND ws.Latitude >= ?5 AND ws.Latitude <= ?6 "
    "GROUP BY w.WellID ORDER BY w.WellID";

// One result row, with fields in the order of the columns in kAggregate. RunAggregate fills it by
// position, so the two must change together.
struct Row
{
    int id;
    QByteArray name;
    double lon, lat, avg, min, max;
    int n, unit;
    double p0, p1;
};

// Runs the aggregate; false when it failed.
bool RunAggregate(sqlite3* db, int iteration, std::vector<Row>* rows)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, kAggregate, -1, &st, nullptr) != SQLITE_OK)
        return false;
    // The end moves by one second per iteration, so iteration 1 asks up to 23:00:01. The last
    // level is from September, so the rows found stay the same. Comparing dates as text works
    // because every field has a fixed width.
    const QByteArray to = QDateTime(QDate(2031, 12, 31), QTime(23, 0)).addSecs(iteration)
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              .toUtf8();
    sqlite3_bind_text(st, 1, "2031-01-01 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, to.constData(), to.size(), SQLITE_TRANSIENT);
    for (int i = 0; i < 4; ++i)
        sqlite3_bind_double(st, 3 + i, kBox[i]);
    // Clearing keeps the capacity, so later iterations do not pay again for growing the vector.
    rows->clear();
    int rc;
    // The loop ends on any code other than a row. Only SQLITE_DONE means the result is complete;
    // after an error the rows read so far remain, but the function returns false.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // SQLite's text pointer holds only until the next step, so the name is copied into the
        // row. A null name becomes an empty one, and a null perforation depth becomes -999999.0.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        rows->push_back({sqlite3_column_int(st, 0), QByteArray(text ? text : ""), sqlite3_column_double(st, 2),
                         sqlite3_column_double(st, 3), sqlite3_column_double(st, 4), sqlite3_column_double(st, 5),
                         sqlite3_column_double(st, 6), sqlite3_column_int(st, 7), sqlite3_column_int(st, 8),
                         sqlite3_column_type(st, 9) == SQLITE_NULL ? -999999.0 : sqlite3_column_double(st, 9),
                         sqlite3_column_type(st, 10) == SQLITE_NULL ? -999999.0 : sqlite3_column_double(st, 10)});
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Shared by the three benchmarks that query the wells and raised before each use, so no two
// iterations in the process ask for the same period end.
int g_iteration = 0;

void BM_DataMapThroughService(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the local data service or the benchmark wells could not be set up");
        return;
    }
    for (auto _ : state) {
        ZDM map;
        map.dataType = 8;
        map.minLongitude = kBox[0];
        map.maxLongitude = kBox[1];
        map.minLatitude = kBox[2];
        map.maxLatitude = kBox[3];
        map.showProgress = false;
        // A question of its own every time: nothing the service kept of an
        // earlier one answers it.
        map.periodEnd = map.periodEnd.addSecs(++g_iteration);
        // The count is checked inside the loop because a download that came back short would be
        // timed as a fast one.
        if (!map.LoadData() || map.records.size() != kSites) {
            state.SkipWithError("the map did not download every site");
            return;
        }
        benchmark::DoNotOptimize(map.records.last().mapX);
    }
}

void BM_SqliteAggregate(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the benchmark wells could not be set up");
        return;
    }
    std::vector<Row> rows;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Opening and closing are part of the timed work, so each iteration starts with a new
        // connection and an empty page cache of its own.
        sqlite3_open_v2(g_setup->server.DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(db, 60000);
        const bool ok = RunAggregate(db, ++g_iteration, &rows);
        sqlite3_close(db);
        if (!ok || int(rows.size()) != kSites) {
            state.SkipWithError("the aggregate did not find every site");
            return;
        }
    }
}

using qmxbench::Timed;

// Adds up the stages that the SOAP operation cannot avoid and reports that sum as the iteration's
// time. Whatever runs outside Timed, such as opening the database or freeing the contexts, is left
// out.
void BM_DataMapFloor(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the benchmark wells could not be set up");
        return;
    }
    double query = 0, write = 0, parse = 0, bytes = 0;
    std::vector<Row> rows;
    for (auto _ : state) {
        double q = 0, w = 0, p = 0;
        sqlite3* db = nullptr;
        sqlite3_open_v2(g_setup->server.DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(db, 60000);
        const bool ok = Timed(&q, [&] { return RunAggregate(db, ++g_iteration, &rows); });
        sqlite3_close(db);
        if (!ok || int(rows.size()) != kSites) {
            state.SkipWithError("the aggregate did not find every site");
            return;
        }
        QList<DataMappingRecord> records;
        // Works page by page: 50 pages for 50,000 sites. The qMin below would shorten the last
        // page if the count were not a multiple of kPage.
        for (int first = 0; first < kSites; first += kPage) {
            soap* out = soap_new();
            std::ostringstream text;
            Timed(&w, [&] {
                _ns1__GetDataMapResponse response;
                // The array, the records and the copied names belong to the context, so the
                // response on the stack need not free them. They live until soap_destroy and
                // soap_end.
                response.GetDataMapResult = soap_new_ns1__ArrayOfDataMappingRecord(out, -1);
                const int end = qMin(kSites, first + kPage);
                for (int i = first; i < end; ++i) {
                    const Row& r = rows[size_t(i)];
                    auto* e = soap_new_ns1__DataMappingRecord(out, -1);
                    e->ID = r.id;
                    e->longitude = r.lon;
                    e->latitude = r.lat;
                    e->average = r.avg;
                    e->minValue = r.min;
                    e->maxValue = r.max;
                    e->SiteName = soap_strdup(out, r.name.constData());
                    e->valueCount = r.n;
                    e->LengthUnitID = r.unit;
                    e->minPerforation = r.p0;
                    e->maxPerforation = r.p1;
                    response.GetDataMapResult->DataMappingRecord.push_back(e);
                }
                // Sends the envelope into the string stream instead of a connection, so no network
                // time is counted.
                out->os = &text;
                soap_write__ns1__GetDataMapResponse(out, &response);
            });
            // The string is a copy independent of the context, which can therefore be freed before
            // the parse starts.
            const std::string xml = text.str();
            bytes += double(xml.size());
            // The order matters: soap_destroy deletes the C++ objects, soap_end the remaining
            // data, and soap_free the context they hang on.
            soap_destroy(out);
            soap_end(out);
            soap_free(out);
            soap* in = soap_new();
            std::istringstream source(xml);
            const bool parsed = Timed(&p, [&] {
                in->is = &source;
                _ns1__GetDataMapResponse reply;
                if (soap_read__ns1__GetDataMapResponse(in, &reply) != SOAP_OK || !reply.GetDataMapResult)
                    return false;
                // Each record takes its own copy of the text, because the parsed elements
                // disappear with the context at the end of the page.
                for (const ns1__DataMappingRecord* e : reply.GetDataMapResult->DataMappingRecord) {
                    DataMappingRecord r;
                    r.siteID = e->ID;
                    r.siteIDText = QString::number(e->ID);
                    r.siteName = QString::fromUtf8(e->SiteName);
                    r.latitude = e->latitude;
                    r.longitude = e->longitude;
                    r.average = e->average;
                    r.minimum = e->minValue;
                    r.maximum = e->maxValue;
                    r.valueCount = e->valueCount;
                    r.lengthUnitID = e->LengthUnitID;
                    r.minPerforation = e->minPerforation;
                    r.maxPerforation = e->maxPerforation;
                    // A result other than 0 counts as a failure and ends the whole benchmark, so
                    // no record with unset map coordinates is kept.
                    if (XUtility::GeodeticToMap(r.latitude, r.longitude, QStringLiteral("WGE"), r.mapX, r.mapY,
                                                QStringLiteral("WGE"))
                        != 0)
                        return false;
                    records.append(r);
                }
                return true;
            });
            // Freed before the result is looked at, so the early return below leaks nothing.
            soap_destroy(in);
            soap_end(in);
            soap_free(in);
            if (!parsed) {
                state.SkipWithError("a page did not parse");
                return;
            }
        }
        if (records.size() != kSites) {
            state.SkipWithError("the floor did not make every record");
            return;
        }
        // The stage times are in milliseconds, while SetIterationTime expects seconds.
        state.SetIterationTime((q + w + p) / 1e3);
        query += q;
        write += w;
        parse += p;
    }
    // Turns a total over all iterations into a mean per iteration, so the counters can be compared
    // with the reported time.
    const auto perRun = [&](double value) { return benchmark::Counter(value / double(state.iterations())); };
    state.counters["query_ms"] = perRun(query);
    state.counters["envelope_ms"] = perRun(write);
    state.counters["parse_ms"] = perRun(parse);
    state.counters["reply_MB"] = perRun(bytes / 1e6);
}

// 50 classes over 0-100, one of them switched off, and values spread over
// them and a little beyond; one value in about 200 lies on a bound.
struct ClassedValues
{
    ZDM map;
    std::vector<double> values;
    std::vector<double> bounds;
    std::vector<char> on;
    ClassedValues()
    {
        map.entireSpanClasses.Classes.clear();
        map.entireSpanClasses.ClassVisible.clear();
        // Runs to 50 inclusive, because 50 classes need 51 bounds. Class k reaches from 2k to 2k +
        // 2, and the map and the plain vector get the same bounds.
        for (int i = 0; i <= 50; ++i) {
            map.entireSpanClasses.Classes.insert(i * 2.0, QColor(i * 5, 0, 0));
            bounds.push_back(i * 2.0);
        }
        for (int i = 0; i < 50; ++i) {
            // Class 17, from 34 to 36, is the one switched off, in the map and in the plain copy
            // alike.
            map.entireSpanClasses.ClassVisible << (i != 17);
            on.push_back(i != 17);
        }
        values.reserve(size_t(kValues));
        for (int i = 0; i < kValues; ++i)
            values.push_back(double((i * 7919) % 10300) / 100.0 - 1.0);
    }
};

long long SumOfOurs(const ClassedValues& c)
{
    long long sum = 0;
    for (double v : c.values)
        sum += c.map.ClassIndexOf(v);
    return sum;
}

// The plain way to the same answer: std::upper_bound finds the class whose
// bounds hold the value; a value on an inner bound belongs to the lower
// class, the highest bound closes the last class, and a class switched off
// holds nothing.
long long SumOfUpperBound(const ClassedValues& c)
{
    long long sum = 0;
    const auto begin = c.bounds.begin(), end = c.bounds.end();
    const int last = int(c.bounds.size()) - 1;
    for (double v : c.values) {
        const auto it = std::upper_bound(begin, end, v);
        // The class starts at the last bound not above the value. For 5 the search stops at 6,
        // index 3, so k is 2, the class from 4 to 6. A value below 0 gives -1.
        int k = int(it - begin) - 1;
        // For 4 the search also gives 2, and the step back yields class 1, from 2 to 4. At 100 it
        // turns 50 into 49, the last class. The test k > 0 keeps 0 itself in class 0.
        if (k > 0 && v == c.bounds[size_t(k)])
            --k;
        // The range tests must come before the lookup in on, which has only 50 entries. A value
        // above 100 still has k = 50 here and becomes -1, as does 35 in the class switched off.
        if (k < 0 || k >= last || !c.on[size_t(k)])
            k = -1;
        sum += k;
    }
    return sum;
}

// Built on the first call and kept, so both benchmarks and all their repeated runs search the same
// values, and building them stays outside the timed loops.
const ClassedValues& Classed()
{
    static const ClassedValues c;
    return c;
}

void BM_ClassIndexOf(benchmark::State& state)
{
    const ClassedValues& c = Classed();
    // Both totals are computed once before the loop, so the check costs no measured time. If they
    // differ, the run ends with an error instead of a time.
    if (SumOfOurs(c) != SumOfUpperBound(c)) {
        state.SkipWithError("ClassIndexOf and the plain search disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SumOfOurs(c));
}

void BM_UpperBound(benchmark::State& state)
{
    const ClassedValues& c = Classed();
    if (c.values.empty()) {
        state.SkipWithError("no values to classify");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SumOfUpperBound(c));
}

} // namespace

// Wall time is measured because the CPU time of this process would leave out the time spent
// waiting for the service.
BENCHMARK(BM_DataMapThroughService)->Iterations(qmxbench::Iterations(3))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteAggregate)->Iterations(qmxbench::Iterations(3))->UseRealTime()->Unit(benchmark::kMillisecond);
// Its time is the sum of the stages' CPU times.
BENCHMARK(BM_DataMapFloor)->Iterations(qmxbench::Iterations(3))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassIndexOf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpperBound)->Unit(benchmark::kMillisecond);
// The names must match what the library builds from the registrations above, including the
// suffixes for the fixed iteration count and the clock. Initializing a static makes the call run
// before main.
static const bool qmx_bench_pair_service =
    qmxbench::ComparePair("BM_DataMapThroughService/" + qmxbench::IterationsName(3) + "/real_time",
                          "BM_SqliteAggregate/" + qmxbench::IterationsName(3) + "/real_time");
// The floor is registered with manual time, so its name ends differently from the service
// benchmark's.
static const bool qmx_bench_pair_floor =
    qmxbench::ComparePair("BM_DataMapThroughService/" + qmxbench::IterationsName(3) + "/real_time",
                          "BM_DataMapFloor/" + qmxbench::IterationsName(3) + "/manual_time");
QMX_BENCH_COMPARE(BM_ClassIndexOf, BM_UpperBound);

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    // Built after the application and destroyed before it. The global pointer is cleared while the
    // setup still exists, so it is never left pointing at a destroyed object.
    Setup setup;
    g_setup = &setup;
    const int rc = qmxbench::Main(argc, argv);
    g_setup = nullptr;
    return rc;
}
