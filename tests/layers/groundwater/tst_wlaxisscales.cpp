// The water-level chart's arithmetic: which records a curve draws by the two
// data boxes, the symbol sizes of new curves and after the options dialog,
// and the automatic axis ranges the viewer stores in its chart options.
#include "charts/chartoptions.h"
#include "layers/groundwater/wlaxisscales.h"

#include <QtTest>

namespace {
// Data bounds as the viewer's data rectangle gives them.
QRectF Bounds(double t0, double t1, double y0, double y1)
{
    return QRectF(QPointF(t0, y1), QPointF(t1, y0));
}
const double kDay = 86400;
const double kStart = 3.9e9; // a period start, seconds since 1900
} // namespace

class TestWLAxisScales : public QObject
{
    Q_OBJECT
private slots:
    void sampleSelection_data();
    void sampleSelection();
    void symbolSizes_data();
    void symbolSizes();
    void levelAxes_data();
    void levelAxes();
    void definedLevelRangeIsKept();
};

void TestWLAxisScales::sampleSelection_data()
{
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<bool>("dubious");
    QTest::addColumn<int>("activity");
    QTest::addColumn<int>("isDubious");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("both boxes, dubious pumping level") << true << true << 3 << 1 << true;
    QTest::newRow("dynamic only, dubious static level") << true << false << 1 << 1 << false;
    QTest::newRow("dynamic only, pumping level") << true << false << 3 << 0 << true;
    QTest::newRow("dubious only, pumping level") << false << true << 3 << 0 << false;
    QTest::newRow("dubious only, dubious static level") << false << true << 1 << 1 << true;
    QTest::newRow("neither, static level") << false << false << 1 << 0 << true;
    QTest::newRow("neither, dubious static level") << false << false << 1 << 1 << false;
    QTest::newRow("neither, pumping level") << false << false << 3 << 0 << false;
}

void TestWLAxisScales::sampleSelection()
{
    QFETCH(bool, dynamic);
    QFETCH(bool, dubious);
    QFETCH(int, activity);
    QFETCH(int, isDubious);
    QFETCH(bool, drawn);
    QCOMPARE(WLAxisScales::SampleSelected(activity, isDubious, dynamic, dubious), drawn);
}

void TestWLAxisScales::symbolSizes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("newCurve");
    QTest::addColumn<int>("afterOptions");
    QTest::newRow("Bit") << 0 << 6 << 5;
    QTest::newRow("Tiny") << 1 << 7 << 7;
    QTest::newRow("Small") << 2 << 9 << 9;
    QTest::newRow("Regular") << 3 << 13 << 11;
    QTest::newRow("Large") << 4 << 21 << 13;
    QTest::newRow("Extra Large") << 5 << 37 << 15;
}

void TestWLAxisScales::symbolSizes()
{
    QFETCH(int, index);
    QFETCH(int, newCurve);
    QFETCH(int, afterOptions);
    QCOMPARE(WLAxisScales::NewCurveSymbolSize(index), newCurve);
    QCOMPARE(WLAxisScales::OptionsSymbolSize(index), afterOptions);
}

