/*
 * Fills a two-column table with one well's attributes, one attribute per fixed row. The
 * constructor writes the labels, and ShowFeature later writes column 1 for the id it is given, so
 * the row number alone ties a label to its value. Whether a section is open is kept in the data
 * object: SectionOpen reads it when cells are written, and CellClicked stores it after a toggle.
 * Without a data object the sections count as open and the values are blank.
 */
#include "layers/wells/xstationpropertytable.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"

#include <cmath>

namespace {
// LengthText compares with this value exactly and before any unit conversion, so a missing length
// has to be stored unscaled.
const double kNoData = -999999.0;

// Indexed by row, so the order must match the row numbers used in ShowFeature and the header rows
// 0 and 15.
const char* const kLabels[XStationPropertyTable::kRowCount] = {
    "Well Data", "ID", "Alias ID", "Name", "Access Mode", "Status", "Latitude", "Longitude", "WL Frequency",
    "Owner", "GS Elevation", "RP Elevation", "Well Depth", "Min Perforated Depth", "Max Perforated Depth",
    "Well Site", "ID", "XYMethod", "Management Zone", "County", "Use", "Type", "Bedrock Encountered",
    "BOA Elevation"};

// Rounds to six decimals and always writes six: 47.12345678 becomes 47.123457 and 12.5 becomes
// 12.500000.
QString Degrees(double value)
{
    return QString::number(std::round(value * 1e6) / 1e6, 'f', 6);
}

// The maps are keyed by the code's decimal text; a code without an entry gives an empty text.
QString CodeName(const QMap<QString, QString>& names, int code)
{
    return names.value(QString::number(code));
}

QString LegendName(int kind, int code)
{
    const XWellsState::LookupList* list = XWellsState::Current().Lookup(kind);
    return list ? CodeName(list->idToName, code) : QString();
}
} // namespace

XStationPropertyTable::XStationPropertyTable(XSiteCollectionItem* item, ZStationData* data, QWidget* parent)
    : XSitePropertyTable(item, parent), m_data(data)
{
    SetUpTable(kRowCount, tr("Property"), tr("Value"));
    for (int row = 0; row < kRowCount; ++row) {
        const QString label = QString::fromLatin1(kLabels[row]);
        if (row == kWellDataRow || row == kWellSiteRow) {
            SetSectionHeader(row, label);
            // The pane starts as the data object left it.
            if (!SectionOpen(row))
                ToggleSection(row);
        } else {
            SetSectionLabel(row, label, SectionOpen(row));
        }
    }
    FinishTable();
}

XStationPropertyTable::XStationPropertyTable(XSiteCollectionItem* item, QWidget* parent)
    : XStationPropertyTable(item, item ? static_cast<ZStationData*>(item->Data()) : nullptr, parent)
{
}

XStationPropertyTable::~XStationPropertyTable() = default;

// Rows 0 to 14 follow the first flag and rows 15 to 23 the second, so a header counts as part of
// its own section.
bool XStationPropertyTable::SectionOpen(int row) const
{
    ZStationData* data = Data();
    if (!data)
        return true;
    return row < kWellSiteRow ? data->wellDataSectionOpen : data->wellSiteSectionOpen;
}

// With factor 0.3048 and unit system 2, a stored 100 reads "30.48 [m]"; a unit system other than 2
// is labelled as feet.
QString XStationPropertyTable::LengthText(double value, double factor, int unitSystem)
{
    if (value == kNoData)
        return QStringLiteral("n/a");
    const QString suffix = unitSystem == 2 ? QStringLiteral(" [m]") : QStringLiteral(" [ft]");
    return QString::number(value * factor, 'f', 2) + suffix;
}

QString XStationPropertyTable::BedrockText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("no");
    case 2:
        return QStringLiteral("yes");
    default:
        return QStringLiteral("unknown");
    }
}

void XStationPropertyTable::SetValue(int row, const QString& text)
{
    SetCell(row, 1, text, SectionOpen(row), nullptr);
}

void XStationPropertyTable::ShowFeature(QString featureId)
{
    m_featureId = featureId;
    ZStationData* data = Data();
    const WellData* well = nullptr;
    if (data) {
        const auto it = data->wellDataMap.constFind(featureId);
        if (it != data->wellDataMap.constEnd())
            well = &it.value();
    }
    // An unknown id and a missing data object end alike: the 22 value rows are emptied, so nothing
    // of the previous well stays on show.
    if (!well) {
        for (int row = 1; row < kRowCount; ++row)
            if (row != kWellSiteRow)
                SetValue(row, QString());
        return;
    }
    const XWellsState& state = XWellsState::Current();
    const double factor = ZStationData::LengthUnitFactor(*well);
    const auto length = [&](double value) { return LengthText(value, factor, state.unitSystem); };
    SetValue(1, QString::number(well->WellID));
    // The alias is found by the well's number; simplified() trims it and turns inner line breaks
    // and runs of blanks into single blanks.
    SetValue(2, data->wellAliasList.idToName.value(QString::number(well->WellID)).simplified());
    SetValue(3, well->Name);
    SetValue(4, LegendName(XWellsState::AccessModeList, well->AccessModeID));
    SetValue(5, ZStationData::GetWellLookupName(well->StatusID, 0));
    SetValue(6, Degrees(well->Latitude));
    SetValue(7, Degrees(well->Longitude));
    SetValue(8, ZStationData::GetWellLookupName(well->MeasurementFrequencyID, 1));
    SetValue(9, well->Owner);
    SetValue(10, length(well->GroundSurfaceElevation));
    SetValue(11, length(well->ReferencePointElevation));
    SetValue(12, length(well->WellDepth));
    SetValue(13, length(well->MinPerforatedDepth));
    SetValue(14, length(well->MaxPerforatedDepth));
    SetValue(16, QString::number(well->WellSiteID));
    SetValue(17, CodeName(state.xyMethodNames, well->XYMethodID));
    SetValue(18, CodeName(state.managementZoneNames, well->ManagementZoneID));
    SetValue(19, CodeName(state.countyNames, well->CountyID));
    SetValue(20, LegendName(XWellsState::UseList, well->UseID));
    SetValue(21, LegendName(XWellsState::TypeList, well->TypeID));
    SetValue(22, BedrockText(well->BedrockEncountered));
    SetValue(23, length(well->BaseOfAquiferElevation));
}

void XStationPropertyTable::CellClicked(int row, int column)
{
    if (column != 0 || (row != kWellDataRow && row != kWellSiteRow))
        return;
    // Toggled first, because the new state is then read back from the table; the other order would
    // store the old one.
    ToggleSection(row);
    if (ZStationData* data = Data()) {
        bool& open = row == kWellDataRow ? data->wellDataSectionOpen : data->wellSiteSectionOpen;
        open = IsSectionOpen(row);
    }
}
