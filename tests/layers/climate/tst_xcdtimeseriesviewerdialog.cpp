// The climate time-series viewer of a demo weather-station collection,
// against the local data service and on a canvas under Xvfb: opening on a
// picked station, every data type with its units and curves, a unit pair
// the conversion table lacks, the control table's curve switch, header-wide
// colour and symbol edits and text sorting, picks from the map, from a curve
// and from quick row changes, Zoom To without a station, the right click
// back to full scale, the title after a rename, the settings and the
// workbook export.
#include "charts/getsymbolstyle.h"
#include "charts/hydrographoptiondialog.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "charts/qtcolorpicker.h"
#include "charts/xplotcurve.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xviewersettings.h"
#include "layers/climate/cdtimeseriesmodel.h"
#include "layers/climate/xcdtimeseriesplot.h"
#include "layers/climate/xcdtimeseriesviewerdialog.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/xweatherstationfolder.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/zweatherstation.h"
#include "layers/common/xsiteviewertable.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxcolorcell.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbcdtimeseriesdata.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <qwt_plot_renderer.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <vtkRenderWindow.h>

#include <cmath>
#include <memory>

namespace {

class CanvasApplication : public QApplication
{
public:
    // The comma expression calls PrepareSurfaceFormat before the QApplication base is constructed,
    // because a default surface format has to be in place before the application object exists. A
    // call in the constructor body would come too late. The expression still yields argc itself,
    // so the reference binds to the caller's variable.
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

const QString kDegree = QString(QChar(0x00B0));

// The units of the demo's climate database as the application knows them,
// the project's period, and the files the user chooses and opens.
class ClimateState : public XClimateState
{
public:
    // Installing hands back the state that was active before, and the destructor puts it back.
    // States that overlap must therefore be destroyed in the reverse order of their creation.
    ClimateState() { m_previous = XClimateState::Install(this); }
    ~ClimateState() override { XClimateState::Install(m_previous); }
    int UnitSystem() const override { return unitSystem; }
    double UnitFactor(int from, int to) const override
    {
        // Each value is the length of one unit in metres, so the quotient of two entries converts
        // between them: 105 to 93 gives 0.001 / 0.0254 = 1 / 25.4, the scale expected for the inch
        // rows in dataTypes_data.
        const QHash<int, double> metres = {{85, 0.3048}, {86, 1.0}, {93, 0.0254}, {105, 0.001}};
        if (metres.contains(from) && metres.contains(to))
            return metres[from] / metres[to];
        // The two speed directions are reciprocal, 1 / 0.44704 being about 2.237. Clearing
        // speedPair removes both at once, which is how unconvertedUnitSaidOnce gets a pair without
        // a factor.
        if (speedPair && from == 306 && to == 304)
            return 1 / 0.44704;
        if (speedPair && from == 304 && to == 306)
            return 0.44704;
        // A negative factor stands for "no conversion". It is also the answer when a length unit
        // is paired with a speed unit.
        return -1;
    }
    // The end is the last second of its day, so that the last day of the period belongs to it.
    // timePeriodChange relies on this when it expects 365 rows for 2010.
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        *start = QDateTime(periodStart, QTime(0, 0));
        *end = QDateTime(periodEnd, QTime(23, 59, 59));
        return true;
    }
    // Public so that a test can move the period while a viewer is open; the new dates count from
    // the next call of CurrentTimePeriod.
    QDate periodStart = QDate(1994, 1, 1);
    QDate periodEnd = QDate(2023, 12, 31);
    QSet<int> LengthUnits() const override { return {85, 86, 93, 105}; }
    QSet<int> SpeedUnits() const override { return {304, 306}; }
    // Answers with the path a test has put in saveAs, so no file dialog opens and waits for input.
    QString SaveFileName(QWidget*, const QString&, const QString&) const override { return saveAs; }
    // Only records the file, so that no outside program starts, and reports success. The tests
    // read the list to see what would have been opened.
    bool OpenFile(const QUrl& file) const override
    {
        opened << file;
        return true;
    }
    // With 1 the tests expect inches, Fahrenheit and mph, with 2 millimetres, Celsius and m/s.
    int unitSystem = 1;
    bool speedPair = true;
    QString saveAs;
    // Mutable because OpenFile is const in the interface but has to add to the list.
    mutable QList<QUrl> opened;

private:
    XClimateState* m_previous = nullptr;
};

// Drops the run-time log and answers yes to each question, so that no prompt can hold up an
// unattended run. It is installed and restored in the same way as ClimateState.
class QuietTreeState : public XTreeState
{
public:
    QuietTreeState() { m_previous = XTreeState::Install(this); }
    ~QuietTreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString&) override {}
    bool AskYesNo(const QString&) override { return true; }

private:
    XTreeState* m_previous = nullptr;
};

