// The groundwater chart window over a demo collection of the local data
// service: the default stack, a quality chart added through the dialog
// (reversed axis, threshold line), picks of selected and unselected wells,
// "On" off and on, the well table's cells, and a saved stack reopened by a
// user without the dubious-data right.
#include "layers/multicharts/quillmeregroundwatercharts.h"

#include "../groundwater/groundwaterfixture.h"
#include "charts/xchart.h"
#include "charts/chartoptions.h"
#include "charts/tableviewdialog.h"
#include "charts/xchartlookups.h"
#include "charts/xtablewidget.h"
#include "data/xutility.h"
#include "layers/multicharts/addgroundwaterchart.h"
#include "layers/wells/zstationdata.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgwqdata.h"
#include "service/xutility_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidgetItem>

#include <memory>

namespace {

const int kDemo = 2;
const int kViewer = 3;
const QString kNitrate = QStringLiteral("1");
const QString kDepth = QStringLiteral("22");

// The chart's lookups from the service: standard 1's upper limits.
class ChartLookups : public XChartLookups
{
public:
    ChartLookups() { m_previous = XChartLookups::Install(this); }
    ~ChartLookups() override { XChartLookups::Install(m_previous); }
    QMap<QString, QString> MeasurementMethods() const override
    {
        return {{"0", "All"}, {"1", "Steel tape"}, {"2", "Electric sounder"}};
    }
    QCursor GrabCursor() const override { return QCursor(Qt::ClosedHandCursor); }
    double WQStandardThreshold(int analyteId) const override
    {
        return XUtility::GetWQStandardThreshold(analyteId, 1);
    }

private:
    XChartLookups* m_previous = nullptr;
};

XChart* ChartNamed(QuillmereGroundwaterCharts& window, const QString& name)
{
    for (XChart* chart : window.Charts())
        if (chart->objectName() == name)
            return chart;
    return nullptr;
}

int RowOf(QuillmereGroundwaterCharts& window, const QString& id)
{
    for (int row = 0; row < window.m_ControlTable->rowCount(); ++row)
        if (window.GetRowSiteID(row) == id)
            return row;
    return -1;
}

} // namespace

class TestQuillmereGroundwaterCharts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void defaultStackCharts();
    void wellTableCells_data();
    void wellTableCells();
    void qualityChartThroughDialog_data();
    void qualityChartThroughDialog();
    void picksOfSelectedAndUnselectedWells();
    void onTakesCurvesOutAndBack();
    void savedStackWithoutDubiousRight();
    void dataTableHoldsItsRetriever();

private:
    void SignIn(int user);
    std::unique_ptr<ZStationData> Collection();
    void Show(QuillmereGroundwaterCharts& window);
    void Save(QuillmereGroundwaterCharts& window, const QString& name);

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<gwtest::WellsState> m_wells;
    std::unique_ptr<gwtest::GroundwaterState> m_lists;
    std::unique_ptr<ChartLookups> m_lookups;
};

void TestQuillmereGroundwaterCharts::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
    m_lookups = std::make_unique<ChartLookups>();
}

void TestQuillmereGroundwaterCharts::cleanupTestCase()
{
    m_lookups.reset();
    m_retrievers.reset();
    m_client.reset();
    m_server.reset();
}

void TestQuillmereGroundwaterCharts::init()
{
    m_wells = std::make_unique<gwtest::WellsState>();
    m_lists = std::make_unique<gwtest::GroundwaterState>();
    SignIn(kDemo);
    auto fill = [](QMap<QString, QString>* list, const QString& sql) {
        list->clear();
        for (const QString& row : XUtility::GetContent(sql, 2, true))
            list->insert(row.section(QLatin1Char('\t'), 0, 0).trimmed(), row.section(QLatin1Char('\t'), 1).trimmed());
    };
    QMap<QString, QString> analytes;
    fill(&analytes, "select AnalyteID, Name from Analyte order by Name");
    for (auto it = analytes.constBegin(); it != analytes.constEnd(); ++it)
        m_lists->analytes << qMakePair(it.key(), it.value());
    QMap<QString, QString> unitIds;
    fill(&unitIds, "select Name, UnitID from Analyte");
    m_lists->lists[XGroundwaterState::AnalyteUnitIds] = unitIds;
    fill(&m_lists->lists[XGroundwaterState::WQUnits], "select UnitID, Abbreviation from Unit");
    fill(&m_wells->wellAliasSources, "select WellAliasSourceID, Name from WellAliasSource");
    QVERIFY(m_lists->analytes.size() > 5);
}

void TestQuillmereGroundwaterCharts::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_user.reset();
    m_lists.reset();
    m_wells.reset();
}

