#include "map/xinteractorstylerubberbandzoom.h"

#include "map/vobject.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"
#include "map/xmapstylesteps.h"
#include "map/xmeasurelines.h"

#include <QLoggingCategory>
#include <QTimerEvent>

#include <vtkCellPicker.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstdlib>

vtkStandardNewMacro(XInteractorStyleRubberBandZoom);

Q_LOGGING_CATEGORY(lcMapTools, "quillmere.map.tools", QtInfoMsg)

namespace {
constexpr unsigned long kContextEvent = 1000;
} // namespace

XInteractorStyleRubberBandZoom::XInteractorStyleRubberBandZoom()
    : m_vertexPicker(vtkSmartPointer<vtkCellPicker>::New())
{
    m_vertexPicker->SetTolerance(0.001);
    m_updateTimer.setParent(this);
    m_panTimer.setParent(this);
    m_basemapTimer.setParent(this);
    m_updateTimer.setSingleShot(true);
    m_basemapTimer.setSingleShot(true);
    connect(&m_updateTimer, &QTimer::timeout, this, &XInteractorStyleRubberBandZoom::Update);
    connect(&m_panTimer, &QTimer::timeout, this, &XInteractorStyleRubberBandZoom::PanCamera);
    connect(&m_basemapTimer, &QTimer::timeout, this, &XInteractorStyleRubberBandZoom::UpdateBasemaps);
}

XInteractorStyleRubberBandZoom::~XInteractorStyleRubberBandZoom()
{
    // The timers are members: take them from the QObject children first.
    m_updateTimer.setParent(nullptr);
    m_panTimer.setParent(nullptr);
    m_basemapTimer.setParent(nullptr);
}

bool XInteractorStyleRubberBandZoom::IsNarrowBand(const int* start, const int* end)
{
    return std::abs(start[0] - end[0]) <= 3 || std::abs(start[1] - end[1]) <= 3;
}

void XInteractorStyleRubberBandZoom::SetZoneCursor(int zone)
{
    XMapStyleSteps::SetCursorOfZone(zone);
    m_cursorZone = zone;
}

void XInteractorStyleRubberBandZoom::SetCursorForPointer(int idleZone)
{
    XMapState* state = XMapState::Get();
    if (state->IsItemWidgetActive() || !Interactor)
        return;
    const int* position = Interactor->GetEventPosition();
    const int* size = Interactor->GetSize();
    int zone = EdgeZone(position[0], position[1], size[0], size[1]);
    if (zone == 0) {
        if (state->IsPicked() || m_pickedVertex != -1)
            zone = 11;
        else
            zone = XMeasureLines::IsMeasuring() ? 12 : idleZone;
    }
    if (zone != m_cursorZone)
        SetZoneCursor(zone);
}

void XInteractorStyleRubberBandZoom::UpdateCursor()
{
    SetCursorForPointer(10);
}

void XInteractorStyleRubberBandZoom::PickEditableObject(const QString& className, const QString& name)
{
    m_editedVisual = XMapStyleSteps::FindVertexHandle(m_vertexPicker, Interactor, CurrentRenderer, className, name,
                                                      &m_pickedVertex);
    if (!m_editedVisual) {
        m_pickedVertex = -1;
        return;
    }
    // The zone goes with the hand, or a right click over it would still
    // count as one on empty map.
    m_cursorZone = 11;
}

void XInteractorStyleRubberBandZoom::ProbeHandles(const double* point)
{
    if (XMeasureLines::IsMeasuring()) {
        const QString target = XMeasureLines::Hover(point);
        if (!target.isEmpty())
            PickEditableObject(QStringLiteral("VPolyline"), target);
        return;
    }
    PickEditableObject(QStringLiteral("VView"), QString());
    if (m_pickedVertex == -1)
        PickEditableObject(QStringLiteral("VBaseline"), QString());
}

void XInteractorStyleRubberBandZoom::StartPick()
{
    XMapStyleSteps::InvokeProbe(Interactor, XMapState::Get()->IsHoverProbe());
}

void XInteractorStyleRubberBandZoom::StartProbe()
{
    XMapStyleSteps::InvokeProbe(Interactor, true);
}

