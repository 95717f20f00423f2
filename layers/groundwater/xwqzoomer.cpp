/*
 * Handles mouse clicks on the canvas of one station's water-quality chart. A left click without
 * modifiers picks a curve, and a later click with Ctrl or Shift acts on a sample of that selected
 * curve, so the pick has to come first. MarkNearestSample sends the change to the service and
 * touches the chart only after it succeeds; StillClicked then rebuilds the collections of the
 * folder that holds the station.
 */
#include "layers/groundwater/xwqzoomer.h"

#include "charts/xplotcurve.h"
#include "data/xmessagesink.h"
#include "layers/groundwater/xwqviewerdialog.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"

#include <qwt_plot.h>


namespace {
// Null for a null item as well as for a window that is not an XWQViewerDialog, so callers need
// only one test.
XWQViewerDialog* QualityViewer(XStationItem* item)
{
    return item ? qobject_cast<XWQViewerDialog*>(item->ViewerWindow(XStationWindows::QualityViewer)) : nullptr;
}
} // namespace

XWQZoomer::XWQZoomer(QWidget* canvas, XStationItem* item) : XScrollZoomer(canvas), m_item(item) {}

XWQZoomer::~XWQZoomer() = default;

void XWQZoomer::RightButtonReleased()
{
    if (XWQViewerDialog* viewer = QualityViewer(m_item)) {
        // The scales must be set before setZoomBase, which takes the plot's current scales as the
        // new base; its true argument replots first, so pending scale changes are counted.
        viewer->UpdateAxisScales();
        setZoomBase(true);
    }
}

void XWQZoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers)
{
    // Drops bits such as the keypad modifier, which would otherwise make the equality tests below
    // fail. Ctrl and Shift held together match neither test and do nothing.
    modifiers &= Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    if (modifiers == Qt::NoModifier) {
        PickNearestCurve(position);
        return;
    }
    auto* curve = dynamic_cast<XPlotCurve*>(selectedCurve);
    if ((modifiers == Qt::ControlModifier || modifiers == Qt::ShiftModifier) && curve &&
        XWellsState::Current().HasRight(17) &&
        MarkNearestSample(curve, position, modifiers == Qt::ControlModifier) && XStationFolder::Holding(m_item))
        // The marks show on the map's wells too.
        for (XStationItem* collection : XStationFolder::Holding(m_item)->Collections())
            collection->Rebuild(true);
}

bool XWQZoomer::MarkNearestSample(XPlotCurve* curve, const QPoint& canvasPoint, bool mark)
{
    if (!curve)
        return false;
    const int index = curve->ClosestPoint(canvasPoint, nullptr);
    // Also covers a curve that has fewer sample ids than points.
    if (index < 0 || size_t(index) >= curve->sampleIds.size())
        return false;
    const int id = curve->sampleIds[size_t(index)];
    // The marker set stands for the stored flag here, so a repeated request costs no call to the
    // service.
    if (curve->valueMarkers.contains(id) == mark)
        return false;
    const QString sql = QStringLiteral("Use ") + QString::fromUtf8(XServiceContext::Current().databaseName) +
                        QStringLiteral("; Update SampleResult set NeedAttention = ") + (mark ? "1" : "0") +
                        QStringLiteral(" where SampleResultID = ") + XUtility::IntegerLiteral(id);
    // The marker follows what the service stored, not what was asked.
    if (XUtility::ExecuteNonQuery(sql) != 1) {
        XMessageSink::Show(XMessageSink::Warning,
                           mark ? QStringLiteral("The result could not be marked as needing attention.")
                                : QStringLiteral("The need-attention mark of the result could not be removed."),
                           XWellsState::Current().appTitle);
        return false;
    }
    if (mark)
        curve->AddMarkerAtPoint(id, canvasPoint);
    else
        curve->RemoveMarker(id);
    if (plot())
        plot()->replot();
    return true;
}
