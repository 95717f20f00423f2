#pragma once
// The plain side of the NWIS chart benchmarks: bare QwtPlotCurves of a
// collection's series drawn and zoomed as the viewers' charts are
// (qmxbenchcharts.h).

#include "qmxbenchcharts.h"
#include "data/xutility.h"
#include "layers/nwis/znwisdata.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <QImage>
#include <QPainter>

namespace nwisbench {

using qmxbench::Draw;
using qmxbench::ZoomChart;

// Every series of the collection as a bare curve on a bare plot, drawn and
// zoomed as ZoomChart does; the number of curves made.
inline int DrawBareCurves(const ZNWISData& data, int zooms, QImage* image)
{
    QList<QVector<QPointF>> series;
    for (const QSharedPointer<NWISTimeSeries>& s : qAsConst(data.Series)) {
        QVector<QPointF> points;
        points.reserve(s->Records.size());
        for (const NWISTimeSeriesRecord& r : s->Records)
            points << QPointF(XUtility::DateTimeToSeconds(r.DateTime), r.Value);
        series << points;
    }
    return qmxbench::DrawBareCurves(series, zooms, image);
}

} // namespace nwisbench
