// The surface-water chart window over a demo collection of the local data
// service: the default stack and the station table, titles by unit system,
// a parameter chart added through the dialog with its threshold line,
// picks of unselected and selected stations, the method box and the
// dubious box, two parameter charts of different analytes while a viewer
// holds another retriever, a saved stack reopened, and a removal that drops
// the cached data.
#include "layers/multicharts/quillmeresurfacewatercharts.h"

#include "../groundwater/groundwaterfixture.h"
#include "charts/tableviewdialog.h"
#include "layers/multicharts/addsurfacewaterchart.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/zswstationdata.h"
#include "service/dbswflowdata.h"
#include "service/dbswqdata.h"
#include "sitechartsfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableView>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidgetItem>

#include <memory>

namespace {

using sitecharts::ChartNamed;
using sitecharts::PointCount;
using sitecharts::RowOf;

// The service user, the wells state's userID and the rights list in init() all take this one id,
// so they describe the same user.
const int kDemo = 2;
// Analyte ids are strings here because the dialog's findData, AddWaterParameterChart and
// GetSWQData take them that way; the loaded DBSWQData reports the same id as a number, 25 or 49.
const QString kNitrate = QStringLiteral("25");
const QString kChloride = QStringLiteral("49");

// Makes itself the installed XSurfaceWaterState for as long as it lives and puts the former one
// back when destroyed. Instances must therefore end in the reverse order of their creation, or a
// dead state could be reinstalled.
class SurfaceWaterState : public XSurfaceWaterState
{
public:
    SurfaceWaterState() { m_previous = XSurfaceWaterState::Install(this); }
    ~SurfaceWaterState() override { XSurfaceWaterState::Install(m_previous); }

private:
    XSurfaceWaterState* m_previous = nullptr;
};

// Walks the columns of the table's model from left to right, so the result is ascending and can be
// compared with a literal such as {5, 7}. The view must already have a model, which means
// DisplayData has to run for the chart first.
QList<int> HiddenColumns(XChart* chart)
{
    QList<int> hidden;
    QTableView* view = chart->DataTableDialog()->tableView;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->isColumnHidden(c))
            hidden << c;
    return hidden;
}

} // namespace

// The service and the chart lookups last for the whole test case, while the user, the wells state
// and the surface water lists are rebuilt by init() for each test. A test may change rights, unit
// system or lists without affecting the next one.
class TestQuillmereSurfaceWaterCharts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void defaultStackAndTable();
    void flowTitles_data();
    void flowTitles();
    void parameterChartThroughDialog();
    void picksOfUnselectedAndSelectedStations();
    void methodAndDubiousBoxes();
    void reloadKeepsOtherRetrievers();
    void savedStackComesBackByKind();
    void removeWithAndWithoutDroppingData();
    void dataTables_data();
    void dataTables();
    void flagEditRedrawsTheStation();

private:
    // Returns null when loading fails, so each caller checks the result before using it. The
    // caller owns the collection and the windows get only a raw pointer, so it has to be declared
    // before the window to be destroyed after it.
    std::unique_ptr<ZSWStationData> Collection();
    void Show(QuillmereSurfaceWaterCharts& window) { sitecharts::Show(window); }
    void Save(QuillmereSurfaceWaterCharts& window, const QString& name) { sitecharts::SaveCharts(window, name); }

    sitecharts::DemoService m_service;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<gwtest::WellsState> m_wells;
    std::unique_ptr<SurfaceWaterState> m_lists;
    std::unique_ptr<sitecharts::ChartLookups> m_lookups;
};

void TestQuillmereSurfaceWaterCharts::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    QString output;
    QVERIFY2(m_service.Start(&output), qPrintable(output));
    // The keys are method ids. Key 5 is the one that the tests look up in the method box with
    // findData.
    m_lookups = std::make_unique<sitecharts::ChartLookups>(
        QMap<QString, QString>{{"0", "All"}, {"1", "EPA 300.0 (ion chromatography)"}, {"5", "EPA 524.2 (GC/MS)"}});
}

void TestQuillmereSurfaceWaterCharts::cleanupTestCase()
{
    // Undone in the reverse order of initTestCase(): the lookups go while the service is still
    // running.
    m_lookups.reset();
    m_service.Stop();
}

