// The water-quality viewer's arithmetic: the analyte-list query as the
// service receives it and its answer on the demo, the unit captions, the
// results a curve takes under the method and dubious choices, and the axes
// with their 100-day minimum and the analyte's reversal.
#include "charts/chartoptions.h"
#include "layers/groundwater/wqviewerscales.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgetmappedlist.h"
#include "service/gwqrecord.h"

#include <QtTest>

#include <memory>

namespace {
// In seconds, the unit of the chart's time axis.
const double kDay = 86400;

// Makes a record taken the given number of days after a fixed start of 3.9e9 s, in the
// milliseconds that records use. Day 10 gives 3.9e9 + 864,000 = 3,900,864,000 s, stored as
// 3,900,864,000,000.
GWQRecord Result(int id, double day, double value, const QString& method, int dubious)
{
    GWQRecord r;
    r.RecordId = id;
    r.SampleDateTime = (3.9e9 + day * kDay) * 1000.0;
    r.Result = value;
    r.QSelector = method;
    r.IsDubious = dubious;
    return r;
}

// Builds the rectangle with y running upward: the highest value is its top and the lowest its
// bottom. For 3.1 to 7.9 the top is 7.9, the bottom 3.1 and the height -4.8, so code that reads it
// must not expect a positive height.
QRectF Values(double x0, double x1, double y0, double y1)
{
    return QRectF(QPointF(x0, y1), QPointF(x1, y0));
}
} // namespace

Q_DECLARE_METATYPE(QList<int>)

class TestWQViewerScales : public QObject
{
    Q_OBJECT
private slots:
    void analyteListSql_data();
    void analyteListSql();
    void analyteListOnTheDemo();
    void unitCaption_data();
    void unitCaption();
    void resultPoints_data();
    void resultPoints();
    void qualityAxes_data();
    void qualityAxes();
};

void TestWQViewerScales::analyteListSql_data()
{
    QTest::addColumn<QStringList>("wells");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("sql");
    // The statement is compared character by character, so the double spaces and the mixed case
    // belong to the expected text.
    const QString tail = " SELECT a.AnalyteId, a.Name FROM  Analyte AS a "
                         " INNER JOIN SampleResult AS sr ON a.AnalyteId = sr.AnalyteId "
                         " INNER JOIN [Sample] AS s  ON sr.SampleId = s.SampleId "
                         " INNER JOIN @t ON [@t].WellId = s.WellId "
                         " group by a.AnalyteId, a.Name ORDER BY a.Name";
    // The current well is added after the listed ones without a check for repeats, giving 12, 30,
    // 12. The repeat does not double an analyte in the answer, because the query groups by id and
    // name.
    QTest::newRow("two wells and the current one again")
        << QStringList{"12", "30"} << "12"
        << "DECLARE @t table (WellId int)  INSERT INTO @t (WellId) VALUES('12')  INSERT INTO @t (WellId) "
           "VALUES('30')  INSERT INTO @t (WellId) VALUES('12') " + tail;
    // Without ids the table stays empty, and the inner join on it then yields no analytes.
    QTest::newRow("no wells, no current well") << QStringList{} << "" << "DECLARE @t table (WellId int) " + tail;
    // An id has to be an integer exactly as written. " 8" is left out as well, although
    // QString::toInt() would accept its leading space, so a plain conversion test would not pass
    // this row.
    QTest::newRow("ids that are not integers stay out")
        << QStringList{"7", "7') drop table Well --", " 8"} << "9;"
        << "DECLARE @t table (WellId int)  INSERT INTO @t (WellId) VALUES('7') " + tail;
}

void TestWQViewerScales::analyteListSql()
{
    QFETCH(QStringList, wells);
    QFETCH(QString, current);
    QFETCH(QString, sql);
    QCOMPARE(WQViewerScales::AnalyteListSql(wells, current), sql);
}

