// The GeoTracker groundwater-level viewer on the demo layer of the local
// data service, under Xvfb: opened with this layer's pick, another layer's
// and none; the well curves and the black curve of an unselected pick; one
// load per burst of row moves; sorting twice with the current well kept and
// the pickers still editing their own rows; a header colour with a well
// switched off; a removal with its records dropped and fetched again (the
// service's operation log); unit system 2 with the picked-level markers in
// metres; a unit pair the table lacks; "Pick a well first!"; the settings
// kept only under header-state version 4; a screenshot with a pixel check
// at a known level. And the level workbook read back with openpyxl and
// xlrd: sheets, merges, widths, fills, fonts, number formats, headers in
// both unit systems, serial dates, the window's two ends present and a
// millisecond outside absent, "no data", a picked-only well, a read-only
// folder's reason, "é" in names and the suffix "XLS".
#include "cleanupsitefixture.h"
#include "../wells/operationlog.h"
#include "charts/chartoptions.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "map/ensurewidgetonscreen.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/geotracker/gtgwlmodel.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xcleanupsitedialog.h"
#include "layers/geotracker/xgtgwlplot.h"
#include "layers/geotracker/xgtgwlviewerdialog.h"
#include "layers/geotracker/xgtwellfolder.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxbook.h"
#include "qmxserviceuser.h"
#include "qmxcolorcell.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgtgwlelevationdata.h"
#include "service/dbgwlbytimeperioddata.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <vtkRenderWindow.h>

#include <memory>

using namespace cleanupsites;

namespace {

// The surface format for the 3D canvas has to be set before the QApplication is constructed. The
// comma expression in the base initialiser does this: it runs PrepareSurfaceFormat first and then
// passes argc on as the same lvalue.
class CanvasApplication : public QApplication
{
public:
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// AddLayer copies these four values into the state's view before the layer is added; the first
// pair holds the lower bounds, the second the upper.
constexpr double kDemoView[4] = {-13800000, 4400000, -13300000, 5000000};

// Replaces the tree's state for one test: questions are answered with yes, so none can block the
// run, and modifications are counted rather than acted on. The previous state returns on
// destruction.
class QuietTreeState : public XTreeState
{
public:
    QuietTreeState() { m_previous = XTreeState::Install(this); }
    ~QuietTreeState() override { XTreeState::Install(m_previous); }
    bool AskYesNo(const QString&) override { return true; }
    void SetDocumentModified() override { ++modified; }
    int modified = 0;

private:
    XTreeState* m_previous = nullptr;
};

} // namespace

// The service, its client and the canvas are made once and shared, while the states and the object
// list are new for each test. A test then adds a layer, selects wells and opens the viewer, in
// that order, because the viewer fills its table and curves from the selection as it opens.
class TestGTGWLViewer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opening_data();
    void opening();
    void pickedWellCurve();
    void oneLoadPerBurst();
    void sortingKeepsWellAndPickers();
    void headerColourWithWellOff();
    void symbolHeaderAndOptionsSizes();
    void removalRefetches();
    void metricUnitsAndMarkers();
    void unitPairTheTableLacks();
    void pickWellFirst();
    void settingsOnlyForVersion4();
    void screenshotAtAKnownLevel();

    void workbook_data();
    void workbook();
    void workbookWindowEnds();
    void workbookNoData();
    void workbookPickedOnly();
    void workbookNothingToExport();
    void workbookReadOnlyFolder();

private:
    XGTWellItem* AddLayer();
    // Selects the first n wells with levels (and, with withoutLevels, one
    // without after them); their keys.
    QStringList SelectWells(XGTWellItem* item, int n, bool withoutLevels = false);
    XGTGWLViewerDialog* Open(XGTWellItem* item);
    static XPlotCurve* Curve(XGTGWLViewerDialog* viewer, const QString& id);
    QString WellWithLevels(XGTWellItem* item, int skip = 0) const;
    QString ExportTo(XGTGWLViewerDialog* viewer, const QString& name);

    QString m_log;
    // Holds the operation log and deletes it on destruction, so it has to last as long as the
    // service that writes there.
    QTemporaryDir m_logDir;
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // Shared by the retriever contexts and never cleared between tests, so checks ask whether a
    // text is contained, not for an exact list.
    RecordingProgress m_progress;
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<TestState> m_state;
    std::unique_ptr<QuietTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
    // Null unless a test fills it. The chart provider reads the pointer when it is asked, so a
    // test may set it after initTestCase, but has to do so before the viewer opens.
    std::unique_ptr<DBGWLByTimePeriodData> m_stored;
    // What the provider answers for the current time period; the two ends are in milliseconds,
    // unlike the chart's range.
    bool m_hasPeriod = true;
    double m_periodStart = 0, m_periodEnd = 0;
    // Kept so that cleanupTestCase can remove the provider that captures this object.
    XChartContext::Provider m_previousChart;
};

void TestGTGWLViewer::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_log = m_logDir.filePath(QStringLiteral("operations.log"));
    // The service writes its requests to the log, which lets removalRefetches tell a real fetch
    // from records that were kept.
    m_server = std::make_unique<qmxtest::DataService>(QStringList{QStringLiteral("--operation-log"), m_log});
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    // Gives each retriever context the recording progress, through which the download texts are
    // later checked.
    m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
        context.progress = &m_progress;
    });
    XGTWellFolder::Register();
    XGTGWLViewerDialog::Register();
    // The lambdas read the members at the time of the call, not now, so each test's own period and
    // stored levels apply without a new provider.
    m_previousChart = XChartContext::SetProvider([this] {
        XChartContext c;
        c.levelsByTimePeriod = m_stored.get();
        c.currentTimePeriod = [this](double* s, double* e) {
            *s = m_periodStart;
            *e = m_periodEnd;
            return m_hasPeriod;
        };
        return c;
    });
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    // The canvas must be on screen before it is rendered; the 30 seconds allow for a slow virtual
    // display.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
}

