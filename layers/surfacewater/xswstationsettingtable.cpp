/*
 * Shows a station collection's settings as table rows and writes edits straight into the data
 * object. Fill builds the rows from that object; ValueChanged stores an edit and has the item
 * redraw what depends on it; UpdateTable renews the two counts. The data is reached through
 * Data(), so the pane does nothing more once its item is gone.
 */
#include "layers/surfacewater/xswstationsettingtable.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/surfacewater/zswstationdata.h"

XSWStationSettingTable::XSWStationSettingTable(XSiteCollectionItem* item, ZSWStationData* data, QWidget* parent)
    : XSiteSettingTable(parent, RowCount, item), m_data(data)
{
    Fill();
    // Connected only now, so that filling the rows raised no change.
    FinishTable();
}

XSWStationSettingTable::~XSWStationSettingTable() = default;

// m_data is not cleared when the item goes; a null m_site is what marks it as unusable. Read the
// data through here and expect null.
ZSWStationData* XSWStationSettingTable::Data() const
{
    return m_site ? m_data : nullptr;
}

QList<XSiteSettingTable::Section> XSWStationSettingTable::Sections() const
{
    ZSWStationData* data = Data();
    if (!data)
        return {};
    // The sections point at flags inside the data object, so their open state is kept there and
    // not in the pane.
    return {{GeneralHeader, &data->GeneralSectionOpen()},
            {LegendHeader, &data->legendSectionExpanded},
            {InformationHeader, &data->sectionState16}};
}

void XSWStationSettingTable::Fill()
{
    ZSWStationData* data = Data();
    if (!data)
        return;
    // The position in a combo is the stored number: labelMode 1 is the second entry here, and
    // symbolMode 1 is Station Group below. Reordering the entries would change what the stored
    // settings mean.
    FillGeneralRows(data->name, {tr("None"), tr("Stataion ID"), tr("Station Name")}, data->labelMode,
                    data->labelDisplay);
    AddLabel(LegendRow, tr("Legend"));
    AddCombo(LegendRow, {tr("Station Type"), tr("Station Group")}, data->symbolMode);
    AddLabel(OpacityRow, tr("Opacity"));
    AddSlider(OpacityRow, 0, 100, int(data->opacity));
    AddLabel(IndicatorsRow, tr("Indicators"));
    AddCheck(IndicatorsRow, data->showIndicators);
    FillLegendRows(Legend(), data->legend);
    AddHeader(InformationHeader, tr("Additional Information"));
    AddLabel(DisplayedCountRow, tr("Number of displayed stations"));
    AddLabel(SelectedCountRow, tr("Number of selected stations"));
    UpdateTable();
    CloseSections();
}

void XSWStationSettingTable::UpdateTable()
{
    if (ZSWStationData* data = Data())
        SetCounts(DisplayedCountRow, data->GetShownCount(), SelectedCountRow, data->GetSelectedCount());
}

void XSWStationSettingTable::ValueChanged(int row, int column)
{
    ZSWStationData* data = Data();
    int value = 0;
    // TakeEdit is told whether there is data. The cases below use data without a test and rely on
    // the edit being refused when there is none.
    if (!TakeEdit(row, column, data != nullptr, &value))
        return;
    using namespace XSWStationWindows;
    switch (row) {
    case NameRow:
        Rename();
        break;
    case LabelRow:
        // Picking the entry that is already set stops here and spares the map a rebuild.
        if (value == data->labelMode)
            break;
        data->labelMode = value;
        m_site->Rebuild(true);
        Call(m_site->SiteWindow(ChartWindow), "UpdateCurveStyles");
        break;
    case LabelDisplayRow:
        if (value == data->labelDisplay)
            break;
        data->labelDisplay = value;
        m_site->Rebuild(true);
        break;
    case LegendRow:
        if (value != data->symbolMode)
            ChangeSymbolMode(value);
        break;
    case OpacityRow:
        data->opacity = value;
        m_site->Rebuild(true);
        break;
    case IndicatorsRow:
        data->showIndicators = value != 0;
        m_site->Rebuild(true);
        break;
    default:
        ApplyLegendRow(Legend(), row, value, data->legend, m_site);
        break;
    }
}

void XSWStationSettingTable::ChangeSymbolMode(int mode)
{
    using namespace XSWStationWindows;
    // Stored before the calls below so that they meet the new mode. The legend entries are made
    // anew before the map is rebuilt and the counts are read.
    Data()->symbolMode = mode;
    m_site->BuildLegendChildren();
    m_site->Rebuild(true);
    m_site->RefreshAttributeTable();
    UpdateTable();
    for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer})
        XSiteWindows::SyncWithCollection(m_site->SiteWindow(kind), "SyncWithCollection");
    XSiteWindows::SyncWithCollection(m_site->SiteWindow(MultipleStationPiper), "SynchronizeStations");
    m_site->UpdateOnMapLegend();
}

void XSWStationSettingTable::Rename()
{
    ZSWStationData* data = Data();
    if (!data
        || !TakeTypedName(NameRow, &data->name,
                          tr("The name of the station collection must be unique within the Stations folder.\n\n")))
        return;
    // TakeTypedName was given the address of data->name, so it is read here as the new name. For
    // North the first viewer's title becomes "Stream Flow Time Series [North]".
    const QString& typed = data->name;
    // Each viewer keeps the title prefix it opened with.
    using namespace XSWStationWindows;
    for (Viewer kind : {StreamFlowViewer, EffluentViewer, WaterParameterViewer})
        if (QWidget* window = m_site->SiteWindow(kind))
            window->setWindowTitle(ViewerTitlePrefix(kind) + typed + QStringLiteral("]"));
    m_site->UpdateOnMapLegend();
}
