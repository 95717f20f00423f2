// Plot curves: the nearest sample and segment to a canvas point, the markers'
// look and keys, and sample ids.
#include "charts/xplotcurve.h"
#include "chartfixture.h"
#include "qmxtest.h"

#include <qwt_plot_marker.h>
#include <qwt_plot_renderer.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <QImage>

#include <cmath>
#include <utility>

Q_DECLARE_METATYPE(QVector<QPointF>)

class TestXPlotCurve : public QObject
{
    Q_OBJECT
private slots:
    void closestPoint_data();
    void closestPoint();
    void closestSegment_data();
    void closestSegment();
    void tooFewSamples();
    void markerLabels();
    void valueMarkersByKey();
    void storeWithoutStore();
    void sampleIds();
    void visibleRange_data();
    void visibleRange();
    void zoomedDrawingAsQwtDrawsIt();
};

void TestXPlotCurve::closestPoint_data()
{
    QTest::addColumn<QVector<QPointF>>("samples");
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<int>("index");
    const QVector<QPointF> line{{10, 10}, {20, 20}, {30, 30}, {40, 40}};
    QTest::newRow("on a sample") << line << QPointF(30, 30) << 2;
    QTest::newRow("nearer the last") << line << QPointF(39, 41) << 3;
    QTest::newRow("left of all") << line << QPointF(0, 0) << 0;
    // Two samples at the same distance: the lower index wins.
    QTest::newRow("tie") << QVector<QPointF>{{40, 50}, {60, 50}} << QPointF(50, 50) << 0;
}

void TestXPlotCurve::closestPoint()
{
    QFETCH(QVector<QPointF>, samples);
    QFETCH(QPointF, click);
    QFETCH(int, index);
    QwtPlot plot;
    QVERIFY(chartfixture::Prepare(&plot));
    auto* curve = new XPlotCurve(QStringLiteral("7"));
    curve->setSamples(samples);
    curve->attach(&plot);
    QPoint position(-1, -1);
    QCOMPARE(curve->ClosestPoint(chartfixture::CanvasPoint(&plot, click.x(), click.y()), &position), index);
    const QPointF s = samples.at(index);
    QCOMPARE(position, QPoint(int(plot.canvasMap(QwtPlot::xBottom).transform(s.x())),
                              int(plot.canvasMap(QwtPlot::yLeft).transform(s.y()))));
}

void TestXPlotCurve::closestSegment_data()
{
    QTest::addColumn<QVector<QPointF>>("samples");
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("expected"); // distance in pixels
    const QVector<QPointF> steps{{10, 10}, {30, 50}, {50, 10}, {70, 50}};
    QTest::newRow("middle segment") << steps << QPointF(40, 30) << 1 << 0.0;
    // A click on a sample shared by two segments answers the earlier one.
    QTest::newRow("shared sample") << steps << QPointF(30, 50) << 0 << 0.0;
    // Both ends outside the window of a tenth of the width, one either side:
    // the segment still counts.
    QTest::newRow("straddling") << QVector<QPointF>{{0, 90}, {300, 90}, {300, 0}} << QPointF(150, 10) << 0 << 80.0;
    // Every segment outside the window: the first one, with the sentinel.
    QTest::newRow("far right") << QVector<QPointF>{{0, 0}, {10, 0}, {20, 0}} << QPointF(90, 50) << 0 << std::sqrt(9.1e30);
}

void TestXPlotCurve::closestSegment()
{
    QFETCH(QVector<QPointF>, samples);
    QFETCH(QPointF, click);
    QFETCH(int, index);
    QFETCH(double, expected);
    QwtPlot plot;
    QVERIFY(chartfixture::Prepare(&plot));
    auto* curve = new XPlotCurve(QStringLiteral("7"));
    curve->setSamples(samples);
    curve->attach(&plot);
    double distance = -1;
    QCOMPARE(curve->ClosestSegment(chartfixture::CanvasPoint(&plot, click.x(), click.y()), &distance), index);
    QCOMPARE(distance, expected);
    // Without a distance pointer the answer is the same.
    QCOMPARE(curve->ClosestSegment(chartfixture::CanvasPoint(&plot, click.x(), click.y()), nullptr), index);
}