// Both ends are included: Ids(6, 10) gives the five ids "6" to "10". If from is greater than to,
// the list is empty.
QStringList Ids(int from, int to)
{
    QStringList ids;
    for (int i = from; i <= to; ++i)
        ids << QString::number(i);
    return ids;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. The service, the client and
// the canvas are made once for all tests, while init and cleanup give each test its own states and
// object list, so that no collection passes from one test to the next.
class TestXCDTimeSeriesViewerDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensOnPickedStation();
    void dataTypes_data();
    void dataTypes();
    void unconvertedUnitSaidOnce();
    void curveSwitch();
    void rebuiltCurvesDrawAsFresh();
    void headerColourAndSymbol();
    void sortingKeepsCurrentStation();
    void optionsResizeSymbols();
    void timePeriodChange();
    void picks();
    void quickRowChangesPickOnce();
    void zoomToWithoutStation();
    void rightClickFullScale();
    void titleSettingsAndExport();

private:
    // Returns null if no collection was added or the item has no viewer of this type, so callers
    // check it first. The tests delete the viewer themselves, except where its button closed it
    // and the item does so.
    XCDTimeSeriesViewerDialog* Open(const QStringList& ids, const QString& picked);

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<ClimateState> m_state;
    std::unique_ptr<QuietTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
    // This pointer and m_item are borrowed from the tree under m_list. They are valid only while
    // the list lives, and cleanup clears them along with it.
    XWeatherStationFolder* m_folder = nullptr;
    XWeatherStationItem* m_item = nullptr;
};

void TestXCDTimeSeriesViewerDialog::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    // The endpoint is asked for only after Start has succeeded, since the client is built on it.
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 1);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
    XWeatherStationFolder::Register();
    XCDTimeSeriesViewerDialog::Register();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    // Up to 30 seconds are allowed for the window to appear. The first render and the view scale
    // come after that, so each test starts with a canvas that has been drawn once.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
}

void TestXCDTimeSeriesViewerDialog::init()
{
    // Both states are installed before the object list is made, so that nothing in the tree can
    // reach the application's own states, with their real dialogs and log. cleanup takes them down
    // in the reverse order.
    m_state = std::make_unique<ClimateState>();
    m_tree = std::make_unique<QuietTreeState>();
    m_list = std::make_unique<XObjectList>();
    // The cast gives null if the row holds another kind of folder, which the next check reports
    // before any test uses the pointer.
    m_folder = qobject_cast<XWeatherStationFolder*>(m_list->Folder(XObjectList::WeatherStationFolderRow));
    QVERIFY(m_folder);
    m_folder->CheckWithAncestors(true);
}

void TestXCDTimeSeriesViewerDialog::cleanup()
{
    // The hook is static and would keep the station ids of the last Open call for the next test.
    XWeatherStationFolder::StationDialogHook() = nullptr;
    // The list goes while the test states are still installed, because the objects it destroys may
    // still ask them. The states then follow, the last one installed first.
    m_list.reset();
    m_folder = nullptr;
    m_item = nullptr;
    m_tree.reset();
    m_state.reset();
    // The map state is shared by all tests. Without this reset it would go on naming an owner that
    // was destroyed with the list, and the next test would begin with a station already picked.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
    // A handler armed for a dialog that never appeared must not answer a dialog in the next test.
    qmxtest::DisarmWhenShown();
}

void TestXCDTimeSeriesViewerDialog::cleanupTestCase()
{
    // The factory is a static hook and is cleared before the things a viewer works with are taken
    // down. The rest goes in reverse order of creation: the user was built on the client, and the
    // client on the server's endpoint.
    XWeatherStationItem::TimeSeriesViewerFactory() = nullptr;
    m_canvas.reset();
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// A collection of the stations, all selected and drawn, the picked one
// picked on the map, and its viewer opened through "Time Series".
XCDTimeSeriesViewerDialog* TestXCDTimeSeriesViewerDialog::Open(const QStringList& ids, const QString& picked)
{
    // Stands in for the station dialog: it fills in the ids and returns true, as if the user had
    // accepted. The ids are captured by value because the hook stays installed after Open has
    // returned, until cleanup.
    XWeatherStationFolder::StationDialogHook() = [ids](ZWeatherStation*, QStringList* chosen) {
        *chosen = ids;
        return true;
    };
    m_folder->AddXItem();
    if (m_folder->Collections().isEmpty())
        return nullptr;
    // A test may call Open twice, as titleSettingsAndExport does, so the newest collection is the
    // last one.
    m_item = m_folder->Collections().last();
    ZWeatherStation* data = m_item->StationData();
    // The start values lie beyond any map coordinate and the wrong way round, so that the first
    // station sets all four bounds.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (WeatherStationRecord& s : data->stations) {
        s.IsSelected = true;
        x0 = std::min(x0, s.MapX);
        y0 = std::min(y0, s.MapY);
        x1 = std::max(x1, s.MapX);
        y1 = std::max(y1, s.MapY);
    }
    // The margin of 1000 map units on each side keeps the extent from collapsing: a single station
    // still gets an area of 2000 by 2000. The view scale is brought up to date after the zoom and
    // before the item is rebuilt.
    m_canvas->ZoomToExtent(x0 - 1000, y0 - 1000, x1 + 1000, y1 + 1000, 1);
    XMapState::Get()->UpdateViewScale();
    m_item->Rebuild(true);
    // The pick has to come before the viewer is made for it to open on that station. With an empty
    // id the viewer opens without a current station, which zoomToWithoutStation needs.
    if (!picked.isEmpty())
        m_item->FeaturePicked(picked, -1);
    // The slot is called by name, and directly, since item and caller live in the same thread. The
    // viewer can therefore be asked for in the next statement. If the slot did not run, the cast
    // below gives null.
    QMetaObject::invokeMethod(m_item, "DisplayTimeSeries");
    auto* viewer = qobject_cast<XCDTimeSeriesViewerDialog*>(m_item->Viewer());
    // A fixed size makes the saved pictures comparable from run to run.
    if (viewer)
        viewer->resize(1000, 760);
    return viewer;
}

