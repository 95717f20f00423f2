// The surface-water viewers' data tables without a service: the flow
// table's rows in the chart window, titles and values by unit system and the
// station's own unit, the quality table's texts and method filter, the two
// proxies' orders, and the edits refused before anything is sent.
#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "layers/surfacewater/qmflowmodel.h"
#include "layers/surfacewater/qmswqmodel.h"
#include "layers/surfacewater/xqmflowproxymodel.h"
#include "layers/surfacewater/xqmswqproxymodel.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/wells/xwellsstate.h"
#include "qmxtest.h"
#include "service/dbswflowdata.h"
#include "service/dbswqdata.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {
// Milliseconds of the date's midnight in local time, the unit in which the records carry their
// times.
double Ms(const QDate& date)
{
    return XUtility::DateTimeToSeconds(QDateTime(date, QTime(0, 0))) * 1000.0;
}

// 2021-01-01 00:00 to 2021-01-31 00:00.
chartOptions Window()
{
    chartOptions window;
    // Window limits are in seconds while the records use milliseconds, hence the division.
    window.x0 = Ms(QDate(2021, 1, 1)) / 1000.0;
    window.x1 = Ms(QDate(2021, 1, 31)) / 1000.0;
    return window;
}

// Installs itself as the current state and restores the former one at its end, so instances must
// be destroyed in the reverse order of their creation.
class Wells : public XWellsState
{
public:
    Wells()
    {
        // The key is the pair of stored and wanted unit, the value the factor to multiply by. Both
        // entries start from unit 16, so a conversion from 19 to 81 finds nothing; the titles test
        // relies on that gap.
        unitConversion.insert(qMakePair(16, 19), 0.646317);
        unitConversion.insert(qMakePair(16, 81), 0.0283168);
        m_previous = XWellsState::Install(this);
    }
    ~Wells() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// Supplies the code-to-text lists that the tables look up, and installs and restores itself as
// Wells does. It must exist before a model is asked for its texts.
class Lists : public XSurfaceWaterState
{
public:
    Lists()
    {
        lists[FlowMeasurementTypes] = {{"1", "Gauge"}, {"2", "Estimate"}};
        lists[Qualifiers] = {{"1", "ND"}, {"2", "<"}};
        lists[QualifierNames] = {{"1", "Not Detected"}, {"2", "Below Limit"}};
        lists[AnalyteUnits] = {{"1", "mg/L"}};
        lists[AnalysisTypes] = {{"3", "Field"}};
        lists[MeasurementMethods] = {{"1", "EPA 300"}, {"2", "EPA 353"}};
        m_previous = XSurfaceWaterState::Install(this);
    }
    ~Lists() override { XSurfaceWaterState::Install(m_previous); }

private:
    XSurfaceWaterState* m_previous = nullptr;
};

// Builds a flow with measurement type 1, which Lists shows as "Gauge". The time is in
// milliseconds, and the record is unflagged unless told otherwise.
FlowRecord Flow(int id, int type, double ms, double value, int dubious = 0, const QString& docNo = QString())
{
    FlowRecord r;
    r.FlowID = id;
    r.FlowTypeID = type;
    r.MeasurementDateTime = ms;
    r.FlowValue = value;
    r.IsDubious = dubious;
    r.DocNo = docNo;
    r.MeasurementTypeID = 1;
    return r;
}

// Builds a result with analyte 1 and analysis type 3, "Field" in Lists. The value -999999 stands
// for a missing number, so by default there is no detection limit.
SWQRecord Result(int id, double ms, double value, const QString& method = QStringLiteral("1"), int qualifier = 0,
                 double limit = -999999)
{
    SWQRecord r;
    r.SampleResultID = id;
    r.SampleDateTime = ms;
    r.Result = value;
    r.MeasurementMethod = method;
    r.QualifierID = qualifier;
    r.DetectionLimit = limit;
    r.AnalyteID = 1;
    r.AnalysisTypeID = 3;
    return r;
}

// Reads one column from top to bottom. Given a proxy it returns the sorted order, which is how the
// order tests compare IDs.
QList<int> Column(const QAbstractItemModel& model, int column)
{
    QList<int> values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, column).data(Qt::EditRole).toInt();
    return values;
}
} // namespace

