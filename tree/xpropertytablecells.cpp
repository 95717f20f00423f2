#include "tree/xpropertytablecells.h"

#include "tree/xpropertytablewidget.h"

#include <QString>

namespace XPropertyTableCells {

void SetItemWithToolTip(XPropertyTableWidget* table, int row, int column, const QString& text, bool visible,
                        const QString& toolTip, QPixmap* icon)
{
    if (!table)
        return;
    table->SetCell(row, column, text, visible, icon);
    // A row or column outside the table leaves no item to carry it.
    if (QTableWidgetItem* cell = table->item(row, column))
        cell->setToolTip(toolTip);
}

} // namespace XPropertyTableCells
