#include "layers/surfacewater/xswstationplot.h"

#include "charts/chartoptions.h"
#include "charts/xscaledraw.h"
#include "layers/surfacewater/xswstationitem.h"

#include <qwt_plot_grid.h>

#include <QPen>

XSWStationZoomer::XSWStationZoomer(QWidget* canvas) : XScrollZoomer(canvas) {}

XSWStationZoomer::~XSWStationZoomer() = default;

void XSWStationZoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers)
{
    PickNearestCurve(position);
}

void XSWStationZoomer::RightButtonReleased()
{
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
    setAutoReplot(false);
    setAutoDelete(true);
    setMinimumHeight(50);
    grid = new QwtPlotGrid;
    grid->attach(this);
    ApplyOptions(o, QStringLiteral("Helvetica"));
    auto* dates = new XScaleDraw;
    dates->setLabelAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    setAxisScaleDraw(QwtPlot::xBottom, dates);
    XSWStationZoomer* z = makeZoomer(canvas());
    zoomer = z;
    z->setRubberBandPen(QPen(Qt::red, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    z->setTrackerPen(QPen(Qt::black));
    z->setHScrollBarMode(XScrollZoomer::AsNeeded);
    z->setTrackerMode(QwtPicker::ActiveOnly);
    if (item)
        connect(z, &XScrollZoomer::FeaturePicked, item, [item](QString id) { item->FeaturePicked(id); });
}

XSWStationPlot::~XSWStationPlot()
{
    delete zoomer;
    zoomer = nullptr;
}

void XSWStationPlot::ApplyOptions(const chartOptions& o, const QString& font)
{
    setTitle(o.title);
    grid->enableX(o.majorVertical);
    grid->enableXMin(o.minorVertical);
    grid->enableY(o.majorHorizontal);
    grid->enableYMin(o.minorHorizontal);
    grid->setMajorPen(QPen(o.majorColor, 0, Qt::PenStyle(o.majorLineStyle), Qt::SquareCap, Qt::BevelJoin));
    grid->setMinorPen(QPen(o.minorColor, 0, Qt::PenStyle(o.minorLineStyle), Qt::SquareCap, Qt::BevelJoin));
    const auto text = [&](const QString& title) {
        QwtText t(title);
        t.setFont(QFont(font, 8));
        return t;
    };
    setAxisTitle(QwtPlot::xBottom, text(o.xTitle));
    setAxisTitle(QwtPlot::yLeft, text(o.yTitle));
    setCanvasBackground(o.backgroundColor);
}
