// The water-parameter viewer applying an analyte to 200 stations with 500
// results each, already in the local cache store: from Analyte_Clicked to
// the chart drawn into a 1600 x 800 picture, against reading the same
// records from the cache (each station's retriever: its freshness question
// to the local data service and its cached blob) and handing them to bare
// QwtPlotCurves drawn the same way. The service requests and downloads are
// counted per station on both sides. Goal: at most 1.5 times the plain.
#include "charts/chartoptions.h"
#include "charts/xplotcurve.h"
#include "layers/surfacewater/xswqplot.h"
#include "layers/surfacewater/xswqviewerdialog.h"
#include "qmxbenchservice.h"
#include "service/dbswqdata.h"
#include "store/objectstore.h"
#include "swviewerfixture.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

#include "qmxbench.h"

namespace {

// Times the water-parameter viewer against bare Qwt curves fed from the same local cache. Fixture
// starts the data service, writes synthetic samples straight into its database and sets up the
// client, environment, cache store and retrievers that both benchmarks share through g_fixture.
// Each benchmark fills the cache before timing, resets the client's counters, then repeats read,
// plot and Draw. PerStation turns the counters into figures per station, and a mismatch in curves
// or points marks the run as failed. main must keep the Fixture alive around the benchmark run,
// and inside the life of the QApplication.
int Stations()
{
    return qmxbench::Size(200, 10);
}

// AddResults leaves room for 1000 sample ids per station, so a figure above 1000 would make ids of
// neighbouring stations collide. With 200 stations, 500 results give 100,000 points per pass.
int Results()
{
    return qmxbench::Size(500, 50);
}

// The id and the name below must denote the same analyte: the id goes into the inserted rows and
// the plain reads, the name selects the entry in the viewer's combo box.
const int kAnalyte = 25; // the demo's nitrate
const char* const kAnalyteName = "Nitrate as N";

// Counts what reaches the service: questions (SQL content) and record
// downloads of water-quality results.
class CountingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;

    // Each override counts before it forwards, so a request that fails is counted too, and the
    // base class's outcome is passed on unchanged.
    Outcome getContent(const DataServiceAccount& account, const QByteArray& content, int nValues,
                       QStringList* rows) override
    {
        ++requests;
        return DataServiceClient::getContent(account, content, nValues, rows);
    }
    Outcome getContentClearCode(const DataServiceAccount& account, const QByteArray& content, int nValues,
                                QStringList* rows) override
    {
        ++requests;
        return DataServiceClient::getContentClearCode(account, content, nValues, rows);
    }
    // Asking for the record count is what raises downloads. The blocks fetched below by start and
    // size raise requests alone, so a set read in several blocks after one count is still one
    // download.
    Outcome GetNumberofSWQRecords(const DataServiceAccount& account, int stationID, int analyteID,
                                  int* count) override
    {
        ++requests;
        ++downloads;
        return DataServiceClient::GetNumberofSWQRecords(account, stationID, analyteID, count);
    }
    Outcome GetSWQRecordsGZip2(const DataServiceAccount& account, int stationID, int analyteID, int start,
                               int size, QByteArray* payload) override
    {
        ++requests;
        return DataServiceClient::GetSWQRecordsGZip2(account, stationID, analyteID, start, size, payload);
    }
    // Called right before a timed loop, so that filling the cache stays out of the reported
    // figures.
    void Reset() { requests = downloads = 0; }

    int requests = 0;
    int downloads = 0;
};

