/*
 * Turns a longitude/latitude grid into coloured runs of cells and lets single cells be picked and
 * outlined. Rebuild and Create both end in Refresh, which empties the prop collections, has
 * IsInView measure the layer, then makes the lookup table, the cells and the grid lines in that
 * order. BuildCells takes a class per cell from ClassifyCells, joins neighbours into runs and
 * leaves the actor to AddRunTriangles. The data object is the shared state: IsInView stores the
 * extent that AddGridLines reads, and the totals are written back to it.
 */
#include "layers/grids/vrm.h"

#include "data/xutility.h"
#include "layers/grids/gridvisualhelpers.h"
#include "layers/grids/zrm.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkIdTypeArray.h>

#include <cmath>

namespace {
// Both rectangles must come as minimum corner, then maximum corner. Touching edges count as
// meeting: an extent ending at x = 5 meets a view that starts at 5.
bool Meets(double x0, double y0, double x1, double y1, const double view[4])
{
    return x0 <= view[2] && y0 <= view[3] && x1 >= view[0] && y1 >= view[1];
}
} // namespace

VRM::VRM(ZRM* data) : VObject(data), m_grid(data) {}

VRM::~VRM() = default;

vtkLookupTable* VRM::LookupTable() const
{
    return m_lookupTable;
}

vtkPolyData* VRM::CellPolygons() const
{
    return m_cellPolygons;
}

void VRM::SetCellPolygons(vtkPolyData* polygons)
{
    m_cellPolygons = polygons;
}

bool VRM::Rebuild()
{
    return Refresh(false);
}

bool VRM::Create(bool render, int)
{
    return Refresh(render);
}

// Without a map state the four outputs keep what the caller put in them. The callers here start
// from zeros and don't look at the result, so ExtentInView then sees an empty view and answers
// false.
bool VRM::ViewBounds(double& x0, double& y0, double& x1, double& y1, bool clamp) const
{
    XMapState* state = XMapState::Get();
    return state && state->GetViewBounds(x0, y0, x1, y1, clamp);
}

// Besides answering, this stores the grid's map extent in the data object's values, which
// AddGridLines tests later, so it has to run before the grid lines are built.
bool VRM::IsInView()
{
    const GridData& g = m_grid->grid;
    const QString wge = QStringLiteral("WGE");
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // GeodeticToMap takes the latitude first, hence y before x. The second call gives the opposite
    // corner, nrows and ncols cell sizes away.
    XUtility::GeodeticToMap(g.yllcorner, g.xllcorner, wge, x0, y0, wge);
    XUtility::GeodeticToMap(g.yllcorner + g.nrows * g.cellsize, g.xllcorner + g.ncols * g.cellsize, wge, x1, y1, wge);
    m_grid->values[0] = x0;
    m_grid->values[1] = y0;
    m_grid->values[2] = x1;
    m_grid->values[3] = y1;
    return ExtentInView(x0, y0, x1, y1, 0.001);
}

bool VRM::ExtentInView(double x0, double y0, double x1, double y1, double ratio) const
{
    double v[4] = {0, 0, 0, 0};
    ViewBounds(v[0], v[1], v[2], v[3], false);
    if (x0 > v[2] || y0 > v[3] || v[0] > x1 || v[1] > y1)
        return false;
    // The whole extent counts, not only its part inside the view: 10 x 10 in a view of 1000 x 100
    // gives 100 / 100000 = 0.001, which just passes IsInView's limit. The area test also keeps the
    // division away from zero.
    const double viewArea = (v[2] - v[0]) * (v[3] - v[1]);
    if (viewArea <= 0)
        return false;
    return (x1 - x0) * (y1 - y0) / viewArea >= ratio;
}

void VRM::BuildLookupTable()
{
    m_lookupTable = GridVisualHelpers::ClassLookupTable(&m_grid->CurrentClasses().Classes);
}

// Only the upper end of the lists is tested, so k must not be negative. Types 0 and 1 need a
// positive count, which also guards the division for the mean; types 2 and 3 take the stored
// period value as it stands.
bool VRM::CellValue(int k, double* value) const
{
    const GridData& g = m_grid->grid;
    switch (m_grid->displayType) {
    case 0:
    case 1:
        if (k >= g.cellSums.size() || k >= g.cellCounts.size() || g.cellCounts.at(k) <= 0)
            return false;
        *value = m_grid->displayType == 0 ? g.cellSums.at(k) / g.cellCounts.at(k) : g.cellSums.at(k);
        return true;
    case 2:
        if (k >= m_grid->periodMeans.size())
            return false;
        *value = m_grid->periodMeans.at(k);
        return true;
    case 3:
        if (k >= m_grid->periodSums.size())
            return false;
        *value = m_grid->periodSums.at(k);
        return true;
    default:
        return false;
    }
}

