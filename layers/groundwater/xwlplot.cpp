#include "layers/groundwater/xwlplot.h"

#include "charts/chartoptions.h"
#include "charts/xscaledraw.h"
#include "layers/groundwater/xwlviewerdialog.h"
#include "layers/groundwater/xwlzoomer.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"

#include <qwt_plot_grid.h>
#include <qwt_scale_widget.h>

#include <QPen>

namespace {
QString LengthTag()
{
    return XWellsState::Current().unitSystem == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
}

QwtText AxisText(const QString& text)
{
    QwtText t(text);
    t.setFont(QFont(QStringLiteral("Helvetica"), 8));
    return t;
}
} // namespace

XWLPlot::XWLPlot(QWidget* parent, XStationItem* item) : XTimeSeriesPlot(parent, item), m_item(item)
{
    setAutoReplot(false);
    setAutoDelete(true);
    setMinimumHeight(50);
    ZStationData* data = item ? item->StationData() : nullptr;
    chartOptions fallback;
    chartOptions& o = data ? data->waterLevelChartOptions : fallback;
    if (XWellsState::Current().unitSystem == 2)
        o.yTitle.replace(QStringLiteral("[ft]"), QStringLiteral("[m]"));
    else
        o.yTitle.replace(QStringLiteral("[m]"), QStringLiteral("[ft]"));

    setTitle(o.title);
    grid = new QwtPlotGrid;
    ApplyGrid(grid, o);
    grid->attach(this);

    setAxisTitle(QwtPlot::xBottom, AxisText(o.xTitle));
    setAxisTitle(QwtPlot::yLeft, AxisText(o.yTitle));
    enableAxis(QwtPlot::yRight, o.displayWellProfile);
    setAxisTitle(QwtPlot::yRight, AxisText(QStringLiteral("Well Profile %1").arg(LengthTag())));

    auto* dates = new XScaleDraw;
    dates->setLabelAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    setAxisScaleDraw(QwtPlot::xBottom, dates);
    setCanvasBackground(o.backgroundColor);

    setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
    setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
    setAxisScale(QwtPlot::yRight, o.y0, o.y1, o.yStep);

    auto* z = new XWLZoomer(canvas(), item);
    zoomer = z;
    z->setRubberBandPen(QPen(Qt::red, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    z->setTrackerPen(QPen(Qt::black));
    z->setHScrollBarMode(XScrollZoomer::AsNeeded);
    z->setTrackerMode(QwtPicker::AlwaysOn);
    if (item)
        connect(z, &XScrollZoomer::FeaturePicked, item, [item](QString id) { item->FeaturePicked(id); });
}

void XWLPlot::ApplyGrid(QwtPlotGrid* grid, const chartOptions& o)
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

XWLPlot::~XWLPlot()
{
    delete zoomer;
    zoomer = nullptr;
}

void XWLPlot::updateLayout()
{
    auto* viewer = m_item ? qobject_cast<XWLViewerDialog*>(m_item->ViewerWindow(XStationWindows::WaterLevelViewer))
                          : nullptr;
    if (viewer && !viewer->closing && viewer->Chart() == this && !viewer->CurrentWellID().isEmpty())
        viewer->RedrawWellProfile(viewer->CurrentWellID());
    XTimeSeriesPlot::updateLayout();
}
