// The groundwater data tables' columns, display texts and row filters, each
// model under QAbstractItemModelTester: titles by unit system, the number,
// date, flag, quality and ion texts, the time windows and the dubious rows,
// the edits they refuse, and the Piper proxy's numeric sort.
#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "groundwaterfixture.h"
#include "layers/groundwater/gwlevelmodel.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/groundwater/gwpiperproxymodel.h"
#include "layers/groundwater/gwproductionmodel.h"
#include "layers/groundwater/gwqmodel.h"
#include "layers/groundwater/wellefficiencymodel.h"
#include "qmxtest.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"
#include "service/dbgwqdata.h"
#include "service/dbpiperdiagramdata.h"
#include "service/dbwellefficiencydata.h"

#include <QAbstractItemModelTester>

namespace {
// Record times are in milliseconds, while DateTimeToSeconds() yields seconds, hence the factor of
// 1000. Without a time argument the result is local midnight at the start of the day.
double Ms(const QDate& date, const QTime& time = QTime(0, 0))
{
    return XUtility::DateTimeToSeconds(QDateTime(date, time)) * 1000.0;
}

// The window 2022-09-01 00:00 to 2022-11-30 00:00.
chartOptions Window()
{
    // Window bounds are in seconds, so the millisecond value from Ms() is divided back by 1000.
    // The end is midnight at the start of 30 November, which means a reading taken later on that
    // day is already outside.
    chartOptions options;
    options.x0 = Ms(QDate(2022, 9, 1)) / 1000.0;
    options.x1 = Ms(QDate(2022, 11, 30)) / 1000.0;
    return options;
}

// Builds a level record in which only the fields a test varies are arguments. The rest are fixed,
// and numbersAndDates() relies on them: datum 1 reads "NAVD88", activity 3 reads "Pumping",
// AuxText2 lands in column 6 and AuxText1 in column 9. Change one here and those expected texts
// change too.
GWLElevationRecord Level(int id, double ms, double elevation, int dubious = 0, int edd = 0)
{
    GWLElevationRecord r;
    r.RecordId = id;
    r.MeasurementDateTime = ms;
    r.GWLElevation = elevation;
    r.Depth = 10;
    r.IsDubious = dubious;
    r.IsEDD = edd;
    r.VerticalDatumId = 1;
    r.WellActivityId = 3;
    r.AuxTag = -1;
    r.AuxText1 = QStringLiteral("pump running");
    r.AuxText2 = QStringLiteral("DT7");
    return r;
}

// Collects one column from top to bottom, so a single comparison against a list checks the number
// of rows, their order and their contents. Given a proxy, it returns the rows in the proxy's
// sorted order.
QStringList Column(const QAbstractItemModel& model, int column, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data(role).toString();
    return texts;
}
} // namespace

// Qt Test runs each slot once per row of the matching _data slot, and each run builds its own
// state, model and source. The state objects are declared ahead of the model so that they exist
// before it and are destroyed after it. Rights, unit system and period are set on them before
// Populate(), except where a test changes a right on purpose.
class TestGWTableModels : public QObject
{
    Q_OBJECT
private slots:
    void levelTitlesAndValuesFollowTheUnitSystem_data();
    void levelTitlesAndValuesFollowTheUnitSystem();
    void productionTitlesAndValuesFollowTheUnitSystem_data();
    void productionTitlesAndValuesFollowTheUnitSystem();
    void numbersAndDates_data();
    void numbersAndDates();
    void levelWindowAndDubiousRows_data();
    void levelWindowAndDubiousRows();
    void levelFlagsWithoutAndWithRights_data();
    void levelFlagsWithoutAndWithRights();
    void productionPeriodsInTheWindow();
    void qualityTexts_data();
    void qualityTexts();
    void qualityMethodFilter_data();
    void qualityMethodFilter();
    void efficiencyColumns();
    void piperTextsAndPeriod_data();
    void piperTextsAndPeriod();
    void piperProxySortsNumbers();
    void editsThatChangeNothing();
    void headersBeforeAndBeside();
    void rowsOutliveTheCollectionsReference();
};

