// The climate viewer's rules without its widgets: the units of each unit
// system (factors from the unit table, the temperature offsets, the labels,
// a pair the table lacks), which records the station and picked-station
// curves take, and the axis scaling cases (values 0..37 in the period, no
// curve, one record, a user-defined range of 5..5).
#include "charts/chartoptions.h"
#include "layers/climate/cdviewerscaling.h"
#include "qmxtest.h"

#include <cmath>

namespace {

// Seconds in a day; the x values of these tests are in seconds.
const double kDay = 86400;
// UnitConversion tells the kind of a unit from these two sets. The temperature units 9, 10 and 106
// are in neither, and 97 is a length for which TableFactor has no factor.
const QSet<int> kLength = {85, 86, 92, 93, 94, 95, 96, 97, 98, 105};
const QSet<int> kSpeed = {300, 304, 306};

// Passed to UnitConversion as its factor lookup, with -1 for a pair it lacks. It has no entry from
// 105 to 105 either, yet the row for a length already in mm expects scale 1 and converted true, so
// a unit that is already the target must not depend on the lookup.
double TableFactor(int from, int to)
{
    if (from == 86 && to == 105)
        return 1000;
    if (from == 85 && to == 93)
        return 12;
    if (from == 300 && to == 306)
        return 0.5;
    if (from == 300 && to == 304)
        return 1.1;
    return -1;
}

// Only 97 has a real abbreviation. Another unit labelled through this lookup would show its
// number, which makes a wrong use of it visible in the label.
QString Abbreviation(int unit)
{
    return unit == 97 ? QStringLiteral("yd") : QString::number(unit);
}

} // namespace

// The rules are called directly with plain numbers, points and lookup functions, so no chart or
// service is needed.
class TestCDViewerScaling : public QObject
{
    Q_OBJECT
private slots:
    void units_data();
    void units();
    void recordFilters_data();
    void recordFilters();
    void rescale_data();
    void rescale();
    void userDefinedRange();
    void curveByCurveAsAllPoints_data();
    void curveByCurveAsAllPoints();
};

// A value converts as (value + before) * scale + after. 50 degrees Fahrenheit gives (50 - 32) *
// 0.5556 = 10 Celsius, and 300 kelvin gives 300 * 1.8 - 459.67 = 80.33 Fahrenheit.
void TestCDViewerScaling::units_data()
{
    const QString degree(QChar(0x00B0));
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("converted");
    QTest::newRow("metric length") << 2 << 86 << 1000.0 << 0.0 << 0.0 << "mm" << true;
    QTest::newRow("metric length already mm") << 2 << 105 << 1.0 << 0.0 << 0.0 << "mm" << true;
    QTest::newRow("metric speed") << 2 << 300 << 0.5 << 0.0 << 0.0 << "m/s" << true;
    QTest::newRow("metric kelvin") << 2 << 106 << 1.0 << 0.0 << -273.15 << degree + "C" << true;
    QTest::newRow("metric fahrenheit") << 2 << 10 << 0.5555555555555556 << -32.0 << 0.0 << degree + "C" << true;
    // A unit that is no length, speed, kelvin or Fahrenheit is taken as Celsius already: nothing
    // is computed, but it counts as converted.
    QTest::newRow("metric other") << 2 << 9 << 1.0 << 0.0 << 0.0 << degree + "C" << true;
    QTest::newRow("US length") << 1 << 85 << 12.0 << 0.0 << 0.0 << "in" << true;
    QTest::newRow("US speed") << 1 << 300 << 1.1 << 0.0 << 0.0 << "mph" << true;
    QTest::newRow("US kelvin") << 1 << 106 << 1.8 << 0.0 << -459.67 << degree + "F" << true;
    QTest::newRow("US celsius") << 1 << 9 << 1.8 << 0.0 << 32.0 << degree + "F" << true;
    QTest::newRow("US other") << 1 << 10 << 1.0 << 0.0 << 0.0 << degree + "F" << true;
    // Without a factor the value keeps its own unit: scale 1, the unit's own abbreviation and
    // converted false.
    QTest::newRow("no pair in the table") << 1 << 97 << 1.0 << 0.0 << 0.0 << "yd" << false;
    // Systems other than 1 and 2 get the US numbers but an empty label.
    QTest::newRow("another unit system") << 3 << 9 << 1.8 << 0.0 << 32.0 << "" << true;
}

