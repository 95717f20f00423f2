#include "charts/backgrounddelegate.h"

#include <QPainter>
#include <QPen>

void BackgroundDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>())
        painter->fillRect(option.rect, background.value<QBrush>());
    QStyledItemDelegate::paint(painter, option, index);
    if (option.state & QStyle::State_Selected) {
        QPen pen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        painter->save();
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const int half = pen.width() / 2;
        painter->drawRect(option.rect.adjusted(half, half, -half, -half));
        painter->restore();
    }
}
