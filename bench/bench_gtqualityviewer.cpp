// The GeoTracker quality viewer applying a parameter to 500 selected wells
// of 300 results each (50 in a smoke run) through the local data service:
// the parameter and unit list batches, the results of every well fetched
// anew (a count and one page each), a curve per well in the chosen unit and
// the axes. Against the plain work the per-well requests leave: the bare
// client sending the same two batches and the same count and page requests,
// the pages unpacked with zlib and read with QDataStream, and bare
// QwtPlotCurves of the same rows attached to a bare QwtPlot; and the bare
// calls alone as the floor. The service calls are counted per well; the
// sizes 50 and 500 show them growing linearly. Goal: at most 1.3 times the
// plain work.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "data/xutility.h"
#include "layers/geotracker/gtgwqlists.h"
#include "layers/geotracker/xgtgwqviewerdialog.h"
#include "layers/geotracker/xgtwellfolder.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "service/dataserviceclient.h"
#include "service/dbgtgwqdata.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"
#include "tree/xobjectlist.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QApplication>
#include <QComboBox>
#include <QDataStream>

#include <atomic>
#include <memory>

namespace {

const int kDemoUserID = 2;
const int kMostWells = qmxbench::Size(500, 50);
// 300 results divide evenly by both 5 and 6, so each seeded well gets the same mix: 60 rows in
// MG/L, 240 in UG/L and 50 non-detects. The number also has to stay at or below 1,000 for
// PlainWork's single page to hold a whole well.
const int kResults = 300;
// The seeding SQL, Wells() and PlainWork all number wells upward from here; they have to agree, or
// a well would have no results to fetch.
const int kFirstWell = 4000000;
const QString kAnalyte = QStringLiteral("BENZENE");

// The client, counting every call the viewer and the plain side make.
class CountingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    // Atomic, so increments from several threads are not lost. The benchmarks that report calls
    // set it to 0 just before their loop, which keeps setup and earlier runs out of the figure.
    std::atomic<qint64> calls{0};
    Outcome getContent(const DataServiceAccount& a, const QByteArray& content, int n, QStringList* rows) override
    {
        // Counted before forwarding, so a call that fails is counted too.
        ++calls;
        return DataServiceClient::getContent(a, content, n, rows);
    }
    Outcome getContentClearCode(const DataServiceAccount& a, const QByteArray& content, int n,
                                QStringList* rows) override
    {
        ++calls;
        return DataServiceClient::getContentClearCode(a, content, n, rows);
    }
    Outcome GetNumberOfGeoTrackerGWQRecords3(const DataServiceAccount& a, int well, const QString& analyte,
                                             int* count) override
    {
        ++calls;
        return DataServiceClient::GetNumberOfGeoTrackerGWQRecords3(a, well, analyte, count);
    }
    Outcome GetGeoTrackerGWQRecords3GZip(const DataServiceAccount& a, int well, const QString& analyte, int start,
                                         int size, QByteArray* payload) override
    {
        ++calls;
        return DataServiceClient::GetGeoTrackerGWQRecords3GZip(a, well, analyte, start, size, payload);
    }
};

// Member order matters: the client is declared after the server, so it is destroyed first, while
// the server object it was pointed at still exists.
struct Service
{
    qmxtest::DataService server;
    std::unique_ptr<CountingClient> client;
    bool ok = false;

    // Any failure returns early with ok false and client null, so nothing may use client before
    // ServiceUp has checked ok.
    Service()
    {
        ok = qmxbench::StartDataService(server);
        if (!ok)
            return;
        // Each well's results: two units, one in six a non-detect.
        const qmxtest::SqliteFile db(server.Folder() + QStringLiteral("/service-geotracker3.db"));
        // One row for each i from 0 to wells times results less one, 149,999 in a full run.
        // Integer division picks the well: i = 299 gives 4000000, i = 300 gives 4000001. The value
        // cycles through 0.0 to 99.9 (i = 30 gives 1110 % 1000 / 10.0 = 11.0), and the dates step
        // 30 days within a well, starting again at 1990 for the next one. The modulo signs
        // followed by a space are not QString place markers, so arg() leaves them alone.
        ok = db.Exec(QStringLiteral("INSERT INTO GeoTrackerSampleResult (WellID, Analyte, Qualifier, Unit, "
                                    "AnalysisMethodCode, ParValue, SampleDateTime, DataTrackingID) WITH RECURSIVE "
                                    "n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT %2 + i / %3, "
                                    "'%4', CASE WHEN i % 6 = 0 THEN 'ND' ELSE '=' END, CASE WHEN i % 5 = 0 THEN 'MG/L' "
                                    "ELSE 'UG/L' END, '8260B', (i * 37) % 1000 / 10.0, datetime('1990-01-01', "
                                    "'+' || ((i % %3) * 30) || ' days'), i FROM n")
                         .arg(kMostWells * kResults - 1)
                         .arg(kFirstWell)
                         .arg(kResults)
                         .arg(kAnalyte));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(db.LastError()));
            return;
        }
        client = std::make_unique<CountingClient>(server.Endpoint());
        DataServiceClient* c = client.get();
        // The provider keeps a bare pointer to the client and owns nothing, so it must be
        // withdrawn before the client is destroyed.
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.client = c;
            return context;
        });
        RetrieverContext::SetProvider([] { return RetrieverContext::Defaults(); });
    }
    // The destructor body runs before the members are destroyed, so the providers are gone before
    // the client they hand out.
    ~Service()
    {
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(nullptr);
    }
};

