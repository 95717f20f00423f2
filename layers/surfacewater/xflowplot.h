#pragma once
// The flow viewer's chart and its zoomer: the collection's chart options of
// the flow type, whose y title follows the user's unit system.

#include "layers/surfacewater/xswstationplot.h"

class XFlowZoomer : public XSWStationZoomer
{
    Q_OBJECT
public:
    XFlowZoomer(QWidget* canvas, int flowType);
    ~XFlowZoomer() override;
    int flowType = 0;
};

class XFlowPlot : public XSWStationPlot
{
    Q_OBJECT
public:
    XFlowPlot(QWidget* parent, XSWStationItem* item, int flowType);
    ~XFlowPlot() override;

    // The options' y title with its unit for the unit system, letter case
    // ignored: "[cfs]" (stream flow) or "[MGD]" (effluent) in system 1,
    // "[m^3/sec]" otherwise.
    static QString TitleForUnitSystem(QString title, int flowType, int unitSystem);
    // The chart options of the flow type (a fallback without collection).
    static chartOptions& Options(XSWStationItem* item, int flowType);
};
