/*
 * Adds one combo row for the display type to the table shared by the cleanup-site layers.
 * FillKindRows shows the layer's siteDisplay in it, and KindEdit writes a changed value straight
 * back to the layer's data object.
 */
#include "layers/geotracker/xgtsitesettingtable.h"

#include "layers/geotracker/zgtsite.h"

XGTSiteSettingTable::XGTSiteSettingTable(XSiteCollectionItem* item, ZGTSite* data, QWidget* parent)
    : XCleanupSiteSettingTable(item, data, kRowCount, {tr("None"), tr("Business Name")}, parent), m_sites(data)
{
    // Filled from this body, once m_sites is set: a virtual call made during the base constructor
    // would not reach the overrides here.
    Fill();
}

XGTSiteSettingTable::~XGTSiteSettingTable() = default;

qint32& XGTSiteSettingTable::SymbolSizeIndex()
{
    return m_sites->parameters.symbolSizeIndex;
}

void XGTSiteSettingTable::FillKindRows()
{
    AddLabel(DisplayTypeRow, tr("Display Type"));
    AddCombo(DisplayTypeRow, {tr("All"), tr("Closed Sites Only"), tr("Open Sites Only")}, m_sites->siteDisplay);
}

bool XGTSiteSettingTable::KindEdit(int row, int value)
{
    if (row != DisplayTypeRow)
        return false;
    m_sites->siteDisplay = value;
    return true;
}