void TestQuillmereGroundwaterCharts::SignIn(int user)
{
    m_user.reset();
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), user);
    m_wells->userID = user;
    m_wells->rights.clear();
    for (const QString& role :
         XUtility::GetContent(QStringLiteral("select userroleid from userInRole where userid = ") + QString::number(user),
                              1, true))
        m_wells->rights << role.trimmed().toInt();
}

// Wells 3 and 6 selected (red, green), well 9 listed but not selected.
std::unique_ptr<ZStationData> TestQuillmereGroundwaterCharts::Collection()
{
    auto data = std::make_unique<ZStationData>();
    data->wellFiltrationOptionsData.SelectedWellAliasID = 6;
    const QStringList ids = {"3", "6", "9"};
    if (!data->LoadStationData(ids))
        return nullptr;
    const QColor colors[] = {Qt::red, Qt::darkGreen, Qt::blue};
    for (int i = 0; i < ids.size(); ++i) {
        auto it = data->wellDataMap.find(ids.at(i));
        if (it == data->wellDataMap.end())
            return nullptr;
        it->IsShown = true;
        it->IsSelected = i < 2;
        it->ChartShown = 1;
        it->ChartColor = colors[i];
    }
    return data;
}

void TestQuillmereGroundwaterCharts::Show(QuillmereGroundwaterCharts& window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.InitializeCharts();
}

// The window's own image of its chart stack.
void TestQuillmereGroundwaterCharts::Save(QuillmereGroundwaterCharts& window, const QString& name)
{
    const QImage image = window.RenderChartsImage();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/") + name));
}

void TestQuillmereGroundwaterCharts::defaultStackCharts()
{
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    QCOMPARE(window.Charts().size(), 1);
    XChart* levels = window.Charts().first();
    QCOMPARE(levels->objectName(), QStringLiteral("GWLChart"));
    QCOMPARE(levels->customPlot->yAxis->label(), QStringLiteral("Groundwater Level Elevation [ft]"));
    QVERIFY(levels->FindGraph("3"));
    QVERIFY(levels->FindGraph("6"));
    QVERIFY(!levels->FindGraph("9"));
    QCOMPARE(levels->FindGraph("3")->pen().color(), QColor(Qt::red));
    // The value axis holds both wells.
    const QCPRange y = levels->customPlot->yAxis->range();
    for (const char* id : {"3", "6"}) {
        bool found = false;
        const QCPRange values = levels->FindGraph(id)->getValueRange(found);
        QVERIFY(found);
        QVERIFY(y.lower <= values.lower && values.upper <= y.upper);
    }
    QCOMPARE(window.m_ControlTable->rowCount(), 2);
    QVERIFY(window.cbShowDubiousData->isVisible());
    Save(window, QStringLiteral("gwcharts_default_stack.png"));
}

void TestQuillmereGroundwaterCharts::wellTableCells_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("unit");
    QTest::newRow("feet") << 1 << "[ft]";
    QTest::newRow("metres") << 2 << "[m]";
}

void TestQuillmereGroundwaterCharts::wellTableCells()
{
    QFETCH(int, unitSystem);
    QFETCH(QString, unit);
    m_wells->unitSystem = unitSystem;
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    WellData& well = data->wellDataMap["3"];
    well.WellDepth = -999999;
    well.GroundSurfaceElevation = 150.0;
    well.LengthUnitID = 85;
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    QTableWidget* table = window.m_ControlTable;
    QCOMPARE(table->columnCount(), 15);
    QCOMPARE(table->horizontalHeaderItem(4)->text(), m_wells->wellAliasSources.value("6"));
    QCOMPARE(table->horizontalHeaderItem(10)->text(), QStringLiteral("Ground Surface\nElevation ") + unit);
    QCOMPARE(table->horizontalHeaderItem(14)->text(), QStringLiteral("Max Perforated\nDepth ") + unit);
    const int row = RowOf(window, "3");
    QVERIFY(row >= 0);
    QCOMPARE(table->item(row, 12)->text(), QString());
    QCOMPARE(table->item(row, 10)->text(), unitSystem == 2 ? QStringLiteral("45.72") : QStringLiteral("150.00"));
    QCOMPARE(table->item(row, 6)->text().section('.', 1).size(), 6);
    QCOMPARE(window.Charts().first()->customPlot->yAxis->label(),
             QStringLiteral("Groundwater Level Elevation ") + unit);
}

void TestQuillmereGroundwaterCharts::qualityChartThroughDialog_data()
{
    QTest::addColumn<QString>("analyte");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<double>("threshold");
    QTest::newRow("nitrate: upper limit, upright") << kNitrate << false << 10.0;
    QTest::newRow("depth to water: no limit, reversed") << kDepth << true << -999999.0;
}

