#pragma once
// The eight sample symbols of the Piper diagrams, drawn in diagram units on a
// painter that already carries the diagram transform (PiperDiagramSpace).
// Kinds: 0 plus, 1 x, 2 filled circle, 3 circle, 4 filled square, 5 square,
// 6 filled triangle, 7 triangle; any other kind draws nothing. Every
// coordinate is computed in double and truncated toward zero on its own
// (x - h, then truncated), as the stored diagrams were drawn; a coordinate
// that is not finite, or lies beyond any device, draws nothing at all.

#include <QColor>
#include <QPointF>

#include <vector>

class QPainter;
class PiperDiagramPoints;
class PiperTimePeriod;
class SampleResultForPiperDiagram;

// 8 x index + 10 diagram units, index the symbol-size choice of the options.
int PiperSymbolSize(int sizeIndex);

void DrawPiperSymbol(QPainter* painter, const QPointF& point, int symbol, int size, const QColor& penColor,
                     const QColor& fillColor, int penWidth);

// How one site's or sample's symbols look.
class PiperSymbolStyle
{
public:
    int symbol = 2;
    int size = 10;
    QColor penColor = Qt::black;
    QColor fillColor = Qt::black;
    int penWidth = 0; // diagram units; 0 is one device pixel

    // The pen (square cap, bevel join) and, for the filled kinds, the brush.
    void Apply(QPainter* painter) const;

    static PiperSymbolStyle Of(int symbol, int size, const QColor& penColor, const QColor& fillColor, int penWidth);
};

// The points a sample has, cation, anion and diamond in this order.
void DrawPiperSample(QPainter* painter, const PiperDiagramPoints& points, const PiperSymbolStyle& style);
// The samples of one site in record order, those of the period only.
void DrawPiperSamples(QPainter* painter, const std::vector<SampleResultForPiperDiagram>& samples,
                      const PiperTimePeriod& period, const PiperSymbolStyle& style);
