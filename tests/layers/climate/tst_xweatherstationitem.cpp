// The weather-station collections in the object tree, against the local data
// service and on a canvas under Xvfb: the folder's add with its names, log
// and warning, the menus with their entries, shortcuts and enabling, picks
// and the viewer registration, the selection cap in its single, box and
// all-stations cases, radius selection, zooming, removals with their
// questions, the document round trip, a restore while the service is
// stopped, and the demo stations drawn on the canvas with pixel checks at
// known stations and a spread group.
#include "layers/climate/vweatherstation.h"
#include "layers/climate/weatherstationshapefileexport.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/xweatherstationfolder.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/xweatherstationpropertytable.h"
#include "layers/climate/xweatherstationsettingtable.h"
#include "layers/climate/xweatherstationsymbolchecklistitem.h"
#include "layers/climate/zweatherstation.h"
#include "data/xutility.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbweatherstationtable.h"
#include "tree/xslidercontrol.h"
#include "tree/xcombobox.h"
#include "tree/xobjectlist.h"
#include "tree/xpushbutton.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>
#include <memory>

namespace {

class CanvasApplication : public QApplication
{
public:
    // The comma expression runs XCanvas3D::PrepareSurfaceFormat() while the base's arguments are
    // being evaluated, so the format is set before QApplication exists. A call in the constructor
    // body would come after the application had already been built.
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// The tree's outside steps, written down; questions answered as told.
class RecordingTreeState : public XTreeState
{
public:
    // Installs itself on construction and hands the previous state back on destruction. Objects of
    // this kind must therefore go in the reverse order of their making, or an older state would be
    // put back too early.
    RecordingTreeState() { m_previous = XTreeState::Install(this); }
    ~RecordingTreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    bool AskYesNo(const QString& question) override
    {
        questions << question;
        // The answer defaults to true, so a test that does not touch it sees removals go through.
        // Setting it to false plays the user who declines; the question is written down either
        // way.
        return answer;
    }
    QStringList log;
    QStringList questions;
    bool answer = true;

private:
    XTreeState* m_previous = nullptr;
};

// The collections' state with the cap, the radius and the marks the test
// chooses.
class ClimateState : public XClimateState
{
public:
    ClimateState() { m_previous = XClimateState::Install(this); }
    ~ClimateState() override { XClimateState::Install(m_previous); }
    int SelectionCap() const override { return cap; }
    // The return value plays the dialog's outcome: a positive radius counts as accepted, while the
    // default of 0 counts as declined. A test that wants the radius command to select something
    // has to set the radius first.
    bool AskRadiusInMetres(double* metres) const override
    {
        *metres = radius;
        return radius > 0;
    }
    QImage SelectionMarkerImage() const override { return QImage(QStringLiteral(":/images/ghcnd.png")); }
    QImage PickMarkerImage() const override { return QImage(QStringLiteral(":/images/coop.png")); }
    // The default lies above the 400 stations of the largest collection made here, so the cap
    // matters only where a test lowers it, to 100 or to 20.
    int cap = 500;
    double radius = 0;

private:
    XClimateState* m_previous = nullptr;
};

// A climate viewer as its subsystem builds it: joined to the collection's
// picks, saying when it closes, and writing down what the collection asks.
class FakeViewer : public QDialog
{
    Q_OBJECT
public:
    FakeViewer(QWidget* parent, XWeatherStationItem* item, Qt::WindowFlags flags) : QDialog(parent, flags)
    {
        // The viewer is the connection's context object, so the connection ends with the viewer.
        // It hears picks only from its construction on; an earlier pick has to be sent again to
        // reach it.
        connect(item, &XWeatherStationItem::StationPickedSignal, this, [this](int id, int) { picks << id; });
    }
    QStringList calls;
    QList<int> picks;
    // AddStation() writes to this list and not to the calls, so a test can compare the calls
    // exactly while stations join the viewer.
    QStringList listed;

signals:
    void dialogClosed();

public slots:
    // This class is local to the test, so the collection can reach these slots only by name
    // through Qt's meta-object system. Their names and parameter types are the contract: a renamed
    // slot would still compile, and the call would fail at run time.
    void setPlotSize() { calls << QStringLiteral("setPlotSize"); }
    // Refuses a station that is already listed, so the list holds each ID once, in the order of
    // first arrival.
    bool AddStation(QString id)
    {
        if (listed.contains(id))
            return false;
        listed << id;
        return true;
    }
    void AddStations(QStringList ids) { calls << QStringLiteral("AddStations ") + ids.join(','); }
    void RemoveStationFromViewer(QString id, bool drop)
    {
        // The flag is written as a number: "RemoveStationFromViewer 2 0" is station 2 with drop
        // false.
        calls << QStringLiteral("RemoveStationFromViewer %1 %2").arg(id).arg(drop);
    }
    void RemoveStationsFromViewer(QStringList ids, bool drop)
    {
        calls << QStringLiteral("RemoveStationsFromViewer %1 %2").arg(ids.join(',')).arg(drop);
    }
    void RefreshPlot() { calls << QStringLiteral("RefreshPlot"); }
};

// Separators come out as "-", so comparing the list with the expected one checks the grouping of
// the entries as well as their texts and order.
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Matches the whole text exactly and returns the first hit, or null when there is none. The tests
// use the result without checking it, so ask only for entries that the menu is expected to hold.
QAction* Find(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Both ends are included: Ids(1, 5) gives "1" to "5", and a start above the end gives an empty
// list. Where a test compares the result with the keys of a station map, the range keeps to one
// number of digits, so that the order by number and the order by text agree.
QStringList Ids(int from, int to)
{
    QStringList ids;
    for (int i = from; i <= to; ++i)
        ids << QString::number(i);
    return ids;
}

// Counts the flags on the station records themselves, so it also sees selections that a test sets
// directly without going through the item.
int SelectedCount(const ZWeatherStation& data)
{
    int n = 0;
    for (const WeatherStationRecord& s : data.stations)
        n += s.Selected ? 1 : 0;
    return n;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each function and each data row. The service, its client and the canvas live for the
// whole run; the states, the object list and the folder are new for each row. What lies outside
// those objects, such as the static hooks and the map's pick, has to be put back by cleanup().
class TestXWeatherStationItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void uniqueNames_data();
    void uniqueNames();
    void addMakesNumberedCollections();
    void addRejectedOrNoneFound();
    void menus();
    void pickAndViewer();
    void selectionCap_data();
    void selectionCap();
    void selectAllCap_data();
    void selectAllCap();
    void radiusSelection();
    void zoomToAllStations();
    void removals();
    void documentRoundTrip();
    void restoredStationsLoadLater();
    void demoStationsOnTheCanvas();
    void settingPaneRename_data();
    void settingPaneRename();
    void settingPaneLegendAndSymbol();
    void propertyPane_data();
    void propertyPane();
    void legendChildren();
    void shapefileExport();
    // Last: stops the service.
    void restoreWithServiceStopped();

private:
    XWeatherStationItem* AddCollection(const QStringList& ids);
    void FitView(const ZWeatherStation& data);

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    // Built from a bare pointer to the client, so it must be gone before the client is;
    // cleanupTestCase() keeps to that order.
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<ClimateState> m_state;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
    // Borrowed from m_list, which init() makes anew. It is valid only between init() and
    // cleanup().
    XWeatherStationFolder* m_folder = nullptr;
    // A guarded pointer: it turns null when the viewer is deleted, whoever deletes it, which lets
    // a test wait for the viewer's end.
    QPointer<FakeViewer> m_viewer;
};

void TestXWeatherStationItem::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    // A failure here makes Qt Test skip the test functions, and the service's own output goes into
    // the failure message. The client is made afterwards because it needs the endpoint of the
    // started service.
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 1);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
    XWeatherStationFolder::Register();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    // The first rendering waits until the window is on screen. The view scale is updated after
    // that rendering, so that it is taken from the canvas at its real size.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
}

void TestXWeatherStationItem::init()
{
    // Both recording states are installed before the object list is made, so the folder and its
    // items meet them from the start and not the states installed before.
    m_state = std::make_unique<ClimateState>();
    m_tree = std::make_unique<RecordingTreeState>();
    m_list = std::make_unique<XObjectList>();
    m_folder = qobject_cast<XWeatherStationFolder*>(m_list->Folder(XObjectList::WeatherStationFolderRow));
    QVERIFY(m_folder);
    m_folder->CheckWithAncestors(true);
}

void TestXWeatherStationItem::cleanup()
{
    // The hooks are static and outlive a test, and some hold lambdas that refer to local variables
    // of the finished test function. They are cleared before the list is destroyed, so that
    // nothing during the teardown can call into those variables.
    XWeatherStationFolder::StationDialogHook() = nullptr;
    XWeatherStationItem::TimeSeriesViewerFactory() = nullptr;
    ZWeatherStation::SetStationFetcher(nullptr);
    // The list goes while both test states are still installed, so its items can ask them during
    // destruction. The states then follow in the reverse order of init().
    m_list.reset();
    m_folder = nullptr;
    m_tree.reset();
    m_state.reset();
    // The map state is shared by the whole run. A pick left here would be taken for the current
    // one by the next test.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
    qmxtest::DisarmWhenShown();
}

void TestXWeatherStationItem::cleanupTestCase()
{
    // The reverse of the order in initTestCase(): the user goes before the client it points to,
    // and the service is the last to go, after everything that may still talk to it.
    m_canvas.reset();
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// Adds a collection the way the folder's command does, with the station dialog replaced by a hook
// that accepts and returns the given IDs. The IDs are captured by value because the hook stays
// installed after this function returns. The result is null when the add made no collection, as
// for the unknown ID 999999; otherwise it is the last one in the folder.
XWeatherStationItem* TestXWeatherStationItem::AddCollection(const QStringList& ids)
{
    XWeatherStationFolder::StationDialogHook() = [ids](ZWeatherStation*, QStringList* chosen) {
        *chosen = ids;
        return true;
    };
    const int before = m_folder->Collections().size();
    m_folder->AddXItem();
    const QList<XWeatherStationItem*> items = m_folder->Collections();
    return items.size() > before ? items.last() : nullptr;
}

void TestXWeatherStationItem::FitView(const ZWeatherStation& data)
{
    // The box starts inside out, so the first station sets all four sides. With no station it
    // would stay that way, so the collection must hold at least one. The stations' own positions
    // are used, since the displayed ones move when a group is spread.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const WeatherStationRecord& s : data.stations) {
        x0 = std::min(x0, s.MapX);
        y0 = std::min(y0, s.MapY);
        x1 = std::max(x1, s.MapX);
        y1 = std::max(y1, s.MapY);
    }
    m_canvas->ZoomToExtent(x0, y0, x1, y1, 1);
    // Zooming changes the scale that later drawing relies on, so it is updated at once. The
    // callers then rebuild the collection to draw it for the new view.
    XMapState::Get()->UpdateViewScale();
}

void TestXWeatherStationItem::uniqueNames_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("name");
    QTest::newRow("first of an empty folder") << QStringList{} << "Collection #0";
    // The number follows the highest one in use and gaps are not filled: with #0 and #2 the result
    // is #3, not #1. A lone #1 likewise gives #2, although #0 is free.
    QTest::newRow("#0 and #2 present") << QStringList{"Collection #0", "Collection #2"} << "Collection #3";
    QTest::newRow("#1 present") << QStringList{"Collection #1"} << "Collection #2";
}

