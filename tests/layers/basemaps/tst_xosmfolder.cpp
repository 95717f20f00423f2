// The "Base Maps" folder and its maps: the folder's and the item's menus
// with their conditions, following the project's DefaultOn marks, the
// one-map add, the empty project's message, a custom map from its dialog,
// documents that drop a map the project no longer lists and keep custom
// maps, and records let go when their item goes.
#include "basemapsfixture.h"
#include "qmxtest.h"

#include "data/xsettings.h"
#include "layers/basemaps/addbasemapdialog.h"
#include "layers/basemaps/xosmfolder.h"
#include "layers/basemaps/xosmitem.h"
#include "layers/basemaps/zosm.h"
#include "service/osmdata.h"
#include "tests/tree/standinkind.h"
#include "tree/xobjectlist.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

#include <memory>

namespace {
// Flattens a menu into its action texts in order, with "-" for a separator, so a test compares a
// whole menu at once. Separators count as entries: one too many or one missing fails the row.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Derives both the address and the uid from the name, so "Map1" gets "uid-Map1". The uid is never
// empty here; a test that wants a custom map clears it afterwards, because an empty uid is what
// tells a custom map from a project's.
OSMData Record(const QString& name, int defaultOn)
{
    OSMData record;
    record.name = name;
    record.URL = QStringLiteral("http://127.0.0.1:9/%1/{z}/{x}/{y}.png").arg(name);
    record.uid = QStringLiteral("uid-") + name;
    record.DefaultOn = defaultOn;
    return record;
}
} // namespace

class TestXOSMFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void folderMenu_data();
    void folderMenu();
    void followsDefaultOn_data();
    void followsDefaultOn();
    void oneMapIsAddedWithoutDialog();
    void emptyProjectTellsTheUser();
    void listNotLoadedAddsNothing();
    void customMapFromItsDialog();
    void documentDropsUnlistedMapsAndKeepsCustomOnes();
    void offlineEntryForTheDesignatedAccountOnly_data();
    void offlineEntryForTheDesignatedAccountOnly();
    void removedItemLetsGoOfItsRecord();

private:
    // Looks the folder up anew at each call. The cast gives null if the row holds another kind of
    // folder; init() checks for that, and as Qt Test skips a test whose init() failed, the tests
    // use the result unchecked.
    XOSMFolder* Folder() const { return qobject_cast<XOSMFolder*>(m_tree->Folder(XObjectList::OSMFolderRow)); }
    QStringList Names() const;

    std::unique_ptr<basemapstest::State> m_state;
    std::unique_ptr<standin::DocumentState> m_document;
    std::unique_ptr<standin::TreeState> m_treeState;
    std::unique_ptr<XObjectList> m_tree;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
};

void TestXOSMFolder::initTestCase()
{
    XOSMFolder::Register();
}

void TestXOSMFolder::cleanupTestCase()
{
    XObjectList::RegisterFolder(QStringLiteral("XOSMFolder"), nullptr);
}

void TestXOSMFolder::init()
{
    m_state = std::make_unique<basemapstest::State>();
    m_state->online = false; // no tile request leaves
    m_document = std::make_unique<standin::DocumentState>();
    m_treeState = std::make_unique<standin::TreeState>();
    m_tree = std::make_unique<XObjectList>(nullptr);
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    QVERIFY(Folder());
}

void TestXOSMFolder::cleanup()
{
    qmxtest::DisarmWhenShown();
    // The tree goes before m_state: an item that is deleted updates its record's Item and
    // IsDisplayed, and those records live in m_state->projectMaps. With the state gone first, the
    // items would reach for records that no longer exist.
    m_tree.reset();
    m_messages.reset();
    m_treeState.reset();
    m_document.reset();
    m_state.reset();
    // Set back here and not in the test, since a failed QCOMPARE leaves the test function at once
    // while cleanup() still runs. Otherwise a designated account could stay for later tests.
    XSettings::SetValue(QStringLiteral("BaseMaps/OfflineAccount"), 0);
}

QStringList TestXOSMFolder::Names() const
{
    QStringList names;
    for (XOSMItem* item : Folder()->Maps())
        names << item->text(0);
    return names;
}

