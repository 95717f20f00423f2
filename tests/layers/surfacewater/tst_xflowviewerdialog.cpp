// The stream-flow and effluent viewers on the demo collection against the
// local data service, under Xvfb: opened with and without a picked station
// (a pick outside the selection drawn black), its own picks ignored, one
// pick per burst of row changes, sorting twice, a station off and on again
// without a new download, a time-period change, a dropped station's rows
// still flagged, and the chart's pixels at a known flow (screenshot kept).
#include "charts/chartoptions.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "layers/surfacewater/qmflowmodel.h"
#include "layers/surfacewater/xflowplot.h"
#include "layers/surfacewater/xflowviewerdialog.h"
#include "layers/surfacewater/xswviewerstations.h"
#include "qmxsqlite.h"
#include "service/dbswflowdata.h"
#include "swviewerfixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>

using namespace swviewer;

namespace {
// As the checks below show, these texts are 2514, 2521 and 60. The differing digit counts matter
// to the sorting test, where text order and number order disagree.
QStringList Ids()
{
    return {QString::number(kViewerStation), QString::number(kLongSeries), QString::number(kReportStation)};
}

// Reads the column in the rows' present order, so a sort shows up in the result. Each cell needs
// an item, as the pointer is used unchecked.
QStringList ColumnTexts(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}
} // namespace

// One data service and one client serve all the tests, while each test builds its own Environment
// and opens its own viewer. What a test writes to the service's database therefore outlives it and
// has to be put back.
class TestXFlowViewerDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensOnThePickOrWithout_data();
    void opensOnThePickOrWithout();
    void ownPicksIgnoredAndOnePickPerBurst();
    void sortingTwiceKeepsTheCurrentStation();
    void offAndOnWithoutANewDownload();
    void timePeriodChangeReloadsTheTable();
    void droppedStationStillFlagsItsRows();
    void chartShowsAKnownFlow();

private:
    // Gives nullptr when the item holds no such viewer, so callers check the result before using
    // it.
    XFlowViewerDialog* Open(XSWStationItem* item, int flowType);

    // Declared before the client so that default destruction, which runs in reverse, also drops
    // the client first.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
};

void TestXFlowViewerDialog::initTestCase()
{
    // The client is built from the server's endpoint, so the server is started first.
    m_server = std::make_unique<qmxtest::DataService>();
    QMX_START_DATASERVICE(*m_server);
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    XSWStationFolder::Register();
    XFlowViewerDialog::Register();
}

void TestXFlowViewerDialog::cleanupTestCase()
{
    // The client goes before the server it was made to talk to.
    m_client.reset();
    m_server.reset();
}

// Opens the viewer through the station item and then asks the item for the window it registered,
// so the lookup by window kind is tested too. Any flowType other than 1 means effluent.
XFlowViewerDialog* TestXFlowViewerDialog::Open(XSWStationItem* item, int flowType)
{
    if (flowType == 1)
        item->DisplayFlow();
    else
        item->DisplayEffluent();
    auto* viewer = qobject_cast<XFlowViewerDialog*>(item->SiteWindow(
        flowType == 1 ? XSWStationWindows::StreamFlowViewer : XSWStationWindows::EffluentViewer));
    // The result is dropped on purpose: a window that is not exposed in time does not fail here,
    // but the caller's own checks still run.
    if (viewer)
        (void)QTest::qWaitForWindowExposed(viewer);
    return viewer;
}

// The pickSelected column says whether the viewer station stays in the selection. The last row
// combines a pick with a deselected station, which is the case that needs the extra curve.
void TestXFlowViewerDialog::opensOnThePickOrWithout_data()
{
    QTest::addColumn<int>("flowType");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<bool>("pickSelected");
    QTest::newRow("stream flow, no pick") << 1 << false << true;
    QTest::newRow("stream flow, a selected station picked") << 1 << true << true;
    QTest::newRow("effluent, an unselected station picked") << 2 << true << false;
}

