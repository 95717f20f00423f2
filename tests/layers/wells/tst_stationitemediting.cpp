// A well collection's tree item changing its wells: the removal commands
// with their questions (yes and no), what the open viewers and the map pick
// are told, changing the wells through the import dialog, the legend group
// entries that hide and show their wells, the baseline menu and vertex
// removal, and the two shapefile exports through the file dialog.
#include "layers/wells/wellshapefileexport.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellimportlink.h"
#include "layers/wells/xwellsymbolchecklistitem.h"
#include "layers/wells/zstationdata.h"
#include "map/xmapstate.h"
#include "serviceuser.h"
#include "tree/xtreestate.h"
#include "wellsfixture.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

using wellstest::Add;
using wellstest::Well;

namespace {

// Questions are answered by the test and recorded.
class TreeState : public XTreeState
{
public:
    // Install() hands back the state it replaces. Keeping that pointer lets the destructor put it
    // back, so the questions reach this object only for as long as it lives.
    TreeState() { m_previous = XTreeState::Install(this); }
    ~TreeState() override { XTreeState::Install(m_previous); }
    bool AskYesNo(const QString& question) override
    {
        // Every question is kept, in order, before the answer is given. Tests compare the whole
        // list, so a command that asked twice would fail as surely as one that asked nothing.
        questions << question;
        return answer;
    }
    void WriteRunTimeLog(const QString&) override {}

    // Yes is the default, so a test that does not set an answer sees its removals carried out.
    bool answer = true;
    QStringList questions;

private:
    XTreeState* m_previous = nullptr;
};

// A level viewer that records what the collection tells it through its
// slots.
class FakeViewer : public QDialog
{
    Q_OBJECT
public:
    explicit FakeViewer(QWidget* parent) : QDialog(parent) {}

