#include "map/xcanvas3d.h"

#include "data/ximagelimit.h"
#include "data/xutility.h"
#include "map/vlogo.h"
#include "map/vobject.h"
#include "map/vpolyline.h"
#include "map/vpushpin.h"
#include "map/vscale.h"
#include "map/xcanvasmotion.h"
#include "map/xmaprenderwindow.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/zpushpindata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkInteractorStyleRubberBand2D.h>
#include <vtkWindowToImageFilter.h>
#include <vtkLightKit.h>
#include <vtkNew.h>
#include <vtkOpenGLRenderer.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {
// The interactor events the pick command observes, as the interactor styles
// invoke them: 8 for a probe under the cursor and 1000 for a right click
// without movement. VTK 9 still numbers them StartPickEvent and UserEvent.
constexpr unsigned long kProbeEvent = 8;
constexpr unsigned long kContextEvent = 1000;
static_assert(kProbeEvent == vtkCommand::StartPickEvent && kContextEvent == vtkCommand::UserEvent,
              "the styles' event numbers");

// The United States and the world in map coordinates.
constexpr double kUSA[4] = {-14210078.0, 2293173.0, -7123500.0, 6885200.0};
constexpr double kWorld = 20000000.0;
constexpr double kCameraHeight = 10000.0;

XCanvasMotion::CameraPose ReadPose(vtkCamera* camera)
{
    XCanvasMotion::CameraPose pose;
    camera->GetFocalPoint(pose.focal);
    camera->GetPosition(pose.position);
    pose.parallelScale = camera->GetParallelScale();
    return pose;
}
} // namespace

constexpr double XCanvas3D::kBackground[3];

XCanvas3D::XCanvas3D(QWidget* parent) : QWidget(parent)
{
    XMapState* state = XMapState::Get();

    m_lightKit = vtkSmartPointer<vtkLightKit>::New();
    state->canvas = this;
    m_mouseInside = false;
    m_labelProps = vtkSmartPointer<vtkPropCollection>::New();
    m_markerProps = vtkSmartPointer<vtkPropCollection>::New();

    m_camera = vtkSmartPointer<vtkCamera>::New();
    m_camera->ParallelProjectionOn();
    // Above the map and its layer depths (down to -4000), looking down. VTK's
    // default, one unit above the origin, leaves the layers nearer than the
    // near clipping plane the renderer chooses, so nothing would show until
    // a document placed the camera.
    m_camera->SetPosition(0.0, 0.0, kCameraHeight);
    m_camera->SetFocalPoint(0.0, 0.0, 0.0);
    m_camera->SetViewUp(0.0, 1.0, 0.0);
    state->camera = m_camera;

    m_picker = vtkSmartPointer<vtkCellPicker>::New();
    m_picker->SetTolerance(0.005);

    m_renderer = vtkSmartPointer<vtkOpenGLRenderer>::New();
    m_renderer->SetBackground(kBackground[0], kBackground[1], kBackground[2]);
    m_renderer->SetActiveCamera(m_camera);
    m_renderer->SetLayer(0);
    // Whoever renders the map (a layer's own step, a tile arriving, a timer),
    // the near and far planes are fitted to the layers it holds at that
    // render: a range left from an earlier view or set of layers clips the
    // layers added or moved since, until some later step fits it again.
    vtkNew<vtkCallbackCommand> fitClipping;
    fitClipping->SetCallback([](vtkObject* caller, unsigned long, void*, void*) {
        static_cast<vtkRenderer*>(caller)->ResetCameraClippingRange();
    });
    m_renderer->AddObserver(vtkCommand::StartEvent, fitClipping);

    m_overlayRenderer = vtkSmartPointer<vtkRenderer>::New();
    state->overlayRenderer = m_overlayRenderer;
    m_overlayRenderer->SetLayer(1);
    // Mouse events belong to the map: the overlay, on top, holds screen-fixed
    // decorations only, and would otherwise be the renderer under the mouse.
    m_overlayRenderer->InteractiveOff();

    // Until the program's own styles are given (SetStyles), VTK's 2-D style
    // pans and zooms without turning the map.
    m_trackballStyle = vtkSmartPointer<vtkInteractorStyleRubberBand2D>::New();
    m_trackballStyle->SetDefaultRenderer(m_renderer);
    m_trackballStyle->SetCurrentRenderer(m_renderer);

    // VTK 9: QVTKOpenGLNativeWidget draws through a generic OpenGL window
    // into the widget's own frame buffer (VTK 7.1's QVTKWidget took any window).
    // Ours draws the requests of one action once (xmaprenderwindow.h).
    m_renderWindow = vtkSmartPointer<XMapRenderWindow>::New();
    m_renderWindow->SetNumberOfLayers(2);
    m_renderWindow->SetLineSmoothing(true);
    m_renderWindow->AddRenderer(m_overlayRenderer);
    m_renderWindow->AddRenderer(m_renderer);

    m_vtkWidget = new XMapViewWidget(this);
    // The widget makes its interactor (a QVTKInteractor) for the window and
    // joins the two both ways.
    m_vtkWidget->setRenderWindow(m_renderWindow);
    vtkRenderWindowInteractor* interactor = m_renderWindow->GetInteractor();
    interactor->SetPicker(m_picker);
    interactor->SetInteractorStyle(m_trackballStyle);
    m_trackballStyle->SetInteractor(interactor);

    state->renderer = m_renderer;
    state->renderWindow = m_renderWindow;
    state->interactor = interactor;

    m_renderer->AutomaticLightCreationOff();
    m_lightKit->AddLightsToRenderer(m_renderer);
    m_lightKit->SetKeyLightIntensity(0.8);
    m_lightKit->SetKeyToFillRatio(2.0);
    m_lightKit->SetKeyToHeadRatio(2.0);
    m_lightKit->SetKeyToBackRatio(4.0);
    m_lightKit->SetKeyLightWarmth(0.5);
    m_lightKit->SetFillLightWarmth(0.5);
    m_lightKit->SetBackLightWarmth(0.5);

    m_polyline = std::make_unique<VPolyline>();
    m_polyline->name = QStringLiteral("VPOLYLINE");
    m_line = std::make_unique<VPolyline>();
    m_line->name = QStringLiteral("VLINE");
    m_pushPinData = std::make_unique<ZPushPinData>();
    m_pushPins = std::make_unique<VPushPin>(m_pushPinData.get());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_vtkWidget);

    // VTK 7.1's window needed Start() to set up its context; the native
    // widget's window is set up by the widget when it is first shown.
}

