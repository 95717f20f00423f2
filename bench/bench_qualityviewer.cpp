// The water-quality viewer applying an analyte to 200 wells of 500 results
// each, already in the local cache store, against the local data service:
// Analyte_Clicked (the collection's download, one curve per well with its
// need-attention marks, the picked well's data table and profile, the axes
// with the analyte's reversal) and a render of the chart
// into a 1600 x 800 picture, against reading the same cache entries and
// handing their points to bare QwtPlotCurves with each well's pen and
// symbol on the viewer's scales, the axes brought up to date, rendered the
// same way (both pictures are checked to show the curves). Compared on
// wall and CPU time. The service calls of one application are counted and
// reported per well, for two well counts (at most linear in the wells: the
// last updates of up to 500 wells come in one query, and only a changed
// well is fetched again); the collection's download, the first step of an
// application, is timed alone too.
// Goal: at most 1.5 times; service calls counted and growing linearly with
// wells.
#include "charts/chartoptions.h"
#include "charts/xplotcurve.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/groundwater/gwqmodel.h"
#include "layers/groundwater/xwqplot.h"
#include "layers/groundwater/xwqviewerdialog.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgetmappedlist.h"
#include "service/dbgwqdata.h"
#include "charts/xtablewidget.h"
#include "service/xservicecontext.h"
#include "store/objectstore.h"
#include "tree/xtreestate.h"
#include "wellsfixture.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QMap>
#include <QPen>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <memory>

#include "qmxbench.h"

namespace {
const int kAnalyte = 900;
const char* const kAnalyteName = "Bench parameter";

int Wells()
{
    return qmxbench::Size(200, 10);
}

int Results()
{
    return qmxbench::Size(500, 20);
}

class TreeState : public XTreeState
{
public:
    TreeState() { m_previous = XTreeState::Install(this); }
    ~TreeState() override { XTreeState::Install(m_previous); }

private:
    XTreeState* m_previous = nullptr;
};

// The real client, counting every call that reaches the service.
class CountingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    std::atomic<int> calls{0};
    Outcome getContent(const DataServiceAccount& a, const QByteArray& content, int nValues, QStringList* rows) override
    {
        ++calls;
        return DataServiceClient::getContent(a, content, nValues, rows);
    }
    Outcome getContentClearCode(const DataServiceAccount& a, const QByteArray& content, int nValues,
                                QStringList* rows) override
    {
        ++calls;
        return DataServiceClient::getContentClearCode(a, content, nValues, rows);
    }
    Outcome GetNumberofGWQRecords(const DataServiceAccount& a, int well, int analyte, int* count) override
    {
        ++calls;
        return DataServiceClient::GetNumberofGWQRecords(a, well, analyte, count);
    }
    Outcome GetGWQRecordsGZip2(const DataServiceAccount& a, int well, int analyte, int start, int size,
                               QByteArray* payload) override
    {
        ++calls;
        return DataServiceClient::GetGWQRecordsGZip2(a, well, analyte, start, size, payload);
    }
    Outcome GetMappedList2GZip(const DataServiceAccount& a, const QString& sql, QByteArray* payload) override
    {
        ++calls;
        return DataServiceClient::GetMappedList2GZip(a, sql, payload);
    }
};

// The service, its database holding the bench analyte's results at the
// first wells, the client, the cache store; shared by the benchmarks.
struct Service
{
    qmxtest::DataService server;
    QTemporaryDir folder;
    std::unique_ptr<CountingClient> client;
    std::unique_ptr<qmxtest::ServiceUser> user;
    std::unique_ptr<ObjectStore> cache;
    std::unique_ptr<qmxtest::Retrievers> retrievers;
    QStringList wellIds;
    QString error;
    // What the viewer drew with, for the bare curves: each well's pen and
    // symbol, the scales.
    struct Look
    {
        struct Curve
        {
            QPen pen;
            QwtSymbol::Style symbol = QwtSymbol::NoSymbol;
            QBrush brush;
            QPen symbolPen;
            QSize size;
        };
        QMap<QString, Curve> curves;
        QwtInterval x, y;
    } look;

