#include "layers/grids/xndvisettingtable.h"

#include "charts/classificationparameters.h"
#include "charts/datamappingclassesdialog.h"
#include "charts/qint32item.h"
#include "charts/xcolorpushbutton.h"
#include "charts/xslidercontrol.h"
#include "layers/grids/xndviitem.h"
#include "layers/grids/zndvi.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "tree/xcombobox.h"
#include "tree/xpushbutton.h"
#include "tree/xtreestate.h"

#include <QHeaderView>
#include <QSignalBlocker>

XNDVISettingTable::XNDVISettingTable(XNDVIItem* item, QWidget* parent) : XPropertyTableWidget(parent), m_item(item)
{
    SetUpTable(RowCount, tr("Setting"), tr("Value"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    Fill();
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { ShowColors(); });
    FinishTable();
}

XNDVISettingTable::~XNDVISettingTable() = default;

ZNDVI* XNDVISettingTable::Data() const
{
    return m_item ? m_item->LayerData() : nullptr;
}

bool* XNDVISettingTable::SectionFlag(int headerRow) const
{
    ZNDVI* data = Data();
    if (!data)
        return nullptr;
    if (headerRow == GeneralHeader)
        return &data->paneSectionsOpen[0];
    if (headerRow == LegendHeader)
        return &data->legendSectionExpanded;
    return nullptr;
}

void XNDVISettingTable::Fill()
{
    ZNDVI* data = Data();
    if (!data)
        return;
    SetSectionHeader(GeneralHeader, tr("General"));
    SetSectionLabel(NameRow, tr("Name"));
    auto* name = new QTableWidgetItem(data->name);
    name->setFlags(Qt::ItemIsEditable | Qt::ItemIsEnabled);
    setItem(NameRow, 1, name);
    SetSectionLabel(OpacityRow, tr("Opacity"));
    setCellWidget(OpacityRow, 1, new XSliderControl(this, OpacityRow, 1, 0, 100, int(data->opacity)));
    SetSectionLabel(LayerRow, tr("Layer"));
    setCellWidget(LayerRow, 1, new XSliderControl(this, LayerRow, 1, 1000, 2000, data->Layer));
    SetSectionLabel(DisplayTypeRow, tr("Display Type"));
    auto* combo = new XComboBox(this, DisplayTypeRow, 1);
    combo->addItem(tr("Average (entire time span)"), 0);
    combo->addItem(tr("Average (current time step)"), 2);
    combo->setCurrentIndex(data->displayType == 2 ? 1 : 0);
    setCellWidget(DisplayTypeRow, 1, combo);
    SetSectionLabel(ColorsRow, tr("Colors"));
    m_colorButton = new XColorPushButton(this);
    connect(m_colorButton, &XColorPushButton::changeColorClicked, this, &XNDVISettingTable::changeColor);
    setCellWidget(ColorsRow, 1, m_colorButton);
    ShowColors();
    resizeRowToContents(ColorsRow);
    SetSectionLabel(PickableRow, tr("Pickable"));
    auto* pickable = new QInt32Item(data->pickable ? 1 : 0, QString());
    pickable->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    setItem(PickableRow, 1, pickable);

    SetSectionHeader(LegendHeader, tr("On-map Legend"));
    SetSectionLabel(LegendVisibleRow, tr("Visible"));
    auto* visible = new QInt32Item(data->legend.visible ? 1 : 0, QString());
    visible->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    setItem(LegendVisibleRow, 1, visible);
    SetSectionLabel(LegendOpacityRow, tr("Opacity"));
    setCellWidget(LegendOpacityRow, 1, new XSliderControl(this, LegendOpacityRow, 1, 0, 100, int(data->legend.opacity)));
    SetSectionLabel(LegendWidthRow, tr("Width"));
    setCellWidget(LegendWidthRow, 1, new XSliderControl(this, LegendWidthRow, 1, 0, 100, data->legend.width));
    SetSectionLabel(LegendResetRow, tr("Reset Legend"));
    setCellWidget(LegendResetRow, 1, new XPushButton(this, LegendResetRow, 1, tr("Reset")));

    for (int header : {GeneralHeader, LegendHeader}) {
        const bool* open = SectionFlag(header);
        if (open && !*open)
            ToggleSection(header);
    }
}

void XNDVISettingTable::CellClicked(int row, int column)
{
    if (m_destroying || column != 0 || !IsSectionHeader(row))
        return;
    bool* open = SectionFlag(row);
    if (!open)
        return;
    *open = !*open;
    ToggleSection(row);
}

int XNDVISettingTable::EditorValue(int row) const
{
    if (const auto* combo = qobject_cast<XComboBox*>(cellWidget(row, 1)))
        return combo->currentData().toInt();
    if (const auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1)))
        return int(slider->value());
    if (const QTableWidgetItem* cell = item(row, 1))
        return cell->data(Qt::EditRole).toInt() == 1 ? 1 : 0;
    return 0;
}

