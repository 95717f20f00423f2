#pragma once
// A helper line on the map through a list of vertices, with a red marker
// square 6 pixels wide on each vertex, drawn at depth -2000 above the
// layers. The canvas keeps two (the ruler's path "VPOLYLINE" and its
// straight line "VLINE"); site layers make their own for a search circle.
// Each vertex is kept twice: in map coordinates and as longitude/latitude,
// from which the length on the ground is measured.

#include "data/zpoint2d.h"
#include "map/vobject.h"

#include <vector>

class VPolyline : public VObject
{
public:
    static constexpr double kDepth = -2000.0;

    VPolyline();
    ~VPolyline() override;

    void AddVertex(double x, double y, double longitude, double latitude);
    void SetVertex(int index, double x, double y, double longitude, double latitude);
    void RemoveLastVertex();
    void ClearVertices();
    // Takes the line off the map; the vertices stay.
    void Clear();

    bool Create(bool render, int reserved = 1) override;
    // The line alone in the given style (opacity in percent), without markers.
    bool CreateActors(double red, double green, double blue, double lineWidth, double opacityPercent);
    bool Rebuild() override;
    // Metres along the vertices on the WGS 84 ellipsoid; on the sphere when
    // greatCircle is set or the ellipsoidal formula does not converge. 0 with
    // fewer than two vertices.
    double Length(bool greatCircle) const;
    // Moves a vertex to a map point and draws the line again; false when the
    // point has no geographic position or there is no such vertex.
    bool MoveVertex(int index, const double* point) override;
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    QString GetClassName() override;

    int VertexCount() const { return int(m_mapVertices.size()); }
    const std::vector<ZPoint2D>& MapVertices() const { return m_mapVertices; }
    // x longitude, y latitude, in degrees.
    const std::vector<ZPoint2D>& GeoVertices() const { return m_geoVertices; }

    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;
    QString name;
    // The ruler's straight line has both its points.
    bool finished = false;

private:
    // The line through the vertices at the polyline's depth.
    vtkSmartPointer<vtkPolyData> LineData() const;

    std::vector<ZPoint2D> m_mapVertices;
    std::vector<ZPoint2D> m_geoVertices;
};
