/*
 * Dresses a Qwt chart from stored options, keeps its zoomer's curve selections in step with its
 * curves, and renders it to a picture for saving or printing. DressFromOptions comes first: it
 * switches off auto-replot, so changes to curves and axes wait for a replot, and it creates the
 * grid that ApplyOptions then updates. TakeZoomer stores the zoomer that the selection and
 * deletion methods work on; they do without one when none is set. SaveImage goes through
 * RenderPlotToImage, which takes its size from RenderedImageSize and adds a key for two or more
 * curves.
 */
#include "charts/xtimeseriesplot.h"

#include "charts/chartoptions.h"
#include "charts/xdatescaleengine.h"
#include "charts/getsymbolstyle.h"
#include "charts/xplotcurve.h"
#include "charts/xscaledraw.h"
#include "charts/xscrollzoomer.h"
#include "data/ximagelimit.h"
#include "map/xutility_map.h"

#include <qwt_graphic.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_renderer.h>
#include <qwt_symbol.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <limits>

XTimeSeriesPlot::XTimeSeriesPlot(QWidget* parent, QObject* owner_) : QwtPlot(parent), owner(owner_) {}

XTimeSeriesPlot::~XTimeSeriesPlot()
{
    delete zoomer;
    zoomer = nullptr;
}

void XTimeSeriesPlot::DressFromOptions(const chartOptions& o, const QString& font)
{
    setAutoReplot(false);
    // With auto-delete, Qwt deletes the items still attached when the chart goes; a detached curve
    // must be deleted by whoever holds it.
    setAutoDelete(true);
    setMinimumHeight(50);
    if (!grid) {
        grid = new QwtPlotGrid;
        grid->attach(this);
    }
    ApplyOptions(o, font);
    auto* dates = new XScaleDraw;
    dates->setLabelAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    setAxisScaleDraw(QwtPlot::xBottom, dates);
    // The dates of the ticks are days the calendar names: firsts of years
    // and months, not the axis's start plus so many days.
    setAxisScaleEngine(QwtPlot::xBottom, new XDateScaleEngine);
}

void XTimeSeriesPlot::ApplyOptions(const chartOptions& o, const QString& font)
{
    setTitle(o.title);
    ApplyGrid(grid, o);
    setAxisTitle(QwtPlot::xBottom, AxisText(o.xTitle, font));
    setAxisTitle(QwtPlot::yLeft, AxisText(o.yTitle, font));
    setCanvasBackground(o.backgroundColor);
}

void XTimeSeriesPlot::ShowStoredScales(const chartOptions& o)
{
    // The bottom axis counts seconds while the stored step counts days: a step of 30 becomes 30 *
    // 86400 = 2592000. The ends x0 and x1 are passed unscaled.
    setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
    setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
    setAxisScale(QwtPlot::yRight, o.y0, o.y1, o.yStep);
}

