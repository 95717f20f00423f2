#include "charts/xtimeseriesplot.h"

#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "map/xutility_map.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

XTimeSeriesPlot::XTimeSeriesPlot(QWidget* parent, QObject* owner_) : QwtPlot(parent), owner(owner_) {}

XTimeSeriesPlot::~XTimeSeriesPlot() = default;

void XTimeSeriesPlot::SaveImage()
{
    const QImage image = RenderPlotToImage(this);
    if (!image.isNull())
        XUtility::SaveImage(image);
}

void XTimeSeriesPlot::ForgetCurve(const QwtPlotItem* curve)
{
    if (!curve || !zoomer)
        return;
    if (zoomer->selectedCurve == curve)
        zoomer->selectedCurve = nullptr;
    if (zoomer->selectedSecondaryCurve == curve)
        zoomer->selectedSecondaryCurve = nullptr;
}

void XTimeSeriesPlot::DeleteCurve(XPlotCurve* curve)
{
    if (!curve)
        return;
    ForgetCurve(curve);
    curve->RemoveAllMarkers();
    curve->RemoveHighlightMarker(false);
    curve->detach();
    delete curve;
}

void XTimeSeriesPlot::LegendCheckedSlot(QwtPlotItem* item, bool checked)
{
    auto* curve = dynamic_cast<QwtPlotCurve*>(item);
    if (!curve)
        return;
    curve->setPen(QPen(curve->pen().color(), checked ? 3 : 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    replot();
}

void XTimeSeriesPlot::LegendChecked(const QVariant& itemInfo, bool on, int)
{
    LegendCheckedSlot(infoToItem(itemInfo), on);
}

QSize RenderedImageSize(const QSize& widgetSize)
{
    const qint64 w = widgetSize.width();
    const qint64 h = widgetSize.height();
    if (w <= 0 || h <= 0)
        return QSize();
    if (h > w)
        return QSize(1200, int(h * 1200 / w));
    return QSize(int(w * 1200 / h), 1200);
}

QImage RenderPlotToImage(QwtPlot* plot)
{
    if (!plot)
        return QImage();
    const QSize size = RenderedImageSize(plot->size());
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QwtPlotRenderer renderer;
    renderer.renderTo(plot, image);
    return image;
}
