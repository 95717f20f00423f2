#include "layers/groundwater/xgwproductionplot.h"

#include "charts/chartoptions.h"
#include "charts/xscaledraw.h"
#include "layers/groundwater/xgwproductionviewerdialog.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"

#include <qwt_plot_grid.h>

#include <QMouseEvent>
#include <QPen>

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

namespace {
QwtText AxisText(const QString& text, const QString& font)
{
    QwtText t(text);
    t.setFont(QFont(font, 8));
    return t;
}
} // namespace

XGWProductionPlot::XGWProductionPlot(QWidget* parent, XStationItem* item) : XTimeSeriesPlot(parent, item), m_item(item)
{
    setAutoReplot(false);
    setAutoDelete(true);
    setMinimumHeight(50);
    ZStationData* data = item ? item->StationData() : nullptr;
    chartOptions fallback;
    const chartOptions& o = data ? data->productionChartOptions : fallback;
    setTitle(o.title);
    grid = new QwtPlotGrid;
    XWLPlot::ApplyGrid(grid, o);
    grid->attach(this);
    setAxisTitle(QwtPlot::xBottom, AxisText(o.xTitle, QStringLiteral("Arial")));
    setAxisTitle(QwtPlot::yLeft, AxisText(o.yTitle, QStringLiteral("Arial")));
    enableAxis(QwtPlot::yRight, o.displayWellProfile);
    setAxisTitle(QwtPlot::yRight,
                 AxisText(QStringLiteral("Well Profile %1").arg(XWellViewerParts::LengthTag()), QStringLiteral("Helvetica")));
    auto* dates = new XScaleDraw;
    dates->setLabelAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    setAxisScaleDraw(QwtPlot::xBottom, dates);
    setCanvasBackground(o.backgroundColor);

    auto* z = new XGWProductionZoomer(canvas());
    zoomer = z;
    z->setRubberBandPen(QPen(Qt::red, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    z->setTrackerPen(QPen(Qt::black));
    z->setHScrollBarMode(XScrollZoomer::AsNeeded);
    z->setTrackerMode(QwtPicker::AlwaysOn);
    if (item)
        connect(z, &XScrollZoomer::FeaturePicked, item, [item](QString id) { item->FeaturePicked(id); });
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
