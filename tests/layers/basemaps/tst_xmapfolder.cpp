// The "Aerial Photos" folder, its photographs and their panes: the menus,
// a new project following DefaultOn, nothing added before the list has
// loaded, a document whose photograph left the project, the level rule of
// download completions with the one pruning at the last, a drawing-order
// change while downloads run, the folder unchecked mid-pass, the name and
// section rules of the panes, and the list entries let go when an item goes.
#include "aerialfixture.h"
#include "qmxtest.h"

#include "layers/basemaps/tiledmapdownloads.h"
#include "layers/basemaps/transactionendevent.h"
#include "layers/basemaps/vmaptile.h"
#include "layers/basemaps/vtiledmap.h"
#include "layers/basemaps/xmapfolder.h"
#include "layers/basemaps/xtiledmapitem.h"
#include "layers/basemaps/xtiledmappropertytable.h"
#include "layers/basemaps/xtiledmapsettingtable.h"
#include "layers/basemaps/zmaptile.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "service/aerialphotodata.h"
#include "tests/tree/standinkind.h"
#include "tree/xobjectlist.h"
#include "tree/xslidercontrol.h"

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <vtkActor.h>
#include <vtkPolyData.h>

#include <atomic>
#include <memory>

namespace {
using aerialtest::Gate;
using aerialtest::GatedClient;

// Given to MapCoordinateSystems in initTestCase and to the photographs Entry makes; the two have
// to agree for the items to belong to the map's system.
constexpr int kMapSystem = 6;

// Separators become "-", so one list comparison covers the texts, their order and the grouping.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Makes a list entry 1000 wide and 500 high whose lower left corner is (x, 5000). UID and path are
// derived from the name, so two photographs in one test need different names.
AerialPhotoData Entry(const QString& name, int defaultOn, double x = 5000)
{
    AerialPhotoData p;
    p.Name = name;
    p.UID = QStringLiteral("uid-") + name;
    p.Path = QStringLiteral("aerials/%1.ecw").arg(name);
    p.BaseName = name;
    p.XLL = x;
    p.YLL = 5000;
    p.XUR = x + 1000;
    p.YUR = 5500;
    p.NumberOfResolutionLevels = 3;
    p.CoordinateSystemId = kMapSystem;
    p.DefaultOn = defaultOn;
    p.Layer = 1100;
    // Called for its effect on p, as the result is dropped; it comes last because the extents and
    // the level count must be in place by then.
    p.GetNumberofResolutionLevels();
    return p;
}
} // namespace

class TestXMapFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void folderMenu_data();
    void folderMenu();
    void itemMenu();
    void followsDefaultOn();
    void listNotLoadedAddsNothing();
    void documentDropsPhotoTheProjectLeft();
    void completionLevelRule_data();
    void completionLevelRule();
    void stoppedCompletionOnlyCountsDown();
    void layerChangeWaitsForDownloads();
    void folderUncheckedMidPass();
    void settingPaneName();
    void removedItemLetsGoOfItsEntry();

private:
    // Looked up in the current tree at each call, since init replaces the tree. It gives null if
    // the row holds another kind of folder, which init rules out before a test body runs.
    XMapFolder* Folder() const { return qobject_cast<XMapFolder*>(m_tree->Folder(XObjectList::MapFolderRow)); }
    QStringList Names() const;
    // The downloads on threads answered by gated clients.
    void StartDownloads();

    QTemporaryDir m_dir;
    // Outlives the downloads of a single test: the client factory hands out references to it, and
    // StartDownloads sets its call count back to zero.
    Gate m_gate;
    std::unique_ptr<aerialtest::State> m_state;
    std::unique_ptr<standin::DocumentState> m_document;
    std::unique_ptr<standin::TreeState> m_treeState;
    std::unique_ptr<XObjectList> m_tree;
    std::unique_ptr<TiledMapDownloads> m_downloads;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
};

void TestXMapFolder::initTestCase()
{
    // Must come before init builds the first XObjectList, which takes its folders from the
    // registered kinds.
    XMapFolder::Register();
    aerialtest::MapCoordinateSystems({kMapSystem});
}

