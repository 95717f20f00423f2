#pragma once
// What the tests of the classed point maps' visuals (the data maps' and the
// Portal scatter maps') share: a state giving the program's label font, a
// visual with the scale and the view injected, a record of one value, and
// the colour a canvas image shows at a world point (which the shapefile
// layers' tests read too).
#include "layers/shapefiles/datamappingrecord.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "qmxtest.h"

#include <QColor>
#include <QImage>

#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>

namespace classmaptest {

// The map kind's state with the program's label font.
template <class State>
class LabelFontState : public State
{
public:
    LabelFontState() : font(QStringLiteral("calibri"), 20)
    {
        font.Load(qmxtest::SourceDir() + QStringLiteral("/resources/runtime/Fonts/calibri20.fnt"));
        this->labelFont = &font;
        this->labelFontImage = QImage(QStringLiteral(":/fonts/calibri20_0.png"));
    }
    XBitmapFont font;
};

// The map kind's visual at unitsPerPixel (UnitsPerPixel at first) over the
// view (a wide square at first), with no owner item.
template <class Visual, class Data, int UnitsPerPixel>
class InjectedVisual : public Visual
{
public:
    explicit InjectedVisual(Data* data) : Visual(nullptr, data) {}
    double WorldUnitsPerPixel(double) override { return unitsPerPixel; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = view[0];
        xmax = view[1];
        ymin = view[2];
        ymax = view[3];
    }
    int Props(int collection) const { return this->GetCollection(collection)->GetNumberOfItems(); }
    double unitsPerPixel = UnitsPerPixel;
    double view[4] = {-100000, 100000, -100000, 100000};
};

// A record at (x, y) of one value: its average, its minimum one less and
// its maximum one more.
inline DataMappingRecord ValuedRecord(double x, double y, double value)
{
    DataMappingRecord r;
    r.mapX = x;
    r.mapY = y;
    r.average = value;
    r.minimum = value - 1;
    r.maximum = value + 1;
    return r;
}

// The colour of the canvas image (grabbed at any size) at a world point.
inline QColor PixelAt(XCanvas3D* canvas, const QImage& image, double x, double y, double z)
{
    vtkRenderer* renderer = canvas->GetRenderer();
    renderer->SetWorldPoint(x, y, z, 1);
    renderer->WorldToDisplay();
    const double* d = renderer->GetDisplayPoint();
    const int* size = canvas->GetRenderWindow()->GetSize();
    const int px = int(std::lround(d[0] * image.width() / size[0]));
    const int py = image.height() - 1 - int(std::lround(d[1] * image.height() / size[1]));
    return image.pixelColor(qBound(0, px, image.width() - 1), qBound(0, py, image.height() - 1));
}

} // namespace classmaptest
