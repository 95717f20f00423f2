// The water-parameter viewer: its left-axis captions and analyte query as
// tables and a golden text; on the demo collection against the local data
// service, under Xvfb: the analyte list for users with and without the
// sample rights, an opening with an analyte, the method switch, the flow
// overlay on and off, its own caller id ignored, a pick of an unlisted and
// of a listed station, a dubious edit with the overlay on, and the chart's
// pixels at a known result (screenshot kept).
#include "charts/chartoptions.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "layers/surfacewater/qmswqmodel.h"
#include "layers/surfacewater/xswqplot.h"
#include "layers/surfacewater/xswqviewerdialog.h"
#include "layers/surfacewater/xswviewerstations.h"
#include "qmxsqlite.h"
#include "service/dbgetmappedlist.h"
#include "swviewerfixture.h"

#include <qwt_symbol.h>

#include <QComboBox>
#include <QLabel>

using namespace swviewer;

// The data service and its client live for the whole run, while the tests that open a viewer build
// their own Environment on the stack. Application state therefore ends with the test, but whatever
// is written to the service's database stays for the tests that follow.
class TestXSWQViewerDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void leftAxisTitles_data();
    void leftAxisTitles();
    void analyteQueryText();
    void analytesTheUserMaySee_data();
    void analytesTheUserMaySee();
    void opensOnTheAnalyteAndSwitchesMethod();
    void overlayOnAndOff();
    void picksOfListedAndUnlistedStations();
    void dubiousEditKeepsTheOverlay();
    void chartShowsAKnownResult();

private:
    XSWQViewerDialog* Open(XSWStationItem* item);

    // Declared before the client so that, should cleanup not run, the client is still destroyed
    // first and does not outlive the service it was built on.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
};

void TestXSWQViewerDialog::initTestCase()
{
    m_server = std::make_unique<qmxtest::DataService>();
    QMX_START_DATASERVICE(*m_server);
    // The endpoint is asked for after the start step, because the client is bound to it when it is
    // constructed and is then shared by the tests.
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    XSWStationFolder::Register();
    XSWQViewerDialog::Register();
}

void TestXSWQViewerDialog::cleanupTestCase()
{
    m_client.reset();
    m_server.reset();
}

// Sets the chart options before the window is asked for, since the viewer takes its analyte from
// them as it opens. The result is null when the collection keeps no window of that kind or one of
// another class, so callers check it before use.
XSWQViewerDialog* TestXSWQViewerDialog::Open(XSWStationItem* item)
{
    chartOptions& o = item->StationData()->waterParameterChartOptions;
    // The code is the analyte's name as the combo box shows it, not its numeric id.
    o.propertyCode = QStringLiteral("Nitrate as N");
    o.xRangeMode = 0;
    item->DisplayWaterQuality();
    auto* viewer = qobject_cast<XSWQViewerDialog*>(item->SiteWindow(XSWStationWindows::WaterParameterViewer));
    if (viewer)
        (void)QTest::qWaitForWindowExposed(viewer);
    return viewer;
}

// The unit passed in is "u" for each row, so the bracket tells whether the unit was used: ids 11
// and 63 print a dash instead, while 99 stands for an id without a caption of its own and still
// shows the unit. Captions are compared letter for letter.
void TestXSWQViewerDialog::leftAxisTitles_data()
{
    QTest::addColumn<int>("unitId");
    QTest::addColumn<QString>("title");
    QTest::newRow("6") << 6 << "Concentration [u]";
    QTest::newRow("8") << 8 << "Concentration [u]";
    QTest::newRow("9") << 9 << "Degrees [u]";
    QTest::newRow("10") << 10 << "Degrees [u]";
    QTest::newRow("11") << 11 << "Measured Value [-]";
    QTest::newRow("14") << 14 << "Radioactivity [u]";
    QTest::newRow("15") << 15 << "Oder units [u]";
    QTest::newRow("63") << 63 << "Assesment [-]";
    QTest::newRow("99") << 99 << "Measured Value [u]";
}

void TestXSWQViewerDialog::leftAxisTitles()
{
    QFETCH(int, unitId);
    QFETCH(QString, title);
    QCOMPARE(XSWQViewerDialog::LeftAxisTitle(unitId, QStringLiteral("u")), title);
}

