/*
 * Gives the base sorter a key kind for six columns; 3 to 6, 9 and 10 get none.
 */
#include "layers/surfacewater/xqmswqproxymodel.h"

XQMSWQProxyModel::XQMSWQProxyModel(QObject* parent)
    : GWColumnSortProxyModel(parent, {{0, Number}, {1, Number}, {2, Number}, {7, CachedInteger},
                                      {8, CachedInteger}, {11, CachedInteger}})
{
}

XQMSWQProxyModel::~XQMSWQProxyModel() = default;
