// The surface-water station collections in the object tree, against the
// local data service: the folder's add with its numbered names and a failed
// load, the collection's picks, legend classes, windows kept one per kind
// and following its visibility, the time-period fan-out, the menus of users
// with and without the multivariate-chart right, the property pane, the
// document round trip, and the demo collection drawn on the canvas under
// Xvfb with pixel checks at known stations, an arrow and a selection square.
#include "layers/common/xmenu.h"
#include "layers/surfacewater/vswstation.h"
#include "layers/surfacewater/xflowreportdialog.h"
#include "layers/surfacewater/xswqreportdialog.h"
#include "layers/surfacewater/xswstationfolder.h"
#include "layers/surfacewater/xswstationreports.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationpropertytable.h"
#include "layers/surfacewater/xswstationsettingtable.h"
#include "tree/xslidercontrol.h"
#include "tree/xcombobox.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/xswstationsymbolchecklistitem.h"
#include "layers/surfacewater/zswstationdata.h"
#include "map/xdialog.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "service/dataserviceclient.h"
#include "swfixture.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSignalSpy>

#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <memory>

using qmxtest::ServiceUser;
using swtest::Add;
using swtest::Station;

namespace {

// The application's side of a rename: the report settings follow it.
class RenameRecordingState : public XSurfaceWaterState
{
public:
    void CollectionRenamed(const QString& oldName, const QString& newName) override
    {
        renames << oldName + QStringLiteral(" -> ") + newName;
    }
    // One text per call in the form "old -> new", so a test can check both names and the number of
    // calls in one comparison.
    QStringList renames;
};

// The surface format has to be set before the application object exists. The comma expression runs
// that step first and then yields argc itself, so the base class still gets a reference to the
// caller's variable.
class CanvasApplication : public QApplication
{
public:
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// The tree's outside steps, written down.
class RecordingTreeState : public XTreeState
{
public:
    // Puts itself in place of the installed state and keeps the former one, which the destructor
    // puts back. The object must stay alive as long as tree code may call it.
    RecordingTreeState() { m_previous = XTreeState::Install(this); }
    ~RecordingTreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    void UpdateReportActions() override { log << QStringLiteral("UpdateReportActions"); }
    // Questions go to a list of their own, so they do not disturb comparisons of the log. The
    // answer is yes unless a test sets it otherwise, which lets tests that do not care about the
    // question run through.
    bool AskYesNo(const QString& question) override
    {
        questions << question;
        return answer;
    }
    QStringList log;
    QStringList questions;
    bool answer = true;

private:
    XTreeState* m_previous = nullptr;
};

// A kept window as the viewer subsystems build them: it follows the
// collection's pick signal and says when it closes; it writes down the
// slots the collection calls by name.
class FakeWindow : public QDialog
{
    Q_OBJECT
public:
    FakeWindow(QWidget* parent, XSWStationItem* collection, Qt::WindowFlags flags) : QDialog(parent, flags)
    {
        // Connected in the constructor, so a pick handed over while the window is being opened is
        // already recorded. With the window as context object the connection ends when either side
        // is destroyed. The caller id is dropped from the record.
        connect(collection, &XSWStationItem::FeaturePickedSignal, this,
                [this](int id, int) { calls << QStringLiteral("picked %1").arg(id); });
    }
    QStringList calls;

signals:
    void dialogClosed();

public slots:
    // These have to stay slots with exactly these names and parameter types, because they are
    // found through the meta-object at run time: a renamed one would still compile but no longer
    // be called. A bool argument is written as 1 or 0.
    void setPlotSize() { calls << QStringLiteral("setPlotSize"); }
    void TimePeriodChanged() { calls << QStringLiteral("TimePeriodChanged"); }
    void RefreshCharts() { calls << QStringLiteral("RefreshCharts"); }
    void InitializeCharts() { calls << QStringLiteral("InitializeCharts"); }
    void SetStation(QString id, bool flag) { calls << QStringLiteral("SetStation(%1,%2)").arg(id).arg(flag); }
    void SetCurrentStation(QString id, bool flag)
    {
        calls << QStringLiteral("SetCurrentStation(%1,%2)").arg(id).arg(flag);
    }
    void PopulateControlTable() { calls << QStringLiteral("PopulateControlTable"); }
    void RepaintDiagram() { calls << QStringLiteral("RepaintDiagram"); }
    // A fixed id that differs from what the tests pick on purpose. A recorded "SetStation(7,1)"
    // thus shows that the id was asked from the window and handed back to it.
    QString CurrentStationID() { return QStringLiteral("7"); }
    // Closing: the collection deletes the window only after this returns.
    void CloseNow()
    {
        // The append after the signal touches this object again. If the collection deleted the
        // window inside its handler, this line would use freed memory, so deletion has to wait
        // until the handler has returned.
        emit dialogClosed();
        calls << QStringLiteral("after dialogClosed");
    }
};

struct Registration
{
    Registration()
    {
        // Fills the shared registry with one factory per viewer kind. The factories hold a pointer
        // to this object, so it has to outlive every use of them. The kind is captured by value
        // and picks the slot in made.
        for (int kind = 0; kind < XSWStationWindows::ViewerCount; ++kind)
            XSWStationWindows::Windows().viewers[kind] = [this, kind](QWidget* parent, XSWStationItem* item,
                                                                      Qt::WindowFlags flags) {
                auto* window = new FakeWindow(parent, item, flags);
                made[kind] = window;
                return window;
            };
    }
    // Replaces the whole registry with an empty one, not with what was there before. That drops
    // the factories pointing at this object and lets the next test start without registered
    // windows.
    ~Registration() { XSWStationWindows::Windows() = XSWStationWindows::WindowRegistry(); }
    // The latest window made per kind. An entry turns null by itself when its window is deleted,
    // which is how tests observe deletion, and is overwritten when the kind is made again.
    QPointer<FakeWindow> made[XSWStationWindows::ViewerCount];
};

// A modal window (report, photos, documents): it writes down how it was
// made and run; exec returns at once.
class FakeModal : public QDialog
{
    Q_OBJECT
public:
    // The log is held by reference because the dialog is already destroyed when the test reads
    // what it did.
    FakeModal(QWidget* parent, Qt::WindowFlags flags, QStringList& log) : QDialog(parent, flags), m_log(log) {}
    // Returns without an event loop, so a command that runs a modal window comes back at once and
    // the test does not hang.
    int exec() override
    {
        m_log << QStringLiteral("exec");
        return QDialog::Accepted;
    }

public slots:
    void initialize() { m_log << QStringLiteral("initialize"); }

private:
    QStringList& m_log;
};

// The attribute table as the table's subsystem makes it.
class FakeTable : public XDialog
{
    Q_OBJECT
public:
    FakeTable(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags) {}
    QStringList calls;

signals:
    void dialogClosed();
    void FeaturePickedSignal(QString id, int caller);

public slots:
    void Populate() { calls << QStringLiteral("Populate"); }
    void SelectFeatureRow(QString id) { calls << QStringLiteral("SelectFeatureRow(%1)").arg(id); }
};

// Every kind the registry knows: the kept viewers of Registration, the
// three reports, photos, documents and the attribute table.
struct FullRegistration : Registration
{
    // The base constructor has filled the viewers by now, and this one adds the rest. No
    // destructor is needed here, since the base's resets the whole registry, reports and table
    // included.
    FullRegistration()
    {
        using namespace XSWStationWindows;
        for (int kind = 0; kind < ReportCount; ++kind)
            Windows().reports[kind] = [this, kind](QWidget* parent, XSWStationItem*, Qt::WindowFlags flags) {
                // Logged by the factory before the dialog exists, so a run reads in order: how it
                // was made, then initialize where it is called, then exec. Flags are written as a
                // plain integer for comparison with the data rows.
                modal << QStringLiteral("report %1 flags %2").arg(kind).arg(int(flags));
                auto* dialog = new FakeModal(parent, flags, modal);
                lastModal = dialog;
                return dialog;
            };
        // Builds a factory for a given name, since photos and documents are made with the same
        // parameters and differ in the test only by the word in the log. The name is captured by
        // value because the outer call has returned when the factory runs.
        const auto entity = [this](const QString& name) {
            return [this, name](QWidget* parent, int width, int id, int kind, Qt::WindowFlags flags) {
                modal << QStringLiteral("%1 %2 %3 %4 flags %5").arg(name).arg(width).arg(id).arg(kind).arg(int(flags));
                auto* dialog = new FakeModal(parent, flags, modal);
                lastModal = dialog;
                return dialog;
            };
        };
        Windows().photos = entity(QStringLiteral("photos"));
        Windows().documents = entity(QStringLiteral("documents"));
        Windows().attributeTable = [this](QWidget* parent, ZObjectData*, Qt::WindowFlags flags) {
            table = new FakeTable(parent, flags);
            return table.data();
        };
    }
    QStringList modal;
    QPointer<QDialog> lastModal;
    QPointer<FakeTable> table;
};

// Turns a menu into a list of texts with "-" for a separator, so that entries, their order and the
// dividers are checked in one comparison.
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Searches depth first and returns the first match, testing an action's own text before its
// submenu. With "Stream Flow" under both Time Series and Export, the one in the earlier submenu
// wins. The result is null when nothing matches, and callers that use it directly rely on the
// entry being there.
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

// The service and client last for the whole run. User, states, object list and folder are made
// anew before each test and dropped after it, so tests do not see each other's collections.
class TestXSWStationItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void addMakesNumberedCollections();
    void failedLoadIsTold_data();
    void failedLoadIsTold();
    void featurePicked_data();
    void featurePicked();
    void legendClasses();
    void windowsKeptAndFollowVisibility();
    void timePeriodReachesOpenWindows();
    void everyWindowOfTheTable_data();
    void everyWindowOfTheTable();
    void exportMenuOpensTheProgramsReports_data();
    void exportMenuOpensTheProgramsReports();
    void featureMenuEnabling_data();
    void featureMenuEnabling();
    void itemAndSelectionMenus();
    void propertyPane();
    void documentRoundTrip();
    void folderStateFollowsTheDocument();
    void settingPaneRename_data();
    void settingPaneRename();
    void settingPaneLegendAndCounts();
    void removalAsksFirst_data();
    void removalAsksFirst();
    void modifyAddsAndRemoves();
    void demoStationsOnTheCanvas();

private:
    XSWStationItem* AddCollection(const QStringList& ids);
    QStringList AccessibleIds(int count) const;
    void SignIn(int user);

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<ServiceUser> m_user;
    std::unique_ptr<swtest::State> m_state;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<RenameRecordingState> m_swState;
    std::unique_ptr<XObjectList> m_list;
    // Not owned: the folder belongs to the object list and is gone once the list is reset.
    XSWStationFolder* m_folder = nullptr;
    // Ids of the stations the signed-in user may see, in ascending order. SignIn refills it, so
    // ids taken from it before a change of user may not hold afterwards.
    QList<int> m_accessible;
};

void TestXSWStationItem::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    // A failed start reports the service's own output, since the reason would otherwise be lost
    // with the process.
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    // Done once, before an object list is built, because init expects to find the station folder
    // in its row of the new list.
    XSWStationFolder::Register();
}

