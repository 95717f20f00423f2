/*
 * Draws a cell grid as coloured quads in one actor, answers picks and outlines the picked cell.
 * Build and Create both end in Refresh, which empties the prop collections and, when the layer is
 * in view, builds the lookup table and then the cells. BuildCells takes cell corners from a cache
 * that UpdateCorners renews when the grid or its cell list changes. Picking and highlighting share
 * one cell number, row * nCols + col, and the outline actor lives in the shared XMapState.
 */
#include "layers/grids/vndvi.h"

#include "charts/classificationparameters.h"
#include "layers/grids/gridvisualhelpers.h"
#include "layers/grids/zndvi.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kMercator = 20037508.0;
} // namespace

VNDVI::VNDVI(XMapItem* item, ZNDVI* data) : VObject(data), m_item(item), m_layer(data)
{
    SetOwnerItem(item);
}

VNDVI::~VNDVI() = default;

double VNDVI::Depth() const
{
    // A higher layer number lies deeper: layer 3 is drawn at z = -60. With no layer the depth is
    // -20000.
    return -20.0 * (m_layer ? m_layer->Layer : 1000);
}

bool VNDVI::ViewBounds(double& x0, double& y0, double& x1, double& y1, bool clamp) const
{
    XMapState* state = XMapState::Get();
    return state && state->GetViewBounds(x0, y0, x1, y1, clamp);
}

bool VNDVI::Build()
{
    return Refresh(false);
}

bool VNDVI::Create(bool render, int)
{
    return Refresh(render);
}

// True when the layer's extent overlaps the view and covers at least a thousandth of the view's
// area. The layer is used unchecked, so Refresh tests it before calling.
bool VNDVI::IsInView() const
{
    double v[4] = {0, 0, 0, 0};
    ViewBounds(v[0], v[1], v[2], v[3], false);
    const ZPoint2D& a = m_layer->extentMin;
    const ZPoint2D& b = m_layer->extentMax;
    if (a.x > v[2] || a.y > v[3] || v[0] > b.x || v[1] > b.y)
        return false;
    // An empty view, as when no bounds were delivered and the zeros remain, counts as not in view.
    const double viewArea = (v[2] - v[0]) * (v[3] - v[1]);
    if (viewArea <= 0)
        return false;
    return (b.x - a.x) * (b.y - a.y) >= 0.001 * viewArea;
}

bool VNDVI::Refresh(bool render)
{
    // Old props go first, even without a layer, so nothing from an earlier state stays on the map.
    for (auto& collection : m_collections)
        collection->RemoveAllItems();
    if (m_layer)
        XUtility::DrawOrClearPick(this, render, IsInView(), [this] {
            // The table must exist before the cells, because BuildCells hands it to the new actor.
            BuildLookupTable();
            BuildCells();
        });
    return true;
}

void VNDVI::BuildLookupTable()
{
    const ClassificationParameters* classes = m_layer->CurrentClassification();
    m_lookupTable = GridVisualHelpers::ClassLookupTable(classes ? &classes->Classes : nullptr);
}