void TestXMapFolder::cleanupTestCase()
{
    // Registering nullptr under the same name takes back what Register did.
    XObjectList::RegisterFolder(QStringLiteral("XMapFolder"), nullptr);
    aerialtest::MapCoordinateSystems({});
}

void TestXMapFolder::init()
{
    m_state = std::make_unique<aerialtest::State>();
    // The temporary directory is empty, so this path names a store that does not exist.
    m_state->storePath = m_dir.filePath(QStringLiteral("none.db"));
    // The view covers the lower left quarter of a photograph made by Entry with its default x: 500
    // of 1000 across and 250 of 500 up.
    m_state->SetView(5000, 5000, 5500, 5250);
    m_document = std::make_unique<standin::DocumentState>();
    m_treeState = std::make_unique<standin::TreeState>();
    m_tree = std::make_unique<XObjectList>(nullptr);
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    QVERIFY(Folder());
    // The folder sits in the group "Quillmere", which is ticked.
    if (XItem* group = Folder()->ParentItem())
        group->SetChecked(true, false);
}

// The order matters. The gate is opened first so that a request still held, for instance after a
// test failed halfway, can end before the downloads are destroyed. The tree goes before the
// downloads and the state because its items work with both.
void TestXMapFolder::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_gate.open = true;
    m_tree.reset();
    m_downloads.reset();
    m_messages.reset();
    m_treeState.reset();
    m_document.reset();
    m_state.reset();
}

// Call this before UpdateAerialPhotoItems, since adding a photograph is what asks for its tiles.
// The factory captures this and passes m_gate by reference to clients used on the download
// threads, so the fixture must outlive the downloads; cleanup sees to that.
void TestXMapFolder::StartDownloads()
{
    m_downloads = std::make_unique<TiledMapDownloads>();
    m_gate.downloads = m_downloads.get();
    m_gate.calls = 0;
    m_downloads->SetClientFactory([this](const QByteArray&) { return std::make_unique<GatedClient>(m_gate); });
    m_state->downloads = m_downloads.get();
}

QStringList TestXMapFolder::Names() const
{
    QStringList names;
    for (XTiledMapItem* item : Folder()->Photos())
        names << item->text(0);
    return names;
}

// Busy takes away "Remove All Items" together with the separator before it, while showing and
// hiding stay on offer.
void TestXMapFolder::folderMenu_data()
{
    QTest::addColumn<bool>("withPhoto");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("empty") << false << false << QStringList{"Add/Remove..."};
    QTest::newRow("a photograph") << true << false
                                  << QStringList{"Add/Remove...", "-", "Show All Items", "Hide All Items", "-",
                                                 "Remove All Items"};
    QTest::newRow("a photograph, busy") << true << true
                                        << QStringList{"Add/Remove...", "-", "Show All Items", "Hide All Items"};
}

void TestXMapFolder::folderMenu()
{
    QFETCH(bool, withPhoto);
    QFETCH(bool, busy);
    QFETCH(QStringList, texts);
    if (withPhoto) {
        m_state->photos << Entry(QStringLiteral("North"), 1);
        Folder()->UpdateAerialPhotoItems();
    }
    // Busy is set just while the menu is made and is cleared before the comparison, because a
    // failing QCOMPARE returns at once and would leave it set for later tests.
    XTreeState::Current().SetBusy(busy);
    std::unique_ptr<QMenu> menu(Folder()->MakeContextMenu());
    XTreeState::Current().SetBusy(false);
    QCOMPARE(MenuTexts(menu.get()), texts);
}

// With two photographs the first has nothing above it and the last nothing below, so each offers a
// single move. The space at the end of "Zoom to Aerial Photo " is part of the text compared.
void TestXMapFolder::itemMenu()
{
    m_state->photos << Entry(QStringLiteral("North"), 1) << Entry(QStringLiteral("South"), 1);
    QVERIFY(Folder()->UpdateAerialPhotoItems());
    const QList<XTiledMapItem*> photos = Folder()->Photos();
    QCOMPARE(photos.size(), 2);
    std::unique_ptr<QMenu> first(photos.at(0)->MakeContextMenu());
    QCOMPARE(MenuTexts(first.get()),
             (QStringList{"Zoom to Aerial Photo ", "-", "Remove Item", "-", "Move Down"}));
    std::unique_ptr<QMenu> last(photos.at(1)->MakeContextMenu());
    QCOMPARE(MenuTexts(last.get()), (QStringList{"Zoom to Aerial Photo ", "-", "Remove Item", "-", "Move Up"}));
}

