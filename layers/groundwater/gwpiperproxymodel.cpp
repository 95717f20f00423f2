/*
 * Sorts Piper samples by raw cell values.
 */
#include "layers/groundwater/gwpiperproxymodel.h"

GWPiperProxyModel::GWPiperProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // The raw cell values, not the display texts.
    setSortRole(Qt::EditRole);
}

GWPiperProxyModel::~GWPiperProxyModel() = default;

bool GWPiperProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int column = left.column();
    if (column == 0 || column == 11)
        return QSortFilterProxyModel::lessThan(left, right);
    return left.data(Qt::EditRole).toDouble() < right.data(Qt::EditRole).toDouble();
}
