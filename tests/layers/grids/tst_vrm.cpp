// The gridded-map visual without a canvas: cells into classes (inner
// boundaries to the lower class, switched-off classes and cells without
// observations left out), runs of one class in a row as one polygon, the
// view cutting runs, polygons class by class, the lookup table from the
// boundaries, and the shaded area and volumes.
#include "qmxtest.h"

#include "layers/grids/vrm.h"
#include "layers/grids/zrm.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMapper.h>
#include <vtkPropCollection.h>
#include <vtkDataArray.h>
#include <vtkIdList.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

namespace {
// The view is whatever the test says.
class TestVRMView : public VRM
{
public:
    using VRM::VRM;
    // Starts out covering everything. The bounds are read at each call, so a test can change them
    // between two builds of the same visual.
    double view[4] = {-1e9, -1e9, 1e9, 1e9};

protected:
    bool ViewBounds(double& x0, double& y0, double& x1, double& y1, bool) const override
    {
        x0 = view[0];
        y0 = view[1];
        x1 = view[2];
        y1 = view[3];
        return true;
    }
};

// A grid of columns by rows whose node (r, c) lies at (10 c, 10 r), cells of
// area 2, span sums as given (one observation each), step sums twice them.
void Fill(ZRM& rm, int columns, int rows, const QList<double>& sums)
{
    // The sums must number columns * rows, since counts, areas and step sums are filled from them,
    // one for each cell, row by row.
    rm.grid.ncols = columns;
    rm.grid.nrows = rows;
    // Marks a missing value; totalsOfShadedCells puts it into a step sum.
    rm.grid.nodata = -9999;
    rm.grid.cellSums = sums;
    rm.grid.cellCounts.clear();
    rm.cellAreas.clear();
    rm.periodSums.clear();
    for (double s : sums) {
        rm.grid.cellCounts << 1;
        rm.cellAreas << 2.0;
        // Step sums differ from span sums so that a mix-up of the two shows in classes and
        // volumes.
        rm.periodSums << s * 2;
    }
    rm.nodePoints.clear();
    // A grid has one more node than cells each way, hence the inclusive limits. Node (r, c) is
    // stored at r * (columns + 1) + c, so 3 by 2 cells need 12 nodes.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            rm.nodePoints << ZPoint2D(10.0 * c, 10.0 * r);
    rm.displayType = 1;
    ClassificationParameters classes;
    classes.Classes.insert(0, Qt::blue);
    classes.Classes.insert(10, Qt::green);
    classes.Classes.insert(20, Qt::yellow);
    classes.Classes.insert(30, Qt::red);
    // Four boundaries make three classes, 0 to 10, 10 to 20 and 20 to 30, so there are three
    // flags.
    classes.ClassVisible = {true, true, true};
    rm.sumSpanClasses = classes;
}

// Takes the vertex count of each polygon in stored order. A run of n cells has 2 * (n + 1)
// vertices, so the list tells how cells were joined. No mesh gives an empty list.
QList<int> PolygonSizes(vtkPolyData* polygons)
{
    QList<int> sizes;
    if (!polygons)
        return sizes;
    vtkCellArray* cells = polygons->GetPolys();
    vtkNew<vtkIdList> ids;
    for (cells->InitTraversal(); cells->GetNextCell(ids);)
        sizes << int(ids->GetNumberOfIds());
    return sizes;
}
} // namespace

class TestVRM : public QObject
{
    Q_OBJECT

private slots:
    void cellsIntoClasses_data();
    void cellsIntoClasses();
    void runsOfOneClassInOneRow_data();
    void runsOfOneClassInOneRow();
    void polygonsComeClassByClass();
    void runOfThreeCellsHasEightVertices();
    void drawnTrianglesCoverEachCellOnce_data();
    void drawnTrianglesCoverEachCellOnce();
    void lookupTableFromBoundaries();
    void totalsOfShadedCells();
    void fewerThanTwoBoundariesDrawNothing();
};

