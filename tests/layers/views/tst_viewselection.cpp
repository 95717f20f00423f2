// Selecting and deselecting the wells and stations inside a saved view: the
// view's feature menu offers it while a well or station collection is
// checked; "everything" reaches every checked collection of the wells,
// surface-water, GeoTracker and NWIS folders, the chooser only the one
// picked. Wells of a real collection inside, outside and on the edges of a
// concave view.
#include "qmxtest.h"
#include "tests/layers/mapwindow.h"
#include "tests/layers/views/menutexts.h"
#include "tests/layers/wells/wellsfixture.h"

#include "charts/xgetitemdialog.h"
#include "layers/views/xviewfolder.h"
#include "layers/views/xviewitem.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "map/zviewdata.h"

#include <QMenu>

namespace {
using viewtest::Find;
using viewtest::Texts;

// Puts real well collections and call-recording site collections into the folders of a map window,
// lays the same L-shaped view over them and checks which collections and wells the view's feature
// menu reaches. Results are read in two places: the IsSelected flags in a well collection's data,
// and the calls a SiteCollection has written down. The tests set up collections and check states
// first, then the view, then the menu, and trigger an entry last. The window and the wells state
// are new for each run of a test, while the folder registrations last for the whole program.
const double kX0 = -13300000.0;
const double kY0 = 4300000.0;

// Tests give places as offsets from the origin: P(5000, 5000) is map point (-13295000, 4305000).
ZPoint2D P(double x, double y)
{
    return ZPoint2D(kX0 + x, kY0 + y);
}

// An L: the lower arm 10000 wide, the upper arm 4000 wide, 10000 high.
ZPolygon2D LShape()
{
    ZPolygon2D l;
    // One ring, counter-clockwise from the lower left corner, without repeating the first point at
    // the end. The view made from it holds 12 vertices, since it adds a handle to each edge:
    // vertex "0" is a corner and "1" the handle of the bottom edge.
    l.vertices = {P(0, 0), P(10000, 0), P(10000, 4000), P(4000, 4000), P(4000, 10000), P(0, 10000)};
    l.partStarts = {0};
    return l;
}

// A station (or other site) collection of the kinds that have no layer of
// their own yet: it writes down what it is asked to select.
class SiteCollection : public standin::Item
{
public:
    // A new collection counts as checked: tests that want it left out uncheck it themselves.
    SiteCollection(XItem* folder, const QString& name)
        : standin::Item(folder, std::make_unique<standin::StandInData>(QStringLiteral("Site"), name))
    {
    }
    // Only the vertex count is kept. "select 12" therefore shows that the whole outline with its
    // handles arrived; the bare corners would give "select 6".
    void SelectInPolygon(ZPolygon2D polygon) override { calls << QStringLiteral("select %1").arg(polygon.vertices.size()); }
    void DeselectInPolygon(ZPolygon2D polygon) override
    {
        calls << QStringLiteral("deselect %1").arg(polygon.vertices.size());
    }
    // In call order and never cleared, so a repeated or unwanted call shows up in the comparison
    // too.
    QStringList calls;
};

} // namespace

class TestViewSelection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around each data row, not just around each function, so no row
    // sees collections or views left by another.
    void init();
    void cleanup();

    void collectionLists();
    void menuEntries_data();
    void menuEntries();
    void wellsInAConcaveView_data();
    void wellsInAConcaveView();
    void everythingReachesEachCheckedCollection();
    void chosenCollectionOnly_data();
    void chosenCollectionOnly();
    void collectionGoneSinceTheMenuIsSkipped();

private:
    XFolder* Folder(XObjectList::FolderRow row) const { return m_map->tree->Folder(row); }
    XStationItem* AddWells(const QString& name, const QList<WellData>& wells);
    XViewItem* AddView();

    // Made once in initTestCase. Being declared first, it is destroyed last, after any window that
    // still uses the registered folders.
    std::unique_ptr<standin::Registration> m_standIns;
    std::unique_ptr<wellstest::State> m_wells;
    std::unique_ptr<MapWindow> m_map;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
};

// Registration happens here because the first MapWindow is made in init, after this has run. Views
// and stations use the program's own folder classes.
void TestViewSelection::initTestCase()
{
    XViewFolder::Register();
    XStationFolder::Register();
    m_standIns = std::make_unique<standin::Registration>(
        QList<XObjectList::FolderRow>{XObjectList::SWStationFolderRow, XObjectList::GTWellFolderRow,
                                      XObjectList::NWISWellFolderRow, XObjectList::NWISStationFolderRow});
}

