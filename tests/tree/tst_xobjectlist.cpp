// The object tree: its folders, document rows given back by key, removing
// entries, routing clicks, check boxes and expansion, the docks, and a
// document that round-trips through the document writer and reader.
#include "qmxtest.h"
#include "standinkind.h"

#include "store/filemenu.h"
#include "tree/xkindfolder.h"
#include "tree/xobjectdockwindow.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xsettingdockwindow.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QTableWidget>
#include <QTemporaryDir>

using standin::Log;

namespace {
// A data object's record as the document reader hands it over: the key has
// been read already.
QByteArray RecordAfterKey(standin::StandInData& data)
{
    QByteArray bytes;
    {
        // The stream lives in its own block so that it is finished with bytes before they are
        // returned.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Writer and reader have to agree on the stream version, or the same bytes could decode
        // differently. AddBytes sets the same constant.
        out.setVersion(FileMenu::StreamVersion);
        data.Write(out);
    }
    return bytes;
}

// The data object exists only to be written out and is destroyed on return. A test that counts
// destroyed data objects has to call this before it reads the counter.
QByteArray Row(const QString& key, const QString& name, qint32 value = 0)
{
    standin::StandInData data(key, name, value);
    return RecordAfterKey(data);
}

// Hands a row to the tree as the document reader does.
void AddBytes(XObjectList& tree, const QByteArray& bytes)
{
    // The record begins with its key. Reading it here leaves the stream just behind it, which is
    // where addObject takes over; the key travels as a separate argument and picks the folder.
    QDataStream in(bytes);
    in.setVersion(FileMenu::StreamVersion);
    QString readKey;
    in >> readKey;
    tree.addObject(readKey, in);
}

void AddRow(XObjectList& tree, const QString& key, const QString& name, qint32 value = 0)
{
    AddBytes(tree, Row(key, name, value));
}

QStringList ChildNames(XFolder* folder)
{
    return folder->Names(false);
}

// The smallest useful pane: one row, enough for a dock to have something to show and give up. Its
// parent is the dock it is meant for.
class TestPane : public XPropertyTableWidget
{
public:
    explicit TestPane(QWidget* parent) : XPropertyTableWidget(parent)
    {
        SetUpTable(1, "Setting", "Value");
        SetCell(0, 0, "Name", true, nullptr);
        FinishTable();
    }
};
} // namespace

class TestXObjectList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void folderTable_data();
    void folderTable();
    void groupFoldersStartOpenAndChecked();
    void kindFolderStandsInUntilRegistered();
    void rowsGoToTheFolderOfTheirKey_data();
    void rowsGoToTheFolderOfTheirKey();
    void damagedRowMakesNoItem();
    void invalidItemIsDropped();
    void myPlacesRowsShareOneItem();
    void checkBoxesIgnoredWhileLoading();
    void removeAnsweredNoChangesNothing();
    void removeDeletesTheItemAndWhatItOwns();
    void foldersAreNotRemoved();
    void expansionIsRemembered();
    void selectionToolFollowsTheKind_data();
    void selectionToolFollowsTheKind();
    void clickShowsPanesUnlessBusy();
    void docks();
    void documentRoundTrip();
    void clearingEmptiesEveryDataFolder();
    void screenshot();

private:
    std::unique_ptr<standin::DocumentState> m_document;
    std::unique_ptr<standin::TreeState> m_state;
    std::unique_ptr<standin::Registration> m_registration;
};

void TestXObjectList::init()
{
    Log().clear();
    m_document = std::make_unique<standin::DocumentState>();
    m_state = std::make_unique<standin::TreeState>();
    m_registration = std::make_unique<standin::Registration>(standin::DataFolderRows());
}

// Takes things down in the reverse order of init. Trees and windows are locals of the test
// functions, so they are already gone by now and cannot reach a deleted state object.
void TestXObjectList::cleanup()
{
    m_registration.reset();
    m_state.reset();
    m_document.reset();
}

