// The places dialog on a map window of the test's own, opened by the
// collection's "Manage Places...": its form, the check box hiding a marker,
// a map pick selecting the right row of a sorted table, Pan To and Zoom To
// without a current row, Delete All undone by Cancel and kept by OK, a user
// without the geocoding right, places added on the map while it is open,
// and the add-place dialog.
#include "placesgeocoder.h"
#include "placestable.h"
#include "qmxtest.h"
#include "tests/layers/mapwindow.h"

#include "charts/xtableview.h"
#include "data/xsettings.h"
#include "layers/places/addplacedialog.h"
#include "layers/places/placesdialog.h"
#include "layers/places/placesmodel.h"
#include "layers/places/vpoi.h"
#include "layers/places/xpoifolder.h"
#include "layers/places/xpoiitem.h"
#include "layers/places/zpoi.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xutility_map.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

namespace {
const QString kDatum = QStringLiteral("WGE");

// The map's refresh reaches the tree's layers, as the program's map state
// does it.
class LayerMapState : public XMapState
{
public:
    // Remembers the state it replaces and the destructor restores it, so this object must outlive
    // whatever still relies on its layer refresh.
    LayerMapState() { m_previous = XMapState::Install(this); }
    ~LayerMapState() override { XMapState::Install(m_previous); }
    void UpdateLayerItems() override
    {
        // The current tree may be null, for instance when no map window is up, and the refresh
        // then does nothing.
        if (XObjectList* tree = XTreeState::Current().tree)
            tree->UpdateLayerItems();
    }

private:
    XMapState* m_previous = nullptr;
};

// Looks only at the menu's own actions, not inside submenus, and returns the first whose text
// matches exactly. A null menu gives an empty list and so null, like a text that is not found.
QAction* Find(QMenu* menu, const QString& text)
{
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Writes a separator as "-", so one list comparison checks the entries, their order and where the
// separators stand.
QStringList Texts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Counts the clearly red pixels in a rectangle. The rectangle is clipped to the image first, so a
// marker near the edge cannot lead to reads outside it. The limits are strict: (200, 50, 50)
// counts, (170, 50, 50) does not.
int RedPixels(const QImage& image, const QRect& around)
{
    int n = 0;
    for (int y = std::max(0, around.top()); y <= std::min(image.height() - 1, around.bottom()); ++y)
        for (int x = std::max(0, around.left()); x <= std::min(image.width() - 1, around.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 170 && c.green() < 110 && c.blue() < 110)
                ++n;
        }
    return n;
}
} // namespace

// Every test runs against a fresh window with the same four places, built by init() and torn down
// by cleanup(), so deletions and edits in one test do not reach the next.
class TestPlacesDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void form();
    void uncheckingOnHidesTheMarker();
    void pickSelectsTheRowOfASortedTable();
    void panAndZoomNeedACurrentRow();
    void cancelBringsDeletedPlacesBack_data();
    void cancelBringsDeletedPlacesBack();
    void withoutTheGeocodingRight();
    void placeAddedOnTheMapJoinsTheTable();
    void addPlaceDialog();

private:
    PlacesDialog* Open();
    // The canvas pixel (widget coordinates) of a place.
    QPoint Pixel(const POIRecord& place) const;

    std::unique_ptr<LayerMapState> m_mapState;
    std::unique_ptr<MapWindow> m_map;
    std::unique_ptr<PlacesGeocoder> m_geocoder;
    std::unique_ptr<PlacesTestState> m_places;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    XPOIItem* m_item = nullptr;
};

// Runs once, ahead of the first init(), because init() already looks up the places folder in the
// tree and Open() expects the item to make its dialog.
void TestPlacesDialog::initTestCase()
{
    XPOIFolder::Register();
    PlacesDialog::Register();
    qRegisterMetaType<POIRecord*>();
}

