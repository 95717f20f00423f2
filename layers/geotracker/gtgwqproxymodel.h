#pragma once
// The sort proxy of the GeoTracker quality viewer's data table: dates by
// their time, results by value ("10" after "9"), the other columns as the
// proxy compares their values.
//
// Library quillmere_geotracker.

#include <QSortFilterProxyModel>

class GTGWQProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GTGWQProxyModel(QObject* parent);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