void TestGWTableModels::levelTitlesAndValuesFollowTheUnitSystem_data()
{
    // Stored unit 85 stands for feet and 86 for metres in these rows; unit system 2 shows metres
    // and system 1 shows feet.
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<int>("storedUnit");
    QTest::addColumn<QString>("elevationTitle");
    QTest::addColumn<QString>("elevation");
    QTest::addColumn<bool>("converted");
    QTest::newRow("feet shown as stored") << 1 << 85 << "GWL Elevation [ft]" << "100" << true;
    // 100 ft * 0.3048 = 30.48 m.
    QTest::newRow("feet in metres") << 2 << 85 << "GWL Elevation [m]" << "30.48" << true;
    // 100 m / 0.3048 = 328.08399 ft, shown with three decimals as 328.084.
    QTest::newRow("metres in feet") << 1 << 86 << "GWL Elevation [ft]" << "328.084" << true;
    // A system other than 1 or 2 gets the feet title and the stored number unchanged, and this
    // still counts as converted.
    QTest::newRow("another system") << 3 << 86 << "GWL Elevation [ft]" << "100" << true;
    // Only this row expects UnitsConverted() to be false: the title follows the unit system, but
    // with no factor for unit 89 the number stays at 100.
    QTest::newRow("a pair the table lacks") << 2 << 89 << "GWL Elevation [m]" << "100" << false;
}

void TestGWTableModels::levelTitlesAndValuesFollowTheUnitSystem()
{
    QFETCH(int, unitSystem);
    QFETCH(int, storedUnit);
    QFETCH(QString, elevationTitle);
    QFETCH(QString, elevation);
    QFETCH(bool, converted);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    wells.unitSystem = unitSystem;
    GWLevelModel model;
    // Attached while the model is still empty, so that the tester also follows the reset in
    // Populate(). Any breach of the item model contract is reported as a failure of the running
    // test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto source = QSharedPointer<DBGWLElevationData>::create(7, storedUnit);
    source->records << Level(1, Ms(QDate(2022, 10, 1)), 100);
    model.Populate(source, Window());
    QCOMPARE(model.columnCount(), 11);
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), elevationTitle);
    // The depth title is derived from the elevation title, which ties both columns to the same
    // unit: "GWL Elevation [m]" must go with "Depth (RP to GWL) [m]". The QString copy is needed
    // because replace() works in place.
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString(elevationTitle).replace(QStringLiteral("GWL Elevation"), QStringLiteral("Depth (RP to GWL)")));
    QCOMPARE(model.index(0, 1).data().toString(), elevation);
    QCOMPARE(model.UnitsConverted(), converted);
    // One width for each of the 11 columns, in column order; adding or moving a column means
    // changing this list as well.
    QCOMPARE(model.columnWidths, (QList<qint32>{120, 130, 140, 100, 100, 140, 100, 60, 60, 60, 100}));
}

void TestGWTableModels::productionTitlesAndValuesFollowTheUnitSystem_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<int>("storedUnit");
    QTest::addColumn<QString>("volumeTitle");
    QTest::addColumn<QString>("rateTitle");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("rate");
    // The volume of 10 is spread over the ten days from 1 to 11 October, which gives a rate of 1
    // per day.
    QTest::newRow("acre-ft") << 1 << 103 << "Production Volume [acre-ft]" << "Production Rate [acre-ft/day]" << "10"
                             << "1";
    // One acre-foot is about 1233.4818 m^3, so 10 become 12334.818. The daily rate of 1233.4818 is
    // then rounded to 1233.482, so volume and rate must use the same factor.
    QTest::newRow("acre-ft in cubic metres") << 2 << 103 << "Production Volume [m^3]" << "Production Rate [m^3/day]"
                                             << "12334.818" << "1233.482";
    // Neither the system nor the stored unit is one used by the rows above; the titles fall back
    // to acre-feet and the numbers pass through unchanged.
    QTest::newRow("another system") << 0 << 99 << "Production Volume [acre-ft]" << "Production Rate [acre-ft/day]"
                                    << "10" << "1";
}

