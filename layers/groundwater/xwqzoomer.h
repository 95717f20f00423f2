#pragma once
// The zoomer of the water-quality chart: a plain click picks the nearest
// well curve, a right click returns to the viewer's scales, and for a user
// holding right 17 Ctrl marks and Shift clears the need-attention flag of
// the selected curve's sample nearest to the click. A mark shows only once
// the service reports the one row changed.

#include "charts/xscrollzoomer.h"

class XPlotCurve;
class XStationItem;

class XWQZoomer : public XScrollZoomer
{
    Q_OBJECT
public:
    explicit XWQZoomer(QWidget* canvas, XStationItem* item = nullptr);
    ~XWQZoomer() override;

    // Sets (mark) or clears the need-attention flag of the curve's sample
    // nearest to the canvas point, and shows or removes its marker when the
    // service changed that one row. False when nothing was sent (no such
    // sample, or the marker already as asked) or the service refused.
    bool MarkNearestSample(XPlotCurve* curve, const QPoint& canvasPoint, bool mark);

protected:
    void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers) override;
    // The viewer's own scales become the zoom base.
    void RightButtonReleased() override;

private:
    XStationItem* m_item = nullptr;
};
