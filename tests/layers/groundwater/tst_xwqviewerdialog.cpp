// The water-quality viewer on a demo well collection of the local data
// service, under Xvfb: opened through the collection's registry, the method
// combo and the analyte list as the demo answers, the curves of an applied
// analyte (method and dubious filters, non-detects at 0, sample ids), a
// method switch, picks (caller id 1 ignored, a current-only well in black
// with its results held by the data table), the reversed axis, need-attention
// clicks stored in the service's database (and refused or failing ones
// changing nothing), the export, and a screenshot with a pixel check.
#include "groundwaterfixture.h"
#include "charts/chartoptions.h"
#include "map/ensurewidgetonscreen.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtablewidget.h"
#include "data/xsettings.h"
#include "layers/groundwater/gwqmodel.h"
#include "layers/groundwater/xgroundwaterqualityreportdialog.h"
#include "layers/groundwater/xgroundwaterwindows.h"
#include "layers/groundwater/xwqplot.h"
#include "layers/groundwater/xwqviewerdialog.h"
#include "layers/groundwater/xwqzoomer.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/zstationdata.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgetmappedlist.h"
#include "service/dbgwqdata.h"
#include "service/xutility_service.h"
#include "store/objectstore.h"
#include "tree/xobjectlist.h"

#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {
const int kAdmin = 1;  // rights 14, 15 and 17
const int kViewer = 3; // none of them
const QString kNitrate = QStringLiteral("Nitrate as N");

} // namespace

// The service, the client, the signed-in user and the cache store live as long as the whole test
// case, while the collection, its tree and the application state are built anew for each test and
// data row. Changes made to the service's database therefore outlast a test. One that writes there
// has to put the old values back or, like the need-attention tests, set its own starting state
// first.
class TestXWQViewerDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void opensThroughTheCollection();
    void curvesOfTheAppliedAnalyte();
    void methodSwitchReappliesTheAnalyte();
    void resultsChangedBetweenAppliesAreReadFresh_data();
    void resultsChangedBetweenAppliesAreReadFresh();
    void picksAndTheCurrentOnlyWell();
    void reversedAxis_data();
    void reversedAxis();
    void needAttentionClicks_data();
    void needAttentionClicks();
    void refusedOrFailingMarkChangesNothing_data();
    void refusedOrFailingMarkChangesNothing();
    void exportAndMessages();
    void screenshotShowsTheResults();

private:
    std::unique_ptr<XWQViewerDialog> Open(const QString& analyte, const QString& picked = QString());
    qmxtest::SqliteFile Database() const { return qmxtest::SqliteFile(m_server.DatabasePath()); }
    // The well's results of the analyte: (record id) in record order, of one
    // method ("0" all), dubious ones only with dubious.
    QStringList ResultIds(const QString& well, const QString& analyteId, const QString& method, bool dubious) const;
    // The name goes into the statement between single quotes as it stands, so it must not contain
    // one. The id comes back as text, the form that ResultIds() takes.
    QString AnalyteIdOf(const QString& name) const
    {
        return Database().Text(QStringLiteral("SELECT AnalyteID FROM Analyte WHERE Name = '%1'").arg(name));
    }
    // The canvas position of a curve's sample.
    static QPoint CanvasPoint(XWQPlot* chart, const XPlotCurve* curve, int sample);

    qmxtest::DataService m_server;
    // Holds the local cache store, so the cache starts empty in each run and the directory goes
    // away with the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<ObjectStore> m_cache;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<gwtest::WellsState> m_wells;
    std::unique_ptr<gwtest::GroundwaterState> m_lists;
    std::unique_ptr<XObjectList> m_tree;
    // Belongs to the tree built in init(). It is a bare pointer and is cleared once the tree is
    // gone.
    XStationItem* m_item = nullptr;
    // Two listed wells with results, one in the collection but not
    // selected, one listed without any result.
    QString m_first, m_second, m_outside, m_empty;
};

void TestXWQViewerDialog::initTestCase()
{
    // Has to come first: the client needs the endpoint, and the queries below need the database
    // path of the running service.
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kAdmin);
    m_cache = std::make_unique<ObjectStore>(m_dir.filePath(QStringLiteral("QMXCache")));
    // The hook gives each retriever context the test's own cache store. It reads m_cache when it
    // is called, so the store must exist before the first request and outlive the retrievers.
    m_retrievers = std::make_unique<qmxtest::Retrievers>(
        [this](RetrieverContext& context) { context.cacheStore = m_cache.get(); });
    // The collection opens its viewer through this registry, so the entries must be there before a
    // test calls DisplayWaterQuality(), and the report's before an export.
    XGroundwaterWindows::RegisterViewers();
    XGroundwaterWindows::RegisterReports();
    // Wells with nitrate under both methods and the demo's further analytes.
    const QList<QStringList> wells = Database().TextRows(QStringLiteral(
        "SELECT s.WellID FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID WHERE r.AnalyteID = 25 "
        "AND s.WellID IN (SELECT t.WellID FROM Sample AS t JOIN SampleResult AS u ON u.SampleID = t.SampleID "
        "WHERE u.AnalyteID = 66) GROUP BY s.WellID HAVING count(DISTINCT r.MeasurementMethodID) = 2 "
        "AND count(*) >= 6 ORDER BY s.WellID LIMIT 3"));
    // The three wells have results of analyte 25 under exactly two methods and at least 6 such
    // results, so a method switch leaves fewer points than before. They are taken in id order,
    // which makes the choice the same in each run.
    QCOMPARE(wells.size(), 3);
    m_first = wells.at(0).at(0);
    m_second = wells.at(1).at(0);
    m_outside = wells.at(2).at(0);
    // Without the IS NOT NULL a single sample without a well would empty the answer, since NOT IN
    // is never true in SQL against a set that contains NULL.
    m_empty = Database().Text(QStringLiteral(
        "SELECT WellID FROM Well WHERE WellID NOT IN (SELECT WellID FROM Sample WHERE WellID IS NOT NULL) "
        "ORDER BY WellID LIMIT 1"));
    QVERIFY(!m_empty.isEmpty());
}