class TestSWTableModels : public QObject
{
    Q_OBJECT
private slots:
    void flowRowsInTheWindow_data();
    void flowRowsInTheWindow();
    void flowTitlesAndValues_data();
    void flowTitlesAndValues();
    void flowProxyOrders_data();
    void flowProxyOrders();
    void qualityTexts_data();
    void qualityTexts();
    void qualityMethodFilter_data();
    void qualityMethodFilter();
    void qualityProxyOrders();
    void editsRefusedBeforeSending_data();
    void editsRefusedBeforeSending();
};

void TestSWTableModels::flowRowsInTheWindow_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<int>("flowType");
    QTest::addColumn<QList<int>>("ids");
    // Record 3 is the flagged one, so it is listed only with right 14. Records 5 and 7 lie outside
    // the window and 6 has another flow type.
    QTest::newRow("stream flow, no right 14") << QList<int>{} << 1 << QList<int>{1, 2, 4};
    QTest::newRow("stream flow, right 14") << QList<int>{14} << 1 << QList<int>{1, 2, 3, 4};
    QTest::newRow("effluent") << QList<int>{14} << 2 << QList<int>{6};
    // Type 0 matches none of the records, so the table is empty.
    QTest::newRow("no flow type") << QList<int>{14} << 0 << QList<int>{};
}

void TestSWTableModels::flowRowsInTheWindow()
{
    QFETCH(QList<int>, rights);
    QFETCH(int, flowType);
    QFETCH(QList<int>, ids);
    Wells wells;
    Lists lists;
    wells.rights = rights;
    auto data = QSharedPointer<DBSWFlowData>::create(60, 19, 16);
    data->StationID = 60;
    // Both window ends are listed; a second before and after are not.
    data->Records = {Flow(1, 1, Ms(QDate(2021, 1, 1)), 10), Flow(2, 1, Ms(QDate(2021, 1, 31)), 11),
                     Flow(3, 1, Ms(QDate(2021, 1, 10)), 12, 1), Flow(4, 1, Ms(QDate(2021, 1, 12)), 13),
                     Flow(5, 1, Ms(QDate(2021, 1, 1)) - 1000, 14), Flow(7, 1, Ms(QDate(2021, 1, 31)) + 1000, 15),
                     Flow(6, 2, Ms(QDate(2021, 1, 5)), 16)};
    QMFlowModel model;
    // Watches the model from before the load, so a faulty reset or index fails the test even for
    // an empty table.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetFlowType(flowType);
    model.LoadRecords(data, Window());
    // Column 7 holds the flow's ID. The comparison covers the order as well as the choice of rows.
    QCOMPARE(Column(model, 7), ids);
    QCOMPARE(model.columnCount(), 8);
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Measurement Type"));
    // An invalid QVariant: the table gives its rows no header text.
    QCOMPARE(model.headerData(0, Qt::Vertical, Qt::DisplayRole), QVariant());
}

void TestSWTableModels::flowTitlesAndValues_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<int>("flowType");
    QTest::addColumn<int>("storedUnit");
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("converted");
    // Stored and wanted unit are the same here, so the factor is 1, and this still counts as
    // converted.
    QTest::newRow("cfs as stored") << 1 << 1 << 16 << "Flow Rate [cfs]" << 100.0 << true;
    // 100 times 0.0283168 gives 2.83168. Under unit system 2 both flow types are shown in m^3/sec.
    QTest::newRow("cfs to m^3/sec") << 2 << 1 << 16 << "Flow Rate [m^3/sec]" << 2.83168 << true;
    // Under unit system 1 effluent is shown in MGD: 100 times 0.646317 gives 64.6317.
    QTest::newRow("effluent cfs to MGD") << 1 << 2 << 16 << "Flow Rate [MGD]" << 64.6317 << true;
    QTest::newRow("effluent stored in MGD") << 1 << 2 << 19 << "Flow Rate [MGD]" << 100.0 << true;
    QTest::newRow("effluent cfs to m^3/sec") << 2 << 2 << 16 << "Flow Rate [m^3/sec]" << 2.83168 << true;
    // The station's own unit, as the chart and the report convert it; a
    // pair the table lacks leaves the values as stored.
    QTest::newRow("MGD to m^3/sec lacking") << 2 << 2 << 19 << "Flow Rate [m^3/sec]" << 100.0 << false;
}