void TestXCDTimeSeriesViewerDialog::opensOnPickedStation()
{
    // Stations 6 .. 25 hold two series of each data type.
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QStringLiteral("6"));
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Weather Time Series [Collection #0]"));
    QCOMPARE(viewer->CurrentStationId(), QStringLiteral("6"));
    QVERIFY(viewer->IsBuilt() && viewer->IsReady());
    // Data types in id order, the first one chosen and named in the options.
    ZWeatherStation* data = m_item->StationData();
    QCOMPARE(viewer->cbAnalyte->count(), data->dataTypeList.ids.size());
    // The ten types have the indices 0 to 9. dataTypes_data refers to them by these numbers, so a
    // type added to the demo data would shift its rows.
    QCOMPARE(viewer->cbAnalyte->count(), 10);
    QCOMPARE(viewer->cbAnalyte->itemData(0).toString(), QStringLiteral("1"));
    QCOMPARE(data->chartOption.propertyCode, QStringLiteral("Precipitation (daily total)"));
    QCOMPARE(data->chartOption.title, QStringLiteral("Precipitation (daily total) Time Series"));
    // The label is in inches because ClimateState starts with unit system 1.
    QCOMPARE(data->chartOption.yTitle, QStringLiteral("Precipitation (daily total) [in]"));
    // Every selected station listed once, in key order, eleven columns.
    XTableWidget* table = viewer->ControlTable();
    QCOMPARE(table->columnCount(), 11);
    QStringList listed;
    for (int row = 0; row < table->rowCount(); ++row)
        listed << viewer->getStationID(row);
    QStringList keys = data->stations.keys();
    QCOMPARE(listed, keys);
    QCOMPARE(table->horizontalHeaderItem(5)->text(), QStringLiteral("Station Name"));
    QCOMPARE(table->columnWidth(5), 150);
    QCOMPARE(table->item(0, 6)->text(), QString::number(data->stations[listed[0]].Longitude, 'f', 6));
    // Station 6 has precipitation: its records in the table, inside the
    // chart's x range, its curve highlighted.
    QCOMPARE(viewer->StationLabel()->text(),
             QStringLiteral("Station ID = 6  Station Name = ") + data->stations["6"].StationName);
    CDTimeSeriesModel* model = viewer->DataModel();
    QVERIFY(model->rowCount() > 1000);
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Value [in]"));
    QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Measurement\nFlag"));
    const chartOptions& o = data->chartOption;
    // Looks at every 97th row only (0, 97, 194 and so on), which spreads the check over the whole
    // record without reading each cell.
    for (int row = 0; row < model->rowCount(); row += 97) {
        // The model holds times in milliseconds and the chart options hold seconds, hence the
        // division.
        const double t = model->Cell(row, 0).toDouble() / 1000.0;
        QVERIFY(t >= o.x0 && t <= o.x1);
    }
    XPlotCurve* curve = viewer->FindStationCurve(QStringLiteral("6"));
    QVERIFY(curve);
    // The cast gives both arguments the same pointer type, which the QCOMPARE template needs.
    QCOMPARE(viewer->Chart()->zoomer->selectedCurve, static_cast<QwtPlotCurve*>(curve));
    // Qwt passes a curve's points through its curve fitter only when this attribute is set, so
    // without it the weeding would have no effect.
    QVERIFY(curve->testCurveAttribute(QwtPlotCurve::Fitted));
    // Symbols at build: 2^n + 5 with the options' size n.
    QCOMPARE(curve->symbol()->size().width(), int(std::pow(2.0, o.symbolSize) + 5));
    // The picture is for looking at only; whether it could be saved is not checked, here or in the
    // other tests.
    viewer->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/climateviewer_open.png"));
    delete viewer;
}

// A row describes the conversion as (value + before) * scale + after, the offset before scaling
// being needed for Fahrenheit to Celsius: 212 gives (212 - 32) * 0.5556 = 100. Kelvin to
// Fahrenheit uses the one after it: 273.15 * 1.8 - 459.67 = 32.
void TestXCDTimeSeriesViewerDialog::dataTypes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    const QString F = kDegree + "F", C = kDegree + "C";
    QTest::newRow("snow depth in inches") << 1 << 1 << "in" << 1 / 25.4 << 0.0 << 0.0;
    QTest::newRow("snow depth in millimetres") << 1 << 2 << "mm" << 1.0 << 0.0 << 0.0;
    // Here 20 degrees Celsius become 20 * 1.8 + 32 = 68 degrees Fahrenheit.
    QTest::newRow("maximum temperature, Celsius to Fahrenheit") << 2 << 1 << F << 1.8 << 0.0 << 32.0;
    QTest::newRow("minimum temperature, metric") << 3 << 2 << C << 1.0 << 0.0 << 0.0;
    QTest::newRow("CIMIS precipitation") << 4 << 1 << "in" << 1 / 25.4 << 0.0 << 0.0;
    QTest::newRow("average temperature, Fahrenheit to Celsius")
        << 5 << 2 << C << 0.5555555555555556 << -32.0 << 0.0;
    QTest::newRow("accumulated precipitation, inches") << 6 << 1 << "in" << 1.0 << 0.0 << 0.0;
    // One mph is 0.44704 m/s, so the scale is its reciprocal; the row for gusts goes the other way
    // and multiplies by 0.44704.
    QTest::newRow("wind in mph") << 7 << 1 << "mph" << 1 / 0.44704 << 0.0 << 0.0;
    QTest::newRow("gusts in m/s") << 8 << 2 << "m/s" << 0.44704 << 0.0 << 0.0;
    QTest::newRow("soil temperature, Kelvin to Fahrenheit") << 9 << 1 << F << 1.8 << 0.0 << -459.67;
    QTest::newRow("soil temperature, Kelvin to Celsius") << 9 << 2 << C << 1.0 << 0.0 << -273.15;
}