void TestGTGWLViewer::init()
{
    // Each test starts from the viewer as built.
    {
        // The block ends the life of the QSettings object, which writes its changes, before any
        // viewer reads the file.
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        QString group = WidgetSettingsPath(QStringLiteral("XGTGWLViewerDialogGeometry"));
        // The path ends with a separator, as the keys appended to it elsewhere show; remove()
        // needs the bare group name to drop the keys beneath it.
        group.chop(1);
        settings.remove(group);
    }
    m_state = std::make_unique<TestState>();
    m_tree = std::make_unique<QuietTreeState>();
    m_list = std::make_unique<XObjectList>();
    // Without stored levels no picked-level marker is expected, so a test that needs one makes its
    // own.
    m_stored.reset();
    m_hasPeriod = true;
    // The period from 1985 to 2030, in milliseconds as the provider hands it out.
    m_periodStart = XUtility::DateTimeToSeconds(QDateTime(QDate(1985, 1, 1), QTime(0, 0))) * 1000.0;
    m_periodEnd = XUtility::DateTimeToSeconds(QDateTime(QDate(2030, 1, 1), QTime(0, 0))) * 1000.0;
    QVERIFY(m_list->Folder(XObjectList::GTWellFolderRow));
    m_list->Folder(XObjectList::GTWellFolderRow)->CheckWithAncestors(true);
}

