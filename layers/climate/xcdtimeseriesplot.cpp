#include "layers/climate/xcdtimeseriesplot.h"

#include "charts/chartoptions.h"
#include "charts/xscaledraw.h"
#include "layers/climate/xcdtimeseriesviewerdialog.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/zweatherstation.h"

#include <qwt_plot_grid.h>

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

void XCDTimeSeriesZoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers)
{
    PickNearestCurve(position);
}

void XCDTimeSeriesZoomer::RightButtonReleased()
{
    if (auto* viewer = m_item ? qobject_cast<XCDTimeSeriesViewerDialog*>(m_item->Viewer()) : nullptr) {
        viewer->RescaleAxes();
        setZoomBase(true);
    }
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