void TestSWTableModels::flowTitlesAndValues()
{
    QFETCH(int, unitSystem);
    QFETCH(int, flowType);
    QFETCH(int, storedUnit);
    QFETCH(QString, title);
    QFETCH(double, value);
    QFETCH(bool, converted);
    Wells wells;
    Lists lists;
    wells.unitSystem = unitSystem;
    // The stored unit is passed for both unit arguments, so the result does not depend on which of
    // them the flow type selects.
    auto data = QSharedPointer<DBSWFlowData>::create(60, storedUnit, storedUnit);
    data->Records = {Flow(1, flowType, Ms(QDate(2021, 1, 2)), 100)};
    QMFlowModel model;
    model.SetFlowType(flowType);
    model.LoadRecords(data, Window());
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), title);
    QCOMPARE(model.rowCount(), 1);
    // The value is a floating-point product, so it is compared within a tolerance.
    QVERIFY(qAbs(model.index(0, 1).data(Qt::EditRole).toDouble() - value) < 1e-9);
    QCOMPARE(model.UnitsConverted(), converted);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Gauge"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("01/02/2021 00:00:00"));
    // The factor is 1 in two cases: no conversion was found, or the unit was already right. For
    // 2.83168 both parts on the right are false, so the factor must differ from 1.
    QCOMPARE(QMFlowModel::UnitFactor(*data, flowType) == 1.0, !converted || value == 100.0);
}

void TestSWTableModels::flowProxyOrders_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("ascending");
    // Doc No: text that is not a number counts 0, so "A7" and "" come
    // first (in their stable order), then 3 before 12.
    QTest::newRow("Doc No") << 3 << QList<int>{2, 4, 3, 1};
    // IDs 1 to 4 are dated 9, 8, 7 and 6 January, so the oldest first is the reverse of the IDs.
    QTest::newRow("Date/Time") << 0 << QList<int>{4, 3, 2, 1};
    // By number the flows run 1.5, 9, 10, 100. Sorted as text, 9 would come last, which would give
    // another order of IDs.
    QTest::newRow("Flow") << 1 << QList<int>{2, 1, 4, 3};
    QTest::newRow("FlowID") << 7 << QList<int>{1, 2, 3, 4};
}

void TestSWTableModels::flowProxyOrders()
{
    QFETCH(int, column);
    QFETCH(QList<int>, ascending);
    Wells wells;
    Lists lists;
    auto data = QSharedPointer<DBSWFlowData>::create(60, 16, 16);
    data->Records = {Flow(1, 1, Ms(QDate(2021, 1, 9)), 9, 0, "12"), Flow(2, 1, Ms(QDate(2021, 1, 8)), 1.5, 0, "A7"),
                     Flow(3, 1, Ms(QDate(2021, 1, 7)), 100, 0, "3"), Flow(4, 1, Ms(QDate(2021, 1, 6)), 10, 0, "")};
    QMFlowModel model;
    model.SetFlowType(1);
    model.LoadRecords(data, Window());
    XQMFlowProxyModel proxy;
    // The proxy sorts the loaded model and leaves its rows in place, so both sorts below start
    // from the same source order.
    proxy.setSourceModel(&model);
    proxy.sort(column, Qt::AscendingOrder);
    QCOMPARE(Column(proxy, 7), ascending);
    proxy.sort(column, Qt::DescendingOrder);
    QList<int> descending = Column(proxy, 7);
    // With distinct keys, the descending order read backwards must equal the ascending one.
    std::reverse(descending.begin(), descending.end());
    // For Doc No the descending order is 1, 3, 2, 4, or 4, 2, 3, 1 read backwards. The equal keys
    // 2 and 4 do not swap with the direction, so only the last two entries, 3 and 1, can be
    // compared.
    if (column != 3) // equal keys keep their order both ways
        QCOMPARE(descending, ascending);
    else
        QCOMPARE(descending.mid(2), ascending.mid(2));
}

