// The NEXRAD Stage IV visual: runs of selected row neighbours of one class
// (never across rows), sums without a count test, the cell edges in place of
// grid lines, picks only on selected cells, and a render with each cell's
// colour checked at its centre (image kept under test-output/).
#include "qmxtest.h"
#include "gridrender.h"

#include "data/xutility.h"
#include "layers/grids/vnexradstageiv.h"
#include "layers/grids/znexradstageiv.h"
#include "map/xmapstate.h"

#include <QImage>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>

namespace {
// Cells are numbered row by row from column 0, 1121 to a row, so the base cell used below is 452 *
// 1121 + 60 = 506752.
constexpr int kColumns = 1121;
constexpr int kRow = 452;
constexpr int kColumn = 60;

// The view shows the layer with a margin of its own size.
class OpenView : public VNEXRADStageIV
{
public:
    // The layer's pointer is kept here as well because ViewBounds reads its extent later. The
    // layer is not owned and has to outlive the visual.
    explicit OpenView(ZNEXRADStageIV* data) : VNEXRADStageIV(data), m_data(data) {}

protected:
    // The extent is read anew at each call, so the view follows the layer. With one layer width
    // and height added on each side it is three times as wide and as high, and no cell is cut off
    // by the view.
    bool ViewBounds(double& x0, double& y0, double& x1, double& y1, bool) const override
    {
        const double* v = m_data->values;
        const double w = v[2] - v[0], h = v[3] - v[1];
        x0 = v[0] - w;
        y0 = v[1] - h;
        x1 = v[2] + w;
        y1 = v[3] + h;
        return true;
    }

private:
    ZNEXRADStageIV* m_data;
};

// Offsets from the base cell become a grid index: dc counts columns and dr counts rows, with dr =
// 1 lying above. Cell(2, 0) is 506754 and Cell(0, 1) is 507873.
int Cell(int dc, int dr)
{
    return (kRow + dr) * kColumns + kColumn + dc;
}

// Selected cells with their span sums (counts 1); classes 0-10, 10-20.
void Lay(ZNEXRADStageIV& st4, const QList<int>& cells, const QList<double>& sums)
{
    st4.opacity = 100;
    st4.precipGrid.ncols = kColumns;
    st4.precipGrid.nrows = 881;
    st4.precipGrid.nodata = -9999;
    // Two kinds of index are in use: the mask is addressed by grid cell, while sums and counts go
    // by position in this list. Both lists must therefore be as long as the selection and in its
    // order.
    st4.selectedCells = cells;
    st4.selectedCellCount = cells.size();
    // One byte for each of the 1121 * 881 grid cells, zero except where a cell is selected. It has
    // to agree with selectedCells.
    st4.cellMask = QByteArray(kColumns * 881, '\0');
    for (int c : cells)
        st4.cellMask[c] = 1;
    st4.BuildPolarNodePoints(kColumns, 881);
    st4.ComputeCellAreas();
    st4.precipGrid.cellSums = sums;
    st4.precipGrid.cellCounts = QVector<qint32>(sums.size(), 1).toList();
    // Type 1 shows the span sums and type 0 the span averages. Each has a class set of its own, so
    // the breaks below apply to the sums.
    st4.displayType = 1;
    st4.sumSpanClasses.Classes.clear();
    st4.sumSpanClasses.Classes.insert(0, QColor(200, 30, 30));
    st4.sumSpanClasses.Classes.insert(10, QColor(30, 200, 30));
    st4.sumSpanClasses.Classes.insert(20, QColor(30, 30, 200));
    // Three breaks enclose two classes, so there is one visibility flag fewer than there are
    // breaks.
    st4.sumSpanClasses.ClassVisible = {true, true};
}

// Gives the number of points in each cell, in stored order. It serves polygons and lines alike,
// which lets the tests compare the shape of a whole mesh with a plain list.
QList<int> CellSizes(vtkCellArray* cells)
{
    QList<int> sizes;
    cells->InitTraversal();
    vtkIdType n = 0;
    const vtkIdType* ids = nullptr;
    while (cells->GetNextCell(n, ids))
        sizes << int(n);
    return sizes;
}

// A null mesh gives an empty list, so a visual that built nothing shows up as a failed comparison
// and not as a crash.
QList<int> PolygonSizes(vtkPolyData* polygons)
{
    return polygons ? CellSizes(polygons->GetPolys()) : QList<int>();
}
} // namespace

