#include "charts/backgrounddelegate.h"

#include <QPainter>
#include <QPen>

void BackgroundDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    SingleRowBackgroundDelegate::paint(painter, option, index);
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