// Qt Test calls this before each test function and also before each data row, so every row of
// flowTitles and dataTables starts from fresh states.
void TestQuillmereSurfaceWaterCharts::init()
{
    m_wells = std::make_unique<gwtest::WellsState>();
    // The same factor that flowTitles expects for unit system 2: 43 cfs becomes 43 * 0.0283168 =
    // 1.2176224 m^3/sec.
    m_wells->unitConversion.insert(qMakePair(16, 81), 0.0283168);
    m_wells->unitConversion.insert(qMakePair(19, 81), 0.0438126);
    m_lists = std::make_unique<SurfaceWaterState>();
    m_user = std::make_unique<qmxtest::ServiceUser>(m_service.client.get(), kDemo);
    m_wells->userID = kDemo;
    // These are the rights the demo user really has; tests that depend on right 14 remove it first
    // and then add it as needed.
    m_wells->rights << sitecharts::UserRights(kDemo);
    m_wells->stationGroups.Add("1", "Gaging");
    m_wells->stationTypes.Add("1", "Stream");
    m_wells->countyNames.insert("1", "Yolo, CA");
    m_lists->analytes = sitecharts::ProjectAnalytes();
    // The two lists work as a chain: an analyte name gives a unit id, and the next list turns that
    // id into an abbreviation, as in the axis label "Nitrate as N [mg/L]".
    m_lists->lists[XSurfaceWaterState::AnalyteUnitIds] = sitecharts::Lookup("select Name, UnitID from Analyte");
    m_lists->lists[XSurfaceWaterState::WQUnits] = sitecharts::Lookup("select UnitID, Abbreviation from Unit");
    // A failed check in init() makes Qt Test skip the test function, so a lookup that came back
    // nearly empty shows up here and not as a puzzling chart error later.
    QVERIFY(m_lists->analytes.size() > 5);
}

// Runs after failed tests too. A test that returns early can leave its WhenShown callback armed,
// and that callback refers to locals that are gone, so it is disarmed before anything else.
void TestQuillmereSurfaceWaterCharts::cleanup()
{
    qmxtest::DisarmWhenShown();
    // The reverse of the order in init(); resetting m_lists also puts the previously installed
    // surface water state back.
    m_user.reset();
    m_lists.reset();
    m_wells.reset();
}

// Stations 2511 and 2512 selected (red, green), 2513 shown but not selected.
std::unique_ptr<ZSWStationData> TestQuillmereSurfaceWaterCharts::Collection()
{
    auto data = std::make_unique<ZSWStationData>();
    const QStringList ids = {"2511", "2512", "2513"};
    // Either step can fail: reading the station records from the service, or preparing the three
    // sites for charting in the order of ids. Both end in a null collection.
    if (!data->LoadStationRecords(ids) || !sitecharts::ChartThreeSites(data->stations, ids))
        return nullptr;
    return data;
}

void TestQuillmereSurfaceWaterCharts::defaultStackAndTable()
{
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    // A reference into the collection, so the ids set below change the very record that the window
    // reads. They are set before the window is built so that its table shows them.
    SWStationData& first = data->stations["2511"];
    first.StationGroupID = 1;
    first.StationTypeID = 0;
    first.CountyID = 1;
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    Show(window);
    QCOMPARE(window.Charts().size(), 1);
    XChart* discharge = window.Charts().first();
    QCOMPARE(discharge->objectName(), QStringLiteral("DischargeChart"));
    QCOMPARE(discharge->customPlot->yAxis->label(), QStringLiteral("Stream Flow Rate [cfs]"));
    // 20 stream flows at each selected station, the dubious one left out.
    QCOMPARE(PointCount(discharge, "2511"), 19);
    QCOMPARE(PointCount(discharge, "2512"), 20);
    // PointCount gives -1 for a station without a curve on the chart; 2513 has none here because
    // it is not selected.
    QCOMPARE(PointCount(discharge, "2513"), -1);
    QCOMPARE(discharge->FindGraph("2511")->pen().color(), QColor(Qt::red));
    // The value axis has to cover both curves, not only the one drawn last. getValueRange reports
    // through found whether the curve had any values at all, so an empty curve fails too.
    const QCPRange y = discharge->customPlot->yAxis->range();
    for (const char* id : {"2511", "2512"}) {
        bool found = false;
        const QCPRange values = discharge->FindGraph(id)->getValueRange(found);
        QVERIFY(found && y.lower <= values.lower && values.upper <= y.upper);
    }
    QTableWidget* table = window.m_ControlTable;
    // One row for each selected station; 2513 gets none.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 10);
    // The row is looked up by station id, so the checks do not depend on the order of the table.
    const int row = RowOf(window, "2511");
    QVERIFY(row >= 0);
    QCOMPARE(table->item(row, 4)->text(), first.Name);
    // section('.', 1) gives everything after the first point, so columns 5 and 6 must show exactly
    // six decimals: 38.500000 would give 500000, of size 6.
    QCOMPARE(table->item(row, 5)->text().section('.', 1).size(), 6);
    QCOMPARE(table->item(row, 6)->text().section('.', 1).size(), 6);
    QCOMPARE(table->item(row, 7)->text(), QStringLiteral("Gaging"));
    // Type id 0 has no entry in stationTypes, which init() fills with "1" only, so the cell stays
    // empty instead of showing a number.
    QCOMPARE(table->item(row, 8)->text(), QString());
    QCOMPARE(table->item(row, 9)->text(), QStringLiteral("Yolo, CA"));
    Save(window, QStringLiteral("swcharts_default_stack.png"));
}

