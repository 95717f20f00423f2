/*
 * Forwards a release as the table's cellChanged, using the row and column fixed at construction;
 * without a table the signal goes no further.
 */
#include "tree/xpushbutton.h"

#include <QTableWidget>

XPushButton::XPushButton(QTableWidget* table, int row, int column, const QString& text)
    : QPushButton(text, table), m_row(row), m_column(column)
{
    connect(this, &QPushButton::released, this, &XPushButton::Released);
    if (table)
        connect(this, &XPushButton::cellChanged, table, &QTableWidget::cellChanged);
}

XPushButton::~XPushButton() = default;

void XPushButton::Released()
{
    emit cellChanged(m_row, m_column);
}
