/*
 * Orders the library table's rows, comparing one column as numbers and leaving the rest to Qt.
 */
#include "layers/library/xlibraryproxymodel.h"

#include "layers/library/librarymodel.h"

XLibraryProxyModel::XLibraryProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

XLibraryProxyModel::~XLibraryProxyModel() = default;

bool XLibraryProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Compared as text, "1000" would come before "200".
    if (left.column() == LibraryModel::FileSize)
        return left.data(Qt::EditRole).toLongLong() < right.data(Qt::EditRole).toLongLong();
    return QSortFilterProxyModel::lessThan(left, right);
}
