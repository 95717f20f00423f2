// The groundwater chart window over a demo collection of the local data
// service: the default stack, a quality chart added through the dialog
// (reversed axis, threshold line), picks of selected and unselected wells,
// "On" off and on, the well table's cells, and a saved stack reopened by a
// user without the dubious-data right.
#include "layers/multicharts/quillmeregroundwatercharts.h"

#include "../groundwater/groundwaterfixture.h"
#include "charts/tableviewdialog.h"
#include "data/xserviceoutage.h"
#include "data/xsettings.h"
#include "layers/multicharts/addgroundwaterchart.h"
#include "layers/wells/zstationdata.h"
#include "qmxsqlite.h"
#include "service/dbgwproductiondata.h"
#include "service/dbgwqdata.h"
#include "sitechartsfixture.h"
#include "store/objectstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableWidgetItem>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace {

const int kDemo = 2;
// A user without right 14; with this user signed in the box for dubious data is hidden and such
// results are not drawn.
const int kViewer = 3;
// Analyte ids are kept as strings because the boxes and the charts hand them out that way; the
// statement in savedStackWithoutDubiousRight uses the same number.
const QString kNitrate = QStringLiteral("25");
const QString kDepth = QStringLiteral("22");

using sitecharts::ChartNamed;
using sitecharts::RowOf;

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
    void productionBarsStackByTheTable();
    void wellProfile_data();
    void wellProfile();
    void wellProfileFollowsTheAxes();
    void serviceOutOfReach_data();
    void serviceOutOfReach();

private:
    void SignIn(int user);
    std::unique_ptr<ZStationData> Collection();
    void Show(QuillmereGroundwaterCharts& window) { sitecharts::Show(window); }
    void Save(QuillmereGroundwaterCharts& window, const QString& name) { sitecharts::SaveCharts(window, name); }

    // Declared first and so destroyed last: the guard in m_user holds a raw pointer to this
    // service's client.
    sitecharts::DemoService m_service;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<gwtest::WellsState> m_wells;
    std::unique_ptr<gwtest::GroundwaterState> m_lists;
    std::unique_ptr<sitecharts::ChartLookups> m_lookups;
};

namespace {
// Production records of a well in the collection's cache, in volume unit 103
// (acre-feet): "start|end|volume" with ISO local times.
void CacheProduction(ZStationData& data, const QString& wellId, const QStringList& records)
{
    // Stored under the well id and marked Done, the object counts as already fetched, so the
    // window charts these records and does not ask the service.
    auto production = QSharedPointer<DBGWProductionData>::create(wellId.toInt(), 103);
    production->status = dataRetriever::Done;
    for (const QString& r : records) {
        const QStringList f = r.split(QLatin1Char('|'));
        GWProductionRecord record;
        const QDateTime start = QDateTime::fromString(f.at(0), Qt::ISODate);
        const QDateTime end = QDateTime::fromString(f.at(1), Qt::ISODate);
        // The records hold milliseconds, while XUtility works in seconds.
        record.StartDateTime = XUtility::DateTimeToSeconds(start) * 1000.0;
        record.EndDateTime = XUtility::DateTimeToSeconds(end) * 1000.0;
        record.Volume = f.at(2).toDouble();
        production->records.append(record);
    }
    // The well must name the same volume unit as its cached records, since the conversion to the
    // displayed unit starts from it.
    data.wellDataMap[wellId].VolumeUnitID = 103;
    data.productionCache.insert(wellId, production);
}

// Seconds since the start of 1970 in local time, the unit of the keys on the time axis.
double ChartTime(const QString& iso)
{
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
    return XUtility::DateTimeToSeconds(t) - XUtility::DateAndTimeToSeconds(QDate(1970, 1, 1), QTime(0, 0));
}

// The profile items of a kind on a chart.
template <class Item>
QList<Item*> ProfileItems(QuillmereGroundwaterCharts& window, XChart* chart)
{
    // Keeps the order in which the window lists its items. The tests rely on it: the casing comes
    // before the screen, and the ground surface before the other reference lines.
    QList<Item*> items;
    for (QCPAbstractItem* item : window.WellProfileItems(chart))
        if (auto* typed = qobject_cast<Item*>(item))
            items << typed;
    return items;
}
} // namespace

void TestQuillmereGroundwaterCharts::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    QString output;
    QVERIFY2(m_service.Start(&output), qPrintable(output));
    m_lookups = std::make_unique<sitecharts::ChartLookups>(
        QMap<QString, QString>{{"0", "All"}, {"1", "EPA 300.0 (ion chromatography)"}, {"2", "EPA 353.2 (colorimetry)"}});
}

