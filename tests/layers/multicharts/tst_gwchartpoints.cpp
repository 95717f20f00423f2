// Which level and quality records the groundwater charts draw for each
// state of the two boxes, the values they take, and the titles and table
// texts by unit system.
#include "layers/multicharts/gwchartpoints.h"

#include "data/xutility.h"
#include "service/gwlelevationrecord.h"
#include "service/gwqrecord.h"

#include <QDate>
#include <QTest>
#include <QTime>

namespace {

// A level record with only the fields that LevelPoints is tested on; the time is in milliseconds,
// as Ms1900 gives it.
GWLElevationRecord Level(double ms, double elevation, int activity, int dubious)
{
    GWLElevationRecord r;
    r.MeasurementDateTime = ms;
    r.GWLElevation = elevation;
    r.WellActivityId = activity;
    r.IsDubious = dubious;
    return r;
}

// A quality record with only the tested fields. The method id is a string, since it is matched
// against the id of the chosen method.
GWQRecord Result(double ms, double value, const QString& method, int dubious)
{
    GWQRecord r;
    r.SampleDateTime = ms;
    r.Result = value;
    r.QSelector = method;
    r.IsDubious = dubious;
    return r;
}

// Local midnight of the date as the records store it: the seconds of XUtility times 1000.
// ChartSeconds later moves such values to an origin in 1970.
double Ms1900(const QDate& date)
{
    return XUtility::DateAndTimeToSeconds(date, QTime(0, 0)) * 1000.0;
}

} // namespace

class TestGWChartPoints : public QObject
{
    Q_OBJECT
private slots:
    void levelRecords_data();
    void levelRecords();
    void qualityRecords_data();
    void qualityRecords();
    void chartSecondsCountFrom1970();
    void levelTitle_data();
    void levelTitle();
    void lengthCells_data();
    void lengthCells();
};

// The two boxes filter independently. The record at 40 is both dynamic and dubious, so it appears
// only when both are on, and the record at 10 is neither and is drawn in all rows.
void TestGWChartPoints::levelRecords_data()
{
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<bool>("dubious");
    // Elevations of the four records below that are drawn, in order.
    QTest::addColumn<QList<double>>("drawn");
    QTest::newRow("both boxes: all") << true << true << QList<double>{10, 20, 30, 40};
    QTest::newRow("dynamic only: no dubious") << true << false << QList<double>{10, 30};
    QTest::newRow("dubious only: no activity 3") << false << true << QList<double>{10, 20};
    QTest::newRow("neither") << false << false << QList<double>{10};
}

// Identifies the drawn records by their elevation. The factor is 1.0, so the y values are the
// stored elevations, and the list also checks that the order of the records is kept.
void TestGWChartPoints::levelRecords()
{
    QFETCH(bool, dynamic);
    QFETCH(bool, dubious);
    QFETCH(QList<double>, drawn);
    const double day = Ms1900(QDate(2020, 5, 1));
    // Static, static dubious, dynamic, dynamic dubious; activity 2 is not dynamic.
    const QList<GWLElevationRecord> records = {Level(day, 10, 1, 0), Level(day + 1000, 20, 2, 1),
                                               Level(day + 2000, 30, 3, 0), Level(day + 3000, 40, 3, 1)};
    const QVector<QPointF> points = GWChartPoints::LevelPoints(records, 1.0, dynamic, dubious);
    QList<double> values;
    for (const QPointF& p : points)
        values << p.y();
    QCOMPARE(values, drawn);
}

void TestGWChartPoints::qualityRecords_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("dubious");
    QTest::addColumn<QList<double>>("drawn");
    // Method "0" lets the results of every method through; any other id must match. The 0 in the
    // lists is the missing result of method 2, which still gives a point.
    QTest::newRow("all methods with dubious") << "0" << true << QList<double>{1.5, 0, 7};
    QTest::newRow("all methods without dubious") << "0" << false << QList<double>{1.5, 0};
    QTest::newRow("method 2 with dubious") << "2" << true << QList<double>{0, 7};
    QTest::newRow("method 2 without dubious") << "2" << false << QList<double>{0};
    QTest::newRow("a method without results") << "5" << true << QList<double>{};
}

