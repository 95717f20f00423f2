// The time-series charts' arithmetic: which records a level curve draws by
// the two data boxes, the symbol sizes of new curves and after the options
// dialog, the automatic axis ranges the level and flow viewers store in
// their chart options, and the water-quality chart's left and right axes.
#include "charts/chartoptions.h"
#include "charts/wlaxisscales.h"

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
    void downwardLevelAxis();
    void definedLevelRangeIsKept();
    void qualityAxes_data();
    void qualityAxes();
    void storedRuleQualityAxes_data();
    void storedRuleQualityAxes();
    void flowAxis_data();
    void flowAxis();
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
    QTest::addColumn<double>("marginDivisor");
    QTest::addColumn<double>("flatMargin");
    QTest::addColumn<double>("periodDays");
    const double end = kStart + 180 * kDay;
    const double t = kStart + 20 * kDay;
    // One instant at level 10: a year either side, step 73 days; 9 to 11 by 1.
    QTest::newRow("one instant, automatic") << 1 << Bounds(kStart, end, 10, 10) << Bounds(t, t, 10, 10)
                                            << t - 365 * kDay << t + 365 * kDay << 73.0 << 9.0 << 11.0 << 1.0 << 20.0 << 1.0 << 180.0;
    // No data at all: the time axis is the period.
    QTest::newRow("no data, automatic") << 1 << Bounds(kStart, end, 0, 0) << Bounds(0, 0, 0, 0) << kStart << end
                                        << 18.0 << -1.0 << 1.0 << 1.0 << 20.0 << 1.0 << 180.0;
    // Mode 0 follows the period and its levels: 102 .. 148 with margins, by 3.
    QTest::newRow("period mode") << 0 << Bounds(kStart, end, 103.2, 147.9) << Bounds(kStart - 4000 * kDay, end, 80, 160)
                                 << kStart << end << 18.0 << 101.0 << 151.0 << 3.0 << 20.0 << 1.0 << 180.0;
    // Mode 2 with a stored range of zeros takes the data's (with its margins).
    QTest::newRow("defined mode, zeros")
        << 2 << Bounds(kStart, end, 0, 0) << Bounds(kStart - 1000 * kDay, kStart, -35, 412) << kStart - 1020 * kDay
        << kStart + 20 * kDay << 104.0 << -40.0 << 435.0 << 30.0 << 20.0 << 1.0 << 180.0;
    // Less than 100 days of data widen by 100 days either side.
    QTest::newRow("short record") << 1 << Bounds(kStart, end, 20, 21) << Bounds(t, t + 10 * kDay, 20, 21)
                                  << t - 0.2 * kDay - 100 * kDay << t + 10.2 * kDay + 100 * kDay << 22.0 << 19.0
                                  << 23.0 << 1.0 << 20.0 << 1.0 << 180.0;
    // The monitoring-well level chart: margins of a tenth, 2 for a flat
    // range. No data: the period and -1 to 2 by 1.
    QTest::newRow("tenth margins, no data") << 1 << Bounds(kStart, end, 0, 0) << Bounds(0, 0, 0, 0) << kStart << end
                                            << 18.0 << -1.0 << 2.0 << 1.0 << 10.0 << 2.0 << 180.0;
    // No data and a period under 100 days: 100 days more either side.
    QTest::newRow("tenth margins, no data, short period")
        << 1 << Bounds(kStart, kStart + 30 * kDay, 0, 0) << Bounds(0, 0, 0, 0) << kStart - 100 * kDay
        << kStart + 130 * kDay << 23.0 << -1.0 << 2.0 << 1.0 << 10.0 << 2.0 << 30.0;
    // One point: a year either side; 10 rounds to 10 .. 12 (margin 2).
    QTest::newRow("tenth margins, one point") << 1 << Bounds(kStart, end, 10, 10) << Bounds(t, t, 10, 10)
                                              << t - 365 * kDay << t + 365 * kDay << 73.0 << 9.0 << 12.0 << 1.0
                                              << 10.0 << 2.0 << 180.0;
    // The period mode follows the points inside the period only.
    QTest::newRow("tenth margins, period mode")
        << 0 << Bounds(kStart, end, 103.2, 147.9) << Bounds(kStart - 4000 * kDay, end, 80, 160) << kStart << end
        << 18.0 << 101.0 << 153.0 << 3.0 << 10.0 << 2.0 << 180.0;
    // A user range of zeros and step -1 takes the computed ends and a tenth
    // of the range in days.
    QTest::newRow("tenth margins, defined mode, zeros")
        << 2 << Bounds(kStart, end, 0, 0) << Bounds(kStart - 1000 * kDay, kStart, -35, 412) << kStart - 1020 * kDay
        << kStart + 20 * kDay << 104.0 << -50.0 << 457.0 << 30.0 << 10.0 << 2.0 << 180.0;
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
    QFETCH(double, marginDivisor);
    QFETCH(double, flatMargin);
    QFETCH(double, periodDays);
    chartOptions o;
    o.xRangeMode = timeMode;
    o.yRangeMode = 0;
    o.x0 = 0;
    o.x1 = 0;
    o.xStep = -1;
    const double end = kStart + periodDays * kDay;
    WLAxisScales::Margins margins;
    margins.divisor = marginDivisor;
    margins.whenFlat = flatMargin;
    const WLAxisScales::Axes a = WLAxisScales::LevelAxes(o, kStart, end, period, all, false, margins);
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

