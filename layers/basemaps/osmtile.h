#pragma once
// One tile of one web-tile base map: its column, row and zoom level, its
// quadkey, its extent in map coordinates and the image the visual fills
// from the decoded tile.

#include <QString>

#include <vtkSmartPointer.h>

class vtkImageData;
class ZOSM;

class OSMTile
{
public:
    // The edges come from the map's tile numbering, the corners through
    // XUtility::GeodeticToMap ("WGE" on both sides); the image starts empty.
    OSMTile(ZOSM* map, int x, int y, int zoom, const QString& key);
    ~OSMTile();
    OSMTile(const OSMTile&) = delete;
    OSMTile& operator=(const OSMTile&) = delete;

    ZOSM* map = nullptr; // not owned
    int x = 0;
    int y = 0;
    int zoom = 0;
    // West, south, east and north edges in map coordinates.
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString key;
    vtkSmartPointer<vtkImageData> image;
};