void TestXWeatherStationItem::uniqueNames()
{
    QFETCH(QStringList, children);
    QTEST(XWeatherStationItem::UniqueName(children, QStringLiteral("Collection")), "name");
}

void TestXWeatherStationItem::addMakesNumberedCollections()
{
    XWeatherStationItem* first = AddCollection(Ids(1, 5));
    QVERIFY(first);
    QCOMPARE(first->text(0), QStringLiteral("Collection #0"));
    QCOMPARE(first->TypeId(), 133);
    QCOMPARE(m_folder->TypeId(), 3020);
    QVERIFY(first->IsValid());
    QVERIFY(first->IsChecked());
    QCOMPARE(first->StationData()->stations.keys(), Ids(1, 5));
    // The cast gives both arguments of QCOMPARE the same pointer type, which its template needs.
    QCOMPARE(m_list->currentItem(), static_cast<QTreeWidgetItem*>(first));
    QVERIFY(m_folder->isExpanded());
    QVERIFY(m_state->WeatherFolderExpanded());
    QVERIFY(m_state->WeatherFolderChecked());
    // Compared here, before the next add, because each successful add writes its own entry to the
    // log.
    QCOMPARE(m_tree->log, QStringList{"XWeatherStationFolder::AddXItem"});
    // With #0 and #2 present the next is #3.
    XWeatherStationItem* second = AddCollection(Ids(6, 7));
    QCOMPARE(second->text(0), QStringLiteral("Collection #1"));
    // Renaming the second collection tells the two ways of numbering apart. Counting the two
    // children would give #2, which is now taken, while one past the highest number gives #3.
    second->setText(0, QStringLiteral("Collection #2"));
    XWeatherStationItem* third = AddCollection(Ids(6, 7));
    QCOMPARE(third->text(0), QStringLiteral("Collection #3"));
    QCOMPARE(third->StationData()->name, QStringLiteral("Collection #3"));
}

void TestXWeatherStationItem::addRejectedOrNoneFound()
{
    qmxtest::MessageCapture messages;
    // A declined dialog ends the add without a message. An accepted one whose IDs match no
    // station, in the second half of this test, gives the warning. Neither adds a child or writes
    // to the log.
    XWeatherStationFolder::StationDialogHook() = [](ZWeatherStation*, QStringList*) { return false; };
    m_folder->AddXItem();
    QCOMPARE(m_folder->childCount(), 0);
    QVERIFY(messages.Messages().isEmpty());
    QVERIFY(!AddCollection({"999999"}));
    QCOMPARE(m_folder->childCount(), 0);
    QCOMPARE(messages.Texts(), QStringList{"Could not find any Stations within the selected area."});
    QVERIFY(m_tree->log.isEmpty());
}