void TestXFlowViewerDialog::opensOnThePickOrWithout()
{
    QFETCH(int, flowType);
    QFETCH(bool, picked);
    QFETCH(bool, pickSelected);
    Environment env(m_client.get());
    XSWStationItem* item = env.Collection(Ids());
    QVERIFY(item);
    const QString station = QString::number(kViewerStation);
    if (!pickSelected)
        item->StationData()->SetFeatureSelected(station, false);
    // The table lists what the chart's time axis spans: here the period.
    item->StationData()->effluentChartOptions.xRangeMode = 0;
    // The pick is made before the viewer exists, so the viewer has to take it over on opening and
    // cannot rely on the signal.
    if (picked)
        item->FeaturePicked(station);
    XFlowViewerDialog* viewer = Open(item, flowType);
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), flowType == 1 ? QStringLiteral("Stream Flow Time Series [Station Collection #1]")
                                                  : QStringLiteral("Effluent/Water Supply Time Series [Station Collection #1]"));
    // 12 + 1 = 13 for stream flow and 12 + 2 = 14 for effluent. The two ids differ, so a pick can
    // be traced to the viewer that sent it.
    QCOMPARE(viewer->CallerId(), 12 + flowType);
    QCOMPARE(viewer->ControlTable()->columnCount(), 11);
    // Deselecting one of the three stations leaves two rows, although that station may still be
    // the picked one.
    QCOMPARE(viewer->ControlTable()->rowCount(), pickSelected ? 3 : 2);
    QCOMPARE(viewer->ControlTable()->columnWidth(5), 150);
    QCOMPARE(viewer->CurrentStationID(), picked ? station : QString());
    QCOMPARE(viewer->StationLabel()->text(),
             picked ? QStringLiteral("Station ID = [2514]  Station Name = [%1]")
                          .arg(item->StationData()->stations.value(station).Name)
                    : QString());
    // Without a current station the data table stays empty; a picked station fills it even when it
    // is outside the selection.
    QCOMPARE(viewer->DataModel()->rowCount() > 0, picked);
    QCOMPARE(viewer->DataModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             flowType == 1 ? QStringLiteral("Flow Rate [cfs]") : QStringLiteral("Flow Rate [MGD]"));
    // The station curves of the selection; a picked station outside it is
    // drawn once, black and unpickable.
    QCOMPARE(viewer->FindCurve(station) != nullptr, pickSelected);
    QCOMPARE(viewer->ExtraCurve() != nullptr, picked && !pickSelected);
    if (viewer->ExtraCurve()) {
        QCOMPARE(viewer->ExtraCurve()->pen().color(), QColor(Qt::black));
        QVERIFY(!viewer->ExtraCurve()->pickable);
    }
    // The demo user holds right 14.
    QVERIFY(viewer->cbShowDubiousData->isVisible());
    QVERIFY(!viewer->DataTable()->isColumnHidden(5));
    viewer->close();
    // Polled because the item may let go of the closed window only after events have run.
    QTRY_VERIFY(!item->SiteWindow(flowType == 1 ? XSWStationWindows::StreamFlowViewer : XSWStationWindows::EffluentViewer));
}

void TestXFlowViewerDialog::ownPicksIgnoredAndOnePickPerBurst()
{
    Environment env(m_client.get());
    XSWStationItem* item = env.Collection(Ids());
    XFlowViewerDialog* viewer = Open(item, 1);
    QVERIFY(viewer);
    // A pick that carries the viewer's own caller id changes nothing.
    emit item->FeaturePickedSignal(kViewerStation, viewer->CallerId());
    QCOMPARE(viewer->CurrentStationID(), QString());
    // -1 differs from the viewer's own id 13, so the same station that was ignored above is now
    // taken over.
    emit item->FeaturePickedSignal(kViewerStation, -1);
    QCOMPARE(viewer->CurrentStationID(), QString::number(kViewerStation));
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    // Four row changes in a burst give one pick.
    QSignalSpy picks(viewer, SIGNAL(FeaturePickedSignal(QString, int)));
    XTableWidget* table = viewer->ControlTable();
    // The burst ends on row 1 after passing row 2, so the single pick must name the last row
    // reached, neither the first nor the highest.
    for (int row : {0, 1, 2, 1})
        table->setCurrentCell(row, 4);
    QTRY_COMPARE(picks.count(), 1);
    // The count is already 1 here; the extra wait gives a late second pick time to show up.
    QTest::qWait(400);
    QCOMPARE(picks.count(), 1);
    const QString chosen = table->item(1, 4)->text();
    QCOMPARE(picks.first().at(0).toString(), chosen);
    QCOMPARE(picks.first().at(1).toInt(), 13);
    // The item made it the map's pick and told everybody else.
    QCOMPARE(item->PickedStationID(), chosen);
    QCOMPARE(viewer->CurrentStationID(), chosen);
}