void TestGTGWLViewer::cleanup()
{
    // A handler left armed by a test that stopped early would otherwise act on a dialog of the
    // next one.
    qmxtest::DisarmWhenShown();
    // The list goes first because its layers may still ask the tree's and the layer's state while
    // they are destroyed.
    m_list.reset();
    m_tree.reset();
    m_state.reset();
    // The map state outlives the test, whereas the picked owner belongs to a layer just destroyed
    // or, in opening(), to a local object. The pointer must not stay.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

void TestGTGWLViewer::cleanupTestCase()
{
    // The installed provider captures this object, so it is replaced before the members it reads
    // are gone.
    XChartContext::SetProvider(m_previousChart);
    // Released in the reverse of the order they were made: the user works through the client, and
    // the client talks to the service, which therefore stops last.
    m_canvas.reset();
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

XGTWellItem* TestGTGWLViewer::AddLayer()
{
    // The view has to be in place before the folder adds the layer.
    std::copy(kDemoView, kDemoView + 4, m_state->view);
    XFolder* folder = m_list->Folder(XObjectList::GTWellFolderRow);
    // Armed beforehand because the dialog opens inside AddXItem; the handler takes the first area
    // and confirms, so the call can return.
    qmxtest::WhenShown<XCleanupSiteDialog>([](XCleanupSiteDialog* dialog) {
        dialog->cbArea->setCurrentIndex(0);
        dialog->pbOK->click();
    });
    folder->AddXItem();
    // Drops the handler if no dialog came up, so it cannot catch a later one.
    qmxtest::DisarmWhenShown();
    const QList<XGTWellItem*> layers = static_cast<XCleanupSiteFolder*>(folder)->ChildrenOf<XGTWellItem>();
    // The new layer is the last child. Null means that none was added, which is why callers check
    // the result before using it.
    return layers.isEmpty() ? nullptr : layers.last();
}

QString TestGTGWLViewer::WellWithLevels(XGTWellItem* item, int skip) const
{
    // Only wells with levels use up the skip count, since the second condition is evaluated for
    // them alone. With skip 2 the comparison sees 2, 1 and then 0, so the third such well is
    // returned.
    for (auto it = item->Wells()->Wells.constBegin(); it != item->Wells()->Wells.constEnd(); ++it)
        if (it->WLCount > 0 && skip-- <= 0)
            return it.key();
    // An empty key tells the caller that there are not enough wells with levels.
    return QString();
}

// Walks the wells in the same order as WellWithLevels, so a skip of n or more there yields a well
// outside the first n selected here. The flag is set on the records directly and does not refresh
// a viewer that is already open.
QStringList TestGTGWLViewer::SelectWells(XGTWellItem* item, int n, bool withoutLevels)
{
    QStringList keys;
    // May return fewer than n keys if the layer has too few wells with levels.
    for (auto it = item->Wells()->Wells.begin(); it != item->Wells()->Wells.end() && keys.size() < n; ++it) {
        if (it->WLCount > 0) {
            it->Selected = true;
            keys << it.key();
        }
    }
    // The well without levels is appended last, so tests reach it as selected.last(). If the layer
    // has none, the list is one shorter.
    if (withoutLevels) {
        for (auto it = item->Wells()->Wells.begin(); it != item->Wells()->Wells.end(); ++it) {
            if (it->WLCount == 0) {
                it->Selected = true;
                keys << it.key();
                break;
            }
        }
    }
    return keys;
}

// Goes through the layer's own command and then looks up the window it registered, so the viewer
// is connected to the layer as in normal use. Null if no level viewer was opened.
XGTGWLViewerDialog* TestGTGWLViewer::Open(XGTWellItem* item)
{
    item->DisplayWaterLevel();
    return qobject_cast<XGTGWLViewerDialog*>(item->SiteWindow(XGTWellItem::LevelViewer));
}

// Searches the listed curves by title, which is the well's id. The black curve of an unselected
// pick is kept in focusCurve instead and is not found here.
XPlotCurve* TestGTGWLViewer::Curve(XGTGWLViewerDialog* viewer, const QString& id)
{
    for (XPlotCurve* curve : viewer->curves)
        if (curve->titleText == id)
            return curve;
    return nullptr;
}

// --- The viewer ------------------------------------------------------------------------

void TestGTGWLViewer::opening_data()
{
    QTest::addColumn<QString>("pick");
    QTest::newRow("this layer's pick") << "ours";
    QTest::newRow("another layer's pick") << "other";
    QTest::newRow("no pick") << "none";
}

void TestGTGWLViewer::opening()
{
    QFETCH(QString, pick);
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    const QStringList selected = SelectWells(item, 3, true);
    QCOMPARE(selected.size(), 4);
    // Skipping five gives the sixth well with levels, which is outside the three selected.
    const QString picked = WellWithLevels(item, 5);
    // A second visual over the very same wells: the picked id exists in both, so only the owner
    // can decide whether the pick belongs to this viewer.
    VGTWells other(item, item->Wells());
    if (pick != "none") {
        // The pick is placed in the map state before opening, since the viewer looks for it only
        // as its opening well.
        XMapState::Get()->pickedFeatureID = picked;
        XMapState::Get()->pickedOwner = pick == "ours" ? static_cast<VObject*>(item->VisualWells()) : &other;
    }
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QVERIFY(viewer->IsBuilt());
    QVERIFY(viewer->windowTitle().startsWith("Groundwater Level Time Series ["));
    // The selected wells' rows in id-text order; a curve for each with levels.
    QCOMPARE(viewer->ControlTable()->rowCount(), 4);
    QStringList rows;
    for (int r = 0; r < 4; ++r)
        rows << viewer->getWellID(r);
    // The keys come in the container's order with the well without levels at the end, so they are
    // sorted as texts to match the table.
    QStringList sorted = selected;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(rows, sorted);
    // Four rows but three curves: the well without levels is listed and not drawn. A picked well
    // adds to neither count.
    QCOMPARE(viewer->curves.size(), 3);
    QVERIFY(!Curve(viewer, selected.last()));
    if (pick == "ours") {
        QCOMPARE(viewer->CurrentWellId(), picked);
        const GTWellRecord& w = item->Wells()->Wells[picked];
        QCOMPARE(viewer->DataHeaderLabel()->text(), "Well Name = [" + w.GlobalID + ":" + w.WellName + "]");
        QVERIFY(viewer->DataModel()->rowCount() > 0);
        // The picked well is not selected, so it is drawn through focusCurve.
        QVERIFY(viewer->focusCurve);
    } else {
        // Another layer's pick (or none) is not this viewer's opening well.
        QVERIFY(viewer->CurrentWellId().isEmpty());
        QCOMPARE(viewer->DataModel()->rowCount(), 0);
        QVERIFY(!viewer->focusCurve);
    }
    // The chart's scales are stored back in the level options.
    const chartOptions& o = item->Wells()->LevelChartOptions;
    const QwtScaleDiv& bottom = viewer->Chart()->axisScaleDiv(QwtPlot::xBottom);
    // The opening scale, once settled by the chart, must be what the options hold, as later steps
    // such as the export read the range from there.
    QCOMPARE(bottom.lowerBound(), o.x0);
    QCOMPARE(bottom.upperBound(), o.x1);
    // The control table: nine columns, the icon-only "On" header.
    QTableWidget* t = viewer->ControlTable();
    QCOMPARE(t->columnCount(), 9);
    QVERIFY(t->horizontalHeaderItem(0)->text().isEmpty());
    QVERIFY(!t->horizontalHeaderItem(0)->icon().isNull());
    QCOMPARE(t->columnWidth(0), 24);
    QCOMPARE(t->columnWidth(5), 150);
    QCOMPARE(t->columnWidth(8), 120);
    QCOMPARE(t->columnWidth(6), 80);
    QCOMPARE(t->rowHeight(0), 26);
    const GTWellRecord& first = item->Wells()->Wells[rows.first()];
    // Coordinates are shown with six decimals, trailing zeros included.
    QCOMPARE(t->item(0, 6)->text(), QString::number(XUtility::Round(first.Longitude, 6), 'f', 6));
    QCOMPARE(t->item(0, 7)->text(), QString::number(XUtility::Round(first.Latitude, 6), 'f', 6));
    // Filling wrote nothing back into the records.
    QCOMPARE(first.LevelCurveOn, 1);
    // A time-period change relabels the "On" header beside its icon.
    viewer->TimePeriodChanged();
    QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("On"));
    // The relabelling must come without losing or doubling curves.
    QCOMPARE(viewer->curves.size(), 3);
}

void TestGTGWLViewer::pickedWellCurve()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    const QStringList selected = SelectWells(item, 2);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // Skipping four gives the fifth well with levels, beyond the two selected.
    const QString unselected = WellWithLevels(item, 4);
    QVERIFY(!selected.contains(unselected));
    item->FeaturePicked(unselected, -1);
    QCOMPARE(viewer->CurrentWellId(), unselected);
    QVERIFY(viewer->focusCurve);
    // Black and two wide mark the curve of a well that has no row of its own to take a colour
    // from.
    QCOMPARE(viewer->focusCurve->pen().color(), QColor(Qt::black));
    QCOMPARE(viewer->focusCurve->pen().width(), 2);
    // It serves as a display only and cannot be chosen on the chart.
    QVERIFY(!viewer->focusCurve->pickable);
    // A selected well's pick draws no black curve and thickens its own.
    item->FeaturePicked(selected.first(), -1);
    QVERIFY(!viewer->focusCurve);
    // The cast gives both sides of the comparison the same pointer type.
    QCOMPARE(viewer->Chart()->zoomer->selectedCurve, static_cast<QwtPlotCurve*>(Curve(viewer, selected.first())));
    QCOMPARE(Curve(viewer, selected.first())->pen().width(), 2);
    // The pick also moves the table's current row to the well.
    QCOMPARE(viewer->ControlTable()->currentRow(), 0);
    // Adding a listed well again adds nothing.
    QVERIFY(!viewer->AddWell(selected.first()));
    // A refused addition must leave no half-made row or curve behind.
    QCOMPARE(viewer->ControlTable()->rowCount(), 2);
    QCOMPARE(viewer->curves.size(), 2);
}

