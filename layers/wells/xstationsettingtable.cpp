/*
 * Builds the rows of a settings pane from a data object and writes edits straight back to it. Fill
 * adds the rows before changes are connected; after that an edit arrives in ValueChanged, which
 * has TakeEdit read the cell and then picks the field by row. Most settings only redraw the item,
 * while the name, the label field and the legend field also reach other windows. Once the item is
 * gone, Data returns null and filling, counting and renaming stop early.
 */
#include "layers/wells/xstationsettingtable.h"

#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/zstationdata.h"
#include "map/xdialog.h"
#include "tree/qint32item.h"
#include "tree/xcombobox.h"
#include "tree/xpushbutton.h"
#include "tree/xslidercontrol.h"

XStationSettingTable::XStationSettingTable(XSiteCollectionItem* item, ZStationData* data, QWidget* parent)
    : XSiteSettingTable(parent, RowCount, item), m_data(data)
{
    Fill();
    // Connected only now, so that filling the rows raised no change.
    FinishTable();
}

// The item's data object must be a ZStationData, as the cast does not check it. A null item gives
// a pane without data, which Fill leaves without rows of its own.
XStationSettingTable::XStationSettingTable(XSiteCollectionItem* item, QWidget* parent)
    : XStationSettingTable(item, item ? static_cast<ZStationData*>(item->Data()) : nullptr, parent)
{
}

XStationSettingTable::~XStationSettingTable() = default;

// Only m_site tells that the item is gone; m_data keeps its old address, so the data object has to
// be reached through here.
ZStationData* XStationSettingTable::Data() const
{
    return m_site ? m_data : nullptr;
}

// Each header is paired with the address of its flag in the data object, so the open state
// outlives the pane.
QList<XSiteSettingTable::Section> XStationSettingTable::Sections() const
{
    ZStationData* data = Data();
    if (!data)
        return {};
    return {{GeneralHeader, &data->sectionState12},
            {BaselinesHeader, &data->sectionState15},
            {InformationHeader, &data->sectionState16},
            {LegendHeader, &data->legendSectionExpanded}};
}

void XStationSettingTable::Fill()
{
    ZStationData* data = Data();
    if (!data)
        return;
    FillGeneralRows(data->name,
                    {tr("None"), tr("Well ID"), tr("Well Name"), tr("Alias ID"), tr("Owner"), tr("Well Depth"),
                     tr("Wellsite ID"), tr("GS Elevation"), tr("BOA Elevation")},
                    data->labelField, data->labelDisplay);
    AddLabel(LabelSizeRow, tr("Size"));
    AddCombo(LabelSizeRow, {tr("Small"), tr("Regular"), tr("Large"), tr("Extra Large")}, data->labelSize);
    AddLabel(LegendRow, tr("Legend"));
    // The five entries stand for legendField 0 to 4, Status being 0 and Access Mode 4, so
    // reordering them would change the meaning of stored values.
    AddCombo(LegendRow,
             {tr("Status"), tr("WL Measure Frequency"), tr("Well Site Use"), tr("Well Site Type"), tr("Access Mode")},
             data->legendField);
    AddLabel(OpacityRow, tr("Opacity"));
    AddSlider(OpacityRow, 0, 100, int(data->opacity));
    AddLabel(IndicatorsRow, tr("Indicators"));
    AddCheck(IndicatorsRow, data->showIndicators);

    AddHeader(BaselinesHeader, tr("Cross Section Baselines"));
    AddLabel(BaselinesVisibleRow, tr("Visible"));
    AddCheck(BaselinesVisibleRow, data->baselinesVisible);
    AddLabel(BaselineVerticesRow, tr("Show Vertices"));
    AddCheck(BaselineVerticesRow, data->showBaselineVertices);
    AddLabel(BaselineWeightRow, tr("Line Weight"));
    AddSlider(BaselineWeightRow, 1, 10, data->baselineLineWeight);
    AddLabel(BaselineOpacityRow, tr("Opacity"));
    AddSlider(BaselineOpacityRow, 0, 100, data->baselineOpacity);

    FillLegendRows(Legend(), data->legend);

    AddHeader(InformationHeader, tr("Additional Information"));
    AddLabel(DisplayedCountRow, tr("Number of displayed wells"));
    AddLabel(SelectedCountRow, tr("Number of selected wells"));
    // Reached from the constructor, so this class's UpdateCounts runs here even when a derived
    // class overrides it.
    UpdateCounts();

    // Sections closed before (the flags live in the data object) start closed.
    CloseSections();
}

void XStationSettingTable::UpdateCounts()
{
    ZStationData* data = Data();
    if (!data)
        return;
    SetCounts(DisplayedCountRow, data->GetShownCount(), SelectedCountRow, data->GetSelectedCount());
}

