/*
 * Relays each index change through the box's own cellChanged to the table's; row and column are
 * fixed at construction, so moved cells are not followed.
 */
#include "tree/xcombobox.h"

#include <QTableWidget>

XComboBox::XComboBox(QTableWidget* table, int row, int column) : QComboBox(table), m_row(row), m_column(column)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &XComboBox::currentChanged);
    if (table)
        connect(this, &XComboBox::cellChanged, table, &QTableWidget::cellChanged);
}

XComboBox::~XComboBox() = default;

void XComboBox::currentChanged(int)
{
    emit cellChanged(m_row, m_column);
}