    bool Start(int wells, int results)
    {
        // A loaded machine may take minutes to write the demo.
        if (!qmxtest::DataService::Built() || !server.Start(600000)) {
            std::fprintf(stderr, "%s\n", qPrintable(server.Output()));
            error = QStringLiteral("the local data service did not start");
            return false;
        }
        client = std::make_unique<CountingClient>(server.Endpoint());
        user = std::make_unique<qmxtest::ServiceUser>(client.get(), 1);
        cache = std::make_unique<ObjectStore>(folder.filePath(QStringLiteral("QMXCache")));
        retrievers = std::make_unique<qmxtest::Retrievers>(
            [this](RetrieverContext& context) { context.cacheStore = cache.get(); });
        const qmxtest::SqliteFile db(server.DatabasePath());
        // The first wells the user may see.
        QStringList candidates;
        for (const QStringList& row :
             db.TextRows(QStringLiteral("SELECT WellID FROM Well ORDER BY WellID LIMIT %1").arg(2 * wells)))
            candidates << row.at(0);
        {
            wellstest::State state;
            ZStationData probe;
            if (probe.LoadStationData(candidates))
                for (const QString& id : qAsConst(candidates))
                    if (probe.wellDataMap.contains(id) && wellIds.size() < wells)
                        wellIds << id;
        }
        const QString idList = wellIds.join(QLatin1Char(','));
        // One sample a month per well; the values wander, a few lack one,
        // the eighth of every hundred needs attention.
        const bool written =
            db.Exec(QStringLiteral("INSERT INTO Analyte (AnalyteID, Name, UnitID) VALUES (%1, '%2', 1)")
                        .arg(kAnalyte)
                        .arg(QLatin1String(kAnalyteName))) &&
            db.Exec(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO Sample (SampleID, WellID, SampleDateTime) SELECT 50000000 + w.WellID * 1000 + n.i, "
                        "w.WellID, datetime('1980-01-15 10:00:00', '+' || n.i || ' months') FROM n, "
                        "(SELECT WellID FROM Well WHERE WellID IN (%2)) AS w")
                        .arg(results - 1)
                        .arg(idList)) &&
            db.Exec(QStringLiteral("INSERT INTO SampleResult (SampleID, AnalyteID, Result, ConvertedResultValue, "
                                   "MeasurementMethodID, NeedAttention) SELECT SampleID, %1, CASE WHEN SampleID % 97 = 0 "
                                   "THEN NULL ELSE 5 + (SampleID % 13) * 0.7 END, CASE WHEN SampleID % 97 = 0 THEN NULL "
                                   "ELSE 5 + (SampleID % 13) * 0.7 END, 1 + SampleID % 2, SampleID % 100 = 7 FROM Sample "
                                   "WHERE SampleID >= 50000000")
                        .arg(kAnalyte)) &&
            db.Exec(QStringLiteral("UPDATE Well SET LastUpdateGWQ = '2000-01-01 00:00:00' WHERE WellID IN (%1)")
                        .arg(idList));
        if (!written || wellIds.size() != wells) {
            error = QStringLiteral("the bench results could not be written");
            return false;
        }
        return true;
    }
};

// Ended before the application object.
std::unique_ptr<Service>& SharedService()
{
    static std::unique_ptr<Service> service;
    return service;
}

Service* Shared()
{
    std::unique_ptr<Service>& service = SharedService();
    static bool tried = false;
    if (!tried) {
        tried = true;
        service = std::make_unique<Service>();
        if (!service->Start(Wells(), Results()))
            std::fprintf(stderr, "%s\n", qPrintable(service->error));
    }
    return service->error.isEmpty() ? service.get() : nullptr;
}

std::unique_ptr<XStationItem> Collection(const QStringList& ids)
{
    auto* data = new ZStationData;
    data->name = QStringLiteral("Bench");
    data->waterQualityChartOptions.propertyCode = QLatin1String(kAnalyteName);
    if (!data->LoadStationData(ids)) {
        delete data;
        return nullptr;
    }
    data->wellIdList = ids;
    for (WellData& well : data->wellDataMap) {
        well.IsSelected = true;
        well.IsShown = true;
        well.DisplayValue3 = 1;
    }
    return std::make_unique<XStationItem>(nullptr, data, data->name, true);
}

