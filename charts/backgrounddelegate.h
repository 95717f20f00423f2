#pragma once
// Paints the colour cells of a class table: the cell's background brush,
// then the usual contents, and a black frame around the selected cell.

#include <QStyledItemDelegate>

class BackgroundDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
