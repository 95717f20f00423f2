#include "data/xutility.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>

QList<double> XUtility::GetDashPattern(int lineStyle, float width)
{
    // The long dash is computed in single precision, as the pattern has
    // always been, so a pattern of width 1.1 matches the stored plots.
    const double dash = double(3.0f * width);
    const double gap = 2.0 * double(width);
    const double dot = double(width);
    switch (lineStyle) {
    case 2:
        return {dash, gap};
    case 3:
        return {dot, dot};
    case 4:
        return {dash, gap, dot, gap};
    case 5:
        return {dash, gap, dot, gap, dot, gap};
    default:
        return {dot, 0.0};
    }
}

QPixmap* XUtility::CreatePenStylePixmap(int lineStyle, int width, int height)
{
    auto* pixmap = new QPixmap(width, height);
    pixmap->fill(Qt::white);
    QPainter painter(pixmap);
    painter.setPen(QPen(Qt::black, 0, Qt::PenStyle(lineStyle)));
    painter.drawLine(width / 10, height / 2, width - width / 10, height / 2);
    return pixmap;
}
