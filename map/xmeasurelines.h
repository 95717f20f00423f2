#pragma once
// The measure tool's steps on the map that every interactor style takes the
// same way: which of the canvas's two measuring polylines the clicks extend
// ("VLINE", the straight line, on the measure window's Line tab; "VPOLYLINE",
// the path, on its Path tab), the line's end following the pointer, the
// points a click adds, and the lengths (metres) sent to the window.
//
// The functions that answer a polyline name tell the style whose vertex
// handles to look for under the cursor next (empty: none).

#include <QString>

class VPolyline;

class XMeasureLines
{
public:
    // The View menu's measure tool is on.
    static bool IsMeasuring();
    // The measure window shows its Path tab (any tab but Line).
    static bool IsPathTab();
    static VPolyline* Line();
    static VPolyline* Path();

    // Hovering at a map point: while the line has its start but not its
    // end, the end follows the pointer (the window shows the length);
    // otherwise the name of the polyline whose handles the hover looks for.
    static QString Hover(const double* point);
    // A click at a map point. Line: a finished line is emptied first; a line
    // with both points is finished, else the point is added as start and
    // moving end. Path: the point is appended. The window shows the length
    // on the ellipsoid. False, adding nothing, when the point has no
    // geographic position; pickTarget gets the polyline name.
    static bool AddPoint(const double* point, QString* pickTarget);
    // The path's last point removed; the window shows the new (great-circle)
    // length.
    static void RemoveLastPathPoint();
};