// The boundaries must ascend. Both ends of a class are inclusive and the first match decides, so
// with 0, 10, 20 the value 10 belongs to class 0; when class 0 is hidden the answer is -1, not
// class 1.
int VRM::VisibleClassOf(const ClassificationParameters& classes, const QList<double>& bounds, double value)
{
    for (int i = 0; i + 1 < bounds.size(); ++i)
        if (bounds.at(i) <= value && value <= bounds.at(i + 1))
            return classes.ClassVisible.value(i, false) ? i : -1;
    return -1;
}

void VRM::ClassifyCells(QVector<int>& classes)
{
    const int cells = qMax(0, m_grid->grid.ncols) * qMax(0, m_grid->grid.nrows);
    // Sizes the list and marks every cell as not drawn, so a cell skipped below needs no further
    // handling.
    classes.fill(-1, cells);
    // The boundaries once, then one walk along them per cell.
    const ClassificationParameters& current = m_grid->CurrentClasses();
    const QList<double> bounds = current.Classes.keys();
    for (int k = 0; k < cells; ++k) {
        double v = 0;
        if (!CellValue(k, &v))
            continue;
        classes[k] = VisibleClassOf(current, bounds, v);
    }
}

// One walk over the cells yields both the totals and the runs; the points are written afterwards,
// once their number is known. The lookup table must already be there, because AddRunTriangles
// hands it to the actor.
void VRM::BuildCells()
{
    // A class lies between two neighbouring boundaries, so fewer than two boundaries leave nothing
    // to draw.
    const ClassificationParameters& current = m_grid->CurrentClasses();
    if (current.Classes.size() < 2)
        return;
    const GridData& g = m_grid->grid;
    // The node lattice has one more column and one more row than the cells: 3 x 2 cells need 4 x 3
    // = 12 nodes.
    const int columns = g.ncols, rows = g.nrows, nodesPerRow = columns + 1;
    if (m_grid->nodePoints.size() < nodesPerRow * (rows + 1))
        return;
    double view[4] = {0, 0, 0, 0};
    ViewBounds(view[0], view[1], view[2], view[3], true);
    // Higher layer numbers lie lower, 20 units apart: layer 3 is at z = -60.
    const double z = -20.0 * m_grid->layer;
    QVector<int> classes;
    ClassifyCells(classes);
    m_grid->shadedArea = 0;
    m_grid->spanVolume = 0;
    m_grid->stepVolume = 0;

    // Runs of one class in one row, kept per class in row order, so that the
    // polygons come out class by class after a single walk over the cells.
    struct Run
    {
        int row, first, last;
    };
    const int classCount = current.Classes.size() - 1;
    QVector<QVector<Run>> runs(classCount);
    const QList<ZPoint2D>& nodes = m_grid->nodePoints;
    for (int r = 0; r < rows; ++r) {
        // Starts afresh in each row, so a run can't continue from the end of one row into the
        // next.
        int open = -1; // class of the open run
        for (int c = 0; c < columns; ++c) {
            const int k = r * columns + c;
            const int j = classes.at(k);
            if (j < 0 || j >= classCount) {
                open = -1;
                continue;
            }
            // The totals are taken before the view test, so drawn classes count in full even where
            // their cells lie outside the view. A cell without a stored area adds nothing, and a
            // nodata period sum is left out of the step volume.
            const double area = k < m_grid->cellAreas.size() ? m_grid->cellAreas.at(k) : 0.0;
            m_grid->shadedArea += area;
            if (k < g.cellSums.size())
                m_grid->spanVolume += area * g.cellSums.at(k);
            if (k < m_grid->periodSums.size() && m_grid->periodSums.at(k) != g.nodata)
                m_grid->stepVolume += area * m_grid->periodSums.at(k);
            // The corner nodes (r, c) and (r + 1, c + 1) serve as minimum and maximum, which
            // relies on x growing with the column and y with the row.
            const ZPoint2D& low = nodes.at(r * nodesPerRow + c);
            const ZPoint2D& high = nodes.at((r + 1) * nodesPerRow + c + 1);
            if (!Meets(low.x, low.y, high.x, high.y, view)) {
                open = -1;
                continue;
            }
            // An open run of class j ended at the previous column, since every gap or skipped cell
            // closes it. A row classed 2, 2, -1, 2 therefore gives the runs 0 to 1 and 3 to 3.
            if (open == j)
                runs[j].last().last = c;
            else
                runs[j].append({r, c, c});
            open = j;
        }
    }

    // Every run's points in one block: its upper-left node, then along the
    // lower edge, then back along the upper one; a run of n cells has
    // 2n + 2 of them, and its polygon is that range of points.
    vtkIdType pointCount = 0;
    int runCount = 0;
    for (const QVector<Run>& classRuns : qAsConst(runs)) {
        for (const Run& run : classRuns)
            pointCount += 2 * (run.last - run.first + 1) + 2;
        runCount += classRuns.size();
    }
    // Clears the polygons of an earlier build when no cell is left to draw.
    if (pointCount == 0) {
        m_cellPolygons = nullptr;
        return;
    }
    vtkNew<vtkPoints> points;
    // The float type must be set before the size, and the size before the pointer is taken: the
    // cast below gives null for another array type, and resizing could move the memory.
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(pointCount);
    float* xyz = vtkFloatArray::SafeDownCast(points->GetData())->GetPointer(0);
    vtkNew<vtkFloatArray> scalars;
    scalars->SetNumberOfValues(pointCount);
    float* scalar = scalars->GetPointer(0);
    vtkNew<vtkIdTypeArray> offsets;
    // One entry more than there are runs, the last one closing the final polygon. Runs of one and
    // two cells have 4 and 6 points, so the offsets are 0, 4, 10.
    offsets->SetNumberOfValues(runCount + 1);
    vtkIdType* offset = offsets->GetPointer(0);
    vtkNew<vtkIdTypeArray> connectivity;
    connectivity->SetNumberOfValues(pointCount);
    vtkIdType* id = connectivity->GetPointer(0);
    QVector<QPair<int, int>> cells; // first point, count
    cells.reserve(runCount);
    vtkIdType at = 0;
    for (int j = 0; j < classCount; ++j) {
        for (const Run& run : qAsConst(runs[j])) {
            const vtkIdType first = at;
            // Appends one lattice node and moves on to the next point. Neighbouring runs get their
            // own copies of shared nodes, so each polygon carries a single class index and no
            // colour blends across a class border.
            auto add = [&](int r, int c) {
                const ZPoint2D& p = nodes.at(r * nodesPerRow + c);
                xyz[3 * at] = float(p.x);
                xyz[3 * at + 1] = float(p.y);
                xyz[3 * at + 2] = float(z);
                scalar[at] = float(j);
                *id++ = at;
                ++at;
            };
            // A run over columns 1 and 2 of row 0 takes the nodes (1,1), (0,1), (0,2), (0,3),
            // (1,3), (1,2) as (row, column). AddRunTriangles computes its indices from exactly
            // this order.
            add(run.row + 1, run.first);
            for (int c = run.first; c <= run.last + 1; ++c)
                add(run.row, c);
            // Stops short of the run's first column, whose upper node already opened the polygon.
            for (int c = run.last + 1; c > run.first; --c)
                add(run.row + 1, c);
            *offset++ = first;
            cells.append({int(first), int(at - first)});
        }
    }
    *offset = at;
    vtkNew<vtkCellArray> polys;
    polys->SetData(offsets, connectivity);
    vtkNew<vtkPolyData> polygons;
    polygons->SetPoints(points);
    polygons->SetPolys(polys);
    polygons->GetPointData()->SetScalars(scalars);
    m_cellPolygons = polygons;
    AddRunTriangles(polygons, cells);
}

