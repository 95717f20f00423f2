/*
 * Looks after the curves a viewer shows: measures their data rectangle, finds them by title,
 * deletes them, and prints or saves the chart. DataRect collects the extremes in a Bounds object,
 * which each counted curve widens. The curve list may hold null entries, because
 * DeleteDetachedCurves blanks slots without removing them, so code that walks the list has to
 * allow for null. Without a chart, replotting, printing and saving do nothing, while curves can
 * still be measured and deleted.
 */
#include "charts/xviewercurves.h"

#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "map/printpreviewdialog.h"

#include <QAction>
#include <QMenu>
#include <QSet>

#include <limits>

namespace {
// Running extremes of the curves seen so far. The limits start reversed, so the first value
// replaces both, and anyX and anyY tell whether they hold real data. With a window x is left
// alone, since the window itself supplies those edges.
struct Bounds
{
    double minX = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double minY = std::numeric_limits<double>::max();
    double maxY = std::numeric_limits<double>::lowest();
    bool anyX = false;
    bool anyY = false;

    void Widen(const XPlotCurve* curve, bool window, double start, double end)
    {
        // The series keeps its bounds once computed: a curve wholly inside
        // the window (or any curve without one) needs no walk of its samples.
        const QRectF b = curve->boundingRect();
        // An invalid rectangle, with negative width or height, fails this test and is settled by
        // the walk below. For a window from 100 to 200, a curve spanning 50 to 150 fails too: its
        // samples below 100 must not count towards y.
        if (curve->dataSize() > 0 && b.width() >= 0 && b.height() >= 0 &&
            (!window || (b.left() >= start && b.right() <= end))) {
            if (!window) {
                minX = qMin(minX, b.left());
                maxX = qMax(maxX, b.right());
                anyX = true;
            }
            // QRectF calls the smaller y top, so top feeds the minimum here, the reverse of what
            // DataRect returns.
            minY = qMin(minY, b.top());
            maxY = qMax(maxY, b.bottom());
            anyY = true;
            return;
        }
        const size_t count = curve->dataSize();
        for (size_t i = 0; i < count; ++i) {
            const QPointF p = curve->sample(int(i));
            if (window) {
                if (p.x() < start || p.x() > end)
                    continue;
            } else {
                minX = qMin(minX, p.x());
                maxX = qMax(maxX, p.x());
                anyX = true;
            }
            minY = qMin(minY, p.y());
            maxY = qMax(maxY, p.y());
            anyY = true;
        }
    }
};
} // namespace

XViewerCurves::XViewerCurves() = default;

XViewerCurves::~XViewerCurves() = default;

