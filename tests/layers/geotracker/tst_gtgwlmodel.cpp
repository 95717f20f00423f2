// The GeoTracker level viewer's table and unit arithmetic without a
// service: the nine columns titled by the unit system, rows within the
// chart's x range with both ends inside, the display texts, refused edits
// and no vertical header; the proxy's order (December before the next
// January, tracking ids as integers, texts as texts); the wells' length
// factor by unit system and unit table, a missing pair left unconverted.
#include "charts/chartoptions.h"
#include "layers/geotracker/gtgwlmodel.h"
#include "layers/geotracker/gtgwlproxymodel.h"
#include "layers/geotracker/gtwellrecord.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "service/dbgtgwlelevationdata.h"
#include "data/xutility.h"

#include <QtTest>

namespace {
// Puts itself in place as the layer's state for its own lifetime and hands the previous one back
// on destruction. Each test declares it before the model, so that it is destroyed after the model.
class UnitState : public XGeoTrackerState
{
public:
    UnitState() { m_previous = XGeoTrackerState::Install(this); }
    ~UnitState() override { XGeoTrackerState::Install(m_previous); }

private:
    XGeoTrackerState* m_previous = nullptr;
};

// Levels carry their dates in milliseconds while the chart's x0 and x1 are in seconds; the factor
// of 1000 bridges the two.
double Ms(const QDateTime& t)
{
    return XUtility::DateTimeToSeconds(t) * 1000.0;
}

// Builds a record whose lengths other than the elevation are fixed, so that a test varies only
// what it sorts or filters by.
GTGWLElevationRecord Level(const QDateTime& when, double elevation, int tracking, const QByteArray& activity = "")
{
    GTGWLElevationRecord r;
    r.MeasurementDateTime = Ms(when);
    r.SurveyDate = Ms(QDateTime(QDate(2001, 2, 3), QTime(0, 0)));
    r.GWLElevation = elevation;
    // An eighth is exact in binary, so the doubled 20.25 expected in rowsWithinTheRange carries no
    // rounding of its own.
    r.DTW = 10.125;
    r.GSElevation = 50;
    r.RiserHeight = 1.5;
    r.VerticalDatum = "NAVD 88";
    r.WellActivity = activity;
    r.DataTrackingID = tracking;
    return r;
}
} // namespace

class TestGTGWLModel : public QObject
{
    Q_OBJECT
private slots:
    void titlesFollowTheUnitSystem_data();
    void titlesFollowTheUnitSystem();
    void rowsWithinTheRange();
    void emptyRetrievers();
    void editsRefusedAndNoVerticalHeader();
    void proxyOrder_data();
    void proxyOrder();
    void lengthFactor_data();
    void lengthFactor();
};

void TestGTGWLModel::titlesFollowTheUnitSystem_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("tag");
    QTest::newRow("US customary") << 1 << "[ft]";
    QTest::newRow("metric") << 2 << "[m]";
    // A system that is neither 1 nor 2 has to fall back to feet.
    QTest::newRow("another system") << 3 << "[ft]";
}

void TestGTGWLModel::titlesFollowTheUnitSystem()
{
    QFETCH(int, unitSystem);
    QFETCH(QString, tag);
    UnitState state;
    // Set before the model is built, because the first titles are checked without any load.
    state.unitSystem = unitSystem;
    GTGWLModel model;
    QCOMPARE(model.columnCount(), 9);
    const QStringList expected{"GWL Measurement Date", "GWL Elevation " + tag, "Depth (RP to GWL) " + tag,
                               "Well Activity",        "GS Datum",             "GS Elevation " + tag,
                               "Riser height " + tag,  "GS Survey Date",       "DataTrackingID"};
    for (int c = 0; c < 9; ++c) {
        QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), expected.at(c));
        QCOMPARE(model.columnEditorTypes.at(c), 5);
    }
    QCOMPARE(model.columnWidths, (QList<qint32>{120, 140, 140, 100, 100, 140, 100, 100, 100}));
    // A second set-up adds no columns; a change of system retitles on load.
    model.InitColumns();
    QCOMPARE(model.columnCount(), 9);
    // Systems 1 and 3 go to 2 and system 2 goes to 1, so the expected tag changes in each of the
    // three data rows.
    state.unitSystem = unitSystem == 2 ? 1 : 2;
    // A null record pointer has to be accepted here: the load still renews the titles although
    // there are no rows to fill.
    model.LoadRecords({}, chartOptions());
    QVERIFY(!model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().endsWith(tag));
}

