// The water-level viewer on a collection of 20 wells with 100,000 levels
// each (already downloaded): opened (curves built, drawn and weeded) and
// zoomed in and out ten times, each state drawn into a 1600 x 800 picture,
// against bare QwtPlotCurves with the same points drawn the same way (what
// weeding saves), and against bare curves holding only the points the
// weeding keeps in each view (what our chart costs beyond them). Then the
// viewer following a collection of 500 to 2,000 wells (SyncWithCollection).
// Goals: opening and zooming at most 1.3 times the bare curves; following
// the collection linear in the wells.
#include "charts/xscrollzoomer.h"
#include "charts/xtablewidget.h"
#include "layers/groundwater/xwlcurvefitter.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/groundwater/xwlviewerdialog.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "service/dbgwlelevationdata.h"
#include "tree/xtreestate.h"
#include "weededviews.h"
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

// Zoom z shows a tenth of the width from here, as a fraction of it.
double ZoomStart(int z)
{
    return 0.1 + 0.08 * z;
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
            const double f = ZoomStart(z);
            chart->zoomer->zoom(QRectF(base.left() + base.width() * f, base.top(), base.width() * 0.1, base.height()));
            Draw(chart, &image);
            chart->zoomer->zoom(0);
            Draw(chart, &image);
        }
    }
    state.counters["wells"] = kWells;
    state.counters["levels per well"] = Levels();
}

using qmxbench::BarePoints;

// The wells' points as the bare side draws them, with their bounds.
BarePoints PointsOf(const std::vector<QSharedPointer<DBGWLElevationData>>& levels)
{
    BarePoints bare;
    for (const auto& well : levels) {
        QVector<QPointF> points;
        points.reserve(well->records.size());
        for (const GWLElevationRecord& r : well->records) {
            points << QPointF(r.MeasurementDateTime / 1000.0, r.GWLElevation);
            bare.Extend(points.back());
        }
        bare.curves.push_back(points);
    }
    return bare;
}

std::vector<QSharedPointer<DBGWLElevationData>> AllLevels()
{
    std::vector<QSharedPointer<DBGWLElevationData>> levels;
    for (int id = 1; id <= kWells; ++id)
        levels.push_back(LevelsOf(id, Levels()));
    return levels;
}

void BM_BareCurvesOpenAndZoom(benchmark::State& state)
{
    const std::vector<QSharedPointer<DBGWLElevationData>> levels = AllLevels();
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        QwtPlot plot;
        plot.setAutoReplot(false);
        plot.resize(1600, 800);
        const BarePoints bare = PointsOf(levels);
        for (int i = 0; i < int(bare.curves.size()); ++i) {
            auto* curve = new QwtPlotCurve(QString::number(levels[size_t(i)]->wellId));
            curve->setSamples(bare.curves[size_t(i)]);
            curve->attach(&plot);
        }
        plot.setAxisScale(QwtPlot::xBottom, bare.x0, bare.x1);
        plot.setAxisScale(QwtPlot::yLeft, bare.y0, bare.y1);
        Draw(&plot, &image);
        const double width = bare.x1 - bare.x0;
        for (int z = 0; z < kZooms; ++z) {
            const double f = ZoomStart(z);
            plot.setAxisScale(QwtPlot::xBottom, bare.x0 + width * f, bare.x0 + width * (f + 0.1));
            Draw(&plot, &image);
            plot.setAxisScale(QwtPlot::xBottom, bare.x0, bare.x1);
            Draw(&plot, &image);
        }
    }
    state.counters["wells"] = kWells;
}

// The same bare curves, each holding only what the viewer's weeding
// (XWLCurveFitter, tolerance 2) keeps in the view drawn, made before the
// clock starts: what our chart costs beyond drawing the points it draws.
void BM_BareWeededCurvesOpenAndZoom(benchmark::State& state)
{
    const std::vector<QSharedPointer<DBGWLElevationData>> levels = AllLevels();
    QStringList titles;
    for (const auto& well : levels)
        titles << QString::number(well->wellId);
    qmxbench::BareWeededOpenAndZoom(state, PointsOf(levels), titles, XWLCurveFitter(2.0), QSize(1600, 800), kZooms,
                                    ZoomStart, Draw);
    state.counters["wells"] = kWells;
}

// The floor of a weeded viewer: the same bare curves, each view's points
// weeded by the same fitter inside the clock (mapped to the canvas, thinned
// and mapped back, once a view) and drawn: the work the viewer cannot leave
// out, done plainly.
void BM_BareCurvesWeededInClockOpenAndZoom(benchmark::State& state)
{
    const std::vector<QSharedPointer<DBGWLElevationData>> levels = AllLevels();
    QStringList titles;
    for (const auto& well : levels)
        titles << QString::number(well->wellId);
    qmxbench::BareWeededOpenAndZoom(state, PointsOf(levels), titles, XWLCurveFitter(2.0), QSize(1600, 800), kZooms,
                                    ZoomStart, Draw, true);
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
BENCHMARK(BM_BareWeededCurvesOpenAndZoom)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_BareCurvesWeededInClockOpenAndZoom)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3));
static const bool kFloorPair =
    qmxbench::ComparePair("BM_LevelViewerOpenAndZoom/" + qmxbench::IterationsName(3),
                          "BM_BareCurvesWeededInClockOpenAndZoom/" + qmxbench::IterationsName(3));
static const bool kOpenPair = qmxbench::ComparePair("BM_LevelViewerOpenAndZoom/" + qmxbench::IterationsName(3),
                                                    "BM_BareCurvesOpenAndZoom/" + qmxbench::IterationsName(3));
static const bool kWeededPair = qmxbench::ComparePair("BM_LevelViewerOpenAndZoom/" + qmxbench::IterationsName(3),
                                                      "BM_BareWeededCurvesOpenAndZoom/" + qmxbench::IterationsName(3));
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
