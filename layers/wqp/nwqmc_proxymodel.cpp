/*
 * Orders two rows of the result table by number where text would mislead.
 */
#include "layers/wqp/nwqmc_proxymodel.h"

bool NWQMC_ProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int column = left.column();
    if (column == 3 || column == 5)
        return left.data(Qt::EditRole).toDouble() < right.data(Qt::EditRole).toDouble();
    // As text, 12/30/2020 would come after 01/05/2021, because the month stands first.
    if (column == 4)
        return left.sibling(left.row(), 3).data(Qt::EditRole).toDouble()
               < right.sibling(right.row(), 3).data(Qt::EditRole).toDouble();
    return QSortFilterProxyModel::lessThan(left, right);
}
