/*
 * Turns mouse gestures on the chart into a curve pick or a call of the viewer's rescale callback.
 */
#include "layers/geotracker/xgtgwqzoomer.h"

XGTGWQZoomer::XGTGWQZoomer(QWidget* canvas) : XScrollZoomer(canvas) {}

XGTGWQZoomer::~XGTGWQZoomer() = default;

void XGTGWQZoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers)
{
    PickNearestCurve(position);
}

void XGTGWQZoomer::RightButtonReleased()
{
    if (!rescale)
        return;
    // Rescaling comes first so that the zoom base is taken from the restored scales.
    rescale();
    setZoomBase(true);
}
