/*
 * Draws NWIS series as curves on the viewer's plot. Curves come in two groups: those made by
 * AddCurves, listed in the viewer's curves and guarded by the Plotted flag of their series, and
 * one black daily and one black manual curve for the picked site, held in two slots of the viewer
 * and leaving that flag alone. Both groups get their points from Samples, and removing a curve by
 * site clears the flag so that its series can be drawn again. Curves, zoomer and collection are
 * the viewer's, and a change to any of them goes along with marking the document as modified.
 */
#include "layers/nwis/xnwisseriescurves.h"

#include "charts/chartoptions.h"
#include "charts/getsymbolstyle.h"
#include "charts/wlaxisscales.h"
#include "charts/xchartcontext.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "data/xruntimelogsink.h"
#include "data/xutility.h"
#include "layers/nwis/nwisseriesmodel.h"
#include "layers/nwis/nwissite.h"
#include "layers/nwis/xnwiscurve.h"
#include "layers/nwis/xnwisviewer.h"
#include "layers/nwis/znwisdata.h"
#include "tree/xtreestate.h"

#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QComboBox>
#include <QDateTime>

#include <cmath>

namespace {
void Modified()
{
    XTreeState::Current().SetDocumentModified();
}

// Thinning of a curve's points at tolerance 2.
void Weed(XPlotCurve* curve)
{
    // The curve takes ownership of the fitter, hence a new one for each curve. The fitter has no
    // effect until the Fitted attribute is on.
    auto* fitter = new XQwtWeedingCurveFitter(1);
    fitter->setTolerance(2);
    curve->setCurveFitter(fitter);
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
}

// The curve that receives the symbol owns and deletes it, so one symbol must not be set on two
// curves.
QwtSymbol* NewSymbol(QwtSymbol::Style style, const QColor& outline, const QColor& fill, int size)
{
    return new QwtSymbol(style, QBrush(fill), QPen(outline, 1, Qt::SolidLine), QSize(size, size));
}
} // namespace

// The viewer is borrowed, not owned, and must outlive this object. Its plot and collection are
// read anew by the operations, which is why they test both for null.
XNWISSeriesCurves::XNWISSeriesCurves(XNWISViewer* viewer, NWISDisplayUnits::Quantity quantity)
    : m_viewer(viewer), m_quantity(quantity)
{
}

// The flag is a member, so what For notes in it lasts from one call to the next.
double XNWISSeriesCurves::Factor()
{
    return NWISDisplayUnits::For(m_quantity, &m_toldMissingFactor).factor;
}