class TestVNEXRADStageIV : public QObject
{
    Q_OBJECT

private slots:
    void runsAlongGridRows_data();
    void runsAlongGridRows();
    void sumsWithoutCountTest();
    void edgesInPlaceOfGridLines();
    void picksOnlySelectedCells();
    void rendersCellsAtTheirPlace();
};

void TestVNEXRADStageIV::runsAlongGridRows_data()
{
    QTest::addColumn<QList<int>>("cells");
    QTest::addColumn<QList<double>>("sums");
    QTest::addColumn<QList<int>>("polygons");
    // A run of n cells has n + 1 nodes on each of its two long sides, so 2 * (n + 1) vertices: 8
    // for three cells, 6 for two, 4 for one.
    QTest::newRow("row neighbours of one class") << QList<int>{Cell(0, 0), Cell(1, 0), Cell(2, 0)}
                                                 << QList<double>{5, 5, 5} << QList<int>{8};
    // The cells follow each other in the selection, but their indices are 1119 apart, so list
    // order alone must not join them.
    QTest::newRow("consecutive in the list, different rows") << QList<int>{Cell(2, 0), Cell(0, 1)}
                                                             << QList<double>{5, 5} << QList<int>{4, 4};
    QTest::newRow("a gap in the row") << QList<int>{Cell(0, 0), Cell(2, 0)} << QList<double>{5, 5}
                                      << QList<int>{4, 4};
    // 5 falls into class 0 and 15 into class 1, so the run breaks after the first cell and the
    // other two stay joined.
    QTest::newRow("two classes") << QList<int>{Cell(0, 0), Cell(1, 0), Cell(2, 0)} << QList<double>{5, 15, 15}
                                 << QList<int>{4, 6};
}

void TestVNEXRADStageIV::runsAlongGridRows()
{
    QFETCH(QList<int>, cells);
    QFETCH(QList<double>, sums);
    QFETCH(QList<int>, polygons);
    ZNEXRADStageIV st4;
    Lay(st4, cells, sums);
    OpenView visual(&st4);
    visual.BuildLookupTable();
    visual.BuildCells();
    QCOMPARE(PolygonSizes(visual.CellPolygons()), polygons);
    // Totals come from the selected cells' own areas.
    double area = 0;
    for (double a : qAsConst(st4.cellAreas))
        area += a;
    // All cells in these rows have a visible class, so the shaded area must equal the full sum.
    // QCOMPARE is fuzzy for doubles, which absorbs rounding from the order of addition.
    QCOMPARE(st4.shadedArea, area);
}

void TestVNEXRADStageIV::sumsWithoutCountTest()
{
    ZNEXRADStageIV st4;
    Lay(st4, {Cell(0, 0), Cell(1, 0)}, {0, 15});
    // Replaces the counts of 1 from Lay: the first cell now has sum 0 and no observation. As a
    // sum, 0 still falls into class 0; as an average it has no value and gets -1, while 15 / 1
    // stays in class 1.
    st4.precipGrid.cellCounts = {0, 1};
    OpenView visual(&st4);
    QVector<int> classes;
    visual.ClassifyCells(classes);
    QCOMPARE(classes, (QVector<int>{0, 1}));
    st4.displayType = 0;
    // The averages get the same breaks, so a change of class can only come from the count.
    st4.averageSpanClasses = st4.sumSpanClasses;
    visual.ClassifyCells(classes);
    QCOMPARE(classes, (QVector<int>{-1, 1}));
}