void TestQuillmereSurfaceWaterCharts::flowTitles_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("discharge");
    QTest::addColumn<QString>("effluent");
    // The multiplier from the stored cfs value to the plotted one: 1.0 leaves it alone, 0.0283168
    // turns it into m^3/sec.
    QTest::addColumn<double>("factor");
    QTest::newRow("system 1") << 1 << "Stream Flow Rate [cfs]" << "Effluent Flow Rate [MGD]" << 1.0;
    QTest::newRow("system 2") << 2 << "Stream Flow Rate [m^3/sec]" << "Effluent Flow Rate [m^3/sec]" << 0.0283168;
}

void TestQuillmereSurfaceWaterCharts::flowTitles()
{
    QFETCH(int, unitSystem);
    QFETCH(QString, discharge);
    QFETCH(QString, effluent);
    QFETCH(double, factor);
    // Set before the window is built, so that both the axis titles and the plotted values come out
    // in this unit system.
    m_wells->unitSystem = unitSystem;
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    Show(window);
    // The argument is the place in the stack: 1 puts the chart directly below the discharge chart,
    // which stays first.
    XChart* effluentChart = window.AddEffluentChart(1);
    QCOMPARE(window.Charts().first()->customPlot->yAxis->label(), discharge);
    QCOMPARE(effluentChart->objectName(), QStringLiteral("EffluentChart"));
    QCOMPARE(effluentChart->customPlot->yAxis->label(), effluent);
    // 10 effluent records at 2511, one dubious; 2512 has none.
    QCOMPARE(PointCount(effluentChart, "2511"), 9);
    QCOMPARE(PointCount(effluentChart, "2512"), -1);
    // The first stream flow of 2511 is 43 cfs.
    const QVector<QPointF> flows = window.GetStreamFlowPoints("2511");
    // Checked before first() is called, which must not be used on an empty vector.
    QVERIFY(!flows.isEmpty());
    QVERIFY(qAbs(flows.first().y() - 43.0 * factor) < 1e-9);
    Save(window, QStringLiteral("swcharts_flows_system%1.png").arg(unitSystem));
}

