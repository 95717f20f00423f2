// The production totals of the groundwater chart window as plain functions:
// the periods and spans of the interval codes, records split among periods
// in proportion to time, empty periods, one-second and reversed records,
// unsorted input, boundaries at local midnight across daylight-saving
// changes, bar widths and the words of the value-axis title.
#include "data/xutility.h"
#include "layers/multicharts/gwproductiontotals.h"
#include "qmxtest.h"

#include <algorithm>

using GWProductionTotals::Triple;

namespace {
// Turns a local ISO time into seconds since the start of 1970. Both ends go through the same
// XUtility function, so its own origin cancels out in the difference.
double At(const QString& isoLocal)
{
    const QDateTime t = QDateTime::fromString(isoLocal, Qt::ISODate);
    return XUtility::DateAndTimeToSeconds(t.date(), t.time())
           - XUtility::DateAndTimeToSeconds(QDate(1970, 1, 1), QTime(0, 0));
}

// "start|end|volume" per record.
QVector<Triple> Triples(const QStringList& records)
{
    QVector<Triple> triples;
    for (const QString& r : records) {
        const QStringList f = r.split(QLatin1Char('|'));
        // The order changes here: the text has start, end, volume, while a Triple is filled as
        // start, volume, end.
        triples.append({At(f.at(0)), f.at(2).toDouble(), At(f.at(1))});
    }
    return triples;
}
} // namespace

class TestGWProductionTotals : public QObject
{
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void prorateVolume_data();
    void prorateVolume();
    void onePassMatchesThePeriodScan();
    void widthsAndWords_data();
    void widthsAndWords();
};

// Most volumes equal the length of the record in days, so the expected totals can be read as days
// in each period. The span columns give the first and the last boundary.
void TestGWProductionTotals::totals_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("spanStart");
    QTest::addColumn<QString>("spanEnd");
    QTest::addColumn<QStringList>("expected"); // the totals in period order
    // From March 10th to April 1st are 22 days and from there to April 20th 19, so the volume of
    // 41 splits into 22 and 19.
    QTest::newRow("monthly split at April 1st")
        << 1 << QStringList{"2021-03-10T00:00|2021-04-20T00:00|41"} << "2021-03-01T00:00" << "2021-05-01T00:00"
        << QStringList{"22", "19"};
    QTest::newRow("quarterly, last end in February")
        << 2 << QStringList{"2021-01-10T00:00|2021-02-15T00:00|7"} << "2021-01-01T00:00" << "2021-04-01T00:00"
        << QStringList{"7"};
    // The period that begins at the last end still belongs to the span, so an end exactly on a
    // boundary adds one more period with the total 0.
    QTest::newRow("quarterly, ending on October 1st adds an empty quarter")
        << 2 << QStringList{"2021-08-01T00:00|2021-10-01T00:00|61"} << "2021-07-01T00:00" << "2022-01-01T00:00"
        << QStringList{"61", "0"};
    // Periods without records stay in the result as zeros; the two records lie in the first and
    // the seventh year from October.
    QTest::newRow("water years 2009 to 2016")
        << 6 << QStringList{"2010-02-01T00:00|2010-03-01T00:00|5", "2015-11-01T00:00|2015-11-02T00:00|3"}
        << "2009-10-01T00:00" << "2016-10-01T00:00" << QStringList{"5", "0", "0", "0", "0", "0", "3"};
    // Weeks begin on Monday. One day falls in the week of March 1st, seven in the next, and the
    // end on Monday the 15th opens an empty third week.
    QTest::newRow("weekly from a Sunday to a Monday")
        << 0 << QStringList{"2021-03-07T00:00|2021-03-15T00:00|8"} << "2021-03-01T00:00" << "2021-03-22T00:00"
        << QStringList{"1", "7", "0"};
    QTest::newRow("years from April")
        << 4 << QStringList{"2021-03-01T00:00|2021-05-01T00:00|61"} << "2020-04-01T00:00" << "2022-04-01T00:00"
        << QStringList{"31", "30"};
    // A code outside the known ones behaves like calendar years: one day before and one after New
    // Year give 1 and 1.
    QTest::newRow("unknown code counts as calendar years")
        << 17 << QStringList{"2021-12-31T00:00|2022-01-02T00:00|2"} << "2021-01-01T00:00" << "2023-01-01T00:00"
        << QStringList{"1", "1"};
    QTest::newRow("unsorted input is ordered first")
        << 1 << QStringList{"2021-05-10T00:00|2021-05-11T00:00|4", "2021-03-10T00:00|2021-03-11T00:00|2"}
        << "2021-03-01T00:00" << "2021-06-01T00:00" << QStringList{"2", "0", "4"};
    // Such records add no volume but still count for the span, so one period with the total 0
    // comes back and not an empty result.
    QTest::newRow("one second and reversed give nothing")
        << 1 << QStringList{"2021-03-10T00:00|2021-03-10T00:00:01|9", "2021-03-20T00:00|2021-03-12T00:00|9"}
        << "2021-03-01T00:00" << "2021-04-01T00:00" << QStringList{"0"};
    // March 14th 2021 changes the clocks in Los Angeles: the boundary stays
    // at midnight of the wall clock.
    QTest::newRow("weekly across the clock change")
        << 0 << QStringList{"2021-03-08T00:00|2021-03-22T00:00|14"} << "2021-03-08T00:00" << "2021-03-29T00:00"
        << QStringList{"7", "7", "0"};
}

