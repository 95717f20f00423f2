/*
 * Holds the steps that map interaction shares: turning pointer positions into map points, finding
 * vertex handles, panning, reading keys, probing and refreshing. The functions keep nothing
 * between calls; they work on the renderer and interactor passed in and on the installed
 * XMapState, fetched anew each time. Key presses become a direction from 1 to 8 through
 * CharDirection() or KeySymDirection(), with 0 for no match, and PanStep() takes that number. Both
 * refreshes first stop running tile loads and let pending events finish before they ask for new
 * content.
 */
#include "map/xmapstylesteps.h"

#include "data/xutility.h"
#include "map/vobject.h"
#include "map/vscale.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"

#include <QCoreApplication>

#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkMath.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cctype>
#include <cmath>
#include <cstring>

namespace {
constexpr unsigned long kProbeEvent = 8;

// World point of a display point, the homogeneous coordinate divided out.
void DisplayToWorld(vtkRenderer* renderer, double x, double y, double z, double* world)
{
    renderer->SetDisplayPoint(x, y, z);
    renderer->DisplayToWorld();
    const double* w = renderer->GetWorldPoint();
    const double h = w[3] != 0.0 ? w[3] : 1.0;
    for (int i = 0; i < 3; ++i)
        world[i] = w[i] / h;
}

// Shifts focal point and position by the same vector, so viewing direction and distance stay as
// they are.
void Translate(vtkCamera* camera, const double* motion)
{
    double focal[3], position[3];
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    for (int i = 0; i < 3; ++i) {
        focal[i] += motion[i];
        position[i] += motion[i];
    }
    camera->SetFocalPoint(focal);
    camera->SetPosition(position);
}
} // namespace

bool XMapStyleSteps::MapPoint(vtkRenderer* renderer, int x, int y, double* point)
{
    if (!renderer)
        return false;
    // Depth 1.0 is the far clipping plane. With a parallel camera looking straight down, x and y
    // are the same at every depth; z is not a height on the map.
    DisplayToWorld(renderer, x, y, 1.0, point);
    return true;
}

void XMapStyleSteps::ShowPointer(const double* point)
{
    XMapState* state = XMapState::Get();
    state->cursorX = point[0];
    state->cursorY = point[1];
    XUtility::ShowUTMCoordinates(point[0], point[1]);
    XUtility::ShowGeodeticCoordinates(point[0], point[1]);
}

bool XMapStyleSteps::ProbePosition(const double* point, double& latitude, double& longitude)
{
    XMapState* state = XMapState::Get();
    // Only one elevation lookup runs at a time. On this return latitude and longitude are not
    // written.
    if (state->IsElevationRequestInFlight() || !state->IsMainWindowReady())
        return false;
    // The conversion reports success as 0.
    return XUtility::MapToGeodetic(point[0], point[1], QStringLiteral("WGE"), latitude, longitude,
                                   QStringLiteral("WGE"))
           == 0;
}

VObject* XMapStyleSteps::FindVertexHandle(vtkCellPicker* picker, vtkRenderWindowInteractor* interactor,
                                          vtkRenderer* renderer, const QString& className, const QString& name,
                                          int* index)
{
    *index = -1;
    // The index is already -1 here, so every early return below leaves it at "no handle".
    XMapState* state = XMapState::Get();
    if (!picker || !interactor || !renderer || !state->canvas)
        return nullptr;
    const int* position = interactor->GetEventPosition();
    // The tolerance is a fraction of the window's diagonal: 0.001 of 1000 pixels is one pixel. It
    // stays set on the caller's picker.
    picker->SetTolerance(0.001);
    if (!picker->Pick(position[0], position[1], 0.0, renderer))
        return nullptr;
    vtkProp* prop = picker->GetViewProp();
    VObject* visual = prop ? state->canvas->FindPickedVisual(prop) : nullptr;
    // A substring test: a visual whose class name merely contains the given text also matches.
    if (!visual || !visual->GetClassName().contains(className))
        return nullptr;
    // An empty name accepts a handle of any feature.
    if (!name.isEmpty() && visual->GetFeatureID(prop, 0) != name)
        return nullptr;
    *index = int(picker->GetCellId());
    // The cursor changes only once every test has passed; putting it back is left to the caller.
    state->canvas->setCursor(state->CursorForZone(11));
    return visual;
}

