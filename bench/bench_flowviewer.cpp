// The stream-flow viewer on a collection of 20 stations with 100,000 flows
// each (already downloaded): opened (curves built and weeded) and zoomed in
// and out ten times, each state drawn into a 1600 x 800 picture, against
// bare QwtPlotCurves with the same points (the viewer's curves weeded, the
// fitters' kept views reused when it zooms back out: what weeding saves) and
// against bare curves holding only the points the weeding keeps in each view
// (what our chart costs beyond them), and against the floor of a weeded
// viewer: each view's points weeded by the same fitter inside the clock and
// the viewer's symbol drawn at every sample in view, as its curves draw
// them (the bare sides before draw no symbols). Then its data table
// reloaded with 100,000 records and sorted by "Doc No" (integers
// parsed once per reload), against a standard model filled with the same
// integers and then handed to a plain QSortFilterProxyModel that sorts it
// once. Goals: 1.3 and 1.5 times the plain.
#include "charts/xplotcurve.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xscrollzoomer.h"
#include "layers/surfacewater/qmflowmodel.h"
#include "layers/surfacewater/xflowplot.h"
#include "layers/surfacewater/xflowviewerdialog.h"
#include "layers/surfacewater/xqmflowproxymodel.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "qmxtest.h"
#include "service/dbswflowdata.h"
#include "charts/chartoptions.h"
#include "tree/xtreestate.h"
#include "weededviews.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <cmath>
#include <memory>

#include "qmxbench.h"