    // One text per recorded slot call, in the order received. Flags are printed as 1 or 0, so
    // RemoveWellList for wells 3 and 4 with drop set becomes "RemoveWellList 3,4 1".
    QStringList calls;
    // Set by the test to play the well the viewer is showing. CurrentWellID() returns it without
    // recording a call, so merely asking for it does not disturb the expected lists.
    QString current;

public slots:
    void AddWell(const QString& id) { calls << "AddWell " + id; }
    void AddWells(const QStringList& ids) { calls << "AddWells " + ids.join(','); }
    void RemoveWell(const QString& id, bool drop) { calls << QString("RemoveWell %1 %2").arg(id).arg(drop); }
    void RemoveWellList(const QStringList& ids, bool drop)
    {
        calls << QString("RemoveWellList %1 %2").arg(ids.join(',')).arg(drop);
    }
    void UpdateAxisScales() { calls << "UpdateAxisScales"; }
    void RefreshPlot() { calls << "RefreshPlot"; }
    void RescaleAndReplot() { calls << "RescaleAndReplot"; }
    QString CurrentWellID() const { return current; }
    void ClearCurrentWell()
    {
        calls << "ClearCurrentWell";
        current.clear();
    }
};

// The import dialog as the collection sees it: accepted or not, with the
// table of wells to be displayed.
class FakeImport : public QDialog
{
public:
    FakeImport(QWidget* parent, bool accept, const QStringList& table)
        : QDialog(parent), m_accept(accept), m_table(table)
    {
    }
    // Returns the chosen result at once, without showing a window or entering an event loop, so
    // Modify() runs through in a single call.
    int exec() override { return m_accept ? QDialog::Accepted : QDialog::Rejected; }
    QStringList Table() const { return m_table; }

private:
    bool m_accept;
    QStringList m_table;
};

// Wells 1 to 6: status 1, 1, 2, 2, 3, 1; wells 1, 3 and 4 selected.
ZStationData* Collection()
{
    // The raw pointer goes to the XStationItem that Item() builds around it. Tests then reach the
    // same data through StationData().
    auto* data = new ZStationData;
    // Indexed by id - 1: well 3 takes status[2], which is 2. In the legend, status 1 is "Active"
    // (wells 1, 2, 6), 2 is "Inactive" (3, 4) and 3 is "Destroyed" (5). Many expected lists below
    // rest on these groups and on the selection, so changing either means revisiting them.
    const int status[] = {1, 1, 2, 2, 3, 1};
    for (int id = 1; id <= 6; ++id)
        Add(*data, Well(id, id * 100.0, id * 50.0, status[id - 1], id == 1 || id == 3 || id == 4));
    return data;
}

QStringList Ids(const ZStationData& data)
{
    // The keys come in the map's text order. For the single-digit ids used here that is also the
    // numeric order; "10" would come before "9".
    return QStringList(data.wellDataMap.keys());
}

QStringList ShownIds(const ZStationData& data)
{
    // Collected from each record's WellID, not from its key, for the records whose IsShown flag is
    // set.
    QStringList ids;
    for (const WellData& w : data.wellDataMap)
        if (w.IsShown)
            ids << QString::number(w.WellID);
    return ids;
}

QList<XWellSymbolCheckListItem*> LegendEntries(XStationItem& item)
{
    // Children of another type are passed over. The pointers stay the item's own and do not
    // outlive a change of the legend, so tests look the entries up again after removing wells or
    // rebuilding.
    QList<XWellSymbolCheckListItem*> entries;
    for (int i = 0; i < item.childCount(); ++i)
        if (auto* entry = dynamic_cast<XWellSymbolCheckListItem*>(item.child(i)))
            entries << entry;
    return entries;
}

XWellSymbolCheckListItem* Entry(XStationItem& item, const QString& name)
{
    // Names are compared with the text of column 0. Null means the group has no entry, which tests
    // use to check that an emptied group has left the legend.
    for (XWellSymbolCheckListItem* entry : LegendEntries(item))
        if (entry->text(0) == name)
            return entry;
    return nullptr;
}

QStringList Texts(QMenu* menu)
{
    QStringList texts;
    // A separator becomes "-", so a single list comparison covers both the commands and their
    // grouping.
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QAction* Action(QMenu* menu, const QString& text)
{
    // Null when the menu lacks the command, which is how a test checks that something is not
    // offered.
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

int FeatureCount(const QString& path)
{
    // The drivers must be registered before a file can be opened. Calling this again for the
    // second export does no harm.
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    // -1 tells a file that is missing or cannot be opened from a valid file with no features,
    // which gives 0.
    if (!ds)
        return -1;
    // The layer belongs to the dataset, so the count is taken before the dataset is closed.
    const int n = int(ds->GetLayer(0)->GetFeatureCount());
    GDALClose(ds);
    return n;
}

} // namespace

// init() and cleanup() run around each test and each data row, so every row starts with fresh
// states and no pick. A test builds its collection with Item() first; OpenViewer() then works on
// that item.
class TestStationItemEditing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void removal_data();
    void removal();
    void removingThePickedWell();
    void removingTellsTheViewers_data();
    void removingTellsTheViewers();
    void modify_data();
    void modify();
    void modifyAddsWellsFromService();
    void legendEntries();
    void uncheckingAGroup();
    void groupMenus();
    void legendStateAcrossFields();
    void legendStateInTheDocument();
    void showAndHideAll();
    void baselineMenu_data();
    void baselineMenu();
    void removeVertexFromTheMenu();
    void baselinePicked();
    void exports();

private:
    std::unique_ptr<wellstest::State> m_state;
    std::unique_ptr<TreeState> m_tree;
    std::unique_ptr<XStationItem> m_item;
    // Needs an item made by Item() beforehand, since it opens the viewer through m_item.
    FakeViewer* OpenViewer();
    // Without data the item gets the six wells of Collection().
    XStationItem& Item(ZStationData* data = nullptr);
};

void TestStationItemEditing::init()
{
    m_state.reset(new wellstest::State);
    m_tree.reset(new TreeState);
    // The map pick is shared by the whole program. Cleared here, a pick set by an earlier test
    // cannot affect the next one.
    XMapState::Get()->pickedFeatureID.clear();
    XMapState::Get()->pickedOwner = nullptr;
}

void TestStationItemEditing::cleanup()
{
    // The item goes first, while the states that were installed when it was built are still there.
    // The states then go in the reverse order of init().
    m_item.reset();
    // An empty registry drops the viewer factory that OpenViewer() put in.
    XStationWindows::Windows() = XStationWindows::Registry();
    // The functions set by modify() capture that test's local variables by reference. They must
    // not stay installed once the test has returned.
    XWellImportLink::Current() = XWellImportLink();
    m_tree.reset();
    m_state.reset();
    qmxtest::DisarmWhenShown();
}

XStationItem& TestStationItemEditing::Item(ZStationData* data)
{
    // The new item is built before reset() deletes the old one, so both exist for a moment.
    // References returned by an earlier call, and the legend entries under them, are dead
    // afterwards.
    m_item.reset(new XStationItem(nullptr, data ? data : Collection(), QStringLiteral("SelectedStations"), true));
    return *m_item;
}

FakeViewer* TestStationItemEditing::OpenViewer()
{
    // The factory has to be registered before DisplayWaterLevel() asks for a window, so that the
    // collection gets the recording viewer.
    XStationWindows::Windows().viewers[XStationWindows::WaterLevelViewer] = [](QWidget* parent, XStationItem*,
                                                                                 Qt::WindowFlags) {
        return new FakeViewer(parent);
    };
    m_item->DisplayWaterLevel();
    // Null when no window was opened or when it is not a FakeViewer.
    return dynamic_cast<FakeViewer*>(m_item->ViewerWindow(XStationWindows::WaterLevelViewer));
}

// Each row names a command, the answer to its question, the exact question and the ids left. Every
// "no" row expects all six wells, which shows that the question comes before any change.
void TestStationItemEditing::removal_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("left");
    const QStringList all = {"1", "2", "3", "4", "5", "6"};
    QTest::newRow("one well, yes") << "one" << true << "Do you want to remove the well from Display?"
                                   << QStringList{"1", "3", "4", "5", "6"};
    QTest::newRow("one well, no") << "one" << false << "Do you want to remove the well from Display?" << all;
    // Wells 1, 3 and 4 are selected, so 2, 5 and 6 stay.
    QTest::newRow("selected, yes") << "selected" << true << "Do you want to remove the selected wells from Display?"
                                   << QStringList{"2", "5", "6"};
    QTest::newRow("selected, no") << "selected" << false << "Do you want to remove the selected wells from Display?"
                                  << all;
    // The mirror of the row above: 2, 5 and 6 go, and the selected wells stay.
    QTest::newRow("unselected, yes") << "unselected" << true
                                     << "Do you want to remove the unselected wells from Display?"
                                     << QStringList{"1", "3", "4"};
    QTest::newRow("unselected, no") << "unselected" << false
                                    << "Do you want to remove the unselected wells from Display?" << all;
    // Group 1 is status 1, wells 1, 2 and 6. Selection does not matter here: well 1 is selected
    // and goes along with the unselected 2 and 6.
    QTest::newRow("group, yes") << "group" << true
                                << "Do you want to remove the selected group of wells from Display?"
                                << QStringList{"3", "4", "5"};
    QTest::newRow("group, no") << "group" << false
                               << "Do you want to remove the selected group of wells from Display?" << all;
    // Hidden wells go too: the shown flag plays no part.
    QTest::newRow("selected, one hidden") << "selected hidden" << true
                                          << "Do you want to remove the selected wells from Display?"
                                          << QStringList{"2", "5", "6"};
    QTest::newRow("all of them") << "all" << true << "Do you want to remove the selected wells from Display?"
                                 << QStringList{};
}

