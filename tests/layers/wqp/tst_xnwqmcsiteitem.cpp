// Portal site collections in the object tree, on a canvas under Xvfb: the
// numbered names and the empty collection's warning, the folder's "Add..."
// offered only with the code lists, the menus with their entries and
// enabling, the selection cap in its single, rectangle and all-sites cases,
// a legend entry unticked with selected sites and a recording viewer,
// removals with their questions and the pick, the document round trip, the
// shapefile read back with GDAL/OGR, and the two panes.
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/vnwqmc.h"
#include "layers/wqp/xnwqmcpropertytable.h"
#include "layers/wqp/xnwqmcsettingtable.h"
#include "layers/wqp/xnwqmcsitefolder.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/xnwqmcsymbolchecklistitem.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "data/xutility.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxtest.h"
#include "qmxtreetest.h"
#include "data/logodata.h"
#include "tree/xcombobox.h"
#include "tree/xpushbutton.h"
#include "tree/xslidercontrol.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vtkRenderWindow.h>

#include <memory>

namespace {

using qmxtest::CanvasApplication;
using qmxtest::RecordingTreeState;

// The order matters: AddCollection deals the types out by site number modulo 3, so TEST-0000 is a
// spring, TEST-0001 a stream and TEST-0002 a well. Tests count on this when they address legend
// children and siteTypeShown by index.
const QStringList kTypes = {QStringLiteral("Spring"), QStringLiteral("Stream"), QStringLiteral("Well")};

// The Portal layer's state with code lists and the cap the test chooses.
class PortalState : public XWQPState
{
public:
    // The site types and their colours are ready before the state is installed, so nobody meets a
    // half-filled lookup through it. The four other lists stay empty until FillOtherLists.
    PortalState() : m_lookup(nullptr, false)
    {
        m_lookup.siteTypeCodes = kTypes;
        m_lookup.siteTypeCodes << QStringLiteral("All others");
        m_lookup.BuildSiteTypeColors();
        lookup = &m_lookup;
        m_previous = XWQPState::Install(this);
    }
    // Puts back the state that was installed before this one, so nested states have to go in the
    // reverse order of their making.
    ~PortalState() override { XWQPState::Install(m_previous); }
    int SelectionCap() const override { return cap; }
    // Answers from the radius field instead of asking. With the default of 0 it returns false, so
    // a test must set a positive radius before it selects by radius.
    bool AskRadiusInMetres(double* metres) const override
    {
        *metres = radius;
        return radius > 0;
    }
    // The other four lists, as the Portal answers them.
    void FillOtherLists()
    {
        m_lookup.providers = QStringList{QStringLiteral("NWIS")};
        m_lookup.sampleMediaCodes = QStringList{QStringLiteral("Water")};
        m_lookup.characteristicNameCodes = QStringList{QStringLiteral("Nitrate")};
        m_lookup.characteristicTypeCodes = QStringList{QStringLiteral("Nutrient")};
    }
    // The selectionCap rows are worked out for this value; changing it changes their warnings and
    // counts.
    int cap = 500;
    double radius = 0;
    NWQMCLookup m_lookup;

private:
    XWQPState* m_previous = nullptr;
};

// The sample-result viewer as its subsystem builds it: joined to the
// collection's picks, saying when it closes, writing down what it is told.
class FakeViewer : public QDialog
{
    Q_OBJECT
public:
    FakeViewer(QWidget* parent, XNWQMCSiteItem* item, Qt::WindowFlags flags) : QDialog(parent, flags)
    {
        // The viewer is the context object of the connection, so picks stop arriving when it is
        // deleted. The signal's second argument is dropped.
        connect(item, &XNWQMCSiteItem::FeaturePickedSignal, this, [this](QString id, int) { picks << id; });
    }
    QStringList calls;
    QStringList picks;

signals:
    void dialogClosed();

public slots:
    void AddSites(QStringList ids) { calls << QStringLiteral("AddSites ") + ids.join(','); }
    // The flag is written as 0 or 1, so two ids without dropping give "RemoveSites
    // TEST-0000,TEST-0003 0".
    void RemoveSites(QStringList ids, bool drop) { calls << QStringLiteral("RemoveSites %1 %2").arg(ids.join(',')).arg(drop); }
    void RefreshPlot() { calls << QStringLiteral("RefreshPlot"); }
};

// Separators become "-", which lets one list comparison check the entries, their order and their
// grouping.
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Compares the whole text and looks only at the menu's own actions, not into submenus. Returns
// null when nothing fits.
QAction* Find(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Counts the raw flags whether or not a site is visible. SelectedFeatureCount differs: it gives 0
// once the type of the selected sites is unticked, while their flags stay set.
int Selected(const ZNWQMCData& data)
{
    int n = 0;
    for (const NWQMCSite& s : data.sites)
        n += s.selected ? 1 : 0;
    return n;
}

} // namespace

class TestXNWQMCSiteItem : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase and cleanupTestCase once, but init and cleanup around each test
    // function and each of its data rows, so every row starts with a fresh object list.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void namesAndEmptyCollection();
    void addOfferedWithTheCodeLists();
    void menus();
    void selectionCap_data();
    void selectionCap();
    void radiusSelection_data();
    void radiusSelection();
    void legendEntryUnticked();
    void removals();
    void documentRoundTrip();
    void shapefileReadBack();
    void settingPane();
    void legendRows();
    void propertyPane_data();
    void propertyPane();

private:
    // A collection of n sites on a grid around (-121.5, 38.5), typed in
    // turn, the view fitted to them.
    XNWQMCSiteItem* AddCollection(int n);