void XTimeSeriesPlot::TakeZoomer(XScrollZoomer* z, QwtPicker::DisplayMode trackerMode,
                                 const std::function<void(const QString& id)>& pick)
{
    zoomer = z;
    z->setRubberBandPen(QPen(Qt::red, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    z->setTrackerPen(QPen(Qt::black));
    z->setHScrollBarMode(XScrollZoomer::AsNeeded);
    z->setTrackerMode(trackerMode);
    // The owner is the connection's context object, so without one pick is never connected.
    if (pick && owner)
        connect(z, &XScrollZoomer::FeaturePicked, owner, [pick](QString id) { pick(id); });
}

bool XTimeSeriesPlot::SelectCurve(XPlotCurve* curve)
{
    if (curve) {
        // Attaching anew puts the curve after the other items of equal z value, so it is painted
        // last among them.
        curve->detach();
        curve->attach(this);
    }
    if (zoomer)
        zoomer->SelectCurve(curve);
    return curve != nullptr;
}

bool XTimeSeriesPlot::SelectSecondaryCurve(XPlotCurve* curve)
{
    if (curve) {
        curve->detach();
        curve->attach(this);
    }
    if (zoomer)
        zoomer->SelectSecondaryCurve(curve);
    return curve != nullptr;
}

void XTimeSeriesPlot::ReplaceCurveSymbol(XPlotCurve* curve, const int* style, const QColor* brush, const int* size)
{
    if (!curve || !curve->symbol())
        return;
    const QwtSymbol* old = curve->symbol();
    // The new symbol copies what it needs before setSymbol, because a Qwt curve owns its symbol
    // and deletes the old one when it is replaced.
    auto* symbol = new QwtSymbol(style ? GetSymbolStyle(*style) : old->style(), brush ? QBrush(*brush) : old->brush(),
                                 old->pen(), size ? QSize(*size, *size) : old->size());
    curve->setSymbol(symbol);
}

void XTimeSeriesPlot::ApplyGrid(QwtPlotGrid* grid, const chartOptions& o)
{
    if (!grid)
        return;
    grid->enableX(o.majorVertical);
    grid->enableXMin(o.minorVertical);
    grid->enableY(o.majorHorizontal);
    grid->enableYMin(o.minorHorizontal);
    grid->setMajorPen(QPen(o.majorColor, 0, Qt::PenStyle(o.majorLineStyle), Qt::SquareCap, Qt::BevelJoin));
    grid->setMinorPen(QPen(o.minorColor, 0, Qt::PenStyle(o.minorLineStyle), Qt::SquareCap, Qt::BevelJoin));
}

QwtText XTimeSeriesPlot::AxisText(const QString& text, const QString& font)
{
    QwtText t(text);
    t.setFont(QFont(font, 8));
    return t;
}

void XTimeSeriesPlot::SaveImage()
{
    // The image is null for a chart without size and for one the picture limit refuses; neither
    // reaches the save step.
    const QImage image = RenderPlotToImage(this);
    if (!image.isNull())
        XUtility::SaveImage(image);
}

void XTimeSeriesPlot::ForgetCurve(const QwtPlotItem* curve)
{
    if (!curve || !zoomer)
        return;
    if (zoomer->selectedCurve == curve)
        zoomer->selectedCurve = nullptr;
    if (zoomer->selectedSecondaryCurve == curve)
        zoomer->selectedSecondaryCurve = nullptr;
}

void XTimeSeriesPlot::DeleteCurve(XPlotCurve* curve)
{
    if (!curve)
        return;
    // The zoomer lets go first, so it is not left with a pointer to a deleted curve. A caller that
    // keeps the curve in a list must drop it there itself.
    ForgetCurve(curve);
    curve->RemoveAllMarkers();
    curve->RemoveHighlightMarker(false);
    curve->detach();
    delete curve;
}

void XTimeSeriesPlot::LegendCheckedSlot(QwtPlotItem* item, bool checked)
{
    auto* curve = dynamic_cast<QwtPlotCurve*>(item);
    if (!curve)
        return;
    curve->setPen(QPen(curve->pen().color(), checked ? 3 : 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    replot();
}

void XTimeSeriesPlot::LegendChecked(const QVariant& itemInfo, bool on, int)
{
    LegendCheckedSlot(infoToItem(itemInfo), on);
}

QSize RenderedImageSize(const QSize& widgetSize)
{
    const qint64 w = widgetSize.width();
    const qint64 h = widgetSize.height();
    if (w <= 0 || h <= 0)
        return QSize();
    // A window of extreme shape asks for more than an int holds: the side
    // stops there, and the picture limit refuses it.
    const auto side = [](qint64 v) { return int(std::min<qint64>(v, std::numeric_limits<int>::max())); };
    // The shorter side becomes 1200 and the other follows in proportion, rounded down: 400 x 800
    // gives 1200 x 2400, and 1000 x 700 gives 1714 x 1200. A square takes the second return.
    if (h > w)
        return QSize(1200, side(h * 1200 / w));
    return QSize(side(w * 1200 / h), 1200);
}

QImage RenderPlotToImage(QwtPlot* plot)
{
    if (!plot)
        return QImage();
    const QSize size = RenderedImageSize(plot->size());
    if (size.isEmpty() || !XImageLimit::AllowsOrSays(size.width(), size.height()))
        return QImage();
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    // A new QImage holds undefined pixels, and the plot does not cover the key column.
    image.fill(Qt::white);
    QwtPlotRenderer renderer;
    // A saved or printed chart of several curves names them in a key beside
    // the plot, as the viewer's table does on the screen.
    QList<const QwtPlotCurve*> named;
    for (const QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        const auto* curve = static_cast<const QwtPlotCurve*>(item);
        if (curve->isVisible() && curve->testItemAttribute(QwtPlotItem::Legend) && !curve->title().isEmpty()
            && curve->dataSize() > 0)
            named << curve;
    }
    if (named.size() < 2) {
        renderer.renderTo(plot, image);
        return image;
    }
    QFont font = plot->font();
    // The point size is -1 for a font set in pixels; 12 points are used then.
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 1.5 : 12);
    const QFontMetrics metrics(font, &image);
    const int sample = 4 * metrics.height();
    const int gap = metrics.height() / 2;
    int textWidth = 0;
    for (const QwtPlotCurve* curve : named)
        textWidth = qMax(textWidth, metrics.horizontalAdvance(curve->title().text()));
    // With a text height of 20, sample is 80 and gap 10; a longest title of 150 pixels makes the
    // key 30 + 80 + 150 = 260 wide. The cap of a third of the picture leaves the plot room, and
    // titles that no longer fit are elided.
    const int keyWidth = qMin(image.width() / 3, 3 * gap + sample + textWidth);
    QPainter painter(&image);
    renderer.render(plot, &painter, QRectF(0, 0, image.width() - keyWidth, image.height()));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int rowHeight = qMax(metrics.height(), 16) + gap;
    // In a picture 1200 high with rows of 30, (1200 - 60) / 30 gives 38 rows.
    const int rows = qMax(1, (image.height() - 2 * rowHeight) / rowHeight);
    const int left = image.width() - keyWidth + gap;
    int y = rowHeight;
    for (int i = 0; i < named.size() && i < rows; ++i, y += rowHeight) {
        // The last row gives way to a count when curves remain: with 40 curves and 38 rows, i = 37
        // draws "and 3 more", which covers the curve this row would have shown and the two after
        // it.
        const bool last = i + 1 == rows && named.size() > rows;
        if (last) {
            painter.drawText(QPoint(left, y + metrics.ascent()),
                             QStringLiteral("and %1 more").arg(named.size() - i));
            break;
        }
        const QwtGraphic icon = named.at(i)->legendIcon(0, QSizeF(sample, metrics.height()));
        icon.render(&painter, QRectF(left, y, sample, metrics.height()), Qt::IgnoreAspectRatio);
        painter.drawText(QRect(left + sample + gap, y, keyWidth - sample - 3 * gap, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(named.at(i)->title().text(), Qt::ElideRight,
                                                                              keyWidth - sample - 3 * gap));
    }
    return image;
}