void TestWQViewerScales::analyteListOnTheDemo()
{
    qmxtest::DataService server;
    QMX_START_DATASERVICE(server);
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, 1);
    qmxtest::Retrievers retrievers;
    const qmxtest::SqliteFile db(server.DatabasePath());
    // Two wells with results and one without.
    const QStringList withResults =
        db.Text("SELECT group_concat(WellID, ',') FROM (SELECT DISTINCT s.WellID FROM Sample AS s JOIN SampleResult "
                "AS r ON r.SampleID = s.SampleID ORDER BY s.WellID LIMIT 2)")
            .split(',');
    // Splitting an empty answer still gives one empty string, so the size is what tells that two
    // wells were found before at(1) is used.
    QCOMPARE(withResults.size(), 2);
    const QString without =
        db.Text("SELECT min(WellID) FROM Well WHERE WellID NOT IN (SELECT WellID FROM Sample)");
    QVERIFY(!without.isEmpty());
    // The expected names are worked out in the database from the two wells with results, each name
    // once and sorted without regard to case. The well without samples is not asked for here, as
    // it must add nothing.
    const QString expected = db.Text(QStringLiteral(
        "SELECT group_concat(Name, '|') FROM (SELECT DISTINCT a.Name FROM Analyte AS a JOIN SampleResult AS r ON "
        "r.AnalyteID = a.AnalyteID JOIN Sample AS s ON s.SampleID = r.SampleID WHERE s.WellID IN (%1) ORDER BY "
        "a.Name COLLATE NOCASE)").arg(withResults.join(',')));
    DBGetMappedList list;
    list.useCache = false;
    // One well with results comes from the list and the other as the current well, so the answer
    // is complete only if both ways of passing an id work.
    list.sql = WQViewerScales::AnalyteListSql({withResults.at(0), without}, withResults.at(1));
    list.run(false);
    QCOMPARE(list.status, dataRetriever::Done);
    QCOMPARE(list.names.join('|'), expected);
    // The map by id must hold as many entries as the list of names, so no analyte is lost between
    // the two.
    QCOMPARE(list.idToName.size(), list.names.size());
}

void TestWQViewerScales::unitCaption_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<QString>("caption");
    QTest::newRow("6") << 6 << "mg/L" << "Concentration [mg/L]";
    QTest::newRow("8") << 8 << "ug/L" << "Concentration [ug/L]";
    QTest::newRow("9") << 9 << "C" << "Degrees [C]";
    QTest::newRow("10") << 10 << "F" << "Degrees [F]";
    // Here the bracket shows "-" whatever the abbreviation says, and so does unit 63. The other
    // rows put the abbreviation in as given.
    QTest::newRow("11") << 11 << "pH units" << "Measured Value [-]";
    QTest::newRow("14") << 14 << "pCi/L" << "Radioactivity [pCi/L]";
    QTest::newRow("15") << 15 << "TON" << "Oder units [TON]";
    QTest::newRow("63") << 63 << "x" << "Assesment [-]";
    QTest::newRow("other") << 40 << "NTU" << "Measured Value [NTU]";
    // An empty abbreviation still leaves the brackets in place.
    QTest::newRow("unknown, no abbreviation") << 0 << "" << "Measured Value []";
}

void TestWQViewerScales::unitCaption()
{
    QFETCH(int, unit);
    QFETCH(QString, abbreviation);
    QFETCH(QString, caption);
    QCOMPARE(WQViewerScales::UnitCaption(unit, abbreviation), caption);
}

// The ids are those of the four records built in resultPoints(). Method "0" takes all methods, and
// record 3 is the sole dubious one: method "2" with dubious results matches records 2 and 3, and
// without them would match just 2.
void TestWQViewerScales::resultPoints_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("dubious");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("all methods, no dubious") << "0" << false << QList<int>{1, 2, 4};
    QTest::newRow("all methods with dubious") << "0" << true << QList<int>{1, 2, 3, 4};
    QTest::newRow("method 2") << "2" << true << QList<int>{2, 3};
    QTest::newRow("a method nobody used") << "5" << true << QList<int>{};
}

