/*
 * Turns mouse, wheel and key events into camera moves and puts off the layer refresh with
 * restartable timers. Presses set the button flags, OnMouseMove reads them to choose between hover
 * and drag, and releases read m_moved to tell a click from a drag. m_pickedVertex and
 * m_editedVisual, found while hovering, decide whether a left drag moves a vertex or the camera.
 * Edge and key pans share PanCamera through m_panDirection. Drags, wheel steps and pans set
 * m_needsUpdate, which Update clears.
 */
#include "map/xinteractorstyletrackball.h"


#include "data/xutility.h"
#include "map/vobject.h"
#include "map/vscale.h"
#include "map/xmapstylesteps.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xmeasurelines.h"
#include "map/xutility_map.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstring>

vtkStandardNewMacro(XInteractorStyleTrackball);

namespace {
// Observers are matched by number, so both ids must equal those registered on the interactor.
constexpr unsigned long kProbeEvent = 8;
constexpr unsigned long kContextEvent = 1000;

// Lets timers and network replies through but holds back mouse and key events, which would
// otherwise re-enter the handler that is still running. Qt keeps the held events for later
// delivery.
void ProcessPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Goes through the renderer's own display and world point, so it overwrites both. The z picks the
// depth: 0 is the near clipping plane and 1 the far one.
void WorldOf(vtkRenderer* renderer, double x, double y, double z, double* world)
{
    renderer->SetDisplayPoint(x, y, z);
    renderer->DisplayToWorld();
    const double* w = renderer->GetWorldPoint();
    // The result is homogeneous and has to be divided by its fourth value: (8, 4, 2, 2) becomes
    // (4, 2, 1). A fourth value of 0 is replaced by 1 to avoid the division by zero.
    const double h = w[3] != 0.0 ? w[3] : 1.0;
    world[0] = w[0] / h;
    world[1] = w[1] / h;
    world[2] = w[2] / h;
}

// Returns the display depth of the camera's focal point. Passed to WorldOf as z, it puts display
// points on the plane through the focal point, where pan distances are measured.
double FocalDepth(vtkRenderer* renderer, double* displayFocal = nullptr)
{
    double focal[3];
    renderer->GetActiveCamera()->GetFocalPoint(focal);
    renderer->SetWorldPoint(focal[0], focal[1], focal[2], 1.0);
    renderer->WorldToDisplay();
    const double* d = renderer->GetDisplayPoint();
    if (displayFocal) {
        displayFocal[0] = d[0];
        displayFocal[1] = d[1];
    }
    return d[2];
}

// Focal point and position shift by the same vector, so the view direction and distance stay as
// they were.
void MoveCamera(vtkCamera* camera, const double* motion)
{
    double focal[3], position[3];
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    camera->SetFocalPoint(focal[0] + motion[0], focal[1] + motion[1], focal[2] + motion[2]);
    camera->SetPosition(position[0] + motion[0], position[1] + motion[1], position[2] + motion[2]);
}
} // namespace

XInteractorStyleTrackball::XInteractorStyleTrackball()
    : m_vertexPicker(vtkSmartPointer<vtkCellPicker>::New())
{
    m_panTimer.setParent(this);
    m_updateTimer.setParent(this);
    m_basemapTimer.setParent(this);
    // Starting a running timer begins its wait anew, so a burst of input ends in one refresh.
    // m_panTimer stays repeating, as an edge pan goes on while the button is held.
    m_updateTimer.setSingleShot(true);
    m_basemapTimer.setSingleShot(true);
    connect(&m_panTimer, &QTimer::timeout, this, &XInteractorStyleTrackball::PanCamera);
    connect(&m_updateTimer, &QTimer::timeout, this, &XInteractorStyleTrackball::Update);
    connect(&m_basemapTimer, &QTimer::timeout, this, &XInteractorStyleTrackball::UpdateBasemaps);
}

XInteractorStyleTrackball::~XInteractorStyleTrackball()
{
    // The timers are members: take them from the QObject children first.
    m_panTimer.setParent(nullptr);
    m_updateTimer.setParent(nullptr);
    m_basemapTimer.setParent(nullptr);
}