// One data row for each folder. The tag is the class name and is itself compared in folderTable,
// so it is more than a label.
void TestXObjectList::folderTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("secondKey");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<bool>("group");
    // Row numbers come from the order of the calls below, which therefore has to match the order
    // of XObjectList::FolderRow. XViewFolder gets 0, XQMFolder 4 and XStationFolder 7; a line put
    // in the middle shifts each number after it.
    int r = 0;
    auto row = [&r](const char* tag, const char* name, const char* parent, const char* icon, const char* key,
                    const char* second, int typeId, bool group) {
        QTest::newRow(tag) << r++ << name << parent << icon << key << second << typeId << group;
    };
    row("XViewFolder", "Views", "", ":/images/view.png", "View", "", 3016, false);
    row("XCaptionFolder", "Captions", "", ":/images/caption.png", "Caption", "", 3026, false);
    // Two keys lead to this folder. XGTSiteFolder is the other folder with a second key.
    row("XOSMFolder", "Base Maps", "", ":/images/roadsign16.png", "Base Map", "Street Map", 3007, false);
    row("XPOIFolder", "Places", "", ":/images/myplaces.png", "Places", "", 3018, false);
    // A group holds folders instead of layers, so it has no key of its own. Folders inside it name
    // it in the parent column by its displayed text.
    row("XQMFolder", "Quillmere", "", ":/images/quillmere.png", "", "", 3017, true);
    row("XMapFolder", "Aerial Photos", "Quillmere", ":/images/satellite.png", "Aerial Photo", "", 3000, false);
    row("XShapeFolder", "Shapefiles", "Quillmere", ":/images/shapefile.png", "Shapefile", "", 3002, false);
    row("XStationFolder", "Wells", "Quillmere", ":/images/well.png", "Well", "", 3003, false);
    row("XSWStationFolder", "Surface Water Stations", "Quillmere", ":/images/sw.png", "SWStation", "", 3006, false);
    row("XWeatherStationFolder", "Weather Stations", "Quillmere", ":/images/weather16x16.png", "Weather Stations",
        "", 3020, false);
    row("XDMFolder", "Scatter Maps", "Quillmere", ":/images/datamap.png", "Data Map", "", 3008, false);
    row("XRMFolder", "Raster Maps", "Quillmere", ":/images/3x3_grid16.png", "Gridded Map", "", 3021, false);
    row("XLSFolder", "Landsat Images", "Quillmere", ":/images/landsat16.png", "Landsat Image", "", 3025, false);
    row("XPiperFolder", "Piper Diagrams", "Quillmere", ":/images/piper.png", "Piper Diagram", "", 3024, false);
    // Type id 3008 is shared with both scatter map folders, so a type id does not identify a
    // folder. The key does.
    row("XStiffFolder", "Stiff Pattern Maps", "Quillmere", ":/images/stiff16.png", "Stiff Pattern Map", "", 3008,
        false);
    row("XGTFolder", "GeoTracker/EnviroStor", "", ":/images/geotracker.png", "", "", 3009, true);
    row("XGTSiteFolder", "Cleanup Program Sites", "GeoTracker/EnviroStor", ":/images/GeoTracker/other.png",
        "GeoTracker Site Map", "GeoTracker Map", 3010, false);
    row("XGTUSTFolder", "Permitted UST Facilities", "GeoTracker/EnviroStor", ":/images/GeoTracker/ust.png",
        "GeoTracker Permitted UST Map", "", 3011, false);
    row("XGTWellFolder", "Monitoring Wells", "GeoTracker/EnviroStor", ":/images/drill.png", "GeoTracker Wells", "",
        3012, false);
    row("XESSiteFolder", "EnviroStor Sites", "GeoTracker/EnviroStor", ":/images/GeoTracker/DTSCCleanupSites.png",
        "EnviroStor Site Map", "", 3010, false);
    row("XNWISFolder", "USGS - NWIS", "", ":/images/usgs.png", "", "", 3013, true);
    // The displayed name is not unique either: XStationFolder is also called Wells, and only the
    // parent tells the two apart.
    row("XNWISWellFolder", "Wells", "USGS - NWIS", ":/images/well.png", "NWISWELL", "", 3013, false);
    row("XNWISStationFolder", "Stations", "USGS - NWIS", ":/images/sw.png", "NWISSWSTATION", "", 3013, false);
    row("XNWQMCFolder", "NWQMC - WQP", "", ":/images/NWQMC16.png", "", "", 3022, true);
    row("XNWQMCSiteFolder", "Monitoring Sites", "NWQMC - WQP", ":/images/NWQMCSite.png", "NWQMCSITE", "", 3022,
        false);
    row("XWQP_DMFolder", "Scatter Maps", "NWQMC - WQP", ":/images/datamap.png", "WQP Data Map", "", 3008, false);
}

