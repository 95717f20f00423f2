/*
 * Builds the sample-result chart from the collection's stored options and ties mouse actions on it
 * to the site item and the viewer. A still click runs the nearest-curve pick, whose site id
 * arrives through the callback the constructor gives to TakeZoomer. A right-button release climbs
 * the widget parents to the viewer, which rescales the axes.
 */
#include "layers/wqp/xnwqmc_plot.h"

#include "charts/chartoptions.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/xnwqmcviewer.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"

#include <QDebug>
#include <QEvent>

XNWQMCCurve::XNWQMCCurve(const QString& siteId, const QSharedPointer<NWQMCTimeSeries>& s)
    : XPlotCurve(siteId), series(s)
{
    // The raw pointer stays valid because the series member holds a share of the same object.
    dataRecord = s.data();
}

XNWQMCCurve::~XNWQMCCurve() = default;

NWQMCTimeSeries* XNWQMCCurve::SeriesOf(const XPlotCurve* curve)
{
    const auto* own = dynamic_cast<const XNWQMCCurve*>(curve);
    return own ? own->series.data() : nullptr;
}

namespace {
XNWQMCViewer* ViewerOf(QWidget* canvas)
{
    for (QWidget* w = canvas; w; w = w->parentWidget())
        if (auto* viewer = qobject_cast<XNWQMCViewer*>(w))
            return viewer;
    return nullptr;
}
} // namespace

XNWQMC_Zoomer::XNWQMC_Zoomer(QWidget* canvas) : XScrollZoomer(canvas) {}

XNWQMC_Zoomer::~XNWQMC_Zoomer() = default;

bool XNWQMC_Zoomer::eventFilter(QObject* object, QEvent* event)
{
    if (object && object == canvas() && event->type() == QEvent::Leave)
        qDebug() << "leave zoomer/canvas";
    return XScrollZoomer::eventFilter(object, event);
}

void XNWQMC_Zoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers)
{
    PickNearestCurve(position);
}

void XNWQMC_Zoomer::RightButtonReleased()
{
    XNWQMCViewer* viewer = ViewerOf(canvas());
    if (!viewer)
        return;
    // The rescale comes first, because setZoomBase takes the axis ranges current at that moment as
    // the base.
    viewer->RescaleAxes();
    setZoomBase(true);
    updateScrollBars();
    if (plot())
        plot()->replot();
}

QString XNWQMC_Plot::TitleForUnits(const QString& title, int unitSystem)
{
    QString t = title;
    // With system 2, "Depth [ft]" becomes "Depth [m]"; any other value gives feet, and a title
    // without the bracketed unit stays as it is.
    if (unitSystem == 2)
        return t.replace(QStringLiteral("[ft]"), QStringLiteral("[m]"));
    return t.replace(QStringLiteral("[m]"), QStringLiteral("[ft]"));
}

XNWQMC_Plot::XNWQMC_Plot(QWidget* parent, XNWQMCSiteItem* item) : XTimeSeriesPlot(parent, item), siteItem(item)
{
    ZNWQMCData* data = item ? item->SiteData() : nullptr;
    chartOptions fallback;
    // Held by reference, so the title rewritten below lands in the collection's own options;
    // without data it goes to the local fallback.
    chartOptions& o = data ? data->viewerChartOptions : fallback;
    o.yTitle = TitleForUnits(o.yTitle, XWQPState::Current().UnitSystem());
    DressFromOptions(o, QStringLiteral("Helvetica"));
    // The step is scaled from days to seconds, so an xStep of 30 becomes 2592000.
    setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
    setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
    XNWQMCSiteItem* owner = item;
    TakeZoomer(new XNWQMC_Zoomer(canvas()), QwtPicker::AlwaysOn, [owner](const QString& id) {
        if (owner)
            owner->FeaturePicked(id);
    });
}

XNWQMC_Plot::~XNWQMC_Plot() = default;