XCanvas3D::~XCanvas3D()
{
    // Visuals of the canvas first: they may still take props out of the
    // renderers.
    m_logo.reset();
    m_scaleBar.reset();
    m_polyline.reset();
    m_line.reset();
    m_pushPins.reset();
    m_pushPinData.reset();
    m_pickTable.clear();
    if (m_pickCommand && m_renderWindow->GetInteractor())
        m_renderWindow->GetInteractor()->RemoveObserver(m_pickCommand);

    XMapState* state = XMapState::Get();
    if (state->canvas == this) {
        state->canvas = nullptr;
        state->camera = nullptr;
        state->renderer = nullptr;
        state->overlayRenderer = nullptr;
        state->renderWindow = nullptr;
        state->interactor = nullptr;
    }
}

void XCanvas3D::PrepareSurfaceFormat()
{
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
}

QImage XCanvas3D::GrabImage()
{
    if (!m_vtkWidget->isVisible())
        return QImage();
    if (auto* window = XMapRenderWindow::SafeDownCast(m_renderWindow))
        window->DrawPending();
    return m_vtkWidget->grabFramebuffer();
}

QImage XCanvas3D::RenderImage(int magnification)
{
    if (!m_vtkWidget->isVisible() || magnification < 1)
        return QImage();
    const int* size = m_renderWindow->GetSize();
    if (!XImageLimit::AllowsOrSays(double(size[0]) * magnification, double(size[1]) * magnification))
        return QImage();
    XMapState::imageMagnification = magnification;
    // The filter renders the magnified frame and reads it back at once.
    const XMapRenderWindow::DrawScope drawNow(m_renderWindow);
    vtkNew<vtkWindowToImageFilter> filter;
    filter->SetInput(m_renderWindow);
    filter->SetScale(magnification, magnification);
    filter->SetInputBufferTypeToRGB();
    filter->ReadFrontBufferOff();
    filter->ShouldRerenderOn();
    filter->Update();
    XMapState::imageMagnification = 1;
    vtkImageData* data = filter->GetOutput();
    int dims[3] = {0, 0, 0};
    data->GetDimensions(dims);
    QImage image(dims[0], dims[1], QImage::Format_RGB888);
    if (image.isNull())
        return image;
    const auto* pixels = static_cast<const unsigned char*>(data->GetScalarPointer());
    // VTK's rows run from the bottom up.
    for (int row = 0; row < dims[1]; ++row)
        memcpy(image.scanLine(dims[1] - 1 - row), pixels + size_t(row) * size_t(dims[0]) * 3, size_t(dims[0]) * 3);
    m_renderWindow->Render();
    return image;
}