void TestVRM::cellsIntoClasses_data()
{
    QTest::addColumn<int>("displayType");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("secondOn");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside the first class") << 1 << 5.0 << 1 << true << 0;
    // A value on a boundary goes to the class below it, so 10 belongs to 0 to 10. By the same rule
    // 30 is still in the last class, and only values above it are left out.
    QTest::newRow("inner boundary to the lower class") << 1 << 10.0 << 1 << true << 0;
    QTest::newRow("last boundary in the last class") << 1 << 30.0 << 1 << true << 2;
    QTest::newRow("above the last boundary") << 1 << 30.5 << 1 << true << -1;
    QTest::newRow("below the first boundary") << 1 << -0.5 << 1 << true << -1;
    QTest::newRow("switched-off class") << 1 << 15.0 << 1 << false << -1;
    // The average is the sum divided by the count: 30 / 2 = 15, in class 1. Taken as a sum, 30
    // would be in class 2.
    QTest::newRow("span average") << 0 << 30.0 << 2 << true << 1;
    // Here a sum also needs an observation: 0 would fit the first class, but a count of 0 leaves
    // the cell out.
    QTest::newRow("span sum without observations") << 1 << 0.0 << 0 << true << -1;
    // The step sum is 20, on the boundary between classes 1 and 2, and so goes to class 1.
    QTest::newRow("step sum") << 3 << 10.0 << 1 << true << 1; // step sums are twice the span's
}

void TestVRM::cellsIntoClasses()
{
    QFETCH(int, displayType);
    QFETCH(double, value);
    QFETCH(int, count);
    QFETCH(bool, secondOn);
    QFETCH(int, expected);
    ZRM rm;
    Fill(rm, 1, 1, {value});
    rm.grid.cellCounts = {count};
    // The flag is set before the classes are copied, so that the average and step sets carry it
    // too whichever display type is chosen.
    rm.sumSpanClasses.ClassVisible[1] = secondOn;
    rm.averageSpanClasses = rm.sumSpanClasses;
    rm.sumStepClasses = rm.sumSpanClasses;
    rm.displayType = displayType;
    // Nothing is drawn in this test, so the visual is used without injected view bounds.
    VRM visual(&rm);
    QVector<int> classes;
    visual.ClassifyCells(classes);
    QCOMPARE(classes, QVector<int>{expected});
}

void TestVRM::runsOfOneClassInOneRow_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<double>>("sums");
    QTest::addColumn<double>("viewMaxX");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("three cells of one class") << 3 << QList<double>{1, 2, 3} << 1e9 << QList<int>{8};
    QTest::newRow("split by another class") << 3 << QList<double>{1, 15, 3} << 1e9 << QList<int>{4, 4, 4};
    // 99 is above the last boundary. The cell gets no polygon of its own and still separates its
    // neighbours.
    QTest::newRow("split by a cell not drawn") << 3 << QList<double>{1, 99, 3} << 1e9 << QList<int>{4, 4};
    // With two columns, the four cells of one class make two runs of 6 vertices, not one of 10.
    QTest::newRow("never into the next row") << 2 << QList<double>{1, 2, 3, 4} << 1e9 << QList<int>{6, 6};
    // Cells are 10 wide and the view ends at x = 15. Cell 1 reaches from 10 to 20 and is kept
    // whole; cells 2 and 3 lie beyond the edge, which leaves a run of two with 6 vertices.
    QTest::newRow("cut by the view") << 4 << QList<double>{1, 2, 3, 4} << 15.0 << QList<int>{6};
}

void TestVRM::runsOfOneClassInOneRow()
{
    QFETCH(int, columns);
    QFETCH(QList<double>, sums);
    QFETCH(double, viewMaxX);
    QFETCH(QList<int>, sizes);
    ZRM rm;
    // The number of rows follows from the list, so its length must be a multiple of the columns.
    Fill(rm, columns, sums.size() / columns, sums);
    TestVRMView visual(&rm);
    visual.view[2] = viewMaxX;
    visual.BuildLookupTable();
    visual.BuildCells();
    QCOMPARE(PolygonSizes(visual.CellPolygons()), sizes);
    // All runs share one actor, however many polygons there are.
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 1);
}

void TestVRM::polygonsComeClassByClass()
{
    ZRM rm;
    // The first row has classes 2, 0, 2 and the second 0, 1, 0. No two neighbours share a class,
    // so each cell is a polygon of its own and only the order is in question.
    Fill(rm, 3, 2, {25, 5, 25, 5, 15, 5});
    TestVRMView visual(&rm);
    visual.BuildLookupTable();
    visual.BuildCells();
    vtkPolyData* polygons = visual.CellPolygons();
    QVERIFY(polygons);
    // Class 0: (0,1), (1,0), (1,2); class 1: (1,1); class 2: (0,0), (0,2).
    QCOMPARE(PolygonSizes(polygons), (QList<int>{4, 4, 4, 4, 4, 4}));
    vtkDataArray* scalars = polygons->GetPointData()->GetScalars();
    QList<int> order;
    vtkCellArray* cells = polygons->GetPolys();
    vtkNew<vtkIdList> ids;
    for (cells->InitTraversal(); cells->GetNextCell(ids);)
        order << int(scalars->GetTuple1(ids->GetId(0)));
    QCOMPARE(order, (QList<int>{0, 0, 0, 1, 2, 2}));
    // Row 0, column 1 is the first polygon: its first vertex is node (1, 1).
    double p[3];
    polygons->GetPoint(0, p);
    QCOMPARE(p[0], 10.0);
    QCOMPARE(p[1], 10.0);
    QCOMPARE(p[2], -20.0 * rm.layer);
}

