// One pan of the shared time axis in a multi-chart window: a stack of charts
// with 50 curves of 10,000 points each, linked, aligned and replotted by the
// window, against bare QCustomPlot plots holding the same curves and joined
// by their axes' rangeChanged signals. Each side counts its replots, which
// must be one per chart and pan; the window's side runs with 2, 4 and 6
// charts so that its cost can be seen to grow with the number of charts.
// The surface-water window pans a discharge, an effluent and a nitrate chart
// over 50 stations, each with its curve in every chart: the collection
// holds the flow retrievers, and the nitrate results (which the window
// always asks for again) come from a fresh entry of the local cache, so no
// service is needed. Against three bare plots of 50 curves each.
// Goal: at most 1.3 times the bare plots, every chart replotted once per pan,
// cost growing linearly with the number of charts.
#include "chartwindowfixture.h"
#include "charts/xchartlookups.h"
#include "layers/multicharts/quillmeresurfacewatercharts.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/zswstationdata.h"
#include "service/dbswflowdata.h"
#include "service/dbswqdata.h"
#include "service/retrievercontext.h"
#include "store/objectstore.h"
#include "qmxtest.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <cmath>
#include <memory>
#include <vector>

#include "qmxbench.h"

namespace {
const int kCurves = qmxbench::Size(50, 5);
const int kPoints = qmxbench::Size(10000, 500);
const double kStep = 3600; // an hourly record
const double kPan = 30 * 86400;

// Curve c: a slow swing around its own level.
double Value(int c, int i)
{
    return 100 + c * 3 + 10 * std::sin(i * 0.01 + c);
}

std::vector<FixtureSite::Point> CurvePoints(int c)
{
    std::vector<FixtureSite::Point> points;
    points.reserve(size_t(kPoints));
    for (int i = 0; i < kPoints; ++i)
        points.push_back({i * kStep, Value(c, i), false});
    return points;
}

bool Expose(QWidget* w)
{
    w->resize(1200, 1000);
    w->show();
    const bool exposed = QTest::qWaitForWindowExposed(w, 10000);
    QCoreApplication::processEvents();
    return exposed;
}

// Counts the replots of a set of plots.
struct ReplotCounter
{
    int replots = 0;
    void Watch(QCustomPlot* plot)
    {
        QObject::connect(plot, &QCustomPlot::afterReplot, [this] { ++replots; });
    }
};

void BM_MultiChartWindowPan(benchmark::State& state)
{
    const int charts = int(state.range(0));
    FixtureStore store;
    FixtureChartWindow window(&store);
    for (int c = 0; c < kCurves; ++c) {
        FixtureSite site;
        site.color = QColor::fromHsv((c * 37) % 360, 200, 200);
        const std::vector<FixtureSite::Point> points = CurvePoints(c);
        site.points = QList<FixtureSite::Point>(points.begin(), points.end());
        window.sites.insert(QString::number(1000 + c), site);
    }
    window.InitializeCharts();
    while (window.Charts().size() < charts)
        window.AddChartAt(window.Charts().size() % 2, window.Charts().size());
    if (!Expose(&window)) {
        state.SkipWithError("the window was never exposed");
        return;
    }
    XChart* first = window.Charts().first();
    first->customPlot->xAxis->setRange(0, 90 * 86400);
    window.YAxisRangeChanged();
    // A chart draws a range step in the next pass of the event loop.
    QCoreApplication::processEvents();
    ReplotCounter counter;
    for (XChart* chart : window.Charts())
        counter.Watch(chart->customPlot);
    int pans = 0;
    for (auto _ : state) {
        const QCPRange range = first->customPlot->xAxis->range();
        const double shift = (pans % 2 == 0) ? kPan : -kPan;
        first->customPlot->xAxis->setRange(range.lower + shift, range.upper + shift);
        QCoreApplication::processEvents();
        ++pans;
    }
    if (counter.replots != pans * charts) {
        state.SkipWithError("a pan did not replot every chart exactly once");
        return;
    }
    for (XChart* chart : window.Charts()) {
        if (chart->customPlot->xAxis->range().lower != first->customPlot->xAxis->range().lower) {
            state.SkipWithError("a chart's time axis did not follow the pan");
            return;
        }
    }
    state.counters["replots per chart and pan"] = double(counter.replots) / double(pans * charts);
    state.counters["charts"] = charts;
}

void BM_BareCustomPlotPan(benchmark::State& state)
{
    const int charts = int(state.range(0));
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    std::vector<QCustomPlot*> plots;
    for (int p = 0; p < charts; ++p) {
        auto* plot = new QCustomPlot(&holder);
        // Drawn as the window's charts draw: what differs is the window.
        plot->setAntialiasedElements(QCP::aeAll);
        plot->setPlottingHint(QCP::phFastPolylines, true);
        QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
        ticker->setDateTimeFormat(QStringLiteral("MM/dd/yyyy"));
        plot->xAxis->setTicker(ticker);
        layout->addWidget(plot);
        for (int c = 0; c < kCurves; ++c) {
            QVector<double> keys(kPoints), values(kPoints);
            for (int i = 0; i < kPoints; ++i) {
                keys[i] = i * kStep;
                values[i] = Value(c, i);
            }
            QCPGraph* graph = plot->addGraph();
            graph->setData(keys, values, true);
            graph->setPen(QPen(QColor::fromHsv((c * 37) % 360, 200, 200)));
        }
        plot->rescaleAxes();
        QObject::connect(plot->xAxis, SIGNAL(rangeChanged(QCPRange)), plot, SLOT(replot()));
        plots.push_back(plot);
    }
    for (QCustomPlot* a : plots)
        for (QCustomPlot* b : plots)
            if (a != b)
                QObject::connect(a->xAxis, SIGNAL(rangeChanged(QCPRange)), b->xAxis, SLOT(setRange(QCPRange)));
    if (!Expose(&holder)) {
        state.SkipWithError("the window was never exposed");
        return;
    }
    plots.front()->xAxis->setRange(0, 90 * 86400);
    ReplotCounter counter;
    for (QCustomPlot* plot : plots)
        counter.Watch(plot);
    int pans = 0;
    for (auto _ : state) {
        const QCPRange range = plots.front()->xAxis->range();
        const double shift = (pans % 2 == 0) ? kPan : -kPan;
        plots.front()->xAxis->setRange(range.lower + shift, range.upper + shift);
        ++pans;
    }
    if (counter.replots != pans * charts) {
        state.SkipWithError("a pan did not replot every plot exactly once");
        return;
    }
    state.counters["replots per chart and pan"] = double(counter.replots) / double(pans * charts);
    state.counters["charts"] = charts;
}

const int kNitrate = 25;

// Milliseconds since 1900 of hour i after 1970-01-01.
double RecordTime(int i)
{
    return (2208988800.0 + i * kStep) * 1000.0;
}

// 50 stations, each with kPoints stream flows and kPoints effluent records.
std::unique_ptr<ZSWStationData> SWCollection()
{
    auto data = std::make_unique<ZSWStationData>();
    for (int c = 0; c < kCurves; ++c) {
        const QString id = QString::number(5000 + c);
        SWStationData station;
        station.SWStationID = 5000 + c;
        station.IsSelected = station.IsShown = true;
        station.ChartColor = QColor::fromHsv((c * 37) % 360, 200, 200);
        data->stations.insert(id, station);
        auto flows = QSharedPointer<DBSWFlowData>::create(5000 + c, 16, 16);
        flows->status = dataRetriever::Done;
        for (int type = 1; type <= 2; ++type) {
            for (int i = 0; i < kPoints; ++i) {
                FlowRecord r;
                r.FlowTypeID = type;
                r.MeasurementDateTime = RecordTime(i);
                r.FlowValue = Value(c, i) / type;
                flows->Records.append(r);
            }
        }
        data->flowCache.insert(id, flows);
    }
    return data;
}

// The project the surface-water window charts: nitrate among its analytes
// with an upper limit, and the stations' nitrate results of kPoints
// samples each in a local cache that the service never makes stale.
class NitrateProject : public XChartLookups
{
public:
    NitrateProject()
    {
        m_previousLookups = XChartLookups::Install(this);
        XSurfaceWaterState& lists = XSurfaceWaterState::Current();
        lists.analytes = {qMakePair(QString::number(kNitrate), QStringLiteral("Nitrate as N"))};
        lists.lists[XSurfaceWaterState::AnalyteUnitIds].insert(QStringLiteral("Nitrate as N"), QStringLiteral("6"));
        lists.lists[XSurfaceWaterState::WQUnits].insert(QStringLiteral("6"), QStringLiteral("mg/L"));
        m_store = std::make_unique<ObjectStore>(m_dir.filePath(QStringLiteral("cache.db")));
        ObjectStore* store = m_store.get();
        m_previousContext = RetrieverContext::SetProvider([store] {
            RetrieverContext context = RetrieverContext::Defaults();
            context.cacheStore = store;
            // The stations' results last changed long before the cache was written.
            context.queryValue = [](const QString&, QString* value) {
                *value = QStringLiteral("1/1/2000 12:00:00 AM");
                return true;
            };
            return context;
        });
        const QByteArray database = RetrieverContext::Current().databaseName;
        for (int c = 0; c < kCurves && m_store->IsValid(); ++c) {
            DBSWQData seed(5000 + c, kNitrate);
            seed.cache = store;
            seed.cacheKey = DBSWQData::CacheKey(database, 5000 + c, kNitrate);
            for (int i = 0; i < kPoints; ++i) {
                SWQRecord r;
                r.SampleResultID = i + 1;
                r.AnalyteID = kNitrate;
                r.SampleDateTime = RecordTime(i);
                r.Result = Value(c, i) / 10;
                seed.Records.append(r);
            }
            seed.saveToCache();
        }
    }
    ~NitrateProject() override
    {
        RetrieverContext::SetProvider(m_previousContext);
        XChartLookups::Install(m_previousLookups);
    }
    QMap<QString, QString> MeasurementMethods() const override { return {{"0", "All"}, {"1", "Lab"}}; }
    QCursor GrabCursor() const override { return QCursor(Qt::ClosedHandCursor); }
    double WQStandardThreshold(int analyteId) const override { return analyteId == kNitrate ? 10.0 : -999999; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ObjectStore> m_store;
    XChartLookups* m_previousLookups = nullptr;
    RetrieverContext::Provider m_previousContext;
};

void BM_SurfaceWaterChartsPan(benchmark::State& state)
{
    const NitrateProject project;
    std::unique_ptr<ZSWStationData> data = SWCollection();
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    window.InitializeCharts();
    window.AddEffluentChart(1);
    window.AddWaterParameterChart(2, QString::number(kNitrate));
    if (!Expose(&window)) {
        state.SkipWithError("the window was never exposed");
        return;
    }
    XChart* first = window.Charts().first();
    for (XChart* chart : window.Charts()) {
        if (chart->Graphs().size() != kCurves || chart->Graphs().first()->data()->size() != kPoints) {
            state.SkipWithError("a chart lacks a station's curve or points");
            return;
        }
    }
    first->customPlot->xAxis->setRange(0, 90 * 86400);
    window.YAxisRangeChanged();
    // A chart draws a range step in the next pass of the event loop.
    QCoreApplication::processEvents();
    ReplotCounter counter;
    for (XChart* chart : window.Charts())
        counter.Watch(chart->customPlot);
    int pans = 0;
    for (auto _ : state) {
        const QCPRange range = first->customPlot->xAxis->range();
        const double shift = (pans % 2 == 0) ? kPan : -kPan;
        first->customPlot->xAxis->setRange(range.lower + shift, range.upper + shift);
        QCoreApplication::processEvents();
        ++pans;
    }
    if (counter.replots != pans * 3) {
        state.SkipWithError("a pan did not replot every chart exactly once");
        return;
    }
    state.counters["replots per chart and pan"] = double(counter.replots) / double(pans * 3);
}

} // namespace

BENCHMARK(BM_MultiChartWindowPan)->Arg(6)->Apply(qmxbench::LargerArgs<2, 4>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCustomPlotPan)->Arg(6)->Unit(benchmark::kMillisecond);
static const bool kPanPair = qmxbench::ComparePair("BM_MultiChartWindowPan/6", "BM_BareCustomPlotPan/6");
// Three bare plots of 50 curves each, as the surface-water stack draws them.
BENCHMARK(BM_SurfaceWaterChartsPan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCustomPlotPan)->Arg(3)->Unit(benchmark::kMillisecond);
static const bool kSWPanPair = qmxbench::ComparePair("BM_SurfaceWaterChartsPan", "BM_BareCustomPlotPan/3");

int main(int argc, char** argv)
{
    // Drawn off screen, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    // The charts read their stations' results from the local cache: the data
    // service they would ask otherwise is a closed port of this run's own,
    // never a service that happens to listen at the default address.
    if (qEnvironmentVariableIsEmpty("QMX_SETTING_Service_Endpoint"))
        qputenv("QMX_SETTING_Service_Endpoint",
                QByteArrayLiteral("http://127.0.0.1:") + QByteArray::number(qmxtest::FreePort())
                    + QByteArrayLiteral("/quillservices/dataservice2.asmx"));
    QApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
