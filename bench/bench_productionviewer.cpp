// The production viewer on 500 wells of 2,000 production periods each, with
// their levels on the right axis (already downloaded): PlotCheckedWells,
// both axis scalings and a replot into a 1600 x 800 picture, against bare
// QwtPlotCurves holding the same stepped points drawn the same way. The
// cost per period is reported for three period counts (linear in periods).
// Goal: at most 1.3 times the bare curves, cost linear in periods.
#include "charts/chartoptions.h"
#include "layers/groundwater/gwproductionscales.h"
#include "layers/groundwater/xgwproductionplot.h"
#include "layers/groundwater/xgwproductionviewerdialog.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"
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
// Generates wells with weekly production periods and water levels in memory, then times two ways
// of turning them into a picture. One puts the records into the caches of a station collection and
// drives the viewer dialog through clearing, plotting and scaling; the other builds Qwt curves
// directly from the same generators. Both end in the same painting helper with the same picture
// size, so the difference lies in how the curves and scales are prepared. Records are generated
// before the timed loops, while the bare side computes its stepped points inside its loop.
int Wells()
{
    return qmxbench::Size(500, 20);
}

// Installs itself for the length of a scope and puts the earlier state back on destruction, so
// instances must end in the reverse order of their creation.
class TreeState : public XTreeState
{
public:
    TreeState() { m_previous = XTreeState::Install(this); }
    ~TreeState() override { XTreeState::Install(m_previous); }

private:
    XTreeState* m_previous = nullptr;
};

// About 23,148 days after the base. 2,000 weekly periods from here span 14,000 days.
const double kStartMs = 2.0e12; // ms since 1900
const double kDayMs = 86400000.0;

// Weekly periods with a seasonal volume.
QSharedPointer<DBGWProductionData> PeriodsOf(int wellId, int count)
{
    auto periods = QSharedPointer<DBGWProductionData>::create(wellId, 103);
    periods->records.reserve(count);
    for (int i = 0; i < count; ++i) {
        GWProductionRecord r;
        r.StartDateTime = kStartMs + i * 7 * kDayMs;
        // Each period ends exactly where the next one starts, so the series has no gaps or
        // overlaps.
        r.EndDateTime = r.StartDateTime + 7 * kDayMs;
        // The sine repeats every 52 weeks. Well 8 is centred on 11 and swings between 6 and 16,
        // peaking at week 13; no well falls below 5, so volumes stay positive.
        r.Volume = 10 + wellId % 7 + 5 * std::sin(i * 6.2831853 / 52.0);
        periods->records.append(r);
    }
    return periods;
}

// One level a week over the same span.
QSharedPointer<DBGWLElevationData> LevelsOf(int wellId, int count)
{
    auto levels = QSharedPointer<DBGWLElevationData>::create(wellId, 85);
    levels->records.reserve(count);
    for (int i = 0; i < count; ++i) {
        GWLElevationRecord r;
        // Ids stay unique across wells as long as a well has at most 100,000 levels: well 3, week
        // 12 gives 300012.
        r.RecordId = wellId * 100000 + i;
        r.WellActivityId = 1;
        r.MeasurementDateTime = kStartMs + i * 7 * kDayMs;
        // Well 15 is centred on 248 and moves between 244 and 252. Over all wells the levels stay
        // within 234 to 254, below the ground surface of 320 set in Collection.
        r.GWLElevation = 250 - wellId % 13 - 4 * std::sin(i * 6.2831853 / 52.0);
        levels->records.append(r);
    }
    return levels;
}

std::unique_ptr<XStationItem> Collection(int wells, int periods)
{
    auto* data = new ZStationData;
    data->name = QStringLiteral("Bench");
    data->productionChartOptions.auxCurve = 1;
    data->productionChartOptions.xRangeMode = 1;
    for (int id = 1; id <= wells; ++id) {
        WellData well = wellstest::Well(id, id * 100.0, id * 50.0, 1, true);
        well.DisplayValue4 = 1;
        well.GroundSurfaceElevation = 320;
        well.WellDepth = 200;
        wellstest::Add(*data, well);
        // Both caches are keyed by the well id as text, the same id that the well itself was
        // given.
        data->productionCache.insert(QString::number(id), PeriodsOf(id, periods));
        data->levelCache.insert(QString::number(id), LevelsOf(id, periods));
    }
    return std::make_unique<XStationItem>(nullptr, data, QStringLiteral("Bench"), true);
}

void Draw(QwtPlot* plot, QImage* image)
{
    // The renderer draws the axes' current scale divisions: without this a
    // plot that set its scales but never replotted draws them at 0 to 100,
    // its curves clipped away.
    plot->updateAxes();
    // The image is reused for every pass, so the previous drawing has to be wiped first.
    image->fill(Qt::white);
    QPainter painter(image);
    // Paints straight into the image before returning, so the timing does not depend on a window
    // or on paint events.
    QwtPlotRenderer().render(plot, &painter, QRectF(0, 0, image->width(), image->height()));
}