// The result tells whether the camera is parallel, not whether it moved: a perspective camera is
// moved too and still gives false.
bool XMapStyleSteps::PanStep(vtkRenderer* renderer, vtkRenderWindowInteractor* interactor, int direction)
{
    if (!renderer || direction < 1 || direction > 8)
        return false;
    // Screen offsets of the point that comes to the focal point's place.
    static const int kOffsets[9][2] = {{0, 0},    {-20, 0},   {0, 20},   {20, 0}, {0, -20},
                                       {14, -14}, {-14, -14}, {-14, 14}, {14, 14}};
    // Direction 1 has dx -20: the point 20 pixels left of the focal point takes its place on
    // screen, so the camera moves right. Diagonals use 14 because 14 times the square root of 2 is
    // about 20, which keeps their step as long as the straight ones.
    const int dx = kOffsets[direction][0], dy = kOffsets[direction][1];
    vtkCamera* camera = renderer->GetActiveCamera();
    const bool parallel = camera->GetParallelProjection() != 0;
    double motion[3];
    if (parallel) {
        double focal[3];
        camera->GetFocalPoint(focal);
        renderer->SetWorldPoint(focal[0], focal[1], focal[2], 1.0);
        renderer->WorldToDisplay();
        double display[3];
        // The focal point's own display depth is used for both points below, so their difference
        // is a move within one plane.
        renderer->GetDisplayPoint(display);
        double here[3], there[3];
        DisplayToWorld(renderer, display[0], display[1], display[2], here);
        DisplayToWorld(renderer, display[0] + dx, display[1] + dy, display[2], there);
        for (int i = 0; i < 3; ++i)
            motion[i] = here[i] - there[i];
    } else {
        double position[3], focal[3], up[3], projection[3], right[3];
        camera->GetPosition(position);
        camera->GetFocalPoint(focal);
        camera->GetViewUp(up);
        camera->GetDirectionOfProjection(projection);
        vtkMath::Cross(projection, up, right);
        vtkMath::Normalize(right);
        // A fortieth of the distance to the focal point, so the step shrinks as the camera gets
        // closer: 4000 units away gives 100. Diagonals take a full step on both axes, about 141.
        const double step = std::sqrt(vtkMath::Distance2BetweenPoints(position, focal)) / 40.0;
        const double along = dx < 0 ? 1 : dx > 0 ? -1 : 0;
        const double upwards = dy < 0 ? -1 : dy > 0 ? 1 : 0;
        for (int i = 0; i < 3; ++i)
            motion[i] = step * (along * right[i] + upwards * up[i]);
    }
    Translate(camera, motion);
    // The clipping range was fitted to the old position; left alone, it could cut off props after
    // the move.
    renderer->ResetCameraClippingRange();
    if (interactor)
        interactor->Render();
    return parallel;
}

bool XMapStyleSteps::IsPlainKey(vtkRenderWindowInteractor* interactor)
{
    return interactor && !interactor->GetControlKey() && !interactor->GetAltKey();
}

int XMapStyleSteps::CharDirection(char key)
{
    static const char kKeys[] = "dxawqecz"; // directions 1..8
    // The cast is needed because std::tolower is undefined for negative char values.
    const char lower = char(std::tolower(static_cast<unsigned char>(key)));
    // strchr also finds the terminating zero, so a null key would come out as direction 9 without
    // this test. 'A' becomes 'a' at index 2, direction 3.
    const char* found = lower ? std::strchr(kKeys, lower) : nullptr;
    return found ? int(found - kKeys) + 1 : 0;
}

