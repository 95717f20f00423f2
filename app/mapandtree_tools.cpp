// The application's map state: the measure tool's lines and the on-map
// legends, which reach the tree's folders.
#include "app/mapandtree.h"

#include "map/vpolyline.h"
#include "map/xcanvas3d.h"
#include "map/xmeasuretool.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

void MapAndTree::MapState::ClearMeasureLines()
{
    if (!canvas)
        return;
    // The canvas gives its two lines separately and either may be null, so each is tested on its
    // own; the vertices go first, then the line itself is cleared.
    for (VPolyline* line : {canvas->GetPolyline(), canvas->GetLine()}) {
        if (line) {
            line->ClearVertices();
            line->Clear();
        }
    }
}

void MapAndTree::MapState::ResetMeasureLines()
{
    if (!canvas)
        return;
    for (VPolyline* line : {canvas->GetLine(), canvas->GetPolyline()}) {
        if (line) {
            // Full red, green and blue make white.
            line->red = line->green = line->blue = 1.0;
            line->Rebuild();
        }
    }
}

void MapAndTree::MapState::ShowRulerLength(double metres)
{
    XMeasureTool* tool = measureTool;
    // A length that arrives while the window is hidden is dropped.
    if (!tool || !tool->IsShown())
        return;
    // Tab 0 takes the straight line's length, and every other tab takes the path's.
    if (tool->CurrentTab() == 0)
        tool->setLineLength(metres);
    else
        tool->setPathLength(metres);
}

bool MapAndTree::MapState::IsItemWidgetActive() const
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree)
        return false;
    // One active legend in one folder settles the answer; with no tree it is false.
    for (XFolder* folder : tree->Folders()) {
        if (folder->IsLegendWidgetActive())
            return true;
    }
    return false;
}