// Row moves restart a timer, and only when it runs out is the well picked and its data loaded. The
// test checks that a burst ends in one pick, of the last row.
void TestGTGWLViewer::oneLoadPerBurst()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    SelectWells(item, 4);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    viewer->show();
    // The table can take the focus only in a window that is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    // Attached before the first move, so that an early pick would be counted as well.
    QSignalSpy picks(item, &XGTWellItem::WellPickedSignal);
    QTableWidget* t = viewer->ControlTable();
    t->setFocus();
    // The four moves follow each other without returning to the event loop, so the timer cannot
    // run out in between.
    t->setCurrentCell(0, 4);
    t->setCurrentCell(1, 4);
    t->setCurrentCell(2, 4);
    t->setCurrentCell(3, 4);
    QVERIFY(picks.wait(5000));
    QCOMPARE(picks.count(), 1);
    // The signal carries the well as an integer, while the table knows it as text.
    QCOMPARE(picks.at(0).at(0).toInt(), viewer->getWellID(3).toInt());
    QCOMPARE(viewer->CurrentWellId(), viewer->getWellID(3));
    // The pick the layer sent back moved nothing and started no timer.
    QVERIFY(!viewer->SiteTable()->PickTimer()->isActive());
    // Another column of the same row loads nothing.
    t->setCurrentCell(3, 6);
    // The wait returns false when nothing was emitted. Its 700 ms have to stay longer than the
    // pick timer's interval, or this check would prove nothing.
    QVERIFY(!picks.wait(700));
    QCOMPARE(picks.count(), 1);
}

void TestGTGWLViewer::sortingKeepsWellAndPickers()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    SelectWells(item, 4);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QTableWidget* t = viewer->ControlTable();
    // An inner row, so that a reversal of the four rows moves it, from row 1 to row 2.
    const QString current = viewer->getWellID(1);
    item->FeaturePicked(current, -1);
    QCOMPARE(t->currentRow(), 1);
    QStringList before;
    for (int r = 0; r < 4; ++r)
        before << viewer->getWellID(r);
    // First click descending, second ascending; the current well stays.
    emit t->horizontalHeader()->sectionClicked(4);
    QStringList descending;
    for (int r = 0; r < 4; ++r)
        descending << viewer->getWellID(r);
    // The reference order compares the ids as texts, as the table does, and not as numbers.
    QStringList expected = before;
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return a > b; });
    QCOMPARE(descending, expected);
    // The current row has to follow the well; keeping the row number would silently select another
    // one.
    QCOMPARE(viewer->getWellID(t->currentRow()), current);
    emit t->horizontalHeader()->sectionClicked(4);
    QCOMPARE(viewer->getWellID(0), expected.last());
    QCOMPARE(viewer->getWellID(t->currentRow()), current);
    // The colour cells edit the wells of the rows they now stand in.
    emit t->horizontalHeader()->sectionClicked(4);
    // After this third click the order is descending again, so the well now at the top is not the
    // one whose colour cell was first built in row 0.
    const QString atTop = viewer->getWellID(0);
    // If the cell still referred to its old row, the colour would go to another well; the loop
    // below catches that.
    QVERIFY(qmxtest::ChooseCellColour(t, 0, 1, QColor(Qt::magenta)));
    QCOMPARE(item->Wells()->Wells[atTop].LevelLineColor, QColor(Qt::magenta));
    QCOMPARE(Curve(viewer, atTop)->pen().color(), QColor(Qt::magenta));
    for (const QString& id : before)
        if (id != atTop)
            QVERIFY(item->Wells()->Wells[id].LevelLineColor != QColor(Qt::magenta));
}

void TestGTGWLViewer::headerColourWithWellOff()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    const QStringList selected = SelectWells(item, 3);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QTableWidget* t = viewer->ControlTable();
    // Switch the second well off through its check box.
    t->item(1, 0)->setCheckState(Qt::Unchecked);
    // Read after the check box was cleared: switching off changes the record and the curve, not
    // the row.
    const QString off = viewer->getWellID(1);
    QCOMPARE(item->Wells()->Wells[off].LevelCurveOn, 0);
    QVERIFY(!Curve(viewer, off));
    // The curve is removed from the list, not merely hidden.
    QCOMPARE(viewer->curves.size(), 2);
    // Armed before the header is clicked, because the colour dialog opens within that click.
    qmxtest::WhenShown<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(Qt::darkGreen));
        dialog->accept();
    });
    emit t->horizontalHeader()->sectionClicked(1);
    // The header's colour goes into the records of the wells in the table, including the one
    // switched off.
    for (const QString& id : selected)
        QCOMPARE(item->Wells()->Wells[id].LevelLineColor, QColor(Qt::darkGreen));
    // Recolouring must not draw the well that is off.
    QVERIFY(!Curve(viewer, off));
    QCOMPARE(viewer->curves.size(), 2);
    for (XPlotCurve* curve : viewer->curves)
        QCOMPARE(curve->pen().color(), QColor(Qt::darkGreen));
    // Back on: the curve returns in the record's colours.
    t->item(1, 0)->setCheckState(Qt::Checked);
    // The curve is made anew from the record, which is why the colour chosen while it was off
    // shows now.
    QVERIFY(Curve(viewer, off));
    QCOMPARE(Curve(viewer, off)->pen().color(), QColor(Qt::darkGreen));
}

void TestGTGWLViewer::symbolHeaderAndOptionsSizes()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    const QStringList selected = SelectWells(item, 2);
    // Three tells the two size rules apart: 2^3 + 5 = 13 and 2 x 3 + 5 = 11. At 1 or 2 both rules
    // would give the same size, 7 or 9.
    item->Wells()->LevelChartOptions.symbolSize = 3;
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QTableWidget* t = viewer->ControlTable();
    // The symbol is chosen by name in the dialog, and the record keeps its number, 3 for the
    // diamond.
    qmxtest::WhenShown<QInputDialog>([](QInputDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Curve Symbol"));
        dialog->setTextValue(QStringLiteral("Diamond"));
        dialog->accept();
    });
    emit t->horizontalHeader()->sectionClicked(2);
    for (const QString& id : selected) {
        QCOMPARE(item->Wells()->Wells[id].LevelSymbol, 3);
        QCOMPARE(Curve(viewer, id)->symbol()->style(), QwtSymbol::Diamond);
        // A new curve: 2^3 + 5.
        QCOMPARE(Curve(viewer, id)->symbol()->size().width(), 13);
    }
    // After the options dialog the curves shown take 2 x 3 + 5.
    qmxtest::WhenShown<HydrographOptionDialog>([](HydrographOptionDialog* dialog) { dialog->accept(); });
    // Accepting the dialog unchanged is enough to apply the options to the curves already shown.
    viewer->Options_Clicked();
    for (const QString& id : selected)
        QCOMPARE(Curve(viewer, id)->symbol()->size().width(), 11);
    QCOMPARE(viewer->Chart()->axisTitle(QwtPlot::xBottom).font().family(), QStringLiteral("Arial"));
}

