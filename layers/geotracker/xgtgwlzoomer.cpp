/*
 * Forwards still clicks to the curve pick, and on a right click rescales before resetting the zoom
 * base, doing nothing while rescaleAxes is empty.
 */
#include "layers/geotracker/xgtgwlzoomer.h"

XGTGWLZoomer::XGTGWLZoomer(QWidget* canvas) : XLevelZoomer(canvas) {}

XGTGWLZoomer::~XGTGWLZoomer() = default;

void XGTGWLZoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers)
{
    PickNearestCurve(position);
}

void XGTGWLZoomer::RightButtonReleased()
{
    if (!rescaleAxes)
        return;
    rescaleAxes();
    setZoomBase(true);
}
