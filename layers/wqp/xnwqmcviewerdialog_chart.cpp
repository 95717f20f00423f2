// The sample-result viewer's chart: the curves of the listed sites and of a
// picked site outside the list, the axis scales, the options dialog.
#include "layers/wqp/xnwqmcviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/getsymbolstyle.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/wlaxisscales.h"
#include "charts/xchartcontext.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xscrollzoomer.h"
#include "layers/wqp/nwqmcsite.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "layers/wqp/xnwqmc_plot.h"
#include "layers/wqp/znwqmcdata.h"
#include "tree/xtreestate.h"

#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QComboBox>

#include <cmath>

namespace {
void Modified()
{
    XTreeState::Current().SetDocumentModified();
}

// Thinning of a curve's points at tolerance 2.
void Weed(XPlotCurve* curve)
{
    // The curve takes ownership of the fitter it is given, so it is not deleted here.
    auto* fitter = new XQwtWeedingCurveFitter(1);
    fitter->setTolerance(2);
    curve->setCurveFitter(fitter);
    // Without the Fitted attribute Qwt ignores the fitter, and the curve would be drawn from its
    // full samples.
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
}

// The results of the characteristic in the unit as chart samples, in record
// order.
QVector<QPointF> Samples(const NWQMCTimeSeries& series, const QString& name, const QString& unit)
{
    // Both texts must match exactly. With no match the result is empty, which both callers take as
    // a reason to create no curve.
    QVector<QPointF> samples;
    for (const NWQMCTimeSeriesRecord& r : series.records)
        if (r.unitCode == unit && r.characteristicName == name)
            samples.append(QPointF(r.seconds, r.value));
    return samples;
}

// A new curve's symbol size: 2 to the power of the setting, plus 4.
int NewSymbolSize(int symbolSizeIndex)
{
    // Index 0 gives 1 + 4 = 5 pixels and index 3 gives 8 + 4 = 12.
    return int(std::pow(2.0, symbolSizeIndex)) + 4;
}
} // namespace