void TestXWeatherStationItem::menus()
{
    XWeatherStationItem* item = AddCollection(Ids(1, 5));
    QVERIFY(item);
    // The second collection gives the first one a neighbour below, which is why its menu ends in
    // "Move Down".
    AddCollection(Ids(6, 7));
    std::unique_ptr<QMenu> context(item->BuildContextMenu());
    QCOMPARE(Texts(context->actions()),
             (QStringList{"Show All Items", "Hide All Items", "-", "Open Attribute Table", "Export Station Data",
                          "Export Station to Shapefile", "-", "Zoom to All Stations", "-", "Modify...", "-",
                          "Remove Item", "-", "Move Down"}));
    QVERIFY(Find(context.get(), "Open Attribute Table")->isEnabled());
    // Unchecked: the attribute table and the zoom are off.
    item->SetChecked(false, false);
    // The enabling is settled when a menu is built, so each change of state needs a new menu.
    // Resetting the pointer deletes the old one.
    context.reset(item->BuildContextMenu());
    QVERIFY(!Find(context.get(), "Open Attribute Table")->isEnabled());
    QVERIFY(!Find(context.get(), "Zoom to All Stations")->isEnabled());
    QVERIFY(Find(context.get(), "Modify...")->isEnabled());
    item->SetChecked(true, false);

    const QStringList featureEntries = {"Select Station",
                                        "Deselect Station",
                                        "Remove Station from Display",
                                        "-",
                                        "Select Stations within Radius",
                                        "Select All Stations",
                                        "Deselect All Stations",
                                        "Remove Selected Stations from Display",
                                        "-",
                                        "Time Series"};
    // The ID is trimmed before use. Blanks alone give no menu at all, while " 2 " gives the menu
    // of station 2 and makes that station the current one.
    QVERIFY(!item->BuildFeatureMenu(QStringLiteral("  ")));
    std::unique_ptr<QMenu> feature(item->BuildFeatureMenu(QStringLiteral(" 2 ")));
    QCOMPARE(item->CurrentStationId(), QStringLiteral("2"));
    QCOMPARE(Texts(feature->actions()), featureEntries);
    QCOMPARE(Find(feature.get(), "Select Station")->shortcut(), QKeySequence("S"));
    QCOMPARE(Find(feature.get(), "Deselect Station")->shortcut(), QKeySequence("V"));
    QCOMPARE(Find(feature.get(), "Remove Station from Display")->shortcut(), QKeySequence("R"));
    QVERIFY(Find(feature.get(), "Select Station")->isEnabled());
    QVERIFY(!Find(feature.get(), "Deselect Station")->isEnabled());
    QVERIFY(!Find(feature.get(), "Deselect All Stations")->isEnabled());
    QVERIFY(!Find(feature.get(), "Remove Selected Stations from Display")->isEnabled());
    std::unique_ptr<QMenu> selection(item->BuildSelectionMenu());
    QCOMPARE(Texts(selection->actions()),
             (QStringList{"Select Stations within Radius", "Select All Stations", "Deselect All Stations", "-",
                          "Remove Selected Stations from Display"}));
    QVERIFY(!Find(selection.get(), "Deselect All Stations")->isEnabled());

    item->SelectFeature(QStringLiteral("2"));
    QVERIFY(item->StationData()->stations["2"].Selected);
    // The selected station turns the enabling round: "Select Station" goes off, and the entries
    // that need a selection come on. The selection menu below follows the same flags.
    feature.reset(item->BuildFeatureMenu(QStringLiteral("2")));
    QVERIFY(!Find(feature.get(), "Select Station")->isEnabled());
    QVERIFY(Find(feature.get(), "Deselect Station")->isEnabled());
    QVERIFY(Find(feature.get(), "Deselect All Stations")->isEnabled());
    selection.reset(item->BuildSelectionMenu());
    QVERIFY(Find(selection.get(), "Remove Selected Stations from Display")->isEnabled());
}

void TestXWeatherStationItem::pickAndViewer()
{
    XWeatherStationItem* item = AddCollection(Ids(1, 5));
    QVERIFY(item);
    // Without a registered viewer "Time Series" does nothing.
    item->BuildFeatureMenu(QStringLiteral("3"));
    // The slot is called by name, so the compiler does not check it; an unknown name only gives a
    // warning at run time and leaves the slot uncalled. In the same thread the call is direct, and
    // its effects can be checked on the next line.
    QMetaObject::invokeMethod(item, "DisplayTimeSeries");
    QVERIFY(!item->Viewer());
    QVERIFY(!m_tree->log.contains("XWeatherStationItem::DisplayTimeSeries"));

    int made = 0;
    XWeatherStationItem::TimeSeriesViewerFactory() = [&](QWidget* parent, XWeatherStationItem* it,
                                                         Qt::WindowFlags flags) {
        // Counts how often the item asks for a viewer. The second "Time Series" below must reuse
        // the open one, so the count stays at 1 while the log grows to 2 entries.
        ++made;
        m_viewer = new FakeViewer(parent, it, flags);
        return m_viewer.data();
    };
    // A pick makes the station current and the map's pick, and reaches the
    // viewer.
    QSignalSpy picked(item, &XWeatherStationItem::StationPickedSignal);
    item->FeaturePicked(QStringLiteral("4"), 7);
    QCOMPARE(item->CurrentStationId(), QStringLiteral("4"));
    QCOMPARE(XMapState::Get()->pickedFeatureID, QStringLiteral("4"));
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(item->StationVisual()));
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.at(0).at(1).toInt(), 7);
    // Not a positive integer: only the base behaviour.
    item->FeaturePicked(QStringLiteral("abc"), -1);
    item->FeaturePicked(QStringLiteral("-3"), -1);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(item->CurrentStationId(), QStringLiteral("4"));

    QMetaObject::invokeMethod(item, "DisplayTimeSeries");
    QVERIFY(m_viewer);
    QCOMPARE(made, 1);
    QCOMPARE(m_viewer->windowTitle(), QStringLiteral("Weather Time Series [Collection #0]"));
    // The pick of station 4 came before the viewer existed, so its connection cannot have heard
    // it. The one entry shows that opening the viewer sends the pick again, and sends it once.
    QCOMPARE(m_viewer->picks, QList<int>{4}); // started on the map's pick
    QCOMPARE(m_viewer->calls, QStringList{"setPlotSize"});
    QCOMPARE(m_tree->log.count("XWeatherStationItem::DisplayTimeSeries"), 1);
    QMetaObject::invokeMethod(item, "DisplayTimeSeries");
    QCOMPARE(made, 1);
    QCOMPARE(m_tree->log.count("XWeatherStationItem::DisplayTimeSeries"), 2);
    // A selected station joins the viewer's list; a deselected one leaves it.
    item->SelectFeature(QStringLiteral("2"));
    QCOMPARE(m_viewer->listed, QStringList{"2"});
    item->DeselectFeature(QStringLiteral("2"));
    QVERIFY(m_viewer->calls.contains("RemoveStationFromViewer 2 0"));
    // Closing the viewer lets the item forget it.
    emit m_viewer->dialogClosed();
    // The wait runs the event loop, which leaves room for a deletion that is only scheduled when
    // the signal arrives.
    QTRY_VERIFY(!m_viewer);
    QVERIFY(!item->Viewer());
}

void TestXWeatherStationItem::selectionCap_data()
{
    QTest::addColumn<int>("stations");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<bool>("box");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("selectedAfter");
    // The cap itself is allowed and one more is not: 99 selected plus one makes 100 and passes,
    // while 100 plus one is refused. For a single station the warning names the count already
    // selected, 100.
    QTest::newRow("one more at the cap") << 101 << 100 << false
                                         << "The number of selected Stations (100) may not exceed 100" << 100;
    QTest::newRow("one more below the cap") << 101 << 99 << false << "" << 100;
    // For a box the warning names the total it would have reached, 96 + 5 = 101. The refusal is
    // complete: the count stays at 96 and is not filled up to 100. A box of 4 reaches 100 exactly
    // and is taken.
    QTest::newRow("a box of 5 over 96") << 101 << 96 << true
                                        << "The number of selected Stations (101) may not exceed 100" << 96;
    QTest::newRow("a box of 4 over 96") << 100 << 96 << true << "" << 100;
}

