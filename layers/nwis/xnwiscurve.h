#pragma once
// A curve of an NWIS viewer: the chart curve of one downloaded series of a
// site, titled with the site number. It shares the series, so a series the
// collection drops meanwhile stays valid for as long as its curve is drawn.
//
// Library quillmere_nwis.

#include "charts/xplotcurve.h"
#include "layers/nwis/nwistimeseries.h"

#include <QSharedPointer>

class XNWISCurve : public XPlotCurve
{
public:
    XNWISCurve(const QString& siteId, const QSharedPointer<NWISTimeSeries>& series);
    ~XNWISCurve() override;

    QSharedPointer<NWISTimeSeries> series;

    // The series a curve of an NWIS viewer shows; null for another curve.
    static NWISTimeSeries* SeriesOf(const XPlotCurve* curve);
};
