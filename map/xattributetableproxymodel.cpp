/*
 * Orders table rows by number or by text, reading a column's values once per sort. sort() has
 * ReadSortKeys fill one kind of key, turned into ranks where possible, and the base class then
 * calls lessThan for its comparisons. lessThan takes ranks first, then plain keys, then the values
 * in the model. Keys are indexed by source row and dropped when sort() ends; whether a column is
 * numeric is remembered longer, until a signal from the source clears it.
 */
#include "map/xattributetableproxymodel.h"

#include "map/attributetablemodel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// A cell's number; empty cells count as numbers below every other.
bool CellNumber(const QVariant& value, double* number)
{
    // Blanks around a number are ignored, and a cell of blanks alone counts as empty.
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
        // Connected before the base class makes its own connections below: slots run in the order
        // they were connected, so the remembered kinds are gone before the base class reacts to
        // the same change by comparing rows.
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
    // Stops at the first cell that is no number: "12", "", "a7" ends at the third row with false.
    // A column without rows, or with empty cells only, counts as numeric.
    for (int r = 0; numeric && r < source->rowCount(); ++r)
        numeric = CellNumber(source->index(r, column).data(sortRole()), &number);
    m_numericColumns.insert(column, numeric);
    return numeric;
}

void XAttributeTableProxyModel::ReadSortKeys(int column)
{
    // Stays -1 until all keys are read, so that after any early return lessThan ignores the keys
    // and asks the model.
    m_keyColumn = -1;
    m_numberKeys.clear();
    m_textChars.clear();
    m_textStarts.clear();
    m_textKeys.clear();
    m_ranks.clear();
    const QAbstractItemModel* source = sourceModel();
    if (!source || column < 0 || column >= source->columnCount())
        return;
    const int rows = source->rowCount();
    if (IsNumericColumn(column)) {
        m_numberKeys.resize(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            // The column's kind may come from an earlier reading, so a cell can still fail here;
            // the partly filled keys are then dropped.
            if (!CellNumber(source->index(r, column).data(sortRole()), &m_numberKeys[size_t(r)])) {
                m_numberKeys.clear();
                return;
            }
        }
        RankNumbers();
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
            // One value of another type drops the keys for the whole column, as keys for only some
            // rows could not order it.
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
        if (!localeAware) {
            // A closing offset gives the last text its end: "ab", "" and "c" have the starts 0, 2,
            // 2 and then 3.
            m_textStarts.push_back(m_textChars.size());
            // RankTexts compares exact units, so texts sorted without regard to case keep their
            // characters and lessThan compares them.
            if (sortCaseSensitivity() == Qt::CaseSensitive)
                RankTexts();
        }
    }
    m_keyColumn = column;
}

void XAttributeTableProxyModel::RankNumbers()
{
    // A NaN is neither less nor more than anything: no ranks can say that.
    if (std::any_of(m_numberKeys.begin(), m_numberKeys.end(), [](double v) { return std::isnan(v); }))
        return;
    std::vector<std::pair<double, quint32>> keyed(m_numberKeys.size());
    for (size_t r = 0; r < keyed.size(); ++r)
        keyed[r] = {m_numberKeys[r], quint32(r)};
    // The order among equal numbers does not matter, as they receive the same rank below.
    std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    m_ranks.resize(keyed.size());
    // The rank rises only where the sorted number does: keys 3, 7, 3 and an empty cell get the
    // ranks 1, 2, 1 and 0.
    quint32 rank = 0;
    for (size_t i = 0; i < keyed.size(); ++i) {
        if (i > 0 && keyed[i - 1].first < keyed[i].first)
            ++rank;
        m_ranks[keyed[i].second] = rank;
    }
    // Assigning a new vector gives the memory back, which clear() would not; the ranks now stand
    // in for the numbers.
    m_numberKeys = std::vector<double>();
}