    // The canvas serves the whole run; the state, the tree state and the list are made anew for
    // each test. m_folder is a borrowed pointer into the list and is cleared together with it.
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<PortalState> m_state;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
    XNWQMCSiteFolder* m_folder = nullptr;
};

// Registers the folder before init builds the first object list, and brings the canvas up once,
// since a window and its rendering are slow to start.
void TestXNWQMCSiteItem::initTestCase()
{
    XNWQMCSiteFolder::Register();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    // The first render waits until the window is really on screen, for up to 30 seconds, and the
    // view scale is taken after that render.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
}

// The Portal state and the tree state are in place before the list and its folders are built;
// cleanup takes them down in the opposite order.
void TestXNWQMCSiteItem::init()
{
    m_state = std::make_unique<PortalState>();
    m_tree = std::make_unique<RecordingTreeState>();
    m_list = std::make_unique<XObjectList>();
    m_folder = qobject_cast<XNWQMCSiteFolder*>(m_list->Folder(XObjectList::NWQMCSiteFolderRow));
    QVERIFY(m_folder);
    // The folder and what it hangs under are ticked, so that new collections start out shown;
    // selectionCap insists that each of its sites is visible.
    m_folder->CheckWithAncestors(true);
}

void TestXNWQMCSiteItem::cleanup()
{
    // The viewer table outlives the test, and the factory that legendEntryUnticked puts there
    // holds a reference to a local variable of that test. It must be gone before anything can call
    // it again.
    XNWQMCSiteItem::Windows().viewers[XNWQMCSiteItem::SampleResultViewer] = nullptr;
    m_list.reset();
    m_folder = nullptr;
    m_tree.reset();
    m_state.reset();
    // The map state is shared by the whole process. Without this reset a later test would find the
    // pick of a collection that was deleted with its list.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

void TestXNWQMCSiteItem::cleanupTestCase()
{
    m_canvas.reset();
}

XNWQMCSiteItem* TestXNWQMCSiteItem::AddCollection(int n)
{
    auto* data = new ZNWQMCData;
    // The bounds start inside out, so the first site sets all four. With no sites they stay that
    // way, which is why the zoom below is skipped for n = 0.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < n; ++i) {
        NWQMCSite site;
        // Zero-padded to four digits so that the sorted keys follow the site numbers; tests take
        // the first, last or nth key on that ground.
        site.siteId = QStringLiteral("TEST-%1").arg(i, 4, 10, QLatin1Char('0'));
        site.siteName = QStringLiteral("Site %1").arg(i);
        site.siteType = kTypes[i % kTypes.size()];
        site.organizationId = QStringLiteral("ORG");
        site.organizationName = QStringLiteral("Test Organization");
        site.hucCode = QStringLiteral("18020116");
        // Integer division gives the row and the remainder the column, 40 to a row. Site 82 falls
        // in row 2, column 2: latitude 38.51, longitude -121.49.
        site.latitude = 38.5 + (i / 40) * 0.005;
        site.longitude = -121.5 + (i % 40) * 0.005;
        XUtility::GeodeticToMap(site.latitude, site.longitude, QStringLiteral("WGE"), site.mapX, site.mapY,
                                QStringLiteral("WGE"));
        // Home and drawn position start out equal. Tests that need them apart, or need a site
        // without a usable position, change them afterwards.
        site.homeX = site.mapX;
        site.homeY = site.mapY;
        data->sites.insert(site.siteId, site);
        // Each type index is noted once, in the order met. Two sites give two types, and three or
        // more give all of them.
        const int type = m_state->m_lookup.SiteTypeIndex(site.siteType);
        if (!data->presentSiteTypes.contains(type))
            data->presentSiteTypes << type;
        x0 = std::min(x0, site.mapX);
        y0 = std::min(y0, site.mapY);
        x1 = std::max(x1, site.mapX);
        y1 = std::max(y1, site.mapY);
    }
    if (n > 0) {
        // The margin of 100 map units keeps the extent from collapsing when there is one site, or
        // one row of sites with the same latitude.
        m_canvas->ZoomToExtent(x0 - 100, y0 - 100, x1 + 100, y1 + 100, 1);
        XMapState::Get()->UpdateViewScale();
    }
    auto* item = new XNWQMCSiteItem(m_folder, data, QStringLiteral("Collection"));
    item->Rebuild(true);
    return item;
}

