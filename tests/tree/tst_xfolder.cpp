// Folders and layer items: the bulk commands, the layer passes, names and
// ids, what an item owns, rebuilding, picks, the add command and the on-map
// legend picture.
#include "qmxtest.h"
#include "standinkind.h"

#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"

#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

using standin::Item;
using standin::Log;

namespace {
// The folder that the stand-in wells live in, with n items named w0, w1, ...
XFolder* Wells(XObjectList& tree, int n)
{
    // The items start checked and belong to the folder. Numbering restarts at w0 on every call, so
    // a second call on the same tree appends another w0 after the existing items.
    XFolder* folder = tree.Folder(XObjectList::StationFolderRow);
    for (int i = 0; i < n; ++i)
        new Item(folder, std::make_unique<standin::StandInData>("Well", QStringLiteral("w%1").arg(i)));
    return folder;
}

Item* ItemAt(XFolder* folder, int i)
{
    return static_cast<Item*>(folder->Children().at(i));
}
} // namespace

// Tests build their own XObjectList on the stack, so the tree and its items are gone before
// cleanup takes the installed states away, even when a check fails and the test returns early.
class TestXFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showAllChecksEverything();
    void hideAllUnchecksItemsNotTheFolder();
    void showAndHideReachCheckedChildren();
    void removeAllAsksFirst_data();
    void removeAllAsksFirst();
    void bulkCommandsStopTileLoads();
    void emptyingOtherwiseSkipsOnRemove();
    void layerPasses_data();
    void layerPasses();
    void canvasPassesRunInTheCanvasOrder();
    void namesAndIds();
    void deletingAnItemDeletesWhatItOwns();
    void docksLetGoOfADeletedItemsPanes();
    void rebuild_data();
    void rebuild();
    void pickProp();
    void hoverProbeOnlyShowsTheLabel();
    void addCommand();
    void addCommandDropsAnInvalidItem();
    void legendPicture_data();
    void legendPicture();
    void legendListsCheckedEntries();
    void snapLegendEdge_data();
    void snapLegendEdge();

private:
    std::unique_ptr<standin::DocumentState> m_document;
    std::unique_ptr<standin::TreeState> m_state;
    std::unique_ptr<standin::Registration> m_registration;
    // One renderer serves the whole run; init lends it to the shared map state and cleanup takes
    // it back.
    vtkNew<vtkRenderer> m_renderer;
};