void XInteractorStyleRubberBandZoom::OnMouseMove()
{
    if (!Interactor)
        return;
    XMapState* state = XMapState::Get();
    if (m_leftButtonDown) {
        // No timer restarts during a drag: the release decides.
        m_updateTimer.stop();
        state->SetStopLoading(true);
        state->AbortTileLoads();
        state->SetDocumentModified();
        m_moved = true;
    }

    const int* position = Interactor->GetEventPosition();
    double point[3] = {0, 0, 0};
    if (XMapStyleSteps::MapPoint(CurrentRenderer, position[0], position[1], point))
        XMapStyleSteps::ShowPointer(point);
    // The elevation is asked for only once the pointer has rested 500 ms.
    if (m_probeTimer != 0) {
        killTimer(m_probeTimer);
        m_probeTimer = 0;
    }
    if (XMapStyleSteps::ProbePosition(point, m_probeLatitude, m_probeLongitude))
        m_probeTimer = startTimer(500, Qt::CoarseTimer);

    if (m_leftButtonDown) {
        if (HasVertexHandle()) {
            m_editedVisual->MoveVertex(m_pickedVertex, point);
            return;
        }
        SetZoneCursor(13);
        vtkInteractorStyleRubberBandZoom1::OnMouseMove();
        return;
    }
    if (m_rightButtonDown)
        return;
    vtkInteractorStyleRubberBandZoom1::OnMouseMove();
    UpdateCursor();
    ProbeHandles(point);
    StartProbe();
}

void XInteractorStyleRubberBandZoom::ShowPressCursor()
{
    if (XMapState::Get()->IsPicked())
        return;
    SetZoneCursor(10);
    qCDebug(lcMapTools) << "Left button down";
}

void XInteractorStyleRubberBandZoom::OnLeftButtonDown()
{
    m_moved = false;
    const bool edge = m_cursorZone >= 1 && m_cursorZone <= 8;
    if (XMeasureLines::IsMeasuring()) {
        m_leftButtonDown = true;
        if (m_pickedVertex == -1 && edge) {
            m_panDirection = m_cursorZone;
            m_panTimer.start(30);
            return;
        }
        vtkInteractorStyleRubberBandZoom1::OnLeftButtonDown();
        return;
    }
    OnMouseMove();
    if (!HasVertexHandle()) {
        if (m_cursorZone >= 1 && m_cursorZone <= 8) {
            // An edge press pans in steps until the release.
            m_panDirection = m_cursorZone;
            m_panTimer.start(30);
            return;
        }
        ShowPressCursor();
    }
    m_leftButtonDown = true;
    vtkInteractorStyleRubberBandZoom1::OnLeftButtonDown();
}

void XInteractorStyleRubberBandZoom::AddRulerPoint(bool updateCursor)
{
    if (!Interactor)
        return;
    const int* position = Interactor->GetEventPosition();
    double point[3] = {0, 0, 0};
    if (!XMapStyleSteps::MapPoint(CurrentRenderer, position[0], position[1], point))
        return;
    QString target;
    if (!XMeasureLines::AddPoint(point, &target))
        return;
    m_pickedVertex = -1;
    m_editedVisual = nullptr;
    if (target.isEmpty())
        return;
    PickEditableObject(QStringLiteral("VPolyline"), target);
    if (updateCursor)
        UpdateCursor();
}

void XInteractorStyleRubberBandZoom::ReleaseVertexHandle()
{
    const int* position = Interactor->GetEventPosition();
    double point[3] = {0, 0, 0};
    XMapStyleSteps::MapPoint(CurrentRenderer, position[0], position[1], point);
    const QString kind = m_editedVisual->GetClassName();
    if (m_moved && m_editedVisual->VertexClicked(m_pickedVertex, point))
        ++m_pickedVertex;
    if (kind.contains(QLatin1String("VBaseline")))
        XMapState::Get()->BaselinePicked(m_editedVisual, m_pickedVertex);
}

void XInteractorStyleRubberBandZoom::OnLeftButtonUp()
{
    m_leftButtonDown = false;
    m_panDirection = 0;
    m_panTimer.stop();
    bool zoomed = false;
    if (Moving && IsNarrowBand(StartPosition, EndPosition)) {
        Moving = 0;
        EndBand(true);
    } else if (Moving) {
        vtkInteractorStyleRubberBandZoom1::OnLeftButtonUp();
        zoomed = true;
    }
    XMapStyleSteps::RebuildScaleBar();

    if (XMeasureLines::IsMeasuring()) {
        if (m_moved)
            Update();
        else if (m_cursorZone == 12)
            AddRulerPoint(false);
    } else if (HasVertexHandle() && Interactor) {
        ReleaseVertexHandle();
    } else {
        // A drag that ends over a feature only shows its label; a click
        // selects it.
        XMapStyleSteps::InvokeProbe(Interactor, m_moved);
        if (zoomed || m_needsUpdate)
            Update();
        XMapStyleSteps::RemoveFeatureLabel(true);
    }
    OnMouseMove();
    m_moved = false;
}

void XInteractorStyleRubberBandZoom::OnRightButtonDown()
{
    // A right drag does not zoom in this tool.
    m_rightButtonDown = true;
    vtkInteractorStyle::OnRightButtonDown();
}

