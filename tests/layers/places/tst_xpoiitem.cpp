// Place collections in the tree, on a map window of the test's own: the
// "Place Collection #n" names, places added at the cursor with and without
// the geocoding right against the test's geocoding service, removal and the
// pick it leaves, zooming to all places, the menus, a saved and reopened
// document and older single-place rows, both panes' edits, and a render of
// markers, labels and the highlight checked by its pixels.
#include "placesgeocoder.h"
#include "placestable.h"
#include "qmxtest.h"
#include "tests/layers/mapwindow.h"

#include "data/xmessagesink.h"
#include "layers/places/vpoi.h"
#include "layers/places/xpoifolder.h"
#include "layers/places/xpoiitem.h"
#include "layers/places/xpoipropertytable.h"
#include "layers/places/xpoisettingtable.h"
#include "layers/places/zpoi.h"
#include "map/xbitmapfont.h"
#include "map/xmapstylesteps.h"
#include "map/xutility_map.h"
#include "store/filemenu.h"
#include "tree/xcombobox.h"
#include "tree/xslidercontrol.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {

// Both datum arguments of the conversions below get this one value, so a place's map and geodetic
// coordinates can be compared without a datum change between them.
const QString kDatum = QStringLiteral("WGE");

// Supplies the symbols, highlight image and label font that the collections draw with. The order
// of the symbols matters to the tests: index 0 is the pin a new collection starts with, and index
// 1 is the star that settingPane switches to.
class ItemState : public PlacesTestState
{
public:
    ItemState() : font(QStringLiteral("calibri"), 20)
    {
        AddSymbol(QStringLiteral("Red Pin"), QStringLiteral(":/images/myplaces.png"));
        AddSymbol(QStringLiteral("Star"), QStringLiteral(":/images/places/star.png"));
        markerImages[SelectionCross] = QImage(QStringLiteral(":/images/SelectionCross.png"));
    }
    // Hands out the address of a member, so the pointer is good only while this object lives. That
    // is one reason cleanup destroys the map window before it.
    const XBitmapFont* LabelFont() const override { return &font; }
    QImage LabelFontImage() const override { return m_fontImage; }
    XBitmapFont font;

private:
    QImage m_fontImage{QStringLiteral(":/fonts/calibri20_0.png")};
};

