// The Landsat index visual without a canvas (the view injected): one quad
// per shaded region cell at its converted corners, coloured by class through
// the lookup table, classes switched off and cells out of view left out
// while the shaded area counts every shaded cell, nothing at fewer than two
// breaks or a layer tiny beside the view, corners converted once per load
// and not on a rebuild, and no outline for an empty or negative pick.
#include "layers/grids/vndvi.h"
#include "layers/grids/zndvi.h"
#include "map/xmapstate.h"
#include "qmxtest.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {

class TestView : public VNDVI
{
public:
    // The view: the layer with 100 m around it.
    explicit TestView(ZNDVI* data) : VNDVI(nullptr, data)
    {
        view[0] = data->extentMin.x - 100;
        view[1] = data->extentMin.y - 100;
        view[2] = data->extentMax.x + 100;
        view[3] = data->extentMax.y + 100;
    }
    bool ViewBounds(double& x0, double& y0, double& x1, double& y1, bool) const override
    {
        x0 = view[0];
        y0 = view[1];
        x1 = view[2];
        y1 = view[3];
        return true;
    }
    double view[4];
};

// Four columns and three rows of 30 m cells in UTM zone 10 N; every cell in
// the region except cell 5, whose images gave nothing.
void Fill(ZNDVI& layer)
{
    NDVIGridData& g = layer.grid;
    g.xllCorner = 550000;
    g.yllCorner = 4180000;
    g.xCellSize = g.yCellSize = 30;
    g.nCols = 4;
    g.nRows = 3;
    g.utmZone = 10;
    g.hemisphere = QStringLiteral("N");
    const double means[12] = {0.1, 0.2, 0.5, 0.7, 0.9, 0, 0.3, 0.6, 0.8, 0.4, 0.45, 0.95};
    for (int k = 0; k < 12; ++k) {
        g.cells << k;
        g.cellSum << 2 * means[k];
        g.cellCount << (k == 5 ? 0 : 2);
    }
    g.stepSum = g.cellSum;
    g.stepCellCount = g.cellCount;
    layer.displayType = 0;
    layer.Layer = 1100;
    layer.opacity = 80;
    layer.spanClasses.Classes.clear();
    layer.spanClasses.Classes.insert(0.0, QColor(255, 0, 0));
    layer.spanClasses.Classes.insert(0.5, QColor(0, 255, 0));
    layer.spanClasses.Classes.insert(1.0, QColor(0, 0, 255));
    layer.spanClasses.ClassVisible = {true, true};
    layer.stepClasses = layer.spanClasses;
    const QList<ZPoint2D> first = layer.CellCorners(0), last = layer.CellCorners(11);
    layer.extentMin = ZPoint2D(first.at(1).x, last.at(1).y);
    layer.extentMax = ZPoint2D(last.at(3).x, first.at(3).y);
}

vtkPolyData* Mesh(VNDVI& visual)
{
    vtkPropCollection* collection = visual.GetCollection(0);
    if (collection->GetNumberOfItems() != 1)
        return nullptr;
    collection->InitTraversal();
    auto* actor = vtkActor::SafeDownCast(collection->GetNextProp());
    return actor ? vtkPolyData::SafeDownCast(actor->GetMapper()->GetInputDataObject(0, 0)) : nullptr;
}

} // namespace

class TestVNDVI : public QObject
{
    Q_OBJECT
private slots:
    void quadPerShadedCell();
    void classesSwitchedOffAndTheView_data();
    void classesSwitchedOffAndTheView();
    void fewerThanTwoBreaksDrawNothing();
    void tinyLayerBesideTheViewIsNotDrawn();
    void rebuildConvertsNoCoordinates();
    void noOutlineForEmptyOrNegativePick();
};

void TestVNDVI::quadPerShadedCell()
{
    ZNDVI layer;
    Fill(layer);
    TestView visual(&layer);
    QVERIFY(visual.Build());
    vtkPolyData* mesh = Mesh(visual);
    QVERIFY(mesh);
    QCOMPARE(mesh->GetNumberOfPolys(), vtkIdType(11));
    QCOMPARE(layer.drawnArea, 11 * 30 * 30 * 1e-6);
    // Cell 2's mean (0.5) lies on the inner break: the lower class.
    vtkDataArray* scalars = mesh->GetPointData()->GetScalars();
    const int expected[11] = {0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1};
    for (int q = 0; q < 11; ++q)
        QCOMPARE(int(scalars->GetTuple1(4 * q)), expected[q]);
    // The corners are the layer's own, at the layer's depth.
    const QList<ZPoint2D> corners = layer.CellCorners(3);
    for (int j = 0; j < 4; ++j) {
        double p[3];
        mesh->GetPoint(4 * 3 + j, p);
        QCOMPARE(p[0], corners.at(j).x);
        QCOMPARE(p[1], corners.at(j).y);
        QCOMPARE(p[2], -20.0 * 1100);
    }
    QCOMPARE(visual.LookupTable()->GetNumberOfTableValues(), vtkIdType(3));
    double rgba[4];
    visual.LookupTable()->GetTableValue(1, rgba);
    QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), QColor(0, 255, 0));
}

