/*
 * Event 8 leads to a new pick and event 1000 to a menu; other numbers do nothing. The two handlers
 * share the canvas's cell picker: Probe fills it, and ContextMenu reads what the last pick left
 * there without picking again, so a probe at the clicked place has to come first.
 */
#include "map/xvtkcommand.h"

#include "map/vobject.h"
#include "map/xcanvas3d.h"
#include "map/xcursorzonestyle.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"

#include <vtkCellPicker.h>
#include <vtkInteractorStyle.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>

vtkStandardNewMacro(XVtkCommand);

void XVtkCommand::Execute(vtkObject*, unsigned long eventId, void*)
{
    if (eventId == 8)
        Probe();
    else if (eventId == 1000)
        ContextMenu();
}

void XVtkCommand::Probe()
{
    XMapState* state = XMapState::Get();
    XCanvas3D* canvas = state->canvas;
    if (!canvas || !state->interactor || !state->renderer)
        return;
    vtkCellPicker* picker = canvas->GetPicker();
    const int* position = state->interactor->GetEventPosition();
    picker->Pick(position[0], position[1], 0.0, state->renderer);
    vtkProp* prop = picker->GetViewProp();
    // Cleared before the lookup, so the answer of an earlier probe does not outlive a miss.
    state->SetPicked(false);
    if (prop) {
        VObject* visual = canvas->FindPickedVisual(prop);
        // A prop of no visual, or of a visual without a tree item, leaves
        // the cursor as it is.
        if (!visual || !state->PickProp(visual, prop))
            return;
    } else {
        XUtility::RemovePropsFromRenderer(canvas->GetLabelProps(), state->renderer, true);
    }
    RefreshCursor();
}

void XVtkCommand::ContextMenu()
{
    XMapState* state = XMapState::Get();
    XCanvas3D* canvas = state->canvas;
    if (!canvas)
        return;
    vtkCellPicker* picker = canvas->GetPicker();
    vtkProp* prop = picker->GetViewProp();
    if (!prop) {
        state->ShowSelectionMenu();
    } else if (VObject* visual = canvas->FindPickedVisual(prop)) {
        const int cellId = int(picker->GetCellId());
        if (visual->GetClassName().contains(QLatin1String("VBaseline"))) {
            state->ShowBaselineMenu(visual, cellId);
        } else {
            // The cell id is -1 when no cell was picked; the menu then opens with an empty feature
            // id.
            const QString featureId = cellId >= 0 ? visual->GetFeatureID(prop, cellId) : QString();
            state->ShowFeatureMenu(visual, featureId);
        }
    }
    RefreshCursor();
}

void XVtkCommand::RefreshCursor()
{
    XMapState* state = XMapState::Get();
    XCanvas3D* canvas = state->canvas;
    if (!canvas)
        return;
    vtkInteractorStyle* styles[3] = {canvas->GetTrackballStyle(), canvas->GetZoomStyle(),
                                     canvas->GetSelectionStyle()};
    for (vtkInteractorStyle* style : styles) {
        // The cast gives null for a missing style or one without cursor zones, which is then
        // skipped.
        if (auto* zoned = dynamic_cast<XCursorZoneStyle*>(style))
            zoned->SetCursorZone(99);
    }
    // The tool number indexes the array above: 0 trackball, 1 zoom, 2 selection. With another
    // number the zones are reset but no style updates the cursor.
    if (state->currentTool >= 0 && state->currentTool <= 2) {
        if (auto* active = dynamic_cast<XCursorZoneStyle*>(styles[state->currentTool]))
            active->UpdateCursor();
    }
}
