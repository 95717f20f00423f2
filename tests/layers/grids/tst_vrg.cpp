// The rectilinear grid's visual: runs of selected neighbours of one class
// within a row, totals from the selected cells' own areas, sums without a
// count test, outlines only for selected cells, and renders of a straight
// and a turned grid with each cell's colour checked at its centre (images
// kept under test-output/).
#include "qmxtest.h"
#include "gridrender.h"

#include "data/xutility.h"
#include "layers/grids/vrg.h"
#include "layers/grids/zrg.h"
#include "map/xmapstate.h"

#include <QImage>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProp.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>

namespace {
// Everything is in view.
class OpenView : public VRG
{
public:
    using VRG::VRG;

protected:
    // These bounds are far wider than the small test grids, so the number of polygons depends on
    // classes and selection alone.
    bool ViewBounds(double& x0, double& y0, double& x1, double& y1, bool) const override
    {
        x0 = y0 = -1e9;
        x1 = y1 = 1e9;
        return true;
    }
};

// dx holds the column widths and dy the row heights, and their lengths give the size of the grid.
// Sizes and azimuth are set first because the nodes, areas and selection are then computed from
// them.
void Lay(ZRG& rg, double azimuth, const QList<double>& dx, const QList<double>& dy)
{
    rg.opacity = 100;
    rg.grid.xllcorner = -121.8;
    rg.grid.yllcorner = 39.0;
    rg.grid.azimuth = azimuth;
    rg.grid.nodata = -9999;
    rg.dx = dx;
    rg.dy = dy;
    rg.grid.ncols = dx.size();
    rg.grid.nrows = dy.size();
    rg.BuildNodePoints();
    rg.ComputeCellAreas();
    // The tests replace this selection through Select, which must therefore be called after Lay.
    rg.SelectCellsInArea();
    rg.displayType = 1;
    rg.sumSpanClasses.Classes.clear();
    rg.sumSpanClasses.Classes.insert(0, QColor(200, 30, 30));
    rg.sumSpanClasses.Classes.insert(10, QColor(30, 200, 30));
    rg.sumSpanClasses.Classes.insert(20, QColor(30, 30, 200));
    rg.sumSpanClasses.ClassVisible = {true, true};
}

// The selected cells with their sums (counts 1).
void Select(ZRG& rg, const QList<int>& cells, const QList<double>& sums)
{
    // Sums and counts go by position in the selection, not by cell number: with cells {0, 2} the
    // second sum belongs to cell 2. The areas computed in Lay are left as they are.
    rg.selectedCells = cells;
    rg.grid.cellSums = sums;
    rg.grid.cellCounts = QVector<qint32>(sums.size(), 1).toList();
}

// Vertices per polygon in stored order, empty when there is no mesh, so that a missing mesh is
// reported as a mismatch.
QList<int> PolygonSizes(vtkPolyData* polygons)
{
    QList<int> sizes;
    if (!polygons)
        return sizes;
    vtkCellArray* cells = polygons->GetPolys();
    cells->InitTraversal();
    vtkIdType n = 0;
    const vtkIdType* ids = nullptr;
    while (cells->GetNextCell(n, ids))
        sizes << int(n);
    return sizes;
}
} // namespace

class TestVRG : public QObject
{
    Q_OBJECT

private slots:
    void runsStayInTheirRow_data();
    void runsStayInTheirRow();
    void totalsFromSelectedCellAreas();
    void sumsWithoutCountTest();
    void outlineOnlyForSelectedCells();
    void rendersStraightAndTurnedGrids_data();
    void rendersStraightAndTurnedGrids();
};

void TestVRG::runsStayInTheirRow_data()
{
    QTest::addColumn<QList<int>>("cells");
    QTest::addColumn<QList<double>>("sums");
    QTest::addColumn<QList<int>>("polygons");
    // A grid of three columns and two rows.
    QTest::newRow("three neighbours of one class") << QList<int>{0, 1, 2} << QList<double>{5, 5, 5}
                                                   << QList<int>{8};
    // Cells 0 and 2 are neighbours in the selection but not in the grid. Joining them would paint
    // over cell 1, which is not selected.
    QTest::newRow("middle cell outside the area") << QList<int>{0, 2} << QList<double>{5, 5} << QList<int>{4, 4};
    // With three columns, cell 2 ends the first row and cell 3 starts the second, so consecutive
    // numbers are not enough for a run.
    QTest::newRow("never into the next row") << QList<int>{2, 3} << QList<double>{5, 5} << QList<int>{4, 4};
    // The runs are cell 0, cells 1 and 2, and cells 3 and 4, the last split from the others by the
    // row. Sizes come out as 4, 6, 6 whether polygons are stored by row or by class.
    QTest::newRow("two classes") << QList<int>{0, 1, 2, 3, 4} << QList<double>{5, 15, 15, 5, 5}
                                 << QList<int>{4, 6, 6};
}

void TestVRG::runsStayInTheirRow()
{
    QFETCH(QList<int>, cells);
    QFETCH(QList<double>, sums);
    QFETCH(QList<int>, polygons);
    ZRG rg;
    // Azimuth 90 is the straight grid, with columns along x.
    Lay(rg, 90, {100, 100, 100}, {100, 100});
    Select(rg, cells, sums);
    OpenView visual(&rg);
    visual.BuildLookupTable();
    visual.BuildCells();
    QCOMPARE(PolygonSizes(visual.CellPolygons()), polygons);
}

