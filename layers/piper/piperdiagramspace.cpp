/*
 * Maps the fixed diagram window onto a centred square and undoes it by scope: the painter must
 * outlive this object, and saves made meanwhile must be balanced before it ends.
 */
#include "layers/piper/piperdiagramspace.h"

#include <QPainter>

#include <algorithm>

PiperDiagramSpace::PiperDiagramSpace(QPainter* painter) : m_painter(painter)
{
    m_painter->save();
    const QRect viewport = m_painter->viewport();
    const int side = std::min(viewport.width(), viewport.height());
    // An 800 x 600 viewport gives side 600, a square 100 pixels in from the left and about 3.67
    // units per pixel.
    m_square = QRect(viewport.left() + (viewport.width() - side) / 2, viewport.top() + (viewport.height() - side) / 2,
                     side, side);
    m_painter->setWindow(Left, Top, Side, Side);
    m_painter->setViewport(m_square);
    // The side as a float, divided in double, the quotient kept as a float.
    if (side > 0)
        m_unitsPerPixel = static_cast<float>(2200.0 / static_cast<double>(static_cast<float>(side)));
}

PiperDiagramSpace::~PiperDiagramSpace()
{
    m_painter->restore();
}