// Makes the given user current in the client and in the application state, then reloads the ids
// that user may see. It needs m_state to exist and may be called again within a test, as long as
// no collection of the former user is in use.
void TestXSWStationItem::SignIn(int user)
{
    // The former user object goes first, so that its clean-up does not run after the new one has
    // taken its place.
    m_user.reset();
    m_user = std::make_unique<ServiceUser>(m_client.get(), user);
    m_state->userID = user;
    m_state->organizationID = user == 3 ? 2 : 1;
    m_state->rights.clear();
    // Rights are read from the service's own role table instead of being listed here, so the menus
    // are tested against the demo data as it is. The values come back as text and are trimmed
    // before conversion.
    for (const QString& role : m_state->Content(
             QStringLiteral("select userroleid from userInRole where userid = ") + QString::number(user), 1, true))
        m_state->rights << role.trimmed().toInt();
    // The call hands over a heap-allocated list, which the smart pointer frees on every way out. A
    // null result fails the test, but the check leaves just this helper, not the calling test
    // function.
    std::unique_ptr<QList<int>> ids(ZSWStationData::GetAccessibleStationIDs());
    QVERIFY(ids);
    m_accessible = *ids;
    // Sorted so that the first n ids are the same stations on every run, whatever order the
    // service returns.
    std::sort(m_accessible.begin(), m_accessible.end());
}

// Gives the first ids as text. It returns fewer than asked for when the user may see fewer, so a
// test that depends on the exact number has to check the size.
QStringList TestXSWStationItem::AccessibleIds(int count) const
{
    QStringList ids;
    for (int id : m_accessible.mid(0, count))
        ids << QString::number(id);
    return ids;
}

void TestXSWStationItem::init()
{
    // The order matters: signing in writes into this state, and the list and folder are built
    // last, when the states they may ask are in place.
    m_state = std::make_unique<swtest::State>();
    // Group 3 gets the name that the property pane test expects to read back.
    m_state->stationGroups.Add("3", "Delta", swtest::Picture(Qt::darkYellow));
    m_tree = std::make_unique<RecordingTreeState>();
    m_swState = std::make_unique<RenameRecordingState>();
    // The installed pointer does not own the object. It has to be taken out again before m_swState
    // is reset, as cleanup does.
    XSurfaceWaterState::Install(m_swState.get());
    SignIn(1);
    m_list = std::make_unique<XObjectList>();
    m_folder = qobject_cast<XSWStationFolder*>(m_list->Folder(XObjectList::SWStationFolderRow));
    QVERIFY(m_folder);
    m_folder->CheckWithAncestors(true);
}

// Undoes init from the top down. The list goes first, because its collections may still use the
// states, the user and the client's data while they are being destroyed.
void TestXSWStationItem::cleanup()
{
    XSWStationFolder::StationDialogHook() = nullptr;
    m_list.reset();
    m_folder = nullptr;
    XSurfaceWaterState::Install(nullptr);
    m_swState.reset();
    m_tree.reset();
    m_user.reset();
    m_state.reset();
    // The map state is one object for the whole process. A pick left in it would point to a visual
    // that died with the list, and could be handed to the first window of the next test.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

void TestXSWStationItem::cleanupTestCase()
{
    m_client.reset();
    m_server.reset();
}

// Adds a collection as the user would, with the hook in place of the station dialog: returning
// true means OK, and the chosen ids are written to the out parameter. The hook stays set after the
// call, so a later add without a new hook would choose the same ids.
XSWStationItem* TestXSWStationItem::AddCollection(const QStringList& ids)
{
    XSWStationFolder::StationDialogHook() = [ids](ZSWStationData*, QStringList* chosen) {
        *chosen = ids;
        return true;
    };
    // Counting before and after tells a new collection from an old one. With one collection
    // present and a failed load the size stays 1 and the result is null, where last() alone would
    // return the earlier collection.
    const int before = m_folder->Collections().size();
    m_folder->AddXItem();
    const QList<XSWStationItem*> items = m_folder->Collections();
    return items.size() > before ? items.last() : nullptr;
}

void TestXSWStationItem::addMakesNumberedCollections()
{
    const QStringList ids = AccessibleIds(12);
    // The helper may return fewer ids, which would weaken the comparisons below without failing
    // them.
    QVERIFY(ids.size() == 12);
    XSWStationItem* first = AddCollection(ids);
    QVERIFY(first);
    QCOMPARE(first->text(0), QStringLiteral("Station Collection #1"));
    QCOMPARE(first->StationData()->name, QStringLiteral("Station Collection #1"));
    QCOMPARE(first->TypeId(), 128);
    QCOMPARE(m_folder->TypeId(), 3006);
    QCOMPARE(m_folder->Key(), QStringLiteral("SWStation"));
    QVERIFY(first->IsValid());
    QVERIFY(first->IsChecked());
    QCOMPARE(m_list->currentItem(), static_cast<QTreeWidgetItem*>(first));
    QVERIFY(m_folder->isExpanded());
    QVERIFY(m_swState->FolderExpanded());
    QVERIFY(m_swState->FolderChecked());
    // One successful add writes exactly these two lines, in this order. Later tests clear the log
    // after adding for that reason.
    QCOMPARE(m_tree->log, (QStringList{"UpdateReportActions", "XSWStationFolder::AddXItem"}));
    // The chosen ids in table order, the stations keyed by id text.
    QCOMPARE(first->StationData()->stationIDs, ids);
    QStringList keys = ids;
    // The map is keyed by text and therefore sorted as text, where "10" comes before "2". The id
    // list keeps its numeric order, so the expected keys need a sort of their own.
    std::sort(keys.begin(), keys.end());
    QCOMPARE(first->StationData()->stations.keys(), keys);
    QVERIFY(qobject_cast<XSWStationPropertyTable*>(first->PropertyPane()));
    QVERIFY(first->StationVisual());

    XSWStationItem* second = AddCollection(ids);
    QCOMPARE(second->text(0), QStringLiteral("Station Collection #2"));
    // #1 and #3 in the folder: the count (3, the new one included) is taken,
    // so the new one is #4.
    first->setText(0, QStringLiteral("Station Collection #3"));
    second->setText(0, QStringLiteral("Station Collection #1"));
    XSWStationItem* fourth = AddCollection(ids);
    QCOMPARE(fourth->text(0), QStringLiteral("Station Collection #4"));
}

void TestXSWStationItem::failedLoadIsTold_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("deadService");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such stations") << QStringList{"999999"} << false
                                      << "None of the chosen stations could be found on the server. The collection "
                                         "was not added.\n";
    // The id is not what makes this row fail: the service does not answer, which must give a
    // different message from stations that were looked for and not found.
    QTest::newRow("service down") << QStringList{"41"} << true
                                  << "The stations could not be loaded from the server. The collection was not "
                                     "added.\n";
    // OK with nothing chosen makes no collection and needs no word.
    QTest::newRow("nothing chosen") << QStringList{} << false << QString();
}

