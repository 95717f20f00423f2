#include "charts/colorramps.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <algorithm>
#include <array>

namespace {
constexpr int kRampCount = 58;

// The even ramps; each odd ramp k+1 is ramp k reversed, except 13 and 55.
const std::array<QList<QRgb>, kRampCount / 2>& EvenRamps()
{
    static const std::array<QList<QRgb>, kRampCount / 2> ramps = {{
        {0xFFFF7F, 0x960000},
        {0xFEE1E1, 0xFF0000, 0x000000},
        {0xFEEEE1, 0xFE9B4B, 0x863C00},
        {0xFEFAE1, 0xFED700, 0x867100},
        {0xF6FEE1, 0xCBFE4B, 0x608600},
        {0xE6FEE6, 0x00FF00, 0x015400},
        {0xE1FEF5, 0x4BFEC8, 0x00865D},
        {0xE1E1FE, 0x4B4EFE, 0x000286},
        {0xFAD7FE, 0xEAFEF9, 0x5C0063},
        {0xFEE1F6, 0xFE4BCE, 0x860062},
        {0xF5F5F5, 0x919191, 0x000000},
        {0x0000FF, 0xFFFFFF, 0xFF0000},
        {0x555555, 0xFFFFFF, 0xFF0000},
        {0x0000FF, 0xFFFFFF, 0xDB6200},
        {0xC500DB, 0xFFFFFF, 0xDB6200},
        {0x02DC00, 0xFFFFFF, 0xDB0000},
        {0x02DC00, 0xFFFFFF, 0xDB6200},
        {0x00DBDB, 0xFFFFFF, 0xDB0000},
        {0x00DBDB, 0xFFFFFF, 0xDB6200},
        {0xF7FE00, 0xFFAD00, 0xFF0000},
        {0xDC0000, 0xFF00FF, 0x0000FF},
        {0x00FE3A, 0x00FEED, 0x0000FF},
        {0xFFFF00, 0x00FF00, 0x000082},
        {0xD2FEDA, 0x9DFEE1, 0x00FFFF, 0x7EBFFE, 0x419ADB, 0x0000FF, 0x0D0082},
        {0xCD853F, 0xFFFF00, 0x00CD66, 0x008B00, 0x1F4791},
        {0xFFFFFF, 0x0000FF, 0x00FEB1, 0xFFFF00, 0xB30000},
        {0xFFEC8B, 0xEEC900, 0xCDAD00, 0xA2CD5A, 0x00CD00, 0x7A8A34, 0x016400},
        {0xCD3333, 0xEEC900, 0xBCEE68, 0xABDB76, 0x00CD00, 0x7A8A34, 0x016400},
        {0x0000FF, 0xFF0000},
    }};
    return ramps;
}

QList<QColor> ToColors(const QList<QRgb>& rgb)
{
    QList<QColor> colors;
    for (QRgb value : rgb)
        colors.append(QColor(qRed(value), qGreen(value), qBlue(value)));
    return colors;
}
} // namespace

QList<QColor> GetColorRamp(int ramp)
{
    if (ramp < 0 || ramp >= kRampCount)
        return {};
    // The two ramps that are not the reverse of their even neighbour.
    if (ramp == 13)
        return ToColors({0xE1FEFE, 0x4BFEFE, 0x009A9A});
    if (ramp == 55)
        return ToColors({0x016400, 0x016400, 0x7A8A34, 0x00CD00, 0xABDB76, 0xBCEE68, 0xEEC900, 0xCD3333});
    QList<QColor> stops = ToColors(EvenRamps()[ramp / 2]);
    if (ramp % 2 == 1)
        std::reverse(stops.begin(), stops.end());
    return stops;
}

QPixmap* CreateColorRampPixmap(int width, int height, const QList<QColor>& stops)
{
    auto* pixmap = new QPixmap(qMax(0, width), qMax(0, height));
    pixmap->fill(Qt::white);
    const int n = stops.size();
    if (n < 2 || width <= 0 || height <= 0)
        return pixmap;
    const int segment = width / (n - 1);
    if (segment <= 0)
        return pixmap;
    QPainter painter(pixmap);
    QPen pen;
    pen.setWidth(1);
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    for (int c = 0; c + 1 < n; ++c) {
        const QColor& from = stops.at(c);
        const QColor& to = stops.at(c + 1);
        float r = float(from.red());
        float g = float(from.green());
        float b = float(from.blue());
        // A one-column segment shows only its start stop.
        const float steps = float(segment - 1);
        const float dr = steps > 0 ? (float(to.red()) - r) / steps : 0.0f;
        const float dg = steps > 0 ? (float(to.green()) - g) / steps : 0.0f;
        const float db = steps > 0 ? (float(to.blue()) - b) / steps : 0.0f;
        for (int x = c * segment; x < c * segment + segment; ++x) {
            pen.setColor(QColor(int(r), int(g), int(b), 255));
            painter.setPen(pen);
            painter.drawLine(x, 1, x, height);
            r = qBound(0.0f, r + dr, 255.0f);
            g = qBound(0.0f, g + dg, 255.0f);
            b = qBound(0.0f, b + db, 255.0f);
        }
    }
    return pixmap;
}

QColor ColorAlongRamp(const QList<QColor>& stops, float f, RampMiss miss)
{
    const int n = stops.size();
    if (n < 2)
        return QColor();
    const float width = 1.0f / float(n - 1);
    float lower = 0.0f;
    float upper = width;
    int segment = -1;
    for (int j = 0; j + 1 < n; ++j) {
        if (j > 0) {
            lower = upper;
            upper += width;
        }
        if (lower <= f && f <= upper) {
            segment = j;
            break;
        }
    }
    if (segment < 0) {
        if (miss == RampMiss::LastSegment) {
            segment = n - 2;
        } else {
            segment = 0;
        }
    }
    const float span = upper - lower;
    const float t = span != 0.0f ? (f - lower) / span : 0.0f;
    const QColor& a = stops.at(segment);
    const QColor& b = stops.at(segment + 1);
    auto blend = [t](int from, int to) { return int(float(from) + (float(to) - float(from)) * t) & 0xFF; };
    return QColor(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()), 255);
}
