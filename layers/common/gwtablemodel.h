#pragma once
// The shape every record table of the site viewers shares (groundwater
// levels, production, quality, flows, surface-water results): a fixed list of columns
// set up once (titles, widths, how each column's display text is made), rows
// rebuilt wholesale inside one model reset, display texts computed when asked
// and the record's database id in the last column. The record tables let a
// user holding the right flag a record (Dubious with right 14, EDD with 15):
// the flag goes to the data service at once as one update of one row, and
// only once it is stored does the table, and the record its retriever holds,
// change.

#include "map/xbasetablemodel.h"

#include <QVector>

#include <functional>

class GWTableModel : public XBaseTableModel
{
    Q_OBJECT
public:
    // How a column's display text is made from its cell.
    enum Display {
        PlainText,      // the cell as stored
        DateTime,       // ms since 1900-01-01 as "MM/dd/yyyy hh:mm:ss"
        Number,         // rounded to 3 decimals, up to 9 significant digits
        LookupName,     // the code's name in the column's lookup list
        Provider,       // an organisation's name, empty for -1
        YesFlag,        // "Yes" or empty
        StoredValue,    // the stored number
        IonValue,       // up to 6 significant digits, empty when negative
        ResultValue,    // a quality result, or the qualifier's name when none
        RoundedResult,  // a result as Number, or the qualifier's name when none
        LimitValue,     // a detection limit, empty when missing
        DepthValue,     // a sample depth, "N/A" when 0 or less
        QualifierText   // the qualifier of an id of 1 or more
    };
    struct Column
    {
        int width;
        Display display;
        // The lookup list of LookupName, Provider and QualifierText columns;
        // a result column's list names its qualifier (the QualifierText
        // column of the row).
        int list;
    };
    // A column a user with the right may check, and the database column
    // the check writes.
    struct FlagColumn
    {
        int column;
        int right;
        QString databaseColumn;
    };

    ~GWTableModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    // Only the check state of a flag column changes anything: false for an
    // invalid index, another role, a flag the user may not set, or an update
    // the service did not store; true for any other column.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Every column read-only.
    virtual void ResetColumnTypes();
    // Flag columns become check boxes for a user holding their right.
    virtual void SetCheckableColumns();
    // One update of the model's table through the data service; the user
    // reads a failure's message.
    virtual bool UpdateRecord(const QString& columnName, const QString& value, const QString& condition);
    // Titles, widths and types, once.
    virtual void Initialize();
    // Names and titles for the signed-in user's unit system.
    virtual void SetColumnTitles() = 0;

    bool SetupColumns() override;
    void Fill(void* records, void* range) override;
    bool AcceptEdit(const QModelIndex& index, const QVariant& value) override;
    bool TextPairHook1(QString first, QString second) override;
    bool TextPairHook2(QString first, QString second) override;

    // Whether the last refill could show every value in the user's unit
    // system (false: the conversion table lacks the stored unit's pair and
    // the values are shown as stored).
    bool UnitsConverted() const { return m_unitsConverted; }

    // Display texts shared with the reports.
    static QString DateTimeText(double milliseconds);
    static QString NumberText(double value);

    // Integer sort keys of the columns set by SetIntegerSortColumns, parsed
    // once per refill (text that is not a number counts 0).
    enum { IntegerSortRole = Qt::UserRole + 40 };

protected:
    GWTableModel(QObject* parent, const QString& table, const QString& idCondition, const QList<Column>& columns,
                 const QList<FlagColumn>& flagColumns);

    // The record in the source gets the stored flag.
    virtual void ApplyFlag(int recordId, const QString& databaseColumn, int flag) = 0;
    // The well whose records are shown; 0 without a source.
    virtual int SourceWellId() const = 0;
    virtual bool HasSource() const = 0;
    // What the kind's state answers: the signed-in user's rights and unit
    // system, and the name of a code in one of its lookup lists.
    virtual bool UserHasRight(int right) const = 0;
    virtual int UnitSystem() const = 0;
    virtual QString ListName(int list, const QString& code) const = 0;
    // Whether the signed-in user sees dubious records.
    bool SeesDubious() const { return UserHasRight(14); }
    // The display text of a cell whose column is not a check box.
    virtual QString DisplayText(int row, int column) const;
    // Replaces every row inside one model reset: the titles for the unit
    // system, then the rows appendRows appends.
    void Rebuild(const std::function<void()>& appendRows);
    // Whether a record of that time (ms since 1900) and dubious flag is
    // listed: in the chart's window (seconds since 1900, both ends
    // included), and dubious only for a user who sees dubious records. The
    // window comes as its bounds: the chart options live above this library.
    bool Listed(double milliseconds, int dubious, double fromSeconds, double toSeconds) const;
    // Sets the titles (names and titles alike).
    void SetTitles(const QStringList& titles);
    const FlagColumn* FlagAt(int column) const;
    // The columns whose display texts sort as integers (IntegerSortRole).
    void SetIntegerSortColumns(const QList<int>& columns) { m_integerSortColumns = columns; }

    QString m_table;
    QString m_idCondition;
    QList<Column> m_columns;
    QList<FlagColumn> m_flagColumns;
    bool m_unitsConverted = true;

private:
    void BuildSortKeys();
    QList<int> m_integerSortColumns;
    // Row-major, one key per integer sort column.
    QVector<qint64> m_sortKeys;
};