void TestXFolder::init()
{
    Log().clear();
    m_document = std::make_unique<standin::DocumentState>();
    m_state = std::make_unique<standin::TreeState>();
    m_registration = std::make_unique<standin::Registration>(standin::DataFolderRows());
    XMapState::Get()->renderer = m_renderer;
    XMapState::Get()->renderEachChange = false;
    // The map state is shared by the tests. A pick left over from an earlier one could make a new
    // pick of the same feature count as a repeat.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

// The states go in the reverse order of init, and the shared map state drops its renderer first.
void TestXFolder::cleanup()
{
    XMapState::Get()->renderer = nullptr;
    XMapState::Get()->renderEachChange = true;
    m_registration.reset();
    m_state.reset();
    m_document.reset();
}

void TestXFolder::showAllChecksEverything()
{
    XObjectList tree;
    XFolder* wells = Wells(tree, 3);
    // w0 stays checked while w1 and w2 go off, so ShowAll meets both kinds: an item to show as it
    // is and items to switch on.
    ItemAt(wells, 1)->setCheckState(0, Qt::Unchecked);
    ItemAt(wells, 2)->setCheckState(0, Qt::Unchecked);
    Log().clear();
    wells->ShowAll();
    QVERIFY(wells->IsChecked());
    for (XItem* c : wells->Children())
        QVERIFY(c->IsChecked());
    // The checked one is shown; the others come on through their check box.
    QVERIFY(Log().contains("w0:Show"));
    // The bulk flag must be down again, or later single changes would still look like part of the
    // command.
    QVERIFY(!wells->IsBulkOperation());
    QVERIFY(m_document->documentModified);
}

void TestXFolder::hideAllUnchecksItemsNotTheFolder()
{
    XObjectList tree;
    XFolder* wells = Wells(tree, 2);
    wells->SetChecked(true, true);
    Log().clear();
    wells->HideAll();
    QVERIFY(wells->IsChecked());
    for (XItem* c : wells->Children())
        QVERIFY(!c->IsChecked());
    // Exactly one Hide per item, in child order: unchecking the box and hiding the layer must not
    // add up to two calls.
    QCOMPARE(Log().filter(":Hide"), QStringList({"w0:Hide", "w1:Hide"}));
    // A group's HideAll runs through its sub-folders.
    Wells(tree, 1);
    // The item added just above starts checked and sits at index 2, behind the two that are
    // already off. Its box going off shows that the group's command reached the sub-folder.
    XFolder* group = tree.Folder(XObjectList::QMFolderRow);
    group->HideAll();
    QVERIFY(!ItemAt(wells, 2)->IsChecked());
}

void TestXFolder::showAndHideReachCheckedChildren()
{
    XObjectList tree;
    XFolder* wells = Wells(tree, 3);
    // A partly checked item counts as not checked here: w1 is missing from both the Show and the
    // Hide list.
    ItemAt(wells, 1)->setCheckState(0, Qt::PartiallyChecked);
    Log().clear();
    wells->Show(true);
    QCOMPARE(Log(), QStringList({"w0:Show", "w2:Show"}));
    Log().clear();
    wells->Hide(false);
    QCOMPARE(Log(), QStringList({"w0:Hide", "w2:Hide"}));
}

void TestXFolder::removeAllAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TestXFolder::removeAllAsksFirst()
{
    QFETCH(bool, yes);
    XObjectList tree;
    XFolder* wells = Wells(tree, 2);
    // The destruction counters run on through the whole program and are not reset, so the tests
    // compare with a value taken beforehand.
    const int destroyed = standin::DataDestroyed();
    Log().clear();
    // One answer for one question. The state takes answers from the front of the list and answers
    // no once it is empty.
    m_state->answers = {yes};
    wells->removeAllObjects();
    QCOMPARE(m_state->questions,
             QStringList{"Do you want to remove all items of the selected folder from Display?"});
    // A refusal must leave no trace: both items stay, no call reaches them and loading is not
    // stopped.
    if (!yes) {
        QCOMPARE(wells->childCount(), 2);
        QVERIFY(Log().isEmpty());
        QVERIFY(!m_document->stopLoading);
        return;
    }
    QCOMPARE(wells->childCount(), 0);
    QCOMPARE(standin::DataDestroyed(), destroyed + 2);
    // An item is finished completely before the next one starts: its work is stopped, then it is
    // hidden, then told of its removal. Stopping comes first, so no work is still running for a
    // layer on its way out.
    QCOMPARE(Log(), QStringList({"w0:AbortWork", "w0:Hide", "w0:OnRemove", "w1:AbortWork", "w1:Hide",
                                 "w1:OnRemove"}));
    QVERIFY(!wells->IsRemovingAll());
    QVERIFY(m_document->stopLoading);
    // The report actions are updated once for the whole command, not once per item.
    QCOMPARE(m_state->reportUpdates, 1);
}

// The command is given on the wells folder, but the tile layers to stop live in two other folders,
// one in the map folder and one in the OSM folder.
void TestXFolder::bulkCommandsStopTileLoads()
{
    XObjectList tree;
    new Item(tree.Folder(XObjectList::MapFolderRow), std::make_unique<standin::StandInData>("Aerial Photo", "photo"));
    new Item(tree.Folder(XObjectList::OSMFolderRow), std::make_unique<standin::StandInData>("Base Map", "streets"));
    XFolder* wells = Wells(tree, 1);
    Log().clear();
    wells->hideAllObjects();
    // The whole filtered list is compared, so w0 must not be stopped: it is hidden, but it is no
    // tile layer.
    QCOMPARE(Log().filter("AbortWork"), QStringList({"photo:AbortWork", "streets:AbortWork"}));
    QVERIFY(m_document->stopLoading);
    QVERIFY(!ItemAt(wells, 0)->IsChecked());
    Log().clear();
    wells->showAllObjects();
    QCOMPARE(Log().filter("AbortWork"), QStringList({"photo:AbortWork", "streets:AbortWork"}));
    QVERIFY(ItemAt(wells, 0)->IsChecked());
}

// Calling DeleteAllChildren directly gives the same calls as removeAllObjects without OnRemove,
// and it asks no question.
void TestXFolder::emptyingOtherwiseSkipsOnRemove()
{
    XObjectList tree;
    XFolder* wells = Wells(tree, 2);
    Log().clear();
    wells->DeleteAllChildren();
    QCOMPARE(Log(), QStringList({"w0:AbortWork", "w0:Hide", "w1:AbortWork", "w1:Hide"}));
    QCOMPARE(wells->childCount(), 0);
    // The first call may have set the flag. Cleared here, it shows that emptying an already empty
    // folder does not mark the document as modified.
    m_document->documentModified = false;
    wells->DeleteAllChildren();
    QVERIFY(!m_document->documentModified);
}

// The passes run in the first row alone, where folder and group are checked and the folder itself
// is the target. The last row has everything checked but calls the group, which must not hand the
// passes down to its sub-folders.
void TestXFolder::layerPasses_data()
{
    QTest::addColumn<bool>("folderChecked");
    QTest::addColumn<bool>("groupChecked");
    QTest::addColumn<bool>("onGroup");
    QTest::addColumn<bool>("runs");
    QTest::newRow("checked under checked group") << true << true << false << true;
    QTest::newRow("unchecked folder") << false << true << false << false;
    QTest::newRow("under an unchecked group") << true << false << false << false;
    QTest::newRow("the group itself") << true << true << true << false;
}

void TestXFolder::layerPasses()
{
    QFETCH(bool, folderChecked);
    QFETCH(bool, groupChecked);
    QFETCH(bool, onGroup);
    QFETCH(bool, runs);
    XObjectList tree;
    XFolder* wells = Wells(tree, 2);
    // w1 is off in every row, so even in the running row its visual must not be created.
    ItemAt(wells, 1)->setCheckState(0, Qt::Unchecked);
    wells->setCheckState(0, folderChecked ? Qt::Checked : Qt::Unchecked);
    tree.Folder(XObjectList::QMFolderRow)->setCheckState(0, groupChecked ? Qt::Checked : Qt::Unchecked);
    XFolder* target = onGroup ? tree.Folder(XObjectList::QMFolderRow) : wells;
    Log().clear();
    target->RemoveVisuals(false);
    target->RefreshVisuals();
    target->UpdateItems();
    Item* checked = ItemAt(wells, 0);
    if (runs) {
        QCOMPARE(Log(), QStringList({"w0:RemoveVisual", "w0:Create"}));
        // BringToFront writes no log line, so its count on the visual is the only sign that it was
        // called.
        QCOMPARE(checked->Drawn()->broughtToFront, 1);
        QCOMPARE(checked->Drawn()->creates, 1);
        QCOMPARE(ItemAt(wells, 1)->Drawn()->creates, 0);
    } else {
        QVERIFY(Log().isEmpty());
        QCOMPARE(checked->Drawn()->broughtToFront, 0);
        QCOMPARE(checked->Drawn()->creates, 0);
    }
    // The busy flag is the passes' only while they run.
    QVERIFY(!m_document->documentBusy);
}

void TestXFolder::canvasPassesRunInTheCanvasOrder()
{
    XObjectList tree;
    // The layers are listed in another order than the expected results, so a pass that merely
    // followed the order of creation would fail.
    const QList<QPair<XObjectList::FolderRow, QString>> layers = {
        {XObjectList::PiperFolderRow, "piper"},    {XObjectList::StationFolderRow, "wells"},
        {XObjectList::ShapeFolderRow, "shapes"},   {XObjectList::NWISWellFolderRow, "nwis wells"},
        {XObjectList::CaptionFolderRow, "title"},  {XObjectList::OSMFolderRow, "streets"},
        {XObjectList::SWStationFolderRow, "sw"},   {XObjectList::GTSiteFolderRow, "cleanup"},
        {XObjectList::POIFolderRow, "places"}};
    for (const auto& layer : layers) {
        XFolder* folder = tree.Folder(layer.first);
        folder->setCheckState(0, Qt::Checked);
        new Item(folder, std::make_unique<standin::StandInData>(folder->Key(), layer.second));
    }
    Log().clear();
    tree.UpdateLayerItems();
    // The title and the street map get no Create in this pass, although their folders are checked
    // and hold an item.
    QCOMPARE(Log(), QStringList({"shapes:Create", "places:Create", "cleanup:Create", "nwis wells:Create",
                                 "wells:Create", "sw:Create", "piper:Create"}));
    Log().clear();
    tree.RemoveHeavyLayers(true);
    // Four of the seven layers from the pass above count as heavy; shapes, places and the piper
    // layer keep their visuals.
    QCOMPARE(Log(), QStringList({"cleanup:RemoveVisual", "nwis wells:RemoveVisual", "wells:RemoveVisual",
                                 "sw:RemoveVisual"}));
    Log().clear();
    tree.AbortTileLoads();
    QCOMPARE(Log(), QStringList{"streets:AbortWork"});
}

void TestXFolder::namesAndIds()
{
    XObjectList tree;
    XFolder* wells = Wells(tree, 3);
    ItemAt(wells, 1)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(wells->Names(false), QStringList({"w0", "w1", "w2"}));
    QCOMPARE(wells->Names(true), QStringList({"w0", "w2"}));
    // The ids are the guids of the items' data, filtered by check box in the same way as the
    // names: w1 is left out.
    QCOMPARE(wells->ObjectIds(true), QStringList({ItemAt(wells, 0)->Data()->guid, ItemAt(wells, 2)->Data()->guid}));
    QCOMPARE(wells->ObjectIds(false).size(), 3);
    QCOMPARE(wells->FindChildById(ItemAt(wells, 2)->Data()->guid), static_cast<XItem*>(ItemAt(wells, 2)));
    // An unknown id gives null, so a caller has to test the result.
    QCOMPARE(wells->FindChildById("{no such id}"), nullptr);
    QCOMPARE(ItemAt(wells, 0)->ObjectId(), ItemAt(wells, 0)->Data()->guid);
}

void TestXFolder::deletingAnItemDeletesWhatItOwns()
{
    XObjectList tree;
    XFolder* wells = Wells(tree, 1);
    Item* item = ItemAt(wells, 0);
    // A QPointer turns null when its widget is deleted, which lets the test see deletions done by
    // the item.
    QPointer<QWidget> viewer = new QWidget;
    QPointer<QWidget> closedEarly = new QWidget;
    item->AdoptWindow(viewer);
    item->AdoptWindow(closedEarly);
    // The user may close a viewer before its layer goes. The item must notice that, or deleting it
    // below would delete this window a second time.
    delete closedEarly.data();
    auto* table = new XDialog;
    QPointer<XDialog> tableGuard = table;
    item->SetAttributeTable(table);
    new standin::Entry(item, "legend entry");
    // The pick points at the visual that is about to be deleted. The item has to clear it, or the
    // map state would keep a dangling pointer.
    XMapState::Get()->pickedOwner = item->Visual();
    QCOMPARE(item->Drawn()->GetOwnerItem(), static_cast<XObjectItem*>(item));
    const int data = standin::DataDestroyed();
    const int visuals = standin::VisualsDestroyed();
    delete item;
    QCOMPARE(standin::DataDestroyed(), data + 1);
    QCOMPARE(standin::VisualsDestroyed(), visuals + 1);
    QVERIFY(viewer.isNull());
    QVERIFY(tableGuard.isNull());
    QCOMPARE(XMapState::Get()->pickedOwner, nullptr);
    // Deleting a tree item also takes it out of its parent, so the folder needs no separate call.
    QCOMPARE(wells->childCount(), 0);
}

void TestXFolder::docksLetGoOfADeletedItemsPanes()
{
    // Declared before the tree and so destroyed after it: the docks, children of this window,
    // outlive the items whose panes they show.
    QWidget window;
    auto* settings = new XSettingDockWindow("Settings", &window);
    auto* properties = new XPropertyDockWindow("Properties", &window);
    XObjectList tree;
    XFolder* wells = Wells(tree, 1);
    Item* item = ItemAt(wells, 0);
    // The panes are children of the docks, yet they must go with the item, well before the docks
    // do.
    QPointer<XPropertyTableWidget> settingPane = new XPropertyTableWidget(settings);
    QPointer<XPropertyTableWidget> propertyPane = new XPropertyTableWidget(properties);
    item->SetPanes(settingPane, propertyPane);
    // A click puts the item's panes into the docks, so the removal below hits panes that are on
    // display.
    tree.ClickedItem(item, 0);
    QCOMPARE(properties->ShownWidget(), static_cast<QWidget*>(propertyPane));
    m_state->answers = {true};
    wells->removeAllObjects();
    QVERIFY(settingPane.isNull() && propertyPane.isNull());
    // With the shown pane deleted, each dock has to fall back to its default table instead of
    // holding on to a dead widget.
    QCOMPARE(settings->ShownWidget(), static_cast<QWidget*>(settings->DefaultTable()));
    QCOMPARE(properties->ShownWidget(), static_cast<QWidget*>(properties->DefaultTable()));
    QCOMPARE(settings->widget(), static_cast<QWidget*>(settings->DefaultTable()));
}

// An item ends up on the map when it is checked and its visual has something to draw. An unchecked
// item is not built at all, so its visual's willingness to build makes no difference.
void TestXFolder::rebuild_data()
{
    QTest::addColumn<bool>("itemChecked");
    QTest::addColumn<bool>("builds");
    QTest::addColumn<bool>("shown");
    QTest::newRow("checked, builds") << true << true << true;
    QTest::newRow("checked, nothing to draw") << true << false << false;
    QTest::newRow("unchecked") << false << true << false;
}

void TestXFolder::rebuild()
{
    QFETCH(bool, itemChecked);
    QFETCH(bool, builds);
    QFETCH(bool, shown);
    XObjectList tree;
    XFolder* wells = Wells(tree, 1);
    wells->setCheckState(0, Qt::Checked);
    Item* item = ItemAt(wells, 0);
    item->setCheckState(0, itemChecked ? Qt::Checked : Qt::Unchecked);
    item->Drawn()->createSucceeds = builds;
    // Starts as true, so a false afterwards is Rebuild's own doing and not just the initial value.
    item->Data()->addedToMap = true;
    m_document->documentModified = false;
    item->Rebuild(false);
    QCOMPARE(item->Drawn()->creates, itemChecked ? 1 : 0);
    QCOMPARE(item->Data()->addedToMap, shown);
    // Rebuilding marks the document as modified in all three rows, also when nothing was drawn.
    QVERIFY(m_document->documentModified);
}

void TestXFolder::pickProp()
{
    XObjectList tree;
    XFolder* wells = Wells(tree, 2);
    Item* item = ItemAt(wells, 1);
    item->Drawn()->featureId = "17";
    item->PickProp(nullptr);
    QVERIFY(m_state->picked);
    QCOMPARE(tree.currentItem(), static_cast<QTreeWidgetItem*>(item));
    QCOMPARE(XMapState::Get()->pickedOwner, item->Visual());
    QCOMPARE(Log().filter("FeaturePicked"), QStringList{"w1:FeaturePicked:17"});
    // The same feature again is not reported again ...
    item->PickProp(nullptr);
    // The log still holds one entry. The shared picked id is \"17\" by now, and the same id on the
    // same layer is no news.
    QCOMPARE(Log().filter("FeaturePicked").size(), 1);
    // ... unless the picked feature changed in between.
    XMapState::Get()->pickedFeatureID = "3";
    item->PickProp(nullptr);
    // With \"3\" as the last picked id, \"17\" differs again and is reported a second time.
    QCOMPARE(Log().filter("FeaturePicked").size(), 2);
    // No feature under the cursor: the layer becomes current, nothing more.
    item->Drawn()->featureId.clear();
    ItemAt(wells, 0)->Drawn()->featureId.clear();
    ItemAt(wells, 0)->PickProp(nullptr);
    QCOMPARE(tree.currentItem(), static_cast<QTreeWidgetItem*>(ItemAt(wells, 0)));
    // The count stays at two: w0 became the current item, but an empty id must not be reported as
    // a feature.
    QCOMPARE(Log().filter("FeaturePicked").size(), 2);
}

void TestXFolder::hoverProbeOnlyShowsTheLabel()
{
    XObjectList tree;
    XFolder* wells = Wells(tree, 1);
    Item* item = ItemAt(wells, 0);
    item->Drawn()->featureId = "5";
    // The flag turns the same PickProp call into a hover: the label appears, but there is no
    // report and the current item does not change.
    m_state->hoverProbe = true;
    item->PickProp(nullptr);
    QCOMPARE(item->Drawn()->labels, QStringList{"5"});
    QVERIFY(Log().filter("FeaturePicked").isEmpty());
    QCOMPARE(tree.currentItem(), nullptr);
    // While a layer pass runs not even the label shows.
    m_document->documentBusy = true;
    item->PickProp(nullptr);
    // Still the one label from the first hover, so the busy document made the second call return
    // without effect.
    QCOMPARE(item->Drawn()->labels.size(), 1);
}

void TestXFolder::addCommand()
{
    XObjectList tree;
    XFolder* wells = tree.Folder(XObjectList::StationFolderRow);
    XFolder* group = tree.Folder(XObjectList::QMFolderRow);
    // The group goes off first, so the checks below can tell that adding an item switches the
    // branch on again.
    group->SetChecked(false, true);
    static_cast<standin::Folder*>(wells)->nextName = "Selected Wells";
    wells->AddXItem();
    QCOMPARE(wells->Names(false), QStringList{"Selected Wells"});
    Item* item = ItemAt(wells, 0);
    // The new layer shows even in a branch that was switched off.
    QVERIFY(wells->IsChecked() && group->IsChecked());
    QVERIFY(wells->IsVisible() && group->IsVisible());
    QVERIFY(wells->isExpanded());
    QCOMPARE(tree.currentItem(), static_cast<QTreeWidgetItem*>(item));
    QCOMPARE(item->ObjectId(), item->Data()->guid);
    QCOMPARE(m_state->runTimeLog, QStringList{"StandIn::AddXItem"});
    QCOMPARE(m_state->reportUpdates, 1);
}

void TestXFolder::addCommandDropsAnInvalidItem()
{
    XObjectList tree;
    XFolder* wells = tree.Folder(XObjectList::StationFolderRow);
    static_cast<standin::Folder*>(wells)->nextName = "invalid";
    const int destroyed = standin::DataDestroyed();
    wells->AddXItem();
    QCOMPARE(wells->childCount(), 0);
    // The rejected item is deleted together with its data, not just left out of the folder.
    QCOMPARE(standin::DataDestroyed(), destroyed + 1);
    // The folder starts unchecked and must stay so: switching the branch on is for accepted items.
    QVERIFY(!wells->IsChecked());
    QVERIFY(m_state->runTimeLog.isEmpty());
}

// The picture is 20 times the width argument wide: 20 gives 400 and 30 gives 600. Its height is 2
// * (22 per entry + 35 with a name or 5 without): a name and no entries give 70, three entries
// with a name give 202. Entries count up to 40, so 41 give the same height as 40.
void TestXFolder::legendPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("size");
    QTest::newRow("nothing") << "" << 0 << 20 << QSize(400, 10);
    QTest::newRow("blank name counts as none") << "  " << 0 << 20 << QSize(400, 10);
    QTest::newRow("name only") << "Wells" << 0 << 20 << QSize(400, 70);
    QTest::newRow("three entries") << "Wells" << 3 << 20 << QSize(400, 2 * (22 * 3 + 35));
    QTest::newRow("40 entries") << "" << 40 << 30 << QSize(600, 2 * (22 * 40 + 5));
    QTest::newRow("41st entry not drawn") << "" << 41 << 30 << QSize(600, 2 * (22 * 40 + 5));
}