// Each run must occupy consecutive points. The pairs (0, 4) and (4, 6) become the offsets 0, 4, 10
// and the ids 0 to 9.
void VRM::SetRunPolygons(vtkPolyData* polygons, const QVector<QPair<int, int>>& cells)
{
    // One array of offsets and one of point ids: appending the runs one at a
    // time costs a call chain and an allocation each.
    vtkIdType total = 0;
    for (const auto& cell : cells)
        total += cell.second;
    vtkNew<vtkIdTypeArray> offsets;
    vtkNew<vtkIdTypeArray> connectivity;
    offsets->SetNumberOfValues(cells.size() + 1);
    connectivity->SetNumberOfValues(total);
    vtkIdType* offset = offsets->GetPointer(0);
    vtkIdType* id = connectivity->GetPointer(0);
    vtkIdType at = 0;
    for (const auto& cell : cells) {
        *offset++ = at;
        for (int i = 0; i < cell.second; ++i)
            *id++ = cell.first + i;
        at += cell.second;
    }
    *offset = at;
    vtkNew<vtkCellArray> polys;
    polys->SetData(offsets, connectivity);
    polygons->SetPolys(polys);
}

void VRM::AddRunTriangles(vtkPolyData* polygons, const QVector<QPair<int, int>>& cells)
{
    vtkPoints* points = polygons->GetPoints();
    // The run polygons in triangles, two a cell between the run's lower and
    // upper nodes: the area a triangle filter would cover, without its
    // general ear cutting of every polygon.
    vtkIdType triangleCount = 0;
    // A polygon of p points splits into p - 2 triangles, so a run of n cells gives 2n.
    for (const auto& cell : qAsConst(cells))
        triangleCount += cell.second - 2;
    vtkNew<vtkIdTypeArray> offsets;
    vtkNew<vtkIdTypeArray> connectivity;
    offsets->SetNumberOfValues(triangleCount + 1);
    connectivity->SetNumberOfValues(triangleCount * 3);
    vtkIdType* offset = offsets->GetPointer(0);
    vtkIdType* id = connectivity->GetPointer(0);
    vtkIdType at = 0;
    for (const auto& cell : qAsConst(cells)) {
        // A run of n cells has 2n + 2 points: its upper-left node, the n + 1
        // lower nodes from the left, then the upper ones from the right.
        const vtkIdType first = cell.first;
        // With two cells starting at point 0, the lower nodes are 1, 2, 3 and the upper ones from
        // the left 0, 5, 4. The triangles are then (1,2,5), (1,5,0), (2,3,4) and (2,4,5).
        const int n = (cell.second - 2) / 2;
        auto lower = [&](int i) { return first + 1 + i; };
        auto upper = [&](int i) { return i == 0 ? first : first + n + 2 + (n - i); };
        for (int i = 0; i < n; ++i) {
            const vtkIdType a = lower(i), b = lower(i + 1), c = upper(i + 1), d = upper(i);
            for (vtkIdType v : {a, b, c, a, c, d}) {
                // Counts point ids, so every third one opens a new triangle at that offset.
                if ((at % 3) == 0)
                    *offset++ = at;
                *id++ = v;
                ++at;
            }
        }
    }
    *offset = at;
    vtkNew<vtkCellArray> triangleCells;
    triangleCells->SetData(offsets, connectivity);
    vtkNew<vtkPolyData> triangles;
    // The triangles refer to the polygons' own points and class scalars, so only the cell arrays
    // are new.
    triangles->SetPoints(points);
    triangles->GetPointData()->PassData(polygons->GetPointData());
    triangles->SetPolys(triangleCells);
    AddScalarActor(triangles, GetCollection(0), m_lookupTable, m_grid->opacity, 0, 0.0f, 0.0f, 1, 1, 1, nullptr,
                   m_grid->pickable, false);
}

