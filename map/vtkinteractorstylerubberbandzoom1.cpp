/*
 * Lets the user drag a rectangle over the map and zooms the camera into it. The press stores the
 * start and puts two outline actors on a renderer, each move shifts the far corner, and the
 * release takes the outline off and calls Zoom. Moving is set by the press and cleared by the
 * release, so moves and releases without a press are ignored. Both actors draw the same four
 * points, and m_bandRenderer is non-null just while they are on a renderer.
 */
#include "map/vtkinteractorstylerubberbandzoom1.h"

#include "map/xmapstate.h"

#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cstdlib>

vtkStandardNewMacro(vtkInteractorStyleRubberBandZoom1);

namespace {
// The result is copied out at once because the renderer holds one world point, which the next call
// overwrites. Both points that Zoom compares are taken at display depth 0, so their difference is
// a shift within one plane.
void WorldOfDisplay(vtkRenderer* renderer, double x, double y, double* world)
{
    renderer->SetDisplayPoint(x, y, 0.0);
    renderer->DisplayToView();
    renderer->ViewToWorld();
    const double* w = renderer->GetWorldPoint();
    const double h = w[3] != 0.0 ? w[3] : 1.0;
    for (int i = 0; i < 3; ++i)
        world[i] = w[i] / h;
}
} // namespace

vtkInteractorStyleRubberBandZoom1::vtkInteractorStyleRubberBandZoom1()
{
    // Four corners, closed: one polyline of five point ids.
    m_bandPoints->SetNumberOfPoints(4);
    // SetNumberOfPoints leaves the coordinates unset, so they get defined values before the first
    // PlaceBand.
    for (int i = 0; i < 4; ++i)
        m_bandPoints->SetPoint(i, 0.0, 0.0, 0.0);
    vtkNew<vtkCellArray> lines;
    const vtkIdType ids[5] = {0, 1, 2, 3, 0};
    lines->InsertNextCell(5, ids);
    m_bandData->SetPoints(m_bandPoints);
    m_bandData->SetLines(lines);
    auto style = [this](vtkActor2D* actor, double grey, float width) {
        vtkNew<vtkPolyDataMapper2D> mapper;
        mapper->SetInputData(m_bandData);
        actor->SetMapper(mapper);
        actor->GetProperty()->SetColor(grey, grey, grey);
        actor->GetProperty()->SetLineWidth(width);
        actor->PickableOff();
    };
    // The wide white line lies under the thin black one, so the band stands out on light and dark
    // ground.
    style(m_bandLight, 1.0, 3.0f);
    style(m_bandDark, 0.0, 1.0f);
}

vtkInteractorStyleRubberBandZoom1::~vtkInteractorStyleRubberBandZoom1()
{
    EndBand(false);
}

// The longer side decides, and equal sides go by height. In an 800 by 600 window a 200 by 100 band
// gives 800 / 200 = 4, a 100 by 200 band 600 / 200 = 3. An empty band gives 0, which Zoom takes as
// no magnification.
double vtkInteractorStyleRubberBandZoom1::ZoomFactor(int width, int height, int windowWidth, int windowHeight)
{
    width = std::abs(width);
    height = std::abs(height);
    if (height < width)
        return double(windowWidth) / width;
    return height > 0 ? double(windowHeight) / height : 0.0;
}

// With size 800, 900 becomes 799 and -5 becomes 0.
int vtkInteractorStyleRubberBandZoom1::ClampToWindow(int value, int size)
{
    return std::max(0, std::min(value, size - 1));
}

vtkActor2D* vtkInteractorStyleRubberBandZoom1::GetBandActor() const
{
    return m_bandRenderer ? m_bandDark.Get() : nullptr;
}

vtkRenderer* vtkInteractorStyleRubberBandZoom1::BandRenderer() const
{
    // The overlay holds screen-fixed props and is drawn last, over the map.
    if (vtkRenderer* overlay = XMapState::Get()->overlayRenderer)
        return overlay;
    return CurrentRenderer;
}