void XInteractorStyleRubberBandZoom::OnRightButtonUp()
{
    m_rightButtonDown = false;
    vtkInteractorStyle::OnRightButtonUp();
    XMapStyleSteps::RebuildScaleBar();
    if (m_needsUpdate)
        Update();
    XMapStyleSteps::InvokeProbe(Interactor, false);
    if (Interactor && CurrentRenderer) {
        const int* position = Interactor->GetEventPosition();
        if (vtkAbstractPicker* picker = Interactor->GetPicker())
            picker->Pick(position[0], position[1], 0.0, CurrentRenderer);
        if (!m_moved)
            Interactor->InvokeEvent(kContextEvent, nullptr);
    }
    XMapStyleSteps::RemoveFeatureLabel(true);
    // A right click over the path's hand cursor takes its last point away.
    if (!m_moved && m_cursorZone == 11 && XMeasureLines::IsMeasuring() && XMeasureLines::IsPathTab())
        XMeasureLines::RemoveLastPathPoint();
    m_moved = false;
}

void XInteractorStyleRubberBandZoom::WheelStep(double exponent)
{
    if (!Interactor)
        return;
    const int* position = Interactor->GetEventPosition();
    FindPokedRenderer(position[0], position[1]);
    if (!CurrentRenderer)
        return;
    XMapState* state = XMapState::Get();
    m_updateTimer.stop();
    state->SetStopLoading(true);
    state->AbortTileLoads();
    StartDolly();
    Dolly(std::pow(1.1, m_motionFactor * exponent * MouseWheelMotionFactor));
    EndDolly();
    m_needsUpdate = true;
    state->SetDocumentModified();
    XMapStyleSteps::RemoveScaleBar();
    // The base maps follow with the layers' refresh.
    m_updateTimer.setSingleShot(true);
    m_updateTimer.start(m_wheelUpdateDelay);
}

void XInteractorStyleRubberBandZoom::OnMouseWheelForward()
{
    WheelStep(0.2);
}

void XInteractorStyleRubberBandZoom::OnMouseWheelBackward()
{
    WheelStep(-0.2);
}

void XInteractorStyleRubberBandZoom::Dolly(double factor)
{
    if (!Interactor || !CurrentRenderer)
        return;
    XInteractorStyleTrackball::ZoomAboutPoint(factor, Interactor->GetEventPosition(), CurrentRenderer);
    CurrentRenderer->UpdateLightsGeometryToFollowCamera();
    Interactor->Render();
}

void XInteractorStyleRubberBandZoom::PanCamera()
{
    if (m_panDirection == 0 || !CurrentRenderer)
        return;
    XMapState* state = XMapState::Get();
    m_basemapTimer.stop();
    m_updateTimer.stop();
    m_moved = true;
    m_needsUpdate = true;
    state->SetStopLoading(true);
    state->AbortTileLoads();
    state->SetDocumentModified();
    if (XMapStyleSteps::PanStep(CurrentRenderer, Interactor, m_panDirection))
        m_basemapTimer.start(state->CheckedBaseMapCount() * m_basemapDelay);
}

void XInteractorStyleRubberBandZoom::OnChar()
{
    if (!XMapStyleSteps::IsPlainKey(Interactor))
        return;
    const char key = Interactor->GetKeyCode();
    if (const int direction = XMapStyleSteps::CharDirection(key)) {
        m_panDirection = direction;
        PanCamera();
        m_updateTimer.start(m_keyUpdateDelay);
        return;
    }
    XMapStyleSteps::FeatureKey(key);
}

void XInteractorStyleRubberBandZoom::OnKeyDown()
{
    if (!XMapStyleSteps::IsPlainKey(Interactor))
        return;
    const int direction = XMapStyleSteps::KeySymDirection(Interactor->GetKeySym());
    if (direction == 0)
        return;
    m_panDirection = direction;
    PanCamera();
    m_updateTimer.start(m_keyUpdateDelay);
}

void XInteractorStyleRubberBandZoom::Update()
{
    XMapState::Get()->SetDocumentModified();
    m_updateTimer.stop();
    m_basemapTimer.stop();
    XMapStyleSteps::RefreshLayers();
    m_needsUpdate = false;
}

void XInteractorStyleRubberBandZoom::UpdateBasemaps()
{
    m_basemapTimer.stop();
    XMapStyleSteps::RefreshBaseMaps();
}

void XInteractorStyleRubberBandZoom::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_probeTimer || m_probeTimer == 0)
        return;
    killTimer(m_probeTimer);
    m_probeTimer = 0;
    XMapState::Get()->RequestElevation(m_probeLongitude, m_probeLatitude);
}