void TestXSWStationItem::failedLoadIsTold()
{
    QFETCH(QStringList, ids);
    QFETCH(bool, deadService);
    QFETCH(QString, message);
    std::unique_ptr<qmxtest::DeadServiceUser> dead;
    if (deadService) {
        // The working user is released before the dead one takes over. The replacement is a local
        // object, so it is gone again before cleanup runs.
        m_user.reset();
        dead = std::make_unique<qmxtest::DeadServiceUser>();
    }
    // Collects message texts from here on, so a message raised during the add is compared below
    // and no box waits for a click.
    qmxtest::MessageCapture messages;
    QVERIFY(!AddCollection(ids));
    QCOMPARE(m_folder->childCount(), 0);
    QCOMPARE(messages.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A failed add writes nothing, not even the line with its own name that a successful one ends
    // with.
    QVERIFY(m_tree->log.isEmpty());
    // A rejected dialog changes nothing either.
    XSWStationFolder::StationDialogHook() = [](ZSWStationData*, QStringList*) { return false; };
    m_folder->AddXItem();
    QCOMPARE(m_folder->childCount(), 0);
}

void TestXSWStationItem::featurePicked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-5" << false;
    QTest::newRow("not a number") << "4a" << false;
    // STATION is a placeholder, replaced at run time because the accessible ids are known only
    // after signing in. In the next row, id 7 would become " 07 ", which still has to be taken as
    // station 7.
    QTest::newRow("station") << "STATION" << true;
    QTest::newRow("station with blanks and a leading zero") << " 0STATION " << true;
}

void TestXSWStationItem::featurePicked()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    // A second collection is made so that another item can be current when the pick arrives.
    // Otherwise the check that the pick changes the current item would prove nothing.
    XSWStationItem* other = AddCollection(AccessibleIds(2));
    XSWStationItem* item = AddCollection(AccessibleIds(5));
    QVERIFY(item && other);
    const QString station = item->StationData()->stationIDs.at(2);
    text.replace(QStringLiteral("STATION"), station);
    m_list->setCurrentItem(other);
    QSignalSpy picked(item, &XSWStationItem::FeaturePickedSignal);
    QSignalSpy point(item, &XObjectItem::PointPickedSignal);
    // Two spies can count signals but cannot tell which came first. The shared list records the
    // order between them.
    QStringList order;
    connect(item, &XSWStationItem::FeaturePickedSignal, this, [&] { order << "feature"; });
    connect(item, &XObjectItem::PointPickedSignal, this, [&] { order << "point"; });
    // The 3 is a caller id that has to arrive unchanged as the signal's second argument, so that a
    // listener can recognise and skip its own picks.
    item->FeaturePicked(text, 3);
    // Always made current.
    QCOMPARE(m_list->currentItem(), static_cast<QTreeWidgetItem*>(item));
    // Refused texts still make the collection current, but send no signal and leave its picked
    // station empty.
    if (!taken) {
        QCOMPARE(picked.count(), 0);
        QVERIFY(item->PickedStationID().isEmpty());
        return;
    }
    QCOMPARE(order, (QStringList{"feature", "point"}));
    QCOMPARE(picked.first().at(0).toInt(), station.toInt());
    QCOMPARE(picked.first().at(1).toInt(), 3);
    // The point signal carries the station as text, the feature signal as a number. In both the id
    // is the cleaned one, without the blanks and the leading zero of the typed text.
    QCOMPARE(point.first().at(0).toString(), station);
    QCOMPARE(item->PickedStationID(), station);
    QCOMPARE(XMapState::Get()->pickedFeatureID, station);
    // The owner is recorded along with the id, because ids are unique within a layer at best. Code
    // that reads the pick has to compare both.
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(item->StationVisual()));
    QCOMPARE(item->PropertyPane()->FeatureId(), station);
}

// Checks three views of one fact against each other: the check box of a legend entry, the type's
// value in typeShown, and IsShown of the stations of that type. A change to one has to reach the
// other two.
void TestXSWStationItem::legendClasses()
{
    XSWStationItem* item = AddCollection(AccessibleIds(30));
    QVERIFY(item);
    ZSWStationData* data = item->StationData();
    // One entry per type present, in list order; a type the visibility map
    // lacked entered as hidden.
    QList<int> codes;
    for (int i = 0; i < item->childCount(); ++i) {
        auto* entry = dynamic_cast<XSWStationSymbolCheckListItem*>(item->child(i));
        QVERIFY(entry);
        QVERIFY(entry->IsReady());
        codes << entry->ClassCode();
        QVERIFY(data->typeShown.contains(entry->ClassCode()));
        QCOMPARE(entry->IsChecked(), data->typeShown.value(entry->ClassCode()) != 0);
    }
    QVERIFY(!codes.isEmpty());
    // Ascending codes are what list order comes down to here. The entries are also expected to
    // exist for types whose stations are hidden at first.
    QVERIFY(std::is_sorted(codes.begin(), codes.end()));
    for (const SWStationData& s : qAsConst(data->stations))
        QCOMPARE(s.IsShown, data->typeShown.value(s.StationTypeID) != 0);
    // Checking a class shows its stations; with mode 2 there are no
    // entries.
    auto* first = static_cast<XSWStationSymbolCheckListItem*>(item->child(0));
    // Works through the entry as a click would, so the map and the stations have to follow without
    // the test touching them.
    first->SetChecked(true, true);
    QCOMPARE(data->typeShown.value(first->ClassCode()), 1);
    for (const SWStationData& s : qAsConst(data->stations))
        if (s.StationTypeID == first->ClassCode())
            QVERIFY(s.IsShown);
    // The menu belongs to the caller. It is built from the state at the time of the call, so the
    // unchecked entry needs a second one, which offers nothing but the removal.
    std::unique_ptr<QMenu> menu(first->BuildContextMenu());
    QCOMPARE(Texts(menu->actions()),
             (QStringList{"Select Group", "Deselect Group", "-", "Zoom to Group", "-", "Remove Group"}));
    first->SetChecked(false, true);
    std::unique_ptr<QMenu> unchecked(first->BuildContextMenu());
    QCOMPARE(Texts(unchecked->actions()), QStringList{"Remove Group"});
    data->symbolMode = 2;
    // Setting the mode on the data does not touch the tree, so the entries are rebuilt by hand.
    // The entry pointers taken earlier must not be used after this.
    item->BuildLegendChildren();
    QCOMPARE(item->childCount(), 0);
}

void TestXSWStationItem::windowsKeptAndFollowVisibility()
{
    Registration windows;
    XSWStationItem* item = AddCollection(AccessibleIds(6));
    QVERIFY(item);
    const QString station = item->StationData()->stationIDs.first();
    // Makes this collection the owner of the map's pick before a viewer opens, which is the
    // condition for handing the station to the new window.
    item->FeaturePicked(station);
    m_tree->log.clear();
    item->DisplayFlow();
    QPointer<FakeWindow> flow = windows.made[XSWStationWindows::StreamFlowViewer];
    QVERIFY(flow);
    QCOMPARE(flow->windowTitle(), QStringLiteral("Stream Flow Time Series [Station Collection #1]"));
    // The new viewer starts on this collection's pick.
    QCOMPARE(flow->calls, (QStringList{QStringLiteral("picked %1").arg(station), "setPlotSize"}));
    item->DisplayFlow();
    // A second command finds the kept window and makes no new one, yet each command writes its log
    // line, hence two equal lines.
    QCOMPARE(windows.made[XSWStationWindows::StreamFlowViewer], flow);
    QCOMPARE(m_tree->log, (QStringList{"XSWStationItem::DisplayFlow", "XSWStationItem::DisplayFlow"}));
    // Another layer's pick is not handed to a new window.
    XMapState::Get()->pickedOwner = nullptr;
    item->DisplayEffluent();
    QCOMPARE(windows.made[XSWStationWindows::EffluentViewer]->calls, QStringList{"setPlotSize"});
    item->DisplayWaterQuality();
    item->DisplaySsPiperDiagram();
    item->DisplayMsPiperDiagram();
    item->DisplayCharts();
    QPointer<FakeWindow> chart = windows.made[XSWStationWindows::ChartWindow];
    // The chart window is prepared through InitializeCharts and gets neither setPlotSize nor the
    // pick.
    QCOMPARE(chart->calls, QStringList{"InitializeCharts"});
    QCOMPARE(windows.made[XSWStationWindows::MultipleStationPiper]->windowTitle(),
             QStringLiteral("Multiple-Station Piper Diagram [Station Collection #1]"));

    // Unchecked: the viewers and Piper windows go, the chart window stays.
    item->SetChecked(false, true);
    // The loop reads every slot, which works because one window of each kind has been opened
    // above. A new kind in the registry needs its own display command here, or this line follows a
    // null pointer.
    for (int kind = 0; kind < XSWStationWindows::ViewerCount; ++kind)
        QCOMPARE(windows.made[kind]->isVisible(), kind == XSWStationWindows::ChartWindow);
    item->SetChecked(true, true);
    for (int kind = 0; kind < XSWStationWindows::ViewerCount; ++kind)
        QVERIFY(windows.made[kind]->isVisible());

    // A closing window is deleted once its own close handling returned.
    flow->CloseNow();
    // Still alive right after closing, though the collection has already let go of it: its slot is
    // empty at once, while the object is deleted later from the event loop, which the retrying
    // check runs.
    QVERIFY(flow);
    QCOMPARE(flow->calls.last(), QStringLiteral("after dialogClosed"));
    QVERIFY(!item->SiteWindow(XSWStationWindows::StreamFlowViewer));
    QTRY_VERIFY(!flow);
    item->DisplayFlow();
    // The emptied slot makes the next command build a fresh viewer instead of reaching for the
    // deleted one.
    QVERIFY(windows.made[XSWStationWindows::StreamFlowViewer] != nullptr);
}

