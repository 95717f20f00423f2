#pragma once
// Sorts the Portal result table: elapsed seconds and values by number, the
// date and time column by the elapsed seconds of its row; the rest as text.

#include <QSortFilterProxyModel>

class NWQMC_ProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit NWQMC_ProxyModel(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