// Compares one folder with its data row through both ways in, the Folders list and the Folder
// lookup, and checks the static table entry along with the item built from it.
void TestXObjectList::folderTable()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, icon);
    QFETCH(QString, key);
    QFETCH(QString, secondKey);
    QFETCH(int, typeId);
    QFETCH(bool, group);
    // Without registrations every data folder is the stand-in kind folder.
    m_registration.reset();
    XObjectList tree;
    QCOMPARE(tree.Folders().size(), int(XObjectList::FolderRowCount));
    XFolder* folder = tree.Folders().at(row);
    QCOMPARE(folder, tree.Folder(XObjectList::FolderRow(row)));
    QCOMPARE(QString(XObjectList::Entry(XObjectList::FolderRow(row)).className), QString(QTest::currentDataTag()));
    QCOMPARE(folder->text(0), name);
    QCOMPARE(folder->ParentItem() ? folder->ParentItem()->text(0) : QString(), parent);
    QCOMPARE(QString(XObjectList::Entry(XObjectList::FolderRow(row)).icon), icon);
    const QPixmap shown = folder->data(0, Qt::DecorationRole).value<QPixmap>();
    // Has to come before the image comparison: if the icon resource were missing, both sides would
    // be null images and compare equal.
    QVERIFY2(!shown.isNull(), qPrintable(icon));
    QCOMPARE(shown.toImage(), QPixmap(icon).toImage());
    QCOMPARE(folder->Key(), key);
    QCOMPARE(folder->SecondKey(), secondKey);
    QCOMPARE(folder->TypeId(), typeId);
    QCOMPARE(folder->IsGroup(), group);
    QVERIFY(folder->IsFolder());
    QVERIFY(folder->AsObjectItem() == nullptr);
    // Only groups are left out of the document; the data folders take part in it.
    QCOMPARE(tree.IsExcludedFromDocument(row), group);
    // Every folder has a check box.
    QVERIFY(folder->data(0, Qt::CheckStateRole).isValid());
    // The folders in the tree come in the table's order.
    if (parent.isEmpty()) {
        // Counts the table rows before this one that have no parent. For XGTFolder, row 15, those
        // are Views, Captions, Base Maps, Places and Quillmere, so it must stand at top-level
        // index 5.
        int topLevelIndex = 0;
        for (int r = 0; r < row; ++r)
            topLevelIndex += XObjectList::Entry(XObjectList::FolderRow(r)).parentRow < 0 ? 1 : 0;
        QCOMPARE(tree.indexOfTopLevelItem(folder), topLevelIndex);
    }
}

// The four groups have to be open, checked and visible right after construction, with no document
// loaded, and the tree state has to agree with the widgets.
void TestXObjectList::groupFoldersStartOpenAndChecked()
{
    XObjectList tree;
    QCOMPARE(tree.headerItem()->text(0), QString("Table of Objects"));
    QVERIFY(tree.header()->isHidden());
    QVERIFY(tree.IsReady());
    for (XObjectList::FolderRow row :
         {XObjectList::QMFolderRow, XObjectList::GTFolderRow, XObjectList::NWISFolderRow, XObjectList::NWQMCFolderRow}) {
        XFolder* group = tree.Folder(row);
        QVERIFY(group->isExpanded());
        QVERIFY(group->IsChecked());
        QVERIFY(group->IsVisible());
    }
    QVERIFY(m_state->ExpandedFlag(XTreeState::QMGroupFlag));
    QVERIFY(m_state->CheckedFlag(XTreeState::NWQMCGroupFlag));
    QCOMPARE(tree.Folder(XObjectList::NWISFolderRow)->toolTip(0),
             QString("US Geological Survey\nNational Water Information System"));
    QCOMPARE(tree.Folder(XObjectList::NWQMCFolderRow)->toolTip(0),
             QString("National Water Quality Monitoring Council\nWater Quality Portal"));
    QVERIFY(!tree.Folder(XObjectList::QMFolderRow)->toolTip(0).isEmpty());
    // The tree makes itself known to the shared state while it is being constructed.
    QCOMPARE(m_state->tree, &tree);
}

// A tree settles its folder types when it is built, so each registration is followed by a new
// tree. The inner block destroys the first tree before the second one takes its place in the
// state.
void TestXObjectList::kindFolderStandsInUntilRegistered()
{
    m_registration.reset();
    {
        XObjectList tree;
        QVERIFY(qobject_cast<XKindFolder*>(tree.Folder(XObjectList::StationFolderRow)));
        // A kind folder keeps no rows: they are skipped, not given elsewhere.
        AddRow(tree, "Well", "wells");
        QCOMPARE(tree.Folder(XObjectList::StationFolderRow)->childCount(), 0);
    }
    // Registers the wells folder alone. The surface water folder next to it must stay a kind
    // folder, which shows that rows are registered one by one.
    standin::Registration wells({XObjectList::StationFolderRow});
    XObjectList tree;
    QVERIFY(!qobject_cast<XKindFolder*>(tree.Folder(XObjectList::StationFolderRow)));
    QVERIFY(qobject_cast<XKindFolder*>(tree.Folder(XObjectList::SWStationFolderRow)));
    AddRow(tree, "Well", "wells");
    QCOMPARE(ChildNames(tree.Folder(XObjectList::StationFolderRow)), QStringList{"wells"});
}

