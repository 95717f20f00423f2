#pragma once
// The colour picker's drop-down grid: colour cells in rows, with a "..." cell
// after the last one that asks the colour dialog for a custom colour. Mouse
// and keyboard choose a cell; the popup hides after a choice or on Escape.

#include <QColor>
#include <QFrame>
#include <QPair>
#include <QVector>
#include <QList>
#include <QMap>

class ColorPickerButton;
class ColorPickerItem;
class QGridLayout;

class ColorPickerPopup : public QFrame
{
    Q_OBJECT
public:
    // columns -1: as many columns as the square root of the number of colour
    // cells, rounded up.
    ColorPickerPopup(int columns, bool withCustomCell, QWidget* parent = nullptr);

    // Adds a colour cell at index (-1: at the end); a colour already present
    // only selects its cell.
    void AddColor(const QColor& color, const QString& name, int index = -1);
    // The colours one after the other at the end, as AddColor, with the grid
    // laid out once: every new layout posts the popup a layout request, and
    // that post walks the application's whole event queue.
    void AddColors(const QVector<QPair<QColor, QString>>& colors);
    ColorPickerItem* FindItem(const QColor& color) const;

    QList<ColorPickerItem*> Items() const { return colorItems; }
    ColorPickerButton* CustomButton() const { return customButton; }
    // The cell at a grid position, or null.
    QWidget* CellAt(int row, int column) const;
    int RowCount() const { return cellMap.size(); }
    int ColumnCount() const { return gridColumns; }
    QColor LastColor() const { return lastColor; }

signals:
    void selected(const QColor& color);
    void hid();

public slots:
    void getColorFromDialog();
    void updateSelected();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RebuildGrid();
    void DeselectAllBut(const ColorPickerItem* item);
    // Marks the cell alone as chosen, remembers and announces its colour.
    void Choose(ColorPickerItem* item);

    QMap<int, QMap<int, QWidget*>> cellMap;
    QList<ColorPickerItem*> colorItems;
    QGridLayout* colorGrid = nullptr;
    bool holdGrid = false;
    ColorPickerButton* customButton = nullptr;
    QColor lastColor;
    int columns;
    int gridColumns = 1; // the columns of the grid as last built
};