void TestGWTableModels::productionTitlesAndValuesFollowTheUnitSystem()
{
    QFETCH(int, unitSystem);
    QFETCH(int, storedUnit);
    QFETCH(QString, volumeTitle);
    QFETCH(QString, rateTitle);
    QFETCH(QString, volume);
    QFETCH(QString, rate);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    wells.unitSystem = unitSystem;
    GWProductionModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto source = QSharedPointer<DBGWProductionData>::create(4, storedUnit);
    GWProductionRecord r;
    r.IdB = 55;
    r.Volume = 10;
    r.StartDateTime = Ms(QDate(2022, 10, 1));
    // Ten whole days after the start. The expected rates depend on this length, as the rate is the
    // volume divided by the days in the period.
    r.EndDateTime = Ms(QDate(2022, 10, 11));
    r.MethodId = 2;
    r.DataProviderId = 1;
    source->records << r;
    model.Populate(source, Window());
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), volumeTitle);
    QCOMPARE(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), rateTitle);
    QCOMPARE(model.index(0, 2).data().toString(), volume);
    QCOMPARE(model.index(0, 3).data().toString(), rate);
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("Estimate"));
    QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("Quillmere Water Agency"));
    // The last column carries the record's IdB as a number; productionPeriodsInTheWindow() uses
    // the same column to tell which rows were kept.
    QCOMPARE(model.index(0, 9).data(Qt::EditRole).toInt(), 55);
}

void TestGWTableModels::numbersAndDates_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Two limits apply together in these rows: at most three decimals, then at most nine
    // significant digits. Trailing zeros are dropped.
    QTest::newRow("rounded to 3 decimals") << 1.23456789 << "1.235";
    QTest::newRow("half up") << 2.0005 << "2.001";
    // Three decimals would give 123456789.123, but the nine digits are used up before the decimal
    // point.
    QTest::newRow("nine significant digits") << 123456789.123 << "123456789";
    // The number has 13 digits before the decimal point, more than the nine allowed, so the
    // exponent form is used.
    QTest::newRow("scientific when shorter") << 1.0e12 << "1e+12";
    QTest::newRow("tiny rounds to zero") << 0.0004 << "0";
    QTest::newRow("negative") << -12.5 << "-12.5";
}

void TestGWTableModels::numbersAndDates()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    GWLevelModel model;
    // The unit system is left at the fixture's default, under which a value stored in unit 85 is
    // not converted. Text and raw value can therefore both be checked against the same input.
    auto source = QSharedPointer<DBGWLElevationData>::create(7, 85);
    // An afternoon time with single-digit minutes and seconds shows that the date text uses the
    // 24-hour clock and pads with zeros.
    source->records << Level(1, Ms(QDate(2022, 10, 3), QTime(14, 5, 9)), value);
    model.Populate(source, Window());
    QCOMPARE(model.index(0, 1).data().toString(), text);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("10/03/2022 14:05:09"));
    QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("NAVD88"));
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("Pumping"));
    QCOMPARE(model.index(0, 5).data().toString(), QString()); // no data provider
    QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("DT7"));
    QCOMPARE(model.index(0, 9).data().toString(), QStringLiteral("pump running"));
    // The proxies sort on the raw value.
    QCOMPARE(model.index(0, 1).data(Qt::EditRole).toDouble(), value);
    QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

void TestGWTableModels::levelWindowAndDubiousRows_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QStringList>("ids");
    // Records: 1 at the window's start, 2 at its end, 3 a second before
    // the start, 4 a second after the end, 5 dubious inside.
    QTest::newRow("without right 14") << QList<int>{} << QStringList{"1", "2"};
    // Right 14 adds the dubious record 5; it does not widen the window, so records 3 and 4 stay
    // out.
    QTest::newRow("with right 14") << QList<int>{14} << QStringList{"1", "2", "5"};
}

void TestGWTableModels::levelWindowAndDubiousRows()
{
    QFETCH(QList<int>, rights);
    QFETCH(QStringList, ids);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    wells.rights = rights;
    GWLevelModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const chartOptions window = Window();
    auto source = QSharedPointer<DBGWLElevationData>::create(7, 85);
    // Every time is computed from the window itself, so the records sit exactly on a bound or one
    // second beyond it. Records 1 and 2 must survive, which makes both bounds inclusive. The
    // elevations equal the ids and play no part in the filter.
    source->records << Level(1, window.x0 * 1000, 1) << Level(2, window.x1 * 1000, 2)
                    << Level(3, (window.x0 - 1) * 1000, 3) << Level(4, (window.x1 + 1) * 1000, 4)
                    << Level(5, (window.x0 + 3600) * 1000, 5, 1);
    // Created before Populate() so that it sees the reset. Exactly one is expected per fill,
    // whatever the number of rows, so that views reload once.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.Populate(source, window);
    QCOMPARE(resets.count(), 1);
    // Column 10 holds the record id, which identifies the surviving rows.
    QCOMPARE(Column(model, 10), ids);
    // A refill replaces every row.
    model.Populate(source, window);
    QCOMPARE(Column(model, 10), ids);
}