void TestXFolder::legendPicture()
{
    QFETCH(QString, name);
    QFETCH(int, entries);
    QFETCH(int, width);
    QFETCH(QSize, size);
    QList<QPair<QPixmap, QString>> list;
    for (int i = 0; i < entries; ++i)
        list.append({QPixmap(":/images/well.png"), QStringLiteral("class %1").arg(i)});
    const QImage image = XObjectItem::PaintLegend(name, list, width);
    QCOMPARE(image.size(), size);
    // Outside the rounded corner the picture stays transparent; inside white.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // Halfway across and four pixels down is clear of the corners and still inside the smallest
    // picture, which is 10 pixels high.
    QCOMPARE(image.pixelColor(size.width() / 2, 4), QColor(Qt::white));
    // One row also saves its picture to the test output folder, for looking at; a failed save
    // fails the test.
    if (QString(QTest::currentDataTag()) == "three entries")
        QVERIFY(image.save(qmxtest::TestOutputDir() + "/tree_legend.png"));
}

void TestXFolder::legendListsCheckedEntries()
{
    XObjectList tree;
    XFolder* wells = Wells(tree, 1);
    Item* item = ItemAt(wells, 0);
    item->Data()->name = "Selected Wells";
    for (int i = 0; i < 3; ++i)
        new standin::Entry(item, QStringLiteral("e%1").arg(i));
    // Entries start unchecked, so with e0 and e2 switched on and e1 left off the legend has two
    // rows: 2 * (22 * 2 + 35) = 158 pixels high.
    item->child(0)->setCheckState(0, Qt::Checked);
    item->child(2)->setCheckState(0, Qt::Checked);
    item->DrawOnMapLegend();
    QCOMPARE(item->Data()->legend.image.size(), QSize(400, 2 * (22 * 2 + 35)));
    // Three entries are deleted and the result is 0, so the return value is not the number of
    // deleted entries.
    QCOMPARE(item->DeleteChildren(), 0);
    QCOMPARE(item->childCount(), 0);
    item->LogoWidgetOpacityChanged(40);
    // The opacity is kept on the scale it came in, 40 as 40.0 and not as 0.4.
    QCOMPARE(item->Data()->legend.opacity, 40.0);
}

