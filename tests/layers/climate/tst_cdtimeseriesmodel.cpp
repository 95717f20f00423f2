// The climate viewer's data table model: the value rule (missing, "M",
// 99999 unconverted, 4 decimals with 12 significant digits), only the
// records inside the chart's x range, read-only cells, two-line headers, and
// the proxy's numeric sorting of the value and tracking-id columns; the
// model and the proxy under QAbstractItemModelTester.
#include "data/xutility.h"
#include "layers/climate/cdtimeseriesmodel.h"
#include "qmxtest.h"
#include "service/cdtimeseriesrecord.h"

#include <QAbstractItemModelTester>

namespace {

// Builds one record at 06:00 on the given day. The id lands in CInt3, which the model shows in its
// fifth column, and the measurement flag is the same for each record, so a test varies only date,
// value, quality and id.
CDTimeSeriesRecord Record(const QDate& day, double value, const QByteArray& quality = QByteArray(), int id = 0)
{
    CDTimeSeriesRecord r;
    r.Value = value;
    r.QualityFlag = quality;
    r.MeasurementFlag = "T";
    r.CInt3 = id;
    // The record's time is in milliseconds from the reference date, while Seconds() gives the
    // range limits in seconds. Mixing the two up would put a record a factor of 1000 away from the
    // range.
    r.ObservationDateTime = double(XUtility::ReferenceDateTime().msecsTo(QDateTime(day, QTime(6, 0))));
    return r;
}

double Seconds(const QDate& day)
{
    return double(XUtility::ReferenceDateTime().secsTo(QDateTime(day, QTime(0, 0))));
}

} // namespace

// Each test fills a fresh model and reads it back through the item model interface, as a view
// would. The class sits in a .cpp file, so the moc output has to be included after it.
class TestCDTimeSeriesModel : public QObject
{
    Q_OBJECT
private slots:
    void valueRule_data();
    void valueRule();
    void rowsInRangeAndHeaders();
    void sorting_data();
    void sorting();
};

void TestCDTimeSeriesModel::valueRule_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("quality");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << -999999.0 << QByteArray() << "";
    QTest::newRow("flagged M") << 12.0 << QByteArray("M") << "";
    // Multiplied by 25.4 this would read 2539974.6. The expected text shows that the conversion
    // leaves 99999 alone.
    QTest::newRow("99999 unconverted") << 99999.0 << QByteArray() << "99999";
    // 2.123456 * 25.4 = 53.9357824, rounded to four decimals.
    QTest::newRow("4 decimals") << 2.123456 << QByteArray() << "53.9358";
    QTest::newRow("rounds to 0") << 0.000001 << QByteArray() << "0";
    // 123456.5 * 25.4 = 3135795.1, which must come out in full and not in exponent form.
    QTest::newRow("large") << 123456.5 << QByteArray() << "3135795.1";
}

void TestCDTimeSeriesModel::valueRule()
{
    QFETCH(double, value);
    QFETCH(QByteArray, quality);
    // Inches to millimetres.
    CDViewerScaling::Conversion mm;
    mm.scale = 25.4;
    mm.label = QStringLiteral("mm");
    QTEST(CDTimeSeriesModel::ValueText(CDTimeSeriesModel::ValueCell(value, quality, mm)), "text");
}

void TestCDTimeSeriesModel::rowsInRangeAndHeaders()
{
    CDTimeSeriesModel model(nullptr, 1, 93);
    // Attached before Populate, so the tester also checks the signals sent while the rows come in.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    CDViewerScaling::Conversion mm;
    mm.scale = 25.4;
    mm.label = QStringLiteral("mm");
    model.SetConversion(mm);
    // At 06:00 the first record lies 18 hours before the range and the last 30 hours after its
    // end. The middle two stay, one plain and one flagged M.
    const QList<CDTimeSeriesRecord> records = {Record(QDate(2001, 12, 31), 1), Record(QDate(2002, 1, 1), 2),
                                               Record(QDate(2002, 6, 1), 3, "M"), Record(QDate(2003, 1, 2), 4)};
    model.Populate(records, Seconds(QDate(2002, 1, 1)), Seconds(QDate(2003, 1, 1)));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("01/01/2002 06:00:00"));
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("50.8"));
    // The flagged value is blank, but its row stays and the quality column still shows why.
    QCOMPARE(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QString());
    QCOMPARE(model.data(model.index(1, 3), Qt::DisplayRole).toString(), QStringLiteral("M"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Value [mm]"));
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Measurement\nFlag"));
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    QVERIFY(!model.setData(model.index(0, 1), 5.0, Qt::EditRole));
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
}

void TestCDTimeSeriesModel::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("order");
    // An empty cell counts as 0; ties keep the series order.
    QTest::newRow("values, empty with zeros") << 1 << QStringList{"0", "", "9", "10"};
    // The ids are 11, 9, 10 and 2 in series order. Sorted as text they would come out as 10, 11,
    // 2, 9.
    QTest::newRow("tracking ids numerically") << 4 << QStringList{"2", "9", "10", "11"};
}

void TestCDTimeSeriesModel::sorting()
{
    QFETCH(int, column);
    QFETCH(QStringList, order);
    CDTimeSeriesModel model(nullptr, 1, 93);
    CDTimeSeriesProxyModel proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<CDTimeSeriesRecord> records = {Record(QDate(2002, 1, 1), 10, "", 11),
                                               Record(QDate(2002, 1, 2), 0, "", 9),
                                               Record(QDate(2002, 1, 3), 9, "", 10),
                                               Record(QDate(2002, 1, 4), 3, "M", 2)};
    // The range is wide enough to admit all four dates, so the order depends on the sort alone. No
    // conversion is set, and the values show as they were given.
    model.Populate(records, 0, 1e12);
    proxy.sort(column, Qt::AscendingOrder);
    QStringList seen;
    // Rows are read through the proxy, in sorted order; the model underneath keeps the series
    // order.
    for (int r = 0; r < proxy.rowCount(); ++r)
        seen << proxy.data(proxy.index(r, column), Qt::DisplayRole).toString();
    QCOMPARE(seen, order);
}

QTEST_MAIN(TestCDTimeSeriesModel)
#include "tst_cdtimeseriesmodel.moc"
