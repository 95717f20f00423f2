/*
 * Draws a line through a list of vertices, with or without a square marker on each. The vertices
 * live in two parallel lists, map coordinates for drawing and longitude/latitude for measuring,
 * and adding, setting or removing one changes both. The drawing stays as it was until Rebuild or
 * MoveVertex replaces the actors. Create and CreateActors only add to the first collection, so
 * Clear goes before them when something is already drawn.
 */
#include "map/vpolyline.h"

#include "data/xutility.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <vtkCellArray.h>
#include <vtkGeometryFilter.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

namespace {
ZPoint2D Point(double x, double y)
{
    ZPoint2D p;
    p.x = x;
    p.y = y;
    return p;
}

vtkRenderer* MainRenderer()
{
    return XMapState::Get()->renderer;
}
} // namespace

VPolyline::VPolyline() = default;

VPolyline::~VPolyline() = default;

void VPolyline::AddVertex(double x, double y, double longitude, double latitude)
{
    m_mapVertices.push_back(Point(x, y));
    m_geoVertices.push_back(Point(longitude, latitude));
}

// An index out of range is ignored. Checking it against the map list covers both lists, because
// they are kept at the same length.
void VPolyline::SetVertex(int index, double x, double y, double longitude, double latitude)
{
    if (index < 0 || index >= VertexCount())
        return;
    m_mapVertices[size_t(index)] = Point(x, y);
    m_geoVertices[size_t(index)] = Point(longitude, latitude);
}

void VPolyline::RemoveLastVertex()
{
    if (!m_mapVertices.empty())
        m_mapVertices.pop_back();
    if (!m_geoVertices.empty())
        m_geoVertices.pop_back();
}

void VPolyline::ClearVertices()
{
    m_mapVertices.clear();
    m_geoVertices.clear();
}

void VPolyline::Clear()
{
    RemoveCollectionFromRenderer(m_collections[0], MainRenderer(), false);
    m_collections[0]->RemoveAllItems();
}

// Joins neighbours with separate two-point cells: three vertices give (0, 1) and (1, 2), a single
// vertex gives a point and no segment.
vtkSmartPointer<vtkPolyData> VPolyline::LineData() const
{
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines;
    for (size_t i = 0; i < m_mapVertices.size(); ++i) {
        points->InsertNextPoint(m_mapVertices[i].x, m_mapVertices[i].y, kDepth);
        if (i > 0) {
            const vtkIdType segment[2] = {vtkIdType(i - 1), vtkIdType(i)};
            lines->InsertNextCell(2, segment);
        }
    }
    vtkNew<vtkPolyData> line;
    line->SetPoints(points);
    line->SetLines(lines);
    vtkNew<vtkGeometryFilter> filter;
    filter->SetInputData(line);
    filter->Update();
    // Takes a reference of its own, so the output outlives the filter, which is released on
    // return.
    vtkSmartPointer<vtkPolyData> out = filter->GetOutput();
    return out;
}

bool VPolyline::Create(bool render, int /*reserved*/)
{
    if (m_mapVertices.empty())
        return false;
    // The line is not pickable; only the markers added below are, so a pick lands on a vertex and
    // not between two.
    AddGreyScaleActor(LineData(), m_collections[0], 100.0, 2.0, red, green, blue, 1.0, 1.0, 1.0, nullptr, false,
                      false, false);

    XMapState* state = XMapState::Get();
    const double u = state->canvas ? state->canvas->WorldUnitsPerPixel(kDepth) : 1.0;
    // Half the marker's side in map units, fixed at build time: at 0.5 units per pixel g is 1.5
    // and the square 3 units wide. After a zoom it takes a Rebuild to bring the markers back to 6
    // pixels.
    const double g = 3.0 * u;
    vtkNew<vtkPolyData> markers;
    vtkNew<vtkPoints> points;
    markers->SetPoints(points);
    int first = 0;
    for (const ZPoint2D& v : m_mapVertices) {
        points->InsertNextPoint(v.x - g, v.y + g, kDepth);
        points->InsertNextPoint(v.x + g, v.y + g, kDepth);
        points->InsertNextPoint(v.x + g, v.y - g, kDepth);
        points->InsertNextPoint(v.x - g, v.y - g, kDepth);
        AddPolygonCell(markers, 4, first);
        // Each marker has four corners of its own, so the third vertex's cell starts at point 8.
        first += 4;
    }
    AddGreyScaleActor(markers, m_collections[0], 100.0, 2.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0, nullptr, true, false,
                      false);
    AddCollectionToRenderer(m_collections[0], state->renderer, render);
    return true;
}

bool VPolyline::CreateActors(double r, double g, double b, double lineWidth, double opacityPercent)
{
    if (m_mapVertices.empty())
        return false;
    AddGreyScaleActor(LineData(), m_collections[0], opacityPercent, lineWidth, r, g, b, 1.0, 1.0, 1.0, nullptr,
                      false, false, false);
    vtkRenderer* renderer = MainRenderer();
    AddCollectionToRenderer(m_collections[0], renderer, false);
    if (renderer)
        renderer->ResetCameraClippingRange();
    return true;
}

bool VPolyline::Rebuild()
{
    vtkRenderer* renderer = MainRenderer();
    RemoveCollectionFromRenderer(m_collections[0], renderer, false);
    m_collections[0]->RemoveAllItems();
    // The result is not passed on: with no vertices the old drawing is gone, nothing replaces it,
    // and Rebuild still returns true.
    Create(false);
    // Batch updates (a refresh of all layers) render once at their end.
    if (XMapState::Get()->renderEachChange)
        RenderStep(renderer);
    else if (renderer)
        renderer->ResetCameraClippingRange();
    return true;
}

double VPolyline::Length(bool greatCircle) const
{
    double length = 0.0;
    for (size_t i = 1; i < m_geoVertices.size(); ++i) {
        const ZPoint2D& a = m_geoVertices[i - 1];
        const ZPoint2D& b = m_geoVertices[i];
        // The -1 forces the spherical formula below, which also steps in when the ellipsoidal one
        // reports failure with a negative value. Both take latitude first, hence y before x.
        double d = greatCircle ? -1.0 : XUtility::VincentyDistance(a.y, a.x, b.y, b.x);
        if (d < 0.0)
            d = XUtility::HaversineDistance(a.y, a.x, b.y, b.x);
        length += d;
    }
    return length;
}

bool VPolyline::MoveVertex(int index, const double* point)
{
    if (!point || index < 0 || index >= VertexCount())
        return false;
    double latitude = 0.0, longitude = 0.0;
    // Converted before anything is changed, so a point without a geographic position leaves the
    // vertex and the drawing as they were.
    if (XUtility::MapToGeodetic(point[0], point[1], QStringLiteral("WGE"), latitude, longitude,
                                QStringLiteral("WGE"))
        != 0)
        return false;
    RemoveCollectionFromRenderer(m_collections[0], MainRenderer(), false);
    m_collections[0]->RemoveAllItems();
    SetVertex(index, point[0], point[1], longitude, latitude);
    Rebuild();
    XMapState::Get()->ShowRulerLength(Length(true));
    return true;
}

QString VPolyline::GetFeatureID(vtkProp* /*prop*/, int /*cellId*/)
{
    return name;
}

QString VPolyline::GetClassName()
{
    return QStringLiteral("VPolyline");
}
