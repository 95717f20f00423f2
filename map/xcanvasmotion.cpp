#include "map/xcanvasmotion.h"

#include <algorithm>
#include <cmath>

namespace XCanvasMotion {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kMercatorLimit = 20037508.0;

void MoveTowards(CameraPose& pose, double x, double y, int remaining)
{
    const double dx = (x - pose.focal[0]) / remaining;
    const double dy = (y - pose.focal[1]) / remaining;
    pose.position[0] += dx;
    pose.position[1] += dy;
    pose.focal[0] += dx;
    pose.focal[1] += dy;
}
} // namespace

CameraPose FlyStep(const CameraPose& pose, double x, double y, double scale, int remaining)
{
    CameraPose next = pose;
    if (remaining < 1)
        return next;
    MoveTowards(next, x, y, remaining);
    next.parallelScale = pose.parallelScale + (scale - pose.parallelScale) / remaining;
    MoveTowards(next, x, y, remaining);
    return next;
}

int FlyPause(int step, int steps, double milliseconds)
{
    if (steps <= 1)
        return 0;
    const int remaining = steps - step;
    double pause = (1.0 - std::sin(step * kPi / steps)) * milliseconds / steps;
    if (remaining < 10)
        pause *= std::sqrt(10.0 - remaining);
    return pause > 0.0 ? int(pause) : 0;
}

bool FlyFrameDue(int step, int steps, double milliseconds, double elapsed)
{
    if (steps <= 1 || step >= steps - 1)
        return true;
    double planned = 0.0;
    for (int i = 0; i <= step; ++i)
        planned += FlyPause(i, steps, milliseconds) + milliseconds / steps;
    return elapsed <= planned;
}

BoxView ViewOfBox(double xmin, double ymin, double xmax, double ymax, double viewScaleX, double viewScaleY)
{
    BoxView view;
    view.centreX = (xmin + xmax) * 0.5;
    view.centreY = (ymin + ymax) * 0.5;
    double w = xmax - xmin;
    double h = ymax - ymin;
    if (w <= 1000.0 && h <= 1000.0) {
        w = 1000.0;
        h = 1000.0;
    }
    // A factor of 0 (no viewport yet) would give infinity; that side then
    // does not decide.
    const double byHeight = viewScaleY != 0.0 ? h / viewScaleY : 0.0;
    const double byWidth = viewScaleX != 0.0 ? w / viewScaleX : 0.0;
    view.scale = std::max(byHeight, byWidth);
    return view;
}

void WidenByATenth(double& xmin, double& xmax, double& ymin, double& ymax)
{
    const double w = xmax - xmin;
    const double h = ymax - ymin;
    xmin -= w / 10.0;
    xmax += w / 10.0;
    ymin -= h / 10.0;
    ymax += h / 10.0;
}

double UnitsPerPixelFromOffset(double dx, double dy, double dz)
{
    return std::sqrt((dx * dx + dy * dy + dz * dz) / 5000.0);
}

bool ClampToMercator(double& value)
{
    if (value > kMercatorLimit) {
        value = kMercatorLimit;
        return false;
    }
    if (value < -kMercatorLimit) {
        value = -kMercatorLimit;
        return false;
    }
    return true;
}

} // namespace XCanvasMotion
