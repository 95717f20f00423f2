/*
 * Holds a copy of a collection's places as table cells and converts between the two. RowValues
 * turns a place into cells, Place turns a row back into a place, and WriteBack refills the whole
 * collection from the rows. A cell edit passes through setData, AcceptEdit and Edit, and may
 * change several cells of the row, since address, coordinates and map position depend on one
 * another. The change is then signalled, written back and announced through the changed callback,
 * in that order. The proxy at the end sorts the view without reordering rows or collection.
 */
#include "layers/places/placesmodel.h"

#include "data/xutility.h"
#include "layers/places/xplacelookups.h"
#include "layers/places/xplacesstate.h"
#include "layers/places/zpoi.h"

#include <cmath>

namespace {
// Goes into the address cell when a lookup fails, and from there into the collection like any
// other address.
QString Undetermined()
{
    return QObject::tr("undetermined");
}

// Rounds to six decimals: 12.34567849 becomes 12345678.49, then 12345678, then 12.345678. It
// serves the display only, and the cells keep full precision.
double Rounded6(double value)
{
    return std::round(value * 1e6) / 1e6;
}
} // namespace

PlacesModel::PlacesModel(ZPOI* places, QObject* parent)
    : XBaseTableModel(parent), m_places(places), m_onOffIcon(QStringLiteral(":/images/onoff.png"))
{
    m_geocoding = XPlacesState::Current().MayGeocode();
    Load();
}

PlacesModel::~PlacesModel() = default;

bool PlacesModel::SetupColumns()
{
    // Load runs this each time, and the guard keeps the columns from being added twice. Their
    // order must match the Columns enum and RowValues, because cells are addressed by those
    // numbers.
    if (columnsReady)
        return true;
    AddColumn(QStringLiteral("On"), tr("On"), XEnum::ET_CheckBox, 24);
    AddColumn(QStringLiteral("Name"), tr("Name"), XEnum::ET_LineEdit, 120);
    AddColumn(QStringLiteral("Address"), tr("Address"), XEnum::ET_LineEdit, 200);
    AddColumn(QStringLiteral("Longitude"), tr("Longitude"), XEnum::ET_LineEdit, 100);
    AddColumn(QStringLiteral("Latitude"), tr("Latitude"), XEnum::ET_LineEdit, 100);
    AddColumn(QStringLiteral("Comments"), tr("Comments"), XEnum::ET_LineEdit, 100);
    AddColumn(QStringLiteral("x"), tr("x"), XEnum::ET_ReadOnly, 100);
    AddColumn(QStringLiteral("y"), tr("y"), XEnum::ET_ReadOnly, 100);
    columnToolTips = columnTitles;
    columnsReady = true;
    return true;
}

QVariantList PlacesModel::RowValues(const POIRecord& place) const
{
    // The on flag is stored as the text "1" or "0", the form setData writes for a check.
    // Coordinates stay doubles so that the sort role compares them as numbers.
    return {place.on ? QStringLiteral("1") : QStringLiteral("0"), place.name, place.address, place.longitude,
            place.latitude, place.comments, place.x, place.y};
}

void PlacesModel::Load()
{
    bool cursor = XUtility::SetWaitCursor();
    SetupColumns();
    // Cells are cleared and refilled inside one reset, so views do not read a half-filled table. A
    // null collection gives an empty table that still counts as loaded.
    beginResetModel();
    cells.clear();
    if (m_places)
        for (const POIRecord& place : qAsConst(m_places->places))
            AppendRow(RowValues(place));
    endResetModel();
    m_loaded = true;
    XUtility::RestoreCursor(&cursor);
}

void PlacesModel::Fill(void*, void*)
{
    Load();
}

POIRecord PlacesModel::Place(int row) const
{
    POIRecord place;
    // The text "0" converts to false and "1" to true.
    place.on = Cell(row, OnColumn).toBool();
    place.name = Cell(row, NameColumn).toString().simplified();
    place.address = Cell(row, AddressColumn).toString().simplified();
    place.longitude = Cell(row, LongitudeColumn).toDouble();
    place.latitude = Cell(row, LatitudeColumn).toDouble();
    // Texts are trimmed and inner whitespace, line breaks included, shrinks to single spaces: a
    // two-line comment "near\nthe gate" comes back as "near the gate".
    place.comments = Cell(row, CommentsColumn).toString().simplified();
    place.x = Cell(row, XColumn).toDouble();
    place.y = Cell(row, YColumn).toDouble();
    return place;
}

