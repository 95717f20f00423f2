#pragma once
// The Qwt chart under every time-series viewer: x is seconds after the
// reference date-time. Subclasses set up the axes, grid, canvas and zoomer
// (stored here), connect the zoomer's FeaturePicked to the owner, and switch
// on Qwt's auto-delete so the chart owns its items.

#include <qwt_plot.h>

#include <QImage>

class QwtPlotGrid;
class QwtPlotItem;
class XPlotCurve;
class XScrollZoomer;

class XTimeSeriesPlot : public QwtPlot
{
    Q_OBJECT
public:
    XTimeSeriesPlot(QWidget* parent, QObject* owner);
    ~XTimeSeriesPlot() override;

    XScrollZoomer* zoomer = nullptr;
    QwtPlotGrid* grid = nullptr;
    // The tree item or dialog whose data the chart shows.
    QObject* owner = nullptr;

    // Renders the chart and asks the user where to save the picture.
    virtual void SaveImage();
    // The curve leaves the chart and is deleted: the zoomer's references to
    // it cleared, its markers and highlight first. Null does nothing; no
    // replot.
    void DeleteCurve(XPlotCurve* curve);
    // The zoomer lets the curve go (its selections cleared where they are
    // the curve).
    void ForgetCurve(const QwtPlotItem* curve);

public slots:
    // The item's pen becomes solid, width 3 when checked and 1 when not.
    virtual void LegendCheckedSlot(QwtPlotItem* item, bool checked);
    // Qwt 6.1's legends announce a check as QwtLegend::checked(QVariant
    // itemInfo, bool on, int index) instead of Qwt 6.0's (QwtPlotItem*, bool):
    // connect the legend here; the item is found through infoToItem.
    void LegendChecked(const QVariant& itemInfo, bool on, int index);
};

// The chart as a picture whose shorter side is 1200 pixels (ARGB32). A chart
// without width or height gives a null image.
QImage RenderPlotToImage(QwtPlot* plot);
// The picture's size for a widget of that size (the empty size for none).
QSize RenderedImageSize(const QSize& widgetSize);
