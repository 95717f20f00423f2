#include "charts/colorpickerpopup.h"

#include "charts/colorpickerbutton.h"
#include "charts/colorpickeritem.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

ColorPickerPopup::ColorPickerPopup(int columns_, bool withCustomCell, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , columns(columns_)
{
    setFrameStyle(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    if (withCustomCell) {
        customButton = new ColorPickerButton(this);
        connect(customButton, &ColorPickerButton::clicked, this, &ColorPickerPopup::getColorFromDialog);
    }
    RebuildGrid();
}

ColorPickerItem* ColorPickerPopup::FindItem(const QColor& color) const
{
    for (ColorPickerItem* item : colorItems) {
        if (item->Color() == color)
            return item;
    }
    return nullptr;
}

QWidget* ColorPickerPopup::CellAt(int row, int column) const
{
    return cellMap.value(row).value(column, nullptr);
}

void ColorPickerPopup::AddColor(const QColor& color, const QString& name, int index)
{
    ColorPickerItem* existing = FindItem(color);
    ColorPickerItem* previous = FindItem(lastColor);
    if (existing) {
        if (previous && previous != existing)
            previous->SetSelected(false);
        existing->setFocus();
        existing->SetSelected(true);
        return;
    }
    auto* item = new ColorPickerItem(color, name, this);
    if (previous) {
        previous->SetSelected(false);
    } else {
        item->SetSelected(true);
        lastColor = color;
    }
    item->setFocus();
    connect(item, &ColorPickerItem::selected, this, &ColorPickerPopup::updateSelected);
    if (index < 0 || index > colorItems.size())
        index = colorItems.size();
    colorItems.insert(index, item);
    if (holdGrid)
        return;
    RebuildGrid();
    update();
}

void ColorPickerPopup::AddColors(const QVector<QPair<QColor, QString>>& colors)
{
    holdGrid = true;
    for (const auto& color : colors)
        AddColor(color.first, color.second);
    holdGrid = false;
    RebuildGrid();
    update();
}

void ColorPickerPopup::RebuildGrid()
{
    cellMap.clear();
    int n = columns;
    if (n == -1)
        n = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(colorItems.size()))));
    gridColumns = qMax(1, n); // no colours yet: the "..." cell alone in one column

    delete colorGrid;
    colorGrid = new QGridLayout(this);
    colorGrid->setContentsMargins(1, 1, 1, 1);
    colorGrid->setSpacing(0);

    int position = 0;
    auto place = [&](QWidget* cell) {
        const int row = position / gridColumns;
        const int column = position % gridColumns;
        colorGrid->addWidget(cell, row, column);
        cellMap[row][column] = cell;
        ++position;
    };
    for (ColorPickerItem* item : colorItems)
        place(item);
    if (customButton)
        place(customButton);
    updateGeometry();
}

void ColorPickerPopup::DeselectAllBut(const ColorPickerItem* item)
{
    for (ColorPickerItem* other : colorItems) {
        if (other != item && other->IsSelected())
            other->SetSelected(false);
    }
}

void ColorPickerPopup::Choose(ColorPickerItem* item)
{
    DeselectAllBut(item);
    item->SetSelected(true);
    lastColor = item->Color();
    emit selected(lastColor);
}

void ColorPickerPopup::updateSelected()
{
    if (auto* item = qobject_cast<ColorPickerItem*>(sender()))
        Choose(item);
    else
        DeselectAllBut(nullptr);
    hide();
}

void ColorPickerPopup::getColorFromDialog()
{
    const QColor color = QColorDialog::getColor(lastColor, parentWidget(), QString(),
                                                QColorDialog::ShowAlphaChannel);
    if (!color.isValid())
        return; // cancelled
    AddColor(color, tr("Custom"), -1);
    lastColor = color;
    emit selected(color);
}

void ColorPickerPopup::keyPressEvent(QKeyEvent* event)
{
    // The focus cell, searched row by row; (0, 0) when no cell has it.
    int row = 0;
    int column = 0;
    QWidget* focused = focusWidget();
    bool found = false;
    for (auto r = cellMap.constBegin(); r != cellMap.constEnd() && !found; ++r) {
        for (auto c = r->constBegin(); c != r->constEnd(); ++c) {
            if (c.value() == focused) {
                row = r.key();
                column = c.key();
                found = true;
                break;
            }
        }
    }
    const int rows = cellMap.size();
    const int cols = gridColumns;
    auto exists = [&](int r, int c) { return CellAt(r, c) != nullptr; };

    switch (event->key()) {
    case Qt::Key_Left:
        if (column > 0) {
            --column;
        } else if (row > 0) {
            --row;
            column = cols - 1;
        }
        break;
    case Qt::Key_Right:
        if (column < cols - 1 && exists(row, column + 1)) {
            ++column;
        } else if (row < rows - 1) {
            ++row;
            column = 0;
        }
        break;
    case Qt::Key_Up:
        if (row > 0)
            --row;
        else
            column = 0;
        break;
    case Qt::Key_Down:
        if (row < rows - 1) {
            if (exists(row + 1, column)) {
                ++row;
            } else {
                // A shorter last row: its last cell.
                for (int c = 1; c < cols; ++c) {
                    if (!exists(row + 1, c)) {
                        ++row;
                        column = c - 1;
                        break;
                    }
                }
            }
        }
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* item = qobject_cast<ColorPickerItem*>(CellAt(row, column))) {
            Choose(item);
            hide();
        }
        break;
    case Qt::Key_Escape:
        hide();
        break;
    default:
        event->ignore();
        return;
    }
    if (QWidget* cell = CellAt(row, column))
        cell->setFocus();
}

void ColorPickerPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (!rect().contains(event->pos()))
        hide();
}

void ColorPickerPopup::showEvent(QShowEvent* event)
{
    // The topmost selected cell of the rightmost column that has one.
    ColorPickerItem* target = nullptr;
    for (int c = 0; c < gridColumns; ++c) {
        for (auto r = cellMap.constBegin(); r != cellMap.constEnd(); ++r) {
            auto* item = qobject_cast<ColorPickerItem*>(r->value(c, nullptr));
            if (item && item->IsSelected()) {
                target = item;
                break;
            }
        }
    }
    if (target)
        target->setFocus();
    else if (QWidget* first = CellAt(0, 0); first && !colorItems.isEmpty())
        first->setFocus();
    else
        setFocus();
    QFrame::showEvent(event);
}

void ColorPickerPopup::hideEvent(QHideEvent* event)
{
    setFocus();
    QFrame::hideEvent(event);
    emit hid();
}