void TestGTGWLModel::rowsWithinTheRange()
{
    UnitState state;
    auto records = QSharedPointer<DBGTGWLElevationData>::create(1, 85);
    const QDateTime first(QDate(2010, 12, 5), QTime(6, 30, 15));
    const QDateTime last(QDate(2011, 1, 20), QTime(18, 0));
    // The outer two records lie 1000 ms before the first end and after the last, so only tracking
    // ids 7 and 8 may become rows.
    records->records = {Level(first.addMSecs(-1000), 1, 1), Level(first, 12.345, 7, "DRY"), Level(last, 13.005, 8),
                        Level(last.addMSecs(1000), 2, 9)};
    chartOptions o;
    // The ends are derived from the same date-times as the two inner records, so a range test that
    // excluded equality would lose both rows.
    o.x0 = XUtility::DateTimeToSeconds(first);
    o.x1 = XUtility::DateTimeToSeconds(last);
    GTGWLModel model;
    // The third argument is the length factor. It has to reach the elevations, the depth and the
    // riser height, but neither the dates nor the tracking id.
    model.LoadRecords(records, o, 2.0);
    // Both ends inside, a second beyond either outside.
    QCOMPARE(model.rowCount(), 2);
    // Filtering must not replace or copy the retriever: the model hands back the very pointer it
    // was given, with its four records.
    QCOMPARE(model.Records(), records);
    // The flat list: a row state, then the nine values.
    QCOMPARE(model.cells.size(), 20);
    // Ten cells make a row, so row 1 starts at cell 10 with its state; column 0 follows at 11 and
    // the elevation at 12, already multiplied: 13.005 x 2 = 26.01.
    QCOMPARE(model.cells.at(1 * 10 + 1 + 1).toDouble(), 13.005 * 2);
    QCOMPARE(model.cells.at(0).toInt(), 0);
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("12/05/2010 06:30:15"));
    // 12.345 x 2 = 24.69, shown with two decimals.
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("24.69"));
    QCOMPARE(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("20.25"));
    QCOMPARE(model.data(model.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("DRY"));
    QCOMPARE(model.data(model.index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("NAVD 88"));
    // 50 x 2 = 100: the two decimals are kept even when they are zeros.
    QCOMPARE(model.data(model.index(0, 5), Qt::DisplayRole).toString(), QStringLiteral("100.00"));
    QCOMPARE(model.data(model.index(0, 6), Qt::DisplayRole).toString(), QStringLiteral("3.00"));
    QCOMPARE(model.data(model.index(0, 7), Qt::DisplayRole).toString(), QStringLiteral("02/03/2001"));
    QCOMPARE(model.data(model.index(0, 8), Qt::DisplayRole).toInt(), 7);
    // The stored values stay numbers: the measurement in milliseconds.
    QCOMPARE(model.data(model.index(1, 0), Qt::EditRole).toDouble(), Ms(last));
}

// Two ways to end without rows: a retriever that holds no records, and one whose only record is
// outside the range. The columns and their titles must survive both.
void TestGTGWLModel::emptyRetrievers()
{
    UnitState state;
    auto records = QSharedPointer<DBGTGWLElevationData>::create(1, 85);
    chartOptions o;
    o.x0 = 0;
    o.x1 = 1e12;
    GTGWLModel model;
    model.LoadRecords(records, o);
    QCOMPARE(model.rowCount(), 0);
    records->records = {Level(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 1, 1)};
    // Ten seconds end the range long before the record of the year 2000, so loading the same model
    // again must still give no row.
    o.x1 = 10;
    model.LoadRecords(records, o);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 9);
    QCOMPARE(model.headerData(8, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("DataTrackingID"));
}

void TestGTGWLModel::editsRefusedAndNoVerticalHeader()
{
    UnitState state;
    auto records = QSharedPointer<DBGTGWLElevationData>::create(1, 85);
    records->records = {Level(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 5, 1)};
    chartOptions o;
    // Only the upper end is set. The default lower end has to lie below the record, or the cell
    // edited here would not exist.
    o.x1 = 1e12;
    GTGWLModel model;
    model.LoadRecords(records, o);
    // A refusal is more than the false result: the stored 5 must still be there when it is read
    // back.
    QVERIFY(!model.setData(model.index(0, 1), 99.0, Qt::EditRole));
    QCOMPARE(model.data(model.index(0, 1), Qt::EditRole).toDouble(), 5.0);
    // An invalid variant, not an empty text, is expected for the vertical header, and for its
    // decoration as well.
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DecorationRole).isValid());
}

