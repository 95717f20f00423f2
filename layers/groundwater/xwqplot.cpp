/*
 * Builds the quality chart by handing the base plot its chart options member and a new zoomer on
 * the plot's canvas.
 */
#include "layers/groundwater/xwqplot.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/groundwater/xwqzoomer.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"

XWQPlot::XWQPlot(QWidget* parent, XStationItem* item) : XWellPlot(parent, item, XStationWindows::QualityViewer)
{
    Dress(&ZStationData::waterQualityChartOptions, new XWQZoomer(canvas(), item));
}
