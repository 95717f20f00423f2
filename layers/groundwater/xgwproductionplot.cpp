#include "layers/groundwater/xgwproductionplot.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/xgwproductionviewerdialog.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"

#include <QMouseEvent>

XGWProductionZoomer::XGWProductionZoomer(QWidget* canvas) : XScrollZoomer(canvas) {}

XGWProductionZoomer::~XGWProductionZoomer() = default;

bool XGWProductionZoomer::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched || watched != canvas())
        return XScrollZoomer::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        moved = false;
        break;
    case QEvent::MouseMove:
        moved = true;
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const bool result = XScrollZoomer::eventFilter(watched, event);
            if (rescaleAxes) {
                rescaleAxes();
                setZoomBase(true);
            }
            return result;
        }
        if (mouse->button() == Qt::LeftButton && !moved) {
            const QPoint position = mouse->pos();
            const bool result = XScrollZoomer::eventFilter(watched, event);
            PickNearestCurve(position);
            return result;
        }
        break;
    }
    default:
        break;
    }
    return XScrollZoomer::eventFilter(watched, event);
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
