/*
 * Turns one decoded picture tile into a textured VTK actor. Rebuild makes the flat quad in the
 * photograph's own coordinates; BuildActor then gives it texture coordinates, warps it into map
 * coordinates where needed and puts the actor into collection 0. The texture coordinates must be
 * set before the subdivision, because they are computed from the unwarped extent and carried to
 * the new points by interpolation. The tile and the photograph are borrowed pointers and must be
 * alive while a build runs.
 */
#include "layers/basemaps/vmaptile.h"

#include "data/xutility.h"
#include "layers/basemaps/zmaptile.h"
#include "service/aerialphotodata.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkLinearSubdivisionFilter.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTexture.h>

VMapTile::VMapTile(ZMapTile* tile, const AerialPhotoData* photo) : VObject(tile), m_tile(tile), m_photo(photo) {}

VMapTile::~VMapTile() = default;

bool VMapTile::Create(bool, int)
{
    return Rebuild();
}

bool VMapTile::Rebuild()
{
    if (!m_tile || !m_photo)
        return false;
    const ZMapTile& t = *m_tile;
    // Level 3 on layer 1 lies at 60 - 20 = 40 and level 2 at 20; level 3 on layer 2 lies at 20 as
    // well.
    const float z = float(20 * t.level - 20 * m_photo->Layer);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->InsertNextPoint(float(t.x0), float(t.y0), z);
    points->InsertNextPoint(float(t.x1), float(t.y0), z);
    points->InsertNextPoint(float(t.x1), float(t.y1), z);
    points->InsertNextPoint(float(t.x0), float(t.y1), z);
    // Straight into polygon data: VTK 9.1's geometry filter, run on a grid
    // of these two triangles, spends more in its threaded set-up than the
    // whole rest of the tile's build, for the same points and triangles.
    vtkNew<vtkCellArray> triangles;
    // Both triangles share the diagonal from corner 0 to corner 2 and run the same way round, so
    // they face the same side.
    const vtkIdType first[3] = {0, 1, 2};
    const vtkIdType second[3] = {0, 2, 3};
    triangles->InsertNextCell(3, first);
    triangles->InsertNextCell(3, second);
    m_quad = vtkSmartPointer<vtkPolyData>::New();
    m_quad->SetPoints(points);
    m_quad->SetPolys(triangles);
    return BuildActor();
}

bool VMapTile::BuildActor()
{
    // The earlier result goes first, so a build that fails below leaves neither an actor nor a
    // surface behind.
    GetCollection(0)->RemoveAllItems();
    m_actor = nullptr;
    m_surface = nullptr;
    vtkPolyData* plain = m_quad;
    vtkImageData* image = m_tile ? m_tile->ImageData() : nullptr;
    if (!plain || plain->GetNumberOfPoints() == 0 || !image)
        return false;
    vtkNew<vtkTexture> texture;
    texture->SetInputData(image);
    texture->InterpolateOn();
    texture->RepeatOff();

    // The texture frame a little outside the tile, in single precision.
    const ZMapTile& t = *m_tile;
    const float tw = float(t.x1 - t.x0), th = float(t.y1 - t.y0);
    // For a tile 850 wide from x = 0 the frame runs from -1 to 851, so the left corners get 1 /
    // 852 and the right ones 851 / 852.
    const float left = float(t.x0) - tw * kInset, right = float(t.x1) + tw * kInset;
    const float bottom = float(t.y0) - th * kInset, top = float(t.y1) + th * kInset;
    // A value outside 0 to 1 becomes 0, also one above 1.
    const auto unit = [](float v) { return v < 0.0f || v > 1.0f ? 0.0f : v; };
    vtkNew<vtkFloatArray> coordinates;
    coordinates->SetNumberOfComponents(2);
    coordinates->SetNumberOfTuples(plain->GetNumberOfPoints());
    for (vtkIdType i = 0; i < plain->GetNumberOfPoints(); ++i) {
        double p[3];
        plain->GetPoint(i, p);
        const float uv[2] = {unit((float(p[0]) - left) / (right - left)), unit((float(p[1]) - bottom) / (top - bottom))};
        coordinates->SetTypedTuple(i, uv);
    }
    plain->GetPointData()->SetTCoords(coordinates);

    vtkSmartPointer<vtkPolyData> surface = plain;
    if (m_photo->CoordinateSystemId != kMapCoordinateSystem) {
        vtkNew<vtkLinearSubdivisionFilter> subdivide;
        subdivide->SetInputData(plain);
        // Each pass splits a triangle into four: 2 triangles become 2 * 4 * 4 * 4 = 128, which
        // gives the warp enough points to bend the tile.
        subdivide->SetNumberOfSubdivisions(3);
        subdivide->Update();
        // From here surface is the filter's output, so the warp leaves m_quad flat and in the
        // photograph's coordinates for the next BuildActor.
        surface = subdivide->GetOutput();
        vtkPoints* warped = surface->GetPoints();
        const vtkIdType n = warped->GetNumberOfPoints();
        bool lastConverted = true;
        for (vtkIdType i = 0; i < n; ++i) {
            double p[3];
            warped->GetPoint(i, p);
            // A point that does not convert keeps its coordinates.
            lastConverted = XUtility::ProjectToMapCoordinates(m_photo->CoordinateSystemId, &p[0], &p[1], false) == 0;
            if (lastConverted)
                warped->SetPoint(i, p);
        }
        if (!lastConverted)
            return false;
        warped->Modified();
    }

    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(surface);
    mapper->ScalarVisibilityOff();
    m_actor = vtkSmartPointer<vtkActor>::New();
    SetUpActor(m_actor, mapper, 1.0, 0.0, 1.0, 1.0, 1.0, texture, false, false);
    // White and unshaded: the picture's colours as delivered.
    m_actor->GetProperty()->SetColor(1, 1, 1);
    m_actor->GetProperty()->SetAmbient(1.0);
    m_actor->GetProperty()->SetDiffuse(0.0);
    m_surface = surface;
    GetCollection(0)->AddItem(m_actor);
    return true;
}
