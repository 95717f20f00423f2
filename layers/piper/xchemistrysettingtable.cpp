/*
 * Puts an editor into column 1 of a property table row and reads it back as one integer, whether
 * it is a combo box, slider, check cell or button. The Add calls build the rows; EditorValue turns
 * a row's editor into the value that LegendRowChanged expects for an edit. LegendRowChanged passes
 * the edit to the legend data and the tree item, and where it has to correct a slider it does so
 * through SetSliderValue, with the table's signals held back.
 */
#include "layers/piper/xchemistrysettingtable.h"

#include "charts/qint32item.h"
#include "charts/xslidercontrol.h"
#include "data/logodata.h"
#include "data/xmessagesink.h"
#include "tree/xcombobox.h"
#include "tree/xobjectitem.h"
#include "tree/xpushbutton.h"
#include "tree/xtreestate.h"

#include <QSignalBlocker>

namespace {
// Offsets from the legend's header row: with the header at row 10, Opacity is row 12 and Reset row
// 14. Reset has to stay last, because LegendRowChanged takes it as the end of the group.
enum LegendRow { Visible = 1, Opacity, Width, Reset };
} // namespace

XChemistrySettingTable::XChemistrySettingTable(QWidget* parent) : XPropertyTableWidget(parent) {}

XChemistrySettingTable::~XChemistrySettingTable() = default;

void XChemistrySettingTable::AddCombo(int row, const QStringList& entries, int current)
{
    auto* combo = new XComboBox(this, row, 1);
    combo->addItems(entries);
    combo->setCurrentIndex(current);
    setCellWidget(row, 1, combo);
}

void XChemistrySettingTable::AddSlider(int row, int minimum, int maximum, int value)
{
    setCellWidget(row, 1, new XSliderControl(this, row, 1, minimum, maximum, value));
}

void XChemistrySettingTable::AddCheck(int row, bool checked)
{
    auto* check = new QInt32Item(checked ? 1 : 0, QString());
    // These flags replace the default ones, so the cell can be ticked but neither selected nor
    // opened as a text editor.
    check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    setItem(row, 1, check);
}

int XChemistrySettingTable::EditorValue(int row) const
{
    // Cell widgets are tried before the table item. An empty cell gives a null widget, which
    // qobject_cast passes on as null, so the row falls through to -1.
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

void XChemistrySettingTable::SetSliderValue(int row, int value)
{
    // Blocks the signals of the table, not those of the slider, until the function returns.
    const QSignalBlocker quiet(this);
    if (auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1)))
        slider->setValue(value);
}

void XChemistrySettingTable::AddLegendRows(int headerRow, const LogoData& legend)
{
    SetSectionHeader(headerRow, tr("On-map Legend"));
    SetSectionLabel(headerRow + Visible, tr("Visible"));
    AddCheck(headerRow + Visible, legend.visible);
    SetSectionLabel(headerRow + Opacity, tr("Opacity"));
    AddSlider(headerRow + Opacity, 0, 100, int(legend.opacity));
    SetSectionLabel(headerRow + Width, tr("Width"));
    AddSlider(headerRow + Width, 0, 100, legend.width);
    SetSectionLabel(headerRow + Reset, tr("Reset Legend"));
    setCellWidget(headerRow + Reset, 1, new XPushButton(this, headerRow + Reset, 1, tr("Reset")));
}

bool XChemistrySettingTable::LegendRowChanged(int headerRow, int row, int value, LogoData* legend, XObjectItem* item)
{
    // With the header at row 10 only rows 11 to 14 pass. A missing legend or item also gives
    // false, so false does not prove that the row lies outside the group.
    if (!legend || !item || row <= headerRow || row > headerRow + Reset)
        return false;
    switch (row - headerRow) {
    case Visible:
        legend->visible = value != 0;
        item->ToggleOnMapLegend();
        break;
    case Opacity:
        item->LogoWidgetOpacityChanged(value);
        break;
    case Width:
        if (value == 0) {
            // The slider starts at 0, so this value can be reached by dragging. The legend still
            // holds its last accepted width, which goes back into the slider; the row counts as
            // handled and the result is true.
            SetSliderValue(row, legend->width);
            XMessageSink::Show(XMessageSink::Warning, tr("The width of the legend must be greater than 0."),
                               XTreeState::Current().AppTitle());
            break;
        }
        legend->SetWidth(value);
        item->UpdateOnMapLegend();
        break;
    case Reset:
        // The legend is reset first because both sliders are then filled from its new values.
        legend->Reset();
        SetSliderValue(headerRow + Opacity, int(legend->opacity));
        SetSliderValue(headerRow + Width, legend->width);
        item->UpdateOnMapLegend();
        break;
    default:
        break;
    }
    return true;
}
