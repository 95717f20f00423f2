#pragma once
// What the canvas and the pick command need of every map interactor style:
// the cursor zone it remembers and the cursor update for the pointer.
//
// Zones: 1-8 the window edges that pan when pressed (1 right, 2 bottom,
// 3 left, 4 top, 5 top-left, 6 top-right, 7 bottom-right, 8 bottom-left),
// 10 zoom, 11 hand over a feature or vertex handle, 12 ruler target,
// 13 grabbing, 14 open hand, 15 selection, 99 not yet known.

class XCursorZoneStyle
{
public:
    virtual ~XCursorZoneStyle() = default;
    virtual void SetCursorZone(int zone) = 0;
    virtual int CursorZone() const = 0;
    virtual void UpdateCursor() = 0;

    // The edge zone (1-8) of a display point (VTK's: origin bottom-left, y
    // up) on a W x H canvas, or 0 away from the edges.
    static int EdgeZone(int x, int y, int width, int height);
};