void TestVRM::runOfThreeCellsHasEightVertices()
{
    ZRM rm;
    Fill(rm, 3, 1, {1, 2, 3});
    TestVRMView visual(&rm);
    visual.BuildLookupTable();
    visual.BuildCells();
    vtkPolyData* polygons = visual.CellPolygons();
    QVERIFY(polygons);
    QList<QPair<double, double>> vertices;
    // Points are read in stored order, without going through the cells, so this also fixes that
    // the run's vertices are stored in ring order with none repeated to close the ring.
    for (vtkIdType i = 0; i < polygons->GetNumberOfPoints(); ++i) {
        double p[3];
        polygons->GetPoint(i, p);
        vertices << qMakePair(p[0], p[1]);
    }
    // node(1,0), node(0,0) .. node(0,3), node(1,3) .. node(1,1)
    QCOMPARE(vertices, (QList<QPair<double, double>>{{0, 10}, {0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {20, 10},
                                                     {10, 10}}));
}

void TestVRM::drawnTrianglesCoverEachCellOnce_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<double>>("sums");
    QTest::newRow("one run of three") << 3 << QList<double>{1, 2, 3};
    // Classes are 0, 0, 1, 1 in the first row and 2, 0, 0, 0 in the second, so runs of different
    // length meet across the row boundary.
    QTest::newRow("runs of two classes, two rows") << 4 << QList<double>{1, 2, 15, 16, 25, 5, 5, 5};
    QTest::newRow("single cells between classes") << 5 << QList<double>{1, 15, 2, 25, 3};
}

// The drawn surface: two triangles a cell, of the cell's class, tiling it.
void TestVRM::drawnTrianglesCoverEachCellOnce()
{
    QFETCH(int, columns);
    QFETCH(QList<double>, sums);
    ZRM rm;
    Fill(rm, columns, sums.size() / columns, sums);
    TestVRMView visual(&rm);
    visual.BuildLookupTable();
    visual.BuildCells();
    vtkPropCollection* props = visual.GetCollection(0);
    QCOMPARE(props->GetNumberOfItems(), 1);
    props->InitTraversal();
    auto* actor = vtkActor::SafeDownCast(props->GetNextProp());
    QVERIFY(actor && actor->GetMapper());
    // This is what the actor really draws, already split into triangles, unlike CellPolygons(),
    // which holds one polygon per run.
    auto* drawn = vtkPolyData::SafeDownCast(actor->GetMapper()->GetInput());
    QVERIFY(drawn);
    vtkDataArray* scalars = drawn->GetPointData()->GetScalars();
    QVERIFY(scalars);
    // Area of each class per cell, from the triangles' centroids.
    QMap<int, double> area;        // cell index -> covered area
    QMap<int, int> classOfCell;    // cell index -> class drawn
    vtkNew<vtkIdList> ids;
    vtkCellArray* triangles = drawn->GetPolys();
    for (triangles->InitTraversal(); triangles->GetNextCell(ids);) {
        QCOMPARE(ids->GetNumberOfIds(), vtkIdType(3));
        double p[3][3];
        for (int i = 0; i < 3; ++i)
            drawn->GetPoint(ids->GetId(i), p[i]);
        // Half the cross product of two sides, positive for a counterclockwise turn. For (0, 10),
        // (0, 0), (10, 0) it is 0.5 * (0 * -10 - 10 * -10) = 50, half a cell. Triangles turned the
        // other way would come out negative.
        const double a = 0.5 * ((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]));
        QVERIFY2(a > 0, "every triangle has area and the same turn");
        const int cls = int(scalars->GetTuple1(ids->GetId(0)));
        // Point scalars are interpolated across a triangle, so one differing vertex would blend
        // other classes into it.
        for (int i = 1; i < 3; ++i)
            QCOMPARE(int(scalars->GetTuple1(ids->GetId(i))), cls);
        // The centroid lies strictly inside its triangle, so dividing by the cell size of 10 and
        // cutting off the fraction names one cell without doubt at the borders.
        const int col = int(((p[0][0] + p[1][0] + p[2][0]) / 3) / 10);
        const int row = int(((p[0][1] + p[1][1] + p[2][1]) / 3) / 10);
        const int k = row * columns + col;
        area[k] += a;
        // The second triangle of a cell must agree with the class noted from the first.
        QVERIFY(!classOfCell.contains(k) || classOfCell.value(k) == cls);
        classOfCell[k] = cls;
    }
    QCOMPARE(area.size(), sums.size());
    for (int k = 0; k < sums.size(); ++k) {
        // Each cell measures 10 by 10. Less than 100 would mean a gap, more an overlap or a
        // triangle reaching over from a neighbour.
        QCOMPARE(area.value(k), 100.0);
        // Integer division gives the class, as in 25 / 10 = 2. This works because none of the sums
        // lies on a boundary: 10 would give 1 here but belongs to class 0.
        QCOMPARE(classOfCell.value(k), int(sums.at(k)) / 10);
    }
}