void TestVRG::totalsFromSelectedCellAreas()
{
    ZRG rg;
    // The cells differ in area, 1 and 2, and only the second is selected. An area looked up by
    // position in the selection instead of by cell number would give 1.
    Lay(rg, 90, {1, 2}, {1});
    Select(rg, {1}, {5});
    // One step sum per selected cell, set before the build because BuildCells fills the step
    // volume together with the other totals.
    rg.periodSums = {3};
    OpenView visual(&rg);
    visual.BuildLookupTable();
    visual.BuildCells();
    QCOMPARE(rg.shadedArea, 2.0);
    // Volume is area times sum: 2 * 5 = 10 for the span and 2 * 3 = 6 for the step.
    QCOMPARE(rg.spanVolume, 10.0);
    QCOMPARE(rg.stepVolume, 6.0);
    rg.periodSums = {4};
    // A new step needs only this call: the step volume becomes 2 * 4 = 8 without the cells being
    // built again.
    visual.UpdateStepVolume();
    QCOMPARE(rg.stepVolume, 8.0);
}

void TestVRG::sumsWithoutCountTest()
{
    ZRG rg;
    Lay(rg, 90, {100, 100}, {100});
    Select(rg, {0, 1}, {0, 15});
    // Cell 0 has a sum of 0 and no observation. Its sum still belongs to class 0, but its average
    // has no value, hence -1 in the second comparison.
    rg.grid.cellCounts = {0, 1};
    OpenView visual(&rg);
    QVector<int> classes;
    visual.ClassifyCells(classes);
    QCOMPARE(classes, (QVector<int>{0, 1}));
    // The averages do test the count.
    rg.displayType = 0;
    rg.averageSpanClasses = rg.sumSpanClasses;
    visual.ClassifyCells(classes);
    QCOMPARE(classes, (QVector<int>{-1, 1}));
}

void TestVRG::outlineOnlyForSelectedCells()
{
    ZRG rg;
    Lay(rg, 90, {100, 100}, {100});
    Select(rg, {1}, {5});
    vtkNew<vtkRenderer> renderer;
    XMapState state;
    // The state in place before is remembered so that the last line can restore it.
    XMapState* previous = XMapState::Install(&state);
    state.renderer = renderer;
    VRG visual(&rg);
    // Cell 0 exists in the grid but lies outside the selection, so it must get no outline.
    visual.HighlightFeature(QStringLiteral("0"), true);
    QVERIFY(!state.highlightActor);
    visual.HighlightFeature(QStringLiteral("1"), true);
    QVERIFY(state.highlightActor);
    double bounds[6];
    state.highlightActor->GetBounds(bounds);
    QCOMPARE(bounds[4], -20.0 * rg.layer + 100);
    // The arguments are column and row. Corners 0 and 3 lie on the cell's left side and corners 1
    // and 2 on its right, which is how the bounds are compared below.
    const QList<ZPoint2D> cell = rg.CellPolygon(1, 0);
    // The outline's points are single precision: within a map unit.
    QVERIFY(std::fabs(bounds[0] - qMin(cell[0].x, cell[3].x)) < 1.0);
    QVERIFY(std::fabs(bounds[1] - qMax(cell[1].x, cell[2].x)) < 1.0);
    visual.HighlightFeature(QStringLiteral("1"), false);
    QVERIFY(!state.highlightActor);
    XMapState::Install(previous);
}

// The same cells are drawn along the axes and turned by 30 degrees, so placing that only works for
// a straight grid fails in the second row.
void TestVRG::rendersStraightAndTurnedGrids_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<QString>("image");
    QTest::newRow("straight") << 90.0 << QStringLiteral("vrg_straight.png");
    QTest::newRow("turned to 120 degrees") << 120.0 << QStringLiteral("vrg_turned.png");
}

void TestVRG::rendersStraightAndTurnedGrids()
{
    QFETCH(double, azimuth);
    QFETCH(QString, image);
    ZRG rg;
    // Unequal widths and heights make a mesh with evenly spaced nodes miss the expected places.
    Lay(rg, azimuth, {1000, 2000, 1000}, {1500, 1000});
    // Every cell but the middle one of the top row; classes by column.
    Select(rg, {0, 2, 3, 4, 5}, {5, 25, 5, 15, 25});
    OpenView visual(&rg);
    visual.BuildLookupTable();
    visual.BuildCells();

    const double extent[4] = {rg.values[0], rg.values[1], rg.values[2], rg.values[3]};
    gridstest::OffscreenRender render(visual.GetCollection(0), extent, -20.0 * rg.layer, image);
    // Cell index -> expected class (-1: background); 25 is above the classes.
    const int expected[6] = {0, -1, -1, 0, 1, -1};
    for (int k = 0; k < 6; ++k) {
        // The centres are indexed by cell number over the whole grid, so cell 1 can be checked too
        // although it is not selected.
        const ZPoint2D centre = rg.cellCentrePoints.at(k);
        const QColor seen = render.At(centre.x, centre.y);
        const QColor want = expected[k] < 0 ? QColor(Qt::black)
                                            : gridstest::OffscreenRender::ClassColour(visual.LookupTable(), expected[k]);
        QVERIFY2(gridstest::OffscreenRender::Near(seen, want),
                 qPrintable(QStringLiteral("cell %1: %2 instead of %3").arg(k).arg(seen.name(), want.name())));
    }
}

QMX_TEST_MAIN(TestVRG)
#include "tst_vrg.moc"