void TestStationItemEditing::removal()
{
    QFETCH(QString, command);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    XStationItem& item = Item();
    ZStationData& data = *item.StationData();
    m_tree->answer = answer;
    if (command == "one") {
        // Well 2 is not selected, so the single removal is shown to work by id alone.
        item.RemoveFeature("2");
    } else if (command.startsWith("selected")) {
        // Well 3 is both selected and hidden here. The expected list is the same as for the plain
        // "selected" row.
        if (command == "selected hidden")
            data.wellDataMap["3"].IsShown = false;
        item.RemoveSelectedStations();
    } else if (command == "unselected") {
        item.RemoveUnselectedStations();
    } else if (command == "group") {
        item.RemoveGroup(1);
    } else if (command == "all") {
        // Selecting every well makes the ordinary removal command empty the collection.
        for (WellData& w : data.wellDataMap)
            w.IsSelected = true;
        item.RemoveSelectedStations();
    }
    // Exactly one question is expected whatever the answer was.
    QCOMPARE(m_tree->questions, QStringList{question});
    QTEST(Ids(data), "left");
    // The map of records and the separate id list have to change together, so both are held
    // against the same expected ids.
    QTEST(data.wellIdList, "left");
    // The legend lists the groups that still have wells; an emptied
    // collection stays an item.
    QStringList groups;
    for (XWellSymbolCheckListItem* entry : LegendEntries(item))
        groups << entry->text(0);
    QStringList expectedGroups;
    const QStringList left = data.wellIdList;
    // The expected names are worked out from the wells that are left, in lookup order. After
    // "group, yes" wells 3, 4 and 5 remain with status 2, 2 and 3, which gives "Inactive" and
    // "Destroyed". The second argument 0 asks for names of the status field.
    for (const char* name : {"Active", "Inactive", "Destroyed"})
        for (const QString& id : left)
            if (ZStationData::GetWellLookupName(data.wellDataMap.value(id).StatusID, 0) == QLatin1String(name)) {
                expectedGroups << name;
                // One well is enough to keep its group, so the name is added once however many
                // wells share it.
                break;
            }
    QCOMPARE(groups, expectedGroups);
}

