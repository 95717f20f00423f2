#include "layers/groundwater/xweplot.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"

XWEZoomer::XWEZoomer(QWidget* canvas) : XGWProductionZoomer(canvas) {}

XWEZoomer::~XWEZoomer() = default;

XWEPlot::XWEPlot(QWidget* parent, XStationItem* item) : XWellPlot(parent, item, XStationWindows::EfficiencyViewer)
{
    // Percent has no length unit to exchange: the left title as stored.
    Dress(&ZStationData::wellEfficiencyChartOptions, new XWEZoomer(canvas()));
}
