/*
 * Builds the setting rows the grid layers share and takes their edits back into the layer's data
 * object. The Fill methods put an editor into column 1 of the rows named in SharedRows, and
 * TakeSharedRow later compares the edited row with the same numbers. It reads the editor through
 * EditorValue, stores the value and then refreshes only what that row affects: the visual, the
 * whole layer or the on-map legend.
 */
#include "layers/grids/xgridsettingtable.h"

#include "data/zobjectdata.h"
#include "layers/grids/xclassedgriddata.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "tree/qint32item.h"
#include "tree/xcombobox.h"
#include "tree/xobjectitem.h"
#include "tree/xpushbutton.h"
#include "tree/xslidercontrol.h"

#include <QSignalBlocker>

XGridSettingTable::XGridSettingTable(XObjectItem* item, const SharedRows& rows, QWidget* parent)
    : XPropertyTableWidget(parent), m_layerItem(item), m_rows(rows)
{
}

XGridSettingTable::~XGridSettingTable() = default;

void XGridSettingTable::CellClicked(int row, int column)
{
    if (!m_destroying && FlipClickedSection(row, column))
        ToggleSection(row);
}

void XGridSettingTable::AddCheck(int row, bool on)
{
    auto* check = new QInt32Item(on ? 1 : 0, QString());
    // The flags leave out ItemIsEditable, so the user can tick the box but not type into the cell.
    check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    setItem(row, 1, check);
}

// Looks for a cell widget first and falls back on the plain cell that AddCheck makes. A combo box
// answers with the value stored beside the chosen text, not with its index. A row with neither
// widget nor cell gives 0.
int XGridSettingTable::EditorValue(int row) const
{
    if (const auto* combo = qobject_cast<XComboBox*>(cellWidget(row, 1)))
        return combo->currentData().toInt();
    if (const auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1)))
        return int(slider->value());
    // Only exactly 1 counts as on, so a stored 2 reads as 0.
    if (const QTableWidgetItem* cell = item(row, 1))
        return cell->data(Qt::EditRole).toInt() == 1 ? 1 : 0;
    return 0;
}

void XGridSettingTable::SetSliderValue(int row, int value)
{
    if (auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1))) {
        // The blocker keeps the slider's signals back, so a value set from code does not return as
        // an edit by the user.
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
}

void XGridSettingTable::FillGeneralRows()
{
    ZObjectData* data = m_layerItem->Data();
    auto* classed = dynamic_cast<XClassedGridData*>(data);
    SetSectionLabel(m_rows.name, tr("Name"));
    auto* name = new QTableWidgetItem(data->name);
    name->setFlags(Qt::ItemIsEditable | Qt::ItemIsEnabled);
    setItem(m_rows.name, 1, name);
    SetSectionLabel(m_rows.opacity, tr("Opacity"));
    setCellWidget(m_rows.opacity, 1, new XSliderControl(this, m_rows.opacity, 1, 0, 100, int(data->opacity)));
    SetSectionLabel(m_rows.layer, tr("Layer"));
    // Data that does not offer XClassedGridData starts at 1000, the low end of the slider.
    setCellWidget(m_rows.layer, 1,
                  new XSliderControl(this, m_rows.layer, 1, 1000, 2000, classed ? classed->DrawingLayer() : 1000));
}

void XGridSettingTable::FillGeneralAndDisplayTypeRows(int headerRow, int typeRow,
                                                      const QList<QPair<QString, int>>& types, int current)
{
    SetSectionHeader(headerRow, tr("General"));
    FillGeneralRows();
    SetSectionLabel(typeRow, tr("Display Type"));
    auto* combo = new XComboBox(this, typeRow, 1);
    for (const auto& type : types) {
        combo->addItem(type.first, type.second);
        // The entry just added is the last one, hence count() - 1. With the values 3, 5 and 8 and
        // a current value of 5, index 1 is chosen.
        if (type.second == current)
            combo->setCurrentIndex(combo->count() - 1);
    }
    setCellWidget(typeRow, 1, combo);
}

