#pragma once
// Sorts an attribute table by the values its model gives for the display
// role. A column whose filled cells all hold numbers (ids, depths,
// elevations kept as text) sorts by value, empty cells first, unless the
// layer keeps it in text order (AttributeTableModel::textOrderColumns); any
// other column sorts as QSortFilterProxyModel does.

#include <QHash>
#include <QSortFilterProxyModel>
#include <QString>

#include <vector>

class XAttributeTableProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit XAttributeTableProxyModel(QObject* parent = nullptr);
    ~XAttributeTableProxyModel() override;

    void setSourceModel(QAbstractItemModel* sourceModel) override;
    // Reads the column's values once for the whole sort, rather than twice
    // per comparison.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool IsNumericColumn(int column) const;
    void ForgetColumnKinds() { m_numericColumns.clear(); }
    // The sort keys of column by source row: numbers for a numeric column,
    // texts when every value is a text; none otherwise.
    void ReadSortKeys(int column);
    // Replaces the keys by each row's rank among them (equal keys, equal
    // ranks), where the keys' order allows: a large table's comparisons
    // then read one small number per row, not its text scattered in memory.
    void RankNumbers();
    void RankTexts();

    // Whether each column asked so far holds numbers only; forgotten when
    // the source's rows or values change.
    mutable QHash<int, bool> m_numericColumns;
    // Held only while sort() runs.
    int m_keyColumn = -1;
    std::vector<double> m_numberKeys;
    // Texts one after another, so that the comparisons of a sort stay in a
    // small part of memory; a row's text starts at its offset and ends at the
    // next row's. Locale-aware sorting keeps them as texts.
    std::vector<QChar> m_textChars;
    std::vector<size_t> m_textStarts;
    std::vector<QString> m_textKeys;
    std::vector<quint32> m_ranks;
};
