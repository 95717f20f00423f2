#include "layers/piper/xpipersettingtable.h"

#include "charts/qint32item.h"
#include "charts/xslidercontrol.h"
#include "data/xmessagesink.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/zpiper.h"
#include "tree/xcombobox.h"
#include "tree/xpushbutton.h"
#include "tree/xtreestate.h"

#include <QSignalBlocker>

XPiperSettingTable::XPiperSettingTable(XPiperItem* item, QWidget* parent) : XPropertyTableWidget(parent), m_item(item)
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
        SetSectionHeader(LegendHeader, tr("On-map Legend"));
        SetSectionLabel(LegendVisibleRow, tr("Visible"));
        auto* visible = new QInt32Item(data->legend.visible ? 1 : 0, QString());
        visible->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        setItem(LegendVisibleRow, 1, visible);
        SetSectionLabel(LegendOpacityRow, tr("Opacity"));
        AddSlider(LegendOpacityRow, 0, 100, int(data->legend.opacity));
        SetSectionLabel(LegendWidthRow, tr("Width"));
        AddSlider(LegendWidthRow, 0, 100, data->legend.width);
        SetSectionLabel(LegendResetRow, tr("Reset Legend"));
        setCellWidget(LegendResetRow, 1, new XPushButton(this, LegendResetRow, 1, tr("Reset")));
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

void XPiperSettingTable::AddCombo(int row, const QStringList& entries, int current)
{
    auto* combo = new XComboBox(this, row, 1);
    combo->addItems(entries);
    combo->setCurrentIndex(current);
    setCellWidget(row, 1, combo);
}

void XPiperSettingTable::AddSlider(int row, int minimum, int maximum, int value)
{
    setCellWidget(row, 1, new XSliderControl(this, row, 1, minimum, maximum, value));
}

int XPiperSettingTable::EditorValue(int row) const
{
    if (const auto* combo = qobject_cast<XComboBox*>(cellWidget(row, 1)))
        return combo->currentIndex();
    if (const auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1)))
        return int(slider->value());
    if (qobject_cast<XPushButton*>(cellWidget(row, 1)))
        return 0;
    if (const QTableWidgetItem* cell = item(row, 1))
        return cell->data(Qt::EditRole).toInt() == 1 ? 1 : 0;
    return -1;
}

void XPiperSettingTable::SetSliderValue(int row, int value)
{
    const QSignalBlocker quiet(this);
    if (auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1)))
        slider->setValue(value);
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
    case LegendVisibleRow:
        data->legend.visible = value != 0;
        m_item->ToggleOnMapLegend();
        break;
    case LegendOpacityRow:
        m_item->LogoWidgetOpacityChanged(value);
        break;
    case LegendWidthRow:
        // The size scales by the ratio of the new width to the old: from 0
        // there would be nothing to scale back from.
        if (value == 0) {
            SetSliderValue(row, data->legend.width);
            XMessageSink::Show(XMessageSink::Warning, tr("The width of the legend must be greater than 0."),
                               XTreeState::Current().AppTitle());
            break;
        }
        data->legend.SetWidth(value);
        m_item->UpdateOnMapLegend();
        break;
    case LegendResetRow:
        data->legend.Reset();
        SetSliderValue(LegendOpacityRow, int(data->legend.opacity));
        SetSliderValue(LegendWidthRow, data->legend.width);
        m_item->UpdateOnMapLegend();
        break;
    default:
        break;
    }
}
