// The well collections in the object tree, against the local data service:
// the Wells folder's add, file import and restore, the collection's naming,
// its single-instance viewer windows and pick hand-over, visibility, time
// period changes, the menus of users with different rights, the document
// round trip, and the demo wells drawn on the canvas under Xvfb, with pixel
// checks and picks at known wells.
#include "layers/wells/vstation.h"
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationpropertytable.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "service/dataserviceclient.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"
#include "wellsfixture.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>

#include <vtkCellPicker.h>
#include <vtkPropCollection.h>
#include <vtkCoordinate.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <sqlite3.h>

#include <memory>

namespace {

class CanvasApplication : public QApplication
{
public:
    // The comma expression runs PrepareSurfaceFormat() and then yields argc, so the surface format
    // is prepared before the QApplication base is constructed. A call in the constructor's body
    // would come after the base and so too late for that order.
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// The tree's outside steps, written down.
class RecordingTreeState : public XTreeState
{
public:
    // Installs itself as the tree's state and keeps the one it replaces, which the destructor puts
    // back. Instances therefore have to go in the reverse order of their making, or an older state
    // would be put back over a newer one.
    RecordingTreeState() { m_previous = XTreeState::Install(this); }
    ~RecordingTreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    void UpdateReportActions() override { log << QStringLiteral("UpdateReportActions"); }
    bool IsBusy() const override { return busy; }
    // Messages and report updates share one list, so a test can compare the order of the two kinds
    // as well as their number.
    QStringList log;
    bool busy = false;

private:
    XTreeState* m_previous = nullptr;
};

// A viewer window as the viewer subsystems build them: it connects itself to
// the collection's pick signal and says when it closes.
class FakeViewer : public QDialog
{
    Q_OBJECT
public:
    // The connection is made while the window is being built, so a pick signalled right after the
    // factory returns already reaches it. The test of a viewer starting on the picked well depends
    // on that.
    FakeViewer(QWidget* parent, XStationItem* collection, Qt::WindowFlags flags) : QDialog(parent, flags)
    {
        connect(collection, &XStationItem::WellPickedSignal, this, &FakeViewer::WellPickedSlot);
    }
    // One entry for each recorded slot call, in order of arrival, with the arguments written into
    // the text where the slot has them. Picks are kept apart in their own list, so a pick never
    // disturbs a comparison of the calls.
    QStringList calls;
    QList<int> picks;

signals:
    // A test emits this itself to act out the closing of the window; nothing in this class emits
    // it.
    void dialogClosed();

public slots:
    void WellPickedSlot(int wellId, int callerId)
    {
        picks << wellId;
        Q_UNUSED(callerId)
    }
    // The type is local to this source and these slots are not virtual, so the collection can
    // reach them only through Qt's meta-object. Their names and parameter types are therefore part
    // of the contract: a renamed slot would no longer be called.
    void setPlotSize() { calls << QStringLiteral("setPlotSize"); }
    void TimePeriodChanged() { calls << QStringLiteral("TimePeriodChanged"); }
    void RefreshCharts() { calls << QStringLiteral("RefreshCharts"); }
    void InitializeCharts() { calls << QStringLiteral("InitializeCharts"); }
    void SetWell(QString id, bool flag) { calls << QStringLiteral("SetWell(%1,%2)").arg(id, flag ? "true" : "false"); }
    void SetCurrentWell(QString id, bool flag) { calls << QStringLiteral("SetCurrentWell(%1,%2)").arg(id, flag ? "true" : "false"); }
    void PopulateControlTable(QString id) { calls << QStringLiteral("PopulateControlTable(%1)").arg(id); }
    void RepaintDiagram() { calls << QStringLiteral("RepaintDiagram"); }
    // A fixed id that is not among the wells the tests put into a collection with viewers. When
    // "7" turns up in SetWell or SetCurrentWell, it was asked of the viewer and not taken from the
    // collection's data.
    QString CurrentWellID() { return QStringLiteral("7"); }
};

// Fills the viewer registry with factories for FakeViewer while it lives. The factories capture
// this object, so no viewer may be opened through them after it has gone; the destructor puts a
// default registry in place to rule that out.
struct Registration
{
    Registration()
    {
        // Every kind gets the same factory, so a test tells the windows apart by their titles or
        // by the order in which they were opened, not by type.
        for (int kind = 0; kind < XStationWindows::ViewerCount; ++kind)
            XStationWindows::Windows().viewers[kind] = [this](QWidget* parent, XStationItem* item,
                                                              Qt::WindowFlags flags) {
                ++made;
                auto* viewer = new FakeViewer(parent, item, flags);
                last = viewer;
                return viewer;
            };
    }
    ~Registration() { XStationWindows::Windows() = XStationWindows::Registry(); }
    // Counts constructions only. Showing a window again leaves it unchanged, which is how a test
    // sees that no second instance was made.
    int made = 0;
    // Follows the newest viewer and turns null when that one is deleted. A test that opens several
    // windows has to copy the pointer before it opens the next.
    QPointer<FakeViewer> last;
};

// Separators become "-", so comparing the list checks the grouping of a menu together with its
// entries and their order.
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Searches depth first and compares an entry's own text before entering its submenu, so the first
// match in menu order wins. The text must be equal, not merely contained: "Select Well" passes
// over the entry "Select". The result is null when nothing matches, and a caller that uses it
// directly relies on the entry being there.
QAction* Find(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = Find(a->menu(), text))
                return inner;
    }
    return nullptr;
}

} // namespace

