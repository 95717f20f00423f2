/*
 * Fills the cell with the model's background brush, if it has one, before the base class draws, so
 * a translucent selection tints the brush.
 */
#include "charts/singlerowbackgrounddelegate.h"

#include <QBrush>
#include <QPainter>

void SingleRowBackgroundDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>())
        painter->fillRect(option.rect, background.value<QBrush>());
    QStyledItemDelegate::paint(painter, option, index);
}
