#include "app/mapandtree.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/userdata.h"
#include "charts/xstatusbarlabels.h"
#include "map/xcanvas3d.h"
#include "tree/xobjectdockwindow.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"

void MapAndTree::MapState::AbortTileLoads()
{
    if (XObjectList* tree = XTreeState::Current().tree)
        tree->AbortTileLoads();
}

void MapAndTree::MapState::RemoveHeavyLayers(bool render)
{
    if (XObjectList* tree = XTreeState::Current().tree)
        tree->RemoveHeavyLayers(render);
}

void MapAndTree::MapState::UpdateLayerItems()
{
    if (XObjectList* tree = XTreeState::Current().tree)
        tree->UpdateLayerItems();
}

void MapAndTree::MapState::SetLngLatText(const QString& text)
{
    if (m_app->statusBarLabels)
        m_app->statusBarLabels->SetLngLatText(text);
}

void MapAndTree::MapState::SetUTMText(const QString& text)
{
    if (m_app->statusBarLabels)
        m_app->statusBarLabels->SetUTMText(text);
}

void MapAndTree::MapState::ShowEmptyProperties()
{
    if (XPropertyDockWindow* dock = XTreeState::Current().propertyDock)
        dock->SetTableWidget(nullptr);
}

MapAndTree::MapAndTree(Mainform* window, GAppData* app) : m_app(app), m_mapState(app), m_treeState(*app)
{
    // Both states are in place before the canvas and the docks are made.
    m_previousMapState = XMapState::Install(&m_mapState);
    m_previousTreeState = XTreeState::Install(&m_treeState);

    m_canvas = new XCanvas3D(window);
    window->SetCanvas(m_canvas);
    app->camera = m_canvas->GetCamera();
    app->renderer = m_canvas->GetRenderer();
    app->overlayRenderer = m_canvas->GetOverlayRenderer();
    app->renderWindow = m_canvas->GetRenderWindow();
    app->interactor = m_canvas->GetInteractor();

    m_objectDock = new XObjectDockWindow(QObject::tr("Table of Contents"), window);
    auto* settingDock = new XSettingDockWindow(QObject::tr("Settings"), window);
    auto* propertyDock = new XPropertyDockWindow(QObject::tr("Properties"), window);
    window->SetDocks(m_objectDock, settingDock, propertyDock);
    window->SetDocumentTree(m_objectDock->ObjectList());

    // What the elevation lookups need of the application: its flags, the
    // user's units, the pointer on the canvas and the status bar's label.
    ZMapQuestElevation::Context elevation;
    elevation.online = [app] { return app->online; };
    elevation.closing = [app] { return app->closing; };
    elevation.unitSystemID = [app] { return app->userData ? app->userData->unitSystemID : 1; };
    elevation.pointerInside = [canvas = m_canvas] { return canvas->IsMouseInside(); };
    elevation.setElevationText = [app](const QString& text) {
        if (app->statusBarLabels)
            app->statusBarLabels->SetElevationText(text);
    };
    elevation.elevationText = [app] {
        return app->statusBarLabels ? app->statusBarLabels->GetElevationText() : QString();
    };
    m_previousElevationContext = ZMapQuestElevation::InstallContext(elevation);
    m_elevation = std::make_unique<ZMapQuestElevation>();
}

MapAndTree::~MapAndTree()
{
    m_elevation.reset();
    ZMapQuestElevation::InstallContext(m_previousElevationContext);
    m_app->camera = nullptr;
    m_app->renderer = nullptr;
    m_app->overlayRenderer = nullptr;
    m_app->renderWindow = nullptr;
    m_app->interactor = nullptr;
    XTreeState::Install(m_previousTreeState);
    XMapState::Install(m_previousMapState);
}