// A separator is written as "-", so comparing the list checks the grouping and order of a menu as
// well as its wording. A null menu gives an empty list.
QStringList Texts(QMenu* menu)
{
    QStringList texts;
    if (menu)
        for (QAction* a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Matches the whole text of an entry, case included, and returns the first match. A null menu is
// treated as one without entries and gives nullptr, like a text that is not found.
QAction* Find(QMenu* menu, const QString& text)
{
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Derives latitude and longitude from the map point, so both pairs of coordinates in the returned
// place describe the same spot. The other fields keep the defaults of POIRecord.
POIRecord At(double x, double y, const QString& name)
{
    POIRecord place;
    place.x = x;
    place.y = y;
    place.name = name;
    XUtility::MapToGeodetic(x, y, kDatum, place.latitude, place.longitude, kDatum);
    return place;
}

// Pixels of a colour close to the given one in the image.
int CountNear(const QImage& image, QColor colour, int tolerance)
{
    // The tolerance applies to each channel separately and includes its limit. For (220, 50, 50)
    // with 40, a pixel counts when red is at least 180 and green and blue both lie from 10 to 90.
    // Alpha is not looked at.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

} // namespace

// Each test function, and each data row of one, gets its own window, geocoder, places state and
// message capture from init, and cleanup takes them down again. No test may therefore rely on
// collections or answers left by another.
class TestXPOIItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void naming();
    void menus();
    void addAtTheCursor_data();
    void addAtTheCursor();
    void silentGeocoderAsksOnce();
    void removalPicksTheLastPlace();
    void zoomToAllPlaces_data();
    void zoomToAllPlaces();
    void documentRoundTrip();
    void olderPlaceRowsMakeOneCollection();
    void settingPane();
    void propertyPane_data();
    void propertyPane();
    void renderWithLabelsAndHighlight();

private:
    XPOIFolder* Folder() const;
    XPOIItem* Add();
    // The map point under the middle of the canvas, where the tests click.
    bool ClickMiddle(double* x, double* y);

    // Members are destroyed in reverse order of declaration, which would leave the window for
    // last, after the objects it works with. cleanup resets them explicitly for that reason,
    // window first.
    std::unique_ptr<MapWindow> m_map;
    std::unique_ptr<PlacesGeocoder> m_geocoder;
    std::unique_ptr<ItemState> m_places;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
};

// Runs once before the tests. The pointer type must be registered because propertyPane spies on a
// signal with a POIRecord* argument, and QSignalSpy can record an argument only if its type is
// known to the meta-type system.
void TestXPOIItem::initTestCase()
{
    XPOIFolder::Register();
    qRegisterMetaType<POIRecord*>();
}

void TestXPOIItem::init()
{
    // The geocoder, the places state and the message capture are created before the window, so
    // they are already there while the window and its tree are being built.
    m_geocoder = std::make_unique<PlacesGeocoder>();
    m_places = std::make_unique<ItemState>();
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    m_map = std::make_unique<MapWindow>();
    QVERIFY(m_map->Shown());
    // Woodland, California, about 2 km across.
    double x = 0, y = 0;
    QCOMPARE(XUtility::GeodeticToMap(38.6786, -121.7733, kDatum, x, y, kDatum), 0u);
    m_map->canvas->SetView(x, y, 1000.0);
    // Follows SetView so that the scale belongs to the view just set. zoomToAllPlaces reads
    // viewScaleX and viewScaleY from the same XMapState and needs both above 0.
    XMapState::Get()->UpdateViewScale();
    QVERIFY(Folder());
}

void TestXPOIItem::cleanup()
{
    // The window goes first, while the state, the font inside it and the geocoder still exist for
    // anything its destruction touches.
    m_map.reset();
    m_messages.reset();
    m_places.reset();
    m_geocoder.reset();
}

XPOIFolder* TestXPOIItem::Folder() const
{
    // The cast gives null if the row holds another kind of folder. init checks this once, which is
    // why the tests use the result without a check.
    return qobject_cast<XPOIFolder*>(m_map->tree->Folder(XObjectList::POIFolderRow));
}

XPOIItem* TestXPOIItem::Add()
{
    // Creates the collection through the folder, which also names it, selects it and logs the
    // call, as naming checks. The new item is then taken as the last child, so this relies on the
    // folder appending it.
    Folder()->AddXItem();
    return qobject_cast<XPOIItem*>(Folder()->Children().last());
}

bool TestXPOIItem::ClickMiddle(double* x, double* y)
{
    XMapState* map = XMapState::Get();
    const int* size = map->renderWindow->GetSize();
    // Sets the position that the interactor reports without sending a mouse event. Adding a place
    // at the cursor later works from this position, so it must be set before the menu action or
    // AddPlaceAtCursor runs.
    map->interactor->SetEventPosition(size[0] / 2, size[1] / 2);
    double world[4] = {};
    // Converts the same pixel that was given to the interactor. The caller can thus compare a new
    // place with x and y directly; on failure both outputs are left untouched.
    if (!XMapStyleSteps::MapPoint(map->renderer, size[0] / 2, size[1] / 2, world))
        return false;
    *x = world[0];
    *y = world[1];
    return true;
}

// Follows the numbering through a gap: a new name starts from the number of collections and moves
// on while that name is taken, so deleting one in the middle does not lead to a duplicate.
void TestXPOIItem::naming()
{
    XPOIItem* first = Add();
    QVERIFY(first && first->IsValid());
    QCOMPARE(first->text(0), QStringLiteral("Place Collection #1"));
    QCOMPARE(first->Places()->name, QStringLiteral("Place Collection #1"));
    QCOMPARE(first->TypeId(), 130);
    QCOMPARE(Folder()->TypeId(), 3018);
    QVERIFY(first->IsChecked());
    QVERIFY(Folder()->IsChecked());
    QVERIFY(Folder()->isExpanded());
    // The cast gives both arguments the same type, which QCOMPARE needs. It also shows that a
    // newly added collection becomes the tree's current item.
    QCOMPARE(m_map->tree->currentItem(), static_cast<QTreeWidgetItem*>(first));
    // The tree item is identified by the collection's guid. documentRoundTrip relies on this to
    // recognise a collection after the document is reopened.
    QCOMPARE(first->ObjectId(), first->Places()->guid);
    QVERIFY(m_map->state.runTimeLog.contains(QStringLiteral("XPOIFolder::AddXItem")));
    XPOIItem* second = Add();
    QCOMPARE(second->text(0), QStringLiteral("Place Collection #2"));
    Add();
    // #1 and #3 left: the count gives 3, which is taken, so #4.
    delete second;
    QCOMPARE(Add()->text(0), QStringLiteral("Place Collection #4"));
}

// The caller owns a menu returned here, hence the unique_ptr around each. The entries and their
// enabled state are fixed when the menu is built, so every change of state below is followed by
// building a new one.
void TestXPOIItem::menus()
{
    std::unique_ptr<QMenu> empty(Folder()->MakeContextMenu());
    QCOMPARE(Texts(empty.get()), QStringList{"Add new Item..."});
    XPOIItem* item = Add();
    std::unique_ptr<QMenu> folderMenu(Folder()->MakeContextMenu());
    QCOMPARE(Texts(folderMenu.get()),
             (QStringList{"Add new Item...", "-", "Show All Items", "Hide All Items", "-", "Remove All Items"}));
    // While the state is busy, the folder menu must not offer to remove its items. The flag is
    // cleared again afterwards so that the item menus below are built in the normal state.
    m_map->state.SetBusy(true);
    std::unique_ptr<QMenu> loading(Folder()->MakeContextMenu());
    QVERIFY(!Texts(loading.get()).contains(QStringLiteral("Remove All Items")));
    m_map->state.SetBusy(false);

    std::unique_ptr<QMenu> itemMenu(item->MakeContextMenu());
    // Only the first five entries are compared, so entries that follow "Remove Item" do not affect
    // this check.
    QCOMPARE(Texts(itemMenu.get()).mid(0, 5),
             (QStringList{"Manage Places...", "-", "Zoom to All Places", "-", "Remove Item"}));
    QVERIFY(Find(itemMenu.get(), QStringLiteral("Zoom to All Places"))->isEnabled());
    // Zooming is offered only for a collection that is switched on. The entry stays in the menu
    // but is disabled.
    item->setCheckState(0, Qt::Unchecked);
    std::unique_ptr<QMenu> unchecked(item->MakeContextMenu());
    QVERIFY(!Find(unchecked.get(), QStringLiteral("Zoom to All Places"))->isEnabled());

    // A blank or empty feature id means that nothing was hit, and no menu is made.
    QVERIFY(!item->MakeFeatureMenu(QStringLiteral("  ")));
    QVERIFY(!item->MakeFeatureMenu(QString()));
    // The collection has no places yet, so the menu is made from the id alone. Its parent is the
    // canvas, but deleting it here first is fine, since a QObject takes itself off its parent's
    // list of children.
    std::unique_ptr<QMenu> feature(item->MakeFeatureMenu(QStringLiteral("0")));
    QCOMPARE(Texts(feature.get()), QStringList{"Remove from Display"});
    QCOMPARE(Find(feature.get(), QStringLiteral("Remove from Display"))->shortcut(), QKeySequence(QStringLiteral("R")));
    QCOMPARE(feature->parentWidget(), static_cast<QWidget*>(m_map->canvas));
    // Building the menu stores the id as the current one. That is how removePlace, which takes no
    // argument, knows which place is meant.
    QCOMPARE(item->CurrentId(), QStringLiteral("0"));
    std::unique_ptr<QMenu> map(item->MakeMapMenu());
    QCOMPARE(Texts(map.get()), QStringList{"Add Place Here"});
    QCOMPARE(map->parentWidget(), static_cast<QWidget*>(m_map->canvas));
}

// In the first row the service does know an address, yet the expected address is empty, which
// proves that it is not asked without the right. The answers are the scripted replies to
// questions, and the list is empty where no question may come up.
void TestXPOIItem::addAtTheCursor_data()
{
    QTest::addColumn<bool>("geocoding");
    QTest::addColumn<bool>("known");  // the service finds an address there
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("questions");
    QTest::newRow("no right") << false << true << QList<bool>{} << true << QString() << 0;
    QTest::newRow("right, found") << true << true << QList<bool>{} << true << "12 Court St, Woodland, CA" << 0;
    QTest::newRow("right, not found, No") << true << false << QList<bool>{false} << false << QString() << 1;
    QTest::newRow("right, not found, Yes") << true << false << QList<bool>{true} << true << QString() << 1;
}

void TestXPOIItem::addAtTheCursor()
{
    QFETCH(bool, geocoding);
    QFETCH(bool, known);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, added);
    m_places->geocoding = geocoding;
    m_map->state.answers = answers;
    XPOIItem* item = Add();
    // A place is already there, so an added one gets index 1 and feature id "1". With an empty
    // collection, the checks at the end could not tell the new place from a default of 0.
    item->Places()->AppendPlace(At(0, 0, QStringLiteral("first")));
    double x = 0, y = 0;
    QVERIFY(ClickMiddle(&x, &y));
    double latitude = 0, longitude = 0;
    // The expected coordinates come from the clicked point. In the "found" row the service's point
    // is shifted by 0.0004 degrees of latitude, about 44 m, and 0.0003 of longitude, about 26 m
    // here, which is far beyond what QCOMPARE tolerates for doubles.
    QCOMPARE(XUtility::MapToGeodetic(x, y, kDatum, latitude, longitude, kDatum), 0u);
    if (known) // the service's own point lies 50 m away: the place stays where it was clicked
        m_geocoder->points = {{QStringLiteral("12 Court St, Woodland, CA"), latitude + 0.0004, longitude - 0.0003}};
    // The spy must be attached before the action is triggered, because the pick is signalled while
    // the place is being added.
    QSignalSpy picked(item, &XPOIItem::featurePickedSignal);
    std::unique_ptr<QMenu> menu(item->MakeMapMenu());
    Find(menu.get(), QStringLiteral("Add Place Here"))->trigger();
    QCOMPARE(item->Places()->places.size(), added ? 2 : 1);
    // QTEST compares with the data column of that name and needs the same type, hence the
    // conversion to int.
    QTEST(int(m_map->state.questions.size()), "questions");
    if (!m_map->state.questions.isEmpty())
        QCOMPARE(m_map->state.questions.first(),
                 QStringLiteral("Could not determine the address of this place.\nDo you want to add the place?"));
    // With the right there is exactly one request, whether or not an address was found; without it
    // there is none.
    QCOMPARE(m_geocoder->Requests().size(), geocoding ? 1 : 0);
    // Answering No leaves the collection as it was and must not move the pick either.
    if (!added) {
        QCOMPARE(picked.count(), 0);
        return;
    }
    const POIRecord& place = item->Places()->places.last();
    QCOMPARE(place.name, QStringLiteral("My Place"));
    QTEST(place.address, "address");
    QCOMPARE(place.x, x);
    QCOMPARE(place.y, y);
    QCOMPARE(place.latitude, latitude);
    QCOMPARE(place.longitude, longitude);
    QVERIFY(place.on);
    // The added place is picked at once. The signal, the map state and the property pane must all
    // name index 1, the first two as text and the pane as a number.
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.first().first().toString(), QStringLiteral("1"));
    QCOMPARE(XMapState::Get()->pickedFeatureID, QStringLiteral("1"));
    QCOMPARE(item->PropertyTable()->CurrentPlace(), 1);
}

