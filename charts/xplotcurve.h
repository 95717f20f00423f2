#pragma once
// The curve of every time-series chart: Qwt's curve plus the entity id it
// shows (its title), whether a click may pick it, whether it belongs to the
// secondary axis, a record id per sample, value markers kept by key, one
// highlight marker (the level picked for the current time period), and the
// queries that turn a canvas position into a sample or a segment.
//
// Markers live on the curve's chart. The destructor neither detaches nor
// deletes them: whoever deletes a curve on its own removes its markers first
// (RemoveHighlightMarker(false), RemoveAllMarkers); a chart that goes away
// deletes curves and markers alike through Qwt's auto-delete.

#include <qwt_plot_curve.h>

#include <QMap>
#include <QPoint>
#include <QString>

#include <vector>

class QwtPlotMarker;

class XPlotCurve : public QwtPlotCurve
{
public:
    explicit XPlotCurve(const QString& title);
    ~XPlotCurve() override;

    // Qwt's symbol styles, as the marker operations number them.
    enum { PlainCross = 8, XShapedCross = 9 };

    // The entity id (a well id on the groundwater charts), also the Qwt title.
    QString titleText;
    bool pickable = true;
    bool secondary = false;
    QwtPlotMarker* highlightMarker = nullptr;
    QMap<int, QwtPlotMarker*> valueMarkers;
    // The record whose data the curve shows; not owned.
    void* dataRecord = nullptr;
    // One record id per sample, in sample order.
    std::vector<int> sampleIds;

    // A marker at the chart values under a canvas point, kept under the key.
    // A key holds one marker: a second one for the same key replaces it.
    void AddMarkerAtPoint(int key, const QPoint& canvasPoint);
    void AddValueMarker(int key, double x, double y, int symbolStyle);
    void RemoveMarker(int key);
    void RemoveAllMarkers();

    // Shows the highlight marker at the chart values under the point. With
    // store, the level is first sent to the current time period's store: the
    // marker moves only when the service took it, and a curve whose title is
    // not a well id stores nothing. True when the new marker shows.
    bool SetHighlightMarkerAtPoint(const QPoint& canvasPoint, bool store);
    // A highlight marker at the values; nothing is sent.
    void SetHighlightMarker(double x, double y);
    // Removes the highlight marker; with deleteStored, the well's stored level
    // is deleted on the service too (only when there was a marker and the
    // title is a well id). False when a deletion was asked and not confirmed.
    bool RemoveHighlightMarker(bool deleteStored);

    void SetSampleIds(const int* ids, int count);

    // Index of the sample nearest to the canvas point (its canvas position,
    // truncated, in *samplePosition); -1 without a chart or with fewer than two
    // samples.
    int ClosestPoint(const QPoint& canvasPoint, QPoint* samplePosition) const;
    // Index of the first sample of the nearest segment, looking at segments
    // that reach into a window of a tenth of the visible width either side of
    // the point; the distance in pixels in *distance. Segments wholly outside
    // the window count as 9.1e30 (squared), so a far click still answers; the
    // caller judges by the distance. -1 as for ClosestPoint.
    int ClosestSegment(const QPoint& canvasPoint, double* distance) const;

    // The well id the title names; false when the title is not a decimal integer.
    bool WellId(int* wellId) const;

    // The samples [from, to] of a line curve without fill that reach into
    // the x range [left, right], with one more on each side so
    // that the segments crossing the edges stay; the whole range when the
    // samples are not in time order (x never decreasing).
    void VisibleRange(double left, double right, int* from, int* to) const;

protected:
    // Zoomed in on a long series, only the samples of the canvas (with its
    // symbols' margin) are mapped, weeded and drawn.
    void drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
                    int from, int to) const override;
    void dataChanged() override;

private:
    bool InTimeOrder() const;

    QPointF ChartValues(const QPoint& canvasPoint) const;
    QwtPlotMarker* NewMarker(double x, double y, int symbolStyle, int penWidth, const QString& label) const;
    void ReplaceHighlightMarker(QwtPlotMarker* marker);

    // Whether the samples are in time order: -1 not yet looked at.
    mutable int m_inTimeOrder = -1;
};
