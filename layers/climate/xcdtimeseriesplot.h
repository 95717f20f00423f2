#pragma once
// The climate viewer's time chart and its zoomer. The chart takes its
// titles, grid, canvas colour and axis ranges from the collection's chart
// options; the zoomer turns a left click on a curve (a press and release
// without a drag) into a pick of that curve's station, and a right click
// into a return to the full scale.

#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"

class QwtPlotGrid;
class XWeatherStationItem;
class chartOptions;

class XCDTimeSeriesZoomer : public XScrollZoomer
{
    Q_OBJECT
public:
    XCDTimeSeriesZoomer(QWidget* canvas, XWeatherStationItem* item);
    ~XCDTimeSeriesZoomer() override;

protected:
    void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers) override;
    // The viewer's full scales become the zoom base.
    void RightButtonReleased() override;

private:
    XWeatherStationItem* m_item = nullptr;
};

class XCDTimeSeriesPlot : public XTimeSeriesPlot
{
    Q_OBJECT
public:
    XCDTimeSeriesPlot(QWidget* parent, XWeatherStationItem* item, const QString& name);
    ~XCDTimeSeriesPlot() override;

private:
    XWeatherStationItem* m_item = nullptr;
};