void TestGTGWLViewer::removalRefetches()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    const QStringList selected = SelectWells(item, 2);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    const QString id = selected.first();
    // Taken after opening, which has already fetched the levels, so that any later rise comes from
    // the steps below.
    const int fetched = OperationRequests(m_log, QStringLiteral("GetGeoTrackerGWLRecords4GZip"));
    // Without delete-data the records are kept for the next request.
    QVERIFY(viewer->RemoveWell(id, false));
    // The row and the curve both go, even when the records are kept.
    QVERIFY(!viewer->isWellIDInControlTable(id));
    QVERIFY(!Curve(viewer, id));
    QVERIFY(viewer->AddWell(id));
    QVERIFY(Curve(viewer, id));
    // The curve came back although the number of requests did not change, so it was drawn from the
    // kept records.
    QCOMPARE(OperationRequests(m_log, QStringLiteral("GetGeoTrackerGWLRecords4GZip")), fetched);
    // With it, the next request fetches them again.
    QVERIFY(viewer->RemoveWell(id, true));
    // Dropping the retriever is what forces a new request for the well.
    QVERIFY(!item->Wells()->LevelRetrievers.contains(id));
    QVERIFY(viewer->AddWell(id));
    QVERIFY(Curve(viewer, id));
    // The log is written by another process, so the count is polled rather than read once.
    QTRY_VERIFY(OperationRequests(m_log, QStringLiteral("GetGeoTrackerGWLRecords4GZip")) > fetched);
    // Several at once.
    QVERIFY(viewer->RemoveWells(selected, false));
    QCOMPARE(viewer->ControlTable()->rowCount(), 0);
    QVERIFY(viewer->curves.isEmpty());
    // The picker rows after a removal in the middle.
    viewer->AddWells(selected);
    // Both wells return with one row each, the one removed twice before included.
    QCOMPARE(viewer->ControlTable()->rowCount(), 2);
    QVERIFY(m_progress.calls.contains("text Downloading groundwater level data..."));
}

void TestGTGWLViewer::metricUnitsAndMarkers()
{
    m_state->unitSystem = 2;
    // Only feet to metres is needed; the wells' lengths and the stored level are taken as feet.
    m_state->unitConversion.insert(qMakePair(85, 86), 0.3048);
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    const QStringList selected = SelectWells(item, 1);
    const QString id = selected.first();
    // Must exist before the viewer opens, because the markers are placed while the curves are
    // made.
    m_stored = std::make_unique<DBGWLByTimePeriodData>();
    // The level of 30 is in feet; the 3.0e9 is the marker's x value and takes no conversion.
    m_stored->records.push_back(GWLByTimePeriodRecord(id.toInt(), 1, 30.0, 3.0e9));
    // The unit in upper case, to check that the old tag is recognised whatever its case and is
    // replaced, not followed by a second one.
    item->Wells()->LevelChartOptions.yTitle = QStringLiteral("Groundwater Elevation [FT]");
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QCOMPARE(item->Wells()->LevelChartOptions.yTitle, QStringLiteral("Groundwater Elevation [m]"));
    XPlotCurve* curve = Curve(viewer, id);
    QVERIFY(curve);
    QwtPlotMarker* marker = curve->highlightMarker;
    QVERIFY(marker);
    // 30 x 0.3048 = 9.144; the marker has to use the same factor as the curve it sits on.
    QCOMPARE(marker->yValue(), 30.0 * 0.3048);
    QCOMPARE(marker->xValue(), 3.0e9);
    // The curve's levels in metres.
    const QSharedPointer<DBGTGWLElevationData> records = item->Wells()->GetGWLData(id);
    // Sample 0 belongs to the first record, so the two can be compared without a search.
    QCOMPARE(curve->sample(0).y(), records->records.front().GWLElevation * 0.3048);
    // The table too, titled in metres.
    item->FeaturePicked(id, -1);
    QVERIFY(viewer->DataModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().endsWith("[m]"));
    // After a time-period change the markers stay in metres.
    viewer->TimePeriodChanged();
    // The curve is looked up again by id, so the check does not depend on the earlier pointer
    // surviving the change.
    QVERIFY(Curve(viewer, id)->highlightMarker);
    QCOMPARE(Curve(viewer, id)->highlightMarker->yValue(), 30.0 * 0.3048);
}

void TestGTGWLViewer::unitPairTheTableLacks()
{
    // In place before the viewer opens, since the message comes while the curves are built.
    qmxtest::MessageCapture messages;
    // Metres are asked for, but no conversion is entered into the table.
    m_state->unitSystem = 2;
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    const QStringList selected = SelectWells(item, 2);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // Never multiplied by the table's -1: the levels stay as stored.
    const QSharedPointer<DBGTGWLElevationData> records = item->Wells()->GetGWLData(selected.first());
    QCOMPARE(Curve(viewer, selected.first())->sample(0).y(), records->records.front().GWLElevation);
    // Both wells are gathered into a single message instead of one each.
    QCOMPARE(messages.Texts().size(), 1);
    for (const QString& id : selected)
        QVERIFY(messages.Texts().first().contains(id));
    // Told once.
    item->FeaturePicked(selected.first(), -1);
    // The pick needs the factor again, but the wells have already been named, so no second message
    // may follow.
    QCOMPARE(messages.Texts().size(), 1);
}

