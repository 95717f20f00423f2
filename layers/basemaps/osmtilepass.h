#pragma once
// The rules of a base map's tile passes, kept apart from the canvas so they
// can be checked on their own: the walk over a tile range from its centre
// outwards, which tiles leave the canvas and which are deleted, and the view
// widened for pruning.

#include <functional>

#include <QList>

namespace OSMTilePass {

// Walks the range (columns xW..xE, rows yN..yS) in rings around its centre
// tile, each ring row by row from its north-west corner, every cell of the
// range once; a ring that adds no cell ends the walk. perRing, when given,
// gets the number of cells each ring passed (the last, ending one included).
void WalkFromCentre(int xW, int xE, int yN, int yS, const std::function<void(int x, int y)>& visit,
                    QList<int>* perRing = nullptr);

// RemoveTiles: a tile leaves the canvas when all go or its level is not the
// current one; it is deleted when all go or the table holds more than the
// limit.
inline bool LeavesCanvas(bool all, int tileZoom, int currentZoom)
{
    return all || tileZoom != currentZoom;
}
inline bool IsDeleted(bool all, int tableSize, int limit)
{
    return all || tableSize > limit;
}

// The view widened for pruning: the west (south) edge moves out by a quarter
// of the width (height), then the east (north) edge by a quarter of the new
// width (height); each value then kept within +-19 900 000.
void WidenForPrune(double& xmin, double& xmax, double& ymin, double& ymax);
constexpr double kClamp = 19900000.0;
double Clamp(double value);

} // namespace OSMTilePass