void TestXWeatherStationItem::selectionCap()
{
    QFETCH(int, stations);
    QFETCH(int, preselected);
    QFETCH(bool, box);
    QFETCH(QString, warning);
    QFETCH(int, selectedAfter);
    m_state->cap = 100;
    XWeatherStationItem* item = AddCollection(Ids(1, stations));
    QVERIFY(item);
    ZWeatherStation* data = item->StationData();
    QCOMPARE(data->stations.size(), stations);
    // Brings the whole collection into view and draws it, so that the stations count as shown. The
    // check further down makes sure of this, because the box cases depend on how many stations the
    // rectangle finds.
    FitView(*data);
    item->Rebuild(true);
    const QStringList keys = data->stations.keys();
    // Setting the flags directly bypasses the cap and its warning. At least one station is always
    // left unselected in these cases, so the last key is a new one for the single-station rows.
    for (int i = 0; i < preselected; ++i)
        data->stations[keys[i]].Selected = true;
    for (const WeatherStationRecord& s : qAsConst(data->stations))
        QVERIFY(s.Shown);
    // Capturing starts only now, so messages from the setup cannot mix with those of the selection
    // under test.
    qmxtest::MessageCapture messages;
    if (box)
        item->SelectInRectangle(-1e9, 1e9, -1e9, 1e9);
    else
        item->SelectFeature(keys.last());
    QCOMPARE(messages.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(SelectedCount(*data), selectedAfter);
}

void TestXWeatherStationItem::selectAllCap_data()
{
    QTest::addColumn<int>("stations");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("selectedAfter");
    // The total is judged before anything is selected. With a cap of 20, a collection of 20 is
    // selected whole, while one of 21 gives the warning and selects none, not the first 20.
    QTest::newRow("exactly the cap") << 20 << "" << 20;
    QTest::newRow("one over") << 21
                              << "Total number of displayed Stations is 21. \nThe number of selected Stations may "
                                 "not exceed 20"
                              << 0;
}

void TestXWeatherStationItem::selectAllCap()
{
    QFETCH(int, stations);
    QFETCH(QString, warning);
    QFETCH(int, selectedAfter);
    m_state->cap = 20;
    XWeatherStationItem* item = AddCollection(Ids(1, stations));
    QVERIFY(item);
    qmxtest::MessageCapture messages;
    QMetaObject::invokeMethod(item, "SelectAll");
    QCOMPARE(messages.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(SelectedCount(*item->StationData()), selectedAfter);
    // Deselecting all clears them again.
    QMetaObject::invokeMethod(item, "DeselectAll");
    QCOMPARE(SelectedCount(*item->StationData()), 0);
}

void TestXWeatherStationItem::radiusSelection()
{
    XWeatherStationItem* item = AddCollection(Ids(1, 60));
    QVERIFY(item);
    ZWeatherStation* data = item->StationData();
    FitView(*data);
    item->Rebuild(true);
    // Around station 1: the radius is the distance to a station further off,
    // which lies exactly on the circle and is left out.
    const WeatherStationRecord centre = data->stations["1"];
    double lat = 0, lon = 0;
    // StationsWithinRadius() is given the centre as a map position, so the test converts that same
    // position to latitude and longitude. The edge station lies exactly on the circle, where a
    // small difference in the starting point could decide whether it is inside.
    QCOMPARE(XUtility::MapToGeodetic(centre.DisplayX, centre.DisplayY, "WGE", lat, lon, "WGE"),
             quint32(XUtility::CoordinateOk));
    QString edge;
    double edgeDistance = 0;
    for (const WeatherStationRecord& s : qAsConst(data->stations)) {
        const double d = XUtility::HaversineDistance(lat, lon, s.Latitude, s.Longitude);
        // Keeps the largest distance below 80 km, so the radius is that of the farthest station
        // within that limit.
        if (d > edgeDistance && d < 80000) {
            edgeDistance = d;
            edge = QString::number(s.StationID);
        }
    }
    QVERIFY(!edge.isEmpty());
    data->stations["2"].Selected = true; // already selected: not counted
    bool centred = false;
    const QStringList within = item->StationsWithinRadius(centre.DisplayX, centre.DisplayY, edgeDistance, &centred);
    QVERIFY(centred);
    QVERIFY(!within.contains(edge));
    QVERIFY(!within.contains("2"));
    for (const WeatherStationRecord& s : qAsConst(data->stations)) {
        const QString key = QString::number(s.StationID);
        const double d = XUtility::HaversineDistance(lat, lon, s.Latitude, s.Longitude);
        // The whole rule in one comparison: a station is found exactly when it is unselected,
        // shown and strictly nearer than the radius. Stations outside the list are checked as well
        // as those in it.
        QCOMPARE(within.contains(key), !s.Selected && s.Shown && d < edgeDistance);
    }
    // The command around the picked station selects them, whatever the
    // circle's fade does.
    item->FeaturePicked(QStringLiteral("1"), -1);
    // The flag is raised only around this one call. The radius question is answered by m_state,
    // and since its radius is above 0 it counts as accepted.
    XTreeState::Current().picked = true;
    m_state->radius = edgeDistance;
    QMetaObject::invokeMethod(item, "SelectStationswithinRadius");
    XTreeState::Current().picked = false;
    // The list was made before the command ran. Asked again now, StationsWithinRadius() would
    // leave these stations out, because they are selected.
    for (const QString& key : within)
        QVERIFY(data->stations[key].Selected);
    QVERIFY(!data->stations[edge].Selected);
}

void TestXWeatherStationItem::zoomToAllStations()
{
    XWeatherStationItem* item = AddCollection({"1"});
    QVERIFY(item);
    QMetaObject::invokeMethod(item, "ZoomToAllLocations");
    XMapState* map = XMapState::Get();
    const WeatherStationRecord& s = item->StationData()->stations["1"];
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    QVERIFY(std::fabs(focal[0] - s.DisplayX) < 1e-3);
    QVERIFY(std::fabs(focal[1] - s.DisplayY) < 1e-3);
    // One station: a 1000 × 1000 box.
    const double expected = 1.1 * std::max(1000 / map->viewScaleY, 1000 / map->viewScaleX);
    QVERIFY2(std::fabs(m_canvas->GetCamera()->GetParallelScale() - expected) < expected * 1e-6,
             qPrintable(QString::number(m_canvas->GetCamera()->GetParallelScale())));
}

void TestXWeatherStationItem::removals()
{
    XWeatherStationItem* item = AddCollection(Ids(1, 6));
    QVERIFY(item);
    ZWeatherStation* data = item->StationData();
    item->FeaturePicked(QStringLiteral("3"), -1);
    // Declined first: the question is asked, but the station stays. Accepted, the same call
    // removes it from the station map and from the ID list, and clears the current station and the
    // map's pick, which both named it.
    m_tree->answer = false;
    item->RemoveFeature(QStringLiteral("3"));
    QCOMPARE(m_tree->questions, QStringList{"Do you want to remove the Station from Display?"});
    QVERIFY(data->stations.contains("3"));
    m_tree->answer = true;
    item->RemoveFeature(QStringLiteral("3"));
    QVERIFY(!data->stations.contains("3"));
    QVERIFY(!data->stationIDs.contains("3"));
    QVERIFY(item->CurrentStationId().isEmpty());
    QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
    // The two flags are set directly, since only the removal matters here. Taking 1 and 5 from
    // what is left after station 3 leaves 2, 4 and 6, and the station map and the ID list must
    // agree on that.
    data->stations["1"].Selected = data->stations["5"].Selected = true;
    QMetaObject::invokeMethod(item, "RemoveSelectedStations");
    QCOMPARE(m_tree->questions.last(), QStringLiteral("Do you want to remove the selected Stations from Display?"));
    QCOMPARE(data->stations.keys(), (QStringList{"2", "4", "6"}));
    QCOMPARE(data->stationIDs, (QStringList{"2", "4", "6"}));
}

void TestXWeatherStationItem::documentRoundTrip()
{
    XWeatherStationItem* item = AddCollection(Ids(10, 14));
    QVERIFY(item);
    item->StationData()->stations["12"].Selected = true;
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the bytes are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        item->StationData()->Write(out);
    }
    QDataStream in(bytes);
    QString key;
    in >> key; // the folder key goes first
    QCOMPARE(key, ZWeatherStation::FolderKey());
    // Expects the stream to stand just behind the folder key, which is why the key is read first.
    // The original collection is still there, so the folder then holds two.
    m_folder->CreateItemFromStream(in);
    const QList<XWeatherStationItem*> items = m_folder->Collections();
    QCOMPARE(items.size(), 2);
    XWeatherStationItem* restored = items.last();
    // A restored collection keeps its stored name and identifier, even beside a sibling that has
    // the same ones; the numbering used for new collections does not apply.
    QCOMPARE(restored->text(0), QStringLiteral("Collection #0"));
    QCOMPARE(restored->StationData()->stations.keys(), Ids(10, 14));
    QVERIFY(restored->StationData()->stations["12"].Selected);
    QCOMPARE(restored->ObjectId(), item->StationData()->guid);
}

void TestXWeatherStationItem::restoredStationsLoadLater()
{
    XWeatherStationItem* item = AddCollection(Ids(20, 23));
    QVERIFY(item);
    item->StationData()->stations["21"].Selected = true;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        item->StationData()->Write(out);
    }
    // The service cannot be asked while the document opens ...
    bool reachable = false;
    ZWeatherStation::SetStationFetcher([&](const QStringList& ids, std::vector<WeatherStationRecord>* stations) {
        // Unreachable and NoneFound are different answers: the first says nothing about the
        // stations, so their settings must be kept for later. The flag is captured by reference,
        // so the test can bring the service back without a new fetcher.
        if (!reachable)
            return ZWeatherStation::LoadResult::Unreachable;
        DBWeatherStationTable table;
        table.stationIDs = ids;
        // Called directly, so the query is complete when the next line takes its stations.
        table.run();
        *stations = std::move(table.stations);
        return stations->empty() ? ZWeatherStation::LoadResult::NoneFound : ZWeatherStation::LoadResult::Loaded;
    });
    QDataStream in(bytes);
    QString key;
    in >> key;
    m_folder->CreateItemFromStream(in);
    QCOMPARE(m_folder->Collections().size(), 2);
    XWeatherStationItem* restored = m_folder->Collections().last();
    ZWeatherStation* data = restored->StationData();
    // Nothing could be loaded, so the stations are empty and the stored settings wait under the
    // same IDs in keptStations.
    QVERIFY(data->stations.isEmpty());
    QCOMPARE(data->keptStations.keys(), Ids(20, 23));
    // ... then it answers: the stations load with their settings and are drawn.
    reachable = true;
    // Rebuilding is what tries the load again. Once it succeeds, the kept settings move to the
    // loaded stations, as the selection of station 21 shows, and keptStations is emptied.
    restored->Rebuild(true);
    QCOMPARE(data->stations.keys(), Ids(20, 23));
    QVERIFY(data->stations["21"].Selected);
    QVERIFY(data->keptStations.isEmpty());
    FitView(*data);
    // The first rebuild ran before the view was fitted to these stations. They are drawn again for
    // the new view before the test looks for items.
    restored->Rebuild(true);
    QVERIFY(restored->StationVisual()->GetCollection(0)->GetNumberOfItems() > 0);
}

