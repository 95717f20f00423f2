/*
 * Shows one place of the collection in an editable table and writes edits back into its record.
 * ShowPlace fills the cells with the change signal disconnected, so filling does not count as
 * editing. ValueChanged stores names and comments itself and passes addresses and coordinates on
 * to be looked up or converted first. It ends in the signal that carries the record, on which the
 * item rebuilds its markers.
 */
#include "layers/places/xpoipropertytable.h"

#include "layers/places/xplacelookups.h"
#include "layers/places/xplacesstate.h"
#include "layers/places/xpoiitem.h"
#include "layers/places/zpoi.h"
#include "tree/xtreestate.h"

#include <QBrush>
#include <QColor>

#include <cmath>

XPOIPropertyTable::XPOIPropertyTable(XPOIItem* item, QWidget* parent) : XPropertyTableWidget(parent), m_item(item)
{
    SetUpTable(0, tr("Property"), tr("Value"));
    FinishTable();
    m_connected = true;
}

XPOIPropertyTable::~XPOIPropertyTable() = default;

// 12.34567891 becomes 12345678.91, is rounded to 12345679 and shown as 12.345679.
QString XPOIPropertyTable::CoordinateText(double value)
{
    return QString::number(std::round(value * 1e6) / 1e6, 'f', 6);
}

QList<XPropertyTableWidget::Section> XPOIPropertyTable::Sections() const
{
    ZPOI* places = m_item ? m_item->Places() : nullptr;
    if (!places || rowCount() == 0)
        return {};
    return {{PlaceDataRow, &places->propertiesPlaceDataOpen}};
}

// m_connected has to match the real connection: connecting twice would run ValueChanged twice for
// one edit.
void XPOIPropertyTable::Connect(bool on)
{
    if (on == m_connected)
        return;
    // Every connection of the table's changes to this pane: the one the
    // base made and any made here.
    if (on)
        connect(this, &QTableWidget::cellChanged, this, [this](int row, int column) { ValueChanged(row, column); });
    else
        disconnect(this, &QTableWidget::cellChanged, this, nullptr);
    m_connected = on;
}

// The fill must run disconnected because setItem emits cellChanged. When the index has no place,
// the early return leaves the signal off until a later call succeeds.
void XPOIPropertyTable::ShowPlace(int index)
{
    Connect(false);
    m_current = index;
    clearContents();
    ZPOI* places = m_item ? m_item->Places() : nullptr;
    if (!places || index < 0 || index >= places->places.size())
        return;
    const POIRecord& place = places->places.at(index);
    setColumnCount(2);
    setRowCount(RowCount);
    SetSectionHeader(PlaceDataRow, tr("Place Data"));
    const bool open = places->propertiesPlaceDataOpen;
    const struct { int row; QString label; QString value; } rows[] = {
        {NameRow, tr("Name"), place.name},
        {AddressRow, tr("Address"), place.address},
        {LongitudeRow, tr("Longitude"), CoordinateText(place.longitude)},
        {LatitudeRow, tr("Latitude"), CoordinateText(place.latitude)},
        {CommentsRow, tr("Comments"), place.comments},
    };
    for (const auto& r : rows) {
        SetSectionLabel(r.row, r.label, open);
        auto* cell = new QTableWidgetItem(r.value);
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        setItem(r.row, 1, cell);
        setRowHidden(r.row, !open);
    }
    if (!open && IsSectionOpen(PlaceDataRow))
        ToggleSection(PlaceDataRow);
    Connect(true);
}

void XPOIPropertyTable::RefreshPlace()
{
    ZPOI* places = m_item ? m_item->Places() : nullptr;
    if (places && m_current >= 0 && m_current < places->places.size())
        ShowPlace(m_current);
}

void XPOIPropertyTable::CellClicked(int row, int column)
{
    const bool* open = FlipClickedSection(row, column);
    // The stored flag has been flipped by now; the table is toggled only if its own state does not
    // already agree.
    if (open && *open != IsSectionOpen(row))
        ToggleSection(row);
}

void XPOIPropertyTable::ValueChanged(int row, int column)
{
    ZPOI* places = m_item ? m_item->Places() : nullptr;
    if (column != 1 || !places || m_current < 0 || m_current >= places->places.size())
        return;
    XTreeState::Current().SetDocumentModified();
    POIRecord& place = places->places[m_current];
    const QTableWidgetItem* cell = item(row, column);
    // A copy of the text, because ShowPlace clears the cells during an address or coordinate edit
    // and the cell item is gone by then.
    const QString typed = cell ? cell->text() : QString();
    switch (row) {
    case NameRow:
        place.name = typed;
        break;
    case CommentsRow:
        place.comments = typed;
        break;
    case AddressRow:
        ApplyAddress(place, typed);
        break;
    case LongitudeRow:
    case LatitudeRow:
        ApplyCoordinate(place, row, typed);
        break;
    default:
        break;
    }
    emit ValueChanged(m_current, &places->places[m_current]);
}

// The found address, the degrees and the map position are stored together or not at all. The &&
// chain stops at the first failure, with a latitude or longitude of exactly 0 counted as one; then
// only the typed text is stored and the place stays where it was.
void XPOIPropertyTable::ApplyAddress(POIRecord& place, const QString& typed)
{
    const XPlacesState& state = XPlacesState::Current();
    if (!state.MayGeocode()) {
        // Stored as typed, as the places dialog stores it.
        place.address = typed;
        return;
    }
    double latitude = 0, longitude = 0, x = 0, y = 0;
    QString found;
    if (XPlaceLookups::Address(typed, &latitude, &longitude, &found, true) && latitude != 0 && longitude != 0
        && XPlaceLookups::ToMap(latitude, longitude, &x, &y)) {
        place.address = found;
        place.latitude = latitude;
        place.longitude = longitude;
        place.x = x;
        place.y = y;
        ShowPlace(m_current);
        return;
    }
    place.address = typed;
}

// Works on copies, so text that is no number or a position ToMap refuses leaves the record
// untouched. Only the edited half changes: typing 10 as the longitude of a place at latitude 50
// converts the pair 50 and 10.
void XPOIPropertyTable::ApplyCoordinate(POIRecord& place, int row, const QString& typed)
{
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    if (!ok)
        return;
    double longitude = place.longitude, latitude = place.latitude;
    (row == LongitudeRow ? longitude : latitude) = value;
    double x = 0, y = 0;
    if (!XPlaceLookups::ToMap(latitude, longitude, &x, &y))
        return;
    if (XPlacesState::Current().MayGeocode()) {
        QString found;
        place.address = XPlaceLookups::AddressAt(latitude, longitude, &found, true) ? found : tr("undetermined");
    }
    place.longitude = longitude;
    place.latitude = latitude;
    place.x = x;
    place.y = y;
    ShowPlace(m_current);
}
