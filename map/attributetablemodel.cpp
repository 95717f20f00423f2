#include "map/attributetablemodel.h"

AttributeTableModel::AttributeTableModel() = default;

AttributeTableModel::~AttributeTableModel() = default;

int AttributeTableModel::RowCount() const
{
    const int width = columnTitles.size() + 1;
    return cells.size() / width;
}

QVariant AttributeTableModel::Cell(int row, int column) const
{
    const int width = columnTitles.size() + 1;
    if (row < 0 || column < 0 || column >= columnTitles.size() || row >= RowCount())
        return QVariant();
    return cells.at(row * width + 1 + column);
}
