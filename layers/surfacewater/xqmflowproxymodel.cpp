/*
 * Gives the base sorter a key kind for five columns; columns 2, 5 and 6 get none.
 */
#include "layers/surfacewater/xqmflowproxymodel.h"

XQMFlowProxyModel::XQMFlowProxyModel(QObject* parent)
    : GWColumnSortProxyModel(parent, {{0, Number}, {1, Number}, {3, CachedInteger}, {4, CachedInteger},
                                      {7, CachedInteger}})
{
}

XQMFlowProxyModel::~XQMFlowProxyModel() = default;
