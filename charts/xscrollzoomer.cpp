/*
 * Keeps scroll bars, canvas margins and curve selection in step with Qwt's zoom stack. A zoom
 * change arrives in rescale, which pins the scale borders, lets Qwt rescale and then calls
 * updateScrollBars to show, hide and place the bars. In the other direction a moved bar reaches
 * scrollBarMoved, which shifts the zoom rectangle and so comes back through rescale. The event
 * filter on the canvas repositions the bars on a resize, tells clicks from drags and forgets child
 * widgets that are removed. Picking a curve and selecting it are separate steps, left to the
 * caller to combine.
 */
#include "charts/xscrollzoomer.h"

#include "charts/scrollbar.h"
#include "charts/xplotcurve.h"

#include <qwt_plot.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_draw.h>
#include <qwt_text.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

#include <QChildEvent>
#include <QMouseEvent>
#include <QResizeEvent>

namespace {
int OppositeAxis(int axis)
{
    switch (axis) {
    case QwtPlot::yLeft:
        return QwtPlot::yRight;
    case QwtPlot::yRight:
        return QwtPlot::yLeft;
    case QwtPlot::xBottom:
        return QwtPlot::xTop;
    default:
        return QwtPlot::xBottom;
    }
}

bool Shown(const QWidget* widget)
{
    // Visible on the canvas, whether or not the chart itself is on screen.
    return widget && !widget->isHidden();
}
} // namespace

// Both ScrollData structs are created together or, without a canvas, not at all, so a test of
// m_hScrollData alone also covers the vertical one.
XScrollZoomer::XScrollZoomer(QWidget* canvas) : QwtPlotZoomer(canvas, true)
{
    if (!canvas)
        return;
    m_hScrollData = new ScrollData;
    m_vScrollData = new ScrollData;
}

// The widgets go before the structs: deleting a bar can send the canvas a ChildRemoved event, and
// the handler in eventFilter still reads both structs.
XScrollZoomer::~XScrollZoomer()
{
    delete m_cornerWidget;
    if (m_hScrollData)
        delete m_hScrollData->scrollBar;
    if (m_vScrollData)
        delete m_vScrollData->scrollBar;
    delete m_hScrollData;
    delete m_vScrollData;
}

void XScrollZoomer::setHScrollBarPosition(int position)
{
    if (m_hScrollData && m_hScrollData->position != position) {
        m_hScrollData->position = position;
        updateScrollBars();
    }
}

void XScrollZoomer::setVScrollBarPosition(int position)
{
    if (m_vScrollData && m_vScrollData->position != position) {
        m_vScrollData->position = position;
        updateScrollBars();
    }
}

int XScrollZoomer::hScrollBarPosition() const
{
    return m_hScrollData ? m_hScrollData->position : OppositeToScale;
}

int XScrollZoomer::vScrollBarPosition() const
{
    return m_vScrollData ? m_vScrollData->position : OppositeToScale;
}

void XScrollZoomer::setHScrollBarMode(int mode)
{
    if (m_hScrollData && m_hScrollData->mode != mode) {
        m_hScrollData->mode = mode;
        updateScrollBars();
    }
}

void XScrollZoomer::setVScrollBarMode(int mode)
{
    if (m_vScrollData && m_vScrollData->mode != mode) {
        m_vScrollData->mode = mode;
        updateScrollBars();
    }
}

ScrollBar* XScrollZoomer::horizontalScrollBar() const
{
    return m_hScrollData ? m_hScrollData->scrollBar : nullptr;
}

ScrollBar* XScrollZoomer::verticalScrollBar() const
{
    return m_vScrollData ? m_vScrollData->scrollBar : nullptr;
}

// Creates the bar on first use and again after ChildRemoved has cleared the pointer. The canvas is
// its parent, so its geometry is in canvas coordinates.
ScrollBar* XScrollZoomer::scrollBar(Qt::Orientation orientation)
{
    ScrollData* data = orientation == Qt::Horizontal ? m_hScrollData : m_vScrollData;
    if (!data)
        return nullptr;
    if (!data->scrollBar) {
        data->scrollBar = new ScrollBar(orientation, canvas());
        // Hidden explicitly so that Shown is false until UpdateScrollBar shows the bar; otherwise
        // the step that widens the canvas margin would be skipped.
        data->scrollBar->hide();
        connect(data->scrollBar, qOverload<Qt::Orientation, double, double>(&ScrollBar::valueChanged), this,
                &XScrollZoomer::scrollBarMoved);
    }
    return data->scrollBar;
}