bool XInteractorStyleTrackball::MapPoint(int x, int y, double* point) const
{
    if (!CurrentRenderer)
        return false;
    // Depth 1 is the far plane; x and y hold for the map only as long as the camera looks straight
    // down in parallel projection. Without a renderer the caller's point is left untouched.
    WorldOf(CurrentRenderer, x, y, 1.0, point);
    return true;
}

void XInteractorStyleTrackball::SetCanvasCursor(const QCursor& cursor)
{
    if (XCanvas3D* canvas = XMapState::Get()->canvas)
        canvas->setCursor(cursor);
}

// Cursor and m_cursorZone change together, because UpdateCursor compares only the zone and the
// press handler reads it to choose its action.
void XInteractorStyleTrackball::SetZoneCursor(int zone)
{
    SetCanvasCursor(XMapState::Get()->CursorForZone(zone));
    m_cursorZone = zone;
}

void XInteractorStyleTrackball::UpdateCursor()
{
    XMapState* state = XMapState::Get();
    if (state->IsItemWidgetActive() || !Interactor)
        return;
    const int* position = Interactor->GetEventPosition();
    const int* size = Interactor->GetSize();
    int zone = EdgeZone(position[0], position[1], size[0], size[1]);
    // Zone 0 means away from the edges. A picked feature or vertex wins over the ruler, so
    // measuring with a handle under the pointer gives 11, not 12.
    if (zone == 0) {
        if (state->IsPicked() || m_pickedVertex != -1)
            zone = 11;
        else
            zone = XMeasureLines::IsMeasuring() ? 12 : 14;
    }
    if (zone != m_cursorZone)
        SetZoneCursor(zone);
}

void XInteractorStyleTrackball::PickEditableObject(const QString& className, const QString& name)
{
    // Cleared first, so each early return below leaves no handle behind. Both fields are set
    // together again only on a full match.
    m_pickedVertex = -1;
    m_editedVisual = nullptr;
    XMapState* state = XMapState::Get();
    if (!Interactor || !CurrentRenderer || !state->canvas)
        return;
    const int* position = Interactor->GetEventPosition();
    m_vertexPicker->SetTolerance(0.001);
    if (!m_vertexPicker->Pick(position[0], position[1], 0.0, CurrentRenderer))
        return;
    vtkProp* prop = m_vertexPicker->GetViewProp();
    VObject* visual = prop ? state->canvas->FindPickedVisual(prop) : nullptr;
    if (!visual || !visual->GetClassName().contains(className))
        return;
    if (!name.isEmpty() && visual->GetFeatureID(prop, 0) != name)
        return;
    m_editedVisual = visual;
    // The id of the picked cell serves as the vertex index that MoveVertex and VertexClicked later
    // receive.
    m_pickedVertex = int(m_vertexPicker->GetCellId());
    // The zone goes with the hand, or a later cursor update that finds the
    // zone unchanged would leave the hand over empty map.
    SetZoneCursor(11);
}

// The observers run inside InvokeEvent, so the hover flag holds for just this call. The earlier
// value is put back rather than false, which keeps nested probes right.
void XInteractorStyleTrackball::InvokeProbe(bool hover)
{
    if (!Interactor)
        return;
    XMapState* state = XMapState::Get();
    const bool previous = state->IsHoverProbe();
    state->SetHoverProbe(hover);
    Interactor->InvokeEvent(kProbeEvent, nullptr);
    state->SetHoverProbe(previous);
}

// Sends the same event as InvokeProbe but leaves the hover flag as it finds it.
void XInteractorStyleTrackball::StartPick()
{
    if (Interactor)
        Interactor->InvokeEvent(kProbeEvent, nullptr);
}

void XInteractorStyleTrackball::StartProbe()
{
    InvokeProbe(true);
}

void XInteractorStyleTrackball::RemoveFeatureLabel(bool render)
{
    XMapState* state = XMapState::Get();
    if (state->canvas)
        XUtility::RemovePropsFromRenderer(state->canvas->GetLabelProps(), state->renderer, render);
}