void TestVRM::lookupTableFromBoundaries()
{
    ZRM rm;
    Fill(rm, 1, 1, {1});
    VRM visual(&rm);
    visual.BuildLookupTable();
    vtkLookupTable* table = visual.LookupTable();
    // The table has one entry per boundary, so four for three classes. Entry i holds the colour of
    // boundary i, and class i takes that of its lower boundary.
    QCOMPARE(int(table->GetNumberOfTableValues()), 4);
    double rgba[4];
    table->GetTableValue(2, rgba);
    QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), QColor(Qt::yellow));
    QCOMPARE(table->GetRange()[0], 0.0);
    // The range runs from 0 to the last entry's index, so that a class number used as scalar picks
    // the entry of the same number.
    QCOMPARE(table->GetRange()[1], 3.0);
}

void TestVRM::totalsOfShadedCells()
{
    ZRM rm;
    // Three cells are shaded; 99 lies above the last boundary and adds to neither area nor volume.
    // At area 2 each, the shaded area is 6.
    Fill(rm, 2, 2, {5, 15, 25, 99});
    rm.periodSums[1] = -9999; // no step value there
    TestVRMView visual(&rm);
    visual.BuildLookupTable();
    visual.BuildCells();
    QCOMPARE(rm.shadedArea, 6.0);
    QCOMPARE(rm.spanVolume, 2.0 * (5 + 15 + 25));
    // The second cell has no step value and is skipped: 2 * (10 + 50) = 120. Multiplying the -9999
    // in would make the volume negative.
    QCOMPARE(rm.stepVolume, 2.0 * (10 + 50));
    // Out of view the cells are not drawn but still count.
    visual.view[0] = visual.view[1] = 1000;
    visual.BuildCells();
    QCOMPARE(rm.shadedArea, 6.0);
    QVERIFY(!visual.CellPolygons() || PolygonSizes(visual.CellPolygons()).size() <= 3);
    // A class switched off leaves the totals.
    rm.sumSpanClasses.ClassVisible[0] = false;
    visual.BuildCells();
    // Without class 0 the first cell drops out, leaving two cells of area 2.
    QCOMPARE(rm.shadedArea, 4.0);
    rm.periodSums[2] = 1;
    visual.UpdateStepVolume();
    // Only the third cell still counts: the first is switched off and the second has no step
    // value, so the volume is 2 * 1.
    QCOMPARE(rm.stepVolume, 2.0);
}

void TestVRM::fewerThanTwoBoundariesDrawNothing()
{
    ZRM rm;
    Fill(rm, 2, 1, {5, 6});
    // An arbitrary mark: finding it unchanged after the build shows that the totals were left
    // alone and not reset to 0.
    rm.shadedArea = 7;
    rm.sumSpanClasses.Classes.clear();
    // A single boundary encloses no class, although the three flags from Fill remain. The number
    // of boundaries decides, not the number of flags.
    rm.sumSpanClasses.Classes.insert(0, Qt::blue);
    TestVRMView visual(&rm);
    visual.BuildLookupTable();
    visual.BuildCells();
    QVERIFY(!visual.CellPolygons());
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 0);
    QCOMPARE(rm.shadedArea, 7.0);
    visual.UpdateStepVolume();
    QCOMPARE(rm.stepVolume, 0.0);
}

QMX_TEST_MAIN(TestVRM)
#include "tst_vrm.moc"