void TestQuillmereGroundwaterCharts::cleanupTestCase()
{
    // The lookups go before the service stops, against the order in which initTestCase made them.
    m_lookups.reset();
    m_service.Stop();
}

// Builds the state that the window reads: wells, groundwater lists, signed-in user. m_wells has to
// exist before SignIn, which writes the user and the rights into it.
void TestQuillmereGroundwaterCharts::init()
{
    m_wells = std::make_unique<gwtest::WellsState>();
    m_lists = std::make_unique<gwtest::GroundwaterState>();
    SignIn(kDemo);
    m_lists->analytes = sitecharts::ProjectAnalytes();
    m_lists->lists[XGroundwaterState::AnalyteUnitIds] = sitecharts::Lookup("select Name, UnitID from Analyte");
    m_lists->lists[XGroundwaterState::WQUnits] = sitecharts::Lookup("select UnitID, Abbreviation from Unit");
    m_wells->wellAliasSources = sitecharts::Lookup("select WellAliasSourceID, Name from WellAliasSource");
    // Stops here with a clear failure when the lists came back nearly empty, before the tests fail
    // on missing analyte names or units.
    QVERIFY(m_lists->analytes.size() > 5);
}

// Runs after failed tests too and releases the guards against the order of init, so the next test
// starts from the original state.
void TestQuillmereGroundwaterCharts::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_user.reset();
    m_lists.reset();
    m_wells.reset();
}

void TestQuillmereGroundwaterCharts::SignIn(int user)
{
    // The old guard must go before the new one is made. A plain assignment would build the new
    // guard first and then destroy the old one, which puts back what it had found and so undoes
    // the new sign-in.
    m_user.reset();
    m_user = std::make_unique<qmxtest::ServiceUser>(m_service.client.get(), user);
    // The rights are loaded for the same user that the service sees, so what the window hides and
    // what the service answers fit together.
    m_wells->userID = user;
    m_wells->rights = sitecharts::UserRights(user);
}

// Wells 3 and 6 selected (red, green), well 9 listed but not selected.
std::unique_ptr<ZStationData> TestQuillmereGroundwaterCharts::Collection()
{
    auto data = std::make_unique<ZStationData>();
    // This alias source gives column 4 of the well table its heading, which wellTableCells checks.
    data->wellFiltrationOptionsData.SelectedWellAliasID = 6;
    const QStringList ids = {"3", "6", "9"};
    // A failed load gives a null pointer, so each test verifies the result before it goes on.
    if (!data->LoadStationData(ids) || !sitecharts::ChartThreeSites(data->wellDataMap, ids))
        return nullptr;
    return data;
}

void TestQuillmereGroundwaterCharts::defaultStackCharts()
{
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    // The window works on the raw pointer to the collection. The collection is declared before it
    // in each test and is therefore destroyed after it.
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    QCOMPARE(window.Charts().size(), 1);
    XChart* levels = window.Charts().first();
    QCOMPARE(levels->objectName(), QStringLiteral("GWLChart"));
    QCOMPARE(levels->customPlot->yAxis->label(), QStringLiteral("Groundwater Level Elevation [ft]"));
    QVERIFY(levels->FindGraph("3"));
    QVERIFY(levels->FindGraph("6"));
    // Well 9 is in the collection but not selected, so it gets neither a curve nor a row in the
    // table below.
    QVERIFY(!levels->FindGraph("9"));
    QCOMPARE(levels->FindGraph("3")->pen().color(), QColor(Qt::red));
    // The value axis holds both wells.
    const QCPRange y = levels->customPlot->yAxis->range();
    // found turns false for a curve without values, so the loop also proves that both wells have
    // points. Their whole value range has to lie within the axis.
    for (const char* id : {"3", "6"}) {
        bool found = false;
        const QCPRange values = levels->FindGraph(id)->getValueRange(found);
        QVERIFY(found);
        QVERIFY(y.lower <= values.lower && values.upper <= y.upper);
    }
    QCOMPARE(window.m_ControlTable->rowCount(), 2);
    // The demo user may see dubious data; savedStackWithoutDubiousRight checks the same box for a
    // user who may not.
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
    // Changed before the window is built, so the table is filled with these values from the start.
    WellData& well = data->wellDataMap["3"];
    // The mark for a missing number; its cell in column 12 must stay empty instead of showing it.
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
    // The elevation is stored in feet, so in metres the cell shows 150 * 0.3048 = 45.72.
    QCOMPARE(table->item(row, 10)->text(), unitSystem == 2 ? QStringLiteral("45.72") : QStringLiteral("150.00"));
    // Counts the digits after the point, so the check does not depend on the well's own value.
    QCOMPARE(table->item(row, 6)->text().section('.', 1).size(), 6);
    QCOMPARE(window.Charts().first()->customPlot->yAxis->label(),
             QStringLiteral("Groundwater Level Elevation ") + unit);
}

