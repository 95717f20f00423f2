#pragma once
// The Qwt chart under every time-series viewer: x is seconds after the
// reference date-time. Subclasses set up the axes, grid, canvas and zoomer
// (stored here, deleted with the chart), connect the zoomer's FeaturePicked
// to the owner, and switch on Qwt's auto-delete so the chart owns its items;
// DressFromOptions and TakeZoomer do what the site viewers' charts do alike.

#include <qwt_picker.h>
#include <qwt_plot.h>
#include <qwt_text.h>

#include <QImage>
#include <QString>

#include <functional>

class QColor;
class QwtPlotGrid;
class QwtPlotItem;
class XPlotCurve;
class XScrollZoomer;
class chartOptions;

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

    // A viewer chart's look from its options: no auto-replot, auto-delete,
    // at least 50 pixels high, a grid (made once), ApplyOptions, and dates
    // along the bottom axis.
    void DressFromOptions(const chartOptions& options, const QString& font);
    // The options' title, grid, bottom and left axis titles (in the font at
    // 8 points) and canvas colour.
    void ApplyOptions(const chartOptions& options, const QString& font);
    // The options' stored ranges on the bottom, left and right axes.
    void ShowStoredScales(const chartOptions& options);
    // The chart's zoomer: a red dotted rubber band, a black tracker shown
    // in trackerMode, a bottom scroll bar as needed; its picks go to pick
    // (when given) for as long as the owner lives.
    void TakeZoomer(XScrollZoomer* zoomer, QwtPicker::DisplayMode trackerMode,
                    const std::function<void(const QString& id)>& pick);

    // The curve drawn over the others and made the zoomer's selected (or
    // secondary) curve; null clears that selection. False for null.
    bool SelectCurve(XPlotCurve* curve);
    bool SelectSecondaryCurve(XPlotCurve* curve);

    // A copy of the curve's symbol with another style, fill or size (null
    // keeps that part); nothing for a curve without a symbol.
    static void ReplaceCurveSymbol(XPlotCurve* curve, const int* style, const QColor* brush, const int* size);
    // The options' four grid switches and the two grid pens (null does nothing).
    static void ApplyGrid(QwtPlotGrid* grid, const chartOptions& options);
    // An axis title in the font at 8 points.
    static QwtText AxisText(const QString& text, const QString& font);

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
