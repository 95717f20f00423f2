#include "layers/geotracker/xgtsiteitem.h"

#include "layers/geotracker/vgtsite.h"
#include "layers/geotracker/zgtsite.h"
#include "layers/geotracker/xcleanupsitekind.h"
#include "map/xmapstate.h"

#include <memory>

XGTSiteItem::XGTSiteItem(XFolder* folder, ZGTSite* data, QString text) : XCleanupSiteItem(folder, text)
{
    m_data = data;
    NewLayer(data, text);
}

XGTSiteItem::XGTSiteItem(XFolder* folder, ZGTSite* restored, QString text, bool) : XCleanupSiteItem(folder, text)
{
    m_data = restored;
    RestoreLayer(restored);
}

XGTSiteItem::~XGTSiteItem()
{
    m_view = nullptr;
    m_data = nullptr;
}

void XGTSiteItem::MakeSiteVisual()
{
    SetVisual(std::make_unique<VGTSite>(this, m_data));
    m_view = static_cast<VGTSite*>(Visual());
    KeepVisual(m_view);
}

int XGTSiteItem::SiteTotal() const
{
    return XCleanupSiteKind::SiteTotal(m_data);
}

void XGTSiteItem::AddPositions(XSiteSelection::ZoomExtent& extent) const
{
    XCleanupSiteKind::AddPositions(m_data, extent);
}

void XGTSiteItem::ExportToShapefile()
{
    XCleanupSiteKind::ExportToShapefile(m_data);
}