void TestXOSMFolder::folderMenu_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("withMap");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("texts");
    const QString all = QStringLiteral("Show All Items,Hide All Items");
    QTest::newRow("no records") << 0 << false << false << QStringList();
    QTest::newRow("one record, empty") << 1 << false << false
                                       << QStringList{"Add...", "-", "Add Custom Map..."};
    // With its one map already shown, "Add..." is gone but the separator after it stays, so the
    // expected menu begins with "-".
    QTest::newRow("one record, its map shown")
        << 1 << true << false
        << QStringList{"-", "Add Custom Map...", "-", "Show All Items", "Hide All Items", "-", "Remove All Items"};
    QTest::newRow("three records, busy")
        << 3 << true << true
        << QStringList{"Add/Remove...", "-", "Add Custom Map...", "-", "Show All Items", "Hide All Items"};
    QTest::newRow("three records, empty") << 3 << false << false
                                          << QStringList{"Add/Remove...", "-", "Add Custom Map..."};
}

void TestXOSMFolder::folderMenu()
{
    QFETCH(int, records);
    QFETCH(bool, withMap);
    QFETCH(bool, busy);
    QFETCH(QStringList, texts);
    // Only the first record can get DefaultOn 1: three records with withMap true are marked 1, 0,
    // 0 and give one item, Map0. Hence the child count is 0 or 1 however many records there are.
    for (int i = 0; i < records; ++i)
        m_state->projectMaps << Record(QStringLiteral("Map%1").arg(i), i == 0 && withMap ? 1 : 0);
    Folder()->UpdateBaseMapItems();
    QCOMPARE(Folder()->childCount(), withMap ? 1 : 0);
    m_treeState->SetBusy(busy);
    std::unique_ptr<QMenu> menu(Folder()->MakeContextMenu());
    QCOMPARE(MenuTexts(menu.get()), texts);
    m_treeState->SetBusy(false);
}

void TestXOSMFolder::followsDefaultOn_data()
{
    QTest::addColumn<QList<int>>("defaultOn");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("one of three") << QList<int>{0, 1, 0} << QStringList{"Map1"};
    QTest::newRow("two of three") << QList<int>{1, 0, 1} << QStringList{"Map0", "Map2"};
    QTest::newRow("none") << QList<int>{0, 0, 0} << QStringList();
}

void TestXOSMFolder::followsDefaultOn()
{
    QFETCH(QList<int>, defaultOn);
    QFETCH(QStringList, shown);
    for (int i = 0; i < defaultOn.size(); ++i)
        m_state->projectMaps << Record(QStringLiteral("Map%1").arg(i), defaultOn.at(i));
    // A custom map is no record's: following the project leaves it.
    OSMData custom = Record(QStringLiteral("Custom"), 0);
    custom.uid.clear();
    // The item is created under the folder, which then owns it as its tree parent. It is there
    // before the update, which is why "Custom" is expected ahead of the project's maps in Names().
    new XOSMItem(Folder(), custom);
    // A map shown before that the project no longer marks goes.
    m_state->projectMaps[0].IsDisplayed = 1;
    // Map0 now claims to be displayed without having an item. In the rows where its mark is 0 the
    // claim must be taken back; with {1, 0, 1} the map must still be made, not passed over because
    // of the flag.
    Folder()->UpdateBaseMapItems();
    // Done twice, the second finds everything in place.
    QCOMPARE(Folder()->UpdateBaseMapItems(), true);
    QCOMPARE(Names(), QStringList{"Custom"} + shown);
    QVERIFY(Folder()->IsChecked());
    QVERIFY(Folder()->isExpanded());
    QVERIFY(m_state->FolderChecked());
    // A record's flag and its item pointer must agree: displayed with an item, or neither.
    // qAsConst keeps the range loop from detaching the shared list.
    for (const OSMData& record : qAsConst(m_state->projectMaps)) {
        const bool on = shown.contains(record.name);
        QCOMPARE(record.IsDisplayed, on ? 1 : 0);
        QCOMPARE(record.Item != nullptr, on);
    }
    for (XOSMItem* item : Folder()->Maps()) {
        QVERIFY(item->IsValid());
        QCOMPARE(item->checkState(0), Qt::Checked);
        QVERIFY(item->Map()->switchedOn);
    }
}