void TestCDViewerScaling::units()
{
    QFETCH(int, system);
    QFETCH(int, unit);
    const CDViewerScaling::Conversion c =
        CDViewerScaling::UnitConversion(system, unit, kLength, kSpeed, &TableFactor, &Abbreviation);
    // Doubles are compared with a relative tolerance, so 5/9 matches its written decimals, while
    // an expected 0 is met by 0 only.
    QTEST(c.scale, "scale");
    QTEST(c.before, "before");
    QTEST(c.after, "after");
    QTEST(c.label, "label");
    QTEST(c.converted, "converted");
}

void TestCDViewerScaling::recordFilters_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("quality");
    QTest::addColumn<bool>("station");
    QTest::addColumn<bool>("picked");
    QTest::newRow("plain") << 1.0 << QByteArray() << true << true;
    QTest::newRow("missing") << -999999.0 << QByteArray() << false << false;
    QTest::newRow("not measured") << 99999.0 << QByteArray() << false << false;
    // The one flag on which the two curves differ: the picked-station curve keeps provisional
    // values and the station curve drops them.
    QTest::newRow("provisional") << 1.0 << QByteArray("P") << false << true;
    for (const char* flag : {"M", "H", "I", "S", "R", "F", "N/A"})
        QTest::newRow(flag) << 1.0 << QByteArray(flag) << false << false;
}

void TestCDViewerScaling::recordFilters()
{
    QFETCH(double, value);
    QFETCH(QByteArray, quality);
    QTEST(CDViewerScaling::StationCurveTakes(value, quality), "station");
    QTEST(CDViewerScaling::PickedCurveTakes(value, quality), "picked");
}

void TestCDViewerScaling::rescale_data()
{
    // rescale() repeats these two numbers for its call. Change them in both places, or the
    // expected x ranges no longer belong to the period that is passed.
    const double p0 = 3.0e9, p1 = p0 + 365 * kDay;
    QTest::addColumn<int>("xMode");
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<QList<double>>("y"); // min, max, step
    QTest::addColumn<QList<double>>("x"); // min, max
    QVector<QPointF> ramp;
    for (int i = 0; i <= 37; ++i)
        ramp << QPointF(p0 + i * kDay, i);
    QTest::newRow("0..37 in the period") << 0 << ramp << QList<double>{-1, 40, 3} << QList<double>{p0, p1};
    QTest::newRow("no curve") << 0 << QVector<QPointF>{} << QList<double>{-1, 1, 1} << QList<double>{p0, p1};
    // With no points there is no data extent, so x falls back to the period even in mode 1.
    QTest::newRow("no curve, data extent") << 1 << QVector<QPointF>{} << QList<double>{-1, 1, 1}
                                           << QList<double>{p0, p1};
    const double t = p0 + 10 * kDay;
    // A single point has no width. The x axis takes 365 days on each side of it and the y axis two
    // units on each side of 5.
    QTest::newRow("one record") << 1 << QVector<QPointF>{{t, 5}} << QList<double>{3, 7, 1}
                                << QList<double>{t - 365 * kDay, t + 365 * kDay};
}

void TestCDViewerScaling::rescale()
{
    QFETCH(int, xMode);
    QFETCH(QVector<QPointF>, points);
    QFETCH(QList<double>, y);
    QFETCH(QList<double>, x);
    chartOptions options;
    options.xRangeMode = xMode;
    options.yRangeMode = 0;
    const double p0 = 3.0e9, p1 = p0 + 365 * kDay;
    const CDViewerScaling::Axes axes = CDViewerScaling::RescaleAxes(options, p0, p1, points);
    QCOMPARE(axes.yMin, y[0]);
    QCOMPARE(axes.yMax, y[1]);
    QCOMPARE(axes.yStep, y[2]);
    QCOMPARE(axes.xMin, x[0]);
    QCOMPARE(axes.xMax, x[1]);
    // RescaleAxes also writes its result back into the options it is given, so the returned axes
    // and the options must agree.
    QCOMPARE(options.y0, y[0]);
    QCOMPARE(options.yStep, y[2]);
    // The x step is a tenth of the range rounded up to whole days: 365 days give 36.5 and so 37
    // days, and 730 days give 73.
    QCOMPARE(axes.xStep, std::ceil((x[1] - x[0]) / 10 / kDay) * kDay);
}