void TestQuillmereSurfaceWaterCharts::parameterChartThroughDialog()
{
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    Show(window);
    // AddChartBelow places the new chart relative to the current one, so a current chart is set
    // first; the new chart is then expected at index 1.
    window.SetCurrentChart(window.Charts().first());
    QString prefix;
    bool listed = false;
    // Armed before AddChartBelow because the dialog opens inside that call. The callback drives
    // the dialog and leaves its finding in listed, which is checked once the call has returned.
    qmxtest::WhenShown<AddSurfaceWaterChart>([&](AddSurfaceWaterChart* dialog) {
        dialog->cbChartType->setCurrentIndex(2);
        const int index = dialog->cbAnalyte->findData(kNitrate);
        listed = index >= 0;
        // A QVERIFY in here would only leave the callback and keep the dialog open, so the dialog
        // is rejected and the failure is reported after AddChartBelow.
        if (!listed) {
            dialog->reject();
            return;
        }
        dialog->cbAnalyte->setCurrentIndex(index);
        dialog->pbOK->click();
    });
    window.AddChartBelow();
    QVERIFY2(listed, "nitrate, sampled at the stations, is offered");
    const QList<XChart*> stacked = window.StackedCharts();
    QCOMPARE(stacked.size(), 2);
    XChart* nitrate = stacked.at(1);
    QCOMPARE(nitrate->objectName(), QStringLiteral("SWQChart"));
    QCOMPARE(nitrate->GetAnalyteId(), kNitrate);
    QCOMPARE(nitrate->customPlot->yAxis->label(), QStringLiteral("Nitrate as N [mg/L]"));
    // 2511: 6.5, -999999 (at 0), 11.25 and 8.75; the dubious 14 left out.
    QCOMPARE(PointCount(nitrate, "2511"), 4);
    QCOMPARE(PointCount(nitrate, "2512"), 2);
    bool found = false;
    // The lowest value is 0, which shows that the -999999 record is drawn at 0 and does not drag
    // the curve down to its raw value.
    QCOMPARE(nitrate->FindGraph("2511")->getValueRange(found).lower, 0.0);
    // The threshold comes with the analyte: nothing in the test sets the value 10 or the label
    // MCL.
    QCOMPARE(nitrate->threshold, 10.0);
    QVERIFY(nitrate->ThresholdLine());
    QCOMPARE(nitrate->ThresholdLabel()->text(), QStringLiteral("MCL"));
    Save(window, QStringLiteral("swcharts_parameter_chart.png"));
}

// Follows station 2513 from a picked but unselected station, with a transient curve, to a selected
// one with its own curve.
void TestQuillmereSurfaceWaterCharts::picksOfUnselectedAndSelectedStations()
{
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    Show(window);
    XChart* effluent = window.AddEffluentChart(1);
    XChart* discharge = ChartNamed(window, "DischargeChart");
    // 2513 has effluent only: a black transient curve there.
    window.StationPickedSlot(2513);
    QCOMPARE(window.CurrentSiteId(), QStringLiteral("2513"));
    QVERIFY(effluent->FindGraph("2513"));
    QCOMPARE(effluent->FindGraph("2513")->pen().color(), QColor(Qt::black));
    // The chart's graph member points at the transient curve while there is one.
    QCOMPARE(effluent->graph, effluent->FindGraph("2513"));
    // 2513 has no stream flow, so the pick adds no curve to the discharge chart.
    QVERIFY(!discharge->FindGraph("2513"));
    Save(window, QStringLiteral("swcharts_unselected_pick.png"));
    window.StationPickedSlot(2511);
    // Picking another station takes the transient curve away; as 2511 is selected and has a row,
    // that row becomes the current one.
    QVERIFY(!effluent->FindGraph("2513"));
    QCOMPARE(window.m_ControlTable->currentRow(), RowOf(window, "2511"));
    // Picked again, then selected: its own colour.
    window.StationPickedSlot(2513);
    // The collection's flag is set first, then AddStation charts the station and returns true
    // because it was not charted yet.
    data->stations["2513"].IsSelected = true;
    QVERIFY(window.AddStation("2513"));
    QCOMPARE(effluent->FindGraph("2513")->pen().color(), QColor(Qt::blue));
    // The transient curve has given way to the station's own, so the pointer is null and no longer
    // refers to 2513.
    QVERIFY(!effluent->graph);
    // Adding a station that is already charted is refused with false, as is an id the collection
    // lacks further down.
    QVERIFY(!window.AddStation("2513"));
    // A station the collection lacks changes nothing.
    window.StationPickedSlot(987654);
    QCOMPARE(window.CurrentSiteId(), QStringLiteral("2513"));
    QVERIFY(!window.AddStation("987654"));
}

