#pragma once
// The colour cells of the viewers' control tables, drawn by a delegate
// instead of a colour-picker widget per cell: each cell's item holds its
// colour (a QColor in the edit role) and is painted as a swatch on a button
// face. A click on the cell (or F2 or Space on it) opens a colour picker
// over the cell with its grid dropped down; the colour chosen there (or in
// the colour dialog of its "..." cell) is written into the item, so the
// table reports it as its cellChanged (row, column), and the click is the
// table's cellClicked (row, column) as on any other cell. Moving the
// current cell onto a colour cell opens nothing. Items move with their rows,
// so sorting and removing rows needs no renumbering; a table of hundreds of
// sites fills without building hundreds of widgets.

#include "charts/qtcolorpicker.h"
#include "charts/singlerowbackgrounddelegate.h"

#include <QColor>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;
class QTableWidget;
class QTableWidgetItem;

class XColorCellDelegate : public SingleRowBackgroundDelegate
{
    Q_OBJECT
public:
    using SingleRowBackgroundDelegate::SingleRowBackgroundDelegate;

    // A colour cell showing colour: selectable, editable and enabled.
    static QTableWidgetItem* NewCell(const QColor& colour);
    // The colour of the cell at (row, column); invalid when it holds none.
    static QColor CellColor(const QTableWidget* table, int row, int column);
    // Shows colour in the cell (made when missing); the table reports a
    // different colour as its cellChanged (row, column).
    static void SetCellColor(QTableWidget* table, int row, int column, const QColor& colour);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The picker open over a cell, or null.
    QtColorPicker* Editor() const { return m_editor; }

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The picker keeps its cell while its grid is down: the grid's window
    // takes the focus, which would otherwise close the editor under it.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Opens the picker over the cell once the event that asked for it is
    // handled (a popup opened under a pressed button would close on its
    // release).
    void Open(QAbstractItemView* view, const QModelIndex& index);

    // The cell a click or key asked to edit: the only one createEditor
    // makes a picker for.
    mutable QPersistentModelIndex m_opening;
    mutable QPointer<QtColorPicker> m_editor;
};
