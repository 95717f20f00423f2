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

void XAttributeTableProxyModel::ReadSortKeys(int column)
{
    m_keyColumn = -1;
    m_numberKeys.clear();
    m_textChars.clear();
    m_textStarts.clear();
    m_textKeys.clear();
    const QAbstractItemModel* source = sourceModel();
    if (!source || column < 0 || column >= source->columnCount())
        return;
    const int rows = source->rowCount();
    if (IsNumericColumn(column)) {
        m_numberKeys.resize(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            if (!CellNumber(source->index(r, column).data(sortRole()), &m_numberKeys[size_t(r)])) {
                m_numberKeys.clear();
                return;
            }
        }
    } else {
        // Texts compare as the base class compares two texts; any other kind
        // of value leaves the column to it.
        const bool localeAware = isSortLocaleAware();
        if (localeAware)
            m_textKeys.reserve(size_t(rows));
        else
            m_textStarts.reserve(size_t(rows) + 1);
        for (int r = 0; r < rows; ++r) {
            const QVariant value = source->index(r, column).data(sortRole());
            if (value.userType() != QMetaType::QString) {
                m_textChars.clear();
                m_textStarts.clear();
                m_textKeys.clear();
                return;
            }
            const QString text = value.toString();
            if (localeAware) {
                m_textKeys.push_back(text);
            } else {
                m_textStarts.push_back(m_textChars.size());
                m_textChars.insert(m_textChars.end(), text.constBegin(), text.constEnd());
            }
        }
        if (!localeAware)
            m_textStarts.push_back(m_textChars.size());
    }
    m_keyColumn = column;
}

void XAttributeTableProxyModel::sort(int column, Qt::SortOrder order)
{
    ReadSortKeys(column);
    QSortFilterProxyModel::sort(column, order);
    m_keyColumn = -1;
    m_numberKeys = std::vector<double>();
    m_textChars = std::vector<QChar>();
    m_textStarts = std::vector<size_t>();
    m_textKeys = std::vector<QString>();
}

bool XAttributeTableProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (m_keyColumn >= 0 && left.column() == m_keyColumn && right.column() == m_keyColumn
        && left.model() == sourceModel() && right.model() == sourceModel()) {
        const size_t a = size_t(left.row()), b = size_t(right.row());
        if (a < m_numberKeys.size() && b < m_numberKeys.size())
            return m_numberKeys[a] < m_numberKeys[b];
        if (a + 1 < m_textStarts.size() && b + 1 < m_textStarts.size()) {
            const QStringView x(m_textChars.data() + m_textStarts[a], qsizetype(m_textStarts[a + 1] - m_textStarts[a]));
            const QStringView y(m_textChars.data() + m_textStarts[b], qsizetype(m_textStarts[b + 1] - m_textStarts[b]));
            return x.compare(y, sortCaseSensitivity()) < 0;
        }
        if (a < m_textKeys.size() && b < m_textKeys.size())
            return m_textKeys[a].localeAwareCompare(m_textKeys[b]) < 0;
    }
    if (left.column() == right.column() && IsNumericColumn(left.column())) {
        double a = 0, b = 0;
        if (CellNumber(left.data(sortRole()), &a) && CellNumber(right.data(sortRole()), &b))
            return a < b;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