void TestWLAxisScales::downwardLevelAxis()
{
    // Depths below the land surface: the period-mode axis of the example
    // above, stored and returned from its high end to its low end.
    chartOptions o;
    o.xRangeMode = 0;
    o.yRangeMode = 0;
    o.x0 = 0;
    o.x1 = 0;
    o.xStep = -1;
    const double end = kStart + 180 * kDay;
    const WLAxisScales::Axes a = WLAxisScales::LevelAxes(o, kStart, end, Bounds(kStart, end, 103.2, 147.9),
                                                         Bounds(kStart - 4000 * kDay, end, 80, 160), true);
    QCOMPARE(a.yMin, 151.0);
    QCOMPARE(a.yMax, 101.0);
    QCOMPARE(a.yStep, 3.0);
    QCOMPARE(o.y0, 151.0);
    QCOMPARE(o.y1, 101.0);
    // The time axis is the same either way.
    QCOMPARE(a.xMin, kStart);
    QCOMPARE(a.xMax, end);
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

void TestWLAxisScales::qualityAxes_data()
{
    QTest::addColumn<int>("yMode");
    QTest::addColumn<double>("fixed0");
    QTest::addColumn<double>("fixed1");
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("y1");
    QTest::addColumn<double>("yStep");
    QTest::addColumn<bool>("stored");
    // Period results 3.2 to 47.9: 2 to 48, margins 1.77 to 50.3, then 1 to
    // 51 by 3.
    QTest::newRow("computed") << 0 << 0.0 << 0.0 << 1.0 << 51.0 << 3.0 << true;
    // A user range widens to its power of ten and is not stored.
    QTest::newRow("user range") << 1 << 12.0 << 345.0 << 0.0 << 400.0 << 7.0 << false;
    QTest::newRow("user range of zeros") << 1 << 0.0 << 0.0 << 1.0 << 51.0 << 3.0 << true;
}

void TestWLAxisScales::qualityAxes()
{
    QFETCH(int, yMode);
    QFETCH(double, fixed0);
    QFETCH(double, fixed1);
    QFETCH(double, y0);
    QFETCH(double, y1);
    QFETCH(double, yStep);
    QFETCH(bool, stored);
    chartOptions o;
    o.xRangeMode = 0;
    o.yRangeMode = yMode;
    o.y0 = fixed0;
    o.y1 = fixed1;
    o.yStep = 7;
    const double end = kStart + 180 * kDay;
    const WLAxisScales::Axes a = WLAxisScales::QualityAxes(o, kStart, end, Bounds(kStart, end, 3.2, 47.9),
                                                           Bounds(kStart - 400 * kDay, end, 0.5, 80));
    QCOMPARE(a.yMin, y0);
    QCOMPARE(a.yMax, y1);
    QCOMPARE(a.yStep, yStep);
    QCOMPARE(a.xMin, kStart);
    QCOMPARE(a.xMax, end);
    QCOMPARE(o.y0 == y0 && o.y1 == y1, stored);
    QVERIFY(qAbs(o.periodY0 - 1.77) < 1e-9);
    QVERIFY(qAbs(o.periodY1 - 50.3) < 1e-9);
}

// The quality chart with a user range drawn as stored and other time modes
// keeping their axis (the GeoTracker wells' rules). Period 180 days from
// kStart; "points" false: no samples at all.
void TestWLAxisScales::storedRuleQualityAxes_data()
{
    QTest::addColumn<int>("xMode");
    QTest::addColumn<int>("yMode");
    QTest::addColumn<double>("fixed0");
    QTest::addColumn<double>("fixed1");
    QTest::addColumn<bool>("points");
    QTest::addColumn<double>("t0");
    QTest::addColumn<double>("t1");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<double>("yStep");
    const double end = kStart + 180 * kDay;
    const double year = 365 * kDay;
    const double t = kStart + 10 * kDay;
    // lo = hi = 0: -0.1 to 1, so -1 to 1 by 1 over the period.
    QTest::newRow("no samples, period mode") << 0 << 0 << 0.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0.0 << kStart
                                             << end << -1.0 << 1.0 << 1.0;
    // Without samples the data window falls back to the period.
    QTest::newRow("no samples, automatic mode") << 1 << 0 << 0.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << 0.0
                                                << kStart << end << -1.0 << 1.0 << 1.0;
    QTest::newRow("one time, a year each side") << 1 << 0 << 0.0 << 0.0 << true << t << t << 4.0 << 9.0
                                                << t - year << t + year << 3.0 << 11.0 << 1.0;
    QTest::newRow("defined 5 to 5 drawn 5 to 6") << 0 << 1 << 5.0 << 5.0 << true << kStart << end << 3.0 << 47.0
                                                 << kStart << end << 5.0 << 6.0 << 1.0;
    QTest::newRow("3 to 47") << 0 << 0 << 0.0 << 0.0 << true << kStart << end << 3.0 << 47.0 << kStart << end << 1.0
                             << 51.0 << 3.0;
    QTest::newRow("120 to 4800") << 0 << 0 << 0.0 << 0.0 << true << kStart << end << 120.0 << 4800.0 << kStart << end
                                 << 0.0 << 5034.0 << 300.0;
    // A mode the options dialog never writes keeps the stored time axis
    // (1e9 to 2e9 below) and scales the values over all samples.
    QTest::newRow("time mode 7 keeps its axis") << 7 << 0 << 0.0 << 0.0 << true << kStart << end << 3.0 << 47.0 << 1e9
                                                << 2e9 << 1.0 << 51.0 << 3.0;
}

void TestWLAxisScales::storedRuleQualityAxes()
{
    QFETCH(int, xMode);
    QFETCH(int, yMode);
    QFETCH(double, fixed0);
    QFETCH(double, fixed1);
    QFETCH(bool, points);
    QFETCH(double, t0);
    QFETCH(double, t1);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, xMin);
    QFETCH(double, xMax);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    QFETCH(double, yStep);
    chartOptions o;
    o.xRangeMode = xMode;
    o.yRangeMode = yMode;
    o.y0 = fixed0;
    o.y1 = fixed1;
    o.yStep = 1;
    o.x0 = 1e9;
    o.x1 = 2e9;
    o.xStep = 30;
    const double end = kStart + 180 * kDay;
    const QRectF none = Bounds(0, 0, 0, 0);
    const QRectF data = points ? Bounds(t0, t1, low, high) : none;
    WLAxisScales::QualityRules rules;
    rules.definedAsStored = true;
    rules.keepsOtherTimeModes = true;
    const WLAxisScales::Axes a = WLAxisScales::QualityAxes(o, kStart, end, data, data, rules);
    QCOMPARE(a.xMin, xMin);
    QCOMPARE(a.xMax, xMax);
    QVERIFY2(qAbs(a.yMin - yMin) < 1e-9, qPrintable(QString::number(a.yMin)));
    QVERIFY2(qAbs(a.yMax - yMax) < 1e-9, qPrintable(QString::number(a.yMax)));
    QCOMPARE(a.yStep, yStep);
    // What is drawn is stored, the defined maximum raised included.
    QCOMPARE(o.y0, a.yMin);
    QCOMPARE(o.y1, a.yMax);
    QCOMPARE(o.x0, a.xMin);
    QCOMPARE(o.x1, a.xMax);
}