void TestXCDTimeSeriesViewerDialog::dataTypes()
{
    QFETCH(int, index);
    QFETCH(int, unitSystem);
    QFETCH(QString, label);
    QFETCH(double, scale);
    QFETCH(double, before);
    QFETCH(double, after);
    // Set before Open, because the viewer already builds its first curves and labels while it
    // opens.
    m_state->unitSystem = unitSystem;
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QStringLiteral("9"));
    QVERIFY(viewer);
    ZWeatherStation* data = m_item->StationData();
    viewer->cbAnalyte->setCurrentIndex(index);
    // Setting the index from code does not emit the combo box's activated signal, which belongs to
    // a choice by the user, so the slot is called directly.
    viewer->Analyte_Clicked(index);
    const QString type = viewer->cbAnalyte->currentText();
    QCOMPARE(data->chartOption.propertyCode, type);
    QCOMPARE(viewer->Chart()->title().text(), type + " Time Series");
    QCOMPARE(viewer->Chart()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("%1 [%2]").arg(type, label));
    // The current station stays; curves of the new type's stations only.
    QCOMPARE(viewer->CurrentStationId(), QStringLiteral("9"));
    // Without this check an empty curve list would let both loops below pass without comparing
    // anything.
    QVERIFY2(!viewer->curves.isEmpty(), qPrintable(type));
    const int dataType = viewer->CurrentDataTypeId();
    for (XPlotCurve* curve : qAsConst(viewer->curves)) {
        // A curve carries its station id in titleText, and the same id is the key of the station's
        // series in the cache.
        QSharedPointer<DBCDTimeSeriesData> series = data->climateDataCache.value(curve->titleText);
        QVERIFY(series);
        QCOMPARE(series->dataTypeId, dataType);
        // The first accepted record, converted, is the first point.
        for (const CDTimeSeriesRecord& r : qAsConst(series->records)) {
            // Rejected records at the start of a series have no point, so the search goes on to
            // the first accepted one. That record must be sample 0, and the break ends the loop
            // there.
            if (!CDViewerScaling::StationCurveTakes(r.Value, r.QualityFlag))
                continue;
            QCOMPARE(curve->sample(0).x(), r.ObservationDateTime / 1000.0);
            // This is the formula of the data row with its offset moved to the left side. The
            // small tolerance allows for rounding, because the code under test may do the
            // arithmetic in another order.
            QVERIFY2(std::fabs(curve->sample(0).y() - (r.Value + before) * scale - after) < 1e-9,
                     qPrintable(QString::number(curve->sample(0).y())));
            break;
        }
    }
    // The demo marks some values missing (99999, flagged "M" or not) and
    // some provisional: none of them is on a station curve.
    bool flaggedSeen = false;
    for (XPlotCurve* curve : qAsConst(viewer->curves)) {
        const QSharedPointer<DBCDTimeSeriesData> series = data->climateDataCache.value(curve->titleText);
        int taken = 0;
        for (const CDTimeSeriesRecord& r : qAsConst(series->records)) {
            taken += CDViewerScaling::StationCurveTakes(r.Value, r.QualityFlag) ? 1 : 0;
            flaggedSeen = flaggedSeen || r.Value == 99999;
        }
        // The count must match exactly: an accepted record left out of the curve fails here, and
        // so does a rejected one drawn on it.
        QCOMPARE(int(curve->dataSize()), taken);
    }
    // Proves that the data held at least one missing value. Otherwise the counts above would agree
    // even if nothing had been filtered.
    QVERIFY(flaggedSeen);
    if (index == 9 && unitSystem == 1)
        viewer->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/climateviewer_soiltemperature.png"));
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::unconvertedUnitSaidOnce()
{
    // Without the speed pair in the conversion table wind stays in m/s.
    m_state->speedPair = false;
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QString());
    QVERIFY(viewer);
    // The capture begins after Open, so only messages caused by the change of data type are
    // counted.
    qmxtest::MessageCapture messages;
    viewer->cbAnalyte->setCurrentIndex(7);
    viewer->Analyte_Clicked(7);
    QCOMPARE(viewer->Chart()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Average wind speed [m/s]"));
    QCOMPARE(messages.Texts(), QStringList{"The values of Average wind speed cannot be converted to your unit "
                                           "system; they are shown in m/s."});
    QVERIFY(!viewer->curves.isEmpty());
    // Neither a rescale nor choosing the same type again may repeat the message, so the count
    // stays at one.
    viewer->RescaleAxes();
    viewer->Analyte_Clicked(7);
    QCOMPARE(messages.Texts().size(), 1);
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::curveSwitch()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QString());
    QVERIFY(viewer);
    ZWeatherStation* data = m_item->StationData();
    data->stations["6"].LineColor = Qt::darkGreen;
    data->stations["6"].Symbol = 3;
    // Changing the record alone does not touch the curve on the chart; the replot brings the new
    // colour and symbol to it. The argument is the station id as a number, not a table row.
    viewer->ReplotCurve(6);
    XTableWidget* table = viewer->ControlTable();
    // Rows in key order: the ids as text.
    QCOMPARE(viewer->getStationID(0), QStringLiteral("10"));
    // The row has to be searched for because it differs from the id: with 10 to 25 sorted first as
    // text, station 6 stands in row 16. The lambda runs at once, and its -1 for an id that is not
    // listed is caught by the check below.
    const int six = [&] {
        for (int r = 0; r < table->rowCount(); ++r)
            if (viewer->getStationID(r) == QLatin1String("6"))
                return r;
        return -1;
    }();
    QVERIFY(six >= 0);
    QVERIFY(viewer->FindStationCurve("6"));
    // Setting the edit role changes the cell as an edit by the user would. The viewer reacts
    // within the call, so the curve is already gone on the next line.
    table->item(six, 0)->setData(Qt::EditRole, 0);
    QVERIFY(!viewer->FindStationCurve("6"));
    QCOMPARE(data->stations["6"].ShowCurve, 0);
    table->item(six, 0)->setData(Qt::EditRole, 1);
    // The curve is created anew and has to take its look from the station record: dark green, and
    // a diamond for symbol 3. It also becomes the zoomer's selected curve.
    XPlotCurve* back = viewer->FindStationCurve("6");
    QVERIFY(back);
    QCOMPARE(back->pen().color(), QColor(Qt::darkGreen));
    QCOMPARE(back->symbol()->style(), QwtSymbol::Diamond);
    QCOMPARE(viewer->Chart()->zoomer->selectedCurve, static_cast<QwtPlotCurve*>(back));
    // A symbol chosen in the cell.
    table->item(six, 2)->setData(Qt::EditRole, 6);
    QCOMPARE(data->stations["6"].Symbol, 6);
    // The curve is looked up again instead of using back, since an edit may have replaced the
    // curve object.
    QCOMPARE(viewer->FindStationCurve("6")->symbol()->style(), QwtSymbol::Triangle);
    // A colour chosen in the cell.
    QVERIFY(qmxtest::ChooseCellColour(table, six, 3, QColor(Qt::magenta)));
    QCOMPARE(data->stations["6"].SymbolColor, QColor(Qt::magenta));
    QCOMPARE(viewer->FindStationCurve("6")->symbol()->brush().color(), QColor(Qt::magenta));
    delete viewer;
}