// A row of -1 means that no folder may take the record. The other keys cover first keys, second
// keys and folders that share a type id.
void TestXObjectList::rowsGoToTheFolderOfTheirKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("row");
    QTest::newRow("Well") << "Well" << int(XObjectList::StationFolderRow);
    QTest::newRow("Caption") << "Caption" << int(XObjectList::CaptionFolderRow);
    QTest::newRow("View") << "View" << int(XObjectList::ViewFolderRow);
    QTest::newRow("Base Map") << "Base Map" << int(XObjectList::OSMFolderRow);
    QTest::newRow("second key Street Map") << "Street Map" << int(XObjectList::OSMFolderRow);
    QTest::newRow("second key GeoTracker Map") << "GeoTracker Map" << int(XObjectList::GTSiteFolderRow);
    QTest::newRow("GeoTracker Wells") << "GeoTracker Wells" << int(XObjectList::GTWellFolderRow);
    QTest::newRow("NWISSWSTATION") << "NWISSWSTATION" << int(XObjectList::NWISStationFolderRow);
    QTest::newRow("WQP Data Map") << "WQP Data Map" << int(XObjectList::WQPDMFolderRow);
    QTest::newRow("Data Map, not the other 3008") << "Data Map" << int(XObjectList::DMFolderRow);
    QTest::newRow("Stiff Pattern Map") << "Stiff Pattern Map" << int(XObjectList::StiffFolderRow);
    // Groups have an empty key in the folder table, so a plain comparison would match the first of
    // them.
    QTest::newRow("empty key: never a group") << "" << -1;
    QTest::newRow("unknown") << "Something Else" << -1;
    QTest::newRow("case matters") << "well" << -1;
}

void TestXObjectList::rowsGoToTheFolderOfTheirKey()
{
    QFETCH(QString, key);
    QFETCH(int, row);
    XObjectList tree;
    AddRow(tree, key, "layer", 7);
    // Looks at every folder, not just the expected one, so a record that lands in two places is
    // noticed too. Groups count as 0 because their children are folders, not layers.
    for (int r = 0; r < XObjectList::FolderRowCount; ++r) {
        XFolder* folder = tree.Folder(XObjectList::FolderRow(r));
        const int layers = folder->IsGroup() ? 0 : folder->childCount();
        QCOMPARE(layers, r == row ? 1 : 0);
    }
    if (row >= 0) {
        XObjectItem* item = tree.Folder(XObjectList::FolderRow(row))->Children().first()->AsObjectItem();
        QVERIFY(item);
        QCOMPARE(item->text(0), QString("layer"));
        // The 7 given to AddRow has passed through the stream, so finding it here shows that the
        // rest of the record was read after the key.
        QCOMPARE(static_cast<standin::StandInData*>(item->Data())->value, 7);
        QCOMPARE(item->ObjectId(), item->Data()->guid);
        QCOMPARE(tree.LayerData(row), QList<ZObjectData*>{item->Data()});
    }
}

// A record that ends too early must leave nothing behind: no item in the folder and no leaked data
// object.
void TestXObjectList::damagedRowMakesNoItem()
{
    XObjectList tree;
    standin::StandInData data("Well", "cut", 3);
    QByteArray bytes = RecordAfterKey(data);
    // The bytes go from the end, so the key at the front is still there to choose the folder.
    bytes.chop(bytes.size() / 2);
    QDataStream in(bytes);
    in.setVersion(FileMenu::StreamVersion);
    QString key;
    in >> key;
    const int before = standin::DataDestroyed();
    tree.addObject(key, in);
    QCOMPARE(tree.Folder(XObjectList::StationFolderRow)->childCount(), 0);
    // The one object counted is the one made for the damaged row. The local data is still alive at
    // this point and does not count.
    QCOMPARE(standin::DataDestroyed(), before + 1);
}

void TestXObjectList::invalidItemIsDropped()
{
    XObjectList tree;
    // Built before the counters are read, because Row destroys a data object of its own.
    const QByteArray row = Row("Well", "invalid");
    const int data = standin::DataDestroyed();
    const int visuals = standin::VisualsDestroyed();
    AddBytes(tree, row);
    QCOMPARE(tree.Folder(XObjectList::StationFolderRow)->childCount(), 0);
    // The record can be read in full, so unlike the damaged row this one gets as far as having a
    // visual. Both the data and the visual have to be destroyed when the item is dropped.
    QCOMPARE(standin::DataDestroyed(), data + 1);
    QCOMPARE(standin::VisualsDestroyed(), visuals + 1);
}

void TestXObjectList::myPlacesRowsShareOneItem()
{
    XObjectList tree;
    XFolder* places = tree.Folder(XObjectList::POIFolderRow);
    // This key is not in the folder table, yet its records go to the places folder. The first one
    // creates the item and the later ones are merged into it, so the values add up: 2 + 5 = 7.
    AddRow(tree, "My Places", "first", 2);
    QCOMPARE(ChildNames(places), QStringList{"My Places"});
    AddRow(tree, "My Places", "second", 5);
    QCOMPARE(ChildNames(places), QStringList{"My Places"});
    auto* item = places->Children().first()->AsObjectItem();
    QCOMPARE(static_cast<standin::StandInData*>(item->Data())->value, 7);
    QCOMPARE(Log().filter(":Merge:"), QStringList({"My Places:Merge:first", "My Places:Merge:second"}));
    // A place collection of this release is an item of its own.
    AddRow(tree, "Places", "Trips");
    QCOMPARE(ChildNames(places), QStringList({"My Places", "Trips"}));
}

