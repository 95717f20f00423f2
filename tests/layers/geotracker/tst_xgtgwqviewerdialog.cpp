// The GeoTracker quality viewer on the demo well layer of the local data
// service, under Xvfb: the parameter and unit lists and their switches
// (an apostrophe in a parameter, a selected well without results in the
// unit keeping its row), a pick of an unselected well (its lists and curve,
// no row), a parameter no longer offered after a pick (chart and table
// staying on the applied one), one load per burst of row moves, a drop of a
// never-fetched well, the legend entry off, Zoom To without a well, the
// settings' header states only under version 4, the workbook read back with
// openpyxl, a screenshot with a pixel check at a known result, the
// zoomer's click, drag and right click, and a stalled service.
#include "cleanupsitefixture.h"
#include "charts/chartoptions.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtablewidget.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/geotracker/gtgwqmodel.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xcleanupsitedialog.h"
#include "layers/geotracker/xgtgwqplot.h"
#include "layers/geotracker/xgtgwqviewerdialog.h"
#include "layers/geotracker/xgtgwqzoomer.h"
#include "layers/geotracker/xgtwellfolder.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxbook.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgtgwqdata.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <qwt_scale_map.h>

#include "charts/hydrographoptiondialog.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorcelldelegate.h"

#include <qwt_symbol.h>

#include <QApplication>
#include <QColorDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <vtkRenderWindow.h>

#include <csignal>
#include <memory>

using namespace cleanupsites;

namespace {

// The comma expression runs PrepareSurfaceFormat before the QApplication base is constructed,
// which a statement in the constructor's body could not do. Its value is argc itself and not a
// copy, as QApplication takes argc by reference and keeps using it.
class CanvasApplication : public QApplication
{
public:
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// Left, bottom, right and top in map units, the order in which AddWells copies them into the test
// state's view.
constexpr double kDemoView[4] = {-13800000, 4400000, -13300000, 5000000};

// The entries in the order of the box, so a comparison with a list also checks the sorting.
QStringList Entries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// Chooses an entry as the user does (activated follows).
bool Choose(QComboBox* box, const QString& text)
{
    // The match is exact and minds case, so a parameter whose name merely contains the text is not
    // taken. A missing entry returns false and leaves the box alone, which the callers turn into a
    // failed check.
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    // Setting the index from code doesn't emit activated, which Qt keeps for a choice by the user.
    // It is emitted by hand after the index is set, so that a slot reading the box finds the new
    // entry.
    box->setCurrentIndex(index);
    emit box->activated(index);
    return true;
}

} // namespace

// The service, client, retrievers and canvas are shared by the whole run, while the state and the
// object list are made anew for each test. A test usually adds the demo layer with AddWells, marks
// wells as selected, and then calls Open, which builds the viewer from that selection. Tests that
// change the selection later must tell the viewer themselves.
class TestGTGWQViewer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void parameterAndUnitSwitch();
    void pickOfAnUnselectedWell();
    void parameterNoLongerOffered();
    void rowMovesLoadOnce();
    void dropOfANeverFetchedWell();
    void legendEntryOff();
    void zoomToWithoutAWell();
    void headerStatesOnlyUnderVersion4();
    void workbook_data();
    void workbook();
    void workbookRefusals();
    void screenshotAtAKnownResult();
    void styleHeadersAndOptions();
    void pickedOnlyWellExported();
    void zoomerClickDragAndRightClick();
    // Last: stalls the service.
    void stalledServiceKeepsWhatCame();

private:
    XGTWellItem* AddWells();
    XGTGWQViewerDialog* Open(XGTWellItem* item);
    // Demo wells with results: the keys whose id matches.
    static QStringList WellsWhere(XGTWellItem* item, const std::function<bool(int id)>& test);

    // These four depend on one another in the order of declaration: the client needs the server's
    // endpoint, and the user needs the client. They are made in this order and released in
    // reverse.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // Collects the progress calls of every download in the run. Nothing clears it between tests,
    // so a test that needs its own calls alone has to call Reset first.
    RecordingProgress m_progress;
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<TestState> m_state;
    // Owns the folders and, through them, the layers a test adds, so a layer pointer from AddWells
    // is good only until cleanup.
    std::unique_ptr<XObjectList> m_list;
};

// Brings up the service first and the canvas last. A failed check here makes Qt Test skip the test
// functions, so none of them has to check the service or the canvas again.
void TestGTGWQViewer::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    // The retrievers' context gets the recording progress object, so tests can read which progress
    // calls a download made.
    m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
        context.progress = &m_progress;
    });
    // Registration comes before init, which builds the object list and expects to find the well
    // folder in it.
    XGTWellFolder::Register();
    XGTGWQViewerDialog::Register();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    // The window has to be on screen and rendered once before the view scale is taken from it; the
    // long limit allows for a slow virtual display.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
}

// The state is set up before the object list, and cleanup releases them the other way round. The
// folder is checked together with its ancestors, so that the layers added to it count as switched
// on.
void TestGTGWQViewer::init()
{
    m_state = std::make_unique<TestState>();
    m_list = std::make_unique<XObjectList>();
    XFolder* folder = m_list->Folder(XObjectList::GTWellFolderRow);
    QVERIFY(folder);
    folder->CheckWithAncestors(true);
}

