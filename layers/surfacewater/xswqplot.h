#pragma once
// The water-parameter viewer's chart and its zoomer: the collection's
// water-quality chart options, the flows of the overlay on the right axis.

#include "layers/surfacewater/xswstationplot.h"

class XSWQZoomer : public XSWStationZoomer
{
    Q_OBJECT
public:
    explicit XSWQZoomer(QWidget* canvas);
    ~XSWQZoomer() override;
};

class XSWQPlot : public XSWStationPlot
{
    Q_OBJECT
public:
    XSWQPlot(QWidget* parent, XSWStationItem* item);
    ~XSWQPlot() override;

    static chartOptions& Options(XSWStationItem* item);
};