void XNDVISettingTable::SetSliderValue(int row, int value)
{
    if (auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1))) {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
}

void XNDVISettingTable::ShowColors()
{
    ZNDVI* data = Data();
    if (m_destroying || !m_colorButton || !data)
        return;
    if (ClassificationParameters* classes = data->CurrentClassification())
        m_colorButton->SetColorScale(classes->Classes);
}

void XNDVISettingTable::ValueChanged(int row, int column)
{
    ZNDVI* data = Data();
    if (m_destroying || column != 1 || !data || !m_item || !IsReady())
        return;
    XTreeState::Current().SetDocumentModified();
    switch (row) {
    case NameRow: {
        QString name = data->name;
        if (TakeName(row, &name, m_item)) {
            data->name = name;
            if (QTableWidgetItem* cell = item(row, 1); cell && cell->text() != name) {
                const QSignalBlocker quiet(this);
                cell->setText(name);
            }
            m_item->UpdateOnMapLegend();
        }
        break;
    }
    case OpacityRow:
        data->opacity = EditorValue(row);
        if (m_item->Visual())
            m_item->Visual()->SetOpacity(XMapState::Get()->renderer, data->opacity / 100.0, true);
        break;
    case LayerRow:
        data->Layer = EditorValue(row);
        m_item->Rebuild(true);
        break;
    case DisplayTypeRow:
        ChangeDisplayType(EditorValue(row));
        break;
    case PickableRow:
        data->pickable = EditorValue(row) != 0;
        m_item->Rebuild(true);
        break;
    case LegendVisibleRow:
        data->legend.visible = EditorValue(row) != 0;
        m_item->ToggleOnMapLegend();
        break;
    case LegendOpacityRow:
        m_item->LogoWidgetOpacityChanged(EditorValue(row));
        break;
    case LegendWidthRow: {
        const int width = EditorValue(row);
        if (data->legend.width > 0)
            data->legend.SetWidth(width);
        else
            data->legend.width = width;
        m_item->UpdateOnMapLegend();
        break;
    }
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

void XNDVISettingTable::ChangeDisplayType(int value)
{
    ZNDVI* data = Data();
    if (value == data->displayType || (value != 0 && value != 2))
        return;
    data->displayType = value;
    QDate from, to;
    if (XMapState::Get()->DisplayedPeriod(from, to))
        data->AggregateTimeStep(from, to);
    ShowColors();
    m_item->Rebuild(true);
    m_item->BuildLegendChildren();
    m_item->UpdateOnMapLegend();
}

void XNDVISettingTable::TakeClasses(ClassificationParameters classes)
{
    ZNDVI* data = Data();
    if (m_destroying || !data)
        return;
    data->ReloadClassColors(classes);
    data->SetClassification(classes);
    ShowColors();
    m_item->Rebuild(true);
    m_item->BuildLegendChildren();
    m_item->UpdateOnMapLegend();
    XMapState* map = XMapState::Get();
    if (m_item->Visual() && map->pickedOwner == m_item->Visual())
        m_item->FeaturePicked(map->pickedFeatureID, -1);
}

void XNDVISettingTable::changeColor()
{
    ZNDVI* data = Data();
    ClassificationParameters* current = data ? data->CurrentClassification() : nullptr;
    if (m_destroying || !current)
        return;
    DataMappingClassesDialog dialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                              | Qt::WindowCloseButtonHint);
    dialog.SetClassificationParameters(*current);
    if (dialog.exec() == QDialog::Accepted)
        TakeClasses(dialog.GetClassificationParameters());
    ShowColors();
}

void XNDVISettingTable::resizeEvent(QResizeEvent* event)
{
    ShowColors();
    resizeRowsToContents();
    XPropertyTableWidget::resizeEvent(event);
}