void TestGTGWQViewer::cleanup()
{
    // A test that failed early may have left a dialog handler armed, and its captured locals are
    // gone by now. It is disarmed before anything else can open a dialog.
    qmxtest::DisarmWhenShown();
    m_list.reset();
    m_state.reset();
    // The pick's owner may be a visual of a layer that went with the list. Only the pointer is
    // reset here; it is not followed.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

// The reverse of initTestCase: the retrievers and the user go before the client they work through,
// and the server stops last.
void TestGTGWQViewer::cleanupTestCase()
{
    m_canvas.reset();
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// Adds a layer the way the menu does, answering the area dialog with its first entry. Returns the
// newest layer, or null when the dialog never came up or no layer was added, so each caller checks
// the result.
XGTWellItem* TestGTGWQViewer::AddWells()
{
    // The view has to lie over the demo wells before AddXItem runs, since the layer is created
    // under it.
    std::copy(kDemoView, kDemoView + 4, m_state->view);
    auto* folder = qobject_cast<XGTWellFolder*>(m_list->Folder(XObjectList::GTWellFolderRow));
    bool answered = false;
    // The handler is armed before AddXItem, because that call doesn't come back until the dialog
    // has been answered.
    qmxtest::WhenShown<XCleanupSiteDialog>([&](XCleanupSiteDialog* dialog) {
        answered = true;
        dialog->cbArea->setCurrentIndex(0);
        dialog->pbOK->click();
    });
    folder->AddXItem();
    // The handler refers to the local variable answered, so it must not outlive this function,
    // even if the dialog was never shown.
    qmxtest::DisarmWhenShown();
    const QList<XCleanupSiteItem*> layers = folder->ChildrenOf<XCleanupSiteItem>();
    return answered && !layers.isEmpty() ? qobject_cast<XGTWellItem*>(layers.last()) : nullptr;
}

// The demo data gives wells their results by id, so the tests choose wells by remainders. The keys
// come in the order of the layer's map, which sorts them as text: "100" stands before "40". The
// first key is therefore not always the lowest id.
QStringList TestGTGWQViewer::WellsWhere(XGTWellItem* item, const std::function<bool(int id)>& test)
{
    QStringList keys;
    for (const GTWellRecord& w : qAsConst(item->Wells()->Wells))
        if (test(w.WellID))
            keys << w.Key();
    return keys;
}

// Goes through the layer's own command, so the window is the one the layer keeps. Returns null
// when no such window came up.
XGTGWQViewerDialog* TestGTGWQViewer::Open(XGTWellItem* item)
{
    item->DisplayWaterQuality();
    return qobject_cast<XGTGWQViewerDialog*>(item->SiteWindow(XGTWellItem::QualityViewer));
}

// Follows one parameter and unit choice from the boxes to the curves, the chart's texts and the
// layer's stored options. Both wells are selected before the window opens, so the rows and the
// parameter list are there from the start.
void TestGTGWQViewer::parameterAndUnitSwitch()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    // One well with 4,4'-DDT and the three common parameters, one with the
    // common ones only.
    const QStringList ddt = WellsWhere(item, [](int id) { return id % 40 == 0; });
    // Multiples of 20 have results, those of 40 also 4,4'-DDT, and ids with remainder 20 by 60
    // also 1,1'-BIPHENYL. Ids 60 and 100 pass here; 40 falls out for its DDT and 20 for its
    // biphenyl.
    const QStringList plain = WellsWhere(item, [](int id) { return id % 20 == 0 && id % 40 != 0 && id % 60 != 20; });
    QVERIFY(!ddt.isEmpty() && !plain.isEmpty());
    item->Wells()->SetFeatureSelected(ddt.first(), true);
    item->Wells()->SetFeatureSelected(plain.first(), true);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Groundwater Parameter Time Series [") + item->text(0) + "]");
    QCOMPARE(viewer->ControlTable()->rowCount(), 2);
    const QStringList parameters = Entries(viewer->cbAnalyte);
    QVERIFY2(parameters.contains("4,4'-DDT") && parameters.contains("BENZENE") && parameters.contains("MTBE"),
             qPrintable(parameters.join('|')));
    // The first entry was applied at building.
    QCOMPARE(viewer->AppliedParameter(), parameters.first());

    QVERIFY(Choose(viewer->cbAnalyte, "BENZENE"));
    QCOMPARE(Entries(viewer->cbUnit), (QStringList{"MG/L", "UG/L"}));
    QVERIFY(Choose(viewer->cbUnit, "UG/L"));
    QCOMPARE(viewer->curves.size(), 2);
    QCOMPARE(viewer->Chart()->title().text(), QStringLiteral("BENZENE"));
    QCOMPARE(viewer->Chart()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Measurement [UG/L]"));
    for (XPlotCurve* curve : qAsConst(viewer->curves))
        for (size_t i = 0; i < curve->dataSize(); ++i)
            QVERIFY(curve->sample(i).y() >= 0);
    // The demo well has a different number of results in each unit. A changed point count after
    // the switch therefore shows that the curve was filled again and not just given a new axis
    // title.
    const size_t ugPoints = viewer->curves.first()->dataSize();
    QVERIFY(Choose(viewer->cbUnit, "MG/L"));
    QCOMPARE(viewer->curves.size(), 2);
    QVERIFY(viewer->curves.first()->dataSize() != ugPoints);
    // The choice is kept in the layer's chart options and not only in the window.
    QCOMPARE(item->Wells()->QualityChartOptions.unit, QStringLiteral("MG/L"));

    // The apostrophe parameter: only one well has results, the other keeps
    // its row without a curve.
    QVERIFY(Choose(viewer->cbAnalyte, "4,4'-DDT"));
    QCOMPARE(Entries(viewer->cbUnit), (QStringList{"NG/L", "UG/L"}));
    QCOMPARE(viewer->curves.size(), 1);
    // A curve carries its well's key as title, which tells here that the one curve left belongs to
    // the well with DDT.
    QCOMPARE(viewer->curves.first()->title().text(), ddt.first());
    QCOMPARE(viewer->ControlTable()->rowCount(), 2);
    QCOMPARE(item->Wells()->QualityChartOptions.propertyCode, QStringLiteral("4,4'-DDT"));
    QVERIFY(m_progress.calls.contains("text Downloading data..."));
}

// A pick from the map widens the parameter list to the picked well, though it isn't selected. Its
// results go to the table and to focusCurve, which is kept apart from the listed curves, so
// neither FindCurve nor the control table knows the well.
void TestGTGWQViewer::pickOfAnUnselectedWell()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    // Wells with biphenyl are left out: id 80 is a multiple of 20 but has remainder 20 by 60, and
    // selecting it would offer the parameter before the pick.
    const QStringList selected = WellsWhere(item, [](int id) { return id % 20 == 0 && id % 60 != 20; });
    const QStringList biphenyl = WellsWhere(item, [](int id) { return id % 60 == 20; });
    QVERIFY(!selected.isEmpty() && !biphenyl.isEmpty());
    item->Wells()->SetFeatureSelected(selected.first(), true);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QVERIFY(!Entries(viewer->cbAnalyte).contains("1,1'-BIPHENYL"));
    // The window must have finished opening before a pick is sent to it; the check runs the event
    // loop until it has.
    QTRY_VERIFY(viewer->IsReady());
    viewer->WellPickedSlot(biphenyl.first().toInt(), -1);
    QCOMPARE(viewer->CurrentWellId(), biphenyl.first());
    QVERIFY(Entries(viewer->cbAnalyte).contains("1,1'-BIPHENYL"));
    QVERIFY(Choose(viewer->cbAnalyte, "1,1'-BIPHENYL"));
    // Its results in the table, its curve the black unpickable one; no row.
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QVERIFY(viewer->focusCurve);
    QVERIFY(!viewer->focusCurve->pickable);
    QCOMPARE(viewer->focusCurve->pen().color(), QColor(Qt::black));
    QCOMPARE(viewer->focusCurve->pen().width(), 2);
    QVERIFY(!viewer->isWellIDInControlTable(biphenyl.first()));
    QCOMPARE(viewer->ControlTable()->rowCount(), 1);
    // The extra curve is no listed curve.
    QVERIFY(!viewer->FindCurve(biphenyl.first()));
}

// The box and the applied parameter can differ. When a pick takes the applied parameter off the
// list, the box moves to another entry, but nothing counts as chosen until the user activates one.
void TestGTGWQViewer::parameterNoLongerOffered()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QStringList biphenyl = WellsWhere(item, [](int id) { return id % 60 == 20; });
    const QStringList other = WellsWhere(item, [](int id) { return id % 20 == 0 && id % 60 != 20; });
    QVERIFY(!biphenyl.isEmpty() && other.size() >= 2);
    // The second well is selected and the first is kept for the later pick, so that pick is again
    // one of an unselected well.
    item->Wells()->SetFeatureSelected(other.at(1), true);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->IsReady());
    viewer->WellPickedSlot(biphenyl.first().toInt(), -1);
    QVERIFY(Choose(viewer->cbAnalyte, "1,1'-BIPHENYL"));
    const QString unit = viewer->CurrentUnit();
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    // A well without that parameter: the lists no longer offer it.
    viewer->WellPickedSlot(other.first().toInt(), -1);
    QVERIFY(!Entries(viewer->cbAnalyte).contains("1,1'-BIPHENYL"));
    QVERIFY(viewer->cbAnalyte->currentText() != QStringLiteral("1,1'-BIPHENYL"));
    // Chart and table stay on the applied parameter.
    QCOMPARE(viewer->AppliedParameter(), QStringLiteral("1,1'-BIPHENYL"));
    QCOMPARE(viewer->Chart()->title().text(), QStringLiteral("1,1'-BIPHENYL"));
    QCOMPARE(viewer->CurrentUnit(), unit);
    // The table has a source for the picked well with the applied parameter, and that source is
    // merely empty. An empty table here doesn't mean that the model was cut off.
    QVERIFY(viewer->DataModel()->Source);
    QCOMPARE(viewer->DataModel()->Source->analyte, QStringLiteral("1,1'-BIPHENYL"));
    QCOMPARE(viewer->DataModel()->rowCount(), 0);
    QCOMPARE(item->Wells()->QualityChartOptions.propertyCode, QStringLiteral("1,1'-BIPHENYL"));
}