QRectF XViewerCurves::DataRect(int mode, bool countSecondary, bool countSecondaryFocus) const
{
    if (mode != CurrentPeriod && mode != AllData && mode != CurrentPeriodToo)
        return QRectF(QPointF(0, 0), QPointF(0, 0));
    Bounds b;
    double startMs = 0, endMs = 0;
    // Without a known current period the window is the whole data, so the
    // chart still shows what it has.
    const bool window = mode != AllData && XChartContext::Current().CurrentTimePeriod(&startMs, &endMs);
    // The period comes in milliseconds, the curves' x in seconds.
    const double start = startMs / 1000.0;
    const double end = endMs / 1000.0;
    for (const XPlotCurve* curve : curves) {
        if (curve && (countSecondary || !curve->secondary))
            b.Widen(curve, window, start, end);
    }
    if (focusCurve)
        b.Widen(focusCurve, window, start, end);
    if (countSecondaryFocus && secondaryFocusCurve)
        b.Widen(secondaryFocusCurve, window, start, end);
    // Without data or window the rectangle is all zeros. With a window but no samples in it, x
    // still spans the window and both y edges are 0.
    double left = 0, right = 0;
    if (window) {
        left = start;
        right = end;
    } else if (b.anyX) {
        left = b.minX;
        right = b.maxX;
    }
    const double top = b.anyY ? b.maxY : 0;
    const double bottom = b.anyY ? b.minY : 0;
    // Top is the larger y: data from 2 to 9 gives top 9, bottom 2 and a height() of -7, so callers
    // should read the edges and not the height.
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void XViewerCurves::DeleteExtraItems()
{
    if (!plot || extraItems.isEmpty())
        return;
    for (QwtPlotItem* item : qAsConst(extraItems)) {
        item->detach();
        delete item;
    }
    extraItems.clear();
}

void XViewerCurves::DeleteFocusCurves()
{
    if (focusCurve) {
        if (plot && plot->zoomer && plot->zoomer->selectedCurve == focusCurve)
            plot->zoomer->selectedCurve = nullptr;
        focusCurve->RemoveHighlightMarker(false);
        focusCurve->RemoveAllMarkers();
        focusCurve->detach();
        delete focusCurve;
        focusCurve = nullptr;
    }
    if (secondaryFocusCurve) {
        secondaryFocusCurve->RemoveHighlightMarker(false);
        secondaryFocusCurve->detach();
        delete secondaryFocusCurve;
        secondaryFocusCurve = nullptr;
    }
}

void XViewerCurves::DeleteAllCurves(bool forgetFocusCurves)
{
    for (XPlotCurve* curve : qAsConst(curves)) {
        if (!curve)
            continue;
        curve->RemoveHighlightMarker(false);
        curve->RemoveAllMarkers();
        curve->detach();
    }
    for (XPlotCurve* curve : qAsConst(curves)) {
        // A focus curve that is also listed is about to be deleted, so its pointer is cleared
        // first. With forgetFocusCurves false, the focus curves must not be in the list, or their
        // pointers would outlive them.
        if (forgetFocusCurves && curve) {
            if (curve == focusCurve)
                focusCurve = nullptr;
            if (curve == secondaryFocusCurve)
                secondaryFocusCurve = nullptr;
        }
        delete curve;
    }
    curves.clear();
    if (!plot)
        return;
    plot->replot();
    if (plot->zoomer) {
        // The curves are gone: their pens need no restoring.
        plot->zoomer->selectedCurve = nullptr;
        plot->zoomer->selectedSecondaryCurve = nullptr;
    }
}

void XViewerCurves::ReplotAndResetZoom()
{
    if (!plot)
        return;
    plot->replot();
    if (plot->zoomer)
        plot->zoomer->setZoomBase(true);
}

void XViewerCurves::PrintChart(QWidget* parent, const QString& callerName)
{
    if (!plot)
        return;
    const QImage image = RenderPlotToImage(plot);
    if (image.isNull())
        return;
    PrintPreviewDialog dialog(parent, image, callerName,
                              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.exec();
}

void XViewerCurves::SaveChart()
{
    if (plot)
        plot->SaveImage();
}

void XViewerCurves::DeleteDetachedCurves()
{
    QList<XPlotCurve*> deleted;
    // Taken by reference, so that a deleted curve's slot turns null while the list keeps its
    // length and order.
    for (XPlotCurve*& curve : curves) {
        if (curve && !curve->plot() && !deleted.contains(curve)) {
            curve->RemoveAllMarkers();
            deleted.append(curve);
            delete curve;
        }
        if (deleted.contains(curve))
            curve = nullptr;
    }
    for (XPlotCurve** focus : {&focusCurve, &secondaryFocusCurve}) {
        // A focus curve may be one deleted in the loop above, so its address is looked up before
        // plot() reads it.
        if (*focus && !deleted.contains(*focus) && !(*focus)->plot()) {
            deleted.append(*focus);
            delete *focus;
        }
        if (deleted.contains(*focus))
            *focus = nullptr;
    }
}

QMenu* XViewerCurves::BuildActionMenu(QWidget* dialog, bool separatorAfterExport, QAction** exportAction,
                                      QAction** saveAction, QAction** printAction)
{
    *exportAction = new QAction(QIcon(QStringLiteral(":/images/export.png")), QStringLiteral("Export Data"), dialog);
    *saveAction = new QAction(QIcon(QStringLiteral(":/images/camera128.png")), QStringLiteral("Save Chart"), dialog);
    *printAction = new QAction(QIcon(QStringLiteral(":/images/print.png")), QStringLiteral("Print Chart"), dialog);
    // The actions are not connected here; the caller receives them through the three out pointers,
    // which must not be null.
    auto* menu = new QMenu(dialog);
    menu->addAction(*exportAction);
    if (separatorAfterExport)
        menu->addSeparator();
    menu->addAction(*saveAction);
    menu->addAction(*printAction);
    return menu;
}

XPlotCurve* XViewerCurves::FindListedCurve(const QString& title, CurveAxis axis) const
{
    for (XPlotCurve* curve : curves) {
        if (!curve || curve->titleText != title)
            continue;
        // With two curves titled "A", the first of them secondary, AnyAxis returns the first and
        // PrimaryAxis the second.
        if ((axis == PrimaryAxis && curve->secondary) || (axis == SecondaryAxis && !curve->secondary))
            continue;
        return curve;
    }
    return nullptr;
}

void XViewerCurves::DeleteListedCurves(const QStringList& titles)
{
    // One pass with a set: removing many wells of a long list stays linear.
    const QSet<QString> gone(titles.cbegin(), titles.cend());
    QList<XPlotCurve*> kept;
    kept.reserve(curves.size());
    for (XPlotCurve* curve : qAsConst(curves)) {
        if (!curve || !gone.contains(curve->titleText)) {
            kept << curve;
            continue;
        }
        // The chart's DeleteCurve also clears the zoomer's selections; without a chart there is no
        // zoomer to reach, and the rest of the clean-up is done here.
        if (plot) {
            plot->DeleteCurve(curve);
            continue;
        }
        curve->RemoveHighlightMarker(false);
        curve->RemoveAllMarkers();
        curve->detach();
        delete curve;
    }
    curves = kept;
}
