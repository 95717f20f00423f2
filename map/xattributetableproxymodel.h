#pragma once
// Sorts an attribute table by the values its model gives for the display
// role. A column whose filled cells all hold numbers (ids, depths,
// elevations kept as text) sorts by value, empty cells first, unless the
// layer keeps it in text order (AttributeTableModel::textOrderColumns); any
// other column sorts as QSortFilterProxyModel does.

#include <QHash>
#include <QSortFilterProxyModel>

class XAttributeTableProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit XAttributeTableProxyModel(QObject* parent = nullptr);
    ~XAttributeTableProxyModel() override;

    void setSourceModel(QAbstractItemModel* sourceModel) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool IsNumericColumn(int column) const;
    void ForgetColumnKinds() { m_numericColumns.clear(); }

    // Whether each column asked so far holds numbers only; forgotten when
    // the source's rows or values change.
    mutable QHash<int, bool> m_numericColumns;
};
