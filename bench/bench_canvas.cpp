// A map layer of 100,000 point symbols: built with the visual base's square
// builder (one textured-square mesh through an unstructured grid and a
// geometry filter), added to the canvas's renderer and rendered once, against
// the plainest VTK glyph pipeline (points, a square glyph source, vtkGlyph3D,
// a poly-data mapper and an actor) drawing the same squares in the same
// window. Runs on a display: under xvfb-run on a machine without one.
// Drawing also runs on the renderer's own threads: the drawing pairs print
// wall time and the whole process's CPU time, and compare both.
// Goal: at most 1.5 times the bare pipeline.
#include "map/vobject.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/zpoint3d.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWindow>

#include <vtkActor.h>
#include <vtkGlyph3D.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <memory>
#include <vector>

#include "qmxbench.h"
#include "qmxbenchmap.h"

#include <QTest>

#include <cstdio>

namespace {
const int kSymbols = qmxbench::Size(100000, 5000);
constexpr double kHalfSide = 4000.0; // about 4 pixels in the view below

XCanvas3D* g_canvas = nullptr;

// A fixed spread of symbols over California, in map coordinates.
const QList<ZPoint3D>& Centres()
{
    static QList<ZPoint3D> centres;
    if (centres.isEmpty()) {
        quint32 state = 24681357;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return double(state) / 4294967296.0;
        };
        centres.reserve(kSymbols);
        for (int i = 0; i < kSymbols; ++i)
            centres.append(ZPoint3D(-13850000.0 + next() * 1000000.0, 3800000.0 + next() * 1300000.0, -20.0));
    }
    return centres;
}

// A layer that draws its symbols the way every point layer does.
class SymbolLayer : public VObject
{
public:
    bool Create(bool /*render*/, int /*reserved*/) override
    {
        for (auto& c : m_collections)
            c->RemoveAllItems();
        const double red[3] = {0.8, 0.1, 0.1};
        AddTexturedSquares(m_collections[0], Centres(), kHalfSide, nullptr, red, 1.0);
        return true;
    }
};

void ShowProject()
{
    g_canvas->SetView(-13350000.0, 4450000.0, 700000.0);
}

// Whether the window shows red symbols: a run that drew nothing measures
// nothing.
bool ShowsSymbols()
{
    const QImage image = g_canvas->GrabImage();
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 150 && qGreen(c) < 80)
                return true;
        }
    return false;
}

void BM_OursSymbolLayer(benchmark::State& state)
{
    Centres();
    ShowProject();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        SymbolLayer layer;
        layer.Create(false, 1);
        layer.AddToRenderer(renderer, true); // the one render
        state.PauseTiming();
        if (!ShowsSymbols()) {
            state.SkipWithError("nothing was drawn");
            break;
        }
        layer.RemoveFromRenderer(renderer, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}

void BM_PlainGlyphPipeline(benchmark::State& state)
{
    Centres();
    ShowProject();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    vtkRenderWindow* window = g_canvas->GetRenderWindow();
    for (auto _ : state) {
        vtkNew<vtkPoints> points;
        points->SetDataTypeToDouble();
        points->SetNumberOfPoints(kSymbols);
        vtkIdType id = 0;
        for (const ZPoint3D& c : Centres())
            points->SetPoint(id++, c.x, c.y, c.z);
        vtkNew<vtkPolyData> cloud;
        cloud->SetPoints(points);
        vtkNew<vtkPlaneSource> square;
        square->SetOrigin(-kHalfSide, -kHalfSide, 0.0);
        square->SetPoint1(kHalfSide, -kHalfSide, 0.0);
        square->SetPoint2(-kHalfSide, kHalfSide, 0.0);
        vtkNew<vtkGlyph3D> glyphs;
        glyphs->SetInputData(cloud);
        glyphs->SetSourceConnection(square->GetOutputPort());
        glyphs->ScalingOff();
        glyphs->OrientOff();
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputConnection(glyphs->GetOutputPort());
        vtkNew<vtkActor> actor;
        actor->SetMapper(mapper);
        actor->GetProperty()->SetColor(0.8, 0.1, 0.1);
        renderer->AddViewProp(actor);
        renderer->ResetCameraClippingRange();
        window->Render();
        state.PauseTiming();
        if (!ShowsSymbols()) {
            state.SkipWithError("nothing was drawn");
            break;
        }
        renderer->RemoveViewProp(actor);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}

BENCHMARK(BM_OursSymbolLayer)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainGlyphPipeline)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
const bool g_pair = qmxbench::CompareCpuPair("BM_OursSymbolLayer/process_time/real_time", "BM_PlainGlyphPipeline/process_time/real_time");
} // namespace

int main(int argc, char** argv)
{
    XCanvas3D::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    std::unique_ptr<XCanvas3D> canvas = qmxbench::ShownCanvas();
    if (!canvas)
        return 1;
    g_canvas = canvas.get();
    // Each render request draws at once, inside the timed steps.
    const XMapRenderWindow::DrawScope drawAtOnce(canvas->GetRenderWindow());
    return qmxbench::Main(argc, argv);
}
