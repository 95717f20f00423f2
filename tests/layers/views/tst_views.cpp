// Saved views in the tree: "View #n" naming, a view of the current map and
// of a polygon, the round trip through a saved document, the menus' rules,
// zooming to a view, the setting pane, and the outline exported as a
// shapefile that GDAL reads back.
#include "qmxtest.h"
#include "tests/layers/mapwindow.h"
#include "tests/layers/views/menutexts.h"

#include "data/xmessagesink.h"
#include "layers/views/xviewfolder.h"
#include "layers/views/xviewitem.h"
#include "layers/views/xviewsettingtable.h"
#include "map/vview.h"
#include "map/zviewdata.h"
#include "store/filemenu.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xslidercontrol.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {
using viewtest::Find;
using viewtest::Texts;

ZPoint2D P(double x, double y)
{
    ZPoint2D p;
    p.x = x;
    p.y = y;
    return p;
}

// A U open to the top: concave, eight corners.
ZPolygon2D UShape()
{
    // The outline is 12000 wide and 10000 high, with a notch 4000 wide and 6000 deep. The first
    // corner is not repeated at the end. A view made from it has 16 vertices, since each edge
    // gains a handle.
    ZPolygon2D u;
    u.vertices = {P(-13300000, 4300000), P(-13288000, 4300000), P(-13288000, 4310000), P(-13292000, 4310000),
                  P(-13292000, 4304000), P(-13296000, 4304000), P(-13296000, 4310000), P(-13300000, 4310000)};
    u.partStarts = {0};
    return u;
}

// GDAL datasets have to be given back through GDALClose, so the owning pointer needs this deleter.
struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