void XInteractorStyleTrackball::StartDeferredUpdate(int delayMs)
{
    m_updateTimer.start(delayMs);
    StartBasemapTimer();
}

void XInteractorStyleTrackball::StartBasemapTimer()
{
    // With three checked base maps the wait is 450 ms; with none it is 0, and the timer fires as
    // soon as the event loop runs.
    m_basemapTimer.start(XMapState::Get()->CheckedBaseMapCount() * m_basemapDelay);
}

void XInteractorStyleTrackball::OnMouseMove()
{
    if (!Interactor)
        return;
    XMapState* state = XMapState::Get();
    const int* position = Interactor->GetEventPosition();
    double point[3] = {0, 0, 0};
    if (MapPoint(position[0], position[1], point)) {
        state->cursorX = point[0];
        state->cursorY = point[1];
        XUtility::ShowUTMCoordinates(point[0], point[1]);
        XUtility::ShowGeodeticCoordinates(point[0], point[1]);
    }

    // The elevation is asked for only once the pointer has rested 500 ms.
    if (m_probeTimer != 0) {
        killTimer(m_probeTimer);
        m_probeTimer = 0;
    }
    // Only one elevation request is out at a time. The position is stored along with the timer
    // because timerEvent has no pointer position of its own; a result of 0 from MapToGeodetic
    // means success.
    if (!state->IsElevationRequestInFlight()) {
        double latitude = 0, longitude = 0;
        if (XUtility::MapToGeodetic(point[0], point[1], QStringLiteral("WGE"), latitude, longitude,
                                    QStringLiteral("WGE"))
                == 0
            && state->IsMainWindowReady()) {
            m_probeLatitude = latitude;
            m_probeLongitude = longitude;
            m_probeTimer = startTimer(500, Qt::CoarseTimer);
        }
    }

    if (!m_leftButtonDown && !m_rightButtonDown) {
        if (XMeasureLines::IsMeasuring()) {
            UpdateCursor();
            const QString target = XMeasureLines::Hover(point);
            if (!target.isEmpty())
                PickEditableObject(QStringLiteral("VPolyline"), target);
        } else {
            // Each call discards the result of the one before, so baselines are tried only when no
            // saved view's handle was hit.
            PickEditableObject(QStringLiteral("VView"), QString());
            if (m_pickedVertex == -1)
                PickEditableObject(QStringLiteral("VBaseline"), QString());
        }
        StartProbe();
    } else {
        // Both timers stop before pending events are processed; a refresh that fell due would
        // otherwise run in the middle of the drag.
        m_updateTimer.stop();
        m_basemapTimer.stop();
        state->AbortTileLoads();
        ProcessPendingEvents();
        state->SetDocumentModified();
        m_moved = true;
        m_needsUpdate = true;
        // A vertex drag leaves the camera alone, so it defers no layer refresh and returns before
        // VTK's own move handling.
        const bool draggingVertex = m_pickedVertex != -1 && m_editedVisual;
        if (!draggingVertex)
            StartDeferredUpdate(m_updateDelay);
        if (m_leftButtonDown) {
            if (draggingVertex) {
                m_editedVisual->MoveVertex(m_pickedVertex, point);
                return;
            }
            SetZoneCursor(13);
        }
        if (m_rightButtonDown) {
            SetCanvasCursor(QCursor(Qt::SizeVerCursor));
            // This cursor does not come from CursorForZone, so the zone is recorded by hand. As 13
            // is none of the idle zones 11, 12 and 14, a later UpdateCursor away from the edges
            // sees a change and replaces the cursor.
            m_cursorZone = 13;
            m_pickedVertex = -1;
            m_editedVisual = nullptr;
            if (state->canvas && state->canvas->GetScaleBar())
                state->canvas->GetScaleBar()->RemoveFromRenderer(state->overlayRenderer, false);
        }
    }
    vtkInteractorStyleTrackballCamera::OnMouseMove();
}