void TestGTGWLViewer::pickWellFirst()
{
    qmxtest::MessageCapture messages;
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    SelectWells(item, 1);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // Nothing was picked before opening, so there is no current well and each button has to give
    // its own message.
    viewer->pbGoto->click();
    viewer->pbPanto->click();
    QCOMPARE(messages.Texts(), (QStringList{"Pick a well first!", "Pick a well first!"}));
}

void TestGTGWLViewer::settingsOnlyForVersion4()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    SelectWells(item, 2);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    viewer->resize(900, 700);
    viewer->Splitter()->setSizes({400, 200});
    // Column 5 moves to place 1, a change that only a restored header state can bring back in the
    // next viewer.
    viewer->ControlTable()->horizontalHeader()->moveSection(5, 1);
    viewer->OK_Clicked();
    // The window does not have to vanish within the call, so its removal is awaited before the
    // settings are read.
    QTRY_VERIFY(!item->SiteWindow(XGTWellItem::LevelViewer));
    const QString group = WidgetSettingsPath(QStringLiteral("XGTGWLViewerDialogGeometry"));
    {
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        // The version is stored beside the header state and decides at the next opening whether
        // that state may be used.
        QCOMPARE(settings.value(group + "HeaderStateVersion").toInt(), 4);
        QCOMPARE(settings.value(group + "width").toInt(), 900);
        QVERIFY(!settings.value(group + "ControlTableHorizontalHeaderState").toByteArray().isEmpty());
    }
    // Restored under version 4.
    XGTGWLViewerDialog* again = Open(item);
    QVERIFY(again);
    QCOMPARE(again->width(), 900);
    // The logical column 5 stands second again, as it was moved before closing.
    QCOMPARE(again->ControlTable()->horizontalHeader()->visualIndex(5), 1);
    again->OK_Clicked();
    // The viewer must be gone before the version is altered, so that the next Open builds a new
    // one that reads the changed value.
    QTRY_VERIFY(!item->SiteWindow(XGTWellItem::LevelViewer));
    // Another version leaves the headers as built.
    QSettings(XSettings::FilePath(), QSettings::IniFormat).setValue(group + "HeaderStateVersion", 3);
    XGTGWLViewerDialog* third = Open(item);
    QVERIFY(third);
    // The header state is still in the file, yet column 5 stands at its built place because the
    // stored version is not 4.
    QCOMPARE(third->ControlTable()->horizontalHeader()->visualIndex(5), 5);
}

void TestGTGWLViewer::screenshotAtAKnownLevel()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    const QString id = SelectWells(item, 1).first();
    // Set on the record before opening, as the curve takes its colour from there when it is made.
    item->Wells()->Wells[id].LevelLineColor = QColor(255, 0, 0);
    item->Wells()->Wells[id].LevelSymbol = 0;
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    viewer->resize(1000, 800);
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    // The size is applied and the chart redrawn by hand, then pending events are handled, so that
    // the picture and the scale used below agree.
    viewer->setPlotSize();
    viewer->Chart()->replot();
    QApplication::processEvents();
    const QImage shot = viewer->grab().toImage();
    shot.save(qmxtest::TestOutputDir() + QStringLiteral("/gtgwlviewer.png"));
    // A level of the well on the chart is drawn red.
    const QSharedPointer<DBGTGWLElevationData> records = item->Wells()->GetGWLData(id);
    // A record from the middle of the series keeps the point away from the chart's edges.
    const GTGWLElevationRecord& r = records->records.at(records->records.size() / 2);
    QwtPlot* chart = viewer->Chart();
    // The x axis is in seconds, so the record's milliseconds are divided first. The result is a
    // position on the plot's canvas.
    const QPoint canvasPoint(int(chart->transform(QwtPlot::xBottom, r.MeasurementDateTime / 1000.0)),
                             int(chart->transform(QwtPlot::yLeft, r.GWLElevation)));
    // The picture shows the whole viewer, so the canvas position is shifted by where the canvas
    // lies in it.
    const QPoint at = chart->canvas()->mapTo(viewer, canvasPoint);
    bool red = false;
    // Searches a square of 5 x 5 pixels, because cutting to whole pixels and smoothed line edges
    // can move the red slightly off the exact point.
    for (int dx = -2; dx <= 2 && !red; ++dx)
        for (int dy = -2; dy <= 2 && !red; ++dy) {
            const QColor c = shot.pixelColor(at + QPoint(dx, dy));
            // Bounds instead of pure red, as smoothing blends the line with its background.
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    QVERIFY2(red, "no red level pixel near the well's level");
}

// --- The workbook ----------------------------------------------------------------------

QString TestGTGWLViewer::ExportTo(XGTGWLViewerDialog* viewer, const QString& name)
{
    // Static, so a workbook stays readable after the call returns and one test can export several;
    // the folder is removed when the program ends.
    static QTemporaryDir dir;
    // An empty name gives an empty path, which stands for a save dialog that was cancelled.
    m_state->fileToSave = name.isEmpty() ? QString() : dir.filePath(name);
    // Cleared so that the result can only come from this export.
    m_state->opened.clear();
    viewer->Export_Clicked();
    // The path is taken from the file the viewer opened afterwards, not from the name asked for,
    // so a suffix added by the export shows. Empty if nothing was opened.
    return m_state->opened.isEmpty() ? QString() : m_state->opened.first().toLocalFile();
}

void TestGTGWLViewer::workbook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("written");
    QTest::newRow("xlsx, feet") << "levels.xlsx" << 1 << "levels.xlsx";
    // The suffix is recognised in capitals and left as typed.
    QTest::newRow("xls in capitals, metres") << "levels é.XLS" << 2 << "levels é.XLS";
    // A suffix that is not a workbook's is kept and .xlsx is appended to it.
    QTest::newRow("foreign suffix") << "levels.txt" << 1 << "levels.txt.xlsx";
}

