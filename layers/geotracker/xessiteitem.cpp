/*
 * Binds the shared cleanup-site item to EnviroStor data: its overrides supply the visual, the two
 * panes and the legend children, and pass counting, extents and export to XCleanupSiteKind. The
 * two constructors differ only in calling NewLayer or RestoreLayer.
 */
#include "layers/geotracker/xessiteitem.h"

#include "layers/geotracker/vessite.h"
#include "layers/geotracker/xessitepropertytable.h"
#include "layers/geotracker/xessitesettingtable.h"
#include "layers/geotracker/xessymbolchecklistitem.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/xcleanupsitekind.h"
#include "map/xmapstate.h"

#include <QIcon>

#include <memory>

XESSiteItem::XESSiteItem(XFolder* folder, ZESSite* data, QString text) : XCleanupSiteItem(folder, text)
{
    // Set before NewLayer, because the overrides that the shared code calls back read m_data.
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
    // Only the pointers are cleared; nothing is deleted here.
    m_view = nullptr;
    m_data = nullptr;
}

void XESSiteItem::MakeSiteVisual()
{
    SetVisual(std::make_unique<VESSite>(this, m_data));
    // m_view is a typed copy of the pointer whose ownership went to SetVisual, so it must not be
    // deleted.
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
    // Both conditions are needed: an unchecked layer goes through the shared MakeCurrent even when
    // it holds the pick.
    if (IsChecked() && XMapState::Get()->pickedOwner == Visual())
        return;
    XCleanupSiteItem::MakeCurrent();
}

XPropertyTableWidget* XESSiteItem::CreateSettingPane(QWidget* dock)
{
    return new XESSiteSettingTable(this, m_data, dock);
}

XPropertyTableWidget* XESSiteItem::CreatePropertyPane(QWidget* dock)
{
    return new XESSitePropertyTable(this, m_data, dock);
}

void XESSiteItem::BuildLegendChildren()
{
    XCleanupSiteKind::BuildLegendChildren(this, m_data, ESParameters::TypeCount, [this](int t) {
        auto* child = new XESSymbolCheckListItem(t, this, &m_data->parameters, ESParameters::TypeName(t));
        child->setIcon(0, QIcon(XESSymbolCheckListItem::Swatch(t)));
        return child;
    });
}