void VNDVI::UpdateCorners()
{
    // Seventeen significant digits tell any two different doubles apart, so even the smallest
    // shift of the grid changes the key.
    const NDVIGridData& g = m_layer->grid;
    // What the corners depend on: the grid's placement and the cell list.
    QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                      .arg(g.xllCorner, 0, 'g', 17)
                      .arg(g.yllCorner, 0, 'g', 17)
                      .arg(g.xCellSize, 0, 'g', 17)
                      .arg(g.yCellSize, 0, 'g', 17)
                      .arg(g.nCols)
                      .arg(g.nRows)
                      .arg(g.utmZone)
                      .arg(g.hemisphere)
                      .arg(g.cells.size());
    // Folds the cell numbers into one 64-bit FNV-style hash. It depends on their order, which
    // matters because corners are stored by position in the list.
    quint64 fnv = 14695981039346656037ULL;
    for (qint32 cell : g.cells)
        fnv = (fnv ^ quint64(quint32(cell))) * 1099511628211ULL;
    key += QLatin1Char(' ') + QString::number(fnv);
    if (key == m_cornersKey)
        return;
    // The key is stored before the early return below, so an empty grid is remembered too. A built
    // key is never empty, which is why clearing it in ForgetCorners forces a new conversion.
    m_cornersKey = key;
    m_corners.assign(size_t(g.cells.size()) * 8, std::numeric_limits<double>::quiet_NaN());
    if (g.nCols <= 0 || g.cells.isEmpty())
        return;
    // The nodes of the cells' bounding box, each converted once.
    int c0 = std::numeric_limits<int>::max(), r0 = c0, c1 = -1, r1 = -1;
    for (qint32 cell : g.cells) {
        c0 = std::min(c0, cell % g.nCols);
        c1 = std::max(c1, cell % g.nCols);
        r0 = std::min(r0, cell / g.nCols);
        r1 = std::max(r1, cell / g.nCols);
    }
    // One more for the inclusive range and one more because n cells have n + 1 nodes: columns 10
    // to 12 need the 4 nodes 10 to 13.
    const int width = c1 - c0 + 2, height = r1 - r0 + 2;
    std::vector<double> nodes(size_t(width) * size_t(height) * 2, std::numeric_limits<double>::quiet_NaN());
    std::vector<char> done(size_t(width) * size_t(height), 0);
    // Converts a node at its first use and then returns the stored pair. Neighbouring cells share
    // nodes, so a 2 by 2 block takes 9 conversions instead of 16.
    const auto node = [&](int col, int row) -> const double* {
        const size_t k = size_t(row - r0) * size_t(width) + size_t(col - c0);
        if (!done[k]) {
            // Marked before the conversion, so a node that fails is not tried again and stays NaN.
            done[k] = 1;
            ZPoint2D p;
            ++m_conversions;
            if (m_layer->GridNodeToMap(col, row, &p)) {
                nodes[2 * k] = p.x;
                nodes[2 * k + 1] = p.y;
            }
        }
        return &nodes[2 * k];
    };
    for (int i = 0; i < g.cells.size(); ++i) {
        // With 100 columns, cell 205 is column 5 of row 2.
        const int col = g.cells.at(i) % g.nCols, row = g.cells.at(i) / g.nCols;
        const int corners[4][2] = {{col, row}, {col, row + 1}, {col + 1, row + 1}, {col + 1, row}};
        double* out = &m_corners[size_t(i) * 8];
        for (const auto& c : corners) {
            const double* p = node(c[0], c[1]);
            *out++ = p[0];
            *out++ = p[1];
        }
    }
}

// Runs in two passes: the first settles each cell's class and counts the quads, the second fills
// arrays sized exactly from that count.
void VNDVI::BuildCells()
{
    const ClassificationParameters* classes = m_layer->CurrentClassification();
    if (!classes || classes->Classes.size() < 2)
        return;
    UpdateCorners();
    const NDVIGridData& g = m_layer->grid;
    // Display type 2 shows the means of the current step; the other types use the sums and counts
    // of the whole period.
    const bool step = m_layer->displayType == 2;
    const QList<double>& sums = step ? g.stepSum : g.cellSum;
    const QList<qint32>& counts = step ? g.stepCellCount : g.cellCount;
    const QList<double> breaks = classes->Classes.keys();
    const QList<bool>& visible = classes->ClassVisible;
    double v[4] = {0, 0, 0, 0};
    ViewBounds(v[0], v[1], v[2], v[3], true);
    v[0] = std::max(v[0], -kMercator);
    v[1] = std::max(v[1], -kMercator);
    v[2] = std::min(v[2], kMercator);
    v[3] = std::min(v[3], kMercator);
    const double z = Depth();
    // The factor turns square metres into square kilometres: a 30 by 30 cell adds 0.0009.
    const double cellArea = g.xCellSize * g.yCellSize * 1e-6;

    // First the class of every cell (-1: not drawn), then the quads straight
    // into the arrays the mapper reads.
    m_layer->drawnArea = 0;
    std::vector<int> drawn(size_t(g.cells.size()), -1);
    vtkIdType quadCount = 0;
    for (int i = 0; i < g.cells.size(); ++i) {
        // The per-cell lists run in the region's cell order.
        if (i >= counts.size() || i >= sums.size() || counts.at(i) <= 0)
            continue;
        const int c = ZNDVI::ClassOf(sums.at(i) / counts.at(i), breaks, visible);
        if (c < 0)
            continue;
        const double* corner = &m_corners[size_t(i) * 8];
        // Testing x is enough, since UpdateCorners writes x and y of a node together or leaves
        // both NaN.
        if (std::isnan(corner[0]) || std::isnan(corner[2]) || std::isnan(corner[4]) || std::isnan(corner[6]))
            continue;
        // Added before the view test, so the drawn area also counts classified cells that lie
        // outside the view.
        m_layer->drawnArea += cellArea;
        // The converted cell may be turned, so the view test uses the box around all four corners.
        const double xmin = std::min(std::min(corner[0], corner[2]), std::min(corner[4], corner[6]));
        const double xmax = std::max(std::max(corner[0], corner[2]), std::max(corner[4], corner[6]));
        const double ymin = std::min(std::min(corner[1], corner[3]), std::min(corner[5], corner[7]));
        const double ymax = std::max(std::max(corner[1], corner[3]), std::max(corner[5], corner[7]));
        if (xmax < v[0] || xmin > v[2] || ymax < v[1] || ymin > v[3])
            continue;
        drawn[size_t(i)] = c;
        ++quadCount;
    }
    if (quadCount == 0)
        return;
    // Each quad has four points of its own. Shared points could carry only one class value, and
    // colours would run between neighbouring cells of different classes.
    const vtkIdType points = 4 * quadCount;
    vtkNew<vtkPoints> pointArray;
    pointArray->SetDataTypeToDouble();
    pointArray->SetNumberOfPoints(points);
    // The raw pointers are valid only because the arrays were sized above; the loop below writes
    // exactly 4 points for each counted quad.
    double* xyz = static_cast<double*>(pointArray->GetVoidPointer(0));
    vtkNew<vtkFloatArray> scalarArray;
    scalarArray->SetNumberOfValues(points);
    float* scalar = scalarArray->GetPointer(0);
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] < 0)
            continue;
        const double* corner = &m_corners[i * 8];
        for (int j = 0; j < 4; ++j) {
            *xyz++ = corner[2 * j];
            *xyz++ = corner[2 * j + 1];
            *xyz++ = z;
            *scalar++ = float(drawn[i]);
        }
    }
    // The offsets need one closing entry beyond the quads: two quads give 0, 4, 8. Points were
    // written quad by quad, so the connectivity simply counts up.
    vtkNew<vtkIdTypeArray> offsets, connectivity;
    offsets->SetNumberOfValues(quadCount + 1);
    vtkIdType* offset = offsets->GetPointer(0);
    for (vtkIdType q = 0; q <= quadCount; ++q)
        offset[q] = 4 * q;
    connectivity->SetNumberOfValues(points);
    vtkIdType* id = connectivity->GetPointer(0);
    for (vtkIdType p = 0; p < points; ++p)
        id[p] = p;
    vtkNew<vtkCellArray> quads;
    quads->SetData(offsets, connectivity);
    vtkNew<vtkPolyData> mesh;
    mesh->SetPoints(pointArray);
    mesh->SetPolys(quads);
    mesh->GetPointData()->SetScalars(scalarArray);
    AddScalarActor(mesh, m_collections[0], m_lookupTable, m_layer->opacity, 0, 0.0f, 0.0f, 1, 1, 1, nullptr,
                   m_layer->pickable, false);
}