bool PlacesModel::WriteBack()
{
    if (!m_places)
        return false;
    // The list is emptied and rebuilt, so references to its old records do not survive this call.
    // Row number and collection index agree afterwards.
    m_places->places.clear();
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row)
        m_places->places.append(Place(row));
    return true;
}

void PlacesModel::SetCell(int row, int column, const QVariant& value)
{
    // The extra 1 skips the row-state cell in front of each row, so Name, column 1, lies at
    // RowStart + 2. No signal is sent, which leaves telling the views to the caller.
    cells[RowStart(row) + column + 1] = value;
}

void PlacesModel::AppendPlaceRow(const POIRecord& row)
{
    // Neither signals nor writes back. The caller brackets a series of these with BeginPlaceReset
    // and EndPlaceReset and calls WriteBack afterwards.
    AppendRow(RowValues(row));
}

void PlacesModel::AppendPlace(const POIRecord& place)
{
    POIRecord row = place;
    // A newly appended place is always switched on, whatever the record says. The change is made
    // on a copy.
    row.on = true;
    beginResetModel();
    AppendRow(RowValues(row));
    endResetModel();
    WriteBack();
}

void PlacesModel::SetPlace(int row, const POIRecord& place)
{
    if (row < 0 || row >= rowCount())
        return;
    beginResetModel();
    const QVariantList values = RowValues(place);
    // Overwrites the eight visible cells and leaves the row-state cell alone. A row outside the
    // table is ignored.
    for (int column = 0; column < ColumnCount; ++column)
        SetCell(row, column, values.at(column));
    endResetModel();
    WriteBack();
}

bool PlacesModel::RemoveRow(int row, const QModelIndex& parent)
{
    if (row < 0 || row >= rowCount())
        return false;
    beginRemoveRows(parent, row, row);
    // A row takes one cell per column plus its state cell, nine in all. Removing fewer would shift
    // the cells of all following rows.
    const int width = columnNames.size() + 1;
    cells.remove(RowStart(row), width);
    endRemoveRows();
    WriteBack();
    return true;
}

void PlacesModel::RemoveAllRows()
{
    ClearRows();
    WriteBack();
}

QVariant PlacesModel::data(const QModelIndex& index, int role) const
{
    // What the sort proxy compares: the stored value, numbers as numbers.
    if (role == kSortRole)
        return index.isValid() ? Cell(index.row(), index.column()) : QVariant();
    if (role == Qt::DisplayRole && index.isValid() && index.row() < rowCount()) {
        const QVariant value = Cell(index.row(), index.column());
        switch (index.column()) {
        case OnColumn: {
            const QString text = value.toString();
            // An off place shows nothing and an on place a single blank, so the stored "0" or "1"
            // never appears as text.
            return text == QLatin1String("0") || text == QLatin1String("False") ? QString() : QStringLiteral(" ");
        }
        case LongitudeColumn:
        case LatitudeColumn:
            return QString::number(Rounded6(value.toDouble()), 'f', 6);
        default:
            break;
        }
    }
    return XBaseTableModel::data(index, role);
}

QVariant PlacesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The On column shows an icon in its header instead of a title.
    if (orientation == Qt::Horizontal && section == OnColumn) {
        if (role == Qt::DecorationRole)
            return m_onOffIcon;
        if (role == Qt::DisplayRole)
            return QString();
    }
    return XBaseTableModel::headerData(section, orientation, role);
}

bool PlacesModel::AcceptEdit(const QModelIndex& index, const QVariant&)
{
    const int column = index.column();
    // On is changed through its check box, and x and y follow from the coordinates, so none of
    // them takes a text edit. The value itself is judged later, in Edit.
    return column >= NameColumn && column <= CommentsColumn;
}

