/*
 * Orders the time and value columns by their edit-role data instead of the text shown.
 */
#include "layers/nwis/nwisgwlproxymodel.h"

#include "layers/nwis/nwisseriesmodel.h"

#include <QDateTime>

NWISGWLProxyModel::NWISGWLProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

NWISGWLProxyModel::~NWISGWLProxyModel() = default;

bool NWISGWLProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return QSortFilterProxyModel::lessThan(left, right);
    switch (left.column()) {
    case NWISSeriesModel::DateTimeColumn:
        // The shown text begins with the month, so as text 01/02/2024 would sort before
        // 12/31/2023.
        return source->data(left, Qt::EditRole).toDateTime() < source->data(right, Qt::EditRole).toDateTime();
    case NWISSeriesModel::ValueColumn:
        // As text, 10 would sort before 9.
        return source->data(left, Qt::EditRole).toDouble() < source->data(right, Qt::EditRole).toDouble();
    default:
        return QSortFilterProxyModel::lessThan(left, right);
    }
}
