// The shapefile layers' journey: the project's default shapefiles drawn
// when the demo user signs in (the boundary's outline, the streams and
// canals, the monitoring points), the filled management areas ticked in the
// selection dialog that the Shapefiles folder's "Add/Remove..." opens, a
// shapefile of the user's own imported from disk through "Import...", and
// the document saved and reopened with every layer drawn again, the
// imported one from the document alone once its files are gone.
#include "journey.h"

#include "layers/common/xshapefileselectiondialog.h"
#include "layers/shapefiles/xshapefolder.h"
#include "layers/shapefiles/shapesymboldialog.h"
#include "layers/shapefiles/xshapeitem.h"
#include "layers/shapefiles/xshapesettingtable.h"
#include "layers/shapefiles/xshapesymbolchecklistitem.h"
#include "layers/shapefiles/zsymboldata.h"
#include "charts/xcolorpushbutton2.h"
#include "tree/xsettingdockwindow.h"
#include "layers/shapefiles/zshapedata.h"
#include "map/xcanvas3d.h"
#include "qmxtest.h"
#include "tests/layers/shapefiles/ogrshapes.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xtreestate.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>


#include <vtkCamera.h>

#include <cmath>
#include <memory>

using namespace journey;

namespace {
const QString kBoundary = QStringLiteral("Sacramento Valley boundary");
const QString kAreas = QStringLiteral("Sacramento Valley management areas");
const QString kImported = QStringLiteral("my recharge site");

// The colour at an interactor pixel (origin bottom left) of a grab.
QColor At(const QImage& image, const QPoint& pixel)
{
    const QPoint at(pixel.x(), image.height() - 1 - pixel.y());
    return image.rect().contains(at) ? image.pixelColor(at) : QColor();
}

// World Mercator (the map's projection) back to longitude and latitude in
// degrees, on the WGS 84 ellipsoid.
void MercatorToDegrees(double x, double y, double* longitude, double* latitude)
{
    const double a = 6378137.0, f = 1 / 298.257223563, e = std::sqrt(f * (2 - f));
    const double t = std::exp(-y / a);
    double phi = M_PI / 2 - 2 * std::atan(t);
    for (int i = 0; i < 20; ++i) {
        const double s = e * std::sin(phi);
        phi = M_PI / 2 - 2 * std::atan(t * std::pow((1 - s) / (1 + s), e / 2));
    }
    *longitude = x / a * 180 / M_PI;
    *latitude = phi * 180 / M_PI;
}

// Whether some pixel within two of the given one passes the test.
bool NearPixel(const QImage& image, const QPoint& pixel, const std::function<bool(const QColor&)>& test)
{
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (test(At(image, pixel + QPoint(dx, dy))))
                return true;
    return false;
}
} // namespace

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void defaultShapefilesAreDrawn();
    void filledAreasTickedInTheSelectionDialog();
    void layerSetToUniqueValuesAndAClassSwitchedOff();
    void shapefileImportedFromDisk();
    void shapefilesReopen();

private:
    XShapeFolder* Folder() const;
    QStringList LayerNames() const;
    XShapeItem* Layer(const QString& name) const;
    // The map pixel of a layer's point (map coordinates) at its depth.
    bool LayerPixel(XShapeItem* layer, double x, double y, QPoint* pixel) const;
    // The pixels of the map that change when the layer is switched off in
    // the tree (and on again), every pixel counted: a line is a few pixels
    // wide.
    int DrawnPixels(XShapeItem* layer) const;

    std::unique_ptr<Program> m_program;
    QString m_document;
    QString m_local;
    QStringList m_defaults;
};

void TestJourney::initTestCase()
{
    m_program = std::make_unique<Program>(QStringLiteral("journeyshapefiles"));
    QString failure;
    QVERIFY2(m_program->StartService(&failure), qPrintable(failure));
    QVERIFY2(m_program->Start(kDemoUser, kDemoPassword, QString(), &failure), qPrintable(failure));
    m_document = m_program->HomeFile(QStringLiteral("journeyshapefiles.quill"));
    m_local = m_program->HomeFile(QStringLiteral("recharge"));
    m_defaults = QStringList{kBoundary, QStringLiteral("Sacramento Valley streams"),
                             QStringLiteral("Sacramento Valley canals"),
                             QStringLiteral("Sacramento Valley monitoring points")};
}