void TestPlacesDialog::init()
{
    // The geocoder, the places state and the map state are in place before the window is built, so
    // nothing the window or its items do at start-up meets another state.
    m_geocoder = std::make_unique<PlacesGeocoder>();
    m_places = std::make_unique<PlacesTestState>();
    m_places->geocoding = true;
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    m_mapState = std::make_unique<LayerMapState>();
    m_map = std::make_unique<MapWindow>();
    QVERIFY(m_map->Shown());
    double x = 0, y = 0;
    // The test point becomes the centre of the view and the origin of the offsets below. The test
    // stops here unless the conversion returns 0, since later pixel checks depend on these
    // coordinates.
    QCOMPARE(XUtility::GeodeticToMap(38.6786, -121.7733, kDatum, x, y, kDatum), 0u);
    m_map->canvas->SetView(x, y, 1000.0);
    // Called after SetView, because the map state has to pick up the scale the canvas has just
    // been given.
    XMapState::Get()->UpdateViewScale();
    auto* folder = qobject_cast<XPOIFolder*>(m_map->tree->Folder(XObjectList::POIFolderRow));
    folder->AddXItem();
    m_item = folder->Collections().last();
    // The list order fixes the place indexes: Mill 0, Bridge 1, Church 2, Alder 3. It is not
    // alphabetical, so a table sorted by name has rows that differ from the indexes.
    const struct { const char* name; double dx, dy; } places[] = {
        {"Mill", -300, 200}, {"Bridge", 250, -150}, {"Church", 0, 300}, {"Alder", -200, -250}};
    for (const auto& p : places) {
        POIRecord place;
        place.name = QString::fromLatin1(p.name);
        place.x = x + p.dx;
        place.y = y + p.dy;
        // The offset is applied in map units and latitude and longitude are derived from the
        // result, so both pairs of coordinates describe the same point.
        XUtility::MapToGeodetic(place.x, place.y, kDatum, place.latitude, place.longitude, kDatum);
        m_item->Places()->AppendPlace(place);
    }
    m_item->Places()->opacity = 100;
    // The places were appended straight to the collection, so the item has to be rebuilt before
    // the map shows markers for them.
    m_item->Rebuild(true);
}

// Tears down in the reverse order of init(). m_item is a plain pointer into the window's tree, so
// it is dropped before the window goes, and the window goes while the map state and the places
// state are still installed.
void TestPlacesDialog::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_item = nullptr;
    m_map.reset();
    m_mapState.reset();
    m_messages.reset();
    m_places.reset();
    m_geocoder.reset();
}

// Opens the dialog the way a user does, through the item's context menu, and then asks the item
// for the window. Returns null if the action is missing, the window is not a PlacesDialog or it is
// not exposed in time, so callers check the result first. The caller does not own the dialog.
PlacesDialog* TestPlacesDialog::Open()
{
    // The action belongs to the menu, so the menu has to stay alive until trigger() has returned.
    std::unique_ptr<QMenu> menu(m_item->MakeContextMenu());
    QAction* manage = Find(menu.get(), QStringLiteral("Manage Places..."));
    if (!manage)
        return nullptr;
    manage->trigger();
    auto* dialog = dynamic_cast<PlacesDialog*>(m_item->PlacesWindow());
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

// Projects the place through the renderer at the depth of the markers, so the result depends on
// the current camera and is valid only until the view changes.
QPoint TestPlacesDialog::Pixel(const POIRecord& place) const
{
    vtkRenderer* renderer = m_map->canvas->GetRenderer();
    renderer->SetWorldPoint(place.x, place.y, m_item->Markers()->Depth(), 1.0);
    renderer->WorldToDisplay();
    double display[3];
    renderer->GetDisplayPoint(display);
    const int* size = m_map->canvas->GetRenderWindow()->GetSize();
    // VTK counts display rows from the bottom, Qt from the top. In a window 600 pixels high,
    // display row 0 becomes 599 and row 599 becomes 0.
    return QPoint(qRound(display[0]), size[1] - 1 - qRound(display[1]));
}

void TestPlacesDialog::form()
{
    PlacesDialog* dialog = Open();
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(834, 580));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Place Collection #1"));
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->pbAdd->isVisible());
    QCOMPARE(dialog->pbAdd->toolTip(), QStringLiteral("Add a place by address."));
    QCOMPARE(dialog->pbMoreActions->toolTip(), QStringLiteral("Save as default settings for new projects."));
    QCOMPARE(Texts(dialog->moreActions),
             (QStringList{"Pan To", "Zoom To", "Import...", "Save...", "-", "Delete All..."}));
    QCOMPARE(dialog->importAction->toolTip(), QStringLiteral("Import places from a text file."));
    QCOMPARE(dialog->deleteAllAction->toolTip(), QStringLiteral("Delete all places"));
    // In a QDialog an auto-default button can be triggered by Enter, which would make finishing a
    // cell edit add, delete or cancel by accident.
    QVERIFY(!dialog->pbAdd->autoDefault() && !dialog->pbDelete->autoDefault() && !dialog->pbCancel->autoDefault());
    // Columns 6 and 7 hold the map coordinates x and y, which the model keeps but the user does
    // not see.
    QVERIFY(dialog->tableView->isColumnHidden(6) && dialog->tableView->isColumnHidden(7));
    QCOMPARE(dialog->tableView->columnWidth(2), 200);
    QCOMPARE(dialog->tableView->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(dialog->tableView->isSortingEnabled());
    // A freshly opened dialog already has a current place, the first one; tests that need none
    // must clear it.
    QCOMPARE(dialog->CurrentPlace(), 0);
    QCOMPARE(dialog->Model()->rowCount(), 4);
    QVERIFY(dialog->Snapshot());
    // Tab order: Add, Delete, OK, Cancel, the table.
    QCOMPARE(dialog->pbAdd->nextInFocusChain(), static_cast<QWidget*>(dialog->pbDelete));
    QCOMPARE(dialog->pbCancel->nextInFocusChain(), static_cast<QWidget*>(dialog->tableView));
    dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/places-dialog.png"));

    // OK keeps the geometry under its group and the item forgets the dialog.
    dialog->move(40, 50);
    // The spy is set up before the click, and the dialog pointer is not used after it, because
    // closing makes the item give the dialog up.
    QSignalSpy closed(dialog, &PlacesDialog::dialogClosed);
    dialog->pbOK->click();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_item->PlacesWindow());
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QVERIFY(settings.contains(WidgetSettingsPath(QStringLiteral("PlacesDialogialogGeometry")) + QStringLiteral("width")));
}

