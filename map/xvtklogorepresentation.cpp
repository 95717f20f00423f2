/*
 * Keeps three descriptions of the legend box in step: the record in pixels, VTK's two position
 * coordinates as fractions of the renderer, and the texture corners in display pixels. A drag
 * enters at WidgetInteraction, which works in fractions, snaps the edges, and writes the box to
 * the record and the coordinates. It then calls BuildRepresentation, which derives the coordinates
 * again from the record, so the record has the last word on place and width.
 */
#include "map/xvtklogorepresentation.h"

#include "data/logodata.h"
#include "map/xmapstate.h"

#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>
#include <vtkWindow.h>

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(XvtkLogoRepresentation);

XvtkLogoRepresentation::XvtkLogoRepresentation() = default;

XvtkLogoRepresentation::~XvtkLogoRepresentation() = default;

bool XvtkLogoRepresentation::Snap(int edge, double* value) const
{
    return XMapState::Get()->SnapLegendEdge(edge, m_owner, value, m_snapTolerance);
}

void XvtkLogoRepresentation::GetTextureCorners(double corners[4][2]) const
{
    for (int i = 0; i < 4; ++i) {
        double p[3] = {0, 0, 0};
        TexturePoints->GetPoint(i, p);
        corners[i][0] = p[0];
        corners[i][1] = p[1];
    }
}

void XvtkLogoRepresentation::BuildRepresentation()
{
    vtkRenderer* renderer = GetRenderer();
    vtkWindow* window = renderer ? renderer->GetVTKWindow() : nullptr;
    // The window's time counts too, because the record is in pixels: a resized window needs new
    // fractions although nothing changed here. VTK does not see a change made directly in the
    // record, so Modified() must follow one.
    const bool changed = GetMTime() > BuildTime || (window && window->GetMTime() > BuildTime);
    if (!changed || !Image || !renderer)
        return;
    int dims[3] = {0, 0, 0};
    Image->GetDimensions(dims);
    const int* size = renderer->GetSize();
    // A magnified image export renders the map larger; the legend keeps its
    // place and share of the map.
    const int magnification = std::max(1, XMapState::imageMagnification);
    // At magnification 2 a renderer 1600 pixels wide counts as 800, so a legend 80 wide still
    // takes 0.1 of the width.
    const int sw = size[0] / magnification;
    const int sh = size[1] / magnification;
    // Without a record the base class places the box by itself. The size checks also keep the
    // divisions below from dividing by zero.
    if (!m_legend || dims[0] <= 0 || dims[1] <= 0 || sw <= 0 || sh <= 0) {
        vtkLogoRepresentation::BuildRepresentation();
        return;
    }
    // The height follows the picture; the record's own height is not used.
    const double width = m_legend->size.x;
    // A picture of 200 by 100 with a record width of 80 gets a height of 80 * 100 / 200 = 40.
    const double height = width * dims[1] / dims[0];
    PositionCoordinate->SetValue(m_legend->position.x / sw, m_legend->position.y / sh);
    Position2Coordinate->SetValue(width / sw, height / sh);

    Texture->SetInputData(Image);
    const int* corner = PositionCoordinate->GetComputedDisplayValue(renderer);
    const double x0 = corner[0], y0 = corner[1];
    TexturePoints->SetPoint(0, x0, y0, 0.0);
    TexturePoints->SetPoint(1, x0 + width, y0, 0.0);
    TexturePoints->SetPoint(2, x0 + width, y0 + height, 0.0);
    TexturePoints->SetPoint(3, x0, y0 + height, 0.0);
    // SetPoint does not mark the points as changed, so this call has to.
    TexturePoints->Modified();
    // The base fits the picture into the box and draws the border.
    vtkLogoRepresentation::BuildRepresentation();
}

