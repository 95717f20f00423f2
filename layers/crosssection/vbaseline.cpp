/*
 * Turns the baselines of a station data object into line and handle geometry and applies the
 * user's drags to their entries. Refresh fills the lookup table and then has Build make the
 * actors, which are kept in m_collections[0]. An edit goes through MoveVertex while dragging and
 * DropVertex at the end; both take the actors down, change the entries and put rebuilt actors up.
 * Throughout, entries at even positions are vertices and those at odd positions the midpoints
 * between them.
 */
#include "layers/crosssection/vbaseline.h"

#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkOpenGLTexture.h>
#include <vtkTexture.h>

#include <algorithm>

namespace {

vtkRenderer* MainRenderer()
{
    return XMapState::Get()->renderer;
}

// Cells of n consecutive point runs, the k-th of sizes[k] points, built in
// one pass over ready-made offsets.
vtkSmartPointer<vtkCellArray> RunCells(const std::vector<vtkIdType>& offsets)
{
    // The offsets hold one number more than there are cells, and the last is the total of points.
    // Offsets 0, 3, 8 make two cells, points 0 to 2 and 3 to 7. The connectivity simply counts up,
    // so callers must write their points in cell order.
    const vtkIdType count = offsets.empty() ? 0 : offsets.back();
    vtkNew<vtkIdTypeArray> offsetArray;
    offsetArray->SetNumberOfValues(vtkIdType(offsets.size()));
    std::copy(offsets.begin(), offsets.end(), offsetArray->GetPointer(0));
    vtkNew<vtkIdTypeArray> connectivity;
    connectivity->SetNumberOfValues(count);
    vtkIdType* ids = connectivity->GetPointer(0);
    for (vtkIdType i = 0; i < count; ++i)
        ids[i] = i;
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    cells->SetData(offsetArray, connectivity);
    return cells;
}

} // namespace

VBaseline::VBaseline(XStationItem* item, ZStationData* data)
    : VObject(data), m_item(item), m_lookupTable(vtkSmartPointer<vtkLookupTable>::New())
{
    SetOwnerItem(item);
    // The loader hands over its own reference.
    vtkTexture* texture = XUtility::LoadImageTexture(QStringLiteral(":/images/dot.png"));
    m_texture = texture;
    // The smart pointer has taken its own reference by now, so releasing the loader's leaves
    // m_texture as the holder. Releasing it before the assignment could free the texture.
    if (texture)
        texture->Delete();
}

VBaseline::~VBaseline() = default;

// Null when the data is missing or of another type, so callers test the result.
ZStationData* VBaseline::StationData() const
{
    return dynamic_cast<ZStationData*>(m_data);
}

QString VBaseline::GetClassName()
{
    return QStringLiteral("VBaseline");
}

double VBaseline::WorldUnitsPerPixel(double z)
{
    XCanvas3D* canvas = XMapState::Get()->canvas;
    return canvas ? canvas->WorldUnitsPerPixel(z) : 1.0;
}

double VBaseline::HandleHalfSize()
{
    // At 2 map units per pixel the half-size is 20, which is 10 pixels on screen. Zoomed in to 0.1
    // units per pixel the scale is held at 0.5 and the half-size stays 5 units.
    const double s = std::max(0.5, WorldUnitsPerPixel(LineDepth));
    return s >= MaxUnitsPerPixel ? 0.0 : 10.0 * s;
}

void VBaseline::UpdateLookupTable()
{
    ZStationData* data = StationData();
    const int n = data ? data->baselines.size() : 0;
    if (n == 0)
        return;
    m_lookupTable->SetNumberOfTableValues(n);
    // Row i belongs to list position i, with hidden baselines counted, because Build writes that
    // position as the line's scalar. A hidden baseline's row is left alone, as no line refers to
    // it.
    for (int i = 0; i < n; ++i) {
        const CrossSectionBaseline& baseline = data->baselines.at(i);
        if (baseline.shown)
            m_lookupTable->SetTableValue(i, baseline.color.redF(), baseline.color.greenF(), baseline.color.blueF(), 1.0);
    }
    m_lookupTable->SetTableRange(0, n - 1);
    m_lookupTable->Build();
}