void XStationSettingTable::UpdateTable()
{
    UpdateCounts();
}

void XStationSettingTable::ValueChanged(int row, int column)
{
    ZStationData* data = Data();
    // A cell whose editor is missing or of another kind is ignored.
    int value = 0;
    // The cases below use data without testing it again, so TakeEdit is told whether a data object
    // exists and has to return false when there is none.
    if (!TakeEdit(row, column, data != nullptr, &value))
        return;
    // Most rows store the value in one field and redraw.
    const auto store = [this](auto& field, int newValue) {
        // The lambda is generic because the fields need not share a type; the int is converted on
        // assignment, and for a bool any nonzero value becomes true.
        field = newValue;
        m_site->Rebuild(true);
    };
    using namespace XStationWindows;
    switch (row) {
    case NameRow:
        Rename();
        break;
    case LabelRow:
        // Picking the current entry again would otherwise redraw the item and update both windows
        // for nothing.
        if (value == data->labelField)
            break;
        // Stored before the two windows are called, so that their slots already find the new label
        // field.
        store(data->labelField, value);
        Call(m_site->SiteWindow(CrossSectionViewer), "UpdateCrossSection");
        Call(m_site->SiteWindow(ChartWindow), "UpdateCurveStyles");
        break;
    case LabelDisplayRow:
        if (value != data->labelDisplay)
            store(data->labelDisplay, value);
        break;
    case LabelSizeRow:
        store(data->labelSize, value);
        break;
    case LegendRow:
        if (value != data->legendField)
            ChangeLegendField(value);
        break;
    case OpacityRow:
        store(data->opacity, value);
        break;
    case IndicatorsRow:
        store(data->showIndicators, value);
        break;
    case BaselinesVisibleRow:
        store(data->baselinesVisible, value);
        break;
    case BaselineVerticesRow:
        store(data->showBaselineVertices, value);
        break;
    case BaselineWeightRow:
        store(data->baselineLineWeight, value);
        break;
    case BaselineOpacityRow:
        store(data->baselineOpacity, value);
        break;
    case LegendVisibleRow:
    case LegendOpacityRow:
    case LegendWidthRow:
    case LegendResetRow:
        ApplyLegendRow(Legend(), row, value, data->legend, m_site);
        break;
    default:
        break;
    }
}

// Needs a live data object, which ValueChanged has made sure of. The field is set first because
// the legend children and the redraw that follow depend on it.
void XStationSettingTable::ChangeLegendField(int field)
{
    using namespace XStationWindows;
    Data()->legendField = field;
    m_site->BuildLegendChildren();
    m_site->Rebuild(true);
    // The table's rows follow the old grouping.
    if (XDialog* table = m_site->AttributeTable()) {
        // The item lets go of the dialog before deleteLater, which deletes only once control is
        // back in the event loop; until then the item would still hand out a dying table.
        m_site->SetAttributeTable(nullptr);
        table->deleteLater();
    }
    UpdateCounts();
    XSiteWindows::SyncWithCollection(m_site->SiteWindow(WaterLevelViewer), "SyncWithCollection");
    XSiteWindows::SyncWithCollection(m_site->SiteWindow(QualityViewer), "SyncWithCollection");
    XSiteWindows::SyncWithCollection(m_site->SiteWindow(MultipleWellPiper), "SynchronizeWells");
    m_site->UpdateOnMapLegend();
}

// TakeTypedName gets the address of the stored name, and a false result ends the rename with all
// titles untouched. After a true result data->name is used as the new name: for a collection
// called North, an open cross-section window is titled "Cross Sections [North]".
void XStationSettingTable::Rename()
{
    ZStationData* data = Data();
    if (!data
        || !TakeTypedName(NameRow, &data->name,
                          tr("The name of the well collection must be unique within the Wells folder.\n\n")))
        return;
    const QString& typed = data->name;

    using namespace XStationWindows;
    const struct {
        Viewer kind;
        const char* prefix;
    } titles[] = {{WaterLevelViewer, "Groundwater Level Elevation Time Series ["},
                  {QualityViewer, "GW Quality/Subsurface Parameter Time Series ["},
                  {MultipleWellPiper, "Multiple-Well Piper Diagram ["},
                  {SingleWellPiper, "Single-Well Piper Diagram ["},
                  {CrossSectionViewer, "Cross Sections ["}};
    for (const auto& title : titles)
        if (QWidget* window = m_site->SiteWindow(title.kind))
            window->setWindowTitle(tr(title.prefix) + typed + QStringLiteral("]"));
    m_site->UpdateOnMapLegend();
}