namespace {
// Tells the test body which checks a row gets: kept windows and the table stay open and are
// reused, while reports and entity windows run and are destroyed within the command.
enum WindowClass { KeptWindow, ReportWindow, EntityWindow, TableWindow };
} // namespace

// The title column holds the part before the collection's name, and the made column holds the
// factory's log line with %1 where a station id belongs. Rows leave blank what their class does
// not check.
void TestXSWStationItem::everyWindowOfTheTable_data()
{
    using namespace XSWStationWindows;
    const int reportFlags = int(Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("windowClass");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("logged");
    // Covers the viewers, whose log line is the command's name behind the class name, so that it
    // need not be repeated per row.
    const auto viewer = [](const char* row, const QString& command, Viewer kind, const QString& title) {
        QTest::newRow(row) << command << int(KeptWindow) << int(kind) << title << QString()
                           << QStringLiteral("XSWStationItem::") + command;
    };
    viewer("stream flow", "DisplayFlow", StreamFlowViewer, "Stream Flow Time Series [");
    viewer("effluent", "DisplayEffluent", EffluentViewer, "Effluent/Water Supply Time Series [");
    viewer("water parameter", "DisplayWaterQuality", WaterParameterViewer, "Water Parameter Time Series [");
    viewer("chart window", "DisplayCharts", ChartWindow, "Surface Water Multivariate Chart [");
    viewer("single-station Piper", "DisplaySsPiperDiagram", SingleStationPiper, "Single-Station Piper Diagram [");
    viewer("multiple-station Piper", "DisplayMsPiperDiagram", MultipleStationPiper,
           "Multiple-Station Piper Diagram [");
    QTest::newRow("flow report") << "FlowReport" << int(ReportWindow) << int(FlowReport) << QString()
                                 << QStringLiteral("report 0 flags %1").arg(reportFlags)
                                 << "XSWStationItem::FlowReport";
    // This report also gets the system-menu hint, which the other two do not. Its expected flags
    // are therefore the shared value with that bit added.
    QTest::newRow("effluent report") << "EffluentReport" << int(ReportWindow) << int(EffluentReport) << QString()
                                     << QStringLiteral("report 1 flags %1").arg(reportFlags |
                                                                              int(Qt::WindowSystemMenuHint))
                                     << "XSWStationItem::EffluentReport";
    QTest::newRow("water-quality report") << "WaterQualityReport" << int(ReportWindow) << int(WaterQualityReport)
                                          << QString() << QStringLiteral("report 2 flags %1").arg(reportFlags)
                                          << "XSWStationItem::WaterQualityReport";
    // A station's documents and photos: title bar, maximise and close buttons, no system menu.
    const QString entityFlags =
        QString::number(int(Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
    QTest::newRow("photos") << "DisplayPhotos" << int(EntityWindow) << 0 << QString()
                            << "photos 180 %1 1 flags " + entityFlags << "XSWStationItem::DisplayPhotos";
    QTest::newRow("documents") << "DisplayDocuments" << int(EntityWindow) << 0 << QString()
                               << "documents 150 %1 1 flags " + entityFlags << "XSWStationItem::DisplayDocuments";
    // The command is the slot's name, while the log line lacks the "Slot" ending. That is why the
    // expected text is written out here.
    QTest::newRow("attribute table") << "OpenAttributeTableSlot" << int(TableWindow) << 0
                                     << "SW Station Attributes [" << QString()
                                     << "XSWStationItem::OpenAttributeTable";
}

// Each command of the window table opens its window with the class, title,
// flags and log line of the table; kept windows are reused, modal ones
// destroyed when they return, and what is still open goes with the
// collection.
void TestXSWStationItem::everyWindowOfTheTable()
{
    QFETCH(QString, command);
    QFETCH(int, windowClass);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, made);
    QFETCH(QString, logged);
    FullRegistration windows;
    XSWStationItem* item = AddCollection(AccessibleIds(3));
    QVERIFY(item);
    const QString station = item->StationData()->stationIDs.last();
    // Kept in a variable because the slot name is passed as a raw pointer into it for several
    // calls. A name that matches no slot makes the call return false, so a misspelt row fails
    // instead of passing unnoticed.
    const QByteArray slot = command.toLatin1();
    m_tree->log.clear();
    if (windowClass == EntityWindow) {
        // Photos and documents only with a current station.
        QVERIFY(QMetaObject::invokeMethod(item, slot.constData()));
        QVERIFY(windows.modal.isEmpty());
        QVERIFY(m_tree->log.isEmpty());
    }
    // The station menu makes its station the current one.
    const std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(station));
    QVERIFY(QMetaObject::invokeMethod(item, slot.constData()));
    QCOMPARE(m_tree->log, QStringList{logged});
    const QString name = item->StationData()->name;

    if (windowClass == ReportWindow || windowClass == EntityWindow) {
        // The id is filled in only where the text has a placeholder, since arg() on a text without
        // one prints a warning. Report rows have none left.
        const QString first = made.contains(QLatin1String("%1")) ? made.arg(station) : made;
        // Reports are initialised between being made and being run; photos and documents go
        // straight to exec.
        const QStringList run = windowClass == ReportWindow ? QStringList{first, "initialize", "exec"}
                                                      : QStringList{first, "exec"};
        QCOMPARE(windows.modal, run);
        // Destroyed when it returned.
        QVERIFY(!windows.lastModal);
        return;
    }

    QPointer<QWidget> window;
    if (windowClass == KeptWindow) {
        window = windows.made[kind].data();
        QVERIFY(window);
        QCOMPARE(item->SiteWindow(kind), window.data());
        // Masked with the viewer flags, so the window system or Qt may add others without failing
        // the check.
        QCOMPARE(window->windowFlags() & XSiteWindows::ViewerFlags(), XSiteWindows::ViewerFlags());
    } else {
        window = windows.table.data();
        QVERIFY(window);
        // The rows have to exist before one of them can be selected, so Populate comes first.
        QCOMPARE(windows.table->calls,
                 (QStringList{QStringLiteral("Populate"), QStringLiteral("SelectFeatureRow(%1)").arg(station)}));
    }
    QCOMPARE(window->windowTitle(), title + name + "]");
    QVERIFY(!window->isModal());

    // The same command shows the kept window again, titled as it was made.
    item->StationData()->name = QStringLiteral("Renamed");
    QVERIFY(QMetaObject::invokeMethod(item, slot.constData()));
    QCOMPARE(m_tree->log, (QStringList{logged, logged}));
    if (windowClass == KeptWindow)
        QCOMPARE(windows.made[kind].data(), window.data());
    else
        QCOMPARE(windows.table.data(), window.data());
    QCOMPARE(window->windowTitle(), title + name + "]");

    // The window goes with its collection.
    std::unique_ptr<XSWStationItem> removed(item);
    removed.reset();
    // The window may be deleted through the event loop, so the check is retried while events run.
    QTRY_VERIFY(!window);
}

void TestXSWStationItem::exportMenuOpensTheProgramsReports_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::newRow("stream flow") << "Stream Flow" << "Export Stream Flow Data";
    QTest::newRow("effluent") << "Effluent/Water Supply" << "Export Effluent/Water Supply Data";
    QTest::newRow("water parameter") << "Water Parameter" << "Export Surface Water Data";
}

// The station menu's Export entries open the report dialogs the program
// registers at start-up, over the collection's stations.
void TestXSWStationItem::exportMenuOpensTheProgramsReports()
{
    QFETCH(QString, entry);
    QFETCH(QString, title);
    // Uses the real registrations instead of the fakes. No guard object takes them out again,
    // which is why the registry is reset by hand further down.
    XSWStationReports::RegisterReports();
    XSWStationItem* item = AddCollection(AccessibleIds(3));
    QVERIFY(item);
    const QString station = item->StationData()->stationIDs.last();
    const std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(station));
    QAction* action = nullptr;
    // Looks inside the Export submenu alone. The same three texts also stand under Time Series,
    // and a plain search by text would return that entry first and open a viewer.
    for (QAction* a : menu->actions()) {
        if (a->menu() && a->text() == QLatin1String("Export")) {
            for (QAction* inner : a->menu()->actions())
                action = inner->text() == entry ? inner : action;
        }
    }
    QVERIFY(action);
    QString shown;
    ZSWStationData* over = nullptr;
    // Armed before the trigger, because the report runs modally and the trigger does not return
    // until it closes. The callback reads what it needs while the dialog is alive and then rejects
    // it to end the wait.
    qmxtest::WhenShown<XSWReportDialog>([&](XSWReportDialog* dialog) {
        shown = dialog->windowTitle();
        over = dialog->StationData();
        dialog->reject();
    });
    action->trigger();
    qmxtest::DisarmWhenShown();
    XSWStationWindows::Windows() = XSWStationWindows::WindowRegistry();
    QCOMPARE(shown, title);
    // Compares pointers: the report works on the collection's own data object, not on a copy.
    QCOMPARE(over, item->StationData());
}