namespace {

// Draws the chart into an image of fixed size, so that two states can be compared pixel by pixel
// whatever the size of the window.
QImage Rendered(QwtPlot* chart)
{
    // setAxisScale only stores a new range; updateAxes works out the scale divisions from it.
    // Without this call the zoomed picture could still be drawn on the old scales.
    chart->updateAxes();
    QImage image(900, 420, QImage::Format_ARGB32);
    // A new QImage has undefined content, so without the fill two equal charts could differ in
    // their background.
    image.fill(Qt::white);
    QPainter painter(&image);
    QwtPlotRenderer().render(chart, &painter, QRectF(0, 0, image.width(), image.height()));
    return image;
}

// Each curve weeded afresh, without what its data set's earlier curves left.
void FreshFitters(XCDTimeSeriesViewerDialog* viewer)
{
    for (XPlotCurve* curve : qAsConst(viewer->curves)) {
        // Each curve needs a fitter of its own: setCurveFitter takes ownership and deletes the one
        // the curve had, so a shared fitter would be deleted more than once.
        auto* fitter = new XQwtWeedingCurveFitter(1.0);
        // The tolerance has to weed as strongly as the viewer's own fitters do, or the pictures
        // would differ for a reason other than reuse.
        fitter->setTolerance(2.0);
        curve->setCurveFitter(fitter);
    }
}

} // namespace

