// The production and well-efficiency charts' arithmetic: stepped rate
// points, the production chart's time and left axes, the right axis over
// profiles and levels with its fixed range, and the efficiency chart's left
// and profile axes, with the guards for ranges of zero height.
#include "charts/chartoptions.h"
#include "layers/groundwater/gwproductionscales.h"
#include "service/gwproductionrecord.h"

#include <QtTest>

using GWProductionScales::Bounds;
using GWProductionScales::kMissing;
using GWProductionScales::Range;

namespace {
const double kDayMs = 86400000.0;
// Divided by 1000 this gives the 3.9e9 seconds that the axis tests start from: the records carry
// milliseconds, while the chart points and axes carry seconds.
const double kStartMs = 3.9e12; // a period start, milliseconds since 1900

// Days are counted from kStartMs. Nothing is checked here, so the rows can also build periods of
// zero or negative length. Period(0, 10, 20) runs from 3.9e12 to 3.9e12 + 8.64e8 ms.
GWProductionRecord Period(double startDay, double endDay, double volume, int dubious = 0)
{
    GWProductionRecord r;
    r.StartDateTime = kStartMs + startDay * kDayMs;
    r.EndDateTime = kStartMs + endDay * kDayMs;
    r.Volume = volume;
    r.IsDubious = dubious;
    return r;
}

// The larger value becomes the rectangle's top and the smaller its bottom, because a chart's y
// axis points up. Values(s, s + 1e6, 3, 47) has top() 47, bottom() 3 and height() -44. Qt calls
// such a rectangle empty and invalid, so isEmpty() and isValid() cannot tell whether it holds
// data.
QRectF Values(double x0, double x1, double y0, double y1)
{
    return QRectF(QPointF(x0, y1), QPointF(x1, y0));
}

using Profile = QVector<double>; // ground surface, well depth, minimum perforated depth
} // namespace

// The data tables store these types in a QVariant, which needs them declared as metatypes. The
// macro has to stand at global scope, after the Profile alias and outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<GWProductionRecord>)
Q_DECLARE_METATYPE(QVector<QPointF>)
Q_DECLARE_METATYPE(QList<Profile>)

class TestGWProductionScales : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: stepPoints_data() fills a table and stepPoints() then runs
    // once per row of it. Renaming one of a pair means renaming the other.
    void stepPoints_data();
    void stepPoints();
    void productionAxes_data();
    void productionAxes();
    void definedLeftRangeIsKept();
    void rightAxis_data();
    void rightAxis();
    void fixedRightAxis_data();
    void fixedRightAxis();
    void profileAxis_data();
    void profileAxis();
    void efficiencyLeftAxis_data();
    void efficiencyLeftAxis();
};