void TestXFlowViewerDialog::sortingTwiceKeepsTheCurrentStation()
{
    Environment env(m_client.get());
    XSWStationItem* item = env.Collection(Ids());
    XFlowViewerDialog* viewer = Open(item, 1);
    QVERIFY(viewer);
    XTableWidget* table = viewer->ControlTable();
    // Makes 2521 the current row before sorting, so the checks can follow it from row to row.
    viewer->SelectStationRow(QString::number(kLongSeries));
    QHeaderView* header = table->horizontalHeader();
    emit header->sectionClicked(4);
    // Descending by number: as text, 60 would come before 2521. The current station is now in row
    // 0, and the second click reverses the order and takes it to row 2.
    QCOMPARE(ColumnTexts(table, 4), (QStringList{"2521", "2514", "60"}));
    QCOMPARE(table->item(table->currentRow(), 4)->text(), QStringLiteral("2521"));
    emit header->sectionClicked(4);
    QCOMPARE(ColumnTexts(table, 4), (QStringList{"60", "2514", "2521"}));
    QCOMPARE(table->item(table->currentRow(), 4)->text(), QStringLiteral("2521"));
    QCOMPARE(viewer->StationIdOfRow(2), QStringLiteral("2521"));
}

void TestXFlowViewerDialog::offAndOnWithoutANewDownload()
{
    Environment env(m_client.get());
    XSWStationItem* item = env.Collection(Ids());
    XFlowViewerDialog* viewer = Open(item, 1);
    QVERIFY(viewer);
    const QString station = QString::number(kViewerStation);
    QVERIFY(viewer->FindCurve(station));
    // Holding this pointer keeps the data alive, so a fresh download could not reuse its address
    // and pass the comparison at the end.
    const QSharedPointer<DBSWFlowData> before = item->StationData()->flowCache.value(station);
    QVERIFY(before);
    XTableWidget* table = viewer->ControlTable();
    const int row = viewer->Stations()->RowOf(station);
    // Column 0 carries the display flag: writing 0 removes the curve and sets the station's
    // DisplayValue2 to 0, writing 1 brings the curve back.
    table->item(row, 0)->setData(Qt::EditRole, 0);
    QVERIFY(!viewer->FindCurve(station));
    QCOMPARE(item->StationData()->stations.value(station).DisplayValue2, 0);
    table->item(row, 0)->setData(Qt::EditRole, 1);
    QVERIFY(viewer->FindCurve(station));
    QCOMPARE(item->StationData()->flowCache.value(station), before);
}

void TestXFlowViewerDialog::timePeriodChangeReloadsTheTable()
{
    Environment env(m_client.get());
    XSWStationItem* item = env.Collection(Ids());
    // Set before opening so that the time axis, and with it the table, follows the current period.
    item->StationData()->streamFlowChartOptions.xRangeMode = 0;
    item->FeaturePicked(QString::number(kViewerStation));
    XFlowViewerDialog* viewer = Open(item, 1);
    QVERIFY(viewer);
    // September and October 2022 less the dubious 10th: 60 of the 61 days.
    QCOMPARE(viewer->DataModel()->rowCount(), 61);
    // The provider is shared beyond this test, so the previous one is kept and put back at the
    // end.
    const XChartContext::Provider previous = XChartContext::SetProvider([] {
        XChartContext context;
        context.currentTimePeriod = [](double* start, double* end) {
            *start = Ms(QDate(2022, 10, 1));
            *end = Ms(QDate(2022, 10, 11));
            return true;
        };
        return context;
    });
    viewer->TimePeriodChanged();
    // 1 to 11 October with both ends counted gives 11 daily rows.
    QCOMPARE(viewer->DataModel()->rowCount(), 11);
    const QwtScaleDiv& x = viewer->Chart()->axisScaleDiv(QwtPlot::xBottom);
    // The axis counts in seconds while Ms gives milliseconds, hence the division.
    QCOMPARE(x.lowerBound(), Ms(QDate(2022, 10, 1)) / 1000.0);
    XChartContext::SetProvider(previous);
}