// The first stations of the demo without samples, made open to everyone,
// each with a sample
// every fortnight from 1990 and one result of the analyte per sample.
bool AddResults(const QString& database, int stations, int results, QStringList* ids)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(database.toUtf8().constData(), &db) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed on this path as
        // well.
        sqlite3_close(db);
        return false;
    }
    // The service is already running on this database, so a lock it holds is waited for, up to 10
    // seconds, instead of failing the statement at once.
    sqlite3_busy_timeout(db, 10000);
    // Stations that already have samples are left out, because their extra results would upset the
    // exact point count checked later. The ordering makes the choice repeatable.
    const QByteArray pick = QStringLiteral("SELECT SWStationID FROM SWStation WHERE SWStationID NOT IN "
                                           "(SELECT SWStationID FROM SWSample) ORDER BY SWStationID LIMIT %1")
                                .arg(stations)
                                .toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, pick.constData(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            *ids << QString::number(sqlite3_column_int(statement, 0));
    sqlite3_finalize(statement);
    const QString list = ids->join(QLatin1Char(','));
    // The order matters: the results are selected from the samples that the second statement
    // inserts. For station 12 and i = 3 the sample id is 800012003, dated 42 days after the start,
    // 1990-02-12; its result is 2 + 41 * 0.1 = 6.1, since the id leaves 41 when divided by 97. The
    // recursion stops at results - 1, so counting from 0 gives exactly that many samples.
    const QStringList statements = {
        QStringLiteral("UPDATE SWStation SET AccessModeID = 1, SWQAccessModeID = 1, DataTrackingID = NULL, "
                       "LastUpdateSWQ = '2020-01-01 00:00:00' WHERE SWStationID IN (%1)")
            .arg(list),
        QStringLiteral("WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i < %1) "
                       "INSERT INTO SWSample (ID, SWStationID, SampleDate, IsFieldDuplicate, DataTrackingID) "
                       "SELECT 800000000 + s.SWStationID * 1000 + i, s.SWStationID, "
                       "datetime('1990-01-01', '+' || (i * 14) || ' days'), 0, NULL "
                       "FROM d, SWStation AS s WHERE s.SWStationID IN (%2)")
            .arg(results - 1)
            .arg(list),
        QStringLiteral("INSERT INTO SWSampleResult (ID, SWSampleID, AnalyteID, IsDubious, ConvertedResultValue, "
                       "ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, SourceOrganizationID, "
                       "ResultCode, DocNo) "
                       "SELECT ID, ID, %1, 0, 2 + (ID % 97) * 0.1, 0.1, 0, 1, 1, CASE WHEN ID % 50 = 0 THEN 1 "
                       "ELSE 0 END, CAST(ID % 1000 AS TEXT) FROM SWSample WHERE ID >= 800000000")
            .arg(kAnalyte),
    };
    // Too few free stations count as failure, and the chain below then runs no statement; it also
    // stops at the first one that fails.
    bool ok = ids->size() == stations;
    for (const QString& sql : statements)
        ok = ok && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

struct Fixture
{
    qmxtest::DataService server;
    std::unique_ptr<CountingClient> client;
    std::unique_ptr<swviewer::Environment> environment;
    QTemporaryDir dir;
    std::unique_ptr<ObjectStore> cache;
    std::unique_ptr<qmxtest::Retrievers> retrievers;
    QStringList ids;
    bool ok = false;

    // An early return leaves ok false and the pointers null; the benchmarks test ok before they
    // touch anything else.
    Fixture()
    {
        if (!qmxbench::StartDataService(server) || !AddResults(server.DatabasePath(), Stations(), Results(), &ids))
            return;
        client = std::make_unique<CountingClient>(server.Endpoint());
        environment = std::make_unique<swviewer::Environment>(client.get());
        cache = std::make_unique<ObjectStore>(dir.filePath(QStringLiteral("QMXCache")));
        cache->CreateTable(DBSWQData::CacheTable());
        // The lambda captures the bare pointer, not the owner, so the store has to outlive the
        // retrievers.
        ObjectStore* store = cache.get();
        retrievers = std::make_unique<qmxtest::Retrievers>([store](RetrieverContext& c) { c.cacheStore = store; });
        ok = true;
    }
    // Members would otherwise go in reverse order of declaration, which would end the environment
    // after the cache and its folder. Both users go first here; the store, the folder, the client
    // and the server follow.
    ~Fixture()
    {
        retrievers.reset();
        environment.reset();
    }
};

// Benchmark functions receive only their state, so the fixture reaches them through this pointer.
// It is null outside the fixture's life.
Fixture* g_fixture = nullptr;

void Draw(QwtPlot* plot, QImage* image)
{
    // A new QImage has undefined pixels, and later passes would draw over the previous chart.
    image->fill(Qt::white);
    QPainter painter(image);
    QwtPlotRenderer().render(plot, &painter, QRectF(0, 0, image->width(), image->height()));
}

void PerStation(benchmark::State& state, const CountingClient& client)
{
    // With 5 iterations over 200 stations the divisor is 1000, so 1000 requests show as 1 per
    // station. Downloads stay a plain total, so that even a single one is visible.
    const double fetches = double(state.iterations()) * Stations();
    state.counters["service requests per station"] = client.requests / fetches;
    state.counters["downloads"] = client.downloads;
    state.counters["stations"] = Stations();
}

void BM_SWQViewerApplyAnalyte(benchmark::State& state)
{
    if (!g_fixture || !g_fixture->ok) {
        state.SkipWithError("quillmere-dataservice did not start or take the results");
        return;
    }
    XSWStationItem* item = g_fixture->environment->Collection(g_fixture->ids);
    if (!item) {
        state.SkipWithError("no collection");
        return;
    }
    // The options must be set before the dialog is built, because opening it already charts the
    // analyte they name.
    chartOptions& o = item->StationData()->waterParameterChartOptions;
    o.propertyCode = QString::fromLatin1(kAnalyteName);
    o.xRangeMode = 1;
    // Opening applies the analyte once: every station's results go into the
    // cache store.
    XSWQViewerDialog viewer(nullptr, item, Qt::Window);
    // findText gives -1 when the name is missing. The curve count also proves that the opening
    // pass charted each station before timing starts.
    const int index = viewer.cbAnalyte->findText(QString::fromLatin1(kAnalyteName));
    if (index < 0 || viewer.curves.size() != Stations()) {
        state.SkipWithError("the viewer did not chart the analyte at every station");
        return;
    }
    XSWQPlot* chart = viewer.Chart();
    chart->resize(1600, 800);
    QImage image(1600, 800, QImage::Format_ARGB32);
    g_fixture->client->Reset();
    for (auto _ : state) {
        viewer.Analyte_Clicked(index);
        Draw(chart, &image);
    }
    if (viewer.curves.size() != Stations())
        state.SkipWithError("the viewer lost curves");
    PerStation(state, *g_fixture->client);
}

void BM_CacheToBareCurves(benchmark::State& state)
{
    if (!g_fixture || !g_fixture->ok) {
        state.SkipWithError("quillmere-dataservice did not start or take the results");
        return;
    }
    const QStringList& ids = g_fixture->ids;
    // Warm, as the viewer left it.
    for (const QString& id : ids)
        DBSWQData(id.toInt(), kAnalyte).run();
    QImage image(1600, 800, QImage::Format_ARGB32);
    g_fixture->client->Reset();
    int points = 0;
    for (auto _ : state) {
        QwtPlot plot;
        // Without this, attaching a curve could trigger a replot of its own.
        plot.setAutoReplot(false);
        plot.resize(1600, 800);
        // The bounds start inverted, so the first sample replaces all four.
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        points = 0;
        for (const QString& id : ids) {
            DBSWQData records(id.toInt(), kAnalyte);
            records.run();
            QVector<QPointF> samples;
            samples.reserve(records.Records.size());
            for (const SWQRecord& r : qAsConst(records.Records)) {
                // Sample times are in milliseconds; the plot's axis takes seconds.
                samples << QPointF(r.SampleDateTime / 1000.0, r.Result);
                x0 = qMin(x0, samples.back().x());
                x1 = qMax(x1, samples.back().x());
                y0 = qMin(y0, samples.back().y());
                y1 = qMax(y1, samples.back().y());
            }
            points += samples.size();
            auto* curve = new QwtPlotCurve(id);
            curve->setSamples(samples);
            // The plot owns attached curves and deletes them when it is destroyed at the end of
            // the pass.
            curve->attach(&plot);
        }
        plot.setAxisScale(QwtPlot::xBottom, x0, x1);
        plot.setAxisScale(QwtPlot::yLeft, y0, y1);
        // setAxisScale only stores the bounds; updateAxes builds the scale divisions from them,
        // which a replot would otherwise do.
        plot.updateAxes();
        Draw(&plot, &image);
    }
    if (points != Stations() * Results())
        state.SkipWithError("the cache did not give every result");
    PerStation(state, *g_fixture->client);
}

} // namespace

BENCHMARK(BM_SWQViewerApplyAnalyte)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5));
BENCHMARK(BM_CacheToBareCurves)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5));
// The names must match the registered ones including the iteration suffix, so the 5 here has to
// change together with the two lines above.
static const bool kApplyPair = qmxbench::ComparePair("BM_SWQViewerApplyAnalyte/" + qmxbench::IterationsName(5),
                                                     "BM_CacheToBareCurves/" + qmxbench::IterationsName(5));

int main(int argc, char** argv)
{
    // The platform has to be chosen before QApplication is constructed. A value already set is
    // kept, so the run can be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    XSWStationFolder::Register();
    int rc = 0;
    {
        Fixture fixture;
        g_fixture = &fixture;
        rc = qmxbench::Main(argc, argv);
        g_fixture = nullptr;
    }
    return rc;
}