// UpdateAerialPhotoItems returns true when it added an item, here in the first and third calls.
// The three calls show the marks being followed from an empty folder, with nothing to add, and
// after the marks changed.
void TestXMapFolder::followsDefaultOn()
{
    m_state->photos << Entry(QStringLiteral("North"), 1) << Entry(QStringLiteral("Middle"), 0)
                    << Entry(QStringLiteral("South"), 1);
    QVERIFY(Folder()->UpdateAerialPhotoItems());
    QCOMPARE(Names(), (QStringList{"North", "South"}));
    QVERIFY(Folder()->IsChecked());
    QVERIFY(Folder()->isExpanded());
    QVERIFY(m_state->AerialFolderChecked());
    QVERIFY(m_state->AerialFolderExpanded());
    // ItemOf leads from a list entry to its item, and gives null for Middle, which was not marked
    // and so has none.
    QCOMPARE(Folder()->ItemOf(m_state->photos.at(0)), Folder()->Photos().at(0));
    QVERIFY(!Folder()->ItemOf(m_state->photos.at(1)));
    QVERIFY(!m_state->photos.at(1).Displayed);
    for (XTiledMapItem* item : Folder()->Photos()) {
        QVERIFY(item->IsValid());
        QCOMPARE(item->checkState(0), Qt::Checked);
        QVERIFY(item->TiledMap()->addedToMap);
    }
    // Nothing new the second time: the folder ends unticked and shut, the
    // photographs stay.
    QVERIFY(!Folder()->UpdateAerialPhotoItems());
    QCOMPARE(Names(), (QStringList{"North", "South"}));
    QVERIFY(!Folder()->IsChecked());
    QVERIFY(!Folder()->isExpanded());
    // A project whose DefaultOn marks changed: the item of a photograph no
    // longer marked goes.
    m_state->photos[2].DefaultOn = 0;
    // Middle comes after North because South's item is gone and the new one is appended; the
    // list's own order is North, Middle, South.
    m_state->photos[1].DefaultOn = 1;
    QVERIFY(Folder()->UpdateAerialPhotoItems());
    QCOMPARE(Names(), (QStringList{"North", "Middle"}));
}