// Covers a service that does not answer at all: the call has to end by the geocoder's timeout and
// then continue as for an address not found, with a single question and an empty address on the
// added place.
void TestXPOIItem::silentGeocoderAsksOnce()
{
    m_places->geocoding = true;
    m_geocoder->mode = PlacesGeocoder::Mode::Silent;
    m_map->state.answers = {true};
    XPOIItem* item = Add();
    double x = 0, y = 0;
    QVERIFY(ClickMiddle(&x, &y));
    QElapsedTimer clock;
    clock.start();
    item->AddPlaceAtCursor();
    // AddPlaceAtCursor returns only after the wait is over, so timing the call measures the wait.
    // The 3000 ms on top of the timeout leave room for a slow machine.
    QVERIFY2(clock.elapsed() < XGeocoder::DefaultTimeout() + 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_map->state.questions.size(), 1);
    QCOMPARE(item->Places()->places.size(), 1);
    QVERIFY(item->Places()->places.first().address.isEmpty());
}

void TestXPOIItem::removalPicksTheLastPlace()
{
    XPOIItem* item = Add();
    // The places are laid out from the centre of the view, 100 map units apart, so that they are
    // in sight and the highlight can be drawn.
    const double cx = m_map->canvas->GetCamera()->GetFocalPoint()[0];
    const double cy = m_map->canvas->GetCamera()->GetFocalPoint()[1];
    for (int i = 0; i < 3; ++i)
        item->Places()->AppendPlace(At(cx + 100 * i, cy, QStringLiteral("P%1").arg(i)));
    item->Rebuild(true);
    // An id that is not a number refers to no place, so removePlace must leave all three.
    item->SetCurrentId(QStringLiteral("x"));
    item->removePlace();
    QCOMPARE(item->Places()->places.size(), 3);
    item->RemoveFeature(QStringLiteral("3")); // the count itself: ignored
    QCOMPARE(item->Places()->places.size(), 3);
    // Removing P0 moves the others up: P1 becomes 0 and P2 becomes 1. The pick then goes to the
    // last index, 1, which is P2.
    item->RemoveFeature(QStringLiteral("0"));
    QCOMPARE(item->Places()->places.size(), 2);
    QCOMPARE(item->Places()->places.first().name, QStringLiteral("P1"));
    // The last remaining place is picked and highlighted.
    QCOMPARE(item->CurrentId(), QStringLiteral("1"));
    QCOMPARE(XMapState::Get()->pickedFeatureID, QStringLiteral("1"));
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(item->Visual()));
    // The one marker prop is the highlight of the picked place.
    QCOMPARE(m_map->canvas->GetMarkerProps()->GetNumberOfItems(), 1);
    // Taken from the end, since ids are positions: after "1" is gone the remaining place is still
    // "0". Once the list is empty, the highlight and the drawn places must be gone too.
    item->RemoveFeature(QStringLiteral("1"));
    item->RemoveFeature(QStringLiteral("0"));
    QVERIFY(item->Places()->places.isEmpty());
    QCOMPARE(m_map->canvas->GetMarkerProps()->GetNumberOfItems(), 0);
    QCOMPARE(item->Visual()->GetCollection(0)->GetNumberOfItems(), 0);
}

