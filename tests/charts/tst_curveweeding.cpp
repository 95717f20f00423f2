// Douglas-Peucker weeding: the array form and the Qwt curve fitter give the
// same kept points, and the fitter thins a curve that Qwt draws.
#include "charts/douglas_peucker.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "qmxtest.h"

#include <QImage>
#include <QPainter>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <algorithm>
#include <cmath>

Q_DECLARE_METATYPE(QPolygonF)
Q_DECLARE_METATYPE(QVector<int>)

namespace {
QPolygonF P(std::initializer_list<QPointF> points)
{
    return QPolygonF(QVector<QPointF>(points));
}

QVector<int> KeptByArrays(const QPolygonF& points, double tolerance)
{
    QVector<double> x, y;
    for (const QPointF& p : points) {
        x << p.x();
        y << p.y();
    }
    QVector<int> flags(points.size(), 0);
    Douglas_Peucker().Simplify(x.constData(), y.constData(), points.size(), flags.data(), tolerance);
    QVector<int> kept;
    for (int i = 0; i < flags.size(); ++i) {
        if (flags[i] == 1)
            kept << i;
    }
    return kept;
}

QPolygonF Pick(const QPolygonF& points, const QVector<int>& indexes)
{
    QPolygonF picked;
    for (int i : indexes)
        picked << points[i];
    return picked;
}

// Remembers what it returned, so a test can see Qwt called it.
class RecordingFitter : public XQwtWeedingCurveFitter
{
public:
    using XQwtWeedingCurveFitter::XQwtWeedingCurveFitter;
    QPolygonF fitCurve(const QPolygonF& points) const override
    {
        ++calls;
        lastIn = points.size();
        const QPolygonF out = XQwtWeedingCurveFitter::fitCurve(points);
        lastOut = out.size();
        return out;
    }
    mutable int calls = 0;
    mutable int lastIn = 0;
    mutable int lastOut = 0;
};
// A noisy wave in pixels, as a chart maps a long flow series.
QPolygonF Noisy(int n, quint32 seed)
{
    QPolygonF points;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        points << QPointF(i * 0.05, 300 + 200 * std::sin(i / 700.0) + double(seed >> 24) * 0.4);
    }
    return points;
}
} // namespace

class TestCurveWeeding : public QObject
{
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void negativeToleranceIsZero();
    void flagsAreNeverCleared();
    void emptyPolygon();
    void millionPointsIteratively();
    void sawToothKeepsEveryPoint();
    void fitterInsideQwt();
    void keptViewsGiveTheSamePoints();
    void anotherViewIsSimplifiedAnew();
};

void TestCurveWeeding::cases_data()
{
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<QVector<int>>("kept");

    const QPolygonF spike = P({{0, 0}, {1, 0.5}, {2, 0}});
    QTest::newRow("spike above tolerance") << spike << 0.4 << QVector<int>{0, 1, 2};
    QTest::newRow("spike at tolerance") << spike << 0.5 << QVector<int>{0, 2};
    QTest::newRow("straight line, tolerance 0")
        << P({{0, 0}, {1, 1}, {2, 2}, {3, 3}}) << 0.0 << QVector<int>{0, 3};
    QTest::newRow("one point") << P({{4, 2}}) << 1.0 << QVector<int>{0};
    QTest::newRow("two points") << P({{0, 0}, {5, 5}}) << 100.0 << QVector<int>{0, 1};
    QTest::newRow("all points equal") << P({{2, 2}, {2, 2}, {2, 2}, {2, 2}}) << 0.0 << QVector<int>{0, 3};
    // Points 1 and 3 are both 1 from the chord: splitting at 1 keeps
    // {0, 1, 4}; splitting at 3 would have kept {0, 3, 4}.
    QTest::newRow("equal distances: earlier splits")
        << P({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}) << 0.8 << QVector<int>{0, 1, 4};
    // A closed ring: the chord has no length, so distances run to the common
    // point; (3, 4) is 5 away, the farthest.
    QTest::newRow("closed ring")
        << P({{0, 0}, {3, 0}, {3, 4}, {0, 4}, {0, 0}}) << 4.5 << QVector<int>{0, 2, 4};
    // Beyond B along AB: distance to B (1), not to the line (0).
    QTest::newRow("beyond the end is measured to B")
        << P({{0, 0}, {3, 0}, {2, 0}}) << 0.9 << QVector<int>{0, 1, 2};
    QTest::newRow("before the start is measured to A")
        << P({{0, 0}, {-1, 0}, {2, 0}}) << 0.9 << QVector<int>{0, 1, 2};
    QTest::newRow("before the start within tolerance")
        << P({{0, 0}, {-1, 0}, {2, 0}}) << 1.0 << QVector<int>{0, 2};
}

void TestCurveWeeding::cases()
{
    QFETCH(QPolygonF, points);
    QFETCH(double, tolerance);
    QFETCH(QVector<int>, kept);
    QCOMPARE(KeptByArrays(points, tolerance), kept);
    QCOMPARE(XQwtWeedingCurveFitter(tolerance).fitCurve(points), Pick(points, kept));
}

void TestCurveWeeding::negativeToleranceIsZero()
{
    XQwtWeedingCurveFitter fitter(-5);
    QCOMPARE(fitter.tolerance(), 0.0);
    fitter.setTolerance(2.0);
    QCOMPARE(fitter.tolerance(), 2.0);
    fitter.setTolerance(-1);
    QCOMPARE(fitter.tolerance(), 0.0);
    const QPolygonF spike = P({{0, 0}, {1, 0.001}, {2, 0}});
    QCOMPARE(KeptByArrays(spike, -3), (QVector<int>{0, 1, 2}));
}

