// Which flow records and sample results the surface-water charts draw for
// each flow type, state of the dubious box and measurement method, the
// values they take, and the discharge and effluent titles by unit system.
#include "layers/multicharts/swchartpoints.h"

#include "data/xutility.h"
#include "service/flowrecord.h"
#include "service/swqrecord.h"

#include <QDate>
#include <QTest>
#include <QTime>

namespace {

// Record times are the utility's seconds times 1000, taken at midnight, while the points are
// expected in seconds from 1970; the time checks below cover that conversion.
double Ms1900(const QDate& date)
{
    return XUtility::DateAndTimeToSeconds(date, QTime(0, 0)) * 1000.0;
}

// Counts whole days without XUtility, so an error there cannot cancel itself out: 2021-01-10 is
// day 18637, which gives 1610236800.
double Seconds1970(const QDate& date)
{
    return QDate(1970, 1, 1).daysTo(date) * 86400.0;
}

FlowRecord Flow(const QDate& date, int type, double value, int dubious)
{
    FlowRecord r;
    r.MeasurementDateTime = Ms1900(date);
    r.FlowTypeID = type;
    r.FlowValue = value;
    r.IsDubious = dubious;
    return r;
}

SWQRecord Result(const QDate& date, double value, const QString& method, int dubious)
{
    SWQRecord r;
    r.SampleDateTime = Ms1900(date);
    r.Result = value;
    r.MeasurementMethod = method;
    r.IsDubious = dubious;
    return r;
}

// Joins the y values in point order, so one text checks count, order and value. QString::number
// keeps six significant digits, which hides rounding noise, and no points give an empty text.
QString Values(const QVector<QPointF>& points)
{
    QStringList values;
    for (const QPointF& p : points)
        values << QString::number(p.y());
    return values.join(QLatin1Char(' '));
}

} // namespace

class TestSWChartPoints : public QObject
{
    Q_OBJECT
private slots:
    void flowPoints_data();
    void flowPoints();
    void flowTimes();
    void parameterPoints_data();
    void parameterPoints();
    void flowTitles_data();
    void flowTitles();
};

// A record is drawn when its type matches and it is either not dubious or dubious ones are asked
// for; its value is then multiplied by the factor. No row asks for type 3, so a 99 in a result
// means the type filter lets a wrong record through.
void TestSWChartPoints::flowPoints_data()
{
    QTest::addColumn<int>("flowType");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("dubious");
    QTest::addColumn<QString>("values");
    // Records: type 1 at 10, 20 (dubious), type 2 at 3, 4 (dubious), type 3 at 99.
    QTest::newRow("stream flow without dubious") << 1 << 1.0 << false << "10";
    QTest::newRow("stream flow with dubious") << 1 << 1.0 << true << "10 20";
    QTest::newRow("effluent without dubious") << 2 << 1.0 << false << "3";
    // 3 * 0.5 = 1.5 and 4 * 0.5 = 2: a dubious value is scaled like the others.
    QTest::newRow("effluent with dubious, factor 0.5") << 2 << 0.5 << true << "1.5 2";
    QTest::newRow("stream flow, cfs to m^3/sec") << 1 << 0.0283168 << false << "0.283168";
    // No record has type 4, so the result must be empty even with dubious records let in.
    QTest::newRow("a type no chart shows") << 4 << 1.0 << true << "";
}

void TestSWChartPoints::flowPoints()
{
    QFETCH(int, flowType);
    QFETCH(double, factor);
    QFETCH(bool, dubious);
    QFETCH(QString, values);
    const QDate day(2023, 3, 1);
    const QList<FlowRecord> records = {Flow(day, 1, 10, 0), Flow(day.addDays(1), 1, 20, 1),
                                       Flow(day.addDays(2), 2, 3, 0), Flow(day.addDays(3), 2, 4, 1),
                                       Flow(day.addDays(4), 3, 99, 0)};
    QCOMPARE(Values(SWChartPoints::FlowPoints(records, flowType, factor, dubious)), values);
}

void TestSWChartPoints::flowTimes()
{
    const QDate day(2021, 1, 10);
    const QVector<QPointF> points = SWChartPoints::FlowPoints({Flow(day, 1, 5, 0)}, 1, 1.0, false);
    // The count comes first because a failed QCOMPARE leaves the function, and first() must not
    // run on an empty vector.
    QCOMPARE(points.size(), 1);
    QCOMPARE(points.first().x(), Seconds1970(day));
}

// Method "0" lets every method through; any other text must equal the record's method. A result of
// -999999 keeps its point but is drawn at 0, so the curve does not drop to the marker value.
void TestSWChartPoints::parameterPoints_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("dubious");
    QTest::addColumn<QString>("values");
    // Results: 1.5 by method 1, -999999 by 1, 8 by 7, 9 by 7 (dubious), 2 by 2.
    QTest::newRow("every method, no dubious") << "0" << false << "1.5 0 8 2";
    QTest::newRow("every method, dubious") << "0" << true << "1.5 0 8 9 2";
    QTest::newRow("method 7 only") << "7" << false << "8";
    QTest::newRow("method 7 with dubious") << "7" << true << "8 9";
    QTest::newRow("method 1: missing result at 0") << "1" << false << "1.5 0";
    QTest::newRow("a method without results") << "5" << true << "";
}

void TestSWChartPoints::parameterPoints()
{
    QFETCH(QString, method);
    QFETCH(bool, dubious);
    QFETCH(QString, values);
    const QDate day(2023, 3, 2);
    const QList<SWQRecord> records = {Result(day, 1.5, "1", 0), Result(day.addDays(7), -999999, "1", 0),
                                      Result(day.addDays(14), 8, "7", 0), Result(day.addDays(21), 9, "7", 1),
                                      Result(day.addDays(28), 2, "2", 0)};
    const QVector<QPointF> points = SWChartPoints::ParameterPoints(records, method, dubious);
    QCOMPARE(Values(points), values);
    // Only for "0" is the first point the first record's; for "7" it would be the result 14 days
    // later.
    if (!points.isEmpty() && method == QLatin1String("0"))
        QCOMPARE(points.first().x(), Seconds1970(day));
}

void TestSWChartPoints::flowTitles_data()
{
    QTest::addColumn<int>("flowType");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("title");
    QTest::newRow("stream flow, system 1") << 1 << 1 << "Stream Flow Rate [cfs]";
    QTest::newRow("stream flow, system 2") << 1 << 2 << "Stream Flow Rate [m^3/sec]";
    QTest::newRow("effluent, system 1") << 2 << 1 << "Effluent Flow Rate [MGD]";
    QTest::newRow("effluent, system 2") << 2 << 2 << "Effluent Flow Rate [m^3/sec]";
    // For a unit system other than 1 and 2 the title passed in comes back unchanged.
    QTest::newRow("another system keeps the title") << 2 << 3 << "present";
}

void TestSWChartPoints::flowTitles()
{
    QFETCH(int, flowType);
    QFETCH(int, unitSystem);
    QFETCH(QString, title);
    QCOMPARE(SWChartPoints::FlowTitle(flowType, unitSystem, QStringLiteral("present")), title);
}

QTEST_APPLESS_MAIN(TestSWChartPoints)
#include "tst_swchartpoints.moc"
