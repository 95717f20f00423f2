// The base map's panes: the property pane's rows and its folding section,
// and the setting pane's name, opacity, layer and zoom range with the
// refusals of a blank name and an inverted zoom range.
#include "basemapsfixture.h"
#include "qmxtest.h"

#include "data/xmessagesink.h"
#include "layers/basemaps/vosm.h"
#include "layers/basemaps/vosmtile.h"
#include "layers/basemaps/xosmpropertytable.h"
#include "layers/basemaps/xosmsettingtable.h"
#include "layers/basemaps/zosm.h"
#include "service/osmdata.h"
#include "tilestandin.h"
#include "tree/xslidercontrol.h"

#include <QTreeWidget>
#include <QtTest>

#include <vtkActor.h>
#include <vtkProperty.h>

#include <memory>

namespace {
// A non-empty uid, so the map counts as a project's and its tiles go to the store. With an empty
// one StoreTile() would write no row, and DrawTile() would find its tile missing.
const QString kUid = QStringLiteral("3C2B1A00-0000-4000-8000-0000000000C4");
} // namespace

// init() makes one map that shows in three places: m_map holds the data, m_visual the drawn tiles
// and m_entry the name in the tree. m_settings edits them, and the tests compare them after a
// change.
class TestXOSMPanes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void propertyPaneRows();
    void nameTakenOrRefused_data();
    void nameTakenOrRefused();
    void opacityReachesEveryTile();
    void layerChangeRedraws();
    void zoomRange_data();
    void zoomRange();

private:
    void Release(int row, int value);
    void DrawTile(int x, int y, int zoom);

    std::unique_ptr<basemapstest::State> m_state;
    std::unique_ptr<basemapstest::TileStore> m_store;
    std::unique_ptr<ZOSM> m_map;
    std::unique_ptr<VOSM> m_visual;
    QTreeWidget m_tree;
    QTreeWidgetItem* m_entry = nullptr;
    std::unique_ptr<XOSMSettingTable> m_settings;
    QStringList m_messages;
    XMessageSink::Handler m_previous;
};

void TestXOSMPanes::init()
{
    m_state = std::make_unique<basemapstest::State>();
    m_state->online = false; // no request leaves
    m_store = std::make_unique<basemapstest::TileStore>();
    m_state->store = m_store->store.get();
    OSMData record;
    record.name = QStringLiteral("Streets");
    // The blanks around the address and inside the comments are there on purpose:
    // propertyPaneRows() expects both texts simplified.
    record.URL = QStringLiteral("  http://127.0.0.1:9/tiles/{z}/{x}/{y}.png ");
    record.comments = QStringLiteral("Demo   street tiles");
    record.uid = kUid;
    record.Layer = 1300;
    record.minZoomLevel = 2;
    record.maxZoomLevel = 16;
    m_map = std::make_unique<ZOSM>(&record);
    m_map->name = record.name;
    m_visual = std::make_unique<VOSM>(m_map.get());
    m_entry = new QTreeWidgetItem(&m_tree, QStringList{record.name});
    // Takes plain pointers to the map, the visual and the tree entry, so it is made after them and
    // cleanup() drops it before them. m_entry belongs to m_tree and goes with m_tree.clear().
    m_settings = std::make_unique<XOSMSettingTable>(m_map.get(), m_visual.get(), m_entry, nullptr);
    m_messages.clear();
    m_previous = XMessageSink::SetHandler(
        [this](XMessageSink::Kind, const QString&, const QString& text) { m_messages << text; });
}

void TestXOSMPanes::cleanup()
{
    // The handler set in init() captures this object and writes to m_messages, so the previous one
    // is put back before anything is taken apart.
    XMessageSink::SetHandler(m_previous);
    m_settings.reset();
    m_tree.clear();
    m_visual.reset();
    m_map.reset();
    m_store.reset();
    m_state.reset();
}

// Plays a user's move in two steps: setValue() moves the slider, the release hands the value on.
// The split matters in zoomRange(), where the maximum is moved without a release and the minimum's
// release takes both.
void TestXOSMPanes::Release(int row, int value)
{
    XSliderControl* slider = m_settings->Slider(row);
    QVERIFY(slider);
    slider->setValue(float(value));
    slider->sliderReleased();
}

void TestXOSMPanes::DrawTile(int x, int y, int zoom)
{
    const QString key = ZOSM::TileToQuadKey(x, y, zoom);
    m_map->currentZoomLevel = zoom;
    m_map->StoreTile(key, TileStandIn::TilePng(x, y, zoom));
    // More than a check: IsTileMissing() loads the stored tile into the memory cache, which
    // StoreTile() alone does not fill. layerChangeRedraws() later expects to find the image there.
    QVERIFY(!m_map->IsTileMissing(key));
    m_visual->CreateVObject(key);
    QVERIFY(m_visual->TileOf(key));
}