// A counted period gives two points of equal height, at its start and at its end. The height is
// volume / length in days * factor, so 20 over 10 days is 2.0.
void TestGWProductionScales::stepPoints_data()
{
    QTest::addColumn<QList<GWProductionRecord>>("records");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("showDubious");
    QTest::addColumn<QVector<QPointF>>("points");
    const double s = kStartMs / 1000.0;
    const double day = 86400.0;
    QTest::newRow("ten days of 20") << QList<GWProductionRecord>{Period(0, 10, 20)} << 1.0 << false
                                    << QVector<QPointF>{{s, 2.0}, {s + 10 * day, 2.0}};
    // 8 over 4 days is 2.0, and 2.0 * 1233.5 = 2467 at both ends.
    QTest::newRow("volume factor") << QList<GWProductionRecord>{Period(0, 4, 8)} << 1233.5 << false
                                   << QVector<QPointF>{{s, 2.0 * 1233.5}, {s + 4 * day, 2.0 * 1233.5}};
    // 4 / 2 = 2.0 and 3 / 1 = 3.0. Days 2 to 5 get no points at zero; the list goes straight from
    // the end of one period to the start of the next.
    QTest::newRow("two periods with a gap")
        << QList<GWProductionRecord>{Period(0, 2, 4), Period(5, 6, 3)} << 1.0 << false
        << QVector<QPointF>{{s, 2.0}, {s + 2 * day, 2.0}, {s + 5 * day, 3.0}, {s + 6 * day, 3.0}};
    // A zero length would divide by zero and a reversed period would give a negative rate, so both
    // are skipped. The usable period stands between them to show that skipping does not end the
    // loop.
    QTest::newRow("zero and negative lengths add nothing")
        << QList<GWProductionRecord>{Period(3, 3, 9), Period(0, 1, 5), Period(8, 2, 6)} << 1.0 << false
        << QVector<QPointF>{{s, 5.0}, {s + day, 5.0}};
    // showDubious is on here to show that it does not bring back a period without length.
    QTest::newRow("only zero lengths: no points") << QList<GWProductionRecord>{Period(3, 3, 9)} << 1.0 << true
                                                  << QVector<QPointF>{};
    QTest::newRow("dubious left out") << QList<GWProductionRecord>{Period(0, 1, 5, 1), Period(1, 2, 7)} << 1.0
                                      << false << QVector<QPointF>{{s + day, 7.0}, {s + 2 * day, 7.0}};
    QTest::newRow("dubious shown") << QList<GWProductionRecord>{Period(0, 1, 5, 1)} << 1.0 << true
                                   << QVector<QPointF>{{s, 5.0}, {s + day, 5.0}};
}

void TestGWProductionScales::stepPoints()
{
    QFETCH(QList<GWProductionRecord>, records);
    QFETCH(double, factor);
    QFETCH(bool, showDubious);
    QFETCH(QVector<QPointF>, points);
    const QVector<QPointF> got = GWProductionScales::StepPoints(records, factor, showDubious);
    // QCOMPARE leaves the function on a mismatch, which keeps points[i] in the loop within bounds.
    QCOMPARE(got.size(), points.size());
    for (int i = 0; i < got.size(); ++i) {
        // QCOMPARE on doubles allows a relative error of 1e-12, about 0.004 seconds at 3.9e9. The
        // heights are held to an absolute 1e-9 instead.
        QCOMPARE(got[i].x(), points[i].x());
        QVERIFY2(qAbs(got[i].y() - points[i].y()) < 1e-9, qPrintable(QString::number(got[i].y())));
    }
}

// Time mode 0 scales the left axis by the period's data and mode 1 by all data, so each row shows
// whether the right rectangle was taken.
void TestGWProductionScales::productionAxes_data()
{
    QTest::addColumn<int>("timeMode");
    QTest::addColumn<QRectF>("periodData");
    QTest::addColumn<QRectF>("allData");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("step");
    const double s = 3.9e9;
    // 3 to 47 widens to 0 to 50. The 900 in the all-data rectangle must not reach the axis in this
    // mode.
    QTest::newRow("period 3 to 47") << 0 << Values(s, s + 1e6, 3, 47) << Values(s, s + 1e8, 0, 900) << 0.0 << 50.0
                                    << 5.0;
    QTest::newRow("all data 123 to 4567") << 1 << Values(s, s, 0, 0) << Values(s, s + 1e8, 123, 4567) << 0.0
                                          << 5000.0 << 500.0;
    // Small values get no finer scale: 0.12 to 0.87 ends at 10, not at 1.
    QTest::newRow("all data below 10") << 1 << Values(s, s, 0, 0) << Values(s, s + 1e8, 0.12, 0.87) << 0.0 << 10.0
                                       << 5.0;
    QTest::newRow("no data at all: 0 to 1") << 0 << QRectF() << QRectF() << 0.0 << 1.0 << 0.5;
    // Equal values leave no height to scale, so the axis runs from 0 to twice the value: 2 * 40 =
    // 80.
    QTest::newRow("all-data values equal: 0 to double") << 1 << Values(s, s, 0, 0) << Values(s, s + 1e8, 40, 40)
                                                        << 0.0 << 80.0 << 10.0;
}