void TestVNDVI::classesSwitchedOffAndTheView_data()
{
    QTest::addColumn<bool>("lowerShown");
    QTest::addColumn<bool>("leftHalfOnly");
    QTest::addColumn<int>("quads");
    QTest::addColumn<int>("shaded");
    QTest::newRow("lower class off") << false << false << 5 << 5;
    // Columns 0 and 1 in view: cells 0, 1, 4, 8, 9 (5 has no data).
    QTest::newRow("half the layer in view") << true << true << 5 << 11;
    QTest::newRow("both") << false << true << 2 << 5;
}

void TestVNDVI::classesSwitchedOffAndTheView()
{
    QFETCH(bool, lowerShown);
    QFETCH(bool, leftHalfOnly);
    ZNDVI layer;
    Fill(layer);
    layer.spanClasses.ClassVisible = {lowerShown, true};
    TestView visual(&layer);
    if (leftHalfOnly) {
        const QList<ZPoint2D> c1 = layer.CellCorners(1), c2 = layer.CellCorners(2);
        const double split = (std::max(c1.at(2).x, c1.at(3).x) + std::min(c2.at(0).x, c2.at(1).x)) / 2;
        visual.view[0] = layer.extentMin.x - 1000;
        visual.view[1] = layer.extentMin.y - 1000;
        visual.view[2] = split - 5;
        visual.view[3] = layer.extentMax.y + 1000;
    }
    QVERIFY(visual.Build());
    vtkPolyData* mesh = Mesh(visual);
    QVERIFY(mesh);
    QTEST(int(mesh->GetNumberOfPolys()), "quads");
    QFETCH(int, shaded);
    QCOMPARE(layer.drawnArea, shaded * 30 * 30 * 1e-6);
}

void TestVNDVI::fewerThanTwoBreaksDrawNothing()
{
    ZNDVI layer;
    Fill(layer);
    layer.spanClasses.Classes.clear();
    layer.spanClasses.Classes.insert(0.0, QColor(255, 0, 0));
    layer.drawnArea = 42;
    TestView visual(&layer);
    QVERIFY(visual.Build());
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 0);
    QCOMPARE(layer.drawnArea, 42.0);
}

void TestVNDVI::tinyLayerBesideTheViewIsNotDrawn()
{
    ZNDVI layer;
    Fill(layer);
    TestView visual(&layer);
    // The layer covers 120 x 90 m: below a thousandth of a 5 km view.
    visual.view[0] = layer.extentMin.x - 2500;
    visual.view[1] = layer.extentMin.y - 2500;
    visual.view[2] = layer.extentMin.x + 2500;
    visual.view[3] = layer.extentMin.y + 2500;
    QVERIFY(visual.Build());
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 0);
    // A view of 2 km shows it.
    visual.view[2] = layer.extentMin.x + 1000;
    visual.view[3] = layer.extentMin.y + 1000;
    QVERIFY(visual.Build());
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 1);
}

void TestVNDVI::rebuildConvertsNoCoordinates()
{
    ZNDVI layer;
    Fill(layer);
    TestView visual(&layer);
    QVERIFY(visual.Build());
    // One conversion per grid node: (4 + 1) x (3 + 1).
    QCOMPARE(visual.CornerConversions(), 20LL);
    layer.spanClasses.Classes.insert(0.25, QColor(9, 9, 9));
    layer.spanClasses.ClassVisible = {true, true, true};
    layer.displayType = 2;
    QVERIFY(visual.Build());
    QCOMPARE(visual.CornerConversions(), 20LL);
    QCOMPARE(Mesh(visual)->GetNumberOfPolys(), vtkIdType(11));
    // A new load (another reference grid) converts again.
    layer.grid.xllCorner += 30;
    QVERIFY(visual.Build());
    QCOMPARE(visual.CornerConversions(), 40LL);
}

void TestVNDVI::noOutlineForEmptyOrNegativePick()
{
    ZNDVI layer;
    Fill(layer);
    TestView visual(&layer);
    XMapState* state = XMapState::Get();
    vtkNew<vtkRenderer> renderer;
    state->renderer = renderer;
    QVERIFY(!state->highlightActor);
    visual.HighlightFeature(QString(), true);
    visual.HighlightFeature(QStringLiteral("-3"), true);
    QVERIFY(!state->highlightActor);
    // A cell's outline: five points round the cell, 100 above the layer.
    visual.HighlightFeature(QStringLiteral("6"), true);
    QVERIFY(state->highlightActor);
    auto* outline = vtkPolyData::SafeDownCast(state->highlightActor->GetMapper()->GetInputDataObject(0, 0));
    QVERIFY(outline);
    QCOMPARE(outline->GetNumberOfPoints(), vtkIdType(5));
    double p[3];
    outline->GetPoint(2, p);
    // Single-precision points: within a metre at these map coordinates.
    QVERIFY(std::abs(p[0] - layer.CellCorners(6).at(2).x) < 2);
    QCOMPARE(p[2], -20.0 * 1100 + 100);
    renderer->RemoveActor(state->highlightActor);
    state->highlightActor->Delete();
    state->highlightActor = nullptr;
    state->renderer = nullptr;
}

QMX_TEST_MAIN(TestVNDVI)
#include "tst_vndvi.moc"