// Leading zeros drop out: "00003" gives 3 and "00011" gives 11, so codes rank by number and not as
// text.
int XNWISSeriesCurves::CodeNumber(const QString& code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QVector<QPointF> XNWISSeriesCurves::Samples(const NWISTimeSeries& series, double factor)
{
    QVector<QPointF> samples;
    samples.reserve(series.Records.size());
    int unreadable = 0;
    for (const NWISTimeSeriesRecord& record : series.Records) {
        // Tested before the no-data value because NaN equals nothing, not even itself, and would
        // slip through the comparison below into the curve.
        if (!std::isfinite(record.Value)) {
            ++unreadable;
            continue;
        }
        // Compares the raw value, before the factor is applied. A no-data value of -999 with a
        // factor of 0.5 would become -499.5 and no longer match.
        if (record.Value == series.NoDataValue)
            continue;
        samples.append(QPointF(XUtility::DateTimeToSeconds(record.DateTime), record.Value * factor));
    }
    if (unreadable > 0)
        XRunTimeLogSink::Write(QStringLiteral("NWIS site %1: %2 values of statistic %3 are no numbers and are not drawn.")
                                   .arg(series.SiteID)
                                   .arg(unreadable)
                                   .arg(series.StatisticCode));
    return samples;
}

// Draws the series of the site that are not plotted yet and returns the daily curve that got the
// site's symbol. Null therefore does not mean that nothing was drawn: the new curves may be manual
// ones, or daily ones whose code is 0.
XPlotCurve* XNWISSeriesCurves::AddCurves(const QString& siteId)
{
    Modified();
    ZNWISData* data = m_viewer->collection;
    XTimeSeriesPlot* plot = m_viewer->plot;
    if (!data || !plot)
        return nullptr;
    // Without loaded series the viewer is asked for them and this call draws nothing.
    if (!data->Series.contains(siteId)) {
        m_viewer->RequestSiteData(siteId);
        return nullptr;
    }
    const double factor = Factor();
    const NWISSite site = data->Sites.value(siteId);
    const bool flow = m_quantity == NWISDisplayUnits::Flow;
    const QColor lineColor = flow ? site.FlowLineColor : site.GWLLineColor;
    const QColor symbolColor = flow ? site.FlowSymbolColor : site.GWLSymbolColor;
    const int symbolIndex = flow ? site.FlowSymbol : site.GWLSymbol;
    // The size grows by powers of two over a base of 4: options 0, 1, 2 and 3 give 5, 6, 8 and 12.
    const int symbolSize = int(std::pow(2.0, data->ChartOptions.symbolSize)) + 4;

    const QList<QSharedPointer<NWISTimeSeries>> series = data->Series.values(siteId);
    XPlotCurve* symbolCurve = nullptr;
    int best = 0;
    for (const QSharedPointer<NWISTimeSeries>& s : qAsConst(series)) {
        if (!s || s->Plotted)
            continue;
        // Set before the samples are looked at, so a series with nothing to draw is not converted,
        // or logged, again on the next call.
        s->Plotted = true;
        QVector<QPointF> samples = Samples(*s, factor);
        if (samples.isEmpty())
            continue;
        auto* curve = new XNWISCurve(siteId, s);
        const bool manual = s->Kind != NWISTimeSeries::DailyValues;
        curve->setPen(QPen(QBrush(lineColor), 1, manual ? Qt::DotLine : Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const int count = samples.size();
        curve->setSamples(samples);
        curve->attach(plot);
        curve->setStyle(QwtPlotCurve::Lines);
        if (manual)
            curve->setSymbol(NewSymbol(QwtSymbol::Rect, symbolColor, symbolColor, 4));
        // Level curves are thinned whatever their length, flow curves only from 11 points on, so a
        // short flow series keeps each of its points.
        if (!flow || count > 10)
            Weed(curve);
        m_viewer->curves.append(curve);
        const int code = CodeNumber(s->StatisticCode);
        // Only the daily series with the highest statistic code carries the site's symbol. With
        // codes 00001 and 00003 both curves are drawn and the second gets it. Since best starts at
        // 0, a code that reads as 0 does not qualify.
        if (!manual && code > best) {
            best = code;
            symbolCurve = curve;
        }
    }
    if (symbolCurve)
        symbolCurve->setSymbol(NewSymbol(GetSymbolStyle(symbolIndex), lineColor, symbolColor, symbolSize));
    return symbolCurve;
}

// Can be called repeatedly: AddCurves passes over series already plotted, so only missing curves
// are added. A site has to be selected, switched on for this quantity and visible.
void XNWISSeriesCurves::PlotShownSites(bool replot)
{
    ZNWISData* data = m_viewer->collection;
    if (!data)
        return;
    const bool flow = m_quantity == NWISDisplayUnits::Flow;
    // QMap: in site-number order.
    for (auto it = data->Sites.cbegin(); it != data->Sites.cend(); ++it) {
        const NWISSite& site = it.value();
        if (site.Selected && (flow ? site.FlowOn : site.GWLOn) && site.Visible)
            AddCurves(it.key());
    }
    if (replot && m_viewer->plot)
        m_viewer->plot->replot();
}

void XNWISSeriesCurves::PlotPickedSiteCurve(const QString& siteId)
{
    PlotPickedCurve(siteId, NWISTimeSeries::DailyValues);
}

void XNWISSeriesCurves::PlotPickedManualCurve(const QString& siteId)
{
    PlotPickedCurve(siteId, NWISTimeSeries::ManualValues);
}

void XNWISSeriesCurves::PlotPickedCurve(const QString& siteId, int kind)
{
    ZNWISData* data = m_viewer->collection;
    XTimeSeriesPlot* plot = m_viewer->plot;
    // A reference to the viewer's own slot, so the assignment further down fills it. A slot in use
    // ends the call, which means the earlier picked curve has to be removed before another can be
    // drawn.
    XPlotCurve*& picked = kind == NWISTimeSeries::DailyValues ? m_viewer->pickedDailyCurve : m_viewer->pickedManualCurve;
    if (!data || !plot || picked)
        return;
    // A selected site is left to AddCurves and gets no black curve on top.
    const auto site = data->Sites.constFind(siteId);
    if (site != data->Sites.cend() && site->Selected)
        return;
    const double factor = Factor();
    Modified();
    QSharedPointer<NWISTimeSeries> chosen;
    int best = 0;
    const QList<QSharedPointer<NWISTimeSeries>> series = data->Series.values(siteId);
    for (const QSharedPointer<NWISTimeSeries>& s : series) {
        if (!s || s->Kind != kind || s->Records.isEmpty())
            continue;
        const int code = CodeNumber(s->StatisticCode);
        // The highest code wins, and a series whose code reads as 0 is never chosen.
        if (code > best) {
            best = code;
            chosen = s;
        }
    }
    if (!chosen)
        return;
    QVector<QPointF> samples = Samples(*chosen, factor);
    if (samples.isEmpty())
        return;
    // The value range of the new curve, in display units like the axis, decides below whether the
    // axis has to change.
    double low = samples.first().y(), high = low;
    for (const QPointF& p : qAsConst(samples)) {
        low = qMin(low, p.y());
        high = qMax(high, p.y());
    }
    auto* curve = new XNWISCurve(siteId, chosen);
    const bool manual = kind != NWISTimeSeries::DailyValues;
    curve->setPen(QPen(QBrush(Qt::black), 2, manual ? Qt::DotLine : Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (manual)
        curve->setSymbol(NewSymbol(QwtSymbol::Rect, Qt::black, Qt::black, 4));
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setSamples(samples);
    curve->attach(plot);
    Weed(curve);
    picked = curve;

    // The axis bounds in the order the axis holds them (a depth axis runs
    // from its high to its low end).
    const QwtScaleDiv& left = plot->axisScaleDiv(QwtPlot::yLeft);
    const double lower = left.lowerBound();
    const double upper = left.upperBound();
    // The axis is kept when the curve overlaps it. On an axis from 0 to 100, values from 120 to
    // 150 force a rescale because 120 > 100, while values from 90 to 150 do not. With no other
    // curves the axis is always set anew.
    if (m_viewer->curves.isEmpty() || low > upper || high < lower) {
        Rescale();
        plot->replot();
        if (plot->zoomer) {
            plot->zoomer->setZoomBase(true);
            plot->zoomer->updateScrollBars();
        }
        RescaleAndReplot();
    }
}

// Searches the listed curves first and falls back to the picked daily curve, which is not in that
// list. Here best starts at -1, so a curve whose code reads as 0 is found too, unlike in
// AddCurves, where it gets no symbol.
XPlotCurve* XNWISSeriesCurves::FindSiteCurve(const QString& siteId, bool includeManual) const
{
    XPlotCurve* found = nullptr;
    int best = -1;
    for (XPlotCurve* curve : qAsConst(m_viewer->curves)) {
        const NWISTimeSeries* series = XNWISCurve::SeriesOf(curve);
        if (!series || curve->titleText != siteId)
            continue;
        if (!includeManual && series->Kind == NWISTimeSeries::ManualValues)
            continue;
        const int code = CodeNumber(series->StatisticCode);
        if (code > best) {
            best = code;
            found = curve;
        }
    }
    if (found)
        return found;
    XPlotCurve* picked = m_viewer->pickedDailyCurve;
    return picked && picked->titleText == siteId ? picked : nullptr;
}

XPlotCurve* XNWISSeriesCurves::FindManualCurve(const QString& siteId) const
{
    XPlotCurve* found = nullptr;
    int best = -1;
    for (XPlotCurve* curve : qAsConst(m_viewer->curves)) {
        const NWISTimeSeries* series = XNWISCurve::SeriesOf(curve);
        if (!series || curve->titleText != siteId || series->Kind != NWISTimeSeries::ManualValues)
            continue;
        const int code = CodeNumber(series->StatisticCode);
        if (code > best) {
            best = code;
            found = curve;
        }
    }
    return found;
}

// Removes one curve per round until FindSiteCurve finds none, which through its fallback takes in
// the picked daily curve. The loop ends only because each curve leaves the list, or its slot,
// before the next search.
void XNWISSeriesCurves::RemoveCurves(const QString& siteId)
{
    Modified();
    XTimeSeriesPlot* plot = m_viewer->plot;
    XScrollZoomer* zoomer = plot ? plot->zoomer : nullptr;
    while (XPlotCurve* curve = FindSiteCurve(siteId, true)) {
        if (zoomer && zoomer->selectedCurve == curve)
            zoomer->selectedCurve = nullptr;
        curve->RemoveAllMarkers();
        curve->RemoveHighlightMarker(false);
        curve->detach();
        m_viewer->curves.removeAll(curve);
        // Lets AddCurves draw the series again; a flag left set would keep it off the chart.
        if (NWISTimeSeries* series = XNWISCurve::SeriesOf(curve))
            series->Plotted = false;
        if (curve == m_viewer->pickedDailyCurve)
            m_viewer->pickedDailyCurve = nullptr;
        // The zoomer holds plain pointers to the curves, so both selections must let go of this
        // one before it is deleted.
        if (zoomer) {
            if (zoomer->selectedCurve == curve)
                zoomer->selectedCurve = nullptr;
            if (zoomer->selectedSecondaryCurve == curve)
                zoomer->selectedSecondaryCurve = nullptr;
        }
        delete curve;
    }
}

void XNWISSeriesCurves::RemoveCurvesOfSites(const QStringList& siteIds)
{
    for (const QString& id : siteIds)
        RemoveCurves(id);
}

bool XNWISSeriesCurves::BringCurvesToFront(const QString& siteId)
{
    XTimeSeriesPlot* plot = m_viewer->plot;
    if (!plot)
        return false;
    Modified();
    XPlotCurve* manual = FindManualCurve(siteId);
    if (manual) {
        // Attaching again places the curve behind the others of equal z in the plot's item list,
        // and so it is painted last, on top. The daily curve follows and ends up above the manual
        // one.
        manual->detach();
        manual->attach(plot);
    }
    if (plot->zoomer)
        plot->zoomer->SelectSecondaryCurve(manual);
    XPlotCurve* daily = FindSiteCurve(siteId, false);
    // Both are null when the site has no curve at all; the zoomer's main selection then stays as
    // it was.
    if (daily != manual) {
        if (daily) {
            daily->detach();
            daily->attach(plot);
        }
        if (plot->zoomer && (daily || manual))
            plot->zoomer->SelectCurve(daily);
    }
    return true;
}

void XNWISSeriesCurves::Replot()
{
    XTimeSeriesPlot* plot = m_viewer->plot;
    if (!plot)
        return;
    plot->replot();
    if (plot->zoomer)
        plot->zoomer->setZoomBase(true);
}

// The order matters: the new scales must be applied by a replot before the zoomer takes them as
// its base, which also drops the zoom steps made so far.
void XNWISSeriesCurves::RescaleAndReplot()
{
    XTimeSeriesPlot* plot = m_viewer->plot;
    Rescale();
    if (!plot)
        return;
    plot->replot();
    if (plot->zoomer) {
        plot->zoomer->setZoomBase(true);
        plot->zoomer->updateScrollBars();
    }
    plot->replot();
}

void XNWISSeriesCurves::RescaleAndRefresh()
{
    Rescale();
    Replot();
}

void XNWISSeriesCurves::Rescale()
{
    Modified();
    ZNWISData* data = m_viewer->collection;
    if (!data)
        return;
    chartOptions& o = data->ChartOptions;
    // Extent 1 covers all data and extent 0 the current period; LevelAxes receives both. A left
    // and right of 0 count as no data in the choice below.
    const QRectF all = m_viewer->GetDataExtent(1);
    double startMs = 0, endMs = 0;
    double start = 0, end = 0;
    if (XChartContext::Current().CurrentTimePeriod(&startMs, &endMs)) {
        // The period comes in milliseconds while the samples are in seconds: 86400000 becomes
        // 86400, one day.
        start = startMs / 1000.0;
        end = endMs / 1000.0;
    } else if (all.left() != 0 || all.right() != 0) {
        // No period is current: the data's own time range stands in for it.
        start = all.left();
        end = all.right();
    } else {
        // Neither a period nor data: the last year up to today.
        const double today = XUtility::DateTimeToSeconds(QDateTime::currentDateTime());
        start = today - 31536000.0;
        end = today;
    }
    const QRectF period = m_viewer->GetDataExtent(0);
    const bool downward = m_quantity == NWISDisplayUnits::Level && m_viewer->cbProperty &&
                          m_viewer->cbProperty->currentData().toString() == QLatin1String("72019");
    const WLAxisScales::Axes a = WLAxisScales::LevelAxes(o, start, end, period, all, downward);
    if (XTimeSeriesPlot* plot = m_viewer->plot) {
        // The step is given in days and the axis runs in seconds, so a step of 30 days becomes
        // 2592000.
        plot->setAxisScale(QwtPlot::xBottom, a.xMin, a.xMax, a.xStepDays * 86400.0);
        plot->setAxisScale(QwtPlot::yLeft, a.yMin, a.yMax, a.yStep);
    }
}