void XInteractorStyleTrackball::OnLeftButtonDown()
{
    m_moved = false;
    // Measuring: the press keeps the hover state of the last move, so a
    // click lands where the target cursor showed.
    if (!XMeasureLines::IsMeasuring())
        OnMouseMove();
    // Set after the move above, so that with no other button down it takes the hover branch and
    // finds the handle under the press. Set earlier, it would count as a drag and turn the click
    // into one.
    m_leftButtonDown = true;
    if (m_pickedVertex != -1 && m_editedVisual)
        return;
    // Zones 1 to 8 are the window edges. The timer repeats the pan step every 30 ms, the first one
    // 30 ms after the press, and VTK's own pan is not started.
    if (m_cursorZone >= 1 && m_cursorZone <= 8) {
        m_panDirection = m_cursorZone;
        m_panTimer.start(30);
        return;
    }
    // The left button pans: VTK's middle-button behaviour.
    vtkInteractorStyleTrackballCamera::OnMiddleButtonDown();
    if (!XMeasureLines::IsMeasuring() && !XMapState::Get()->IsPicked())
        SetZoneCursor(13);
}

void XInteractorStyleTrackball::OnLeftButtonUp()
{
    XMapState* state = XMapState::Get();
    // Cleared before the closing OnMouseMove, which then hovers again instead of dragging.
    m_leftButtonDown = false;
    m_panDirection = 0;
    m_panTimer.stop();
    // Harmless after a vertex or edge press: VTK ends a pan only if one was begun.
    vtkInteractorStyleTrackballCamera::OnMiddleButtonUp();
    if (state->canvas && state->canvas->GetScaleBar())
        state->canvas->GetScaleBar()->Rebuild();

    if (XMeasureLines::IsMeasuring()) {
        if (m_moved)
            Update();
        else if (m_cursorZone == 12)
            AddRulerPoint();
    } else if (m_pickedVertex != -1 && m_editedVisual && Interactor) {
        const int* position = Interactor->GetEventPosition();
        double point[3] = {0, 0, 0};
        MapPoint(position[0], position[1], point);
        const QString kind = m_editedVisual->GetClassName();
        // VertexClicked runs only after a drag. When it returns true the held index goes up by
        // one, 2 becoming 3, and BaselinePicked below gets the new value.
        if (m_moved && m_editedVisual->VertexClicked(m_pickedVertex, point))
            ++m_pickedVertex;
        if (kind.contains(QLatin1String("VBaseline")))
            state->BaselinePicked(m_editedVisual, m_pickedVertex);
    } else {
        // A drag that ends over a feature only shows its label; a click
        // selects it.
        InvokeProbe(m_moved);
        // Also catches an edge pan, which can change the view without a mouse move.
        if (m_needsUpdate)
            Update();
        RemoveFeatureLabel(true);
    }
    OnMouseMove();
    // Cleared last, since the branches above read it and the pointer must start its next press as
    // a click.
    m_moved = false;
}

void XInteractorStyleTrackball::OnRightButtonDown()
{
    m_rightButtonDown = true;
    // VTK starts its dolly here; the drag's steps then arrive at Dolly(double) below.
    vtkInteractorStyleTrackballCamera::OnRightButtonDown();
}

void XInteractorStyleTrackball::OnRightButtonUp()
{
    XMapState* state = XMapState::Get();
    m_rightButtonDown = false;
    vtkInteractorStyleTrackballCamera::OnRightButtonUp();
    if (state->canvas && state->canvas->GetScaleBar())
        state->canvas->GetScaleBar()->Rebuild();
    if (m_needsUpdate)
        Update();
    // Probes without the hover flag, so the feature under the pointer is picked before the context
    // event goes out. A drag that zoomed sends no context event.
    InvokeProbe(false);
    if (Interactor && CurrentRenderer) {
        const int* position = Interactor->GetEventPosition();
        if (vtkAbstractPicker* picker = Interactor->GetPicker())
            picker->Pick(position[0], position[1], 0.0, CurrentRenderer);
        if (!m_moved)
            Interactor->InvokeEvent(kContextEvent, nullptr);
    }
    RemoveFeatureLabel(true);
    // A right click over the path's hand cursor takes its last point away.
    if (!m_moved && m_cursorZone == 11 && XMeasureLines::IsMeasuring() && XMeasureLines::IsPathTab())
        XMeasureLines::RemoveLastPathPoint();
    m_moved = false;
}

