// The eight sample symbols as the painter receives them: whole coordinates
// truncated toward zero after each one's own arithmetic, the triangle's
// 1.155 and 0.577, the pen and brush of each kind; kinds outside 0 to 7 and
// points that are not finite draw nothing; a site's samples drawn in record
// order, only those of the period, only the points they have.
#include "piperrecorder.h"
#include "qmxtest.h"

#include "layers/piper/pipercomposition.h"
#include "layers/piper/pipersymbols.h"
#include "layers/piper/pipertimeperiod.h"
#include "service/sampleresultforpiperdiagram.h"

#include <limits>

using pipertest::Drawn;

Q_DECLARE_METATYPE(Drawn::Kind)

namespace {
QVector<QPointF> Points(std::initializer_list<QPointF> points)
{
    return QVector<QPointF>(points);
}

QVector<Drawn> DrawOne(const QPointF& at, int symbol, int size)
{
    return pipertest::Record(
        [&](QPainter* p) { DrawPiperSymbol(p, at, symbol, size, QColor(10, 20, 30), QColor(200, 100, 50), 7); });
}

SampleResultForPiperDiagram Sample(double time, double CaCO3, double Ca, double Cl)
{
    SampleResultForPiperDiagram s;
    s.SampleDateTime = time;
    s.CACO3 = CaCO3;
    s.Ca = Ca;
    s.Cl = Cl;
    return s;
}
} // namespace

class TestPiperSymbols : public QObject
{
    Q_OBJECT
private slots:
    void symbolSizes_data();
    void symbolSizes();
    void shapes_data();
    void shapes();
    void nothingToDraw_data();
    void nothingToDraw();
    void siteSamples();
};

void TestPiperSymbols::symbolSizes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::newRow("bit") << 0 << 10;
    QTest::newRow("large") << 4 << 42;
    QTest::newRow("extra large") << 5 << 50;
}

void TestPiperSymbols::symbolSizes()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QCOMPARE(PiperSymbolSize(index), size);
}

void TestPiperSymbols::shapes_data()
{
    QTest::addColumn<int>("symbol");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<Drawn::Kind>("kind");
    QTest::addColumn<QVector<QVector<QPointF>>>("expected");

    // At (10.6, 5.7) with size 42: x - 21 = -10.4 truncates to -10, where
    // truncating first (10 - 21) would give -11.
    QTest::newRow("0 plus") << 0 << false << Drawn::Line
                            << QVector<QVector<QPointF>>{Points({{-10, 5}, {31, 5}}), Points({{10, -15}, {10, 26}})};
    QTest::newRow("1 x") << 1 << false << Drawn::Line
                         << QVector<QVector<QPointF>>{Points({{-6, -11}, {10, 5}}), Points({{27, -11}, {10, 5}}),
                                                      Points({{10, 5}, {27, 22}}), Points({{10, 5}, {-6, 22}})};
    QTest::newRow("2 filled circle") << 2 << true << Drawn::Ellipse
                                     << QVector<QVector<QPointF>>{Points({{-10, -15}, {42, 42}})};
    QTest::newRow("3 circle") << 3 << false << Drawn::Ellipse
                              << QVector<QVector<QPointF>>{Points({{-10, -15}, {42, 42}})};
    QTest::newRow("4 filled square") << 4 << true << Drawn::Rect
                                     << QVector<QVector<QPointF>>{Points({{-10, -15}, {42, 42}})};
    QTest::newRow("5 square") << 5 << false << Drawn::Rect
                              << QVector<QVector<QPointF>>{Points({{-10, -15}, {42, 42}})};
    // 5.7 - 21 x 1.155 = -18.555; 5.7 + 21 x 0.577 = 17.817.
    QTest::newRow("6 filled triangle") << 6 << true << Drawn::Polygon
                                       << QVector<QVector<QPointF>>{Points({{10, -18}, {-10, 17}, {31, 17}})};
    QTest::newRow("7 triangle") << 7 << false << Drawn::Polygon
                                << QVector<QVector<QPointF>>{Points({{10, -18}, {-10, 17}, {31, 17}})};
}