void TestQuillmereGroundwaterCharts::qualityChartThroughDialog()
{
    QFETCH(QString, analyte);
    QFETCH(bool, reversed);
    QFETCH(double, threshold);
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    window.SetCurrentChart(window.Charts().first());
    bool listed = false;
    qmxtest::WhenShown<AddGroundwaterChart>([&](AddGroundwaterChart* dialog) {
        dialog->cbChartType->setCurrentIndex(1);
        const int index = dialog->cbAnalyte->findData(analyte);
        listed = index >= 0;
        if (!listed) {
            dialog->reject();
            return;
        }
        dialog->cbAnalyte->setCurrentIndex(index);
        dialog->pbOK->click();
    });
    window.AddChartBelow();
    QVERIFY2(listed, "the analyte sampled at the wells is offered");
    const QList<XChart*> stacked = window.StackedCharts();
    QCOMPARE(stacked.size(), 2);
    XChart* quality = stacked.at(1);
    QCOMPARE(quality->objectName(), QStringLiteral("GWQChart"));
    QCOMPARE(quality->GetAnalyteId(), analyte);
    QVERIFY(quality->FindGraph("3") || quality->FindGraph("6"));
    QCOMPARE(quality->customPlot->yAxis->rangeReversed(), reversed);
    QCOMPARE(quality->threshold, threshold);
    QCOMPARE(quality->ThresholdLine() != nullptr, threshold != -999999.0);
    if (quality->ThresholdLabel())
        QCOMPARE(quality->ThresholdLabel()->text(), QStringLiteral("MCL"));
    QVERIFY(quality->customPlot->yAxis->label().endsWith(analyte == kDepth ? "[ft bgs]" : "[mg/L]"));
    Save(window, QStringLiteral("gwcharts_quality_%1.png").arg(analyte));
}

void TestQuillmereGroundwaterCharts::picksOfSelectedAndUnselectedWells()
{
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    XChart* levels = window.Charts().first();
    // An unselected current well is drawn in black.
    window.WellPickedSlot(9);
    QCOMPARE(window.CurrentSiteId(), QStringLiteral("9"));
    QVERIFY(levels->FindGraph("9"));
    QCOMPARE(levels->FindGraph("9")->pen().color(), QColor(Qt::black));
    QCOMPARE(levels->graph, levels->FindGraph("9"));
    Save(window, QStringLiteral("gwcharts_unselected_pick.png"));
    // Another pick takes the black curve away.
    window.WellPickedSlot(3);
    QVERIFY(!levels->FindGraph("9"));
    QCOMPARE(window.m_ControlTable->currentRow(), RowOf(window, "3"));
    // Current again, then selected: its own colour instead of black.
    window.WellPickedSlot(9);
    QVERIFY(levels->FindGraph("9"));
    data->wellDataMap["9"].IsSelected = true;
    window.AddWell("9");
    QVERIFY(levels->FindGraph("9"));
    QCOMPARE(levels->FindGraph("9")->pen().color(), QColor(Qt::blue));
    QVERIFY(!levels->graph);
    // A click on a curve picks its well.
    window.UpdateDataTable(QStringLiteral("6"));
    QCOMPARE(window.CurrentSiteId(), QStringLiteral("6"));
    QCOMPARE(window.m_ControlTable->currentRow(), RowOf(window, "6"));
    // A well the collection does not hold changes nothing.
    window.WellPickedSlot(987654);
    QCOMPARE(window.CurrentSiteId(), QStringLiteral("6"));
    window.AddWell("987654");
    QCOMPARE(window.m_ControlTable->rowCount(), 3);
}

void TestQuillmereGroundwaterCharts::onTakesCurvesOutAndBack()
{
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    XChart* quality = window.AddQualityChart(1, kNitrate);
    XChart* levels = ChartNamed(window, "GWLChart");
    QVERIFY(levels && quality);
    const QCPRange x = levels->customPlot->xAxis->range();
    const QCPRange y = levels->customPlot->yAxis->range();
    const QCPRange q = quality->customPlot->yAxis->range();
    QVERIFY(quality->FindGraph("3") || quality->FindGraph("6"));
    const bool hadQuality = quality->FindGraph("6") != nullptr;
    QTableWidgetItem* on = window.m_ControlTable->item(RowOf(window, "6"), 0);
    on->setData(Qt::EditRole, 0);
    QCOMPARE(data->wellDataMap["6"].ChartShown, 0);
    QVERIFY(!levels->FindGraph("6"));
    QVERIFY(!quality->FindGraph("6"));
    QVERIFY(levels->FindGraph("3"));
    on->setData(Qt::EditRole, 1);
    QVERIFY(levels->FindGraph("6"));
    QCOMPARE(quality->FindGraph("6") != nullptr, hadQuality);
    QCOMPARE(levels->customPlot->xAxis->range(), x);
    QCOMPARE(levels->customPlot->yAxis->range(), y);
    QCOMPARE(quality->customPlot->yAxis->range(), q);
}

