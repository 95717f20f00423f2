// The climate workbooks: the daily value rule, the monthly rows of daily
// data, of a monthly series and of a series with a gap of a year, and
// workbooks of two stations written as .xlsx and .xls and read back with
// openpyxl and xlrd (the "Stations" sheet, the station sheets' heads, daily
// rows with their serial dates and flags, the x-range modes, "no data").
#include "data/book/book.h"
#include "data/xutility.h"
#include "layers/climate/climateworkbookexport.h"
#include "qmxtest.h"
#include "service/cdtimeseriesrecord.h"
#include "service/weatherstationrecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

// Checks the climate workbook export at three levels: the conversion of a single value, the
// monthly aggregation, and complete workbooks saved to disk and read back. The first two run on
// tables whose expected results can be worked out by hand. The third fills a book with two
// stations, saves it to a temporary folder, lets a Python script turn it into JSON and looks cells
// up there, so what is checked is the file and not the book in memory. Declaring the record as a
// metatype lets lists of it travel as test table columns.
Q_DECLARE_METATYPE(CDTimeSeriesRecord)

namespace {

using Conversion = ClimateWorkbookExport::Conversion;

// The time is stored as milliseconds from the reference date, whereas the chart limits in
// workbook() are in seconds from the same date; mixing the two would shift a record a
// thousandfold.
CDTimeSeriesRecord Record(const QDateTime& t, double value, const QByteArray& quality = QByteArray(),
                          const QByteArray& measurement = QByteArray())
{
    CDTimeSeriesRecord r;
    r.Value = value;
    r.QualityFlag = quality;
    r.MeasurementFlag = measurement;
    r.ObservationDateTime = double(XUtility::ReferenceDateTime().msecsTo(t));
    return r;
}

// Both end dates are included, one record a day at 7:00. The day of the month is added to the
// value, so with 0 the records of March 1 to 10 carry 1 to 10 and a monthly total is a plain
// arithmetic series.
QList<CDTimeSeriesRecord> Daily(const QDate& from, const QDate& to, double value)
{
    QList<CDTimeSeriesRecord> records;
    for (QDate d = from; d <= to; d = d.addDays(1))
        records << Record(QDateTime(d, QTime(7, 0)), value + d.day());
    return records;
}

// A script that does not start, runs over two minutes or exits with an error gives an empty
// object. The caller then counts 0 sheets and fails there.
QJsonObject ReadBook(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {qmxtest::TestDataDir() + QStringLiteral("/spreadsheet/readbook.py"), path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// An unknown name gives an empty object, in which Cell() finds nothing either, so lookups can be
// chained without checks in between.
QJsonObject Sheet(const QJsonObject& book, const QString& name)
{
    for (const QJsonValue& sheet : book.value("sheets").toArray())
        if (sheet.toObject().value("name").toString() == name)
            return sheet.toObject();
    return QJsonObject();
}

// Row and column count from 0. An empty result means that the script listed no such cell, which
// the tests use to prove that nothing was written.
QJsonObject Cell(const QJsonObject& sheet, int row, int col)
{
    for (const QJsonValue& cell : sheet.value("cells").toArray()) {
        const QJsonObject c = cell.toObject();
        if (c.value("r").toInt() == row && c.value("c").toInt() == col)
            return c;
    }
    return QJsonObject();
}

// The helper takes day, month, year in that order. The time is added as a fraction of a day: 6:30
// is 23400000 / 86400000, about 0.2708.
double Serial(const QDateTime& t)
{
    return XUtility::ToExcelSerialDate(t.date().day(), t.date().month(), t.date().year()) +
           t.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

// Qt Test runs a slot once for each row that its namesake ending in _data has set up; the pairs
// are matched by name alone.
class TestClimateWorkbookExport : public QObject
{
    Q_OBJECT
private slots:
    void dailyValue_data();
    void dailyValue();
    void monthlyRows_data();
    void monthlyRows();
    void workbook_data();
    void workbook();
};

void TestClimateWorkbookExport::dailyValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("quality");
    QTest::addColumn<QVariant>("cell");
    // From degrees Celsius to Fahrenheit: (v + 0) × 1.8 + 32.
    QTest::newRow("converted, 4 decimals") << 10.123456 << QByteArray() << QVariant(50.2222);
    // Passed through unconverted; the formula would have made it 180030.2.
    QTest::newRow("99999 stays") << 99999.0 << QByteArray() << QVariant(99999.0);
    QTest::newRow("missing") << -999999.0 << QByteArray() << QVariant();
    // The M counts although it is not the first letter of the flag.
    QTest::newRow("flagged M") << 3.0 << QByteArray("XM") << QVariant();
    QTest::newRow("provisional kept") << 0.0 << QByteArray("P") << QVariant(32.0);
}

void TestClimateWorkbookExport::dailyValue()
{
    QFETCH(double, value);
    QFETCH(QByteArray, quality);
    QFETCH(QVariant, cell);
    const Conversion fahrenheit{1.8, 0, 32};
    const QVariant got = ClimateWorkbookExport::DailyValue(value, quality, fahrenheit);
    QCOMPARE(got.isValid(), cell.isValid());
    if (cell.isValid())
        QCOMPARE(got.toDouble(), cell.toDouble());
}

void TestClimateWorkbookExport::monthlyRows_data()
{
    QTest::addColumn<QList<CDTimeSeriesRecord>>("records");
    QTest::addColumn<QList<QDate>>("months");
    QTest::addColumn<QList<double>>("totals");
    const QList<CDTimeSeriesRecord> daily = Daily(QDate(2001, 1, 15), QDate(2001, 3, 10), 0);
    // January 15..31: 15 + .. + 31; February 1..28; March 1..10.
    QTest::newRow("daily data over three months")
        << daily << QList<QDate>{{2001, 1, 1}, {2001, 2, 1}, {2001, 3, 1}}
        << QList<double>{(15 + 31) * 17 / 2.0, 28 * 29 / 2.0, 55.0};
    QList<CDTimeSeriesRecord> monthly;
    for (int m = 1; m <= 4; ++m)
        monthly << Record(QDateTime(QDate(2003, m, 1), QTime(0, 0)), 10.0 * m);
    QTest::newRow("a monthly series") << monthly
                                      << QList<QDate>{{2003, 1, 1}, {2003, 2, 1}, {2003, 3, 1}, {2003, 4, 1}}
                                      << QList<double>{10, 20, 30, 40};
    // Two rows are expected, not thirteen: the months without records between them are left out.
    QList<CDTimeSeriesRecord> gap = {Record(QDateTime(QDate(2000, 1, 5), QTime(0, 0)), 4),
                                     Record(QDateTime(QDate(2001, 1, 5), QTime(0, 0)), 6)};
    QTest::newRow("a gap of a year") << gap << QList<QDate>{{2000, 1, 1}, {2001, 1, 1}} << QList<double>{4, 6};
    // The first value, 4, is accepted without a flag in the row above, so here the "P" alone
    // rejects it. The daily rule in dailyValue_data() keeps such a value.
    QList<CDTimeSeriesRecord> rejected = {Record(QDateTime(QDate(2000, 1, 5), QTime(0, 0)), 4, "P"),
                                          Record(QDateTime(QDate(2000, 1, 6), QTime(0, 0)), 99999),
                                          Record(QDateTime(QDate(2000, 1, 7), QTime(0, 0)), 2e10)};
    QTest::newRow("all rejected") << rejected << QList<QDate>{} << QList<double>{};
}

void TestClimateWorkbookExport::monthlyRows()
{
    QFETCH(QList<CDTimeSeriesRecord>, records);
    QFETCH(QList<QDate>, months);
    QFETCH(QList<double>, totals);
    const QList<ClimateWorkbookExport::MonthRow> rows = ClimateWorkbookExport::MonthlyRows(records, Conversion{});
    // A mismatch returns from the test here, which keeps the loop from indexing past the expected
    // lists.
    QCOMPARE(rows.size(), months.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].month, months[i]);
        QCOMPARE(rows[i].total, totals[i]);
    }
    // The text must equal the row's name in monthlyRows_data(); if only one is renamed, these
    // checks are silently skipped.
    if (QTest::currentDataTag() == QByteArray("daily data over three months")) {
        // One value a day: the day extremes are the values; March's mean
        // takes the 10th in.
        QCOMPARE(rows[2].mean, 5.5);
        QCOMPARE(rows[2].averageMinimum, 5.5);
        QCOMPARE(rows[2].averageMaximum, 5.5);
        // The mean of 15 to 31 is 391 / 17 = 23.
        QCOMPARE(rows[0].averageMinimum, 23.0);
    }
}

void TestClimateWorkbookExport::workbook_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("rangeMode");
    QTest::newRow("xlsx, whole extent") << "xlsx" << 1;
    QTest::newRow("xls, chart range") << "xls" << 0;
}

