/*
 * Shows one station's general data as a two-column table under a single collapsible header. The
 * constructor lays out the labels; ShowFeature then fills the value column from the data object
 * and the lookup maps, and a click on the header opens or closes the section. Whether it is open
 * is kept in the data object, so the state outlives this table.
 */
#include "layers/surfacewater/xswstationpropertytable.h"

#include "data/xutility.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/zswstationdata.h"

namespace {

// Indexed by table row, so the order must match the row numbers that ShowFeature fills.
const char* const kLabels[XSWStationPropertyTable::kRowCount] = {
    "Station Data", "ID", "Station Name", "Latitude", "Longitude", "Station Group", "Station Type", "County"};

// A code's name from a lookup map; empty for codes below 1 and unknown ones.
QString CodeName(const QMap<QString, QString>& names, int code)
{
    // The maps are keyed by text: code 3 is looked up as "3".
    return code < 1 ? QString() : names.value(QString::number(code));
}

} // namespace

XSWStationPropertyTable::XSWStationPropertyTable(XSiteCollectionItem* item, ZSWStationData* data, QWidget* parent)
    : XSitePropertyTable(item, parent), m_data(data)
{
    SetUpTable(kRowCount, tr("Property"), tr("Value"));
    const bool open = SectionFlag();
    SetSectionHeader(kStationDataRow, QString::fromLatin1(kLabels[kStationDataRow]));
    for (int row = 1; row < kRowCount; ++row)
        SetSectionLabel(row, QString::fromLatin1(kLabels[row]), open);
    // The pane starts as the data object left it.
    if (!open)
        ToggleSection(kStationDataRow);
    FinishTable();
}

XSWStationPropertyTable::~XSWStationPropertyTable() = default;

bool XSWStationPropertyTable::SectionFlag() const
{
    ZSWStationData* data = Data();
    return data ? data->GeneralSectionOpen() : true;
}

QString XSWStationPropertyTable::DegreesText(double value)
{
    // Six decimals are kept even when they are zeros: 41.5 becomes 41.500000.
    return QString::number(XUtility::Round(value, 6), 'f', 6);
}

void XSWStationPropertyTable::SetValue(int row, const QString& text)
{
    SetCell(row, 1, text, SectionFlag(), nullptr);
}

void XSWStationPropertyTable::ShowFeature(QString featureId)
{
    m_featureId = featureId;
    ZSWStationData* data = Data();
    const SWStationData* station = nullptr;
    if (data) {
        const auto it = data->stations.constFind(featureId);
        if (it != data->stations.constEnd())
            station = &it.value();
    }
    if (!station) {
        // Clears the values of the station shown before; row 0 is the header and stays.
        for (int row = 1; row < kRowCount; ++row)
            SetValue(row, QString());
        return;
    }
    const XSiteLookupState& state = XSiteLookupState::Current();
    SetValue(1, QString::number(station->SWStationID));
    SetValue(2, station->Name);
    SetValue(3, DegreesText(station->Latitude));
    SetValue(4, DegreesText(station->Longitude));
    SetValue(5, CodeName(state.stationGroups.idToName, station->StationGroupID));
    SetValue(6, CodeName(state.stationTypes.idToName, station->StationTypeID));
    SetValue(7, CodeName(state.countyNames, station->CountyID));
}

void XSWStationPropertyTable::CellClicked(int row, int column)
{
    if (column != 0 || row != kStationDataRow)
        return;
    ZSWStationData* data = Data();
    // Without a data object there is no flag, and the click simply reverses what the header shows.
    bool open = !IsSectionOpen(kStationDataRow);
    if (data) {
        // The flag is shared with the setting pane: this pane inverts it and
        // follows it, whatever its header showed.
        bool& flag = data->GeneralSectionOpen();
        flag = !flag;
        open = flag;
    }
    // If the flag was true while this header was closed, the click makes the flag false; the
    // header already agrees, so nothing is toggled.
    if (open != IsSectionOpen(kStationDataRow))
        ToggleSection(kStationDataRow);
}
