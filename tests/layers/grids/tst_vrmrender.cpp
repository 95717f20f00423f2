// A gridded map drawn by its visual into a render window: the cells show
// the lookup table's colours of their classes, cells outside every class
// stay background, and the picture is kept under test-output/.
#include "qmxtest.h"

#include "layers/grids/vrm.h"
#include "layers/grids/zrm.h"
#include "map/xmapstate.h"

#include <QImage>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkProp.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>

namespace {
// Pins the view to x 0..40 and y 0..20, exactly the extent of the four by two cells, so what the
// visual builds does not hang on a camera or a map state.
class FixedView : public VRM
{
public:
    using VRM::VRM;

protected:
    bool ViewBounds(double& x0, double& y0, double& x1, double& y1, bool) const override
    {
        x0 = 0;
        y0 = 0;
        x1 = 40;
        y1 = 20;
        return true;
    }
};
} // namespace

class TestVRMRender : public QObject
{
    Q_OBJECT

private slots:
    void cellsShowTheirClassColours();
    void pickedCellIsOutlinedAboveTheLayer_data();
    void pickedCellIsOutlinedAboveTheLayer();
};

void TestVRMRender::cellsShowTheirClassColours()
{
    // Four by two cells of 10 map units; row 0 in the south.
    ZRM rm;
    rm.opacity = 100;
    rm.grid.ncols = 4;
    rm.grid.nrows = 2;
    rm.grid.nodata = -9999;
    // Sums run row by row from the south-west corner. With counts of 1 each average equals its
    // sum, so 99 lies above the last break and -1 below the first.
    rm.grid.cellSums = {5, 15, 25, 99, 25, 25, 5, -1};
    rm.grid.cellCounts = {1, 1, 1, 1, 1, 1, 1, 1};
    // Nodes are cell corners, one more than the cells each way: 3 rows of 5, with the column
    // running fastest.
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 4; ++c)
            rm.nodePoints << ZPoint2D(10.0 * c, 10.0 * r);
    rm.displayType = 1;
    rm.sumSpanClasses.Classes.insert(0, QColor(200, 30, 30));
    rm.sumSpanClasses.Classes.insert(10, QColor(30, 200, 30));
    rm.sumSpanClasses.Classes.insert(20, QColor(30, 30, 200));
    // Four breaks bound three classes: 0 to 10, 10 to 20 and 20 to 30. The last key only closes
    // the third class, so ClassVisible has three entries and no cell is expected in white.
    rm.sumSpanClasses.Classes.insert(30, QColor(255, 255, 255));
    rm.sumSpanClasses.ClassVisible = {true, true, true};
    FixedView visual(&rm);
    visual.BuildLookupTable();
    visual.BuildCells();
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 1);

    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(0, 0, 0);
    vtkPropCollection* props = visual.GetCollection(0);
    props->InitTraversal();
    while (vtkProp* prop = props->GetNextProp())
        renderer->AddViewProp(prop);
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetSize(400, 200);
    window->AddRenderer(renderer);
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(20, 10, -20.0 * rm.layer);
    camera->SetPosition(20, 10, 1000);
    camera->SetViewUp(0, 1, 0);
    // The parallel scale is half the visible height: 10 shows 20 map units over 200 pixels, so a
    // cell covers 100 by 100 pixels and the grid fills the window.
    camera->SetParallelScale(10);
    renderer->ResetCameraClippingRange();
    window->Render();

    vtkNew<vtkUnsignedCharArray> pixels;
    // Both corners are inclusive. The rows come bottom first, while QImage counts from the top,
    // hence the 199 - y below.
    window->GetPixelData(0, 0, 399, 199, 1, pixels);
    QImage image(400, 200, QImage::Format_RGB888);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            const unsigned char* p = pixels->GetPointer(3 * (y * 400 + x));
            image.setPixel(x, 199 - y, qRgb(p[0], p[1], p[2]));
        }
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/vrm_classes.png"));

    // Samples the middle of a cell, well away from its edges: row 0, column 0 is read at pixel
    // (50, 149).
    auto at = [&](int row, int col) { return QColor(image.pixel(col * 100 + 50, 199 - (row * 100 + 50))); };
    auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 12 && qAbs(a.blue() - b.blue()) <= 12;
    };
    double rgba[4];
    QList<QColor> colours;
    for (int i = 0; i < 3; ++i) {
        // The wanted colours are read from the table itself, so the picture is held against what
        // the visual's table contains.
        visual.LookupTable()->GetTableValue(i, rgba);
        colours << QColor::fromRgbF(rgba[0], rgba[1], rgba[2]);
    }
    // The class index of each cell, south row first: 5 gives 0, 15 gives 1, 25 gives 2. -1 stands
    // for a cell outside every class, where the black background must show.
    const int expected[2][4] = {{0, 1, 2, -1}, {2, 2, 0, -1}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            const QColor seen = at(row, col);
            const QColor want = expected[row][col] < 0 ? QColor(Qt::black) : colours.at(expected[row][col]);
            QVERIFY2(near(seen, want), qPrintable(QStringLiteral("cell %1,%2: %3 instead of %4")
                                                      .arg(row).arg(col).arg(seen.name(), want.name())));
        }
}

