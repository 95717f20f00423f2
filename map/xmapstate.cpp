/*
 * Gives the map one current state object and the default behaviour behind it. Callers reach it
 * through Get(), which falls back to a built-in instance, so they need no null check. Stop and
 * modified flags are passed on to the document state, and picks and feature keys to the item that
 * owns the visual. The view part turns viewport corners into world bounds, and from them the scale
 * factors that PointZoomScale() later uses, so UpdateViewScale() has to run after the view's
 * proportions change.
 */
#include "map/xmapstate.h"

#include "data/xutility.h"
#include "map/vobject.h"
#include "map/xcanvasmotion.h"
#include "map/xmapitem.h"
#include "store/xdocumentstate.h"

#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

namespace {
// Null stands for the built-in state. The pointer does not own what it points to.
XMapState* g_installed = nullptr;

XMapState& BuiltIn()
{
    static XMapState state;
    return state;
}

// World x and y of a display point on the renderer (homogeneous coordinate
// divided out).
bool DisplayToWorld(vtkRenderer* renderer, double displayX, double displayY, double& x, double& y)
{
    renderer->SetDisplayPoint(displayX, displayY, 1.0);
    renderer->DisplayToWorld();
    const double* w = renderer->GetWorldPoint();
    const double h = w[3] != 0.0 ? w[3] : 1.0;
    x = w[0] / h;
    y = w[1] / h;
    return true;
}

// The viewport's outer corners in display coordinates. VTK's display
// coordinates run from a pixel's edge: the viewport spans origin .. origin +
// size, and its centre is the camera's focal point.
void ViewportCorners(vtkRenderer* renderer, double& x0, double& y0, double& x1, double& y1)
{
    const int* size = renderer->GetSize();
    const int* origin = renderer->GetOrigin();
    x0 = origin[0];
    y0 = origin[1];
    // The far edge is exclusive: an origin of 0 and a width of 800 give 800, not 799, which keeps
    // the centre at exactly 400.
    x1 = origin[0] + size[0];
    y1 = origin[1] + size[1];
}
} // namespace

XMapState::XMapState() = default;

XMapState::~XMapState()
{
    // A state destroyed while installed gives way to the built-in one, not to the state that was
    // installed before it.
    if (g_installed == this)
        g_installed = nullptr;
}

XMapState* XMapState::Get()
{
    return g_installed ? g_installed : &BuiltIn();
}

XMapState* XMapState::Install(XMapState* state)
{
    XMapState* previous = g_installed;
    // The built-in state is stored as null, so passing Get()'s result or a returned null back to
    // Install() both work.
    g_installed = state == &BuiltIn() ? nullptr : state;
    return previous;
}

void XMapState::SetStopLoading(bool stop)
{
    // The own flag is kept in step even with a document installed, so IsStopLoading() still has
    // the last value once there is none.
    m_stopLoading = stop;
    if (XDocumentState* document = XDocumentState::Installed())
        document->SetStopLoading(stop);
}

bool XMapState::IsStopLoading() const
{
    if (XDocumentState* document = XDocumentState::Installed())
        return document->stopLoading.load();
    return m_stopLoading;
}

void XMapState::SetDocumentModified()
{
    if (XDocumentState* document = XDocumentState::Installed())
        document->documentModified = true;
}

bool XMapState::SetWaitCursor()
{
    return XUtility::SetWaitCursor();
}

void XMapState::RestoreCursor(bool shown)
{
    XUtility::RestoreCursor(&shown);
}

void XMapState::UpdateViewScale()
{
    if (!renderer || !renderWindow)
        return;
    vtkCamera* cam = camera ? camera : renderer->GetActiveCamera();
    // A zero scale would be a division by zero below; the factors keep their earlier values
    // instead.
    const double scale = cam ? cam->GetParallelScale() : 0.0;
    if (scale == 0.0)
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetViewBounds(x0, y0, x1, y1, false);
    // A view 4000 wide and 2000 high at a parallel scale of 1000 gives factors 4 and 2.
    viewScaleX = (x1 - x0) / scale;
    viewScaleY = (y1 - y0) / scale;
}

