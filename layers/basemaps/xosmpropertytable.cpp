/*
 * Fills a two-row, foldable property pane from a web-tile map's data. The fold state lives in the
 * data object, so it outlasts the pane, and the map must outlive the pane because only a plain
 * pointer is kept.
 */
#include "layers/basemaps/xosmpropertytable.h"

#include "layers/basemaps/zosm.h"

XOSMPropertyTable::XOSMPropertyTable(ZOSM* map, QWidget* parent) : XPropertyTableWidget(parent), m_map(map)
{
    SetUpTable(RowCount, tr("Property"), tr("Value"));
    SetSectionHeader(MapDataHeader, tr("Map Data"));
    SetSectionLabel(UrlRow, tr("Server URL Schema"));
    SetSectionLabel(CreditsRow, tr("Credits"));
    UpdateTable();
    CloseSections();
    FinishTable();
}

XOSMPropertyTable::~XOSMPropertyTable() = default;

QList<XPropertyTableWidget::Section> XOSMPropertyTable::Sections() const
{
    if (!m_map)
        return {};
    // The section gets the address of the map's own flag, so folding writes straight into it.
    return {{MapDataHeader, &m_map->sectionState15}};
}

void XOSMPropertyTable::UpdateTable()
{
    if (!m_map)
        return;
    const bool open = IsSectionOpen(MapDataHeader);
    // simplified() trims the text and turns each run of white space into one blank, so credits on
    // several lines fit one cell.
    SetCell(UrlRow, 1, m_map->urlTemplate.simplified(), open, nullptr);
    SetCell(CreditsRow, 1, m_map->comments.simplified(), open, nullptr);
}

void XOSMPropertyTable::CellClicked(int row, int column)
{
    if (row != MapDataHeader || column != 0)
        return;
    if (FlipClickedSection(row, column))
        ToggleSection(row);
}