void TestJourney::cleanupTestCase()
{
    m_program.reset();
}

void TestJourney::cleanup()
{
    qmxtest::DisarmWhenShown();
}

XShapeFolder* TestJourney::Folder() const
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XShapeFolder*>(tree->Folder(XObjectList::ShapeFolderRow)) : nullptr;
}

QStringList TestJourney::LayerNames() const
{
    QStringList names;
    if (XShapeFolder* folder = Folder())
        for (XShapeItem* layer : folder->Layers())
            names << layer->text(0);
    return names;
}

XShapeItem* TestJourney::Layer(const QString& name) const
{
    if (XShapeFolder* folder = Folder())
        for (XShapeItem* layer : folder->Layers())
            if (layer->text(0) == name)
                return layer;
    return nullptr;
}

bool TestJourney::LayerPixel(XShapeItem* layer, double x, double y, QPoint* pixel) const
{
    return m_program->MapPixel(x, y, -20.0 * layer->Shapes()->layer, pixel);
}

int TestJourney::DrawnPixels(XShapeItem* layer) const
{
    if (!layer)
        return 0;
    const QImage on = m_program->Canvas()->GrabImage();
    layer->SetChecked(false, true);
    const QImage off = m_program->Canvas()->GrabImage();
    layer->SetChecked(true, true);
    int changed = 0;
    for (int y = 0; y < on.height() && y < off.height(); ++y)
        for (int x = 0; x < on.width() && x < off.width(); ++x)
            changed += on.pixel(x, y) != off.pixel(x, y) ? 1 : 0;
    return changed;
}

void TestJourney::defaultShapefilesAreDrawn()
{
    QTRY_COMPARE_WITH_TIMEOUT(LayerNames(), m_defaults, 30000);
    QVERIFY(Folder()->IsChecked());
    QVERIFY(Folder()->isExpanded());
    QVERIFY2(m_program->messages->Texts().isEmpty(), qPrintable(m_program->messages->Texts().join('\n')));
    // As the user first sees the map, before anything is switched: the
    // boundary's red outline halfway up its left side.
    XShapeItem* boundary = Layer(kBoundary);
    const ShpPolyLine* ring = boundary->Shapes()->shapes.front().PolyLine();
    QVERIFY(ring && ring->points.size() > 2);
    const double midX = (ring->points[0].x + ring->points[1].x) / 2, midY = (ring->points[0].y + ring->points[1].y) / 2;
    const auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    QPoint pixel;
    QVERIFY(LayerPixel(boundary, midX, midY, &pixel));
    QTRY_VERIFY2_WITH_TIMEOUT(NearPixel(m_program->Canvas()->GrabImage(), pixel, red),
                              qPrintable(At(m_program->Canvas()->GrabImage(), pixel).name()), 10000);
    for (const QString& name : qAsConst(m_defaults)) {
        XShapeItem* layer = Layer(name);
        QVERIFY(layer->IsChecked());
        // The first layers may still be on their way to the canvas.
        QTRY_VERIFY2_WITH_TIMEOUT(DrawnPixels(layer) > 20, qPrintable(name + QStringLiteral(" draws nothing")),
                                  10000);
    }
    // And still after each was switched off and on again.
    QVERIFY(LayerPixel(boundary, midX, midY, &pixel));
    const QImage image = m_program->Canvas()->GrabImage();
    QVERIFY2(NearPixel(image, pixel, red), qPrintable(At(image, pixel).name()));
    m_program->Shot(QStringLiteral("default_shapefiles"));
}

