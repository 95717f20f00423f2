/*
 * Draws sample markers of a Piper diagram on a painter. The drawing functions check the symbol
 * kind, set pen and brush once through PiperSymbolStyle::Apply and pass each point to DrawShape,
 * which turns the coordinates into integers and draws. For a site's samples, the time period
 * filters first and the composition is computed only for those that pass. The pen and brush stay
 * set on the painter afterwards.
 */
#include "layers/piper/pipersymbols.h"

#include "layers/piper/pipercomposition.h"
#include "layers/piper/pipertimeperiod.h"
#include "service/sampleresultforpiperdiagram.h"

#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>

#include <cmath>

namespace {
// Far beyond any device in diagram units, and well inside int: a value past
// it (or not a number) must not reach an integer conversion.
constexpr double Reach = 1.0e9;

// Converts coordinates and remembers in ok whether one failed. Nothing sets ok back to true, so an
// instance serves a single shape: all its coordinates are converted before ok is tested, and a bad
// one never leaves half a shape.
class Truncated
{
public:
    int operator()(double v)
    {
        // The negated test also catches NaN, for which every ordering comparison is false; fabs(v)
        // >= Reach would let it through to the cast.
        if (!(std::fabs(v) < Reach)) {
            ok = false;
            return 0;
        }
        // 2.7 gives 2 and -2.7 gives -2.
        return static_cast<int>(v); // toward zero
    }
    bool ok = true;
};

bool Filled(int symbol)
{
    // Each filled kind shares its shape with the next odd kind, and only the brush tells the two
    // apart.
    return symbol == 2 || symbol == 4 || symbol == 6;
}

// The shape alone, with the painter's pen and brush.
void DrawShape(QPainter* painter, const QPointF& p, int symbol, int size)
{
    const double x = p.x();
    const double y = p.y();
    const double h = size * 0.5;
    Truncated t;
    switch (symbol) {
    case 0: {
        const int x0 = t(x - h), y0 = t(y), x1 = t(x + h);
        const int x2 = t(x), y2 = t(y - h), y3 = t(y + h);
        if (!t.ok)
            return;
        painter->drawLine(x0, y0, x1, y0);
        painter->drawLine(x2, y2, x2, y3);
        return;
    }
    case 1: {
        // The arms reach 0.4 of the size each way: size 10 gives 4, where the plus reaches 5.
        const double d = size / 2.5;
        const int l = t(x - d), r = t(x + d), top = t(y - d), bottom = t(y + d), cx = t(x), cy = t(y);
        if (!t.ok)
            return;
        // Four strokes meet at the centre because each coordinate is truncated on its own, so a
        // single diagonal from corner to corner could miss it.
        painter->drawLine(l, top, cx, cy);
        painter->drawLine(r, top, cx, cy);
        painter->drawLine(cx, cy, r, bottom);
        painter->drawLine(cx, cy, l, bottom);
        return;
    }
    case 2:
    case 3: {
        // Only the corner is truncated; width and height stay exactly size wherever the point
        // lies.
        const int l = t(x - h), top = t(y - h);
        if (t.ok)
            painter->drawEllipse(l, top, size, size);
        return;
    }
    case 4:
    case 5: {
        const int l = t(x - h), top = t(y - h);
        if (t.ok)
            painter->drawRect(l, top, size, size);
        return;
    }
    case 6:
    // For size 10 the corners lie at y - 5.775 and y + 2.885, with x 5 to either side, so the
    // triangle is close to equilateral and centred on the point.
    case 7: {
        // Three decimals here, not the four of the point arithmetic.
        const QPoint corners[3] = {QPoint(t(x), t(y - h * 1.155)), QPoint(t(x - h), t(y + h * 0.577)),
                                   QPoint(t(x + h), t(y + h * 0.577))};
        if (t.ok)
            painter->drawPolygon(corners, 3, Qt::OddEvenFill);
        return;
    }
    default:
        return;
    }
}
// The symbols of the points a sample has, with the painter's pen and brush.
void DrawShapes(QPainter* painter, const PiperDiagramPoints& points, const PiperSymbolStyle& style)
{
    for (PiperDiagramPoints::Which which :
         {PiperDiagramPoints::Cation, PiperDiagramPoints::Anion, PiperDiagramPoints::Diamond})
        if (points.Has(which))
            DrawShape(painter, points.At(which), style.symbol, style.size);
}
} // namespace

int PiperSymbolSize(int sizeIndex)
{
    return 8 * sizeIndex + 10;
}

void PiperSymbolStyle::Apply(QPainter* painter) const
{
    painter->setPen(QPen(QBrush(penColor), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The outline kinds must clear the brush, or one left by an earlier filled symbol would fill
    // them.
    if (Filled(symbol))
        painter->setBrush(QBrush(fillColor, Qt::SolidPattern));
    else
        painter->setBrush(Qt::NoBrush);
}

void DrawPiperSymbol(QPainter* painter, const QPointF& point, int symbol, int size, const QColor& penColor,
                     const QColor& fillColor, int penWidth)
{
    // Tested before Apply, so an unknown kind leaves the painter's pen and brush as they were.
    if (symbol < 0 || symbol > 7)
        return;
    PiperSymbolStyle::Of(symbol, size, penColor, fillColor, penWidth).Apply(painter);
    DrawShape(painter, point, symbol, size);
}

PiperSymbolStyle PiperSymbolStyle::Of(int symbol, int size, const QColor& penColor, const QColor& fillColor,
                                      int penWidth)
{
    PiperSymbolStyle style;
    style.symbol = symbol;
    style.size = size;
    style.penColor = penColor;
    style.fillColor = fillColor;
    style.penWidth = penWidth;
    return style;
}

void DrawPiperSample(QPainter* painter, const PiperDiagramPoints& points, const PiperSymbolStyle& style)
{
    if (style.symbol < 0 || style.symbol > 7)
        return;
    style.Apply(painter);
    DrawShapes(painter, points, style);
}

void DrawPiperSamples(QPainter* painter, const std::vector<SampleResultForPiperDiagram>& samples,
                      const PiperTimePeriod& period, const PiperSymbolStyle& style)
{
    if (style.symbol < 0 || style.symbol > 7)
        return;
    style.Apply(painter);
    for (const SampleResultForPiperDiagram& sample : samples) {
        if (!period.Contains(sample.SampleDateTime))
            continue;
        DrawShapes(painter, PiperDiagramPoints::Of(ComputePiperComposition(sample)), style);
    }
}