void TestXWQViewerDialog::cleanupTestCase()
{
    // The retrievers go before the cache store their contexts point at, and the user before the
    // client it was given. The server is stopped when nothing here uses it any longer.
    m_retrievers.reset();
    m_cache.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestXWQViewerDialog::init()
{
    // Signs the administrator in again for each test, because refusedOrFailingMarkChangesNothing()
    // changes the service user.
    m_user->SetUser(kAdmin);
    m_wells = std::make_unique<gwtest::WellsState>();
    m_wells->userID = kAdmin;
    // The program's rights are read from the service's own table, so both sides start out
    // agreeing. The refusal test later makes them differ on purpose.
    for (const QString& role : XUtility::GetContent(
             QStringLiteral("select userroleid from userInRole where userid = %1").arg(kAdmin), 1, true))
        m_wells->rights << role.trimmed().toInt();
    // Stops here if the demo user lacks these rights; the mark tests would otherwise fail later
    // with a less clear cause.
    QVERIFY(m_wells->HasRight(17) && m_wells->HasRight(14));
    m_lists = std::make_unique<gwtest::GroundwaterState>();
    // The application's lists as the project answers them.
    m_lists->lists[XGroundwaterState::MeasurementMethods] = {
        {"0", "All"}, {"1", "EPA 300.0"}, {"2", "EPA 200.8"}, {"3", "Field probe"}};
    // From analyte name to unit id. With the map from unit id to abbreviation filled below, this
    // leads from the chosen analyte to the caption of the left axis.
    for (const QStringList& row : Database().TextRows(QStringLiteral("SELECT Name, UnitID FROM Analyte")))
        m_lists->lists[XGroundwaterState::AnalyteUnitIds].insert(row.at(0), row.at(1));
    for (const QStringList& row :
         Database().TextRows(QStringLiteral("SELECT UnitID, Abbreviation FROM Unit WHERE UnitTypeID IN (5, 9)")))
        m_lists->lists[XGroundwaterState::WQUnits].insert(row.at(0), row.at(1));

    m_tree = std::make_unique<XObjectList>();
    auto* folder = new XStationFolder(m_tree.get(), "Wells");
    auto* data = new ZStationData;
    data->name = QStringLiteral("Quality wells");
    // All four wells are in the collection. Which of them the viewer lists is decided by
    // IsSelected below.
    const QStringList ids = {m_first, m_second, m_outside, m_empty};
    QVERIFY(data->LoadStationData(ids));
    data->wellIdList = ids;
    for (const QString& id : ids) {
        // Checked first because operator[] on a Qt map would quietly insert an empty well for a
        // missing id.
        QVERIFY2(data->wellDataMap.contains(id), qPrintable(id));
        WellData& well = data->wellDataMap[id];
        well.IsShown = true;
        // Leaves m_outside in the collection but out of the selection. m_empty is selected, so it
        // is listed although it has nothing to draw.
        well.IsSelected = id != m_outside;
        well.DisplayValue3 = 1;
    }
    // Gives the first well a colour of its own, which screenshotShowsTheResults() looks for in the
    // picture.
    WellData& first = data->wellDataMap[m_first];
    first.WaterQualityStyle.lineColor = QColor(Qt::darkMagenta);
    first.WaterQualityStyle.symbolColor = QColor(Qt::darkMagenta);
    first.WaterQualityStyle.symbol = 2;
    m_item = new XStationItem(folder, data, data->name, true);
    QVERIFY(m_item->IsValid());
    // The pick is application-wide state, so a pick from the test before would otherwise give the
    // new viewer a current well.
    XMapState::Get()->pickedFeatureID.clear();
}

void TestXWQViewerDialog::cleanup()
{
    qmxtest::DisarmWhenShown();
    // The tree and its item go before the lists and the wells state, the reverse of the order in
    // init().
    m_tree.reset();
    m_item = nullptr;
    m_lists.reset();
    m_wells.reset();
    XMapState::Get()->pickedFeatureID.clear();
}

// Opens a viewer the way the tests need it: the analyte and the picked well are set before the
// dialog is built, so it comes up with both already applied. An empty pick means no current well.
// The dialog has no parent, so the returned pointer is its sole owner. It is destroyed at the end
// of the test function, before cleanup() removes the item it shows.
std::unique_ptr<XWQViewerDialog> TestXWQViewerDialog::Open(const QString& analyte, const QString& picked)
{
    m_item->StationData()->waterQualityChartOptions.propertyCode = analyte;
    XMapState::Get()->pickedFeatureID = picked;
    auto viewer = std::make_unique<XWQViewerDialog>(nullptr, m_item, Qt::Window);
    viewer->resize(1200, 800);
    viewer->show();
    // The show and resize events have to be handled before the plot is sized and scaled.
    // CanvasPoint() depends on the final layout, and a click computed from an earlier one could
    // miss its sample.
    QCoreApplication::processEvents();
    viewer->setPlotSize();
    viewer->RescaleAndReplot();
    return viewer;
}

// The expected ids, worked out in the database and not by the viewer. Method "0" makes the first
// bracket true for all rows. For method "2" without dubious results the conditions read (2 = 0 OR
// MeasurementMethodID = 2) AND (0 = 1 OR IsDubious = 0). The order by id matters, because the
// tests compare the list with a curve's sampleIds element by element and use positions in it as
// sample indexes.
QStringList TestXWQViewerDialog::ResultIds(const QString& well, const QString& analyteId, const QString& method,
                                           bool dubious) const
{
    QStringList ids;
    for (const QStringList& row : Database().TextRows(
             QStringLiteral("SELECT r.SampleResultID FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID "
                            "WHERE s.WellID = %1 AND r.AnalyteID = %2 AND (%3 = 0 OR r.MeasurementMethodID = %3) "
                            "AND (%4 = 1 OR r.IsDubious = 0) ORDER BY r.SampleResultID")
                 .arg(well, analyteId, method)
                 .arg(dubious ? 1 : 0)))
        ids << row.at(0);
    return ids;
}

// The result is in canvas coordinates, as QTest::mouseClick() on the canvas expects. It holds for
// the current scales only, so it has to be computed after the last rescale. The y value goes
// through the axis the curve is attached to.
QPoint TestXWQViewerDialog::CanvasPoint(XWQPlot* chart, const XPlotCurve* curve, int sample)
{
    const QPointF p = curve->sample(size_t(sample));
    return QPoint(qRound(chart->transform(QwtPlot::xBottom, p.x())), qRound(chart->transform(curve->yAxis(), p.y())));
}

void TestXWQViewerDialog::opensThroughTheCollection()
{
    m_item->StationData()->waterQualityChartOptions.propertyCode = kNitrate;
    // Unlike the other tests, this one lets the collection create and keep the window, so the test
    // looks it up by its key and does not delete it.
    m_item->DisplayWaterQuality();
    auto* viewer = qobject_cast<XWQViewerDialog*>(m_item->ViewerWindow(XStationWindows::QualityViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("GW Quality/Subsurface Parameter Time Series [Quality wells]"));
    // Both flags are expected as soon as the window is open, without a further step by the user.
    QVERIFY(viewer->IsArmed() && viewer->IsReady());
    QVERIFY(viewer->cbMeasurementMethod->isVisible() && !viewer->cbLogarithm->isVisible());
    // Methods in id-text order, "All" first.
    QStringList methods;
    for (int i = 0; i < viewer->cbMeasurementMethod->count(); ++i)
        methods << viewer->cbMeasurementMethod->itemData(i).toString();
    QCOMPARE(methods, QStringList({"0", "1", "2", "3"}));
    QCOMPARE(viewer->cbMeasurementMethod->itemText(0), QStringLiteral("All"));
    // The analytes of the listed wells, as the service's database has them.
    QStringList expected;
    // The expected names come from the three listed wells. m_outside is left out because it is not
    // selected, and m_empty is passed although it adds nothing.
    for (const QStringList& row : Database().TextRows(
             QStringLiteral("SELECT a.Name FROM Analyte AS a JOIN SampleResult AS r ON r.AnalyteID = a.AnalyteID "
                            "JOIN Sample AS s ON s.SampleID = r.SampleID WHERE s.WellID IN (%1, %2, %3) "
                            "GROUP BY a.AnalyteID, a.Name ORDER BY a.Name")
                 .arg(m_first, m_second, m_empty)))
        expected << row.at(0);
    // Guards against a demo with so few analytes that the comparison would say little.
    QVERIFY(expected.size() > 3);
    QCOMPARE(viewer->AnalyteList()->names, expected);
    QCOMPARE(viewer->cbAnalyte->currentText(), kNitrate);
    // The demo's mg/L is unit 1, captioned as any unit without a caption of its own.
    QCOMPARE(viewer->UnitId(), 1);
    QCOMPARE(viewer->Chart()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Measured Value [mg/L]"));
    // Closing keeps the geometry and both header states.
    viewer->OK_Clicked();
    // The window goes away while the event loop runs, so the check is repeated until it has. The
    // settings are read after that, when closing has written them.
    QTRY_VERIFY(!m_item->ViewerWindow(XStationWindows::QualityViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = WidgetSettingsPath(QStringLiteral("XWQViewerDialogGeometry"));
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QCOMPARE(settings.value(group + QStringLiteral("HeaderStateVersion")).toInt(), 4);
    QVERIFY(settings.contains(group + QStringLiteral("ControlTableHorizontalHeaderState")));
    QVERIFY(settings.contains(group + QStringLiteral("DataTableHorizontalHeaderState")));
}

void TestXWQViewerDialog::curvesOfTheAppliedAnalyte()
{
    // Gross alpha has non-detects (no value) at some samples.
    const QString alpha = QStringLiteral("Gross alpha");
    // No well is picked, so the curves seen here come from the selection alone.
    const std::unique_ptr<XWQViewerDialog> viewer = Open(alpha);
    QCOMPARE(viewer->cbAnalyte->currentText(), alpha);
    QCOMPARE(viewer->Chart()->title().text(), alpha);
    QCOMPARE(viewer->Chart()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Radioactivity [pCi/g]"));
    const QString id = AnalyteIdOf(alpha);
    // The ids are compared one by one and in order, then the number of points. Together they show
    // that each sample has its own id, which the clicks on a sample depend on.
    for (const QString& well : {m_first, m_second}) {
        XPlotCurve* curve = viewer->FindCurve(well, true);
        QVERIFY2(curve, qPrintable(well));
        // Every method, no dubious results (the box is not checked).
        const QStringList expected = ResultIds(well, id, "0", false);
        QStringList drawn;
        for (int sampleId : curve->sampleIds)
            drawn << QString::number(sampleId);
        QCOMPARE(drawn, expected);
        QCOMPARE(int(curve->dataSize()), expected.size());
    }
    // The first of these wells is selected but has no results, the second has results but is not
    // selected. Neither may leave a curve behind.
    QVERIFY(!viewer->FindCurve(m_empty, false));
    QVERIFY(!viewer->FindCurve(m_outside, false));
    // A non-detect sits at 0.
    const QString missing = Database().Text(
        QStringLiteral("SELECT min(r.SampleResultID) FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID "
                       "WHERE s.WellID IN (%1, %2) AND r.AnalyteID = %3 AND r.Result IS NULL AND r.IsDubious = 0")
            .arg(m_first, m_second, id));
    // Makes sure the demo has such a result; without one the search below would have nothing to
    // find.
    QVERIFY(!missing.isEmpty());
    bool found = false;
    for (const QString& well : {m_first, m_second}) {
        XPlotCurve* curve = viewer->FindCurve(well, true);
        for (size_t i = 0; i < curve->sampleIds.size(); ++i)
            if (curve->sampleIds[i] == missing.toInt()) {
                QCOMPARE(curve->sample(i).y(), 0.0);
                found = true;
            }
    }
    // Without this the test would pass even if the non-detect had been left out of both curves,
    // since the check in the loop would then not run.
    QVERIFY(found);
    // Dubious results join once the box is checked.
    viewer->cbShowDubiousData->setChecked(true);
    // In Qt setChecked() does not emit clicked(), so the handler is called directly.
    viewer->ShowDubiousDataClicked();
    QCOMPARE(int(viewer->FindCurve(m_first, true)->dataSize()), ResultIds(m_first, id, "0", true).size());
    QVERIFY(m_item->StationData()->waterQualityChartOptions.showDubious);
    // Changes the stored option only; the analyte is not applied again, and the curve keeps its
    // dubious results. The count of marked results below does not leave dubious ones out, so it
    // fits this curve.
    m_item->StationData()->waterQualityChartOptions.showDubious = false;
    // Need-attention crosses of the marked results, one per marked id.
    const QStringList marked = Database().TextRows(
        QStringLiteral("SELECT count(*) FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID "
                       "WHERE s.WellID = %1 AND r.AnalyteID = %2 AND r.NeedAttention <> 0").arg(m_first, id)).first();
    // Both numbers may be 0 when the demo has no marked result for this well. Setting and clearing
    // a mark is covered by needAttentionClicks().
    QCOMPARE(viewer->FindCurve(m_first, true)->valueMarkers.size(), marked.first().toInt());
}

void TestXWQViewerDialog::methodSwitchReappliesTheAnalyte()
{
    // Opened with a picked well, because the data table lists the results of the current well and
    // the row counts below need it filled.
    const std::unique_ptr<XWQViewerDialog> viewer = Open(kNitrate, m_first);
    const QString id = AnalyteIdOf(kNitrate);
    const int all = int(viewer->FindCurve(m_first, true)->dataSize());
    QCOMPARE(all, ResultIds(m_first, id, "0", false).size());
    const int rowsOfAll = viewer->DataModel()->rowCount();
    // Changing the index emits the combo's signal without a click, so the viewer reacts as it does
    // to a user's choice. The entry is found by its id, not by its position.
    viewer->cbMeasurementMethod->setCurrentIndex(viewer->cbMeasurementMethod->findData(QStringLiteral("2")));
    QCOMPARE(m_item->StationData()->waterQualityChartOptions.itemId, QStringLiteral("2"));
    // The analyte was applied again: the curve holds that method's results.
    XPlotCurve* curve = viewer->FindCurve(m_first, true);
    // Looked up again, as applying the analyte may have replaced the curve found before.
    QVERIFY(curve);
    QStringList drawn;
    for (int sampleId : curve->sampleIds)
        drawn << QString::number(sampleId);
    const QStringList second = ResultIds(m_first, id, "2", false);
    // The method must have some results but not all of them, or the switch would leave no visible
    // difference. The choice of wells in initTestCase() provides for both methods.
    QVERIFY(!second.isEmpty() && second.size() < all);
    QCOMPARE(drawn, second);
    // The data table lists that method's results only.
    GWQModel* model = viewer->DataModel();
    // Must hold fewer rows than before but not none, since an empty table would let the loop below
    // pass without a check.
    QVERIFY2(model->rowCount() > 0 && model->rowCount() < rowsOfAll,
             qPrintable(QStringLiteral("%1 of %2").arg(model->rowCount()).arg(rowsOfAll)));
    // Column 7 shows the method's name, which for id "2" is the text set in init().
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->index(row, 7).data(Qt::DisplayRole).toString(), QStringLiteral("EPA 200.8"));
    // Back to all methods.
    viewer->cbMeasurementMethod->setCurrentIndex(0);
    // Returning to all methods must bring back the full number of points, so the filtered set may
    // not have replaced the complete one for good.
    QCOMPARE(int(viewer->FindCurve(m_first, true)->dataSize()), all);
}

void TestXWQViewerDialog::resultsChangedBetweenAppliesAreReadFresh_data()
{
    QTest::addColumn<bool>("selected");
    // A well drawn from the collection's download, and the current well
    // outside the selection, which the viewer fetches alone.
    QTest::newRow("selected well") << true;
    QTest::newRow("current well, not selected") << false;
}

void TestXWQViewerDialog::resultsChangedBetweenAppliesAreReadFresh()
{
    QFETCH(bool, selected);
    // m_outside is in the collection but not selected, so the viewer draws it as the current well
    // through focusCurve.
    const QString well = selected ? m_first : m_outside;
    const QString id = AnalyteIdOf(kNitrate);
    const std::unique_ptr<XWQViewerDialog> viewer = Open(kNitrate);
    m_item->FeaturePicked(well, -1);
    QCOMPARE(viewer->CurrentWellID(), well);
    // Finds the curve anew at each use, because applying the analyte may build another one. For
    // the unselected well it is the focus curve, which FindCurve() does not return.
    const auto Curve = [&] { return selected ? viewer->FindCurve(well, true) : viewer->focusCurve; };
    QVERIFY(Curve());
    const QStringList ids = ResultIds(well, id, "0", false);
    QVERIFY(ids.size() >= 3);
    // The second id in record order and index 1 on the curve are the same result. The check after
    // the reapply uses that index again.
    const QString target = ids.at(1);
    const int index = 1;
    QCOMPARE(Curve()->sampleIds[size_t(index)], target.toInt());
    const QString before =
        Database().Text(QStringLiteral("SELECT Result FROM SampleResult WHERE SampleResultID = %1").arg(target));
    const QString stamp =
        Database().Text(QStringLiteral("SELECT LastUpdateGWQ FROM Well WHERE WellID = %1").arg(well));
    // The service's result changes and the well's last update moves on; put
    // back whatever the checks below do.
    struct Restore
    {
        // The values to put back. "before" is placed in the statement without quotes, so it holds
        // either a number or the word NULL, while "stamp" is quoted there.
        const TestXWQViewerDialog* test;
        QString target, before, well, stamp;
        // Runs on each way out of the test, also when a failing QVERIFY or QCOMPARE returns early.
        // Later tests draw the same wells and would otherwise meet the changed value.
        ~Restore()
        {
            test->Database().Exec(
                QStringLiteral("UPDATE SampleResult SET Result = %1, ConvertedResultValue = %1 WHERE SampleResultID = %2")
                    .arg(before, target));
            test->Database().Exec(
                QStringLiteral("UPDATE Well SET LastUpdateGWQ = '%1' WHERE WellID = %2").arg(stamp, well));
        }
    } restore{this, target, before.isEmpty() ? QStringLiteral("NULL") : before, well, stamp};
    // 123.25 has an exact binary form, so it comes back unchanged both as the sample's y and as
    // the text "123.25" in the table.
    QVERIFY(Database().Exec(
        QStringLiteral("UPDATE SampleResult SET Result = 123.25, ConvertedResultValue = 123.25 WHERE SampleResultID = %1")
            .arg(target)));
    // A day ahead of the clock is later than the time of the fetch that Open() made, so a copy
    // kept from it counts as outdated. With the stamp left alone the viewer would have no sign of
    // the change.
    QVERIFY(Database().Exec(
        QStringLiteral("UPDATE Well SET LastUpdateGWQ = strftime('%Y-%m-%d %H:%M:%f', 'now', '+1 day') "
                       "WHERE WellID = %1").arg(well)));
    // Applies the analyte that is already chosen, which is what has to trigger the new read.
    viewer->Analyte_Clicked(viewer->cbAnalyte->currentIndex());
    QVERIFY(Curve());
    QCOMPARE(Curve()->sampleIds[size_t(index)], target.toInt());
    QCOMPARE(Curve()->sample(size_t(index)).y(), 123.25);
    // The data table of the current well shows the new value too.
    GWQModel* model = viewer->DataModel();
    // Searches all columns, so the check does not depend on where the value is shown. The loops
    // end at the first hit.
    bool listed = false;
    for (int row = 0; row < model->rowCount() && !listed; ++row)
        for (int column = 0; column < model->columnCount() && !listed; ++column)
            listed = model->index(row, column).data(Qt::DisplayRole).toString() == QLatin1String("123.25");
    QVERIFY(listed);
}

void TestXWQViewerDialog::picksAndTheCurrentOnlyWell()
{
    const std::unique_ptr<XWQViewerDialog> viewer = Open(kNitrate);
    m_item->FeaturePicked(m_first, -1);
    QCOMPARE(viewer->CurrentWellID(), m_first);
    QVERIFY(viewer->DataHeaderLabel()->text().startsWith(QStringLiteral("Well ID = [%1]  ").arg(m_first)));
    QCOMPARE(viewer->Chart()->zoomer->selectedCurve, viewer->FindCurve(m_first, true));
    // Caller id 1 is not for this viewer.
    emit m_item->WellPickedSignal(m_outside.toInt(), XWQViewerDialog::IgnoredCallerId);
    // m_outside would have been a valid pick, as the next steps show, so it is the caller id that
    // kept the current well unchanged.
    QCOMPARE(viewer->CurrentWellID(), m_first);

    // A well outside the selection: black squares, not listed, asked for.
    m_item->FeaturePicked(m_outside, -1);
    QCOMPARE(viewer->CurrentWellID(), m_outside);
    QVERIFY(!viewer->IsWellListed(m_outside));
    QVERIFY(!viewer->FindCurve(m_outside, false));
    // The current well outside the selection has a curve of its own, kept apart from those
    // FindCurve() searches. It is replaced or found through this member only.
    XPlotCurve* focus = viewer->focusCurve;
    QVERIFY(focus);
    QCOMPARE(focus->pen().color(), QColor(Qt::black));
    QCOMPARE(focus->pen().width(), 2);
    // The focus curve is for display: it cannot be picked, unlike the curve of a listed well that
    // became the zoomer's selected curve above.
    QVERIFY(!focus->pickable);
    QCOMPARE(focus->symbol()->style(), QwtSymbol::Rect);
    QCOMPARE(focus->symbol()->brush().color(), QColor(Qt::white));
    // The analyte query was built again with the picked well as its current one, so analytes
    // measured in that well alone can be chosen too.
    QVERIFY(viewer->AnalyteList()->sql.contains(QStringLiteral("VALUES('%1')").arg(m_outside)));
    // The data table holds the current well's results while it shows them.
    const QSharedPointer<DBGWQData> shown = viewer->DataModel()->Source();
    // Sharing the table's source keeps the results alive while they are checked here.
    QVERIFY(shown);
    QCOMPARE(QString::number(shown->wellId), m_outside);
    QCOMPARE(int(focus->dataSize()), ResultIds(m_outside, AnalyteIdOf(kNitrate), "0", false).size());
    // The listed wells' results were not kept: the collection's cache is
    // empty after the download, the curves hold their own points.
    QVERIFY(m_item->StationData()->qualityCache.isEmpty());
}

void TestXWQViewerDialog::reversedAxis_data()
{
    QTest::addColumn<QString>("analyte");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<bool>("reversed");
    QTest::newRow("an analyte drawn downward") << "Depth to water at sampling" << false << true;
    QTest::newRow("downward, but a fixed left range") << "Depth to water at sampling" << true << false;
    QTest::newRow("an analyte drawn upward") << "Water temperature" << false << false;
}

void TestXWQViewerDialog::reversedAxis()
{
    QFETCH(QString, analyte);
    QFETCH(bool, fixed);
    QFETCH(bool, reversed);
    // Written before Open(), because the dialog applies the stored options when it is built.
    // init() makes a new collection for each row, so the fixed range does not reach the next one.
    chartOptions& o = m_item->StationData()->waterQualityChartOptions;
    if (fixed) {
        o.yRangeMode = 1;
        o.y0 = 0;
        o.y1 = 100;
        o.yStep = 10;
    }
    const std::unique_ptr<XWQViewerDialog> viewer = Open(analyte);
    QCOMPARE(viewer->cbAnalyte->currentText(), analyte);
    // Qwt draws a scale downward when its lower bound is greater than its upper bound, so
    // comparing the two bounds shows the direction.
    const QwtScaleDiv& left = viewer->Chart()->axisScaleDiv(QwtPlot::yLeft);
    QCOMPARE(left.lowerBound() > left.upperBound(), reversed);
    // The fixed range of 0 to 100 must start at 0 itself and not at a limit rounded from the data.
    if (fixed)
        QCOMPARE(std::min(left.lowerBound(), left.upperBound()), 0.0);
    if (analyte == QLatin1String("Water temperature"))
        QCOMPARE(viewer->Chart()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Degrees [deg C]"));
}

void TestXWQViewerDialog::needAttentionClicks_data()
{
    QTest::addColumn<int>("modifier");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("Ctrl marks an unmarked result") << int(Qt::ControlModifier) << 0 << 1;
    QTest::newRow("Shift clears a marked result") << int(Qt::ShiftModifier) << 1 << 0;
    // The two keys set and clear and do not toggle: Ctrl on a result with mark 1 leaves it at 1,
    // and Shift on one with 0 leaves it at 0.
    QTest::newRow("Ctrl on a marked result changes nothing") << int(Qt::ControlModifier) << 1 << 1;
    QTest::newRow("Shift on an unmarked result changes nothing") << int(Qt::ShiftModifier) << 0 << 0;
}

void TestXWQViewerDialog::needAttentionClicks()
{
    QFETCH(int, modifier);
    QFETCH(int, before);
    QFETCH(int, after);
    const QString water = QStringLiteral("Water temperature");
    const QString analyte = AnalyteIdOf(water);
    // The middle result of the first well, marked or not as the row asks.
    const QStringList ids = ResultIds(m_first, analyte, "0", false);
    QVERIFY(ids.size() >= 3);
    // Of five results this takes the one at index 2, away from both ends of the curve.
    const QString target = ids.at(ids.size() / 2);
    // The starting mark is written straight to the database, so the row does not depend on what
    // the row before left there. It has to be done before Open(), which reads the results and
    // draws the markers.
    QVERIFY(Database().Exec(QStringLiteral("UPDATE SampleResult SET NeedAttention = %1 WHERE SampleResultID = %2")
                                .arg(before)
                                .arg(target)));
    // The well's results are newer than any cached copy.
    QVERIFY(Database().Exec(
        QStringLiteral("UPDATE Well SET %1 WHERE WellID = %2")
            .arg(qmxtest::MovedStamp(QStringLiteral("LastUpdateGWQ")), m_first)));
    const std::unique_ptr<XWQViewerDialog> viewer = Open(water, m_first);
    // From here the copy in the local cache store is fresh, unless the mark
    // moves the well's last update on, though it comes within the second
    // of the fetch.
    const QString stampSql = QStringLiteral("SELECT LastUpdateGWQ FROM Well WHERE WellID = %1").arg(m_first);
    // Read after the viewer has fetched the results and before the click, so a difference later
    // can come from the click alone.
    const QString stamp = Database().Text(stampSql);
    XPlotCurve* curve = viewer->FindCurve(m_first, true);
    QVERIFY(curve);
    // Opening with a picked well has selected its curve, the one on which the click is to look for
    // a sample.
    QCOMPARE(viewer->Chart()->zoomer->selectedCurve, curve);
    // The ids are in the curve's order, so the position found here is also the sample's index; the
    // next check confirms it.
    const int index = ids.indexOf(target);
    QCOMPARE(curve->sampleIds[size_t(index)], target.toInt());
    QCOMPARE(curve->valueMarkers.contains(target.toInt()), before == 1);

    // Set up before the click, so that a message it raises is caught and reported by the check
    // below.
    qmxtest::MessageCapture messages;
    QWidget* canvas = viewer->Chart()->canvas();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::KeyboardModifiers(modifier),
                      CanvasPoint(viewer->Chart(), curve, index));
    QVERIFY2(messages.Messages().isEmpty(), qPrintable(messages.Texts().join('\n')));
    QCOMPARE(Database().Text(QStringLiteral("SELECT NeedAttention FROM SampleResult WHERE SampleResultID = %1").arg(target)),
             QString::number(after));
    QCOMPARE(curve->valueMarkers.contains(target.toInt()), after == 1);
    // The well's last update must move exactly when the mark changed. In the row from 0 to 1 both
    // sides are true; in the row from 1 to 1 both are false, so a click without effect does not
    // make cached copies outdated.
    QCOMPARE(Database().Text(stampSql) != stamp, before != after);
    // The curve built again from a new fetch shows the stored mark.
    viewer->Analyte_Clicked(viewer->cbAnalyte->currentIndex());
    // Applying the analyte may have replaced the curve, so the pointer from before must not be
    // used any more.
    curve = viewer->FindCurve(m_first, true);
    QVERIFY(curve);
    QCOMPARE(curve->valueMarkers.contains(target.toInt()), after == 1);
}

void TestXWQViewerDialog::refusedOrFailingMarkChangesNothing_data()
{
    QTest::addColumn<int>("serviceUser");
    // The service refuses a user without right 17, whatever the program
    // believes; a request without a signed-in user fails.
    QTest::newRow("refused: no right 17") << kViewer;
    QTest::newRow("failing: nobody signed in") << 0;
}

void TestXWQViewerDialog::refusedOrFailingMarkChangesNothing()
{
    QFETCH(int, serviceUser);
    const QString water = QStringLiteral("Water temperature");
    const QStringList ids = ResultIds(m_first, AnalyteIdOf(water), "0", false);
    QVERIFY(ids.size() >= 3);
    const QString target = ids.at(1);
    // Starts unmarked, so that a mark written in spite of the refusal would be seen in the last
    // check.
    QVERIFY(Database().Exec(QStringLiteral("UPDATE SampleResult SET NeedAttention = 0 WHERE SampleResultID = %1").arg(target)));
    QVERIFY(Database().Exec(
        QStringLiteral("UPDATE Well SET %1 WHERE WellID = %2")
            .arg(qmxtest::MovedStamp(QStringLiteral("LastUpdateGWQ")), m_first)));
    const std::unique_ptr<XWQViewerDialog> viewer = Open(water, m_first);
    XPlotCurve* curve = viewer->FindCurve(m_first, true);
    QVERIFY(curve);
    const int markers = curve->valueMarkers.size();
    QVERIFY(!curve->valueMarkers.contains(target.toInt()));
    // Changed after the viewer is open, because loading needs a user the service accepts. Only the
    // service's side changes: the program still holds the administrator's rights from init(), so
    // it sends the request and the failure comes from the service.
    m_user->SetUser(serviceUser);
    qmxtest::MessageCapture messages;
    QTest::mouseClick(viewer->Chart()->canvas(), Qt::LeftButton, Qt::ControlModifier,
                      CanvasPoint(viewer->Chart(), curve, 1));
    // Signed in again before the checks, since a failing one returns at once.
    m_user->SetUser(kAdmin);
    // Exactly one message is expected, and the same one for a refusal and for a failed request.
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("The result could not be marked as needing attention.")});
    // The marker must not appear ahead of the service's answer, or the chart would show a mark
    // that was not stored.
    QCOMPARE(curve->valueMarkers.size(), markers);
    QVERIFY(!curve->valueMarkers.contains(target.toInt()));
    QCOMPARE(Database().Text(QStringLiteral("SELECT NeedAttention FROM SampleResult WHERE SampleResultID = %1").arg(target)),
             QStringLiteral("0"));
}

void TestXWQViewerDialog::exportAndMessages()
{
    {
        // Nothing drawn: nothing to export, and no well to go to.
        const std::unique_ptr<XWQViewerDialog> viewer = Open(QStringLiteral("No such analyte"));
        // Removes whatever the dialog drew on opening, so the export really finds nothing.
        viewer->RemoveAllCurves();
        qmxtest::MessageCapture messages;
        viewer->Export_Clicked();
        viewer->Goto_Clicked();
        // The messages are compared in the order of the two calls above, the export's first.
        QCOMPARE(messages.Texts(), QStringList({QStringLiteral("No data to be exported!"), QStringLiteral("Pick a well first!")}));
    }
    const std::unique_ptr<XWQViewerDialog> viewer = Open(kNitrate);
    // A choice other than "All" shows whether the report takes over the viewer's method or starts
    // with its own default.
    viewer->cbMeasurementMethod->setCurrentIndex(viewer->cbMeasurementMethod->findData(QStringLiteral("2")));
    QString method;
    bool selectedOnly = false;
    // Has to be armed before Export_Clicked(), which opens the dialog. The handler reads the two
    // controls, then rejects the dialog so that no report is made. If a control is not found, the
    // variable keeps its initial value and the check after the call fails.
    qmxtest::WhenShown<XGroundwaterQualityReportDialog>([&](XGroundwaterQualityReportDialog* dialog) {
        if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("cbMeasurementMethod")))
            method = combo->currentData().toString();
        if (auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("cbShowSelectedAnalytesOnly")))
            selectedOnly = box->isChecked();
        dialog->reject();
    });
    viewer->Export_Clicked();
    QCOMPARE(method, QStringLiteral("2"));
    QVERIFY(selectedOnly);
}