// Holds the part of FillColorsRow that does not depend on the pane's type; the template adds the
// connection to the slot.
XColorPushButton* XGridSettingTable::AddColorButton(int row)
{
    SetSectionLabel(row, tr("Colors"));
    auto* button = new XColorPushButton(this);
    setCellWidget(row, 1, button);
    return button;
}

void XGridSettingTable::FillPickableRow()
{
    SetSectionLabel(m_rows.pickable, tr("Pickable"));
    AddCheck(m_rows.pickable, m_layerItem->Data()->pickable);
}

void XGridSettingTable::FillLegendRows()
{
    const ZObjectData* data = m_layerItem->Data();
    SetSectionHeader(m_rows.legendHeader, tr("On-map Legend"));
    SetSectionLabel(m_rows.legendVisible, tr("Visible"));
    AddCheck(m_rows.legendVisible, data->legend.visible);
    SetSectionLabel(m_rows.legendOpacity, tr("Opacity"));
    setCellWidget(m_rows.legendOpacity, 1,
                  new XSliderControl(this, m_rows.legendOpacity, 1, 0, 100, int(data->legend.opacity)));
    SetSectionLabel(m_rows.legendWidth, tr("Width"));
    setCellWidget(m_rows.legendWidth, 1, new XSliderControl(this, m_rows.legendWidth, 1, 0, 100, data->legend.width));
    SetSectionLabel(m_rows.legendReset, tr("Reset Legend"));
    setCellWidget(m_rows.legendReset, 1, new XPushButton(this, m_rows.legendReset, 1, tr("Reset")));
}

// Each branch stores the value or hands it to the item before the refresh that needs it. A shared
// row answers true even when its edit was refused, as a rejected name is, so the caller does not
// go on to treat it as one of its own rows.
bool XGridSettingTable::TakeSharedRow(int row)
{
    ZObjectData* data = m_layerItem->Data();
    XObjectItem* item = m_layerItem;
    if (row == m_rows.name) {
        // TakeName works on a copy, so the stored name changes only once the new one is accepted.
        QString name = data->name;
        if (TakeName(row, &name, item)) {
            data->name = name;
            // The accepted name can differ from the typed text. The cell then gets the accepted
            // one with the table's signals blocked, since writing it would otherwise count as
            // another edit.
            if (QTableWidgetItem* cell = this->item(row, 1); cell && cell->text() != name) {
                const QSignalBlocker quiet(this);
                cell->setText(name);
            }
            item->UpdateOnMapLegend();
        }
    } else if (row == m_rows.opacity) {
        // Opacity goes straight to the visual without a rebuild. It is stored in percent but
        // passed as a fraction: 40 becomes 0.4. Without a visual only the stored value changes.
        data->opacity = EditorValue(row);
        if (item->Visual())
            item->Visual()->SetOpacity(XMapState::Get()->renderer, data->opacity / 100.0, true);
    } else if (row == m_rows.layer) {
        if (auto* classed = dynamic_cast<XClassedGridData*>(data))
            classed->SetDrawingLayer(EditorValue(row));
        item->Rebuild(true);
    } else if (row == m_rows.pickable) {
        data->pickable = EditorValue(row) != 0;
        item->Rebuild(true);
    } else if (row == m_rows.legendVisible) {
        data->legend.visible = EditorValue(row) != 0;
        item->ToggleOnMapLegend();
    } else if (row == m_rows.legendOpacity) {
        item->LogoWidgetOpacityChanged(EditorValue(row));
    } else if (row == m_rows.legendWidth) {
        // From a width of 0 there is nothing to scale by: the size stays.
        const int width = EditorValue(row);
        if (data->legend.width > 0)
            data->legend.SetWidth(width);
        else
            data->legend.width = width;
        item->UpdateOnMapLegend();
    } else if (row == m_rows.legendReset) {
        // Reset changes the legend behind the editors' backs, so both sliders are set again from
        // the new values before the legend is redrawn.
        data->legend.Reset();
        SetSliderValue(m_rows.legendOpacity, int(data->legend.opacity));
        SetSliderValue(m_rows.legendWidth, data->legend.width);
        item->UpdateOnMapLegend();
    } else {
        return false;
    }
    return true;
}