void TestXNWQMCSiteItem::namesAndEmptyCollection()
{
    XNWQMCSiteItem* first = AddCollection(3);
    QCOMPARE(first->text(0), QStringLiteral("Collection #0"));
    QCOMPARE(first->TypeId(), 129);
    QVERIFY(first->IsBuilt());
    XNWQMCSiteItem* second = AddCollection(3);
    QCOMPARE(second->text(0), QStringLiteral("Collection #1"));
    // The next collection would start at the item count, 2, and be called #2. Taking that name
    // first, in both the tree and the data, forces the step to 3.
    second->setText(0, QStringLiteral("Collection #2"));
    second->SiteData()->name = QStringLiteral("Collection #2");
    // With #0 and #2 left the next is #3: counting starts at the item count.
    XNWQMCSiteItem* third = AddCollection(3);
    QCOMPARE(third->text(0), QStringLiteral("Collection #3"));
    // An empty collection is kept with its empty layer, after the warning.
    qmxtest::MessageCapture messages;
    // The capture is set up before the collection is added because the warning comes while it is
    // being built.
    XNWQMCSiteItem* empty = AddCollection(0);
    QCOMPARE(messages.Texts(), QStringList{"Could not find any site within the selected area."});
    QVERIFY(empty->IsBuilt());
    QCOMPARE(empty->childCount(), 0);
}

void TestXNWQMCSiteItem::addOfferedWithTheCodeLists()
{
    // Only the site types are at hand (an empty cache, offline).
    std::unique_ptr<QMenu> menu(m_folder->BuildContextMenu());
    QAction* add = Find(menu.get(), QStringLiteral("Add..."));
    QVERIFY(add);
    QVERIFY(!add->isEnabled());
    // Filling the lists is followed by a newly built menu; the one made earlier is not expected to
    // change.
    m_state->FillOtherLists();
    AddCollection(2);
    menu.reset(m_folder->BuildContextMenu());
    QVERIFY(Find(menu.get(), QStringLiteral("Add..."))->isEnabled());
    QCOMPARE(Texts(menu->actions()),
             (QStringList{"Add...", "-", "Show All Items", "Hide All Items", "-", "Remove All Items"}));
    QCOMPARE(m_folder->Key(), QStringLiteral("NWQMCSITE"));
}

void TestXNWQMCSiteItem::menus()
{
    XNWQMCSiteItem* item = AddCollection(6);
    std::unique_ptr<QMenu> menu(item->BuildContextMenu());
    QCOMPARE(Texts(menu->actions()),
             (QStringList{"Show All Items", "Hide All Items", "-", "Open Attribute Table", "Export Site Data",
                          "Export Sites to Shapefile", "-", "Zoom to All Sites", "Zoom to Selected Sites", "-",
                          "Modify...", "-", "Remove Item", "-"}));
    QVERIFY(!Find(menu.get(), "Zoom to Selected Sites")->isEnabled());
    // The first key is TEST-0000. Its flag is set straight in the data with no rebuild, so the new
    // menu must read the selection when it is built.
    const QString id = item->SiteData()->sites.firstKey();
    item->SiteData()->sites[id].selected = true;
    menu.reset(item->BuildContextMenu());
    QVERIFY(Find(menu.get(), "Zoom to Selected Sites")->isEnabled());

    menu.reset(item->BuildFeatureMenu(id));
    QVERIFY(menu);
    // Building the feature menu also records which site it was opened for.
    QCOMPARE(item->ContextSiteId(), id);
    QCOMPARE(Texts(menu->actions()),
             (QStringList{"Select Site", "Deselect Site", "Remove Site from Display", "-", "Select Sites within Radius",
                          "Select All Sites", "Deselect All Sites", "Remove Selected Sites from Display", "-",
                          "Water Parameter Time Series"}));
    QVERIFY(!Find(menu.get(), "Select Site")->isEnabled());
    QVERIFY(Find(menu.get(), "Deselect Site")->isEnabled());
    QCOMPARE(Find(menu.get(), "Select Site")->shortcut(), QKeySequence(QStringLiteral("S")));
    QCOMPARE(Find(menu.get(), "Remove Site from Display")->shortcut(), QKeySequence(QStringLiteral("R")));
    // An id of blanks names no site, and the result is null rather than an empty menu.
    QVERIFY(!item->BuildFeatureMenu(QStringLiteral("  ")));

    menu.reset(item->BuildSelectionMenu());
    QCOMPARE(Texts(menu->actions()), (QStringList{"Select Sites within Radius", "Select All Sites",
                                                 "Deselect All Sites", "-", "Remove Selected Sites from Display"}));
    // Every type switched off: no selection menu.
    for (int i = 0; i < item->SiteData()->siteTypeShown.size(); ++i)
        item->SiteData()->siteTypeShown[i] = false;
    QVERIFY(!item->BuildSelectionMenu());
}

