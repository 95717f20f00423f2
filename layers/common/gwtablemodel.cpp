/*
 * Holds a record table as a flat list of cells and turns the stored values into display text by a
 * display kind per column. Rebuild replaces the rows and then computes integer sort keys from
 * their display texts; data serves both to views and sorting proxies. Flag columns are the
 * editable part: setData writes a tick to the database first and only then to the cell. Initialize
 * has to run before headers are delivered.
 */
#include "layers/common/gwtablemodel.h"

#include "data/xutility.h"
#include "service/xutility_service.h"

namespace {
// Results and limits at or below this bound count as missing: -999999 is missing, -999998 is a
// value.
constexpr double kMissing = -999998.99;
}

GWTableModel::GWTableModel(QObject* parent, const QString& table, const QString& idCondition,
                           const QList<Column>& columns, const QList<FlagColumn>& flagColumns)
    : XBaseTableModel(parent), m_table(table), m_idCondition(idCondition), m_columns(columns),
      m_flagColumns(flagColumns)
{
}

GWTableModel::~GWTableModel() = default;

void GWTableModel::SetTitles(const QStringList& titles)
{
    columnNames = titles;
    columnTitles = titles;
}

// Everything happens between begin and end of the reset, so no view sees half-filled rows. The
// sort keys are built from the finished cells and before endResetModel, since a proxy may sort
// again as soon as the reset ends.
void GWTableModel::Rebuild(const std::function<void()>& appendRows)
{
    beginResetModel();
    SetColumnTitles();
    cells.clear();
    m_unitsConverted = true;
    appendRows();
    BuildSortKeys();
    endResetModel();
}

// Parses each display text once, so that sorting need not format and parse it again at every
// comparison. The keys lie row by row: with two sort columns, row 3 and the second of them sit at
// 3 * 2 + 1 = 7. Text that is not an integer gives 0.
void GWTableModel::BuildSortKeys()
{
    m_sortKeys.clear();
    if (m_integerSortColumns.isEmpty())
        return;
    const int rows = rowCount();
    m_sortKeys.reserve(rows * m_integerSortColumns.size());
    for (int row = 0; row < rows; ++row)
        for (int column : qAsConst(m_integerSortColumns))
            m_sortKeys.append(DisplayText(row, column).toLongLong());
}

// Takes the time in milliseconds but the range in seconds, with both ends included. 86400500
// becomes 86400.5 and falls outside a range that ends at 86400. A dubious record also needs a user
// who may see such records.
bool GWTableModel::Listed(double milliseconds, int dubious, double fromSeconds, double toSeconds) const
{
    const double t = milliseconds / 1000.0;
    return (dubious == 0 || SeesDubious()) && t >= fromSeconds && t <= toSeconds;
}

void GWTableModel::Initialize()
{
    if (columnsReady)
        return;
    SetColumnTitles();
    columnTexts.clear();
    columnWidths.clear();
    for (int c = 0; c < columnNames.size(); ++c) {
        columnTexts.append(QString());
        // value() gives a default Column for a title beyond the column list, where at() would
        // assert.
        columnWidths.append(m_columns.value(c).width);
    }
    // The types are first all set to read-only, which also gives the list its length;
    // SetCheckableColumns then indexes into it.
    ResetColumnTypes();
    for (const FlagColumn& flag : qAsConst(m_flagColumns))
        columnIndexes.append(flag.column);
    SetCheckableColumns();
    columnsReady = true;
}

void GWTableModel::ResetColumnTypes()
{
    columnEditorTypes.clear();
    for (int c = 0; c < columnNames.size(); ++c)
        columnEditorTypes.append(XEnum::ET_ReadOnly);
}

void GWTableModel::SetCheckableColumns()
{
    for (const FlagColumn& flag : qAsConst(m_flagColumns)) {
        // Without the right the column stays read-only, and data() shows its ordinary display text
        // instead of a check box.
        if (UserHasRight(flag.right) && flag.column < columnEditorTypes.size())
            columnEditorTypes[flag.column] = XEnum::ET_CheckBox;
    }
}

bool GWTableModel::UpdateRecord(const QString& columnName, const QString& value, const QString& condition)
{
    return XUtility::UpdateRecord(m_table, columnName, value, condition, true);
}

bool GWTableModel::SetupColumns()
{
    Initialize();
    return true;
}

void GWTableModel::Fill(void*, void*) {}

bool GWTableModel::AcceptEdit(const QModelIndex&, const QVariant&)
{
    return true;
}

bool GWTableModel::TextPairHook1(QString, QString)
{
    return false;
}

bool GWTableModel::TextPairHook2(QString, QString)
{
    return true;
}

// The pointer leads into m_flagColumns and holds only as long as that list is unchanged; null
// means the column is no flag.
const GWTableModel::FlagColumn* GWTableModel::FlagAt(int column) const
{
    for (const FlagColumn& flag : m_flagColumns) {
        if (flag.column == column)
            return &flag;
    }
    return nullptr;
}