void TestXWeatherStationItem::demoStationsOnTheCanvas()
{
    // Stations 1 .. 400 hold groups at one place in twos and threes.
    XWeatherStationItem* item = AddCollection(Ids(1, 400));
    QVERIFY(item);
    ZWeatherStation* data = item->StationData();
    FitView(*data);
    item->Rebuild(true);
    const QImage image = m_canvas->GrabImage();
    QVERIFY(!image.isNull());
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/weatherstations_demo.png"));
    vtkRenderer* renderer = m_canvas->GetRenderer();
    VWeatherStation* visual = item->StationVisual();
    const double z = visual->Depth();
    const QSize size(m_canvas->GetRenderWindow()->GetSize()[0], m_canvas->GetRenderWindow()->GetSize()[1]);
    auto display = [&](double x, double y) {
        // Turns a map position at the stations' depth into a position in the render window. The
        // coordinate object owns the returned array, so the values are copied out before it is
        // destroyed.
        vtkNew<vtkCoordinate> c;
        c->SetCoordinateSystemToWorld();
        c->SetValue(x, y, z);
        const double* d = c->GetComputedDoubleDisplayValue(renderer);
        return QPointF(d[0], d[1]);
    };
    auto pixel = [&](const QPointF& at) {
        // The render window counts rows from the bottom and the image from the top, so the row is
        // flipped: at a height of 480, row 0 becomes 479. The scaling covers an image whose size
        // differs from the window's.
        return QPoint(qRound(at.x() * image.width() / size.width()),
                      image.height() - 1 - qRound(at.y() * image.height() / size.height()));
    };
    // Lone stations: not the background at their centre, and a pick there
    // names them.
    const QColor background = image.pixelColor(2, 2);
    int checked = 0;
    QList<QPair<QString, QPointF>> spots;
    for (auto it = data->stations.cbegin(); it != data->stations.cend(); ++it)
        spots.append({it.key(), display(it->MapX, it->MapY)});
    for (const auto& s : qAsConst(spots)) {
        // Alone means at least 20 pixels from every other station and more than 20 from the
        // border. The squares are 12 pixels wide, so two that overlap have centres less than about
        // 17 pixels apart, and a lone station's colour and pick cannot come from a neighbour.
        bool alone = s.second.x() > 20 && s.second.y() > 20 && s.second.x() < size.width() - 20 &&
                     s.second.y() < size.height() - 20;
        for (const auto& o : qAsConst(spots))
            if (o.first != s.first && QLineF(o.second, s.second).length() < 20)
                alone = false;
        if (!alone)
            continue;
        QVERIFY2(image.pixelColor(pixel(s.second)) != background, qPrintable(s.first));
        vtkCellPicker* picker = m_canvas->GetPicker();
        // Follows the path of a click: the picker finds the prop and the cell under the point, the
        // canvas names the visual that the prop belongs to, and the visual turns the prop and cell
        // into a station ID.
        QVERIFY(picker->Pick(s.second.x(), s.second.y(), 0, renderer));
        QCOMPARE(m_canvas->FindPickedVisual(picker->GetViewProp()), static_cast<VObject*>(visual));
        QCOMPARE(visual->FeatureIdAtCursor(picker->GetViewProp(), int(picker->GetCellId())), s.first);
        // Six stations are enough, to keep the picking short. The check after the loop asks for at
        // least three, so the test cannot pass because hardly any station was alone.
        if (++checked == 6)
            break;
    }
    QVERIFY2(checked >= 3, "too few lone stations to check");
    // Every network draws its picture, also the networks past the four
    // with icons.
    QHash<int, int> position;
    // Maps a network's ID to its position in the network list, which is what decides whether it
    // has an icon.
    for (int j = 0; j < data->networkList.ids.size(); ++j)
        position.insert(data->networkList.ids.at(j).toInt(), j);
    int pastIcons = 0;
    for (const auto& s : qAsConst(spots)) {
        bool alone = s.second.x() > 20 && s.second.y() > 20 && s.second.x() < size.width() - 20 &&
                     s.second.y() < size.height() - 20;
        for (const auto& o : qAsConst(spots))
            if (o.first != s.first && QLineF(o.second, s.second).length() < 20)
                alone = false;
        if (!alone)
            continue;
        // Every picture has a dark outline inside the station's square (12
        // pixels wide); a bare square is white, drawn at the collection's
        // opacity over the map, to its edges.
        const QPoint centre = pixel(s.second);
        bool outlined = false;
        // Offsets of -5 to 5 stay inside the 12-pixel square, whose half width is 6. One pixel
        // with all three channels below 128 counts as the outline and ends both loops.
        for (int dy = -5; dy <= 5 && !outlined; ++dy)
            for (int dx = -5; dx <= 5 && !outlined; ++dx) {
                const QRgb p = image.pixel(centre + QPoint(dx, dy));
                outlined = qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
            }
        QVERIFY2(outlined, qPrintable(QStringLiteral("station %1 of network position %2 is a bare square")
                                          .arg(s.first)
                                          .arg(position.value(data->stations[s.first].NetworkID))));
        // Counts lone stations of networks without an icon. Were there none, the loop would have
        // shown nothing about those networks, so the check below asks for at least one.
        if (position.value(data->stations[s.first].NetworkID) >= VWeatherStation::kTexturedNetworks)
            ++pastIcons;
    }
    QVERIFY2(pastIcons > 0, "no lone station of a network past the icons to check");

    // A group at one place, spread around its pick once zoomed in close.
    QString member;
    QStringList group;
    for (auto a = data->stations.cbegin(); a != data->stations.cend() && group.isEmpty(); ++a) {
        QStringList same;
        // The inner loop also meets the station itself, so two hits mean one other station at
        // exactly the same place. The outer loop stops at the first such group.
        for (auto b = data->stations.cbegin(); b != data->stations.cend(); ++b)
            if (b->MapX == a->MapX && b->MapY == a->MapY)
                same << b.key();
        if (same.size() >= 2)
            group = same;
    }
    QVERIFY(!group.isEmpty());
    const WeatherStationRecord first = data->stations[group.first()];
    m_canvas->ZoomToExtent(first.MapX - 2000, first.MapY - 2000, first.MapX + 2000, first.MapY + 2000, 1);
    XMapState::Get()->UpdateViewScale();
    item->FeaturePicked(group.first(), -1);
    const QImage spread = m_canvas->GrabImage();
    spread.save(qmxtest::TestOutputDir() + QStringLiteral("/weatherstations_spread.png"));
    const QColor spreadBackground = spread.pixelColor(2, 2);
    for (const QString& key : qAsConst(group)) {
        const WeatherStationRecord& s = data->stations[key];
        // Each member has to move away from the shared place, the picked one included. From here
        // on the displayed position is used, because that is where the picture and the pick are.
        QVERIFY(s.DisplayX != s.MapX || s.DisplayY != s.MapY);
        const QPointF at = display(s.DisplayX, s.DisplayY);
        QVERIFY2(spread.pixelColor(pixel(at)) != spreadBackground, qPrintable(key));
        vtkCellPicker* picker = m_canvas->GetPicker();
        QVERIFY(picker->Pick(at.x(), at.y(), 0, renderer));
        QCOMPARE(visual->FeatureIdAtCursor(picker->GetViewProp(), int(picker->GetCellId())), key);
    }
}