// Recomputes one total without touching any prop. It skips the same cells as BuildCells, undrawn
// classes and nodata sums, so both arrive at the same volume.
void VRM::UpdateStepVolume()
{
    if (m_grid->CurrentClasses().Classes.size() < 2)
        return;
    QVector<int> classes;
    ClassifyCells(classes);
    m_grid->stepVolume = 0;
    for (int k = 0; k < classes.size(); ++k) {
        if (classes.at(k) < 0 || k >= m_grid->periodSums.size() || m_grid->periodSums.at(k) == m_grid->grid.nodata)
            continue;
        const double area = k < m_grid->cellAreas.size() ? m_grid->cellAreas.at(k) : 0.0;
        m_grid->stepVolume += area * m_grid->periodSums.at(k);
    }
}

void VRM::BuildGridLines()
{
    if (!m_grid->showGrid)
        return;
    QList<QList<ZPoint2D>> all = m_grid->GetRowLines();
    all += m_grid->GetColumnLines();
    AddGridLines(all, 1.0);
}

// The stored extent decides for all lines together; no single line is clipped or dropped. The
// factor scales both coordinates before the conversion, and 1.0 means they are degrees already.
void VRM::AddGridLines(const QList<QList<ZPoint2D>>& all, double toDegrees)
{
    double view[4] = {0, 0, 0, 0};
    ViewBounds(view[0], view[1], view[2], view[3], true);
    if (!Meets(m_grid->values[0], m_grid->values[1], m_grid->values[2], m_grid->values[3], view))
        return;
    const QString wge = QStringLiteral("WGE");
    QList<QList<ZPoint2D>> mapLines;
    mapLines.reserve(all.size());
    for (const QList<ZPoint2D>& line : all) {
        QList<ZPoint2D> mapLine;
        for (const ZPoint2D& p : line) {
            double x = 0, y = 0;
            XUtility::GeodeticToMap(p.y * toDegrees, p.x * toDegrees, wge, x, y, wge);
            mapLine.append(ZPoint2D(x, y));
        }
        mapLines.append(mapLine);
    }
    AddMapLines(mapLines);
}

