// Opening the groundwater chart window on a saved stack of three charts (two
// level charts and an annual production chart) for many charted wells whose
// level and production retrievers the collection holds already (fetched
// before, as the data tables and viewers leave them), so the window asks the
// service nothing: InitializeCharts, against bare QCustomPlot plots given the
// same graphs and the same stacked annual bars and replotted once. The time
// should grow with wells times points (run at 50, 100 and 200 wells) and stay
// within 1.3 times the bare plots.
// Goal: at most 1.3 times the bare plot, linear in wells and points.
#include "charts/xchart.h"
#include "layers/multicharts/quillmeregroundwatercharts.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"

#include <QApplication>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <QMap>

#include <malloc.h>

#include <cmath>
#include <limits>
#include <memory>

#include "qmxbench.h"

namespace {

const int kLevels = qmxbench::Size(20000, 200);
// Monthly production over ten years.
const int kMonths = 120;
const double kMonthMs = 30.4375 * 86400 * 1000.0;
const double kStepMs = 6 * 3600 * 1000.0;
// 1990-01-01 in milliseconds since 1900.
const double kStartMs = 2840140800.0 * 1000.0;
const int kLevelCharts = 2;

double Level(int w, int i)
{
    return 200 + w * 0.5 + 8 * std::sin(i * 0.002 + w);
}

double Volume(int w, int m)
{
    return 10 + (w % 7) + 4 * std::sin(m * 0.5);
}

// The collection: every well charted, its levels and production held.
std::unique_ptr<ZStationData> Collection(int wells)
{
    auto data = std::make_unique<ZStationData>();
    for (int w = 0; w < wells; ++w) {
        const QString id = QString::number(1000 + w);
        WellData well;
        well.WellID = 1000 + w;
        well.IsSelected = true;
        well.IsShown = true;
        well.ChartShown = 1;
        well.VolumeUnitID = 103; // acre-feet
        well.ChartColor = QColor::fromHsv((w * 37) % 360, 200, 200);
        data->wellDataMap.insert(id, well);
        data->wellIdList << id;
        auto levels = QSharedPointer<DBGWLElevationData>::create(well.WellID, 85);
        levels->status = dataRetriever::Done;
        levels->records.reserve(kLevels);
        for (int i = 0; i < kLevels; ++i) {
            GWLElevationRecord r;
            r.RecordId = i;
            r.WellActivityId = 1;
            r.MeasurementDateTime = kStartMs + i * kStepMs;
            r.GWLElevation = Level(w, i);
            levels->records.append(r);
        }
        data->levelCache.insert(id, levels);
        auto production = QSharedPointer<DBGWProductionData>::create(well.WellID, 103);
        production->status = dataRetriever::Done;
        for (int m = 0; m < kMonths; ++m) {
            GWProductionRecord r;
            r.StartDateTime = kStartMs + m * kMonthMs;
            r.EndDateTime = kStartMs + (m + 1) * kMonthMs - 1000;
            r.Volume = Volume(w, m);
            production->records.append(r);
        }
        data->productionCache.insert(id, production);
    }
    return data;
}

QList<ComboChart> SavedStack()
{
    QList<ComboChart> stack;
    for (int c = 0; c < 3; ++c) {
        ComboChart chart;
        chart.chartType = c < kLevelCharts ? 0 : 2;
        chart.name = c < kLevelCharts ? QStringLiteral("GWLChart") : QStringLiteral("GWPChart");
        chart.interval = 3; // annual
        chart.height = 300;
        chart.xLower = 6.3e8;
        chart.xUpper = 1.7e9;
        chart.yLower = 150;
        chart.yUpper = 350;
        stack << chart;
    }
    return stack;
}

// Timing paused while a benchmark sets up and tears down, when it is timed.
void Pause(benchmark::State* timed)
{
    if (timed)
        timed->PauseTiming();
}

void Resume(benchmark::State* timed)
{
    if (timed)
        timed->ResumeTiming();
}

struct Drawn
{
    int graphs = 0;
    int bars = 0;
};

// The window opened on the saved stack: InitializeCharts timed.
Drawn OpenWindow(ZStationData* data, benchmark::State* timed)
{
    Pause(timed);
    data->comboCharts = SavedStack();
    auto window = std::make_unique<QuillmereGroundwaterCharts>(nullptr, data, Qt::Window);
    window->resize(1200, 1000);
    Resume(timed);
    window->InitializeCharts();
    Pause(timed);
    Drawn drawn;
    for (XChart* chart : window->Charts()) {
        drawn.graphs += chart->Graphs().size();
        drawn.bars += chart->Bars().size();
    }
    window.reset();
    Resume(timed);
    return drawn;
}

// The same graphs and stacked annual bars on bare QCustomPlot plots, each
// replotted once.
void DrawBarePlots(ZStationData* data, benchmark::State* timed)
{
    Pause(timed);
    auto holder = std::make_unique<QWidget>();
    holder->resize(1200, 1000);
    auto* layout = new QVBoxLayout(holder.get());
    Resume(timed);
    for (int c = 0; c < 3; ++c) {
        auto* plot = new QCustomPlot(holder.get());
        layout->addWidget(plot);
        if (c < kLevelCharts) {
            for (auto it = data->levelCache.constBegin(); it != data->levelCache.constEnd(); ++it) {
                QVector<double> keys, values;
                keys.reserve(kLevels);
                values.reserve(kLevels);
                for (const GWLElevationRecord& r : it.value()->records) {
                    keys << r.MeasurementDateTime / 1000.0 - 2208988800.0;
                    values << r.GWLElevation;
                }
                QCPGraph* graph = plot->addGraph();
                graph->setName(it.key());
                graph->setPen(QPen(data->wellDataMap.value(it.key()).ChartColor));
                graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone, 6));
                graph->setData(keys, values, true);
            }
        } else {
            // Annual totals of each well, stacked.
            QCPBars* below = nullptr;
            for (auto it = data->productionCache.constBegin(); it != data->productionCache.constEnd(); ++it) {
                QMap<int, double> years;
                for (const GWProductionRecord& r : it.value()->records) {
                    const QDateTime start = QDateTime::fromSecsSinceEpoch(
                        qint64(r.StartDateTime / 1000.0 - 2208988800.0), Qt::UTC);
                    years[start.date().year()] += r.Volume;
                }
                QVector<double> keys, values;
                for (auto y = years.constBegin(); y != years.constEnd(); ++y) {
                    keys << QDateTime(QDate(y.key(), 7, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
                    values << y.value();
                }
                auto* bars = new QCPBars(plot->xAxis, plot->yAxis);
                bars->setName(it.key());
                bars->setBrush(data->wellDataMap.value(it.key()).ChartColor);
                bars->setWidth(0.9 * 365.25 * 86400);
                bars->setData(keys, values, true);
                if (below)
                    bars->moveAbove(below);
                below = bars;
            }
        }
        plot->xAxis->setRange(6.3e8, 1.7e9);
        plot->yAxis->setRange(150, 350);
        plot->replot();
    }
    Pause(timed);
    holder.reset();
    Resume(timed);
}

// Each side runs once untimed first: whichever first touches the memory that
// 20k points a well take pays the system's page faults for it, and that cost
// would fall on the benchmark that happens to run first.
void BM_GroundwaterChartsInitialize(benchmark::State& state)
{
    const int wells = int(state.range(0));
    std::unique_ptr<ZStationData> data = Collection(wells);
    OpenWindow(data.get(), nullptr);
    Drawn drawn;
    for (auto _ : state)
        drawn = OpenWindow(data.get(), &state);
    if (drawn.graphs != wells * kLevelCharts) {
        state.SkipWithError("a level chart lacks a well's curve");
        return;
    }
    if (drawn.bars != wells) {
        state.SkipWithError("the production chart lacks a well's bars");
        return;
    }
    state.counters["wells"] = wells;
    state.counters["points per well"] = kLevels;
}

void BM_BareCustomPlotGraphs(benchmark::State& state)
{
    const int wells = int(state.range(0));
    std::unique_ptr<ZStationData> data = Collection(wells);
    DrawBarePlots(data.get(), nullptr);
    for (auto _ : state)
        DrawBarePlots(data.get(), &state);
    state.counters["wells"] = wells;
    state.counters["points per well"] = kLevels;
}

const int kFewest = qmxbench::Size(50, 4);

BENCHMARK(BM_GroundwaterChartsInitialize)
    ->Arg(kFewest)
    ->Apply(qmxbench::LargerArgs<100, 200>)
    ->Iterations(qmxbench::Iterations(3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCustomPlotGraphs)
    ->Arg(kFewest)
    ->Apply(qmxbench::LargerArgs<100, 200>)
    ->Iterations(qmxbench::Iterations(3))
    ->Unit(benchmark::kMillisecond);

bool ComparePairs()
{
    std::vector<int> sizes{kFewest};
    if (!qmxbench::Smoke())
        sizes.insert(sizes.end(), {100, 200});
    for (int wells : sizes) {
        const std::string suffix = "/" + std::to_string(wells) + "/" + qmxbench::IterationsName(3);
        qmxbench::ComparePair("BM_GroundwaterChartsInitialize" + suffix, "BM_BareCustomPlotGraphs" + suffix);
    }
    return true;
}
const bool kInitializePairs = ComparePairs();

} // namespace

int main(int argc, char** argv)
{
    // Memory freed stays with the process and large blocks come from the
    // heap, for both sides alike: otherwise the system's page faults for the
    // points' memory fall on one side or the other by the order the
    // benchmarks run in, and the pair measures that, not the drawing.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    // Drawn off screen, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