Dataset OpenVector(const QString& path)
{
    // Registering the drivers again on a later call does no harm, and without them no format can
    // be opened.
    GDALAllRegister();
    // Holds null when the file cannot be opened, which ReadRings tests first.
    return Dataset(static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
}

// The rings of a polygon shapefile, each with its closing vertex, and the
// "Name" value of each feature; false when it is not one polygon layer with
// a "Name" text field.
bool ReadRings(const QString& path, QList<QList<ZPoint2D>>* rings, QStringList* names)
{
    // Owns the dataset until the function returns. The layer and its definition belong to the
    // dataset and must not be used after that.
    Dataset dataset = OpenVector(path);
    if (!dataset || dataset->GetLayerCount() != 1)
        return false;
    OGRLayer* layer = dataset->GetLayer(0);
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    const int field = defn->GetFieldIndex("Name");
    if (layer->GetGeomType() != wkbPolygon || defn->GetFieldCount() != 1 || field < 0
        || defn->GetFieldDefn(field)->GetType() != OFTString)
        return false;
    layer->ResetReading();
    // GetNextFeature hands over ownership, so each feature is destroyed at the end of its turn.
    // The geometry belongs to the feature, which is why the points are copied out before then.
    while (OGRFeature* feature = layer->GetNextFeature()) {
        names->append(QString::fromUtf8(feature->GetFieldAsString(field)));
        const OGRPolygon* polygon = feature->GetGeometryRef() ? feature->GetGeometryRef()->toPolygon() : nullptr;
        QList<ZPoint2D> ring;
        // A feature without a geometry or with a hole leaves the ring empty. SameRing then refuses
        // it, because it expects one point more than the part has.
        if (polygon && polygon->getExteriorRing() && polygon->getNumInteriorRings() == 0) {
            const OGRLinearRing* outer = polygon->getExteriorRing();
            for (int i = 0; i < outer->getNumPoints(); ++i)
                ring << P(outer->getX(i), outer->getY(i));
        }
        // Appended even when empty, so that rings and names keep the same length and index.
        rings->append(ring);
        OGRFeature::DestroyFeature(feature);
    }
    return true;
}

// The vertices of one part of a polygon, in order.
QList<ZPoint2D> Part(const ZPolygon2D& polygon, int part)
{
    const int start = polygon.partStarts.at(part);
    // A part ends where the next one starts, and the last one ends with the vertex list. With
    // starts 0 and 16, part 0 is vertices 0 to 15.
    const int end = part + 1 < polygon.partStarts.size() ? polygon.partStarts.at(part + 1) : polygon.vertices.size();
    return polygon.vertices.mid(start, end - start);
}

// A read-back ring holds the part's vertices from its first one, in order
// or (the shapefile keeps outer rings clockwise) reversed, and closes on it.
bool SameRing(const QList<ZPoint2D>& ring, const QList<ZPoint2D>& part)
{
    const int n = part.size();
    if (ring.size() != n + 1)
        return false;
    // Compared exactly, without a tolerance: a shapefile stores coordinates as doubles, so nothing
    // may be lost on the way.
    const auto same = [](const ZPoint2D& a, const ZPoint2D& b) { return a.x == b.x && a.y == b.y; };
    bool forward = true, backward = true;
    // Follows both directions at once, including the closing point at i = n. For three vertices
    // the forward order is 0, 1, 2, 0 and the backward order 0, 2, 1, 0.
    for (int i = 0; i <= n; ++i) {
        forward = forward && same(ring.at(i), part.at(i % n));
        backward = backward && same(ring.at(i), part.at((n - i) % n));
    }
    return forward || backward;
}

// Answers the next file dialog by typing the name, or cancels it.
void AnswerSaveDialog(const QString& path)
{
    // Only arms the answer. It has to be called before the action that opens the dialog, since the
    // test cannot go on while a modal dialog is open.
    qmxtest::WhenShown<QFileDialog>([path](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Also cancels when the name field is not found, so that the dialog does not stay open and
        // hold up the test.
        if (path.isEmpty() || !name) {
            dialog->reject();
            return;
        }
        name->setText(path);
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}
} // namespace

// Each test gets a new map window from init and loses it in cleanup, so no views carry over. Views
// are made through the folder item, with Add or AddViewFromPolygon, and then checked in the tree
// item, its data and the canvas. Messages to the user are collected in m_messages, where a test
// can compare them or require that there are none.
class TestViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void naming();
    void currentView();
    void viewFromPolygon();
    void documentRoundTrip();
    void menus();
    void featureMenu_data();
    void featureMenu();
    void zoomTo();
    void settingPane();
    void hideAndShow();
    void exportReadsBack_data();
    void exportReadsBack();
    void exportFromTheMenu_data();
    void exportFromTheMenu();

private:
    XViewFolder* Folder() const;
    XViewItem* Add();

    std::unique_ptr<MapWindow> m_map;
    // This and the next two point into the map window and are valid only from init until cleanup
    // resets it.
    standin::TreeState* m_state = nullptr;
    XCanvas3D* m_canvas = nullptr;
    XObjectList* m_tree = nullptr;
    QStringList m_messages;
};

void TestViews::initTestCase()
{
    // Comes before the first map window is made; init then checks that the tree really has the
    // view folder.
    XViewFolder::Register();
    // Installed once for all tests, which is why init has to empty the list before each of them.
    XMessageSink::SetHandler([this](XMessageSink::Kind, const QString&, const QString& text) { m_messages << text; });
}

void TestViews::init()
{
    m_messages.clear();
    m_map = std::make_unique<MapWindow>();
    QVERIFY(m_map->Shown());
    m_canvas = m_map->canvas;
    m_tree = m_map->tree;
    m_state = &m_map->state;
    // Gives each test the same known map section. The scale is updated afterwards so that the map
    // state, whose bounds currentView compares with, follows the new camera.
    m_canvas->SetView(-13300000.0, 4300000.0, 20000.0);
    XMapState::Get()->UpdateViewScale();
    QVERIFY(Folder());
}

void TestViews::cleanup()
{
    // A test that fails early can leave a dialog answer armed; without this it would go to a
    // dialog of the next test.
    qmxtest::DisarmWhenShown();
    m_map.reset();
}

XViewFolder* TestViews::Folder() const
{
    return qobject_cast<XViewFolder*>(m_tree->Folder(XObjectList::ViewFolderRow));
}

// Relies on the folder putting a new view at the end of its children.
XViewItem* TestViews::Add()
{
    Folder()->AddXItem();
    return qobject_cast<XViewItem*>(Folder()->Children().last());
}

void TestViews::naming()
{
    QCOMPARE(Add()->ViewData()->name, QStringLiteral("View #0"));
    QCOMPARE(Add()->ViewData()->name, QStringLiteral("View #1"));
    QCOMPARE(Add()->ViewData()->name, QStringLiteral("View #2"));
    // View #0 and View #2 left: View #2 is taken, so View #3.
    delete Folder()->Children().at(1);
    // The name View #1 has become free but is not given out again.
    XViewItem* next = Add();
    QCOMPARE(next->ViewData()->name, QStringLiteral("View #3"));
    QCOMPARE(next->text(0), QStringLiteral("View #3"));
    QCOMPARE(next->TypeId(), 115);
    QCOMPARE(Folder()->TypeId(), 3016);
}

void TestViews::currentView()
{
    XViewItem* item = Add();
    QVERIFY(item->IsValid());
    ZViewData* view = item->ViewData();
    // Four corners and a handle on each of the four edges. Corners have even indexes and handles
    // odd ones.
    QCOMPARE(view->polygon.vertices.size(), 8);
    QVERIFY(view->switchedOn);
    QVERIFY(view->addedToMap);
    QVERIFY(item->IsChecked());
    QVERIFY(Folder()->IsChecked());
    QVERIFY(Folder()->isExpanded());
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(m_tree->currentItem(), static_cast<QTreeWidgetItem*>(item));
    QCOMPARE(item->ObjectId(), view->guid);
    // The outline is the first prop of the collection; the handles are the second, as settingPane
    // uses them.
    vtkProp* outline = vtkProp::SafeDownCast(item->Visual()->GetCollection(0)->GetItemAsObject(0));
    QVERIFY(m_canvas->GetRenderer()->HasViewProp(outline));
    m_canvas->GrabImage().save(qmxtest::TestOutputDir() + QStringLiteral("/view-current.png"));
    // The view is the shown map reduced by a tenth.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    XMapState::Get()->GetViewBounds(x0, y0, x1, y1, false);
    // If the map shows a width of 110, the view is 100 wide; a difference of one percent is
    // allowed.
    QVERIFY(std::fabs(view->viewRect.width() * 1.1 - (x1 - x0)) < 0.01 * (x1 - x0));
}

void TestViews::viewFromPolygon()
{
    ZPolygon2D triangle;
    triangle.vertices = {P(-13300000, 4300000), P(-13290000, 4300000), P(-13295000, 4310000)};
    triangle.partStarts = {0};
    XViewItem* item = Folder()->AddViewFromPolygon(triangle);
    QVERIFY(item);
    // Three corners and three edge handles.
    QCOMPARE(item->ViewData()->polygon.vertices.size(), 6);
    // The y of the rectangle is the upper edge and the height counts downwards, against the usual
    // sense of QRectF. The rectangle covers 4300000 to 4310000.
    QCOMPARE(item->ViewData()->viewRect, QRectF(-13300000, 4310000, 10000, 10000));
    QCOMPARE(m_tree->currentItem(), static_cast<QTreeWidgetItem*>(item));
}

void TestViews::documentRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("views.quill"));
    XViewItem* first = Add();
    // The two views are made to differ in parts, colour and checked state, so that mixed-up or
    // lost values show in the texts compared below.
    first->ViewData()->AppendCurrentView();
    first->ViewData()->polygonColor = QColor(0, 128, 255);
    XViewItem* second = Add();
    second->setCheckState(0, Qt::Unchecked);
    QVERIFY(!second->ViewData()->addedToMap);
    QStringList written;
    for (XItem* c : Folder()->Children()) {
        ZViewData* d = qobject_cast<XViewItem*>(c)->ViewData();
        written << QStringLiteral("%1/%2/%3/%4").arg(d->name).arg(d->polygon.vertices.size()).arg(d->switchedOn).arg(d->polygonColor.name());
    }
    {
        FileMenu menu;
        menu.SetTree(m_tree);
        QCOMPARE(menu.WriteDocument(path), 0);
        // The folder must be empty before the file is opened, or the views compared below could be
        // the old ones.
        menu.ClearDocument();
        QCOMPARE(Folder()->childCount(), 0);
        menu.OpenDocument(path);
    }
    QStringList read;
    for (XItem* c : Folder()->Children()) {
        auto* item = qobject_cast<XViewItem*>(c);
        ZViewData* d = item->ViewData();
        read << QStringLiteral("%1/%2/%3/%4").arg(d->name).arg(d->polygon.vertices.size()).arg(d->switchedOn).arg(d->polygonColor.name());
        QCOMPARE(item->IsChecked(), d->switchedOn);
        QCOMPARE(item->text(0), d->name);
    }
    // Sorted on both sides, so the test does not depend on the order in which the views come back.
    std::sort(written.begin(), written.end());
    std::sort(read.begin(), read.end());
    QCOMPARE(read, written);
    QVERIFY(m_messages.isEmpty());
}

