// The chemistry of every Piper diagram: milliequivalents, the alkalinity
// rule, the sums and shares, the three points to the digits the diagrams
// have always produced, and the whole points they are drawn at; sums that
// cannot divide leave out exactly the points that depend on them.
#include "piperrecorder.h"
#include "qmxtest.h"

#include "layers/piper/pipercomposition.h"
#include "layers/piper/pipersymbols.h"
#include "service/sampleresultforpiperdiagram.h"

#include <cmath>
#include <limits>

// The rows of samples_data carry ions and shares as QVector<double> inside QVariant, so the
// meta-type system has to know the type before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(QVector<double>)

namespace {
// Serves both as an input, an ion that is not a number, and as the mark for a missing point in
// Absent.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
// NaN is not equal even to itself, so samples() recognises this mark by std::isnan on x and not by
// comparing points.
const QPointF Absent(NaN, NaN);

// mg/L in record order: CaCO3, SO4, Cl, Ca, Mg, Na, K, CO3, HCO3.
QVector<double> Ions(double CaCO3, double SO4, double Cl, double Ca, double Mg, double Na, double K, double CO3,
                     double HCO3)
{
    // The list order is a contract with Sample(), which reads the values back by index; a change
    // here has to be made there too.
    return {CaCO3, SO4, Cl, Ca, Mg, Na, K, CO3, HCO3};
}

// Needs all nine values, since it indexes without looking at the size. Values go in untouched, so
// negative, infinite and NaN ions reach the computation as the row gives them.
SampleResultForPiperDiagram Sample(const QVector<double>& ions)
{
    SampleResultForPiperDiagram s;
    s.CACO3 = ions[0];
    s.SO4 = ions[1];
    s.Cl = ions[2];
    s.Ca = ions[3];
    s.Mg = ions[4];
    s.Na = ions[5];
    s.K = ions[6];
    s.CO3 = ions[7];
    s.HCO3 = ions[8];
    return s;
}

// The whole points a "+" of size 2 marks: its upright stroke gives x, its
// level stroke y.
QVector<QPoint> DrawnCentres(const PiperDiagramPoints& points)
{
    PiperSymbolStyle style;
    style.symbol = 0;
    style.size = 2;
    // Keeps only the line strokes. An absent point contributes no strokes, so the result has fewer
    // centres rather than a placeholder, and the rest keep the order cation, anion, diamond.
    const QVector<pipertest::Drawn> lines = pipertest::OfKind(
        pipertest::Record([&](QPainter* p) { DrawPiperSample(p, points, style); }), pipertest::Drawn::Line);
    QVector<QPoint> centres;
    // Each mark is two strokes, the level one first and the upright one second, hence the step of
    // 2. The upright stroke has one x along its whole length and the level stroke one y, so either
    // end of each will do.
    for (int i = 0; i + 1 < lines.size(); i += 2)
        centres << QPoint(int(lines[i + 1].points[0].x()), int(lines[i].points[0].y()));
    return centres;
}
} // namespace

// Qt Test runs samples() once for each row that samples_data() adds; milliequivalents() has no
// table and runs once.
class TestPiperComposition : public QObject
{
    Q_OBJECT
private slots:
    void milliequivalents();
    void samples_data();
    void samples();
};

