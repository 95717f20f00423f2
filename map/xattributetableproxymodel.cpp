#include "map/xattributetableproxymodel.h"

#include "map/attributetablemodel.h"

#include <limits>

namespace {
// A cell's number; empty cells count as numbers below every other.
bool CellNumber(const QVariant& value, double* number)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        *number = -std::numeric_limits<double>::infinity();
        return true;
    }
    bool ok = false;
    *number = text.toDouble(&ok);
    return ok;
}
} // namespace

XAttributeTableProxyModel::XAttributeTableProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::DisplayRole);
}

XAttributeTableProxyModel::~XAttributeTableProxyModel() = default;

void XAttributeTableProxyModel::setSourceModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* previous = sourceModel())
        disconnect(previous, nullptr, this, nullptr);
    ForgetColumnKinds();
    if (model) {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &XAttributeTableProxyModel::ForgetColumnKinds);
        connect(model, &QAbstractItemModel::dataChanged, this, &XAttributeTableProxyModel::ForgetColumnKinds);
        connect(model, &QAbstractItemModel::rowsInserted, this, &XAttributeTableProxyModel::ForgetColumnKinds);
        connect(model, &QAbstractItemModel::layoutChanged, this, &XAttributeTableProxyModel::ForgetColumnKinds);
    }
    QSortFilterProxyModel::setSourceModel(model);
}

bool XAttributeTableProxyModel::IsNumericColumn(int column) const
{
    const auto known = m_numericColumns.constFind(column);
    if (known != m_numericColumns.constEnd())
        return known.value();
    const QAbstractItemModel* source = sourceModel();
    const auto* table = qobject_cast<const AttributeTableModel*>(source);
    bool numeric = source != nullptr && !(table && table->textOrderColumns.contains(column));
    double number = 0;
    for (int r = 0; numeric && r < source->rowCount(); ++r)
        numeric = CellNumber(source->index(r, column).data(sortRole()), &number);
    m_numericColumns.insert(column, numeric);
    return numeric;
}

bool XAttributeTableProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() == right.column() && IsNumericColumn(left.column())) {
        double a = 0, b = 0;
        if (CellNumber(left.data(sortRole()), &a) && CellNumber(right.data(sortRole()), &b))
            return a < b;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
