#pragma once
// The chart of the water-quality viewer: its look from the collection's
// quality chart options (the left-axis title as the options hold it),
// results on the left axis, water levels and the current well's profile on
// the right axis, no scales of its own (the viewer scales it), and the
// zoomer XWQZoomer with its need-attention clicks.

#include "layers/groundwater/xwellplot.h"

class XStationItem;

class XWQPlot : public XWellPlot
{
    Q_OBJECT
public:
    XWQPlot(QWidget* parent, XStationItem* item);
};
