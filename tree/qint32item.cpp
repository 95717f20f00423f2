/*
 * Derives the cell's shown text and check state from one number, so a change through either role
 * keeps both in step.
 */
#include "tree/qint32item.h"

QInt32Item::QInt32Item(int value, const QString& text)
    : QTableWidgetItem(QTableWidgetItem::Type)
    , m_value(value)
    , m_text(text)
{
}

QVariant QInt32Item::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        if (!m_text.isEmpty())
            return m_text;
        return m_value < 1 ? QString() : QStringLiteral(" ");
    case Qt::EditRole:
        return m_value;
    case Qt::CheckStateRole:
        return m_value >= 1 ? Qt::Checked : Qt::Unchecked;
    default:
        return QVariant();
    }
}

void QInt32Item::setData(int role, const QVariant& value)
{
    // The number is stored first, as the base call may make the table read the item again.
    if (role == Qt::EditRole)
        m_value = value.toInt();
    else if (role == Qt::CheckStateRole)
        m_value = value.toInt() == Qt::Checked ? 1 : 0;
    QTableWidgetItem::setData(role, value);
}
