/*
 * Wraps a colour button in a table cell and relays its signals as the table's own, with the stored
 * row and column in place of the button's arguments.
 */
#include "charts/xcolorpicker.h"

#include "charts/qtcolorpicker.h"

#include <QHBoxLayout>
#include <QTableWidget>

XColorPicker::XColorPicker(QTableWidget* table, int row_, int column_)
    : QWidget(table)
    , row(row_)
    , column(column_)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    picker = new QtColorPicker(this, -1, true);
    picker->AddStandardColors();
    layout->addWidget(picker);
    connect(picker, &QtColorPicker::colorChanged, this, &XColorPicker::XcolorChanged);
    connect(picker, &QtColorPicker::clicked, this, &XColorPicker::clickedSlot);
    if (table) {
        // Signal to signal: the table emits cellChanged although no item changed. Row and column
        // are read when the signal fires, so a picker that moved must be renumbered first.
        connect(this, &XColorPicker::valueChanged, table, &QTableWidget::cellChanged);
        connect(this, &XColorPicker::clicked2, table, &QTableWidget::cellClicked);
    }
}

void XColorPicker::setCurrentColor(const QColor& color)
{
    picker->setCurrentColor(color);
}

void XColorPicker::XcolorChanged(const QColor&)
{
    emit valueChanged(row, column);
}

void XColorPicker::clickedSlot()
{
    emit clicked2(row, column);
}