void TestGWTableModels::levelFlagsWithoutAndWithRights_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QString>("dubiousText");
    QTest::addColumn<QString>("eddText");
    QTest::addColumn<bool>("dubiousCheckable");
    QTest::addColumn<bool>("eddCheckable");
    // Without right 15 the EDD flag can only be read, so it is spelled out as "Yes". With the
    // right, a check box carries the state and the text shrinks to a single space.
    QTest::newRow("no rights") << QList<int>{} << "" << "Yes" << false << false;
    // Holding one right alone shows that the two flags are gated separately: 15 opens the EDD box
    // in column 8, while the dubious box in column 7 also needs 14.
    QTest::newRow("right 15 only") << QList<int>{15} << "" << " " << false << true;
    QTest::newRow("rights 14 and 15") << QList<int>{14, 15} << "" << " " << true << true;
}

void TestGWTableModels::levelFlagsWithoutAndWithRights()
{
    QFETCH(QList<int>, rights);
    QFETCH(QString, dubiousText);
    QFETCH(QString, eddText);
    QFETCH(bool, dubiousCheckable);
    QFETCH(bool, eddCheckable);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    wells.rights = rights;
    GWLevelModel model;
    auto source = QSharedPointer<DBGWLElevationData>::create(7, 85);
    // EDD is set and dubious is not. A dubious record would be filtered out in the runs without
    // right 14, leaving no row 0 to inspect.
    source->records << Level(1, Ms(QDate(2022, 10, 1)), 50, 0, 1);
    model.Populate(source, Window());
    QCOMPARE(model.index(0, 7).data().toString(), dubiousText);
    QCOMPARE(model.index(0, 8).data().toString(), eddText);
    QCOMPARE(bool(model.flags(model.index(0, 7)) & Qt::ItemIsUserCheckable), dubiousCheckable);
    QCOMPARE(bool(model.flags(model.index(0, 8)) & Qt::ItemIsUserCheckable), eddCheckable);
    if (eddCheckable)
        QCOMPARE(model.index(0, 8).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Holds for all the rights tested: they open check boxes, not the measured value.
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
}

void TestGWTableModels::productionPeriodsInTheWindow()
{
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    GWProductionModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const chartOptions window = Window();
    auto source = QSharedPointer<DBGWProductionData>::create(4, 103);
    // Start and end are in seconds like the window, and the loop below turns them into
    // milliseconds for the record.
    struct Period { int id; double start, end; int dubious; };
    // The first five cases fit one rule: a period is kept when its start or its end lies within
    // the window, bounds included. Period 3 covers the whole window but has neither end inside it.
    const QList<Period> periods = {
        {1, window.x0 - 86400, window.x0, 0},          // ends at the window's start: kept
        {2, window.x1, window.x1 + 86400, 0},          // starts at its end: kept
        {3, window.x0 - 86400, window.x1 + 86400, 0},  // straddles: left out
        {4, window.x0 + 86400, window.x0 + 86400, 0},  // no length: rate 0
        {5, window.x1 + 1, window.x1 + 86400, 0},      // after: left out
        {6, window.x0 + 10, window.x0 + 20, 1},        // dubious: left out without right 14
    };
    for (const Period& p : periods) {
        GWProductionRecord r;
        r.IdB = p.id;
        // The kept periods 1 and 2 last one day each, so the rate equals the volume: 8 / 1 = 8.
        // Period 4 has no length and its rate is expected to be 0 instead of the result of a
        // division by zero.
        r.Volume = 8;
        r.StartDateTime = p.start * 1000;
        r.EndDateTime = p.end * 1000;
        r.IsDubious = p.dubious;
        source->records << r;
    }
    model.Populate(source, window);
    QCOMPARE(Column(model, 9), (QStringList{"1", "2", "4"}));
    QCOMPARE(Column(model, 3), (QStringList{"8", "8", "0"}));
    QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("0"));
}