namespace {
const int kStations = 20;
const int kZooms = 10;

int Flows()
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

class Wells : public XWellsState
{
public:
    Wells()
    {
        rights = {14};
        m_previous = XWellsState::Install(this);
    }
    ~Wells() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// Hourly stream flows with a seasonal swing and noise from 2000 on.
QSharedPointer<DBSWFlowData> FlowsOf(int stationId, int count)
{
    auto flows = QSharedPointer<DBSWFlowData>::create(stationId, 19, 16);
    flows->StationID = stationId;
    flows->Records.reserve(count);
    quint32 state = 20261216u + quint32(stationId);
    const double start = 3.155e12; // ms since 1900: 2000
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        FlowRecord r;
        r.FlowID = stationId * 1000000 + i;
        r.FlowTypeID = 1;
        r.MeasurementTypeID = 1;
        r.MeasurementDateTime = start + i * 3600000.0;
        r.FlowValue = 100 + 60 * std::sin(i * 6.2831853 / 8766.0) + double(state >> 24) * 0.2;
        r.DocNo = (state & 7) == 0 ? QStringLiteral("N/A") : QString::number(state % 100000);
        flows->Records.append(r);
    }
    return flows;
}

std::unique_ptr<XSWStationItem> Collection(int stations, int flows)
{
    auto* data = new ZSWStationData;
    data->name = QStringLiteral("Bench");
    for (int id = 1; id <= stations; ++id) {
        SWStationData s;
        s.SWStationID = id;
        s.Name = QStringLiteral("Station %1").arg(id);
        s.MapX = id * 100.0;
        s.MapY = id * 50.0;
        s.IsShown = s.IsSelected = true;
        s.StreamFlowSymbolID = 1;
        const QString key = QString::number(id);
        data->stations.insert(key, s);
        data->stationIDs << key;
        data->flowCache.insert(key, FlowsOf(id, flows));
    }
    data->streamFlowChartOptions.xRangeMode = 1;
    return std::make_unique<XSWStationItem>(nullptr, data, QStringLiteral("Bench"), true);
}

// Zoom z shows a tenth of the width from here, as a fraction of it.
double ZoomStart(int z)
{
    return 0.1 + 0.08 * z;
}

void Draw(QwtPlot* plot, QImage* image)
{
    image->fill(Qt::white);
    QPainter painter(image);
    QwtPlotRenderer().render(plot, &painter, QRectF(0, 0, image->width(), image->height()));
}

void BM_FlowViewerOpenAndZoom(benchmark::State& state)
{
    Wells wells;
    TreeState tree;
    const std::unique_ptr<XSWStationItem> item = Collection(kStations, Flows());
    QImage image(1600, 800, QImage::Format_ARGB32);
    int reused = 0;
    for (auto _ : state) {
        XFlowViewerDialog viewer(nullptr, item.get(), 1, Qt::Window);
        if (viewer.curves.size() != kStations) {
            state.SkipWithError("the viewer did not draw every station");
            return;
        }
        XFlowPlot* chart = viewer.Chart();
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
        for (const XPlotCurve* curve : qAsConst(viewer.curves))
            if (const auto* fitter = dynamic_cast<const XQwtWeedingCurveFitter*>(curve->curveFitter()))
                reused += fitter->ReusedViews();
    }
    // Views drawn again from the fitters' kept results.
    state.counters["reused views"] = double(reused);
    state.counters["stations"] = kStations;
    state.counters["flows per station"] = Flows();
}

using qmxbench::BarePoints;

// The stations' points as the bare side draws them, with their bounds.
BarePoints PointsOf(const std::vector<QSharedPointer<DBSWFlowData>>& stations)
{
    BarePoints bare;
    for (const auto& station : stations) {
        QVector<QPointF> points;
        points.reserve(station->Records.size());
        for (const FlowRecord& r : station->Records) {
            points << QPointF(r.MeasurementDateTime / 1000.0, r.FlowValue);
            bare.Extend(points.back());
        }
        bare.curves.push_back(points);
    }
    return bare;
}

std::vector<QSharedPointer<DBSWFlowData>> AllFlows()
{
    std::vector<QSharedPointer<DBSWFlowData>> stations;
    for (int id = 1; id <= kStations; ++id)
        stations.push_back(FlowsOf(id, Flows()));
    return stations;
}

void BM_BareCurvesOpenAndZoom(benchmark::State& state)
{
    const std::vector<QSharedPointer<DBSWFlowData>> stations = AllFlows();
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        QwtPlot plot;
        plot.setAutoReplot(false);
        plot.resize(1600, 800);
        const BarePoints bare = PointsOf(stations);
        for (size_t i = 0; i < bare.curves.size(); ++i) {
            auto* curve = new QwtPlotCurve(QString::number(stations[i]->StationID));
            curve->setSamples(bare.curves[i]);
            curve->attach(&plot);
        }
        // The renderer draws the scales as they were last updated: without
        // updateAxes every curve would collapse onto one column.
        plot.setAxisScale(QwtPlot::xBottom, bare.x0, bare.x1);
        plot.setAxisScale(QwtPlot::yLeft, bare.y0, bare.y1);
        plot.updateAxes();
        Draw(&plot, &image);
        const double width = bare.x1 - bare.x0;
        for (int z = 0; z < kZooms; ++z) {
            const double f = ZoomStart(z);
            plot.setAxisScale(QwtPlot::xBottom, bare.x0 + width * f, bare.x0 + width * (f + 0.1));
            plot.updateAxes();
            Draw(&plot, &image);
            plot.setAxisScale(QwtPlot::xBottom, bare.x0, bare.x1);
            plot.updateAxes();
            Draw(&plot, &image);
        }
    }
    state.counters["stations"] = kStations;
}

// The same bare curves, each holding only what the viewer's weeding
// (tolerance 2) keeps in the view drawn, made before the clock starts: what
// our chart costs beyond drawing the points it draws.
void BM_BareWeededCurvesOpenAndZoom(benchmark::State& state)
{
    const std::vector<QSharedPointer<DBSWFlowData>> stations = AllFlows();
    QStringList titles;
    for (const auto& station : stations)
        titles << QString::number(station->StationID);
    qmxbench::BareWeededOpenAndZoom(state, PointsOf(stations), titles, XQwtWeedingCurveFitter(2.0), QSize(1600, 800),
                                    kZooms, ZoomStart, Draw);
    state.counters["stations"] = kStations;
}