// The dubious result has the value 7 and method 2, so the dubious flag and the method can each be
// seen to filter it or let it pass.
void TestGWChartPoints::qualityRecords()
{
    QFETCH(QString, method);
    QFETCH(bool, dubious);
    QFETCH(QList<double>, drawn);
    const double day = Ms1900(QDate(2019, 3, 4));
    // A missing result is drawn at 0.
    const QList<GWQRecord> records = {Result(day, 1.5, "1", 0), Result(day + 1000, -999999, "2", 0),
                                      Result(day + 2000, 7, "2", 1)};
    QList<double> values;
    for (const QPointF& p : GWChartPoints::QualityPoints(records, method, dubious))
        values << p.y();
    QCOMPARE(values, drawn);
}

void TestGWChartPoints::chartSecondsCountFrom1970()
{
    const double ms = Ms1900(QDate(1970, 1, 2));
    // January 2nd 1970 is one day after the origin of the chart's time axis, hence 86400 seconds.
    QCOMPARE(GWChartPoints::ChartSeconds(ms), 86400.0);
    // A level of 100 ft taken 3000 ms after the origin must give x = 3.0 in seconds and y = 100 *
    // 0.3048 = 30.48 in metres.
    const QVector<QPointF> points =
        GWChartPoints::LevelPoints({Level(Ms1900(QDate(1970, 1, 1)) + 3000, 100, 1, 0)}, 0.3048, false, false);
    QCOMPARE(points.size(), 1);
    QCOMPARE(points.first().x(), 3.0);
    QCOMPARE(points.first().y(), 30.48);
}

void TestGWChartPoints::levelTitle_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("lengthUnit");
    QTest::newRow("feet") << 1 << "Groundwater Level Elevation [ft]" << "[ft]";
    QTest::newRow("metres") << 2 << "Groundwater Level Elevation [m]" << "[m]";
    // For a system other than 1 and 2 the title handed in is returned unchanged, while the length
    // unit falls back to feet.
    QTest::newRow("another system keeps the title") << 3 << "kept" << "[ft]";
}

void TestGWChartPoints::levelTitle()
{
    QFETCH(int, unitSystem);
    QFETCH(QString, title);
    QFETCH(QString, lengthUnit);
    // The second argument is the title the chart already has; it shows up in the result only for
    // the unknown unit system.
    QCOMPARE(GWChartPoints::LevelTitle(unitSystem, QStringLiteral("kept")), title);
    QCOMPARE(GWChartPoints::LengthUnitText(unitSystem), lengthUnit);
    QCOMPARE(GWChartPoints::QualityTitle(QStringLiteral("Nitrate as N"), QStringLiteral("mg/L")),
             QStringLiteral("Nitrate as N [mg/L]"));
}

void TestGWChartPoints::lengthCells_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("text");
    QTest::newRow("feet as stored") << 123.456 << 1.0 << "123.46";
    QTest::newRow("feet to metres") << 100.0 << 0.3048 << "30.48";
    QTest::newRow("whole number keeps two decimals") << 12.0 << 1.0 << "12.00";
    // The missing mark is tested before the conversion. Otherwise this cell would read -304799.70
    // and not be empty.
    QTest::newRow("missing value") << -999999.0 << 0.3048 << "";
}

void TestGWChartPoints::lengthCells()
{
    QFETCH(double, value);
    QFETCH(double, factor);
    QFETCH(QString, text);
    QCOMPARE(GWChartPoints::LengthText(value, factor), text);
}

// This main creates no application object, so the functions under test must work without one.
QTEST_APPLESS_MAIN(TestGWChartPoints)
#include "tst_gwchartpoints.moc"