// With 1 mg/L of everything, each expected value is simply charge over molar mass, so a wrong
// charge or mass shows in the one ion it belongs to.
void TestPiperComposition::milliequivalents()
{
    // Charge times concentration first, then the mass: 1 mg/L of each.
    const PiperComposition c = ComputePiperComposition(1, 1, 1, 1, 1, 1, 1, 1, 1);
    QCOMPARE(c.CaCO3, 1.0 * 2 / 100.09);
    QCOMPARE(c.SO4, 1.0 * 2 / 96);
    QCOMPARE(c.Cl, 1.0 / 35.45);
    QCOMPARE(c.Ca, 1.0 * 2 / 40.08);
    QCOMPARE(c.Mg, 1.0 * 2 / 24.31);
    QCOMPARE(c.Na, 1.0 / 22.99);
    QCOMPARE(c.K, 1.0 / 39.1);
    QCOMPARE(c.CO3, 1.0 * 2 / 60.01);
    QCOMPARE(c.HCO3, 1.0 / 61.01);
    // The sums in their order: K + Na + Ca + Mg, alkalinity + SO4 + Cl.
    QCOMPARE(c.cationSum, ((c.K + c.Na) + c.Ca) + c.Mg);
    // The alkalinity in this sum is CaCO3 alone: it is reported as 1, so CO3 and HCO3 add nothing
    // although they are 1 as well.
    QCOMPARE(c.anionSum, (c.CaCO3 + c.SO4) + c.Cl);
    // The record form gives the same composition.
    const PiperComposition r = ComputePiperComposition(Sample(Ions(1, 1, 1, 1, 1, 1, 1, 1, 1)));
    // One cation share and one anion share tie the record form to the nine-argument form;
    // samples() then goes through the record form alone, with ions that differ.
    QCOMPARE(r.MgPercent, c.MgPercent);
    QCOMPARE(r.ClPercent, c.ClPercent);
}

