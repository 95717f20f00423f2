#include "charts/xplotcurve.h"

#include "charts/xchartcontext.h"
#include "data/xutility.h"
#include "service/dbgwlbytimeperioddata.h"

#include <qwt_plot.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// What a segment outside the search window counts as (squared pixels).
constexpr double kOutsideWindow = 9.1e30;

QString FixedLabel(double y)
{
    return QString::number(y, 'f', 2);
}
} // namespace

XPlotCurve::XPlotCurve(const QString& title) : QwtPlotCurve(title), titleText(title) {}

XPlotCurve::~XPlotCurve() = default;

void XPlotCurve::dataChanged()
{
    m_inTimeOrder = -1;
    QwtPlotCurve::dataChanged();
}

bool XPlotCurve::InTimeOrder() const
{
    if (m_inTimeOrder < 0) {
        m_inTimeOrder = 1;
        const QwtSeriesData<QPointF>* series = data();
        const size_t n = series ? series->size() : 0;
        for (size_t i = 1; i < n && m_inTimeOrder == 1; ++i)
            if (!(series->sample(i).x() >= series->sample(i - 1).x()))
                m_inTimeOrder = 0;
    }
    return m_inTimeOrder == 1;
}

void XPlotCurve::VisibleRange(double left, double right, int* from, int* to) const
{
    if (style() != Lines || brush().style() != Qt::NoBrush || *to - *from < 2 || !InTimeOrder())
        return;
    const QwtSeriesData<QPointF>* series = data();
    // The first sample at or after left, and the first one after right.
    int lo = *from, hi = *to + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (series->sample(size_t(mid)).x() < left)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int first = lo;
    hi = *to + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (series->sample(size_t(mid)).x() <= right)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int start = std::max(*from, first - 1);
    const int end = std::min(*to, lo);
    if (start <= end) {
        *from = start;
        *to = end;
    }
}

void XPlotCurve::drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                            const QRectF& canvasRect, int from, int to) const
{
    if (to < 0)
        to = int(dataSize()) - 1;
    // The canvas may reach beyond the axis's ends; a symbol centred just off
    // it still shows in part.
    double margin = pen().widthF() + 1;
    if (symbol())
        margin += std::max(symbol()->size().width(), symbol()->size().height());
    const double a = xMap.invTransform(canvasRect.left() - margin);
    const double b = xMap.invTransform(canvasRect.right() + margin);
    VisibleRange(std::min(a, b), std::max(a, b), &from, &to);
    QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, from, to);
}

QPointF XPlotCurve::ChartValues(const QPoint& canvasPoint) const
{
    const QwtPlot* chart = plot();
    if (!chart)
        return QPointF(canvasPoint);
    return QPointF(chart->canvasMap(xAxis()).invTransform(canvasPoint.x()),
                   chart->canvasMap(yAxis()).invTransform(canvasPoint.y()));
}

QwtPlotMarker* XPlotCurve::NewMarker(double x, double y, int symbolStyle, int penWidth, const QString& label) const
{
    auto* marker = new QwtPlotMarker();
    marker->setLineStyle(QwtPlotMarker::NoLine);
    marker->setLabelAlignment(Qt::AlignRight | Qt::AlignBottom);
    QPen symbolPen = pen();
    if (penWidth > 0)
        symbolPen.setWidth(penWidth);
    marker->setSymbol(new QwtSymbol(QwtSymbol::Style(symbolStyle), QBrush(), symbolPen, QSize(10, 10)));
    QwtText text(label);
    text.setColor(pen().color());
    marker->setLabel(text);
    marker->setValue(x, y);
    if (QwtPlot* chart = plot())
        marker->attach(chart);
    return marker;
}

void XPlotCurve::AddMarkerAtPoint(int key, const QPoint& canvasPoint)
{
    const QPointF v = ChartValues(canvasPoint);
    RemoveMarker(key);
    valueMarkers.insert(key, NewMarker(v.x(), v.y(), XShapedCross, 3, FixedLabel(v.y())));
}

void XPlotCurve::AddValueMarker(int key, double x, double y, int symbolStyle)
{
    RemoveMarker(key);
    valueMarkers.insert(key, NewMarker(x, y, symbolStyle, 3, FixedLabel(y)));
}

void XPlotCurve::RemoveMarker(int key)
{
    QwtPlotMarker* marker = valueMarkers.take(key);
    if (!marker)
        return;
    marker->detach();
    delete marker;
}

void XPlotCurve::RemoveAllMarkers()
{
    for (QwtPlotMarker* marker : qAsConst(valueMarkers)) {
        marker->detach();
        delete marker;
    }
    valueMarkers.clear();
}

void XPlotCurve::ReplaceHighlightMarker(QwtPlotMarker* marker)
{
    RemoveHighlightMarker(false);
    highlightMarker = marker;
    highlightMarker->show();
}