void XInteractorStyleTrackball::AddRulerPoint()
{
    if (!Interactor)
        return;
    const int* position = Interactor->GetEventPosition();
    double point[3] = {0, 0, 0};
    if (!MapPoint(position[0], position[1], point))
        return;
    QString target;
    // A refused point leaves the current handle as it was. After an accepted one the old handle is
    // dropped and, if a target is named, picked afresh so the next press can drag it.
    if (!XMeasureLines::AddPoint(point, &target))
        return;
    m_pickedVertex = -1;
    m_editedVisual = nullptr;
    if (!target.isEmpty())
        PickEditableObject(QStringLiteral("VPolyline"), target);
}

// Runs before the camera moves. Each step restarts the wait, so five quick notches give one layer
// refresh, 400 ms after the last.
void XInteractorStyleTrackball::BeginWheelStep()
{
    XMapState* state = XMapState::Get();
    m_basemapTimer.stop();
    state->SetStopLoading(true);
    m_updateTimer.stop();
    state->AbortTileLoads();
    ProcessPendingEvents();
    state->SetDocumentModified();
    m_needsUpdate = true;
    if (state->canvas && state->canvas->GetScaleBar())
        state->canvas->GetScaleBar()->RemoveFromRenderer(state->overlayRenderer, false);
    StartDeferredUpdate(m_wheelUpdateDelay);
}

void XInteractorStyleTrackball::OnMouseWheelForward()
{
    BeginWheelStep();
    vtkInteractorStyleTrackballCamera::OnMouseWheelForward();
}

void XInteractorStyleTrackball::OnMouseWheelBackward()
{
    if (!Interactor)
        return;
    BeginWheelStep();
    vtkInteractorStyleTrackballCamera::OnMouseWheelBackward();
}

// VTK's wheel and right-drag handlers both end in this virtual call, so overriding it is enough to
// make them zoom about the pointer. In a right drag the fixed point follows the pointer.
void XInteractorStyleTrackball::Dolly(double factor)
{
    if (!Interactor || !CurrentRenderer)
        return;
    ZoomAboutPoint(factor, Interactor->GetEventPosition(), CurrentRenderer);
    if (Interactor->GetLightFollowCamera())
        CurrentRenderer->UpdateLightsGeometryToFollowCamera();
    Interactor->Render();
}

// A factor above 1 zooms in. Zero and negative factors are ignored, as the parallel scale is
// divided by the factor.
void XInteractorStyleTrackball::ZoomAboutPoint(double factor, const int* displayPoint, vtkRenderer* renderer)
{
    if (!renderer || factor <= 0.0)
        return;
    vtkCamera* camera = renderer->GetActiveCamera();
    if (camera->GetParallelProjection()) {
        const int* size = renderer->GetRenderWindow()->GetSize();
        const int cx = size[0] / 2, cy = size[1] / 2;
        // Brings the point to the centre, scales, then moves it back at the new scale. With the
        // point 200 pixels right of centre at 1 unit per pixel and factor 2, the camera goes 200
        // units right, then 100 left; the map point is 100 units off centre, again 200 pixels.
        PanDisplay(renderer, cx, cy, displayPoint[0], displayPoint[1]);
        camera->SetParallelScale(camera->GetParallelScale() / factor);
        PanDisplay(renderer, displayPoint[0], displayPoint[1], cx, cy);
        return;
    }
    // Perspective: dolly towards the world point under the cursor.
    double focalDisplay[2];
    const double z = FocalDepth(renderer, focalDisplay);
    double target[3];
    WorldOf(renderer, displayPoint[0], displayPoint[1], z, target);
    double direction[3];
    // Read before the focal point moves to the target, because that turns the camera.
    camera->GetDirectionOfProjection(direction);
    camera->SetFocalPoint(target);
    camera->Dolly(factor);
    renderer->ResetCameraClippingRange();
    double position[3], focal[3];
    camera->GetPosition(position);
    camera->GetFocalPoint(focal);
    double offset[3] = {focal[0] - position[0], focal[1] - position[1], focal[2] - position[2]};
    // Projects what is left of the distance onto the old direction. The new focal point lies
    // straight ahead on it, so the camera has moved towards the target without staying turned to
    // it.
    const double along = offset[0] * direction[0] + offset[1] * direction[1] + offset[2] * direction[2];
    camera->SetFocalPoint(position[0] + along * direction[0], position[1] + along * direction[1],
                          position[2] + along * direction[2]);
    renderer->ResetCameraClippingRange();
}

