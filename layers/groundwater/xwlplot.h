#pragma once
// The chart of the water-level viewer: the look comes from the collection's
// level chart options, the left axis carries levels, the right axis the well
// profile of the current well, and the zoomer (XWLZoomer) hands picks to
// the collection item.

#include "layers/groundwater/xwellplot.h"

class QwtPlotGrid;
class XStationItem;
class chartOptions;

class XWLPlot : public XWellPlot
{
    Q_OBJECT
public:
    XWLPlot(QWidget* parent, XStationItem* item);
};