// The service and its client live for the whole run, while the user, the program state, the tree
// state and the object tree are made anew for each test. init() builds them from the state upwards
// and cleanup() takes them down from the tree, so collections are destroyed while the states they
// may use still exist.
class TestXStationItem : public QObject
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
    void addRejectedOrEmpty();
    void importFromFile_data();
    void importFromFile();
    void viewersAreSingleInstance();
    void viewersFollowVisibility();
    void timePeriodReachesEveryCollection();
    void menusByRights_data();
    void menusByRights();
    void treeAndSelectionMenus();
    void folderMenu();
    void propertyPaneShowsPickedWell();
    void documentRoundTrip();
    void folderStateFollowsTheDocument();
    void demoWellsOnTheCanvas();

private:
    XStationItem* AddCollection(const QStringList& ids);
    void SignIn(int user);

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<ServiceUser> m_user;
    std::unique_ptr<wellstest::State> m_state;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
    // Points into the tree owned by m_list, so it is valid only between init() and the reset of
    // the list in cleanup().
    XStationFolder* m_folder = nullptr;
    // The wells open to the user signed in last. Tests take their ids or their expected results
    // from it, so it has to be refreshed with each change of user.
    QList<int> m_accessible;
};

void TestXStationItem::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    // The demo user, an analyst, holds well attributes (11) and the
    // multivariate chart (21); the administrator gets the first, the viewer
    // the second.
    sqlite3* db = nullptr;
    // Writes to the service's own database file, past the service. It is done before the first
    // sign-in, because SignIn() reads the rights from there.
    QCOMPARE(sqlite3_open(m_server->DatabasePath().toUtf8().constData(), &db), SQLITE_OK);
    // The service's workers hold the database now and then.
    sqlite3_busy_timeout(db, 60000);
    char* error = nullptr;
    // The pairs are user and right: user 1 gains 11 and user 3 gains 21. The rows of
    // menusByRights_data() depend on them, with user 1 seeing only the attributes entry and user 3
    // only the multivariate chart.
    const int rc = sqlite3_exec(db, "INSERT INTO UserInRole (UserID, UserRoleID) VALUES (1, 11), (3, 21)",
                                nullptr, nullptr, &error);
    // SQLite allocates the message, so it is copied before it is freed. The result is checked only
    // after the connection is closed, because a failed QVERIFY2 returns from the function at once
    // and would leave the connection open.
    const QString why = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(why));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    XStationFolder::Register();
}

// Makes the given user the current one for the service and for the program's state. It needs
// m_client and m_state, and may be called again within a test: init() signs in user 1 and
// menusByRights() then switches to the user of its row.
void TestXStationItem::SignIn(int user)
{
    // The old user is destroyed before the new one is made. With the assignment alone the new one
    // would be constructed first, and the old one's destructor would run after it.
    m_user.reset();
    m_user = std::make_unique<ServiceUser>(m_client.get(), user);
    m_state->userID = user;
    m_state->organizationID = user == 3 ? 2 : 1;
    // The rights are appended below, so without this a second sign-in would keep the first user's:
    // the viewer would still hold the administrator's 11 and be offered the attributes.
    m_state->rights.clear();
    // The rights as the program reads them at sign-in.
    for (const QString& role : m_state->Content(
             QStringLiteral("select userroleid from userInRole where userid = ") + QString::number(user), 1, true))
        m_state->rights << role.trimmed().toInt();
    // Asked for once the new user, organization and rights are in place, then given to the state
    // too, so the program and the tests' expectations work from the same list.
    m_accessible = GetAccessibleWellIds();
    m_state->accessibleWellIds = m_accessible;
}

// The state comes first because SignIn() writes into it, and the recording tree state is installed
// before the object tree is built.
void TestXStationItem::init()
{
    m_state = std::make_unique<wellstest::State>();
    m_tree = std::make_unique<RecordingTreeState>();
    SignIn(1);
    m_list = std::make_unique<XObjectList>();
    m_folder = qobject_cast<XStationFolder*>(m_list->Folder(XObjectList::StationFolderRow));
    QVERIFY(m_folder);
    // Collections are added under a checked folder; addMakesNumberedCollections() expects a new
    // one to be checked and on the map from the start.
    m_folder->CheckWithAncestors(true);
}

void TestXStationItem::cleanup()
{
    // The hooks outlive a test, so one left in place would answer the dialogs of the next test
    // with the wells of this one.
    XStationFolder::ImportDialogHook() = nullptr;
    XStationFolder::FileImportHook() = nullptr;
    // Deletes the folder and its collections first, while the tree state, the user and the program
    // state are still there for their destructors.
    m_list.reset();
    m_folder = nullptr;
    m_tree.reset();
    m_user.reset();
    m_state.reset();
    // The map state is shared by all tests. A pick left in it would name a visual that has just
    // been deleted, and would hand a well to the first viewer of a later test, which expects none.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
    qmxtest::DisarmWhenShown();
}

void TestXStationItem::cleanupTestCase()
{
    // The client was built on the server's endpoint, so it goes before the server.
    m_client.reset();
    m_server.reset();
}

// Adds a collection the way the user does, with the import dialog replaced by a hook that accepts
// the given ids at once. Returns null when the folder made no collection, for instance because
// none of the wells could be loaded. The hook stays installed until it is replaced or cleanup()
// clears it.
XStationItem* TestXStationItem::AddCollection(const QStringList& ids)
{
    // The ids are captured by value because the hook outlives this call.
    XStationFolder::ImportDialogHook() = [ids](ZStationData*, QStringList* chosen) {
        *chosen = ids;
        return true;
    };
    const int before = m_folder->Collections().size();
    m_folder->AddXItem();
    const QList<XStationItem*> items = m_folder->Collections();
    // Success is read from the number of collections, since AddXItem() is not asked for a result.
    // Taking the last one relies on new collections being put at the end.
    return items.size() > before ? items.last() : nullptr;
}

