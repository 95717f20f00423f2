// The GeoTracker quality viewer's data table (the results within the time
// window, both ends inside, of every unit; the date and rounded result
// texts; edits refused; no vertical header), its sort proxy (dates by time,
// results by value, both directions) and the list batches' texts.
#include "charts/chartoptions.h"
#include "layers/geotracker/gtgwqlists.h"
#include "layers/geotracker/gtgwqmodel.h"
#include "layers/geotracker/gtgwqproxymodel.h"
#include "service/dbgtgwqdata.h"

#include <QtTest>

namespace {
// Milliseconds since 1900-01-01 00:00 of a date-time.
double Ms(const QDateTime& t)
{
    // Midnight 1900 to 2001 is about 3.2e12 ms, far below 2^53, so the double keeps each
    // millisecond exact; the rows one millisecond outside the window depend on that.
    return double(QDateTime(QDate(1900, 1, 1), QTime(0, 0)).msecsTo(t));
}

// Builds a record from the four fields the tests vary. The well and analyte repeat the ones the
// tests pass to DBGTGWQData.
GTGWQRecord Result(const QDateTime& t, double value, const QString& unit, int tracking)
{
    GTGWQRecord r;
    r.WellID = 20;
    r.Analyte = QStringLiteral("BENZENE");
    r.MeasurementDateTime = Ms(t);
    r.ParValue = value;
    r.Unit = unit;
    r.Qualifier = QStringLiteral("=");
    r.AnalysisMethodCode = QStringLiteral("8260B");
    r.DataTrackingID = tracking;
    return r;
}

// Both limits are midnights, so the window ends as 31 December begins and the rest of that day
// lies outside it.
const QDateTime kStart(QDate(2001, 1, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2001, 12, 31), QTime(0, 0));
} // namespace

// Qt Test runs the private slots in the order declared here, and calls each function ending in
// _data first to fill the rows that its namesake then runs through one at a time.
class TestGTGWQModel : public QObject
{
    Q_OBJECT
private slots:
    void columns();
    void window_data();
    void window();
    void texts_data();
    void texts();
    void sorting_data();
    void sorting();
    void batches_data();
    void batches();
};

void TestGTGWQModel::columns()
{
    GTGWQModel model(nullptr);
    QCOMPARE(model.columnCount(), 6);
    const QStringList titles = {"GWQ Log Date", "Test Result", "Qualifier", "Unit", "Analysis Method",
                                "DataTrackingID"};
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        QCOMPARE(model.columnEditorTypes[c], 5);
    }
    QCOMPARE(model.columnWidths, (QList<qint32>{120, 120, 120, 80, 80, 80}));
    QCOMPARE(model.columnNames, titles);
    DBGTGWQData data(20, QStringLiteral("BENZENE"));
    data.records.push_back(Result(kStart, 1, "UG/L", 1));
    chartOptions o;
    // Records carry milliseconds but the chart limits are seconds, hence the division by 1000.
    // Both limits fall on whole seconds, so nothing is lost.
    o.x0 = Ms(kStart) / 1000;
    o.x1 = Ms(kEnd) / 1000;
    model.LoadRecords(&data, &o);
    QCOMPARE(model.rowCount(), 1);
    // No state icons, no row numbers; every edit refused.
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DecorationRole).isValid());
    // A false return alone would not show that the cell was left untouched, so the value is read
    // back as well.
    QVERIFY(!model.setData(model.index(0, 1), 5.0, Qt::EditRole));
    QCOMPARE(model.index(0, 1).data(Qt::EditRole).toDouble(), 1.0);
    QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
    // Compared by address: the model refers to the caller's own data object, not to a copy.
    QCOMPARE(model.Source, &data);
    // Cell row x 7 + column + 1.
    QCOMPARE(model.cells.size(), 7);
    // Slot 0 of the row stands before the six columns and holds 0 here. Column 5 of row 0 is then
    // slot 0 x 7 + 5 + 1 = 6, the tracking id; in a second row it would be slot 13.
    QCOMPARE(model.cells[0].toInt(), 0);
    QCOMPARE(model.cells[1 + 5].toInt(), 1);
}

void TestGTGWQModel::window_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("listed");
    QTest::newRow("the window's start") << kStart << true;
    QTest::newRow("the window's end") << kEnd << true;
    QTest::newRow("a millisecond before") << kStart.addMSecs(-1) << false;
    QTest::newRow("a millisecond after") << kEnd.addMSecs(1) << false;
    QTest::newRow("inside") << kStart.addDays(40) << true;
}