void TestGWProductionScales::productionAxes()
{
    QFETCH(int, timeMode);
    QFETCH(QRectF, periodData);
    QFETCH(QRectF, allData);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, step);
    chartOptions o;
    o.xRangeMode = timeMode;
    // The period is 200 days long; the 20-day step expected below is a tenth of it.
    const double s = 3.9e9, e = s + 200 * 86400.0;
    const WLAxisScales::Axes a = GWProductionScales::ProductionAxes(o, s, e, periodData, allData);
    QCOMPARE(a.yMin, lower);
    QCOMPARE(a.yMax, upper);
    QCOMPARE(a.yStep, step);
    // The axis is both returned and written back into the options, so the two must agree.
    QCOMPARE(o.y0, lower);
    QCOMPARE(o.y1, upper);
    QCOMPARE(o.yStep, step);
    // Mode 0 takes the time axis from the period passed in, not from the extent of its data: the
    // first row's data end 1e6 s after s, the axis 200 days after it. In mode 1 data 1e8 s wide
    // get a margin of 2e6 s on each side.
    if (timeMode == 0) {
        QCOMPARE(a.xMin, s);
        QCOMPARE(a.xMax, e);
        QCOMPARE(a.xStepDays, 20.0);
    } else {
        // A fiftieth of the data's time span either side.
        QCOMPARE(a.xMin, allData.left() - allData.width() / 50.0);
        QCOMPARE(a.xMax, allData.right() + allData.width() / 50.0);
    }
}

// With yRangeMode 1 the left range comes from the options, and the period's values up to 900 are
// ignored. Equal limits would leave an axis without height, so the upper one is raised by 1, from
// 5 to 6, and stored back.
void TestGWProductionScales::definedLeftRangeIsKept()
{
    chartOptions o;
    o.xRangeMode = 0;
    o.yRangeMode = 1;
    o.y0 = 5;
    o.y1 = 5;
    o.yStep = 2;
    const WLAxisScales::Axes a =
        GWProductionScales::ProductionAxes(o, 3.9e9, 3.9e9 + 1e7, Values(3.9e9, 3.9e9 + 1, 0, 900), QRectF());
    QCOMPARE(a.yMin, 5.0);
    QCOMPARE(a.yMax, 6.0);
    QCOMPARE(a.yStep, 2.0);
    QCOMPARE(o.y1, 6.0);
}

// A profile contributes two elevations, the ground surface and the bottom, which is ground surface
// minus depth. The range over these and the levels is then rounded outwards.
void TestGWProductionScales::rightAxis_data()
{
    QTest::addColumn<QList<Profile>>("profiles");
    QTest::addColumn<QVector<double>>("levels");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("step");
    // The bottoms are 100 - 80 = 20 and 100 - 65 = 35. A known well depth takes precedence: the
    // perforated depth 10 would give 90 and is not used.
    QTest::newRow("profiles 100 to 20 and 35")
        << QList<Profile>{{100, 80, kMissing}, {100, 65, 10}} << QVector<double>{} << 1.0 << 20.0 << 100.0 << 10.0;
    // Without a well depth the perforated depth stands in: 100 - 30 = 70.
    QTest::newRow("well depth unknown: minimum perforated depth")
        << QList<Profile>{{100, kMissing, 30}} << QVector<double>{} << 1.0 << 70.0 << 100.0 << 5.0;
    // A profile counts here only when both ends are known; otherwise the 300 would raise the top.
    // profileAxis_data() has the variant where a lone ground surface counts.
    QTest::newRow("no ground surface or no bottom: left out")
        << QList<Profile>{{kMissing, 50, 10}, {300, kMissing, kMissing}, {100, 80, 10}} << QVector<double>{} << 1.0
        << 20.0 << 100.0 << 10.0;
    // The profile alone spans 20 to 100; the levels stretch that to 12.5 to 347.2, which rounds to
    // 0 to 400.
    QTest::newRow("levels widen the profile")
        << QList<Profile>{{100, 80, kMissing}} << QVector<double>{12.5, 347.2} << 1.0 << 0.0 << 400.0 << 50.0;
    // 1000 * 0.3048 = 304.8 and 500 * 0.3048 = 152.4, rounded after the conversion to 100 to 400.
    QTest::newRow("metric factor") << QList<Profile>{{1000, 500, kMissing}} << QVector<double>{} << 0.3048 << 100.0
                                   << 400.0 << 50.0;
    QTest::newRow("nothing: 0 to 1") << QList<Profile>{} << QVector<double>{} << 1.0 << 0.0 << 1.0 << 0.5;
    QTest::newRow("one level: value to value + 1") << QList<Profile>{} << QVector<double>{42} << 1.0 << 42.0 << 43.0
                                                   << 0.5;
}

