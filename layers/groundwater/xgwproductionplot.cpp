/*
 * Sets up the production chart from the production chart options, with a zoomer that picks the
 * nearest curve on a click whatever modifier is held.
 */
#include "layers/groundwater/xgwproductionplot.h"

#include "charts/chartoptions.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"


XGWProductionZoomer::XGWProductionZoomer(QWidget* canvas) : XScrollZoomer(canvas) {}

XGWProductionZoomer::~XGWProductionZoomer() = default;

void XGWProductionZoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers)
{
    PickNearestCurve(position);
}

void XGWProductionZoomer::RightButtonReleased()
{
    if (rescaleAxes) {
        // Must run before setZoomBase, which takes the current scales as the new base.
        rescaleAxes();
        setZoomBase(true);
    }
}

XGWProductionPlot::XGWProductionPlot(QWidget* parent, XStationItem* item)
    : XWellPlot(parent, item, XStationWindows::ProductionViewer)
{
    Dress(&ZStationData::productionChartOptions, new XGWProductionZoomer(canvas()));
}