// The floor of a weeded viewer: the same bare curves, each view's points
// weeded by the same fitter inside the clock (mapped to the canvas, thinned
// and mapped back, once a view) and drawn, with the viewer's symbol at every
// sample in view: the work the viewer cannot leave out, done plainly.
void BM_BareCurvesWeededInClockOpenAndZoom(benchmark::State& state)
{
    const std::vector<QSharedPointer<DBSWFlowData>> stations = AllFlows();
    QStringList titles;
    for (const auto& station : stations)
        titles << QString::number(station->StationID);
    // The symbol the viewer's curves carry.
    std::unique_ptr<QwtSymbol> symbol;
    {
        Wells wells;
        TreeState tree;
        const std::unique_ptr<XSWStationItem> item = Collection(1, 10);
        XFlowViewerDialog viewer(nullptr, item.get(), 1, Qt::Window);
        const QwtSymbol* shown = viewer.curves.isEmpty() ? nullptr : viewer.curves.first()->symbol();
        if (!shown || shown->style() == QwtSymbol::NoSymbol) {
            state.SkipWithError("the viewer's curves carry no symbol");
            return;
        }
        symbol = std::make_unique<QwtSymbol>(shown->style(), shown->brush(), shown->pen(), shown->size());
    }
    qmxbench::BareWeededOpenAndZoom(state, PointsOf(stations), titles, XQwtWeedingCurveFitter(2.0), QSize(1600, 800),
                                    kZooms, ZoomStart, Draw, true, symbol.get());
    state.counters["stations"] = kStations;
}

chartOptions Everything()
{
    chartOptions window;
    window.x0 = 0;
    window.x1 = 1e12;
    return window;
}

void BM_FlowTableReloadAndSortByDocNo(benchmark::State& state)
{
    Wells wells;
    const QSharedPointer<DBSWFlowData> flows = FlowsOf(1, Flows());
    QMFlowModel model;
    model.SetFlowType(1);
    XQMFlowProxyModel proxy;
    proxy.setSourceModel(&model);
    for (auto _ : state) {
        proxy.sort(-1);
        model.LoadRecords(flows, Everything());
        proxy.sort(3, Qt::AscendingOrder);
    }
    if (model.rowCount() != Flows())
        state.SkipWithError("the table did not list every record");
    state.counters["records"] = Flows();
}

void BM_PlainProxySortByInteger(benchmark::State& state)
{
    const QSharedPointer<DBSWFlowData> flows = FlowsOf(1, Flows());
    QStandardItemModel model;
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(Qt::UserRole);
    for (auto _ : state) {
        // Filled on its own, then handed to the proxy and sorted once: with
        // the proxy attached every item set is a change it must map.
        proxy.setSourceModel(nullptr);
        model.clear();
        model.setRowCount(flows->Records.size());
        model.setColumnCount(1);
        int row = 0;
        for (const FlowRecord& r : flows->Records) {
            auto* item = new QStandardItem(r.DocNo);
            item->setData(r.DocNo.toLongLong(), Qt::UserRole);
            model.setItem(row++, 0, item);
        }
        proxy.setSourceModel(&model);
        proxy.sort(0, Qt::AscendingOrder);
    }
    if (proxy.rowCount() != Flows())
        state.SkipWithError("the plain table did not list every record");
    state.counters["records"] = Flows();
}

} // namespace

BENCHMARK(BM_FlowViewerOpenAndZoom)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_BareCurvesOpenAndZoom)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_BareWeededCurvesOpenAndZoom)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_BareCurvesWeededInClockOpenAndZoom)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3));
static const bool kFloorPair =
    qmxbench::ComparePair("BM_FlowViewerOpenAndZoom/" + qmxbench::IterationsName(3),
                          "BM_BareCurvesWeededInClockOpenAndZoom/" + qmxbench::IterationsName(3));
static const bool kOpenPair = qmxbench::ComparePair("BM_FlowViewerOpenAndZoom/" + qmxbench::IterationsName(3),
                                                    "BM_BareCurvesOpenAndZoom/" + qmxbench::IterationsName(3));
static const bool kWeededPair = qmxbench::ComparePair("BM_FlowViewerOpenAndZoom/" + qmxbench::IterationsName(3),
                                                      "BM_BareWeededCurvesOpenAndZoom/" + qmxbench::IterationsName(3));
BENCHMARK(BM_FlowTableReloadAndSortByDocNo)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5));
BENCHMARK(BM_PlainProxySortByInteger)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5));
static const bool kTablePair = qmxbench::ComparePair("BM_FlowTableReloadAndSortByDocNo/" + qmxbench::IterationsName(5),
                                                     "BM_PlainProxySortByInteger/" + qmxbench::IterationsName(5));

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
