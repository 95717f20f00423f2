/*
 * Sorts the level table by column, handing the base class pairs of zero-based column and
 * comparison kind.
 */
#include "layers/groundwater/xgwlevelproxymodel.h"

XGWLevelProxyModel::XGWLevelProxyModel(QObject* parent)
    : GWColumnSortProxyModel(parent, {{0, Number}, {1, Number}, {2, Number}, {5, Text}, {6, Integer}, {10, Integer}})
{
}

XGWLevelProxyModel::~XGWLevelProxyModel() = default;
