/*
 * Turns a finished left drag into a selection or deselection of what the band covers, on top of
 * the zoom style that supplies the press, move and ruler handling. The release ends the band,
 * applies it, then takes the ruler, vertex or pick branch, and clears m_moved and m_panDirection
 * only at the very end because those steps read them.
 */
#include "map/xinteractorstyleselection.h"

#include "map/xmapstate.h"
#include "map/xmapstylesteps.h"
#include "map/xmeasurelines.h"

#include <QLoggingCategory>

#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>

#include <algorithm>

vtkStandardNewMacro(XInteractorStyleSelection);

Q_DECLARE_LOGGING_CATEGORY(lcMapTools)

void XInteractorStyleSelection::UpdateCursor()
{
    SetCursorForPointer(15);
}

void XInteractorStyleSelection::ShowPressCursor()
{
    SetZoneCursor(15);
    qCDebug(lcMapTools) << "Left button down";
}

void XInteractorStyleSelection::SelectInBand()
{
    XMapState* state = XMapState::Get();
    const bool cursorSet = state->SetWaitCursor();
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    XMapStyleSteps::MapPoint(CurrentRenderer, StartPosition[0], StartPosition[1], a);
    XMapStyleSteps::MapPoint(CurrentRenderer, EndPosition[0], EndPosition[1], b);
    // The drag may run in any direction, so the corners are sorted: from (30, 5) to (10, 20) gives
    // x 10 to 30 and y 5 to 20.
    const double xMin = std::min(a[0], b[0]), xMax = std::max(a[0], b[0]);
    const double yMin = std::min(a[1], b[1]), yMax = std::max(a[1], b[1]);
    if (Interactor && Interactor->GetShiftKey())
        state->DeselectInRectangle(xMin, xMax, yMin, yMax);
    else
        state->SelectInRectangle(xMin, xMax, yMin, yMax);
    Update();
    state->RestoreCursor(cursorSet);
}

void XInteractorStyleSelection::OnLeftButtonUp()
{
    m_leftButtonDown = false;
    UpdateCursor();
    m_panTimer.stop();
    // Kept before Moving is cleared, since the selection test below still has to know whether a
    // band was being drawn.
    const bool band = Moving != 0;
    Moving = 0;
    EndBand(true);

    // An edge pan selects nothing.
    if (m_panDirection == 0 && band && !HasVertexHandle() && !IsNarrowBand(StartPosition, EndPosition))
        SelectInBand();

    if (XMeasureLines::IsMeasuring()) {
        if (m_moved)
            Update();
        else
            AddRulerPoint(true);
    } else if (HasVertexHandle() && Interactor) {
        ReleaseVertexHandle();
    } else {
        if (m_moved)
            StartProbe();
        else
            StartPick();
        if (m_needsUpdate)
            Update();
    }
    OnMouseMove();
    m_moved = false;
    m_panDirection = 0;
}