void TestXWeatherStationItem::restoreWithServiceStopped()
{
    XWeatherStationItem* item = AddCollection(Ids(30, 33));
    QVERIFY(item);
    item->StationData()->stations["31"].Selected = true;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        item->StationData()->Write(out);
    }
    // Stopped only after the collection has been loaded and written, since adding one needs the
    // service. Nothing starts it again, so a test that runs after this one could not load
    // stations.
    m_server->Stop();
    QDataStream in(bytes);
    QString key;
    in >> key;
    m_folder->CreateItemFromStream(in);
    // The collection stays with its stored stations and settings ...
    QCOMPARE(m_folder->Collections().size(), 2);
    XWeatherStationItem* restored = m_folder->Collections().last();
    QCOMPARE(restored->StationData()->keptStations.keys(), Ids(30, 33));
    QVERIFY(restored->StationData()->keptStations["31"].selected);
    // ... and, on the map as the document's reading leaves it, is saved
    // unchanged.
    restored->Rebuild(true);
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        restored->StationData()->Write(out);
    }
    int differs = 0;
    // Finds the first differing byte, for the message only. If one array is the beginning of the
    // other, this stops at the shorter length, and the comparison below still fails because of the
    // sizes.
    while (differs < std::min(again.size(), bytes.size()) && again[differs] == bytes[differs])
        ++differs;
    QVERIFY2(again == bytes, qPrintable(QStringLiteral("from byte %1 of %2").arg(differs).arg(bytes.size())));
}

void TestXWeatherStationItem::settingPaneRename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("warnings");
    // Only a name made of nothing but blanks is refused as blank. A trailing blank, as in the
    // third row, is accepted and kept as typed.
    QTest::newRow("blanks") << "   " << "Collection #0" << QStringList{"The name of the object may not be blank.\n\n"};
    QTest::newRow("a sibling's name")
        << "Collection #1" << "Collection #0"
        << QStringList{"The name of the weather-station collection must be unique within the Weather Stations "
                       "folder.\n\n"};
    QTest::newRow("own name with a trailing blank") << "Collection #0 " << "Collection #0 " << QStringList{};
    QTest::newRow("a new name") << "Valley" << "Valley" << QStringList{};
}

void TestXWeatherStationItem::settingPaneRename()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QStringList, warnings);
    XWeatherStationItem* item = AddCollection(Ids(1, 3));
    QVERIFY(item);
    AddCollection(Ids(4, 5));
    XWeatherStationItem::TimeSeriesViewerFactory() = [&](QWidget* parent, XWeatherStationItem* it,
                                                         Qt::WindowFlags flags) {
        m_viewer = new FakeViewer(parent, it, flags);
        return m_viewer.data();
    };
    // The viewer is opened before the renaming, so that the test can see whether its title
    // follows.
    QMetaObject::invokeMethod(item, "DisplayTimeSeries");
    QVERIFY(m_viewer);
    auto* pane = qobject_cast<XWeatherStationSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 13);
    QSignalSpy renamed(pane, &XWeatherStationSettingTable::NameChanged);
    qmxtest::MessageCapture messages;
    // Setting the cell's text stands for typing it, and the pane reacts to the change. A refused
    // name is put back, so the cell, the data and the tree item must show the same name in every
    // row, and NameChanged comes only with an accepted one.
    pane->item(XWeatherStationSettingTable::NameRow, 1)->setText(typed);
    QCOMPARE(messages.Texts(), warnings);
    QCOMPARE(item->StationData()->name, name);
    QCOMPARE(item->text(0), name);
    QCOMPARE(pane->item(XWeatherStationSettingTable::NameRow, 1)->text(), name);
    QCOMPARE(renamed.size(), warnings.isEmpty() ? 1 : 0);
    // An accepted name gives a title such as "Time Series [Valley]"; a refused one leaves the
    // title that the viewer was opened with.
    QCOMPARE(m_viewer->windowTitle(), warnings.isEmpty() ? "Time Series [" + name + "]"
                                                         : QStringLiteral("Weather Time Series [Collection #0]"));
    // The viewer was not closed through its signal, so the test deletes it here, while the item
    // still exists. The guarded pointer turns null with it.
    delete m_viewer.data();
}

