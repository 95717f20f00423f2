#pragma once
// The row that the table-cell editors lay out in their cell: one line of the
// widget's text high plus a margin, items 3 pixels apart, vertically centred.

class QHBoxLayout;
class QWidget;

// The height of the text "X" in the widget's font, plus 8.
int CellControlHeight(const QWidget* widget);
QHBoxLayout* MakeCellLayout(QWidget* widget);