void TestViews::menus()
{
    std::unique_ptr<QMenu> empty(Folder()->MakeContextMenu());
    QCOMPARE(Texts(empty.get()), QStringList{"Add Current View..."});
    XViewItem* first = Add();
    Add();
    std::unique_ptr<QMenu> folderMenu(Folder()->MakeContextMenu());
    QCOMPARE(Texts(folderMenu.get()),
             (QStringList{"Add Current View...", "-", "Show All Items", "Hide All Items", "-", "Remove All Items"}));
    // The first of two views can only move down, so the menu has no entry for moving up.
    std::unique_ptr<QMenu> itemMenu(first->MakeContextMenu());
    QCOMPARE(Texts(itemMenu.get()), (QStringList{"Zoom to", "-", "Append Current View", "Export to Shapefile", "-",
                                                 "Remove Item", "-", "Move Down"}));
    // The pictures this library brings.
    for (const char* entry : {"Zoom to", "Export to Shapefile"}) {
        QAction* action = Find(itemMenu.get(), QLatin1String(entry));
        // The icon must yield a picture as well as exist: an icon whose resource is not found
        // gives a null pixmap.
        QVERIFY2(action && !action->icon().pixmap(16, 16).isNull(), entry);
    }
    ZPolygon2D square;
    square.vertices = {P(-13300000, 4300000), P(-13290000, 4300000), P(-13290000, 4310000), P(-13300000, 4310000)};
    square.partStarts = {0};
    // Vertex 0 is a corner of a square, which has one corner to spare, so the menu offers to
    // remove it.
    std::unique_ptr<QMenu> featureMenu(Folder()->AddViewFromPolygon(square)->MakeFeatureMenu(QStringLiteral("0")));
    QAction* remove = Find(featureMenu.get(), QStringLiteral("Remove vertex"));
    QVERIFY(remove && !remove->icon().pixmap(16, 16).isNull());
}