void TestXWeatherStationItem::settingPaneLegendAndSymbol()
{
    XWeatherStationItem* item = AddCollection(Ids(1, 3));
    QVERIFY(item);
    auto* pane = qobject_cast<XWeatherStationSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    const QStringList labels = {"General", "Name", "Label", "Display Label", "Opacity", "Layer", "On-map Legend",
                                "Visible", "Opacity", "Width", "Reset Legend", "Symbol", "Symbol Size"};
    for (int row = 0; row < labels.size(); ++row)
        QCOMPARE(pane->item(row, 0)->text(), labels[row]);
    ZWeatherStation* data = item->StationData();
    // The width from 0 keeps the size; from 20 it scales it.
    data->legend.width = 0;
    data->legend.size.x = 150;
    auto* width = qobject_cast<XSliderControl*>(pane->cellWidget(XWeatherStationSettingTable::LegendWidthRow, 1));
    QVERIFY(width);
    // A change counts once the slider is let go.
    width->setValue(40);
    // The signal is emitted by hand, as no mouse is involved. From a width of 0 there is no ratio
    // to scale by, so the size stays at 150; going from 40 to 20 then gives 150 × 20 / 40 = 75.
    width->sliderReleased();
    QCOMPARE(data->legend.size.x, 150.0);
    QCOMPARE(data->legend.width, 40);
    width->setValue(20);
    width->sliderReleased();
    QCOMPARE(data->legend.size.x, 75.0);
    // Reset: (6, 50), 200 × 200, width 20, opacity 85, with the sliders.
    data->legend.opacity = 30;
    qobject_cast<XPushButton*>(pane->cellWidget(XWeatherStationSettingTable::LegendResetRow, 1))->click();
    QCOMPARE(data->legend.position.x, 6.0);
    QCOMPARE(data->legend.position.y, 50.0);
    QCOMPARE(data->legend.size.x, 200.0);
    QCOMPARE(data->legend.size.y, 200.0);
    QCOMPARE(data->legend.width, 20);
    QCOMPARE(data->legend.opacity, 85.0);
    QCOMPARE(int(qobject_cast<XSliderControl*>(pane->cellWidget(XWeatherStationSettingTable::LegendOpacityRow, 1))
                     ->value()),
             85);
    QCOMPARE(int(width->value()), 20);
    // "XXL": squares 48 pixels wide.
    auto* size = qobject_cast<XComboBox*>(pane->cellWidget(XWeatherStationSettingTable::SymbolSizeRow, 1));
    QVERIFY(size);
    QCOMPARE(size->count(), 7);
    // The last of the seven sizes. The visual works with half the width, so 48 pixels become 24.
    size->setCurrentIndex(6);
    QCOMPARE(data->displayParameters.symbolSizeIndex, 6);
    QCOMPARE(item->StationVisual()->SymbolHalfWidth(), 24.0);
    // A collapsed group hides its rows.
    pane->CellClicked(XWeatherStationSettingTable::SymbolHeader, 0);
    QVERIFY(!data->symbolGroupOpen);
    QVERIFY(pane->isRowHidden(XWeatherStationSettingTable::SymbolSizeRow));
    pane->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/weatherstation_settings.png"));
}

void TestXWeatherStationItem::propertyPane_data()
{
    QTest::addColumn<int>("unitId");
    QTest::addColumn<int>("active");
    QTest::addColumn<QString>("agency");
    QTest::addColumn<QString>("elevation");
    QTest::addColumn<QString>("activeText");
    QTest::addColumn<QString>("agencyText");
    // The elevation of 123.4567 is shown rounded to three decimals and followed by its unit.
    QTest::newRow("feet") << 85 << 1 << "Water Agency" << "123.457 [ft]" << "yes" << "Water Agency";
    // Without a known unit the number is not shown at all, only "Unknown". An active state of 0
    // reads "no".
    QTest::newRow("no unit") << -999999 << 0 << "" << "Unknown" << "no" << "information not available";
    // An active state of -1 is neither yes nor no and reads as missing information, as an empty
    // agency does.
    QTest::newRow("not stated") << 85 << -1 << "" << "123.457 [ft]" << "information not available"
                                << "information not available";
}

void TestXWeatherStationItem::propertyPane()
{
    QFETCH(int, unitId);
    QFETCH(int, active);
    QFETCH(QString, agency);
    QFETCH(QString, elevation);
    QFETCH(QString, activeText);
    QFETCH(QString, agencyText);
    XWeatherStationItem* item = AddCollection(Ids(1, 3));
    QVERIFY(item);
    // A reference into the collection, so these changes are in the data before the pick and before
    // the pane reads the station.
    WeatherStationRecord& s = item->StationData()->stations["2"];
    s.ElevationUnitID = unitId;
    s.Elevation = 123.4567;
    s.ActiveState = active;
    s.OperatingAgency = agency;
    s.ConnectDate.clear();
    item->FeaturePicked(QStringLiteral("2"), -1);
    auto* pane = qobject_cast<XWeatherStationPropertytable*>(item->PropertyPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 15);
    QCOMPARE(pane->item(0, 0)->text(), QStringLiteral("General"));
    QCOMPARE(pane->item(3, 1)->text(), QStringLiteral("2"));
    QCOMPARE(pane->item(8, 1)->text(), QString::number(s.Latitude, 'f', 6));
    QCOMPARE(pane->item(10, 1)->text(), elevation);
    QCOMPARE(pane->item(11, 1)->text(), activeText);
    QCOMPARE(pane->item(12, 1)->text(), QStringLiteral("information not available"));
    QCOMPARE(pane->item(14, 1)->text(), agencyText);
    // A station the collection does not hold leaves the pane empty.
    pane->FillStation(999999);
    QCOMPARE(pane->rowCount(), 0);
}