void TestVRMRender::pickedCellIsOutlinedAboveTheLayer_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("outlined");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("y0");
    // An id is the cell number, row * ncols + column: 6 is 1 * 4 + 2, with its corner at (20, 10).
    // Valid numbers end at 7, so 8 is the first one past the grid.
    QTest::newRow("the south-western cell") << "0" << true << 0.0 << 0.0;
    QTest::newRow("row 1, column 2") << "6" << true << 20.0 << 10.0;
    QTest::newRow("past the last cell") << "8" << false << 0.0 << 0.0;
    QTest::newRow("no number") << "x" << false << 0.0 << 0.0;
}

void TestVRMRender::pickedCellIsOutlinedAboveTheLayer()
{
    QFETCH(QString, id);
    QFETCH(bool, outlined);
    QFETCH(double, x0);
    QFETCH(double, y0);
    ZRM rm;
    rm.grid.ncols = 4;
    rm.grid.nrows = 2;
    for (int i = 0; i < 8; ++i) {
        rm.grid.cellSums << 1;
        rm.grid.cellCounts << 1;
    }
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 4; ++c)
            rm.nodePoints << ZPoint2D(10.0 * c, 10.0 * r);
    vtkNew<vtkRenderer> renderer;
    XMapState state;
    state.renderer = renderer;
    // The state lives on this function's stack, so the previous one is put back before the first
    // check; a failing check returns at once and would leave a dangling pointer installed.
    XMapState* previous = XMapState::Install(&state);
    VRM visual(&rm);
    visual.HighlightFeature(id, true);
    vtkActor* outline = state.highlightActor;
    const bool drawn = outline != nullptr;
    double bounds[6] = {0, 0, 0, 0, 0, 0};
    // The bounds are copied while the outline exists, because the next call takes it away.
    if (outline)
        outline->GetBounds(bounds);
    // Taking the highlight off removes the outline again.
    visual.HighlightFeature(id, false);
    // This must hold for the rejected ids too, where nothing may have been added in the first
    // place.
    const bool removed = state.highlightActor == nullptr && renderer->GetActors()->GetNumberOfItems() == 0;
    XMapState::Install(previous);
    QCOMPARE(drawn, outlined);
    QVERIFY(removed);
    if (outlined) {
        QCOMPARE(bounds[0], x0);
        QCOMPARE(bounds[1], x0 + 10);
        QCOMPARE(bounds[2], y0);
        QCOMPARE(bounds[3], y0 + 10);
        // The outline lies 100 units above the layer's own height of -20 * layer, so the cells do
        // not cover it.
        QCOMPARE(bounds[4], -20.0 * rm.layer + 100);
    }
}

QMX_TEST_MAIN(TestVRMRender)
#include "tst_vrmrender.moc"