void TestXSWQViewerDialog::analyteQueryText()
{
    // Two ids give two INSERT statements, in the order passed. The short texts (S) and (R) stand
    // for the two access conditions, which are joined into the WHERE clause with "and" in that
    // order. Spacing is part of the comparison, including the double blanks between statements.
    QCOMPARE(XSWQViewerDialog::AnalyteListQuery({60, 2514}, QStringLiteral("(S)"), QStringLiteral("(R)")),
             QStringLiteral("DECLARE @t table (SWStationID int)  INSERT INTO @t (SWStationID) VALUES(60)  INSERT INTO "
                            "@t (SWStationID) VALUES(2514)  SELECT a.AnalyteId, a.Name FROM Analyte as a, "
                            "SWSampleResult as sr, SWSample as s, SWStation as sws, @t where sr.AnalyteID = "
                            "a.AnalyteID and sr.SWSampleId = s.ID and s.SWStationID = [@t].SWStationID and "
                            "sws.SWStationID = s.SWStationID and (S) and (R) group by a.AnalyteId, a.Name order by "
                            "a.Name"));
}

void TestXSWQViewerDialog::analytesTheUserMaySee_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QStringList>("names");
    // Station 65's samples are in water-quality access mode 2; station 62
    // has none.
    QTest::newRow("the demo user") << 2 << QStringList{"Nitrate as N"};
    QTest::newRow("the viewer") << 3 << QStringList{};
}

void TestXSWQViewerDialog::analytesTheUserMaySee()
{
    QFETCH(int, user);
    QFETCH(QStringList, names);
    Environment env(m_client.get(), user);
    XSWStationItem* item = env.Collection({QStringLiteral("65"), QStringLiteral("62")});
    QVERIFY(item);
    XSWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // A user without the right gets a finished fetch with no names, not a failed one: the status
    // is Done for both rows and the combo box holds 0 entries for the second.
    QCOMPARE(viewer->AnalyteList()->status, int(DBGetMappedList::Done));
    QCOMPARE(viewer->AnalyteList()->names, names);
    QCOMPARE(viewer->cbAnalyte->count(), names.size());
}