void TestXCDTimeSeriesViewerDialog::rebuiltCurvesDrawAsFresh()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QString());
    QVERIFY(viewer);
    QVERIFY2(!viewer->curves.isEmpty(), qPrintable(QString::number(viewer->curves.size())));
    viewer->RescaleAxes();
    Rendered(viewer->Chart()).save(qmxtest::TestOutputDir() + QStringLiteral("/climateviewer_rebuilt.png"));
    // Rebuilt on the same scales: the curves take their stations' last
    // weeding, and draw what fresh weeding draws.
    viewer->RemoveAllCurves();
    viewer->PlotSelectedStations(false);
    viewer->RescaleAxes();
    const QImage first = Rendered(viewer->Chart());
    // Only the fitters change between the two pictures, not data, scales or styles. Any difference
    // must therefore come from a weeding that was reused.
    FreshFitters(viewer);
    QCOMPARE(Rendered(viewer->Chart()), first);
    // Zoomed: weeded again on the new scales.
    viewer->RemoveAllCurves();
    viewer->PlotSelectedStations(false);
    const QwtScaleDiv x = viewer->Chart()->axisScaleDiv(QwtPlot::xBottom);
    // Shows the first third of the x range. The check that this picture differs from the first
    // makes sure the scale change really reached the drawing.
    viewer->Chart()->setAxisScale(QwtPlot::xBottom, x.lowerBound(), x.lowerBound() + x.range() / 3);
    const QImage zoomed = Rendered(viewer->Chart());
    QVERIFY(zoomed != first);
    FreshFitters(viewer);
    QCOMPARE(Rendered(viewer->Chart()), zoomed);
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::headerColourAndSymbol()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QString());
    QVERIFY(viewer);
    ZWeatherStation* data = m_item->StationData();
    XTableWidget* table = viewer->ControlTable();
    // Station 16's curve off: it gets the colour, but no curve.
    for (int r = 0; r < table->rowCount(); ++r)
        if (viewer->getStationID(r) == QLatin1String("16"))
            table->item(r, 0)->setData(Qt::EditRole, 0);
    QVERIFY(!viewer->FindStationCurve("16"));
    // The handler is armed before the header click, because a modal dialog keeps control inside
    // the click until it is closed.
    qmxtest::WhenShown<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(200, 30, 40));
        d->accept();
    });
    // Qt signals are public functions, so the call emits sectionClicked as a click on the header
    // of column 1 would.
    table->horizontalHeader()->sectionClicked(1);
    // All records must have the colour, including that of station 16, whose curve is off. Its
    // curve must stay absent all the same.
    for (const WeatherStationRecord& s : qAsConst(data->stations))
        QCOMPARE(s.LineColor, QColor(200, 30, 40));
    QVERIFY(!viewer->FindStationCurve("16"));
    for (XPlotCurve* curve : qAsConst(viewer->curves))
        QCOMPARE(curve->pen().color(), QColor(200, 30, 40));
    for (int r = 0; r < table->rowCount(); ++r)
        QCOMPARE(XColorCellDelegate::CellColor(table, r, 1), QColor(200, 30, 40));
    qmxtest::WhenShown<QInputDialog>([](QInputDialog* d) {
        d->setTextValue(QStringLiteral("Star"));
        d->accept();
    });
    table->horizontalHeader()->sectionClicked(2);
    // The name Star chosen in the dialog is stored as symbol number 4, which GetSymbolStyle turns
    // into the Qwt style of the curves.
    for (const WeatherStationRecord& s : qAsConst(data->stations))
        QCOMPARE(s.Symbol, 4);
    for (XPlotCurve* curve : qAsConst(viewer->curves))
        QCOMPARE(curve->symbol()->style(), GetSymbolStyle(4));
    viewer->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/climateviewer_recoloured.png"));
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::sortingKeepsCurrentStation()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QString());
    QVERIFY(viewer);
    XTableWidget* table = viewer->ControlTable();
    QVERIFY(viewer->SetCurrentRowOnControlTable(QStringLiteral("9")));
    // Descending first, by text: "9" before "25" before "10".
    table->horizontalHeader()->sectionClicked(4);
    // Compared as text, "9" is the greatest id and "10" the smallest, so a numeric sort, with 25
    // on top, would fail here.
    QCOMPARE(viewer->getStationID(0), QStringLiteral("9"));
    QCOMPARE(viewer->getStationID(table->rowCount() - 1), QStringLiteral("10"));
    // The current row must follow its station: 9 was made current before the sort and still is,
    // wherever its row has gone.
    QCOMPARE(viewer->getStationID(table->currentRow()), QStringLiteral("9"));
    // A second click on the same header turns the order round.
    table->horizontalHeader()->sectionClicked(4);
    QCOMPARE(viewer->getStationID(0), QStringLiteral("10"));
    QCOMPARE(viewer->getStationID(table->currentRow()), QStringLiteral("9"));
    // Each colour cell moves with its station.
    const ZWeatherStation* data = m_item->StationData();
    for (int r = 0; r < table->rowCount(); ++r)
        QCOMPARE(XColorCellDelegate::CellColor(table, r, 3), data->stations.value(viewer->getStationID(r)).SymbolColor);
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::optionsResizeSymbols()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QString());
    QVERIFY(viewer);
    ZWeatherStation* data = m_item->StationData();
    data->stations["6"].Symbol = 2;
    viewer->ReplotCurve(6);
    const int n = data->chartOption.symbolSize;
    // At build the width grows as a power of two; a size n of 3 would give 8 + 5 = 13.
    QCOMPARE(viewer->FindStationCurve("6")->symbol()->size().width(), int(std::pow(2.0, n) + 5));
    // Applied options: 2n + 5, and the user's y range kept.
    qmxtest::WhenShown<HydrographOptionDialog>([](HydrographOptionDialog* d) {
        chartOptions o;
        // Reads the present options first, so that the handler changes only the fields it sets and
        // hands the others back as they were.
        d->GetData(&o);
        o.symbolSize = 3;
        o.yRangeMode = 1;
        o.y0 = 5;
        o.y1 = 5;
        o.yStep = 1;
        d->SetData(&o);
        d->accept();
    });
    viewer->pbOptions->click();
    QCOMPARE(data->chartOption.symbolSize, 3);
    // With size 3 this is 2 * 3 + 5 = 11, while the formula used at build would give 13.
    QCOMPARE(viewer->FindStationCurve("6")->symbol()->size().width(), 11);
    QCOMPARE(viewer->Chart()->axisScaleDiv(QwtPlot::yLeft).lowerBound(), 5.0);
    // The range entered, 5 to 5, is empty. It is widened to 5 to 6, and the check below expects
    // the new upper end to be written back to the options as well.
    QCOMPARE(viewer->Chart()->axisScaleDiv(QwtPlot::yLeft).upperBound(), 6.0);
    QCOMPARE(data->chartOption.y1, 6.0);
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::timePeriodChange()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QStringLiteral("6"));
    QVERIFY(viewer);
    ZWeatherStation* data = m_item->StationData();
    // The project's period on the x axis: the table keeps only its rows.
    data->chartOption.xRangeMode = 0;
    m_state->periodStart = QDate(2010, 1, 1);
    m_state->periodEnd = QDate(2010, 12, 31);
    // The period is only read when somebody asks for it, so the open viewer has to be told about
    // the new dates through the folder.
    m_folder->TimePeriodChanged(0);
    const double x0 = XUtility::DateTimeToSeconds(QDateTime(QDate(2010, 1, 1), QTime(0, 0)));
    QCOMPARE(viewer->Chart()->axisScaleDiv(QwtPlot::xBottom).lowerBound(), x0);
    QCOMPARE(data->chartOption.x0, x0);
    // The year 2010 has 365 days and station 6 one record for each of them. The last one counts
    // because the period ends at 23:59:59.
    QCOMPARE(viewer->DataModel()->rowCount(), 365);
    QVERIFY(viewer->FindStationCurve("6"));
    // The period limits the data table only; the control table still lists each station.
    QCOMPARE(viewer->ControlTable()->rowCount(), data->stations.size());
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::picks()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QStringLiteral("6"));
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    ZWeatherStation* data = m_item->StationData();
    // From the map: the data table and the control table follow.
    m_item->FeaturePicked(QStringLiteral("16"), -1);
    QCOMPARE(viewer->CurrentStationId(), QStringLiteral("16"));
    QCOMPARE(viewer->getStationID(viewer->ControlTable()->currentRow()), QStringLiteral("16"));
    QVERIFY(viewer->StationLabel()->text().startsWith(QStringLiteral("Station ID = 16  ")));
    // A picked station that is not selected gets the black, unpickable
    // curve, which keeps provisional values.
    QVERIFY(data->LoadStations({QStringLiteral("26")}));
    // Loading a station must not select it, since only an unselected one leads to the focus curve
    // checked below.
    QVERIFY(!data->stations["26"].IsSelected);
    m_item->FeaturePicked(QStringLiteral("26"), -1);
    QVERIFY(viewer->focusCurve);
    QCOMPARE(viewer->focusCurve->titleText, QStringLiteral("26"));
    QVERIFY(!viewer->focusCurve->pickable);
    QCOMPARE(viewer->focusCurve->pen().color(), QColor(Qt::black));
    QCOMPARE(viewer->focusCurve->pen().width(), 2);
    int taken = 0, provisional = 0;
    // Counts with the rule for picked stations, PickedCurveTakes, which is separate from the
    // StationCurveTakes used for the ordinary curves.
    for (const CDTimeSeriesRecord& r : qAsConst(data->climateDataCache.value("26")->records)) {
        taken += CDViewerScaling::PickedCurveTakes(r.Value, r.QualityFlag) ? 1 : 0;
        provisional += r.QualityFlag.contains('P') && CDViewerScaling::PickedCurveTakes(r.Value, r.QualityFlag);
    }
    // Makes sure the series has provisional values that count, as the size check would otherwise
    // say nothing about keeping them.
    QVERIFY(provisional > 0);
    QCOMPARE(int(viewer->focusCurve->dataSize()), taken);
    // From a curve: a click without a drag on the highest point of all.
    viewer->RemoveFocusCurves();
    XCDTimeSeriesPlot* chart = viewer->Chart();
    // The replot brings the canvas up to date after the focus curve has gone, before its scales
    // are used to turn the data point into pixels.
    chart->replot();
    XPlotCurve* top = nullptr;
    // Starts below any value, so that the first sample already replaces it. Of several equally
    // high points the first one found stays, because the comparison is strict.
    QPointF highest(0, -1e300);
    for (XPlotCurve* curve : qAsConst(viewer->curves))
        for (size_t i = 0; i < curve->dataSize(); ++i)
            if (curve->sample(i).y() > highest.y()) {
                highest = curve->sample(i);
                top = curve;
            }
    QVERIFY(top);
    const QPoint at(int(chart->transform(QwtPlot::xBottom, highest.x())),
                    int(chart->transform(QwtPlot::yLeft, highest.y())));
    // The spy is created just before the click, so the two picks made earlier in this test are not
    // counted.
    QSignalSpy picked(m_item, &XWeatherStationItem::StationPickedSignal);
    QTest::mousePress(chart->canvas(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(chart->canvas(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(picked.size(), 1);
    // The signal carries the station id, which has to be that of the curve whose point was
    // clicked.
    QCOMPARE(picked.at(0).at(0).toInt(), top->titleText.toInt());
    QCOMPARE(viewer->CurrentStationId(), top->titleText);
    viewer->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/climateviewer_picked.png"));
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::quickRowChangesPickOnce()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QString());
    QVERIFY(viewer);
    QSignalSpy picked(m_item, &XWeatherStationItem::StationPickedSignal);
    XTableWidget* table = viewer->ControlTable();
    // Both row changes happen before the event loop runs again, so the viewer's 300 ms timer fires
    // for the last one only: the station of row 5 is picked and that of row 2 never is.
    table->setCurrentCell(2, 4);
    table->setCurrentCell(5, 4);
    // The macro keeps processing events while it waits, which the timer needs in order to fire.
    QTRY_COMPARE_WITH_TIMEOUT(picked.size(), 1, 5000);
    QCOMPARE(picked.at(0).at(0).toString(), viewer->getStationID(5));
    QCOMPARE(viewer->CurrentStationId(), viewer->getStationID(5));
    // The timer ran once and is idle: nothing more comes.
    for (QTimer* timer : viewer->findChildren<QTimer*>())
        if (timer->interval() == 300)
            QTRY_VERIFY(!timer->isActive());
    // Checked again once the timer has stopped, so that a late second pick would be noticed.
    QCOMPARE(picked.size(), 1);
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::zoomToWithoutStation()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 10), QString());
    QVERIFY(viewer);
    QVERIFY(viewer->CurrentStationId().isEmpty());
    QVERIFY(viewer->StationLabel()->text().isEmpty());
    QCOMPARE(viewer->DataModel()->rowCount(), 0);
    qmxtest::MessageCapture messages;
    viewer->pbGoto->click();
    viewer->pbPanto->click();
    // Each of the two buttons has to give the message itself, hence the same text twice.
    QCOMPARE(messages.Texts(), (QStringList{"Pick a station first!", "Pick a station first!"}));
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::rightClickFullScale()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 25), QStringLiteral("8"));
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    XCDTimeSeriesPlot* chart = viewer->Chart();
    // The scale is kept before zooming, so that the way back can be compared with the real numbers
    // and not only with the position in the zoom stack.
    const QwtScaleDiv full = chart->axisScaleDiv(QwtPlot::xBottom);
    const QRectF base = chart->zoomer->zoomBase();
    // Zooming to a tenth of the width and half of the height puts a second rectangle on the
    // zoomer's stack, so its index rises above 0.
    chart->zoomer->zoom(QRectF(base.left(), base.top(), base.width() / 10, base.height() / 2));
    QVERIFY(chart->zoomer->zoomRectIndex() > 0);
    const QPoint middle = chart->canvas()->rect().center();
    QTest::mousePress(chart->canvas(), Qt::RightButton, Qt::NoModifier, middle);
    QTest::mouseRelease(chart->canvas(), Qt::RightButton, Qt::NoModifier, middle);
    // Index 0 is the zoom base, which the right click must reach in one step. The literal is
    // unsigned to match the type of the index.
    QCOMPARE(chart->zoomer->zoomRectIndex(), 0u);
    QCOMPARE(chart->axisScaleDiv(QwtPlot::xBottom).lowerBound(), full.lowerBound());
    QCOMPARE(chart->axisScaleDiv(QwtPlot::xBottom).upperBound(), full.upperBound());
    delete viewer;
}

