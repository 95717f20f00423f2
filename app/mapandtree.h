#pragma once
// The map canvas and the object tree with its setting and property panes,
// put into the main window, and the states through which the map and the
// tree reach the application. Lives as long as the window.

#include "app/gtreestate.h"
#include "map/xmapstate.h"
#include "service/zmapquestelevation.h"

#include <memory>

class GAppData;
class Mainform;
class XCanvas3D;
class XObjectDockWindow;

class MapAndTree
{
public:
    MapAndTree(Mainform* window, GAppData* app);
    ~MapAndTree();

    XCanvas3D* Canvas() const { return m_canvas; }
    XObjectDockWindow* ObjectDock() const { return m_objectDock; }
    // The lookups of the ground elevation under the pointer.
    ZMapQuestElevation* ElevationLookup() const { return m_elevation.get(); }

private:
    // The map's outside steps go to the tree's folders.
    class MapState : public XMapState
    {
    public:
        explicit MapState(GAppData* app) : m_app(app) {}
        void AbortTileLoads() override;
        void RemoveHeavyLayers(bool render) override;
        void UpdateLayerItems() override;
        void SetLngLatText(const QString& text) override;
        void SetUTMText(const QString& text) override;
        void ShowEmptyProperties() override;

    private:
        GAppData* m_app;
    };

    GAppData* m_app;
    MapState m_mapState;
    GTreeState m_treeState;
    XMapState* m_previousMapState = nullptr;
    XTreeState* m_previousTreeState = nullptr;
    XCanvas3D* m_canvas = nullptr;
    XObjectDockWindow* m_objectDock = nullptr;
    ZMapQuestElevation::Context m_previousElevationContext;
    std::unique_ptr<ZMapQuestElevation> m_elevation;
};
