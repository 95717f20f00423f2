/*
 * Fills the site table of an NWIS collection and answers clicks in it. ShowSite looks the id up in
 * the collection and writes label and value rows, while CellClicked reads the site number back
 * from the table to open the inventory page. The fold state lives in the collection, so the header
 * and the rows both take it from there each time they are built.
 */
#include "layers/nwis/xnwispropertytable.h"

#include "data/xutility.h"
#include "layers/nwis/nwisshapefileexport.h"
#include "layers/nwis/xnwisitem.h"
#include "layers/nwis/xnwisstate.h"
#include "layers/nwis/znwisdata.h"

#include <QPixmap>
#include <QRegularExpression>
#include <QUrl>

namespace {
// Indexed by the Row enum, so the order must match it.
const char* const kLabels[XNWISPropertyTable::RowCount] = {"Site Data", "Name", "Site ID", "Latitude", "Longitude"};

QString Degrees(double value)
{
    // Six decimals are always shown: 41.5 becomes "41.500000".
    return QString::number(XUtility::Round(value, 6), 'f', 6);
}

// NWIS site numbers are digits only; anything else would put a made-up
// query on the inventory host.
bool IsSiteNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}
} // namespace

XNWISPropertyTable::XNWISPropertyTable(XNWISItem* item, QWidget* parent)
    : XSitePropertyTable(item, parent), m_item(item)
{
    SetUpTable(1, tr("Property"), tr("Value"));
    FillHeader();
    FinishTable();
}

XNWISPropertyTable::~XNWISPropertyTable() = default;

ZNWISData* XNWISPropertyTable::Data() const
{
    return m_site ? m_item->Collection() : nullptr;
}

void XNWISPropertyTable::FillHeader()
{
    SetSectionHeader(HeaderRow, tr(kLabels[HeaderRow]));
    SetCell(HeaderRow, 1, QString(), true, nullptr);
    item(HeaderRow, 1)->setBackground(item(HeaderRow, 0)->background());
    ZNWISData* data = Data();
    // This only ever folds an open section, so calling it again on a folded one doesn't reopen it.
    if (data && !data->PropertiesExpanded && IsSectionOpen(HeaderRow))
        ToggleSection(HeaderRow);
}

void XNWISPropertyTable::ShowSite(QString siteId)
{
    // Cleared before the lookup, so an unknown id leaves empty cells instead of the previous
    // site's values.
    clearContents();
    ZNWISData* data = Data();
    if (!data)
        return;
    const auto it = data->Sites.constFind(siteId);
    if (it == data->Sites.constEnd())
        return;
    const NWISSite site = *it;
    m_featureId = siteId;
    setColumnCount(2);
    setRowCount(RowCount);
    FillHeader();
    const bool open = data->PropertiesExpanded;
    // Also indexed by Row; the empty first value only fills the header's place, as the loop starts
    // at NameRow.
    const QString values[RowCount] = {QString(), site.SiteName, site.SiteID, Degrees(site.Latitude),
                                      Degrees(site.Longitude)};
    QPixmap zoom(QStringLiteral(":/images/zoomto.png"));
    for (int row = NameRow; row < RowCount; ++row) {
        SetSectionLabel(row, tr(kLabels[row]), open);
        SetCell(row, 1, values[row], open, row == NameRow ? &zoom : nullptr);
    }
}

void XNWISPropertyTable::CellClicked(int row, int column)
{
    ZNWISData* data = Data();
    if (!data || !item(row, column))
        return;
    if (row == HeaderRow && column == 0) {
        // The flag and the section flip together, so the next ShowSite rebuilds the rows in the
        // state the user left.
        data->PropertiesExpanded = !data->PropertiesExpanded;
        ToggleSection(HeaderRow);
    } else if (row == NameRow && column == 1 && item(SiteIdRow, 1)) {
        // The click is on the name, but the number comes from the site ID cell. Outer spaces are
        // dropped first, and an empty or non-numeric text opens nothing.
        const QString number = item(SiteIdRow, 1)->text().simplified();
        if (IsSiteNumber(number))
            XNWISState::Current().OpenUrl(QUrl(NWISShapefileExport::InventoryLink(number), QUrl::TolerantMode));
    }
}