// The pick is held in two places, in the item and in the shared map state. Removing the picked
// well has to clear both, or they would go on naming a well that no longer exists.
void TestStationItemEditing::removingThePickedWell()
{
    XStationItem& item = Item();
    item.FeaturePicked("4", -1);
    XMapState* map = XMapState::Get();
    // The map's side of the pick is filled in by hand, with the collection's own visual as owner,
    // so that the item can recognise the pick as its own.
    map->pickedFeatureID = "4";
    map->pickedOwner = item.Visual();
    QCOMPARE(item.PickedWellID(), QStringLiteral("4"));
    // A stale id asks nothing and changes nothing.
    item.RemoveFeature("99");
    QVERIFY(m_tree->questions.isEmpty());
    QCOMPARE(Ids(*item.StationData()).size(), 6);

    // The default answer is yes, so this one is carried out after its question.
    item.RemoveFeature("4");
    QCOMPARE(m_tree->questions.size(), 1);
    QVERIFY(map->pickedFeatureID.isEmpty());
    QVERIFY(!map->pickedOwner);
    QVERIFY(item.PickedWellID().isEmpty());
    QVERIFY(!item.StationData()->wellDataMap.contains("4"));
}

void TestStationItemEditing::removingTellsTheViewers_data()
{
    QTest::addColumn<bool>("erase");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("left");
    // Well 3 is current and is being removed, so the viewer is also told to clear it, after the
    // axis scales and before the plot is refreshed. With erase set the flag is 1 and 6 - 2 = 4
    // wells remain.
    QTest::newRow("erase, current well among them")
        << true << "3" << QStringList{"RemoveWellList 3,4 1", "UpdateAxisScales", "ClearCurrentWell", "RefreshPlot"}
        << 4;
    // Without erase the viewer drops the wells with flag 0 but the collection keeps all six. Well
    // 1 is not in the list, so ClearCurrentWell is not expected.
    QTest::newRow("keep, current well elsewhere")
        << false << "1" << QStringList{"RemoveWellList 3,4 0", "UpdateAxisScales", "RefreshPlot"} << 6;
}

void TestStationItemEditing::removingTellsTheViewers()
{
    QFETCH(bool, erase);
    QFETCH(QString, current);
    XStationItem& item = Item();
    FakeViewer* viewer = OpenViewer();
    QVERIFY(viewer);
    viewer->current = current;
    // Whatever opening the viewer recorded is dropped, so the list holds only what the removal
    // causes.
    viewer->calls.clear();
    item.RemoveWells({"3", "4"}, true, erase);
    // The whole list is compared, so a missing call, an extra call or another order fails.
    QTEST(viewer->calls, "calls");
    QTEST(int(item.StationData()->wellDataMap.size()), "left");
    // One well: its downloaded records go with it.
    viewer->calls.clear();
    // Removing one well uses the viewer's single-well slot with flag 1, and the expected list has
    // no RefreshPlot, unlike the removal of a list. In both rows well 5 is not the current well.
    item.RemoveWellById("5", false);
    QCOMPARE(viewer->calls, (QStringList{"RemoveWell 5 1", "UpdateAxisScales"}));
    QVERIFY(!item.StationData()->wellDataMap.contains("5"));
}

void TestStationItemEditing::modify_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("viewerCalls");
    const QStringList all = {"1", "2", "3", "4", "5", "6"};
    // The table names only well 1. If a rejected dialog's table were used, five wells would go, so
    // the full list shows that it is ignored.
    QTest::newRow("rejected") << false << QStringList{"1"} << all << QStringList{};
    // An unchanged table must not cause even a refresh in the viewer.
    QTest::newRow("same wells: nothing removed or added") << true << all << all << QStringList{};
    // " 5 " has to be trimmed before it is compared, or well 5 would be removed as missing from
    // the table. Wells 1, 3 and 4 go in one call.
    QTest::newRow("fewer") << true << QStringList{"2", " 5 ", "6"} << QStringList{"2", "5", "6"}
                           << QStringList{"RemoveWellList 1,3,4 1", "UpdateAxisScales", "RefreshPlot"};
    // The new well cannot be loaded (nothing listens): the removals stay.
    QTest::newRow("more, load fails") << true << QStringList{"1", "2", "3", "77"} << QStringList{"1", "2", "3"}
                                      << QStringList{"RemoveWellList 4,5,6 1", "UpdateAxisScales", "RefreshPlot"};
}