void TestGTGWLViewer::workbook()
{
    QFETCH(QString, name);
    QFETCH(int, unitSystem);
    QFETCH(QString, written);
    m_state->unitSystem = unitSystem;
    m_state->unitConversion.insert(qMakePair(85, 86), 0.3048);
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    const QStringList selected = SelectWells(item, 2);
    // Accented text put into the record before the export must come back unchanged from both file
    // formats.
    item->Wells()->Wells[selected.first()].County = QStringLiteral("Río é");
    // Mode 1 exports all data, so the rows can be counted against the records without a window.
    item->Wells()->LevelChartOptions.xRangeMode = 1;
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    const QString file = ExportTo(viewer, name);
    // Compares the name really written, which for levels.txt has grown to levels.txt.xlsx.
    QCOMPARE(QFileInfo(file).fileName(), written);
    QCOMPARE(m_state->lastCaption, QStringLiteral("Save File"));
    QCOMPARE(m_state->lastFilter, QStringLiteral("Excel Workbook (*.xlsx);;Excel 97-2003 Workbook (*.xls)"));
    QVERIFY(QFile::exists(file));
    const QJsonObject book = qmxbook::ReadBook(file);
    // The list of wells comes first, followed by one sheet per selected well named by its id.
    QCOMPARE(qmxbook::SheetNames(book), (QStringList{"Wells"} + selected));
    const QJsonObject wells = qmxbook::Sheet(book, "Wells");
    QCOMPARE(qmxbook::Text(wells, 0, 0), QStringLiteral("ID"));
    QCOMPARE(qmxbook::Text(wells, 0, 4), QStringLiteral("County"));
    QVERIFY(qmxbook::Cell(wells, 0, 0).value("bold").toBool());
    QCOMPARE(qmxbook::Cell(wells, 0, 0).value("fillColor").toString(), QStringLiteral("FFFF00"));
    // The reader gives the stored width with the writer's padding.
    QVERIFY(qAbs(wells.value("widths").toObject().value("4").toDouble() - 20) < 1);
    const GTWellRecord& w = item->Wells()->Wells[selected.first()];
    QCOMPARE(qmxbook::Text(wells, 1, 0), selected.first());
    QCOMPARE(qmxbook::Text(wells, 1, 1), w.GlobalID + ":" + w.WellName);
    // Coordinates are numbers in the sheet, rounded to the six decimals shown in the control
    // table.
    QCOMPARE(qmxbook::Number(wells, 1, 2), XUtility::Round(w.Longitude, 6));
    QCOMPARE(qmxbook::Text(wells, 1, 4), QStringLiteral("Río é"));

    const QJsonObject sheet = qmxbook::Sheet(book, selected.first());
    // The title spans columns 0 to 7 of row 0, the width of the eight columns below.
    QVERIFY(qmxbook::HasMerge(sheet, {0, 0, 0, 7}));
    QVERIFY(qAbs(sheet.value("widths").toObject().value("0").toDouble() - 30) < 1);
    QVERIFY(qAbs(sheet.value("widths").toObject().value("7").toDouble() - 20) < 1);
    const QJsonObject title = qmxbook::Cell(sheet, 0, 0);
    QCOMPARE(title.value("v").toString(), QStringLiteral("Groundwater Elevation"));
    QCOMPARE(title.value("size").toDouble(), 16.0);
    QCOMPARE(title.value("color").toString(), QStringLiteral("FFFFFF"));
    QCOMPARE(title.value("fillColor").toString(), QStringLiteral("000080"));
    QCOMPARE(qmxbook::Text(sheet, 1, 0), QStringLiteral("Time Range"));
    QVERIFY(qmxbook::Text(sheet, 1, 1).contains(" to "));
    QCOMPARE(qmxbook::Text(sheet, 3, 1), w.GlobalID + ":" + w.WellName);
    QCOMPARE(qmxbook::Cell(sheet, 3, 1).value("h").toString(), QStringLiteral("left"));
    QCOMPARE(qmxbook::Text(sheet, 4, 1), QStringLiteral("Río é"));
    const QString u = unitSystem == 2 ? "[m]" : "[ft]";
    // Row 6 holds the column headers, so the levels begin in row 7.
    QCOMPARE(qmxbook::Text(sheet, 6, 1), "GWL Elevation " + u);
    QCOMPARE(qmxbook::Text(sheet, 6, 6), "Riser Height " + u);
    QCOMPARE(qmxbook::Text(sheet, 6, 7), QStringLiteral("GS Survey Date"));
    // Every record in the all-data mode, lengths converted and rounded to 2,
    // dates as serial numbers in the date-time format.
    const QSharedPointer<DBGTGWLElevationData> records = item->Wells()->GetGWLData(selected.first());
    const double f = unitSystem == 2 ? 0.3048 : 1.0;
    const GTGWLElevationRecord& r = records->records.front();
    // The record's milliseconds become seconds before they are turned into a serial date.
    QCOMPARE(qmxbook::Number(sheet, 7, 0), XUtility::SecondsToExcelDate(r.MeasurementDateTime / 1000.0));
    QCOMPARE(qmxbook::Cell(sheet, 7, 0).value("numFmt").toString(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    // Converted first and rounded afterwards; rounding the feet first could change the second
    // decimal of the metres.
    QCOMPARE(qmxbook::Number(sheet, 7, 1), XUtility::Round(r.GWLElevation * f, 2));
    QVERIFY(qmxbook::Text(sheet, 7 + int(records->records.size()) - 1, 0).size() > 0);
    // With n records the rows are 7 to 7 + n - 1, so for three records row 9 is the last and row
    // 10 must be empty.
    QVERIFY(qmxbook::Cell(sheet, 7 + int(records->records.size()), 0).isEmpty());
}

void TestGTGWLViewer::workbookWindowEnds()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    const QString id = SelectWells(item, 1).first();
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // A user window from the second to the second-last record, its ends on
    // the records; one record moved a millisecond outside.
    QSharedPointer<DBGTGWLElevationData> records = item->Wells()->GetGWLData(id);
    // The window drops three records, so more than five are needed to leave some between its two
    // ends.
    QVERIFY(records->records.size() > 5);
    // Changed only after opening, because the viewer stores its own scales into these options when
    // it opens.
    chartOptions& o = item->Wells()->LevelChartOptions;
    o.xRangeMode = 2;
    // Record 1 sets the lower end and the second-last record the upper, so both lie exactly on the
    // limits.
    o.x0 = records->records.at(1).MeasurementDateTime / 1000.0;
    o.x1 = records->records.at(records->records.size() - 2).MeasurementDateTime / 1000.0;
    // Record 2 is moved to one millisecond before the window. The export sees this because the
    // pointer refers to the layer's own records, not to a copy.
    records->records.at(2).MeasurementDateTime = o.x0 * 1000.0 - 1;
    const QString file = ExportTo(viewer, "window.xlsx");
    const QJsonObject sheet = qmxbook::Sheet(qmxbook::ReadBook(file), id);
    QList<double> serials;
    // The sheet is read down to its first empty date cell, since the number of rows is what is
    // being tested.
    for (int row = 7; !qmxbook::Cell(sheet, row, 0).isEmpty(); ++row)
        serials << qmxbook::Number(sheet, row, 0);
    // The first, the last and the moved record are missing: of six records, those at 1, 3 and 4
    // remain.
    QCOMPARE(serials.size(), int(records->records.size()) - 3);
    QCOMPARE(serials.first(), XUtility::SecondsToExcelDate(o.x0));
    QCOMPARE(serials.last(), XUtility::SecondsToExcelDate(o.x1));
    // Every record outside the window: the header block, no "no data".
    o.x0 = 10;
    // A window of ten seconds that ends long before the levels. The well does have data, which
    // sets this apart from workbookNoData.
    o.x1 = 20;
    const QJsonObject empty = qmxbook::Sheet(qmxbook::ReadBook(ExportTo(viewer, "outside.xlsx")), id);
    QCOMPARE(qmxbook::Text(empty, 6, 0), QStringLiteral("GWL Measurement Date"));
    QVERIFY(qmxbook::Cell(empty, 7, 0).isEmpty());
}

void TestGTGWLViewer::workbookNoData()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    // One well with levels and one without, the latter last in the list.
    const QStringList selected = SelectWells(item, 1, true);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    const QJsonObject book = qmxbook::ReadBook(ExportTo(viewer, "nodata.xlsx"));
    const QJsonObject sheet = qmxbook::Sheet(book, selected.last());
    // The text stands in the first data row, so the header block above is written for such a well
    // too.
    QCOMPARE(qmxbook::Text(sheet, 7, 0), QStringLiteral("no data"));
    QCOMPARE(qmxbook::Text(sheet, 2, 1), selected.last());
}

