#pragma once
// A saved view: a named area of the map of one or more polygon parts, the
// camera scale that shows it, its outline colour and whether its vertex
// handles show. Each part alternates corner and edge handle: vertex 2k is
// the k-th corner, vertex 2k + 1 the midpoint of corners k and k + 1 (the
// last vertex the midpoint of the last and the first corner). Saved in
// documents under the type key "View", record version "1.01".

#include "data/zobjectdata.h"
#include "data/zpolygon2d.h"

#include <QColor>
#include <QRectF>

class ZViewData : public ZObjectData
{
public:
    // A view of the map as it is shown, reduced by a tenth.
    ZViewData();
    ~ZViewData() override;

    void Write(QDataStream& out) override;
    // From the name on. A 1.00 record holds only a rectangle in degrees,
    // which becomes the polygon. A record that ends early, or whose counts
    // the rest of it cannot hold, leaves the stream failed.
    void Read(QDataStream& in) override;

    // The shown map area reduced by the factor 1.1 (left, top = largest y,
    // width, height); false without a map.
    static bool CurrentViewRect(QRectF& rect);
    // The rectangle's corners and edge midpoints, from the top-left corner
    // down the left side: one part of eight vertices.
    void SetPolygonFromRect(const QRectF& rect);
    // The current view as a further part.
    void AppendCurrentView();
    // A polygon of plain corners, with an edge handle after each corner.
    void SetPolygon(const ZPolygon2D& corners);
    // viewRect and parallelScale from the vertices (nothing without any).
    void UpdateExtent();
    // An edge handle becomes a corner with new handles on both sides (true);
    // a corner changes nothing (false).
    bool VertexClicked(int vertex);
    // A corner moves with its two handles; an edge handle moves alone.
    void MoveVertex(int vertex, const double* point);
    // Removes a corner and its following handle; the handle before it is
    // placed between its new neighbours.
    void RemoveVertex(int vertex);
    void RemovePart(int part);
    int PartOfVertex(int vertex) const;
    int PartVertexCount(int part) const;

    static QString RecordVersion() { return QStringLiteral("1.01"); }

    QString extraText1;
    QString extraText2;
    QRectF viewRect;
    double parallelScale = 0.0;
    qint32 showVertices = 1;
    QColor polygonColor = Qt::white;
    ZPolygon2D polygon;

private:
    // First and last vertex of the part holding the vertex; false outside.
    bool PartBounds(int vertex, int& first, int& last) const;
    void InsertVertex(int at, const ZPoint2D& point);
    void RemoveVertexAt(int at);
    ZPoint2D Midpoint(int a, int b) const;
};