// Takes ownership: the previous widget is deleted here and the current one in the destructor.
// Passing null drops the widget, and updateScrollBars makes a plain one when both bars are needed.
void XScrollZoomer::setCornerWidget(QWidget* widget)
{
    if (widget == m_cornerWidget || !canvas())
        return;
    delete m_cornerWidget;
    m_cornerWidget = widget;
    if (m_cornerWidget && m_cornerWidget->parent() != canvas())
        m_cornerWidget->setParent(canvas());
    updateScrollBars();
}

// In the as-needed mode a bar is wanted once the zoom rectangle leaves out part of the base: with
// a base of 0 to 100 and a view of 20 to 60 it is, with a view of 0 to 100 it is not.
bool XScrollZoomer::NeedScrollBar(Qt::Orientation orientation) const
{
    const ScrollData* data = orientation == Qt::Horizontal ? m_hScrollData : m_vScrollData;
    if (!data)
        return false;
    if (data->mode == AlwaysOff)
        return false;
    if (data->mode == AlwaysOn)
        return true;
    const QRectF base = zoomBase();
    const QRectF rect = zoomRect();
    if (orientation == Qt::Horizontal)
        return base.left() < rect.left() || base.right() > rect.right();
    return base.top() < rect.top() || base.bottom() > rect.bottom();
}

// Names the canvas edge that carries the bar, not the axis it scrolls: for a zoomer on xBottom,
// OppositeToScale gives xTop and the bar lies along the top.
int XScrollZoomer::ScrollBarAxis(Qt::Orientation orientation) const
{
    if (orientation == Qt::Horizontal)
        return hScrollBarPosition() == OppositeToScale ? OppositeAxis(xAxis()) : xAxis();
    return vScrollBarPosition() == OppositeToScale ? OppositeAxis(yAxis()) : yAxis();
}

// Shows or hides one bar and reserves room for it in the canvas margin. The extent is added only
// on the change from hidden to shown and taken off only on the change back, so repeated calls
// while scrolling do not pile it up: with a margin of 4 and an extent of 16 it goes to 20, stays
// there, and returns to 4.
void XScrollZoomer::UpdateScrollBar(Qt::Orientation orientation, bool needed)
{
    QwtPlot* chart = plot();
    QwtPlotLayout* layout = chart->plotLayout();
    const int axis = ScrollBarAxis(orientation);
    const ScrollData* data = orientation == Qt::Horizontal ? m_hScrollData : m_vScrollData;
    if (needed) {
        ScrollBar* bar = scrollBar(orientation);
        bar->setPalette(chart->palette());
        const int scaleAxis = orientation == Qt::Horizontal ? xAxis() : yAxis();
        // A scale that runs downwards needs an inverted bar, so that the slider moves the same way
        // as the view.
        bar->setInverted(!chart->axisScaleDiv(scaleAxis).isIncreasing());
        const QRectF base = zoomBase();
        const QRectF rect = zoomRect();
        if (orientation == Qt::Horizontal) {
            bar->setBase(base.left(), base.right());
            bar->moveSlider(rect.left(), rect.right());
        } else {
            bar->setBase(base.top(), base.bottom());
            bar->moveSlider(rect.top(), rect.bottom());
        }
        if (!Shown(bar)) {
            bar->show();
            layout->setCanvasMargin(layout->canvasMargin(axis) + bar->extent(), axis);
        }
    } else if (data && Shown(data->scrollBar)) {
        data->scrollBar->hide();
        layout->setCanvasMargin(layout->canvasMargin(axis) - data->scrollBar->extent(), axis);
    } else {
        layout->setCanvasMargin(4, axis);
    }
}

void XScrollZoomer::updateScrollBars()
{
    if (!canvas() || !plot() || !m_hScrollData)
        return;
    // Both needs are settled before either bar changes, since the corner widget depends on the
    // pair. The bars are placed after they are shown or hidden, and updateLayout comes last to
    // apply the new margins.
    const bool showH = NeedScrollBar(Qt::Horizontal);
    const bool showV = NeedScrollBar(Qt::Vertical);
    UpdateScrollBar(Qt::Horizontal, showH);
    UpdateScrollBar(Qt::Vertical, showV);
    if (showH && showV) {
        if (!m_cornerWidget) {
            m_cornerWidget = new QWidget(canvas());
            m_cornerWidget->setAutoFillBackground(true);
            m_cornerWidget->setPalette(plot()->palette());
        }
        m_cornerWidget->show();
    } else if (m_cornerWidget) {
        m_cornerWidget->hide();
    }
    layoutScrollBars(canvas()->contentsRect());
    plot()->updateLayout();
}

