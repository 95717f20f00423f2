/*
 * Connects a chart with the collection item it shows and the viewer window around it. Dress works
 * without a collection by using default options, and updateLayout lets the viewer act before the
 * base class lays out the plot.
 */
#include "layers/groundwater/xwellplot.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/xwellviewercore.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"

XWellPlot::XWellPlot(QWidget* parent, XStationItem* item, XStationWindows::Viewer viewer)
    : XTimeSeriesPlot(parent, item), m_item(item), m_viewer(viewer)
{
}

XWellPlot::~XWellPlot() = default;

void XWellPlot::Dress(chartOptions ZStationData::*options, XScrollZoomer* z, const QString& font)
{
    ZStationData* data = m_item ? m_item->StationData() : nullptr;
    chartOptions fallback;
    XWellViewerParts::DressChart(this, data ? data->*options : fallback, z, m_item, font);
}

void XWellPlot::updateLayout()
{
    // Looked up at each layout instead of being stored, so the plot keeps no pointer to the
    // window. When there is no such viewer, only the plot's own layout runs.
    auto* viewer = m_item ? dynamic_cast<XWellViewerCore*>(m_item->ViewerWindow(m_viewer)) : nullptr;
    if (viewer && viewer->IsClosing())
        return;
    if (viewer)
        viewer->ChartLaidOut(this);
    XTimeSeriesPlot::updateLayout();
}