void TestPlacesDialog::uncheckingOnHidesTheMarker()
{
    PlacesDialog* dialog = Open();
    QVERIFY(dialog);
    // A copy, so the position stays at hand however the edit below changes the collection.
    const POIRecord mill = m_item->Places()->places.at(0);
    m_map->canvas->GetRenderWindow()->Render();
    const QPoint at = Pixel(mill);
    // A square of 21 by 21 pixels with the marker's pixel in the middle, reaching 10 pixels to
    // each side.
    const QRect around(at - QPoint(10, 10), QSize(21, 21));
    QVERIFY(RedPixels(m_map->canvas->GrabImage(), around) > 10);
    PlacesModel* model = dialog->Model();
    // The index is one of the source model, where row 0 is place 0, whatever order the table
    // shows.
    QVERIFY(model->setData(model->index(0, PlacesModel::OnColumn), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!m_item->Places()->places.at(0).on);
    QCOMPARE(model->RowStateOf(0), 0);
    // The edit alone does not prove the picture: the window is rendered again so that the grabbed
    // image shows the state after it.
    m_map->canvas->GetRenderWindow()->Render();
    const QImage after = m_map->canvas->GrabImage();
    after.save(qmxtest::TestOutputDir() + QStringLiteral("/places-marker-off.png"));
    // No red pixel at all may be left, where more than 10 of the 441 were red before.
    QCOMPARE(RedPixels(after, around), 0);
    // The other markers stay.
    const QPoint bridge = Pixel(m_item->Places()->places.at(1));
    QVERIFY(RedPixels(after, QRect(bridge - QPoint(10, 10), QSize(21, 21))) > 10);
}

void TestPlacesDialog::pickSelectsTheRowOfASortedTable()
{
    PlacesDialog* dialog = Open();
    QVERIFY(dialog);
    // Sorting moves the rows of the view but not the places, so from here on a row number and a
    // place index are different things.
    dialog->tableView->sortByColumn(PlacesModel::NameColumn, Qt::AscendingOrder);
    // Sorted: Alder, Bridge, Church, Mill. Church is place 2, in row 2;
    // Mill is place 0, in row 3.
    m_item->FeaturePicked(QStringLiteral("0"), -1);
    // CurrentPlace() gives the index in the collection, while currentIndex() belongs to the sorted
    // view. A pick of "0" must therefore give place 0 in row 3.
    QCOMPARE(dialog->CurrentPlace(), 0);
    QCOMPARE(dialog->tableView->currentIndex().row(), 3);
    m_item->FeaturePicked(QStringLiteral("3"), -1);
    QCOMPARE(dialog->CurrentPlace(), 3);
    QCOMPARE(dialog->tableView->currentIndex().row(), 0);
    // A row chosen in the table is the map's pick.
    dialog->tableView->selectRow(1);
    // View row 1 is Bridge, which is also place 1. The id must reach both the map state and the
    // item.
    QCOMPARE(XMapState::Get()->pickedFeatureID, QStringLiteral("1"));
    QCOMPARE(m_item->CurrentId(), QStringLiteral("1"));
}

void TestPlacesDialog::panAndZoomNeedACurrentRow()
{
    PlacesDialog* dialog = Open();
    QVERIFY(dialog);
    vtkCamera* camera = m_map->canvas->GetCamera();
    // Opening made row 0 current, so it has to be cleared for the two actions to run without a
    // place.
    dialog->tableView->setCurrentIndex(QModelIndex());
    QCOMPARE(dialog->CurrentPlace(), -1);
    // The values are copied because GetFocalPoint() returns a pointer into the camera, which would
    // show the new position after a move.
    const double before[2] = {camera->GetFocalPoint()[0], camera->GetFocalPoint()[1]};
    const double scale = camera->GetParallelScale();
    dialog->panToAction->trigger();
    dialog->zoomToAction->trigger();
    QCOMPARE(camera->GetFocalPoint()[0], before[0]);
    QCOMPARE(camera->GetFocalPoint()[1], before[1]);
    QCOMPARE(camera->GetParallelScale(), scale);
    // With a row: Pan To keeps the scale, Zoom To takes the point scale.
    dialog->tableView->selectRow(0);
    const POIRecord place = m_item->Places()->places.at(dialog->CurrentPlace());
    dialog->panToAction->trigger();
    QVERIFY(std::abs(camera->GetFocalPoint()[0] - place.x) < 1e-3);
    // The tolerance is relative to the scale, so the check is equally strict at any zoom.
    QVERIFY(std::abs(camera->GetParallelScale() - scale) < 1e-6 * scale);
    dialog->zoomToAction->trigger();
    QVERIFY(std::abs(camera->GetParallelScale() - XMapState::Get()->PointZoomScale()) < 1e-3);
}

void TestPlacesDialog::cancelBringsDeletedPlacesBack_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("Cancel") << false;
    QTest::newRow("OK") << true;
}

