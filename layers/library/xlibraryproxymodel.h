#pragma once
// The project library's sort between its model and the table: "File Size"
// by the byte counts, every other column by the texts shown (so file types
// and providers sort by name).

#include <QSortFilterProxyModel>

class XLibraryProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit XLibraryProxyModel(QObject* parent = nullptr);
    ~XLibraryProxyModel() override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
