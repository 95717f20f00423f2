#include "layers/climate/xcdtimeseriesplot.h"

#include "charts/chartoptions.h"
#include "charts/xscaledraw.h"
#include "layers/climate/xcdtimeseriesviewerdialog.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/zweatherstation.h"

#include <qwt_plot_grid.h>

#include <QDebug>
#include <QMouseEvent>

namespace {

QwtText AxisText(const QString& text)
{
    QwtText t(text);
    t.setFont(QFont(QStringLiteral("Helvetica"), 8));
    return t;
}

} // namespace

XCDTimeSeriesZoomer::XCDTimeSeriesZoomer(QWidget* canvas, XWeatherStationItem* item)
    : XScrollZoomer(canvas), m_item(item)
{
}

XCDTimeSeriesZoomer::~XCDTimeSeriesZoomer() = default;

bool XCDTimeSeriesZoomer::eventFilter(QObject* watched, QEvent* event)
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
    case QEvent::Leave:
        qDebug() << "leave zoomer/canvas";
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            auto* viewer = m_item ? qobject_cast<XCDTimeSeriesViewerDialog*>(m_item->Viewer()) : nullptr;
            if (viewer) {
                viewer->RescaleAxes();
                setZoomBase(true);
            }
            break;
        }
        if (mouse->button() == Qt::LeftButton && !moved) {
            const QPoint at = mouse->pos();
            const bool result = XScrollZoomer::eventFilter(watched, event);
            PickNearestCurve(at);
            return result;
        }
        break;
    }
    default:
        break;
    }
    return XScrollZoomer::eventFilter(watched, event);
}

XCDTimeSeriesPlot::XCDTimeSeriesPlot(QWidget* parent, XWeatherStationItem* item, const QString& name)
    : XTimeSeriesPlot(parent, item), m_item(item)
{
    setObjectName(name);
    setAutoReplot(false);
    setAutoDelete(true);
    setMinimumHeight(50);
    ZWeatherStation* data = item ? item->StationData() : nullptr;
    chartOptions fallback;
    const chartOptions& o = data ? data->chartOption : fallback;

    setTitle(o.title);
    grid = new QwtPlotGrid;
    ApplyGrid(grid, o);
    grid->attach(this);

    setAxisTitle(QwtPlot::xBottom, AxisText(o.xTitle));
    setAxisTitle(QwtPlot::yLeft, AxisText(o.yTitle));
    auto* dates = new XScaleDraw;
    dates->setLabelAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    setAxisScaleDraw(QwtPlot::xBottom, dates);
    setCanvasBackground(o.backgroundColor);

    setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
    setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
    setAxisScale(QwtPlot::yRight, o.y0, o.y1, o.yStep);

    auto* z = new XCDTimeSeriesZoomer(canvas(), item);
    zoomer = z;
    z->setRubberBandPen(QPen(Qt::red, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    z->setTrackerPen(QPen(Qt::black));
    z->setHScrollBarMode(XScrollZoomer::AsNeeded);
    z->setTrackerMode(QwtPicker::AlwaysOn);
    if (item)
        connect(z, &XScrollZoomer::FeaturePicked, item, [item](QString id) { item->FeaturePicked(id); });
}

XCDTimeSeriesPlot::~XCDTimeSeriesPlot()
{
    delete zoomer;
    zoomer = nullptr;
}

void XCDTimeSeriesPlot::ApplyGrid(QwtPlotGrid* grid, const chartOptions& o)
{
    if (!grid)
        return;
    grid->enableX(o.majorVertical);
    grid->enableXMin(o.minorVertical);
    grid->enableY(o.majorHorizontal);
    grid->enableYMin(o.minorHorizontal);
    grid->setMajorPen(QPen(o.majorColor, 0, Qt::PenStyle(o.majorLineStyle), Qt::SquareCap, Qt::BevelJoin));
    grid->setMinorPen(QPen(o.minorColor, 0, Qt::PenStyle(o.minorLineStyle), Qt::SquareCap, Qt::BevelJoin));
}
