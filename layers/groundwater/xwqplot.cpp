#include "layers/groundwater/xwqplot.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/groundwater/xwqviewerdialog.h"
#include "layers/groundwater/xwqzoomer.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"

XWQPlot::XWQPlot(QWidget* parent, XStationItem* item) : XTimeSeriesPlot(parent, item), m_item(item)
{
    ZStationData* data = item ? item->StationData() : nullptr;
    chartOptions fallback;
    XWellViewerParts::DressChart(this, data ? data->waterQualityChartOptions : fallback, new XWQZoomer(canvas(), item),
                                 item);
}

XWQPlot::~XWQPlot()
{
    delete zoomer;
    zoomer = nullptr;
}

void XWQPlot::updateLayout()
{
    auto* viewer =
        m_item ? qobject_cast<XWQViewerDialog*>(m_item->ViewerWindow(XStationWindows::QualityViewer)) : nullptr;
    if (viewer && viewer->closing)
        return;
    if (viewer && viewer->Chart() == this && !viewer->CurrentWellID().isEmpty())
        viewer->RedrawWellProfile(viewer->CurrentWellID());
    XTimeSeriesPlot::updateLayout();
}