void TestPlacesDialog::cancelBringsDeletedPlacesBack()
{
    QFETCH(bool, ok);
    PlacesDialog* dialog = Open();
    QVERIFY(dialog);
    // The deletion reaches the collection at once, before either button is pressed. Cancel
    // therefore has to restore places, not merely drop a pending change.
    dialog->deleteAllAction->trigger();
    QVERIFY(m_item->Places()->places.isEmpty());
    QCOMPARE(dialog->Model()->rowCount(), 0);
    QSignalSpy closed(dialog, &PlacesDialog::dialogClosed);
    (ok ? dialog->pbOK : dialog->pbCancel)->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(m_item->Places()->places.size(), ok ? 0 : 4);
    // Church at index 2 shows that the places come back in their old order, not just in the right
    // number.
    if (!ok)
        QCOMPARE(m_item->Places()->places.at(2).name, QStringLiteral("Church"));
}

void TestPlacesDialog::withoutTheGeocodingRight()
{
    // Taken away before Open(), so the dialog is built for a user without the right.
    m_places->geocoding = false;
    PlacesDialog* dialog = Open();
    QVERIFY(dialog);
    QVERIFY(!dialog->pbAdd->isVisible());
    PlacesModel* model = dialog->Model();
    QVERIFY(model->setData(model->index(0, PlacesModel::AddressColumn), QStringLiteral("100 Main St Woodland"),
                           Qt::EditRole));
    // Without the right the address is stored as typed, and the empty request list below shows
    // that no lookup was tried.
    QCOMPARE(m_item->Places()->places.at(0).address, QStringLiteral("100 Main St Woodland"));
    QVERIFY(m_geocoder->Requests().isEmpty());
}

