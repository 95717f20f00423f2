#include "tree/xpushbutton.h"

#include <QTableWidget>

XPushButton::XPushButton(QTableWidget* table, int row, int column, const QString& text)
    : QPushButton(text, table), m_row(row), m_column(column)
{
    connect(this, &QPushButton::released, this, [this] { emit cellChanged(m_row, m_column); });
    if (table)
        connect(this, &XPushButton::cellChanged, table, &QTableWidget::cellChanged);
}

XPushButton::~XPushButton() = default;
