/*
 * Sorts a table by a comparison rule chosen per column, so that numbers and ids held as text do
 * not sort as text. lessThan looks the column up in a rule table fixed at construction and falls
 * back to a default rule for columns not listed. The two viewer proxies add no logic of their own:
 * they only hand their tables to the base constructor.
 */
#include "layers/common/gwcolumnsortproxymodel.h"

#include "layers/common/gwtablemodel.h"

#include <utility>

GWColumnSortProxyModel::GWColumnSortProxyModel(QObject* parent, QHash<int, Rule> rules, Rule otherColumns)
    : QSortFilterProxyModel(parent), m_rules(std::move(rules)), m_otherColumns(otherColumns)
{
}

GWColumnSortProxyModel::~GWColumnSortProxyModel() = default;

bool GWColumnSortProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    switch (m_rules.value(left.column(), m_otherColumns)) {
    case Number:
        // A value that does not convert to a number counts as 0 here and sorts among the zeros.
        return left.data(Qt::EditRole).toDouble() < right.data(Qt::EditRole).toDouble();
    case Text:
        return left.data(Qt::DisplayRole).toString() < right.data(Qt::DisplayRole).toString();
    case Integer:
        return left.data(Qt::DisplayRole).toLongLong() < right.data(Qt::DisplayRole).toLongLong();
    case CachedInteger:
        return left.data(GWTableModel::IntegerSortRole).toLongLong()
             < right.data(GWTableModel::IntegerSortRole).toLongLong();
    case Base:
        break;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

// Columns not listed, such as 5 and 8, take the default rule Base.
GWProductionProxyModel::GWProductionProxyModel(QObject* parent)
    : GWColumnSortProxyModel(parent, {{0, Number},
                                      {1, Number},
                                      {2, Number},
                                      {3, Number},
                                      {4, Text},
                                      {6, Text},
                                      {7, Integer},
                                      {9, Integer}})
{
}

GWProductionProxyModel::~GWProductionProxyModel() = default;

XWellEfficiencyProxyModel::XWellEfficiencyProxyModel(QObject* parent)
    : GWColumnSortProxyModel(parent, {{13, Integer}, {14, Base}, {15, Base}, {16, Integer}}, Number)
{
}

XWellEfficiencyProxyModel::~XWellEfficiencyProxyModel() = default;
