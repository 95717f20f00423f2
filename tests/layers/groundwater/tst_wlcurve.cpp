// The level curve: it maps only the samples its fitter keeps (the same
// points the fitter would cut from the whole curve), a zoomed chart draws
// the same pixels as a curve that maps every sample, and a chart rendered
// wider than its canvas is drawn to its right edge.
#include "layers/groundwater/xwlcurve.h"
#include "layers/groundwater/xwlcurvefitter.h"
#include "qmxtest.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_renderer.h>
#include <qwt_point_data.h>
#include <qwt_scale_map.h>

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {
QVector<QPointF> Walk(int count)
{
    QVector<QPointF> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points << QPointF(i * 10.0, 100 + 20 * std::sin(i * 0.01) + (i % 7) * 0.5);
    return points;
}

// The curve as before: every sample mapped, the fitter's window cut from them.
class WholeCurve : public XPlotCurve
{
public:
    WholeCurve() : XPlotCurve(QStringLiteral("whole"))
    {
        setCurveFitter(new XWLCurveFitter(2.0, this));
        setCurveAttribute(QwtPlotCurve::Fitted, true);
    }
};

QImage Render(QwtPlot* plot, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QwtPlotRenderer().render(plot, &painter, QRectF(QPointF(0, 0), size));
    return image;
}
} // namespace

class TestWLCurve : public QObject
{
    Q_OBJECT
private slots:
    void keptRangeIsWhatTheFitterKeeps_data();
    void keptRangeIsWhatTheFitterKeeps();
    void zoomedChartDrawsTheSamePixels();
    void widerPictureIsDrawnToItsEdge();
};

void TestWLCurve::keptRangeIsWhatTheFitterKeeps_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    // Samples at x = 0, 10, ... 9990 mapped one to one.
    QTest::newRow("inside") << 2005.0 << 4995.0;
    QTest::newRow("on samples") << 2000.0 << 5000.0;
    QTest::newRow("all") << -100.0 << 20000.0;
    QTest::newRow("left of all") << -3000.0 << -1000.0;
    QTest::newRow("right of all") << 12000.0 << 15000.0;
    QTest::newRow("narrow") << 5001.0 << 5002.0;
}

void TestWLCurve::keptRangeIsWhatTheFitterKeeps()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    const QVector<QPointF> points = Walk(1000);
    const QwtPointSeriesData samples(points);
    QwtScaleMap xMap;
    xMap.setScaleInterval(0, 1000);
    xMap.setPaintInterval(0, 1000);
    int from = 0, to = points.size() - 1;
    XWLCurve::KeptRange(samples, xMap, lo, hi, &from, &to);
    QPolygonF mapped;
    for (const QPointF& p : points)
        mapped << QPointF(xMap.transform(p.x()), p.y());
    const QPolygonF expected = XWLCurveFitter::Window(mapped, lo, hi);
    QCOMPARE(QPolygonF(mapped.mid(from, to - from + 1)), expected);
}

void TestWLCurve::zoomedChartDrawsTheSamePixels()
{
    const QVector<QPointF> points = Walk(20000);
    QImage pictures[2];
    for (int kind = 0; kind < 2; ++kind) {
        QwtPlot plot;
        plot.setAutoReplot(false);
        plot.resize(800, 400);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        if (kind == 0) {
            auto* curve = new XWLCurve(QStringLiteral("level"));
            curve->SetLevelSamples(points);
            curve->attach(&plot);
        } else {
            auto* curve = new WholeCurve;
            curve->setSamples(points);
            curve->attach(&plot);
        }
        plot.setAxisScale(QwtPlot::yLeft, 70, 130);
        plot.setAxisScale(QwtPlot::xBottom, 80000, 90000);
        plot.replot();
        pictures[kind] = Render(&plot, plot.size());
    }
    QVERIFY(pictures[0].save(qmxtest::TestOutputDir() + QStringLiteral("/wlcurve-zoomed.png")));
    QCOMPARE(pictures[0], pictures[1]);
}

void TestWLCurve::widerPictureIsDrawnToItsEdge()
{
    QwtPlot plot;
    plot.setAutoReplot(false);
    plot.enableAxis(QwtPlot::yLeft, false);
    plot.enableAxis(QwtPlot::xBottom, false);
    plot.resize(300, 200);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    auto* curve = new XWLCurve(QStringLiteral("level"));
    curve->setPen(QPen(Qt::red, 1));
    // A level line across the whole time axis.
    QVector<QPointF> points;
    for (int i = 0; i <= 1000; ++i)
        points << QPointF(i, 50);
    curve->SetLevelSamples(points);
    curve->attach(&plot);
    plot.setAxisScale(QwtPlot::xBottom, 0, 1000);
    plot.setAxisScale(QwtPlot::yLeft, 0, 100);
    plot.replot();
    // Four times the canvas: the right quarter lies beyond twice its width.
    const QImage picture = Render(&plot, QSize(1200, 800));
    QVERIFY(picture.save(qmxtest::TestOutputDir() + QStringLiteral("/wlcurve-wide.png")));
    int right = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (qRed(picture.pixel(x, y)) > 150 && qGreen(picture.pixel(x, y)) < 120)
                right = qMax(right, x);
    QVERIFY2(right > picture.width() * 9 / 10, qPrintable(QString::number(right)));
}

QTEST_MAIN(TestWLCurve)
#include "tst_wlcurve.moc"