// Places the visible bars inside rect, given in canvas coordinates. When both show, each is
// shortened by the other's extent, and its start moves only if the other bar lies at the left or
// top; the corner widget fills the square left over.
void XScrollZoomer::layoutScrollBars(const QRect& rect)
{
    if (!m_hScrollData)
        return;
    const int hAxis = ScrollBarAxis(Qt::Horizontal);
    const int vAxis = ScrollBarAxis(Qt::Vertical);
    ScrollBar* hBar = m_hScrollData->scrollBar;
    ScrollBar* vBar = m_vScrollData->scrollBar;
    const int hExtent = hBar ? hBar->extent() : 0;
    const int vExtent = vBar ? vBar->extent() : 0;
    const bool hShown = Shown(hBar);
    const bool vShown = Shown(vBar);
    if (hShown) {
        int x = rect.x();
        // QRect::bottom is the last row inside the rectangle, hence the + 1: for rows 0 to 299 and
        // an extent of 16 the bar starts at 284 and ends at 299.
        const int y = hAxis == QwtPlot::xTop ? rect.top() : rect.bottom() - hExtent + 1;
        int width = rect.width();
        if (vShown) {
            width -= vExtent;
            if (vAxis == QwtPlot::yLeft)
                x += vExtent;
        }
        hBar->setGeometry(x, y, width, hExtent);
    }
    if (vShown) {
        const int x = vAxis == QwtPlot::yLeft ? rect.left() : rect.right() - vExtent + 1;
        int y = rect.y();
        int height = rect.height();
        if (hShown) {
            height -= hExtent;
            if (hAxis == QwtPlot::xTop)
                y += hExtent;
        }
        vBar->setGeometry(x, y, vExtent, height);
    }
    if (hShown && vShown && m_cornerWidget)
        m_cornerWidget->setGeometry(vBar->x(), hBar->y(), vExtent, hExtent);
}

// Moves the view along one axis and keeps the other. The size of the zoom rectangle does not
// change, so the bar's maximum is not needed.
void XScrollZoomer::scrollBarMoved(Qt::Orientation orientation, double minimum, double)
{
    if (orientation == Qt::Horizontal)
        moveTo(QPointF(minimum, zoomRect().top()));
    else
        moveTo(QPointF(zoomRect().left(), minimum));
    // moveTo keeps the rectangle within the zoom base but emits nothing itself, so the signal is
    // sent here with the position actually reached.
    emit zoomed(zoomRect());
}

void XScrollZoomer::rescale()
{
    QwtPlot* chart = plot();
    if (chart) {
        QwtScaleWidget* xScale = chart->axisWidget(xAxis());
        QwtScaleWidget* yScale = chart->axisWidget(yAxis());
        QwtPlotLayout* layout = chart->plotLayout();
        if (zoomRectIndex() > 0) {
            // The flag lets the original settings be saved once per zoom-in; saving at each deeper
            // zoom would replace them with the pinned values, and the branch below could not
            // restore them.
            if (!m_inZoom) {
                // Fixed border distances, so the canvas does not jump while scrolling.
                int start = 0, end = 0;
                xScale->getMinBorderDist(m_minBorderDist[0][0], m_minBorderDist[0][1]);
                xScale->getBorderDistHint(start, end);
                xScale->setMinBorderDist(start, end);
                yScale->getMinBorderDist(m_minBorderDist[1][0], m_minBorderDist[1][1]);
                yScale->getBorderDistHint(start, end);
                yScale->setMinBorderDist(start, end);
                for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
                    m_alignCanvasToScale[axis] = layout->alignCanvasToScale(axis);
                    layout->setAlignCanvasToScale(axis, false);
                }
                m_inZoom = true;
            }
        } else if (m_inZoom) {
            xScale->setMinBorderDist(m_minBorderDist[0][0], m_minBorderDist[0][1]);
            yScale->setMinBorderDist(m_minBorderDist[1][0], m_minBorderDist[1][1]);
            for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
                layout->setAlignCanvasToScale(axis, m_alignCanvasToScale[axis]);
            m_inZoom = false;
        }
    }
    // Qwt applies the new scales first, because updateScrollBars reads the direction of the axis
    // from them.
    QwtPlotZoomer::rescale();
    updateScrollBars();
}