void TestGTGWLViewer::workbookPickedOnly()
{
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // No well was selected, so the table is empty and this one is known to the viewer only through
    // the pick.
    const QString id = WellWithLevels(item, 2);
    item->FeaturePicked(id, -1);
    QVERIFY(viewer->focusCurve);
    // The export therefore has to take the well from the current pick, not from the list of
    // curves.
    QVERIFY(viewer->curves.isEmpty());
    const QJsonObject book = qmxbook::ReadBook(ExportTo(viewer, "picked.xlsx"));
    QCOMPARE(qmxbook::SheetNames(book), (QStringList{"Wells", id}));
}

void TestGTGWLViewer::workbookNothingToExport()
{
    qmxtest::MessageCapture messages;
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // The state records the caption of a save dialog, so a caption that stays empty shows that
    // none was asked for.
    m_state->lastCaption.clear();
    QVERIFY(ExportTo(viewer, "none.xlsx").isEmpty());
    // The reason is given before a file name is asked for.
    QCOMPARE(messages.Texts(), QStringList{"No data to be exported!"});
    QVERIFY(m_state->lastCaption.isEmpty());
    // A cancelled save dialog writes and says nothing.
    SelectWells(item, 1);
    // The selection changed while the viewer was open, so the table and the curves are brought up
    // to date by hand; without that there would still be nothing to export.
    viewer->PopulateControlTable();
    viewer->PlotShownWells(true);
    messages.Clear();
    QVERIFY(ExportTo(viewer, QString()).isEmpty());
    // Cancelling is the user's choice and must not be reported as a failure.
    QVERIFY(messages.Texts().isEmpty());
}

void TestGTGWLViewer::workbookReadOnlyFolder()
{
    qmxtest::MessageCapture messages;
    XGTWellItem* item = AddLayer();
    QVERIFY(item);
    SelectWells(item, 1);
    XGTGWLViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // A folder nobody may write into, the test's user included (a plain
    // file standing where the folder should be: a read-only folder does not
    // stop a test running as root).
    QTemporaryDir dir;
    // A path through a plain file cannot be created, even by root.
    QFile blocker(dir.filePath("folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The enclosing folder also loses its write permission, which stops an ordinary user.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    m_state->fileToSave = dir.filePath("folder/levels.xlsx");
    m_state->opened.clear();
    viewer->Export_Clicked();
    // Restored before the checks, because a failing check leaves the function at once and the
    // temporary folder could then not be removed.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A file that was not written must not be opened.
    QVERIFY(m_state->opened.isEmpty());
    QCOMPARE(messages.Messages().size(), 1);
    // One message of the critical kind is expected, and it has to carry a reason.
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Critical);
    QVERIFY(!messages.Texts().first().isEmpty());
}

// Written out instead of using QTEST_MAIN, since the application object must be the one that
// prepares the surface format first.
int main(int argc, char** argv)
{
    CanvasApplication app(argc, argv);
    // Declared after the application and so destroyed before it, as the widgets it may hold
    // require.
    TestGTGWLViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gtgwlviewer.moc"