QString GWTableModel::DateTimeText(double milliseconds)
{
    return XUtility::SecondsToDateTime(milliseconds / 1000.0).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

QString GWTableModel::NumberText(double value)
{
    return QString::number(XUtility::Round(value, 3), 'g', 9);
}

// Expects a valid row and column; data() checks them before the call. The text also feeds
// BuildSortKeys, so a changed format for a sort column changes its sort order too.
QString GWTableModel::DisplayText(int row, int column) const
{
    const QVariant value = Cell(row, column);
    const Column& c = m_columns.at(column);
    switch (c.display) {
    case PlainText:
        return value.toString();
    case DateTime:
        return DateTimeText(value.toDouble());
    case Number:
        return NumberText(value.toDouble());
    case LookupName:
        return ListName(c.list, value.toString());
    case Provider:
        return value.toInt() == -1 ? QString() : ListName(c.list, value.toString());
    case YesFlag: {
        const QString text = value.toString();
        // Any text other than "0" and "false", in whatever letter case, shows as Yes.
        return text == QLatin1String("0") || text.toLower() == QLatin1String("false") ? QString()
                                                                                        : QStringLiteral("Yes");
    }
    case StoredValue:
        return value.toString();
    case IonValue: {
        const double v = value.toDouble();
        // A negative value shows as blank, while 0 is shown as a number.
        return v < 0 ? QString() : QString::number(v, 'g', 6);
    }
    case ResultValue:
    case RoundedResult: {
        const double v = value.toDouble();
        if (v > kMissing)
            return c.display == RoundedResult ? NumberText(v) : QString::number(XUtility::Round(v, 5), 'g', 12);
        // The qualifier column says why there is no number.
        int qualifierColumn = -1;
        // The first column of kind QualifierText in the same row is used. Its number is looked up
        // in the result column's own list, and without such a column or with a number below 1 the
        // cell stays blank.
        for (int q = 0; q < m_columns.size() && qualifierColumn < 0; ++q)
            if (m_columns.at(q).display == QualifierText)
                qualifierColumn = q;
        const int qualifier = qualifierColumn < 0 ? 0 : Cell(row, qualifierColumn).toInt();
        return qualifier < 1 ? QString() : ListName(c.list, QString::number(qualifier));
    }
    case LimitValue: {
        const double v = value.toDouble();
        return v <= kMissing ? QString() : NumberText(v);
    }
    case DepthValue: {
        const double v = value.toDouble();
        return v <= 0 ? QStringLiteral("N/A") : NumberText(v);
    }
    case QualifierText:
        return value.toInt() < 1 ? QString() : ListName(c.list, value.toString());
    }
    return QString();
}

QVariant GWTableModel::data(const QModelIndex& index, int role) const
{
    if (role == IntegerSortRole) {
        const int key = m_integerSortColumns.indexOf(index.column());
        const int at = index.row() * m_integerSortColumns.size() + key;
        // The key test comes first, as a column without sort keys gives a meaningless position.
        // The size test covers a call before the keys are built.
        return key < 0 || at >= m_sortKeys.size() ? QVariant() : QVariant(m_sortKeys.at(at));
    }
    if (role != Qt::DisplayRole)
        return XBaseTableModel::data(index, role);
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    // A set flag gives one space and a clear one an empty text, so the cell looks empty beside its
    // check box but a text sort still separates the two.
    if (EditorType(index.column()) == XEnum::ET_CheckBox) {
        const QString text = Cell(index.row(), index.column()).toString();
        return text == QLatin1String("0") || text.toLower() == QLatin1String("false") ? QString()
                                                                                        : QStringLiteral(" ");
    }
    return DisplayText(index.row(), index.column());
}

QVariant GWTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!columnsReady || orientation != Qt::Horizontal)
        return QVariant();
    return XBaseTableModel::headerData(section, orientation, role);
}

bool GWTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    if (role != Qt::CheckStateRole)
        return false;
    const FlagColumn* flag = FlagAt(index.column());
    // A check on a column that is no flag is accepted without changing anything.
    if (!flag)
        return true;
    if (!UserHasRight(flag->right) || !HasSource())
        return false;
    // The record id is expected in the last column. It has to parse as an integer, because it is
    // appended to the condition that selects the database row.
    const int idColumn = columnNames.size() - 1;
    bool isId = false;
    const int recordId = Cell(index.row(), idColumn).toString().toInt(&isId);
    if (!isId)
        return false;
    const int flagValue = value.toInt() == Qt::Checked ? 1 : 0;
    // The database comes first: if the update fails, the table goes on showing what is stored.
    if (!UpdateRecord(flag->databaseColumn, QString::number(flagValue), m_idCondition + QString::number(recordId)))
        return false; // the message went to the user; cell, row and record stay as stored
    const int start = RowStart(index.row());
    // A row's first slot holds its state bits, so column c lies at start + c + 1: column 2 is at
    // start + 3. The next line adds RowEdited with OR to keep the other bits.
    cells[start + index.column() + 1] = flagValue;
    cells[start] = cells.at(start).toInt() | RowEdited;
    // Called after the cell is set, as are the signals, so code that reads the model back from
    // there finds the new value.
    ApplyFlag(recordId, flag->databaseColumn, flagValue);
    emit TimeSeriesDataChanged(SourceWellId());
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Vertical, 0, index.row());
    return true;
}