void TestCurveWeeding::flagsAreNeverCleared()
{
    const double x[] = {0, 1, 2, 3};
    const double y[] = {0, 1, 2, 3};
    int flags[] = {0, 1, 1, 0};
    Douglas_Peucker().Simplify(x, y, 4, flags, 0);
    QCOMPARE(QVector<int>(std::begin(flags), std::end(flags)), (QVector<int>{1, 1, 1, 1}));
}

void TestCurveWeeding::emptyPolygon()
{
    QVERIFY(XQwtWeedingCurveFitter(2.0).fitCurve(QPolygonF()).isEmpty());
}

void TestCurveWeeding::millionPointsIteratively()
{
    // A water-level-like random walk with a seasonal swing, a million points:
    // both forms run it on their own heap stacks and keep the same points.
    const int n = 1000000;
    QPolygonF points;
    points.reserve(n);
    QVector<double> x(n), y(n);
    quint32 state = 12345;
    double level = 100;
    for (int i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        level += (double(state >> 8) / double(1 << 24) - 0.5) * 0.8;
        x[i] = i;
        y[i] = level + 3.0 * std::sin(i * 6.2831853 / 3650.0);
        points << QPointF(x[i], y[i]);
    }
    const QPolygonF fitted = XQwtWeedingCurveFitter(2.0).fitCurve(points);
    QVector<int> flags(n, 0);
    Douglas_Peucker().Simplify(x.constData(), y.constData(), n, flags.data(), 2.0);
    QCOMPARE(int(std::count(flags.begin(), flags.end(), 1)), fitted.size());
    QVERIFY(fitted.size() > 2 && fitted.size() < n);
    QCOMPARE(fitted.first(), points.first());
    QCOMPARE(fitted.last(), points.last());
}

void TestCurveWeeding::sawToothKeepsEveryPoint()
{
    // Every point splits off one at a time: the most lopsided stack there is.
    const int n = 20000;
    QPolygonF points;
    for (int i = 0; i < n; ++i)
        points << QPointF(i, (i % 2) ? 1.0 : 0.0);
    QCOMPARE(XQwtWeedingCurveFitter(0.5).fitCurve(points).size(), n);
}

void TestCurveWeeding::fitterInsideQwt()
{
    QwtPlot plot;
    plot.setCanvasBackground(Qt::white);
    plot.setAxisScale(QwtPlot::xBottom, 0, 1000);
    plot.setAxisScale(QwtPlot::yLeft, -2, 2);
    QPolygonF samples;
    for (int i = 0; i <= 20000; ++i)
        samples << QPointF(i / 20.0, std::sin(i / 20.0 / 40.0));
    auto* curve = new QwtPlotCurve(QStringLiteral("levels"));
    curve->setSamples(samples);
    auto* fitter = new RecordingFitter(1.0);
    fitter->setTolerance(2.0);
    curve->setCurveFitter(fitter);
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    curve->attach(&plot);
    plot.resize(800, 400);
    plot.replot();

    QImage image(800, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QwtPlotRenderer renderer;
    renderer.renderTo(&plot, image);
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/curveweeding_qwt.png"));

    QVERIFY(fitter->calls > 0);
    QCOMPARE(fitter->lastIn, samples.size());
    // A smooth wave on 800 pixels at 2 pixels' tolerance: a few dozen points.
    QVERIFY2(fitter->lastOut > 4 && fitter->lastOut < 200, qPrintable(QString::number(fitter->lastOut)));
    // The curve was drawn: some pixels are not white.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(drawn > 100);
}

void TestCurveWeeding::keptViewsGiveTheSamePoints()
{
    const QPolygonF full = Noisy(20000, 7);
    const QPolygonF zoomed = Noisy(20000, 8);
    XQwtWeedingCurveFitter fitter(2.0);
    const QPolygonF first = fitter.fitCurve(full);
    QVERIFY(first.size() > 2 && first.size() < full.size());
    QCOMPARE(fitter.ReusedViews(), 0);
    const QPolygonF other = fitter.fitCurve(zoomed);
    // Back at the first view: the kept result, point for point the one a
    // fresh fitter gives.
    const QPolygonF again = fitter.fitCurve(full);
    QCOMPARE(fitter.ReusedViews(), 1);
    QCOMPARE(again, first);
    QCOMPARE(again, XQwtWeedingCurveFitter(2.0).fitCurve(full));
    QCOMPARE(fitter.fitCurve(zoomed), other);
    QCOMPARE(fitter.ReusedViews(), 2);
}

void TestCurveWeeding::anotherViewIsSimplifiedAnew()
{
    const QPolygonF view = Noisy(5000, 11);
    XQwtWeedingCurveFitter fitter(2.0);
    fitter.fitCurve(view);
    // One coordinate moved by a fraction of a pixel.
    QPolygonF moved = view;
    moved[2500].ry() += 0.25;
    QCOMPARE(fitter.fitCurve(moved), XQwtWeedingCurveFitter(2.0).fitCurve(moved));
    // Another tolerance.
    fitter.setTolerance(5.0);
    QCOMPARE(fitter.fitCurve(view), XQwtWeedingCurveFitter(5.0).fitCurve(view));
    QCOMPARE(fitter.ReusedViews(), 0);
    // Only the last few views stay: the first one is gone after as many
    // others.
    fitter.setTolerance(2.0);
    for (int i = 0; i < XQwtWeedingCurveFitter::KeptViews; ++i)
        fitter.fitCurve(Noisy(500, 100 + quint32(i)));
    QCOMPARE(fitter.fitCurve(view), XQwtWeedingCurveFitter(2.0).fitCurve(view));
    QCOMPARE(fitter.ReusedViews(), 0);
}

QMX_TEST_MAIN(TestCurveWeeding)
#include "tst_curveweeding.moc"
