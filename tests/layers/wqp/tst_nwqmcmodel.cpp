// The Portal result table: its 15 columns (titles, widths, types), the rows
// of the chosen characteristic and unit inside the time range with both
// ends included, the value and seconds display, sorting by number and by
// time, and no editing.
#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "layers/wqp/nwqmc_model.h"
#include "layers/wqp/nwqmc_proxymodel.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "qmxtest.h"

#include <QtTest>

namespace {

// A record at noon of the given day. The defaults match the characteristic and unit that Options
// asks for, so a test names them just where a record should be left out.
NWQMCTimeSeriesRecord Record(const QDate& date, double value, const QString& unit = QStringLiteral("mg/l"),
                             const QString& name = QStringLiteral("Nitrate"))
{
    NWQMCTimeSeriesRecord r;
    r.sampleDate = date;
    r.sampleTime = QTime(12, 0);
    // Computed by the same function as the ends of the range in Options, so a record on the first
    // or last day lies exactly on the end and tests whether it is included.
    r.seconds = XUtility::DateAndTimeToSeconds(r.sampleDate, r.sampleTime);
    r.value = value;
    r.unitCode = unit;
    r.characteristicName = name;
    r.laboratoryName = QStringLiteral("Lab");
    return r;
}

// The range runs from noon to noon. Passing the same day twice gives a range of a single instant,
// which a Record of that day still meets.
chartOptions Options(const QDate& from, const QDate& to, const QString& unit = QStringLiteral("mg/l"))
{
    chartOptions options;
    options.x0 = XUtility::DateAndTimeToSeconds(from, QTime(12, 0));
    options.x1 = XUtility::DateAndTimeToSeconds(to, QTime(12, 0));
    options.propertyCode = QStringLiteral("Nitrate");
    options.unit = unit;
    return options;
}

// The site's id and name are held once for the series, and the model repeats them in columns 0 and
// 1 of each row.
NWQMCTimeSeries Series(const QVector<NWQMCTimeSeriesRecord>& records)
{
    NWQMCTimeSeries s;
    s.siteId = QStringLiteral("USGS-1");
    s.siteName = QStringLiteral("Spring Creek");
    s.records = records;
    return s;
}

} // namespace

