#pragma once
// The colour picker as a table-cell editor: a chosen colour is an edit of
// its cell (the table's cellChanged), pressing the button a click on it
// (the table's cellClicked).

#include <QColor>
#include <QWidget>

class QTableWidget;
class QtColorPicker;

class XColorPicker : public QWidget
{
    Q_OBJECT
    // The viewers' control tables renumber their pickers by these names.
    Q_PROPERTY(int row MEMBER row)
    Q_PROPERTY(int column MEMBER column)
public:
    XColorPicker(QTableWidget* table, int row, int column);

    void setCurrentColor(const QColor& color);

    int row;
    int column;
    QtColorPicker* picker; // the panes read the chosen colour as picker->currentColor()

signals:
    void valueChanged(int row, int column);
    void clicked2(int row, int column);

public slots:
    void XcolorChanged(const QColor& color);
    void clickedSlot();
};