void TestClimateWorkbookExport::workbook()
{
    QFETCH(QString, suffix);
    QFETCH(int, rangeMode);
    WeatherStationRecord first, second;
    first.StationID = 10;
    first.Network = "ghcnd";
    first.StationName = "Valley Ranch";
    first.NetworkStationID = "USC00041234";
    first.Latitude = 38.1234567;
    first.Longitude = -121.7654321;
    second = first;
    // The sheets are looked up by these IDs, "10" and "2". Passing 10 first also shows that the
    // "Stations" rows are not sorted by number.
    second.StationID = 2;
    second.StationName = QString::fromUtf8("Ca\xc3\xb1on");
    const QList<CDTimeSeriesRecord> records = {Record(QDateTime(QDate(2002, 3, 4), QTime(6, 30)), 1.5, "", "T"),
                                               Record(QDateTime(QDate(2002, 3, 5), QTime(0, 0)), 2.0, "M"),
                                               Record(QDateTime(QDate(2010, 1, 1), QTime(0, 0)), 3.0)};
    const QList<CDTimeSeriesRecord> none;
    ClimateWorkbookExport::Chart chart;
    chart.x0 = XUtility::ReferenceDateTime().secsTo(QDateTime(QDate(2002, 1, 1), QTime(0, 0)));
    chart.x1 = XUtility::ReferenceDateTime().secsTo(QDateTime(QDate(2002, 12, 31), QTime(0, 0)));
    chart.xRangeMode = rangeMode;
    chart.valueTitle = QStringLiteral("Precipitation [in]");
    QTemporaryDir dir;
    QString path = dir.filePath("climate." + suffix);
    // The deleter hands the book back through Release() instead of delete. Being declared after
    // the temporary folder, the book is released before the folder is removed.
    std::unique_ptr<Spreadsheet::Book, void (*)(Spreadsheet::Book*)> book(XUtility::CreateSpreadsheetBook(path),
                                                                          [](Spreadsheet::Book* b) { b->Release(); });
    QVERIFY(book);
    QString why;
    QVERIFY2(ClimateWorkbookExport::Fill(book.get(), {{&first, &records}, {&second, &none}}, chart,
                                         Conversion{25.4, 0, 0}, ClimateWorkbookExport::Kind::Daily, &why),
             qPrintable(why));
    QVERIFY2(book->Save(path), qPrintable(book->ErrorMessage()));
    const QJsonObject read = ReadBook(path);
    const QJsonArray sheets = read.value("sheets").toArray();
    // The list of stations plus one sheet for each of the two.
    QCOMPARE(sheets.size(), 3);
    QCOMPARE(sheets[0].toObject().value("name").toString(), QStringLiteral("Stations"));
    const QJsonObject stations = Sheet(read, "Stations");
    QCOMPARE(Cell(stations, 0, 3).value("v").toString(), QStringLiteral("Station ID within Network"));
    QVERIFY(Cell(stations, 0, 0).value("bold").toBool());
    QCOMPARE(Cell(stations, 1, 1).value("v").toDouble(), 10.0);
    // Coordinates are expected rounded to six decimals: 38.1234567 becomes 38.123457.
    QCOMPARE(Cell(stations, 1, 4).value("v").toDouble(), 38.123457);
    QCOMPARE(Cell(stations, 2, 2).value("v").toString(), second.StationName);

    const QJsonObject sheet = Sheet(read, "10");
    QCOMPARE(Cell(sheet, 0, 0).value("v").toString(), QStringLiteral("Time Series"));
    QCOMPARE(Cell(sheet, 1, 1).value("v").toString(), QStringLiteral("01/01/2002 to 12/31/2002"));
    QCOMPARE(Cell(sheet, 4, 1).value("v").toString(), QStringLiteral("Valley Ranch"));
    QCOMPARE(Cell(sheet, 6, 1).value("v").toString(), QStringLiteral("Precipitation [in]"));
    QCOMPARE(Cell(sheet, 6, 3).value("v").toString(), QStringLiteral("Quality Flag"));
    QCOMPARE(Cell(sheet, 7, 0).value("v").toDouble(), Serial(QDateTime(QDate(2002, 3, 4), QTime(6, 30))));
    QVERIFY(Cell(sheet, 7, 0).value("date").toBool());
    // 1.5 × 25.4 = 38.1, with both offsets 0.
    QCOMPARE(Cell(sheet, 7, 1).value("v").toDouble(), 38.1);
    QCOMPARE(Cell(sheet, 7, 2).value("v").toString(), QStringLiteral("T"));
    // Flagged "M": no value, the date and flags stay.
    QVERIFY(Cell(sheet, 8, 1).isEmpty());
    QCOMPARE(Cell(sheet, 8, 3).value("v").toString(), QStringLiteral("M"));
    // The 2010 record lies outside the chart's range: written only for the
    // whole extent.
    QCOMPARE(Cell(sheet, 9, 0).isEmpty(), rangeMode != 1);
    // Row 7 is where the data starts on the other sheet; a station with no records gets the text
    // there instead.
    QCOMPARE(Cell(Sheet(read, "2"), 7, 0).value("v").toString(), QStringLiteral("no data"));
    const QJsonArray merges = sheet.value("merges").toArray();
    QCOMPARE(merges.size(), 1);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE(merges[0].toArray(), (QJsonArray{0, 0, 0, 7}));
}

// The class with Q_OBJECT lives in a .cpp file, so its generated meta-object code has to be
// included below or the program does not link.
QTEST_MAIN(TestClimateWorkbookExport)
#include "tst_climateworkbookexport.moc"