void TestSWTableModels::qualityTexts_data()
{
    QTest::addColumn<double>("result");
    QTest::addColumn<int>("qualifier");
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QString>("qualifierText");
    QTest::addColumn<QString>("limitText");
    QTest::newRow("rounded to 3 decimals") << 0.12345 << 0 << 0.5 << "0.123" << "" << "0.5";
    // Three decimals would need ten digits here; the limit of nine significant digits cuts the
    // text to two decimals.
    QTest::newRow("nine significant digits") << 1234567.891 << 0 << -999999.0 << "1234567.89" << "" << "";
    // A missing result shows the qualifier's long name in its own column, while the qualifier
    // column shows the short one.
    QTest::newRow("missing with a qualifier") << -999999.0 << 1 << 0.1234 << "Not Detected" << "ND" << "0.123";
    QTest::newRow("missing without a qualifier") << -999999.0 << 0 << -999999.0 << "" << "" << "";
    // Qualifier 9 has no entry in Lists, so its text is empty and the result itself is still
    // shown.
    QTest::newRow("qualifier not in the list") << 4.0 << 9 << -999999.0 << "4" << "" << "";
}

void TestSWTableModels::qualityTexts()
{
    QFETCH(double, result);
    QFETCH(int, qualifier);
    QFETCH(double, limit);
    QFETCH(QString, resultText);
    QFETCH(QString, qualifierText);
    QFETCH(QString, limitText);
    Wells wells;
    Lists lists;
    auto data = QSharedPointer<DBSWQData>::create(60, 1);
    data->Records = {Result(5, Ms(QDate(2021, 1, 3)), result, "2", qualifier, limit)};
    QMSWQModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    chartOptions options = Window();
    // Item "0" selects all methods; the record uses method "2", which must not be filtered out
    // here.
    options.itemId = QStringLiteral("0");
    model.LoadRecords(data, options);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 1).data().toString(), resultText);
    QCOMPARE(model.index(0, 3).data().toString(), qualifierText);
    QCOMPARE(model.index(0, 2).data().toString(), limitText);
    // The edit role gives the unrounded number, and -999999 where the shown text is empty or a
    // qualifier name. Sorting by value needs this.
    QCOMPARE(model.index(0, 1).data(Qt::EditRole).toDouble(), result);
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("mg/L"));
    QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("Field"));
    QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("EPA 353"));
    QCOMPARE(model.headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Doc_No"));
}

void TestSWTableModels::qualityMethodFilter_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("all methods") << "0" << QList<int>{14} << QList<int>{1, 2, 3, 4};
    // Records 2, 4 and 5 use method 2, but 5 is dated 5 February and falls outside the window.
    QTest::newRow("method 2") << "2" << QList<int>{14} << QList<int>{2, 4};
    // Record 4 is flagged, so it drops out as well and only 2 is left.
    QTest::newRow("method 2 without right 14") << "2" << QList<int>{} << QList<int>{2};
}

void TestSWTableModels::qualityMethodFilter()
{
    QFETCH(QString, method);
    QFETCH(QList<int>, rights);
    QFETCH(QList<int>, ids);
    Wells wells;
    Lists lists;
    wells.rights = rights;
    auto data = QSharedPointer<DBSWQData>::create(60, 1);
    data->Records = {Result(1, Ms(QDate(2021, 1, 1)), 1, "1"), Result(2, Ms(QDate(2021, 1, 31)), 2, "2"),
                     Result(3, Ms(QDate(2021, 1, 4)), 3, "1"), Result(4, Ms(QDate(2021, 1, 5)), 4, "2"),
                     Result(5, Ms(QDate(2021, 2, 5)), 5, "2")};
    // Index 3 is the record with ID 4.
    data->Records[3].IsDubious = 1;
    chartOptions options = Window();
    options.itemId = method;
    QMSWQModel model;
    model.LoadRecords(data, options);
    QCOMPARE(Column(model, 11), ids);
}