// The two analytes differ in every point tested: nitrate has a limit of 10 and an upright axis,
// while depth to water has no limit, marked by -999999, and grows downwards.
void TestQuillmereGroundwaterCharts::qualityChartThroughDialog_data()
{
    QTest::addColumn<QString>("analyte");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<double>("threshold");
    QTest::newRow("nitrate: upper limit, upright") << kNitrate << false << 10.0;
    QTest::newRow("depth to water: no limit, reversed") << kDepth << true << -999999.0;
}

// Goes the user's way: opens the dialog from the window, picks the analyte, presses OK, and then
// examines the new chart.
void TestQuillmereGroundwaterCharts::qualityChartThroughDialog()
{
    QFETCH(QString, analyte);
    QFETCH(bool, reversed);
    QFETCH(double, threshold);
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    // AddChartBelow works from the current chart, so one has to be set first.
    window.SetCurrentChart(window.Charts().first());
    bool listed = false;
    // Armed before AddChartBelow, which opens the dialog and comes back only once it is closed. By
    // then the handler has run and listed holds its answer.
    qmxtest::WhenShown<AddGroundwaterChart>([&](AddGroundwaterChart* dialog) {
        dialog->cbChartType->setCurrentIndex(1);
        const int index = dialog->cbAnalyte->findData(analyte);
        listed = index >= 0;
        if (!listed) {
            // The dialog has to be closed on this path as well; left open, it would keep
            // AddChartBelow from returning.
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
    // One of the two wells is enough, since not every well needs results for each analyte.
    QVERIFY(quality->FindGraph("3") || quality->FindGraph("6"));
    QCOMPARE(quality->customPlot->yAxis->rangeReversed(), reversed);
    QCOMPARE(quality->threshold, threshold);
    // The line exists exactly when there is a limit; the label is looked at only if the chart has
    // one.
    QCOMPARE(quality->ThresholdLine() != nullptr, threshold != -999999.0);
    if (quality->ThresholdLabel())
        QCOMPARE(quality->ThresholdLabel()->text(), QStringLiteral("MCL"));
    QVERIFY(quality->customPlot->yAxis->label().endsWith(analyte == kDepth ? "[ft bgs]" : "[mg/L]"));
    Save(window, QStringLiteral("gwcharts_quality_%1.png").arg(analyte));
}

// Follows one unselected well through its states: picked, replaced by another pick, picked again,
// then selected. After that come a click on a curve and ids the collection does not know.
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
    // The chart's graph member points to the black curve of the current unselected well, and to
    // nothing once the well is selected.
    QCOMPARE(levels->graph, levels->FindGraph("9"));
    Save(window, QStringLiteral("gwcharts_unselected_pick.png"));
    // Another pick takes the black curve away.
    window.WellPickedSlot(3);
    QVERIFY(!levels->FindGraph("9"));
    QCOMPARE(window.m_ControlTable->currentRow(), RowOf(window, "3"));
    // Current again, then selected: its own colour instead of black.
    window.WellPickedSlot(9);
    QVERIFY(levels->FindGraph("9"));
    // The flag alone draws nothing; AddWell then swaps the black curve for one in the well's own
    // colour and gives the well its row.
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
    // Three rows are the wells 3, 6 and the newly selected 9; the unknown id has added none.
    QCOMPARE(window.m_ControlTable->rowCount(), 3);
}

// Switches well 6 off and on again. The curves must go and return in both charts, and the axes
// must not be fitted anew on the way.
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
    // Well 6 may have no nitrate results. Then there was no curve at first and there must be none
    // after switching back on.
    const bool hadQuality = quality->FindGraph("6") != nullptr;
    QTableWidgetItem* on = window.m_ControlTable->item(RowOf(window, "6"), 0);
    // Writing the edit role makes the table report a changed item, the same path as an edit by the
    // user.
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

// A stack saved by a user with more rights is opened by one with fewer. The charts and their
// settings must come back, while the dubious results stay hidden whatever the saved flag says.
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
    // The later entries are copies, so they share height and time range with the level chart and
    // differ only in the fields set below.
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
    // No chart kind has the number 5. The window has to skip this entry and still build the
    // production chart after it, so four saved charts give three.
    unknown.chartType = 5;
    data->comboCharts = {level, quality, unknown, production};
    // Done before the window is built, because the box for dubious data depends on the rights
    // found then.
    SignIn(kViewer);
    QVERIFY(!m_wells->HasRight(14));
    // Nitrate results of well 3 are the only dubious ones of the test.
    QVERIFY(qmxtest::SqliteFile(m_service.server->DatabasePath())
        .Exec("UPDATE SampleResult SET IsDubious = 1, MeasurementMethodID = 2 WHERE AnalyteID = 25 AND SampleID IN "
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
    // The saved method has to be restored as well. The statement above gave the results this
    // method, so it is the dubious flag, and not the method, that keeps well 3 out.
    QCOMPARE(stacked.at(1)->GetMeasurementMethodId(), QStringLiteral("2"));
    QCOMPARE(stacked.at(2)->interval, 4);
    // The saved axis range is taken over as it was, not fitted to the data.
    QCOMPARE(stacked.at(0)->customPlot->yAxis->range(), QCPRange(-100, 600));
    // Well 3's nitrate results are all dubious: no curve for this user.
    QVERIFY(!stacked.at(1)->FindGraph("3"));
    Save(window, QStringLiteral("gwcharts_saved_stack_viewer.png"));
    // The tests share one database, so the results are marked as not dubious again for those that
    // follow.
    QVERIFY(qmxtest::SqliteFile(m_service.server->DatabasePath())
        .Exec("UPDATE SampleResult SET IsDubious = 0 WHERE AnalyteID = 25 AND SampleID IN "
              "(SELECT SampleID FROM Sample WHERE WellID = 3)"));
}

// The open table reads from the results it was filled with. The redraws fetch anew, so the table
// has to keep its own results alive for as long as it shows them.
void TestQuillmereGroundwaterCharts::dataTableHoldsItsRetriever()
{
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    XChart* quality = window.AddQualityChart(1, kNitrate);
    // The project's period: every demo result.
    const sitecharts::Period period(0, sitecharts::Period::Ms(QDate(2100, 1, 1), QTime(0, 0)));
    window.DisplayData(quality);
    QVERIFY(!quality->DataTableDialog()->isVisible()); // no current well yet: a warning only
    qmxtest::DisarmWhenShown();
    // With a current well the same call now fills and opens the table.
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
    // Reads a cell after the redraws; a table whose results had been released would fail here
    // rather than in the row count.
    QVERIFY(model->index(0, 0).data().isValid());
}

// Checks the bars with records whose totals are easy to work out: their periods, their stacking,
// the bars of an unselected well, the change to metric units and a well without production.
void TestQuillmereGroundwaterCharts::productionBarsStackByTheTable()
{
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    // Cached before the window exists, so the window finds all three wells' production without a
    // request. Each volume is set so that a day gives a round amount.
    CacheProduction(*data, "3", {"2021-03-10T00:00|2021-04-20T00:00|41"});
    CacheProduction(*data, "6", {"2021-04-05T00:00|2021-04-15T00:00|10", "2021-03-01T00:00|2021-03-02T00:00|2"});
    CacheProduction(*data, "9", {"2021-03-01T00:00|2021-03-31T00:00|30"});
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    XChart* chart = window.AddProductionChart(1, 1);
    QVERIFY(chart);
    QCOMPARE(chart->customPlot->yAxis->label(), QStringLiteral("Monthly Production Volume [acre-ft]"));
    QCPBars* three = chart->FindBars("3");
    QCPBars* six = chart->FindBars("6");
    QVERIFY(three && six);
    // The same width that GWProductionTotals gives for monthly periods.
    QCOMPARE(three->width(), 2366820.0);
    // March and April, split at April 1st 00:00 by time.
    QCOMPARE(three->data()->size(), 2);
    // The 41 acre-feet cover 41 days: 22 fall before April 1st and 19 after it.
    QCOMPARE(three->data()->at(0)->value, 22.0);
    QCOMPARE(three->data()->at(1)->value, 19.0);
    // The key is the middle of the month, so the bar stands centred in its period.
    QCOMPARE(three->data()->at(0)->key,
             (ChartTime("2021-03-01T00:00") + ChartTime("2021-04-01T00:00")) / 2);
    // Unsorted records give the same periods.
    QCOMPARE(six->data()->at(0)->value, 2.0);
    QCOMPARE(six->data()->at(1)->value, 10.0);
    // The table's order, top to bottom, stacks the lower row's well under
    // the upper one's; the value axis holds the stack.
    QCPBars* top = RowOf(window, "3") < RowOf(window, "6") ? three : six;
    QCPBars* under = top == three ? six : three;
    QCOMPARE(top->barBelow(), under);
    // The stacks reach 22 + 2 = 24 in March and 19 + 10 = 29 in April, so the axis has to go up to
    // 29 at least, not just to the tallest single bar.
    QVERIFY(chart->customPlot->yAxis->range().upper >= 29.0);
    // An unselected current well: black bars right above the first well.
    window.WellPickedSlot(9);
    QCPBars* nine = chart->FindBars("9");
    QVERIFY(nine);
    // Like graph for the curves, bars points to the bars of the current unselected well.
    QCOMPARE(chart->bars, nine);
    QCOMPARE(nine->pen().color(), QColor(Qt::black));
    QCOMPARE(nine->barBelow(), top);
    Save(window, QStringLiteral("gwcharts_production_bars.png"));
    // In metres the title says cubic metres and values are converted.
    window.WellPickedSlot(3);
    QVERIFY(!chart->FindBars("9"));
    m_wells->unitSystem = 2;
    // The unit system is read again on each update, so this call is what brings the new title and
    // the converted values.
    window.UpdateGWPCharts(3);
    QCOMPARE(chart->customPlot->yAxis->label(), QStringLiteral("Monthly Production Volume [m^3]"));
    // One acre-foot is 1233.48184 cubic metres here, so March comes to about 27136.6.
    QVERIFY(qAbs(chart->FindBars("3")->data()->at(0)->value - 22.0 * 1233.48184) < 1e-6);
    // A well without production leaves the axes alone.
    const QCPRange before = chart->customPlot->yAxis->range();
    // An object marked Done without records says that the well was asked for and has no
    // production. The bars of well 6 must go, and the axis must not shrink.
    data->productionCache.insert("6", QSharedPointer<DBGWProductionData>::create(6, 103));
    data->productionCache["6"]->status = dataRetriever::Done;
    window.UpdateGWPCharts(6);
    QVERIFY(!chart->FindBars("6"));
    QCOMPARE(chart->customPlot->yAxis->range(), before);
}

// The bottom of the casing is the ground surface less the depth, so 1000 - 300 = 700. Without a
// depth the deepest perforation takes its place, 1000 - 250 = 750, and with neither there is no
// casing bar.
void TestQuillmereGroundwaterCharts::wellProfile_data()
{
    QTest::addColumn<double>("gs");
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("maxPerforated");
    QTest::addColumn<double>("rp");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<double>("casingBottom"); // -999999: no casing bar
    QTest::addColumn<int>("lines");           // reference lines drawn
    const double none = -999999;
    QTest::newRow("depth and one screen") << 1000.0 << 300.0 << 250.0 << 1002.0 << 1 << 700.0 << 3;
    QTest::newRow("no depth: the deepest perforation") << 1000.0 << 0.0 << 250.0 << 1002.0 << 1 << 750.0 << 3;
    QTest::newRow("no depth at all: no casing") << 1000.0 << 0.0 << 0.0 << 1002.0 << 1 << none << 3;
    // The ground surface keeps its line. The metric and the threshold are measured down from the
    // reference point, so both are missing without it.
    QTest::newRow("no reference point: no reference lines") << 1000.0 << 300.0 << 250.0 << none << 1 << 700.0 << 1;
    QTest::newRow("feet shown in metres") << 1000.0 << 300.0 << 250.0 << 1002.0 << 2 << 700.0 << 3;
    // Every part of the profile hangs on the ground surface elevation, so without it nothing at
    // all is drawn.
    QTest::newRow("no ground surface: nothing") << none << 300.0 << 250.0 << 1002.0 << 1 << none << 0;
}

// Gives well 3 known depths and compares each drawn item with the pixel or axis position worked
// out from them.
void TestQuillmereGroundwaterCharts::wellProfile()
{
    QFETCH(double, gs);
    QFETCH(double, depth);
    QFETCH(double, maxPerforated);
    QFETCH(double, rp);
    QFETCH(int, unitSystem);
    QFETCH(double, casingBottom);
    QFETCH(int, lines);
    m_wells->unitSystem = unitSystem;
    // The well data stay in feet in all rows; the expected positions are converted with this
    // factor instead.
    const double factor = unitSystem == 2 ? 0.3048 : 1.0;
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    WellData& well = data->wellDataMap["3"];
    well.GroundSurfaceElevation = gs;
    well.WellDepth = depth;
    well.MaxPerforatedDepth = maxPerforated;
    well.ReferencePointElevation = rp;
    well.MetricLevel = 120;
    well.ThresholdLevel = 180;
    well.LengthUnitID = 85;
    // The second perforation has no upper depth, so it gives no bar. The one screen drawn is the
    // one from 150 to 250.
    data->perforationMap.insert("3", {WellPerforationData(3, 1, 150, 250), WellPerforationData(3, 2, -999999, 290)});
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    XChart* chart = window.Charts().first();
    // A fixed range that holds all expected elevations, from the casing's bottom at 700 to the
    // ground surface at 1000, in the unit of the axis.
    chart->SetYRange(500 * factor, 1100 * factor);
    window.WellPickedSlot(3);
    window.UpdateWellProfile();
    QCustomPlot* plot = chart->customPlot;
    // The bars are tied to pixels across and to elevations in height: ten pixels right of the
    // axis, whatever the time range.
    const double x0 = plot->axisRect()->left() + 10;
    const QList<QCPItemLine*> bars = ProfileItems<QCPItemLine>(window, chart);
    const QList<QCPItemStraightLine*> levels = ProfileItems<QCPItemStraightLine>(window, chart);
    const QList<QCPItemText*> labels = ProfileItems<QCPItemText>(window, chart);
    QCOMPARE(levels.size(), lines);
    QCOMPARE(labels.size(), lines);
    // Leaves before the checks below, which take the first or last bar and would fail on an empty
    // list.
    if (lines == 0) {
        QVERIFY(bars.isEmpty());
        return;
    }
    // The casing first (grey), then the screen with both depths (blue).
    QCOMPARE(bars.size(), casingBottom == -999999 ? 1 : 2);
    QCPItemLine* screen = bars.last();
    QCOMPARE(screen->pen().color(), QColor(Qt::blue));
    QCOMPARE(screen->pen().widthF(), 10.0);
    QCOMPARE(screen->start->pixelPosition().x(), x0);
    // The screen runs from 1000 - 150 = 850 down to 1000 - 250 = 750. Half a pixel is allowed for
    // rounding.
    QVERIFY(qAbs(screen->start->pixelPosition().y() - plot->yAxis->coordToPixel(850 * factor)) < 0.5);
    QVERIFY(qAbs(screen->end->pixelPosition().y() - plot->yAxis->coordToPixel(750 * factor)) < 0.5);
    if (casingBottom != -999999) {
        QCPItemLine* casing = bars.first();
        QCOMPARE(casing->pen().color(), QColor(Qt::lightGray));
        QCOMPARE(casing->pen().capStyle(), Qt::FlatCap);
        QVERIFY(qAbs(casing->start->pixelPosition().y() - plot->yAxis->coordToPixel(1000 * factor)) < 0.5);
        QVERIFY(qAbs(casing->end->pixelPosition().y() - plot->yAxis->coordToPixel(casingBottom * factor)) < 0.5);
    }
    const QStringList texts{"ground surface", "sustainability metric", "pumping threshold"};
    const QList<QColor> colors{Qt::darkGreen, Qt::darkBlue, Qt::darkRed};
    const QList<Qt::PenStyle> styles{Qt::SolidLine, Qt::DotLine, Qt::DashLine};
    // The metric and the threshold are depths below the reference point at 1002, so their lines
    // lie at 882 and 822.
    const QList<double> elevations{1000, 1002 - 120, 1002 - 180};
    // The rows with a single line check only the first entry of each list, the ground surface.
    for (int i = 0; i < lines; ++i) {
        QCOMPARE(labels.at(i)->text(), texts.at(i));
        QCOMPARE(labels.at(i)->color(), colors.at(i));
        QVERIFY(labels.at(i)->font().italic());
        QCOMPARE(labels.at(i)->font().pointSize(), 10);
        QCOMPARE(labels.at(i)->position->pixelPosition().x(), x0 + 10);
        // Pixels count downwards, so the -2 puts the text two pixels above its line.
        QVERIFY(qAbs(labels.at(i)->position->pixelPosition().y() - (plot->yAxis->coordToPixel(elevations.at(i) * factor) - 2)) < 0.5);
        QCOMPARE(levels.at(i)->pen().color(), colors.at(i));
        QCOMPARE(levels.at(i)->pen().style(), styles.at(i));
        // The lines are held in axis coordinates, unlike the texts, and so are compared with
        // converted elevations and not with pixels.
        QCOMPARE(levels.at(i)->point1->coords().y(), elevations.at(i) * factor);
    }
    if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("depth and one screen"))
        Save(window, QStringLiteral("gwcharts_well_profile.png"));
}

// The chart's items other than the well profile and the two that follow the
// pointer: the read-out and the cursor line appear whenever the pointer of
// the display passes over the window, as it may while other programs share
// the display.
static int ItemsBesideTheProfile(QuillmereGroundwaterCharts& window, XChart* chart)
{
    // What is left should stay constant while the profile is drawn anew; a growing number would
    // mean that old profile items were not removed.
    int items = chart->customPlot->itemCount() - window.WellProfileItems(chart).size();
    if (chart->ReadOutLabel())
        --items;
    if (chart->CursorLine())
        --items;
    return items;
}

// The profile is partly placed in pixels, so it has to be built again when the axis or the window
// changes, and each time it must replace the one before.
void TestQuillmereGroundwaterCharts::wellProfileFollowsTheAxes()
{
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    WellData& well = data->wellDataMap["3"];
    well.GroundSurfaceElevation = 1000;
    well.WellDepth = 300;
    data->perforationMap.insert("3", {WellPerforationData(3, 1, 150, 250)});
    // An empty entry: well 6 has no screens.
    data->perforationMap.insert("6", {});
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    XChart* chart = window.Charts().first();
    QCustomPlot* plot = chart->customPlot;
    window.WellPickedSlot(3);
    // Counted once a profile is on the chart, as the measure for all that follows.
    const int others = ItemsBesideTheProfile(window, chart);
    // A zoom, a resize and repeated updates: one profile, at the new pixels,
    // and the chart's own items untouched.
    chart->SetYRange(600, 1200);
    window.resize(window.width() + 60, window.height() + 40);
    // Lets the resize reach the plot, since the axis rectangle read below changes only with the
    // new layout.
    QApplication::processEvents();
    window.UpdateWellProfile();
    window.UpdateWellProfile();
    QCOMPARE(ItemsBesideTheProfile(window, chart), others);
    QCPItemLine* casing = ProfileItems<QCPItemLine>(window, chart).first();
    QCOMPARE(casing->start->pixelPosition().x(), double(plot->axisRect()->left() + 10));
    QVERIFY(qAbs(casing->start->pixelPosition().y() - plot->yAxis->coordToPixel(1000)) < 0.5);
    // The casing and one screen. Two updates in a row must not leave four bars.
    QCOMPARE(ProfileItems<QCPItemLine>(window, chart).size(), 2);
    // "On" off takes the profile away; another pick replaces it.
    window.m_ControlTable->item(RowOf(window, "3"), 0)->setData(Qt::EditRole, 0);
    QVERIFY(window.WellProfileItems(chart).isEmpty());
    QCOMPARE(ItemsBesideTheProfile(window, chart), others);
    window.WellPickedSlot(6);
    QCOMPARE(ProfileItems<QCPItemText>(window, chart).first()->text(), QStringLiteral("ground surface"));
    // The line must come from the data of the newly picked well, not from well 3.
    QCOMPARE(ProfileItems<QCPItemStraightLine>(window, chart).first()->point1->coords().y(),
             data->wellDataMap["6"].GroundSurfaceElevation);
}


// A refused connection fails at once, while a silent service is noticed only when the wait runs
// out. The two take different paths to the same result.
void TestQuillmereGroundwaterCharts::serviceOutOfReach_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("refuses connections") << false;
    QTest::newRow("accepts and never answers") << true;
}

// Opens a window of 200 wells while the service is away, adds a chart in that state, and then lets
// the service return. One wait, one message and the stored data are what the user should get at
// each step.
void TestQuillmereGroundwaterCharts::serviceOutOfReach()
{
    QFETCH(bool, silent);
    // The longest wait for an answer, in milliseconds; the time limits below are built on it.
    const qint64 bound = 1500;
    qmxtest::UnreachableService unreachable(silent, bound);
    QVERIFY(unreachable.Ready());

    QTemporaryDir dir;
    ObjectStore store(dir.filePath(QStringLiteral("QMXCache")));
    // The guard points the retrievers at the local store. The store is declared before it and so
    // outlives it.
    const qmxtest::Retrievers cached([&store](RetrieverContext& context) { context.cacheStore = &store; });
    // Wells 3 and 6 charted once while the service answers: their levels
    // are stored on this computer.
    {
        // A collection and a window of their own, gone at the end of the block, so that the stored
        // levels are what remains of this visit.
        std::unique_ptr<ZStationData> first = Collection();
        QVERIFY(first);
        QuillmereGroundwaterCharts window(nullptr, first.get(), Qt::Window);
        Show(window);
        QVERIFY(sitecharts::PointCount(ChartNamed(window, "GWLChart"), "3") > 0);
    }

    // 200 charted wells: 3, 6 and 9 of the demo (9 never fetched) and 197
    // more.
    std::unique_ptr<ZStationData> data = Collection();
    QVERIFY(data);
    // Well 9 is selected only now, after the first window has closed, so its levels were never
    // charted and stored.
    data->wellDataMap["9"].IsSelected = true;
    // These wells have the ids 5000 to 5196; 5100 stands for them in a check below.
    gwtest::AddUnknownWells(*data, 5000, 197);

    // A client for the address that gives no answer; the sign-in guard is exchanged so that all
    // requests of the window go to it.
    DataServiceClient away(unreachable.Url());
    m_user.reset();
    m_user = std::make_unique<qmxtest::ServiceUser>(&away, kDemo);

    qmxtest::MessageCapture capture;
    {
        QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
        // Shown before the timer starts, so that the time measured is that of InitializeCharts
        // alone.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QElapsedTimer timer;
        timer.start();
        window.InitializeCharts();
        const qint64 ms = timer.elapsed();
        qInfo("200 wells, service out of reach: %lld ms", ms);
        // One short wait for the whole window, not one per well (that would
        // be 200 times the bound at least); the rest is the window's own work.
        QVERIFY2(ms < bound + 15000, qPrintable(QString::number(ms)));
        // Told once, naming the wells without data.
        QCOMPARE(capture.Texts().size(), 1);
        const QString text = capture.Texts().first();
        QVERIFY2(text.startsWith(XServiceOutage::Message()), qPrintable(text));
        const QString missing = text.section(QStringLiteral("No data for "), 1);
        // Accepts either order of the ids, by number or as text, since only the names in the
        // message matter.
        QVERIFY2(missing.startsWith(QStringLiteral("5000, 5001")) || missing.contains(QStringLiteral("9, ")),
                 qPrintable(text));
        QVERIFY2(missing.contains(QStringLiteral(" more.")), qPrintable(text));
        // Cuts off the closing count: "5000, 5001 and 195 more." would leave the two ids.
        // Comparing whole entries keeps 5003 from being taken for well 3.
        const QStringList named = missing.section(QStringLiteral(" and "), 0, 0).split(QStringLiteral(", "));
        QVERIFY(!named.contains(QStringLiteral("3")));
        QVERIFY(!named.contains(QStringLiteral("6")));
        // The stored wells show their levels, the others nothing.
        XChart* levels = ChartNamed(window, "GWLChart");
        QVERIFY(levels);
        QVERIFY(sitecharts::PointCount(levels, "3") > 0);
        QVERIFY(sitecharts::PointCount(levels, "6") > 0);
        // A value of 0 or less covers both an empty curve and no curve at all.
        QVERIFY(sitecharts::PointCount(levels, "9") <= 0);
        QVERIFY(sitecharts::PointCount(levels, "5100") <= 0);
        if (silent) {
            // The first request found the service silent; the others were
            // never sent.
            QTRY_VERIFY(unreachable.HasConnections());
            // Taking the connections also clears the count, so the second check below sees only
            // those made for the production chart.
            QCOMPARE(unreachable.TakeConnections(), 1);
        }

        // A production chart added through the dialog, the service still
        // silent: the dialog's list and the 200 wells' production are one
        // more short wait and one more message.
        capture.Clear();
        window.SetCurrentChart(levels);
        // Only the kind is chosen; the production chart needs no analyte, so the empty list in the
        // dialog does not matter.
        qmxtest::WhenShown<AddGroundwaterChart>([](AddGroundwaterChart* dialog) {
            dialog->cbChartType->setCurrentIndex(2);
            dialog->pbOK->click();
        });
        timer.restart();
        window.AddChartBelow();
        const qint64 added = timer.elapsed();
        qInfo("production chart of 200 wells, service out of reach: %lld ms", added);
        // The same limit again, although the step holds two kinds of requests, the dialog's
        // analyte list and the production of all the wells.
        QVERIFY2(added < bound + 15000, qPrintable(QString::number(added)));
        QCOMPARE(window.StackedCharts().size(), 2);
        QCOMPARE(window.StackedCharts().at(1)->objectName(), QStringLiteral("GWPChart"));
        QCOMPARE(capture.Texts().size(), 1);
        QVERIFY2(capture.Texts().first().startsWith(XServiceOutage::Message()), qPrintable(capture.Texts().first()));
        if (silent) {
            QTRY_VERIFY(unreachable.HasConnections());
            QCOMPARE(unreachable.TakeConnections(), 1);
        }
    }

    // The window went while shown: both charts are kept, not only the one a
    // resize saved while the other was deleted.
    QCOMPARE(data->comboCharts.size(), 2);

    // The service answers again: the next window fetches, with no restart.
    capture.Clear();
    // Exchanges the guard on the silent client for one on the real service's client.
    SignIn(kDemo);
    QuillmereGroundwaterCharts window(nullptr, data.get(), Qt::Window);
    Show(window);
    QVERIFY(!XServiceOutage::OutOfReach());
    // Well 9 had no stored levels, so its points can only have come from the service.
    QVERIFY(sitecharts::PointCount(ChartNamed(window, "GWLChart"), "9") > 0);
    // This chart was not asked for again; it returns from the stack that the closed window left in
    // the collection.
    QVERIFY(ChartNamed(window, "GWPChart"));
    QVERIFY(capture.Texts().isEmpty());
}

QMX_TEST_MAIN(TestQuillmereGroundwaterCharts)
#include "tst_quillmeregroundwatercharts.moc"