vtkRenderer* XCanvas3D::GetRenderer() const
{
    return m_renderer;
}

vtkRenderer* XCanvas3D::GetOverlayRenderer() const
{
    return m_overlayRenderer;
}

vtkRenderWindow* XCanvas3D::GetRenderWindow() const
{
    return m_renderWindow;
}

vtkRenderWindowInteractor* XCanvas3D::GetInteractor() const
{
    return m_renderWindow->GetInteractor();
}

vtkCamera* XCanvas3D::GetCamera() const
{
    return m_camera;
}

vtkCellPicker* XCanvas3D::GetPicker() const
{
    return m_picker;
}

vtkPropCollection* XCanvas3D::GetLabelProps() const
{
    return m_labelProps;
}

vtkPropCollection* XCanvas3D::GetMarkerProps() const
{
    return m_markerProps;
}

void XCanvas3D::AddPickEntry(vtkProp* prop, VObject* visual)
{
    if (prop)
        m_pickTable.insert(prop, visual);
}

void XCanvas3D::RemovePickEntries(vtkProp* prop)
{
    m_pickTable.remove(prop);
}

VObject* XCanvas3D::FindPickedVisual(vtkProp* prop) const
{
    return m_pickTable.value(prop, nullptr);
}

int XCanvas3D::PickEntryCount(vtkProp* prop) const
{
    return m_pickTable.count(prop);
}

void XCanvas3D::SetStyles(vtkInteractorStyle* trackball, vtkInteractorStyle* zoom, vtkInteractorStyle* selection)
{
    vtkRenderWindowInteractor* interactor = GetInteractor();
    for (vtkInteractorStyle* style : {trackball, zoom, selection})
        if (style) {
            style->SetDefaultRenderer(m_renderer);
            style->SetCurrentRenderer(m_renderer);
        }
    if (trackball) {
        m_trackballStyle = trackball;
        interactor->SetInteractorStyle(trackball);
        trackball->SetInteractor(interactor);
    }
    m_zoomStyle = zoom;
    m_selectionStyle = selection;
}

vtkInteractorStyle* XCanvas3D::GetTrackballStyle() const
{
    return m_trackballStyle;
}

vtkInteractorStyle* XCanvas3D::GetZoomStyle() const
{
    return m_zoomStyle;
}

vtkInteractorStyle* XCanvas3D::GetSelectionStyle() const
{
    return m_selectionStyle;
}

void XCanvas3D::SetPickCommand(vtkCommand* command)
{
    vtkRenderWindowInteractor* interactor = GetInteractor();
    if (m_pickCommand)
        interactor->RemoveObserver(m_pickCommand);
    m_pickCommand = command;
    if (command) {
        interactor->AddObserver(kProbeEvent, command, 0.0f);
        interactor->AddObserver(kContextEvent, command, 0.0f);
    }
}

void XCanvas3D::SetCursorZoneHandler(std::function<void(int)> handler)
{
    m_cursorZoneHandler = std::move(handler);
}

void XCanvas3D::ResetCursorZone()
{
    if (m_cursorZoneHandler)
        m_cursorZoneHandler(99);
}

void XCanvas3D::SetLogo(std::unique_ptr<VLogo> logo)
{
    m_logo = std::move(logo);
}

