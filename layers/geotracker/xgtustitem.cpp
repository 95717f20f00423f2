/*
 * Supplies the permitted-UST side of the shared cleanup-site item: its data object, visual, panes,
 * legend entry and export. The shared item drives the layer through these overrides, and they work
 * from m_data and m_view, so both constructors set m_data before they start the shared steps.
 */
#include "layers/geotracker/xgtustitem.h"

#include "layers/geotracker/gtwellshapefileexport.h"
#include "layers/geotracker/vgtust.h"
#include "layers/geotracker/xgtsymbolchecklistitem.h"
#include "layers/geotracker/xgtwellspropertytable.h"
#include "layers/geotracker/xgtwellssettingtable.h"
#include "layers/geotracker/zgtust.h"
#include "tree/xchildentries.h"

#include <memory>

XGTUSTItem::XGTUSTItem(XFolder* folder, ZGTUST* data, QString text) : XCleanupSiteItem(folder, text)
{
    // Set before NewLayer, because overrides such as SiteTotal and MakeSiteVisual read the member
    // and would find null.
    m_data = data;
    NewLayer(data, text);
}

XGTUSTItem::XGTUSTItem(XFolder* folder, ZGTUST* restored, QString text, bool) : XCleanupSiteItem(folder, text)
{
    m_data = restored;
    RestoreLayer(restored);
}

XGTUSTItem::~XGTUSTItem()
{
    // Only the plain pointers are cleared; nothing is deleted through them here.
    m_view = nullptr;
    m_data = nullptr;
}

void XGTUSTItem::MakeSiteVisual()
{
    SetVisual(std::make_unique<VGTUST>(this, m_data));
    // SetVisual has taken ownership through the unique_ptr, so m_view is just a typed pointer to
    // the same object and must not be deleted.
    m_view = static_cast<VGTUST*>(Visual());
    KeepVisual(m_view);
}

int XGTUSTItem::SiteTotal() const
{
    // Without data the layer counts as empty rather than failing.
    return m_data ? m_data->USTs.size() : 0;
}

void XGTUSTItem::AddPositions(XSiteSelection::ZoomExtent& extent) const
{
    if (!m_data)
        return;
    for (const GTUSTRecord& u : m_data->USTs)
        extent.Add(u.X, u.Y);
}

XCleanupSiteItem::MenuTexts XGTUSTItem::ContextMenuTexts() const
{
    MenuTexts texts;
    // The trailing blank is the entry's own.
    texts.exportShapefile = QStringLiteral("Export Sites to Shapefile ");
    texts.tableNeedsVisible = false;
    return texts;
}

void XGTUSTItem::ExportToShapefile()
{
    GTWellShapefileExport::Export(m_data);
}

// --- Legend -----------------------------------------------------------------------------

void XGTUSTItem::BuildLegendChildren()
{
    if (!m_data)
        return;
    RemakeChildEntries(this, [this] {
        auto* entry = new XGTUSTSymbolCheckListItem(this, &m_data->Parameters);
        // The entry takes its state from the type first and is marked ready only afterwards.
        entry->SyncFromType();
        entry->SetReady(true);
    });
}

// --- Panes ------------------------------------------------------------------------------

XPropertyTableWidget* XGTUSTItem::CreateSettingPane(QWidget* dock)
{
    return new XGTUSTSettingTable(this, m_data, dock);
}

XPropertyTableWidget* XGTUSTItem::CreatePropertyPane(QWidget* dock)
{
    return new XGTUSTPropertyTable(this, m_data, dock);
}
