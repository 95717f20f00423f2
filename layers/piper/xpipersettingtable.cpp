#include "layers/piper/xpipersettingtable.h"

#include "layers/piper/xpiperitem.h"
#include "layers/piper/zpiper.h"

namespace {

XSiteSettingTable::LegendRows Legend()
{
    XSiteSettingTable::LegendRows rows;
    rows.header = XPiperSettingTable::LegendHeader;
    rows.visible = XPiperSettingTable::LegendVisibleRow;
    rows.opacity = XPiperSettingTable::LegendOpacityRow;
    rows.width = XPiperSettingTable::LegendWidthRow;
    rows.reset = XPiperSettingTable::LegendResetRow;
    return rows;
}

} // namespace

XPiperSettingTable::XPiperSettingTable(XPiperItem* item, QWidget* parent)
    : XSiteSettingTable(parent, RowCount), m_item(item)
{
    if (ZPiper* data = Data()) {
        AddHeader(GeneralHeader, tr("General"));
        AddLabel(NameRow, tr("Name"));
        AddNameCell(NameRow, data->name);
        AddLabel(LabelRow, tr("Label"));
        AddCombo(LabelRow, {tr("None"), tr("Well/Station ID"), tr("Well/Station Name")}, data->labelContent);
        AddLabel(LabelDisplayRow, tr("Display Label"));
        AddCombo(LabelDisplayRow, {tr("When Mouseover a Symbol"), tr("When Zoomed In"), tr("Always"), tr("Never")},
                 data->displayLabel);
        AddLabel(OpacityRow, tr("Opacity"));
        AddSlider(OpacityRow, 0, 100, int(data->opacity));
        AddLabel(LayerRow, tr("Layer"));
        AddSlider(LayerRow, 1000, 2000, data->layer);
        FillLegendRows(Legend(), data->legend);
        // Groups folded before (the flags live in the data object) start folded.
        CloseSections({{GeneralHeader, *SectionFlag(GeneralHeader)}, {LegendHeader, *SectionFlag(LegendHeader)}});
    }
    FinishTable();
}

XPiperSettingTable::~XPiperSettingTable() = default;

ZPiper* XPiperSettingTable::Data() const
{
    return m_item ? m_item->PiperData() : nullptr;
}

bool* XPiperSettingTable::SectionFlag(int headerRow) const
{
    ZPiper* data = Data();
    if (!data)
        return nullptr;
    if (headerRow == GeneralHeader)
        return &data->sectionState12;
    if (headerRow == LegendHeader)
        return &data->legendSectionExpanded;
    return nullptr;
}

void XPiperSettingTable::CellClicked(int row, int column)
{
    if (column == 0)
        ToggleWithFlag(row, SectionFlag(row));
}

void XPiperSettingTable::ValueChanged(int row, int column)
{
    ZPiper* data = Data();
    if (column != 1 || !data || !m_ready)
        return;
    const int value = TakeLayerEdit(row, NameRow, Legend(), &data->name, data->legend, m_item);
    if (value < 0)
        return;
    switch (row) {
    case LabelRow:
        data->labelContent = value;
        m_item->Rebuild(true);
        break;
    case LabelDisplayRow:
        if (value != data->displayLabel) {
            data->displayLabel = value;
            m_item->Rebuild(true);
        }
        break;
    case OpacityRow:
        data->opacity = value;
        m_item->Rebuild(true);
        break;
    case LayerRow:
        data->layer = value;
        m_item->Rebuild(true);
        break;
    default:
        break;
    }
}