// Modify() compares the dialog's table with the wells it has: ids missing from the table are
// removed, new ones are loaded. The test stands in for the dialog through the two functions of
// XWellImportLink, one opening it and one reading its table.
void TestStationItemEditing::modify()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, table);
    DeadServiceUser nobodyListens;
    XStationItem& item = Item();
    FakeViewer* viewer = OpenViewer();
    viewer->calls.clear();
    // These start as null so that the comparisons below also fail if the dialog is never opened.
    ZStationData* given = nullptr;
    Qt::WindowFlags flags;
    XStationItem* givenItem = nullptr;
    XWellImportLink::Current().open = [&](QWidget* parent, XStationItem* opener, ZStationData* data,
                                          Qt::WindowFlags f) {
        givenItem = opener;
        given = data;
        flags = f;
        return new FakeImport(parent, accept, table);
    };
    // The cast holds because the open function above returns nothing but a FakeImport. A test that
    // replaces one of the two functions has to keep the other in step.
    XWellImportLink::Current().displayedWells = [](QDialog* dialog) {
        return static_cast<FakeImport*>(dialog)->Table();
    };
    item.Modify();
    QCOMPARE(given, item.StationData());
    QCOMPARE(givenItem, &item);
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint) && flags.testFlag(Qt::WindowCloseButtonHint));
    QTEST(Ids(*item.StationData()), "left");
    QTEST(item.StationData()->wellIdList, "left");
    QTEST(viewer->calls, "viewerCalls");
    // Accepting the dialog is the user's consent, so the removals it causes ask no further
    // question.
    QVERIFY(m_tree->questions.isEmpty());
}

void TestStationItemEditing::modifyAddsWellsFromService()
{
    // Loading new wells needs a real answer from the service, which the other modify test
    // deliberately goes without.
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    // The client is made after Start() because it needs the running server's endpoint. As locals
    // they go in reverse order: the user, then the client, then the server.
    DataServiceClient client(server.Endpoint());
    ServiceUser signedIn(&client, 2);
    XStationItem& item = Item();
    // The table mixes two known wells, an empty cell and two new ids, one with a leading space.
    // Wells 3 to 6 are not in it and leave; 40 and 41 are loaded.
    XWellImportLink::Current().open = [](QWidget* parent, XStationItem*, ZStationData*, Qt::WindowFlags) {
        return new FakeImport(parent, true, {"1", "2", "", "40", " 41"});
    };
    XWellImportLink::Current().displayedWells = [](QDialog* dialog) {
        return static_cast<FakeImport*>(dialog)->Table();
    };
    item.Modify();
    // The wells that were kept come first and the loaded ones after them.
    QCOMPARE(item.StationData()->wellIdList, (QStringList{"1", "2", "40", "41"}));
    QCOMPARE(item.StationData()->wellDataMap.value("40").WellID, 40);
    QCOMPARE(item.StationData()->wellDataMap.value("41").WellID, 41);
    // Exactly four records: the empty cell made none, and " 41" was not stored a second time under
    // its untrimmed text.
    QCOMPARE(item.StationData()->wellDataMap.size(), 4);
}

void TestStationItemEditing::legendEntries()
{
    XStationItem& item = Item();
    // One entry per status group with wells, in lookup order; "Abandoned"
    // has none.
    QStringList names;
    for (XWellSymbolCheckListItem* entry : LegendEntries(item)) {
        names << entry->text(0);
        QVERIFY(entry->IsReady());
        QVERIFY(entry->IsChecked());
        QCOMPARE(entry->TypeId(), 108);
        // The cast to the base class gives both sides of the comparison the same pointer type.
        QCOMPARE(entry->AsObjectItem(), static_cast<XObjectItem*>(&item));
        QVERIFY(!entry->icon(0).isNull());
    }
    QCOMPARE(names, (QStringList{"Active", "Inactive", "Destroyed"}));
    // The group code is the status code of its wells: 3, as for well 5.
    QCOMPARE(Entry(item, "Destroyed")->GroupCode(), 3);
}

void TestStationItemEditing::uncheckingAGroup()
{
    XStationItem& item = Item();
    ZStationData& data = *item.StationData();
    FakeViewer* viewer = OpenViewer();
    viewer->calls.clear();
    // Three wells are selected: 1, 3 and 4. Hiding 3 and 4 brings the count to 1, and showing them
    // brings it back to 3.
    const int selectedBefore = data.GetSelectedCount();
    // Group "Inactive" holds wells 3 and 4, both selected.
    Entry(item, "Inactive")->SetChecked(false, true);
    QCOMPARE(data.groupVisibility[0].value("Inactive"), 0);
    QCOMPARE(ShownIds(data), (QStringList{"1", "2", "5", "6"}));
    // The flag 0 marks wells that are only taken off the plot. Only the first call is pinned, so
    // other calls may follow it.
    QCOMPARE(viewer->calls.first(), QStringLiteral("RemoveWellList 3,4 0"));
    QCOMPARE(data.GetSelectedCount(), selectedBefore - 2);
    QCOMPARE(data.GetShownCount(), 4);
    // Hiding is not removing: all six records stay in the collection.
    QCOMPARE(Ids(data).size(), 6);

    viewer->calls.clear();
    Entry(item, "Inactive")->SetChecked(true, true);
    QCOMPARE(ShownIds(data).size(), 6);
    // Both wells go back to the viewer (one by one or as a list).
    const QStringList added = viewer->calls.filter(QRegularExpression("^AddWells? "));
    QVERIFY2(added == QStringList({"AddWell 3", "AddWell 4"}) || added == QStringList{"AddWells 3,4"},
             qPrintable(viewer->calls.join(" | ")));
    QCOMPARE(data.GetSelectedCount(), selectedBefore);
}