int XMapStyleSteps::KeySymDirection(const char* symbol)
{
    if (!symbol)
        return 0;
    // Names are matched by content, so a keypad symbol such as KP_Left counts as Left. Only the
    // four straight directions come from here.
    const QString key = QString::fromLatin1(symbol);
    if (key.contains(QLatin1String("Left")))
        return 3;
    if (key.contains(QLatin1String("Right")))
        return 1;
    if (key.contains(QLatin1String("Up")))
        return 4;
    if (key.contains(QLatin1String("Down")))
        return 2;
    return 0;
}

void XMapStyleSteps::FeatureKey(char key)
{
    XMapState* state = XMapState::Get();
    VObject* visual = state->pickedOwner;
    // A copy, so the id passed on stays the same even if the called item changes the current pick.
    const QString featureId = state->pickedFeatureID;
    if (!visual || featureId.isEmpty())
        return;
    switch (std::tolower(static_cast<unsigned char>(key))) {
    case 's':
        state->SelectFeature(visual, featureId);
        break;
    case 'v':
        state->DeselectFeature(visual, featureId);
        break;
    case 'r':
        // One key must not take a feature away unasked.
        if (state->AskYesNo(QStringLiteral("Remove the feature %1 from the map?").arg(featureId)))
            state->RemoveFeature(visual, featureId);
        break;
    default:
        break;
    }
}

void XMapStyleSteps::InvokeProbe(vtkRenderWindowInteractor* interactor, bool hover)
{
    if (!interactor)
        return;
    XMapState* state = XMapState::Get();
    // Observers run inside InvokeEvent, so the flag holds for the whole probe. Restoring the
    // earlier value instead of false keeps a probe started within another from ending the outer
    // one's hover mode.
    const bool previous = state->IsHoverProbe();
    state->SetHoverProbe(hover);
    interactor->InvokeEvent(kProbeEvent, nullptr);
    state->SetHoverProbe(previous);
}

void XMapStyleSteps::RemoveFeatureLabel(bool render)
{
    XMapState* state = XMapState::Get();
    if (state->canvas)
        XUtility::RemovePropsFromRenderer(state->canvas->GetLabelProps(), state->renderer, render);
}

void XMapStyleSteps::RebuildScaleBar()
{
    XMapState* state = XMapState::Get();
    if (state->canvas && state->canvas->GetScaleBar())
        state->canvas->GetScaleBar()->Rebuild();
}

void XMapStyleSteps::RemoveScaleBar()
{
    XMapState* state = XMapState::Get();
    // Nothing is rendered here; the bar disappears with the next frame.
    if (state->canvas && state->canvas->GetScaleBar())
        state->canvas->GetScaleBar()->RemoveFromRenderer(state->overlayRenderer, false);
}

void XMapStyleSteps::SetCursorOfZone(int zone)
{
    XMapState* state = XMapState::Get();
    if (state->canvas)
        state->canvas->setCursor(state->CursorForZone(zone));
}

void XMapStyleSteps::RefreshLayers()
{
    XMapState* state = XMapState::Get();
    state->SetStopLoading(true);
    state->AbortTileLoads();
    // Lets pending events run while the stop flag is set, so loads can notice it and end. User
    // input is held back so that no click or key starts another action in the middle of the
    // refresh.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // No render for the label alone, as the layers are refreshed right after.
    RemoveFeatureLabel(false);
    if (state->canvas)
        state->canvas->RefreshAllLayers();
}

// Unlike RefreshLayers(), this leaves the feature label and the other layers alone and clears the
// stop flag itself.
void XMapStyleSteps::RefreshBaseMaps()
{
    XMapState* state = XMapState::Get();
    state->SetStopLoading(true);
    state->AbortTileLoads();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // What was asked for the old view has ended; the new view's tiles may
    // load (left set, the flag would drop every tile until the next full
    // refresh).
    state->SetStopLoading(false);
    state->UpdateTileLayers();
}