void TestXNWQMCSiteItem::selectionCap_data()
{
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("selectedAfter");
    // The rectangle covers all the sites, so 400 selected plus 150 new ones makes 550. The whole
    // step is refused: the warning names the total it would have reached, and the 400 stay as they
    // were.
    QTest::newRow("rectangle of 150 over 400") << 550 << 400 << "rectangle"
                                               << "The number of selected sites (550) may not exceed 500" << 400;
    QTest::newRow("rectangle of 100 over 400") << 500 << 400 << "rectangle" << "" << 500;
    // Here the warning names the present count, 500, and not the 501 that the click would have
    // made.
    QTest::newRow("one site at the cap") << 501 << 500 << "site"
                                         << "The number of selected NWQMC sites (500) may not exceed 500" << 500;
    QTest::newRow("one site below the cap") << 501 << 499 << "site" << "" << 500;
    // Select-all is judged by the 501 displayed sites, however many are selected already. The 480
    // are neither cleared nor filled up to 500.
    QTest::newRow("all over the cap, many selected")
        << 501 << 480 << "all" << "Total number of displayed wells is 501. \nThe number of selected wells may not exceed 500"
        << 480;
    QTest::newRow("all at the cap") << 500 << 10 << "all" << "" << 500;
}

void TestXNWQMCSiteItem::selectionCap()
{
    QFETCH(int, sites);
    QFETCH(int, preselected);
    QFETCH(QString, how);
    QFETCH(QString, warning);
    QFETCH(int, selectedAfter);
    XNWQMCSiteItem* item = AddCollection(sites);
    ZNWQMCData* data = item->SiteData();
    // A hidden site would upset the expected totals, so visibility is checked first and a failure
    // names the site.
    for (const NWQMCSite& s : qAsConst(data->sites))
        QVERIFY2(s.visible, qPrintable(s.siteId));
    const QStringList keys = data->sites.keys();
    // Selects from the front of the sorted keys. In the single-site rows the last key therefore
    // remains unselected: with 501 sites and 500 preselected it is TEST-0500.
    for (int i = 0; i < preselected; ++i)
        data->sites[keys[i]].selected = true;
    qmxtest::MessageCapture messages;
    if (how == QLatin1String("rectangle"))
        item->SelectInRectangle(-1e9, 1e9, -1e9, 1e9);
    else if (how == QLatin1String("site"))
        item->SelectFeature(keys.last());
    else
        QVERIFY(QMetaObject::invokeMethod(item, "SelectAll"));
    // An empty column means no message at all, so it is turned into an empty list and not a list
    // holding one empty text.
    QCOMPARE(messages.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(Selected(*data), selectedAfter);
}

void TestXNWQMCSiteItem::radiusSelection_data()
{
    QTest::addColumn<double>("metres");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QStringList>("warnings");
    const QStringList none;
    const QStringList outOfRange{"The search radius is out of range."};
    // The picked site in the middle of a 5 x 5 block: its four neighbours
    // lie about 435 m (east and west) and 555 m (north and south) away, the
    // diagonals 705 m.
    QTest::newRow("the site alone") << 300.0 << true << 1 << none;
    QTest::newRow("with its four neighbours") << 600.0 << true << 5 << none;
    // 800 m reaches the diagonals at 705 m but not the sites two columns away, at about 870 m: 1 +
    // 4 + 4 = 9.
    QTest::newRow("with the diagonals") << 800.0 << true << 9 << none;
    // Every site is taken before the circle is found to leave the map.
    QTest::newRow("a circle beyond the map") << 2.0e7 << true << 25 << outOfRange;
    // Without a position for the centre nothing is selected, not even the picked site itself.
    QTest::newRow("a centre without position") << 600.0 << false << 0 << outOfRange;
}

void TestXNWQMCSiteItem::radiusSelection()
{
    QFETCH(double, metres);
    QFETCH(bool, placed);
    QFETCH(int, selectedAfter);
    QFETCH(QStringList, warnings);
    // A block of five rows of five: 40 a row, so the rows of five start at
    // 0, 40, 80, 120 and 160.
    XNWQMCSiteItem* item = AddCollection(200);
    ZNWQMCData* data = item->SiteData();
    // keys() returns a list of its own, so removing from the map does not disturb the loop. The
    // number after "TEST-" modulo 40 is the column: 0082 gives 2 and stays, 0045 gives 5 and goes.
    for (const QString& key : data->sites.keys())
        if (key.mid(5).toInt() % 40 >= 5)
            data->sites.remove(key);
    QCOMPARE(data->sites.size(), 25);
    // The sites were removed behind the item's back, so it is rebuilt to match the 25 that remain.
    item->Rebuild(true);
    // 82 is 2 x 40 + 2, the third site of the third row and so the middle of the block.
    const QString centre = QStringLiteral("TEST-0082");
    // An easting of 1e12 lies far beyond the map. Both the home and the drawn coordinate are
    // moved, so neither can serve as the centre.
    if (!placed)
        data->sites[centre].homeX = data->sites[centre].mapX = 1e12;
    item->FeaturePicked(centre, -1);
    m_tree->picked = true;
    m_state->radius = metres;
    qmxtest::MessageCapture messages;
    // Called by name; invokeMethod returns false if no such slot exists. In the same thread it
    // runs at once, so the messages and flags can be checked on the next lines.
    QVERIFY(QMetaObject::invokeMethod(item, "SelectWellswithinRadius"));
    QCOMPARE(messages.Texts(), warnings);
    QCOMPARE(Selected(*data), selectedAfter);
}

void TestXNWQMCSiteItem::legendEntryUnticked()
{
    QPointer<FakeViewer> viewer;
    // The item makes its viewer through this factory. The QPointer outside keeps track of the
    // window and turns null when it is deleted, which the end of the test waits for.
    XNWQMCSiteItem::Windows().viewers[XNWQMCSiteItem::SampleResultViewer] =
        [&viewer](QWidget* parent, XNWQMCSiteItem* item, Qt::WindowFlags flags) -> QWidget* {
        viewer = new FakeViewer(parent, item, flags);
        return viewer;
    };
    XNWQMCSiteItem* item = AddCollection(9);
    ZNWQMCData* data = item->SiteData();
    // Nine sites cover the three types, with one legend child for each.
    QCOMPARE(item->childCount(), 3);
    QCOMPARE(item->child(0)->text(0), QStringLiteral("Spring"));
    // TEST-0000, -0003 and -0006 are springs; two of them selected.
    data->sites["TEST-0000"].selected = data->sites["TEST-0003"].selected = true;
    item->DisplayData();
    QVERIFY(viewer);
    QCOMPARE(m_tree->log.last(), QStringLiteral("XNWQMCStationItem::DisplayData"));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Water Parameter Time Series [Collection #0]"));
    // Opened again: the same window.
    FakeViewer* open = viewer;
    item->DisplayData();
    QCOMPARE(viewer.data(), open);
    // Clears what opening the window recorded, so the checks below can only be met by the tick
    // changes.
    viewer->calls.clear();
    auto* spring = dynamic_cast<XNWQMCSymbolCheckListItem*>(item->child(0));
    QVERIFY(spring);
    // Changing the tick in code goes the same way as a click: the type is hidden, its sites lose
    // their visibility, and the viewer is told about the selected ones only. TEST-0006 is a spring
    // too but was not selected.
    spring->setCheckState(0, Qt::Unchecked);
    QVERIFY(!data->IsTypeShown(spring->SiteTypeIndex()));
    QVERIFY(viewer->calls.contains(QStringLiteral("RemoveSites TEST-0000,TEST-0003 0")));
    // Still selected in the collection, no longer visible.
    QVERIFY(data->sites["TEST-0000"].selected && !data->sites["TEST-0000"].visible);
    // The two flags are still set; this count leaves out sites that are not visible, so it drops
    // to 0.
    QCOMPARE(data->SelectedFeatureCount(), 0);
    spring->setCheckState(0, Qt::Checked);
    QVERIFY(viewer->calls.contains(QStringLiteral("AddSites TEST-0000,TEST-0003")));
    QVERIFY(data->sites["TEST-0000"].visible);
    // A pick on the layer reaches the viewer.
    item->FeaturePicked(QStringLiteral("TEST-0004"), -1);
    QCOMPARE(viewer->picks.last(), QStringLiteral("TEST-0004"));
    // Closing the viewer deletes it; the next one is new.
    emit viewer->dialogClosed();
    // The window need not be gone as soon as the signal returns, so the check keeps the event loop
    // running until the pointer is cleared.
    QTRY_VERIFY(!viewer);
    QVERIFY(!item->Viewer());
}

void TestXNWQMCSiteItem::removals()
{
    XNWQMCSiteItem* item = AddCollection(6);
    ZNWQMCData* data = item->SiteData();
    item->FeaturePicked(QStringLiteral("TEST-0002"), -1);
    QCOMPARE(item->PickedSiteId(), QStringLiteral("TEST-0002"));
    // The recording tree state replies to questions with this value, so the first removal is
    // declined and the site must stay.
    m_tree->answer = false;
    item->RemoveFeature(QStringLiteral("TEST-0002"));
    QCOMPARE(m_tree->questions, QStringList{"Do you want to remove the site from Display?"});
    QVERIFY(data->HasSite("TEST-0002"));
    m_tree->answer = true;
    // Not selected, still removed once confirmed; the pick goes with it.
    item->RemoveFeature(QStringLiteral("TEST-0002"));
    QVERIFY(!data->HasSite("TEST-0002"));
    QVERIFY(item->PickedSiteId().isEmpty());
    QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
    // The selected ones, whatever their type shows.
    data->sites["TEST-0000"].selected = data->sites["TEST-0004"].selected = true;
    // Type 0 is the springs, so TEST-0000 belongs to a hidden type and TEST-0004 to a shown one.
    // Both must go.
    data->siteTypeShown[0] = false;
    QVERIFY(QMetaObject::invokeMethod(item, "RemoveDisplayedSites"));
    QCOMPARE(m_tree->questions.last(), QStringLiteral("Do you want to remove the selected sites from Display?"));
    // Of the six sites, 0002 went earlier and 0000 and 0004 just now.
    QCOMPARE(data->sites.keys(), (QStringList{"TEST-0001", "TEST-0003", "TEST-0005"}));
}

void TestXNWQMCSiteItem::documentRoundTrip()
{
    XNWQMCSiteItem* item = AddCollection(8);
    // A selection, a symbol other than the usual 4 and a hidden type: values a newly made
    // collection would not have, so they can only come from the stream.
    item->SiteData()->sites["TEST-0005"].selected = true;
    item->SiteData()->symbolType = 7;
    item->SiteData()->siteTypeShown[1] = false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        item->SiteData()->Write(out);
    }
    QDataStream in(bytes);
    QString key;
    in >> key; // the folder key goes first
    QCOMPARE(key, QStringLiteral("NWQMCSITE"));
    // The key has to be consumed first, because the folder starts reading right after it.
    m_folder->CreateItemFromStream(in);
    const QList<XNWQMCSiteItem*> items = m_folder->Collections();
    QCOMPARE(items.size(), 2);
    XNWQMCSiteItem* restored = items.last();
    // The stored name is taken as it is. The original is still in the folder, yet the restored
    // collection is not renumbered, and it keeps the same guid.
    QCOMPARE(restored->text(0), QStringLiteral("Collection #0"));
    QCOMPARE(restored->SiteData()->sites.keys(), item->SiteData()->sites.keys());
    QVERIFY(restored->SiteData()->sites["TEST-0005"].selected);
    QCOMPARE(restored->SiteData()->symbolType, 7);
    QCOMPARE(restored->ObjectId(), item->SiteData()->guid);
    QCOMPARE(restored->childCount(), 3);
    // Child 1 is the stream entry, whose type was switched off before writing.
    QCOMPARE(restored->child(1)->checkState(0), Qt::Unchecked);
    QCOMPARE(restored->child(0)->checkState(0), Qt::Checked);
}

void TestXNWQMCSiteItem::shapefileReadBack()
{
    XNWQMCSiteItem* item = AddCollection(5);
    ZNWQMCData* data = item->SiteData();
    // A fanned-out site drawn away from its home; a long name.
    NWQMCSite& moved = data->sites["TEST-0001"];
    // Home and drawn position now differ by 500 map units, so the comparison with homeX below
    // would fail if the drawn position had been written.
    moved.mapX += 500;
    moved.siteName = QString(300, QLatin1Char('n'));
    data->siteTypeShown[2] = false; // every site is written, shown or not
    QTemporaryDir dir;
    const QString projection = dir.filePath("mercator.prj");
    QFile prj(projection);
    QVERIFY(prj.open(QIODevice::WriteOnly));
    // The content does not matter here; only the presence of a .prj beside the shapefile is
    // checked.
    prj.write("PROJCS[\"test\"]");
    prj.close();
    const QString path = dir.filePath("portal.shp");
    QVERIFY(XNWQMCSiteItem::WriteShapefile(*data, path, QStringLiteral("Quillmere Explorer"), projection));
    QVERIFY(QFile::exists(dir.filePath("portal.prj")));

    // GDAL finds no driver for the file until its drivers are registered.
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    QVERIFY(ds);
    OGRLayer* layer = ds->GetLayer(0);
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    const QStringList names = {"SiteID", "SiteName", "Latitude", "Longitude", "SiteType", "OrgID", "OrgName", "HUC"};
    // A dBase text field holds at most 254 characters: the 255 of the name
    // come back as 254.
    const QList<int> widths = {20, 254, -1, -1, 100, 100, 100, 10};
    QCOMPARE(definition->GetFieldCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(QString::fromUtf8(definition->GetFieldDefn(i)->GetNameRef()), names[i]);
        if (widths[i] > 0)
            QCOMPARE(definition->GetFieldDefn(i)->GetWidth(), widths[i]);
    }
    QCOMPARE(int(layer->GetFeatureCount()), 5);
    layer->ResetReading();
    int seen = 0;
    // GetNextFeature hands each feature over to the caller, who must destroy it.
    while (OGRFeature* feature = layer->GetNextFeature()) {
        const QString id = QString::fromUtf8(feature->GetFieldAsString("SiteID"));
        const NWQMCSite& site = data->sites[id];
        const OGRPoint* point = feature->GetGeometryRef()->toPoint();
        QCOMPARE(point->getX(), site.homeX);
        QCOMPARE(point->getY(), site.homeY);
        QCOMPARE(feature->GetFieldAsDouble("Latitude"), site.latitude);
        if (id == QLatin1String("TEST-0001"))
            QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("SiteName")).size(), 254);
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("HUC")), QStringLiteral("18020116"));
        OGRFeature::DestroyFeature(feature);
        ++seen;
    }
    GDALClose(ds);
    // Without this count, a loop that never ran would pass unnoticed.
    QCOMPARE(seen, 5);
}

