#pragma once
// The chart of the water-level viewer: the look comes from the collection's
// level chart options, the left axis carries levels, the right axis the well
// profile of the current well, and the zoomer (XWLZoomer) hands picks to
// the collection item.

#include "charts/xtimeseriesplot.h"

class QwtPlotGrid;
class XStationItem;
class chartOptions;

class XWLPlot : public XTimeSeriesPlot
{
    Q_OBJECT
public:
    XWLPlot(QWidget* parent, XStationItem* item);
    ~XWLPlot() override;

    // The profile bars sit at the zoom rectangle's right edge, which a new
    // layout may move: the level viewer's current well is redrawn first.
    void updateLayout() override;

private:
    XStationItem* m_item = nullptr;
};