QString VNDVI::FeatureIdAtCursor()
{
    double x = 0, y = 0;
    int col = 0, row = 0;
    if (!m_layer || !GridVisualHelpers::CursorMapPoint(&x, &y) || !m_layer->MapToCell(x, y, col, row))
        return QString();
    return QString::number(row * m_layer->grid.nCols + col);
}

QString VNDVI::GetFeatureID(vtkProp*, int)
{
    // All cells are one actor, so the prop and cell id say nothing useful; the cursor position
    // decides.
    return FeatureIdAtCursor();
}

void VNDVI::HighlightFeature(QString featureId, bool on)
{
    XMapState* state = XMapState::Get();
    bool ok = false;
    // An empty or non-numeric id fails the conversion. These checks precede the removal below, so
    // a refused call leaves the present outline as it is.
    const int k = featureId.toInt(&ok);
    if (!on || !ok || k < 0 || !m_layer || !state || !state->renderer)
        return;
    const QList<ZPoint2D> corners = m_layer->CellCorners(k);
    if (corners.size() <= 3)
        return;
    // The state holds one outline and its own reference to it: take it out of the renderer,
    // release it, then clear the pointer so that nobody uses a deleted actor.
    if (state->highlightActor) {
        state->renderer->RemoveActor(state->highlightActor);
        state->highlightActor->Delete();
        state->highlightActor = nullptr;
    }
    // Lifts the outline above its layer: for layer 3 from -60 to 40.
    const double z = Depth() + 100;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> line;
    // Five points, because the first corner is repeated to close the ring.
    line->InsertNextCell(5);
    for (int i : {0, 1, 2, 3, 0})
        line->InsertCellPoint(points->InsertNextPoint(corners.at(i).x, corners.at(i).y, z));
    vtkNew<vtkPolyData> outline;
    outline->SetPoints(points);
    outline->SetLines(line);
    // The state keeps the builder's reference; the outline is never picked.
    state->highlightActor = MakePolyDataActor(outline, 100, 3, 0xffff, false, 1, 1, 1, 1, 1, 1, nullptr);
    state->renderer->AddActor(state->highlightActor);
    if (state->renderEachChange && state->renderWindow)
        state->renderWindow->Render();
}
