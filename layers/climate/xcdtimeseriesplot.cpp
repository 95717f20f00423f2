/*
 * Joins the climate chart to its weather-station item. The chart's constructor dresses the plot
 * from the collection's options and then installs the zoomer, whose clicks travel back to the item
 * or to its open viewer.
 */
#include "layers/climate/xcdtimeseriesplot.h"

#include "charts/chartoptions.h"
#include "layers/climate/xcdtimeseriesviewerdialog.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/zweatherstation.h"


XCDTimeSeriesZoomer::XCDTimeSeriesZoomer(QWidget* canvas, XWeatherStationItem* item)
    : XScrollZoomer(canvas), m_item(item)
{
}

XCDTimeSeriesZoomer::~XCDTimeSeriesZoomer() = default;

void XCDTimeSeriesZoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers)
{
    PickNearestCurve(position);
}

void XCDTimeSeriesZoomer::RightButtonReleased()
{
    // Rescaling comes first because the zoom base is taken from the scales in force. Without an
    // item or an open climate viewer the click does nothing.
    if (auto* viewer = m_item ? qobject_cast<XCDTimeSeriesViewerDialog*>(m_item->Viewer()) : nullptr) {
        viewer->RescaleAxes();
        setZoomBase(true);
    }
}

XCDTimeSeriesPlot::XCDTimeSeriesPlot(QWidget* parent, XWeatherStationItem* item, const QString& name)
    : XTimeSeriesPlot(parent, item), m_item(item)
{
    setObjectName(name);
    ZWeatherStation* data = item ? item->StationData() : nullptr;
    // Default options stand in when there is no collection.
    chartOptions fallback;
    const chartOptions& o = data ? data->chartOption : fallback;
    DressFromOptions(o, QStringLiteral("Helvetica"));
    ShowStoredScales(o);
    TakeZoomer(new XCDTimeSeriesZoomer(canvas(), item), QwtPicker::AlwaysOn,
               [item](const QString& id) { item->FeaturePicked(id); });
}

XCDTimeSeriesPlot::~XCDTimeSeriesPlot() = default;
