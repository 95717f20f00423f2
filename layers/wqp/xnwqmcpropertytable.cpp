/*
 * Shows one site's properties as label and value rows under a collapsible section header.
 * Construction sets up the header alone; ShowSite then looks the id up in the collection and fills
 * the rows. Whether the section is open is kept in the collection's data, which CellClicked flips
 * and both FillHeader and ShowSite read.
 */
#include "layers/wqp/xnwqmcpropertytable.h"

#include "data/xutility.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/znwqmcdata.h"

namespace {
// The order is shared with the values array in ShowSite, so a label and its value must move
// together; entry 0 is the section header.
const char* const kLabels[XNWQMCPropertyTable::kRowCount] = {
    "Site Data", "Site Name", "Site ID", "Site Type", "Latitude", "Longitude", "Organization ID",
    "Organization Name", "8-Digit HUC"};

QString Degrees(double value)
{
    return QString::number(XUtility::Round(value, 6), 'f', 6);
}
} // namespace

XNWQMCPropertyTable::XNWQMCPropertyTable(XNWQMCSiteItem* item, QWidget* parent)
    : XSitePropertyTable(item, parent), m_item(item)
{
    SetUpTable(1, tr("Property"), tr("Value"));
    FillHeader();
    FinishTable();
}

XNWQMCPropertyTable::~XNWQMCPropertyTable() = default;

ZNWQMCData* XNWQMCPropertyTable::Data() const
{
    return m_site ? m_item->SiteData() : nullptr;
}

void XNWQMCPropertyTable::FillHeader()
{
    ZNWQMCData* data = Data();
    SetSectionHeader(0, tr(kLabels[0]));
    // Toggles only when the stored state is closed and the section is open, so refilling a closed
    // section does not reopen it.
    if (data && !data->propertiesSiteDataOpen && IsSectionOpen(0))
        ToggleSection(0);
}

void XNWQMCPropertyTable::ShowSite(QString siteId)
{
    // Cleared before the lookup, so an unknown id does not leave the previous site's text on
    // display.
    clearContents();
    ZNWQMCData* data = Data();
    if (!data)
        return;
    const auto it = data->sites.constFind(siteId);
    if (it == data->sites.constEnd())
        return;
    const NWQMCSite site = *it;
    m_featureId = siteId;
    setColumnCount(2);
    setRowCount(kRowCount);
    FillHeader();
    const QString values[kRowCount] = {QString(),
                                       site.siteName,
                                       site.siteId,
                                       site.siteType,
                                       Degrees(site.latitude),
                                       Degrees(site.longitude),
                                       site.organizationId,
                                       site.organizationName,
                                       site.hucCode};
    const bool open = data->propertiesSiteDataOpen;
    for (int row = 1; row < kRowCount; ++row) {
        SetSectionLabel(row, tr(kLabels[row]), open);
        SetCell(row, 1, values[row], open, nullptr);
    }
}

void XNWQMCPropertyTable::CellClicked(int row, int column)
{
    ZNWQMCData* data = Data();
    if (row != 0 || column != 0 || !data || rowCount() == 0)
        return;
    // The stored flag changes together with the section, so the next ShowSite keeps the user's
    // choice.
    data->propertiesSiteDataOpen = !data->propertiesSiteDataOpen;
    ToggleSection(0);
}