void TestXSWStationItem::timePeriodReachesOpenWindows()
{
    Registration windows;
    XSWStationItem* item = AddCollection(AccessibleIds(3));
    QVERIFY(item);
    // Windows not built yet are simply not told.
    m_folder->TimePeriodChanged(2);
    item->DisplayFlow();
    item->DisplayCharts();
    item->DisplaySsPiperDiagram();
    item->DisplayMsPiperDiagram();
    // Opening the windows has already recorded calls. They are cleared so that the lists below
    // hold what the period change alone sends, and kinds not opened here are still null.
    for (auto& window : windows.made)
        if (window)
            window->calls.clear();
    m_folder->TimePeriodChanged(2);
    using namespace XSWStationWindows;
    QCOMPARE(windows.made[StreamFlowViewer]->calls, QStringList{"TimePeriodChanged"});
    QCOMPARE(windows.made[ChartWindow]->calls, QStringList{"RefreshCharts"});
    // The station is read from the window and set again, which makes the diagram fetch its data
    // for the new period. The single-station diagram also refills its table before the repaint,
    // the multiple-station one does not.
    QCOMPARE(windows.made[SingleStationPiper]->calls,
             (QStringList{"SetStation(7,1)", "PopulateControlTable", "RepaintDiagram"}));
    QCOMPARE(windows.made[MultipleStationPiper]->calls, (QStringList{"SetCurrentStation(7,1)", "RepaintDiagram"}));
    // Unchecked, the Piper windows are not repainted.
    item->SetChecked(false, true);
    windows.made[MultipleStationPiper]->calls.clear();
    m_folder->TimePeriodChanged(2);
    // The hidden window still gets its station but no repaint, so the period change reaches it
    // without drawing something nobody sees.
    QCOMPARE(windows.made[MultipleStationPiper]->calls, QStringList{"SetCurrentStation(7,1)"});
}

// The digits stand for Select, Deselect, Deselect All, Remove Selected and Remove Unselected. In
// the last row the station is unselected and 2 of the 4 others are selected: it can be selected
// but not deselected, and with 2 selected and 3 unselected stations the other three entries are
// on.
void TestXSWStationItem::featureMenuEnabling_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<bool>("stationSelected");
    QTest::addColumn<int>("othersSelected"); // of the other four shown stations
    QTest::addColumn<QString>("enabled");    // S D DA RS RU
    // The demo user, an analyst, holds the multivariate chart (right 21);
    // the administrator does not.
    QTest::newRow("nothing selected, chart right") << 2 << false << 0 << "1 0 0 0 1";
    QTest::newRow("station selected") << 2 << true << 0 << "0 1 1 1 1";
    QTest::newRow("all selected, no chart right") << 1 << true << 4 << "0 1 1 1 0";
    QTest::newRow("others selected") << 1 << false << 2 << "1 0 1 1 1";
}

void TestXSWStationItem::featureMenuEnabling()
{
    QFETCH(int, user);
    QFETCH(bool, stationSelected);
    QFETCH(int, othersSelected);
    QFETCH(QString, enabled);
    // Replaces the user from init before the collection is added, as both the accessible stations
    // and the menu's entries depend on the user.
    SignIn(user);
    XSWStationItem* item = AddCollection(AccessibleIds(5));
    QVERIFY(item);
    ZSWStationData* data = item->StationData();
    // Types may be hidden after loading, and hidden stations would not count for the entries.
    // Showing the five makes the expected digits depend on the selection alone.
    for (SWStationData& s : data->stations)
        s.IsShown = true;
    const QString station = data->stations.firstKey();
    data->stations[station].IsSelected = stationSelected;
    // Counts down while walking the map and passes over the station itself, so exactly the asked
    // number of others is selected.
    int left = othersSelected;
    for (auto it = data->stations.begin(); it != data->stations.end(); ++it)
        if (it.key() != station && left > 0) {
            it->IsSelected = true;
            --left;
        }
    // One photo and no document, so the two entries have to differ: the first is enabled by a
    // count above 0, the second disabled by a count of 0.
    data->stations[station].NumberOfPhotos = 1;
    data->stations[station].NumberOfDocuments = 0;
    std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(station));
    QVERIFY(menu);
    QCOMPARE(item->CurrentStationID(), station);
    const QStringList names{"Select Station", "Deselect Station", "Deselect All Stations",
                            "Remove Selected Stations from Display", "Remove Unselected Stations from Display"};
    const QStringList flags = enabled.split(' ');
    // The entry is used without a null check, so a renamed text ends the test program here instead
    // of failing one comparison.
    for (int i = 0; i < names.size(); ++i)
        QVERIFY2(Find(menu.get(), names.at(i))->isEnabled() == (flags.at(i) == "1"), qPrintable(names.at(i)));
    QCOMPARE(Texts(menu->actions()), (QStringList{"Select", "Deselect", "Remove", "-", "Photos/Images",
                                                 "All Documents", "Piper Diagram", "Time Series", "Export"}));
    QVERIFY(Find(menu.get(), "Photos/Images")->isEnabled());
    QVERIFY(!Find(menu.get(), "All Documents")->isEnabled());
    QCOMPARE(Find(menu.get(), "Select Station")->shortcut(), QKeySequence(QStringLiteral("S")));
    QCOMPARE(Find(menu.get(), "Deselect Station")->shortcut(), QKeySequence(QStringLiteral("V")));
    QCOMPARE(Find(menu.get(), "Remove Station from Display")->shortcut(), QKeySequence(QStringLiteral("R")));
    auto* series = qobject_cast<XMenu*>(Find(menu.get(), "Time Series")->menu());
    QVERIFY(series);
    QStringList seriesEntries{"Stream Flow", "Effluent/Water Supply", "Water Parameter"};
    // The divider belongs to the chart entry: without the right both are left out, so the menu
    // does not end in a separator.
    if (user == 2)
        seriesEntries << "-" << "Multivariate Chart";
    QCOMPARE(Texts(series->actions()), seriesEntries);
    QCOMPARE(series->actions().at(2)->toolTip(),
             QStringLiteral("Display time-series of water quality data or\nchemical/physical parameters"));
    QCOMPARE(Texts(Find(menu.get(), "Export")->menu()->actions()),
             (QStringList{"Stream Flow", "Effluent/Water Supply", "Water Parameter"}));
    // A blank id shows nothing and keeps the current station.
    QVERIFY(!item->BuildFeatureMenu(QStringLiteral("  ")));
    QCOMPARE(item->CurrentStationID(), station);
}

void TestXSWStationItem::itemAndSelectionMenus()
{
    // Two collections are needed because the move entries depend on the position: the first can go
    // down and the last can go up.
    XSWStationItem* first = AddCollection(AccessibleIds(3));
    XSWStationItem* second = AddCollection(AccessibleIds(3));
    QVERIFY(first && second);
    ZSWStationData* data = first->StationData();
    for (SWStationData& s : data->stations)
        s.IsShown = s.IsSelected = true;
    std::unique_ptr<QMenu> tree(first->BuildItemMenu());
    QCOMPARE(Texts(tree->actions()),
             (QStringList{"Show All Items", "Hide All Items", "-", "Open Attribute Table", "Export Station Data",
                          "Export Stations to Shapefile", "-", "Zoom to All Stations", "Zoom to Selected Stations",
                          "-", "Modify...", "-", "Remove Item", "-", "Move Down"}));
    std::unique_ptr<QMenu> last(second->BuildItemMenu());
    QVERIFY(Find(last.get(), "Move Up"));
    QVERIFY(!Find(last.get(), "Move Down"));

    // Three shown, all selected.
    std::unique_ptr<QMenu> selection(first->BuildSelectionMenu());
    QCOMPARE(Texts(selection->actions()),
             (QStringList{"Select All Stations", "Deselect All Stations", "-", "Remove Selected Stations from Display",
                          "Remove Unselected Stations from Display"}));
    QVERIFY(Find(selection.get(), "Deselect All Stations")->isEnabled());
    // With 3 of 3 shown stations selected there is no unselected one to remove, so the entry is
    // listed but disabled.
    QVERIFY(!Find(selection.get(), "Remove Unselected Stations from Display")->isEnabled());
    // Shown but none selected: zooming to the selection is still offered.
    for (SWStationData& s : data->stations)
        s.IsSelected = false;
    std::unique_ptr<QMenu> unselected(first->BuildItemMenu());
    QVERIFY(Find(unselected.get(), "Zoom to Selected Stations")->isEnabled());
    // Nothing shown: no selection menu, no zoom.
    for (SWStationData& s : data->stations)
        s.IsShown = false;
    // Returns null instead of an empty menu when no station is shown, so whoever pops it up has to
    // check. The item menu is still built in that state, with its zoom entries disabled.
    QVERIFY(!first->BuildSelectionMenu());
    std::unique_ptr<QMenu> empty(first->BuildItemMenu());
    QVERIFY(!Find(empty.get(), "Zoom to All Stations")->isEnabled());
    QVERIFY(!Find(empty.get(), "Zoom to Selected Stations")->isEnabled());
}