void TestQuillmereSurfaceWaterCharts::methodAndDubiousBoxes()
{
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    Show(window);
    XChart* nitrate = window.AddWaterParameterChart(1, kNitrate);
    QComboBox* methods = nitrate->cbMeasurementMethod;
    QVERIFY(methods);
    // The method is found by its id and not by its position in the box. Changing the index redraws
    // the chart at once, so the counts can be checked on the next lines.
    methods->setCurrentIndex(methods->findData(QStringLiteral("5")));
    // Method 5 only: 11.25 and 8.75 at 2511, 9.5 at 2513 (not charted).
    QCOMPARE(PointCount(nitrate, "2511"), 2);
    // No result of 2512 uses method 5, so its curve is gone altogether (-1) and not just empty.
    QCOMPARE(PointCount(nitrate, "2512"), -1);
    XChart* discharge = ChartNamed(window, "DischargeChart");
    // The method box belongs to the nitrate chart; the discharge chart keeps its 19 points.
    QCOMPARE(PointCount(discharge, "2511"), 19);
    // click() is used because it emits clicked as a user's click does, which setChecked would not.
    // The one dubious flow comes in, 19 to 20, and the second click takes it out again.
    window.cbShowDubiousData->click();
    QCOMPARE(PointCount(discharge, "2511"), 20);
    // The setting is kept in the collection, not only in the window.
    QVERIFY(data->chartShowDubious);
    window.cbShowDubiousData->click();
    QCOMPARE(PointCount(discharge, "2511"), 19);
}

// Two parameter charts and an outside holder use different analytes of one station. Reloading must
// not turn a retriever that someone holds into one for another analyte.
void TestQuillmereSurfaceWaterCharts::reloadKeepsOtherRetrievers()
{
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    // A viewer holds the chloride results of 2511.
    const QSharedPointer<DBSWQData> viewer = data->GetSWQData("2511", kChloride, false);
    QVERIFY(viewer);
    QCOMPARE(viewer->Records.size(), 2);
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    Show(window);
    XChart* nitrate = window.AddWaterParameterChart(1, kNitrate);
    XChart* chloride = window.AddWaterParameterChart(2, kChloride);
    QCOMPARE(PointCount(nitrate, "2511"), 4);
    QCOMPARE(PointCount(chloride, "2511"), 2);
    // Reloads 2511 in both parameter charts; each has to come back with its own analyte's points,
    // 4 for nitrate and 2 for chloride.
    window.UpdateSWQCharts(2511);
    QCOMPARE(PointCount(nitrate, "2511"), 4);
    QCOMPARE(PointCount(chloride, "2511"), 2);
    // The viewer's retriever must still be for chloride with both its records, although nitrate
    // was loaded for the same station in between.
    QCOMPARE(viewer->AnalyteID, 49);
    QCOMPARE(viewer->Records.size(), 2);
    // Whatever the window reloaded last, a call for chloride gets chloride.
    QCOMPARE(data->GetSWQData("2511", kChloride, false)->AnalyteID, 49);
    // Asking for the other analyte straight afterwards shows that the answer follows the argument
    // and not the last load.
    QCOMPARE(data->GetSWQData("2511", kNitrate, false)->AnalyteID, 25);
    Save(window, QStringLiteral("swcharts_two_parameters.png"));
}

void TestQuillmereSurfaceWaterCharts::savedStackComesBackByKind()
{
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    {
        // The first window lives in its own scope, so it is gone before the second opens. Only
        // what accept() stored in the collection's chartList can carry the stack over.
        QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
        Show(window);
        window.AddEffluentChart(1);
        XChart* nitrate = window.AddWaterParameterChart(2, kNitrate);
        nitrate->cbMeasurementMethod->setCurrentIndex(nitrate->cbMeasurementMethod->findData(QStringLiteral("5")));
        window.accept();
    }
    QCOMPARE(data->chartList.size(), 3);
    // An entry of a kind the window does not build is put in the middle of the list. Of the four
    // entries, three charts must come back, in their old order.
    ComboChart unknown;
    unknown.chartType = 2;
    data->chartList.insert(1, unknown);
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    Show(window);
    QStringList names;
    for (XChart* chart : window.StackedCharts())
        names << chart->objectName();
    QCOMPARE(names, (QStringList{"DischargeChart", "EffluentChart", "SWQChart"}));
    XChart* nitrate = window.StackedCharts().at(2);
    QCOMPARE(nitrate->GetAnalyteId(), kNitrate);
    QCOMPARE(nitrate->GetMeasurementMethodId(), QStringLiteral("5"));
    QCOMPARE(nitrate->threshold, 10.0);
    // Two points instead of four: the restored method also filters the data and is not merely
    // shown in the box.
    QCOMPARE(PointCount(nitrate, "2511"), 2);
}