// The ids are indexes into the vertex list with the handles included, so 2 is a corner and 3 a
// handle. A corner can be removed while at least three are left, and a part while there is another
// one. The blank id gets no entries although the shape has two parts.
void TestViews::featureMenu_data()
{
    QTest::addColumn<int>("corners");
    QTest::addColumn<bool>("twoParts");
    QTest::addColumn<QString>("vertex");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("rectangle, a corner") << 4 << false << "2" << QStringList{"Remove vertex"};
    QTest::newRow("rectangle, an edge handle") << 4 << false << "3" << QStringList{};
    QTest::newRow("triangle, a corner") << 3 << false << "0" << QStringList{};
    QTest::newRow("two parts, a handle") << 4 << true << "1" << QStringList{"-", "Remove polygon"};
    QTest::newRow("blank id") << 4 << true << "  " << QStringList{};
}

void TestViews::featureMenu()
{
    QFETCH(int, corners);
    QFETCH(bool, twoParts);
    QFETCH(QString, vertex);
    QFETCH(QStringList, entries);
    ZPolygon2D shape;
    const double s = 10000.0;
    // Spreads the corners evenly on a circle with a radius of 10000 around the point; four of them
    // make a square standing on its tip.
    for (int i = 0; i < corners; ++i)
        shape.vertices << P(-13300000 + s * std::cos(i * 6.283 / corners), 4300000 + s * std::sin(i * 6.283 / corners));
    shape.partStarts = {0};
    if (twoParts) {
        // Must be taken before the triangle is added. It counts corners only, since the handles
        // come in when the view is made.
        shape.partStarts << shape.vertices.size();
        shape.vertices << P(-13200000, 4300000) << P(-13190000, 4300000) << P(-13195000, 4310000);
    }
    XViewItem* item = Folder()->AddViewFromPolygon(shape);
    std::unique_ptr<QMenu> menu(item->MakeFeatureMenu(vertex));
    QCOMPARE(Texts(menu.get()), entries);
    // The picked vertex is checked only when the menu has entries; the blank id has no number to
    // compare with.
    if (!entries.isEmpty())
        QCOMPARE(item->PickedVertex(), vertex.toInt());
    if (entries == QStringList{"Remove vertex"}) {
        menu->actions().first()->trigger();
        // Of the four corners three are left, and with their handles that makes six vertices.
        QCOMPARE(item->ViewData()->polygon.vertices.size(), 6);
    }
    if (entries.contains("Remove polygon")) {
        // Vertex 1 belongs to the first part, the one with four corners. What stays is the
        // triangle: one part with six vertices.
        menu->actions().last()->trigger();
        QCOMPARE(item->ViewData()->polygon.partStarts.size(), 1);
        QCOMPARE(item->ViewData()->polygon.vertices.size(), 6);
    }
}