void BM_ProductionViewerPlot(benchmark::State& state)
{
    wellstest::State wells;
    // Declared before the item and the viewer, so that both are destroyed while this state is
    // still installed.
    TreeState tree;
    const int periods = int(state.range(0));
    const std::unique_ptr<XStationItem> item = Collection(Wells(), periods);
    XGWProductionViewerDialog viewer(nullptr, item.get(), Qt::Window);
    XGWProductionPlot* chart = viewer.Chart();
    chart->resize(1600, 800);
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        // Each pass starts from an empty chart; otherwise the curves of the last pass would still
        // be there when the wells are plotted again.
        viewer.RemoveAllCurves();
        viewer.PlotCheckedWells(false);
        viewer.UpdateAxisScales();
        viewer.UpdateGWLAxisScale();
        Draw(chart, &image);
    }
    // Checks what the last pass left behind: one production and one level curve per well, so 1,000
    // curves for 500 wells.
    if (viewer.curves.size() != 2 * Wells())
        state.SkipWithError("the viewer did not draw both curves of every well");
    state.counters["wells"] = Wells();
    state.counters["periods per well"] = periods;
    // Ties the measured time to the period count, which the linear fit requested at registration
    // needs.
    state.SetComplexityN(periods);
}

void BM_BareProductionCurves(benchmark::State& state)
{
    const int periods = int(state.range(0));
    std::vector<QSharedPointer<DBGWProductionData>> production;
    std::vector<QSharedPointer<DBGWLElevationData>> levels;
    for (int id = 1; id <= Wells(); ++id) {
        production.push_back(PeriodsOf(id, periods));
        levels.push_back(LevelsOf(id, periods));
    }
    QImage image(1600, 800, QImage::Format_ARGB32);
    QwtPlot plot;
    // Keeps attaching curves and setting scales from triggering replots, so each pass draws once,
    // in Draw.
    plot.setAutoReplot(false);
    plot.enableAxis(QwtPlot::yRight);
    plot.resize(1600, 800);
    for (auto _ : state) {
        // The second argument deletes the curves as well as detaching them, which frees those
        // allocated with new in the previous pass.
        plot.detachItems(QwtPlotItem::Rtti_PlotCurve, true);
        // The limits start inverted so that the first point replaces both ends of its range.
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300, r0 = 1e300, r1 = -1e300;
        for (size_t w = 0; w < production.size(); ++w) {
            const QVector<QPointF> points = GWProductionScales::StepPoints(production[w]->records, 1.0, false);
            for (const QPointF& p : points) {
                x0 = qMin(x0, p.x());
                x1 = qMax(x1, p.x());
                y0 = qMin(y0, p.y());
                y1 = qMax(y1, p.y());
            }
            auto* curve = new QwtPlotCurve;
            curve->setSamples(points);
            curve->attach(&plot);
            QVector<QPointF> level;
            level.reserve(levels[w]->records.size());
            for (const GWLElevationRecord& r : levels[w]->records) {
                // Milliseconds become seconds, so the start of 2.0e12 is plotted at 2.0e9. The x
                // range comes from the production points alone, whose weeks the levels share.
                level << QPointF(r.MeasurementDateTime / 1000.0, r.GWLElevation);
                r0 = qMin(r0, r.GWLElevation);
                r1 = qMax(r1, r.GWLElevation);
            }
            auto* right = new QwtPlotCurve;
            right->setYAxis(QwtPlot::yRight);
            right->setPen(QPen(Qt::blue, 1, Qt::DotLine));
            right->setSamples(level);
            right->attach(&plot);
        }
        plot.setAxisScale(QwtPlot::xBottom, x0, x1);
        plot.setAxisScale(QwtPlot::yLeft, y0, y1);
        plot.setAxisScale(QwtPlot::yRight, r0, r1);
        Draw(&plot, &image);
    }
    state.counters["wells"] = Wells();
    state.SetComplexityN(periods);
}

} // namespace

// 2,000 periods per well first (the pair compared), then 500 and 1,000 in
// full runs, for the cost per period.
BENCHMARK(BM_ProductionViewerPlot)
    ->Arg(qmxbench::Size(2000, 100))
    ->Apply(qmxbench::LargerArgs<500, 1000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->Complexity(benchmark::oN);
// Only the compared size is registered here, since the growth with the number of periods is
// measured on the viewer alone.
BENCHMARK(BM_BareProductionCurves)
    ->Arg(qmxbench::Size(2000, 100))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3));
// The names must equal the reported ones, built as function, argument, then iterations. The
// argument therefore repeats the Size call used at registration, and changing one means changing
// the other.
static const bool kPlotPair =
    qmxbench::ComparePair("BM_ProductionViewerPlot/" + std::to_string(qmxbench::Size(2000, 100)) + "/" +
                              qmxbench::IterationsName(3),
                          "BM_BareProductionCurves/" + std::to_string(qmxbench::Size(2000, 100)) + "/" +
                              qmxbench::IterationsName(3));

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept. The variable has to be set before QApplication is
    // constructed, because that is when Qt loads its platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