void TestGWProductionScales::rightAxis()
{
    QFETCH(QList<Profile>, profiles);
    QFETCH(QVector<double>, levels);
    QFETCH(double, factor);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, step);
    Bounds bounds;
    for (const Profile& p : profiles)
        bounds.AddProfile(p[0], p[1], p[2], factor);
    // Add() takes a value already converted, while AddProfile() is given the factor, so the levels
    // are multiplied here.
    for (double level : levels)
        bounds.Add(level * factor);
    chartOptions o;
    const Range r = GWProductionScales::RightAxis(o, bounds);
    QCOMPARE(r.lower, lower);
    QCOMPARE(r.upper, upper);
    QCOMPARE(r.step, step);
    QCOMPARE(o.yRight0, lower);
    QCOMPARE(o.yRight1, upper);
    QCOMPARE(o.yRightStep, step);
    // In automatic mode the data range equals the drawn range; fixedRightAxis() shows where they
    // part.
    QCOMPARE(o.dataYRight0, lower);
    QCOMPARE(o.dataYRight1, upper);
}

void TestGWProductionScales::fixedRightAxis_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // Both limits are rounded in hundreds, the minimum down and the maximum up: 12 to 0 and 347 to
    // 400.
    QTest::newRow("rounded outwards by its power of ten") << 12.0 << 347.0 << 25.0 << true << 0.0 << 400.0;
    QTest::newRow("minimum equal to maximum: one unit up") << 30.0 << 30.0 << 5.0 << true << 30.0 << 31.0;
    // Reversed limits are kept reversed: 55 goes down to 50 and 12 up to 20, so lower ends above
    // upper.
    QTest::newRow("minimum above maximum: tens") << 55.0 << 12.0 << 5.0 << true << 50.0 << 20.0;
    // 0 to 0, like the step of -1 in the next row, marks a range that was not set, so the
    // profile's 20 to 100 is used.
    QTest::newRow("0 to 0 counts as automatic") << 0.0 << 0.0 << 5.0 << false << 20.0 << 100.0;
    QTest::newRow("step -1 counts as automatic") << 12.0 << 347.0 << -1.0 << false << 20.0 << 100.0;
}

void TestGWProductionScales::fixedRightAxis()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(bool, fixed);
    QFETCH(double, lower);
    QFETCH(double, upper);
    chartOptions o;
    o.yRightRangeMode = 1;
    o.yRight0 = minimum;
    o.yRight1 = maximum;
    o.yRightStep = step;
    Bounds bounds;
    // Gives the automatic range 20 to 100. It goes to dataYRight0 and dataYRight1 in both modes,
    // even when a fixed range is drawn.
    bounds.AddProfile(100, 80, kMissing, 1);
    const Range r = GWProductionScales::RightAxis(o, bounds);
    QCOMPARE(r.lower, lower);
    QCOMPARE(r.upper, upper);
    QCOMPARE(o.dataYRight0, 20.0);
    QCOMPARE(o.dataYRight1, 100.0);
    if (fixed) {
        // The stored range stays as the user set it.
        QCOMPARE(r.step, step);
        QCOMPARE(o.yRight0, minimum);
        QCOMPARE(o.yRight1, maximum);
    } else {
        QCOMPARE(r.step, 10.0);
        QCOMPARE(o.yRightStep, 10.0);
    }
}