void VRM::AddMapLines(const QList<QList<ZPoint2D>>& all)
{
    const double z = -20.0 * m_grid->layer;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines;
    for (const QList<ZPoint2D>& line : all) {
        // The cell's size is announced first, so exactly that many points have to follow. A line
        // may have any number of points, and lines don't share them.
        lines->InsertNextCell(line.size());
        for (const ZPoint2D& p : line)
            lines->InsertCellPoint(points->InsertNextPoint(p.x, p.y, z));
    }
    vtkNew<vtkPolyData> data;
    data->SetPoints(points);
    data->SetLines(lines);
    const QColor& c = m_grid->gridColor;
    AddGreyScaleActor(data, GetCollection(0), m_grid->opacity, 1, c.redF(), c.greenF(), c.blueF(), 1, 1, 1, nullptr,
                      false, true, false);
}

bool VRM::CursorMapPoint(double* x, double* y) const
{
    return GridVisualHelpers::CursorMapPoint(x, y);
}

// The prop and cell id are ignored because a prop covers many grid cells; the cursor position
// finds the cell instead. The id is the row-wise number: row 2, column 3 of 10 columns gives 23. A
// cell without values has no id.
QString VRM::GetFeatureID(vtkProp*, int)
{
    double x = 0, y = 0;
    int col = 0, row = 0;
    if (!CursorMapPoint(&x, &y) || !m_grid->CellAtMapPoint(x, y, col, row))
        return QString();
    const int k = row * m_grid->grid.ncols + col;
    if (k >= m_grid->grid.cellCounts.size() || m_grid->grid.cellCounts.at(k) <= 0)
        return QString();
    return QString::number(k);
}

void VRM::ShowOutline(const QList<ZPoint2D>& corners)
{
    XMapState* state = XMapState::Get();
    if (!state || !state->renderer)
        return;
    // One outline at a time: the previous one goes first.
    if (state->highlightActor) {
        // The actor leaves the renderer before its reference is released, and the pointer is
        // cleared so that a later call can't release it again.
        state->renderer->RemoveActor(state->highlightActor);
        state->highlightActor->Delete();
        state->highlightActor = nullptr;
    }
    if (corners.size() != 4)
        return;
    const double z = -20.0 * m_grid->layer + 100;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> line;
    // Five points for four corners, because the first is repeated to close the outline.
    line->InsertNextCell(5);
    for (int i : {0, 1, 2, 3, 0})
        line->InsertCellPoint(points->InsertNextPoint(corners[i].x, corners[i].y, z));
    vtkNew<vtkPolyData> outline;
    outline->SetPoints(points);
    outline->SetLines(line);
    // The state keeps the builder's reference; the outline is never picked.
    state->highlightActor = MakePolyDataActor(outline, 100, 3, 0xffff, false, 1, 1, 1, 1, 1, 1, nullptr);
    state->renderer->AddActor(state->highlightActor);
}

// A switched-off, unreadable or out-of-range id leaves the corner list empty, and ShowOutline then
// only removes the old outline.
void VRM::HighlightFeature(QString featureId, bool on)
{
    bool ok = false;
    const int k = featureId.toInt(&ok);
    const GridData& g = m_grid->grid;
    QList<ZPoint2D> corners;
    if (on && ok && k >= 0 && k < g.cellSums.size() && k < g.cellCounts.size() && g.ncols > 0) {
        // Each row has one node more than cells, so the row number is added. With 10 columns, cell
        // 23 in row 2 starts at node 25, and its corners are 25, 26, 37, 36.
        const int n = k + k / g.ncols;
        const int u = g.ncols + 1;
        if (n + u + 1 < m_grid->nodePoints.size())
            for (int node : {n, n + 1, n + u + 1, n + u})
                corners.append(m_grid->nodePoints.at(node));
    }
    ShowOutline(corners);
}

bool VRM::Refresh(bool render)
{
    for (int i = 0; i < 4; ++i)
        GetCollection(i)->RemoveAllItems();
    m_cellPolygons = nullptr;
    // IsInView is evaluated before the call, so the stored extent is current when the lambda runs.
    // The lookup table comes first because the cells' actor takes it.
    XUtility::DrawOrClearPick(this, render, IsInView(), [this] {
        BuildLookupTable();
        BuildCells();
        BuildGridLines();
    });
    return true;
}