// Moving through the rows starts a timer instead of loading each well. Only the row reached when
// it runs out is asked for.
void TestGTGWQViewer::rowMovesLoadOnce()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QStringList wells = WellsWhere(item, [](int id) { return id % 20 == 0; });
    // Row 3 is the last one visited, so at least four rows are needed.
    QVERIFY(wells.size() >= 4);
    for (int i = 0; i < 4; ++i)
        item->Wells()->SetFeatureSelected(wells.at(i), true);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->IsReady());
    QSignalSpy picks(viewer->SiteTable(), &XSiteViewerTable::pickRequested);
    XTableWidget* table = viewer->ControlTable();
    // The three moves follow each other without a return to the event loop, so the timer can't run
    // out between them. Rows 1 and 2 must leave no request behind.
    table->setCurrentCell(1, 4);
    table->setCurrentCell(2, 4);
    table->setCurrentCell(3, 4);
    QVERIFY(picks.wait(5000));
    QCOMPARE(picks.size(), 1);
    QCOMPARE(picks.first().first().toString(), viewer->getWellID(3));
    // With the timer stopped no further request is on its way, which makes the count of one final
    // and not just early.
    QVERIFY(!viewer->SiteTable()->PickTimer()->isActive());
    QCOMPARE(picks.size(), 1);
}