void TestXStationItem::uniqueNames_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("name");
    QTest::newRow("first of an empty folder") << QStringList{"Selected Wells"} << "Well Collection #1";
    QTest::newRow("third after 1 and 2")
        << QStringList{"Well Collection #1", "Well Collection #2", "Selected Wells"} << "Well Collection #3";
    // Two numbered names are present, so counting them would lead to 3; as that is taken, the
    // result has to move on to 4.
    QTest::newRow("third when 3 is taken")
        << QStringList{"Well Collection #3", "Well Collection #2", "Selected Wells"} << "Well Collection #4";
    // Number 1 is free and only one numbered name is present, yet 3 is expected and neither 1 nor
    // 2.
    QTest::newRow("gaps are not filled")
        << QStringList{"Well Collection #2", "Selected Wells"} << "Well Collection #3";
}

void TestXStationItem::uniqueNames()
{
    QFETCH(QStringList, children);
    QTEST(XStationItem::UniqueName(children, QStringLiteral("Well Collection")), "name");
}

void TestXStationItem::addMakesNumberedCollections()
{
    const QStringList ids{"1", "2", "3", "4", "5"};
    XStationItem* first = AddCollection(ids);
    QVERIFY(first);
    QCOMPARE(first->text(0), QStringLiteral("Well Collection #1"));
    QCOMPARE(first->StationData()->name, QStringLiteral("Well Collection #1"));
    QVERIFY(first->IsValid());
    QCOMPARE(first->TypeId(), 108);
    QVERIFY(first->IsChecked());
    QCOMPARE(m_list->currentItem(), static_cast<QTreeWidgetItem*>(first));
    QVERIFY(m_folder->isExpanded());
    QVERIFY(m_state->WellsFolderExpanded());
    QVERIFY(m_state->WellsFolderChecked());
    // The recorder is new for each test, so this is everything the first add left behind: the
    // report actions are updated before the log line is written.
    QCOMPARE(m_tree->log, (QStringList{"UpdateReportActions", "XStationFolder::AddXItem"}));
    // Exactly the accessible wells of those asked for.
    QStringList expected;
    for (const QString& id : ids)
        if (m_accessible.contains(id.toInt()))
            expected << id;
    QVERIFY(!expected.isEmpty());
    // The map returns its keys in string order, which for these single digits is also the order of
    // ids. With a "10" among them the two would differ, as it sorts before "2".
    QCOMPARE(first->StationData()->wellDataMap.keys(), expected);
    QVERIFY(first->StationData()->addedToMap);
    QVERIFY(qobject_cast<XStationPropertyTable*>(first->PropertyPane()));

    XStationItem* second = AddCollection(ids);
    QCOMPARE(second->text(0), QStringLiteral("Well Collection #2"));
    // The folder now holds #3 and #2, the same case as in uniqueNames_data() but reached by
    // renaming an item in the tree.
    first->setText(0, QStringLiteral("Well Collection #3"));
    XStationItem* fourth = AddCollection(ids);
    QCOMPARE(fourth->text(0), QStringLiteral("Well Collection #4"));
}

// Three ways to end without a collection: the dialog is cancelled, it is accepted without wells,
// or the wells asked for do not exist. None of them may leave a tree item, a message or a log
// entry.
void TestXStationItem::addRejectedOrEmpty()
{
    qmxtest::MessageCapture messages;
    XStationFolder::ImportDialogHook() = [](ZStationData*, QStringList*) { return false; };
    m_folder->AddXItem();
    QVERIFY(m_folder->Collections().isEmpty());
    XStationFolder::ImportDialogHook() = [](ZStationData*, QStringList*) { return true; };
    m_folder->AddXItem();
    QVERIFY(m_folder->Collections().isEmpty());
    // Wells that do not exist load nothing: no collection, no message.
    QVERIFY(!AddCollection({"999999"}));
    QCOMPARE(m_folder->childCount(), 0);
    QVERIFY(messages.Messages().isEmpty());
    QVERIFY(m_tree->log.isEmpty());
}

void TestXStationItem::importFromFile_data()
{
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("collections");
    // Five strings, of which " " and "" are blank, leave three ids. The "3 " with its trailing
    // space counts as a well as well, so the message says 3.
    QTest::newRow("three ids among blanks") << QStringList{" ", "1", "", "2", "3 "} << "3 wells have been imported.\n"
                                            << 1;
    // The hook reports a file that was read, so the user is told that it held no wells. An empty
    // list gives the same message; only a failed read stays silent.
    QTest::newRow("all blank") << QStringList{" ", "\t", ""}
                               << "Could not import any well from the selected file. \nPlease check the file and "
                                  "make sure that the correct file type is selected in the Import Wells dialog box.\n"
                               << 0;
    QTest::newRow("nothing read") << QStringList{}
                                  << "Could not import any well from the selected file. \nPlease check the file and "
                                     "make sure that the correct file type is selected in the Import Wells dialog "
                                     "box.\n"
                                  << 0;
}

void TestXStationItem::importFromFile()
{
    QFETCH(QStringList, read);
    QFETCH(QString, message);
    QFETCH(int, collections);
    qmxtest::MessageCapture messages;
    // The return value says whether a file was read, and the list holds what was found in it. The
    // two are separate: true with an empty list is a case of its own.
    XStationFolder::FileImportHook() = [read](ZStationData*, QStringList* ids) {
        *ids = read;
        return true;
    };
    m_folder->importWellsFromFile();
    QCOMPARE(messages.Texts(), QStringList{message});
    QCOMPARE(m_folder->Collections().size(), collections);
    // Here the log line comes before the report update, the reverse of AddXItem(). It is compared
    // only for rows that make a collection.
    if (collections)
        QCOMPARE(m_tree->log, (QStringList{"XStationFolder::importWellsFromFile", "UpdateReportActions"}));
    // A file that could not be read shows nothing.
    messages.Clear();
    XStationFolder::FileImportHook() = [](ZStationData*, QStringList*) { return false; };
    m_folder->importWellsFromFile();
    QVERIFY(messages.Messages().isEmpty());
}

