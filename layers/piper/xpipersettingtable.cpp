#include "layers/piper/xpipersettingtable.h"

#include "layers/piper/xpiperitem.h"
#include "layers/piper/zpiper.h"
#include "tree/xtreestate.h"

XPiperSettingTable::XPiperSettingTable(XPiperItem* item, QWidget* parent) : XChemistrySettingTable(parent), m_item(item)
{
    SetUpTable(RowCount, tr("Setting"), tr("Value"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    if (ZPiper* data = Data()) {
        SetSectionHeader(GeneralHeader, tr("General"));
        SetSectionLabel(NameRow, tr("Name"));
        auto* name = new QTableWidgetItem(data->name);
        name->setFlags(Qt::ItemIsEditable | Qt::ItemIsEnabled);
        setItem(NameRow, 1, name);
        SetSectionLabel(LabelRow, tr("Label"));
        AddCombo(LabelRow, {tr("None"), tr("Well/Station ID"), tr("Well/Station Name")}, data->labelContent);
        SetSectionLabel(LabelDisplayRow, tr("Display Label"));
        AddCombo(LabelDisplayRow, {tr("When Mouseover a Symbol"), tr("When Zoomed In"), tr("Always"), tr("Never")},
                 data->displayLabel);
        SetSectionLabel(OpacityRow, tr("Opacity"));
        AddSlider(OpacityRow, 0, 100, int(data->opacity));
        SetSectionLabel(LayerRow, tr("Layer"));
        AddSlider(LayerRow, 1000, 2000, data->layer);
        AddLegendRows(LegendHeader, data->legend);
        // Groups folded before (the flags live in the data object) start folded.
        for (int header : {GeneralHeader, LegendHeader})
            if (!*SectionFlag(header))
                ToggleSection(header);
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
    bool* open = column == 0 ? SectionFlag(row) : nullptr;
    if (!open || !IsSectionHeader(row))
        return;
    *open = !*open;
    ToggleSection(row);
}

void XPiperSettingTable::ValueChanged(int row, int column)
{
    ZPiper* data = Data();
    if (column != 1 || !data || !m_ready)
        return;
    XTreeState::Current().SetDocumentModified();
    if (row == NameRow) {
        if (TakeName(row, &data->name, m_item))
            m_item->UpdateOnMapLegend();
        return;
    }
    const int value = EditorValue(row);
    if (value < 0 || LegendRowChanged(LegendHeader, row, value, &data->legend, m_item))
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