// The message capture starts before the window is built, so that messages from its construction
// are caught as well.
void TestViewSelection::init()
{
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    m_wells = std::make_unique<wellstest::State>();
    m_map = std::make_unique<MapWindow>();
    QVERIFY(m_map->Shown());
    // Centred on the middle of the L's 10000 by 10000 bounding box.
    m_map->canvas->SetView(kX0 + 5000, kY0 + 5000, 20000.0);
    XMapState::Get()->UpdateViewScale();
    // AddWells casts this folder with static_cast, which checks nothing, so the type is verified
    // once here.
    QVERIFY(qobject_cast<XStationFolder*>(Folder(XObjectList::StationFolderRow)));
}

// Takes things down in the reverse order of init: the window goes while the wells state still
// exists, and the capture goes last. Disarming comes first, because a dialog handler that never
// ran may hold references to locals of a test that has ended.
void TestViewSelection::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_map.reset();
    m_wells.reset();
    m_messages.reset();
}

// Returns a checked collection in the station folder, or null when the item turns out invalid, so
// callers verify the result before using it.
XStationItem* TestViewSelection::AddWells(const QString& name, const QList<WellData>& wells)
{
    auto* data = new ZStationData;
    data->name = name;
    for (const WellData& w : wells)
        wellstest::Add(*data, w);
    // The data object is handed to the item and is not freed here on either path.
    auto* item =
        new XStationItem(static_cast<XStationFolder*>(Folder(XObjectList::StationFolderRow)), data, name, true);
    if (!item->IsValid()) {
        delete item;
        return nullptr;
    }
    // Set explicitly; a test that needs the collection switched off unchecks it after this call.
    item->setCheckState(0, Qt::Checked);
    return item;
}

// Adds the L to the view folder; null when that row holds no XViewFolder.
XViewItem* TestViewSelection::AddView()
{
    auto* folder = qobject_cast<XViewFolder*>(Folder(XObjectList::ViewFolderRow));
    return folder ? folder->AddViewFromPolygon(LShape()) : nullptr;
}

// The getters' argument is a filter: true leaves out unchecked collections, false lists them too.
void TestViewSelection::collectionLists()
{
    XStationItem* wells = AddWells(QStringLiteral("North wells"), {wellstest::Well(1, kX0, kY0)});
    QVERIFY(wells);
    auto* nwisWells = new SiteCollection(Folder(XObjectList::NWISWellFolderRow), QStringLiteral("NWIS wells"));
    auto* gtWells = new SiteCollection(Folder(XObjectList::GTWellFolderRow), QStringLiteral("GT wells"));
    auto* unchecked = new SiteCollection(Folder(XObjectList::GTWellFolderRow), QStringLiteral("GT off"));
    unchecked->setCheckState(0, Qt::Unchecked);
    auto* nwisStations = new SiteCollection(Folder(XObjectList::NWISStationFolderRow), QStringLiteral("NWIS st"));
    auto* streams = new SiteCollection(Folder(XObjectList::SWStationFolderRow), QStringLiteral("Streams"));
    const XTreeState& state = XTreeState::Current();

    // Folder order, whatever the order the collections were made in.
    QCOMPARE(state.GetWellCollectionNames(true), (QStringList{"North wells", "GT wells", "NWIS wells"}));
    // Ids come in the same order as the names, so a position in one list is valid in the other.
    QCOMPARE(state.GetWellObjects(true),
             (QStringList{wells->Data()->guid, gtWells->Data()->guid, nwisWells->Data()->guid}));
    QCOMPARE(state.GetWellCollectionNames(false), (QStringList{"North wells", "GT wells", "GT off", "NWIS wells"}));
    // The unchecked collection sits at position 2, between the checked GeoTracker wells and the
    // NWIS wells, which move on to position 3.
    QCOMPARE(state.GetWellObjects(false).at(2), unchecked->Data()->guid);
    QCOMPARE(state.GetSWStationCollectionNames(true), (QStringList{"Streams", "NWIS st"}));
    QCOMPARE(state.GetSWStationObjects(true), (QStringList{streams->Data()->guid, nwisStations->Data()->guid}));

    // The view finds each collection by its data object's id.
    XViewItem* view = AddView();
    QVERIFY(view);
    // The cast gives both sides of QCOMPARE the same pointer type.
    QCOMPARE(view->FindCollection(nwisStations->Data()->guid), static_cast<XItem*>(nwisStations));
    QCOMPARE(view->FindCollection(wells->Data()->guid), static_cast<XItem*>(wells));
    QCOMPARE(view->FindCollection(view->Data()->guid), nullptr); // a view is no collection
    QCOMPARE(view->FindCollection(QString()), nullptr);
}