// While a document is being opened, a changed check box must not reach the map. The box itself
// still changes; only the visibility stays as it was.
void TestXObjectList::checkBoxesIgnoredWhileLoading()
{
    XObjectList tree;
    AddRow(tree, "Well", "wells");
    auto* item = tree.Folder(XObjectList::StationFolderRow)->Children().first();
    item->setCheckState(0, Qt::Unchecked);
    QVERIFY(!item->IsVisible());
    m_document->documentOpening = true;
    item->setCheckState(0, Qt::Checked);
    QVERIFY(!item->IsVisible());
    m_document->documentOpening = false;
    // The ignored step above left the box checked, and setting the same state again reports no
    // change. Unchecking first makes the next line a real change.
    item->setCheckState(0, Qt::Unchecked);
    item->setCheckState(0, Qt::Checked);
    QVERIFY(item->IsVisible());
    QVERIFY(item->AsObjectItem()->Data()->switchedOn);
}

void TestXObjectList::removeAnsweredNoChangesNothing()
{
    // Declared before the tree, so at the end of the test the tree and its items go first, while
    // the docks that are parents of the panes still exist.
    QMainWindow window;
    auto* settings = new XSettingDockWindow("Settings", &window);
    auto* properties = new XPropertyDockWindow("Properties", &window);
    XObjectList tree;
    AddRow(tree, "Well", "wells");
    auto* item = static_cast<standin::Item*>(tree.Folder(XObjectList::StationFolderRow)->Children().first());
    auto* pane = new TestPane(settings);
    item->SetPanes(pane, nullptr);
    tree.setCurrentItem(item);
    tree.ClickedItem(item, 0);
    QCOMPARE(settings->ShownWidget(), static_cast<QWidget*>(pane));
    // Adding and clicking the item may already have left traces. Clearing them here means that the
    // checks below concern removeObject alone.
    m_document->documentModified = false;
    Log().clear();
    // Holds the prepared reply to the confirmation question; the text that was asked is collected
    // in questions.
    m_state->answers = {false};
    tree.removeObject();
    QCOMPARE(m_state->questions, QStringList{"Do you want to remove the selected item from Display?"});
    QCOMPARE(tree.Folder(XObjectList::StationFolderRow)->childCount(), 1);
    QCOMPARE(settings->ShownWidget(), static_cast<QWidget*>(pane));
    QCOMPARE(properties->ShownWidget(), static_cast<QWidget*>(properties->DefaultTable()));
    QVERIFY(Log().isEmpty());
    QVERIFY(!m_document->documentModified);
}

void TestXObjectList::removeDeletesTheItemAndWhatItOwns()
{
    QMainWindow window;
    auto* settings = new XSettingDockWindow("Settings", &window);
    // No pointer is kept: the window owns the dock, and the dock registers itself with the tree
    // state.
    new XPropertyDockWindow("Properties", &window);
    XObjectList tree;
    AddRow(tree, "Well", "wells");
    AddRow(tree, "Well", "other");
    auto* item = static_cast<standin::Item*>(tree.Folder(XObjectList::StationFolderRow)->Children().first());
    // Guarded pointers turn null when their object is deleted, which is how the test can tell that
    // the item took the pane and the viewer with it.
    QPointer<TestPane> pane = new TestPane(settings);
    // The viewer has no parent widget, so after AdoptWindow the item is the one that has to delete
    // it.
    QPointer<QWidget> viewer = new QWidget;
    item->SetPanes(pane, nullptr);
    item->AdoptWindow(viewer);
    // The map pick points at a visual that is about to be destroyed. Removing the item has to
    // clear both the pointer and the feature id, or the pick would outlive its owner.
    XMapState::Get()->pickedOwner = item->Visual();
    XMapState::Get()->pickedFeatureID = "12";
    tree.setCurrentItem(item);
    tree.ClickedItem(item, 0);
    const int data = standin::DataDestroyed();
    const int visuals = standin::VisualsDestroyed();
    m_document->documentModified = false;
    Log().clear();
    m_state->answers = {true};
    tree.removeObject();
    QCOMPARE(ChildNames(tree.Folder(XObjectList::StationFolderRow)), QStringList{"other"});
    // The order matters: the layer is taken off the map while it is still complete, and only then
    // told that it is being removed.
    QCOMPARE(Log(), QStringList({"wells:Hide", "wells:OnRemove"}));
    QCOMPARE(standin::DataDestroyed(), data + 1);
    QCOMPARE(standin::VisualsDestroyed(), visuals + 1);
    QVERIFY(pane.isNull());
    QVERIFY(viewer.isNull());
    QCOMPARE(XMapState::Get()->pickedOwner, nullptr);
    QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
    // The deleted pane was on show, so the dock has to fall back to its own table.
    QCOMPARE(settings->ShownWidget(), static_cast<QWidget*>(settings->DefaultTable()));
    QVERIFY(m_document->documentModified);
}