// With the list not loaded, AddXItem must return without a dialog, an item or a log entry, even
// though the list already holds a marked photograph.
void TestXMapFolder::listNotLoadedAddsNothing()
{
    m_state->photos << Entry(QStringLiteral("North"), 1);
    m_state->photosLoaded = false;
    bool shown = false;
    // Rejecting the dialog keeps a failing test from hanging in it. When none appears the hook
    // stays armed, which is why cleanup disarms it.
    qmxtest::WhenShown<QDialog>([&shown](QDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    Folder()->AddXItem();
    QVERIFY(!shown);
    QVERIFY(Names().isEmpty());
    QVERIFY(m_treeState->runTimeLog.isEmpty());
}

// Writes two photographs as a document would and reads them back against a list that holds just
// one. DefaultOn is 0 for both, so an item can come only from the document.
void TestXMapFolder::documentDropsPhotoTheProjectLeft()
{
    AerialPhotoData listed = Entry(QStringLiteral("Listed"), 0);
    AerialPhotoData gone = Entry(QStringLiteral("Gone"), 0);
    // The list takes a copy with Layer 1100. The loop below changes the local object alone, so a
    // Layer of 1500 on the item at the end must have come from the stream.
    m_state->photos << listed;
    QByteArray rows[2];
    int i = 0;
    for (AerialPhotoData* photo : {&listed, &gone}) {
        ZTiledMapData data(photo);
        data.switchedOn = true;
        data.addedToMap = true;
        photo->Layer = 1500; // the document's drawing order wins
        QBuffer buffer(&rows[i++]);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        data.Write(out);
    }
    for (const QByteArray& row : rows) {
        QDataStream in(row);
        // The key stands at the head of the row and has to be read off first; ItemFromStream goes
        // on from what follows it.
        QString key;
        in >> key;
        QCOMPARE(key, QStringLiteral("Aerial Photo"));
        Folder()->ItemFromStream(in);
    }
    QCOMPARE(Names(), QStringList{"Listed"});
    XTiledMapItem* item = Folder()->Photos().first();
    QCOMPARE(item->Uid(), listed.UID);
    QCOMPARE(item->TiledMap()->Photo()->Layer, 1500);
    QCOMPARE(item->checkState(0), Qt::Checked);
    // The photograph that is no longer listed is dropped without telling the user.
    QVERIFY(m_messages->Texts().isEmpty());
}

// A completed tile is drawn at the view's level and, here, at level 0, but not at the level
// between. A tile that is not held, or lies outside the view, is not drawn even at the right
// level.
void TestXMapFolder::completionLevelRule_data()
{
    QTest::addColumn<int>("eventLevel");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("inView");
    QTest::addColumn<bool>("drawn");
    // The view's level is 2 (a 1000 x 500 photograph, a view of 130 x 65).
    QTest::newRow("the view's level") << 2 << true << true << true;
    QTest::newRow("two coarser") << 0 << true << true << true;
    QTest::newRow("one coarser") << 1 << true << true << false;
    QTest::newRow("not held") << 2 << false << true << false;
    QTest::newRow("far from the view") << 2 << true << false << false;
}

// Sends the item two completions for one tile. The first shows whether the tile is drawn, the
// second, which brings the pending count to zero, whether it is pruned.
void TestXMapFolder::completionLevelRule()
{
    QFETCH(int, eventLevel);
    QFETCH(bool, held);
    QFETCH(bool, inView);
    QFETCH(bool, drawn);
    m_state->photos << Entry(QStringLiteral("North"), 1);
    m_state->SetView(5300, 5200, 5430, 5265);
    QVERIFY(Folder()->UpdateAerialPhotoItems());
    XTiledMapItem* item = Folder()->Photos().first();
    ZTiledMapData* data = item->TiledMap();
    QCOMPARE(data->LevelForView(), 2);
    // The grid is asked of a copy, so the item's own photograph stays as it is.
    AerialPhotoData grid = *data->Photo();
    int columns = 0;
    grid.GetTileGrid(eventLevel, &columns);
    // A tile at the view's middle, or at the photograph's far corner.
    const int first = data->Photo()->firstTileOfLevel.at(eventLevel);
    const int count = grid.GetTileGrid(eventLevel);
    // Tile numbers run on from level to level, so first + count - 1 is the level's last tile, the
    // far corner. It stays chosen when inView is false, as the loop then does not run; otherwise a
    // tile touching the small box inside the view replaces it.
    int tile = first + count - 1;
    for (int t = first; t < first + count && inView; ++t)
        if (data->TileIntersects(eventLevel, t, 5360, 5230, 5370, 5235))
            tile = t;
    // Checks the choice of tile itself, so that a wrong one fails here and not as a wrong drawing
    // result.
    QCOMPARE(data->IsTileInView(eventLevel, tile), inView);
    if (held) {
        // The tile is entered by hand in place of a download, under its number as text, and is
        // left to the data, as nothing here deletes it.
        ZMapTile* made = new ZMapTile(data, tile, eventLevel);
        QVERIFY(made->SetImage(aerialtest::Png(8, qRgb(30, 60, 90))));
        data->SharedPart()->tiles.insert(QString::number(tile), made);
    }
    // Two are outstanding, so the first completion takes the count from 2 to 1 and must not prune
    // yet.
    data->AddPending(2);
    TransactionEndEvent earlier(tile, eventLevel, data);
    // sendEvent delivers before it returns, so the event may live on the stack and the results can
    // be checked at once.
    QVERIFY(QCoreApplication::sendEvent(item, &earlier));
    QCOMPARE(item->Tiles()->TileVisual(tile) != nullptr, drawn);
    QCOMPARE(data->Pending(), 1);
    // The last outstanding tile prunes once: the far tile goes then.
    if (held && !inView)
        QVERIFY(data->Tile(tile));
    TransactionEndEvent last(tile, eventLevel, data);
    QVERIFY(QCoreApplication::sendEvent(item, &last));
    QCOMPARE(data->Pending(), 0);
    // Pruning goes by the view and not by what was drawn: the tile one level coarser was never
    // drawn but stays.
    QCOMPARE(data->Tile(tile) != nullptr, held && inView);
}

// After a stop the completion must still be counted, or the pending count would never reach zero.
// Drawing and pruning are left out, although this is the last outstanding tile.
void TestXMapFolder::stoppedCompletionOnlyCountsDown()
{
    m_state->photos << Entry(QStringLiteral("North"), 1);
    QVERIFY(Folder()->UpdateAerialPhotoItems());
    XTiledMapItem* item = Folder()->Photos().first();
    ZTiledMapData* data = item->TiledMap();
    const int tile = data->Photo()->firstTileOfLevel.at(1);
    ZMapTile* made = new ZMapTile(data, tile, 1);
    QVERIFY(made->SetImage(aerialtest::Png(8, qRgb(30, 60, 90))));
    data->SharedPart()->tiles.insert(QString::number(tile), made);
    data->AddPending(1);
    m_state->stop = true;
    TransactionEndEvent event(tile, 1, data);
    QVERIFY(QCoreApplication::sendEvent(item, &event));
    QCOMPARE(data->Pending(), 0);
    QVERIFY(!item->Tiles()->TileVisual(tile));
    // Nothing pruned: the stop flag was set.
    QVERIFY(data->Tile(tile));
}

// A new Layer moves the tiles to another depth, so the pane lets the running downloads end before
// it applies the value and has the tiles drawn again.
void TestXMapFolder::layerChangeWaitsForDownloads()
{
    StartDownloads();
    m_gate.open = false;
    m_state->photos << Entry(QStringLiteral("North"), 1);
    QVERIFY(Folder()->UpdateAerialPhotoItems());
    XTiledMapItem* item = Folder()->Photos().first();
    // Waits until a request has reached the closed gate; from then on a download is sure to be
    // running.
    QVERIFY(m_gate.entered.tryAcquire(1, 10000));
    QVERIFY(m_downloads->AnyRunning());
    auto* pane = qobject_cast<XTiledMapSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    // The downloads under way end while the pane waits for them.
    const int before = m_gate.calls;
    // The gate has to open before cellChanged is emitted: the pane waits inside that call, on this
    // thread, and nothing could open it afterwards.
    m_gate.open = true;
    pane->LayerSlider()->setValue(1700.0f);
    emit pane->cellChanged(XTiledMapSettingTable::LayerRow, 1);
    QVERIFY(m_gate.calls >= before);
    QCOMPARE(item->TiledMap()->Photo()->Layer, 1700);
    // The tiles come back at their new depth.
    QTRY_VERIFY_WITH_TIMEOUT(item->Tiles()->TileVisualCount() > 0, 20000);
    for (int t : item->Tiles()->TileVisualNumbers()) {
        VMapTile* visual = item->Tiles()->TileVisual(t);
        double bounds[6];
        visual->Surface()->GetBounds(bounds);
        // Depth is 20 times the level minus 20 times the Layer. At Layer 1700 a level 2 tile lies
        // at 40 - 34000 = -33960 and a level 0 tile at -34000, so finer tiles lie above coarser
        // ones of the same photograph.
        QCOMPARE(bounds[4], 20.0 * visual->Tile()->level - 20.0 * 1700);
    }
}

void TestXMapFolder::folderUncheckedMidPass()
{
    StartDownloads();
    m_gate.open = false;
    // South spans 5200 to 6200 and so overlaps both North and the view; both photographs have
    // tiles to ask for.
    m_state->photos << Entry(QStringLiteral("North"), 1) << Entry(QStringLiteral("South"), 1, 5200);
    QVERIFY(Folder()->UpdateAerialPhotoItems());
    QVERIFY(m_gate.entered.tryAcquire(1, 10000));
    // Taken while the gate is shut, so it is the number of tiles still outstanding. It must be
    // well above zero for the later comparison with the calls made to mean something.
    const int pending = Folder()->Photos().at(0)->TiledMap()->Pending() + Folder()->Photos().at(1)->TiledMap()->Pending();
    QVERIFY(pending > 5);
    Folder()->SetChecked(false, true);
    QVERIFY(m_state->stop);
    // The gate is still shut here, so this returns only if the held requests end through the stop
    // and not by being let through.
    m_downloads->WaitForThreads();
    for (XTiledMapItem* item : Folder()->Photos()) {
        // The counts must be zero before events are processed again, so they cannot depend on
        // completions still waiting in the queue.
        QCOMPARE(item->TiledMap()->Pending(), 0);
        QVERIFY(!item->TiledMap()->addedToMap);
    }
    // The held downloads ended; the rest were never asked.
    QVERIFY2(m_gate.calls < pending, qPrintable(QStringLiteral("%1 of %2").arg(m_gate.calls.load()).arg(pending)));
    // Delivers completions posted before the stop; arriving late, they must not draw a tile on a
    // photograph already taken off the map.
    QCoreApplication::processEvents();
    for (XTiledMapItem* item : Folder()->Photos())
        QCOMPARE(item->Tiles()->TileVisualCount(), 0);
}

// A name loses its outer spaces and inner runs shrink to one space, so "  North   2020 " becomes
// "North 2020". setText on the cell sets off the pane's check, which is why the results can be
// read on the next line.
void TestXMapFolder::settingPaneName()
{
    m_state->photos << Entry(QStringLiteral("North"), 1);
    QVERIFY(Folder()->UpdateAerialPhotoItems());
    XTiledMapItem* item = Folder()->Photos().first();
    auto* pane = qobject_cast<XTiledMapSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 3);
    QCOMPARE(pane->item(XTiledMapSettingTable::GeneralHeader, 0)->text(), QStringLiteral("General"));
    QCOMPARE(pane->LayerSlider()->value(), 1100.0f);
    pane->item(XTiledMapSettingTable::NameRow, 1)->setText(QStringLiteral("  North   2020 "));
    QCOMPARE(item->text(0), QStringLiteral("North 2020"));
    QCOMPARE(item->TiledMap()->name, QStringLiteral("North 2020"));
    // Nothing is left of this name once the spaces go. It is refused with a message, and the cell
    // gets the last valid name back.
    pane->item(XTiledMapSettingTable::NameRow, 1)->setText(QStringLiteral("   "));
    QCOMPARE(m_messages->Texts(), QStringList{"The name of the object may not be blank.\n\n"});
    QCOMPARE(item->text(0), QStringLiteral("North 2020"));
    QCOMPARE(pane->item(XTiledMapSettingTable::NameRow, 1)->text(), QStringLiteral("North 2020"));
    auto* property = qobject_cast<XTiledMapPropertyTable*>(item->PropertyPane());
    QVERIFY(property);
    QCOMPARE(property->item(XTiledMapPropertyTable::MapInformationHeader, 0)->text(), QStringLiteral("Map Information"));
    // Renaming changes the item's name alone; the description still shows the name from the
    // photograph's list entry.
    QCOMPARE(property->item(XTiledMapPropertyTable::DescriptionRow, 1)->text(), QStringLiteral("North"));
}

// Deleting the item directly must clear what the list entry knows of it: ItemOf finds nothing and
// Displayed is false again. The entry itself stays in the list, so the photograph can be added
// once more.
void TestXMapFolder::removedItemLetsGoOfItsEntry()
{
    m_state->photos << Entry(QStringLiteral("North"), 1);
    QVERIFY(Folder()->UpdateAerialPhotoItems());
    QVERIFY(m_state->photos.first().Displayed);
    delete Folder()->Photos().first();
    QVERIFY(!Folder()->ItemOf(m_state->photos.first()));
    QVERIFY(!m_state->photos.first().Displayed);
}

QTEST_MAIN(TestXMapFolder)
#include "tst_xmapfolder.moc"
