#pragma once
// Paints a cell's own background brush under the usual cell drawing, so that
// a row keeps its colour under the control tables' light grey selection
// ("selection-background-color: rgba(128, 128, 128, 40)").

#include <QStyledItemDelegate>

class SingleRowBackgroundDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
