/*
 * Joins one site layer's data object, map visual, panes and legend entries under a tree item. The
 * constructors set the data pointer and then start the shared base's loading or restoring, which
 * works through the overrides here. Site counts, extents, shapefile export and the legend loop are
 * delegated to XCleanupSiteKind.
 */
#include "layers/geotracker/xgtsiteitem.h"

#include "layers/geotracker/vgtsite.h"
#include "layers/geotracker/xgtsitepropertytable.h"
#include "layers/geotracker/xgtsitesettingtable.h"
#include "layers/geotracker/xgtsymbolchecklistitem.h"
#include "layers/geotracker/zgtsite.h"
#include "layers/geotracker/xcleanupsitekind.h"
#include "map/xmapstate.h"

#include <QIcon>

#include <memory>

XGTSiteItem::XGTSiteItem(XFolder* folder, ZGTSite* data, QString text) : XCleanupSiteItem(folder, text)
{
    // The pointer is set before NewLayer because overrides such as MakeSiteVisual and SiteTotal
    // read it. The call belongs in this constructor's body, since virtual calls made while the
    // base is being constructed would not reach this class.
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
    // SetVisual receives ownership through the unique_ptr; m_view is a typed, non-owning pointer
    // to the same object.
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

XPropertyTableWidget* XGTSiteItem::CreateSettingPane(QWidget* dock)
{
    return new XGTSiteSettingTable(this, m_data, dock);
}

XPropertyTableWidget* XGTSiteItem::CreatePropertyPane(QWidget* dock)
{
    return new XGTSitePropertyTable(this, m_data, dock);
}

void XGTSiteItem::BuildLegendChildren()
{
    XCleanupSiteKind::BuildLegendChildren(this, m_data, GTParameters::TypeCount, [this](int t) {
        // Each entry gets the address of the layer's own parameters, so the entries share one set
        // of settings.
        auto* child = new XGTSymbolCheckListItem(t, this, &m_data->parameters, ZGTSite::TypeName(t));
        child->setIcon(0, QIcon(GTParameters::ImagePath(t, false)));
        return child;
    });
}