void TestQuillmereSurfaceWaterCharts::removeWithAndWithoutDroppingData()
{
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    Show(window);
    XChart* discharge = window.Charts().first();
    // A second owner of the flow data, taken before the removals, to show that dropping the cache
    // entry does not empty the object for others.
    const QSharedPointer<DBSWFlowData> held = data->GetFlowData("2511");
    QVERIFY(data->flowCache.contains("2511"));
    // Without the drop argument only the curve goes; the cached flow data of 2512 stays. With
    // true, as for 2511 below, the cache entry goes as well.
    window.RemoveStations({"2512"});
    QVERIFY(!discharge->FindGraph("2512"));
    QVERIFY(data->flowCache.contains("2512"));
    window.RemoveStation("2511", true);
    QVERIFY(!discharge->FindGraph("2511"));
    QVERIFY(!data->flowCache.contains("2511"));
    // Both selected stations have been removed, so no row is left.
    QCOMPARE(window.m_ControlTable->rowCount(), 0);
    // The retriever someone else holds keeps its records.
    QVERIFY(held->Records.size() >= 20);
}

// The moc output needs only the class declaration above, so test functions may still be defined
// below this point.
QTEST_MAIN(TestQuillmereSurfaceWaterCharts)
#include "tst_quillmeresurfacewatercharts.moc"

void TestQuillmereSurfaceWaterCharts::dataTables_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("station");
    QTest::addColumn<bool>("dubiousRight");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("demoPeriod");
    QTest::addColumn<int>("rows");
    // The enum values are copied into ints because the kind column is declared as int.
    const int wq = QuillmereSurfaceWaterCharts::WaterParameterChart;
    const int flow = QuillmereSurfaceWaterCharts::DischargeChart;
    const int effluent = QuillmereSurfaceWaterCharts::EffluentChart;
    const QString discharge = QStringLiteral("Streamflow/Discharge Data");
    const QString parameter = QStringLiteral("Surface Water Parameter");
    // The demo's records of 2511 to 2513 lie in the default period: 20
    // stream flows and 5 nitrate results at 2511 (one dubious each), 10
    // effluent records at 2513.
    QTest::newRow("discharge, right 14") << flow << 2511 << true << QList<int>{7} << discharge << true << 20;
    QTest::newRow("discharge") << flow << 2511 << false << QList<int>{5, 7} << discharge << true << 19;
    // The summer rows use June to August 2022, where the demo has no records: the table still
    // opens with its title and hidden columns, but with 0 rows.
    QTest::newRow("discharge, summer") << flow << 2511 << true << QList<int>{7} << discharge << false << 0;
    // Both effluent rows expect 10 records, so at 2513 the right changes only the hidden columns.
    QTest::newRow("effluent") << effluent << 2513 << false << QList<int>{5, 7} << "Effluent Data" << true << 10;
    QTest::newRow("effluent, right 14") << effluent << 2513 << true << QList<int>{7} << "Effluent Data" << true << 10;
    // Five rows are the four charted nitrate results plus the dubious 14; for this kind the
    // dubious column is 9.
    QTest::newRow("parameter, right 14") << wq << 2511 << true << QList<int>{11} << parameter << true << 5;
    QTest::newRow("parameter") << wq << 2511 << false << QList<int>{9, 11} << parameter << true << 4;
    QTest::newRow("parameter, summer") << wq << 2511 << false << QList<int>{9, 11} << parameter << false << 0;
}