// With exactly one record there is nothing to choose, so AddXItem() adds it at once, even though
// its DefaultOn is 0. The record then counts as displayed and points to the new item.
void TestXOSMFolder::oneMapIsAddedWithoutDialog()
{
    m_state->projectMaps << Record(QStringLiteral("Streets"), 0);
    Folder()->AddXItem();
    QCOMPARE(Names(), QStringList{"Streets"});
    QCOMPARE(m_state->projectMaps.first().IsDisplayed, 1);
    QCOMPARE(m_state->projectMaps.first().Item, static_cast<QObject*>(Folder()->Maps().first()));
    QVERIFY(Folder()->IsChecked());
    QVERIFY(Folder()->isExpanded());
    QCOMPARE(m_treeState->runTimeLog, QStringList{"XOSMFolder::AddXItem"});
    // Asked again, the one map is not added twice.
    Folder()->AddXItem();
    QCOMPARE(Names(), QStringList{"Streets"});
    QVERIFY(m_messages->Texts().isEmpty());
}

void TestXOSMFolder::emptyProjectTellsTheUser()
{
    Folder()->AddXItem();
    QCOMPARE(m_messages->Texts(), QStringList{"No base maps are assigned to the current project."});
    QCOMPARE(m_messages->Messages().first().title, QStringLiteral("Base Maps"));
    QCOMPARE(Folder()->childCount(), 0);
}

// A list that is not loaded is told apart from an empty one: the user gets no message, and no
// run-time entry is logged as it is for a successful add.
void TestXOSMFolder::listNotLoadedAddsNothing()
{
    m_state->loaded = false;
    Folder()->AddXItem();
    QVERIFY(m_messages->Texts().isEmpty());
    QCOMPARE(Folder()->childCount(), 0);
    QVERIFY(m_treeState->runTimeLog.isEmpty());
}

void TestXOSMFolder::customMapFromItsDialog()
{
    m_state->projectMaps << Record(QStringLiteral("Streets"), 0);
    // Armed before the call, because the dialog opens and closes inside AddCustomXOSMItem(): the
    // checks right after that call already see the result.
    qmxtest::WhenShown<AddBaseMapDialog>([](AddBaseMapDialog* dialog) {
        dialog->leName->setText(QStringLiteral("My Tiles"));
        dialog->leServer->setText(QStringLiteral("http://127.0.0.1:9/mine/{z}/{x}/{y}.png"));
        dialog->sbMinZoomLevel->setValue(3);
        dialog->sbMaxZoomLevel->setValue(12);
        dialog->sbLayer->setValue(1700);
        dialog->sbOpacity->setValue(60);
        dialog->teComments->setPlainText(QStringLiteral("mine"));
        dialog->pbOK->click();
    });
    Folder()->AddCustomXOSMItem();
    QCOMPARE(Names(), QStringList{"My Tiles"});
    XOSMItem* item = Folder()->Maps().first();
    ZOSM* map = item->Map();
    QVERIFY(item->Uid().isEmpty());
    QVERIFY(map->uid.isEmpty());
    QCOMPARE(map->urlTemplate, QStringLiteral("http://127.0.0.1:9/mine/{z}/{x}/{y}.png"));
    QCOMPARE(map->minZoomLevel, 3);
    QCOMPARE(map->maxZoomLevel, 12);
    QCOMPARE(map->layer, 1700);
    QCOMPARE(map->opacity, 60.0);
    QCOMPARE(map->comments, QStringLiteral("mine"));
    QCOMPARE(m_tree->currentItem(), static_cast<QTreeWidgetItem*>(item));
    // The project's list is not touched.
    QCOMPARE(m_state->projectMaps.size(), 1);
    QCOMPARE(m_state->projectMaps.first().Item, nullptr);

    // Cancel adds nothing.
    qmxtest::WhenShown<AddBaseMapDialog>([](AddBaseMapDialog* dialog) { dialog->pbCancel->click(); });
    Folder()->AddCustomXOSMItem();
    QCOMPARE(Folder()->childCount(), 1);
}

