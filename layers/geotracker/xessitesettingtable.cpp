/*
 * Gives the shared setting pane its EnviroStor label entries and symbol size field, and fills it
 * once m_sites is set, since Fill reads the size through it.
 */
#include "layers/geotracker/xessitesettingtable.h"

#include "layers/geotracker/zessite.h"

XESSiteSettingTable::XESSiteSettingTable(XSiteCollectionItem* item, ZESSite* data, QWidget* parent)
    : XCleanupSiteSettingTable(item, data, kRowCount, {tr("None"), tr("Site Name")}, parent), m_sites(data)
{
    Fill();
}

XESSiteSettingTable::~XESSiteSettingTable() = default;

qint32& XESSiteSettingTable::SymbolSizeIndex()
{
    return m_sites->parameters.symbolSizeIndex;
}