void TestWLAxisScales::flowAxis_data()
{
    QTest::addColumn<double>("smallest");
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::newRow("flows of 12.3 to 456") << 12.3 << 456.0 << 0.0 << 500.0 << 50.0;
    QTest::newRow("no flows") << 0.0 << 0.0 << 0.0 << 1.0 << 0.5;
    // A span under 1 still rounds to whole units (the integer part of its
    // logarithm is 0).
    QTest::newRow("small flows") << 0.21 << 0.87 << 0.0 << 1.0 << 0.5;
}

void TestWLAxisScales::flowAxis()
{
    QFETCH(double, smallest);
    QFETCH(double, largest);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    chartOptions o;
    o.yRightRangeMode = 0;
    const WLAxisScales::Range r = WLAxisScales::FlowAxis(o, smallest, largest);
    QVERIFY(qAbs(r.minimum - minimum) < 1e-9);
    QVERIFY(qAbs(r.maximum - maximum) < 1e-9);
    QVERIFY(qAbs(r.step - step) < 1e-9);
    QCOMPARE(o.yRight1, r.maximum);
    QCOMPARE(o.dataYRight0, r.minimum);
    // A user range wins over the computed one, which is still kept.
    o.yRightRangeMode = 1;
    o.yRight0 = 5;
    o.yRight1 = 950;
    o.yRightStep = 100;
    const WLAxisScales::Range user = WLAxisScales::FlowAxis(o, smallest, largest);
    QCOMPARE(user.minimum, 0.0);
    QCOMPARE(user.maximum, 1000.0);
    QCOMPARE(user.step, 100.0);
    QVERIFY(qAbs(o.dataYRight1 - maximum) < 1e-9);
}

QTEST_GUILESS_MAIN(TestWLAxisScales)
#include "tst_wlaxisscales.moc"
