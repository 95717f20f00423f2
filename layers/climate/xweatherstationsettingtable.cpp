/*
 * Shows the settings of one weather-station collection and writes edits back to its data object.
 * Fill loads the rows once, during construction; after that ValueChanged receives each edit,
 * offers it to the shared legend and drawing handlers and deals with the name and symbol size
 * itself. Data() guards the access, as it gives null once the collection item is gone.
 */
#include "layers/climate/xweatherstationsettingtable.h"

#include "layers/climate/xweatherstationwindows.h"
#include "layers/climate/zweatherstation.h"
#include "layers/common/xsitecollectionitem.h"

namespace {

// Filled by position, and used both to build the legend rows and to apply their edits, so the
// order here must follow the members of LegendRows.
const XSiteSettingTable::LegendRows kLegendRows{
    XWeatherStationSettingTable::LegendHeader, XWeatherStationSettingTable::LegendVisibleRow,
    XWeatherStationSettingTable::LegendOpacityRow, XWeatherStationSettingTable::LegendWidthRow,
    XWeatherStationSettingTable::LegendResetRow};

} // namespace

XWeatherStationSettingTable::XWeatherStationSettingTable(XSiteCollectionItem* item, ZWeatherStation* data,
                                                         QWidget* parent)
    : XSiteSettingTable(parent, RowCount, item), m_data(data)
{
    setWordWrap(false);
    Fill();
    // Connected only now, so that filling the rows raised no change.
    FinishTable();
}

XWeatherStationSettingTable::~XWeatherStationSettingTable() = default;

ZWeatherStation* XWeatherStationSettingTable::Data() const
{
    return m_site ? m_data : nullptr;
}

QList<XSiteSettingTable::Section> XWeatherStationSettingTable::Sections() const
{
    ZWeatherStation* data = Data();
    if (!data)
        return {};
    // Each section points at its flag in the data object, not at a copy, so the open state is
    // shared with the collection and outlives the pane.
    return {{GeneralHeader, &data->generalSettingGroupOpen},
            {LegendHeader, &data->legendSectionExpanded},
            {SymbolHeader, &data->symbolGroupOpen}};
}

void XWeatherStationSettingTable::Fill()
{
    ZWeatherStation* data = Data();
    if (!data)
        return;
    // The position in this list is the stored labelField: 0 is no label and 2 is the station id.
    // Reordering the texts would change the meaning of saved values.
    FillGeneralRows(data->name,
                    {tr("None"), tr("Station Name"), tr("Station ID within Quillmere"), tr("Station ID within Network")},
                    data->labelField, data->labelDisplay);
    FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->layer);

    FillLegendRows(kLegendRows, data->legend);

    AddHeader(SymbolHeader, tr("Symbol"));
    AddLabel(SymbolSizeRow, tr("Symbol Size"));
    // The stored index is the position in this list, so 3 stands for Medium; a new size put in the
    // middle would shift the later ones.
    AddCombo(SymbolSizeRow, {tr("Dot"), tr("Tiny"), tr("Small"), tr("Medium"), tr("Large"), tr("XL"), tr("XXL")},
             data->displayParameters.symbolSizeIndex);

    // Groups closed before (the flags live in the data object) start closed.
    CloseSections();
}

void XWeatherStationSettingTable::ValueChanged(int row, int column)
{
    ZWeatherStation* data = Data();
    int value = 0;
    // The order of the tests matters: TakeEdit fills value and is told whether there is data
    // before the later operands dereference it. A row claimed by a shared handler never reaches
    // the switch.
    if (!TakeEdit(row, column, data != nullptr, &value) || ApplyLegendRow(kLegendRows, row, value, data->legend, m_site)
        || ApplyDrawingRow(row, value, OpacityRow, LayerRow,
                           {&data->labelField, &data->labelDisplay, &data->opacity, &data->layer}))
        return;
    switch (row) {
    case NameRow:
        Rename();
        break;
    case SymbolSizeRow:
        data->displayParameters.symbolSizeIndex = value;
        // Runs after the new index is stored, so that the redraw uses it.
        m_site->Rebuild(true);
        break;
    default:
        break;
    }
}

void XWeatherStationSettingTable::Rename()
{
    ZWeatherStation* data = Data();
    // The accepted name is written straight into the data object, which is why it is read from
    // there below.
    if (!data
        || !TakeTypedName(NameRow, &data->name,
                          tr("The name of the weather-station collection must be unique within the Weather "
                             "Stations folder.\n\n")))
        return;
    const QString& typed = data->name;
    if (QWidget* viewer = m_site->SiteWindow(XWeatherStationWindows::TimeSeriesViewer))
        viewer->setWindowTitle(tr("Time Series [") + typed + QStringLiteral("]"));
    m_site->UpdateOnMapLegend();
}