void TestXObjectList::foldersAreNotRemoved()
{
    XObjectList tree;
    XFolder* wells = tree.Folder(XObjectList::StationFolderRow);
    tree.setCurrentItem(wells);
    // A yes is ready on purpose. The folder must survive because it is a folder, not because the
    // question was declined.
    m_state->answers = {true};
    tree.removeObject();
    QCOMPARE(tree.Folder(XObjectList::StationFolderRow), wells);
    QCOMPARE(wells->text(0), QString("Wells"));
}

void TestXObjectList::expansionIsRemembered()
{
    XObjectList tree;
    tree.show();
    AddRow(tree, "Well", "wells");
    auto* item = tree.Folder(XObjectList::StationFolderRow)->Children().first()->AsObjectItem();
    // Gives the item a child, so that there is something to expand.
    new standin::Entry(item, "legend entry");
    tree.expandItem(item);
    QVERIFY(item->Data()->itemExpanded);
    tree.collapseItem(item);
    QVERIFY(!item->Data()->itemExpanded);
    XFolder* nwis = tree.Folder(XObjectList::NWISFolderRow);
    // The group starts expanded, so collapsing comes first; expanding it straight away would
    // change nothing.
    tree.collapseItem(nwis);
    QVERIFY(!m_state->ExpandedFlag(XTreeState::NWISGroupFlag));
    tree.expandItem(nwis);
    QVERIFY(m_state->ExpandedFlag(XTreeState::NWISGroupFlag));
    // Restoring the document's states: the portal group follows its checked
    // flag onto the map, the NWIS group only shows the check box.
    m_state->ExpandedFlag(XTreeState::NWISGroupFlag) = false;
    m_state->CheckedFlag(XTreeState::NWISGroupFlag) = false;
    m_state->CheckedFlag(XTreeState::NWQMCGroupFlag) = false;
    // With this set, the check box handling ignores changes, as in a real load. If the portal
    // group disappears from the map all the same, RestoreFolderStates did it directly.
    m_document->documentOpening = true;
    tree.RestoreFolderStates();
    m_document->documentOpening = false;
    QVERIFY(!nwis->isExpanded());
    QVERIFY(!nwis->IsChecked());
    QVERIFY(nwis->IsVisible());
    QVERIFY(!tree.Folder(XObjectList::NWQMCFolderRow)->IsChecked());
    QVERIFY(!tree.Folder(XObjectList::NWQMCFolderRow)->IsVisible());
}

void TestXObjectList::selectionToolFollowsTheKind_data()
{
    QTest::addColumn<int>("typeId");
    QTest::addColumn<bool>("enabled");
    for (int id : {108, 120, 124, 125, 126, 127, 128, 129, 133})
        QTest::newRow(qPrintable(QString::number(id))) << id << true;
    // The last value, 3003, is the type id of the wells folder in the folder table.
    for (int id : {-1, 0, 100, 102, 106, 115, 130, 134, 3003})
        QTest::newRow(qPrintable(QString::number(id))) << id << false;
}

void TestXObjectList::selectionToolFollowsTheKind()
{
    QFETCH(int, typeId);
    QFETCH(bool, enabled);
    XObjectList tree;
    AddRow(tree, "Well", "layer");
    auto* item = static_cast<standin::Item*>(tree.Folder(XObjectList::StationFolderRow)->Children().first());
    item->typeId = typeId;
    // Starts at the opposite of the expected value, so the test cannot pass unless something sets
    // the tool.
    m_state->selectionTool = !enabled;
    // Makes another entry current first, so that selecting the item is a real change that happens
    // after its typeId was replaced.
    tree.setCurrentItem(tree.Folder(XObjectList::CaptionFolderRow));
    tree.setCurrentItem(item);
    QCOMPARE(m_state->selectionTool, enabled);
}

void TestXObjectList::clickShowsPanesUnlessBusy()
{
    QMainWindow window;
    auto* settings = new XSettingDockWindow("Settings", &window);
    auto* properties = new XPropertyDockWindow("Properties", &window);
    XObjectList tree;
    AddRow(tree, "Well", "wells");
    auto* item = static_cast<standin::Item*>(tree.Folder(XObjectList::StationFolderRow)->Children().first());
    auto* settingPane = new TestPane(settings);
    auto* propertyPane = new TestPane(properties);
    item->SetPanes(settingPane, propertyPane);
    // A click on a busy document still moves the current item, but the docks keep what they show.
    // The same click must work once the flag is cleared.
    m_document->documentBusy = true;
    tree.ClickedItem(item, 0);
    QCOMPARE(tree.currentItem(), static_cast<QTreeWidgetItem*>(item));
    QCOMPARE(settings->ShownWidget(), static_cast<QWidget*>(settings->DefaultTable()));
    m_document->documentBusy = false;
    tree.ClickedItem(item, 0);
    QCOMPARE(settings->ShownWidget(), static_cast<QWidget*>(settingPane));
    QCOMPARE(properties->ShownWidget(), static_cast<QWidget*>(propertyPane));
    // A folder empties both docks and forgets the map pick.
    XMapState::Get()->pickedFeatureID = "4";
    tree.ClickedItem(tree.Folder(XObjectList::StationFolderRow), 0);
    QCOMPARE(settings->ShownWidget(), static_cast<QWidget*>(settings->DefaultTable()));
    QCOMPARE(properties->ShownWidget(), static_cast<QWidget*>(properties->DefaultTable()));
    QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
    // The pane is hidden, not deleted; it still belongs to the item and can be shown again.
    QVERIFY(settingPane->isHidden());
}