void TestGWTableModels::qualityTexts_data()
{
    QTest::addColumn<double>("result");
    QTest::addColumn<int>("qualifier");
    QTest::addColumn<double>("limit");
    QTest::addColumn<double>("depth");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QString>("qualifierText");
    QTest::addColumn<QString>("limitText");
    QTest::addColumn<QString>("depthText");
    // Results are shown with up to five decimals, so 12.3456789 becomes 12.34568.
    QTest::newRow("a measured result") << 12.3456789 << 0 << 0.5 << 20.0 << "12.34568" << "" << "0.5" << "20";
    // -999999 marks a missing number. For the result, the qualifier then decides the text:
    // qualifier 1 gives "Not detected". A missing limit is left blank, and a depth of 0 counts as
    // unknown and reads "N/A".
    QTest::newRow("not measured, qualified") << -999999.0 << 1 << -999999.0 << 0.0 << "Not detected" << "ND" << ""
                                             << "N/A";
    // With no qualifier to explain the gap, the result stays blank. The missing-number mark in the
    // depth gives "N/A", just as 0 does.
    QTest::newRow("not measured, no qualifier") << -999999.0 << 0 << 1.0 << -999999.0 << "" << "" << "1" << "N/A";
    // Twelve significant digits are kept here, seven before the point and five after it. The
    // nine-digit format of the level table would cut this result short.
    QTest::newRow("twelve digits") << 1234567.123456 << 2 << 0.1 << 5.5 << "1234567.12346" << "J" << "0.1"
                                   << "5.5";
}

void TestGWTableModels::qualityTexts()
{
    QFETCH(double, result);
    QFETCH(int, qualifier);
    QFETCH(double, limit);
    QFETCH(double, depth);
    QFETCH(QString, resultText);
    QFETCH(QString, qualifierText);
    QFETCH(QString, limitText);
    QFETCH(QString, depthText);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    GWQModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto source = QSharedPointer<DBGWQData>::create(9, 4, 85);
    GWQRecord r;
    r.RecordId = 900;
    r.AnalyteID = 4;
    r.Result = result;
    r.SampleDateTime = Ms(QDate(2022, 10, 1));
    // The record's general-purpose fields have fixed meanings in this table: QInt1 is the
    // qualifier, QValue1 the limit and QValue2 the sample depth.
    r.QInt1 = qualifier;
    r.QValue1 = limit;
    r.QValue2 = depth;
    r.QInt3 = 2;
    r.QSelector = QStringLiteral("1");
    r.QTag = 2;
    source->records << r;
    model.Populate(source, Window());
    QCOMPARE(model.index(0, 1).data().toString(), depthText);
    QCOMPARE(model.index(0, 2).data().toString(), resultText);
    QCOMPARE(model.index(0, 3).data().toString(), limitText);
    QCOMPARE(model.index(0, 4).data().toString(), qualifierText);
    QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("mg/L"));
    QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("Lab"));
    QCOMPARE(model.index(0, 7).data().toString(), QStringLiteral("EPA 300.0"));
    QCOMPARE(model.index(0, 8).data().toString(), QStringLiteral("City of Woodland"));
    QCOMPARE(model.index(0, 12).data(Qt::EditRole).toInt(), 900);
}

void TestGWTableModels::qualityMethodFilter_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("ids");
    // "0" switches the method filter off.
    QTest::newRow("all methods") << "0" << QStringList{"1", "2"};
    QTest::newRow("method 2") << "2" << QStringList{"2"};
    // Leaves the model empty, which also puts an empty table under the model tester.
    QTest::newRow("a method no result has") << "7" << QStringList{};
}

void TestGWTableModels::qualityMethodFilter()
{
    QFETCH(QString, method);
    QFETCH(QStringList, ids);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    wells.unitSystem = 2;
    GWQModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto source = QSharedPointer<DBGWQData>::create(9, 4, 85);
    // The id doubles as the day of the month and as the method in QSelector, so filtering for
    // method "2" must leave record 2 alone.
    for (int id = 1; id <= 2; ++id) {
        GWQRecord r;
        r.RecordId = id;
        r.SampleDateTime = Ms(QDate(2022, 10, id));
        r.QValue2 = 10;
        r.QSelector = QString::number(id);
        source->records << r;
    }
    chartOptions window = Window();
    // The method filter travels in the window's itemId, as text, and is compared with each
    // record's QSelector.
    window.itemId = method;
    model.Populate(source, window);
    QCOMPARE(Column(model, 12), ids);
    // The title must follow the unit system even when the filter has left no rows.
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Sample Depth [m]"));
    // Reading a cell needs a row. The depth of 10 ft becomes 10 * 0.3048 = 3.048 m.
    if (!ids.isEmpty())
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("3.048"));
}

