#include "layers/geotracker/xessiteitem.h"

#include "layers/geotracker/vessite.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/xcleanupsitekind.h"
#include "map/xmapstate.h"

#include <memory>

XESSiteItem::XESSiteItem(XFolder* folder, ZESSite* data, QString text) : XCleanupSiteItem(folder, text)
{
    m_data = data;
    NewLayer(data, text);
}

XESSiteItem::XESSiteItem(XFolder* folder, ZESSite* restored, QString text, bool) : XCleanupSiteItem(folder, text)
{
    m_data = restored;
    RestoreLayer(restored);
}

XESSiteItem::~XESSiteItem()
{
    m_view = nullptr;
    m_data = nullptr;
}

void XESSiteItem::MakeSiteVisual()
{
    SetVisual(std::make_unique<VESSite>(this, m_data));
    m_view = static_cast<VESSite*>(Visual());
    KeepVisual(m_view);
}

int XESSiteItem::SiteTotal() const
{
    return XCleanupSiteKind::SiteTotal(m_data);
}

void XESSiteItem::AddPositions(XSiteSelection::ZoomExtent& extent) const
{
    XCleanupSiteKind::AddPositions(m_data, extent);
}

void XESSiteItem::ExportToShapefile()
{
    XCleanupSiteKind::ExportToShapefile(m_data);
}

void XESSiteItem::MakeCurrent()
{
    if (IsChecked() && XMapState::Get()->pickedOwner == Visual())
        return;
    XCleanupSiteItem::MakeCurrent();
}