void TestGTGWQModel::window()
{
    QFETCH(QDateTime, time);
    QFETCH(bool, listed);
    DBGTGWQData data(20, QStringLiteral("BENZENE"));
    // Results of every unit are listed.
    data.records.push_back(Result(time, 3, "MG/L", 7));
    // Day 100 (11 April) is inside the window in every data row, so a count of 1 means that only
    // the record under test was dropped.
    data.records.push_back(Result(kStart.addDays(100), 4, "UG/L", 8));
    chartOptions o;
    o.x0 = Ms(kStart) / 1000;
    o.x1 = Ms(kEnd) / 1000;
    GTGWQModel model(nullptr);
    model.LoadRecords(&data, &o);
    QCOMPARE(model.rowCount(), listed ? 2 : 1);
    // The unit tells which record came first. Rows keep the order of the records, not of time:
    // with the tested result at 31 December, MG/L still precedes the April UG/L.
    QCOMPARE(model.index(0, 3).data().toString(), listed ? QStringLiteral("MG/L") : QStringLiteral("UG/L"));
    // No result in the window, or none at all: an empty table.
    o.x1 = o.x0 - 1;
    // The window now ends a second before it starts, so no time can fit. Loading into the same
    // model must also remove the rows of the previous load.
    model.LoadRecords(&data, &o);
    QCOMPARE(model.rowCount(), 0);
    DBGTGWQData none(20, QStringLiteral("BENZENE"));
    model.LoadRecords(&none, &o);
    QCOMPARE(model.rowCount(), 0);
}

void TestGTGWQModel::texts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // The shown text is the value rounded to three decimals and then written with at most six
    // significant digits, without trailing zeros: 1234567.891 has no more than three decimals, yet
    // turns into 1.23457e+06.
    QTest::newRow("three decimals") << 0.123456 << "0.123";
    QTest::newRow("rounded up") << 2.0005 << "2.001";
    QTest::newRow("six digits") << 1234567.891 << "1.23457e+06";
    QTest::newRow("whole") << 10.0 << "10";
}

void TestGTGWQModel::texts()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    DBGTGWQData data(20, QStringLiteral("BENZENE"));
    data.records.push_back(Result(QDateTime(QDate(2001, 3, 4), QTime(15, 30)), value, "UG/L", 9));
    chartOptions o;
    o.x0 = Ms(kStart) / 1000;
    o.x1 = Ms(kEnd) / 1000;
    GTGWQModel model(nullptr);
    model.LoadRecords(&data, &o);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("03/04/2001"));
    QCOMPARE(model.index(0, 1).data().toString(), shown);
    // The edit role gives the unrounded number, 0.123456 where the display shows 0.123. The date
    // column likewise keeps its milliseconds, including the 15:30 that the text drops.
    QCOMPARE(model.index(0, 1).data(Qt::EditRole).toDouble(), value);
    QCOMPARE(model.index(0, 0).data(Qt::EditRole).toDouble(), Ms(QDateTime(QDate(2001, 3, 4), QTime(15, 30))));
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("8260B"));
    QCOMPARE(model.index(0, 5).data().toInt(), 9);
}

// The values are chosen so that sorting the shown texts would fail. As text, 01/03/2002 comes
// before 03/01/2001 and 12/05/2001, and "10" before "2.5" and "9"; both would give 2, 3, 1 instead
// of 3, 1, 2.
void TestGTGWQModel::sorting_data()
{
    QTest::addColumn<int>("column");
    // The order travels as an int and is cast back to Qt::SortOrder in the test.
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<int>>("trackings");
    // Results 9 (Dec 2001), 10 (Jan 2002), 2.5 (Mar 2001), tracking ids 1, 2, 3.
    QTest::newRow("dates ascending") << 0 << int(Qt::AscendingOrder) << QList<int>{3, 1, 2};
    QTest::newRow("dates descending") << 0 << int(Qt::DescendingOrder) << QList<int>{2, 1, 3};
    QTest::newRow("results ascending, 10 after 9") << 1 << int(Qt::AscendingOrder) << QList<int>{3, 1, 2};
    QTest::newRow("results descending") << 1 << int(Qt::DescendingOrder) << QList<int>{2, 1, 3};
    QTest::newRow("tracking ids as numbers") << 5 << int(Qt::DescendingOrder) << QList<int>{3, 2, 1};
}