void TestXFlowViewerDialog::droppedStationStillFlagsItsRows()
{
    Environment env(m_client.get());
    XSWStationItem* item = env.Collection(Ids());
    item->FeaturePicked(QString::number(kViewerStation));
    XFlowViewerDialog* viewer = Open(item, 1);
    QVERIFY(viewer);
    QMFlowModel* model = viewer->DataModel();
    QVERIFY(model->rowCount() > 0);
    // Drops the station's cached data and its curve while the table model keeps its rows, which
    // must still be able to save a flag.
    viewer->RemoveStation(QString::number(kViewerStation), true);
    QVERIFY(!item->StationData()->flowCache.contains(QString::number(kViewerStation)));
    QVERIFY(!viewer->FindCurve(QString::number(kViewerStation)));
    // Column 7 holds the FlowID, used to find the same record in the database.
    const QString id = model->index(0, 7).data(Qt::EditRole).toString();
    QVERIFY(model->setData(model->index(0, 5), Qt::Checked, Qt::CheckStateRole));
    // Reads the service's database file directly, so the check proves that the flag was stored and
    // not just changed in the model.
    qmxtest::SqliteFile db(m_server->DatabasePath());
    QCOMPARE(db.Text(QStringLiteral("SELECT IsDubious FROM Flow WHERE FlowID = %1").arg(id)), QStringLiteral("1"));
    // Tests the way back and also leaves the shared database as it was for the next test.
    QVERIFY(model->setData(model->index(0, 5), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(db.Text(QStringLiteral("SELECT IsDubious FROM Flow WHERE FlowID = %1").arg(id)), QStringLiteral("0"));
}

void TestXFlowViewerDialog::chartShowsAKnownFlow()
{
    Environment env(m_client.get());
    // A single station keeps other curves away from the tested pixels.
    XSWStationItem* item = env.Collection({QString::number(kViewerStation)});
    SWStationData& station = item->StationData()->stations[QString::number(kViewerStation)];
    // Both colours are red, so the pixel test does not depend on which one is drawn at that point.
    station.StreamFlowColor = Qt::red;
    station.StreamFlowSecondColor = Qt::red;
    station.StreamFlowSymbolID = 2;
    XFlowViewerDialog* viewer = Open(item, 1);
    QVERIFY(viewer);
    viewer->resize(900, 700);
    XFlowPlot* chart = viewer->Chart();
    // Replotting after the resize brings the axis scales up to date before the image is taken and
    // before transform is used.
    chart->replot();
    QTest::qWait(50);
    const QImage image = chart->canvas()->grab().toImage();
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/xflowviewerdialog_chart.png"));
    // 2022-09-16 (the 15th day): 120 cfs, the low point of the saw tooth.
    const double x = Ms(QDate(2022, 9, 16)) / 1000.0;
    // transform gives canvas coordinates, which fit the image because the canvas alone was
    // grabbed.
    const int px = int(chart->transform(QwtPlot::xBottom, x));
    const int py = int(chart->transform(QwtPlot::yLeft, 120.0));
    // Red is looked for near the point, and the check at 300 cfs in the same column makes sure
    // that a canvas that is red all over would not pass.
    QVERIFY2(ColourNear(image, px, py, Qt::red), qPrintable(QStringLiteral("%1,%2").arg(px).arg(py)));
    // Far above the curve the canvas shows its background.
    QVERIFY(!ColourNear(image, px, int(chart->transform(QwtPlot::yLeft, 300.0)), Qt::red));
}

QMX_TEST_MAIN(TestXFlowViewerDialog)
#include "tst_xflowviewerdialog.moc"
