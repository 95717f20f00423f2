// The climate viewer plotting 50 stations with 30 years of daily values
// (about 11,000 points each, already downloaded): every station curve built
// with its record filter, weeding and symbol, the axes rescaled and the
// chart drawn into a 1600 x 800 picture, against bare QwtPlotCurves with the
// same points drawn the same way (what weeding saves) and against bare curves
// holding only the points the weeding keeps (what our chart costs beyond
// them): each pass on the same scales (a curve rebuilt, a replot) and each on
// new ones (a zoom, a resize). Then the record filter and the axis scaling
// alone. Goals: at most 1.2 times the bare curves; the filter and the
// scaling linear in the points.
#include "charts/chartoptions.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "layers/climate/cdviewerscaling.h"
#include "layers/climate/xcdtimeseriesplot.h"
#include "layers/climate/xcdtimeseriesviewerdialog.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/zweatherstation.h"
#include "qmxtest.h"
#include "service/dbcdtimeseriesdata.h"
#include "weededviews.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

#include "qmxbench.h"

namespace {

const int kStations = 50;

int Days()
{
    return qmxbench::Size(30 * 365, 400);
}

// A station's daily temperatures from 1994 with a seasonal swing, now and
// then missing (99999) or flagged.
QSharedPointer<DBCDTimeSeriesData> SeriesOf(int stationId, int days)
{
    auto series = QSharedPointer<DBCDTimeSeriesData>::create(stationId, 1);
    series->records.reserve(days);
    quint32 state = 19940101u + quint32(stationId);
    const double start = 94.0 * 365.25 * 86400 * 1000; // ms since 1900
    for (int d = 0; d < days; ++d) {
        state = state * 1664525u + 1013904223u;
        CDTimeSeriesRecord r;
        r.ObservationDateTime = start + d * 86400.0 * 1000;
        r.Value = 15 + stationId * 0.1 - 10 * std::cos(d * 6.2831853 / 365.25) + double(state >> 8) / double(1 << 24);
        if (state % 251 == 0)
            r.Value = 99999;
        else if (state % 97 == 0)
            r.QualityFlag = "P";
        series->records.append(r);
    }
    return series;
}

// Stations 1 .. n, not yet selected, so that opening the viewer downloads
// nothing.
std::unique_ptr<XWeatherStationItem> Collection(int stations)
{
    auto* data = new ZWeatherStation(ZWeatherStation::Lookups::FetchLater);
    data->name = QStringLiteral("Bench");
    data->dataTypeList.AddEntry(QStringLiteral("1"), QStringLiteral("Average temperature"));
    data->dataTypeUnitList.AddEntry(QStringLiteral("1"), QStringLiteral("9"));
    for (int id = 1; id <= stations; ++id) {
        WeatherStationRecord s;
        s.StationID = id;
        s.StationName = QStringLiteral("Station %1").arg(id);
        s.IsShown = true;
        data->stations.insert(QString::number(id), s);
        data->stationIDs << QString::number(id);
    }
    return std::make_unique<XWeatherStationItem>(nullptr, data, QStringLiteral("Bench"), true);
}

// As a replot does: the axes just set first, then the picture.
void Draw(QwtPlot* plot, QImage* image)
{
    plot->updateAxes();
    image->fill(Qt::white);
    QPainter painter(image);
    QwtPlotRenderer().render(plot, &painter, QRectF(0, 0, image->width(), image->height()));
}

// Each pass draws on a canvas a few pixels narrower or wider than the last,
// as a zoom or a resize does, so nothing drawn before can be reused.
bool NewScalesEachPass(const benchmark::State& state)
{
    return state.range(0) != 0;
}

QImage& Canvas(QImage* wide, QImage* narrow, bool newScales, int pass)
{
    return newScales && pass % 2 ? *narrow : *wide;
}

void BM_ClimateViewerPlot(benchmark::State& state)
{
    const std::unique_ptr<XWeatherStationItem> item = Collection(kStations);
    XCDTimeSeriesViewerDialog viewer(nullptr, item.get(), Qt::Window);
    // Selected, with their series downloaded.
    ZWeatherStation* data = item->StationData();
    for (WeatherStationRecord& s : data->stations) {
        s.IsSelected = true;
        s.IsShown = true;
        data->climateDataCache.insert(QString::number(s.StationID), SeriesOf(s.StationID, Days()));
    }
    XCDTimeSeriesPlot* chart = viewer.Chart();
    chart->resize(1600, 800);
    QImage image(1600, 800, QImage::Format_ARGB32), narrower(1592, 800, QImage::Format_ARGB32);
    int pass = 0;
    for (auto _ : state) {
        viewer.RemoveAllCurves();
        viewer.PlotSelectedStations(false);
        viewer.RescaleAxes();
        Draw(chart, &Canvas(&image, &narrower, NewScalesEachPass(state), pass++));
    }
    if (viewer.curves.size() != kStations)
        state.SkipWithError("the viewer did not plot every station");
    state.counters["stations"] = kStations;
    state.counters["days per station"] = Days();
}

using qmxbench::BarePoints;

// The stations' points as the bare side draws them, with their bounds.
BarePoints PointsOf(const std::vector<QSharedPointer<DBCDTimeSeriesData>>& series)
{
    BarePoints bare;
    for (const auto& s : series) {
        QVector<QPointF> points;
        points.reserve(s->records.size());
        for (const CDTimeSeriesRecord& r : qAsConst(s->records)) {
            if (r.Value == 99999 || r.QualityFlag.contains('P'))
                continue;
            points << QPointF(r.ObservationDateTime / 1000.0, r.Value * 1.8 + 32);
            bare.Extend(points.back());
        }
        bare.curves.push_back(points);
    }
    return bare;
}

std::vector<QSharedPointer<DBCDTimeSeriesData>> AllSeries()
{
    std::vector<QSharedPointer<DBCDTimeSeriesData>> series;
    for (int id = 1; id <= kStations; ++id)
        series.push_back(SeriesOf(id, Days()));
    return series;
}

void BM_BareCurvesPlot(benchmark::State& state)
{
    const std::vector<QSharedPointer<DBCDTimeSeriesData>> series = AllSeries();
    QwtPlot plot;
    plot.setAutoReplot(false);
    plot.resize(1600, 800);
    QImage image(1600, 800, QImage::Format_ARGB32), narrower(1592, 800, QImage::Format_ARGB32);
    int pass = 0;
    for (auto _ : state) {
        plot.detachItems(QwtPlotItem::Rtti_PlotCurve, true);
        const BarePoints bare = PointsOf(series);
        for (size_t i = 0; i < bare.curves.size(); ++i) {
            auto* curve = new QwtPlotCurve(QString::number(series[i]->stationId));
            curve->setSamples(bare.curves[i]);
            curve->attach(&plot);
        }
        plot.setAxisScale(QwtPlot::xBottom, bare.x0, bare.x1);
        plot.setAxisScale(QwtPlot::yLeft, bare.y0, bare.y1);
        Draw(&plot, &Canvas(&image, &narrower, NewScalesEachPass(state), pass++));
    }
    state.counters["stations"] = kStations;
}

// The same bare curves, each holding only what the viewer's weeding
// (tolerance 1) keeps on the canvas drawn, made before the clock starts:
// what our chart costs beyond drawing the points it draws.
void BM_BareWeededCurvesPlot(benchmark::State& state)
{
    const std::vector<QSharedPointer<DBCDTimeSeriesData>> series = AllSeries();
    const BarePoints bare = PointsOf(series);
    QwtPlot plot;
    plot.setAutoReplot(false);
    plot.resize(1600, 800);
    plot.setAxisScale(QwtPlot::xBottom, bare.x0, bare.x1);
    plot.setAxisScale(QwtPlot::yLeft, bare.y0, bare.y1);
    QImage image(1600, 800, QImage::Format_ARGB32), narrower(1592, 800, QImage::Format_ARGB32);
    const XQwtWeedingCurveFitter fitter(1.0);
    const std::vector<QVector<QPointF>> wide = qmxbench::WeededCurves(&plot, image.size(), bare.curves, fitter);
    const std::vector<QVector<QPointF>> narrow = qmxbench::WeededCurves(&plot, narrower.size(), bare.curves, fitter);
    qint64 kept = 0;
    for (const QVector<QPointF>& points : wide)
        kept += points.size();
    if (kept == 0) {
        state.SkipWithError("the weeding kept no point");
        return;
    }
    int pass = 0;
    for (auto _ : state) {
        plot.detachItems(QwtPlotItem::Rtti_PlotCurve, true);
        QImage& canvas = Canvas(&image, &narrower, NewScalesEachPass(state), pass++);
        const std::vector<QVector<QPointF>>& points = &canvas == &image ? wide : narrow;
        for (size_t i = 0; i < points.size(); ++i) {
            auto* curve = new QwtPlotCurve(QString::number(series[i]->stationId));
            curve->setSamples(points[i]);
            curve->attach(&plot);
        }
        plot.setAxisScale(QwtPlot::xBottom, bare.x0, bare.x1);
        plot.setAxisScale(QwtPlot::yLeft, bare.y0, bare.y1);
        Draw(&plot, &canvas);
    }
    state.counters["stations"] = kStations;
    state.counters["points kept"] = double(kept);
}

// The record filter and the axis scaling over n points.
void BM_FilterAndRescale(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QSharedPointer<DBCDTimeSeriesData> series = SeriesOf(1, n);
    CDViewerScaling::Conversion c;
    c.scale = 1.8;
    c.after = 32;
    chartOptions options;
    options.xRangeMode = 0;
    for (auto _ : state) {
        QVector<QPointF> points;
        points.reserve(n);
        for (const CDTimeSeriesRecord& r : qAsConst(series->records))
            if (CDViewerScaling::StationCurveTakes(r.Value, r.QualityFlag))
                points.append(QPointF(r.ObservationDateTime / 1000.0, c.Apply(r.Value)));
        const CDViewerScaling::Axes axes = CDViewerScaling::RescaleAxes(options, 3.0e9, 3.9e9, points);
        benchmark::DoNotOptimize(axes);
        if (points.isEmpty()) {
            state.SkipWithError("the filter kept no values");
            break;
        }
    }
    state.SetComplexityN(n);
}

} // namespace

// Argument 0: every pass on the same scales; 1: on new scales each pass.
BENCHMARK(BM_ClimateViewerPlot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_BareCurvesPlot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_BareWeededCurvesPlot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
static const bool kPlotPairs = [] {
    for (const char* scales : {"/0/", "/1/"}) {
        qmxbench::ComparePair("BM_ClimateViewerPlot" + std::string(scales) + qmxbench::IterationsName(3),
                              "BM_BareCurvesPlot" + std::string(scales) + qmxbench::IterationsName(3));
        qmxbench::ComparePair("BM_ClimateViewerPlot" + std::string(scales) + qmxbench::IterationsName(3),
                              "BM_BareWeededCurvesPlot" + std::string(scales) + qmxbench::IterationsName(3));
    }
    return true;
}();
BENCHMARK(BM_FilterAndRescale)
    ->Arg(qmxbench::Size(100000, 2000))
    ->Apply(qmxbench::LargerArgs<200000, 400000>)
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
