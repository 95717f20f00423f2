#pragma once
// A colour chosen in a control table's colour cell the way a user chooses
// it: a click on the cell drops down the colour picker's grid over it, then
// a click on the colour's cell of the grid or, for a colour the grid does
// not hold, on its "..." cell and the colour dialog answered with it.
#include "charts/colorpickerbutton.h"
#include "charts/colorpickeritem.h"
#include "charts/colorpickerpopup.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorcelldelegate.h"
#include "qmxtest.h"

#include <QColorDialog>
#include <QTableWidget>
#include <QTest>

namespace qmxtest {

// The picker a click on the cell opened, its grid shown; null when none
// opened.
inline QtColorPicker* OpenColourCell(QTableWidget* table, int row, int column)
{
    auto* delegate = table ? qobject_cast<XColorCellDelegate*>(table->itemDelegateForColumn(column)) : nullptr;
    QTableWidgetItem* item = delegate ? table->item(row, column) : nullptr;
    if (!item)
        return nullptr;
    // The user sees the window.
    if (!table->window()->isVisible()) {
        table->window()->show();
        if (!QTest::qWaitForWindowExposed(table->window()))
            return nullptr;
    }
    table->scrollToItem(item);
    // Through the window, as the window system delivers a click.
    const QPoint at = table->viewport()->mapTo(table->window(), table->visualItemRect(item).center());
    QTest::mouseClick(table->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    const bool open = QTest::qWaitFor(
        [delegate] {
            QtColorPicker* picker = delegate->Editor();
            return picker && picker->isVisible() && picker->Popup()->isVisible();
        },
        20000);
    return open ? delegate->Editor() : nullptr;
}

// Chooses colour in the cell; true once the cell shows it.
inline bool ChooseCellColour(QTableWidget* table, int row, int column, const QColor& colour)
{
    QtColorPicker* picker = OpenColourCell(table, row, column);
    if (!picker)
        return false;
    ColorPickerPopup* popup = picker->Popup();
    if (ColorPickerItem* cell = popup->FindItem(colour)) {
        QTest::mouseClick(cell, Qt::LeftButton);
    } else if (popup->CustomButton()) {
        WhenShown<QColorDialog>([colour](QColorDialog* dialog) {
            dialog->setCurrentColor(colour);
            dialog->accept();
        });
        QTest::mouseClick(popup->CustomButton(), Qt::LeftButton);
    } else {
        return false;
    }
    return QTest::qWaitFor([&] { return XColorCellDelegate::CellColor(table, row, column) == colour; }, 20000);
}

} // namespace qmxtest
