#include "app/gbasemapsstate.h"

#include "app/gappdata.h"
#include "tree/xfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <vtkRenderWindow.h>

GBaseMapsState::GBaseMapsState(GAppData& app)
    : GSubsystemState(app),
      m_domain(XBaseMapsState::OpenStreetMapTileDomain()),
      m_timeout(XBaseMapsState::TileTimeout())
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

ObjectStore* GBaseMapsState::CacheStore() const
{
    return m_app.cacheStore;
}

QList<OSMData> GBaseMapsState::ProjectBaseMaps() const
{
    return m_app.m_DBOpenStreetMapTable.BaseMaps;
}

bool GBaseMapsState::ViewWidths(int* pixels, double* mapUnits) const
{
    if (!m_app.renderWindow)
        return false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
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