void TestQuillmereSurfaceWaterCharts::dataTables()
{
    QFETCH(int, kind);
    QFETCH(int, station);
    QFETCH(bool, dubiousRight);
    QFETCH(QList<int>, hidden);
    QFETCH(QString, title);
    QFETCH(bool, demoPeriod);
    QFETCH(int, rows);
    // The demo user's own rights may already hold 14, so it is removed first and the data row
    // alone decides.
    m_wells->rights.removeAll(14);
    if (dubiousRight)
        m_wells->rights << 14;
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    // The tables list the project period's records, the charts all of them.
    using sitecharts::Period;
    // A named local, so that it lasts through all the DisplayData calls below, and set up before
    // the window is built.
    const Period period(demoPeriod ? Period::DemoStart() : Period::Ms(QDate(2022, 6, 1), QTime(0, 0)),
                        demoPeriod ? Period::DemoEnd() : Period::Ms(QDate(2022, 8, 31), QTime(23, 59, 59)));
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    Show(window);
    // The discharge chart is already in the default stack, so it is looked up; the other two kinds
    // have to be added.
    XChart* chart = kind == QuillmereSurfaceWaterCharts::WaterParameterChart ? window.AddWaterParameterChart(1, kNitrate)
                  : kind == QuillmereSurfaceWaterCharts::EffluentChart   ? window.AddEffluentChart(1)
                                                                         : ChartNamed(window, "DischargeChart");
    QVERIFY(chart);
    {
        // With no station picked, DisplayData must only show a message and leave the table closed.
        // The capture ends with this block, so later messages are not collected.
        const qmxtest::MessageCapture messages;
        window.DisplayData(chart);
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Pick a Station first!")});
        QVERIFY(!chart->DataTableDialog()->isVisible());
    }
    window.StationPickedSlot(station);
    window.DisplayData(chart);
    QTableView* view = chart->DataTableDialog()->tableView;
    QVERIFY(chart->DataTableDialog()->isVisible());
    QCOMPARE(chart->DataTableDialog()->windowTitle(), title);
    // Checked before HiddenColumns is called, as that reads the view's model without testing it.
    QVERIFY(view->model());
    QCOMPARE(view->model()->rowCount(), rows);
    QCOMPARE(HiddenColumns(chart), hidden);
    QString label = QStringLiteral("Station ID = [%1]; Station Name =[%2]")
                        .arg(QString::number(station), data->stations.value(QString::number(station)).Name);
    // Only the parameter table names an analyte; flow and effluent labels end after the station
    // name.
    if (kind == QuillmereSurfaceWaterCharts::WaterParameterChart)
        label += QStringLiteral("; Analyte = [Nitrate as N]");
    QCOMPARE(chart->DataTableDialog()->label->text(), label);
    // Opened again it keeps its model and its columns.
    QAbstractItemModel* model = chart->SourceModel();
    window.DisplayData(chart);
    QCOMPARE(chart->SourceModel(), model);
    QCOMPARE(HiddenColumns(chart), hidden);
    // The name carries kind, right and period, so no data row overwrites the picture of another.
    // save() returns false on failure, which fails the test.
    QVERIFY(chart->DataTableDialog()->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/swcharts_table_") +
                                                  QString::number(kind) + (dubiousRight ? "_r14" : "") +
                                                  (demoPeriod ? ".png" : "_summer.png")));
    chart->DataTableDialog()->hide();
}

void TestQuillmereSurfaceWaterCharts::flagEditRedrawsTheStation()
{
    m_wells->rights.removeAll(14);
    // Right 14 is needed because the test edits the dubious column, which is hidden without it.
    m_wells->rights << 14;
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    // The table lists only records of the project period, so the period must cover the demo's
    // flows for there to be a row to edit.
    const sitecharts::Period period(sitecharts::Period::DemoStart(), sitecharts::Period::DemoEnd());
    QuillmereSurfaceWaterCharts window(nullptr, data.get(), nullptr, Qt::Window);
    Show(window);
    XChart* discharge = ChartNamed(window, "DischargeChart");
    QCOMPARE(PointCount(discharge, "2511"), 19);
    window.StationPickedSlot(2511);
    window.DisplayData(discharge);
    QAbstractItemModel* model = discharge->SourceModel();
    QVERIFY(model);
    const int dubious = 5;
    // Looks for the first row whose dubious cell is empty. Checking a row that is already marked
    // would leave the curve at 19 points and prove nothing.
    int row = 0;
    while (row < model->rowCount() && !model->index(row, dubious).data().toString().isEmpty())
        ++row;
    QVERIFY(row < model->rowCount());
    // Marking a record dubious takes it out of the station's curve.
    QVERIFY(model->setData(model->index(row, dubious), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(PointCount(discharge, "2511"), 18);
    // Unchecking brings the point back, 18 to 19, without reopening the table, and leaves the
    // record as it was found.
    QVERIFY(model->setData(model->index(row, dubious), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(PointCount(discharge, "2511"), 19);
    discharge->DataTableDialog()->hide();
}
