#pragma once
// One drawn tile of an aerial photograph: the tile's extent at the depth of
// its level and of the photograph's drawing order (finer levels above
// coarser ones, a higher layer below a lower one), two triangles textured
// with the tile's picture slightly inset so that neighbours hide their seams.
// A photograph in its own coordinate system is subdivided three times and
// warped into map coordinates point by point; one already in map
// coordinates (system 2) stays a flat quad. Opaque, white, never picked.
//
// The photograph comes from the tile's layer: a tile decoded on a download
// thread has no owner of its own.

#include "map/vobject.h"

#include <vtkSmartPointer.h>

class AerialPhotoData;
class ZMapTile;
class vtkActor;
class vtkPolyData;

class VMapTile : public VObject
{
public:
    // tile: held by the layer's tile table; photo: the layer's photograph.
    VMapTile(ZMapTile* tile, const AerialPhotoData* photo);
    ~VMapTile() override;

    // The build: runs Rebuild.
    bool Create(bool render, int reserved) override;
    // The quad, then the actor; false when the tile got no actor.
    bool Rebuild() override;
    bool BuildActor();

    // The photograph's coordinate system whose points are map coordinates
    // already.
    static constexpr int kMapCoordinateSystem = 2;
    // Each side's texture frame lies this fraction of the tile outside it.
    static constexpr float kInset = 1.0f / 850.0f;

    ZMapTile* Tile() const { return m_tile; }
    vtkActor* Actor() const { return m_actor; }
    // What the mapper draws (null before a successful build).
    vtkPolyData* Surface() const { return m_surface; }

private:
    ZMapTile* m_tile = nullptr;
    const AerialPhotoData* m_photo = nullptr;
    // The two triangles of the tile's extent, before subdivision.
    vtkSmartPointer<vtkPolyData> m_quad;
    vtkSmartPointer<vtkPolyData> m_surface;
    vtkSmartPointer<vtkActor> m_actor;
};