void TestXStationItem::viewersAreSingleInstance()
{
    Registration windows;
    XStationItem* item = AddCollection({"1", "2", "3"});
    QVERIFY(item);
    // Adding the collection wrote entries of its own; only those of the viewer commands are to be
    // compared below.
    m_tree->log.clear();
    item->DisplayWaterLevel();
    QPointer<FakeViewer> first = windows.last;
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QStringLiteral("Groundwater Level Time Series [Well Collection #1]"));
    QVERIFY(first->isVisible());
    // No pick yet: the new viewer gets none.
    QVERIFY(first->picks.isEmpty());
    // The second request has to find the open window: the count of made viewers stays at 1, while
    // setPlotSize and the log entry come once per request.
    item->DisplayWaterLevel();
    QCOMPARE(windows.made, 1);
    QCOMPARE(first->calls, (QStringList{"setPlotSize", "setPlotSize"}));
    QCOMPARE(m_tree->log, (QStringList{"XStationItem::DisplayWaterLevel", "XStationItem::DisplayWaterLevel"}));
    QCOMPARE(item->ViewerWindow(XStationWindows::WaterLevelViewer), static_cast<QWidget*>(first.data()));

    // Closing it (the close slot runs once per connection made) and asking
    // again makes a fresh one, which starts on the picked well.
    emit first->dialogClosed();
    // The collection has to forget the window as soon as it says it has closed, so that the next
    // request does not bring back a window on its way out.
    QVERIFY(!item->ViewerWindow(XStationWindows::WaterLevelViewer));
    // The window object itself may be deleted later than that, so the check keeps the event loop
    // running until the guarded pointer turns null.
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 10000);
    // Sets the pick in the shared map state without a click on the map. It has to be there before
    // the viewer opens, because the hand-over happens at opening.
    XMapState::Get()->pickedFeatureID = QStringLiteral("2");
    // Has to listen before the viewer opens, or the one signal sent at opening would be missed.
    QSignalSpy points(item, &XObjectItem::PointPickedSignal);
    item->DisplayWaterLevel();
    QCOMPARE(windows.made, 2);
    QCOMPARE(windows.last->picks, QList<int>{2});
    QCOMPARE(points.count(), 1);

    // The chart window is made, shown and initialised once; the cross
    // section logs before it opens.
    m_tree->log.clear();
    item->DisplayCharts();
    QPointer<FakeViewer> charts = windows.last;
    // The exact list also shows that the chart window gets no setPlotSize, unlike the time series
    // window.
    QCOMPARE(charts->calls, QStringList{"InitializeCharts"});
    QCOMPARE(charts->picks, QList<int>{2});
    item->DisplayCrossSection();
    QCOMPARE(charts->windowTitle(), QStringLiteral("Groundwater Multivariate Chart [Well Collection #1]"));
    QCOMPARE(windows.last->windowTitle(), QStringLiteral("Cross Sections [Well Collection #1]"));
    QCOMPARE(m_tree->log, (QStringList{"XStationItem::DisplayCharts", "XStationItem::DisplayCrossSection"}));

    // Deleting the collection closes its windows.
    QPointer<FakeViewer> level = qobject_cast<FakeViewer*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    // Deleting a tree item takes it out of its parent, so the list does not delete it a second
    // time in cleanup().
    delete item;
    // No events are processed between the deletion and this check, so the windows have to be
    // destroyed along with the collection and not by a deferred delete.
    QVERIFY(level.isNull());
    QVERIFY(charts.isNull());
}

void TestXStationItem::viewersFollowVisibility()
{
    Registration windows;
    XStationItem* item = AddCollection({"1", "2"});
    QVERIFY(item);
    item->DisplayWaterQuality();
    QPointer<FakeViewer> quality = windows.last;
    QVERIFY(quality->isVisible());
    // Hiding the collection hides its window but does not destroy it: the same pointer is seen
    // visible again once the collection is checked.
    item->SetChecked(false, true);
    QVERIFY(!quality->isVisible());
    QVERIFY(!item->StationData()->addedToMap);
    QVERIFY(!item->StationData()->switchedOn);
    item->SetChecked(true, true);
    QVERIFY(quality->isVisible());
    QVERIFY(item->StationData()->addedToMap);
    // Production and efficiency viewers open through their commands only.
    item->DisplayWaterProduction();
    QCOMPARE(windows.last->windowTitle(), QStringLiteral("Groundwater Production Time Series [Well Collection #1]"));
    item->DisplayWellEfficiency();
    QCOMPARE(windows.last->windowTitle(), QStringLiteral("Well Efficiency Time Series [Well Collection #1]"));
}

void TestXStationItem::timePeriodReachesEveryCollection()
{
    Registration windows;
    XStationItem* item = AddCollection({"1", "2"});
    QVERIFY(item);
    item->DisplayWaterLevel();
    QPointer<FakeViewer> level = windows.last;
    item->DisplaySwPiperDiagram();
    QPointer<FakeViewer> single = windows.last;
    item->DisplayMwPiperDiagram();
    QPointer<FakeViewer> multiple = windows.last;
    item->DisplayCharts();
    QPointer<FakeViewer> charts = windows.last;
    // Opening the windows already made calls on them, such as InitializeCharts; they are dropped
    // so that only those of the period change remain.
    for (FakeViewer* v : {level.data(), single.data(), multiple.data(), charts.data()})
        v->calls.clear();

    // A hidden collection still passes the new period on, so its viewers hold the right data when
    // they come back. What it leaves out is the repainting of the two Piper diagrams, as the
    // comparison with the checked case below shows.
    item->SetChecked(false, true);
    m_folder->TimePeriodChanged(3);
    QCOMPARE(level->calls, QStringList{"TimePeriodChanged"});
    QCOMPARE(charts->calls, QStringList{"RefreshCharts"});
    QCOMPARE(single->calls, (QStringList{"SetWell(7,true)", "PopulateControlTable(7)"}));
    QCOMPARE(multiple->calls, QStringList{"SetCurrentWell(7,true)"});

    item->SetChecked(true, true);
    single->calls.clear();
    multiple->calls.clear();
    m_folder->TimePeriodChanged(4);
    // The repaint comes last, after the well and its table have been set for the new period, so
    // the diagram is drawn from the new data.
    QCOMPARE(single->calls, (QStringList{"SetWell(7,true)", "PopulateControlTable(7)", "RepaintDiagram"}));
    QCOMPARE(multiple->calls, (QStringList{"SetCurrentWell(7,true)", "RepaintDiagram"}));
}

