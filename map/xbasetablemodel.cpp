/*
 * Keeps a table in one flat list, where each row is a state cell followed by one cell per column.
 * The lists filled by AddColumn set the row's length, so columns have to be in place before
 * AppendRow adds rows. Views read through data and headerData and write through setData; an edit
 * sets a flag in the row's state cell, which the vertical header shows as an icon, and the
 * dataChanged signal marks the whole table as modified.
 */
#include "map/xbasetablemodel.h"

#include <QPixmap>

XBaseTableModel::XBaseTableModel(QObject* parent)
    : QAbstractTableModel(parent),
      ownerWidget(parent),
      newIcon(QPixmap(QStringLiteral(":/Image/Image/new1.png"))),
      editedIcon(QPixmap(QStringLiteral(":/Image/Image/pen.png"))),
      deletedIcon(QPixmap(QStringLiteral(":/Image/Image/delete.png"))),
      warningIcon(QPixmap(QStringLiteral(":/Image/Image/warning.png")))
{
    // The model listens to its own signal, so whatever emits dataChanged also sets the modified
    // flag.
    connect(this, &QAbstractItemModel::dataChanged, this, &XBaseTableModel::dataChangedSlot);
}

XBaseTableModel::~XBaseTableModel() = default;

// A table: the cells have no children.
int XBaseTableModel::rowCount(const QModelIndex& parent) const
{
    // The extra cell is the row's state: with 3 columns, 8 cells make 2 rows. It also keeps the
    // divisor above zero while there are no columns.
    return parent.isValid() ? 0 : cells.size() / (columnNames.size() + 1);
}

int XBaseTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnNames.size();
}

// As QAbstractTableModel gives it, without counting the rows: a sorting
// proxy asks for two indexes per comparison.
QModelIndex XBaseTableModel::index(int row, int column, const QModelIndex& parent) const
{
    // A row exists only if its last cell does: with 3 columns, row 1 needs 8 cells. The product is
    // taken in 64 bits so that a large row number cannot overflow it.
    if (row < 0 || column < 0 || parent.isValid() || column >= columnNames.size()
        || qint64(row + 1) * (columnNames.size() + 1) > qint64(cells.size()))
        return QModelIndex();
    return createIndex(row, column);
}

int XBaseTableModel::EditorType(int column) const
{
    // A column without an entry counts as ET_Unknown, the upper end of the range whose values data
    // displays as stored.
    return columnEditorTypes.value(column, XEnum::ET_Unknown);
}

QVariant XBaseTableModel::Cell(int row, int column) const
{
    if (row < 0 || column < 0 || column >= columnNames.size() || row >= rowCount())
        return QVariant();
    return cells.value(RowStart(row) + column + 1);
}

int XBaseTableModel::RowStateOf(int row) const
{
    // A row outside the table has no flags set, so the header finds no state icon for it.
    if (row < 0 || row >= rowCount())
        return 0;
    return cells.value(RowStart(row)).toInt();
}

QVariant XBaseTableModel::data(const QModelIndex& index, int role) const
{
    // This check must come first, since the cell is read below with at(), which requires an index
    // inside the list.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const int t = EditorType(index.column());
    // Read in place: a sort asks for two cells per comparison, and a copy
    // of each would touch its text's reference count once more.
    const QVariant& value = cells.at(RowStart(index.row()) + index.column() + 1);
    switch (role) {
    case Qt::DisplayRole:
        if (t == XEnum::ET_CheckBox)
            return value.toInt() != 0 ? QStringLiteral(" ") : QString();
        if (t >= XEnum::ET_ComboBox && t <= XEnum::ET_Unknown)
            return value;
        return QVariant();
    case Qt::EditRole:
        if (t == XEnum::ET_LineEdit)
            return value.toString();
        if (t == XEnum::ET_DoubleSpinBox)
            return value.toDouble();
        if (t == XEnum::ET_SpinBox)
            return value.toInt();
        return value;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::CheckStateRole: {
        if (t != XEnum::ET_CheckBox && t != XEnum::ET_ReadOnlyCheckBox)
            return QVariant();
        // Of the values that read as integers only 1 is checked, so 2 is not; of the others only
        // the exact text "True" is, which leaves an empty cell unchecked.
        bool isInt = false;
        const int n = value.toInt(&isInt);
        const bool checked = isInt ? n == 1 : value.toString() == QLatin1String("True");
        return checked ? Qt::Checked : Qt::Unchecked;
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags XBaseTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A check box column is made checkable rather than editable: its change reaches setData under
    // CheckStateRole, not EditRole.
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int t = EditorType(index.column());
    if (t == XEnum::ET_CheckBox)
        f |= Qt::ItemIsUserCheckable;
    else if ((t >= XEnum::ET_ComboBox && t <= XEnum::ET_SpinBox) || t == XEnum::ET_Color)
        f |= Qt::ItemIsEditable;
    else if (t == XEnum::ET_ReadOnlyCheckBox)
        f &= ~Qt::ItemIsUserCheckable;
    else
        f &= ~Qt::ItemIsEditable;
    return f;
}

QVariant XBaseTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        switch (role) {
        case Qt::DisplayRole:
            return section < columnTitles.size() ? QVariant(columnTitles.at(section)) : QVariant();
        case Qt::ToolTipRole:
            return section < columnToolTips.size() ? QVariant(columnToolTips.at(section)) : QVariant();
        case Qt::TextAlignmentRole:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }
    if (role != Qt::DecorationRole)
        return QVariant();
    // The cast is needed because IsRowValid is not const. An invalid row shows the warning
    // whatever its state flags say.
    if (!const_cast<XBaseTableModel*>(this)->IsRowValid(section))
        return warningIcon;
    const int state = RowStateOf(section);
    // The flags can be set together, so the order of the tests decides: a new row that was edited
    // since still shows the new icon.
    if (state & RowNew)
        return newIcon;
    if (state & RowDeleted)
        return deletedIcon;
    if (state & RowEdited)
        return editedIcon;
    return QVariant();
}

void XBaseTableModel::MarkEdited(const QModelIndex& index)
{
    const int start = RowStart(index.row());
    // The flag is added to those already there, so a new or deleted row stays so. It is written
    // before the signals because views may read the row again as soon as they arrive.
    cells[start] = cells.at(start).toInt() | RowEdited;
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Vertical, 0, index.row());
}