// Points at the Service local to main, set just for the length of the run; ServiceUp checks it for
// null.
Service* g_service = nullptr;

// The wells come already selected. n must not exceed kMostWells, as wells past that have no seeded
// results.
QMap<QString, GTWellRecord> Wells(int n)
{
    QMap<QString, GTWellRecord> wells;
    for (int i = 0; i < n; ++i) {
        GTWellRecord w;
        w.WellID = kFirstWell + i;
        w.GlobalID = QStringLiteral("T%1").arg(i);
        w.WellName = QStringLiteral("MW-%1").arg(i);
        w.Longitude = -121.5 + i * 1e-4;
        w.Latitude = 38.5;
        w.Selected = true;
        w.Shown = true;
        w.WQCount = kResults;
        wells.insert(w.Key(), w);
    }
    return wells;
}

// The layer with n selected wells and its quality viewer.
struct Layer
{
    std::unique_ptr<XObjectList> list;
    XGTWellItem* item = nullptr;
    XGTGWQViewerDialog* viewer = nullptr;

    explicit Layer(int n)
    {
        list = std::make_unique<XObjectList>();
        auto* data = new ZGTWells;
        data->showProgress = false;
        data->Wells = Wells(n);
        // The wells are in place and marked loaded before the item is built on them.
        data->loaded = true;
        item = new XGTWellItem(list->Folder(XObjectList::GTWellFolderRow), data, QStringLiteral("Bench"), true);
        item->DisplayWaterQuality();
        // The cast gives null if no viewer was made or it is of another class; the benchmark
        // checks for that before using it.
        viewer = qobject_cast<XGTGWQViewerDialog*>(item->SiteWindow(XGTWellItem::QualityViewer));
        // Qt sends no paint events to a hidden widget, so painting stays out of the time.
        if (viewer)
            viewer->hide();
    }
};

// After a false result the caller has to return at once: SkipWithError marks the run as failed but
// does not leave the function.
bool ServiceUp(benchmark::State& state)
{
    if (g_service && g_service->ok)
        return true;
    state.SkipWithError("quillmere-dataservice did not start");
    return false;
}

void BM_GTQualityViewerApply(benchmark::State& state)
{
    if (!ServiceUp(state))
        return;
    const int n = int(state.range(0));
    Layer layer(n);
    if (!layer.viewer) {
        state.SkipWithError("the viewer was not made");
        return;
    }
    QComboBox* box = layer.viewer->cbAnalyte;
    // Reset after the layer is built, so calls made while opening the viewer are not counted.
    g_service->client->calls = 0;
    for (auto _ : state) {
        layer.viewer->UpdateAnalyteList();
        const int index = box->findText(kAnalyte);
        // Setting the index from code does not emit QComboBox's activated signal, so the handler
        // is called directly with the same index.
        box->setCurrentIndex(index);
        layer.viewer->Analyte_Clicked(index);
    }
    const qint64 calls = g_service->client->calls;
    // Checked once after the loop, outside the timing, so it sees the state the last iteration
    // left.
    if (layer.viewer->curves.size() != n || layer.viewer->AppliedParameter() != kAnalyte) {
        state.SkipWithError("the viewer did not draw every well's curve");
        return;
    }
    state.counters["wells"] = n;
    state.counters["service calls per well"] = double(calls) / state.iterations() / n;
}