void TestXSWQViewerDialog::opensOnTheAnalyteAndSwitchesMethod()
{
    Environment env(m_client.get());
    XSWStationItem* item = env.Collection({QString::number(kViewerStation), QStringLiteral("62")});
    // Picked before the window exists, so the viewer has to take the station over while opening.
    // The filled table and the station label checked below depend on this, as no later pick is
    // made.
    item->FeaturePicked(QString::number(kViewerStation));
    XSWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Water Parameter Time Series [Station Collection #1]"));
    QCOMPARE(viewer->cbAnalyte->currentText(), QStringLiteral("Nitrate as N"));
    QCOMPARE(viewer->cbMeasurementMethod->itemText(0), QStringLiteral("All"));
    QCOMPARE(viewer->cbMeasurementMethod->count(), 3);
    QVERIFY(!viewer->cbShowDubiousData->isChecked());
    QVERIFY(!viewer->Chart()->axisEnabled(QwtPlot::yRight));
    QCOMPARE(viewer->Chart()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Concentration [mg/L]"));
    XPlotCurve* curve = viewer->FindCurve(QString::number(kViewerStation), true);
    QVERIFY(curve);
    // All methods, the dubious result left out, -999999 drawn at 0.
    QCOMPARE(int(curve->dataSize()), 6);
    QCOMPARE(curve->sample(2).y(), 0.0);
    // Attention crosses on both flagged results, the undrawn dubious one too.
    QCOMPARE(curve->valueMarkers.keys(), (QList<int>{2514102, 2514105}));
    // The table lists the dubious result too for a user holding right 14.
    QCOMPARE(viewer->DataModel()->rowCount(), 7);
    QCOMPARE(viewer->StationLabel()->text().left(20), QStringLiteral("Station ID = [2514] "));
    // The entry is found by its item data "2", not by its caption. Changing the index redraws the
    // chart and refills the table before the call returns, so the checks can follow without
    // waiting.
    viewer->cbMeasurementMethod->setCurrentIndex(viewer->cbMeasurementMethod->findData(QStringLiteral("2")));
    // Looked up again, because the curve drawn for all methods need not survive the redraw.
    curve = viewer->FindCurve(QString::number(kViewerStation), true);
    QVERIFY(curve);
    QCOMPARE(int(curve->dataSize()), 2);
    QCOMPARE(viewer->DataModel()->rowCount(), 2);
    QCOMPARE(item->StationData()->waterParameterChartOptions.itemId, QStringLiteral("2"));
}

void TestXSWQViewerDialog::overlayOnAndOff()
{
    Environment env(m_client.get());
    XSWStationItem* item = env.Collection({QString::number(kViewerStation)});
    item->StationData()->waterParameterChartOptions.auxCurve = 1;
    XSWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QVERIFY(viewer->Chart()->axisEnabled(QwtPlot::yRight));
    XPlotCurve* flow = viewer->FindFlaggedCurve(QString::number(kViewerStation));
    QVERIFY(flow);
    QCOMPARE(flow->yAxis(), int(QwtPlot::yRight));
    QCOMPARE(flow->pen().style(), Qt::DotLine);
    // Stream flows 120 to 232 of the period (the dubious one left out).
    const QwtScaleDiv& right = viewer->Chart()->axisScaleDiv(QwtPlot::yRight);
    // The axis ends are the hundreds that enclose the data: 120 goes down to 100 and 232 goes up
    // to 300.
    QCOMPARE(right.lowerBound(), 100.0);
    QCOMPARE(right.upperBound(), 300.0);
    QCOMPARE(viewer->Chart()->axisTitle(QwtPlot::yRight).text(), QStringLiteral("Stream Flow Rate [cfs]"));
    item->StationData()->waterParameterChartOptions.auxCurve = 0;
    // Changing the option redraws nothing by itself. The curves have to be removed and plotted
    // again before the overlay's absence can be checked.
    viewer->RemoveAllCurves();
    viewer->PlotAllCurves();
    // Both curves carry the same station id. The flow curve is reached through FindFlaggedCurve
    // and the quality curve through FindCurve, so one can be gone while the other stays.
    QVERIFY(!viewer->FindFlaggedCurve(QString::number(kViewerStation)));
    QVERIFY(viewer->FindCurve(QString::number(kViewerStation), true));
}

void TestXSWQViewerDialog::picksOfListedAndUnlistedStations()
{
    Environment env(m_client.get());
    // Station 60's nitrate puts the analyte in the list.
    XSWStationItem* item = env.Collection(
        {QString::number(kViewerStation), QString::number(kReportStation), QStringLiteral("62")});
    // Deselected before the viewer opens, so that the station is in the collection but not in the
    // viewer's list.
    item->StationData()->SetFeatureSelected(QString::number(kViewerStation), false);
    XSWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // Its own caller id: ignored.
    emit item->FeaturePickedSignal(kViewerStation, XSWQViewerDialog::CallerId);
    QCOMPARE(viewer->CurrentStationID(), QString());
    // An unlisted station: black line, white squares, not pickable.
    emit item->FeaturePickedSignal(kViewerStation, -1);
    QCOMPARE(viewer->CurrentStationID(), QString::number(kViewerStation));
    XPlotCurve* highlight = viewer->HighlightCurve();
    QVERIFY(highlight);
    QCOMPARE(highlight->pen().color(), QColor(Qt::black));
    QCOMPARE(highlight->symbol()->brush().color(), QColor(Qt::white));
    QCOMPARE(highlight->symbol()->style(), QwtSymbol::Rect);
    QVERIFY(!highlight->pickable);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    // A listed station gets no highlight; its row becomes current.
    item->StationData()->SetFeatureSelected(QString::number(kViewerStation), true);
    // The viewer's list does not follow the selection flag until it is synchronised. Without this
    // call station 2514 would still count as unlisted.
    viewer->SyncWithCollection();
    emit item->FeaturePickedSignal(62, -1);
    QVERIFY(!viewer->HighlightCurve());
    QCOMPARE(viewer->Stations()->CurrentSiteId(), QStringLiteral("62"));
    // Station 62 has no samples, so its pick also empties the table that the previous pick had
    // filled.
    QCOMPARE(viewer->DataModel()->rowCount(), 0);
}

void TestXSWQViewerDialog::dubiousEditKeepsTheOverlay()
{
    Environment env(m_client.get());
    XSWStationItem* item = env.Collection({QString::number(kViewerStation)});
    item->StationData()->waterParameterChartOptions.auxCurve = 1;
    item->FeaturePicked(QString::number(kViewerStation));
    XSWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QMSWQModel* model = viewer->DataModel();
    // Column 11 holds the result's id and column 9 its dubious flag. The search leaves row equal
    // to the row count when the id is missing, which the next check catches.
    int row = 0;
    while (row < model->rowCount() && model->index(row, 11).data(Qt::EditRole).toInt() != 2514101)
        ++row;
    QVERIFY(row < model->rowCount());
    QCOMPARE(viewer->FindCurve(QString::number(kViewerStation), true)->dataSize(), size_t(6));
    QVERIFY(model->setData(model->index(row, 9), Qt::Checked, Qt::CheckStateRole));
    // Reads the service's database file directly, so the check does not rest on what the viewer or
    // the model believes was stored.
    qmxtest::SqliteFile db(m_server->DatabasePath());
    QCOMPARE(db.Text(QStringLiteral("SELECT IsDubious FROM SWSampleResult WHERE ID = 2514101")), QStringLiteral("1"));
    // The curve lost the flagged result; the flow curve is drawn again.
    QCOMPARE(viewer->FindCurve(QString::number(kViewerStation), true)->dataSize(), size_t(5));
    QVERIFY(viewer->FindFlaggedCurve(QString::number(kViewerStation)));
    // The table shows the new fetch with the flag.
    QVERIFY(model->Source());
    // The edit made the model fetch again, so the result is searched by id instead of reusing the
    // old row number.
    int flagged = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 11).data(Qt::EditRole).toInt() == 2514101)
            flagged = model->index(r, 9).data(Qt::EditRole).toInt();
    QCOMPARE(flagged, 1);
    // The flag is cleared again because the database is shared by the whole run: other tests count
    // 6 drawn points for this station and would find 5.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 11).data(Qt::EditRole).toInt() == 2514101)
            QVERIFY(model->setData(model->index(r, 9), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(db.Text(QStringLiteral("SELECT IsDubious FROM SWSampleResult WHERE ID = 2514101")), QStringLiteral("0"));
}

void TestXSWQViewerDialog::chartShowsAKnownResult()
{
    Environment env(m_client.get());
    XSWStationItem* item = env.Collection({QString::number(kViewerStation)});
    SWStationData& station = item->StationData()->stations[QString::number(kViewerStation)];
    // Both colours are the same red, so a hit on either part of the symbol counts. They are set
    // before opening because the viewer draws the station as it opens.
    station.QualityColor = Qt::red;
    station.QualitySecondColor = Qt::red;
    station.QualitySymbolID = 2;
    XSWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    viewer->resize(900, 700);
    XSWQPlot* chart = viewer->Chart();
    // The new size has to reach the canvas and the axis scales before anything is measured, hence
    // the replot and the short turn of the event loop before the grab.
    chart->replot();
    QTest::qWait(50);
    const QImage image = chart->canvas()->grab().toImage();
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/xswqviewerdialog_chart.png"));
    // 2022-09-15 10:00: 47.9 mg/L.
    const double x = XUtility::DateTimeToSeconds(QDateTime(QDate(2022, 9, 15), QTime(10, 0)));
    // The transform yields canvas coordinates, which match the image because the canvas itself was
    // grabbed and not the whole plot.
    const int px = int(chart->transform(QwtPlot::xBottom, x));
    const int py = int(chart->transform(QwtPlot::yLeft, 47.9));
    QVERIFY2(ColourNear(image, px, py, Qt::red), qPrintable(QStringLiteral("%1,%2").arg(px).arg(py)));
    // The same column at 10 mg/L must not be red. Without this check a canvas red all over would
    // pass.
    QVERIFY(!ColourNear(image, px, int(chart->transform(QwtPlot::yLeft, 10.0)), Qt::red, 1));
}

QMX_TEST_MAIN(TestXSWQViewerDialog)
#include "tst_xswqviewerdialog.moc"