void TestWLAxisScales::levelAxes_data()
{
    QTest::addColumn<int>("timeMode");
    QTest::addColumn<QRectF>("period");
    QTest::addColumn<QRectF>("all");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("xStep");
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("y1");
    QTest::addColumn<double>("yStep");
    const double end = kStart + 180 * kDay;
    const double t = kStart + 20 * kDay;
    // One instant at level 10: a year either side, step 73 days; 9 to 11 by 1.
    QTest::newRow("one instant, automatic") << 1 << Bounds(kStart, end, 10, 10) << Bounds(t, t, 10, 10)
                                            << t - 365 * kDay << t + 365 * kDay << 73.0 << 9.0 << 11.0 << 1.0;
    // No data at all: the time axis is the period.
    QTest::newRow("no data, automatic") << 1 << Bounds(kStart, end, 0, 0) << Bounds(0, 0, 0, 0) << kStart << end
                                        << 18.0 << -1.0 << 1.0 << 1.0;
    // Mode 0 follows the period and its levels: 102 .. 148 with margins, by 3.
    QTest::newRow("period mode") << 0 << Bounds(kStart, end, 103.2, 147.9) << Bounds(kStart - 4000 * kDay, end, 80, 160)
                                 << kStart << end << 18.0 << 101.0 << 151.0 << 3.0;
    // Mode 2 with a stored range of zeros takes the data's (with its margins).
    QTest::newRow("defined mode, zeros")
        << 2 << Bounds(kStart, end, 0, 0) << Bounds(kStart - 1000 * kDay, kStart, -35, 412) << kStart - 1020 * kDay
        << kStart + 20 * kDay << 104.0 << -40.0 << 435.0 << 30.0;
    // Less than 100 days of data widen by 100 days either side.
    QTest::newRow("short record") << 1 << Bounds(kStart, end, 20, 21) << Bounds(t, t + 10 * kDay, 20, 21)
                                  << t - 0.2 * kDay - 100 * kDay << t + 10.2 * kDay + 100 * kDay << 22.0 << 19.0
                                  << 23.0 << 1.0;
}

void TestWLAxisScales::levelAxes()
{
    QFETCH(int, timeMode);
    QFETCH(QRectF, period);
    QFETCH(QRectF, all);
    QFETCH(double, x0);
    QFETCH(double, x1);
    QFETCH(double, xStep);
    QFETCH(double, y0);
    QFETCH(double, y1);
    QFETCH(double, yStep);
    chartOptions o;
    o.xRangeMode = timeMode;
    o.yRangeMode = 0;
    o.x0 = 0;
    o.x1 = 0;
    o.xStep = -1;
    const double end = kStart + 180 * kDay;
    const WLAxisScales::Axes a = WLAxisScales::LevelAxes(o, kStart, end, period, all);
    QCOMPARE(a.xMin, x0);
    QCOMPARE(a.xMax, x1);
    QCOMPARE(a.xStepDays, xStep);
    QCOMPARE(a.yMin, y0);
    QCOMPARE(a.yMax, y1);
    QCOMPARE(a.yStep, yStep);
    // What the options dialog reads back.
    QCOMPARE(o.x0, x0);
    QCOMPARE(o.x1, x1);
    QCOMPARE(o.y0, y0);
    QCOMPARE(o.y1, y1);
    QCOMPARE(o.yStep, yStep);
    QCOMPARE(o.periodStart, kStart);
    QCOMPARE(o.periodEnd, end);
}

void TestWLAxisScales::definedLevelRangeIsKept()
{
    chartOptions o;
    o.xRangeMode = 1;
    o.yRangeMode = 1;
    o.y0 = 50;
    o.y1 = 50;
    o.yStep = 5;
    const WLAxisScales::Axes a =
        WLAxisScales::LevelAxes(o, kStart, kStart + kDay, Bounds(kStart, kStart + kDay, 3, 4), Bounds(1e9, 2e9, 3, 4));
    QCOMPARE(a.yMin, 50.0);
    QCOMPARE(a.yMax, 51.0);
    QCOMPARE(o.y1, 51.0);
    QCOMPARE(a.yStep, 5.0);
    // A step of -1 asks for the automatic level axis.
    o.yStep = -1;
    const WLAxisScales::Axes automatic =
        WLAxisScales::LevelAxes(o, kStart, kStart + kDay, Bounds(kStart, kStart + kDay, 3, 4), Bounds(1e9, 2e9, 3, 4));
    QCOMPARE(automatic.yMin, 1.0);
    QCOMPARE(automatic.yMax, 5.0);
}

QTEST_GUILESS_MAIN(TestWLAxisScales)
#include "tst_wlaxisscales.moc"
