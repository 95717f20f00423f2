#pragma once
// One drawn tile of a web-tile base map: its tile (extent and image, owned)
// as a textured, unpickable white square at the map's depth, a little larger
// than the tile so that neighbours overlap and no seams show.

#include <vtkSmartPointer.h>

#include <memory>

class OSMTile;
class vtkActor;
class vtkGeometryFilter;

class VOSMTile
{
public:
    explicit VOSMTile(std::unique_ptr<OSMTile> tile);
    virtual ~VOSMTile();
    VOSMTile(const VOSMTile&) = delete;
    VOSMTile& operator=(const VOSMTile&) = delete;

    virtual bool Build();
    virtual bool BuildQuad();
    virtual bool BuildActor();

    vtkActor* Actor() const { return m_actor; }
    OSMTile* Tile() const { return m_tile.get(); }

private:
    vtkSmartPointer<vtkActor> m_actor;
    vtkSmartPointer<vtkGeometryFilter> m_filter;
    std::unique_ptr<OSMTile> m_tile;
};
