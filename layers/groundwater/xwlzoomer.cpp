/*
 * Turns mouse gestures on the level chart into curve picks, stored highlight markers and EDD
 * flags. A still click without modifiers goes to the nearest-curve pick, the others to
 * ModifierClick, which works on the curve already selected, so a pick has to come first. When a
 * Ctrl or Shift click changed something, the folder's collections are rebuilt and its cross
 * sections updated; an Alt click only sets a check state in the table's model.
 */
#include "layers/groundwater/xwlzoomer.h"

#include "charts/xplotcurve.h"
#include "layers/groundwater/gwlevelmodel.h"
#include "layers/groundwater/xwlviewerdialog.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "service/dbgwlelevationdata.h"

#include <qwt_plot.h>
#include <qwt_scale_div.h>


namespace {
XWLViewerDialog* LevelViewer(XStationItem* item)
{
    return item ? qobject_cast<XWLViewerDialog*>(item->ViewerWindow(XStationWindows::WaterLevelViewer)) : nullptr;
}
} // namespace

XWLZoomer::XWLZoomer(QWidget* canvas, XStationItem* item) : XLevelZoomer(canvas), m_item(item) {}

XWLZoomer::~XWLZoomer() = default;

void XWLZoomer::RightButtonReleased()
{
    if (XWLViewerDialog* viewer = LevelViewer(m_item)) {
        viewer->UpdateAxisScales();
        setZoomBase(true);
    }
}

void XWLZoomer::StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the keypad's, are dropped so that the exact comparisons hold
    // here and in ModifierClick. Ctrl and Shift together equal none of the single keys and change
    // nothing.
    modifiers &= Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    if (modifiers == Qt::NoModifier) {
        PickNearestCurve(position);
        return;
    }
    XStationFolder* folder = XStationFolder::Holding(m_item);
    if (ModifierClick(modifiers, position) && modifiers != Qt::AltModifier && folder) {
        // The stored level shows on the map and in the sections.
        for (XStationItem* collection : folder->Collections())
            collection->Rebuild(true);
        folder->UpdateCrossSectionViewers();
    }
}

bool XWLZoomer::ModifierClick(Qt::KeyboardModifiers modifiers, const QPoint& position)
{
    auto* curve = dynamic_cast<XPlotCurve*>(selectedCurve);
    if (!curve)
        return false;
    const XWellsState& state = XWellsState::Current();
    if (modifiers == Qt::ControlModifier || modifiers == Qt::ShiftModifier) {
        if (!state.HasRight(16))
            return false;
        if (modifiers == Qt::ControlModifier)
            curve->SetHighlightMarkerAtPoint(position, true);
        else
            curve->RemoveHighlightMarker(true);
        if (plot())
            plot()->replot();
        return true;
    }
    if (modifiers != Qt::AltModifier || !state.HasRight(15))
        return false;
    GWLevelModel* model = levelModel;
    int wellId = 0;
    // The record search below covers the table's well only, so a curve of another well is turned
    // away.
    if (!model || !model->Source() || !curve->WellId(&wellId) || model->Source()->wellId != wellId)
        return false;
    const int index = curve->ClosestPoint(position, nullptr);
    if (index < 0 || size_t(index) >= curve->sampleIds.size())
        return false;
    const int recordId = curve->sampleIds[size_t(index)];
    for (const GWLElevationRecord& record : model->Source()->records) {
        if (record.RecordId != recordId)
            continue;
        // IsEDD above 0 counts as checked: a record at 1 gets unchecked, one at 0 checked.
        model->SetEDDCheckState(recordId, record.IsEDD > 0 ? Qt::Unchecked : Qt::Checked);
        return true;
    }
    return false;
}