void TestSWTableModels::qualityProxyOrders()
{
    Wells wells;
    Lists lists;
    auto data = QSharedPointer<DBSWQData>::create(60, 1);
    // The three dates, results and document numbers are ordered differently from the IDs, so an
    // unsorted table would fail each comparison below.
    data->Records = {Result(1, Ms(QDate(2021, 1, 3)), 5), Result(2, Ms(QDate(2021, 1, 2)), -999999),
                     Result(3, Ms(QDate(2021, 1, 1)), 0.5)};
    data->Records[0].DocNo = QStringLiteral("20");
    data->Records[1].DocNo = QStringLiteral("x");
    data->Records[2].DocNo = QStringLiteral("3");
    chartOptions options = Window();
    options.itemId = QStringLiteral("0");
    QMSWQModel model;
    model.LoadRecords(data, options);
    XQMSWQProxyModel proxy;
    proxy.setSourceModel(&model);
    // A missing result sorts first; numbers by value.
    proxy.sort(1, Qt::AscendingOrder);
    // The missing result of record 2 sorts as -999999, ahead of 0.5 and 5.
    QCOMPARE(Column(proxy, 11), (QList<int>{2, 3, 1}));
    proxy.sort(7, Qt::AscendingOrder);
    // "x" is not a number and counts as 0, followed by 3 and 20. As text, "20" would come before
    // "3" and "x" last.
    QCOMPARE(Column(proxy, 11), (QList<int>{2, 3, 1}));
    proxy.sort(0, Qt::AscendingOrder);
    // The dates give an order unlike the two before it, so a sort that did nothing would be
    // noticed.
    QCOMPARE(Column(proxy, 11), (QList<int>{3, 2, 1}));
}

void TestSWTableModels::editsRefusedBeforeSending_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("answer");
    QTest::newRow("without right 14") << QList<int>{} << 5 << int(Qt::CheckStateRole) << false;
    // The column and the right are correct here, but the flag is changed only through the
    // check-state role.
    QTest::newRow("another role") << QList<int>{14} << 5 << int(Qt::EditRole) << false;
    // A true answer does not mean that something was edited: for this column the model answers
    // true, yet record, flag and signals must stay as they were.
    QTest::newRow("another column") << QList<int>{14} << 6 << int(Qt::CheckStateRole) << true;
}

void TestSWTableModels::editsRefusedBeforeSending()
{
    QFETCH(QList<int>, rights);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(bool, answer);
    Wells wells;
    Lists lists;
    wells.rights = rights;
    // No service runs: anything sent would fail the test through its message.
    auto data = QSharedPointer<DBSWFlowData>::create(60, 16, 16);
    data->Records = {Flow(1, 1, Ms(QDate(2021, 1, 2)), 100)};
    QMFlowModel model;
    model.SetFlowType(1);
    model.LoadRecords(data, Window());
    QSignalSpy changed(&model, &XBaseTableModel::TimeSeriesDataChanged);
    qmxtest::MessageCapture messages;
    // The answer depends on the row, but the checks after it are the same for all three: no
    // message, no signal and no change.
    QCOMPARE(model.setData(model.index(0, column), Qt::Checked, role), answer);
    QVERIFY(messages.Messages().isEmpty());
    QCOMPARE(changed.count(), 0);
    // data is the object the model loaded, so a change made by the model would be visible here.
    QCOMPARE(data->Records.first().IsDubious, 0);
    QCOMPARE(model.index(0, 5).data(Qt::EditRole).toInt(), 0);
    // The check box can be used only with right 14, so the view and setData follow the same rule.
    QCOMPARE(model.flags(model.index(0, 5)).testFlag(Qt::ItemIsUserCheckable), rights.contains(14));
}

QMX_TEST_MAIN(TestSWTableModels)
#include "tst_swtablemodels.moc"