void TestXNWQMCSiteItem::settingPane()
{
    XNWQMCSiteItem* item = AddCollection(6);
    auto* pane = qobject_cast<XNWQMCSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 15);
    QCOMPARE(pane->item(XNWQMCSettingTable::DisplayedCountRow, 1)->text(), QStringLiteral("6"));
    QCOMPARE(pane->item(XNWQMCSettingTable::SelectedCountRow, 1)->text(), QStringLiteral("0"));
    // A name of blanks is refused; leading blanks are kept.
    {
        qmxtest::MessageCapture messages;
        // Setting the cell's text counts as an edit. The refusal shows in three places: one
        // message, the cell back at its old text, and the name in the data unchanged.
        pane->item(XNWQMCSettingTable::NameRow, 1)->setText(QStringLiteral("   "));
        QCOMPARE(messages.Texts(), QStringList{"The name of the object may not be blank.\n\n"});
        QCOMPARE(pane->item(XNWQMCSettingTable::NameRow, 1)->text(), QStringLiteral("Collection #0"));
        QCOMPARE(item->SiteData()->name, QStringLiteral("Collection #0"));
    }
    pane->item(XNWQMCSettingTable::NameRow, 1)->setText(QStringLiteral("  North"));
    QCOMPARE(item->SiteData()->name, QStringLiteral("  North"));
    QCOMPARE(item->text(0), QStringLiteral("  North"));
    // Another symbol: the legend entries are made anew with it.
    auto* symbol = qobject_cast<XComboBox*>(pane->cellWidget(XNWQMCSettingTable::SymbolTypeRow, 1));
    QVERIFY(symbol);
    QCOMPARE(symbol->count(), 10);
    QCOMPARE(symbol->currentIndex(), 4);
    QVERIFY(!symbol->itemIcon(0).isNull());
    QTreeWidgetItem* before = item->child(0);
    // The build count tells a real rebuild of the layer from a mere change of the stored symbol
    // number.
    const int builds = item->SiteVisual()->BuildCount();
    symbol->setCurrentIndex(8);
    QCOMPARE(item->SiteData()->symbolType, 8);
    QVERIFY(item->SiteVisual()->BuildCount() > builds);
    QVERIFY(item->child(0) != before);
    // The label: only the layer.
    auto* label = qobject_cast<XComboBox*>(pane->cellWidget(XNWQMCSettingTable::PortalLabelRow, 1));
    QVERIFY(label);
    // The child is fetched again because the symbol change replaced the earlier one.
    before = item->child(0);
    label->setCurrentIndex(2);
    QCOMPARE(item->SiteData()->labelField, 2);
    QCOMPARE(item->child(0), before);
    // The counts follow a selection.
    QVERIFY(QMetaObject::invokeMethod(item, "SelectAll"));
    QCOMPARE(pane->item(XNWQMCSettingTable::SelectedCountRow, 1)->text(), QStringLiteral("6"));
    // "On-map Legend" and "Additional Information" fold on their own.
    pane->CellClicked(XNWQMCSettingTable::LegendHeader, 0);
    QVERIFY(pane->isRowHidden(XNWQMCSettingTable::LegendWidthRow));
    QVERIFY(!pane->isRowHidden(XNWQMCSettingTable::DisplayedCountRow));
    QVERIFY(!item->SiteData()->legendSectionExpanded);
    QVERIFY(item->SiteData()->sectionState16);
    // The picture is for looking at; no check depends on it.
    pane->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/nwqmc-setting-pane.png"));
}