void TestXStationItem::menusByRights_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<bool>("attributes");
    QTest::addColumn<bool>("multivariate");
    QTest::newRow("demo user, an analyst, with rights 11 and 21") << 2 << true << true;
    QTest::newRow("administrator with right 11 only") << 1 << true << false;
    QTest::newRow("viewer with right 21") << 3 << false << true;
}

void TestXStationItem::menusByRights()
{
    QFETCH(int, user);
    QFETCH(bool, attributes);
    QFETCH(bool, multivariate);
    SignIn(user);
    XStationItem* item = nullptr;
    // Tries the user's first 40 wells one at a time, as a single id need not give a collection,
    // and stops at the first that does. A collection of one well is enough for the menu.
    for (int id : m_accessible.mid(0, 40)) {
        item = item ? item : AddCollection({QString::number(id)});
        if (item)
            break;
    }
    QVERIFY(item);
    const QString well = item->StationData()->wellDataMap.firstKey();
    std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(well));
    QVERIFY(menu);
    QCOMPARE(item->ContextWellID(), well);
    QStringList top{"Select", "Deselect", "Remove", "-"};
    if (attributes)
        top << "Attributes";
    top << "Photos/Images" << "All Documents" << "Cross Sections" << "Piper Diagram" << "Time Series" << "Export";
    QCOMPARE(Texts(menu->actions()), top);
    QMenu* series = Find(menu.get(), QStringLiteral("Time Series"))->menu();
    QStringList seriesEntries{"Groundwater Level", "GW Quality/Subsurface Parameter"};
    // The separator belongs to the chart entry: without the right both are missing, so the submenu
    // does not end in a bare line.
    if (multivariate)
        seriesEntries << "-" << "Multivariate Chart";
    QCOMPARE(Texts(series->actions()), seriesEntries);
    // A QMenu does not show the tooltips of its actions unless told to, so the text checked next
    // would otherwise never be seen.
    QVERIFY(series->toolTipsVisible());
    QCOMPARE(series->actions().at(1)->toolTip(),
             QStringLiteral("Display time-series of groundwater quality data or\nsubsurface parameters"));
    // The production and efficiency viewers are offered nowhere.
    QVERIFY(!Find(menu.get(), QStringLiteral("Groundwater Production")));
    QVERIFY(!Find(menu.get(), QStringLiteral("Well Efficiency")));
    QCOMPARE(Texts(Find(menu.get(), QStringLiteral("Export"))->menu()->actions()),
             (QStringList{"Groundwater Level", "GW Quality/Subsurface Parameter", "Well Data"}));
    // A blank id gives no menu.
    QVERIFY(!item->BuildFeatureMenu(QStringLiteral("  ")));
}