// Each test fills a model of its own from records made by the helpers above. Column 3 holds the
// seconds, column 4 the date and time, and column 5 the value.
class TestNWQMCModel : public QObject
{
    Q_OBJECT
private slots:
    void columns()
    {
        NWQMC_Model model(nullptr);
        QCOMPARE(model.columnCount(), 15);
        QCOMPARE(model.headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Measure \nQualifier Code"));
        QCOMPARE(model.headerData(11, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Result \nAnalytical Method"));
        QCOMPARE(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Measurement\nDate/Time"));
        QCOMPARE(model.columnNames, model.columnTitles);
        QCOMPARE(model.columnWidths.at(4), 160);
        // Fourteen columns of 120 and the date column of 160 make up the 15.
        QCOMPARE(model.columnWidths.count(120), 14);
        QCOMPARE(model.columnEditorTypes.count(5), 15);
        QCOMPARE(model.columnToolTips.count(QString()), 15);
        // Rows have no header text, and a section out of range gives an invalid value instead of
        // reading past the titles.
        QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        QVERIFY(!model.headerData(-1, Qt::Horizontal, Qt::DisplayRole).isValid());
    }

    void fillByRangeCharacteristicAndUnit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("rows");
        QTest::newRow("mg/l: both ends and the middle") << "mg/l" << 3;
        QTest::newRow("-: only the unitless one") << "-" << 1;
        QTest::newRow("MG/L: none, exact") << "MG/L" << 0;
    }
    void fillByRangeCharacteristicAndUnit()
    {
        QFETCH(QString, unit);
        QFETCH(int, rows);
        const QDate from(2010, 1, 1), to(2012, 1, 1);
        NWQMC_Model model(nullptr);
        // Seven records, of which values 2, 3 and 6 pass for mg/l. Values 1 and 7 lie a day
        // outside the range, 4 has the unit "-" and 5 is Nitrite. For "-" just the 4 is left, and
        // "MG/L" finds none because the unit is compared with its case.
        const NWQMCTimeSeries series = Series({Record(from.addDays(-1), 1), Record(from, 2), Record(from.addDays(5), 3),
                                               Record(from.addDays(6), 4, QStringLiteral("-")),
                                               Record(from.addDays(7), 5, QStringLiteral("mg/l"), "Nitrite"),
                                               Record(to, 6), Record(to.addDays(1), 7)});
        model.Fill(series, Options(from, to, unit), true);
        QCOMPARE(model.rowCount(), rows);
        if (unit == QLatin1String("mg/l")) {
            // Rows keep the order of the series, so row 0 is the record on the first end and row 2
            // the one on the last.
            QCOMPARE(model.index(0, 5).data(Qt::EditRole).toDouble(), 2.0);
            QCOMPARE(model.index(2, 5).data(Qt::EditRole).toDouble(), 6.0);
            QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("USGS-1"));
            QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Spring Creek"));
            QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("01/01/2010 12:00:00"));
            QCOMPARE(model.index(0, 9).data().toString(), QStringLiteral("Lab"));
        }
        // Appended without clearing; cleared with the flag.
        model.Fill(series, Options(from, to, unit), false);
        QCOMPARE(model.rowCount(), 2 * rows);
        model.Fill(series, Options(from, to, unit), true);
        QCOMPARE(model.rowCount(), rows);
    }

    // The measurement column reads as Qt writes "MM/dd/yyyy hh:mm:ss".
    void measurementText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("single digits") << QDate(2012, 3, 7) << QTime(9, 5, 7);
        QTest::newRow("last second of a century") << QDate(1999, 12, 31) << QTime(23, 59, 59);
        QTest::newRow("midnight") << QDate(1900, 1, 2) << QTime(0, 0, 0);
        QTest::newRow("year of three digits") << QDate(999, 6, 1) << QTime(1, 2, 3);
        QTest::newRow("year 9999") << QDate(9999, 12, 31) << QTime(12, 0, 0);
    }
    void measurementText()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        NWQMCTimeSeriesRecord r = Record(date, 1);
        // The time is changed after Record computed the seconds, which still stand for noon. The
        // expected text can therefore come from the date and time fields, not from the seconds.
        r.sampleTime = time;
        NWQMC_Model model(nullptr);
        chartOptions options = Options(date, date);
        // A range wide enough for every date in the table, the year 999 included, so that the
        // filter plays no part here.
        options.x0 = -1e15;
        options.x1 = 1e15;
        model.Fill(Series({r}), options, true);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 4).data().toString(),
                 date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss")));
    }

    void valueDisplay_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The texts show at most three decimals and at most nine significant digits. 0.12345678 is
        // held to 0.123 by the first limit, 1234567.891 to 1234567.89 by the second, and
        // 12345678912.3 has too many whole digits and turns to exponent form.
        QTest::newRow("0.12345678") << 0.12345678 << "0.123";
        QTest::newRow("1234567.891") << 1234567.891 << "1234567.89";
        QTest::newRow("12345678912.3") << 12345678912.3 << "1.23456789e+10";
        QTest::newRow("0") << 0.0 << "0";
    }
    void valueDisplay()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        NWQMC_Model model(nullptr);
        const QDate day(2011, 6, 1);
        model.Fill(Series({Record(day, value)}), Options(day, day), true);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 5).data().toString(), text);
        // The seconds are shown with the fewest digits that read back as the same number, so
        // unlike the value they lose nothing.
        QCOMPARE(model.index(0, 3).data().toString(),
                 QString::number(XUtility::DateAndTimeToSeconds(day, QTime(12, 0)), 'g', QLocale::FloatingPointShortest));
    }

    void sorting()
    {
        NWQMC_Model model(nullptr);
        NWQMC_ProxyModel proxy;
        proxy.setSourceModel(&model);
        // Chosen so that order by time and order by text disagree: 12/31/2011 is earlier, but as
        // text "01/01/2012" comes first.
        const QDate from(2011, 12, 31), to(2012, 1, 1);
        model.Fill(Series({Record(to, 9), Record(from, 10)}), Options(from, to), true);
        // As text "10" would come before "9", so this order shows that numbers are compared.
        proxy.sort(5, Qt::AscendingOrder);
        QCOMPARE(proxy.index(0, 5).data().toString(), QStringLiteral("9"));
        QCOMPARE(proxy.index(1, 5).data().toString(), QStringLiteral("10"));
        proxy.sort(4, Qt::AscendingOrder);
        QCOMPARE(proxy.index(0, 4).data().toString(), QStringLiteral("12/31/2011 12:00:00"));
        QCOMPARE(proxy.index(1, 4).data().toString(), QStringLiteral("01/01/2012 12:00:00"));
        // The greatest seconds come first, which is the record of 2012 with the value 9.
        proxy.sort(3, Qt::DescendingOrder);
        QCOMPARE(proxy.index(0, 5).data().toString(), QStringLiteral("9"));
    }

    void noEditing()
    {
        NWQMC_Model model(nullptr);
        const QDate day(2011, 6, 1);
        model.Fill(Series({Record(day, 1)}), Options(day, day), true);
        const QModelIndex cell = model.index(0, 5);
        // Editing is refused in both ways: setData reports false and leaves the value at 1, and
        // the flags don't offer the cell to an editor.
        QVERIFY(!model.setData(cell, 5.0, Qt::EditRole));
        QCOMPARE(model.index(0, 5).data(Qt::EditRole).toDouble(), 1.0);
        QVERIFY(!(model.flags(cell) & Qt::ItemIsEditable));
    }
};

// As the class is defined in this .cpp file, its moc output is included right after.
QMX_TEST_MAIN(TestNWQMCModel)
#include "tst_nwqmcmodel.moc"
