/*
 * Dresses the time series chart with the layer's quality options and gives it a zoomer whose picks
 * are forwarded to the layer item.
 */
#include "layers/geotracker/xgtgwqplot.h"

#include "charts/chartoptions.h"
#include "layers/geotracker/xgtgwqzoomer.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"

#include <QPointer>

XGTGWQPlot::XGTGWQPlot(QWidget* parent, XGTWellItem* item) : XTimeSeriesPlot(parent, item)
{
    setObjectName(QStringLiteral("qwtPlot"));
    chartOptions fallback;
    const chartOptions& o = item && item->Wells() ? item->Wells()->QualityChartOptions : fallback;
    DressFromOptions(o, QStringLiteral("Helvetica"));
    // The guarded pointer turns null when the item is destroyed, so a later pick is dropped.
    QPointer<XGTWellItem> owner(item);
    TakeZoomer(new XGTGWQZoomer(canvas()), QwtPicker::AlwaysOn, [owner](const QString& id) {
        if (owner)
            owner->FeaturePicked(id);
    });
}

XGTGWQPlot::~XGTGWQPlot() = default;

XGTGWQZoomer* XGTGWQPlot::Zoomer() const
{
    return static_cast<XGTGWQZoomer*>(zoomer);
}