void TestXStationItem::treeAndSelectionMenus()
{
    XStationItem* first = AddCollection({"1", "2", "3"});
    XStationItem* second = AddCollection({"1", "2", "3"});
    QVERIFY(first && second);
    ZStationData* data = first->StationData();
    const QString selected = data->wellDataMap.firstKey();
    // Set straight in the data, before the menus are built: each menu reads the selection when it
    // is made and does not follow later changes.
    data->wellDataMap[selected].IsSelected = true;

    std::unique_ptr<QMenu> tree(first->BuildContextMenu());
    QCOMPARE(Texts(tree->actions()),
             (QStringList{"Show All Items", "Hide All Items", "-", "Open Attribute Table", "Export Well Data",
                          "Export Baselines to Shapefile", "Export Wells to Shapefile", "-", "Zoom to All Wells",
                          "Zoom to Selected Wells", "-", "Modify...", "-", "Remove Item", "-", "Move Down"}));
    QVERIFY(!Find(tree.get(), QStringLiteral("Export Baselines to Shapefile"))->isEnabled());
    QVERIFY(Find(tree.get(), QStringLiteral("Zoom to Selected Wells"))->isEnabled());
    // With two collections the first can only move down and the last only up; the entry that does
    // not apply is left out, not greyed.
    std::unique_ptr<QMenu> last(second->BuildContextMenu());
    QVERIFY(Find(last.get(), QStringLiteral("Move Up")));
    QVERIFY(!Find(last.get(), QStringLiteral("Move Down")));
    // The selection belongs to one collection. The same wells are in both, but the well selected
    // in the first does not count in the second.
    QVERIFY(!Find(last.get(), QStringLiteral("Zoom to Selected Wells"))->isEnabled());

    std::unique_ptr<QMenu> well(first->BuildFeatureMenu(selected));
    QVERIFY(!Find(well.get(), QStringLiteral("Select Well"))->isEnabled());
    QVERIFY(Find(well.get(), QStringLiteral("Deselect Well"))->isEnabled());
    QCOMPARE(Find(well.get(), QStringLiteral("Select Well"))->shortcut(), QKeySequence(QStringLiteral("S")));
    QVERIFY(Find(well.get(), QStringLiteral("Remove Selected Wells from Display"))->isEnabled());
    // The photos and documents entries follow the counts of the well's
    // record: the demo's well 1 has both, well 2 neither.
    QCOMPARE(selected, QStringLiteral("1"));
    QVERIFY(data->wellDataMap[selected].FurtherInteger1 > 0);
    QVERIFY(data->wellDataMap[selected].FurtherInteger2 > data->wellDataMap[selected].FurtherInteger1);
    QVERIFY(Find(well.get(), QStringLiteral("Photos/Images"))->isEnabled());
    QVERIFY(Find(well.get(), QStringLiteral("All Documents"))->isEnabled());
    std::unique_ptr<QMenu> plain(first->BuildFeatureMenu(QStringLiteral("2")));
    QCOMPARE(data->wellDataMap[QStringLiteral("2")].FurtherInteger2, 0);
    QVERIFY(!Find(plain.get(), QStringLiteral("Photos/Images"))->isEnabled());
    QVERIFY(!Find(plain.get(), QStringLiteral("All Documents"))->isEnabled());

    std::unique_ptr<QMenu> selection(first->BuildSelectionMenu());
    QCOMPARE(Texts(selection->actions()),
             (QStringList{"Select Wells within Radius", "Select All Wells", "Deselect All Wells", "-",
                          "Remove Selected Wells from Display", "Remove Unselected Wells from Display"}));
    QVERIFY(Find(selection.get(), QStringLiteral("Deselect All Wells"))->isEnabled());

    // Without shown wells: no selection menu, no zooming to them.
    for (WellData& w : data->wellDataMap)
        w.IsShown = false;
    // No menu at all is returned here, not one with its entries disabled, so a caller has to be
    // ready for null.
    QVERIFY(!first->BuildSelectionMenu());
    std::unique_ptr<QMenu> empty(first->BuildContextMenu());
    QVERIFY(!Find(empty.get(), QStringLiteral("Zoom to All Wells"))->isEnabled());
    // Hidden, the collection opens no attribute table.
    second->SetChecked(false, true);
    std::unique_ptr<QMenu> hidden(second->BuildContextMenu());
    QVERIFY(!Find(hidden.get(), QStringLiteral("Open Attribute Table"))->isEnabled());
}

void TestXStationItem::folderMenu()
{
    std::unique_ptr<QMenu> empty(m_folder->BuildContextMenu());
    QCOMPARE(Texts(empty->actions()), (QStringList{"Add...", "-", "Import from File..."}));
    QVERIFY(AddCollection({"1"}));
    std::unique_ptr<QMenu> full(m_folder->BuildContextMenu());
    QCOMPARE(Texts(full->actions()), (QStringList{"Add...", "-", "Import from File...", "-", "Show All Items",
                                                  "Hide All Items", "-", "Remove All Items"}));
    // The flag is read while a menu is being built, so a new one is needed to see its effect.
    // Removing everything is then left out altogether.
    m_tree->busy = true;
    std::unique_ptr<QMenu> busy(m_folder->BuildContextMenu());
    QVERIFY(!Find(busy.get(), QStringLiteral("Remove All Items")));
    QCOMPARE(m_folder->TypeId(), 3003);
    // The key heads a collection's record in a document, and addObject() takes it to find the
    // folder that reads the rest, as in documentRoundTrip(). Changing it would cut off saved
    // documents.
    QCOMPARE(m_folder->Key(), QStringLiteral("Well"));
}

void TestXStationItem::propertyPaneShowsPickedWell()
{
    XStationItem* item = AddCollection({"1", "2", "25"});
    QVERIFY(item);
    auto* pane = qobject_cast<XStationPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    const QString id = item->StationData()->wellDataMap.firstKey();
    item->StationVisual()->ShowFeatureProperties(id);
    // Column 0 holds the labels and column 1 the values. The row numbers here and below are fixed
    // positions, so a row inserted into the pane shifts them.
    QCOMPARE(pane->item(1, 1)->text(), id);
    const WellData& w = item->StationData()->wellDataMap.value(id);
    QCOMPARE(pane->item(3, 1)->text(), w.Name);
    // The pane shows the status by its looked-up name, while the well's record holds only the id.
    QCOMPARE(pane->item(5, 1)->text(), ZStationData::GetWellLookupName(w.StatusID, 0));
    QVERIFY(pane->item(10, 1)->text().endsWith(QStringLiteral(" [ft]")));
    // A well that has gone empties the values and keeps the labels.
    pane->ShowFeature(QStringLiteral("424242"));
    QCOMPARE(pane->item(1, 1)->text(), QString());
    QCOMPARE(pane->item(1, 0)->text(), QStringLiteral("ID"));
}