void XvtkLogoRepresentation::WidgetInteraction(double eventPos[2])
{
    vtkRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    // The pointer is brought from display pixels to fractions of the viewport, the unit of the box
    // and of StartEventPosition, so that the differences below can be added to the edges directly.
    double XF = eventPos[0];
    double YF = eventPos[1];
    renderer->DisplayToNormalizedDisplay(XF, YF);
    renderer->NormalizedDisplayToViewport(XF, YF);
    renderer->ViewportToNormalizedViewport(XF, YF);

    const double* p1 = PositionCoordinate->GetValue();
    const double* p2 = Position2Coordinate->GetValue();
    // The values ending in 0 keep the box as it was before this event; the followers of a snapped
    // edge are computed from the change against them.
    const double left0 = p1[0], bottom0 = p1[1];
    const double width = p2[0], height = p2[1];
    const double right0 = left0 + width, top0 = bottom0 + height;
    double left = left0, bottom = bottom0, right = right0, top = top0;

    double delX = XF - StartEventPosition[0];
    double delY = YF - StartEventPosition[1];
    double delX2 = delX, delY2 = delY;
    const bool proportional = ProportionalResize && width > 0.0 && height > 0.0;
    // Corners scale the box uniformly by the larger of the two moves.
    if (proportional && !Moving) {
        // For a box 0.4 by 0.2, a move of (0.1, 0.02) becomes delX 0.1 and delY 0.1 * 0.2 / 0.4 =
        // 0.05. The second pair is (0.1, -0.05), for the two corners where one edge must rise
        // while the other falls: at the lower right, the right edge gains 0.1 and the bottom drops
        // 0.05.
        if (std::fabs(delX) > std::fabs(delY)) {
            delY = delX * height / width;
            delX2 = delX;
            delY2 = -delY;
        } else {
            delX = delY * width / height;
            delY2 = delY;
            delX2 = -delX;
        }
    }
    // How a vertical change follows a horizontal one, and back, so that the
    // box keeps its aspect ratio.
    const double hPerW = proportional ? height / width : 0.0;
    const double wPerH = proportional ? width / height : 0.0;

    // A corner: the vertical edge snaps first, else the horizontal one; the
    // other edge follows in proportion. sign is +1 where both edges grow
    // together (lower-left, upper-right), -1 otherwise.
    auto corner = [&](double& vertical, int verticalEdge, double vertical0, double& horizontal, int horizontalEdge,
                      double horizontal0, double sign) {
        // Snap works on a copy, so the edge itself changes only when a snap was found.
        double v = vertical;
        if (Snap(verticalEdge, &v)) {
            vertical = v;
            if (proportional)
                horizontal = horizontal0 + sign * (vertical - vertical0) * hPerW;
            // The second edge is not tried after a snap of the first: with the ratio kept, it
            // would pull the box out of proportion again.
            return;
        }
        v = horizontal;
        if (Snap(horizontalEdge, &v)) {
            horizontal = v;
            if (proportional)
                vertical = vertical0 + sign * (horizontal - horizontal0) * wPerH;
        }
    };

    switch (InteractionState) {
    case Inside:
        if (Moving) {
            left += delX;
            right += delX;
            bottom += delY;
            top += delY;
            // A move must not change the size, so one shift goes to both opposite edges. If left
            // 0.20 snaps to 0.21, right goes from 0.50 to 0.51. The right edge is tried only when
            // the left one found nothing, and the top only when the bottom did not.
            double v = left, shift = 0.0;
            if (Snap(3, &v)) {
                shift = v - left;
            } else if (v = right; Snap(1, &v)) {
                shift = v - right;
            }
            left += shift;
            right += shift;
            v = bottom;
            shift = 0.0;
            if (Snap(2, &v)) {
                shift = v - bottom;
            } else if (v = top; Snap(0, &v)) {
                shift = v - top;
            }
            bottom += shift;
            top += shift;
        }
        break;
    case AdjustingP0: // lower-left
        left += delX;
        bottom += delY;
        corner(left, 3, left0, bottom, 2, bottom0, 1.0);
        break;
    case AdjustingP1: // lower-right
        right += delX2;
        bottom += delY2;
        corner(right, 1, right0, bottom, 2, bottom0, -1.0);
        break;
    case AdjustingP2: // upper-right
        right += delX;
        top += delY;
        corner(right, 1, right0, top, 0, top0, 1.0);
        break;
    case AdjustingP3: // upper-left
        left += delX2;
        top += delY2;
        corner(left, 3, left0, top, 0, top0, -1.0);
        break;
    case AdjustingE0: { // bottom edge, about the vertical centre line
        bottom += delY;
        Snap(2, &bottom);
        // Computed after the snap, so the sides follow the final edge. Lowering the bottom by 0.02
        // at a width to height ratio of 2 moves both sides out by 0.02, which adds 0.04 to the
        // width. Without proportional resizing the ratio is 0 and the sides stay.
        const double grow = -(bottom - bottom0) * wPerH / 2.0;
        left -= grow;
        right += grow;
        break;
    }
    case AdjustingE1: { // right edge, about the horizontal centre line
        right += delX;
        Snap(1, &right);
        const double grow = (right - right0) * hPerW / 2.0;
        bottom -= grow;
        top += grow;
        break;
    }
    case AdjustingE2: { // top edge
        top += delY;
        Snap(0, &top);
        const double grow = (top - top0) * wPerH / 2.0;
        left -= grow;
        right += grow;
        break;
    }
    case AdjustingE3: { // left edge
        left += delX;
        Snap(3, &left);
        const double grow = -(left - left0) * hPerW / 2.0;
        bottom -= grow;
        top += grow;
        break;
    }
    default:
        break;
    }

    // An empty or inverted box is not taken.
    if (right > left && top > bottom) {
        const int* size = renderer->GetSize();
        if (m_legend) {
            m_legend->position.x = size[0] * left;
            m_legend->position.y = size[1] * bottom;
            m_legend->size.x = size[0] * (right - left);
            m_legend->size.y = size[1] * (top - bottom);
        }
        PositionCoordinate->SetValue(left, bottom);
        Position2Coordinate->SetValue(right - left, top - bottom);
        // The start of the move advances only with an accepted box; after a refused one the next
        // event is still measured from the last accepted pointer position.
        StartEventPosition[0] = XF;
        StartEventPosition[1] = YF;
    }
    // Without this the build below could find nothing newer than its last run and return early.
    Modified();
    BuildRepresentation();
}
