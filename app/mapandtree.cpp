#include "app/mapandtree.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "layers/captions/xcaptionfolder.h"
#include "layers/views/xviewfolder.h"
#include "layers/wells/xstationfolder.h"
#include "map/xcanvas3d.h"
#include "tree/xfolder.h"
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

bool MapAndTree::MapState::IsShuttingDown() const
{
    return gAppData && gAppData->closing;
}

int MapAndTree::MapState::TimeStepDisplayState() const
{
    return m_app->showPeriod;
}

int MapAndTree::MapState::DateCaptionFontSize() const
{
    return int(m_app->dateCaptionSize);
}

bool MapAndTree::MapState::DisplayedPeriod(QDate& from, QDate& to) const
{
    from = m_app->periodStart;
    to = m_app->periodEnd;
    return from.isValid() && to.isValid();
}

int MapAndTree::MapState::BaseMapCount() const
{
    XObjectList* tree = XTreeState::Current().tree;
    XFolder* folder = tree ? tree->Folder(XObjectList::OSMFolderRow) : nullptr;
    return folder ? folder->ChildCount(false) : 0;
}

MapAndTree::MapAndTree(Mainform* window, GAppData* app)
    : m_app(app), m_mapState(app), m_treeState(*app), m_wellsState(*app)
{
    // Both states are in place before the canvas and the docks are made.
    m_previousMapState = XMapState::Install(&m_mapState);
    m_previousTreeState = XTreeState::Install(&m_treeState);
    m_previousWellsState = XWellsState::Install(&m_wellsState);

    m_canvas = new XCanvas3D(window);
    window->SetCanvas(m_canvas);
    app->camera = m_canvas->GetCamera();
    app->renderer = m_canvas->GetRenderer();
    app->overlayRenderer = m_canvas->GetOverlayRenderer();
    app->renderWindow = m_canvas->GetRenderWindow();
    app->interactor = m_canvas->GetInteractor();

    // The kinds' own folders take their rows before the tree is made.
    XCaptionFolder::Register();
    XViewFolder::Register();
    XStationFolder::Register();
    m_objectDock = new XObjectDockWindow(QObject::tr("Table of Contents"), window);
    auto* settingDock = new XSettingDockWindow(QObject::tr("Settings"), window);
    auto* propertyDock = new XPropertyDockWindow(QObject::tr("Properties"), window);
    window->SetDocks(m_objectDock, settingDock, propertyDock);
    window->SetDocumentTree(m_objectDock->ObjectList());
}

MapAndTree::~MapAndTree()
{
    m_app->camera = nullptr;
    m_app->renderer = nullptr;
    m_app->overlayRenderer = nullptr;
    m_app->renderWindow = nullptr;
    m_app->interactor = nullptr;
    XWellsState::Install(m_previousWellsState);
    XTreeState::Install(m_previousTreeState);
    XMapState::Install(m_previousMapState);
}
