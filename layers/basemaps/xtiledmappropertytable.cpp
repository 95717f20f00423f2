/*
 * Shows one aerial photograph's name in a two-column table with a single foldable section. The
 * constructor lays out the rows before UpdateTable fills in the value, and a header click flips
 * the fold flag. That flag lives in the photograph's data object, so the fold state is not lost
 * with the pane.
 */
#include "layers/basemaps/xtiledmappropertytable.h"

#include "layers/basemaps/xtiledmapitem.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "service/aerialphotodata.h"

XTiledMapPropertyTable::XTiledMapPropertyTable(XTiledMapItem* item, QWidget* parent)
    : XPropertyTableWidget(parent), m_item(item)
{
    SetUpTable(RowCount, tr("Property"), tr("Value"));
    SetSectionHeader(MapInformationHeader, tr("Map Information"));
    SetSectionLabel(DescriptionRow, tr("Description"));
    UpdateTable();
    CloseSections();
    FinishTable();
}

XTiledMapPropertyTable::~XTiledMapPropertyTable() = default;

QList<XPropertyTableWidget::Section> XTiledMapPropertyTable::Sections() const
{
    // The guarded pointer reads null once the item is destroyed.
    if (!m_item || !m_item->TiledMap())
        return {};
    return {{MapInformationHeader, &m_item->TiledMap()->sectionState15}};
}

void XTiledMapPropertyTable::UpdateTable()
{
    if (!m_item || !m_item->TiledMap())
        return;
    SetCell(DescriptionRow, 1, m_item->TiledMap()->Photo()->Name, IsSectionOpen(MapInformationHeader), nullptr);
}

void XTiledMapPropertyTable::CellClicked(int row, int column)
{
    if (row != MapInformationHeader || column != 0)
        return;
    if (FlipClickedSection(row, column))
        ToggleSection(row);
}