void TestJourney::filledAreasTickedInTheSelectionDialog()
{
    bool ticked = false;
    QString title;
    qmxtest::WhenShown<XShapefileSelectionDialog>([&ticked, &title](XShapefileSelectionDialog* dialog) {
        title = dialog->windowTitle();
        XPropertyTableWidget* table = dialog->Table();
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem* name = table->item(row, 2);
            QTableWidgetItem* box = table->item(row, 1);
            if (name && box && name->text() == kAreas) {
                box->setCheckState(Qt::Checked);
                ticked = true;
            }
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
                button->click();
    });
    const QImage before = m_program->Canvas()->GrabImage();
    QVERIFY2(m_program->TreeMenu(Folder(), {QStringLiteral("Add/Remove...")}), qPrintable(m_program->why));
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 20000);
    QCOMPARE(title, QStringLiteral("Shapefiles"));
    QTRY_COMPARE_WITH_TIMEOUT(LayerNames(), QStringList(m_defaults) << kAreas, 30000);
    XShapeItem* areas = Layer(kAreas);
    QVERIFY(areas->IsChecked());
    // Inside the first area, between two streams: the fill's green over
    // what was there before.
    const ShpPolyLine* ring = areas->Shapes()->shapes.front().PolyLine();
    QVERIFY(ring);
    const double x = ring->box.xmin + 0.125 * (ring->box.xmax - ring->box.xmin);
    const double y = ring->box.ymin + 0.28 * (ring->box.ymax - ring->box.ymin);
    QPoint pixel;
    QVERIFY(LayerPixel(areas, x, y, &pixel));
    const QImage after = m_program->Canvas()->GrabImage();
    const QColor was = At(before, pixel), is = At(after, pixel);
    QVERIFY2(is != was && is.green() > is.red() + 40 && is.green() > is.blue() + 40,
             qPrintable(was.name() + QStringLiteral(" -> ") + is.name()));
    QVERIFY(DrawnPixels(areas) > 10000);
    m_program->Shot(QStringLiteral("management_areas"));
}

void TestJourney::layerSetToUniqueValuesAndAClassSwitchedOff()
{
    XShapeItem* areas = Layer(kAreas);
    QVERIFY(areas);
    // The layer made current by a click on its entry: its setting pane.
    XObjectList* tree = XTreeState::Current().tree;
    tree->scrollToItem(areas);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(areas).center());
    auto* pane = qobject_cast<XShapeSettingTable*>(XTreeState::Current().settingDock->ShownWidget());
    QVERIFY2(pane, "the settings dock shows no shapefile pane");
    QVERIFY(pane == areas->SettingPane());
    // "Colors" opens the symbology dialog: unique values of the areas' names.
    QString field;
    int rows = -1;
    qmxtest::WhenShown<ShapeSymbolDialog>([&field, &rows](ShapeSymbolDialog* dialog) {
        dialog->Show->setCurrentIndex(1);
        emit dialog->Show->activated(1);
        const int name = dialog->valueFieldComboBox->findText(QStringLiteral("name"), Qt::MatchFixedString);
        field = dialog->valueFieldComboBox->itemText(name);
        dialog->valueFieldComboBox->setCurrentIndex(name);
        emit dialog->valueFieldComboBox->activated(name);
        rows = dialog->pTableWidget1->rowCount();
        dialog->buttonOk->click();
    });
    QPushButton* dots = pane->ColorButton()->findChild<QPushButton*>();
    QVERIFY(dots);
    pane->scrollToItem(pane->item(XShapeSettingTable::ColorsRow, 0));
    dots->click();
    QTRY_COMPARE_WITH_TIMEOUT(rows, 3, 20000);
    QVERIFY2(!field.isEmpty(), "the layer has no name field");
    QCOMPARE(areas->Shapes()->symbology->mode, int(ZSymbolData::UniqueValues));
    QCOMPARE(areas->childCount(), 3);
    // The second area's entry switched off in the tree: its fill goes, the
    // first area's stays.
    auto* second = dynamic_cast<XShapeSymbolCheckListItem*>(areas->child(1));
    QVERIFY(second);
    QCOMPARE(second->text(0), QStringLiteral("Area B"));
    const auto inside = [this, areas](int record, QPoint* pixel) {
        const ShpPolyLine* ring = areas->Shapes()->shapes[size_t(record)].PolyLine();
        const double x = ring->box.xmin + 0.125 * (ring->box.xmax - ring->box.xmin);
        const double y = ring->box.ymin + 0.28 * (ring->box.ymax - ring->box.ymin);
        return LayerPixel(areas, x, y, pixel);
    };
    QPoint first, middle;
    QVERIFY(inside(0, &first) && inside(1, &middle));
    const QImage before = m_program->Canvas()->GrabImage();
    tree->scrollToItem(second);
    second->setCheckState(0, Qt::Unchecked);
    QTRY_VERIFY_WITH_TIMEOUT(areas->Shapes()->symbology->uniqueShown.value(1) == 0, 10000);
    const QImage after = m_program->Canvas()->GrabImage();
    QVERIFY2(At(after, middle) != At(before, middle), qPrintable(At(after, middle).name()));
    QCOMPARE(At(after, first), At(before, first));
    m_program->Shot(QStringLiteral("unique_values_one_off"));
}

