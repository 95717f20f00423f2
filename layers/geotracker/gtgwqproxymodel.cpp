/*
 * Compares columns 0 and 1 as numbers read through the edit role, since the display role gives
 * them as formatted text, and leaves the rest to Qt's comparison.
 */
#include "layers/geotracker/gtgwqproxymodel.h"

GTGWQProxyModel::GTGWQProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

bool GTGWQProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QAbstractItemModel* source = sourceModel();
    if (left.column() == 0 || left.column() == 1)
        return source->data(left, Qt::EditRole).toDouble() < source->data(right, Qt::EditRole).toDouble();
    return QSortFilterProxyModel::lessThan(left, right);
}