void TestCDViewerScaling::userDefinedRange()
{
    chartOptions options;
    // Mode 2 is the user's own x range, here 0..0 with a negative step, which no axis can be drawn
    // with. The y range 5..5 is empty too, but its step of 0.5 is usable and must be kept.
    options.xRangeMode = 2;
    options.x0 = options.x1 = 0;
    options.xStep = -1;
    options.yRangeMode = 1;
    options.y0 = options.y1 = 5;
    options.yStep = 0.5;
    const QVector<QPointF> points = {{4.0e9, 1}, {4.1e9, 2}};
    // The period passed in ends before the first point, so the x range found below can only come
    // from the data.
    const CDViewerScaling::Axes axes = CDViewerScaling::RescaleAxes(options, 3e9, 3.1e9, points);
    QCOMPARE(axes.yMin, 5.0);
    // An empty user range is widened upwards by one, and the new end is stored in the options as
    // well.
    QCOMPARE(axes.yMax, 6.0);
    QCOMPARE(options.y1, 6.0);
    QCOMPARE(axes.yStep, 0.5);
    // The data extent with a fiftieth to spare on each side.
    const double dx = (4.1e9 - 4.0e9) / 50;
    QCOMPARE(axes.xMin, 4.0e9 - dx);
    QCOMPARE(axes.xMax, 4.1e9 + dx);
    QVERIFY(options.xStep > 0);
}

void TestCDViewerScaling::curveByCurveAsAllPoints_data()
{
    QTest::addColumn<int>("xRangeMode");
    QTest::newRow("project period") << 0;
    QTest::newRow("data extent") << 1;
}

// Scaling from extents gathered one curve at a time must give the same axes as scaling all points
// joined in one vector. This lets a caller avoid copying the curves together.
void TestCDViewerScaling::curveByCurveAsAllPoints()
{
    QFETCH(int, xRangeMode);
    // Two curves, each partly inside the period 3.0e9 .. 3.2e9.
    QVector<QPointF> one, two;
    // The first curve runs from 2.9e9 to 3.29e9 and swings between about -24 and 16. The second
    // starts at 3.1e9, runs past the period and spans 11 to 32. The lowest value therefore comes
    // from one curve and the highest from the other.
    for (int i = 0; i < 40; ++i) {
        one << QPointF(2.9e9 + i * 1e7, std::sin(i / 3.0) * 20 - 4);
        two << QPointF(3.1e9 + i * 1.5e7, 11 + (i % 7) * 3.5);
    }
    // Each call gets its own options: a shared object would carry the first result into the second
    // call.
    chartOptions joined, curves;
    joined.xRangeMode = curves.xRangeMode = xRangeMode;
    const CDViewerScaling::Axes expected = CDViewerScaling::RescaleAxes(joined, 3.0e9, 3.2e9, one + two);
    CDViewerScaling::Extents extents;
    extents.Add(one.constData(), one.size(), 3.0e9, 3.2e9);
    extents.Add(two.constData(), two.size(), 3.0e9, 3.2e9);
    const CDViewerScaling::Axes axes = CDViewerScaling::RescaleAxes(curves, 3.0e9, 3.2e9, extents);
    QCOMPARE(axes.xMin, expected.xMin);
    QCOMPARE(axes.xMax, expected.xMax);
    QCOMPARE(axes.xStep, expected.xStep);
    QCOMPARE(axes.yMin, expected.yMin);
    QCOMPARE(axes.yMax, expected.yMax);
    QCOMPARE(axes.yStep, expected.yStep);
    // Not a range of the first curve alone.
    chartOptions first;
    first.xRangeMode = xRangeMode;
    // If Add kept only the first curve, y would end near 16 and not above 32. This check proves
    // that the data can tell the two apart.
    QVERIFY(CDViewerScaling::RescaleAxes(first, 3.0e9, 3.2e9, one).yMax != axes.yMax);
}

QTEST_MAIN(TestCDViewerScaling)
#include "tst_cdviewerscaling.moc"
