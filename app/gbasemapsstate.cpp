#include "app/gbasemapsstate.h"

#include "app/gappdata.h"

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