void TestXPlotCurve::tooFewSamples()
{
    QwtPlot plot;
    QVERIFY(chartfixture::Prepare(&plot));
    auto* curve = new XPlotCurve(QStringLiteral("1"));
    // Without a chart, then with one sample: nothing can be picked.
    XPlotCurve loose(QStringLiteral("2"));
    loose.setSamples(QVector<QPointF>{{1, 1}, {2, 2}});
    QPoint untouched(5, 5);
    QCOMPARE(loose.ClosestPoint(QPoint(1, 1), &untouched), -1);
    QCOMPARE(untouched, QPoint(5, 5));
    curve->setSamples(QVector<QPointF>{{50, 50}});
    curve->attach(&plot);
    double distance = 123;
    QCOMPARE(curve->ClosestPoint(chartfixture::CanvasPoint(&plot, 50, 50), &untouched), -1);
    QCOMPARE(curve->ClosestSegment(chartfixture::CanvasPoint(&plot, 50, 50), &distance), -1);
    QCOMPARE(distance, 123.0);
    QCOMPARE(untouched, QPoint(5, 5));
}

void TestXPlotCurve::markerLabels()
{
    QwtPlot plot;
    QVERIFY(chartfixture::Prepare(&plot));
    auto* curve = new XPlotCurve(QStringLiteral("1"));
    curve->setPen(QPen(Qt::darkGreen, 1));
    curve->setSamples(QVector<QPointF>{{0, 0}, {100, 100}});
    curve->attach(&plot);

    curve->SetHighlightMarker(25, 12.3456789);
    QVERIFY(curve->highlightMarker);
    QCOMPARE(curve->highlightMarker->label().text(), QStringLiteral("12.3457"));
    QCOMPARE(curve->highlightMarker->label().color(), QColor(Qt::darkGreen));
    QCOMPARE(curve->highlightMarker->symbol()->style(), QwtSymbol::XCross);
    QCOMPARE(curve->highlightMarker->symbol()->pen().width(), 3);
    QCOMPARE(curve->highlightMarker->plot(), &plot);
    QVERIFY(curve->highlightMarker->isVisible());

    // At a canvas point (nothing stored): two decimals, the pen unchanged.
    const QPoint p = chartfixture::CanvasPoint(&plot, 25, 12.3456789);
    QVERIFY(curve->SetHighlightMarkerAtPoint(p, false));
    const double y = plot.canvasMap(QwtPlot::yLeft).invTransform(p.y());
    QCOMPARE(curve->highlightMarker->label().text(), QString::number(y, 'f', 2));
    QCOMPARE(curve->highlightMarker->symbol()->pen().width(), 1);
    // Exactly one highlight marker on the chart.
    QCOMPARE(plot.itemList(QwtPlotItem::Rtti_PlotMarker).size(), 1);
    QVERIFY(curve->RemoveHighlightMarker(false));
    QVERIFY(!curve->highlightMarker);
    QVERIFY(plot.itemList(QwtPlotItem::Rtti_PlotMarker).isEmpty());
    // Nothing to remove: nothing happens.
    QVERIFY(curve->RemoveHighlightMarker(true));
}

void TestXPlotCurve::valueMarkersByKey()
{
    QwtPlot plot;
    QVERIFY(chartfixture::Prepare(&plot));
    auto* curve = new XPlotCurve(QStringLiteral("1"));
    curve->setSamples(QVector<QPointF>{{0, 0}, {100, 100}});
    curve->attach(&plot);
    curve->AddValueMarker(11, 10, 20.556, XPlotCurve::PlainCross);
    curve->AddMarkerAtPoint(12, chartfixture::CanvasPoint(&plot, 50, 50));
    QCOMPARE(curve->valueMarkers.value(11)->label().text(), QStringLiteral("20.56"));
    QCOMPARE(curve->valueMarkers.value(11)->symbol()->style(), QwtSymbol::Cross);
    QCOMPARE(curve->valueMarkers.value(12)->symbol()->style(), QwtSymbol::XCross);
    // A second marker under a key replaces the first: one per key.
    curve->AddValueMarker(11, 30, 40, XPlotCurve::PlainCross);
    QCOMPARE(curve->valueMarkers.size(), 2);
    QCOMPARE(plot.itemList(QwtPlotItem::Rtti_PlotMarker).size(), 2);
    QCOMPARE(curve->valueMarkers.value(11)->value(), QPointF(30, 40));
    curve->RemoveMarker(99); // absent key: nothing
    curve->RemoveMarker(11);
    QCOMPARE(plot.itemList(QwtPlotItem::Rtti_PlotMarker).size(), 1);
    curve->RemoveAllMarkers();
    QVERIFY(curve->valueMarkers.isEmpty());
    QVERIFY(plot.itemList(QwtPlotItem::Rtti_PlotMarker).isEmpty());
}