void TestGTGWQViewer::dropOfANeverFetchedWell()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QStringList wells = WellsWhere(item, [](int id) { return id % 20 == 0; });
    // Picks a well without results, for example id 22: it is even, no multiple of 20, and its
    // remainder by 30 isn't 7.
    const QStringList without = WellsWhere(item, [](int id) { return id % 20 != 0 && id % 30 != 7 && id % 2 == 0; });
    QVERIFY(wells.size() >= 1 && !without.isEmpty());
    item->Wells()->SetFeatureSelected(wells.first(), true);
    item->Wells()->SetFeatureSelected(without.first(), true);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QCOMPARE(viewer->ControlTable()->rowCount(), 2);
    ZGTWells* data = item->Wells();
    // Opening the window may have left an entry for this well. Taking it out puts the layer in the
    // state of a well that was never fetched.
    data->QualityRetrievers.remove(without.first());
    const int cached = data->QualityRetrievers.size();
    QVERIFY(cached > 0);
    const int curves = viewer->curves.size();
    // The row goes, while the curves and the other cached results stay as they were: the well had
    // no curve, and there is no entry of its own to drop.
    QVERIFY(viewer->RemoveWell(without.first(), true));
    QCOMPARE(viewer->ControlTable()->rowCount(), 1);
    QVERIFY(!viewer->isWellIDInControlTable(without.first()));
    QCOMPARE(viewer->curves.size(), curves);
    QCOMPARE(data->QualityRetrievers.size(), cached);
    // With the flag a fetched well's results go.
    QVERIFY(viewer->RemoveWell(wells.first(), true));
    QVERIFY(!data->QualityRetrievers.contains(wells.first()));
    QCOMPARE(viewer->curves.size(), 0);
}

// With the legend entry off no well counts as shown, and the table lists only selected wells that
// are shown. The selection itself is kept, so the row comes back with the entry. The table doesn't
// follow the flag here by itself; PopulateControlTable is called after each change.
void TestGTGWQViewer::legendEntryOff()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QStringList wells = WellsWhere(item, [](int id) { return id % 20 == 0; });
    item->Wells()->SetFeatureSelected(wells.first(), true);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QCOMPARE(viewer->ControlTable()->rowCount(), 1);
    item->Wells()->Parameters.visible[0] = false;
    viewer->PopulateControlTable();
    QCOMPARE(viewer->ControlTable()->rowCount(), 0);
    item->Wells()->Parameters.visible[0] = true;
    viewer->PopulateControlTable();
    QCOMPARE(viewer->ControlTable()->rowCount(), 1);
}

// With no well selected and none picked there is no current well, so the button must answer with
// the message and not move the map.
void TestGTGWQViewer::zoomToWithoutAWell()
{
    qmxtest::MessageCapture messages;
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QCOMPARE(viewer->ControlTable()->rowCount(), 0);
    QVERIFY(viewer->CurrentWellId().isEmpty());
    viewer->pbGoto->click();
    QCOMPARE(messages.Texts(), QStringList{"Pick a well first!"});
}

// Three windows in turn: the first saves a changed column width, the second reads it back, and the
// third finds a lower version number and must fall back to the built-in widths.
void TestGTGWQViewer::headerStatesOnlyUnderVersion4()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // Column 5 starts at 70, so 211 can't be mistaken for the default.
    viewer->ControlTable()->horizontalHeader()->resizeSection(5, 211);
    viewer->OK_Clicked();
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QStringList groups = settings.childGroups();
    QString group;
    // The window's settings lie one level down, under a group whose name isn't fixed here, so each
    // top group is searched for it.
    for (const QString& g : groups) {
        settings.beginGroup(g);
        if (settings.childGroups().contains("XGTGWQViewerDialogGeometry"))
            group = g + "/XGTGWQViewerDialogGeometry";
        // Must run for every group, found or not; otherwise the next beginGroup would look inside
        // this one.
        settings.endGroup();
    }
    QVERIFY2(!group.isEmpty(), qPrintable(groups.join(',')));
    QCOMPARE(settings.value(group + "/HeaderStateVersion").toInt(), 4);
    QVERIFY(!settings.value(group + "/ControlTableHorizontalHeaderState").toByteArray().isEmpty());
    // The layer lets go of the closed window only once events are handled. Opened too early, the
    // old window could be handed back and nothing would be read from the settings.
    QTRY_VERIFY(!item->SiteWindow(XGTWellItem::QualityViewer));
    XGTGWQViewerDialog* again = Open(item);
    QVERIFY(again);
    QCOMPARE(again->ControlTable()->horizontalHeader()->sectionSize(5), 211);
    again->OK_Clicked();
    QTRY_VERIFY(!item->SiteWindow(XGTWellItem::QualityViewer));
    settings.setValue(group + "/HeaderStateVersion", 3);
    // Writes the lower version out before the next window reads its settings.
    settings.sync();
    XGTGWQViewerDialog* older = Open(item);
    QVERIFY(older);
    QCOMPARE(older->ControlTable()->horizontalHeader()->sectionSize(5), 70);
}

void TestGTGWQViewer::workbook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    // A foreign suffix gets ".xlsx" (an XML book); "XLS" in capitals is
    // the binary one. Names with "é" are written as given.
    QTest::newRow("text suffix") << "quality é.TXT" << "quality é.TXT.xlsx";
    QTest::newRow("XLS in capitals") << "quality é.XLS" << "quality é.XLS";
}

