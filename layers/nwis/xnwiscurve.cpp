/*
 * Ties a chart curve to its series: dataRecord is a plain pointer, valid because the shared
 * pointer beside it lives on.
 */
#include "layers/nwis/xnwiscurve.h"

XNWISCurve::XNWISCurve(const QString& siteId, const QSharedPointer<NWISTimeSeries>& shown)
    : XPlotCurve(siteId), series(shown)
{
    dataRecord = series.data();
}

XNWISCurve::~XNWISCurve() = default;

NWISTimeSeries* XNWISCurve::SeriesOf(const XPlotCurve* curve)
{
    const auto* c = dynamic_cast<const XNWISCurve*>(curve);
    return c ? c->series.data() : nullptr;
}
