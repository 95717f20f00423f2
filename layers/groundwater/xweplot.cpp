#include "layers/groundwater/xweplot.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/xweviewerdialog.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"

XWEZoomer::XWEZoomer(QWidget* canvas) : XGWProductionZoomer(canvas) {}

XWEZoomer::~XWEZoomer() = default;

XWEPlot::XWEPlot(QWidget* parent, XStationItem* item) : XTimeSeriesPlot(parent, item), m_item(item)
{
    ZStationData* data = item ? item->StationData() : nullptr;
    chartOptions fallback;
    // Percent has no length unit to exchange: the left title as stored.
    XWellViewerParts::DressChart(this, data ? data->wellEfficiencyChartOptions : fallback, new XWEZoomer(canvas()),
                                 item);
}

XWEPlot::~XWEPlot()
{
    delete zoomer;
    zoomer = nullptr;
}

void XWEPlot::updateLayout()
{
    XTimeSeriesPlot::updateLayout();
    auto* viewer =
        m_item ? qobject_cast<XWEViewerDialog*>(m_item->ViewerWindow(XStationWindows::EfficiencyViewer)) : nullptr;
    if (viewer && !viewer->closing && viewer->Chart() == this && !viewer->CurrentWellID().isEmpty())
        viewer->RedrawWellProfile(viewer->CurrentWellID());
}