XPlotCurve* XNWQMCViewerDialog::AddSiteCurve(QString siteId)
{
    Modified();
    if (!siteData || !plot)
        return nullptr;
    const QSharedPointer<NWQMCTimeSeries> series = siteData->resultCache.value(siteId);
    const NWQMCSite* site = Site(siteId);
    // The drawn flag keeps a site to one listed curve: it is set once the curve is in the list and
    // cleared by RemoveSiteCurves, so a repeated call returns null instead of stacking a second
    // curve.
    if (!series || !site || !siteData->IsSiteTypeShown(*site) || series->drawn)
        return nullptr;
    const QVector<QPointF> samples = Samples(*series, cbProperty->currentText(), cbUnit->currentText());
    if (samples.isEmpty())
        return nullptr;
    const int size = NewSymbolSize(siteData->viewerChartOptions.symbolSize);
    // The curve is built with its series so that XNWQMCCurve::SeriesOf can lead back to it when
    // the curve is removed and the drawn flag has to be cleared.
    auto* curve = new XNWQMCCurve(siteId, series);
    curve->setPen(QPen(QBrush(site->color), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    curve->setSamples(samples);
    curve->attach(plot);
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setSymbol(new QwtSymbol(GetSymbolStyle(site->symbol), QBrush(site->secondColor),
                                   QPen(site->color, 1, Qt::SolidLine), QSize(size, size)));
    Weed(curve);
    curves.append(curve);
    series->drawn = true;
    return curve;
}

// Sites without cached results or matching samples are passed over by AddSiteCurve itself. The
// replot is left until after the loop, so many sites cost one redraw.
void XNWQMCViewerDialog::AddSelectedSiteCurves(bool replot)
{
    if (!siteData)
        return;
    // QMap: in site-id order.
    for (auto it = siteData->sites.cbegin(); it != siteData->sites.cend(); ++it)
        if (it->selected && it->chartOn != 0)
            AddSiteCurve(it.key());
    if (replot && plot)
        plot->replot();
}

// Holds one picked curve at a time: while pickedCurve is set the call does nothing, so the old one
// must go through RemoveSiteCurves first. A selected site is refused because its curve belongs to
// the list and is made by AddSiteCurve.
void XNWQMCViewerDialog::AddPickedSiteCurve(QString siteId)
{
    if (pickedCurve || !siteData || !plot)
        return;
    const NWQMCSite* site = Site(siteId);
    const QSharedPointer<NWQMCTimeSeries> series = siteData->resultCache.value(siteId);
    if (!site || site->selected || !series)
        return;
    Modified();
    const QVector<QPointF> samples = Samples(*series, cbProperty->currentText(), cbUnit->currentText());
    if (samples.isEmpty())
        return;
    // The value range starts from the first sample, which is why the empty case has to return
    // before this point.
    double low = samples.first().y(), high = low;
    for (const QPointF& p : samples) {
        low = qMin(low, p.y());
        high = qMax(high, p.y());
    }
    const int size = NewSymbolSize(siteData->viewerChartOptions.symbolSize);
    auto* curve = new XPlotCurve(siteId);
    curve->pickable = false;
    curve->setPen(QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    curve->setSamples(samples);
    curve->attach(plot);
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setSymbol(new QwtSymbol(QwtSymbol::Rect, QBrush(Qt::white), QPen(Qt::black, 1), QSize(size, size)));
    Weed(curve);
    pickedCurve = curve;
    const QwtScaleDiv& left = plot->axisScaleDiv(QwtPlot::yLeft);
    // The axes stay as they are if other curves are listed and the new values overlap the visible
    // range, even in part. On an axis from 0 to 10, values from 8 to 15 keep the scale, while
    // values from 12 to 15 lead to a rescale. With no listed curve the axes are fitted in every
    // case.
    if (!curves.isEmpty() && low <= left.upperBound() && high >= left.lowerBound())
        return;
    RescaleAxes();
    plot->replot();
    ResetZoomBase();
    if (plot->zoomer)
        plot->zoomer->updateScrollBars();
    RefreshChart();
}

// The listed curve is looked for first, then the picked one, so repeated calls by RemoveSiteCurves
// reach both.
XPlotCurve* XNWQMCViewerDialog::FindSiteCurve(QString siteId) const
{
    if (XPlotCurve* listed = FindListedCurve(siteId))
        return listed;
    return pickedCurve && pickedCurve->titleText == siteId ? pickedCurve : nullptr;
}

void XNWQMCViewerDialog::RemoveSiteCurves(QString siteId)
{
    // The loop ends because each pass takes the found curve out of the list or clears pickedCurve.
    // That happens before the deletion, so neither is left with a dangling pointer.
    while (XPlotCurve* curve = FindSiteCurve(siteId)) {
        // Read while the curve still exists. Clearing the flag lets AddSiteCurve draw the site
        // again; a curve without a series, such as the picked one, has no flag to clear.
        if (NWQMCTimeSeries* series = XNWQMCCurve::SeriesOf(curve))
            series->drawn = false;
        curves.removeAll(curve);
        if (curve == pickedCurve)
            pickedCurve = nullptr;
        if (plot)
            plot->DeleteCurve(curve);
        else
            delete curve;
    }
}

void XNWQMCViewerDialog::RemoveCurves(QStringList siteIds)
{
    for (const QString& id : siteIds)
        RemoveSiteCurves(id);
}

// The zoomer's selection is cleared before the new curve is selected. A site without a curve still
// gives true; false means there is no plot.
bool XNWQMCViewerDialog::BringCurveToFront(QString siteId)
{
    Modified();
    if (!plot)
        return false;
    if (plot->zoomer)
        plot->zoomer->SelectCurve(nullptr);
    if (XPlotCurve* curve = FindSiteCurve(siteId))
        plot->SelectCurve(curve);
    return true;
}

// Only sets the scales: callers replot afterwards and then reset the zoom base.
void XNWQMCViewerDialog::RescaleAxes()
{
    Modified();
    if (!siteData || !plot)
        return;
    double startMs = 0, endMs = 0;
    // The period comes in milliseconds, while the samples and the time axis are in seconds, hence
    // the division by 1000 below.
    XChartContext::Current().CurrentTimePeriod(&startMs, &endMs);
    chartOptions& o = siteData->viewerChartOptions;
    const WLAxisScales::Axes a =
        WLAxisScales::LevelAxes(o, startMs / 1000.0, endMs / 1000.0, DataExtent(0), DataExtent(1));
    // The step is given in days and the axis needs seconds: 30 days become 2,592,000.
    plot->setAxisScale(QwtPlot::xBottom, a.xMin, a.xMax, a.xStepDays * 86400.0);
    plot->setAxisScale(QwtPlot::yLeft, a.yMin, a.yMax, a.yStep);
}

void XNWQMCViewerDialog::ResetZoomBase()
{
    if (!plot)
        return;
    // Scales set by setAxisScale take effect in the replot, so it has to come before the zoom base
    // is taken; otherwise the base could keep the previous range.
    plot->replot();
    if (plot->zoomer)
        plot->zoomer->setZoomBase(true);
}

void XNWQMCViewerDialog::RescaleAndReset()
{
    RescaleAxes();
    ResetZoomBase();
}

void XNWQMCViewerDialog::RefreshChart()
{
    if (!plot)
        return;
    RescaleAxes();
    plot->replot();
    ResetZoomBase();
    if (plot->zoomer)
        plot->zoomer->updateScrollBars();
    plot->replot();
}

void XNWQMCViewerDialog::Options_Clicked()
{
    if (!siteData || !plot)
        return;
    chartOptions& o = siteData->viewerChartOptions;
    // A false result ends the call before the document is marked modified or any curve is touched.
    if (!HydrographOptionDialog::EditViewerOptions(this, plot, &o))
        return;
    Modified();
    // Resized symbols take 2n + 5 pixels (new curves keep 2^n + 4).
    const int size = WLAxisScales::OptionsSymbolSize(o.symbolSize);
    // Goes over the listed curves only, so the picked curve keeps the symbol size it was created
    // with.
    for (XPlotCurve* curve : qAsConst(curves))
        if (curve && curve->symbol() && XNWQMCCurve::SeriesOf(curve))
            XTimeSeriesPlot::ReplaceCurveSymbol(curve, nullptr, nullptr, &size);
    RescaleAxes();
    plot->replot();
    ResetZoomBase();
    if (plot->zoomer)
        plot->zoomer->updateScrollBars();
    plot->replot();
    PopulateData(currentSiteId, true);
}