void TestVNEXRADStageIV::edgesInPlaceOfGridLines()
{
    ZNEXRADStageIV st4;
    // Two neighbours in one row and one cell above the first.
    Lay(st4, {Cell(0, 0), Cell(1, 0), Cell(0, 1)}, {5, 5, 5});
    st4.showGrid = true;
    OpenView visual(&st4);
    QVERIFY(visual.Refresh(false));
    // The cells and one line actor.
    vtkPropCollection* props = visual.GetCollection(0);
    QCOMPARE(props->GetNumberOfItems(), 2);
    props->InitTraversal();
    // The first prop is the cells' actor and is skipped; the lines come second, so the order of
    // the props matters here.
    props->GetNextProp();
    auto* lines = vtkActor::SafeDownCast(props->GetNextProp());
    QVERIFY(lines);
    auto* data = vtkPolyData::SafeDownCast(lines->GetMapper()->GetInput());
    QVERIFY(data);
    // Southern edges: the two neighbours joined (3 points), the upper cell
    // alone (2); western edges of all three (2 each).
    QCOMPARE(CellSizes(data->GetLines()), (QList<int>{3, 2, 2, 2, 2}));
}

void TestVNEXRADStageIV::picksOnlySelectedCells()
{
    ZNEXRADStageIV st4;
    Lay(st4, {Cell(1, 0)}, {5});
    vtkNew<vtkRenderer> renderer;
    XMapState state;
    // Install returns the state that was in place before, which is kept so that it can be put back
    // at the end.
    XMapState* previous = XMapState::Install(&state);
    state.renderer = renderer;
    VNEXRADStageIV visual(&st4);
    // This index is valid in the grid but not selected, so being within the grid is not enough for
    // a pick.
    visual.HighlightFeature(QString::number(Cell(0, 0)), true);
    QVERIFY(!state.highlightActor);
    visual.HighlightFeature(QString::number(Cell(1, 0)), true);
    QVERIFY(state.highlightActor);
    double bounds[6];
    state.highlightActor->GetBounds(bounds);
    // bounds[4] is the lowest z: the outline lies 100 above the layer's own depth of -20 times its
    // number, so the cells do not hide it.
    QCOMPARE(bounds[4], -20.0 * st4.layer + 100);
    visual.HighlightFeature(QString::number(Cell(1, 0)), false);
    QVERIFY(!state.highlightActor);
    XMapState::Install(previous);
}

void TestVNEXRADStageIV::rendersCellsAtTheirPlace()
{
    ZNEXRADStageIV st4;
    // A 3 x 2 block without its top middle cell; 25 lies above the classes.
    Lay(st4, {Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(0, 1), Cell(2, 1)}, {5, 15, 25, 15, 5});
    OpenView visual(&st4);
    visual.BuildLookupTable();
    visual.BuildCells();

    const double extent[4] = {st4.values[0], st4.values[1], st4.values[2], st4.values[3]};
    gridstest::OffscreenRender render(visual.GetCollection(0), extent, -20.0 * st4.layer,
                                      QStringLiteral("vnexradstageiv.png"));
    // Class -1 stands for the black background. It is expected for two different reasons: 25
    // exceeds the last break, and the top middle cell is not selected.
    const struct
    {
        int dc, dr, cls;
    } expected[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, -1}, {0, 1, 1}, {1, 1, -1}, {2, 1, 0}};
    for (const auto& e : expected) {
        double lat = 0, lon = 0, x = 0, y = 0;
        // The place to look at is worked out from column and row, not read back from the polygons,
        // so a mesh drawn in the wrong place fails the colour check.
        ZNEXRADStageIV::CellCentre(kColumn + e.dc, kRow + e.dr, &lat, &lon);
        XUtility::GeodeticToMap(lat, lon, QStringLiteral("WGE"), x, y, QStringLiteral("WGE"));
        const QColor seen = render.At(x, y);
        const QColor want = e.cls < 0 ? QColor(Qt::black)
                                      : gridstest::OffscreenRender::ClassColour(visual.LookupTable(), e.cls);
        QVERIFY2(gridstest::OffscreenRender::Near(seen, want), qPrintable(QStringLiteral("cell %1,%2: %3 instead of %4")
                                                                              .arg(e.dc)
                                                                              .arg(e.dr)
                                                                              .arg(seen.name(), want.name())));
    }
}

QMX_TEST_MAIN(TestVNEXRADStageIV)
#include "tst_vnexradstageiv.moc"