void TestXObjectList::docks()
{
    QMainWindow window;
    auto* objects = new XObjectDockWindow("Table of Contents", &window);
    auto* settings = new XSettingDockWindow("Settings", &window);
    auto* properties = new XPropertyDockWindow("Properties", &window);
    // Constructing a dock is enough to register it with the tree state, and the object dock brings
    // its own tree along.
    QCOMPARE(m_state->objectDock, objects);
    QCOMPARE(m_state->settingDock, settings);
    QCOMPARE(m_state->propertyDock, properties);
    QCOMPARE(m_state->tree, objects->ObjectList());
    QCOMPARE(objects->widget(), static_cast<QWidget*>(objects->ObjectList()));
    QCOMPARE(objects->sizeHint(), QSize(100, 200));
    QCOMPARE(objects->minimumSizeHint(), QSize(0, 30));
    for (QDockWidget* dock : {static_cast<QDockWidget*>(objects), static_cast<QDockWidget*>(settings),
                              static_cast<QDockWidget*>(properties)}) {
        QCOMPARE(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        QCOMPARE(dock->features(), QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable
                                       | QDockWidget::DockWidgetClosable);
    }
    // Both docks share XPaneDockWindow, so the same checks run on each: an empty two-column table
    // at first, then a pane put in and taken out again.
    for (XPaneDockWindow* dock : {static_cast<XPaneDockWindow*>(settings), static_cast<XPaneDockWindow*>(properties)}) {
        QTableWidget* table = dock->DefaultTable();
        QCOMPARE(dock->widget(), static_cast<QWidget*>(table));
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Property"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Value"));
        QCOMPARE(table->columnWidth(0), 130);
        QVERIFY(table->horizontalHeader()->stretchLastSection());
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
        auto* pane = new TestPane(dock);
        dock->SetTableWidget(pane);
        QCOMPARE(dock->widget(), static_cast<QWidget*>(pane));
        QVERIFY(!pane->isHidden());
        // Null is the request to go back to the default table.
        dock->SetTableWidget(nullptr);
        QCOMPARE(dock->widget(), static_cast<QWidget*>(table));
        QVERIFY(pane->isHidden());
        // The dock keeps the pane it gave up; its item deletes it.
        QCOMPARE(pane->parentWidget(), static_cast<QWidget*>(dock));
        // The item would normally do this. The second null call then has to leave the default
        // table in place without touching the pane that is gone.
        delete pane;
        dock->SetTableWidget(nullptr);
        QCOMPARE(dock->ShownWidget(), static_cast<QWidget*>(table));
    }
}

// Writes a tree to a file, empties it, reads the file into a second tree and compares the two. The
// first tree lives in an inner block, so it is gone before the second is built.
void TestXObjectList::documentRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("round.quill");
    // Text that belongs to the document but not to any folder, so it checks the rest of the file
    // as well.
    m_document->globalText = "global";
    QStringList written;
    QList<qint32> values;
    {
        XObjectList tree;
        AddRow(tree, "Well", "wells A", 1);
        AddRow(tree, "Well", "wells B", 2);
        AddRow(tree, "Caption", "title", 3);
        AddRow(tree, "Street Map", "streets", 4);
        AddRow(tree, "NWISWELL", "nwis", 5);
        AddRow(tree, "WQP Data Map", "portal", 6);
        // Order, check boxes and expansion are part of the document.
        tree.Folder(XObjectList::StationFolderRow)->Children().at(1)->moveUp();
        tree.Folder(XObjectList::CaptionFolderRow)->Children().first()->setCheckState(0, Qt::Unchecked);
        FileMenu menu;
        menu.SetTree(&tree);
        QCOMPARE(menu.WriteDocument(path), 0);
        for (int f = 0; f < tree.FolderCount(); ++f) {
            for (ZObjectData* data : tree.LayerData(f)) {
                written << tree.Folders().at(f)->text(0) + "/" + data->name + "/" + data->guid + "/"
                               + (data->switchedOn ? "on" : "off");
                values << static_cast<standin::StandInData*>(data)->value;
            }
        }
        menu.ClearDocument();
        for (int f = 0; f < tree.FolderCount(); ++f)
            QVERIFY(tree.LayerData(f).isEmpty());
    }
    QCOMPARE(written.size(), 6);
    // Emptied before reading, so the text found afterwards can only have come from the file.
    m_document->globalText.clear();
    XObjectList tree;
    FileMenu menu;
    menu.SetTree(&tree);
    menu.OpenDocument(path);
    QCOMPARE(m_document->globalText, QString("global"));
    QStringList read;
    QList<qint32> readValues;
    for (int f = 0; f < tree.FolderCount(); ++f) {
        for (ZObjectData* data : tree.LayerData(f)) {
            read << tree.Folders().at(f)->text(0) + "/" + data->name + "/" + data->guid + "/"
                        + (data->switchedOn ? "on" : "off");
            readValues << static_cast<standin::StandInData*>(data)->value;
        }
    }
    // The reader takes rows in the store's order; each folder keeps its own.
    QCOMPARE(read.size(), written.size());
    // Looks each line up wherever it is. Together with the equal sizes above, this shows that no
    // layer was lost or changed folder, guid or state.
    for (const QString& entry : written)
        QVERIFY2(read.contains(entry), qPrintable(entry));
    QVERIFY(written.indexOf(QRegularExpression("Wells/wells B/.*")) < written.indexOf(QRegularExpression("Wells/wells A/.*")));
    for (XFolder* folder : tree.Folders()) {
        if (folder->IsGroup())
            continue;
        for (XItem* c : folder->Children()) {
            XObjectItem* item = c->AsObjectItem();
            QVERIFY(item);
            // The check box and the flag in the data have to agree after loading, or the next save
            // would store something other than what the tree shows.
            QCOMPARE(item->IsChecked(), item->Data()->switchedOn);
            QCOMPARE(item->ObjectId(), item->Data()->guid);
        }
    }
    // Sorted on both sides, because layers may come back in another order; the six values are 1 to
    // 6.
    std::sort(values.begin(), values.end());
    std::sort(readValues.begin(), readValues.end());
    QCOMPARE(readValues, values);
}

