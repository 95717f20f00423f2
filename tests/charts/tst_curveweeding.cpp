// Douglas-Peucker weeding: the array form and the Qwt curve fitter give the
// same kept points, and the fitter thins a curve that Qwt draws.
#include "charts/douglas_peucker.h"
#include "charts/weedingsplit.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "qmxtest.h"

#include <QImage>
#include <QPainter>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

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
// The points of a shape, from a fixed seed: what the two-at-a-time split is
// checked on.
QPolygonF Shape(const QString& kind, int n)
{
    QPolygonF points;
    quint32 state = 20261216u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1 << 24);
    };
    for (int i = 0; i < n; ++i) {
        if (kind == QLatin1String("noisy pixels"))
            points << QPointF(std::round(i * 0.137), std::round(400 + 200 * std::sin(i / 60.0) + 25 * next()));
        else if (kind == QLatin1String("fractions"))
            points << QPointF(i * 0.37 + next(), 1e3 * next() - 500);
        else if (kind == QLatin1String("ties"))
            points << QPointF(i, (i % 4 == 1 || i % 4 == 2) ? 3 : 0);
        else if (kind == QLatin1String("ring"))
            points << QPointF(std::cos(i * 6.2831853 / (n - 1)), std::sin(i * 6.2831853 / (n - 1)));
        else if (kind == QLatin1String("back and forth"))
            points << QPointF(std::round(100 * next()), std::round(100 * next()));
        else
            points << QPointF(5, 5);
    }
    if (kind == QLatin1String("ring"))
        points.last() = points.first();
    return points;
}

// The weeding as Douglas-Peucker is written, one point at a time.
QPolygonF WeedOneByOne(const QPolygonF& points, double tolerance)
{
    const auto point = [&points](int i) {
        struct XY
        {
            double x, y;
        };
        return XY{points[i].x(), points[i].y()};
    };
    std::vector<std::pair<int, int>> stack{{0, points.size() - 1}};
    std::vector<bool> keep(size_t(points.size()), false);
    while (!stack.empty()) {
        const auto r = stack.back();
        stack.pop_back();
        const Weeding::Split split = Weeding::FarthestPoint(point, r.first, r.second);
        if (split.distance <= tolerance) {
            keep[size_t(r.first)] = keep[size_t(r.second)] = true;
        } else {
            stack.push_back({r.first, split.index});
            stack.push_back({split.index, r.second});
        }
    }
    QPolygonF kept;
    for (int i = 0; i < points.size(); ++i)
        if (keep[size_t(i)])
            kept << points[i];
    return kept;
}

bool SameBits(const QPolygonF& a, const QPolygonF& b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QPointF)) == 0;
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
    void pairsSplitAsOneByOne_data();
    void pairsSplitAsOneByOne();
    void memoAnswersOnlyTheSameInput();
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

void TestCurveWeeding::pairsSplitAsOneByOne_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("n");
    QTest::newRow("noisy pixels") << "noisy pixels" << 3000;
    QTest::newRow("fractions") << "fractions" << 2001;
    QTest::newRow("ties: the earlier point splits") << "ties" << 41;
    QTest::newRow("closed ring: ends coincide") << "ring" << 64;
    QTest::newRow("points beyond either end") << "back and forth" << 500;
    QTest::newRow("one point repeated") << "same" << 9;
    QTest::newRow("three points") << "fractions" << 3;
    QTest::newRow("four points") << "fractions" << 4;
}

void TestCurveWeeding::pairsSplitAsOneByOne()
{
    QFETCH(QString, kind);
    QFETCH(int, n);
    const QPolygonF points = Shape(kind, n);
    const double* xy = reinterpret_cast<const double*>(points.constData());
    const auto point = [&points](int i) {
        struct XY
        {
            double x, y;
        };
        return XY{points[i].x(), points[i].y()};
    };
    // Ranges of every length and parity, anywhere in the points.
    for (int first = 0; first < n - 1; first += 1 + first / 3) {
        for (int last = first + 1; last < n; last += 1 + (last - first) / 2) {
            const Weeding::Split one = Weeding::FarthestPoint(point, first, last);
            const Weeding::Split two = Weeding::FarthestPointOfPairs(xy, first, last);
            QCOMPARE(two.index, one.index);
            QVERIFY(std::memcmp(&two.distance, &one.distance, sizeof(double)) == 0);
        }
    }
    for (double tolerance : {0.0, 0.5, 2.0, 40.0}) {
        const QPolygonF fitted = XQwtWeedingCurveFitter(tolerance).fitCurve(points);
        QVERIFY2(SameBits(fitted, WeedOneByOne(points, tolerance)), qPrintable(QString::number(tolerance)));
    }
}

void TestCurveWeeding::memoAnswersOnlyTheSameInput()
{
    const QPolygonF points = Shape(QStringLiteral("noisy pixels"), 5000);
    const QPolygonF fresh = XQwtWeedingCurveFitter(2.0).fitCurve(points);
    auto memo = std::make_shared<XQwtWeedingCurveFitter::Memo>();
    XQwtWeedingCurveFitter first(2.0);
    first.setMemo(memo);
    QVERIFY(SameBits(first.fitCurve(points), fresh));
    // A new fitter of the same data set (a rebuilt curve) on a copy of the
    // same input takes the kept points from the memo.
    XQwtWeedingCurveFitter rebuilt(1.0);
    rebuilt.setTolerance(2.0);
    rebuilt.setMemo(memo);
    const QPolygonF copy(QVector<QPointF>(points.cbegin(), points.cend()));
    const QPolygonF again = rebuilt.fitCurve(copy);
    QCOMPARE(again.constData(), memo->kept.constData());
    QVERIFY(SameBits(again, fresh));
    // One coordinate a hair off, another tolerance, fewer points: weeded again.
    QPolygonF moved = points;
    moved[2500].setY(std::nextafter(moved[2500].y(), 1e9));
    QVERIFY(SameBits(rebuilt.fitCurve(moved), XQwtWeedingCurveFitter(2.0).fitCurve(moved)));
    QVERIFY(SameBits(memo->input, moved));
    rebuilt.setTolerance(5.0);
    QVERIFY(SameBits(rebuilt.fitCurve(moved), XQwtWeedingCurveFitter(5.0).fitCurve(moved)));
    QCOMPARE(memo->tolerance, 5.0);
    const QPolygonF shorter = moved.mid(0, 4000);
    QVERIFY(SameBits(rebuilt.fitCurve(shorter), XQwtWeedingCurveFitter(5.0).fitCurve(shorter)));
    // A caller that changes its polygon afterwards leaves the memo alone.
    QPolygonF drawn = shorter;
    const QPolygonF kept = rebuilt.fitCurve(drawn);
    drawn[0] = QPointF(-1, -1);
    QVERIFY(SameBits(rebuilt.fitCurve(shorter), kept));
}

QMX_TEST_MAIN(TestCurveWeeding)
#include "tst_curveweeding.moc"
