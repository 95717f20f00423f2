/*
 * Sets up the water-level chart in its constructor: it puts the level unit into the axis title,
 * dresses the chart with the options and a new zoomer, then shows the stored scales.
 */
#include "layers/groundwater/xwlplot.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/groundwater/xwlzoomer.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"

#include <qwt_plot_grid.h>
#include <qwt_scale_widget.h>

#include <QPen>

XWLPlot::XWLPlot(QWidget* parent, XStationItem* item) : XWellPlot(parent, item, XStationWindows::WaterLevelViewer)
{
    ZStationData* data = item ? item->StationData() : nullptr;
    chartOptions fallback;
    // A reference to the collection's own options, so the title's new unit stays there; without
    // station data a local default stands in.
    chartOptions& o = data ? data->waterLevelChartOptions : fallback;
    if (XWellsState::Current().unitSystem == 2)
        o.yTitle.replace(QStringLiteral("[ft]"), QStringLiteral("[m]"));
    else
        o.yTitle.replace(QStringLiteral("[m]"), QStringLiteral("[ft]"));
    XWellViewerParts::DressChart(this, o, new XWLZoomer(canvas(), item), item, QStringLiteral("Helvetica"));
    ShowStoredScales(o);
}