bool XBaseTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    const int at = RowStart(index.row()) + index.column() + 1;
    if (role == Qt::EditRole) {
        // A refusal leaves before anything has changed, so the row keeps its value and its state.
        if (!AcceptEdit(index, value))
            return false;
        // Closing an editor on the same value succeeds without marking the row or the table as
        // changed.
        if (cells.at(at) == value)
            return true;
        cells[at] = value;
        MarkEdited(index);
        return true;
    }
    if (role == Qt::CheckStateRole) {
        // Stored as text, which data reads back as a number. Anything but Qt::Checked, a partial
        // check included, is stored as "0", and the row is marked even if the value stays the
        // same.
        cells[at] = value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
        MarkEdited(index);
        return true;
    }
    return false;
}

bool XBaseTableModel::insertRows(int, int, const QModelIndex&)
{
    return true;
}

bool XBaseTableModel::SaveChanges()
{
    // Only the flag of the whole table is cleared here; the rows keep their state cells and with
    // them their icons.
    modified = false;
    return true;
}

void XBaseTableModel::SetReadOnly()
{
    // The former editor types are not kept, and a check box column no longer gives a check state.
    columnEditorTypes.clear();
    for (int i = 0; i < columnNames.size(); ++i)
        columnEditorTypes.append(XEnum::ET_ReadOnly);
}

void XBaseTableModel::SetEditable() {}

bool XBaseTableModel::IsModified()
{
    return modified;
}

bool XBaseTableModel::UpdateField(QString, QString, QString)
{
    return true;
}

bool XBaseTableModel::RemoveRow(int, const QModelIndex&)
{
    return true;
}

bool XBaseTableModel::RowHook(int)
{
    return true;
}

bool XBaseTableModel::IsRowValid(int)
{
    return true;
}

bool XBaseTableModel::AreRowsValid()
{
    return true;
}

void XBaseTableModel::SetModified(bool value)
{
    modified = value;
}

void XBaseTableModel::SetSecondText(QString text)
{
    secondText = text;
}

void XBaseTableModel::SetFirstText(QString text)
{
    firstText = text;
}

void XBaseTableModel::ClearRows()
{
    beginResetModel();
    // Only the rows go; the columns stay, so AppendRow can fill the table again.
    cells.clear();
    endResetModel();
}

void XBaseTableModel::PairHook(qint32, qint32) {}

void XBaseTableModel::dataChangedSlot()
{
    SetModified(true);
}

void XBaseTableModel::AddColumn(const QString& name, const QString& title, XEnum::EditorTypes editor, int width,
                                XEnum::DataTypes dataType)
{
    // Taken before the name is appended, so it is the new column's own position, 0 for the first.
    // With rows present, a new column would shift them all: 6 cells are 2 rows of 2 columns but
    // only 1 row of 3.
    columnIndexes.append(columnNames.size());
    columnNames.append(name);
    columnTitles.append(title);
    columnEditorTypes.append(editor);
    columnWidths.append(width);
    columnDataTypes.append(dataType);
    columnTexts.append(QString());
}

void XBaseTableModel::AppendRow(const QVariantList& values)
{
    cells.append(0);
    // Exactly one cell per column keeps later rows aligned: missing values become invalid variants
    // and surplus ones are left out. No signal is emitted here.
    for (int c = 0; c < columnNames.size(); ++c)
        cells.append(values.value(c));
}
