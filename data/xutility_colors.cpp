#include "data/xutility.h"

QColor XUtility::GetStandardColor(int index, const QColor& fallback)
{
    static const Qt::GlobalColor colors[16] = {
        Qt::black,  Qt::red,     Qt::darkRed,    Qt::green,  Qt::darkGreen, Qt::blue,
        Qt::darkBlue, Qt::cyan,  Qt::darkCyan,   Qt::magenta, Qt::darkMagenta, Qt::yellow,
        Qt::darkYellow, Qt::gray, Qt::darkGray,  Qt::lightGray};
    if (index < 1 || index > 16)
        return fallback;
    return QColor(colors[index - 1]);
}