// "collections" is a keyword text that menuEntries reads to decide what to create, and "vertex" is
// the id passed to MakeFeatureMenu.
void TestViewSelection::menuEntries_data()
{
    QTest::addColumn<QString>("collections");
    QTest::addColumn<QString>("vertex");
    QTest::addColumn<QStringList>("entries");
    // The block starts with its "-" even when nothing stands above it: an edge handle gives these
    // six entries, a corner gives "Remove vertex" and then the six.
    const QStringList sites = {"-", "Select Wells/Stations within View", "Deselect Wells/Stations within View", "-",
                               "Select everything within View", "Deselect everything within View"};
    QTest::newRow("none") << "" << "1" << QStringList{};
    QTest::newRow("unchecked wells only") << "unchecked wells" << "1" << QStringList{};
    QTest::newRow("checked wells, an edge handle") << "wells" << "1" << sites;
    QTest::newRow("checked stations, a corner") << "stations" << "0" << QStringList{"Remove vertex"} + sites;
    // A blank vertex id gives an empty menu even though a checked collection is there.
    QTest::newRow("checked wells, blank id") << "wells" << " " << QStringList{};
}

void TestViewSelection::menuEntries()
{
    QFETCH(QString, collections);
    QFETCH(QString, vertex);
    QFETCH(QStringList, entries);
    // "unchecked wells" passes both tests: the collection is made because the text contains
    // "wells", then switched off because it starts with "unchecked".
    if (collections.contains(QLatin1String("wells"))) {
        XStationItem* wells = AddWells(QStringLiteral("Wells A"), {wellstest::Well(1, kX0 + 100, kY0 + 100)});
        QVERIFY(wells);
        if (collections.startsWith(QLatin1String("unchecked")))
            wells->setCheckState(0, Qt::Unchecked);
    }
    if (collections == QLatin1String("stations"))
        new SiteCollection(Folder(XObjectList::SWStationFolderRow), QStringLiteral("Streams"));
    XViewItem* view = AddView();
    QVERIFY(view);
    // The caller owns the returned menu.
    std::unique_ptr<QMenu> menu(view->MakeFeatureMenu(vertex));
    QCOMPARE(Texts(menu.get()), entries);
}

// Offsets from the origin, placed against the L: its area is y up to 4000 across the full width,
// and x up to 4000 across the full height.
void TestViewSelection::wellsInAConcaveView_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("inside");
    QTest::newRow("in the lower arm") << 8000.0 << 2000.0 << true;
    QTest::newRow("in the upper arm") << 2000.0 << 9000.0 << true;
    // Both offsets lie between 4000 and 10000, so a test against the bounding box alone would
    // wrongly select this well.
    QTest::newRow("in the notch, inside the bounding box") << 7000.0 << 7000.0 << false;
    QTest::newRow("beyond the view") << 20000.0 << 2000.0 << false;
    // The edge rule of the point test: top and right edges belong to the
    // area, bottom and left edges do not.
    QTest::newRow("on the notch's floor, a top edge") << 7000.0 << 4000.0 << true;
    // The area lies to the left of the wall x = 4000, which makes it a right edge although it is
    // in the middle of the bounding box.
    QTest::newRow("on the inner wall, a right edge") << 4000.0 << 7000.0 << true;
    QTest::newRow("on the bottom edge") << 5000.0 << 0.0 << false;
    // (0, 5000) is halfway along the left edge, so this point coincides with an outline vertex,
    // and the edge rule still decides.
    QTest::newRow("on the left edge's handle") << 0.0 << 5000.0 << false;
}