// False only when there is no station data. Hidden baselines, a scale too coarse to draw at and a
// lack of entries all count as success and leave the collections empty, since they are cleared
// first.
bool VBaseline::Build()
{
    for (auto& collection : m_collections)
        collection->RemoveAllItems();
    ZStationData* data = StationData();
    if (!data)
        return false;
    if (data->baselines.isEmpty() || !data->baselinesVisible)
        return true;
    const double h = HandleHalfSize();
    if (h <= 0.0)
        return true;

    // Entries standing on a well follow it.
    int entries = 0;
    for (CrossSectionBaseline& baseline : data->baselines) {
        if (!baseline.shown)
            continue;
        for (auto it = baseline.wellVertexIndex.cbegin(); it != baseline.wellVertexIndex.cend(); ++it) {
            const auto well = data->wellDataMap.constFind(QString::number(it.key()));
            // A well that is no longer in the map, or an index outside the entries, is passed over
            // and the entry keeps its position.
            if (well == data->wellDataMap.cend() || it.value() < 0 || it.value() >= baseline.vertices.size())
                continue;
            baseline.vertices[it.value()].x = well->MapX;
            baseline.vertices[it.value()].y = well->MapY;
        }
        // Counts the entries of shown baselines only. The arrays below are sized from this and
        // filled through raw pointers, so the loops that fill them must skip the same baselines.
        entries += baseline.vertices.size();
    }
    if (entries == 0)
        return true;

    // Lines: a polyline per shown baseline, its list position as scalar.
    auto lines = vtkSmartPointer<vtkPolyData>::New();
    {
        vtkNew<vtkPoints> points;
        // Large map coordinates need doubles: a float would turn 4500000.25 into 4500000.
        points->SetDataTypeToDouble();
        points->SetNumberOfPoints(entries);
        double* xyz = static_cast<double*>(points->GetVoidPointer(0));
        vtkNew<vtkFloatArray> scalars;
        scalars->SetNumberOfValues(entries);
        float* s = scalars->GetPointer(0);
        std::vector<vtkIdType> offsets{0};
        int position = 0;
        for (const CrossSectionBaseline& baseline : qAsConst(data->baselines)) {
            // The position advances before the skip, so hidden baselines use up a number too. With
            // the second of three hidden, the lines carry 0 and 2 and keep their own colours.
            const float value = float(position++);
            if (!baseline.shown || baseline.vertices.isEmpty())
                continue;
            for (const ZVertex2D& v : baseline.vertices) {
                *xyz++ = v.x;
                *xyz++ = v.y;
                *xyz++ = LineDepth;
                *s++ = value;
            }
            offsets.push_back(offsets.back() + baseline.vertices.size());
        }
        lines->SetPoints(points);
        lines->SetLines(RunCells(offsets));
        lines->GetPointData()->SetScalars(scalars);
    }
    AddScalarActor(lines, m_collections[0], m_lookupTable, data->baselineOpacity, data->baselineLineWeight, 0.0f,
                   0.0f, 1, 1, 1, nullptr, false, false);

    if (!data->showBaselineVertices)
        return true;
    // Handles: the first entry larger, midpoints smaller than vertices.
    auto handles = vtkSmartPointer<vtkPolyData>::New();
    {
        vtkNew<vtkPoints> points;
        points->SetDataTypeToDouble();
        // Each handle has four corner points of its own, written in the order that the texture
        // coordinates below follow.
        points->SetNumberOfPoints(4 * entries);
        double* xyz = static_cast<double*>(points->GetVoidPointer(0));
        vtkNew<vtkDoubleArray> tcoords;
        tcoords->SetName("TextureCoordinates");
        tcoords->SetNumberOfComponents(2);
        tcoords->SetNumberOfTuples(4 * entries);
        double* uv = tcoords->GetPointer(0);
        static const double corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        static const double texture[8] = {0, 1, 1, 1, 1, 0, 0, 0};
        for (const CrossSectionBaseline& baseline : qAsConst(data->baselines)) {
            if (!baseline.shown)
                continue;
            for (int j = 0; j < baseline.vertices.size(); ++j) {
                const ZVertex2D& v = baseline.vertices.at(j);
                // With h at 20, the first entry gets 24, a midpoint 14 and any other vertex 20.
                const double e = j == 0 ? 1.2 * h : (j % 2 ? 0.7 * h : h);
                for (const auto& c : corners) {
                    *xyz++ = v.x + c[0] * e;
                    *xyz++ = v.y + c[1] * e;
                    *xyz++ = HandleDepth;
                }
                std::copy(texture, texture + 8, uv);
                uv += 8;
            }
        }
        std::vector<vtkIdType> offsets(size_t(entries) + 1);
        // One square per entry makes the cell number the entry's place among the shown baselines.
        // If these have 3 and 5 entries, cell 4 is entry 1 of the second.
        for (int k = 0; k <= entries; ++k)
            offsets[size_t(k)] = 4 * k;
        handles->SetPoints(points);
        handles->SetPolys(RunCells(offsets));
        handles->GetPointData()->SetTCoords(tcoords);
    }
    AddGreyScaleActor(handles, m_collections[0], data->baselineOpacity, 0, 1, 1, 1, 1, 1, 1, m_texture, true,
                      false, false);
    return true;
}

bool VBaseline::Refresh(bool render)
{
    // PutUp leaves this step out, so a change of colour, visibility or number of baselines needs
    // Refresh.
    UpdateLookupTable();
    if (!StationData() || !Build())
        return false;
    if (render)
        RenderStep(MainRenderer());
    return true;
}

