/*
 * Works out a tile's extent from its column, row and zoom level and gives it an empty image.
 */
#include "layers/basemaps/osmtile.h"

#include "data/xutility.h"
#include "layers/basemaps/zosm.h"

#include <vtkImageData.h>

OSMTile::OSMTile(ZOSM* map_, int x_, int y_, int zoom_, const QString& key_)
    : map(map_), x(x_), y(y_), zoom(zoom_), key(key_), image(vtkSmartPointer<vtkImageData>::New())
{
    // The east edge is the next column's west edge and the south edge the next row's north edge,
    // so neighbouring tiles meet.
    const double west = map->TileXToLongitude(x, zoom), east = map->TileXToLongitude(x + 1, zoom);
    const double north = map->TileYToLatitude(y, zoom), south = map->TileYToLatitude(y + 1, zoom);
    const QString datum = QStringLiteral("WGE");
    XUtility::GeodeticToMap(south, west, datum, xMin, yMin, datum);
    XUtility::GeodeticToMap(north, east, datum, xMax, yMax, datum);
}

OSMTile::~OSMTile() = default;