// A single place, or places very close together, would give a box of almost no size, so the zoom
// uses at least 1000 map units. The row with 10 units between its places therefore expects the
// same width as the row with one.
void TestXPOIItem::zoomToAllPlaces_data()
{
    QTest::addColumn<QList<QPointF>>("offsets");
    QTest::addColumn<double>("width"); // of the box the zoom fits, map units
    QTest::newRow("none") << QList<QPointF>{} << 0.0;
    QTest::newRow("one") << QList<QPointF>{{3000, -2000}} << 1000.0;
    QTest::newRow("two 10 units apart") << QList<QPointF>{{3000, -2000}, {3010, -2000}} << 1000.0;
    QTest::newRow("two 8 km apart") << QList<QPointF>{{-4000, 0}, {4000, 0}} << 8000.0;
}

void TestXPOIItem::zoomToAllPlaces()
{
    QFETCH(QList<QPointF>, offsets);
    QFETCH(double, width);
    XPOIItem* item = Add();
    vtkCamera* camera = m_map->canvas->GetCamera();
    const double cx = camera->GetFocalPoint()[0], cy = camera->GetFocalPoint()[1];
    const double before = camera->GetParallelScale();
    double sx = 0, sy = 0;
    for (const QPointF& offset : offsets) {
        item->Places()->AppendPlace(At(cx + offset.x(), cy + offset.y(), QStringLiteral("P")));
        // Builds up the mean offset, which is where the camera should end up. For 3000 and 3010
        // that is 3005, which for two places is also the middle of their box.
        sx += offset.x() / offsets.size();
        sy += offset.y() / offsets.size();
    }
    XMapState* map = XMapState::Get();
    // Read before the zoom, because the expected camera scale is worked out from the view as it
    // was when the zoom began.
    const double f1 = map->viewScaleX, f2 = map->viewScaleY;
    QVERIFY(f1 > 0 && f2 > 0);
    item->ZoomToAllPlaces();
    // Without places the camera must stay where it was; the width in this row is not used.
    if (offsets.isEmpty()) {
        QCOMPARE(camera->GetFocalPoint()[0], cx);
        QCOMPARE(camera->GetParallelScale(), before);
        return;
    }
    // The box is fitted to the tighter direction with a margin of 10 percent. The rows have no
    // spread in y, so the height is the minimum of 1000. With both scales at 2, places 8000 apart
    // would give 1.1 * max(4000, 500) = 4400, and a single place 1.1 * 500 = 550.
    const double expected = 1.1 * std::max(width / f1, 1000.0 / f2);
    QVERIFY2(std::abs(camera->GetParallelScale() - expected) < 1e-6 * expected,
             qPrintable(QStringLiteral("%1 vs %2").arg(camera->GetParallelScale()).arg(expected)));
    QVERIFY(std::abs(camera->GetFocalPoint()[0] - (cx + sx)) < 1e-3);
    QVERIFY(std::abs(camera->GetFocalPoint()[1] - (cy + sy)) < 1e-3);
}

