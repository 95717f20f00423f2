#pragma once
// Paints the colour cells of a class table: the cell's background brush,
// then the usual contents, and a black frame around the selected cell.

#include "charts/singlerowbackgrounddelegate.h"

class BackgroundDelegate : public SingleRowBackgroundDelegate
{
    Q_OBJECT
public:
    using SingleRowBackgroundDelegate::SingleRowBackgroundDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