void TestXNWQMCSiteItem::legendRows()
{
    XNWQMCSiteItem* item = AddCollection(3);
    auto* pane = qobject_cast<XNWQMCSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    // A reference into the collection's data, so the checks below see each change the pane makes.
    LogoData& legend = item->SiteData()->legend;
    const double height = legend.size.y;
    const double width = legend.size.x;
    auto* slider = qobject_cast<XSliderControl*>(pane->cellWidget(XNWQMCSettingTable::LegendWidthRow, 1));
    QVERIFY(slider);
    QCOMPARE(slider->value(), 20.0f);
    slider->setValue(40);
    // The signal is emitted by hand after the value is set, since this is what makes the pane take
    // the slider's value over.
    emit slider->cellChanged(XNWQMCSettingTable::LegendWidthRow, 1);
    QCOMPARE(legend.width, 40);
    // The width scales with the slider: from 20 to 40 doubles 200 to 400, while the height stays.
    QCOMPARE(legend.size.x, 2 * width);
    QCOMPARE(legend.size.y, height);
    auto* reset = qobject_cast<XPushButton*>(pane->cellWidget(XNWQMCSettingTable::LegendResetRow, 1));
    QVERIFY(reset);
    emit reset->cellChanged(XNWQMCSettingTable::LegendResetRow, 1);
    QCOMPARE(slider->value(), 20.0f);
    QCOMPARE(legend.width, 20);
    // Reset brings back both the setting of 20 and the matching size of 200, and the slider moves
    // with them.
    QCOMPARE(legend.size.x, 200.0);
    auto* opacity = qobject_cast<XSliderControl*>(pane->cellWidget(XNWQMCSettingTable::LegendOpacityRow, 1));
    QVERIFY(opacity);
    QCOMPARE(opacity->value(), 85.0f);
}