void TestWQViewerScales::resultPoints()
{
    QFETCH(QString, method);
    QFETCH(bool, dubious);
    QFETCH(QList<int>, ids);
    // Record 2 carries -999999, the mark for a result without a value. It still gets a point and
    // an id, so points and ids stay in step.
    const QList<GWQRecord> records = {Result(1, 0, 4.5, "1", 0), Result(2, 10, -999999, "2", 0),
                                      Result(3, 20, 7, "2", 1), Result(4, 30, 1.25, "1", 0)};
    std::vector<int> sampleIds;
    const QVector<QPointF> points = WQViewerScales::ResultPoints(records, method, dubious, &sampleIds);
    QCOMPARE(QList<int>(sampleIds.begin(), sampleIds.end()), ids);
    QCOMPARE(points.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        // The ids run from 1 in list order, so id 4 is found at index 3.
        const GWQRecord& r = records.at(ids.at(i) - 1);
        QCOMPARE(points.at(i).x(), r.SampleDateTime / 1000.0);
        // A result without a value (a non-detect) sits at 0.
        QCOMPARE(points.at(i).y(), r.Result == -999999 ? 0.0 : r.Result);
    }
}

void TestWQViewerScales::qualityAxes_data()
{
    QTest::addColumn<int>("timeMode");
    QTest::addColumn<int>("leftMode");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<double>("xSpanDays");
    QTest::addColumn<double>("yFirst");
    QTest::addColumn<double>("yLast");
    // A 30-day period with results from 3.1 to 7.9: rounded by 2 to 2..8,
    // margins 0.3 up and 0.03 down, then floor and ceil: 1 .. 9.
    QTest::newRow("period widened to 100 days") << 0 << 0 << false << 100.0 << 1.0 << 9.0;
    // The same limits as in the row above, swapped: yMin takes 9 and yMax 1, which makes the axis
    // run downward.
    QTest::newRow("reversed analyte") << 0 << 0 << true << 100.0 << 9.0 << 1.0;
    QTest::newRow("a fixed left range is not reversed") << 0 << 1 << true << 100.0 << 0.0 << 50.0;
    // All data over 40 days: widened by 100 days either side already.
    QTest::newRow("all data") << 1 << 0 << false << 40 + 1.6 + 200.0 << 1.0 << 9.0;
    // A fixed range shorter than 100 days is widened like a short period.
    QTest::newRow("fixed 20 days") << 2 << 0 << false << 100.0 << 1.0 << 9.0;
}

void TestWQViewerScales::qualityAxes()
{
    QFETCH(int, timeMode);
    QFETCH(int, leftMode);
    QFETCH(bool, reverse);
    QFETCH(double, xSpanDays);
    QFETCH(double, yFirst);
    QFETCH(double, yLast);
    chartOptions o;
    o.xRangeMode = timeMode;
    o.yRangeMode = leftMode;
    // These limits count in left mode 1 only. In mode 0 they are replaced by the limits worked out
    // from the data, which the last checks read back.
    o.y0 = 0;
    o.y1 = 50;
    o.yStep = 10;
    const double s = 3.9e9, e = s + 30 * kDay;
    // The other time modes take their range from the period or from the data, so x0 and x1 matter
    // to this one alone.
    if (timeMode == 2) {
        o.x0 = s;
        o.x1 = s + 20 * kDay;
        o.xStep = -1;
    }
    // The data reach 10 days past the 30-day period, so the "all data" row cannot pass by using
    // the period.
    const QRectF data = Values(s, s + 40 * kDay, 3.1, 7.9);
    const WLAxisScales::Axes a = WQViewerScales::QualityAxes(o, s, e, Values(s, e, 3.1, 7.9), data, reverse);
    QCOMPARE(a.xMax - a.xMin, xSpanDays * kDay);
    // A tenth of the span, rounded up to whole days: 100 days give a step of 10, and 241.6 days
    // give 24.16 and so 25.
    QCOMPARE(a.xStepDays, std::ceil(xSpanDays / 10.0));
    QCOMPARE(a.yMin, yFirst);
    QCOMPARE(a.yMax, yLast);
    // The stored range runs upward whatever the drawing direction.
    QCOMPARE(o.y0, qMin(yFirst, yLast));
    // In the reversed row the axis goes from 9 to 1 while the options hold 1 and 9.
    QCOMPARE(o.y1, qMax(yFirst, yLast));
}

QMX_TEST_MAIN(TestWQViewerScales)
#include "tst_wqviewerscales.moc"
