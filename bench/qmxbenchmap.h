#pragma once
// What the map benchmarks share: the view set on a canvas, whether its
// symbols show (one sample in two hundred coloured), and a pick held on a
// visual for the length of a scope.

#include "map/vobject.h"
#include "map/xcanvas3d.h"
#include "map/xmaprenderwindow.h"
#include "map/xmapstate.h"

#include <QApplication>
#include <QImage>
#include <QString>
#include <QTest>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkTexture.h>

#include <cstdio>
#include <memory>

namespace qmxbench {

// A 1024 x 768 canvas on the screen and drawn once, or null (with a message)
// when its window is never shown. The application must exist.
inline std::unique_ptr<XCanvas3D> ShownCanvas()
{
    auto canvas = std::make_unique<XCanvas3D>();
    canvas->resize(1024, 768);
    canvas->show();
    // Rendering starts once the window is on the screen.
    if (!QTest::qWaitForWindowExposed(canvas.get(), 60000)) {
        std::fprintf(stderr, "the canvas window was not shown\n");
        return nullptr;
    }
    QApplication::processEvents();
    canvas->GetRenderWindow()->Render();
    return canvas;
}

// Map pairs hold an XMapRenderWindow::DrawScope while they run: the map
// draws a request once control is back in the event loop, which a timed step
// does not reach by itself; inside the scope each request draws at once, as a
// bare VTK window's Render() does, so each side draws inside its own clock.

// The frame just rendered reaches the screen: the paint the program's event
// loop makes after every render. Each side of a pair ends its iterations
// here, so neither skips the part of showing the frame that the other pays
// for (a wait cursor's event round, say, paints the window on one side only).
inline void PresentFrame()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The plainest VTK drawing of textured squares, the bare side of the site
// layers' pairs: one poly data of quads (half side h, depth z) with texture
// coordinates through vtkPolyDataMapper into one actor with the texture.
// eachCentre(add) calls add(x, y) for every square to draw.
template <typename EachCentre>
vtkSmartPointer<vtkActor> BareTexturedSquares(EachCentre eachCentre, double h, double z, vtkTexture* texture)
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    vtkNew<vtkDoubleArray> tcoords;
    tcoords->SetNumberOfComponents(2);
    eachCentre([&](double x, double y) {
        points->InsertNextPoint(x - h, y + h, z);
        points->InsertNextPoint(x + h, y + h, z);
        points->InsertNextPoint(x + h, y - h, z);
        points->InsertNextPoint(x - h, y - h, z);
        tcoords->InsertNextTuple2(0, 1);
        tcoords->InsertNextTuple2(1, 1);
        tcoords->InsertNextTuple2(1, 0);
        tcoords->InsertNextTuple2(0, 0);
    });
    const vtkIdType corners = points->GetNumberOfPoints();
    vtkNew<vtkIdTypeArray> connectivity;
    connectivity->SetNumberOfValues(corners);
    for (vtkIdType i = 0; i < corners; ++i)
        connectivity->SetValue(i, i);
    vtkNew<vtkCellArray> polys;
    polys->SetData(4, connectivity);
    vtkNew<vtkPolyData> quads;
    quads->SetPoints(points);
    quads->GetPointData()->SetTCoords(tcoords);
    quads->SetPolys(polys);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(quads);
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->SetTexture(texture);
    return actor;
}

inline void ShowView(XCanvas3D* canvas, double x, double y, double scale)
{
    canvas->SetView(x, y, scale);
    XMapState::Get()->UpdateViewScale();
}

inline bool ShowsSymbols(XCanvas3D* canvas)
{
    const QImage image = canvas->GrabImage();
    int samples = 0, coloured = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb c = image.pixel(x, y);
            const int high = qMax(qRed(c), qMax(qGreen(c), qBlue(c)));
            const int low = qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
            ++samples;
            coloured += high - low > 50 ? 1 : 0;
        }
    return samples > 0 && coloured * 200 >= samples;
}

// Whether anything shows over the map's background (the top left pixel's
// colour): for views of few symbols, which the colour count above passes
// over.
inline bool ShowsAnything(XCanvas3D* canvas)
{
    const QImage image = canvas->GrabImage();
    const QRgb background = image.pixel(0, 0);
    int changed = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            changed += image.pixel(x, y) != background ? 1 : 0;
    return changed > 100;
}

struct PickHeld
{
    PickHeld(VObject* visual, const QString& id)
    {
        XMapState::Get()->pickedOwner = visual;
        XMapState::Get()->pickedFeatureID = id;
    }
    ~PickHeld()
    {
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }
    PickHeld(const PickHeld&) = delete;
    PickHeld& operator=(const PickHeld&) = delete;
};

} // namespace qmxbench