// Changes values away from their defaults before saving, so that a field missing from the document
// would show up after reopening.
void TestXPOIItem::documentRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("places.quill"));
    XPOIItem* first = Add();
    first->Places()->AppendPlace(At(100, 200, QStringLiteral("Home")));
    first->Places()->AppendPlace(At(300, 400, QStringLiteral("Café")));
    first->Places()->labelField = ZPOI::LabelComments;
    first->Places()->symbolPath = QStringLiteral(":/images/places/star.png");
    first->Places()->legend.visible = true;
    first->CreateOnMapLegend();
    XPOIItem* second = Add();
    second->setCheckState(0, Qt::Unchecked);
    // Copied because ClearDocument empties the folder; the item pointers from before must not be
    // used after it.
    const QString firstGuid = first->Places()->guid;
    {
        FileMenu menu;
        menu.SetTree(m_map->tree);
        QCOMPARE(menu.WriteDocument(path), 0);
        menu.ClearDocument();
        // Shows that the collections checked below come from the document and are not the ones
        // added above.
        QCOMPARE(Folder()->childCount(), 0);
        menu.OpenDocument(path);
    }
    const QList<XPOIItem*> items = Folder()->Collections();
    QCOMPARE(items.size(), 2);
    // Finds the collections by name, so the test does not depend on the order in which they come
    // back.
    XPOIItem* read = items.at(0)->text(0) == QLatin1String("Place Collection #1") ? items.at(0) : items.at(1);
    XPOIItem* other = read == items.at(0) ? items.at(1) : items.at(0);
    QCOMPARE(read->Places()->places.size(), 2);
    QCOMPARE(read->Places()->places.at(1).name, QStringLiteral("Café"));
    QCOMPARE(read->Places()->labelField, 3);
    QCOMPARE(read->Places()->symbolPath, QStringLiteral(":/images/places/star.png"));
    QVERIFY(read->Places()->legend.visible);
    QCOMPARE(read->ObjectId(), firstGuid);
    QVERIFY(read->IsChecked());
    QVERIFY(!other->IsChecked());
    QCOMPARE(other->text(0), QStringLiteral("Place Collection #2"));
    QVERIFY(read->SettingTable() && read->PropertyTable());
}

