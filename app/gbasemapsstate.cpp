/*
 * Connects the base-map code to the application state by forwarding its questions and requests to
 * GAppData, which keeps the flags, lists and folder states. Only the tile domain, the timeout and
 * the download object live here. The methods that return a bool reference or a list pointer hand
 * out GAppData's own storage, so a write through them changes the application at once. Progress
 * calls do nothing until there is a main window. A stop request goes to GAppData, which passes it
 * on to the current state's downloads and the base-map folder.
 */
#include "app/gbasemapsstate.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "app/userdata.h"
#include "map/vlogo.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QProgressBar>

#include <vtkRenderWindow.h>

// The qualified calls run the base class's versions. Unqualified, they would reach the overrides
// of this class, which return the very members being initialised.
GBaseMapsState::GBaseMapsState(GAppData& app)
    : GSubsystemState(app),
      m_domain(XBaseMapsState::OpenStreetMapTileDomain()),
      m_timeout(XBaseMapsState::TileTimeout()),
      m_downloads(std::make_unique<TiledMapDownloads>())
{
}

GBaseMapsState::~GBaseMapsState() = default;

bool GBaseMapsState::IsOnline() const
{
    return m_app.IsOnline();
}

bool GBaseMapsState::StopLoading() const
{
    return m_app.stopLoading;
}

QByteArray GBaseMapsState::AerialServiceEndpoint() const
{
    return ServiceEndpoint.toUtf8();
}

QList<AerialPhotoData>* GBaseMapsState::ProjectAerialPhotos()
{
    return &m_app.m_DBMapTable.photos;
}

// Tells a project without photos from one whose list has not been read yet: both give an empty
// list, but only the first has the status Done.
bool GBaseMapsState::ProjectAerialPhotosLoaded() const
{
    return m_app.m_DBMapTable.status == dataRetriever::Done;
}

void GBaseMapsState::SetStopLoading(bool stop)
{
    m_app.SetStopLoading(stop);
}

double GBaseMapsState::AerialAreaFactor() const
{
    return m_app.aerialFactor;
}

void GBaseMapsState::StepProgress(int n)
{
    if (m_app.mainWindow)
        m_app.mainWindow->StepProgress(n);
}

bool& GBaseMapsState::AerialFolderExpanded()
{
    return m_app.folderExpanded[GAppData::MapFolder];
}

bool& GBaseMapsState::AerialFolderChecked()
{
    return m_app.folderChecked[GAppData::MapFolder];
}

ObjectStore* GBaseMapsState::CacheStore() const
{
    return m_app.cacheStore;
}

// Returns a separate list that later changes do not reach; ProjectBaseMapList gives the live one.
QList<OSMData> GBaseMapsState::ProjectBaseMaps() const
{
    return m_app.m_DBOpenStreetMapTable.BaseMaps;
}

QList<OSMData>* GBaseMapsState::ProjectBaseMapList()
{
    return &m_app.m_DBOpenStreetMapTable.BaseMaps;
}

bool GBaseMapsState::ProjectBaseMapsLoaded() const
{
    return m_app.m_DBOpenStreetMapTable.status == dataRetriever::Done;
}

bool& GBaseMapsState::FolderExpanded()
{
    return m_app.folderExpanded[GAppData::OSMFolder];
}

bool& GBaseMapsState::FolderChecked()
{
    return m_app.folderChecked[GAppData::OSMFolder];
}

int GBaseMapsState::SignedInUserId() const
{
    return m_app.userData ? m_app.userData->userID : 0;
}

void GBaseMapsState::RefreshMapLogo()
{
    // The tile attribution shows while the tree holds base maps.
    XMapState* map = XMapState::Get();
    // UpdateCaptions already renders, so the window is rendered directly only when there is no
    // logo. Doing both would draw the map twice.
    VLogo* logo = map->canvas ? map->canvas->GetLogo() : nullptr;
    if (logo)
        logo->UpdateCaptions(); // renders
    else if (map->renderWindow)
        map->renderWindow->Render();
}

void GBaseMapsState::ShowProgress(const QString& text, int steps)
{
    if (!m_app.mainWindow)
        return;
    m_app.mainWindow->SetProgressText(text);
    m_app.mainWindow->SetProgressRange(0, steps);
}

void GBaseMapsState::SetProgress(int done)
{
    // Hands the bar's present maximum back, so only the first figure moves: with a maximum of 40,
    // SetProgress(10) passes 10 and 40.
    if (m_app.mainWindow)
        m_app.mainWindow->SetProgressRange(done, m_app.mainWindow->progressBar()->maximum());
}

void GBaseMapsState::HideProgress()
{
    if (m_app.mainWindow)
        m_app.mainWindow->HideProgress();
}

bool GBaseMapsState::ViewWidths(int* pixels, double* mapUnits) const
{
    if (!m_app.renderWindow)
        return false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Unclamped, because a bound cut at the map's limit would no longer match the full pixel
    // width. Without a renderer both x values stay 0, and the test below returns false with the
    // outputs untouched.
    m_app.GetViewBounds(x0, y0, x1, y1, false);
    const int width = m_app.renderWindow->GetSize()[0];
    if (width <= 0 || x1 == x0)
        return false;
    *pixels = width;
    *mapUnits = x1 - x0;
    return true;
}

void GBaseMapsState::TrimTileStore()
{
    m_app.TrimMapCache();
}

// Folders outside this list are not refreshed here, so a new kind of point layer needs its row
// added.
void GBaseMapsState::RefreshPointLayers()
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree)
        return;
    // Shapefiles, wells, GeoTracker sites, permitted UST facilities,
    // monitoring wells, EnviroStor sites, NWIS stations and wells, and the
    // Water Quality Portal's monitoring sites.
    for (XObjectList::FolderRow row :
         {XObjectList::ShapeFolderRow, XObjectList::StationFolderRow, XObjectList::GTSiteFolderRow,
          XObjectList::GTUSTFolderRow, XObjectList::GTWellFolderRow, XObjectList::ESSiteFolderRow,
          XObjectList::NWISStationFolderRow, XObjectList::NWISWellFolderRow, XObjectList::NWQMCSiteFolderRow})
        if (XFolder* folder = tree->Folder(row))
            folder->RefreshVisuals();
}
