/*
 * Draws and picks a grid of which only selected cells hold values. Two numberings run side by
 * side: the position in the selected list indexes the values, classes and period sums, while the
 * lattice number gives row, column and corner nodes and serves as the feature id. BuildCells
 * classifies by position, finds the nodes by lattice number, joins neighbours into runs and passes
 * these to the base class's SetRunPolygons and AddRunTriangles. NodesReady has to be asked before
 * the nodes are used.
 */
#include "layers/grids/vselectedcells.h"

#include "layers/grids/zrm.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>


namespace {
bool Meets(double x0, double y0, double x1, double y1, const double view[4])
{
    return x0 <= view[2] && y0 <= view[3] && x1 >= view[0] && y1 >= view[1];
}
} // namespace

VSelectedCells::VSelectedCells(ZRM* data) : VRM(data) {}

VSelectedCells::~VSelectedCells() = default;

// Unlike the base version this only reads the extent and the kind supplies the ratio, so the four
// values must have been stored beforehand.
bool VSelectedCells::IsInView()
{
    // The extent the data object stored with its lattice.
    const double x0 = Grid()->values[0], y0 = Grid()->values[1], x1 = Grid()->values[2], y1 = Grid()->values[3];
    return ExtentInView(x0, y0, x1, y1, VisibleAreaRatio());
}

void VSelectedCells::ClassifyCells(QVector<int>& classes)
{
    const int n = SelectedCells().size();
    // Sized by the selection, not by the lattice: with cells 12, 13, 40 selected, entry 2 is the
    // class of cell 40.
    classes.fill(-1, n);
    const GridData& g = Grid()->grid;
    const ClassificationParameters& current = Grid()->CurrentClasses();
    const QList<double> bounds = current.Classes.keys();
    for (int i = 0; i < n; ++i) {
        double v = 0;
        // A continue in this switch goes on to the next cell and leaves its class at -1; a break
        // leads to the classification below.
        switch (Grid()->displayType) {
        case 0:
            if (i >= g.cellSums.size() || i >= g.cellCounts.size() || g.cellCounts.at(i) <= 0)
                continue;
            v = g.cellSums.at(i) / g.cellCounts.at(i);
            break;
        case 1:
            // Sums are shown without a count test: a cell without values shows 0.
            if (i >= g.cellSums.size())
                continue;
            v = g.cellSums.at(i);
            break;
        case 2:
            if (i >= Grid()->periodMeans.size())
                continue;
            v = Grid()->periodMeans.at(i);
            break;
        case 3:
            if (i >= Grid()->periodSums.size())
                continue;
            v = Grid()->periodSums.at(i);
            break;
        default:
            continue;
        }
        classes[i] = VisibleClassOf(current, bounds, v);
    }
}