// Exports one well with results in two units and one without any, then compares the book cell by
// cell with the layer's own records. Rows and columns count from 0 in the qmxbook helpers.
void TestGTGWQViewer::workbook()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    qmxtest::MessageCapture messages;
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QStringList wells = WellsWhere(item, [](int id) { return id % 40 == 0; });
    const QStringList none = WellsWhere(item, [](int id) { return id % 20 != 0 && id % 30 != 7 && id % 2 == 0; });
    QVERIFY(!wells.isEmpty() && !none.isEmpty());
    item->Wells()->SetFeatureSelected(wells.first(), true);
    item->Wells()->SetFeatureSelected(none.first(), true);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QVERIFY(Choose(viewer->cbAnalyte, "4,4'-DDT"));
    QVERIFY(Choose(viewer->cbUnit, "UG/L"));
    QTemporaryDir dir;
    // The test state answers the file dialog with this path and records its caption and filter, so
    // no dialog has to be clicked.
    m_state->fileToSave = dir.filePath(name);
    viewer->Export_Clicked();
    const QString path = dir.filePath(written);
    QVERIFY2(QFile::exists(path), qPrintable(messages.Texts().join('|')));
    QCOMPARE(m_state->lastCaption, QStringLiteral("Save File"));
    QCOMPARE(m_state->lastFilter, QStringLiteral("Excel Workbook (*.xlsx);;Excel 97-2003 Workbook (*.xls)"));
    // After writing, the export hands the book over to be opened; the state only notes the
    // address. It has to be the name with the added suffix, not the one that was typed.
    QCOMPARE(m_state->opened.size(), 1);
    QCOMPARE(m_state->opened.first().toLocalFile(), path);
    const QJsonObject book = qmxbook::ReadBook(path);
    // Sorted as text to match the book: of the ids 40 and 100, "100" comes first. The row checked
    // below on "Wells" is therefore the first sorted id, whichever of the two wells that is.
    QStringList sheets{wells.first(), none.first()};
    sheets.sort(); // id-text order
    QCOMPARE(qmxbook::SheetNames(book), QStringList{"Wells"} + sheets);
    const QJsonObject list = qmxbook::Sheet(book, "Wells");
    QCOMPARE(qmxbook::Text(list, 0, 0), QStringLiteral("ID"));
    QCOMPARE(qmxbook::Text(list, 0, 4), QStringLiteral("County"));
    const GTWellRecord& w = item->Wells()->Wells[sheets.first()];
    QCOMPARE(qmxbook::Text(list, 1, 0), sheets.first());
    QCOMPARE(qmxbook::Text(list, 1, 1), w.GlobalID + ":" + w.WellName);
    // The coordinate has to be a number cell and not text that looks like one; "n" is openpyxl's
    // mark for numbers.
    QCOMPARE(qmxbook::Cell(list, 1, 2).value("t").toString(), QStringLiteral("n"));
    QVERIFY(qAbs(qmxbook::Number(list, 1, 2) - w.Longitude) < 1e-6);
    const QJsonObject sheet = qmxbook::Sheet(book, wells.first());
    QCOMPARE(qmxbook::Text(sheet, 0, 0), QStringLiteral("GW Quality/Subsurface Parameter"));
    QVERIFY(qmxbook::HasMerge(sheet, {0, 0, 0, 4}));
    QCOMPARE(qmxbook::Text(sheet, 1, 1), QStringLiteral("4,4'-DDT"));
    QCOMPARE(qmxbook::Text(sheet, 2, 0), QStringLiteral("Time Range"));
    QCOMPARE(qmxbook::Text(sheet, 7, 0), QStringLiteral("GWQ Log Date"));
    QCOMPARE(qmxbook::Text(sheet, 7, 4), QStringLiteral("Analysis Method"));
    // Every unit, the window's results only, serial dates.
    const chartOptions& o = item->Wells()->QualityChartOptions;
    QSet<QString> units;
    int rows = 0;
    // The expected rows are the retriever's records inside the chart's time window, both ends
    // included. Record times are in milliseconds and the window in seconds, hence the division by
    // 1000.
    for (const GTGWQRecord& r : item->Wells()->GetQualityRetriever(wells.first(), "4,4'-DDT")->records) {
        if (r.MeasurementDateTime / 1000 < o.x0 || r.MeasurementDateTime / 1000 > o.x1)
            continue;
        const QDateTime t = XUtility::SecondsToDateTime(r.MeasurementDateTime / 1000);
        // A serial date counts whole days, with the time of day as a fraction: 06:00 is 21600000 /
        // 86400000 = 0.25. The tolerance of 1e-6 day is about 0.09 seconds.
        const double serial = XUtility::ToExcelSerialDate(t.date().day(), t.date().month(), t.date().year())
                              + t.time().msecsSinceStartOfDay() / 86400000.0;
        QVERIFY(qAbs(qmxbook::Number(sheet, 8 + rows, 0) - serial) < 1e-6);
        QCOMPARE(qmxbook::Text(sheet, 8 + rows, 3), r.Unit);
        units << r.Unit;
        ++rows;
    }
    QVERIFY(rows > 0);
    // UG/L was chosen in the window, yet both units are in the sheet: the export follows the
    // parameter and the time window but not the unit.
    QCOMPARE(units, (QSet<QString>{"NG/L", "UG/L"}));
    // The row after the last expected one must be empty, so records outside the window can't have
    // slipped in at the end.
    QVERIFY(qmxbook::Text(sheet, 8 + rows, 0).isEmpty());
    QCOMPARE(qmxbook::Cell(sheet, 8, 0).value("numFmt").toString(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    // A well without results says so.
    QCOMPARE(qmxbook::Text(qmxbook::Sheet(book, none.first()), 8, 0), QStringLiteral("no data"));
    QVERIFY(messages.Texts().isEmpty());
}

// Two ways to get no file: an export with no curve is turned down with a message, and one that
// can't write its file reports the reason.
void TestGTGWQViewer::workbookRefusals()
{
    qmxtest::MessageCapture messages;
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // Nothing drawn: nothing to export.
    viewer->Export_Clicked();
    QCOMPARE(messages.Texts(), QStringList{"No data to be exported!"});
    const QStringList wells = WellsWhere(item, [](int id) { return id % 40 == 0; });
    // The window is already open, so setting the flag alone gives it no row or curve; AddWells
    // brings the well in.
    item->Wells()->SetFeatureSelected(wells.first(), true);
    viewer->AddWells({wells.first()});
    QVERIFY(Choose(viewer->cbAnalyte, "4,4'-DDT"));
    QVERIFY(!viewer->curves.isEmpty());
    // A file that cannot be written (a folder stands at its name, which
    // stops root too): the book's reason, nothing opened.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("locked.xlsx"));
    m_state->fileToSave = dir.filePath("locked.xlsx");
    // Drops the message of the first refusal, so the count of one below belongs to the failed
    // write.
    messages.Clear();
    viewer->Export_Clicked();
    // The failed export must leave what stood at that name untouched.
    QVERIFY(QFileInfo(dir.filePath("locked.xlsx")).isDir());
    QCOMPARE(messages.Texts().size(), 1);
    QVERIFY(!messages.Texts().first().isEmpty());
    QVERIFY(m_state->opened.isEmpty());
}

void TestGTGWQViewer::screenshotAtAKnownResult()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QStringList wells = WellsWhere(item, [](int id) { return id % 40 == 0; });
    QVERIFY(!wells.isEmpty());
    // A reference into the layer's map, so the changes reach the layer. They are made before the
    // window opens, because the curve takes its colours and symbol from the record when it is
    // made.
    GTWellRecord& well = item->Wells()->Wells[wells.first()];
    well.Selected = true;
    well.QualityLineColor = QColor(220, 0, 0);
    well.QualitySymbolColor = QColor(220, 0, 0);
    well.QualitySymbol = 2;
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    viewer->resize(1000, 800);
    QVERIFY(QTest::qWaitForWindowExposed(viewer, 30000));
    QVERIFY(Choose(viewer->cbAnalyte, "4,4'-DDT"));
    QVERIFY(Choose(viewer->cbUnit, "NG/L"));
    QCOMPARE(viewer->curves.size(), 1);
    XPlotCurve* curve = viewer->curves.first();
    QVERIFY(curve->dataSize() > 0);
    // Brings the chart's scales up to date before the picture is taken, so the scale maps used
    // below agree with what was drawn.
    viewer->Chart()->replot();
    const QPointF sample = curve->sample(0);
    QWidget* canvas = viewer->Chart()->canvas();
    const QImage shot = canvas->grab().toImage();
    QVERIFY(!shot.isNull());
    QDir().mkpath(qmxtest::TestOutputDir());
    shot.save(qmxtest::TestOutputDir() + QStringLiteral("/gtgwqviewer.png"));
    // The scale maps give pixels relative to the plot's canvas. Only the canvas was grabbed, so
    // they serve as image positions without an offset.
    const int x = qRound(viewer->Chart()->canvasMap(QwtPlot::xBottom).transform(sample.x()));
    const int y = qRound(viewer->Chart()->canvasMap(QwtPlot::yLeft).transform(sample.y()));
    // Checked before the pixel is read, as a point outside the image has no colour to compare.
    QVERIFY(shot.rect().contains(x, y));
    const QColor pixel = shot.pixelColor(x, y);
    // The symbol was set to 220, 0, 0. The wide margins allow for smoothed edges but still rule
    // out the background and a black line.
    QVERIFY2(pixel.red() > 150 && pixel.green() < 80 && pixel.blue() < 80,
             qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(pixel.name())));
}