void XAttributeTableProxyModel::RankTexts()
{
    // Case-sensitive texts compare by their UTF-16 units, then by length.
    // Each row carries its first eight units, zero-padded, as two numbers in
    // that order: where they differ they decide as the texts do (a text that
    // ends first is the lesser); where they tie, the lengths of two short
    // texts decide, and longer ones are compared whole.
    struct Keyed
    {
        quint64 head;
        quint64 next;
        quint32 row;
        quint32 length;
    };
    const size_t rows = m_textStarts.size() - 1;
    const auto text = [this](size_t r) {
        return QStringView(m_textChars.data() + m_textStarts[r], qsizetype(m_textStarts[r + 1] - m_textStarts[r]));
    };
    std::vector<Keyed> keyed(rows);
    for (size_t r = 0; r < rows; ++r) {
        const QStringView t = text(r);
        quint64 words[2] = {0, 0};
        // The first unit takes the highest 16 bits, so comparing the words as numbers decides at
        // the first differing unit: "ab" gives head 0x0061006200000000, below the
        // 0x0061006200630000 of "abc". Unit 5 goes to the second word, shifted by 32.
        for (qsizetype i = 0; i < std::min<qsizetype>(8, t.size()); ++i)
            words[i / 4] |= quint64(t[i].unicode()) << (16 * (3 - i % 4));
        // The length is capped at 9, which only means more than eight. It is needed because
        // padding looks like real null units: "a" and "a" followed by a null unit have the same
        // words.
        keyed[r] = {words[0], words[1], quint32(r), quint32(std::min<qsizetype>(t.size(), 9))};
    }
    const auto compare = [&text](const Keyed& x, const Keyed& y) {
        if (x.head != y.head)
            return x.head < y.head ? -1 : 1;
        if (x.next != y.next)
            return x.next < y.next ? -1 : 1;
        // Eight units alike: texts no longer than that differ by length only.
        if (x.length <= 8 && y.length <= 8)
            return x.length == y.length ? 0 : (x.length < y.length ? -1 : 1);
        return text(x.row).compare(text(y.row), Qt::CaseSensitive);
    };
    std::sort(keyed.begin(), keyed.end(), [&compare](const Keyed& x, const Keyed& y) { return compare(x, y) < 0; });
    m_ranks.resize(rows);
    quint32 rank = 0;
    for (size_t i = 0; i < rows; ++i) {
        // This must be the comparison used for sorting, so that neighbours share a rank exactly
        // when the sort held them equal.
        if (i > 0 && compare(keyed[i - 1], keyed[i]) != 0)
            ++rank;
        m_ranks[keyed[i].row] = rank;
    }
    m_textChars = std::vector<QChar>();
    m_textStarts = std::vector<size_t>();
}

void XAttributeTableProxyModel::sort(int column, Qt::SortOrder order)
{
    ReadSortKeys(column);
    QSortFilterProxyModel::sort(column, order);
    // The base class also calls lessThan outside sort(), for instance when rows are inserted, and
    // by then keys by source row may no longer match the table.
    m_keyColumn = -1;
    m_numberKeys = std::vector<double>();
    m_textChars = std::vector<QChar>();
    m_textStarts = std::vector<size_t>();
    m_textKeys = std::vector<QString>();
    m_ranks = std::vector<quint32>();
}

bool XAttributeTableProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (m_keyColumn >= 0 && left.column() == m_keyColumn && right.column() == m_keyColumn
        && left.model() == sourceModel() && right.model() == sourceModel()) {
        // The size checks also pick the kind of key: stores not in use are empty, so their
        // branches are passed over.
        const size_t a = size_t(left.row()), b = size_t(right.row());
        if (a < m_ranks.size() && b < m_ranks.size())
            return m_ranks[a] < m_ranks[b];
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
    // Reached when no keys apply, so both cells are read from the model and parsed for this one
    // comparison.
    if (left.column() == right.column() && IsNumericColumn(left.column())) {
        double a = 0, b = 0;
        if (CellNumber(left.data(sortRole()), &a) && CellNumber(right.data(sortRole()), &b))
            return a < b;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