void TestXStationItem::documentRoundTrip()
{
    XStationItem* item = AddCollection({"1", "2", "3", "4", "5", "6"});
    QVERIFY(item);
    ZStationData* data = item->StationData();
    data->legendField = 1;
    data->labelField = 2;
    data->labelDisplay = 2;
    data->labelSize = 3;
    data->drawOrder = 420;
    data->opacity = 60;
    data->wellDataSectionOpen = false;
    const QString first = data->wellDataMap.firstKey();
    data->wellDataMap[first].IsSelected = true;
    data->wellDataMap[first].WaterLevelStyle.lineColor = QColor(1, 2, 3);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The encoding of types such as QString and QColor depends on the stream's version, so the
        // readers below have to set the same one before their first read.
        out.setVersion(12);
        data->Write(out);
    }
    // The keys and the bytes are taken before the collection is deleted, as its data is not to be
    // touched after that.
    const QStringList keys = data->wellDataMap.keys();
    delete item;

    // Read into a collapsed folder: the restored collection does not become
    // the current item.
    m_folder->setExpanded(false);
    m_list->setCurrentItem(nullptr);
    QDataStream in(bytes);
    in.setVersion(12);
    QString key;
    in >> key;
    // Reading the key moves the stream on to the collection's own data, which is where addObject()
    // expects it to stand.
    QCOMPARE(key, QStringLiteral("Well"));
    m_list->addObject(key, in);
    const QList<XStationItem*> restored = m_folder->Collections();
    QCOMPARE(restored.size(), 1);
    QVERIFY(m_list->currentItem() != static_cast<QTreeWidgetItem*>(restored.first()));
    ZStationData* back = restored.first()->StationData();
    QCOMPARE(restored.first()->text(0), QStringLiteral("Well Collection #1"));
    QCOMPARE(back->wellDataMap.keys(), keys);
    QCOMPARE(back->legendField, 1);
    QCOMPARE(back->labelField, 2);
    QCOMPARE(back->labelDisplay, 2);
    QCOMPARE(back->labelSize, 3);
    QCOMPARE(back->drawOrder, 420);
    QCOMPARE(back->opacity, 60.0);
    QVERIFY(!back->wellDataSectionOpen);
    QVERIFY(back->wellDataMap.value(first).IsSelected);
    QCOMPARE(back->wellDataMap.value(first).WaterLevelStyle.lineColor, QColor(1, 2, 3));
    QCOMPARE(restored.first()->ObjectId(), back->guid);
    QVERIFY(restored.first()->IsValid());
    // The visual has to draw from the very object that was read, not from another one made earlier
    // for the item; the pointers are compared for that reason.
    QCOMPARE(restored.first()->StationVisual()->StationData(), back);
    QVERIFY(restored.first()->IsChecked());
    QVERIFY(back->switchedOn);

    // A record cut short makes no collection.
    QDataStream cut(bytes.left(bytes.size() / 2));
    cut.setVersion(12);
    // The key stands at the very start and survives the cut, so the folder is found and the
    // reading runs out of bytes only within the record.
    cut >> key;
    m_folder->setExpanded(true);
    m_list->addObject(key, cut);
    // Still the one collection restored before: nothing half read is left in the folder.
    QCOMPARE(m_folder->Collections().size(), 1);
}

void TestXStationItem::folderStateFollowsTheDocument()
{
    QVERIFY(AddCollection({"1"}));
    m_state->WellsFolderExpanded() = false;
    m_state->WellsFolderChecked() = false;
    // Carries the document's two flags over to the folder. Unchecking the folder also takes its
    // collections off the map, and checking it puts them back.
    m_folder->RestoreState();
    QVERIFY(!m_folder->isExpanded());
    QVERIFY(!m_folder->IsChecked());
    QVERIFY(!m_folder->Collections().first()->StationData()->addedToMap);
    m_state->WellsFolderExpanded() = true;
    m_state->WellsFolderChecked() = true;
    m_folder->RestoreState();
    QVERIFY(m_folder->isExpanded());
    QVERIFY(m_folder->IsChecked());
    QVERIFY(m_folder->Collections().first()->StationData()->addedToMap);
    // The user's clicks are remembered for the next save.
    m_folder->setExpanded(false);
    // The other direction: a change made in the tree is written to the flags at once, without a
    // call to save it.
    QVERIFY(!m_state->WellsFolderExpanded());
}