void XCanvas3D::SetScaleBar(std::unique_ptr<VScale> scaleBar)
{
    m_scaleBar = std::move(scaleBar);
}

void XCanvas3D::SetPushPins(std::unique_ptr<VPushPin> pushPins)
{
    m_pushPins = std::move(pushPins);
}

void XCanvas3D::SetPolylines(std::unique_ptr<VPolyline> polyline, std::unique_ptr<VPolyline> line)
{
    m_polyline = std::move(polyline);
    m_line = std::move(line);
}

void XCanvas3D::RenderNow()
{
    m_renderer->ResetCameraClippingRange();
    m_renderWindow->Render();
}

void XCanvas3D::FlyTo(double x, double y, double scale, int steps, double milliseconds)
{
    XMapState* state = XMapState::Get();
    const bool cursorSet = state->SetWaitCursor();
    state->SetStopLoading(false);
    QElapsedTimer clock;
    clock.start();
    // Every step drawn is meant to be seen, and the schedule counts its cost.
    const XMapRenderWindow::DrawScope drawNow(m_renderWindow);
    for (int i = 0; i < steps; ++i) {
        const XCanvasMotion::CameraPose pose = XCanvasMotion::FlyStep(ReadPose(m_camera), x, y, scale, steps - i);
        m_camera->SetPosition(pose.position);
        m_camera->SetFocalPoint(pose.focal);
        m_camera->SetParallelScale(pose.parallelScale);
        // A frame the schedule has already passed is not drawn, nor waited
        // after: the camera moves on to the next step.
        if (XCanvasMotion::FlyFrameDue(i, steps, milliseconds, double(clock.elapsed()))) {
            RenderNow();
            if (steps > 1)
                XUtility::Wait(XCanvasMotion::FlyPause(i, steps, milliseconds));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (state->IsStopLoading())
            break;
    }
    state->RestoreCursor(cursorSet);
}

void XCanvas3D::SetView(double x, double y, double scale)
{
    XMapState* state = XMapState::Get();
    const bool cursorSet = state->SetWaitCursor();
    state->SetStopLoading(false);
    double f[3], p[3];
    m_camera->GetFocalPoint(f);
    m_camera->GetPosition(p);
    m_camera->SetPosition(x, y, p[2]);
    m_camera->SetFocalPoint(x, y, f[2]);
    m_camera->SetParallelScale(scale);
    // Set twice, as a fly-to step does: the first setting may have moved the
    // view-plane normal, the second settles position and focal point.
    m_camera->SetPosition(x, y, p[2]);
    m_camera->SetFocalPoint(x, y, f[2]);
    RenderNow();
    state->RestoreCursor(cursorSet);
}

void XCanvas3D::ZoomToExtent(double xmin, double ymin, double xmax, double ymax, int steps)
{
    XMapState* state = XMapState::Get();
    state->SetDocumentModified();
    state->SetStopLoading(true);
    state->AbortTileLoads();
    state->RemoveHeavyLayers(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const XCanvasMotion::BoxView view =
        XCanvasMotion::ViewOfBox(xmin, ymin, xmax, ymax, state->viewScaleX, state->viewScaleY);
    if (steps == 1) {
        SetView(view.centreX, view.centreY, view.scale);
        return;
    }
    FlyTo(view.centreX, view.centreY, view.scale, steps, 2000.0);
    if (steps > 1) {
        state->SetStopLoading(true);
        state->AbortTileLoads();
        RefreshAllLayers();
    }
}

void XCanvas3D::ZoomToProject()
{
    XMapState* state = XMapState::Get();
    state->UpdateViewScale();
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    // Without a known project the view stays where it is and is refreshed.
    if (state->CurrentProjectExtent(xmin, ymin, xmax, ymax))
        ZoomToExtent(xmin, ymin, xmax, ymax, state->ZoomStepCount());
    RefreshAllLayers();
}

void XCanvas3D::ZoomToUSA()
{
    ZoomToExtent(kUSA[0], kUSA[1], kUSA[2], kUSA[3], 1);
    RefreshAllLayers();
}

void XCanvas3D::ZoomToWorld()
{
    ZoomToExtent(-kWorld, -kWorld, kWorld, kWorld, 1);
    XMapState::Get()->DropAerialTiles();
    RefreshAllLayers();
}

void XCanvas3D::ZoomToVisibleProps()
{
    const float distance = float(m_camera->GetDistance());
    double bounds[6];
    m_renderer->ComputeVisiblePropBounds(bounds);
    const double c[3] = {double(float((bounds[0] + bounds[1]) * 0.5)), double(float((bounds[2] + bounds[3]) * 0.5)),
                         double(float((bounds[4] + bounds[5]) * 0.5))};
    m_camera->SetPosition(c[0], c[1], c[2] + distance);
    m_camera->SetFocalPoint(c);
    m_camera->SetViewUp(0.0, 1.0, 0.0);
    m_camera->SetViewAngle(30.0);
    m_renderer->ResetCamera();
    // The reset sets the camera's distance from the props' extent: props
    // that all lie in one small box (a first base-map tile) leave it just
    // above their depth, below the layers drawn later, which then never
    // show. Looking straight down in parallel projection, the camera may sit
    // higher without changing the view: at least where it starts.
    double position[3];
    m_camera->GetPosition(position);
    if (position[2] < kCameraHeight)
        m_camera->SetPosition(position[0], position[1], kCameraHeight);

    XMapState* state = XMapState::Get();
    state->SetStopLoading(true);
    state->AbortTileLoads();
    state->DropAerialTiles();

    m_camera->SetParallelScale(m_camera->GetParallelScale() / 1.3);
    RenderNow();
    RefreshAllLayers();
}

void XCanvas3D::RefreshAllLayers()
{
    XMapState* state = XMapState::Get();
    state->SetStopLoading(false);
    state->renderEachChange = false;
    const bool cursorSet = state->SetWaitCursor();

    for (VObject* own : std::initializer_list<VObject*>{m_scaleBar.get(), m_pushPins.get(), m_polyline.get(), m_line.get()})
        if (own)
            own->Rebuild();
    state->UpdateLayerItems();

    state->renderEachChange = true;
    RenderNow();

    state->UpdateTileLayers();
    state->UpdateViewScale();
    state->RestoreCursor(cursorSet);
}

double XCanvas3D::WorldUnitsPerPixel(double z)
{
    m_renderer->SetWorldPoint(0.0, 0.0, z, 1.0);
    m_renderer->WorldToDisplay();
    double display[3];
    m_renderer->GetDisplayPoint(display);
    m_renderer->SetDisplayPoint(display[0] + 50.0, display[1] + 50.0, display[2]);
    m_renderer->DisplayToWorld();
    double world[4];
    m_renderer->GetWorldPoint(world);
    if (world[3] != 0.0)
        for (int i = 0; i < 3; ++i)
            world[i] /= world[3];
    return XCanvasMotion::UnitsPerPixelFromOffset(world[0], world[1], world[2] - z);
}

void XCanvas3D::CreateLogo()
{
    m_logo = std::make_unique<VLogo>();
    m_logo->UpdateCaptions();
}

void XCanvas3D::CreateScaleBar()
{
    m_scaleBar = std::make_unique<VScale>();
    m_scaleBar->Update();
}

void XCanvas3D::DeleteOverlays()
{
    m_logo.reset();
    m_scaleBar.reset();
}

void XCanvas3D::enterEvent(QEvent* event)
{
    if (m_cursorZoneHandler)
        m_cursorZoneHandler(99);
    m_mouseInside = true;
    QWidget::enterEvent(event);
}

void XCanvas3D::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    if (m_cursorZoneHandler)
        m_cursorZoneHandler(0);
    XMapState* state = XMapState::Get();
    state->ClearCoordinateTexts();
    // A feature's hover label names what is under the pointer: with the
    // pointer gone it goes too (one render, and only when one is up).
    if (m_labelProps && m_labelProps->GetNumberOfItems() > 0 && state->renderer)
        XUtility::RemovePropsFromRenderer(m_labelProps, state->renderer, true);
    m_mouseInside = false;
    QWidget::leaveEvent(event);
}

void XCanvas3D::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_logo)
        m_logo->UpdateCaptions();
    if (m_scaleBar)
        m_scaleBar->Update();
}