void TestJourney::shapefileImportedFromDisk()
{
    // A square a twentieth of the view wide at the view's centre, in
    // longitude and latitude with its ".prj".
    vtkCamera* camera = m_program->Canvas()->GetCamera();
    const double* focal = camera->GetFocalPoint();
    const double half = camera->GetParallelScale() / 20;
    QStringList corners;
    const double xs[] = {-1, -1, 1, 1, -1}, ys[] = {-1, 1, 1, -1, -1};
    for (int i = 0; i < 5; ++i) {
        double longitude = 0, latitude = 0;
        MercatorToDegrees(focal[0] + xs[i] * half, focal[1] + ys[i] * half, &longitude, &latitude);
        corners << QStringLiteral("%1 %2").arg(longitude, 0, 'f', 8).arg(latitude, 0, 'f', 8);
    }
    QVERIFY(QDir().mkpath(m_local));
    const QString path = m_local + QLatin1Char('/') + kImported + QStringLiteral(".shp");
    QVERIFY(ogrshapes::Write(path, wkbPolygon, {QStringLiteral("POLYGON((%1))").arg(corners.join(','))}, true));
    QFile prj(m_local + QLatin1Char('/') + kImported + QStringLiteral(".prj"));
    QVERIFY(prj.open(QIODevice::WriteOnly));
    prj.write("GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
              "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
    prj.close();

    qmxtest::AnswerFileDialog(path);
    QVERIFY2(m_program->TreeMenu(Folder(), {QStringLiteral("Import...")}), qPrintable(m_program->why));
    QTRY_VERIFY_WITH_TIMEOUT(Layer(kImported), 20000);
    QVERIFY2(m_program->messages->Texts().isEmpty(), qPrintable(m_program->messages->Texts().join('\n')));
    XShapeItem* imported = Layer(kImported);
    QVERIFY(imported->IsChecked());
    QCOMPARE(XTreeState::Current().tree->currentItem(), static_cast<QTreeWidgetItem*>(imported));
    // The local layer's yellow square at the centre of the map.
    QPoint pixel;
    QVERIFY(LayerPixel(imported, focal[0], focal[1], &pixel));
    const QImage image = m_program->Canvas()->GrabImage();
    QVERIFY2(NearPixel(image, pixel,
                       [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; }),
             qPrintable(At(image, pixel).name()));
    QVERIFY(DrawnPixels(imported) > 100);
    m_program->Shot(QStringLiteral("imported_shapefile"));
}

void TestJourney::shapefilesReopen()
{
    const QStringList names = LayerNames();
    QVERIFY2(m_program->SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(m_program->why));
    QTRY_COMPARE_WITH_TIMEOUT(LayerNames(), names, 30000);
    for (const QString& name : names) {
        XShapeItem* layer = Layer(name);
        QVERIFY2(layer->IsChecked(), qPrintable(name));
        // The first layers may still be on their way to the canvas.
        QTRY_VERIFY2_WITH_TIMEOUT(DrawnPixels(layer) > 20, qPrintable(name + QStringLiteral(" draws nothing")),
                                  10000);
    }
    m_program->Shot(QStringLiteral("shapefiles_reopened"));

    // The imported layer lives in the document: its files may go.
    QVERIFY(QDir(m_local).removeRecursively());
    QVERIFY2(m_program->SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(m_program->why));
    QTRY_COMPARE_WITH_TIMEOUT(LayerNames(), names, 30000);
    QVERIFY(DrawnPixels(Layer(kImported)) > 100);
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeyshapefiles.moc"