// The states the collection needs and the collection of the first wells;
// the user sees dubious results and need-attention marks (rights 14 and
// 17), and the first well is the picked one (its results fill the data
// table).
struct Scene
{
    Scene() { wells.rights << 14 << 17; }
    ~Scene() { XSiteItemHost::SetPickedFeatureId(QString()); }

    Service* service = nullptr;
    wellstest::State wells;
    TreeState tree;
    std::unique_ptr<XStationItem> item;
    int count = 0;
};

// Null, with the benchmark skipped, when the service or the wells are not
// there.
std::unique_ptr<Scene> Prepare(benchmark::State& state)
{
    Service* service = Shared();
    if (!service) {
        state.SkipWithError("the local data service is not available");
        return nullptr;
    }
    auto scene = std::make_unique<Scene>();
    scene->service = service;
    scene->count = int(state.range(0));
    scene->item = Collection(service->wellIds.mid(0, scene->count));
    if (!scene->item) {
        state.SkipWithError("the wells could not be loaded");
        return nullptr;
    }
    XSiteItemHost::SetPickedFeatureId(service->wellIds.first());
    return scene;
}

void Draw(QwtPlot* plot, QImage* image)
{
    image->fill(Qt::white);
    QPainter painter(image);
    QwtPlotRenderer().render(plot, &painter, QRectF(0, 0, image->width(), image->height()));
}

// Whether the curves reached the picture: a render on stale or wrong scales
// draws them off the canvas and costs next to nothing.
bool Shows(const QImage& image, const QColor& colour)
{
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xff000000u) == wanted)
                return true;
    }
    return false;
}

void BM_QualityViewerApply(benchmark::State& state)
{
    const std::unique_ptr<Scene> scene = Prepare(state);
    if (!scene)
        return;
    Service* service = scene->service;
    // Building the viewer applies the analyte once: the results are in the
    // cache store from here on.
    XWQViewerDialog viewer(nullptr, scene->item.get(), Qt::Window);
    XWQPlot* chart = viewer.Chart();
    chart->resize(1600, 800);
    QImage image(1600, 800, QImage::Format_ARGB32);
    int calls = 0;
    for (auto _ : state) {
        const int before = service->client->calls;
        viewer.Analyte_Clicked(viewer.cbAnalyte->currentIndex());
        Draw(chart, &image);
        calls = service->client->calls - before;
    }
    if (viewer.curves.size() != scene->count || viewer.curves.isEmpty()) {
        state.SkipWithError("the viewer did not draw a curve for every well");
        return;
    }
    if (viewer.DataModel()->rowCount() == 0 ||
        std::none_of(viewer.curves.cbegin(), viewer.curves.cend(),
                     [](const XPlotCurve* curve) { return !curve->valueMarkers.isEmpty(); })) {
        state.SkipWithError("the viewer shows no data table or no need-attention mark");
        return;
    }
    // The bare curves take the same looks and scales.
    Service::Look& look = service->look;
    look.curves.clear();
    for (const XPlotCurve* curve : qAsConst(viewer.curves)) {
        Service::Look::Curve& c = look.curves[curve->titleText];
        c.pen = curve->pen();
        if (const QwtSymbol* symbol = curve->symbol()) {
            c.symbol = symbol->style();
            c.brush = symbol->brush();
            c.symbolPen = symbol->pen();
            c.size = symbol->size();
        }
    }
    look.x = chart->axisScaleDiv(QwtPlot::xBottom).interval();
    look.y = chart->axisScaleDiv(QwtPlot::yLeft).interval();
    if (!Shows(image, viewer.curves.first()->pen().color()))
        state.SkipWithError("the viewer's picture shows no curve");
    state.counters["wells"] = scene->count;
    state.counters["results per well"] = Results();
    state.counters["service calls"] = calls;
    state.counters["calls per well"] = double(calls) / scene->count;
}