// Each expected list differs from what sorting the display texts would give, except for the
// activity. As texts the dates would run 01/02/2011, 03/01/2010, 12/31/2010, which is 9, 100, 10
// instead of 100, 10, 9.
void TestGTGWLModel::proxyOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("ascendingTracking");
    // Records: tracking 10 on 12/31/2010 (level 9.5, "WET"), 9 on
    // 01/02/2011 (level 10.25, "DRY"), 100 on 03/01/2010 (level 100, "").
    QTest::newRow("dates by time") << 0 << QList<int>{100, 10, 9};
    // Compared as texts, "10.25" and "100.00" would come before "9.50" and give 9, 100, 10.
    QTest::newRow("levels as numbers") << 1 << QList<int>{10, 9, 100};
    // The empty activity sorts first, then "DRY", then "WET".
    QTest::newRow("activity as text") << 3 << QList<int>{100, 9, 10};
    // As texts the ids would run 10, 100, 9.
    QTest::newRow("tracking as integers") << 8 << QList<int>{9, 10, 100};
}

void TestGTGWLModel::proxyOrder()
{
    QFETCH(int, column);
    QFETCH(QList<int>, ascendingTracking);
    UnitState state;
    auto records = QSharedPointer<DBGTGWLElevationData>::create(1, 85);
    records->records = {Level(QDateTime(QDate(2010, 12, 31), QTime(0, 0)), 9.5, 10, "WET"),
                        Level(QDateTime(QDate(2011, 1, 2), QTime(0, 0)), 10.25, 9, "DRY"),
                        Level(QDateTime(QDate(2010, 3, 1), QTime(0, 0)), 100, 100, "")};
    chartOptions o;
    o.x1 = 1e12;
    GTGWLModel model;
    model.LoadRecords(records, o);
    GTGWLProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(column, Qt::AscendingOrder);
    QList<int> order;
    // The tracking id is unique per record, so column 8 identifies the rows whichever column was
    // sorted.
    for (int r = 0; r < proxy.rowCount(); ++r)
        order << proxy.data(proxy.index(r, 8), Qt::DisplayRole).toInt();
    QCOMPARE(order, ascendingTracking);
}

void TestGTGWLModel::lengthFactor_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<int>("wellUnit");
    QTest::addColumn<bool>("tableHoldsPair");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("converted");
    // Equal units need no table entry and still count as converted.
    QTest::newRow("feet shown in feet") << 1 << 85 << false << 1.0 << true;
    QTest::newRow("feet shown in metres") << 2 << 85 << true << 0.3048 << true;
    QTest::newRow("metres shown in metres") << 2 << 86 << false << 1.0 << true;
    QTest::newRow("metres shown in feet") << 1 << 86 << true << 3.28084 << true;
    // System 5 also takes feet as its display unit in the titles' sense of a fallback only there;
    // here a well in metres keeps factor 1 and reports success without a table entry.
    QTest::newRow("another system") << 5 << 86 << false << 1.0 << true;
    // The table answers nothing: the lengths stay as stored (never -1).
    QTest::newRow("pair the table lacks") << 2 << 85 << false << 1.0 << false;
}

void TestGTGWLModel::lengthFactor()
{
    QFETCH(int, unitSystem);
    QFETCH(int, wellUnit);
    QFETCH(bool, tableHoldsPair);
    QFETCH(double, factor);
    QFETCH(bool, converted);
    UnitState state;
    state.unitSystem = unitSystem;
    // The key is the pair from unit, to unit: 85 to 86 turns feet into metres, 86 to 85 metres
    // into feet.
    if (tableHoldsPair) {
        state.unitConversion.insert(qMakePair(85, 86), 0.3048);
        state.unitConversion.insert(qMakePair(86, 85), 3.28084);
    }
    GTWellRecord well;
    well.LengthUnit = wellUnit;
    // Starts as the opposite of the expected flag, so the check fails if GetLengthUnitFactor
    // leaves the flag unwritten.
    bool wasConverted = !converted;
    QCOMPARE(well.GetLengthUnitFactor(&wasConverted), factor);
    QCOMPARE(wasConverted, converted);
}

QTEST_MAIN(TestGTGWLModel)
#include "tst_gtgwlmodel.moc"
