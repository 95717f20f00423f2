// The level curves' fitter: a pixel column's run of points is cut to its
// first, lowest, highest and last point in reading order, points far beyond
// the canvas are left out but for the one next to it, and the drawn line
// still passes every reading within the weeding tolerance plus a pixel.
#include "layers/groundwater/xwlcurvefitter.h"

#include <QtTest>

#include <cmath>

using Points = QVector<QPointF>;

class TestWLCurveFitter : public QObject
{
    Q_OBJECT
private slots:
    void columns_data();
    void columns();
    void window_data();
    void window();
    void fittedLineStaysNearEveryReading();
};

void TestWLCurveFitter::columns_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<Points>("reduced");
    const Points run = {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.4, 7}, {0.5, 6}, {1.2, 3}};
    QTest::newRow("high before low") << run << Points{{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.5, 6}, {1.2, 3}};
    QTest::newRow("extremes at the ends") << Points{{2.0, 1}, {2.3, 4}, {2.6, 3}, {2.9, 9}, {3.5, 0}}
                                          << Points{{2.0, 1}, {2.9, 9}, {3.5, 0}};
    QTest::newRow("one point per column") << Points{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}
                                          << Points{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}};
}

void TestWLCurveFitter::columns()
{
    QFETCH(Points, points);
    QFETCH(Points, reduced);
    QCOMPARE(Points(XWLCurveFitter::ReduceToColumns(QPolygonF(points))), reduced);
}

void TestWLCurveFitter::window_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<Points>("kept");
    const Points line = {{-50, 1}, {-30, 2}, {-20, 3}, {5, 4}, {90, 5}, {130, 6}, {170, 7}};
    QTest::newRow("both sides cut") << line << Points{{-20, 3}, {5, 4}, {90, 5}, {130, 6}};
    QTest::newRow("all inside") << Points{{0, 1}, {50, 2}} << Points{{0, 1}, {50, 2}};
    // A line that runs back in x is not a time series: kept whole.
    QTest::newRow("runs back") << Points{{-50, 1}, {-60, 2}, {5, 3}} << Points{{-50, 1}, {-60, 2}, {5, 3}};
}

void TestWLCurveFitter::window()
{
    QFETCH(Points, points);
    QFETCH(Points, kept);
    QCOMPARE(Points(XWLCurveFitter::Window(QPolygonF(points), -10, 100)), kept);
}

void TestWLCurveFitter::fittedLineStaysNearEveryReading()
{
    // 20,000 readings of a random walk over 800 pixels.
    QPolygonF points;
    quint32 state = 7u;
    double y = 300;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525u + 1013904223u;
        y += (double(state >> 8) / double(1 << 24) - 0.5) * 3.0;
        points << QPointF(800.0 * i / 20000, y);
    }
    const double tolerance = 2.0;
    const QPolygonF fitted = XWLCurveFitter(tolerance).fitCurve(points);
    QVERIFY(fitted.size() < points.size() / 4);
    QCOMPARE(fitted.first(), points.first());
    QCOMPARE(fitted.last(), points.last());
    // Every reading lies within the tolerance, and a pixel column, of a
    // segment of the fitted line.
    int segment = 0;
    for (const QPointF& p : points) {
        while (segment + 1 < fitted.size() - 1 && fitted.at(segment + 1).x() < std::floor(p.x()))
            ++segment;
        double best = 1e300;
        for (int s = qMax(0, segment - 2); s < qMin(fitted.size() - 1, segment + 4); ++s) {
            const QPointF a = fitted.at(s), b = fitted.at(s + 1);
            const QPointF d = b - a;
            const double length = d.x() * d.x() + d.y() * d.y();
            const double t = length > 0 ? qBound(0.0, QPointF::dotProduct(p - a, d) / length, 1.0) : 0.0;
            const QPointF q = a + t * d;
            best = qMin(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
        }
        QVERIFY2(best <= tolerance + 1.0, qPrintable(QStringLiteral("%1 px from %2,%3").arg(best).arg(p.x()).arg(p.y())));
    }
}

QTEST_GUILESS_MAIN(TestWLCurveFitter)
#include "tst_wlcurvefitter.moc"