void TestXWeatherStationItem::legendChildren()
{
    // Stations 1 .. 60 span several networks.
    XWeatherStationItem* item = AddCollection(Ids(1, 60));
    QVERIFY(item);
    ZWeatherStation* data = item->StationData();
    FitView(*data);
    item->Rebuild(true);
    QSet<int> networks;
    for (const WeatherStationRecord& st : qAsConst(data->stations))
        networks.insert(st.NetworkID);
    // The legend has one child for each network that occurs among the stations, not one for each
    // entry of the network list.
    QCOMPARE(item->childCount(), networks.size());
    QVERIFY(item->childCount() >= 2);
    auto* first = dynamic_cast<XWeatherStationSymbolCheckListItem*>(item->child(0));
    QVERIFY(first);
    // The position is an index into the network list, whose IDs and names run in parallel. It is
    // not the network's ID, nor the child's row in the tree.
    const int position = first->NetworkPosition();
    QCOMPARE(first->text(0), data->networkList.names.value(position));
    QCOMPARE(XWeatherStationSymbolCheckListItem::PicturePath(1), QStringLiteral(":/images/coop.png"));
    QCOMPARE(XWeatherStationSymbolCheckListItem::PicturePath(5), QStringLiteral(":/images/weatherstation.png"));
    // A missing resource gives a null pixmap, so this shows that the picture behind the path
    // exists.
    QVERIFY(!QPixmap(XWeatherStationSymbolCheckListItem::PicturePath(5)).isNull());
    std::unique_ptr<QMenu> menu(first->BuildContextMenu());
    QCOMPARE(Texts(menu->actions()), (QStringList{"Zoom to Group", "-", "Remove Group"}));

    XWeatherStationItem::TimeSeriesViewerFactory() = [&](QWidget* parent, XWeatherStationItem* it,
                                                         Qt::WindowFlags flags) {
        m_viewer = new FakeViewer(parent, it, flags);
        return m_viewer.data();
    };
    QMetaObject::invokeMethod(item, "DisplayTimeSeries");
    const int networkId = data->networkList.ids.at(position).toInt();
    QString member;
    for (auto it = data->stations.begin(); it != data->stations.end(); ++it)
        if (it->NetworkID == networkId && member.isEmpty())
            member = it.key();
    // Set directly, after the viewer was opened, so the viewer has not been told and does not list
    // the station. When it is listed further down, switching the network on must have put it
    // there.
    data->stations[member].Selected = true;
    // Off: hidden on the map, out of the viewer, still selected.
    first->setCheckState(0, Qt::Unchecked);
    first->SetVisible(false);
    QVERIFY(!data->displayParameters.LegendEntryVisible(position));
    QVERIFY(!item->StationVisual()->NetworkActor(position));
    QVERIFY(!data->stations[member].Shown);
    QVERIFY(data->stations[member].Selected);
    QVERIFY(m_viewer->calls.contains("RemoveStationsFromViewer " + member + " 0"));
    // With the network hidden there is nothing to zoom to, so that entry goes together with its
    // separator and only the removal is left.
    menu.reset(first->BuildContextMenu());
    QCOMPARE(Texts(menu->actions()), QStringList{"Remove Group"});
    // On again: back in the viewer and on the map.
    first->setCheckState(0, Qt::Checked);
    first->SetVisible(true);
    QVERIFY(m_viewer->listed.contains(member));
    QVERIFY(item->StationVisual()->NetworkActor(position));
    QVERIFY(data->stations[member].Shown);
    delete m_viewer.data();
}

void TestXWeatherStationItem::shapefileExport()
{
    XWeatherStationItem* item = AddCollection(Ids(1, 400));
    QVERIFY(item);
    ZWeatherStation* data = item->StationData();
    // A group at one place, fanned out around its pick.
    QStringList group;
    for (auto a = data->stations.cbegin(); a != data->stations.cend() && group.isEmpty(); ++a) {
        QStringList same;
        for (auto b = data->stations.cbegin(); b != data->stations.cend(); ++b)
            if (b->MapX == a->MapX && b->MapY == a->MapY)
                same << b.key();
        if (same.size() >= 2)
            group = same;
    }
    QVERIFY(!group.isEmpty());
    const WeatherStationRecord centre = data->stations[group.first()];
    m_canvas->ZoomToExtent(centre.MapX - 2000, centre.MapY - 2000, centre.MapX + 2000, centre.MapY + 2000, 1);
    XMapState::Get()->UpdateViewScale();
    // The pick spreads the group, so that the displayed and the real positions differ. Without
    // this the check of the exported points could not tell which of the two was written; the next
    // line makes sure of it.
    item->FeaturePicked(group.first(), -1);
    QVERIFY(data->stations[group.first()].DisplayX != centre.MapX);
    // Letters outside ASCII, given as UTF-8 bytes, show that names keep their encoding on the way
    // through the file.
    data->stations[group.first()].StationName = QString::fromUtf8("Caf\xc3\xa9 N\xc2\xba 1");
    // Only shown stations are expected in the file, so the count is taken after the zoom and the
    // pick, which can change what is shown.
    int shown = 0;
    for (const WeatherStationRecord& st : qAsConst(data->stations))
        shown += st.Shown ? 1 : 0;
    QVERIFY(shown >= group.size());

    QTemporaryDir dir;
    const QString projection = dir.filePath("mercator.prj");
    QFile prj(projection);
    QVERIFY(prj.open(QIODevice::WriteOnly));
    prj.write("PROJCS[\"test\"]");
    prj.close();
    // The name has a dot inside, so cutting it at the first dot would give north.prj and cutting
    // it at the last gives north.old.prj. The old file is put there to show that it is replaced.
    QFile old(dir.filePath("north.old.prj"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const QString path = dir.filePath("north.old.shp");
    QVERIFY(WeatherStationShapefileExport::Write(*data, path, QStringLiteral("Quillmere Explorer"), projection));
    // The projection file under the full base name, replacing the old one.
    QFile written(dir.filePath("north.old.prj"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("PROJCS[\"test\"]"));
    QVERIFY(!QFile::exists(dir.filePath("north.prj")));

    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    QVERIFY(ds);
    OGRLayer* layer = ds->GetLayer(0);
    QCOMPARE(QString::fromUtf8(layer->GetName()), QStringLiteral("north.old"));
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    // The attribute table of a shapefile allows field names of at most ten characters, which
    // explains the short forms; "Disconnect" just fits.
    const QStringList names = {"StationID", "Name",    "Network", "GlobalID", "WMOID",  "WBANID",
                               "NWSID",     "Latitude", "Longitude", "Elevation", "ElevUnit", "Active",
                               "Connect",   "Disconnect", "Agency", "County"};
    // A width of -1 marks a field whose width is not checked.
    const QList<int> widths = {10, 200, 50, 50, 5, 5, 5, -1, -1, -1, 10, -1, 10, 10, 200, 50};
    QCOMPARE(definition->GetFieldCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(QString::fromUtf8(definition->GetFieldDefn(i)->GetNameRef()), names[i]);
        if (widths[i] > 0)
            QCOMPARE(definition->GetFieldDefn(i)->GetWidth(), widths[i]);
    }
    QCOMPARE(int(layer->GetFeatureCount()), shown);
    int checked = 0;
    layer->ResetReading();
    // Each feature read belongs to the caller and is destroyed at the end of the loop body. A null
    // pointer marks the end of the layer.
    while (OGRFeature* feature = layer->GetNextFeature()) {
        const QString id = QString::fromUtf8(feature->GetFieldAsString(0));
        const WeatherStationRecord& st = data->stations[id];
        const OGRPoint* point = feature->GetGeometryRef()->toPoint();
        // Where the station is, not where the spread draws it.
        QCOMPARE(point->getX(), st.MapX);
        QCOMPARE(point->getY(), st.MapY);
        if (group.contains(id)) {
            // Counts the group's members found in the file, so that the last check shows that the
            // whole group was exported although its stations share one place.
            ++checked;
            if (id == group.first())
                QCOMPARE(QString::fromUtf8(feature->GetFieldAsString(1)), st.StationName);
        }
        OGRFeature::DestroyFeature(feature);
    }
    // The layer and its definition belong to the dataset and must not be used after this. The file
    // is closed before the temporary directory removes it.
    GDALClose(ds);
    QCOMPARE(checked, group.size());
}

// CanvasApplication is named here so that the surface format is ready before any window exists.
// The moc file is included below because this source file itself defines classes with Q_OBJECT.
QMX_TEST_MAIN_IMPL(TestXWeatherStationItem, CanvasApplication, true)
#include "tst_xweatherstationitem.moc"