// The header colour of every row with one well switched off (it gets the
// colour, no curve); the "Curve Symbol" chooser; options with exponent 3:
// existing symbols 11 pixels, later curves 13.
void TestGTGWQViewer::styleHeadersAndOptions()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QStringList wells = WellsWhere(item, [](int id) { return id % 20 == 0; });
    QVERIFY(wells.size() >= 3);
    for (int i = 0; i < 3; ++i)
        item->Wells()->SetFeatureSelected(wells.at(i), true);
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QVERIFY(Choose(viewer->cbAnalyte, "BENZENE"));
    XTableWidget* table = viewer->ControlTable();
    const QString off = viewer->getWellID(0);
    // Writing 0 into the first column is what unticking the box does: the record's flag goes off
    // and the curve is taken away.
    table->item(0, 0)->setData(Qt::EditRole, 0);
    QCOMPARE(item->Wells()->Wells[off].QualityCurveOn, 0);
    QVERIFY(!viewer->FindCurve(off));
    // Armed before the header is clicked, since that click opens the colour dialog and waits for
    // its answer.
    qmxtest::WhenShown<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(200, 30, 40));
        d->accept();
    });
    table->horizontalHeader()->sectionClicked(1);
    // All three records take the colour, the switched-off one too, so its curve would have it when
    // switched on again.
    for (const QString& id : wells.mid(0, 3))
        QCOMPARE(item->Wells()->Wells[id].QualityLineColor, QColor(200, 30, 40));
    QVERIFY(!viewer->FindCurve(off));
    // Three wells are selected and one is off, so two curves remain; setting a colour must not
    // bring the third back.
    QCOMPARE(viewer->curves.size(), 2);
    for (XPlotCurve* curve : qAsConst(viewer->curves))
        QCOMPARE(curve->pen().color(), QColor(200, 30, 40));
    QCOMPARE(XColorCellDelegate::CellColor(table, 0, 1), QColor(200, 30, 40));
    QString chooser;
    qmxtest::WhenShown<QInputDialog>([&chooser](QInputDialog* d) {
        chooser = d->windowTitle();
        d->setTextValue(QStringLiteral("Star"));
        d->accept();
    });
    table->horizontalHeader()->sectionClicked(2);
    for (XPlotCurve* curve : qAsConst(viewer->curves))
        QCOMPARE(curve->symbol()->style(), QwtSymbol::Star2);
    QCOMPARE(chooser, QStringLiteral("Curve Symbol"));
    // The choice "Star" is stored as 4 in the records and drawn as QwtSymbol::Star2. The well
    // without a curve gets the number as well.
    QCOMPARE(item->Wells()->Wells[off].QualitySymbol, 4);

    qmxtest::WhenShown<HydrographOptionDialog>([](HydrographOptionDialog* d) {
        d->comboSymbolSize->setCurrentIndex(3);
        d->buttonOk->click();
    });
    viewer->Options_Clicked();
    // The options keep the index of the box; the pixel sizes are worked out from it.
    QCOMPARE(item->Wells()->QualityChartOptions.symbolSize, 3);
    for (XPlotCurve* curve : qAsConst(viewer->curves))
        QCOMPARE(curve->symbol()->size().width(), 11);
    // The switched-off well has no curve, so this one is made from scratch after the change and
    // takes the size for new curves, not the one given to curves already there.
    XPlotCurve* later = viewer->PlotWellCurve(off);
    QVERIFY(later);
    QCOMPARE(later->symbol()->size().width(), 13);
}