void TestXCDTimeSeriesViewerDialog::titleSettingsAndExport()
{
    XCDTimeSeriesViewerDialog* viewer = Open(Ids(6, 15), QStringLiteral("6"));
    QVERIFY(viewer);
    viewer->WellCollectionNameChanged(QStringLiteral("Collection #0"), QStringLiteral("North"));
    // After a rename the title is built from the new name alone and no longer has the word Weather
    // it shows on opening.
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Time Series [North]"));
    // The settings group with both header states at version 4.
    QCOMPARE(ViewerSettingsGroup(viewer).section('/', -1), QStringLiteral("XCDTimeSeriesViewerDialogGeometry"));
    QSignalSpy closed(viewer, &XCDTimeSeriesViewerDialog::dialogClosed);
    // The button closes the viewer. dialogClosed must come exactly once, and the settings read
    // below are expected to be stored by then.
    viewer->buttonOk->click();
    QCOMPARE(closed.size(), 1);
    const QString version = QCoreApplication::applicationVersion();
    // The keys begin with the application version, or 0.0 if none is set, followed by the viewer's
    // group. The viewer can still be passed here because its deletion waits for the event loop.
    const QString group = (version.isEmpty() ? QStringLiteral("0.0") : version) + QLatin1Char('/') +
                          ViewerSettingsGroup(viewer) + QLatin1Char('/');
    QCOMPARE(XSettings::Value(group + "HeaderStateVersion").toInt(), 4);
    QVERIFY(!XSettings::Value(group + "ControlTableHorizontalHeaderState").toByteArray().isEmpty());
    QVERIFY(!XSettings::Value(group + "DataTableHorizontalHeaderState").toByteArray().isEmpty());
    // The closed viewer is deleted by the item once the events run.
    QPointer<XCDTimeSeriesViewerDialog> gone(viewer);
    QTRY_VERIFY(!gone);

    // Opens a second collection beside the first one, and m_item now points to the new one.
    viewer = Open(Ids(6, 15), QStringLiteral("6"));
    QVERIFY(viewer);
    QTemporaryDir dir;
    // The file name contains a space, so the comparison below also shows that the path reaches
    // OpenFile as a proper local file address.
    m_state->saveAs = dir.filePath(QStringLiteral("north climate.xlsx"));
    viewer->exportAction->trigger();
    QVERIFY(QFileInfo::exists(m_state->saveAs));
    // The list must hold this file and nothing else, so the export opens its workbook exactly
    // once.
    QCOMPARE(m_state->opened, QList<QUrl>{QUrl::fromLocalFile(m_state->saveAs)});
    // The monthly workbook, which no control offers, in the older format.
    m_state->saveAs = dir.filePath(QStringLiteral("north monthly.xls"));
    viewer->Export2_Clicked();
    QVERIFY(QFileInfo(m_state->saveAs).size() > 0);
    QCOMPARE(m_state->opened.size(), 2);
    // Without any curve there is nothing to write.
    viewer->RemoveAllCurves();
    // The focus curves are kept apart from the station curves, so they are removed by a call of
    // their own to leave the chart without any curve.
    viewer->RemoveFocusCurves();
    qmxtest::MessageCapture messages;
    viewer->Export2_Clicked();
    QCOMPARE(messages.Texts(), QStringList{"No data to be exported!"});
    delete viewer;
}

// The application class is passed in so that the surface format is prepared before the test runs.
// The moc file is included below because a class with Q_OBJECT that is defined in a source file
// needs its generated code in the same unit.
QMX_TEST_MAIN_IMPL(TestXCDTimeSeriesViewerDialog, CanvasApplication, true)
#include "tst_xcdtimeseriesviewerdialog.moc"
