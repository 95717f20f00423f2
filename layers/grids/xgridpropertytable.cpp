/*
 * Turns map picks, refreshes and header clicks into calls of ShowCell and ApplyVisibility, which
 * each pane supplies.
 */
#include "layers/grids/xgridpropertytable.h"

XGridPropertyTable::XGridPropertyTable(QWidget* parent) : XPropertyTableWidget(parent) {}

XGridPropertyTable::~XGridPropertyTable() = default;

void XGridPropertyTable::ShowFeature(QString featureId)
{
    // Text that is no whole number, such as an empty id, becomes -1.
    bool ok = false;
    const int id = featureId.trimmed().toInt(&ok);
    ShowCell(ok ? id : -1);
}

void XGridPropertyTable::Refresh()
{
    ShowCell(-1);
}

void XGridPropertyTable::CellClicked(int row, int column)
{
    if (!m_destroying && FlipClickedSection(row, column))
        ApplyVisibility();
}

bool XGridPropertyTable::FollowSavedSection(int row, bool* open)
{
    if (!IsSectionHeader(row))
        return false;
    // A header without a saved flag counts as open.
    const bool* flag = SectionFlag(row);
    *open = !flag || *flag;
    // The header's marker follows the saved flag.
    if (IsSectionOpen(row) != *open)
        ToggleSection(row);
    return true;
}
