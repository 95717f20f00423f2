#pragma once
// The chart of the Portal's sample-result viewer (XNWQMC_Plot), its zoomer
// (XNWQMC_Zoomer) and its curves (XNWQMCCurve). The chart takes its look
// from the collection's viewer chart options, with the value-axis title's
// "[ft]" or "[m]" rewritten for the user's unit system and kept in the
// options, and shows the stored axis ranges. The zoomer turns a click (a
// press and release without a drag) into a pick of the nearest pickable
// curve's site, reported to the owning item, and a right-button release into
// the viewer's own rescale.
//
// Library quillmere_wqp. Errors: nothing throws.

#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "layers/wqp/nwqmctimeseries.h"

#include <QSharedPointer>

class XNWQMCSiteItem;

// A listed site's curve: it shares the site's cached results, so results
// the collection drops meanwhile stay valid for as long as the curve is drawn.
class XNWQMCCurve : public XPlotCurve
{
public:
    XNWQMCCurve(const QString& siteId, const QSharedPointer<NWQMCTimeSeries>& series);
    ~XNWQMCCurve() override;

    QSharedPointer<NWQMCTimeSeries> series;

    // The results a curve of this viewer shows; null for another curve (the
    // picked site's among them).
    static NWQMCTimeSeries* SeriesOf(const XPlotCurve* curve);
};

class XNWQMC_Zoomer : public XScrollZoomer
{
    Q_OBJECT
public:
    explicit XNWQMC_Zoomer(QWidget* canvas);
    ~XNWQMC_Zoomer() override;

    bool eventFilter(QObject* object, QEvent* event) override;

protected:
    void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers) override;
    // The viewer's rescale, made the zoom base.
    void RightButtonReleased() override;
};

class XNWQMC_Plot : public XTimeSeriesPlot
{
    Q_OBJECT
public:
    XNWQMC_Plot(QWidget* parent, XNWQMCSiteItem* item);
    ~XNWQMC_Plot() override;

    XNWQMCSiteItem* siteItem = nullptr;

    // The value-axis title for the unit system (2 metric): "[ft]" becomes
    // "[m]" or the other way round.
    static QString TitleForUnits(const QString& title, int unitSystem);
};
