/*
 * Gives a sortable table its comparison kind per column, adding nothing else.
 */
#include "layers/groundwater/xgwqproxymodel.h"

XGWQProxyModel::XGWQProxyModel(QObject* parent)
    : GWColumnSortProxyModel(parent, {{0, Number}, {2, Number}, {3, Number}, {8, Text}, {9, Integer}, {12, Integer}})
{
}

XGWQProxyModel::~XGWQProxyModel() = default;