void TestGTGWQModel::sorting()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QList<int>, trackings);
    DBGTGWQData data(20, QStringLiteral("BENZENE"));
    data.records.push_back(Result(QDateTime(QDate(2001, 12, 5), QTime(8, 0)), 9, "UG/L", 1));
    data.records.push_back(Result(QDateTime(QDate(2002, 1, 3), QTime(8, 0)), 10, "UG/L", 2));
    data.records.push_back(Result(QDateTime(QDate(2001, 3, 1), QTime(8, 0)), 2.5, "UG/L", 3));
    chartOptions o;
    // The records lie near 3.2e9 seconds, so this window takes in all three and only the sorting
    // decides the outcome.
    o.x0 = 0;
    o.x1 = 1e12;
    GTGWQModel model(nullptr);
    model.LoadRecords(&data, &o);
    GTGWQProxyModel proxy(nullptr);
    proxy.setSourceModel(&model);
    proxy.sort(column, Qt::SortOrder(order));
    // Rows are read through the proxy, in sorted order; the tracking ids are unique, so they
    // identify the records.
    QList<int> got;
    for (int row = 0; row < proxy.rowCount(); ++row)
        got << proxy.index(row, 5).data().toInt();
    QCOMPARE(got, trackings);
}

// The expected batches are spelled out in full and compared as text, so spacing and statement
// order count too.
void TestGTGWQModel::batches_data()
{
    QTest::addColumn<QList<qint32>>("wells");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("analyte");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("units");
    const QString head = QStringLiteral("DECLARE @t table (WellId int)");
    const QString use = QStringLiteral(" use [GeoTracker3];");
    // T-SQL does not accept a bare table variable as a column qualifier, hence the brackets in
    // [@t].WellId.
    const QString analytes =
        QStringLiteral(" SELECT DISTINCT v.Analyte FROM GWQView AS v INNER JOIN @t ON [@t].WellId = v.WellId ORDER BY "
                       "v.Analyte");
    const QString units = QStringLiteral(
        " SELECT DISTINCT v.Unit FROM GWQView AS v INNER JOIN @t ON [@t].WellId = v.WellId WHERE v.Analyte = ");
    // Selected ids are inserted first, in list order and as plain numbers; the current id comes
    // last, as a quoted literal.
    QTest::newRow("two selected wells and a current one")
        << QList<qint32>{20, 40} << "60" << "BENZENE"
        << head + " INSERT INTO @t (WellId) VALUES (20) INSERT INTO @t (WellId) VALUES (40) INSERT INTO @t (WellId) "
                  "VALUES ('60')" + use + analytes
        << head + " INSERT INTO @t (WellId) VALUES (20) INSERT INTO @t (WellId) VALUES (40) INSERT INTO @t (WellId) "
                  "VALUES ('60')" + use + units + "'BENZENE' ORDER BY v.Unit";
    // An empty current id adds no INSERT. The apostrophe is doubled inside the literal, so
    // 1,1'-BIPHENYL is sent as '1,1''-BIPHENYL'.
    QTest::newRow("an apostrophe in the parameter, no current well")
        << QList<qint32>{20} << "" << "1,1'-BIPHENYL"
        << head + " INSERT INTO @t (WellId) VALUES (20)" + use + analytes
        << head + " INSERT INTO @t (WellId) VALUES (20)" + use + units + "'1,1''-BIPHENYL' ORDER BY v.Unit";
    // A current id is only ever a quoted literal.
    QTest::newRow("a current id that is no number")
        << QList<qint32>{} << "1') drop table x --" << "TCE"
        << head + " INSERT INTO @t (WellId) VALUES ('1'') drop table x --')" + use + analytes
        << head + " INSERT INTO @t (WellId) VALUES ('1'') drop table x --')" + use + units + "'TCE' ORDER BY v.Unit";
    // An empty parameter sends nothing.
    QTest::newRow("no parameter") << QList<qint32>{20} << "" << "" << head + " INSERT INTO @t (WellId) VALUES (20)" + use + analytes
                                  << QString();
}

void TestGTGWQModel::batches()
{
    QFETCH(QList<qint32>, wells);
    QFETCH(QString, current);
    QFETCH(QString, analyte);
    QFETCH(QString, parameters);
    QFETCH(QString, units);
    QCOMPARE(GTGWQLists::AnalyteSql(wells, current), parameters);
    // A null and an empty QString compare equal, so either result satisfies the row without a
    // parameter.
    QCOMPARE(GTGWQLists::UnitSql(wells, current, analyte), units);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestGTGWQModel)
#include "tst_gtgwqmodel.moc"