void TestXSWStationItem::propertyPane()
{
    XSWStationItem* item = AddCollection(AccessibleIds(4));
    QVERIFY(item);
    auto* pane = qobject_cast<XSWStationPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    // Row 0 is the section's heading and rows 1 to 7 hold one value each.
    QCOMPARE(pane->rowCount(), 8);
    ZSWStationData* data = item->StationData();
    const QString id = data->stations.firstKey();
    // A reference into the collection's own map. The pane reads the same record, so the test can
    // change values in place and then ask for a redraw.
    SWStationData& s = data->stations[id];
    s.Latitude = 34.5;
    // Shown with six decimals, rounded: -118.1234567 becomes -118.123457, and 34.5 is filled up to
    // 34.500000.
    s.Longitude = -118.1234567;
    // Codes of 0 for group and county and -1 for the type mean that nothing is assigned. Their
    // rows have to be blank instead of showing the number.
    s.StationGroupID = 0;
    s.StationTypeID = -1;
    s.CountyID = 0;
    item->StationVisual()->ShowFeatureProperties(id);
    QCOMPARE(pane->item(1, 1)->text(), id);
    QCOMPARE(pane->item(2, 1)->text(), s.Name);
    QCOMPARE(pane->item(3, 1)->text(), QStringLiteral("34.500000"));
    QCOMPARE(pane->item(4, 1)->text(), QStringLiteral("-118.123457"));
    for (int row : {5, 6, 7})
        QCOMPARE(pane->item(row, 1)->text(), QString());
    s.StationGroupID = 3;
    s.StationTypeID = 2;
    s.CountyID = 3;
    // The pane does not watch the record, so the changed codes appear only after this call.
    pane->Refresh();
    QCOMPARE(pane->item(5, 1)->text(), QStringLiteral("Delta"));
    QCOMPARE(pane->item(6, 1)->text(), QStringLiteral("Outfall"));
    QCOMPARE(pane->item(7, 1)->text(), QStringLiteral("Sacramento, CA"));
    // A station no longer held empties the values, keeps the labels.
    pane->ShowFeature(QStringLiteral("424242"));
    for (int row = 1; row < 8; ++row)
        QCOMPARE(pane->item(row, 1)->text(), QString());
    QCOMPARE(pane->item(2, 0)->text(), QStringLiteral("Station Name"));
    // The section: only its label folds it; the flag is the data object's.
    QVERIFY(data->GeneralSectionOpen());
    // Neither a click beside the label nor one in a value row may fold the section. The flag is
    // read from the data object, as that is where the pane keeps it.
    pane->CellClicked(0, 1);
    pane->CellClicked(3, 0);
    QVERIFY(data->GeneralSectionOpen());
    pane->CellClicked(0, 0);
    QVERIFY(!data->GeneralSectionOpen());
    QVERIFY(pane->isRowHidden(7));
    // Another pane turned the shared flag back: this one follows its own
    // clicks from the flag, without redrawing in between.
    data->GeneralSectionOpen() = true;
    QVERIFY(pane->isRowHidden(7));
    // The click turns the shared flag over from true to false, so the rows that were hidden stay
    // hidden. The next click turns it to true and shows them. A pane that went by its own rows
    // would do the opposite here.
    pane->CellClicked(0, 0);
    QVERIFY(!data->GeneralSectionOpen());
    QVERIFY(pane->isRowHidden(7));
    pane->CellClicked(0, 0);
    QVERIFY(data->GeneralSectionOpen());
    QVERIFY(!pane->isRowHidden(7));
}

void TestXSWStationItem::documentRoundTrip()
{
    XSWStationItem* item = AddCollection(AccessibleIds(8));
    QVERIFY(item);
    ZSWStationData* data = item->StationData();
    // The values that follow are written to the data object directly, since the test is about what
    // is stored and not about how it was set.
    data->symbolSize = 9;
    data->labelMode = 1;
    data->labelDisplay = 2;
    data->displayLevel = 420;
    data->opacity = 60;
    data->showIndicators = false;
    const int type = data->stations.first().StationTypeID;
    auto* entry = static_cast<XSWStationSymbolCheckListItem*>(item->child(0));
    // Turns over whatever state the first type has, so the stored map differs from the one a fresh
    // load would give. A reader that ignored the stored map would be noticed.
    entry->SetChecked(!entry->IsChecked(), true);
    // Copied, like the keys and ids below, because the data object dies with the collection before
    // the comparison.
    const QMap<qint32, qint32> typeShown = data->typeShown;
    const QString first = data->stations.firstKey();
    data->stations[first].IsSelected = true;
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the bytes are read.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The writing and the reading stream need the same version, as it decides how Qt types are
        // laid out in the bytes.
        out.setVersion(12);
        data->Write(out);
    }
    const QStringList keys = data->stations.keys();
    const QStringList ids = data->stationIDs;
    // Also takes the collection out of the folder, so the one found after reading can only come
    // from the stream. From here on item, data and entry are invalid.
    delete item;

    // Collapsed with nothing current, which is the state in which a document is read without the
    // new item taking the focus.
    m_folder->setExpanded(false);
    m_list->setCurrentItem(nullptr);
    QDataStream in(bytes);
    in.setVersion(12);
    QString key;
    in >> key;
    QCOMPARE(key, QStringLiteral("SWStation"));
    // The key was taken off the stream first, because it decides which folder gets the object. The
    // stream then stands at the start of the object's own data.
    m_list->addObject(key, in);
    const QList<XSWStationItem*> restored = m_folder->Collections();
    QCOMPARE(restored.size(), 1);
    // Read into a collapsed folder it does not become current.
    QVERIFY(m_list->currentItem() != static_cast<QTreeWidgetItem*>(restored.first()));
    ZSWStationData* back = restored.first()->StationData();
    QCOMPARE(restored.first()->text(0), QStringLiteral("Station Collection #1"));
    QCOMPARE(back->stations.keys(), keys);
    // Only the number of ids is compared, so their order after reading is not something this test
    // holds fixed.
    QCOMPARE(back->stationIDs.size(), ids.size());
    QCOMPARE(back->symbolSize, 9.0f);
    QCOMPARE(back->labelMode, 1);
    QCOMPARE(back->labelDisplay, 2);
    QCOMPARE(back->displayLevel, 420);
    QCOMPARE(back->opacity, 60.0);
    QVERIFY(!back->showIndicators);
    QCOMPARE(back->typeShown, typeShown);
    QVERIFY(back->stations.value(first).IsSelected);
    // A station's visibility has to agree with the restored type map, including the type whose
    // entry was turned over before writing.
    for (const SWStationData& s : qAsConst(back->stations))
        QCOMPARE(s.IsShown, typeShown.value(s.StationTypeID) != 0);
    auto* backEntry = static_cast<XSWStationSymbolCheckListItem*>(restored.first()->child(0));
    QCOMPARE(backEntry->IsChecked(), typeShown.value(backEntry->ClassCode()) != 0);
    Q_UNUSED(type)
    QCOMPARE(restored.first()->ObjectId(), back->guid);
    QVERIFY(restored.first()->IsValid());
    QVERIFY(restored.first()->IsChecked());
    QCOMPARE(restored.first()->StationVisual()->StationData(), back);
}

void TestXSWStationItem::folderStateFollowsTheDocument()
{
    QVERIFY(AddCollection(AccessibleIds(2)));
    // These accessors return references into the document's state. Writing to them does not move
    // the folder until RestoreState is called.
    m_swState->FolderExpanded() = false;
    m_swState->FolderChecked() = false;
    m_folder->RestoreState();
    QVERIFY(!m_folder->isExpanded());
    QVERIFY(!m_folder->IsChecked());
    m_swState->FolderExpanded() = true;
    m_swState->FolderChecked() = true;
    m_folder->RestoreState();
    QVERIFY(m_folder->isExpanded());
    QVERIFY(m_folder->IsChecked());
    // The other direction: expanding or collapsing the folder writes back to the state at once, so
    // the document stores what the user last saw.
    m_folder->setExpanded(false);
    QVERIFY(!m_swState->FolderExpanded());
}

void TestXSWStationItem::settingPaneRename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");
    QTest::newRow("blank") << "   " << "Station Collection #2" << "The name of the object may not be blank.\n\n";
    QTest::newRow("another collection's name")
        << "Station Collection #1" << "Station Collection #2"
        << "The name of the station collection must be unique within the Stations folder.\n\n";
    // Names are compared with regard to case, so this one differs from the first collection's and
    // is accepted. Blanks count as well: a name of blanks alone is refused, while blanks around a
    // text are stored as typed.
    QTest::newRow("another letter case") << "station collection #1" << "station collection #1" << QString();
    QTest::newRow("outer blanks kept") << "  North  " << "  North  " << QString();
}