// No selected well, only the map's pick of this layer: the export holds
// that well alone, on "Wells" and on a sheet of its own.
void TestGTGWQViewer::pickedOnlyWellExported()
{
    qmxtest::MessageCapture messages;
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QStringList wells = WellsWhere(item, [](int id) { return id % 40 == 0; });
    QVERIFY(!wells.isEmpty());
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // Both the id and the owner are needed: an id alone could belong to another layer's pick. The
    // slot called below then shows the well in the window.
    XMapState::Get()->pickedFeatureID = wells.first();
    XMapState::Get()->pickedOwner = item->VisualWells();
    QTRY_VERIFY(viewer->IsReady());
    viewer->WellPickedSlot(wells.first().toInt(), -1);
    QVERIFY(Choose(viewer->cbAnalyte, "4,4'-DDT"));
    // The well has no listed curve, only focusCurve, and that is enough for the export not to be
    // refused as empty.
    QVERIFY(viewer->curves.isEmpty());
    QVERIFY(viewer->focusCurve);
    QTemporaryDir dir;
    m_state->fileToSave = dir.filePath("picked.xlsx");
    viewer->Export_Clicked();
    QVERIFY2(QFile::exists(m_state->fileToSave), qPrintable(messages.Texts().join('|')));
    const QJsonObject book = qmxbook::ReadBook(m_state->fileToSave);
    QCOMPARE(qmxbook::SheetNames(book), (QStringList{"Wells", wells.first()}));
    QCOMPARE(qmxbook::Text(qmxbook::Sheet(book, "Wells"), 1, 0), wells.first());
    // Row 0 is the heading and row 1 the picked well; an empty row 2 shows that no other well was
    // added.
    QVERIFY(qmxbook::Text(qmxbook::Sheet(book, "Wells"), 2, 0).isEmpty());
}