bool XPlotCurve::WellId(int* wellId) const
{
    bool ok = false;
    const int id = titleText.trimmed().toInt(&ok, 10);
    if (ok && wellId)
        *wellId = id;
    return ok;
}

bool XPlotCurve::SetHighlightMarkerAtPoint(const QPoint& canvasPoint, bool store)
{
    const QPointF v = ChartValues(canvasPoint);
    if (store) {
        // The marker shows what the service holds: a level it did not take
        // (or a title that names no well) leaves the old marker in place.
        int wellId = 0;
        DBGWLByTimePeriodData* levels = XChartContext::Current().levelsByTimePeriod;
        if (!WellId(&wellId) || !levels || !levels->StoreRecord(wellId, float(v.y()), v.x() * 1000.0))
            return false;
    }
    ReplaceHighlightMarker(NewMarker(v.x(), v.y(), XShapedCross, 0, FixedLabel(v.y())));
    return true;
}

void XPlotCurve::SetHighlightMarker(double x, double y)
{
    ReplaceHighlightMarker(NewMarker(x, y, XShapedCross, 3, QString::number(y, 'g', 6)));
}

bool XPlotCurve::RemoveHighlightMarker(bool deleteStored)
{
    if (!highlightMarker)
        return true;
    highlightMarker->hide();
    highlightMarker->detach();
    delete highlightMarker;
    highlightMarker = nullptr;
    if (!deleteStored)
        return true;
    int wellId = 0;
    DBGWLByTimePeriodData* levels = XChartContext::Current().levelsByTimePeriod;
    // A title that names no well has nothing stored (the store refuses it).
    if (!WellId(&wellId))
        return true;
    return levels && levels->DeleteRecord(wellId);
}

void XPlotCurve::SetSampleIds(const int* ids, int count)
{
    if (!ids || count <= 0)
        sampleIds.clear();
    else
        sampleIds.assign(ids, ids + count);
}

int XPlotCurve::ClosestPoint(const QPoint& canvasPoint, QPoint* samplePosition) const
{
    const QwtPlot* chart = plot();
    const size_t count = dataSize();
    if (!chart || count < 2)
        return -1;
    const QwtScaleMap xMap = chart->canvasMap(xAxis());
    const QwtScaleMap yMap = chart->canvasMap(yAxis());
    const double px = canvasPoint.x();
    const double py = canvasPoint.y();
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    double bestX = 0, bestY = 0;
    for (size_t i = 0; i < count; ++i) {
        const QPointF s = sample(int(i));
        const double cx = xMap.transform(s.x());
        const double cy = yMap.transform(s.y());
        const double d = (cx - px) * (cx - px) + (cy - py) * (cy - py);
        if (best < 0 || d < bestDistance) {
            best = int(i);
            bestDistance = d;
            bestX = cx;
            bestY = cy;
        }
    }
    if (samplePosition)
        *samplePosition = QPoint(int(bestX), int(bestY));
    return best;
}

int XPlotCurve::ClosestSegment(const QPoint& canvasPoint, double* distance) const
{
    const QwtPlot* chart = plot();
    const size_t count = dataSize();
    if (!chart || count < 2)
        return -1;
    const QwtScaleMap bottomMap = chart->canvasMap(QwtPlot::xBottom);
    const QwtScaleDiv& visible = chart->axisScaleDiv(QwtPlot::xBottom);
    const double xmin = bottomMap.transform(visible.lowerBound());
    const double xmax = bottomMap.transform(visible.upperBound());
    const double p = canvasPoint.x();
    const double g = (xmax - xmin) / 10.0;
    const double windowLeft = qMax(xmin, p - g);
    const double windowRight = qMin(xmax, p + g);

    const QwtScaleMap xMap = chart->canvasMap(xAxis());
    const QwtScaleMap yMap = chart->canvasMap(yAxis());
    const double py = canvasPoint.y();
    QPointF s = sample(0);
    double x1 = xMap.transform(s.x());
    double y1 = yMap.transform(s.y());
    int best = -1;
    double bestValue = 0;
    for (size_t i = 0; i + 1 < count; ++i) {
        s = sample(int(i + 1));
        const double x2 = xMap.transform(s.x());
        const double y2 = yMap.transform(s.y());
        double value;
        if ((x1 < windowLeft && x2 < windowLeft) || (x1 > windowRight && x2 > windowRight))
            value = kOutsideWindow;
        else
            value = XUtility::PointSegmentDistanceSquared(p, py, x1, y1, x2, y2);
        if (best < 0 || value < bestValue) {
            best = int(i);
            bestValue = value;
        }
        x1 = x2;
        y1 = y2;
    }
    if (distance)
        *distance = std::sqrt(bestValue);
    return best;
}
