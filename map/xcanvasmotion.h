#pragma once
// The arithmetic of the canvas's camera moves, apart from VTK so that it can
// be checked on its own: the fly-to schedule, the view of a box, the widened
// view extent and the map length of a pixel.

namespace XCanvasMotion {

// The camera as a fly-to step reads and writes it.
struct CameraPose
{
    double focal[3] = {0.0, 0.0, 0.0};
    double position[3] = {0.0, 0.0, 1.0};
    double parallelScale = 1.0;
};

// One step of a fly-to towards (x, y) with the given scale, with `remaining`
// steps still to go (the last step has 1): position and focal point move by
// one n-th of the offset, the scale by one n-th of its difference, and then
// the two points once more by one n-th of what is left.
CameraPose FlyStep(const CameraPose& pose, double x, double y, double scale, int remaining);

// The pause after step `step` (0-based) of `steps` over `milliseconds`, in
// whole milliseconds: (1 - sin(step * pi / steps)) * milliseconds / steps,
// stretched by sqrt(10 - n) when fewer than 10 steps remain after it is
// counted (n = steps - step); 0 when steps is 1 or less (no waiting).
int FlyPause(int step, int steps, double milliseconds);

// Whether step `step` of a fly-to is drawn, `elapsed` milliseconds after the
// fly began. A step is due until the fly's schedule has passed its end: the
// pauses before it and after it plus an even share of `milliseconds` for
// every frame up to it. A display that draws slower than that share (a
// software renderer, a large window) passes over frames to stay on time
// rather than stretching the fly; the camera still takes every step, and
// the last step is always drawn.
bool FlyFrameDue(int step, int steps, double milliseconds, double elapsed);

// The centre and parallel scale that show a box; a box whose width and height
// are both 1000 units or less is shown as 1000 x 1000 around its centre.
// viewScaleX and viewScaleY: viewport width and height over parallel scale.
struct BoxView
{
    double centreX = 0.0;
    double centreY = 0.0;
    double scale = 0.0;
};
BoxView ViewOfBox(double xmin, double ymin, double xmax, double ymax, double viewScaleX, double viewScaleY);

// The extent widened by a tenth of its width and height on each side.
void WidenByATenth(double& xmin, double& xmax, double& ymin, double& ymax);

// The map length of one pixel from the world offset of a point moved by 50
// pixels along both display axes: sqrt(squared offset / 5000).
double UnitsPerPixelFromOffset(double dx, double dy, double dz);

// Clamps a value to the Mercator extent; false when it had to.
bool ClampToMercator(double& value);

} // namespace XCanvasMotion