bool XScrollZoomer::eventFilter(QObject* object, QEvent* event)
{
    if (object && object == canvas()) {
        switch (event->type()) {
        case QEvent::Resize: {
            const QMargins m = canvas()->contentsMargins();
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            layoutScrollBars(QRect(m.left(), m.top(), size.width() - m.left() - m.right(),
                                   size.height() - m.top() - m.bottom()));
            break;
        }
        case QEvent::MouseButtonPress:
            moved = false;
            break;
        case QEvent::MouseMove:
            moved = true;
            break;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint position = mouse->pos();
            const Qt::KeyboardModifiers modifiers = mouse->modifiers();
            if (mouse->button() == Qt::RightButton) {
                // Qwt handles the release before the hook runs, so the hook sees the resulting
                // zoom state. Returning here keeps the event from reaching Qwt a second time at
                // the end of the function.
                const bool result = QwtPlotZoomer::eventFilter(object, event);
                RightButtonReleased();
                return result;
            }
            if (mouse->button() == Qt::LeftButton && !moved) {
                const bool result = QwtPlotZoomer::eventFilter(object, event);
                StillClicked(position, modifiers);
                return result;
            }
            break;
        }
        // Sent when a child is deleted or given another parent. Only addresses are compared, as
        // the child may already be partly destroyed, and the cleared pointer keeps later calls
        // from using or deleting it.
        case QEvent::ChildRemoved: {
            const QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child == m_cornerWidget)
                m_cornerWidget = nullptr;
            else if (m_hScrollData && child == m_hScrollData->scrollBar)
                m_hScrollData->scrollBar = nullptr;
            else if (m_vScrollData && child == m_vScrollData->scrollBar)
                m_vScrollData->scrollBar = nullptr;
            break;
        }
        default:
            break;
        }
    }
    return QwtPlotZoomer::eventFilter(object, event);
}

void XScrollZoomer::StillClicked(const QPoint&, Qt::KeyboardModifiers) {}

void XScrollZoomer::RightButtonReleased() {}

// Swaps the highlight from the old curve to the new one; null only clears it. The curve is not
// owned and is used again at the next call, so it must be deselected before it is deleted.
void XScrollZoomer::Select(QwtPlotCurve* curve, QwtPlotCurve** selected, QPen* saved)
{
    // Restoring comes before saving: if the same curve is selected again, its own pen is saved and
    // not the widened one.
    if (*selected)
        (*selected)->setPen(*saved);
    if (curve) {
        *selected = curve;
        *saved = curve->pen();
        curve->setPen(QPen(saved->color(), 2, saved->style(), Qt::SquareCap, Qt::BevelJoin));
    } else {
        *selected = nullptr;
    }
}

// Changing the pen alone need not redraw the chart, so the replot makes the highlight visible.
void XScrollZoomer::SelectCurve(QwtPlotCurve* curve)
{
    Select(curve, &selectedCurve, &savedPen);
    if (plot())
        plot()->replot();
}

void XScrollZoomer::SelectSecondaryCurve(QwtPlotCurve* curve)
{
    Select(curve, &selectedSecondaryCurve, &savedSecondaryPen);
    if (plot())
        plot()->replot();
}

double XScrollZoomer::PickTolerance() const
{
    const QwtPlot* chart = plot();
    if (!chart)
        return 0;
    const QwtScaleMap map = chart->canvasMap(QwtPlot::xBottom);
    const QwtScaleDiv& visible = chart->axisScaleDiv(QwtPlot::xBottom);
    // Absolute, since an inverted axis maps its upper bound to the smaller pixel. A visible width
    // of 600 pixels gives a tolerance of 60.
    return qAbs(map.transform(visible.upperBound()) - map.transform(visible.lowerBound())) / 10.0;
}

// Measures each pickable XPlotCurve and keeps the closest; at equal distances the one listed first
// wins. The curve is announced and returned but not selected.
QwtPlotCurve* XScrollZoomer::PickNearestCurve(const QPoint& canvasPoint)
{
    QwtPlot* chart = plot();
    if (!chart)
        return nullptr;
    // Only a curve near the click answers it: far from every curve, a click
    // picks nothing.
    const double tolerance = PickTolerance();
    XPlotCurve* nearest = nullptr;
    double nearestDistance = 0;
    for (QwtPlotItem* item : chart->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        auto* curve = dynamic_cast<XPlotCurve*>(item);
        if (!curve || !curve->pickable)
            continue;
        double distance = 0;
        // A negative index means that the curve has no segment to offer, so its distance is not
        // used.
        if (curve->ClosestSegment(canvasPoint, &distance) < 0 || distance > tolerance)
            continue;
        if (!nearest || distance < nearestDistance) {
            nearest = curve;
            nearestDistance = distance;
        }
    }
    if (nearest)
        emit FeaturePicked(nearest->titleText);
    return nearest;
}

QwtText XScrollZoomer::trackerTextF(const QPointF& position) const
{
    const QwtPlot* chart = plot();
    const QwtScaleDraw* bottom = chart ? chart->axisScaleDraw(QwtPlot::xBottom) : nullptr;
    // Going through the scale's own label method gives the axis format, so with an XScaleDraw the
    // text reads like "03/05/2010, 12.50"; without a chart x is a plain number.
    const QString x = bottom ? bottom->label(position.x()).text() : QString::number(position.x());
    return QwtText(x + QStringLiteral(", ") + QString::asprintf("%.2f", position.y()));
}
