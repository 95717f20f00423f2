// Drawing a 100,000-point level series and zooming in and out ten times: the
// viewers' chart (XTimeSeriesPlot with XPlotCurve, date labels and the scroll
// zoomer) against a bare QwtPlot with a QwtPlotCurve of the same points, both
// drawn on an off-screen window.
// Goal: within 1.2 times the bare curve.
#include "charts/xplotcurve.h"
#include "charts/xscaledraw.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QVector>

#include <cmath>
#include <vector>

#include "qmxbench.h"

#include <QTest>

namespace {
const int kPoints = qmxbench::Size(100000, 5000);
const int kZooms = qmxbench::Size(10, 2);

// Levels every few hours from 1960 on, a random walk with a yearly swing.
const QVector<QPointF>& Samples()
{
    static const QVector<QPointF> samples = [] {
        QVector<QPointF> s;
        s.reserve(kPoints);
        const double start = 60.0 * 365.25 * 86400;
        const double step = 64.0 * 365.25 * 86400 / kPoints;
        double depth = 50;
        unsigned state = 12345u;
        for (int i = 0; i < kPoints; ++i) {
            state = state * 1103515245u + 12345u;
            depth += (double((state >> 16) & 0x7fff) / 32768.0 - 0.5) * 0.8;
            s << QPointF(start + i * step, 300 - depth - 3 * std::sin(i * step * 2 * M_PI / (365.25 * 86400)));
        }
        return s;
    }();
    return samples;
}

// A window of a twentieth of the record, a different one each zoom.
QRectF ZoomWindow(int k)
{
    const QVector<QPointF>& s = Samples();
    const double left = s.first().x(), right = s.last().x();
    const double width = (right - left) / 20;
    const double x = left + (right - left - width) * k / (kZooms - 1);
    return QRectF(QPointF(x, 220), QPointF(x + width, 280));
}

// Counts the canvas's paint events, so a run that drew nothing shows.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Shows the chart and waits until the window system lets it paint.
bool ShowAndExpose(QWidget* plot)
{
    plot->show();
    const bool exposed = QTest::qWaitForWindowExposed(plot, 10000);
    QCoreApplication::processEvents();
    return exposed;
}

void Draw(QWidget* plot)
{
    plot->repaint();
}

void BM_XTimeSeriesPlotZoom(benchmark::State& state)
{
    XTimeSeriesPlot plot(nullptr, nullptr);
    plot.setAutoDelete(true);
    plot.setAxisScaleDraw(QwtPlot::xBottom, new XScaleDraw);
    auto* curve = new XPlotCurve(QStringLiteral("1"));
    curve->setSamples(Samples());
    curve->attach(&plot);
    plot.zoomer = new XScrollZoomer(plot.canvas());
    plot.zoomer->setHScrollBarPosition(XScrollZoomer::AttachedToScale);
    plot.resize(1000, 600);
    if (!ShowAndExpose(&plot)) {
        state.SkipWithError("the chart's window was never exposed");
        return;
    }
    plot.replot();
    plot.zoomer->setZoomBase(true);
    PaintCounter counter;
    plot.canvas()->installEventFilter(&counter);
    for (auto _ : state) {
        Draw(&plot);
        for (int k = 0; k < kZooms; ++k) {
            plot.zoomer->zoom(ZoomWindow(k));
            Draw(&plot);
            plot.zoomer->zoom(0);
            Draw(&plot);
        }
    }
    state.SetItemsProcessed(state.iterations() * (2 * kZooms + 1));
    state.counters["canvas paints per iteration"] = double(counter.paints) / double(state.iterations());
}

void BM_BareQwtPlotZoom(benchmark::State& state)
{
    QwtPlot plot;
    plot.setAutoReplot(false);
    auto* curve = new QwtPlotCurve(QStringLiteral("1"));
    curve->setSamples(Samples());
    curve->attach(&plot);
    plot.resize(1000, 600);
    if (!ShowAndExpose(&plot)) {
        state.SkipWithError("the chart's window was never exposed");
        return;
    }
    plot.replot();
    const QRectF all = curve->boundingRect();
    PaintCounter counter;
    plot.canvas()->installEventFilter(&counter);
    for (auto _ : state) {
        Draw(&plot);
        for (int k = 0; k < kZooms; ++k) {
            const QRectF in = ZoomWindow(k);
            plot.setAxisScale(QwtPlot::xBottom, in.left(), in.right());
            plot.setAxisScale(QwtPlot::yLeft, in.top(), in.bottom());
            plot.replot();
            Draw(&plot);
            plot.setAxisScale(QwtPlot::xBottom, all.left(), all.right());
            plot.setAxisScale(QwtPlot::yLeft, all.top(), all.bottom());
            plot.replot();
            Draw(&plot);
        }
    }
    state.SetItemsProcessed(state.iterations() * (2 * kZooms + 1));
    state.counters["canvas paints per iteration"] = double(counter.paints) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_XTimeSeriesPlotZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQwtPlotZoom)->Unit(benchmark::kMillisecond);
QMX_BENCH_COMPARE(BM_XTimeSeriesPlotZoom, BM_BareQwtPlotZoom);

int main(int argc, char** argv)
{
    // Drawn off screen, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The two sides run in turns, so a machine whose load changes during the
    // run weighs on both alike.
    std::vector<char*> arguments(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=5";
    arguments.insert(arguments.begin() + 1, {interleave, repetitions});
    int count = int(arguments.size());
    return qmxbench::Main(count, arguments.data());
}
