#include "layers/groundwater/xgwlevelproxymodel.h"

XGWLevelProxyModel::XGWLevelProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

XGWLevelProxyModel::~XGWLevelProxyModel() = default;

bool XGWLevelProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    switch (left.column()) {
    case 0: // date and time
    case 1: // elevation
    case 2: // depth
        return left.data(Qt::EditRole).toDouble() < right.data(Qt::EditRole).toDouble();
    case 5: // data provider
        return left.data(Qt::DisplayRole).toString() < right.data(Qt::DisplayRole).toString();
    case 6:  // DataTrackingID
    case 10: // GroundwaterElevationID
        return left.data(Qt::DisplayRole).toLongLong() < right.data(Qt::DisplayRole).toLongLong();
    default:
        return QSortFilterProxyModel::lessThan(left, right);
    }
}