void TestPiperSymbols::shapes()
{
    QFETCH(int, symbol);
    QFETCH(bool, filled);
    QFETCH(Drawn::Kind, kind);
    QFETCH(QVector<QVector<QPointF>>, expected);

    const QVector<Drawn> drawn = DrawOne(QPointF(10.6, 5.7), symbol, PiperSymbolSize(4));
    QCOMPARE(drawn.size(), expected.size());
    for (int i = 0; i < drawn.size(); ++i) {
        const Drawn& d = drawn[i];
        QCOMPARE(d.kind, kind);
        QCOMPARE(d.points, expected[i]);
        QCOMPARE(d.pen.color(), QColor(10, 20, 30));
        QCOMPARE(d.pen.width(), 7);
        QCOMPARE(d.pen.style(), Qt::SolidLine);
        QCOMPARE(d.pen.capStyle(), Qt::SquareCap);
        QCOMPARE(d.pen.joinStyle(), Qt::BevelJoin);
        if (filled) {
            QCOMPARE(d.brush.style(), Qt::SolidPattern);
            QCOMPARE(d.brush.color(), QColor(200, 100, 50));
        } else {
            QCOMPARE(d.brush.style(), Qt::NoBrush);
        }
    }
}

void TestPiperSymbols::nothingToDraw_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("symbol");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("kind 8") << QPointF(0, 0) << 8;
    QTest::newRow("kind -1") << QPointF(0, 0) << -1;
    QTest::newRow("x not a number") << QPointF(nan, 10) << 2;
    QTest::newRow("y infinite") << QPointF(10, -inf) << 0;
    QTest::newRow("beyond any device") << QPointF(1e300, 10) << 6;
    QTest::newRow("past the int range") << QPointF(10, 3e9) << 1;
}

void TestPiperSymbols::nothingToDraw()
{
    QFETCH(QPointF, at);
    QFETCH(int, symbol);
    QVERIFY(DrawOne(at, symbol, 42).isEmpty());
    // Drawn as part of a sample, it draws nothing there either.
    PiperSymbolStyle style;
    style.symbol = symbol;
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) {
        DrawPiperSample(p, PiperDiagramPoints(at.x(), 0, 0, at.y()), style);
    });
    for (const Drawn& d : drawn)
        for (const QPointF& p : d.points)
            QVERIFY(std::fabs(p.x()) < 1e6 && std::fabs(p.y()) < 1e6);
}

void TestPiperSymbols::siteSamples()
{
    // Samples of the period [1000, 2000] ms in record order; the one without
    // cations has only its anion point, the one outside the period none.
    const std::vector<SampleResultForPiperDiagram> samples = {
        Sample(1000, 100.09, 40.08, 0), // the Ca corner, the alkalinity corner
        Sample(2001, 100.09, 40.08, 0), // a millisecond after the end
        Sample(2000, 0, 0, 35.45),      // no cation: the Cl corner only
        Sample(999, 0, 0, 35.45),       // a millisecond before the start
    };
    PiperSymbolStyle style;
    style.symbol = 3;
    style.size = PiperSymbolSize(0);
    style.penColor = Qt::red;
    const QVector<Drawn> drawn = pipertest::Record(
        [&](QPainter* p) { DrawPiperSamples(p, samples, PiperTimePeriod(1000, 2000), style); });
    QCOMPARE(drawn.size(), 4);
    // Cation, anion, diamond of the first; the anion point of the third.
    const QVector<QPointF> corners{{-1055, 947}, {45, 947}, {-504, -4}, {1045, 947}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(drawn[i].kind, Drawn::Ellipse);
        QCOMPARE(drawn[i].points[0], corners[i]);
        QCOMPARE(drawn[i].pen.color(), QColor(Qt::red));
    }
    // With no period every sample counts: 3 + 3 + 1 + 1 symbols.
    QCOMPARE(pipertest::Record([&](QPainter* p) { DrawPiperSamples(p, samples, PiperTimePeriod(), style); }).size(),
             8);
}

QMX_TEST_MAIN(TestPiperSymbols)
#include "tst_pipersymbols.moc"
