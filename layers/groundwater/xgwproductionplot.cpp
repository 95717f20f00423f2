#include "layers/groundwater/xgwproductionplot.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/xgwproductionviewerdialog.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/groundwater/xwlplot.h"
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
        rescaleAxes();
        setZoomBase(true);
    }
}

XGWProductionPlot::XGWProductionPlot(QWidget* parent, XStationItem* item) : XTimeSeriesPlot(parent, item), m_item(item)
{
    ZStationData* data = item ? item->StationData() : nullptr;
    chartOptions fallback;
    XWellViewerParts::DressChart(this, data ? data->productionChartOptions : fallback,
                                 new XGWProductionZoomer(canvas()), item);
}

XGWProductionPlot::~XGWProductionPlot()
{
    delete zoomer;
    zoomer = nullptr;
}

void XGWProductionPlot::updateLayout()
{
    XTimeSeriesPlot::updateLayout();
    auto* viewer = m_item ? qobject_cast<XGWProductionViewerDialog*>(
                                m_item->ViewerWindow(XStationWindows::ProductionViewer))
                          : nullptr;
    if (viewer && !viewer->closing && viewer->Chart() == this && !viewer->CurrentWellID().isEmpty())
        viewer->RedrawWellProfile(viewer->CurrentWellID());
}
