#pragma once
// The main window as the program-level tests show it on the software
// rasteriser (Mesa llvmpipe under Xvfb), where every map frame is drawn by
// the processor: the journeys fly the camera in the program's own steps and
// render each of them, so the cost of one frame is most of what they take.
#include <QSize>

#include <vtkOpenGLRenderWindow.h>

namespace qmxtest {

// The size the main window takes instead of the screen a window manager
// would maximise it to. The project's extent is taller than wide, so the
// map's height sets its scale: a thousand rows keep the project's view near
// enough for well symbols (about 264 map units a pixel, where wells draw up
// to 300), while the narrower window leaves 40% fewer pixels to draw per
// frame than a full-HD screen.
inline QSize MapWindowSize()
{
    return QSize(1280, 1000);
}

// No multisampled frame buffer for the map (VTK asks for 8 samples): on the
// software rasteriser it costs more than the rest of a frame, and the tests
// look at which symbols, lines and images are drawn where, not at how their
// edges are smoothed. Applies to the render windows made after the call.
inline void DrawMapsWithoutMultisampling()
{
    vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);
}

} // namespace qmxtest