void TestViews::zoomTo()
{
    XViewItem* item = Add();
    ZViewData* view = item->ViewData();
    // Rectangle and scale are copied first. The map is then moved far away, so that the checks can
    // pass only if ZoomTo brings it back.
    const QRectF rect = view->viewRect;
    const double scale = view->parallelScale;
    m_canvas->SetView(0.0, 0.0, 1.0e6);
    item->ZoomTo();
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    QVERIFY(std::fabs(focal[0] - (rect.x() + rect.width() / 2)) < 1.0);
    // Half the height is subtracted because the y of a view rectangle is its upper edge.
    QVERIFY(std::fabs(focal[1] - (rect.y() - rect.height() / 2)) < 1.0);
    QVERIFY(std::fabs(m_canvas->GetCamera()->GetParallelScale() - scale) < 1e-6);
}

void TestViews::settingPane()
{
    XViewItem* item = Add();
    auto* pane = qobject_cast<XViewSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QStringList labels;
    for (int r = 0; r < pane->rowCount(); ++r)
        labels << pane->item(r, 0)->text();
    // The rows are addressed by number below: 1 is the name, 2 the opacity and 4 the vertices. A
    // new row in between shifts them.
    QCOMPARE(labels, (QStringList{"General", "Name", "Opacity", "Polygon Color", "Show Vertices"}));

    // Opacity reaches the outline and the handles at once, without a rebuild.
    vtkPropCollection* props = item->Visual()->GetCollection(0);
    auto* outline = vtkActor::SafeDownCast(props->GetItemAsObject(0));
    auto* handles = vtkActor::SafeDownCast(props->GetItemAsObject(1));
    pane->OpacitySlider()->setValue(30);
    // The signal is sent by hand with the row and column of the opacity cell, so that the pane
    // takes over the value the slider was just given.
    emit pane->OpacitySlider()->cellChanged(2, 1);
    QCOMPARE(item->ViewData()->opacity, 30.0);
    // The same object as before, so the actor was changed and not replaced. The 30 of the slider
    // is a percentage and becomes 0.3 in VTK.
    QCOMPARE(props->GetItemAsObject(0), static_cast<vtkObject*>(outline));
    QCOMPARE(outline->GetProperty()->GetOpacity(), 0.3);
    QCOMPARE(handles->GetProperty()->GetOpacity(), 0.3);

    pane->item(4, 1)->setData(Qt::EditRole, 0);
    QCOMPARE(item->ViewData()->showVertices, 0);
    // Without the handles the outline is the only prop left.
    QCOMPARE(item->Visual()->GetCollection(0)->GetNumberOfItems(), 1);

    // Blanks at the ends are dropped and those inside reduced to one.
    pane->item(1, 1)->setText(QStringLiteral(" Kern   fan "));
    QCOMPARE(item->text(0), QStringLiteral("Kern fan"));
    // A name of blanks alone is refused: the user gets the message, the cell goes back to the last
    // good name and the data keeps it too.
    pane->item(1, 1)->setText(QStringLiteral("  "));
    QCOMPARE(m_messages, QStringList{"The name of the object may not be blank.\n\n"});
    QCOMPARE(pane->item(1, 1)->text(), QStringLiteral("Kern fan"));
    QCOMPARE(item->ViewData()->name, QStringLiteral("Kern fan"));
}

void TestViews::hideAndShow()
{
    XViewItem* item = Add();
    vtkProp* outline = vtkProp::SafeDownCast(item->Visual()->GetCollection(0)->GetItemAsObject(0));
    item->setCheckState(0, Qt::Unchecked);
    QVERIFY(!item->ViewData()->addedToMap);
    QVERIFY(!m_canvas->GetRenderer()->HasViewProp(outline));
    item->setCheckState(0, Qt::Checked);
    QVERIFY(item->ViewData()->addedToMap);
    // Looked up again instead of reusing the pointer from above, since showing the view may have
    // built new props.
    outline = vtkProp::SafeDownCast(item->Visual()->GetCollection(0)->GetItemAsObject(0));
    QVERIFY(m_canvas->GetRenderer()->HasViewProp(outline));
    // The folder's states are remembered for the document.
    Folder()->setExpanded(false);
    // Folding the folder has to clear the flag in the tree state at once, without waiting for a
    // save.
    QVERIFY(!m_state->ExpandedFlag(XTreeState::ViewFolderFlag));
}

