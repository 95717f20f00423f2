// The climate viewer's curves and axis scaling.

#include "layers/climate/xcdtimeseriesviewerdialog.h"

#include "charts/getsymbolstyle.h"
#include "charts/xplotcurve.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xscrollzoomer.h"
#include "data/xutility.h"
#include "layers/climate/xcdtimeseriesplot.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/zweatherstation.h"
#include "service/dbcdtimeseriesdata.h"
#include "tree/xtreestate.h"

#include <qwt_scale_div.h>
#include <qwt_series_data.h>
#include <qwt_symbol.h>

#include <QSet>

#include <cmath>

namespace {

QPen CurvePen(const QColor& colour, int width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The points of the records a curve takes: x in seconds, y converted.
template <typename Takes>
QVector<QPointF> CurvePoints(const QList<CDTimeSeriesRecord>& records, const CDViewerScaling::Conversion& c,
                             Takes takes)
{
    QVector<QPointF> points;
    points.reserve(records.size());
    // The test sees the stored value and its quality flag before conversion, so it works in the
    // stored unit whatever unit is shown. The record time is in milliseconds: 1500 becomes x =
    // 1.5.
    for (const CDTimeSeriesRecord& r : records)
        if (takes(r.Value, r.QualityFlag))
            points.append(QPointF(r.ObservationDateTime / 1000.0, c.Apply(r.Value)));
    return points;
}

} // namespace

// Builds a curve on m_chart, which must exist, and hands it the symbol, which the curve then owns;
// a null symbol leaves a plain line. The fitter is new for each curve, but its memo is kept in
// m_weedingMemos under the id, so it outlives the curve and a redrawn station gets the same memo
// back.
XPlotCurve* XCDTimeSeriesViewerDialog::NewCurve(const QString& id, const QVector<QPointF>& points, const QPen& pen,
                                                QwtSymbol* symbol)
{
    auto* curve = new XPlotCurve(id);
    curve->setPen(pen);
    if (symbol)
        curve->setSymbol(symbol);
    curve->setSamples(points);
    curve->setStyle(QwtPlotCurve::Lines);
    curve->attach(m_chart);
    auto* fitter = new XQwtWeedingCurveFitter(1.0);
    fitter->setTolerance(2.0);
    std::shared_ptr<XQwtWeedingCurveFitter::Memo>& memo = m_weedingMemos[id];
    if (!memo)
        memo = std::make_shared<XQwtWeedingCurveFitter::Memo>();
    fitter->setMemo(memo);
    curve->setCurveFitter(fitter);
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    return curve;
}

// Draws a station as a listed curve. Null comes back when the station or its series is missing,
// there is no chart, or no record passes the filter. It does not look for a curve already drawn
// for the id, which is why ReplotCurve removes the old one first.
XPlotCurve* XCDTimeSeriesViewerDialog::PlotStationCurve(QString id)
{
    XTreeState::Current().SetDocumentModified();
    const WeatherStationRecord* station = Station(id);
    QSharedPointer<DBCDTimeSeriesData> series = station ? StationSeries(id) : nullptr;
    if (!series || !m_chart)
        return nullptr;
    const CDViewerScaling::Conversion c = UnitConversion();
    const QVector<QPointF> points = CurvePoints(series->records, c, CDViewerScaling::StationCurveTakes);
    if (points.isEmpty())
        return nullptr;
    // 2^n + 5 when built; the options apply 2n + 5 later.
    const int size = int(std::pow(2.0, Options()->symbolSize) + 5);
    // Made after the last early return, so the new symbol always reaches a curve that takes it
    // over.
    auto* symbol = new QwtSymbol(GetSymbolStyle(station->Symbol), QBrush(station->SymbolColor),
                                 CurvePen(station->LineColor, 1), QSize(size, size));
    XPlotCurve* curve = NewCurve(id, points, CurvePen(station->LineColor, 1), symbol);
    curves.append(curve);
    return curve;
}

// Draws a picked station as focusCurve, outside the curves list. Nothing happens while a focus
// curve stands, or for a selected station, which PlotStationCurve draws. A null series is looked
// up here.
void XCDTimeSeriesViewerDialog::PlotPickedStationCurve(QString id, QSharedPointer<DBCDTimeSeriesData> series)
{
    const WeatherStationRecord* station = Station(id);
    if (!station || focusCurve || station->IsSelected || !m_chart)
        return;
    if (!series)
        series = StationSeries(id);
    if (!series)
        return;
    XTreeState::Current().SetDocumentModified();
    const QVector<QPointF> points =
        CurvePoints(series->records, UnitConversion(), CDViewerScaling::PickedCurveTakes);
    if (points.isEmpty())
        return;
    XPlotCurve* curve = NewCurve(id, points, CurvePen(Qt::black, 2), nullptr);
    curve->pickable = false;
    focusCurve = curve;
    // Rescaled when the new curve cannot be seen well on the present axis.
    const QwtScaleDiv& axis = m_chart->axisScaleDiv(QwtPlot::yLeft);
    // In a Qwt bounding rectangle top is the smallest y and bottom the largest, so bottom minus
    // top is the height in data units.
    const QRectF bounds = curve->boundingRect();
    const double span = bounds.bottom() - bounds.top();
    const double lo = std::min(axis.lowerBound(), axis.upperBound());
    const double hi = std::max(axis.lowerBound(), axis.upperBound());
    // On an axis from 0 to 10, values from 2 to 150 span 148, more than 10 * 10, and force a
    // rescale; so do values wholly above 10 or below 0. Values from 2 to 60 leave the axis alone
    // if there are listed curves.
    if (curves.isEmpty() || span > 10 * (hi - lo) || bounds.top() > hi || bounds.bottom() < lo) {
        RescaleAxes();
        m_chart->replot();
        ResetZoomBase();
    }
}

void XCDTimeSeriesViewerDialog::PlotSelectedStations(bool replot)
{
    ZWeatherStation* data = Data();
    if (!data)
        return;
    for (auto it = data->stations.cbegin(); it != data->stations.cend(); ++it)
        if (it->IsSelected && it->IsShown && it->ShowCurve)
            PlotStationCurve(it.key());
    // Only the stations drawn keep their last weeding.
    QSet<QString> drawn;
    for (const XPlotCurve* curve : qAsConst(curves))
        if (curve)
            drawn.insert(curve->titleText);
    if (focusCurve)
        drawn.insert(focusCurve->titleText);
    // erase returns the iterator after the removed entry, so the loop steps forward itself only
    // when it keeps one.
    for (auto it = m_weedingMemos.begin(); it != m_weedingMemos.end();) {
        if (drawn.contains(it.key()))
            ++it;
        else
            it = m_weedingMemos.erase(it);
    }
    if (replot && m_chart)
        m_chart->replot();
}

// Listed curves are searched before the focus curve; null means the station has neither.
XPlotCurve* XCDTimeSeriesViewerDialog::FindStationCurve(QString title) const
{
    for (XPlotCurve* curve : curves)
        if (curve && curve->titleText == title)
            return curve;
    return focusCurve && focusCurve->titleText == title ? focusCurve : nullptr;
}

bool XCDTimeSeriesViewerDialog::HighlightStationCurve(QString id)
{
    if (!m_chart)
        return false;
    XTreeState::Current().SetDocumentModified();
    if (!m_chart->SelectCurve(FindStationCurve(id)))
        return false;
    m_chart->replot();
    return true;
}

void XCDTimeSeriesViewerDialog::RemoveStationCurve(QString id)
{
    RemoveStationCurves(QStringList{id});
}

void XCDTimeSeriesViewerDialog::RemoveStationCurves(QStringList ids)
{
    DeleteListedCurves(ids);
    XTreeState::Current().SetDocumentModified();
}

void XCDTimeSeriesViewerDialog::ReplotCurve(int StationID)
{
    const QString id = QString::number(StationID);
    const WeatherStationRecord* station = Station(id);
    if (!station || !m_chart)
        return;
    // The old curve goes first in both branches: PlotStationCurve would append a second one, and
    // PlotPickedStationCurve returns early while focusCurve is set.
    if (station->IsSelected) {
        RemoveStationCurve(id);
        PlotStationCurve(id);
        HighlightStationCurve(id);
    } else {
        RemoveFocusCurves();
        m_chart->replot();
        PlotPickedStationCurve(id, nullptr);
    }
    HighlightStationCurve(id);
    m_chart->replot();
}

void XCDTimeSeriesViewerDialog::RescaleAxes()
{
    XTreeState::Current().SetDocumentModified();
    chartOptions& o = *Options();
    QDateTime start, end;
    double p0 = 0, p1 = 0;
    // Without a current period both ends stay 0 and go to the scaling and the options as such.
    if (XClimateState::Current().CurrentTimePeriod(&start, &end)) {
        p0 = XUtility::DateTimeToSeconds(start);
        p1 = XUtility::DateTimeToSeconds(end);
    }
    // Over each curve's own points: the viewer's curves hold arrays.
    CDViewerScaling::Extents extents;
    const auto take = [&](const XPlotCurve* curve) {
        if (!curve)
            return;
        const QwtSeriesData<QPointF>* samples = curve->data();
        if (const auto* array = dynamic_cast<const QwtArraySeriesData<QPointF>*>(samples)) {
            extents.Add(array->samples().constData(), array->samples().size(), p0, p1);
            return;
        }
        for (size_t i = 0; i < samples->size(); ++i) {
            const QPointF p = samples->sample(i);
            extents.Add(&p, 1, p0, p1);
        }
    };
    for (const XPlotCurve* curve : qAsConst(curves))
        take(curve);
    take(focusCurve);
    const CDViewerScaling::Axes axes = CDViewerScaling::RescaleAxes(o, p0, p1, extents);
    // Written before the chart check, so the options follow the period even when there is no chart
    // to scale.
    o.periodStart = p0;
    o.periodEnd = p1;
    if (!m_chart)
        return;
    // Qwt applies these scales at the next replot, which is left to the caller.
    m_chart->setAxisScale(QwtPlot::xBottom, axes.xMin, axes.xMax, axes.xStep);
    m_chart->setAxisScale(QwtPlot::yLeft, axes.yMin, axes.yMax, axes.yStep);
}

// The order matters: the axes get their scales, replot puts them into effect, and then the zoom
// base is reset on what the chart shows.
void XCDTimeSeriesViewerDialog::RefreshPlot()
{
    RescaleAxes();
    if (!m_chart)
        return;
    m_chart->replot();
    ResetZoomBase();
}