void TestPiperComposition::samples_data()
{
    QTest::addColumn<QVector<double>>("ions");
    QTest::addColumn<double>("alkalinity");
    QTest::addColumn<QVector<double>>("percent"); // Ca, Mg, SO4, Cl; empty: not checked
    QTest::addColumn<QPointF>("cation");
    QTest::addColumn<QPointF>("anion");
    QTest::addColumn<QPointF>("diamond");
    QTest::addColumn<QVector<QPoint>>("drawn"); // the whole points of the present ones
    // Set per row to suit the digits its expected points are written with: 5e-5 goes with four
    // decimals, 5e-7 with six.
    QTest::addColumn<double>("tolerance");

    // Pure Ca and pure alkalinity sit in the left corners of their triangles, and together near
    // the diamond's left corner. Y grows downwards, so 952.6 is the base of a triangle.
    const QPointF ca(-1050, 952.6), alk(50, 952.6), caAlkDiamond(-499.9851, 0.0258);
    const QPointF naK(-50, 952.6), cl(1050, 952.6), naClDiamond(499.9851, 0.0258);
    // Drawn coordinates are cut towards zero, not rounded: 952.6 becomes 952 and -499.9851 becomes
    // -499, where rounding would give 953 and -500.
    const QVector<QPoint> caAlkDrawn{{-1050, 952}, {50, 952}, {-499, 0}};
    const QVector<QPoint> naClDrawn{{-50, 952}, {1050, 952}, {499, 0}};

    QTest::newRow("CaCO3 and Ca only") << Ions(100.09, 0, 0, 40.08, 0, 0, 0, 0, 0) << 2.0
                                       << QVector<double>{100, 0, 0, 0} << ca << alk << caAlkDiamond << caAlkDrawn
                                       << 5e-5;
    QTest::newRow("Na and Cl, CaCO3 0") << Ions(0, 0, 35.45, 0, 0, 22.99, 0, 0, 0) << 0.0
                                        << QVector<double>{0, 0, 0, 100} << naK << cl << naClDiamond << naClDrawn
                                        << 5e-5;
    // HCO3 gives 61.01 / 61.01 = 1 and CO3 gives 30.005 * 2 / 60.01 = 1, so the alkalinity is 2.
    // With SO4 1 and Cl 1 the anion sum is 4; Ca 2, Mg 1 and Na 1 also make 4, hence shares of 50
    // and 25.
    QTest::newRow("alkalinity from HCO3 and CO3")
        << Ions(-1, 48, 35.45, 40.08, 12.155, 22.99, 0, 30.005, 61.01) << 2.0 << QVector<double>{50, 25, 25, 25}
        << QPointF(-675.0071, 736.1) << QPointF(425.0071, 736.1) << QPointF(-124.996275, -216.467742)
        << QVector<QPoint>{{-675, 736}, {425, 736}, {-124, -216}} << 5e-7;
    // Mg alone and SO4 alone, 2 meq each, are the tops of the two triangles and meet at the top of
    // the diamond.
    QTest::newRow("apexes, Mg and SO4") << Ions(-1, 96, 0, 0, 24.31, 0, 0, -1, 0) << 0.0
                                        << QVector<double>{0, 100, 100, 0} << QPointF(-550.0284, 86.6)
                                        << QPointF(550.0284, 86.6) << QPointF(0, -865.948)
                                        << QVector<QPoint>{{-550, 86}, {550, 86}, {0, -865}} << 5e-4;
    // A reported CaCO3 of 0 wins over HCO3: the place of Na and Cl alone.
    QTest::newRow("CaCO3 0 beside HCO3 122") << Ions(0, 0, 35.45, 0, 0, 22.99, 0, 0, 122) << 0.0 << QVector<double>{}
                                             << naK << cl << naClDiamond << naClDrawn << 5e-5;
    // Negative carbonate values count as missing, so the alkalinity is 0 and the points are those
    // of Na and Cl alone.
    QTest::newRow("every carbonate species negative") << Ions(-1, 0, 35.45, 0, 0, 22.99, 0, -1, -1) << 0.0
                                                      << QVector<double>{} << naK << cl << naClDiamond << naClDrawn
                                                      << 5e-5;
    // 122.02 / 61.01 is 2. The CO3 of -1 must add nothing; counted as it is, it would lower the
    // alkalinity by about 0.033.
    QTest::newRow("HCO3 only, CaCO3 and CO3 -1") << Ions(-1, 0, 0, 40.08, 0, 0, 0, -1, 122.02) << 2.0
                                                 << QVector<double>{100, 0, 0, 0} << ca << alk << caAlkDiamond
                                                 << caAlkDrawn << 5e-5;
    // The HCO3 here is worth 1 meq, so adding it to the reported CaCO3 would show as an alkalinity
    // of 3.
    QTest::newRow("CaCO3 wins over HCO3") << Ions(100.09, 0, 0, 40.08, 0, 0, 0, 0, 61.01) << 2.0
                                          << QVector<double>{100, 0, 0, 0} << ca << alk << caAlkDiamond << caAlkDrawn
                                          << 5e-5;
    // A CaCO3 of NaN falls back to CO3 and HCO3 like a negative one, 1 + 1 = 2, and does not
    // spread into the anion sum.
    QTest::newRow("CaCO3 not a number") << Ions(NaN, 0, 0, 40.08, 0, 0, 0, 30.005, 61.01) << 2.0
                                        << QVector<double>{100, 0, 0, 0} << ca << alk << caAlkDiamond << caAlkDrawn
                                        << 5e-5;
    // Half Ca and half Mg lies midway between the Ca corner and the Mg top: (-1050 - 550.0284) / 2
    // = -800.0142. The diamond point stays where pure Ca puts it, because Ca and Mg together are
    // still 100 %.
    QTest::newRow("equal Ca and Mg") << Ions(100.09, 0, 0, 40.08, 24.31, 0, 0, 0, 0) << 2.0
                                     << QVector<double>{50, 50, 0, 0} << QPointF(-800.0142, 519.6) << alk
                                     << caAlkDiamond << QVector<QPoint>{{-800, 519}, {50, 952}, {-499, 0}} << 5e-5;
    // A negative single ion counts as it is: Ca is 4/3 of the cation sum.
    QTest::newRow("negative Na") << Ions(100.09, 0, 0, 80.16, 0, -22.99, 0, 0, 0) << 2.0
                                 << QVector<double>{400.0 / 3, 0, 0, 0} << QPointF(-1383.3333, 952.6) << alk
                                 << QPointF(-666.6468, -288.6323)
                                 << QVector<QPoint>{{-1383, 952}, {50, 952}, {-666, -288}} << 5e-4;
    // Sums that cannot divide: the triangle's point and the diamond point go,
    // the other triangle's point stays.
    QTest::newRow("pure Ca, anion sum 0") << Ions(0, 0, 0, 40.08, 0, 0, 0, 0, 0) << 0.0 << QVector<double>{} << ca
                                          << Absent << Absent << QVector<QPoint>{{-1050, 952}} << 5e-5;
    QTest::newRow("pure Mg, anion sum 0") << Ions(0, 0, 0, 0, 24.31, 0, 0, 0, 0) << 0.0 << QVector<double>{}
                                          << QPointF(-550.0284, 86.6) << Absent << Absent
                                          << QVector<QPoint>{{-550, 86}} << 5e-4;
    // Alkalinity 2, SO4 1 and Cl 1 place the anion point where the 50/25/25 row has it, untouched
    // by the missing cations.
    QTest::newRow("no cation, cation sum 0") << Ions(100.09, 48, 35.45, 0, 0, 0, 0, -1, -1) << 2.0
                                             << QVector<double>{} << Absent << QPointF(425.0071, 736.1) << Absent
                                             << QVector<QPoint>{{425, 736}} << 5e-4;
    // Na is +1 and K is -1 meq, so the sum is 0 although neither ion is; testing the ions one by
    // one for zero would miss this case.
    QTest::newRow("cations cancelling") << Ions(100.09, 0, 0, 0, 0, 22.99, -39.1, 0, 0) << 2.0 << QVector<double>{}
                                        << Absent << alk << Absent << QVector<QPoint>{{50, 952}} << 5e-5;
    QTest::newRow("Ca not a number") << Ions(100.09, 0, 0, NaN, 0, 0, 0, 0, 0) << 2.0 << QVector<double>{} << Absent
                                     << alk << Absent << QVector<QPoint>{{50, 952}} << 5e-5;
    // An infinite sum divides to shares of 0 that mean nothing.
    QTest::newRow("Ca infinite") << Ions(100.09, 0, 0, Inf, 24.31, 0, 0, 0, 0) << 2.0 << QVector<double>{} << Absent
                                 << alk << Absent << QVector<QPoint>{{50, 952}} << 5e-5;
    QTest::newRow("nothing at all") << Ions(0, 0, 0, 0, 0, 0, 0, 0, 0) << 0.0 << QVector<double>{} << Absent
                                    << Absent << Absent << QVector<QPoint>{} << 5e-5;
}

