#pragma once
// The map's own rubber-band style: a left drag draws a rectangle, the band,
// over the map; the release zooms the view to it (Zoom), so that the band's
// longer side, relative to the window's, fills the window.
//
// The band is two 2-D polylines (a light one under a dark one, visible on
// any map) on the overlay renderer, in display pixels. Inverting the front
// buffer's pixels in place, the classic way of drawing a band, does not work
// under VTK's OpenGL2 back end (the window is double buffered and repainted
// from its own frame buffer), so each move changes the band's four points and
// renders the window: no layer rebuilds itself, only the band moves.

#include <vtkInteractorStyle.h>
#include <vtkNew.h>

class vtkActor2D;
class vtkPoints;
class vtkPolyData;

class vtkInteractorStyleRubberBandZoom1 : public vtkInteractorStyle
{
public:
    static vtkInteractorStyleRubberBandZoom1* New();
    vtkTypeMacro(vtkInteractorStyleRubberBandZoom1, vtkInteractorStyle);

    void OnMouseMove() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    // Zooms the view to the current band.
    virtual void Zoom();

    // The zoom that makes a band of width x height pixels fill a window of
    // windowWidth x windowHeight: across when the band is wider than high,
    // else upwards. 0 for a band without extent.
    static double ZoomFactor(int width, int height, int windowWidth, int windowHeight);
    // A coordinate kept on the window: 0 .. size - 1.
    static int ClampToWindow(int value, int size);

    bool IsDrawingBand() const { return Moving != 0; }
    const int* GetBandStart() const { return StartPosition; }
    const int* GetBandEnd() const { return EndPosition; }
    // The band's props (null while no band is drawn).
    vtkActor2D* GetBandActor() const;

protected:
    vtkInteractorStyleRubberBandZoom1();
    ~vtkInteractorStyleRubberBandZoom1() override;

    // Takes the band off the overlay; render to show the map without it.
    void EndBand(bool render);

    int StartPosition[2] = {0, 0};
    int EndPosition[2] = {0, 0};
    int Moving = 0;

private:
    vtkInteractorStyleRubberBandZoom1(const vtkInteractorStyleRubberBandZoom1&) = delete;
    void operator=(const vtkInteractorStyleRubberBandZoom1&) = delete;

    void PlaceBand();
    vtkRenderer* BandRenderer() const;

    vtkNew<vtkPoints> m_bandPoints;
    vtkNew<vtkPolyData> m_bandData;
    vtkNew<vtkActor2D> m_bandLight;
    vtkNew<vtkActor2D> m_bandDark;
    vtkRenderer* m_bandRenderer = nullptr;
};
