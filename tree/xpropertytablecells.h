#pragma once
// Cell fillers that panes of several layer kinds share beyond the pane
// base's own SetCell.

class QPixmap;
class QString;
class XPropertyTableWidget;

namespace XPropertyTableCells {

// The cell as XPropertyTableWidget::SetCell fills it, with a tooltip given
// to the cell's item when it has one (dropped quietly otherwise).
void SetItemWithToolTip(XPropertyTableWidget* table, int row, int column, const QString& text, bool visible,
                        const QString& toolTip, QPixmap* icon);

} // namespace XPropertyTableCells