void TestPiperComposition::samples()
{
    QFETCH(QVector<double>, ions);
    QFETCH(double, alkalinity);
    QFETCH(QVector<double>, percent);
    QFETCH(QPointF, cation);
    QFETCH(QPointF, anion);
    QFETCH(QPointF, diamond);
    QFETCH(QVector<QPoint>, drawn);
    QFETCH(double, tolerance);

    const PiperComposition c = ComputePiperComposition(Sample(ions));
    // The alkalinity may come from a sum of quotients, so it is compared within 1e-12; a failure
    // prints 17 digits, enough to identify the exact double.
    QVERIFY2(std::fabs(c.alkalinity - alkalinity) < 1e-12, qPrintable(QString::number(c.alkalinity, 'g', 17)));
    // An empty list means that the row makes no statement about the shares.
    if (!percent.isEmpty()) {
        const double got[4] = {c.CaPercent, c.MgPercent, c.SO4Percent, c.ClPercent};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(std::fabs(got[i] - percent[i]) < 1e-9, qPrintable(QStringLiteral("share %1: %2").arg(i).arg(got[i], 0, 'g', 17)));
    }

    const PiperDiagramPoints points = PiperDiagramPoints::Of(c);
    const QPointF expected[3] = {cation, anion, diamond};
    for (int i = 0; i < 3; ++i) {
        // The cast relies on the enumerators 0, 1 and 2 being cation, anion and diamond, the order
        // of expected.
        const auto which = PiperDiagramPoints::Which(i);
        const bool present = !std::isnan(expected[i].x());
        QCOMPARE(points.Has(which), present);
        if (!present)
            continue;
        const QPointF got = points.At(which);
        // Any comparison with NaN is false, so a point reported as present but holding NaN fails
        // here as well.
        QVERIFY2(std::fabs(got.x() - expected[i].x()) < tolerance && std::fabs(got.y() - expected[i].y()) < tolerance,
                 qPrintable(QStringLiteral("point %1 at (%2, %3)").arg(i).arg(got.x(), 0, 'f', 7).arg(got.y(), 0, 'f', 7)));
    }
    // Compares the whole list, so a mark drawn for an absent point fails just as a misplaced one
    // does.
    QCOMPARE(DrawnCentres(points), drawn);
}

QMX_TEST_MAIN(TestPiperComposition)
#include "tst_pipercomposition.moc"