// Feeds two rows of the older single-place layout to the tree under their type key. The first
// creates a collection named "My Places", and the second must join it instead of creating another.
void TestXPOIItem::olderPlaceRowsMakeOneCollection()
{
    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
        QByteArray row;
        {
            QDataStream out(&row, QIODevice::WriteOnly);
            // Starts with the header strings, the last of which is the version. At 1.01 a row has
            // comments after the address but none of the fields that come with later versions. The
            // type key is not in the row, since addObject receives it separately.
            out << QStringLiteral("My Place") << QString() << QString() << QStringLiteral("1.01");
            ZObjectData base;
            base.Write(out);
            // Latitude and longitude are stored as text in these rows, while x and y are doubles.
            // The check for 38.5 at the end shows that the text was converted.
            out << name << QStringLiteral("Main St") << QStringLiteral("c") << QStringLiteral("38.5")
                << QStringLiteral("-121.5") << -13.5e6 << 4.6e6;
        }
        QDataStream in(row);
        m_map->tree->addObject(XObjectList::MyPlacesKey(), in);
    }
    const QList<XPOIItem*> items = Folder()->Collections();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->text(0), QStringLiteral("My Places"));
    QCOMPARE(items.first()->Places()->places.size(), 2);
    QCOMPARE(items.first()->Places()->places.at(0).name, QStringLiteral("First"));
    QCOMPARE(items.first()->Places()->places.at(1).name, QStringLiteral("Second"));
    QCOMPARE(items.first()->Places()->places.at(1).latitude, 38.5);
}

// Edits the pane the way a user would and checks that the collection and the tree follow. Text
// cells report a change themselves when setText is called, but a widget placed in a cell does not,
// so the test emits cellChanged after changing one.
void TestXPOIItem::settingPane()
{
    XPOIItem* item = Add();
    XPOISettingTable* pane = item->SettingTable();
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 12);
    ZPOI* places = item->Places();
    auto* symbol = qobject_cast<XComboBox*>(pane->cellWidget(XPOISettingTable::SymbolRow, 1));
    QVERIFY(symbol);
    // One entry for each of the two symbols that ItemState adds, with the pin as the current one.
    QCOMPARE(symbol->count(), 2);
    QCOMPARE(symbol->maxVisibleItems(), 20);
    QCOMPARE(symbol->currentData().toString(), QStringLiteral(":/images/myplaces.png"));
    QSignalSpy renamed(pane, &XPOISettingTable::NameChanged);

    // A blank name is refused and the stored one put back.
    pane->item(XPOISettingTable::NameRow, 1)->setText(QStringLiteral("   "));
    QCOMPARE(places->name, QStringLiteral("Place Collection #1"));
    QCOMPARE(pane->item(XPOISettingTable::NameRow, 1)->text(), QStringLiteral("Place Collection #1"));
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("The name of the object may not be blank.\n\n")});
    QCOMPARE(renamed.count(), 0);
    pane->item(XPOISettingTable::NameRow, 1)->setText(QStringLiteral(" Trips "));
    // Spaces around a name are kept as typed. Only a name made up entirely of blanks is refused.
    QCOMPARE(places->name, QStringLiteral(" Trips "));
    QCOMPARE(item->text(0), QStringLiteral(" Trips "));
    QCOMPARE(renamed.count(), 1);

    // The marker: the tree's icon and the path follow.
    symbol->setCurrentIndex(1);
    emit pane->cellChanged(XPOISettingTable::SymbolRow, 1);
    QCOMPARE(places->symbolPath, QStringLiteral(":/images/places/star.png"));
    // Both icons are rendered at the same size and converted to the same format, because images in
    // different formats do not compare equal even when they look alike.
    QCOMPARE(item->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
             QIcon(QPixmap::fromImage(m_places->symbolImages.at(1))).pixmap(16, 16).toImage().convertToFormat(
                 QImage::Format_ARGB32));

    // A legend width of 0 is refused and the slider put back.
    m_messages->Clear();
    auto* width = qobject_cast<XSliderControl*>(pane->cellWidget(XPOISettingTable::LegendWidthRow, 1));
    QVERIFY(width);
    const int widthBefore = places->legend.width;
    width->setValue(0);
    emit pane->cellChanged(XPOISettingTable::LegendWidthRow, 1);
    QCOMPARE(places->legend.width, widthBefore);
    QCOMPARE(int(width->value()), widthBefore);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("The width of the legend must be greater than 0.")});

    // Layer, label and opacity.
    auto* layer = qobject_cast<XSliderControl*>(pane->cellWidget(XPOISettingTable::LayerRow, 1));
    layer->setValue(1700);
    emit pane->cellChanged(XPOISettingTable::LayerRow, 1);
    QCOMPARE(places->layer, 1700);
    auto* label = qobject_cast<XComboBox*>(pane->cellWidget(XPOISettingTable::LabelRow, 1));
    // The index in the combo box is the value stored in labelField, so the entries must stay in
    // the order of the label values.
    label->setCurrentIndex(2);
    emit pane->cellChanged(XPOISettingTable::LabelRow, 1);
    QCOMPARE(places->labelField, 2);

    // Folding the legend section leaves General open.
    pane->CellClicked(XPOISettingTable::LegendRow, 0);
    QVERIFY(!places->legendSectionExpanded);
    QVERIFY(pane->isRowHidden(XPOISettingTable::LegendWidthRow));
    QVERIFY(!pane->isRowHidden(XPOISettingTable::NameRow));

    pane->resize(360, 420);
    pane->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/places-setting-pane.png"));
}