void TestXWQViewerDialog::screenshotShowsTheResults()
{
    const std::unique_ptr<XWQViewerDialog> viewer = Open(kNitrate);
    XWQPlot* chart = viewer->Chart();
    XPlotCurve* curve = viewer->FindCurve(m_first, true);
    QVERIFY(curve && curve->dataSize() >= 3);
    // Selects the other well, so the first one's colour is looked for while its curve is not the
    // selected one.
    viewer->SelectCurve(m_second);
    chart->replot();
    // Grabs the whole chart with axes and title, not just the canvas, so canvas positions have to
    // be converted below.
    const QImage shot = chart->grab().toImage();
    QVERIFY(shot.save(qmxtest::TestOutputDir() + QStringLiteral("/quality-viewer.png")));
    // The well's square symbol at one of its results, in its colour.
    const int sample = int(curve->dataSize() / 2);
    // Moves the point by the canvas's offset within the chart, which the axis and title take up.
    // Without it the search would look too far up and to the left.
    const QPoint at = chart->canvas()->mapTo(chart, CanvasPoint(chart, curve, sample));
    bool drawn = false;
    // Searches 7 by 7 pixels around the sample and asks for the exact colour once. The centre
    // alone could be covered by another item, and blended pixels at an edge do not match.
    for (int dx = -3; dx <= 3 && !drawn; ++dx)
        for (int dy = -3; dy <= 3 && !drawn; ++dy)
            drawn = QColor(shot.pixel(at + QPoint(dx, dy))) == QColor(Qt::darkMagenta);
    QVERIFY2(drawn, qPrintable(QStringLiteral("no result drawn at %1,%2").arg(at.x()).arg(at.y())));
}

QMX_TEST_MAIN(TestXWQViewerDialog)
#include "tst_xwqviewerdialog.moc"