// The same two batches and per-well requests, each page read into plain
// locals; with curves, bare QwtPlotCurves of the rows in the unit.
bool PlainWork(int n, QwtPlot* plot, qint64* read)
{
    // Calls through this base reference still reach CountingClient's overrides, so they are
    // counted. A pass makes two batch calls and two calls a well: 1,002 for 500 wells, about 2.004
    // a well, and 102 for 50 wells, 2.04 a well.
    DataServiceClient& client = *g_service->client;
    const DataServiceAccount account = RetrieverContext::Defaults().Account();
    QList<qint32> ids;
    for (int i = 0; i < n; ++i)
        ids << kFirstWell + i;
    QStringList analytes, units;
    // The conditions run in order and stop at the first failure. Looking for the analyte and the
    // unit in the replies makes an empty but successful answer fail too.
    if (client.getContentClearCode(account, XUtility::ClearCodeContent(GTGWQLists::AnalyteSql(ids, QString())), 1,
                                   &analytes)
            != DataServiceClient::Outcome::Ok
        || client.getContentClearCode(account,
                                      XUtility::ClearCodeContent(GTGWQLists::UnitSql(ids, QString(), kAnalyte)), 1,
                                      &units)
               != DataServiceClient::Outcome::Ok
        || !analytes.contains(kAnalyte) || !units.contains(QStringLiteral("UG/L")))
        return false;
    // Passing true also deletes the curves of the previous pass, so the plot holds n curves
    // however many iterations run.
    if (plot)
        plot->detachItems(QwtPlotItem::Rtti_PlotCurve, true);
    for (qint32 id : qAsConst(ids)) {
        int count = 0;
        QByteArray payload;
        if (client.GetNumberOfGeoTrackerGWQRecords3(account, id, kAnalyte, &count) != DataServiceClient::Outcome::Ok
            || client.GetGeoTrackerGWQRecords3GZip(account, id, kAnalyte, 0, qMin(count, 1000), &payload)
                   != DataServiceClient::Outcome::Ok)
            return false;
        // Without a plot the page is not unpacked; the service's own count is credited as long as
        // the page is not empty.
        if (!plot) {
            *read += payload.size() > 0 ? count : 0;
            continue;
        }
        QByteArray raw;
        if (!qmxbench::Gunzip(payload, &raw))
            return false;
        QDataStream in(raw);
        // QDataStream reads big-endian by default, while the page's numbers are little-endian.
        in.setByteOrder(QDataStream::LittleEndian);
        QVector<QPointF> points;
        while (!in.atEnd()) {
            // The stream has no field names, so all the fields must be read in this order, even
            // those not used afterwards.
            qint32 well = 0, tracking = 0;
            QByteArray analyte, qualifier, unit, method;
            double value = 0, time = 0;
            in >> well >> analyte >> qualifier >> unit >> method >> value >> time >> tracking;
            // Rows in MG/L are left out of the curve but still counted below, so a well yields at
            // most 240 points from 300 rows read.
            if (unit == "UG/L" && time > 0)
                points << QPointF(time / 1000.0, value);
            ++*read;
        }
        auto* curve = new QwtPlotCurve(QString::number(id));
        curve->setSamples(points);
        // An attached curve belongs to the plot, which deletes it in the next pass's detachItems
        // or when the plot itself is destroyed.
        curve->attach(plot);
    }
    if (plot)
        plot->replot();
    return true;
}

void BM_PlainClientAndCurves(benchmark::State& state)
{
    if (!ServiceUp(state))
        return;
    const int n = int(state.range(0));
    QwtPlot plot;
    // With this off, attaching a curve does not replot; PlainWork replots once when all are
    // attached.
    plot.setAutoReplot(false);
    qint64 read = 0;
    for (auto _ : state)
        if (!PlainWork(n, &plot, &read)) {
            state.SkipWithError("a plain request failed");
            return;
        }
    // read adds up over the iterations, hence the factor: 500 wells, 300 results and 3 iterations
    // make 450,000.
    if (read != qint64(n) * kResults * state.iterations())
        state.SkipWithError("the plain side read another number of results");
    state.counters["wells"] = n;
}

// The floor: the bare calls alone.
void BM_BareCallsOnly(benchmark::State& state)
{
    if (!ServiceUp(state))
        return;
    const int n = int(state.range(0));
    qint64 read = 0;
    g_service->client->calls = 0;
    for (auto _ : state)
        if (!PlainWork(n, nullptr, &read)) {
            state.SkipWithError("a bare call failed");
            return;
        }
    if (read != qint64(n) * kResults * state.iterations())
        state.SkipWithError("the bare calls fetched another number of results");
    state.counters["wells"] = n;
    state.counters["service calls per well"] = double(g_service->client->calls) / state.iterations() / n;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(qmxbench::Size(50, 10))->Arg(kMostWells);
    // A fixed iteration count becomes part of the benchmark's reported name, so ComparePairs must
    // build its names with the same 3 and the same sizes.
    b->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
}

} // namespace

BENCHMARK(BM_GTQualityViewerApply)->Apply(Sizes);
BENCHMARK(BM_PlainClientAndCurves)->Apply(Sizes);
BENCHMARK(BM_BareCallsOnly)->Apply(Sizes);

namespace {
bool ComparePairs()
{
    for (int n : {qmxbench::Size(50, 10), kMostWells}) {
        const std::string size = "/" + std::to_string(n) + "/" + qmxbench::IterationsName(3);
        qmxbench::ComparePair("BM_GTQualityViewerApply" + size, "BM_PlainClientAndCurves" + size);
        qmxbench::ComparePair("BM_GTQualityViewerApply" + size, "BM_BareCallsOnly" + size);
    }
    return true;
}
// The variable exists for its initialiser, which runs ComparePairs during static initialisation,
// before main.
const bool g_pairs = ComparePairs();
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    XGTWellFolder::Register();
    XGTGWQViewerDialog::Register();
    // Declared after the application, so it is destroyed before it. If it fails to start, the run
    // still goes ahead and each benchmark reports the error through ServiceUp.
    Service service;
    g_service = &service;
    const int rc = qmxbench::Main(argc, argv);
    g_service = nullptr;
    return rc;
}