void TestStationItemEditing::groupMenus()
{
    XStationItem& item = Item();
    XWellSymbolCheckListItem* entry = Entry(item, "Inactive");
    // The caller owns the menu that BuildContextMenu() returns, hence the unique_ptr.
    std::unique_ptr<QMenu> checked(entry->BuildContextMenu());
    QCOMPARE(Texts(checked.get()), (QStringList{"Select Group", "Deselect Group", "-", "Zoom to Group", "-",
                                               "Remove Group"}));
    // The menu depends on the entry's state when it is built, so a second one is made after
    // unchecking. A hidden group offers neither selecting nor zooming.
    entry->SetChecked(false, true);
    std::unique_ptr<QMenu> unchecked(entry->BuildContextMenu());
    QCOMPARE(Texts(unchecked.get()), QStringList{"Remove Group"});
    // "Remove Group" removes the group's wells, the entry with them.
    m_tree->answer = true;
    // The wells are hidden at this point and are removed all the same. The pointer in entry must
    // not be used from here on, so the last check looks the name up again.
    Action(unchecked.get(), "Remove Group")->trigger();
    QCOMPARE(m_tree->questions, QStringList{"Do you want to remove the selected group of wells from Display?"});
    QCOMPARE(Ids(*item.StationData()), (QStringList{"1", "2", "5", "6"}));
    QVERIFY(!Entry(item, "Inactive"));
}

void TestStationItemEditing::legendStateAcrossFields()
{
    XStationItem& item = Item();
    ZStationData& data = *item.StationData();
    FakeViewer* viewer = OpenViewer();
    Entry(item, "Destroyed")->SetChecked(false, true);
    // Unchecking the group reached the viewer. Those calls are dropped so that the final check
    // covers only the rebuilding of the legend.
    viewer->calls.clear();
    // Field 1 (frequency): every well is "Monthly".
    data.legendField = 1;
    // The wells' shown flags follow the groups of the current field. Under frequency there is one
    // group and it is visible, so well 5 comes back although "Destroyed" is unchecked in the
    // status field.
    item.BuildLegendChildren();
    QCOMPARE(LegendEntries(item).size(), 1);
    QCOMPARE(ShownIds(data).size(), 6);
    // The state of the status groups was kept while the other field was in use, so returning to it
    // hides well 5 again.
    data.legendField = 0;
    item.BuildLegendChildren();
    QVERIFY(!Entry(item, "Destroyed")->IsChecked());
    QVERIFY(Entry(item, "Active")->IsChecked());
    QVERIFY(!data.wellDataMap.value("5").IsShown);
    // Building the entries leaves the viewers alone.
    QVERIFY(viewer->calls.isEmpty());
}

// The group states make a round trip through the document record. An item built on the restored
// states must then show its legend entries, and its wells, as they were saved.
void TestStationItemEditing::legendStateInTheDocument()
{
    DeadServiceUser nobodyListens;
    qmxtest::MessageCapture messages; // the unreachable wells' notice
    XStationItem& item = Item();
    Entry(item, "Inactive")->SetChecked(false, true);
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        // Writing and reading must use the same stream version, since Qt's encoding of its types
        // depends on it.
        out.setVersion(QDataStream::Qt_4_8);
        item.StationData()->write(out);
    }
    auto* restored = new ZStationData;
    QDataStream in(record);
    in.setVersion(QDataStream::Qt_4_8);
    // write() puts the key in front, but read() does not consume it. Without taking it off here,
    // read() would start at the wrong place.
    QString key;
    in >> key; // the folder key, which the folder reads
    restored->read(in);
    // Ok means that reading did not run past the end of the record or meet corrupt data.
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(restored->groupVisibility[0].value("Inactive"), 0);
    QCOMPARE(restored->groupVisibility[0].value("Active"), 1);
    // The wells are not served here: the reopened collection takes the same
    // wells with the record's group states.
    ZStationData* wells = Collection();
    // The states of all five legend fields, 0 to 4, are carried over, not just those of the status
    // field.
    for (int field = 0; field < 5; ++field)
        wells->groupVisibility[field] = restored->groupVisibility[field];
    // This object was never given to an item, so the test deletes it itself before reusing the
    // pointer.
    delete restored;
    restored = wells;
    // This deletes the first item, so the reference named item must not be used below.
    XStationItem& reopened = Item(restored);
    QVERIFY(Entry(reopened, "Inactive"));
    QVERIFY(!Entry(reopened, "Inactive")->IsChecked());
    QVERIFY(Entry(reopened, "Active")->IsChecked());
    // Building the item is enough to apply the stored states: the wells of an unchecked group are
    // hidden without anyone touching the entry.
    QVERIFY(!reopened.StationData()->wellDataMap.value("3").IsShown);
}