void TestXPlotCurve::storeWithoutStore()
{
    // With no time-period store, or a title that names no well, a stored
    // pick shows no marker and the earlier marker stays.
    QwtPlot plot;
    QVERIFY(chartfixture::Prepare(&plot));
    auto* curve = new XPlotCurve(QStringLiteral("1"));
    curve->setSamples(QVector<QPointF>{{0, 0}, {100, 100}});
    curve->attach(&plot);
    curve->SetHighlightMarker(10, 10);
    QwtPlotMarker* before = curve->highlightMarker;
    QVERIFY(!curve->SetHighlightMarkerAtPoint(chartfixture::CanvasPoint(&plot, 50, 50), true));
    QCOMPARE(curve->highlightMarker, before);
    curve->titleText = QStringLiteral("MW-1");
    int id = -1;
    QVERIFY(!curve->WellId(&id));
    QVERIFY(!curve->SetHighlightMarkerAtPoint(chartfixture::CanvasPoint(&plot, 50, 50), true));
    QCOMPARE(curve->highlightMarker, before);
}

void TestXPlotCurve::sampleIds()
{
    XPlotCurve curve(QStringLiteral("3"));
    const int ids[] = {5, 6, 7};
    curve.SetSampleIds(ids, 3);
    QCOMPARE(curve.sampleIds, (std::vector<int>{5, 6, 7}));
    curve.SetSampleIds(ids + 1, 1);
    QCOMPARE(curve.sampleIds, (std::vector<int>{6}));
    QCOMPARE(curve.title().text(), QStringLiteral("3"));
    QVERIFY(curve.pickable);
    QVERIFY(!curve.secondary);
}

void TestXPlotCurve::visibleRange_data()
{
    QTest::addColumn<QVector<QPointF>>("samples");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QVector<QPointF> ten;
    for (int i = 0; i < 10; ++i)
        ten << QPointF(i * 10, i);
    const int lines = QwtPlotCurve::Lines;
    QTest::newRow("all in view") << ten << lines << -5.0 << 95.0 << 0 << 9;
    // One sample beyond each edge keeps the crossing segments.
    QTest::newRow("middle") << ten << lines << 25.0 << 55.0 << 2 << 6;
    QTest::newRow("edges on samples") << ten << lines << 30.0 << 50.0 << 2 << 6;
    QTest::newRow("left of the data") << ten << lines << -50.0 << -10.0 << 0 << 0;
    QTest::newRow("right of the data") << ten << lines << 200.0 << 300.0 << 9 << 9;
    QVector<QPointF> unordered = ten;
    std::swap(unordered[3], unordered[7]);
    QTest::newRow("not in time order") << unordered << lines << 25.0 << 55.0 << 0 << 9;
    QTest::newRow("sticks") << ten << int(QwtPlotCurve::Sticks) << 25.0 << 55.0 << 0 << 9;
}

void TestXPlotCurve::visibleRange()
{
    QFETCH(QVector<QPointF>, samples);
    QFETCH(int, style);
    QFETCH(double, left);
    QFETCH(double, right);
    XPlotCurve curve(QStringLiteral("1"));
    curve.setStyle(QwtPlotCurve::CurveStyle(style));
    curve.setSamples(samples);
    int from = 0, to = samples.size() - 1;
    curve.VisibleRange(left, right, &from, &to);
    QTEST(from, "from");
    QTEST(to, "to");
}

void TestXPlotCurve::zoomedDrawingAsQwtDrawsIt()
{
    // A long series zoomed in: the curve drawing only its view gives the
    // picture Qwt gives drawing every sample.
    QVector<QPointF> samples;
    for (int i = 0; i < 20000; ++i)
        samples << QPointF(i, 50 + 40 * std::sin(i / 37.0) + (i % 7));
    const auto render = [&](QwtPlotCurve* curve) {
        QwtPlot plot;
        plot.setAxisScale(QwtPlot::xBottom, 9000, 9400);
        plot.setAxisScale(QwtPlot::yLeft, 0, 100);
        curve->setSamples(samples);
        curve->setPen(QPen(Qt::blue, 1));
        curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::red), QPen(Qt::black), QSize(5, 5)));
        curve->attach(&plot);
        plot.resize(600, 300);
        plot.replot();
        QImage image(600, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QwtPlotRenderer().renderTo(&plot, image);
        return image;
    };
    const QImage ours = render(new XPlotCurve(QStringLiteral("1")));
    const QImage qwt = render(new QwtPlotCurve(QStringLiteral("1")));
    ours.save(qmxtest::TestOutputDir() + QStringLiteral("/xplotcurve_zoomed.png"));
    int differ = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            differ += ours.pixel(x, y) != qwt.pixel(x, y);
    qwt.save(qmxtest::TestOutputDir() + QStringLiteral("/xplotcurve_zoomed_qwt.png"));
    QCOMPARE(differ, 0);
}

QMX_TEST_MAIN(TestXPlotCurve)
#include "tst_xplotcurve.moc"
