// Opening the groundwater chart window on a saved stack of three charts (two
// level charts and a production chart) for many charted wells whose level
// retrievers the collection holds already: InitializeCharts, against bare
// QCustomPlot plots given the same graphs and replotted once. The time
// should grow with wells times points and stay within 1.3 times the bare
// plots.
#include "charts/xchart.h"
#include "layers/multicharts/quillmeregroundwatercharts.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "service/dbgwlelevationdata.h"

#include <QApplication>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <cmath>
#include <memory>

#include "qmxbench.h"

namespace {

const int kWells = qmxbench::Size(200, 4);
const int kLevels = qmxbench::Size(20000, 200);
const double kStepMs = 6 * 3600 * 1000.0;
// 1990-01-01 in milliseconds since 1900.
const double kStartMs = 2840140800.0 * 1000.0;
const int kLevelCharts = 2;

double Level(int w, int i)
{
    return 200 + w * 0.5 + 8 * std::sin(i * 0.002 + w);
}

// The collection: every well charted, its levels cached.
std::unique_ptr<ZStationData> Collection()
{
    auto data = std::make_unique<ZStationData>();
    for (int w = 0; w < kWells; ++w) {
        const QString id = QString::number(1000 + w);
        WellData well;
        well.WellID = 1000 + w;
        well.IsSelected = true;
        well.IsShown = true;
        well.ChartShown = 1;
        well.ChartColor = QColor::fromHsv((w * 37) % 360, 200, 200);
        data->wellDataMap.insert(id, well);
        data->wellIdList << id;
        auto levels = QSharedPointer<DBGWLElevationData>::create(well.WellID, 85);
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
        chart.height = 300;
        chart.xLower = 6.3e8;
        chart.xUpper = 1.7e9;
        chart.yLower = 150;
        chart.yUpper = 350;
        stack << chart;
    }
    return stack;
}

void BM_GroundwaterChartsInitialize(benchmark::State& state)
{
    std::unique_ptr<ZStationData> data = Collection();
    int graphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data->comboCharts = SavedStack();
        auto window = std::make_unique<QuillmereGroundwaterCharts>(nullptr, data.get(), Qt::Window);
        window->resize(1200, 1000);
        state.ResumeTiming();
        window->InitializeCharts();
        state.PauseTiming();
        graphs = 0;
        for (XChart* chart : window->Charts())
            graphs += chart->Graphs().size();
        window.reset();
        state.ResumeTiming();
    }
    if (graphs != kWells * kLevelCharts) {
        state.SkipWithError("a level chart lacks a well's curve");
        return;
    }
    state.counters["wells"] = kWells;
    state.counters["points per well"] = kLevels;
}

void BM_BareCustomPlotGraphs(benchmark::State& state)
{
    std::unique_ptr<ZStationData> data = Collection();
    for (auto _ : state) {
        state.PauseTiming();
        auto holder = std::make_unique<QWidget>();
        holder->resize(1200, 1000);
        auto* layout = new QVBoxLayout(holder.get());
        state.ResumeTiming();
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
            }
            plot->xAxis->setRange(6.3e8, 1.7e9);
            plot->yAxis->setRange(150, 350);
            plot->replot();
        }
        state.PauseTiming();
        holder.reset();
        state.ResumeTiming();
    }
    state.counters["wells"] = kWells;
    state.counters["points per well"] = kLevels;
}

} // namespace

BENCHMARK(BM_GroundwaterChartsInitialize)->Iterations(qmxbench::Iterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCustomPlotGraphs)->Iterations(qmxbench::Iterations(3))->Unit(benchmark::kMillisecond);
static const bool kInitializePair =
    qmxbench::ComparePair("BM_GroundwaterChartsInitialize/" + qmxbench::IterationsName(3),
                          "BM_BareCustomPlotGraphs/" + qmxbench::IterationsName(3));

int main(int argc, char** argv)
{
    // Drawn off screen, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