// Walks the boundaries from the expected start and checks each point against the period it should
// stand for.
void TestGWProductionTotals::totals()
{
    QFETCH(int, code);
    QFETCH(QStringList, records);
    QFETCH(QString, spanStart);
    QFETCH(QString, spanEnd);
    QFETCH(QStringList, expected);
    const QVector<QPointF> points = GWProductionTotals::Totals(Triples(records), code);
    QCOMPARE(points.size(), expected.size());
    double p = At(spanStart);
    for (int i = 0; i < points.size(); ++i) {
        const double n = GWProductionTotals::NextBoundary(code, p);
        // Each bar sits in the middle of its own period, so x shifts with the differing lengths of
        // months and quarters.
        QCOMPARE(points.at(i).x(), (p + n) / 2);
        QVERIFY2(qAbs(points.at(i).y() - expected.at(i).toDouble()) < 1e-9,
                 qPrintable(QStringLiteral("period %1: %2").arg(i).arg(points.at(i).y())));
        p = n;
    }
    // Reaching the expected end shows that the periods follow each other without gap and cover the
    // whole span.
    QCOMPARE(p, At(spanEnd));
}

// A record of volume 10 against March 2021. From March 31st to April 2nd one of two days lies
// inside, which gives 5; records that only touch a boundary give nothing.
void TestGWProductionTotals::prorateVolume_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<double>("volume");
    QTest::newRow("inside counts whole") << "2021-03-05T00:00" << "2021-03-06T00:00" << 10.0;
    QTest::newRow("touching the end contributes nothing") << "2021-04-01T00:00" << "2021-04-03T00:00" << 0.0;
    QTest::newRow("touching the start contributes nothing") << "2021-02-20T00:00" << "2021-03-01T00:00" << 0.0;
    QTest::newRow("half inside") << "2021-03-31T00:00" << "2021-04-02T00:00" << 5.0;
    QTest::newRow("one second") << "2021-03-05T00:00" << "2021-03-05T00:00:01" << 0.0;
    QTest::newRow("reversed") << "2021-03-06T00:00" << "2021-03-05T00:00" << 0.0;
}

void TestGWProductionTotals::prorateVolume()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(double, volume);
    const QVector<Triple> triples{{At(start), 10.0, At(end)}};
    QCOMPARE(GWProductionTotals::ProrateVolume(triples, At("2021-03-01T00:00"), At("2021-04-01T00:00")), volume);
}

void TestGWProductionTotals::onePassMatchesThePeriodScan()
{
    // Overlapping records of many lengths, unsorted: each period's total is
    // what the scan over the sorted records gives.
    QVector<Triple> triples;
    const double base = At("2015-01-03T07:00");
    for (int i = 0; i < 400; ++i) {
        // 7919 and 400 have no common factor, so i runs through all 400 start slots once, in mixed
        // order: i = 1 gives slot 319. The slots are 3.5 days apart, so no two records start
        // together.
        const double start = base + ((i * 7919) % 400) * 86400.0 * 3.5;
        // Volumes run from 1 to 13 and lengths from 1 to 90 days, so many records overlap and
        // cross several boundaries.
        triples.append({start, 1.0 + i % 13, start + (1 + (i * 31) % 90) * 86400.0});
    }
    QVector<Triple> sorted = triples;
    // ProrateVolume is given the records by start time; Totals gets the unsorted list and has to
    // order it by itself.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Triple& a, const Triple& b) { return a.start < b.start; });
    for (int code = 0; code <= 6; ++code) {
        const QVector<QPointF> points = GWProductionTotals::Totals(triples, code);
        QVERIFY(!points.isEmpty());
        double p = 0, e = 0;
        // The span is asked for with the earliest start and the end of the record that starts
        // last.
        GWProductionTotals::Span(code, sorted.first().start, sorted.last().end, &p, &e);
        for (const QPointF& point : points) {
            const double n = GWProductionTotals::NextBoundary(code, p);
            // Totals and the scan must agree for every period, including those that many records
            // overlap.
            QCOMPARE(point.y(), GWProductionTotals::ProrateVolume(sorted, p, n));
            p = n;
        }
        QCOMPARE(p, e);
    }
}

// The widths are in seconds. The weekly one is nine tenths of the 604800 seconds of a week; the
// quarterly is three times and the annual twelve times the monthly one.
void TestGWProductionTotals::widthsAndWords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("word");
    QTest::newRow("weekly") << 0 << 544320.0 << "Weekly";
    QTest::newRow("monthly") << 1 << 2366820.0 << "Monthly";
    QTest::newRow("quarterly") << 2 << 7100460.0 << "Quarterly";
    QTest::newRow("annual") << 3 << 28401840.0 << "Annual";
    QTest::newRow("water year") << 6 << 28401840.0 << "Annual";
    // A negative code takes the annual width and word too, like any code that is not weekly,
    // monthly or quarterly.
    QTest::newRow("other") << -2 << 28401840.0 << "Annual";
}

void TestGWProductionTotals::widthsAndWords()
{
    QFETCH(int, code);
    QFETCH(double, width);
    QFETCH(QString, word);
    QVERIFY(qAbs(GWProductionTotals::BarWidth(code) - width) < 1e-6);
    QCOMPARE(GWProductionTotals::IntervalWord(code), word);
}

QMX_TEST_MAIN_CORE(TestGWProductionTotals)
#include "tst_gwproductiontotals.moc"