void TestXNWQMCSiteItem::propertyPane_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<QString>("shown");
    // Six decimals, rounded and not cut: 34.12345678 ends in 457, not 456.
    QTest::newRow("eight decimals") << 34.12345678 << "34.123457";
    // A latitude of zero is a value like any other and must not be shown as an empty cell.
    QTest::newRow("zero") << 0.0 << "0.000000";
}

void TestXNWQMCSiteItem::propertyPane()
{
    QFETCH(double, latitude);
    QFETCH(QString, shown);
    XNWQMCSiteItem* item = AddCollection(4);
    // Changed before the pick, because the pane fills its rows from the collection's data when a
    // site is picked.
    item->SiteData()->sites["TEST-0002"].latitude = latitude;
    auto* pane = qobject_cast<XNWQMCPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 1);
    QCOMPARE(pane->item(0, 0)->text(), QStringLiteral("Site Data"));
    // The section closed, then a pick: the rows are there, hidden.
    pane->CellClicked(0, 0);
    QVERIFY(!item->SiteData()->propertiesSiteDataOpen);
    item->FeaturePicked(QStringLiteral("TEST-0002"), -1);
    // The header and eight rows of site data; row 2 is the id and row 4 the latitude. Folding
    // hides rows but does not keep them from being filled.
    QCOMPARE(pane->rowCount(), 9);
    QCOMPARE(pane->item(4, 1)->text(), shown);
    QCOMPARE(pane->item(2, 1)->text(), QStringLiteral("TEST-0002"));
    QVERIFY(pane->isRowHidden(4));
    pane->CellClicked(0, 0);
    QVERIFY(!pane->isRowHidden(4));
    // An id the collection lacks leaves empty rows.
    pane->ShowSite(QStringLiteral("NOT-THERE"));
    // Either outcome will do, no cell at all or one with empty text, as long as the previous
    // site's id is gone.
    QVERIFY(!pane->item(2, 1) || pane->item(2, 1)->text().isEmpty());
}

QMX_TEST_MAIN_IMPL(TestXNWQMCSiteItem, CanvasApplication, true)
#include "tst_xnwqmcsiteitem.moc"
