/*
 * Joins the chart zoomer to the collection item: a still click picks the nearest curve's station
 * for the item, and a right-button release restores the viewer's full view.
 */
#include "layers/surfacewater/xswstationplot.h"

#include "charts/chartoptions.h"
#include "layers/surfacewater/xswstationitem.h"


XSWStationZoomer::XSWStationZoomer(QWidget* canvas) : XScrollZoomer(canvas) {}

XSWStationZoomer::~XSWStationZoomer() = default;

void XSWStationZoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers)
{
    PickNearestCurve(position);
}

void XSWStationZoomer::RightButtonReleased()
{
    // The rescale goes first, because setZoomBase takes the scales then in force as the new base.
    if (rescale)
        rescale();
    setZoomBase(true);
    updateScrollBars();
    if (plot())
        plot()->replot();
}

XSWStationPlot::XSWStationPlot(QWidget* parent, XSWStationItem* item, const chartOptions& o,
                               const std::function<XSWStationZoomer*(QWidget* canvas)>& makeZoomer)
    : XTimeSeriesPlot(parent, item)
{
    DressFromOptions(o, QStringLiteral("Helvetica"));
    TakeZoomer(makeZoomer(canvas()), QwtPicker::ActiveOnly, [item](const QString& id) { item->FeaturePicked(id); });
}

XSWStationPlot::~XSWStationPlot() = default;