void TestXSWStationItem::settingPaneRename()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, warning);
    Registration windows;
    // Takes the name with number 1, so the item under test is number 2 and there is a name to
    // collide with.
    QVERIFY(AddCollection(AccessibleIds(2)));
    XSWStationItem* item = AddCollection(AccessibleIds(3));
    QVERIFY(item);
    // Two viewers are open during the rename and the others are not. The end of the test checks
    // that the open ones are retitled and that no other is created by it.
    item->DisplayFlow();
    item->DisplayWaterQuality();
    auto* pane = qobject_cast<XSWStationSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QSignalSpy renamed(pane, &XSWStationSettingTable::NameChanged);
    qmxtest::MessageCapture messages;
    // Setting the cell's text raises the table's change signal at once, so the pane has checked
    // the name before the next line. A refused name is put back into the cell.
    pane->item(XSWStationSettingTable::NameRow, 1)->setText(typed);
    QCOMPARE(messages.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(item->StationData()->name, name);
    QCOMPARE(item->text(0), name);
    QCOMPARE(pane->item(XSWStationSettingTable::NameRow, 1)->text(), name);
    // An accepted name is announced once, although the pane may write to the cell itself. A
    // refused one is not announced.
    QCOMPARE(renamed.count(), warning.isEmpty() ? 1 : 0);
    QCOMPARE(m_swState->renames,
             warning.isEmpty() ? QStringList{QStringLiteral("Station Collection #2 -> ") + name} : QStringList());
    if (!warning.isEmpty())
        return;
    // The signal carries the old name; the new one can be read from the data.
    QCOMPARE(renamed.first().at(0).toString(), QStringLiteral("Station Collection #2"));
    QCOMPARE(windows.made[XSWStationWindows::StreamFlowViewer]->windowTitle(),
             QStringLiteral("Stream Flow Time Series [") + name + "]");
    // The water-parameter viewer keeps the prefix it opened with.
    QCOMPARE(windows.made[XSWStationWindows::WaterParameterViewer]->windowTitle(),
             QStringLiteral("Water Parameter Time Series [") + name + "]");
    // Viewers that are not open are not made.
    QVERIFY(!windows.made[XSWStationWindows::EffluentViewer]);
}

void TestXSWStationItem::settingPaneLegendAndCounts()
{
    XSWStationItem* item = AddCollection(AccessibleIds(12));
    QVERIFY(item);
    ZSWStationData* data = item->StationData();
    auto* pane = qobject_cast<XSWStationSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 15);
    QCOMPARE(pane->item(XSWStationSettingTable::DisplayedCountRow, 1)->text(), QString::number(data->GetShownCount()));
    QCOMPARE(pane->item(XSWStationSettingTable::SelectedCountRow, 1)->text(), QStringLiteral("0"));
    // Set on the data directly, so the pane knows nothing of it until UpdateCounts is called. The
    // station is also shown, because its type may be hidden.
    data->stations.first().IsSelected = true;
    data->stations.first().IsShown = true;
    item->UpdateCounts();
    QCOMPARE(pane->item(XSWStationSettingTable::SelectedCountRow, 1)->text(), QStringLiteral("1"));

    // The legend's width: 0 refused, the box scaled by the ratio otherwise.
    auto* width = qobject_cast<XSliderControl*>(pane->cellWidget(XSWStationSettingTable::LegendWidthRow, 1));
    QVERIFY(width);
    // Brings the width to its starting value of 20, which the checks below take as given.
    data->legend.Reset();
    qmxtest::MessageCapture messages;
    width->setValue(0);
    // Raised by hand to tell the pane that the slider's cell has changed. The refused 0 leaves the
    // stored width alone, and the slider is set back to 20 so that the two agree.
    emit pane->cellChanged(XSWStationSettingTable::LegendWidthRow, 1);
    QCOMPARE(messages.Texts(), QStringList{"The width of the legend must be greater than 0."});
    QCOMPARE(data->legend.width, 20);
    QCOMPARE(int(width->value()), 20);
    width->setValue(40);
    emit pane->cellChanged(XSWStationSettingTable::LegendWidthRow, 1);
    QCOMPARE(data->legend.width, 40);
    // Going from 20 to 40 is a ratio of 2, so the box is twice as wide as before: 400 instead of
    // 200.
    QCOMPARE(data->legend.size.x, 400.0);
    emit pane->cellChanged(XSWStationSettingTable::LegendResetRow, 1);
    QCOMPARE(data->legend.width, 20);
    QCOMPARE(int(width->value()), 20);

    // Legend by group: the entries follow, the type states are kept.
    auto* typeEntry = static_cast<XSWStationSymbolCheckListItem*>(item->child(0));
    // The code is read now because switching the legend rebuilds the entries and the pointer
    // cannot be used afterwards.
    const int typeCode = typeEntry->ClassCode();
    typeEntry->SetChecked(false, true);
    auto* legend = qobject_cast<XComboBox*>(pane->cellWidget(XSWStationSettingTable::LegendRow, 1));
    QVERIFY(legend);
    // Switches the mode through the combo box, so data and tree have to follow from its signal
    // alone.
    legend->setCurrentIndex(1);
    QCOMPARE(data->symbolMode, 1);
    QVERIFY(item->childCount() > 0);
    QCOMPARE(static_cast<XSWStationSymbolCheckListItem*>(item->child(0))->SymbolMode(), 1);
    legend->setCurrentIndex(0);
    // The type was unchecked before the switch to groups. Its state has to survive there and show
    // again in the new entry after switching back.
    QCOMPARE(data->typeShown.value(typeCode), 0);
    QVERIFY(!static_cast<XItem*>(item->child(0))->IsChecked());
}

void TestXSWStationItem::removalAsksFirst_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("question");
    QTest::newRow("the station") << 0 << "Do you want to remove the station from Display?";
    QTest::newRow("selected") << 1 << "Do you want to remove the selected stations from the display?";
    QTest::newRow("unselected") << 2 << "Do you want to remove the unselected stations from Display?";
}

void TestXSWStationItem::removalAsksFirst()
{
    QFETCH(int, command);
    QFETCH(QString, question);
    XSWStationItem* item = AddCollection(AccessibleIds(6));
    QVERIFY(item);
    ZSWStationData* data = item->StationData();
    const QString first = data->stationIDs.first();
    data->stations[first].IsSelected = true;
    // The station is the map's pick too.
    item->FeaturePicked(first);
    item->SetCurrentStationID(first);
    // The same command is run twice, first refused and then confirmed. The refusal has to leave
    // all 6 stations in place.
    const auto run = [&] {
        if (command == 0)
            item->RemoveFeature(first);
        else if (command == 1)
            item->RemoveSelectedStations();
        else
            item->RemoveUnselectedStations();
    };
    m_tree->answer = false;
    run();
    QCOMPARE(m_tree->questions, QStringList{question});
    QCOMPARE(data->stationIDs.size(), 6);
    m_tree->answer = true;
    run();
    // Commands 0 and 1 both remove the first station, the one by id and the other because it is
    // the only selected one, which leaves 6 - 1 = 5. Command 2 removes the 5 others and leaves 1.
    const bool firstGoes = command != 2;
    QCOMPARE(data->stations.contains(first), !firstGoes);
    QCOMPARE(data->stationIDs.contains(first), !firstGoes);
    QCOMPARE(data->stationIDs.size(), command == 2 ? 1 : 5);
    if (firstGoes) {
        // The pick is stored in the map state, the collection and the property pane. The three
        // have to be cleared together, or one would go on naming a removed station.
        QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
        QVERIFY(item->PickedStationID().isEmpty());
        QCOMPARE(item->PropertyPane()->FeatureId(), QString());
    }
}

namespace {
// Stands in for the modify dialog: it returns OK at once and carries the ids the user would have
// chosen.
class AcceptingDialog : public QDialog
{
public:
    int exec() override { return QDialog::Accepted; }
    QStringList ids;
};
} // namespace

void TestXSWStationItem::modifyAddsAndRemoves()
{
    const QStringList ids = AccessibleIds(6);
    XSWStationItem* item = AddCollection(ids.mid(0, 3));
    QVERIFY(item);
    // The hook reads the chosen ids from the dialog. The static cast holds because the one dialog
    // passed while the hook is set is the one made below.
    XSWStationItem::ModifiedIdsHook() = [](QDialog* d) { return static_cast<AcceptingDialog*>(d)->ids; };
    auto* dialog = new AcceptingDialog;
    // The collection holds the first three ids. Against this list the first is missing and goes,
    // the second and third stay, the fourth is new and is added, and 999999 does not exist and
    // ends up in the message.
    dialog->ids = QStringList{ids.at(1), ids.at(2), ids.at(3), QStringLiteral("999999")};
    qmxtest::MessageCapture messages;
    item->ModifyStations(dialog);
    // The hook is shared by the whole process and would otherwise cast other dialogs in later
    // tests.
    XSWStationItem::ModifiedIdsHook() = nullptr;
    ZSWStationData* data = item->StationData();
    QCOMPARE(data->stationIDs, (QStringList{ids.at(1), ids.at(2), ids.at(3)}));
    QVERIFY(!data->stations.contains(ids.at(0)));
    QVERIFY(data->stations.contains(ids.at(3)));
    // The station that could not be loaded is named.
    QCOMPARE(messages.Texts(), QStringList{"These stations could not be added:\n999999\n"});
}