// The collection's download alone (the first step of an application): each
// well's results asked for and read from the cache store, not kept.
void BM_CollectionDownload(benchmark::State& state)
{
    const std::unique_ptr<Scene> scene = Prepare(state);
    if (!scene)
        return;
    for (auto _ : state)
        scene->item->StationData()->DownloadGWQData(QString::number(kAnalyte));
    state.counters["wells"] = scene->count;
}

// The same cache entries read and handed to bare QwtPlotCurves with the
// viewer's pen, symbol and scales; the axes brought up to date before the
// render, as the viewer's replot does.
void BM_BareCachedCurves(benchmark::State& state)
{
    Service* service = Shared();
    if (!service) {
        state.SkipWithError("the local data service is not available");
        return;
    }
    const Service::Look& look = service->look;
    if (look.curves.isEmpty() || look.x.width() <= 0) {
        state.SkipWithError("the viewer's look is not known (run the viewer's benchmark first)");
        return;
    }
    const int count = int(state.range(0));
    const QString database = QString::fromUtf8(XServiceContext::Current().databaseName);
    QImage image(1600, 800, QImage::Format_ARGB32);
    QwtPlot plot;
    plot.setAutoReplot(false);
    plot.resize(1600, 800);
    size_t points = 0;
    for (auto _ : state) {
        plot.detachItems(QwtPlotItem::Rtti_PlotCurve, true);
        points = 0;
        for (int w = 0; w < count; ++w) {
            const int wellId = service->wellIds.at(w).toInt();
            DBGWQData entry(wellId, kAnalyte, 85);
            entry.cache = service->cache.get();
            entry.cacheKey = database + QStringLiteral("_DBGWQData_%1_%2").arg(wellId).arg(kAnalyte);
            entry.loadFromCache();
            QVector<QPointF> samples;
            samples.reserve(entry.records.size());
            for (const GWQRecord& r : qAsConst(entry.records))
                samples << QPointF(r.SampleDateTime / 1000.0, r.Result == -999999 ? 0.0 : r.Result);
            points += size_t(samples.size());
            const Service::Look::Curve c = look.curves.value(service->wellIds.at(w));
            auto* curve = new QwtPlotCurve;
            curve->setPen(c.pen);
            if (c.symbol != QwtSymbol::NoSymbol)
                curve->setSymbol(new QwtSymbol(c.symbol, c.brush, c.symbolPen, c.size));
            curve->setSamples(samples);
            curve->attach(&plot);
        }
        plot.setAxisScale(QwtPlot::xBottom, look.x.minValue(), look.x.maxValue());
        plot.setAxisScale(QwtPlot::yLeft, look.y.minValue(), look.y.maxValue());
        plot.updateAxes();
        Draw(&plot, &image);
    }
    if (points != size_t(count) * size_t(Results()))
        state.SkipWithError("the cache store does not hold every result (run the viewer's benchmark first)");
    else if (!Shows(image, look.curves.value(service->wellIds.at(0)).pen.color()))
        state.SkipWithError("the bare picture shows no curve");
    state.counters["wells"] = count;
}

} // namespace

// All wells first (the pair compared; the viewer runs first and fills the
// cache store), then half of them in full runs for the calls per well.
BENCHMARK(BM_QualityViewerApply)
    ->Arg(qmxbench::Size(200, 10))
    ->Apply(qmxbench::LargerArgs<100>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_CollectionDownload)
    ->Arg(qmxbench::Size(200, 10))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_BareCachedCurves)
    ->Arg(qmxbench::Size(200, 10))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3));
static const bool kApplyPair = qmxbench::CompareCpuPair(
    "BM_QualityViewerApply/" + std::to_string(qmxbench::Size(200, 10)) + "/" + qmxbench::IterationsName(3),
    "BM_BareCachedCurves/" + std::to_string(qmxbench::Size(200, 10)) + "/" + qmxbench::IterationsName(3));

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    const int result = qmxbench::Main(argc, argv);
    SharedService().reset();
    return result;
}
