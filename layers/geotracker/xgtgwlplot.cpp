/*
 * Sets up the level chart from the layer's stored options and gives it a zoomer that reports curve
 * picks to the layer item. The constructor corrects the axis title before the options are applied,
 * so the chart shows the unit in use.
 */
#include "layers/geotracker/xgtgwlplot.h"

#include "charts/chartoptions.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/xgtgwlzoomer.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"

#include <QPointer>

XGTGWLPlot::XGTGWLPlot(QWidget* parent, XGTWellItem* item) : XTimeSeriesPlot(parent, item), m_item(item)
{
    chartOptions fallback;
    // A reference, not a copy: the corrected title goes back into the layer's options. Without an
    // item or wells it goes into the local fallback and is lost.
    chartOptions& o = item && item->Wells() ? item->Wells()->LevelChartOptions : fallback;
    o.yTitle = UnitFixedTitle(o.yTitle);
    DressFromOptions(o, QStringLiteral("Helvetica"));
    ShowStoredScales(o);
    // The callback can outlive the item, so it holds a QPointer, which turns null when the item is
    // deleted.
    QPointer<XGTWellItem> owner(item);
    TakeZoomer(new XGTGWLZoomer(canvas()), QwtPicker::AlwaysOn, [owner](const QString& id) {
        if (owner)
            owner->FeaturePicked(id, -1);
    });
}

XGTGWLPlot::~XGTGWLPlot()
{
    // The zoomer goes before the chart it watches.
    delete zoomer;
    zoomer = nullptr;
}

XGTGWLZoomer* XGTGWLPlot::Zoomer() const
{
    return static_cast<XGTGWLZoomer*>(zoomer);
}

// "Level [FT]" becomes "Level [m]" in unit system 2; a title without a bracketed unit is
// unchanged.
QString XGTGWLPlot::UnitFixedTitle(const QString& title)
{
    QString fixed = title;
    if (XGeoTrackerState::Current().UnitSystem() == 2)
        fixed.replace(QStringLiteral("[ft]"), QStringLiteral("[m]"), Qt::CaseInsensitive);
    else
        fixed.replace(QStringLiteral("[m]"), QStringLiteral("[ft]"), Qt::CaseInsensitive);
    return fixed;
}