void TestGWTableModels::efficiencyColumns()
{
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    WellEfficiencyModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto source = QSharedPointer<DBWellEfficiencyData>::create(3);
    WellEfficiencyRecord r;
    r.WellEfficiencyID = 31;
    r.TestDate = Ms(QDate(2022, 11, 2), QTime(9, 0));
    // 61.25 has an exact binary form, so the float reaches the text without stray digits.
    r.OverallEfficiency = 61.25f;
    r.IsDubious = false;
    source->records.push_back(r);
    // The record is reused for a second entry that differs only in its id and the dubious flag. No
    // rights are granted, so just record 31 may appear.
    r.WellEfficiencyID = 32;
    r.IsDubious = true;
    source->records.push_back(r);
    model.Populate(source, Window());
    QCOMPARE(model.columnCount(), 17);
    QCOMPARE(model.headerData(12, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Overall Efficiency [%]"));
    QCOMPARE(Column(model, 16), QStringList{"31"});
    QCOMPARE(model.index(0, 12).data().toString(), QStringLiteral("61.25"));
    QCOMPARE(model.index(0, 14).data().toString(), QStringLiteral("0"));
    QCOMPARE(model.columnWidths.value(0), 130);
}

void TestGWTableModels::piperTextsAndPeriod_data()
{
    QTest::addColumn<bool>("withPeriod");
    QTest::addColumn<QStringList>("ids");
    // With no period set nothing is filtered by date, and the sample from 2021 stays in.
    QTest::newRow("no current time period") << false << QStringList{"1", "2"};
    QTest::newRow("a current time period") << true << QStringList{"1"};
}

void TestGWTableModels::piperTextsAndPeriod()
{
    QFETCH(bool, withPeriod);
    QFETCH(QStringList, ids);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    // Populate() takes no window for this model, so the period has to be set on the wells state
    // before the call.
    if (withPeriod) {
        wells.periodStart = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
        wells.periodEnd = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
    }
    GWPiperModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    DBPiperDiagramData source(5, DBPiperDiagramData::Groundwater);
    SampleResultForPiperDiagram s;
    s.SampleID = 1;
    s.SampleDateTime = Ms(QDate(2022, 10, 1));
    // -1 marks an ion without a value, and its cell is expected to be blank and not "-1".
    s.CACO3 = -1;
    s.Ca = 1.23456789;
    s.Comments = QStringLiteral("autumn");
    source.Samples.push_back(s);
    // A copy of the first sample moved back one year, which puts it outside the period from
    // September to November 2022.
    s.SampleID = 2;
    s.SampleDateTime = Ms(QDate(2021, 10, 1));
    source.Samples.push_back(s);
    model.Populate(&source);
    QCOMPARE(Column(model, 0), ids);
    QCOMPARE(model.index(0, 2).data().toString(), QString());
    QCOMPARE(model.index(0, 7).data().toString(), QStringLiteral("1.23457"));
    QCOMPARE(model.index(0, 11).data().toString(), QStringLiteral("autumn"));
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("CACO3"));
    QCOMPARE(model.columnWidths.value(11), 140);
}

void TestGWTableModels::piperProxySortsNumbers()
{
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    GWPiperModel model;
    DBPiperDiagramData source(5, DBPiperDiagramData::Groundwater);
    // Sorted as text these would come out as 10, 100, 9, so the expected order 9, 10, 100 can only
    // come from comparing numbers.
    const double values[] = {10, 9, 100};
    int id = 0;
    for (double v : values) {
        SampleResultForPiperDiagram s;
        s.SampleID = ++id;
        s.Cl = v;
        // Samples 1 to 3 get the comments c3, c2 and c1. After the sort by Cl the comments stand
        // as c2, c3, c1, so the second sort has to move rows to pass.
        s.Comments = QStringLiteral("c%1").arg(4 - id);
        source.Samples.push_back(s);
    }
    model.Populate(&source);
    GWPiperProxyModel proxy;
    proxy.setSourceModel(&model);
    // Watches the proxy instead of the source model, so that its index mapping is checked during
    // both sorts.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.sort(6, Qt::AscendingOrder);
    QCOMPARE(Column(proxy, 6), (QStringList{"9", "10", "100"}));
    proxy.sort(11, Qt::AscendingOrder);
    QCOMPARE(Column(proxy, 11), (QStringList{"c1", "c2", "c3"}));
}

void TestGWTableModels::editsThatChangeNothing()
{
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    // Both rights are granted, so the calls below are turned down for their role, column, index or
    // id and not for lack of a right.
    wells.rights = {14, 15};
    GWLevelModel model;
    auto source = QSharedPointer<DBGWLElevationData>::create(7, 85);
    source->records << Level(1, Ms(QDate(2022, 10, 1)), 50);
    model.Populate(source, Window());
    QSignalSpy changed(&model, &XBaseTableModel::TimeSeriesDataChanged);
    // The EDD box accepts a change through the check state role only; the edit role is refused.
    QVERIFY(!model.setData(model.index(0, 8), Qt::Checked, Qt::EditRole));
    // The call returns true although the elevation column has no box. The return value alone
    // therefore does not prove a change, and the signal count below has to settle it.
    QVERIFY(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(!model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
    // No record has this id, and the call must leave the one existing row alone.
    model.SetEDDCheckState(12345, Qt::Checked);
    // None of the four calls may emit the signal, mark the row as changed or touch the record in
    // the source.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.RowStateOf(0), 0);
    QCOMPARE(source->records.first().IsEDD, 0);
    // Without the right the box is not offered and nothing is sent.
    wells.rights = {};
    // The right is withdrawn after Populate(), so the refusal shows that rights are consulted when
    // the edit arrives and not only when the rows are loaded.
    QVERIFY(!model.setData(model.index(0, 8), Qt::Checked, Qt::CheckStateRole));
    GWPiperModel piper;
    DBPiperDiagramData samples(5, DBPiperDiagramData::Groundwater);
    // One default sample is enough to make the indexes below valid, so the refusals come from the
    // model and not from an invalid index.
    samples.Samples.resize(1);
    piper.Populate(&samples);
    QVERIFY(!piper.setData(piper.index(0, 0), QStringLiteral("x"), Qt::EditRole));
    QVERIFY(!piper.setData(piper.index(0, 2), Qt::Checked, Qt::CheckStateRole));
}

void TestGWTableModels::headersBeforeAndBeside()
{
    // No groundwater lists are set up and Populate() is not called: the column titles must be
    // available from construction.
    gwtest::WellsState wells;
    GWLevelModel model;
    // There are no row titles, and an invalid QVariant is expected for the vertical header.
    QCOMPARE(model.headerData(0, Qt::Vertical, Qt::DisplayRole), QVariant());
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Date/Time"));
    QCOMPARE(model.headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("GroundwaterElevationID"));
    QCOMPARE(model.rowCount(), 0);
}

void TestGWTableModels::rowsOutliveTheCollectionsReference()
{
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    GWLevelModel model;
    // A weak pointer observes the source without keeping it alive, so it turns null as soon as the
    // last shared owner lets go.
    QWeakPointer<DBGWLElevationData> watched;
    {
        auto cached = QSharedPointer<DBGWLElevationData>::create(7, 85);
        cached->records << Level(1, Ms(QDate(2022, 10, 1)), 50);
        watched = cached;
        model.Populate(cached, Window());
    } // the collection dropped its retriever
    // The local pointer is gone by now, so the source can only still exist because the model
    // shares ownership of it.
    QVERIFY(!watched.isNull());
    QCOMPARE(model.Source()->records.size(), 1);
    // Filling from an empty pointer is allowed. It must clear the rows and release the previous
    // source, or the memory would stay in use as long as the model.
    model.Populate({}, Window());
    QVERIFY(watched.isNull());
    QCOMPARE(model.rowCount(), 0);
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// here, after the class definition.
QMX_TEST_MAIN(TestGWTableModels)
#include "tst_gwtablemodels.moc"
