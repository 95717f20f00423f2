#pragma once
// The chart of the GeoTracker quality viewer: its look from the layer's
// quality chart options ("Helvetica" 8 axis titles, dates along the bottom
// axis), its zoomer XGTGWQZoomer (deleted with the chart), whose picks go
// to the layer item.
//
// Library quillmere_geotracker.

#include "charts/xtimeseriesplot.h"

class XGTGWQZoomer;
class XGTWellItem;

class XGTGWQPlot : public XTimeSeriesPlot
{
    Q_OBJECT
public:
    XGTGWQPlot(QWidget* parent, XGTWellItem* item);
    ~XGTGWQPlot() override;

    XGTGWQZoomer* Zoomer() const;
};