bool PlacesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return false;
    const int row = index.row();
    if (role == Qt::EditRole) {
        // An unchanged value ends here, so it causes no lookup, write back or map refresh.
        if (Cell(row, index.column()) == value)
            return false;
        if (!AcceptEdit(index, value) || !Edit(row, index.column(), value))
            return false;
        // The row-state cell keeps its value: the collection has the edit.
        emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
        WriteBack();
        Changed();
        return true;
    }
    if (role == Qt::CheckStateRole && index.column() == OnColumn) {
        SetCell(row, OnColumn, value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
        emit dataChanged(index, index);
        emit headerDataChanged(Qt::Vertical, row, row);
        WriteBack();
        Changed();
        return true;
    }
    return XBaseTableModel::setData(index, value, role);
}

void PlacesModel::Changed()
{
    if (changed)
        changed();
}

bool PlacesModel::Edit(int row, int column, const QVariant& value)
{
    switch (column) {
    case NameColumn: {
        const QString name = value.toString().simplified();
        // A name of blanks alone is refused and the old name stays.
        if (name.isEmpty())
            return false;
        SetCell(row, column, name);
        return true;
    }
    case CommentsColumn:
        SetCell(row, column, value.toString().simplified());
        return true;
    case AddressColumn: {
        const QString typed = value.toString().simplified();
        // Without geocoding the address is plain text and the position does not follow it.
        if (!m_geocoding) {
            SetCell(row, column, typed);
            return true;
        }
        double latitude = 0, longitude = 0, x = 0, y = 0;
        QString found;
        if (XPlaceLookups::Address(typed, &latitude, &longitude, &found, true) && latitude != 0 && longitude != 0
            && XPlaceLookups::ToMap(latitude, longitude, &x, &y)) {
            // The five cells are set together, so the stored address, coordinates and map position
            // describe the same point.
            SetCell(row, AddressColumn, found);
            SetCell(row, LongitudeColumn, longitude);
            SetCell(row, LatitudeColumn, latitude);
            SetCell(row, XColumn, x);
            SetCell(row, YColumn, y);
        } else {
            // The row keeps its position; only the address says it failed.
            SetCell(row, AddressColumn, Undetermined());
        }
        // A failed lookup still counts as an accepted edit, so setData writes the row back.
        return true;
    }
    case LongitudeColumn:
    case LatitudeColumn:
        return EditCoordinate(row, column, value);
    default:
        return false;
    }
}

bool PlacesModel::EditCoordinate(int row, int column, const QVariant& value)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // Longitude may reach 180 either way, latitude 85: a typed 86 is taken as a longitude but
    // refused as a latitude.
    const double limit = column == LongitudeColumn ? 180 : 85;
    if (!ok || number < -limit || number > limit)
        return false;
    // ToMap needs both coordinates, so the new number is combined with the row's other one before
    // anything is stored.
    double longitude = Cell(row, LongitudeColumn).toDouble();
    double latitude = Cell(row, LatitudeColumn).toDouble();
    (column == LongitudeColumn ? longitude : latitude) = number;
    double x = 0, y = 0;
    // A position the map cannot hold is refused rather than kept with the
    // old x and y.
    if (!XPlaceLookups::ToMap(latitude, longitude, &x, &y))
        return false;
    SetCell(row, LongitudeColumn, longitude);
    SetCell(row, LatitudeColumn, latitude);
    SetCell(row, XColumn, x);
    SetCell(row, YColumn, y);
    // The old address no longer fits the new position, so it is looked up from the coordinates. If
    // that fails, the position is kept all the same.
    if (m_geocoding) {
        QString found;
        SetCell(row, AddressColumn, XPlaceLookups::AddressAt(latitude, longitude, &found, true) ? found : Undetermined());
    }
    return true;
}

XPlacesProxyModel::XPlacesProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Rows are sorted again when the source changes, so an edit in the sorted column can move its
    // row in the view. A view row is therefore no lasting key for a place.
    setDynamicSortFilter(true);
    // Coordinates sort as numbers, texts as texts.
    setSortRole(PlacesModel::kSortRole);
}

XPlacesProxyModel::~XPlacesProxyModel() = default;
