/*
 * Picks the chart options a flow chart is drawn with and keeps the unit in their y title in step
 * with the user's unit system. The title is rewritten in the collection's own options before the
 * base plot receives them, so the change outlasts the chart.
 */
#include "layers/surfacewater/xflowplot.h"

#include "charts/chartoptions.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/zswstationdata.h"

XFlowZoomer::XFlowZoomer(QWidget* canvas, int type) : XSWStationZoomer(canvas), flowType(type) {}

XFlowZoomer::~XFlowZoomer() = default;

chartOptions& XFlowPlot::Options(XSWStationItem* item, int flowType)
{
    // One object shared by all calls without a collection: what one caller writes into it, the
    // next one reads.
    static chartOptions fallback;
    ZSWStationData* data = item ? item->StationData() : nullptr;
    if (!data)
        return fallback;
    return flowType == 1 ? data->streamFlowChartOptions : data->effluentChartOptions;
}

QString XFlowPlot::TitleForUnitSystem(QString title, int flowType, int unitSystem)
{
    const QString own = flowType == 1 ? QStringLiteral("[cfs]") : QStringLiteral("[MGD]");
    // A title without the bracketed unit stays as it is. For flow type 1, "Flow [CFS]" becomes
    // "Flow [m^3/sec]" outside system 1.
    if (unitSystem == 1)
        title.replace(QStringLiteral("[m^3/sec]"), own, Qt::CaseInsensitive);
    else
        title.replace(own, QStringLiteral("[m^3/sec]"), Qt::CaseInsensitive);
    return title;
}

namespace {
chartOptions& RetitledOptions(XSWStationItem* item, int flowType)
{
    chartOptions& o = XFlowPlot::Options(item, flowType);
    o.yTitle = XFlowPlot::TitleForUnitSystem(o.yTitle, flowType, XSiteLookupState::Current().unitSystem);
    return o;
}
} // namespace

XFlowPlot::XFlowPlot(QWidget* parent, XSWStationItem* item, int flowType)
    : XSWStationPlot(parent, item, RetitledOptions(item, flowType),
                     [flowType](QWidget* canvas) { return new XFlowZoomer(canvas, flowType); })
{
}

XFlowPlot::~XFlowPlot() = default;
