#pragma once
// Shared by the map tests: an application that sets the VTK widget's surface
// format before it starts, and a map state that records what the canvas asks
// of the layers above it.

#include "map/xcanvas3d.h"
#include "map/xinteractorstylerubberbandzoom.h"
#include "map/xinteractorstyleselection.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"
#include "map/xvtkcommand.h"
#include "qmxtest.h"

#include <QApplication>
#include <QStringList>

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkSmartPointer.h>

#include <functional>
#include <memory>

class CanvasTestApplication : public QApplication
{
public:
    CanvasTestApplication(int& argc, char** argv)
        : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv)
    {
    }
};

#define QMX_CANVAS_TEST_MAIN(TestObject) QMX_TEST_MAIN_IMPL(TestObject, CanvasTestApplication, true)

// Installed for the life of the object; every hook is written down in order.
class RecordingMapState : public XMapState
{
public:
    RecordingMapState() { m_previous = XMapState::Install(this); }
    ~RecordingMapState() override { XMapState::Install(m_previous); }

    void AbortTileLoads() override { calls << QStringLiteral("AbortTileLoads"); }
    void RemoveHeavyLayers(bool render) override
    {
        calls << (render ? QStringLiteral("RemoveHeavyLayers(render)") : QStringLiteral("RemoveHeavyLayers"));
    }
    void UpdateLayerItems() override
    {
        calls << QStringLiteral("UpdateLayerItems");
        if (onUpdateLayerItems)
            onUpdateLayerItems();
    }
    void UpdateTileLayers() override
    {
        calls << QStringLiteral("UpdateTileLayers");
        stopAtTileUpdate << XMapState::IsStopLoading();
    }
    void DropAerialTiles() override { calls << QStringLiteral("DropAerialTiles"); }
    bool CurrentProjectExtent(double& xmin, double& ymin, double& xmax, double& ymax) override
    {
        if (!hasProject)
            return false;
        xmin = project[0];
        ymin = project[1];
        xmax = project[2];
        ymax = project[3];
        return true;
    }
    int ZoomStepCount() const override { return zoomSteps; }
    void ClearCoordinateTexts() override { calls << QStringLiteral("ClearCoordinateTexts"); }
    void SetLngLatText(const QString& text) override { calls << QStringLiteral("LngLat ") + text; }
    void SetUTMText(const QString& text) override { calls << QStringLiteral("UTM ") + text; }
    void ShowEmptyProperties() override { calls << QStringLiteral("ShowEmptyProperties"); }
    bool IsStopLoading() const override
    {
        if (stopAfterChecks >= 0 && ++checks > stopAfterChecks)
            return true;
        return XMapState::IsStopLoading();
    }

    QStringList calls;
    std::function<void()> onUpdateLayerItems;
    bool hasProject = false;
    double project[4] = {};
    int zoomSteps = 80;
    // The stop-loading flag reads as set after this many checks (-1: never).
    int stopAfterChecks = -1;
    // The stop-loading flag as each UpdateTileLayers found it.
    QList<bool> stopAtTileUpdate;
    mutable int checks = 0;

private:
    XMapState* m_previous = nullptr;
};

// A mouse event at display point (x, y) (VTK's: origin at the lower left),
// sent through the canvas's interactor as the window system would; repeat 1
// is the second press of a double click.
inline void SendCanvasEvent(XCanvas3D* canvas, unsigned long event, int x, int y, int repeat = 0)
{
    vtkRenderWindowInteractor* interactor = canvas->GetInteractor();
    interactor->SetEventInformation(x, y, 0, 0, 0, repeat, nullptr);
    interactor->InvokeEvent(event, nullptr);
}

// A square of one colour in map units, from x0 to x1 across and -300 to 300
// up, on the renderer.
inline void AddSquare(vtkRenderer* renderer, vtkActor* actor, double x0, double x1, double r, double g, double b)
{
    vtkNew<vtkPlaneSource> plane;
    plane->SetOrigin(x0, -300, 0);
    plane->SetPoint1(x1, -300, 0);
    plane->SetPoint2(x0, 300, 0);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(plane->GetOutputPort());
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(r, g, b);
    renderer->AddViewProp(actor);
}

// A shown canvas with the default style and the pick command, set up as the
// program does, for the tests that drive the map with mouse events; with
// bandStyles the zoom and selection styles are installed beside it.
class StyledCanvas
{
public:
    // False when the window does not show in time.
    bool Show(int width, int height, bool bandStyles = false)
    {
        canvas = std::make_unique<XCanvas3D>();
        canvas->resize(width, height);
        canvas->show();
        if (!QTest::qWaitForWindowExposed(canvas.get(), 30000))
            return false;
        style = vtkSmartPointer<XInteractorStyleTrackball>::New();
        if (bandStyles) {
            zoom = vtkSmartPointer<XInteractorStyleRubberBandZoom>::New();
            selection = vtkSmartPointer<XInteractorStyleSelection>::New();
        }
        canvas->SetStyles(style, zoom, selection);
        vtkNew<XVtkCommand> command;
        canvas->SetPickCommand(command);
        return true;
    }
    ~StyledCanvas()
    {
        if (canvas)
            canvas->SetPickCommand(nullptr);
        canvas.reset();
        style = nullptr;
        zoom = nullptr;
        selection = nullptr;
    }
    void Event(unsigned long event, int x, int y, int repeat = 0) const
    {
        SendCanvasEvent(canvas.get(), event, x, y, repeat);
    }

    std::unique_ptr<XCanvas3D> canvas;
    vtkSmartPointer<XInteractorStyleTrackball> style;
    vtkSmartPointer<XInteractorStyleRubberBandZoom> zoom;
    vtkSmartPointer<XInteractorStyleSelection> selection;
};