void TestPlacesDialog::placeAddedOnTheMapJoinsTheTable()
{
    PlacesDialog* dialog = Open();
    QVERIFY(dialog);
    // The dialog was opened with the right and the place is added without it, so the new place
    // keeps its plain default name.
    m_places->geocoding = false;
    const double x = m_map->canvas->GetCamera()->GetFocalPoint()[0] + 120;
    const double y = m_map->canvas->GetCamera()->GetFocalPoint()[1] + 80;
    QVERIFY(m_item->AddPlaceAt(x, y));
    QCOMPARE(m_item->Places()->places.size(), 5);
    QCOMPARE(dialog->Model()->rowCount(), 5);
    QCOMPARE(dialog->Model()->Place(4).name, QStringLiteral("My Place"));
    // The new place goes to the end, index 4, and becomes the current one.
    QCOMPARE(dialog->CurrentPlace(), 4);
    // A removal on the map leaves the table too.
    m_item->RemoveFeature(QStringLiteral("0"));
    QCOMPARE(m_item->Places()->places.size(), 4);
    QCOMPARE(dialog->Model()->rowCount(), 4);
    // Feature ids are positions in the collection: removing "0" takes Mill away, and Bridge moves
    // from index 1 to 0.
    QCOMPARE(dialog->Model()->Place(0).name, QStringLiteral("Bridge"));
}

// Runs the dialog by itself, with no collection behind it: a record goes in through setData(), the
// lookup happens on OK, and getData() hands the result back.
void TestPlacesDialog::addPlaceDialog()
{
    AddPlaceDialog add;
    add.SetGeocoding(true);
    POIRecord place;
    place.name = QStringLiteral("My Place");
    add.setData(&place);
    add.show();
    QVERIFY(QTest::qWaitForWindowExposed(&add));
    QCOMPARE(add.size(), QSize(418, 217));
    QCOMPARE(add.windowTitle(), QStringLiteral("Add Place"));
    QCOMPARE(add.lePlaceName->text(), QStringLiteral("My Place"));
    QVERIFY(add.buttonOk->isDefault());
    // A blank address keeps OK disabled; a blank name too.
    add.leAddress->setText(QStringLiteral("   "));
    QVERIFY(!add.buttonOk->isEnabled());
    add.leAddress->setText(QStringLiteral("9 Nowhere Rd"));
    QVERIFY(add.buttonOk->isEnabled());
    add.lePlaceName->setText(QStringLiteral(" "));
    QVERIFY(!add.buttonOk->isEnabled());
    add.lePlaceName->setText(QStringLiteral("Hall"));
    add.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/places-add-dialog.png"));
    // A failed lookup keeps the dialog open; a found one closes it.
    add.buttonOk->click();
    QVERIFY(add.isVisible());
    // The result is 0 before anything is accepted as well as after a rejection, so it is the
    // visibility check above that shows the dialog did not close.
    QCOMPARE(add.result(), 0);
    add.leAddress->setText(QStringLiteral("  100 Main   St Woodland"));
    add.buttonOk->click();
    QCOMPARE(add.result(), int(QDialog::Accepted));
    POIRecord got;
    add.getData(&got);
    QCOMPARE(got.name, QStringLiteral("Hall"));
    // The service's spelling of the address replaces the typed one, while the name stays as the
    // user entered it.
    QCOMPARE(got.address, QStringLiteral("100 Main St, Woodland, CA 95695"));
    QCOMPARE(got.latitude, 38.678611);
    double x = 0, y = 0;
    XUtility::GeodeticToMap(got.latitude, got.longitude, kDatum, x, y, kDatum);
    // An exact comparison works because the same conversion is run on the same latitude and
    // longitude.
    QCOMPARE(got.x, x);
    // Leading and repeated blanks are gone from the request and single ones are sent as plus
    // signs.
    QVERIFY(m_geocoder->Requests().last().contains(QLatin1String("100+Main+St+Woodland")));
}

QMX_TEST_MAIN_IMPL(TestPlacesDialog, MapWindowApplication, true)
#include "tst_placesdialog.moc"