// Rows are given by number: 1 is the name, 2 the address, 3 the longitude, 4 the latitude and 5
// the comments. The expected values describe the whole place after the edit, so a column that
// repeats the starting value states that the edit must not touch it.
void TestXPOIItem::propertyPane_data()
{
    QTest::addColumn<bool>("geocoding");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("moved");
    const double lat = 38.5, lng = -121.5;
    QTest::newRow("name") << false << 1 << " New  name " << "Old St" << lat << lng << false;
    QTest::newRow("comments") << true << 5 << "a  note" << "Old St" << lat << lng << false;
    // An address that is found is replaced by the service's own spelling, and the place moves
    // there. In the next rows the lookup gives no usable point, so the text stays exactly as
    // typed, spaces included, and the place does not move.
    QTest::newRow("address, right, found") << true << 2 << "  100   Main St  Woodland "
                                           << "100 Main St, Woodland, CA 95695" << 38.678611 << -121.773333 << true;
    QTest::newRow("address, right, not found") << true << 2 << " 9  Nowhere  Rd " << " 9  Nowhere  Rd " << lat << lng
                                               << false;
    QTest::newRow("address, right, answer 0") << true << 2 << "Null Island" << "Null Island" << lat << lng << false;
    QTest::newRow("address, no right") << false << 2 << " 100 Main St " << " 100 Main St " << lat << lng << false;
    QTest::newRow("longitude, no right") << false << 3 << "-118.25" << "Old St" << lat << -118.25 << true;
    // After a coordinate edit the old address no longer fits. With the right, it is replaced by
    // what the service finds at the new point, or by "undetermined"; without the right, it is left
    // alone, as in the row above.
    QTest::newRow("longitude, right, unknown point") << true << 3 << "-118.25" << "undetermined" << lat << -118.25
                                                     << true;
    QTest::newRow("latitude, right, known point") << true << 4 << "38.544907" << "600 A St, Davis, CA 95616"
                                                  << 38.544907 << lng << true;
    // Input that is not a number, or a latitude too near the pole for the map, is refused and
    // leaves the place unchanged.
    QTest::newRow("longitude not a number") << true << 3 << "west" << "Old St" << lat << lng << false;
    QTest::newRow("latitude beyond the map") << false << 4 << "89.99" << "Old St" << lat << lng << false;
}

void TestXPOIItem::propertyPane()
{
    QFETCH(bool, geocoding);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(bool, moved);
    m_places->geocoding = geocoding;
    // The known point answers for a latitude edit at the place's longitude.
    m_geocoder->points = {{QStringLiteral("600 A St, Davis, CA 95616"), 38.544907, -121.5}};
    XPOIItem* item = Add();
    POIRecord place = At(0, 0, QStringLiteral("Old"));
    place.latitude = 38.5;
    place.longitude = -121.5;
    // The geodetic values were set by hand, so x and y are derived from them again. The place
    // starts out consistent, and a later difference in x or y can only come from the edit.
    XUtility::GeodeticToMap(place.latitude, place.longitude, kDatum, place.x, place.y, kDatum);
    place.address = QStringLiteral("Old St");
    item->Places()->AppendPlace(place);
    // Picking the place is what loads it into the property pane; without that there would be no
    // cells to edit.
    item->PickPlace(QStringLiteral("0"));
    XPOIPropertyTable* pane = item->PropertyTable();
    QCOMPARE(pane->rowCount(), 6);
    QCOMPARE(pane->item(XPOIPropertyTable::LongitudeRow, 1)->text(), QStringLiteral("-121.500000"));
    QSignalSpy changed(pane, qOverload<int, POIRecord*>(&XPOIPropertyTable::ValueChanged));
    pane->item(row, 1)->setText(typed);
    // Exactly one signal for each edit, refused ones included. Cells that the pane rewrites as a
    // result must not count as further edits.
    QCOMPARE(changed.count(), 1);
    const POIRecord& now = item->Places()->places.first();
    QTEST(now.address, "address");
    QTEST(now.latitude, "latitude");
    QTEST(now.longitude, "longitude");
    if (row == 1)
        QCOMPARE(now.name, typed);
    if (row == 5)
        QCOMPARE(now.comments, typed);
    QCOMPARE(now.x != place.x || now.y != place.y, moved);
    double x = 0, y = 0;
    // Whatever was typed, the map coordinates must still match latitude and longitude, or the
    // marker would be drawn away from the position shown in the pane.
    XUtility::GeodeticToMap(now.latitude, now.longitude, kDatum, x, y, kDatum);
    QCOMPARE(now.x, x);
    QCOMPARE(now.y, y);
    if (moved) {
        QCOMPARE(pane->item(XPOIPropertyTable::LongitudeRow, 1)->text(),
                 XPOIPropertyTable::CoordinateText(now.longitude));
        if (row == 3)
            QCOMPARE(pane->item(XPOIPropertyTable::LongitudeRow, 1)->text(), QStringLiteral("-118.250000"));
    }
    // An index no place has empties the pane, and nothing there is an edit.
    pane->ShowPlace(7);
    // Drops the signal of the edit above. The emptied pane is then given rows and a cell by hand,
    // so that there is something that could be mistaken for an edit.
    changed.clear();
    pane->setRowCount(6);
    pane->setItem(1, 1, new QTableWidgetItem(QStringLiteral("x")));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(item->Places()->places.first().name, now.name);
}