// Values are fractions of the view. The other legend's top is (50 + 100) / 500 = 0.3, its right
// (100 + 200) / 1000 = 0.3, its bottom 50 / 500 = 0.1 and its left 100 / 1000 = 0.1. The test
// allows a distance of 5 pixels: 0.305 is 2.5 pixels from the top and snaps, 0.35 is 25 pixels
// away and does not. The unknown edge is refused although 0.1 would fit two edges exactly.
void TestXFolder::snapLegendEdge_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("snaps");
    QTest::addColumn<double>("result");
    // The other legend: x 100, y 50, 200 x 100, on a 1000 x 500 view.
    QTest::newRow("top near") << 0 << 0.305 << true << 0.3;
    QTest::newRow("top far") << 0 << 0.35 << false << 0.35;
    QTest::newRow("right near") << 1 << 0.298 << true << 0.3;
    QTest::newRow("bottom near") << 2 << 0.101 << true << 0.1;
    QTest::newRow("left near") << 3 << 0.104 << true << 0.1;
    QTest::newRow("unknown edge") << 4 << 0.1 << false << 0.1;
}

void TestXFolder::snapLegendEdge()
{
    QFETCH(int, edge);
    QFETCH(double, value);
    QFETCH(bool, snaps);
    QFETCH(double, result);
    m_renderer->SetViewport(0, 0, 1, 1);
    vtkNew<vtkRenderWindow> window;
    // Drawn off screen, so the test opens no window; the size is still needed to turn fractions
    // into pixels.
    window->SetOffScreenRendering(1);
    window->SetSize(1000, 500);
    window->AddRenderer(m_renderer);
    XObjectList tree;
    XFolder* wells = Wells(tree, 2);
    wells->setCheckState(0, Qt::Checked);
    for (int i = 0; i < 2; ++i) {
        LogoData& legend = ItemAt(wells, i)->Data()->legend;
        legend.visible = true;
        legend.position = {100, 50};
        legend.size = {200, 100};
    }
    // The legend being moved is never its own target.
    ItemAt(wells, 1)->Data()->legend.position = {900, 400};
    // A copy, because SnapLegendEdge writes the snapped value through the pointer. Without a snap
    // it must leave the value as it was.
    double v = value;
    // Here w0 is the legend being moved. Its own edges match the values in the table, but the
    // other legend now stands at 900, 400, far from all of them, so nothing may snap.
    QCOMPARE(tree.SnapLegendEdge(edge, ItemAt(wells, 0), &v, 5.0), false);
    QCOMPARE(v, value);
    // Now w1 is moved and w0, still at 100, 50, is the target that the table describes.
    QCOMPARE(tree.SnapLegendEdge(edge, ItemAt(wells, 1), &v, 5.0), snaps);
    QCOMPARE(v, result);
    // The renderer outlives this local window and joins a new one in the next row, so it is taken
    // out first.
    window->RemoveRenderer(m_renderer);
}

QMX_TEST_MAIN(TestXFolder)
#include "tst_xfolder.moc"
