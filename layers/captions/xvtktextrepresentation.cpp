#include "layers/captions/xvtktextrepresentation.h"

#include "layers/captions/xcaptionfolder.h"
#include "layers/captions/xcaptionitem.h"
#include "layers/captions/zcaptiondata.h"

#include <vtkCoordinate.h>
#include <vtkObjectFactory.h>
#include <vtkRenderer.h>

#include <cmath>

vtkStandardNewMacro(XvtkTextRepresentation);

XvtkTextRepresentation::XvtkTextRepresentation() = default;

XvtkTextRepresentation::~XvtkTextRepresentation() = default;

void XvtkTextRepresentation::StartWidgetInteraction(double eventPos[2])
{
    if (m_item)
        m_item->MakeCurrent();
    vtkTextRepresentation::StartWidgetInteraction(eventPos);
}

bool XvtkTextRepresentation::Snap(int edge, double* value)
{
    XCaptionFolder* folder = m_item ? m_item->Folder() : nullptr;
    return folder && folder->SnapCaptionEdge(edge, m_item, value, m_tolerance);
}

void XvtkTextRepresentation::DragCorner(double& x, int xEdge, double dx, double& y, int yEdge, double dy)
{
    double s = x + dx;
    if (Snap(xEdge, &s)) {
        const double old = x;
        x = s;
        y += dx != 0.0 ? (s - old) * dy / dx : 0.0;
        return;
    }
    s = y + dy;
    if (Snap(yEdge, &s)) {
        const double old = y;
        y = s;
        x += dy != 0.0 ? (s - old) * dx / dy : 0.0;
        return;
    }
    x += dx;
    y += dy;
}

namespace {
void ToNormalisedViewport(vtkRenderer* renderer, double& x, double& y)
{
    renderer->DisplayToNormalizedDisplay(x, y);
    renderer->NormalizedDisplayToViewport(x, y);
    renderer->ViewportToNormalizedViewport(x, y);
}
} // namespace

void XvtkTextRepresentation::WidgetInteraction(double eventPos[2])
{
    if (!Renderer)
        return;
    // The border widget hands the press over already normalised but each
    // move in display pixels; the start position is kept normalised.
    double ex = eventPos[0], ey = eventPos[1];
    const double sx = StartEventPosition[0], sy = StartEventPosition[1];
    ToNormalisedViewport(Renderer, ex, ey);
    const double* p1 = PositionCoordinate->GetValue();
    const double* p2 = Position2Coordinate->GetValue();
    double x1 = p1[0], y1 = p1[1];
    double x2 = p1[0] + p2[0], y2 = p1[1] + p2[1];
    const double width = p2[0], height = p2[1];
    double dx = ex - sx, dy = ey - sy;
    double dxp = dx, dyp = dy;
    if (ProportionalResize && !Moving && width > 0.0 && height > 0.0) {
        if (std::fabs(dx) > std::fabs(dy)) {
            dy = dx * height / width;
            dxp = dx;
            dyp = -dy;
        } else {
            dx = dy * width / height;
            dyp = dy;
            dxp = -dx;
        }
    }

    double s = 0.0;
    switch (InteractionState) {
    case Inside:
        if (!Moving)
            break;
        if (s = x1 + dx; Snap(3, &s)) {
            x1 = s;
            x2 = s + width;
        } else if (s = x2 + dx; Snap(1, &s)) {
            x2 = s;
            x1 = s - width;
        } else {
            x1 += dx;
            x2 += dx;
        }
        if (s = y1 + dy; Snap(2, &s)) {
            y1 = s;
            y2 = s + height;
        } else if (s = y2 + dy; Snap(0, &s)) {
            y2 = s;
            y1 = s - height;
        } else {
            y1 += dy;
            y2 += dy;
        }
        break;
    case AdjustingP0:
        DragCorner(x1, 3, dx, y1, 2, dy);
        break;
    case AdjustingP1:
        DragCorner(x2, 1, dxp, y1, 2, dyp);
        break;
    case AdjustingP2:
        DragCorner(x2, 1, dx, y2, 0, dy);
        break;
    case AdjustingP3:
        DragCorner(x1, 3, dxp, y2, 0, dyp);
        break;
    case AdjustingE0: {
        s = y1 + dy;
        const bool snapped = Snap(2, &s);
        const double k = snapped && dy != 0.0 ? dx * (s - y1) / dy : dx;
        y1 = snapped ? s : y1 + dy;
        if (ProportionalResize) {
            x1 += k / 2.0;
            x2 -= k / 2.0;
        }
        break;
    }
    case AdjustingE1: {
        s = x2 + dx;
        const bool snapped = Snap(1, &s);
        const double k = snapped && dx != 0.0 ? dy * (s - x2) / dx : dy;
        x2 = snapped ? s : x2 + dx;
        if (ProportionalResize) {
            y1 -= k / 2.0;
            y2 += k / 2.0;
        }
        break;
    }
    case AdjustingE2: {
        s = y2 + dy;
        const bool snapped = Snap(0, &s);
        const double k = snapped && dy != 0.0 ? dx * (s - y2) / dy : dx;
        y2 = snapped ? s : y2 + dy;
        if (ProportionalResize) {
            x1 -= k / 2.0;
            x2 += k / 2.0;
        }
        break;
    }
    case AdjustingE3: {
        s = x1 + dx;
        const bool snapped = Snap(3, &s);
        const double k = snapped && dx != 0.0 ? dy * (s - x1) / dx : dy;
        x1 = snapped ? s : x1 + dx;
        if (ProportionalResize) {
            y1 += k / 2.0;
            y2 -= k / 2.0;
        }
        break;
    }
    default:
        break;
    }

    if (x2 > x1 && y2 > y1) {
        if (ZCaptionData* data = m_item ? m_item->CaptionData() : nullptr) {
            data->position.x = x1;
            data->position.y = y1;
            data->size.x = x2 - x1;
            data->size.y = y2 - y1;
        }
        PositionCoordinate->SetValue(x1, y1);
        Position2Coordinate->SetValue(x2 - x1, y2 - y1);
        StartEventPosition[0] = ex;
        StartEventPosition[1] = ey;
    }
    Modified();
    BuildRepresentation();
}
