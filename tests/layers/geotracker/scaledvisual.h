#pragma once
// What the symbol tests share: a visual whose map scale and view are set by
// the test rather than by a window, and the layers' state with the label font
// loaded.

#include "cleanupsitefixture.h"
#include "map/xbitmapfont.h"

#include <QImage>

namespace cleanupsites {

template <typename Visual, typename Data>
class Scaled : public Visual
{
public:
    explicit Scaled(Data* data) : Visual(nullptr, data) {}
    double WorldUnitsPerPixel(double) override { return units; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = view[0];
        xmax = view[1];
        ymin = view[2];
        ymax = view[3];
    }
    double units = 1.0;
    double view[4] = {-1000, 1000, -1000, 1000};
};

class FontState : public TestState
{
public:
    FontState() : font(QStringLiteral("calibri"), 20) {}
    const XBitmapFont* LabelFont() const override { return &font; }
    QImage LabelFontImage() const override { return m_image; }
    XBitmapFont font;

private:
    QImage m_image{QStringLiteral(":/fonts/calibri20_0.png")};
};

} // namespace cleanupsites