void TestGWProductionScales::profileAxis_data()
{
    QTest::addColumn<QList<Profile>>("profiles");
    QTest::addColumn<bool>("scaled");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("step");
    QTest::newRow("100 with bottoms 20 and 35") << QList<Profile>{{100, 80, kMissing}, {100, kMissing, 65}} << true
                                                << 20.0 << 100.0 << 10.0;
    QTest::newRow("12.5 to 347.2") << QList<Profile>{{347.2, 334.7, kMissing}} << true << 0.0 << 400.0 << 50.0;
    // The last argument of AddProfile() in profileAxis() lets a ground surface count without a
    // bottom. The span becomes 20 to 120 and rounds to 0 to 200.
    QTest::newRow("a ground surface without bottom raises the top")
        << QList<Profile>{{100, 80, kMissing}, {120, kMissing, kMissing}} << true << 0.0 << 200.0 << 50.0;
    // A depth of 0 is a known depth, unlike kMissing, so top and bottom are both 50 and the axis
    // gets one unit of height.
    QTest::newRow("zero height: value to value + 1") << QList<Profile>{{50, 0, kMissing}, {50, 0, 0}} << true << 50.0
                                                     << 51.0 << 0.5;
    // Without any bottom there is no range to draw. ProfileAxis() then returns false, and the
    // zeros in this row are not compared.
    QTest::newRow("tops only: axis left alone") << QList<Profile>{{120, kMissing, kMissing}} << false << 0.0 << 0.0
                                                << 0.0;
    QTest::newRow("no ground surface: axis left alone") << QList<Profile>{{kMissing, 30, 10}} << false << 0.0 << 0.0
                                                        << 0.0;
}

void TestGWProductionScales::profileAxis()
{
    QFETCH(QList<Profile>, profiles);
    QFETCH(bool, scaled);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, step);
    Bounds bounds;
    for (const Profile& p : profiles)
        bounds.AddProfile(p[0], p[1], p[2], 1.0, true);
    Range r;
    QCOMPARE(GWProductionScales::ProfileAxis(bounds, &r), scaled);
    if (!scaled)
        return;
    QCOMPARE(r.lower, lower);
    QCOMPARE(r.upper, upper);
    QCOMPARE(r.step, step);
}

void TestGWProductionScales::efficiencyLeftAxis_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("drawnStep");
    // The stored 20 to 80 is ignored in mode 0; the efficiency axis is then 0 to 100 in steps of
    // 10, whatever the options hold.
    QTest::newRow("automatic: 0 to 100") << 0 << 20.0 << 80.0 << 5.0 << 0.0 << 100.0 << 10.0;
    QTest::newRow("defined") << 1 << 20.0 << 80.0 << 5.0 << 20.0 << 80.0 << 5.0;
    QTest::newRow("defined of zero height: maximum + 1") << 1 << 40.0 << 40.0 << 5.0 << 40.0 << 41.0 << 5.0;
    QTest::newRow("defined 0 to 0 counts as automatic") << 1 << 0.0 << 0.0 << 5.0 << 0.0 << 100.0 << 10.0;
    QTest::newRow("defined step -1 counts as automatic") << 1 << 20.0 << 80.0 << -1.0 << 0.0 << 100.0 << 10.0;
}

void TestGWProductionScales::efficiencyLeftAxis()
{
    QFETCH(int, mode);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, drawnStep);
    chartOptions o;
    o.yRangeMode = mode;
    o.y0 = minimum;
    o.y1 = maximum;
    o.yStep = step;
    const Range r = GWProductionScales::EfficiencyLeftAxis(o);
    QCOMPARE(r.lower, lower);
    QCOMPARE(r.upper, upper);
    QCOMPARE(r.step, drawnStep);
    // The steps agree only in the rows where the defined range was used; the rows that fall back
    // to automatic draw 10 against a stored 5 or -1.
    if (mode != 0 && drawnStep == step)
        QCOMPARE(o.y1, upper); // the raised maximum is stored
}

// The arithmetic needs no window, so a main without a GUI application is enough. The .moc include
// is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestGWProductionScales)
#include "tst_gwproductionscales.moc"