void TestXObjectList::clearingEmptiesEveryDataFolder()
{
    XObjectList tree;
    AddRow(tree, "Well", "wells");
    AddRow(tree, "GeoTracker Wells", "gt");
    // Both pointers are taken before clearing, since LayerData no longer lists them afterwards.
    // They are only compared with the discarded list, never followed.
    ZObjectData* wells = tree.LayerData(XObjectList::StationFolderRow).first();
    ZObjectData* gt = tree.LayerData(XObjectList::GTWellFolderRow).first();
    // Opened here so that its closing by ClearFolders can be seen.
    tree.Folder(XObjectList::StationFolderRow)->setExpanded(true);
    Log().clear();
    tree.ClearFolders();
    QCOMPARE(m_state->discarded, QList<ZObjectData*>({wells, gt}));
    // The expected log has two AbortWork entries for each layer, and both for wells come before
    // those for gt, following the order of the folders.
    QCOMPARE(Log().filter("AbortWork"), QStringList({"wells:AbortWork", "wells:AbortWork", "gt:AbortWork", "gt:AbortWork"}));
    QCOMPARE(tree.Folder(XObjectList::StationFolderRow)->childCount(), 0);
    QVERIFY(!tree.Folder(XObjectList::StationFolderRow)->isExpanded());
    QVERIFY(!tree.Folder(XObjectList::StationFolderRow)->IsChecked());
    // The group folders stay as they were.
    QVERIFY(tree.Folder(XObjectList::QMFolderRow)->IsChecked());
    QVERIFY(tree.Folder(XObjectList::GTFolderRow)->isExpanded());
}

// Puts the three docks into a real window with two layers and one open settings pane, and saves a
// picture for a person to look at. The checks cover only that the picture exists and the right
// pane is shown.
void TestXObjectList::screenshot()
{
    QMainWindow window;
    auto* objects = new XObjectDockWindow("Table of Contents", &window);
    auto* settings = new XSettingDockWindow("Settings", &window);
    auto* properties = new XPropertyDockWindow("Properties", &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, objects);
    window.addDockWidget(Qt::LeftDockWidgetArea, settings);
    window.addDockWidget(Qt::LeftDockWidgetArea, properties);
    window.setCentralWidget(new QWidget);
    window.resize(700, 800);
    // This tree belongs to the object dock and goes away with the window, unlike the local trees
    // of the other tests.
    XObjectList& tree = *objects->ObjectList();
    AddRow(tree, "Well", "Selected Wells");
    AddRow(tree, "Caption", "Map title");
    auto* item = static_cast<standin::Item*>(tree.Folder(XObjectList::StationFolderRow)->Children().first());
    item->SetPanes(new TestPane(settings), nullptr);
    tree.setCurrentItem(item);
    tree.ClickedItem(item, 0);
    window.show();
    // The window has to be on screen before it is grabbed, so that its docks are laid out and
    // painted.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(qmxtest::TestOutputDir() + "/tree_docks.png"));
    QCOMPARE(settings->ShownWidget(), static_cast<QWidget*>(item->SettingPane()));
}

// The include below supplies the meta-object code, which is needed here because the Q_OBJECT class
// is defined in a source file instead of a header.
QMX_TEST_MAIN(TestXObjectList)
#include "tst_xobjectlist.moc"
