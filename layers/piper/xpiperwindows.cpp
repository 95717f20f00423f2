/*
 * Keeps the diagram factories in a function-local static, built on first use, and accepts a map
 * pick only when its owner is the layer's own visual.
 */
#include "layers/piper/xpiperwindows.h"

#include "layers/piper/vpiper.h"
#include "layers/piper/xpiperitem.h"
#include "map/xmapstate.h"

namespace XPiperWindows {

Registry& Windows()
{
    static Registry registry;
    return registry;
}

QString LayerPick(const XPiperItem* item)
{
    const XMapState* map = XMapState::Get();
    if (!item || !map || !item->PiperVisual() || map->pickedOwner != item->PiperVisual())
        return QString();
    return map->pickedFeatureID;
}

} // namespace XPiperWindows