bool VBaseline::Rebuild()
{
    return Refresh(false);
}

QString VBaseline::GetFeatureId(int cell)
{
    ZStationData* data = StationData();
    return data ? data->GetBaselineIdOfCell(cell) : QString();
}

QString VBaseline::GetFeatureID(vtkProp*, int cellId)
{
    return GetFeatureId(cellId);
}

// Has to run before the next Build, which empties the collection: the actors to take off the
// renderer are found through it.
void VBaseline::TakeDown()
{
    RemoveCollectionFromRenderer(m_collections[0], MainRenderer(), false);
    m_collections[0]->RemoveAllItems();
}

void VBaseline::PutUp()
{
    Build();
    vtkRenderer* renderer = MainRenderer();
    if (renderer)
        AddCollectionToRenderer(m_collections[0], renderer, false);
    RenderStep(renderer);
}

// Expects an even j. With x at 0, 5, 10 and entry 2 moved to 20, entry 1 goes to 10. At either end
// of the line only the inner neighbour is moved.
void VBaseline::FollowNeighbours(CrossSectionBaseline& baseline, int j)
{
    QList<ZVertex2D>& v = baseline.vertices;
    if (j - 2 >= 0) {
        v[j - 1].x = (v.at(j - 2).x + v.at(j).x) / 2;
        v[j - 1].y = (v.at(j - 2).y + v.at(j).y) / 2;
    }
    if (j + 2 < v.size()) {
        v[j + 1].x = (v.at(j).x + v.at(j + 2).x) / 2;
        v[j + 1].y = (v.at(j).y + v.at(j + 2).y) / 2;
    }
}

bool VBaseline::MoveVertex(int cell, const double* point)
{
    ZStationData* data = StationData();
    if (!data)
        return true;
    TakeDown();
    int j = -1;
    if (CrossSectionBaseline* baseline = data->BaselineOfCell(cell, &j)) {
        // The dragged entry must not be pulled back onto its well.
        baseline->wellVertexIndex.clear();
        baseline->vertices[j].x = point[0];
        baseline->vertices[j].y = point[1];
        // Moving a vertex changes the line's course and pulls its midpoints along. A dragged
        // midpoint moves alone until DropVertex turns it into a vertex.
        if (j % 2 == 0) {
            baseline->profileStale = true;
            FollowNeighbours(*baseline, j);
        }
    }
    data->UpdateBaselineExtent();
    PutUp();
    return true;
}

// The point is not used: the entry already stands where the last MoveVertex put it.
bool VBaseline::DropVertex(int cell, const double*)
{
    ZStationData* data = StationData();
    if (!data)
        return false;
    TakeDown();
    // The catch radius is 10 pixels in map units, and a well exactly on it is not caught. At 2
    // units per pixel r is 20, so a well 12 and 16 units away gives 400 against 400 and is passed
    // over.
    const double r = 10.0 * std::max(0.5, WorldUnitsPerPixel(LineDepth));
    bool becameVertex = false;
    int j = -1;
    if (CrossSectionBaseline* baseline = data->BaselineOfCell(cell, &j)) {
        baseline->profileStale = true;
        ZVertex2D& entry = baseline->vertices[j];
        // Cleared first, so an entry dropped away from every shown well ends up tied to none.
        entry.wellId = 0;
        for (const WellData& well : qAsConst(data->wellDataMap)) {
            const double dx = well.MapX - entry.x, dy = well.MapY - entry.y;
            if (!well.IsShown || dx * dx + dy * dy >= r * r)
                continue;
            entry.x = well.MapX;
            entry.y = well.MapY;
            entry.wellId = well.WellID;
            if (j % 2 == 0)
                FollowNeighbours(*baseline, j);
            break;
        }
        // Runs after the snap so that the new midpoints use the final position. Dropping entry 1
        // of three inserts a midpoint at 1, which pushes the dropped entry to 2, and another at 3.
        // The five entries alternate again, with the dropped one now at an even position.
        if (j % 2 == 1) {
            QList<ZVertex2D>& v = baseline->vertices;
            v.insert(j, ZVertex2D(0, (v.at(j - 1).x + v.at(j).x) / 2, (v.at(j - 1).y + v.at(j).y) / 2));
            v.insert(j + 2,
                     ZVertex2D(0, (v.at(j + 1).x + v.at(j + 2).x) / 2, (v.at(j + 1).y + v.at(j + 2).y) / 2));
            becameVertex = true;
        }
    }
    // Both updates come before PutUp, whose Build reads the baselines and their well ties again.
    data->UpdateBaselineExtent();
    data->UpdateBaselineWells();
    PutUp();
    return becameVertex;
}

bool VBaseline::VertexClicked(int cell, const double* point)
{
    return DropVertex(cell, point);
}