// Both points are taken at the focal depth. At 2 map units per pixel, going from x 400 to x 410
// moves the camera 20 units to the right.
void XInteractorStyleTrackball::PanDisplay(vtkRenderer* renderer, int fromX, int fromY, int toX, int toY)
{
    const double z = FocalDepth(renderer);
    double a[3], b[3];
    WorldOf(renderer, fromX, fromY, z, a);
    WorldOf(renderer, toX, toY, z, b);
    const double motion[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    MoveCamera(renderer->GetActiveCamera(), motion);
}

void XInteractorStyleTrackball::PanCamera()
{
    if (m_panDirection == 0 || !CurrentRenderer)
        return;
    XMapState* state = XMapState::Get();
    m_basemapTimer.stop();
    // Not started again here: the key handlers start it after this call, and an edge pan is
    // refreshed on release through the flags below.
    m_updateTimer.stop();
    // Makes the release after an edge pan count as a drag, not a click.
    m_moved = true;
    m_needsUpdate = true;
    state->SetStopLoading(true);
    state->AbortTileLoads();
    state->SetDocumentModified();
    if (XMapStyleSteps::PanStep(CurrentRenderer, Interactor, m_panDirection))
        StartBasemapTimer();
}

// VTK's version is not called, so its built-in letter shortcuts, such as wireframe on w, do not
// act on the map.
void XInteractorStyleTrackball::OnChar()
{
    if (!XMapStyleSteps::IsPlainKey(Interactor))
        return;
    XMapState* state = XMapState::Get();
    m_updateTimer.stop();
    state->SetStopLoading(true);
    state->AbortTileLoads();
    m_needsUpdate = true;
    const char key = Interactor->GetKeyCode();
    if (const int direction = XMapStyleSteps::CharDirection(key)) {
        m_panDirection = direction;
        PanCamera();
        // Has to follow PanCamera, which stops this timer.
        m_updateTimer.start(m_updateDelay);
        return;
    }
    XMapStyleSteps::FeatureKey(key);
}

void XInteractorStyleTrackball::OnKeyDown()
{
    if (!XMapStyleSteps::IsPlainKey(Interactor))
        return;
    // Goes by key name, since arrow keys have no character code for OnChar to read. Other keys
    // leave before any timer or flag is touched.
    const int direction = XMapStyleSteps::KeySymDirection(Interactor->GetKeySym());
    if (direction == 0)
        return;
    m_panDirection = direction;
    PanCamera();
    m_updateTimer.start(m_updateDelay);
}

// Called directly, as on a release, it also cancels the waiting refresh, so the same change is not
// refreshed twice.
void XInteractorStyleTrackball::Update()
{
    m_updateTimer.stop();
    m_basemapTimer.stop();
    XMapStyleSteps::RefreshLayers();
    m_needsUpdate = false;
}

void XInteractorStyleTrackball::UpdateBasemaps()
{
    m_basemapTimer.stop();
    XMapStyleSteps::RefreshBaseMaps();
}

void XInteractorStyleTrackball::timerEvent(QTimerEvent* event)
{
    // The QTimer members receive their own events, so only the elevation wait is handled here, and
    // an id left from a replaced wait is ignored.
    if (event->timerId() != m_probeTimer || m_probeTimer == 0)
        return;
    // Timers from startTimer repeat, so it is killed to ask once per rest of the pointer.
    killTimer(m_probeTimer);
    m_probeTimer = 0;
    // Longitude goes first here, the reverse of the order in which MapToGeodetic fills the pair.
    XMapState::Get()->RequestElevation(m_probeLongitude, m_probeLatitude);
}
