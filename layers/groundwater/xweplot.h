#pragma once
// The chart of the well-efficiency viewer: overall efficiency on the left
// axis, the current well's profile on the right axis, and a zoomer whose
// right-button release resets the view with the profile drawn again; it
// picks without modifier clicks and keeps the right axis as the viewer
// scaled it.

#include "layers/groundwater/xwellplot.h"
#include "layers/groundwater/xgwproductionplot.h"

class XStationItem;

// The production chart's zoomer: on a right-button release its rescaleAxes
// hook is the viewer's reset (full scales, zoom base, the profile again).
class XWEZoomer : public XGWProductionZoomer
{
    Q_OBJECT
public:
    explicit XWEZoomer(QWidget* canvas);
    ~XWEZoomer() override;
};

class XWEPlot : public XWellPlot
{
    Q_OBJECT
public:
    XWEPlot(QWidget* parent, XStationItem* item);
};
