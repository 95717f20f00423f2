#include "map/xattributetableproxymodel.h"

XAttributeTableProxyModel::XAttributeTableProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::DisplayRole);
}

XAttributeTableProxyModel::~XAttributeTableProxyModel() = default;