void vtkInteractorStyleRubberBandZoom1::PlaceBand()
{
    // Pixel centres, so that the lines fall on the band's edge pixels.
    const double x0 = std::min(StartPosition[0], EndPosition[0]) + 0.5;
    const double x1 = std::max(StartPosition[0], EndPosition[0]) + 0.5;
    const double y0 = std::min(StartPosition[1], EndPosition[1]) + 0.5;
    const double y1 = std::max(StartPosition[1], EndPosition[1]) + 0.5;
    m_bandPoints->SetPoint(0, x0, y0, 0.0);
    m_bandPoints->SetPoint(1, x1, y0, 0.0);
    m_bandPoints->SetPoint(2, x1, y1, 0.0);
    m_bandPoints->SetPoint(3, x0, y1, 0.0);
    // SetPoint does not mark the points as changed; without this the mappers could keep drawing
    // the old outline.
    m_bandPoints->Modified();
}

void vtkInteractorStyleRubberBandZoom1::EndBand(bool render)
{
    if (m_bandRenderer) {
        m_bandRenderer->RemoveViewProp(m_bandLight);
        m_bandRenderer->RemoveViewProp(m_bandDark);
        m_bandRenderer = nullptr;
    }
    if (render && Interactor)
        Interactor->Render();
}

void vtkInteractorStyleRubberBandZoom1::OnLeftButtonDown()
{
    if (!Interactor)
        return;
    Moving = 1;
    const int* position = Interactor->GetEventPosition();
    StartPosition[0] = EndPosition[0] = position[0];
    StartPosition[1] = EndPosition[1] = position[1];
    // Sets CurrentRenderer, which BandRenderer may fall back on and Zoom needs, so it comes before
    // both.
    FindPokedRenderer(position[0], position[1]);
    // A band left from a press without a release must leave its old renderer before m_bandRenderer
    // is overwritten.
    EndBand(false);
    PlaceBand();
    m_bandRenderer = BandRenderer();
    if (m_bandRenderer) {
        // Light first, so that the dark line is drawn on top.
        m_bandRenderer->AddViewProp(m_bandLight);
        m_bandRenderer->AddViewProp(m_bandDark);
    }
}

void vtkInteractorStyleRubberBandZoom1::OnMouseMove()
{
    if (!Interactor || !Moving)
        return;
    const int* position = Interactor->GetEventPosition();
    if (position[0] == EndPosition[0] && position[1] == EndPosition[1])
        return;
    const int* size = Interactor->GetRenderWindow()->GetSize();
    // A drag that leaves the window keeps its corner on the border pixel.
    EndPosition[0] = ClampToWindow(position[0], size[0]);
    EndPosition[1] = ClampToWindow(position[1], size[1]);
    PlaceBand();
    Interactor->Render();
}

void vtkInteractorStyleRubberBandZoom1::OnLeftButtonUp()
{
    if (!Interactor || !Moving)
        return;
    // The zoom's own render shows the map without the band.
    EndBand(false);
    // A plain click leaves start and end equal and does not zoom.
    if (StartPosition[0] != EndPosition[0] || StartPosition[1] != EndPosition[1])
        Zoom();
    Moving = 0;
}

void vtkInteractorStyleRubberBandZoom1::Zoom()
{
    if (!CurrentRenderer)
        return;
    const int width = std::abs(EndPosition[0] - StartPosition[0]);
    const int height = std::abs(EndPosition[1] - StartPosition[1]);
    const int* size = CurrentRenderer->GetSize();
    const int* origin = CurrentRenderer->GetOrigin();

    double band[3], window[3];
    // Both centres are converted before the camera moves, since the conversion depends on it. A
    // drag from (100, 100) to (300, 200) has its centre at (200, 150).
    WorldOfDisplay(CurrentRenderer, std::min(StartPosition[0], EndPosition[0]) + width * 0.5,
                   std::min(StartPosition[1], EndPosition[1]) + height * 0.5, band);
    WorldOfDisplay(CurrentRenderer, origin[0] + size[0] * 0.5, origin[1] + size[1] * 0.5, window);

    vtkCamera* camera = CurrentRenderer->GetActiveCamera();
    double position[3], focal[3];
    camera->GetPosition(position);
    camera->GetFocalPoint(focal);
    for (int i = 0; i < 3; ++i) {
        // Position and focal point shift by the same vector, so viewing direction and distance
        // stay as they were.
        position[i] += band[i] - window[i];
        focal[i] += band[i] - window[i];
    }
    camera->SetPosition(position);
    camera->SetFocalPoint(focal);
    const double factor = ZoomFactor(width, height, size[0], size[1]);
    if (factor > 0.0)
        camera->Zoom(factor);
    if (Interactor)
        Interactor->Render();
}
