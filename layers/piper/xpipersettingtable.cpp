/*
 * Builds the setting pane of a Piper layer from the layer's data object and writes edits straight
 * back to it. The constructor fills the rows, and later each cell edit passes through
 * ValueChanged, which stores the value and rebuilds the item. Everything reaches the data through
 * Data(), so once the item is orphaned the pane ignores edits and reports no sections.
 */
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
        FillGeneralRows(data->name, {tr("None"), tr("Well/Station ID"), tr("Well/Station Name")}, data->labelContent,
                        data->displayLabel);
        FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->layer);
        FillLegendRows(Legend(), data->legend);
        // Groups folded before (the flags live in the data object) start folded.
        CloseSections();
    }
    // Runs without data too, so a pane with no item is finished with its rows unfilled.
    FinishTable();
}

ZPiper* XPiperSettingTable::Data() const
{
    return m_item ? m_item->PiperData() : nullptr;
}

QList<XSiteSettingTable::Section> XPiperSettingTable::Sections() const
{
    // The sections point at the flags inside the data object, so the pointers are good only as
    // long as that object lives.
    if (ZPiper* data = Data())
        return {{GeneralHeader, &data->sectionState12}, {LegendHeader, &data->legendSectionExpanded}};
    return {};
}

void XPiperSettingTable::ValueChanged(int row, int column)
{
    ZPiper* data = Data();
    if (column != 1 || !data || !m_ready)
        return;
    // The name and the legend are handed over by address for this call to deal with; a negative
    // result means that nothing is left to store here.
    const int value = TakeLayerEdit(row, NameRow, Legend(), &data->name, data->legend, m_item);
    if (value < 0)
        return;
    switch (row) {
    case LabelRow:
        data->labelContent = value;
        m_item->Rebuild(true);
        break;
    case LabelDisplayRow:
        // Rebuilds only on a real change, unlike the other rows.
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