void TestViews::exportReadsBack_data()
{
    QTest::addColumn<bool>("appended");
    QTest::addColumn<bool>("dragged");
    QTest::newRow("a concave outline") << false << false;
    // An edge handle dragged off the line: nine corners, eighteen vertices.
    QTest::newRow("a concave outline, reshaped") << false << true;
    QTest::newRow("a concave outline and the current view") << true << false;
}

void TestViews::exportReadsBack()
{
    QFETCH(bool, appended);
    QFETCH(bool, dragged);
    XViewItem* item = Folder()->AddViewFromPolygon(UShape());
    QVERIFY(item);
    ZViewData* view = item->ViewData();
    if (dragged) {
        // Vertex 1 is the handle halfway along the bottom edge, between x -13300000 and -13288000.
        // Once it has become a corner it has a new handle on either side, so it is vertex 2 when
        // it is moved, here 1000 down from the edge. Nine corners with nine handles make 18.
        QVERIFY(item->ViewVisual()->VertexClicked(1, nullptr));
        const double to[2] = {-13294000, 4299000};
        item->ViewVisual()->MoveVertex(2, to);
        QCOMPARE(view->polygon.vertices.size(), 18);
    }
    if (appended)
        item->appendCurrentView();
    QTemporaryDir dir;
    // The blank in the file name is meant: the export has to cope with it.
    const QString path = dir.filePath(QStringLiteral("u view.shp"));
    QVERIFY(item->ExportToShapefile(path));
    QList<QList<ZPoint2D>> rings;
    QStringList names;
    QVERIFY(ReadRings(path, &rings, &names));
    // One feature per part, every vertex written: corners and handles.
    QCOMPARE(rings.size(), view->polygon.partStarts.size());
    // The sizes are compared before the loop, because it uses the ring index to find the part in
    // the view.
    QCOMPARE(names.size(), rings.size());
    for (const QString& name : names)
        QCOMPARE(name, QStringLiteral("polygon"));
    for (int part = 0; part < rings.size(); ++part) {
        const QList<ZPoint2D> vertices = Part(view->polygon, part);
        QVERIFY2(SameRing(rings.at(part), vertices), qPrintable(QStringLiteral("part %1: %2 points, %3 vertices")
                                                                   .arg(part)
                                                                   .arg(rings.at(part).size())
                                                                   .arg(vertices.size())));
    }
    // One point more than the vertices of the first part: 16 + 1, or 18 + 1 after the drag. An
    // appended view adds a part of its own and leaves this one as it is.
    QCOMPARE(rings.first().size(), dragged ? 19 : 17);
    QVERIFY(m_messages.isEmpty());
}

void TestViews::exportFromTheMenu_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("a name chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestViews::exportFromTheMenu()
{
    QFETCH(bool, chosen);
    XViewItem* item = Folder()->AddViewFromPolygon(UShape());
    QVERIFY(item);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.shp"));
    // Has to stand before the trigger, which opens the dialog. An empty path makes the helper
    // cancel.
    AnswerSaveDialog(chosen ? path : QString());
    std::unique_ptr<QMenu> menu(item->MakeContextMenu());
    QAction* action = Find(menu.get(), QStringLiteral("Export to Shapefile"));
    QVERIFY(action);
    action->trigger();
    // Makes sure the temporary folder is not the working directory, because Windows does not
    // remove a folder that is in use as one.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QCOMPARE(QFile::exists(path), chosen);
    // A shapefile consists of several files, so after a cancel the whole folder must be empty, not
    // just the .shp missing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).isEmpty(), !chosen);
    if (chosen) {
        QList<QList<ZPoint2D>> rings;
        QStringList names;
        QVERIFY(ReadRings(path, &rings, &names));
        QCOMPARE(rings.size(), 1);
        // The outline has a single part, so the whole vertex list can be compared without Part.
        QVERIFY(SameRing(rings.first(), item->ViewData()->polygon.vertices));
    }
    QVERIFY(m_messages.isEmpty());
}

QMX_TEST_MAIN_IMPL(TestViews, MapWindowApplication, true)
#include "tst_views.moc"
