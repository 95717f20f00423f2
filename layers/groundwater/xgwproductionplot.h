#pragma once
// The chart of the production viewer: its look from the collection's
// production chart options, rates on the left axis, water levels and the
// current well's profile on the right axis (shown by the profile switch
// alone until the options are accepted), and a zoomer that picks without
// modifier clicks and keeps the right axis as the viewer scaled it.

#include "charts/xscrollzoomer.h"
#include "layers/groundwater/xwellplot.h"

#include <functional>

class QwtPlotGrid;
class XStationItem;
class chartOptions;

class XGWProductionZoomer : public XScrollZoomer
{
    Q_OBJECT
public:
    explicit XGWProductionZoomer(QWidget* canvas);
    ~XGWProductionZoomer() override;

    // Run on a right-button release, after the base handling: the viewer
    // scales its time and left axes, and the result becomes the zoom base.
    std::function<void()> rescaleAxes;

protected:
    void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers) override;
    void RightButtonReleased() override;
};

class XGWProductionPlot : public XWellPlot
{
    Q_OBJECT
public:
    XGWProductionPlot(QWidget* parent, XStationItem* item);
};
