#pragma once
// The charts of a station collection's viewers (flows, water parameters):
// the look from the viewer's chart options (title, grid, axis titles in
// Helvetica 8, dates on the bottom axis, canvas), and a zoomer on which a
// right-button release returns to the full view through the viewer's own
// rescale, a still left click picks the nearest pickable curve for the
// collection item, and a drag zooms.

#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"

#include <functional>

class XSWStationItem;
class chartOptions;

class XSWStationZoomer : public XScrollZoomer
{
    Q_OBJECT
public:
    explicit XSWStationZoomer(QWidget* canvas);
    ~XSWStationZoomer() override;

    // The viewer's rescale to the full view; the zoomer then takes the
    // scales as its base.
    std::function<void()> rescale;

protected:
    void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers) override;
    void RightButtonReleased() override;
};

class XSWStationPlot : public XTimeSeriesPlot
{
    Q_OBJECT
public:
    ~XSWStationPlot() override;

protected:
    // makeZoomer builds the zoomer on the chart's canvas.
    XSWStationPlot(QWidget* parent, XSWStationItem* item, const chartOptions& options,
                   const std::function<XSWStationZoomer*(QWidget* canvas)>& makeZoomer);
};