// The chart's zoomer: a still click on a curve picks its well, a drag zooms
// and picks nothing, a right click (while zoomed in) puts the computed
// scales back as the zoom base.
void TestGTGWQViewer::zoomerClickDragAndRightClick()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QStringList wells = WellsWhere(item, [](int id) { return id % 40 == 0; });
    QVERIFY(!wells.isEmpty());
    item->Wells()->Wells[wells.first()].Selected = true;
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    viewer->resize(1000, 800);
    QVERIFY(QTest::qWaitForWindowExposed(viewer, 30000));
    QVERIFY(Choose(viewer->cbAnalyte, "4,4'-DDT"));
    QVERIFY(Choose(viewer->cbUnit, "NG/L"));
    QCOMPARE(viewer->curves.size(), 1);
    XPlotCurve* curve = viewer->curves.first();
    QVERIFY(curve->dataSize() > 0);
    XGTGWQPlot* chart = viewer->Chart();
    chart->replot();
    XGTGWQZoomer* zoomer = chart->Zoomer();
    QVERIFY(zoomer);
    QWidget* canvas = chart->canvas();
    // The computed scales are noted before any zoom, as the right click at the end has to bring
    // back exactly these.
    const QwtInterval bottom = chart->axisScaleDiv(QwtPlot::xBottom).interval();
    const QwtInterval left = chart->axisScaleDiv(QwtPlot::yLeft).interval();
    QSignalSpy picks(zoomer, &XScrollZoomer::FeaturePicked);

    const QPointF sample = curve->sample(0);
    const QPoint onCurve(qRound(chart->canvasMap(QwtPlot::xBottom).transform(sample.x())),
                         qRound(chart->canvasMap(QwtPlot::yLeft).transform(sample.y())));
    // Press and release at the same pixel, right on a data point. The signal carries the key of
    // the curve's well.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, onCurve);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks.first().first().toString(), wells.first());

    // A wider zoom base than the computed scales, as after a zoom of the
    // scales elsewhere: the right click below still ends on the computed ones.
    zoomer->setZoomBase(QRectF(bottom.minValue() - bottom.width(), left.minValue() - left.width(),
                               3 * bottom.width(), 3 * left.width()));
    // Changing the base may itself add a level to the zoom stack, so the drag is measured from
    // here and not from a fixed number.
    const unsigned int zoomed = zoomer->zoomRectIndex();

    // A drag over the middle of the canvas.
    const QPoint from(canvas->width() / 3, canvas->height() / 3);
    const QPoint to(canvas->width() * 2 / 3, canvas->height() * 2 / 3);
    // Sends the event straight to the canvas with the held buttons spelled out. As Qt has it, a
    // move names no button but lists the left one as held, and a release names the left one but no
    // longer lists it.
    auto send = [canvas](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Moves in quarters of the way. On a canvas 900 wide the drag starts at 300 and passes 375,
    // 450 and 525 to end at 600. The moves tell it from a still click.
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // Still the one pick of the click before: the release at the end of a drag must not count as a
    // click.
    QCOMPARE(picks.count(), 1);
    QCOMPARE(zoomer->zoomRectIndex(), zoomed + 1);
    QVERIFY(chart->axisScaleDiv(QwtPlot::xBottom).interval().width() < bottom.width());

    QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, from);
    QCOMPARE(picks.count(), 1);
    // Index 0 is the zoom base. The checks below make sure that the base is now the computed
    // scales and no longer the threefold rectangle set above.
    QCOMPARE(zoomer->zoomRectIndex(), 0u);
    QCOMPARE(chart->axisScaleDiv(QwtPlot::xBottom).interval(), bottom);
    QCOMPARE(chart->axisScaleDiv(QwtPlot::yLeft).interval(), left);
    const QRectF base = zoomer->zoomBase();
    QCOMPARE(base.left(), bottom.minValue());
    QCOMPARE(base.right(), bottom.maxValue());
}

// A stalled service while wells are added: the download shows its progress,
// the calls end in the client's time-outs (the first marks the service out
// of reach, the rest fail at once), the user is told once, and the curve
// fetched before stays.
void TestGTGWQViewer::stalledServiceKeepsWhatCame()
{
    qmxtest::MessageCapture messages;
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QStringList wells = WellsWhere(item, [](int id) { return id % 40 == 0; });
    QVERIFY(wells.size() >= 3);
    // Only the first well is selected at opening, so its curve is fetched while the service still
    // answers. The other two are left for the stall.
    item->Wells()->Wells[wells.at(0)].Selected = true;
    XGTGWQViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->IsReady());
    QVERIFY(Choose(viewer->cbAnalyte, "4,4'-DDT"));
    QVERIFY(Choose(viewer->cbUnit, "NG/L"));
    QCOMPARE(viewer->curves.size(), 1);
    const int points = int(viewer->curves.first()->dataSize());
    QVERIFY(points > 0);

    // The client serves the whole run, so its time-outs are kept here and put back after the
    // stall.
    const DataServiceClient::Timeouts before = m_client->CallTimeouts();
    DataServiceClient::Timeouts quick;
    quick.connect = 1000;
    quick.send = 1000;
    quick.receive = 1000;
    m_client->SetCallTimeouts(quick);
    const qint64 pid = m_server->Process().processId();
    QVERIFY(pid > 0);
    // Forgets the downloads made so far; otherwise the progress checks below would pass on calls
    // from before the stall.
    m_progress.Reset();
    item->Wells()->Wells[wells.at(1)].Selected = true;
    item->Wells()->Wells[wells.at(2)].Selected = true;
    // The process is suspended and not ended: it keeps its port but answers nothing, so calls run
    // into their time-outs instead of being refused.
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    QElapsedTimer clock;
    clock.start();
    viewer->AddWells({wells.at(1), wells.at(2)});
    // The time is taken, the service woken and the time-outs restored before the first check. A
    // failed QVERIFY leaves the function at once and would otherwise leave the service suspended
    // for the clean-up.
    const qint64 took = clock.elapsed();
    ::kill(pid_t(pid), SIGCONT);
    m_client->SetCallTimeouts(before);

    QVERIFY2(took < 60000, qPrintable(QString::number(took)));
    QVERIFY2(m_progress.calls.contains(QStringLiteral("text Downloading data...")),
             qPrintable(m_progress.calls.join('|')));
    // Even after failed calls the progress display has to be brought to its closing state; "bar
    // on" is the last call and "hide" came somewhere before it.
    QVERIFY(m_progress.calls.endsWith(QStringLiteral("bar on")));
    QVERIFY(m_progress.calls.contains(QStringLiteral("hide")));
    // The stall told once, not again by each list.
    QCOMPARE(messages.Messages().size(), 1);
    XPlotCurve* kept = viewer->FindCurve(wells.at(0));
    QVERIFY(kept);
    QCOMPARE(int(kept->dataSize()), points);
    for (int i = 1; i < 3; ++i) {
        // Either no curve or one without points will do for the two wells whose results never
        // came.
        const XPlotCurve* none = viewer->FindCurve(wells.at(i));
        QVERIFY(!none || none->dataSize() == 0);
    }
    // The window must come out of the failed download ready for use, not stuck in loading.
    QVERIFY(viewer->IsReady());
}

QMX_TEST_MAIN_IMPL(TestGTGWQViewer, CanvasApplication, true)
#include "tst_xgtgwqviewerdialog.moc"