void TestXOSMPanes::propertyPaneRows()
{
    XOSMPropertyTable pane(m_map.get(), nullptr);
    QCOMPARE(pane.rowCount(), 3);
    QCOMPARE(pane.item(0, 0)->text(), QStringLiteral("Map Data"));
    QCOMPARE(pane.columnSpan(0, 0), 2);
    QCOMPARE(pane.item(0, 0)->background().color(), QColor(240, 240, 240));
    QCOMPARE(pane.item(1, 0)->text(), QStringLiteral("Server URL Schema"));
    QCOMPARE(pane.item(1, 1)->text(), QStringLiteral("http://127.0.0.1:9/tiles/{z}/{x}/{y}.png"));
    QCOMPARE(pane.item(2, 0)->text(), QStringLiteral("Credits"));
    QCOMPARE(pane.item(2, 1)->text(), QStringLiteral("Demo street tiles"));
    QCOMPARE(pane.columnWidth(0), 130);
    QVERIFY(!pane.isRowHidden(1));
    pane.CellClicked(0, 1); // only the header's first cell folds
    QVERIFY(!pane.isRowHidden(1));
    pane.CellClicked(0, 0);
    QVERIFY(pane.isRowHidden(1));
    QVERIFY(pane.isRowHidden(2));
    // The fold is kept in the map and not in the pane; false stands for folded.
    QVERIFY(!m_map->sectionState15);
    // A pane made later opens as the flag says.
    XOSMPropertyTable again(m_map.get(), nullptr);
    QVERIFY(again.isRowHidden(1));
}

void TestXOSMPanes::nameTakenOrRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("simplified") << "  Old   streets " << "Old streets" << QString();
    QTest::newRow("blank") << "   " << "Streets" << "The name of the object may not be blank.\n\n";
}

void TestXOSMPanes::nameTakenOrRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QCOMPARE(m_settings->item(XOSMSettingTable::NameRow, 0)->text(), QStringLiteral("Name"));
    // Setting the cell's text is enough to start the change. A usable name is simplified and
    // reaches the map and the tree entry; three blanks simplify to nothing, so the map keeps
    // "Streets" and the cell goes back to it.
    m_settings->item(XOSMSettingTable::NameRow, 1)->setText(typed);
    QCOMPARE(m_map->name, name);
    QCOMPARE(m_entry->text(0), name);
    QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(m_settings->item(XOSMSettingTable::NameRow, 1)->text(), QStringLiteral("Streets"));
}

void TestXOSMPanes::opacityReachesEveryTile()
{
    DrawTile(100, 200, 9);
    DrawTile(101, 200, 9);
    m_map->currentZoomLevel = 10;
    m_visual->RemoveTiles(false); // one level off the canvas, still in the table
    Release(XOSMSettingTable::OpacityRow, 40);
    QCOMPARE(m_map->opacity, 40.0);
    // 40 percent on the slider becomes 0.4 in VTK, whose opacity runs from 0 to 1. TileKeys()
    // still names the tiles taken off the canvas, so they do not return later with the old
    // opacity.
    for (const QString& key : m_visual->TileKeys())
        QCOMPARE(m_visual->TileOf(key)->Actor()->GetProperty()->GetOpacity(), 0.4);
    QVERIFY(m_messages.isEmpty());
}

void TestXOSMPanes::layerChangeRedraws()
{
    DrawTile(100, 200, 9);
    Release(XOSMSettingTable::LayerRow, 1300); // its current value: nothing happens
    QCOMPARE(m_visual->TileCount(), 1);
    // A new layer number drops the drawn tiles, while the release before, with an unchanged value,
    // left the one tile alone.
    Release(XOSMSettingTable::LayerRow, 1650);
    QCOMPARE(m_map->layer, 1650);
    QCOMPARE(m_visual->TileCount(), 0);
    // The memory cache is kept for a layer change.
    QVERIFY(!m_map->CachedImage(ZOSM::TileToQuadKey(100, 200, 9)).isNull());
}

void TestXOSMPanes::zoomRange_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("taken");
    QTest::newRow("narrower") << 5 << 8 << true;
    // The maximum must be strictly greater, so 8 and 8 is refused just like 12 and 4.
    QTest::newRow("equal: refused") << 8 << 8 << false;
    QTest::newRow("inverted: refused") << 12 << 4 << false;
}

void TestXOSMPanes::zoomRange()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(bool, taken);
    DrawTile(100, 200, 9);
    // The maximum first, then the minimum, as a user moves them one by one.
    m_settings->Slider(XOSMSettingTable::MaxZoomRow)->setValue(float(maximum));
    Release(XOSMSettingTable::MinZoomRow, minimum);
    if (taken) {
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_map->minZoomLevel, minimum);
        QCOMPARE(m_map->maxZoomLevel, maximum);
        // For the range 5 to 8, qBound(5, 9, 8) gives 8. Unlike a layer change, a new range
        // empties the memory cache along with the drawn tiles.
        QCOMPARE(m_map->currentZoomLevel, qBound(minimum, 9, maximum)); // lowered into the range
        QCOMPARE(m_visual->TileCount(), 0);
        QVERIFY(m_map->CachedImage(ZOSM::TileToQuadKey(100, 200, 9)).isNull());
    } else {
        QCOMPARE(m_messages, QStringList{QStringLiteral("Max. Zoom Level must be greater than Min. Zoom Level.\n\n")});
        QCOMPARE(m_map->minZoomLevel, 2);
        QCOMPARE(m_map->maxZoomLevel, 16);
        // Both sliders go back to the map's own range, the maximum too, though only the minimum
        // was released. Level 9 lies within 2 to 16, so its tile stays drawn.
        QCOMPARE(int(m_settings->Slider(XOSMSettingTable::MinZoomRow)->value()), 2);
        QCOMPARE(int(m_settings->Slider(XOSMSettingTable::MaxZoomRow)->value()), 16);
        QCOMPARE(m_visual->TileCount(), 1);
    }
}

QMX_TEST_MAIN(TestXOSMPanes)
#include "tst_xosmpanes.moc"