void TestXSWStationItem::demoStationsOnTheCanvas()
{
    XCanvas3D canvas;
    canvas.resize(640, 480);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas, 30000));
    // One render is made before anything is measured, so that the render window has its real size
    // and the view scale is taken from it.
    canvas.GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();

    // The linked demo stations (1 to 40) the user may see.
    QStringList ids;
    for (int id : qAsConst(m_accessible))
        if (id <= 40)
            ids << QString::number(id);
    XSWStationItem* item = AddCollection(ids);
    QVERIFY(item);
    ZSWStationData* data = item->StationData();
    QVERIFY(!data->flowNetwork.isEmpty());
    // Hidden classes draw no symbols. Checking the entries makes the stations visible whatever
    // types are hidden after loading.
    for (int i = 0; i < item->childCount(); ++i)
        static_cast<XItem*>(item->child(i))->SetChecked(true, true);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const SWStationData& s : qAsConst(data->stations)) {
        x0 = std::min(x0, s.PickX);
        y0 = std::min(y0, s.PickY);
        x1 = std::max(x1, s.PickX);
        y1 = std::max(y1, s.PickY);
    }
    // The middle of the demo's stations: the whole of them would put more
    // than 1000 / 7 map units in a pixel, where nothing is drawn.
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, wx = (x1 - x0) / 4, wy = (y1 - y0) / 4;
    canvas.ZoomToExtent(cx - wx, cy - wy, cx + wx, cy + wy, 1);
    XMapState::Get()->UpdateViewScale();
    // Makes sure of the condition for drawing symbols, so that a change in the demo data fails
    // here and not at an unexplained pixel. At a symbol size of 7 the limit is about 142 map units
    // per pixel.
    QVERIFY(item->StationVisual()->WorldUnitsPerPixel(item->StationVisual()->Depth()) * data->symbolSize < 1000);
    item->Rebuild(true);
    vtkRenderer* renderer = canvas.GetRenderer();
    const QSize size(canvas.GetRenderWindow()->GetSize()[0], canvas.GetRenderWindow()->GetSize()[1]);
    // Turns map coordinates into pixels of the render window, whose y axis starts at the bottom.
    // The returned array belongs to the coordinate object, so its values are copied before that
    // object goes out of scope.
    const auto display = [&](double x, double y, double z) {
        vtkNew<vtkCoordinate> c;
        c->SetCoordinateSystemToWorld();
        c->SetValue(x, y, z);
        const double* d = c->GetComputedDoubleDisplayValue(renderer);
        return QPointF(d[0], d[1]);
    };
    const double z = item->StationVisual()->Depth();
    // Holds for the present view only. Zooming or resizing after this point would make the stored
    // positions wrong.
    QMap<QString, QPointF> spots;
    for (auto it = data->stations.cbegin(); it != data->stations.cend(); ++it)
        spots.insert(it.key(), display(it->PickX, it->PickY, z));
    // True when no other station lies within the given number of pixels and the point is at least
    // as far from the edges. The station itself is passed as the exception, as its distance to its
    // own position is 0.
    const auto alone = [&](const QPointF& at, double room, const QString& except = QString()) {
        if (at.x() < room || at.y() < room || at.x() > size.width() - room || at.y() > size.height() - room)
            return false;
        for (auto it = spots.cbegin(); it != spots.cend(); ++it)
            if (it.key() != except && QLineF(it.value(), at).length() < room)
                return false;
        return true;
    };
    // One lone station selected: its square shows around its symbol.
    QString selected;
    // Takes the first station with 40 pixels of free space, enough that a neighbour's symbol
    // cannot lie where the selection square is checked.
    for (auto it = spots.cbegin(); it != spots.cend() && selected.isEmpty(); ++it)
        if (alone(it.value(), 40, it.key()))
            selected = it.key();
    QVERIFY2(!selected.isEmpty(), "no lone station in view");
    data->stations[selected].IsSelected = true;
    // The test's mark pictures are plain squares: the photo and document
    // marks would cover the symbols.
    data->showIndicators = false;
    // Selection and indicator flags are read while the props are built, so they have no effect on
    // the picture until this rebuild.
    item->Rebuild(true);
    const QImage image = canvas.GrabImage();
    QVERIFY(!image.isNull());
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/swstations_demo.png"));
    // The positions count from the bottom and the image from the top, so y is turned over: 0
    // becomes the last row. The scaling covers an image whose size differs from the render
    // window's.
    const auto pixelAt = [&](const QPointF& at) {
        return image.pixelColor(qRound(at.x() * image.width() / size.width()),
                                image.height() - 1 - qRound(at.y() * image.height() / size.height()));
    };
    // Allows less than 40 of difference per channel, so blending at edges does not fail a pixel of
    // the right colour.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };

    // Lone stations show their class colour at their centre, and a pick
    // there names them.
    int checked = 0;
    for (auto it = spots.cbegin(); it != spots.cend() && checked < 5; ++it) {
        // The selected station is left out because it carries its square. The space of 24 pixels
        // is less than for the selection, since only points close to the centre are read.
        if (it.key() == selected || !alone(it.value(), 24, it.key()))
            continue;
        // Any pixel of the class picture would do, because the test's pictures are squares of one
        // colour.
        const QColor symbol = data->ClassSymbolImage(data->stations.value(it.key()).StationTypeID).pixelColor(0, 0);
        // The arrows run over the symbols from their centres: three of the
        // four quarters of the square show the class colour.
        int matching = 0;
        QColor seen;
        // Four points, one in each quarter and 4 pixels off the centre on both axes, so an arrow
        // leaving the centre can cover one of them without failing the station.
        for (const QPointF& offset : {QPointF(-4, -4), QPointF(4, -4), QPointF(-4, 4), QPointF(4, 4)}) {
            seen = pixelAt(it.value() + offset);
            matching += near(seen, symbol) ? 1 : 0;
        }
        QVERIFY2(matching >= 3, qPrintable(QStringLiteral("station %1 shows %2, its class %3")
                                               .arg(it.key(), seen.name(), symbol.name())));
        vtkCellPicker* picker = canvas.GetPicker();
        QVERIFY(picker->Pick(it.value().x(), it.value().y(), 0, renderer));
        // The picker returns a prop and a cell number. The visual has to turn these back into the
        // station's id, which is the way a click on the map finds its station.
        QCOMPARE(item->StationVisual()->GetFeatureID(picker->GetViewProp(), int(picker->GetCellId())), it.key());
        ++checked;
    }
    // Guards against a loop that skipped nearly everything and so proved nothing.
    QVERIFY2(checked >= 3, "too few lone stations to check");

    // The selection square: white beyond the symbol's edge (8 h) within the
    // square's (16 h).
    const QPointF square = spots.value(selected) + QPointF(12, 0);
    QVERIFY2(near(pixelAt(square), Qt::white), qPrintable(pixelAt(square).name()));

    // An arrow: the middle of a long link, away from every symbol, is drawn
    // lighter than the map's background.
    const QColor background(230, 230, 210);
    int arrows = 0;
    for (const QPair<int, int>& link : qAsConst(data->flowNetwork)) {
        const QPointF a = spots.value(QString::number(link.first)), b = spots.value(QString::number(link.second));
        const QPointF middle = (a + b) / 2;
        // A link has to be at least 60 pixels long, with its middle 20 pixels clear of stations
        // and edges. Otherwise the pixel could show a symbol instead of the arrow.
        if (QLineF(a, b).length() < 60 || !alone(middle, 20))
            continue;
        const QColor seen = pixelAt(middle);
        // The background's blue is 210, so the pixel has to exceed 225. Blue is its lowest channel
        // and leaves the most room for a lighter colour to show.
        QVERIFY2(seen.blue() > background.blue() + 15, qPrintable(seen.name()));
        ++arrows;
        break;
    }
    QVERIFY2(arrows == 1, "no long link to check");
    // A corner pixel confirms the background that the arrow check compares with.
    QCOMPARE(image.pixelColor(2, 2), background);

    // The pick marker and the hover label.
    item->FeaturePicked(selected);
    // One pick adds exactly one marker to the canvas.
    QCOMPARE(canvas.GetMarkerProps()->GetNumberOfItems(), 1);
    VSWStation* visual = item->StationVisual();
    QVERIFY(visual->LabelFeature(selected));
    QCOMPARE(canvas.GetLabelProps()->GetNumberOfItems(), 1);
    // An unknown station returns false and also takes away the label shown before, so no label
    // stays behind for a station that is no longer under the pointer.
    QVERIFY(!visual->LabelFeature(QStringLiteral("424242")));
    QCOMPARE(canvas.GetLabelProps()->GetNumberOfItems(), 0);
    data->labelDisplay = 3;
    // With this display mode a known station gets no label either, so the false result comes from
    // the mode and not from the id.
    QVERIFY(!visual->LabelFeature(selected));
    canvas.GrabImage().save(qmxtest::TestOutputDir() + QStringLiteral("/swstations_picked.png"));
}

// Runs with the application class defined above, because the surface format has to be in place
// before the application object is constructed.
QMX_TEST_MAIN_IMPL(TestXSWStationItem, CanvasApplication, true)
#include "tst_xswstationitem.moc"