void TestXStationItem::demoWellsOnTheCanvas()
{
    XCanvas3D canvas;
    canvas.resize(640, 480);
    canvas.show();
    // The window has to be on the screen before anything is rendered, or there would be no picture
    // to grab.
    QVERIFY(QTest::qWaitForWindowExposed(&canvas, 30000));
    canvas.GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();

    QStringList ids;
    for (int id : m_accessible.mid(0, 150))
        ids << QString::number(id);
    XStationItem* item = AddCollection(ids);
    QVERIFY(item);
    ZStationData* data = item->StationData();
    // The limits start inverted, so the first well replaces all four. This needs at least one
    // well, which a collection that was made has.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const WellData& w : qAsConst(data->wellDataMap)) {
        x0 = std::min(x0, w.PickX);
        y0 = std::min(y0, w.PickY);
        x1 = std::max(x1, w.PickX);
        y1 = std::max(y1, w.PickY);
    }
    canvas.ZoomToExtent(x0, y0, x1, y1, 1);
    // The scale is taken after the zoom and before the rebuild, because what the visual draws
    // depends on the scale it finds. Rebuilding first would use the one from before the zoom.
    XMapState::Get()->UpdateViewScale();
    item->Rebuild(true);
    const QImage image = canvas.GrabImage();
    QVERIFY(!image.isNull());
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/wells_demo.png"));

    // Wells with no other well within 24 pixels: their symbol colour shows
    // at their centre, and a pick there names them.
    vtkRenderer* renderer = canvas.GetRenderer();
    const double z = item->StationVisual()->Depth();
    struct Spot
    {
        QString id;
        QPointF at;
    };
    QList<Spot> spots;
    for (auto it = data->wellDataMap.cbegin(); it != data->wellDataMap.cend(); ++it) {
        vtkNew<vtkCoordinate> c;
        c->SetCoordinateSystemToWorld();
        c->SetValue(it->PickX, it->PickY, z);
        // The returned pointer leads into the coordinate object, so the two values are copied into
        // the list before that object goes at the end of the turn.
        const double* d = c->GetComputedDoubleDisplayValue(renderer);
        spots.append({it.key(), QPointF(d[0], d[1])});
    }
    // Display positions are in the render window's pixels, which need not match those of the
    // grabbed image. Both sizes are kept so one can be scaled to the other; the image's size
    // stands in while the window reports a width of 0.
    const QSize size = canvas.GetRenderWindow()->GetSize()[0] ? QSize(canvas.GetRenderWindow()->GetSize()[0],
                                                                      canvas.GetRenderWindow()->GetSize()[1])
                                                              : image.size();
    int checked = 0;
    for (const Spot& s : qAsConst(spots)) {
        // Keeps 20 pixels away from the edges so that the whole neighbourhood is in view. Wells
        // are told apart by id, not by place: two at the same spot are 0 pixels apart, so neither
        // counts as alone.
        bool alone = s.at.x() > 20 && s.at.y() > 20 && s.at.x() < size.width() - 20 && s.at.y() < size.height() - 20;
        for (const Spot& o : qAsConst(spots))
            if (o.id != s.id && QLineF(o.at, s.at).length() < 24)
                alone = false;
        if (!alone)
            continue;
        const WellData& w = data->wellDataMap.value(s.id);
        // The corner pixel stands for the whole symbol, which works for pictures filled with one
        // colour. A round symbol would have its background there.
        const QColor symbol = data->GetGroupSymbolImage(w.StatusID).pixelColor(0, 0);
        // The image's rows run down, the display's up.
        const QPoint pixel(qRound(s.at.x() * image.width() / size.width()),
                           image.height() - 1 - qRound(s.at.y() * image.height() / size.height()));
        // With window and image both 480 pixels high, a display y of 100 is read from image row
        // 480 - 1 - 100 = 379.
        const QColor seen = image.pixelColor(pixel);
        // Each channel may be off by up to 39, which leaves room for filtering at the symbol's
        // size but still tells clearly different colours apart.
        const auto near = [](int a, int b) { return std::abs(a - b) < 40; };
        QVERIFY2(near(seen.red(), symbol.red()) && near(seen.green(), symbol.green()) &&
                     near(seen.blue(), symbol.blue()),
                 qPrintable(QStringLiteral("well %1 at %2,%3 shows %4, its group %5")
                                .arg(s.id)
                                .arg(pixel.x())
                                .arg(pixel.y())
                                .arg(seen.name(), symbol.name())));
        vtkCellPicker* picker = canvas.GetPicker();
        // The picker takes display coordinates, counted from the bottom, so it gets the position
        // as projected and not the flipped one used for the image.
        QVERIFY(picker->Pick(s.at.x(), s.at.y(), 0, renderer));
        QCOMPARE(canvas.FindPickedVisual(picker->GetViewProp()), static_cast<VObject*>(item->StationVisual()));
        // One actor can hold many wells, so the prop alone does not name one; the picked cell's
        // number leads to the well.
        QCOMPARE(item->StationVisual()->GetFeatureId(picker->GetViewProp(), int(picker->GetCellId())), s.id);
        if (++checked == 6)
            break;
    }
    // Without a lower limit a crowded view, in which no well stands alone, would pass with nothing
    // checked.
    QVERIFY2(checked >= 3, "too few lone wells to check");
    // The background between wells stays the map's.
    QCOMPARE(image.pixelColor(2, 2), QColor(230, 230, 210));

    // A pick: the property pane shows the well and the highlight marks it.
    const QString picked = data->wellDataMap.firstKey();
    // Owner and id are set first, as the collection is told of a pick after the map state knows
    // it.
    XMapState::Get()->pickedOwner = item->StationVisual();
    XMapState::Get()->pickedFeatureID = picked;
    item->FeaturePicked(picked);
    QCOMPARE(item->PickedWellID(), picked);
    QCOMPARE(canvas.GetMarkerProps()->GetNumberOfItems(), 1);
    QCOMPARE(qobject_cast<XStationPropertyTable*>(item->PropertyPane())->FeatureId(), picked);
    // An unknown well still takes the earlier mark away, so the highlight cannot stay on a well
    // that is no longer the one asked for.
    item->StationVisual()->HighlightFeature(QStringLiteral("424242"), true);
    QCOMPARE(canvas.GetMarkerProps()->GetNumberOfItems(), 0);

    // The mouse-over label, by the collection's label settings.
    VStation* visual = item->StationVisual();
    QVERIFY(visual->ShowFeatureLabel(picked));
    QCOMPARE(canvas.GetLabelProps()->GetNumberOfItems(), 1);
    QVERIFY(!visual->ShowFeatureLabel(QStringLiteral("424242")));
    QCOMPARE(canvas.GetLabelProps()->GetNumberOfItems(), 0);
    // Each of the two settings can suppress the label alone: first no field to show, then a field
    // again but display mode 3. The return value tells whether a label was put up.
    data->labelField = 0;
    QVERIFY(!visual->ShowFeatureLabel(picked));
    data->labelField = 1;
    data->labelDisplay = 3;
    QVERIFY(!visual->ShowFeatureLabel(picked));
    QCOMPARE(canvas.GetLabelProps()->GetNumberOfItems(), 0);

    // Zoomed out beyond 300 map units per pixel nothing is drawn and the
    // pick goes.
    canvas.SetView(-13550000.0, 4600000.0, 300000.0);
    // The view is 600000 map units high, twice the scale given, which over 480 pixels makes 1250
    // units per pixel and so lies well beyond the limit of 300.
    XMapState::Get()->UpdateViewScale();
    item->Rebuild(true);
    QCOMPARE(visual->GetCollection(0)->GetNumberOfItems(), 0);
    // With its symbols gone the visual may not stay the owner of the pick, or the map would go on
    // referring to a well nobody can see.
    QVERIFY(XMapState::Get()->pickedOwner != visual);
}

// Runs the tests under CanvasApplication, so the surface format is prepared first. The moc output
// is included after it because FakeViewer and the test class are declared in this source and not
// in a header.
QMX_TEST_MAIN_IMPL(TestXStationItem, CanvasApplication, true)
#include "tst_xstationitem.moc"
