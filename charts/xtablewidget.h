#pragma once
// The viewers' control table: a cell's icon (a symbol or colour swatch) is
// drawn centred in the cell.

#include <QTableWidget>

class XTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit XTableWidget(QWidget* parent = nullptr);
    // Whether an editor of a cell is open (its value may be committing).
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    QStyleOptionViewItem viewOptions() const override;
};
