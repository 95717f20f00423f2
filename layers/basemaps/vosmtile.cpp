/*
 * Builds one map tile as a square with its image on it. Build goes through BuildQuad, which lays
 * out the corners and runs them through the geometry filter, and on to BuildActor, which puts
 * texture and material on the filter's output. The filter is a member because BuildActor reads its
 * output. Both steps return false when something they need is absent, so the caller can drop the
 * tile.
 */
#include "layers/basemaps/vosmtile.h"

#include "layers/basemaps/osmtile.h"
#include "layers/basemaps/zosm.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkGeometryFilter.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTexture.h>

#include <cmath>

VOSMTile::VOSMTile(std::unique_ptr<OSMTile> tile) : m_tile(std::move(tile)) {}

VOSMTile::~VOSMTile() = default;

bool VOSMTile::Build()
{
    return BuildQuad();
}

bool VOSMTile::BuildQuad()
{
    if (!m_tile || !m_tile->map)
        return false;
    const OSMTile& t = *m_tile;
    // A tile 1000 wide grows by 2 on each side, so it overlaps an equal neighbour by 4. The width
    // sets the margin in both directions.
    const double d = std::fabs(t.xMin - t.xMax) / 500.0;
    // Layer 3 lies at -60, below layer 2 at -40.
    const double z = t.map->layer * -20.0;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    points->InsertNextPoint(t.xMin - d, t.yMin - d, z);
    points->InsertNextPoint(t.xMax + d, t.yMin - d, z);
    points->InsertNextPoint(t.xMax + d, t.yMax + d, z);
    points->InsertNextPoint(t.xMin - d, t.yMax + d, z);
    vtkNew<vtkCellArray> cells;
    const vtkIdType quad[4] = {0, 1, 2, 3};
    cells->InsertNextCell(4, quad);
    vtkNew<vtkPolyData> square;
    square->SetPoints(points);
    square->SetPolys(cells);
    m_filter = vtkSmartPointer<vtkGeometryFilter>::New();
    m_filter->SetInputData(square);
    m_filter->Update();
    return BuildActor();
}

bool VOSMTile::BuildActor()
{
    vtkPolyData* output = m_filter ? m_filter->GetOutput() : nullptr;
    // The four texture coordinates below belong to the corners one to one, so any other number of
    // points is refused.
    if (!output || output->GetNumberOfPoints() != 4 || !m_tile->image)
        return false;
    vtkNew<vtkTexture> texture;
    texture->SetInputData(m_tile->image);
    texture->InterpolateOn();
    texture->RepeatOff();
    vtkNew<vtkFloatArray> coordinates;
    coordinates->SetNumberOfComponents(2);
    // Same corner order as in BuildQuad, from the lower left and counter-clockwise. The whole
    // image is stretched over the enlarged square.
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& p : uv)
        coordinates->InsertNextTuple(p);
    output->GetPointData()->SetTCoords(coordinates);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(output);
    mapper->ScalarVisibilityOff();
    m_actor = vtkSmartPointer<vtkActor>::New();
    m_actor->SetMapper(mapper);
    m_actor->SetVisibility(true);
    m_actor->GetProperty()->SetOpacity(m_tile->map->opacity / 100.0);
    m_actor->GetProperty()->SetColor(1, 1, 1);
    m_actor->GetProperty()->SetRepresentationToSurface();
    // The tile's colours as delivered: no shading.
    m_actor->GetProperty()->SetAmbient(1.0);
    m_actor->GetProperty()->SetDiffuse(0.0);
    m_actor->SetScale(1.0, 1.0, 1.0);
    m_actor->SetPickable(false);
    m_actor->SetTexture(texture);
    return true;
}