void TestStationItemEditing::showAndHideAll()
{
    XStationItem& item = Item();
    ZStationData& data = *item.StationData();
    FakeViewer* viewer = OpenViewer();
    viewer->calls.clear();
    // Called by name, as a menu or a connection would do it. invokeMethod() returns false when no
    // such slot exists, so a renamed slot fails here.
    QVERIFY(QMetaObject::invokeMethod(&item, "hideAllItems"));
    QVERIFY(ShownIds(data).isEmpty());
    for (XWellSymbolCheckListItem* entry : LegendEntries(item))
        QVERIFY(!entry->IsChecked() && entry->IsReady());
    QVERIFY(QMetaObject::invokeMethod(&item, "showAllItems"));
    QCOMPARE(ShownIds(data).size(), 6);
    // Groups shown or hidden all at once leave the viewers alone.
    QVERIFY(viewer->calls.isEmpty());
}

// Cells are numbered through the shown baselines in order. The first line has cells 0 to 2 and the
// second 3 to 7, so cell 5 is entry 5 - 3 = 2 of the second. Even entries are vertices, odd ones
// the handles between them. Removal is offered only on a vertex of a line with more than two.
void TestStationItemEditing::baselineMenu_data()
{
    QTest::addColumn<bool>("firstShown");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("vertex");
    QTest::addColumn<QStringList>("entries");
    const QStringList plain = {"Cross Sections"};
    const QStringList withRemove = {"Cross Sections", "-", "Remove Vertex"};
    // Baselines of 3 entries (two vertices) and 5 entries (three vertices).
    QTest::newRow("two-vertex line") << true << 0 << 0 << plain;
    QTest::newRow("vertex of the second") << true << 5 << 2 << withRemove;
    QTest::newRow("handle of the second") << true << 4 << 1 << plain;
    QTest::newRow("first vertex of the second") << true << 3 << 0 << withRemove;
    // 3 + 5 = 8 cells exist, numbered 0 to 7, so 8 is the first one outside. The vertex is then
    // -1.
    QTest::newRow("no baseline there") << true << 8 << -1 << plain;
    // A hidden line takes up no cells, so the numbering of the second line begins at 0.
    QTest::newRow("first hidden: cell 0 is the second's") << false << 0 << 0 << withRemove;
}

void TestStationItemEditing::baselineMenu()
{
    QFETCH(bool, firstShown);
    QFETCH(int, cell);
    QFETCH(int, vertex);
    XStationItem& item = Item();
    ZStationData& data = *item.StationData();
    CrossSectionBaseline first, second;
    first.shown = firstShown;
    first.vertices << ZVertex2D(0, 0, 0) << ZVertex2D(0, 1, 1) << ZVertex2D(0, 2, 2);
    second.vertices << ZVertex2D(0, 0, 0) << ZVertex2D(0, 5, 0) << ZVertex2D(0, 10, 0) << ZVertex2D(0, 15, 0)
                    << ZVertex2D(0, 20, 0);
    // The list takes copies, so both lines have to be complete before they are added.
    data.baselines << first << second;
    std::unique_ptr<QMenu> menu(item.BuildBaselineMenu(cell));
    QTEST(Texts(menu.get()), "entries");
    QCOMPARE(item.CurrentVertex(), vertex);
    // Where no baseline lies at the cell, CurrentBaseline() is null and the id looked up from the
    // data has to be empty too.
    QCOMPARE(item.CurrentBaseline() ? item.CurrentBaseline()->id : QString(), data.GetBaselineIdOfCell(cell));
}