void TestQuillmereGroundwaterCharts::savedStackWithoutDubiousRight()
{
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    // Stored with dubious data shown, by a user who may see it.
    data->chartsShowDubious = true;
    ComboChart level;
    level.chartType = 0;
    level.name = "GWLChart";
    level.height = 200;
    level.xLower = 0;
    level.xUpper = 1.7e9;
    level.yLower = -100;
    level.yUpper = 600;
    ComboChart quality = level;
    quality.chartType = 1;
    quality.name = "GWQChart";
    quality.analyte = kNitrate;
    quality.measurementMethod = 2;
    quality.yLower = 0;
    quality.yUpper = 600;
    ComboChart production = level;
    production.chartType = 2;
    production.name = "GWPChart";
    production.interval = 4;
    ComboChart unknown = level;
    unknown.chartType = 5;
    data->comboCharts = {level, quality, unknown, production};
    SignIn(kViewer);
    QVERIFY(!m_wells->HasRight(14));
    // Nitrate results of well 3 are the only dubious ones of the test.
    QVERIFY(qmxtest::SqliteFile(m_server->DatabasePath())
        .Exec("UPDATE SampleResult SET IsDubious = 1, MeasurementMethodID = 2 WHERE AnalyteID = 1 AND SampleID IN "
              "(SELECT SampleID FROM Sample WHERE WellID = 3)"));
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    QVERIFY(!window.cbShowDubiousData->isVisible());
    QVERIFY(!window.cbShowDubiousData->isChecked());
    const QList<XChart*> stacked = window.StackedCharts();
    QCOMPARE(stacked.size(), 3);
    QCOMPARE(stacked.at(0)->objectName(), QStringLiteral("GWLChart"));
    QCOMPARE(stacked.at(1)->objectName(), QStringLiteral("GWQChart"));
    QCOMPARE(stacked.at(2)->objectName(), QStringLiteral("GWPChart"));
    QCOMPARE(stacked.at(1)->GetMeasurementMethodId(), QStringLiteral("2"));
    QCOMPARE(stacked.at(2)->interval, 4);
    QCOMPARE(stacked.at(0)->customPlot->yAxis->range(), QCPRange(-100, 600));
    // Well 3's nitrate results are all dubious: no curve for this user.
    QVERIFY(!stacked.at(1)->FindGraph("3"));
    Save(window, QStringLiteral("gwcharts_saved_stack_viewer.png"));
    QVERIFY(qmxtest::SqliteFile(m_server->DatabasePath())
        .Exec("UPDATE SampleResult SET IsDubious = 0 WHERE AnalyteID = 1 AND SampleID IN "
              "(SELECT SampleID FROM Sample WHERE WellID = 3)"));
}

void TestQuillmereGroundwaterCharts::dataTableHoldsItsRetriever()
{
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    XChart* quality = window.AddQualityChart(1, kNitrate);
    // The project's period: every demo result.
    const chartOptions::PeriodLookup previous = chartOptions::SetPeriodLookup([](double* start, double* end) {
        *start = 0;
        *end = XUtility::DateAndTimeToSeconds(QDate(2100, 1, 1), QTime(0, 0)) * 1000.0;
        return true;
    });
    window.DisplayData(quality);
    QVERIFY(!quality->DataTableDialog()->isVisible()); // no current well yet: a warning only
    qmxtest::DisarmWhenShown();
    window.WellPickedSlot(3);
    window.DisplayData(quality);
    QVERIFY(quality->DataTableDialog()->isVisible());
    QCOMPARE(quality->DataTableDialog()->windowTitle(), QStringLiteral("GW Quality/Subsurface Parameter"));
    auto* model = qobject_cast<QAbstractItemModel*>(quality->SourceModel());
    QVERIFY(model && model->rowCount() > 0);
    const int rows = model->rowCount();
    // Redraws fetch their own results; the table's stay readable.
    for (int i = 0; i < 3; ++i)
        window.UpdateGWQCharts(3);
    QCOMPARE(model->rowCount(), rows);
    QVERIFY(model->index(0, 0).data().isValid());
    chartOptions::SetPeriodLookup(previous);
}

QMX_TEST_MAIN(TestQuillmereGroundwaterCharts)
#include "tst_quillmeregroundwatercharts.moc"