void TestXPOIItem::renderWithLabelsAndHighlight()
{
    XPOIItem* item = Add();
    ZPOI* places = item->Places();
    places->labelDisplay = ZPOI::LabelAlways;
    // A new collection is slightly transparent, which would mix the marker colours with the
    // background; the pixel checks need them solid.
    places->opacity = 100;
    vtkCamera* camera = m_map->canvas->GetCamera();
    const double cx = camera->GetFocalPoint()[0], cy = camera->GetFocalPoint()[1];
    places->AppendPlace(At(cx - 300, cy + 100, QStringLiteral("Library")));
    places->AppendPlace(At(cx + 200, cy - 150, QStringLiteral("Court House")));
    // This place is inside the view but switched off, so being off is the only reason for it to
    // stay hidden.
    POIRecord off = At(cx, cy - 400, QStringLiteral("Hidden"));
    off.on = false;
    places->AppendPlace(off);
    item->Rebuild(true);
    item->PickPlace(QStringLiteral("1"));
    // Rendering comes before grabbing, since the image is taken from what the window has drawn.
    // The picture is also saved for viewing; the checks work on the image in memory.
    m_map->canvas->GetRenderWindow()->Render();
    const QImage image = m_map->canvas->GrabImage();
    QVERIFY(!image.isNull());
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/places-markers.png"));
    // The red pins, the green labels and the highlight are on the map.
    QVERIFY(CountNear(image, QColor(220, 50, 50), 40) > 20);
    QVERIFY(CountNear(image, QColor(198, 255, 198), 40) > 10);
    QCOMPARE(m_map->canvas->GetMarkerProps()->GetNumberOfItems(), 1);
    QCOMPARE(item->Visual()->GetCollection(3)->GetNumberOfItems(), 1);
    // Rebuild records in each place whether it is drawn, and for the one switched off that must be
    // false.
    QVERIFY(!places->places.at(2).shown);
    // The highlight of a place that is off is not drawn.
    item->PickPlace(QStringLiteral("2"));
    QCOMPARE(m_map->canvas->GetMarkerProps()->GetNumberOfItems(), 0);
    // Its pointer label is yellow; "Never" shows none.
    QVERIFY(item->Visual()->ShowFeatureLabel(QStringLiteral("0")));
    QCOMPARE(m_map->canvas->GetLabelProps()->GetNumberOfItems(), 1);
    // Set without a rebuild: the next request for a label must respect it, report false and take
    // away the label shown before.
    places->labelDisplay = ZPOI::LabelNever;
    QVERIFY(!item->Visual()->ShowFeatureLabel(QStringLiteral("0")));
    QCOMPARE(m_map->canvas->GetLabelProps()->GetNumberOfItems(), 0);

    // The on-map legend: the marker and the name on a white box.
    item->DrawOnMapLegend();
    const QImage legend = places->legend.image;
    // The legend is 20 pixels wide for each unit of its width and always 60 high, so a width of 10
    // would give 200 by 60.
    QCOMPARE(legend.size(), QSize(20 * places->legend.width, 60));
    legend.save(qmxtest::TestOutputDir() + QStringLiteral("/places-legend.png"));
    // A point just inside the left edge is white while the corner pixel is fully transparent, so
    // the box does not fill the image right into its corners.
    QCOMPARE(legend.pixelColor(6, 30), QColor(Qt::white));
    QVERIFY(qAlpha(legend.pixel(0, 0)) == 0);
    // The marker is looked for in the 32 by 32 square at (12, 12) and the black text to the right
    // of it, from x = 56 on, so neither can stand in for the other.
    QVERIFY(CountNear(legend.copy(12, 12, 32, 32), QColor(220, 50, 50), 40) > 50);
    QVERIFY(CountNear(legend.copy(56, 10, 200, 40), QColor(0, 0, 0), 60) > 30);

    item->PropertyTable()->ShowPlace(0);
    item->PropertyTable()->resize(360, 220);
    item->PropertyTable()->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/places-property-pane.png"));
}

QMX_TEST_MAIN_IMPL(TestXPOIItem, MapWindowApplication, true)
#include "tst_xpoiitem.moc"
