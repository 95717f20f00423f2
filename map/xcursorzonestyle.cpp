#include "map/xcursorzonestyle.h"

int XCursorZoneStyle::EdgeZone(int x, int y, int width, int height)
{
    const double w = width, h = height;
    // The bands are 15 pixels deep; the middle half of each side pans
    // straight, the outer quarters diagonally. First match wins.
    const bool right = width - 15 <= x && x < width;
    const bool left = 0 <= x && x <= 14;
    const bool bottom = 0 <= y && y <= 14;
    const bool top = height - 15 <= y && y < height;
    if (right && 0.25 * h < y && y < 0.75 * h)
        return 1;
    if (bottom && 0.25 * w < x && x < 0.75 * w)
        return 2;
    if (left && 0.25 * h < y && y < 0.75 * h)
        return 3;
    if (top && 0.25 * w < x && x < 0.75 * w)
        return 4;
    if ((left && 0.75 * h <= y && y < height) || (top && 0 < x && x <= 0.25 * w))
        return 5;
    if ((right && 0.75 * h <= y && y < height) || (top && 0.75 * w <= x && x < width))
        return 6;
    if ((right && 0 <= y && y <= 0.25 * h) || (bottom && 0.75 * w <= x && x < width))
        return 7;
    if ((left && 0 <= y && y <= 0.25 * h) || (bottom && 0 <= x && x <= 0.25 * w))
        return 8;
    return 0;
}