void TestViewSelection::wellsInAConcaveView()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, inside);
    const WellData well = wellstest::Well(1, kX0 + x, kY0 + y);
    // Selected before, far outside: neither step touches it.
    const WellData outsider = wellstest::Well(2, kX0 + 30000, kY0 + 30000, 1, true);
    XStationItem* collection = AddWells(QStringLiteral("Wells"), {well, outsider});
    QVERIFY(collection);
    // An unchecked collection with a well inside is left alone.
    XStationItem* off = AddWells(QStringLiteral("Switched off"), {wellstest::Well(3, kX0 + 1000, kY0 + 1000)});
    QVERIFY(off);
    off->setCheckState(0, Qt::Unchecked);
    XViewItem* view = AddView();
    QVERIFY(view);
    // Points at the collection's own data, so the checks below see the changes. value() returns a
    // copy of a well, which is why each check looks it up again.
    const ZStationData* data = collection->StationData();

    std::unique_ptr<QMenu> menu(view->MakeFeatureMenu(QStringLiteral("1")));
    QAction* select = Find(menu.get(), QStringLiteral("Select everything within View"));
    QAction* deselect = Find(menu.get(), QStringLiteral("Deselect everything within View"));
    QVERIFY(select && deselect);
    select->trigger();
    QCOMPARE(data->wellDataMap.value("1").IsSelected, inside);
    QVERIFY(data->wellDataMap.value("2").IsSelected);
    QVERIFY(!off->StationData()->wellDataMap.value("3").IsSelected);
    // The replacement works on the file name only, not on the directory: row "in the lower arm" is
    // saved as view-selection-in-the-lower-arm.png.
    m_map->canvas->GrabImage().save(qmxtest::TestOutputDir() + QStringLiteral("/view-selection-%1.png")
                                                                     .arg(QTest::currentDataTag())
                                                                     .replace(QLatin1Char(' '), QLatin1Char('-')));

    // Well 2 staying selected shows that deselecting is limited to the polygon as well and is not
    // a general reset.
    deselect->trigger();
    QVERIFY(!data->wellDataMap.value("1").IsSelected);
    QVERIFY(data->wellDataMap.value("2").IsSelected);
    // The view's own outline is what the wells were tested against.
    QCOMPARE(view->ViewData()->polygon.vertices.size(), 12);
    QVERIFY(m_messages->Texts().isEmpty());
}

void TestViewSelection::everythingReachesEachCheckedCollection()
{
    XStationItem* wells = AddWells(QStringLiteral("Wells"), {wellstest::Well(1, kX0 + 1000, kY0 + 1000)});
    QVERIFY(wells);
    auto* gt = new SiteCollection(Folder(XObjectList::GTWellFolderRow), QStringLiteral("GT wells"));
    auto* streams = new SiteCollection(Folder(XObjectList::SWStationFolderRow), QStringLiteral("Streams"));
    auto* nwis = new SiteCollection(Folder(XObjectList::NWISStationFolderRow), QStringLiteral("NWIS stations"));
    auto* off = new SiteCollection(Folder(XObjectList::NWISWellFolderRow), QStringLiteral("NWIS wells"));
    off->setCheckState(0, Qt::Unchecked);
    XViewItem* view = AddView();
    QVERIFY(view);
    // Vertex "3" is another edge handle; the entries for everything do not depend on which vertex
    // was clicked.
    std::unique_ptr<QMenu> menu(view->MakeFeatureMenu(QStringLiteral("3")));
    // Wells and stations are kept in separate lists, each in folder order, and the unchecked NWIS
    // wells appear in neither.
    QCOMPARE(view->wellCollectionNames, (QStringList{"Wells", "GT wells"}));
    QCOMPARE(view->stationCollectionNames, (QStringList{"Streams", "NWIS stations"}));
    Find(menu.get(), QStringLiteral("Select everything within View"))->trigger();
    Find(menu.get(), QStringLiteral("Deselect everything within View"))->trigger();
    // Each with the whole outline: six corners and their six handles.
    for (SiteCollection* c : {gt, streams, nwis})
        QCOMPARE(c->calls, (QStringList{"select 12", "deselect 12"}));
    QVERIFY(off->calls.isEmpty());
    // This is the state after both steps; wellsInAConcaveView checks the one between them.
    QVERIFY(!wells->StationData()->wellDataMap.value("1").IsSelected);
}

