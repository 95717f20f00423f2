#pragma once
// The drawing space of every Piper diagram: while an object of this class
// lives, the painter's window is (-1100, -1000, 2200, 2200) on the largest
// square centred in its viewport (integer halves, truncated), and
// UnitsPerPixel() tells how many diagram units one device pixel spans, so
// that widths meant in pixels keep their size when the widget is resized.
// The painter is saved on entry and restored on exit.

#include <QRect>

class QPainter;

class PiperDiagramSpace
{
public:
    explicit PiperDiagramSpace(QPainter* painter);
    ~PiperDiagramSpace();
    PiperDiagramSpace(const PiperDiagramSpace&) = delete;
    PiperDiagramSpace& operator=(const PiperDiagramSpace&) = delete;

    static constexpr int Left = -1100;
    static constexpr int Top = -1000;
    static constexpr int Side = 2200;

    // 2200 / side, single precision.
    float UnitsPerPixel() const { return m_unitsPerPixel; }
    // The square viewport, in device pixels.
    QRect Square() const { return m_square; }

private:
    QPainter* m_painter;
    QRect m_square;
    float m_unitsPerPixel = 1.0f;
};
