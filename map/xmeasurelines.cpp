/*
 * Turns hover and click positions into edits of the canvas's two measuring polylines and sends
 * their lengths to the measure window. It keeps no state itself: the tool and canvas are looked up
 * in XMapState on each call, and the line's progress is read from its vertex count and finished
 * flag. The line goes from empty, to two vertices with a moving end, to finished; Hover acts on
 * the middle stage and AddPoint moves it from one to the next.
 */
#include "map/xmeasurelines.h"

#include "data/xutility.h"
#include "map/vpolyline.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xmeasuretool.h"

namespace {
const QString kLineName = QStringLiteral("VLINE");
const QString kPathName = QStringLiteral("VPOLYLINE");
} // namespace

bool XMeasureLines::IsMeasuring()
{
    return XMapState::measureTool && XMapState::measureTool->IsMeasuring();
}

bool XMeasureLines::IsPathTab()
{
    return XMapState::measureTool && XMapState::measureTool->CurrentTab() != 0;
}

VPolyline* XMeasureLines::Line()
{
    XCanvas3D* canvas = XMapState::Get()->canvas;
    return canvas ? canvas->GetLine() : nullptr;
}

VPolyline* XMeasureLines::Path()
{
    XCanvas3D* canvas = XMapState::Get()->canvas;
    return canvas ? canvas->GetPolyline() : nullptr;
}

QString XMeasureLines::Hover(const double* point)
{
    if (IsPathTab())
        return Path() ? kPathName : QString();
    VPolyline* line = Line();
    if (!line)
        return QString();
    if (!line->finished && line->VertexCount() == 2) {
        line->MoveVertex(1, point);
        return QString();
    }
    if (line->finished || line->VertexCount() < 2)
        return kLineName;
    return QString();
}

bool XMeasureLines::AddPoint(const double* point, QString* pickTarget)
{
    if (pickTarget)
        pickTarget->clear();
    XMeasureTool* tool = XMapState::measureTool;
    double latitude = 0.0, longitude = 0.0;
    // The conversion comes before any edit, so a click without a geographic position leaves both
    // polylines as they were, even a finished line that would otherwise be emptied.
    if (!tool || !point
        || XUtility::MapToGeodetic(point[0], point[1], QStringLiteral("WGE"), latitude, longitude,
                                   QStringLiteral("WGE"))
               != 0)
        return false;
    if (IsPathTab()) {
        VPolyline* path = Path();
        if (!path)
            return false;
        path->AddVertex(point[0], point[1], longitude, latitude);
        path->Rebuild();
        if (pickTarget)
            *pickTarget = kPathName;
        tool->setPathLength(path->Length(false));
        return true;
    }
    VPolyline* line = Line();
    if (!line)
        return false;
    // A finished line is emptied and falls through to the start branch below, so the third click
    // already places the first point of the next line.
    if (line->finished) {
        line->ClearVertices();
        line->Clear();
        line->finished = false;
    }
    // Two vertices mean the start is set: the first click added both at the same point and Hover
    // has since moved vertex 1. This click adds no vertex.
    if (line->VertexCount() == 2) {
        // The end is where the pointer moved it.
        line->finished = true;
        if (pickTarget)
            *pickTarget = kLineName;
    } else {
        // The start, and the end that follows the pointer from here.
        line->AddVertex(point[0], point[1], longitude, latitude);
        line->AddVertex(point[0], point[1], longitude, latitude);
        line->Rebuild();
        line->finished = false;
    }
    tool->setLineLength(line->Length(false));
    return true;
}

void XMeasureLines::RemoveLastPathPoint()
{
    VPolyline* path = Path();
    if (!path)
        return;
    path->RemoveLastVertex();
    path->Rebuild();
    if (XMapState::measureTool)
        XMapState::measureTool->setPathLength(path->Length(true));
}