// "choice" is an index into the chooser, which lists wells before stations: 0 is the well
// collection, 1 the GeoTracker wells, 2 the streams.
void TestViewSelection::chosenCollectionOnly_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("choice"); // -1: cancelled
    QTest::addColumn<QStringList>("gtCalls");
    QTest::addColumn<QStringList>("streamCalls");
    QTest::addColumn<bool>("wellSelected");
    const QString select = QStringLiteral("Select Wells/Stations within View");
    const QString deselect = QStringLiteral("Deselect Wells/Stations within View");
    QTest::newRow("the well collection") << select << 0 << QStringList{} << QStringList{} << true;
    QTest::newRow("the GeoTracker wells") << select << 1 << QStringList{"select 12"} << QStringList{} << false;
    QTest::newRow("the stations, after the wells") << select << 2 << QStringList{} << QStringList{"select 12"}
                                                   << false;
    // The well was never selected, so false is its unchanged state here.
    QTest::newRow("deselect the stations") << deselect << 2 << QStringList{} << QStringList{"deselect 12"} << false;
    QTest::newRow("cancelled") << select << -1 << QStringList{} << QStringList{} << false;
}

void TestViewSelection::chosenCollectionOnly()
{
    QFETCH(QString, entry);
    QFETCH(int, choice);
    QFETCH(QStringList, gtCalls);
    QFETCH(QStringList, streamCalls);
    QFETCH(bool, wellSelected);
    XStationItem* wells = AddWells(QStringLiteral("Wells"), {wellstest::Well(1, kX0 + 1000, kY0 + 1000)});
    QVERIFY(wells);
    auto* gt = new SiteCollection(Folder(XObjectList::GTWellFolderRow), QStringLiteral("GT wells"));
    auto* streams = new SiteCollection(Folder(XObjectList::SWStationFolderRow), QStringLiteral("Streams"));
    XViewItem* view = AddView();
    QVERIFY(view);
    std::unique_ptr<QMenu> menu(view->MakeFeatureMenu(QStringLiteral("1")));
    QAction* action = Find(menu.get(), entry);
    QVERIFY(action);

    QStringList offered;
    QString title, label;
    // Armed before the trigger, because the comparisons right after it already need what the
    // dialog showed. The handler fills locals by reference.
    qmxtest::WhenShown<XGetItemDialog>([&](XGetItemDialog* dialog) {
        title = dialog->windowTitle();
        label = dialog->label->text();
        for (int i = 0; i < dialog->comboBox->count(); ++i)
            offered << dialog->comboBox->itemText(i);
        // Cancelling leaves before the index is set; no collection may then receive a call.
        if (choice < 0) {
            dialog->buttonCancel->click();
            return;
        }
        dialog->comboBox->setCurrentIndex(choice);
        dialog->buttonOk->click();
    });
    action->trigger();
    // Compared out here because a failing QCOMPARE returns from the function it stands in; inside
    // the lambda it would end only the lambda.
    QCOMPARE(title, QStringLiteral("Select Collection"));
    QCOMPARE(label, QStringLiteral("Well/Station Collection:"));
    QCOMPARE(offered, (QStringList{"Wells", "GT wells", "Streams"}));
    QCOMPARE(gt->calls, gtCalls);
    QCOMPARE(streams->calls, streamCalls);
    QCOMPARE(wells->StationData()->wellDataMap.value("1").IsSelected, wellSelected);
}

// The view holds ids, not items, between making the menu and running an entry, so an id may by
// then have no collection.
void TestViewSelection::collectionGoneSinceTheMenuIsSkipped()
{
    auto* first = new SiteCollection(Folder(XObjectList::SWStationFolderRow), QStringLiteral("First"));
    auto* second = new SiteCollection(Folder(XObjectList::SWStationFolderRow), QStringLiteral("Second"));
    XViewItem* view = AddView();
    QVERIFY(view);
    std::unique_ptr<QMenu> menu(view->MakeFeatureMenu(QStringLiteral("1")));
    QCOMPARE(view->stationCollectionIds.size(), 2);
    // "First" goes, not "Second", so the loop meets the missing collection before the one it must
    // still reach.
    delete first;
    Find(menu.get(), QStringLiteral("Select everything within View"))->trigger();
    QCOMPARE(second->calls, QStringList{"select 12"});
}

QMX_TEST_MAIN_IMPL(TestViewSelection, MapWindowApplication, true)
#include "tst_viewselection.moc"