bool XMapState::GetViewBounds(double& x0, double& y0, double& x1, double& y1, bool clamp) const
{
    x0 = y0 = x1 = y1 = 0.0;
    if (!renderer)
        return false;
    double dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
    ViewportCorners(renderer, dx0, dy0, dx1, dy1);
    DisplayToWorld(renderer, dx0, dy0, x0, y0);
    DisplayToWorld(renderer, dx1, dy1, x1, y1);
    if (!clamp)
        return true;
    bool inside = XCanvasMotion::ClampToMercator(x0);
    // The clamp stands before && so that it runs even when an earlier coordinate was already
    // outside; the other way round, the remaining ones would stay unclamped.
    inside = XCanvasMotion::ClampToMercator(y0) && inside;
    inside = XCanvasMotion::ClampToMercator(x1) && inside;
    inside = XCanvasMotion::ClampToMercator(y1) && inside;
    return inside;
}

double XMapState::PointZoomScale(double viewScaleX, double viewScaleY)
{
    const double a = viewScaleX != 0.0 ? 1000.0 / viewScaleX : 1.0;
    const double b = viewScaleY != 0.0 ? 1000.0 / viewScaleY : 1.0;
    // The larger scale wins so that the square fits both ways: factors 4 and 2 give 250 and 500,
    // hence 550, a view 2200 wide and 1100 high.
    return 1.1 * (a > b ? a : b);
}

QCursor XMapState::CursorForZone(int zone) const
{
    switch (zone) {
    case 1:
    case 3:
        return QCursor(Qt::SizeHorCursor);
    case 2:
    case 4:
        return QCursor(Qt::SizeVerCursor);
    case 5:
    case 7:
        return QCursor(Qt::SizeFDiagCursor);
    case 6:
    case 8:
        return QCursor(Qt::SizeBDiagCursor);
    case 10:
    case 12:
    case 15:
        return QCursor(Qt::CrossCursor);
    case 11:
        return QCursor(Qt::PointingHandCursor);
    case 13:
        return QCursor(Qt::ClosedHandCursor);
    default:
        // Zones without a case, such as 0, 9 and 14, also end here.
        return QCursor(Qt::OpenHandCursor);
    }
}

bool XMapState::PickProp(VObject* visual, vtkProp* prop)
{
    XMapItem* item = visual ? visual->GetOwnerItem() : nullptr;
    // False lets the caller tell a visual without an owner from a pick that was delivered.
    if (!item)
        return false;
    item->PickProp(prop);
    return true;
}

void XMapState::ShowFeatureMenu(VObject* visual, const QString& featureId)
{
    if (XMapItem* item = visual ? visual->GetOwnerItem() : nullptr)
        item->ShowFeatureMenu(featureId);
}

void XMapState::ShowBaselineMenu(VObject* visual, int cellId)
{
    if (XMapItem* item = visual ? visual->GetOwnerItem() : nullptr)
        item->ShowBaselineMenu(cellId);
}

void XMapState::BaselinePicked(VObject* visual, int cellId)
{
    if (XMapItem* item = visual ? visual->GetOwnerItem() : nullptr)
        item->BaselinePicked(cellId);
}

void XMapState::SelectFeature(VObject* visual, const QString& featureId)
{
    if (XMapItem* item = visual ? visual->GetOwnerItem() : nullptr)
        item->SelectFeature(featureId);
}

void XMapState::DeselectFeature(VObject* visual, const QString& featureId)
{
    if (XMapItem* item = visual ? visual->GetOwnerItem() : nullptr)
        item->DeselectFeature(featureId);
}

void XMapState::RemoveFeature(VObject* visual, const QString& featureId)
{
    if (XMapItem* item = visual ? visual->GetOwnerItem() : nullptr)
        item->RemoveFeature(featureId);
}

bool XMapState::SnapLegendEdge(int edge, XMapItem* moving, double* value, double tolerance)
{
    // Without a moving item the answer is false and the value stays untouched.
    return moving && moving->SnapLegendEdgeToOthers(edge, value, tolerance);
}

void XMapState::MakeLegendItemCurrent(XMapItem* item)
{
    if (item)
        item->MakeLegendCurrent();
}
