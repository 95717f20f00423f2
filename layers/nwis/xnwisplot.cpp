/*
 * Builds the chart of an NWIS viewer and routes the mouse on it. The plot constructor reads the
 * chart options of the owning item's collection, rewrites the title's unit in them, dresses the
 * axes and then installs the zoomer for its quantity. A click goes from the zoomer to the nearest
 * curve, whose site id reaches the owning item through the callback given to TakeZoomer. A
 * right-button release instead climbs the widget parents to the viewer and resets the zoom there.
 */
#include "layers/nwis/xnwisplot.h"

#include "charts/chartoptions.h"
#include "charts/xscaledraw.h"
#include "layers/nwis/xnwisviewer.h"
#include "layers/nwis/znwisdata.h"
#include "tree/xobjectitem.h"

#include <QDebug>
#include <QEvent>

namespace {
XNWISViewer* ViewerOf(QWidget* canvas)
{
    for (QWidget* w = canvas; w; w = w->parentWidget()) {
        if (auto* viewer = qobject_cast<XNWISViewer*>(w))
            return viewer;
    }
    return nullptr;
}
} // namespace

XNWISZoomer::XNWISZoomer(QWidget* canvas, NWISDisplayUnits::Quantity quantity)
    : XScrollZoomer(canvas), m_quantity(quantity)
{
}

XNWISZoomer::~XNWISZoomer() = default;

bool XNWISZoomer::eventFilter(QObject* object, QEvent* event)
{
    if (object && object == canvas() && event->type() == QEvent::Leave && m_quantity == NWISDisplayUnits::Level)
        qDebug() << "leave zoomer/canvas";
    // The event is passed on whatever was logged; swallowing it here would cut the base zoomer off
    // from its canvas events.
    return XScrollZoomer::eventFilter(object, event);
}

void XNWISZoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers)
{
    PickNearestCurve(position);
}

void XNWISZoomer::RightButtonReleased()
{
    XNWISViewer* viewer = ViewerOf(canvas());
    if (!viewer)
        return;
    // The rescale must come first: setZoomBase takes the axes' current ranges as the new base, so
    // the reverse order would make the old zoomed view the base.
    viewer->Rescale();
    setZoomBase(true);
    updateScrollBars();
    if (plot())
        plot()->replot();
}

XNWISGWLZoomer::XNWISGWLZoomer(QWidget* canvas) : XNWISZoomer(canvas, NWISDisplayUnits::Level) {}
XNWISGWLZoomer::~XNWISGWLZoomer() = default;
XNWISWFZoomer::XNWISWFZoomer(QWidget* canvas) : XNWISZoomer(canvas, NWISDisplayUnits::Flow) {}
XNWISWFZoomer::~XNWISWFZoomer() = default;

QString XNWISPlot::TitleForUnits(const QString& title, NWISDisplayUnits::Quantity quantity, bool metric)
{
    QString t = NWISDisplayUnits::Normalised(title);
    // The unit looked for is that of the opposite system. For a level title "Depth [ft]" and
    // metric true, "[ft]" is replaced by "[m]"; a title already in "[m]" has no match and stays as
    // it is, so repeated calls are harmless.
    const QString from = NWISDisplayUnits::UnitText(quantity, !metric);
    const QString to = NWISDisplayUnits::UnitText(quantity, metric);
    return t.replace(from, to);
}

XNWISPlot::XNWISPlot(QWidget* parent, XObjectItem* owningItem, NWISDisplayUnits::Quantity quantity)
    : XTimeSeriesPlot(parent, owningItem), item(owningItem)
{
    ZNWISData* data = Collection();
    chartOptions fallback;
    // With a collection this reference writes the new title into its stored options; without one
    // the change goes to the local defaults and is lost on return.
    chartOptions& o = data ? data->ChartOptions : fallback;
    // The data table tells a missing factor; the chart only follows it.
    bool told = true;
    o.yTitle = TitleForUnits(o.yTitle, quantity, NWISDisplayUnits::For(quantity, &told).metric);
    DressFromOptions(o, QStringLiteral("Helvetica"));
    // Decades of dates and a level tick every foot or two: labels only
    // where they fit, on every tick the axes keep.
    if (auto* dates = dynamic_cast<XScaleDraw*>(axisScaleDraw(QwtPlot::xBottom)))
        dates->spacedLabels = true;
    setAxisScaleDraw(QwtPlot::yLeft, new XSpacedScaleDraw);
    if (quantity == NWISDisplayUnits::Level) {
        // The stored step is scaled by 86400, the seconds in a day, while the ends are used as
        // stored: a step of 30 becomes 2592000.
        setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
        setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
    }
    // The cast gives both branches of the conditional one common pointer type.
    XScrollZoomer* z = quantity == NWISDisplayUnits::Level ? static_cast<XScrollZoomer*>(new XNWISGWLZoomer(canvas()))
                                                          : new XNWISWFZoomer(canvas());
    XObjectItem* picked = owningItem;
    TakeZoomer(z, QwtPicker::ActiveOnly, [picked](const QString& id) { picked->FeaturePicked(id); });
}

XNWISPlot::~XNWISPlot() = default;

ZNWISData* XNWISPlot::Collection() const
{
    // Null when there is no item or its data is of another class.
    return item ? dynamic_cast<ZNWISData*>(item->Data()) : nullptr;
}

XNWISGWLPlot::XNWISGWLPlot(QWidget* parent, XObjectItem* owningItem)
    : XNWISPlot(parent, owningItem, NWISDisplayUnits::Level)
{
}
XNWISGWLPlot::~XNWISGWLPlot() = default;

XNWISWFPlot::XNWISWFPlot(QWidget* parent, XObjectItem* owningItem)
    : XNWISPlot(parent, owningItem, NWISDisplayUnits::Flow)
{
}
XNWISWFPlot::~XNWISWFPlot() = default;
