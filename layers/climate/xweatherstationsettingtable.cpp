#include "layers/climate/xweatherstationsettingtable.h"

#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/climate/xweatherstationwindows.h"
#include "layers/climate/zweatherstation.h"
#include "tree/qint32item.h"
#include "tree/xcombobox.h"
#include "tree/xfolder.h"
#include "tree/xpushbutton.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"

#include <QSignalBlocker>

namespace {

void Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, XTreeState::Current().AppTitle());
}

} // namespace

XWeatherStationSettingTable::XWeatherStationSettingTable(XSiteCollectionItem* item, ZWeatherStation* data,
                                                         QWidget* parent)
    : XPropertyTableWidget(parent), m_item(item), m_data(data)
{
    SetUpTable(RowCount, tr("Setting"), tr("Value"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setWordWrap(false);
    Fill();
    // Connected only now, so that filling the rows raised no change.
    FinishTable();
}

XWeatherStationSettingTable::~XWeatherStationSettingTable() = default;

ZWeatherStation* XWeatherStationSettingTable::Data() const
{
    return m_item ? m_data : nullptr;
}

bool* XWeatherStationSettingTable::SectionFlag(int headerRow) const
{
    ZWeatherStation* data = Data();
    if (!data)
        return nullptr;
    switch (headerRow) {
    case GeneralHeader:
        return &data->generalSettingGroupOpen;
    case LegendHeader:
        return &data->legendSectionExpanded;
    case SymbolHeader:
        return &data->symbolGroupOpen;
    default:
        return nullptr;
    }
}

void XWeatherStationSettingTable::AddCombo(int row, const QStringList& entries, int current)
{
    auto* combo = new XComboBox(this, row, 1);
    combo->addItems(entries);
    combo->setCurrentIndex(current);
    setCellWidget(row, 1, combo);
}

void XWeatherStationSettingTable::AddSlider(int row, int minimum, int maximum, int value)
{
    setCellWidget(row, 1, new XSliderControl(this, row, 1, minimum, maximum, value));
}

void XWeatherStationSettingTable::Fill()
{
    ZWeatherStation* data = Data();
    if (!data)
        return;
    SetSectionHeader(GeneralHeader, tr("General"));
    SetSectionLabel(NameRow, tr("Name"));
    auto* name = new QTableWidgetItem(data->name);
    name->setFlags(Qt::ItemIsEditable | Qt::ItemIsEnabled);
    setItem(NameRow, 1, name);
    SetSectionLabel(LabelRow, tr("Label"));
    AddCombo(LabelRow,
             {tr("None"), tr("Station Name"), tr("Station ID within Quillmere"), tr("Station ID within Network")},
             data->labelField);
    SetSectionLabel(LabelDisplayRow, tr("Display Label"));
    AddCombo(LabelDisplayRow, {tr("When Mouseover a Symbol"), tr("When Zoomed In"), tr("Always"), tr("Never")},
             data->labelDisplay);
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

    SetSectionHeader(SymbolHeader, tr("Symbol"));
    SetSectionLabel(SymbolSizeRow, tr("Symbol Size"));
    AddCombo(SymbolSizeRow, {tr("Dot"), tr("Tiny"), tr("Small"), tr("Medium"), tr("Large"), tr("XL"), tr("XXL")},
             data->displayParameters.symbolSizeIndex);

    // Groups closed before (the flags live in the data object) start closed.
    for (int header : {GeneralHeader, LegendHeader, SymbolHeader}) {
        const bool* open = SectionFlag(header);
        if (open && !*open)
            ToggleSection(header);
    }
}

void XWeatherStationSettingTable::CellClicked(int row, int column)
{
    if (column != 0)
        return;
    bool* open = SectionFlag(row);
    if (!open || !IsSectionHeader(row))
        return;
    *open = !*open;
    ToggleSection(row);
}

void XWeatherStationSettingTable::SetSliderValue(int row, int value)
{
    if (auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1))) {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
}

void XWeatherStationSettingTable::ShowName(const QString& name)
{
    // Set back without a second round of warnings.
    const QSignalBlocker quiet(this);
    if (QTableWidgetItem* cell = item(NameRow, 1))
        cell->setText(name);
}

int XWeatherStationSettingTable::EditorValue(int row) const
{
    switch (row) {
    case LabelRow:
    case LabelDisplayRow:
    case SymbolSizeRow:
        if (const auto* combo = qobject_cast<XComboBox*>(cellWidget(row, 1)))
            return combo->currentIndex();
        return -1;
    case OpacityRow:
    case LayerRow:
    case LegendOpacityRow:
    case LegendWidthRow:
        if (const auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1)))
            return int(slider->value());
        return -1;
    case LegendResetRow:
        return qobject_cast<XPushButton*>(cellWidget(row, 1)) ? 0 : -1;
    case LegendVisibleRow:
        if (const QTableWidgetItem* cell = item(row, 1))
            return cell->data(Qt::EditRole).toInt() != 0 ? 1 : 0;
        return -1;
    default:
        return 0;
    }
}

void XWeatherStationSettingTable::ValueChanged(int row, int column)
{
    ZWeatherStation* data = Data();
    if (column != 1 || !data || !m_item)
        return;
    XTreeState::Current().SetDocumentModified();
    const int value = EditorValue(row);
    if (value < 0)
        return;
    switch (row) {
    case NameRow:
        Rename();
        break;
    case LabelRow:
        if (value != data->labelField) {
            data->labelField = value;
            m_item->Rebuild(true);
        }
        break;
    case LabelDisplayRow:
        if (value != data->labelDisplay) {
            data->labelDisplay = value;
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
        // From a width of 0 there is nothing to scale by: the size stays.
        data->legend.SetWidth(value);
        m_item->UpdateOnMapLegend();
        break;
    case LegendResetRow:
        data->legend.Reset();
        SetSliderValue(LegendOpacityRow, int(data->legend.opacity));
        SetSliderValue(LegendWidthRow, data->legend.width);
        m_item->UpdateOnMapLegend();
        break;
    case SymbolSizeRow:
        data->displayParameters.symbolSizeIndex = value;
        m_item->Rebuild(true);
        break;
    default:
        break;
    }
}

void XWeatherStationSettingTable::Rename()
{
    ZWeatherStation* data = Data();
    const QTableWidgetItem* cell = item(NameRow, 1);
    if (!data || !cell)
        return;
    const QString typed = cell->text();
    if (typed.simplified().isEmpty()) {
        ShowName(data->name);
        Warn(tr("The name of the object may not be blank.\n\n"));
        return;
    }
    XFolder* folder = m_item->HoldingFolder();
    const QStringList names = folder ? folder->Names(false) : QStringList();
    if (names.contains(typed)) {
        ShowName(data->name);
        Warn(tr("The name of the weather-station collection must be unique within the Weather Stations "
                "folder.\n\n"));
        return;
    }
    const QString old = data->name;
    emit NameChanged(old, typed);
    data->name = typed;
    {
        const QSignalBlocker quiet(m_item->treeWidget());
        m_item->setText(0, typed);
    }
    if (QWidget* viewer = m_item->SiteWindow(XWeatherStationWindows::TimeSeriesViewer))
        viewer->setWindowTitle(tr("Time Series [") + typed + QStringLiteral("]"));
    m_item->UpdateOnMapLegend();
}