void TestStationItemEditing::removeVertexFromTheMenu()
{
    XStationItem& item = Item();
    ZStationData& data = *item.StationData();
    CrossSectionBaseline line;
    // Vertices at x 0, 10 and 20, with handles at 5 and 15 between them.
    line.vertices << ZVertex2D(0, 0, 0) << ZVertex2D(0, 5, 5) << ZVertex2D(0, 10, 10) << ZVertex2D(0, 15, 5)
                  << ZVertex2D(0, 20, 0);
    // Cleared beforehand so that the check at the end can tell that the removal set both flags.
    line.profileStale = line.wellDataStale = false;
    data.baselines << line;
    std::unique_ptr<QMenu> menu(item.BuildBaselineMenu(2));
    QAction* remove = Action(menu.get(), "Remove Vertex");
    QVERIFY(remove);
    remove->trigger();
    // Read from the collection, because line is only the copy that was put in.
    const CrossSectionBaseline& after = data.baselines.first();
    // Removing the middle vertex leaves two vertices and a single handle. The handle moves to the
    // middle of the new segment: (0 + 20) / 2 = 10, with y at 0.
    QCOMPARE(after.vertices.size(), 3);
    QCOMPARE(after.vertices.at(1).x, 10.0);
    QCOMPARE(after.vertices.at(1).y, 0.0);
    QCOMPARE(after.vertices.at(2).x, 20.0);
    QVERIFY(after.profileStale && after.wellDataStale);
    // The line now has two vertices: the menu offers no removal.
    std::unique_ptr<QMenu> again(item.BuildBaselineMenu(0));
    QVERIFY(!Action(again.get(), "Remove Vertex"));
}

void TestStationItemEditing::baselinePicked()
{
    XStationItem& item = Item();
    ZStationData& data = *item.StationData();
    CrossSectionBaseline hidden, shown;
    hidden.shown = false;
    hidden.vertices << ZVertex2D(0, 0, 0) << ZVertex2D(0, 1, 1) << ZVertex2D(0, 2, 2);
    // Both lines have the same shape, so only the hidden flag decides which one cell 1 belongs to.
    shown.vertices = hidden.vertices;
    data.baselines << hidden << shown;
    QSignalSpy picked(&item, &XStationItem::BaselinePickedSignal);
    QSignalSpy wells(&item, &XStationItem::WellPickedSignal);
    // The hidden line has no cells, so cell 1 lies on the second baseline. Its id is signalled,
    // and no well is reported as picked.
    item.BaselinePicked(1);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.first().first().toString(), data.baselines.at(1).id);
    QCOMPARE(wells.count(), 0);
}

void TestStationItemEditing::exports()
{
    XStationItem& item = Item();
    ZStationData& data = *item.StationData();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Has to be called before the export: the command does not return until its dialog is closed,
    // so the handler must already be waiting. The path is captured by value because the handler
    // runs after this function has returned.
    const auto answerWith = [](const QString& path) {
        qmxtest::WhenShown<QFileDialog>([path](QFileDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Save As Shapefile"));
            QCOMPARE(dialog->nameFilters(), QStringList{"ESRI Shapefile Files (*.shp)"});
            // Typed as the user would: selectFile() of a file that does not
            // exist yet in the folder already shown selects the folder.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The field name belongs to Qt's own file dialog. If it is not found, the dialog is
            // rejected first so that the export returns and the test does not hang.
            if (!edit) {
                dialog->reject();
                QFAIL("the file dialog has no file name field");
            }
            edit->setText(path);
            // QFileDialog::accept() is protected, while the same virtual function is public in
            // QDialog. The call through the base class still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    // A hidden well is left out of the file, so 5 of the 6 wells are expected.
    data.wellDataMap["6"].IsShown = false;
    answerWith(folder.filePath("wells.shp"));
    QVERIFY(QMetaObject::invokeMethod(&item, "ExportWellsToShapefile"));
    QCOMPARE(FeatureCount(folder.filePath("wells.shp")), 5);

    // Without a shown baseline nothing is asked.
    CrossSectionBaseline line;
    line.shown = false;
    line.vertices << ZVertex2D(0, 0, 0) << ZVertex2D(0, 1, 1) << ZVertex2D(0, 2, 2);
    data.baselines << line;
    bool asked = false;
    // This handler only notes that a dialog appeared and closes it. It holds a reference to asked,
    // so it is disarmed right after the command, before it could catch the dialog of the next
    // export.
    qmxtest::WhenShown<QFileDialog>([&asked](QFileDialog* dialog) {
        asked = true;
        dialog->reject();
    });
    QVERIFY(QMetaObject::invokeMethod(&item, "ExportBaselines"));
    qmxtest::DisarmWhenShown();
    QVERIFY(!asked);
    data.baselines.first().shown = true;
    answerWith(folder.filePath("lines.shp"));
    QVERIFY(QMetaObject::invokeMethod(&item, "ExportBaselines"));
    // One shown baseline gives one feature, however many entries the line has.
    QCOMPARE(FeatureCount(folder.filePath("lines.shp")), 1);
}

// The moc include below is needed because classes with Q_OBJECT are defined in this source file
// itself.
QMX_TEST_MAIN(TestStationItemEditing)
#include "tst_stationitemediting.moc"
