/*
 * Ties the station plot and its zoomer to the collection's water-parameter chart options.
 */
#include "layers/surfacewater/xswqplot.h"

#include "charts/chartoptions.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/zswstationdata.h"

XSWQZoomer::XSWQZoomer(QWidget* canvas) : XSWStationZoomer(canvas) {}

XSWQZoomer::~XSWQZoomer() = default;

chartOptions& XSWQPlot::Options(XSWStationItem* item)
{
    // One object serves all calls without an item or data, so a change made through it shows in
    // the next such chart.
    static chartOptions fallback;
    ZSWStationData* data = item ? item->StationData() : nullptr;
    return data ? data->waterParameterChartOptions : fallback;
}

XSWQPlot::XSWQPlot(QWidget* parent, XSWStationItem* item)
    : XSWStationPlot(parent, item, Options(item), [](QWidget* canvas) { return new XSWQZoomer(canvas); })
{
    setObjectName(QStringLiteral("qwtPlot"));
}

XSWQPlot::~XSWQPlot() = default;
