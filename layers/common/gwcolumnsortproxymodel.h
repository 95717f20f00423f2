#pragma once
// The sort order of a record table by column rules: a column's
// values compare as edit-role numbers, as display texts, as display
// integers or by the base comparison. The viewers' proxies name their rules.

#include <QHash>
#include <QSortFilterProxyModel>

class GWColumnSortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // CachedInteger: the source model's IntegerSortRole (GWTableModel).
    enum Rule { Base, Number, Text, Integer, CachedInteger };

    GWColumnSortProxyModel(QObject* parent, QHash<int, Rule> rules, Rule otherColumns = Base);
    ~GWColumnSortProxyModel() override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QHash<int, Rule> m_rules;
    Rule m_otherColumns;
};

// The production viewer's data table: start, end, volume and rate as
// numbers, method and provider as text, tracking and record ids as integers.
class GWProductionProxyModel : public GWColumnSortProxyModel
{
    Q_OBJECT
public:
    explicit GWProductionProxyModel(QObject* parent = nullptr);
    ~GWProductionProxyModel() override;
};

// The well-efficiency viewer's data table: tracking and record ids as
// integers, provider and comments by the base comparison, every test value
// as a number.
class XWellEfficiencyProxyModel : public GWColumnSortProxyModel
{
    Q_OBJECT
public:
    explicit XWellEfficiencyProxyModel(QObject* parent = nullptr);
    ~XWellEfficiencyProxyModel() override;
};