void VSelectedCells::BuildCells()
{
    const ClassificationParameters& current = Grid()->CurrentClasses();
    if (current.Classes.size() < 2)
        return;
    const int columns = LatticeColumns(), rows = LatticeRows(), u = columns + 1;
    // The column count is tested first because it divides the cell numbers below. NodesReady may
    // build the lattice, so it comes before the nodes are touched.
    if (columns <= 0 || !NodesReady())
        return;
    const QList<ZPoint2D>& nodes = Grid()->nodePoints;
    double view[4] = {0, 0, 0, 0};
    ViewBounds(view[0], view[1], view[2], view[3], true);
    const double z = -20.0 * Grid()->layer;
    QVector<int> classes;
    ClassifyCells(classes);
    const GridData& g = Grid()->grid;
    Grid()->shadedArea = 0;
    Grid()->spanVolume = 0;
    Grid()->stepVolume = 0;

    // Runs of selected neighbours of one class within a row, as positions
    // of selectedCells, kept per class in list order.
    struct Run
    {
        int first, last;
    };
    const int classCount = current.Classes.size() - 1;
    QVector<QVector<Run>> runs(classCount);
    const QList<int>& selected = SelectedCells();
    // Lives across the whole list, as there is no loop over rows; the join test at the end of the
    // loop closes a run at a row's end.
    int open = -1;
    for (int d = 0; d < selected.size(); ++d) {
        const int k = selected.at(d);
        // With 10 columns, cell 23 is column 3 of row 2.
        const int c = k % columns, r = k / columns;
        const int j = classes.at(d);
        if (j < 0 || j >= classCount) {
            open = -1;
            continue;
        }
        // The totals come before the row and view tests, so panning the view doesn't change them.
        const double area = SelectedCellArea(d, k);
        Grid()->shadedArea += area;
        if (d < g.cellSums.size())
            Grid()->spanVolume += area * g.cellSums.at(d);
        if (d < Grid()->periodSums.size() && Grid()->periodSums.at(d) != g.nodata)
            Grid()->stepVolume += area * Grid()->periodSums.at(d);
        if (r >= rows) {
            open = -1;
            continue;
        }
        // With 11 nodes in a row, row 2 and column 3 give the corners 25, 26, 37, 36.
        const int top = r * u + c;
        const ZPoint2D* corner[4] = {&nodes[top], &nodes[top + 1], &nodes[top + u + 1], &nodes[top + u]};
        // Takes the smallest and largest coordinates of all four nodes, so the view test holds
        // whichever way the lattice runs or leans.
        double box[4] = {corner[0]->x, corner[0]->y, corner[0]->x, corner[0]->y};
        for (const ZPoint2D* p : corner) {
            box[0] = qMin(box[0], p->x);
            box[1] = qMin(box[1], p->y);
            box[2] = qMax(box[2], p->x);
            box[3] = qMax(box[3], p->y);
        }
        if (!Meets(box[0], box[1], box[2], box[3], view)) {
            open = -1;
            continue;
        }
        // An open run can be extended without looking back, because the previous cell left it open
        // only if this one is its right-hand neighbour.
        if (open == j)
            runs[j].last().last = d;
        else
            runs[j].append({d, d});
        open = j;
        // A run never reaches past a gap in the list or into the next row.
        const bool nextJoins = d + 1 < selected.size() && selected.at(d + 1) == k + 1 && c + 1 < columns;
        // With 10 columns and cells 8, 9, 10, 12 of one class, the runs are 8 to 9, then 10, then
        // 12: cell 9 ends its row, and 11 is missing from the list.
        if (!nextJoins)
            open = -1;
    }

    vtkNew<vtkPoints> points;
    vtkNew<vtkFloatArray> scalars;
    vtkNew<vtkPolyData> polygons;
    polygons->SetPoints(points);
    vtkIdType pointCount = 0;
    for (const QVector<Run>& classRuns : qAsConst(runs))
        for (const Run& run : classRuns)
            pointCount += 2 * (run.last - run.first + 1) + 2;
    // Reserves memory only. The point count stays zero until points are inserted, which the
    // numbering of the runs and the test for an empty result rely on.
    points->Allocate(pointCount);
    scalars->Allocate(pointCount);
    QVector<QPair<int, int>> cells;
    for (int j = 0; j < classCount; ++j) {
        for (const Run& run : qAsConst(runs[j])) {
            const int first = int(points->GetNumberOfPoints());
            const auto add = [&](const ZPoint2D& p) {
                points->InsertNextPoint(p.x, p.y, z);
                scalars->InsertNextValue(float(j));
            };
            // The top-left node of a cell; TR is +1, BL +u, BR +u+1.
            const auto node = [&](int d) {
                const int k = selected.at(d);
                return (k / columns) * u + k % columns;
            };
            // TL and BL of the first cell, BR of each cell left to right,
            // TR of each cell right to left.
            add(nodes[node(run.first)]);
            add(nodes[node(run.first) + u]);
            // Two cells give top-left, bottom-left, two bottom-right nodes, then two top-right
            // nodes from the right: 6 points in the order AddRunTriangles expects. Here the next
            // lattice row is the lower edge, whereas VRM::BuildCells takes it as the upper one.
            for (int d = run.first; d <= run.last; ++d)
                add(nodes[node(d) + u + 1]);
            for (int d = run.last; d >= run.first; --d)
                add(nodes[node(d) + 1]);
            cells.append({first, int(points->GetNumberOfPoints()) - first});
        }
    }
    if (points->GetNumberOfPoints() == 0) {
        SetCellPolygons(nullptr);
        return;
    }
    // The class scalars must be attached before AddRunTriangles, which passes the polygons' point
    // data on to the triangles.
    polygons->GetPointData()->SetScalars(scalars);
    SetRunPolygons(polygons, cells);
    SetCellPolygons(polygons);
    AddRunTriangles(polygons, cells);
}

void VSelectedCells::UpdateStepVolume()
{
    if (Grid()->CurrentClasses().Classes.size() < 2)
        return;
    QVector<int> classes;
    ClassifyCells(classes);
    Grid()->stepVolume = 0;
    for (int d = 0; d < classes.size(); ++d) {
        if (classes.at(d) < 0 || d >= Grid()->periodSums.size() || Grid()->periodSums.at(d) == Grid()->grid.nodata)
            continue;
        // The area is asked for with both numbers, the position in the list and the lattice number
        // stored there.
        const double area = SelectedCellArea(d, SelectedCells().at(d));
        Grid()->stepVolume += area * Grid()->periodSums.at(d);
    }
}

QString VSelectedCells::GetFeatureID(vtkProp*, int)
{
    double x = 0, y = 0;
    int col = 0, row = 0;
    if (!CursorMapPoint(&x, &y) || !CellAt(x, y, &col, &row))
        return QString();
    // The id is the lattice number, not the list position; a cell for which no position is found
    // gives an empty id.
    const int k = row * LatticeColumns() + col;
    return Grid()->PaneCellPosition(k) >= 0 ? QString::number(k) : QString();
}

void VSelectedCells::HighlightFeature(QString featureId, bool on)
{
    bool ok = false;
    const int k = featureId.toInt(&ok);
    QList<ZPoint2D> corners;
    // A failed conversion yields 0, which could be a real cell, hence the test of ok. NodesReady
    // comes last, so the lattice is only asked for when there is a cell to outline.
    if (on && ok && Grid()->PaneCellPosition(k) >= 0 && NodesReady())
        corners = CellNodes(k);
    ShowOutline(corners);
}

QList<ZPoint2D> VSelectedCells::CellNodes(int cell) const
{
    const int columns = LatticeColumns(), u = columns + 1;
    const QList<ZPoint2D>& nodes = Grid()->nodePoints;
    // The node count must match the lattice exactly, so nodes kept for other dimensions give an
    // empty list instead of wrong corners.
    if (columns <= 0 || cell < 0 || cell >= columns * LatticeRows() || nodes.size() != u * (LatticeRows() + 1))
        return {};
    const int n = (cell / columns) * u + cell % columns;
    return {nodes.at(n), nodes.at(n + 1), nodes.at(n + u + 1), nodes.at(n + u)};
}