void TestXOSMFolder::documentDropsUnlistedMapsAndKeepsCustomOnes()
{
    m_state->projectMaps << Record(QStringLiteral("Streets"), 1) << Record(QStringLiteral("Topo"), 1);
    Folder()->UpdateBaseMapItems();
    OSMData custom = Record(QStringLiteral("Custom"), 0);
    custom.uid.clear();
    custom.Layer = 1800;
    new XOSMItem(Folder(), custom);
    // Topo is switched off in the tree before the document is saved.
    Folder()->Maps().at(1)->setCheckState(0, Qt::Unchecked);
    QByteArray document;
    {
        QDataStream out(&document, QIODevice::WriteOnly);
        for (XOSMItem* item : Folder()->Maps())
            item->Map()->Write(out);
    }
    Folder()->DeleteAllChildren();
    QCOMPARE(Folder()->childCount(), 0);

    // The project no longer lists Streets.
    m_state->projectMaps.removeFirst();
    QDataStream in(document);
    // Three records are read though two items come of them. The dropped Streets record must still
    // be consumed to its end, or the next key would be read from the middle of its fields. The
    // loop takes the key off itself, so ItemFromStream() starts just behind it.
    for (int row = 0; row < 3; ++row) {
        QString key;
        in >> key;
        QVERIFY(Folder()->AcceptsKey(key));
        Folder()->ItemFromStream(in);
    }
    // The inner parentheses keep the preprocessor from splitting the braced list at its comma into
    // separate macro arguments.
    QCOMPARE(Names(), (QStringList{"Topo", "Custom"}));
    XOSMItem* topo = Folder()->Maps().at(0);
    XOSMItem* restored = Folder()->Maps().at(1);
    // The check state travels with the document, while IsDisplayed tells that the tree has an
    // item: Topo comes back unchecked and its record still reads 1.
    QCOMPARE(topo->checkState(0), Qt::Unchecked);
    QCOMPARE(restored->checkState(0), Qt::Checked);
    QCOMPARE(restored->Map()->layer, 1800);
    QVERIFY(restored->Uid().isEmpty());
    QCOMPARE(m_state->projectMaps.first().Item, static_cast<QObject*>(topo));
    QCOMPARE(m_state->projectMaps.first().IsDisplayed, 1);
}

void TestXOSMFolder::offlineEntryForTheDesignatedAccountOnly_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<int>("user");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<bool>("offered");
    QTest::newRow("designated user, project map") << 7 << 7 << false << true;
    QTest::newRow("designated user, custom map") << 7 << 7 << true << false;
    QTest::newRow("another user") << 7 << 8 << false << false;
    // Account and user are equal here too, yet nothing is offered: 0 stands for no account and
    // must not match a user id of 0.
    QTest::newRow("nobody designated") << 0 << 0 << false << false;
}

void TestXOSMFolder::offlineEntryForTheDesignatedAccountOnly()
{
    QFETCH(int, account);
    QFETCH(int, user);
    QFETCH(bool, custom);
    QFETCH(bool, offered);
    XSettings::SetValue(QStringLiteral("BaseMaps/OfflineAccount"), account);
    m_state->userId = user;
    // Two items are made and the second one's menu is examined. As the last of two it can move up
    // but not down, which is why the expected menu ends with "Move Up" alone.
    OSMData first = Record(QStringLiteral("First"), 0), second = Record(QStringLiteral("Second"), 0);
    if (custom)
        second.uid.clear();
    new XOSMItem(Folder(), first);
    auto* item = new XOSMItem(Folder(), second);
    std::unique_ptr<QMenu> menu(item->MakeContextMenu());
    QStringList expected{"Remove Item"};
    if (offered)
        expected << "Store Tiles for Offline Use";
    expected << "-" << "Move Up";
    QCOMPARE(MenuTexts(menu.get()), expected);
}

// Deleting a tree item takes it out of its parent, but the record must lose its pointer as well,
// or it would point to freed memory. The second record keeps its item, so the release is bound to
// the one that went.
void TestXOSMFolder::removedItemLetsGoOfItsRecord()
{
    m_state->projectMaps << Record(QStringLiteral("Streets"), 1) << Record(QStringLiteral("Topo"), 1);
    Folder()->UpdateBaseMapItems();
    delete Folder()->Maps().first();
    QCOMPARE(m_state->projectMaps.at(0).Item, nullptr);
    QCOMPARE(m_state->projectMaps.at(0).IsDisplayed, 0);
    QVERIFY(m_state->projectMaps.at(1).Item);
    QCOMPARE(Names(), QStringList{"Topo"});
}

QMX_TEST_MAIN(TestXOSMFolder)
#include "tst_xosmfolder.moc"
