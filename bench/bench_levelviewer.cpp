// The water-level viewer on a collection of 20 wells with 100,000 levels
// each (already downloaded): opened (curves built, drawn and weeded) and
// zoomed in and out ten times, each state drawn into a 1600 x 800 picture,
// against bare QwtPlotCurves with the same points drawn the same way. Then
// the viewer following a collection of 500 to 2,000 wells
// (SyncWithCollection), whose cost should grow linearly with the wells.
#include "charts/xscrollzoomer.h"
#include "charts/xtablewidget.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/groundwater/xwlviewerdialog.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "service/dbgwlelevationdata.h"
#include "tree/xtreestate.h"
#include "wellsfixture.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

#include "qmxbench.h"

namespace {
const int kWells = 20;
const int kZooms = 10;

int Levels()
{
    return qmxbench::Size(100000, 2000);
}

class TreeState : public XTreeState
{
public:
    TreeState() { m_previous = XTreeState::Install(this); }
    ~TreeState() override { XTreeState::Install(m_previous); }

private:
    XTreeState* m_previous = nullptr;
};

// A well's levels: a random walk with a seasonal swing, one reading every
// 5.6 hours from 1960.
QSharedPointer<DBGWLElevationData> LevelsOf(int wellId, int count)
{
    auto levels = QSharedPointer<DBGWLElevationData>::create(wellId, 85);
    levels->records.reserve(count);
    quint32 state = 20240501u + quint32(wellId);
    double depth = 40 + wellId;
    const double start = 1.9e12; // ms since 1900
    const double step = 64.25 * 365.25 * 86400 * 1000 / count;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        depth = qBound(2.0, depth + (double(state >> 8) / double(1 << 24) - 0.5) * 0.8, 300.0);
        GWLElevationRecord r;
        r.RecordId = wellId * 1000000 + i;
        r.WellActivityId = 1;
        r.MeasurementDateTime = start + i * step;
        r.GWLElevation = 300 - depth - 3.0 * std::sin(i * 6.2831853 * step / (365.25 * 86400 * 1000));
        r.Depth = depth;
        levels->records.append(r);
    }
    return levels;
}

// Wells 1 .. n, the first selected, each with its levels in the cache.
std::unique_ptr<XStationItem> Collection(int wells, int selected, int levels)
{
    auto* data = new ZStationData;
    data->name = QStringLiteral("Bench");
    for (int id = 1; id <= wells; ++id) {
        WellData well = wellstest::Well(id, id * 100.0, id * 50.0, 1, id <= selected);
        well.DisplayValue2 = levels > 0 ? 1 : 0;
        well.GroundSurfaceElevation = 320;
        well.WellDepth = 200;
        wellstest::Add(*data, well);
        // Every well's levels are in the cache, none of the others' downloaded.
        data->levelCache.insert(QString::number(id), LevelsOf(id, levels));
    }
    return std::make_unique<XStationItem>(nullptr, data, QStringLiteral("Bench"), true);
}

void Draw(QwtPlot* plot, QImage* image)
{
    // The renderer draws the axes' current scale divisions: without this a
    // plot that set its scales but never replotted draws them at 0 to 100,
    // its curves clipped away.
    plot->updateAxes();
    image->fill(Qt::white);
    QPainter painter(image);
    QwtPlotRenderer().render(plot, &painter, QRectF(0, 0, image->width(), image->height()));
}

void BM_LevelViewerOpenAndZoom(benchmark::State& state)
{
    wellstest::State wells;
    TreeState tree;
    const std::unique_ptr<XStationItem> item = Collection(kWells, kWells, Levels());
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        XWLViewerDialog viewer(nullptr, item.get(), Qt::Window);
        if (viewer.curves.size() != kWells) {
            state.SkipWithError("the viewer did not draw every well");
            return;
        }
        XWLPlot* chart = viewer.Chart();
        chart->resize(1600, 800);
        Draw(chart, &image);
        const QRectF base = chart->zoomer->zoomBase();
        for (int z = 0; z < kZooms; ++z) {
            const double f = 0.1 + 0.08 * z;
            chart->zoomer->zoom(QRectF(base.left() + base.width() * f, base.top(), base.width() * 0.1, base.height()));
            Draw(chart, &image);
            chart->zoomer->zoom(0);
            Draw(chart, &image);
        }
    }
    state.counters["wells"] = kWells;
    state.counters["levels per well"] = Levels();
}

void BM_BareCurvesOpenAndZoom(benchmark::State& state)
{
    std::vector<QSharedPointer<DBGWLElevationData>> levels;
    for (int id = 1; id <= kWells; ++id)
        levels.push_back(LevelsOf(id, Levels()));
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        QwtPlot plot;
        plot.setAutoReplot(false);
        plot.resize(1600, 800);
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const auto& well : levels) {
            QVector<QPointF> points;
            points.reserve(well->records.size());
            for (const GWLElevationRecord& r : well->records) {
                points << QPointF(r.MeasurementDateTime / 1000.0, r.GWLElevation);
                x0 = qMin(x0, points.back().x());
                x1 = qMax(x1, points.back().x());
                y0 = qMin(y0, points.back().y());
                y1 = qMax(y1, points.back().y());
            }
            auto* curve = new QwtPlotCurve(QString::number(well->wellId));
            curve->setSamples(points);
            curve->attach(&plot);
        }
        plot.setAxisScale(QwtPlot::xBottom, x0, x1);
        plot.setAxisScale(QwtPlot::yLeft, y0, y1);
        Draw(&plot, &image);
        const double width = x1 - x0;
        for (int z = 0; z < kZooms; ++z) {
            const double f = 0.1 + 0.08 * z;
            plot.setAxisScale(QwtPlot::xBottom, x0 + width * f, x0 + width * (f + 0.1));
            Draw(&plot, &image);
            plot.setAxisScale(QwtPlot::xBottom, x0, x1);
            Draw(&plot, &image);
        }
    }
    state.counters["wells"] = kWells;
}

// Half the collection selected at the start; each pass selects the other
// half and lets the viewer follow.
void BM_SyncWithCollection(benchmark::State& state)
{
    wellstest::State wells;
    TreeState tree;
    const int n = int(state.range(0));
    const std::unique_ptr<XStationItem> item = Collection(n, n / 2, 0);
    XWLViewerDialog viewer(nullptr, item.get(), Qt::Window);
    for (auto _ : state) {
        for (WellData& well : item->StationData()->wellDataMap)
            well.IsSelected = !well.IsSelected;
        viewer.SyncWithCollection();
    }
    if (viewer.ControlTable()->rowCount() != n - n / 2 && viewer.ControlTable()->rowCount() != n / 2)
        state.SkipWithError("the table did not follow the collection");
    state.SetComplexityN(n);
}

} // namespace

BENCHMARK(BM_LevelViewerOpenAndZoom)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_BareCurvesOpenAndZoom)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
static const bool kOpenPair = qmxbench::ComparePair("BM_LevelViewerOpenAndZoom/" + qmxbench::IterationsName(3),
                                                    "BM_BareCurvesOpenAndZoom/" + qmxbench::IterationsName(3));
BENCHMARK(BM_SyncWithCollection)
    ->Arg(qmxbench::Size(500, 50))
    ->Apply(qmxbench::LargerArgs<1000, 2000>)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
