// A Piper layer of 20,000 wells and 20,000 stations drawn by its visual
// against the plainest VTK pipeline that draws the same textured squares
// (one poly data of quads with texture coordinates, a mapper and an actor
// per site type) in the same window: the first build over the whole area,
// and the rebuild after a camera pause zoomed in with a site picked, where
// the visual also spreads the crowd around the pick. Then the radius
// selection over the layer's sites (every shown site's geographic position
// and haversine distance), at three layer sizes to show it linear in sites.
// Runs on a display: under xvfb-run on a machine without one.
// Drawing also runs on the renderer's own threads: the drawing pairs print
// wall time and the whole process's CPU time, and compare both.
// Goal: at most 1.5 times the bare pipeline for both builds; the radius
// selection linear in sites.
#include "layers/piper/vpiper.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/zpiper.h"
#include "map/vsitevisual.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <QApplication>
#include <QImage>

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
#include <vtkRenderer.h>
#include <vtkTexture.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "qmxbench.h"
#include "qmxbenchmap.h"

#include <QTest>

namespace {
// Per site type.
const int kSites = qmxbench::Size(20000, 2000);
// The whole area: 100 km across in a 1024-pixel window, about 100 m per
// pixel (squares drawn up to 1000 / 7); zoomed in: 5 km, about 5 m per
// pixel, where the crowd around a pick is spread.
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
constexpr double kWideScale = 40000.0, kCloseScale = 2000.0;
constexpr double kRadius = 3000.0;

XCanvas3D* g_canvas = nullptr;

// n wells and n stations, as dense at every size; a crowd of ten wells at
// the centre.
ZPiper* Layer(int n)
{
    auto* piper = new ZPiper;
    const double spread = kWideScale * std::sqrt(n / 20000.0);
    quint32 state = 97531246;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return double(state) / 4294967296.0;
    };
    for (int type = 0; type < 2; ++type)
        for (int i = 1; i <= n; ++i) {
            PiperSite site;
            site.siteId = (type == 0 ? QStringLiteral("W") : QStringLiteral("S")) + QString::number(i);
            site.siteType = type;
            site.x = site.displayX = kCentreX + (next() - 0.5) * 2.0 * spread * 1.3;
            site.y = site.displayY = kCentreY + (next() - 0.5) * 2.0 * spread;
            piper->sites.insert(site.siteId, site);
        }
    for (int i = 1; i <= 10; ++i) {
        PiperSite& site = piper->sites[QStringLiteral("W%1").arg(i)];
        site.x = site.displayX = kCentreX + i;
        site.y = site.displayY = kCentreY - i;
    }
    return piper;
}

ZPiper& MapLayer()
{
    static std::unique_ptr<ZPiper> layer(Layer(kSites));
    return *layer;
}

void ShowView(double scale)
{
    qmxbench::ShowView(g_canvas, kCentreX, kCentreY, scale);
}

bool ShowsSymbols()
{
    return qmxbench::ShowsSymbols(g_canvas);
}

void BM_OursFirstBuild(benchmark::State& state)
{
    ZPiper& data = MapLayer();
    ShowView(kWideScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        auto visual = std::make_unique<VPiper>(&data);
        visual->Refresh(false);
        visual->AddToRenderer(renderer, true);
        state.PauseTiming();
        const bool drawn = ShowsSymbols();
        visual->RemoveFromRenderer(renderer, false);
        visual.reset();
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kSites);
}

void BM_OursPickedRebuild(benchmark::State& state)
{
    ZPiper& data = MapLayer();
    ShowView(kCloseScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    VPiper visual(&data);
    qmxbench::PickHeld pick(&visual, QStringLiteral("W1"));
    visual.Refresh(false);
    visual.AddToRenderer(renderer, true);
    for (auto _ : state) {
        // What the layer does when the camera comes to rest.
        visual.RemoveFromRenderer(renderer, false);
        visual.Refresh(false);
        visual.AddToRenderer(renderer, true);
    }
    if (!data.sites.value(QStringLiteral("W2")).displaced)
        state.SkipWithError("the crowd around the pick was not spread");
    if (!ShowsSymbols())
        state.SkipWithError("nothing was drawn");
    visual.RemoveFromRenderer(renderer, false);
    state.SetItemsProcessed(state.iterations() * 2 * kSites);
}

// The plainest pipeline: per site type the quads of its sites in view, one
// poly data, mapper and actor each.
class Plain
{
public:
    explicit Plain(const ZPiper& data) : m_data(data)
    {
        for (int type = 0; type < 2; ++type)
            m_textures[type] = VSiteVisual::Texture(QImage(ZPiper::GetSiteTypeImage(type)));
    }
    void Build(vtkRenderer* renderer)
    {
        Clear(renderer);
        const double z = -20.0 * m_data.layer;
        const double h = std::max(g_canvas->WorldUnitsPerPixel(z), 0.1);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
        for (int type = 0; type < 2; ++type) {
            vtkNew<vtkPoints> points;
            points->SetDataTypeToDouble();
            vtkNew<vtkDoubleArray> tcoords;
            tcoords->SetNumberOfComponents(2);
            for (const PiperSite& s : m_data.sites) {
                if (s.siteType != type || s.x < x0 || s.x > x1 || s.y < y0 || s.y > y1)
                    continue;
                points->InsertNextPoint(s.x - 8 * h, s.y + 8 * h, z);
                points->InsertNextPoint(s.x + 8 * h, s.y + 8 * h, z);
                points->InsertNextPoint(s.x + 8 * h, s.y - 8 * h, z);
                points->InsertNextPoint(s.x - 8 * h, s.y - 8 * h, z);
                tcoords->InsertNextTuple2(0, 1);
                tcoords->InsertNextTuple2(1, 1);
                tcoords->InsertNextTuple2(1, 0);
                tcoords->InsertNextTuple2(0, 0);
            }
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
            actor->SetTexture(m_textures[type]);
            renderer->AddViewProp(actor);
            m_actors.push_back(actor);
        }
        renderer->ResetCameraClippingRange();
        g_canvas->GetRenderWindow()->Render();
    }
    void Clear(vtkRenderer* renderer)
    {
        for (auto& actor : m_actors)
            renderer->RemoveViewProp(actor);
        m_actors.clear();
    }

private:
    const ZPiper& m_data;
    vtkTexture* m_textures[2] = {};
    std::vector<vtkSmartPointer<vtkActor>> m_actors;
};

void BM_PlainFirstBuild(benchmark::State& state)
{
    const ZPiper& data = MapLayer();
    ShowView(kWideScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        Plain plain(data);
        plain.Build(renderer);
        state.PauseTiming();
        const bool drawn = ShowsSymbols();
        plain.Clear(renderer);
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kSites);
}

void BM_PlainPickedRebuild(benchmark::State& state)
{
    const ZPiper& data = MapLayer();
    ShowView(kCloseScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    Plain plain(data);
    plain.Build(renderer);
    for (auto _ : state)
        plain.Build(renderer);
    if (!ShowsSymbols())
        state.SkipWithError("nothing was drawn");
    plain.Clear(renderer);
    state.SetItemsProcessed(state.iterations() * 2 * kSites);
}

// The selection by radius around the centre over a layer of range(0)
// sites per type, deselected again between rounds.
void BM_RadiusSelection(benchmark::State& state)
{
    const int n = int(state.range(0));
    XPiperItem item(nullptr, Layer(n));
    ZPiper* data = item.PiperData();
    for (PiperSite& site : data->sites)
        site.shown = true;
    int selected = 0;
    for (auto _ : state) {
        if (!item.SelectWithinRadius(kCentreX, kCentreY, kRadius)) {
            state.SkipWithError("the centre has no geographic position");
            break;
        }
        state.PauseTiming();
        selected = data->SelectedFeatureCount();
        for (PiperSite& site : data->sites)
            site.selected = false;
        state.ResumeTiming();
    }
    if (selected == 0 || selected > XPiperItem::kSelectionLimit)
        state.SkipWithError("the radius selected no sites, or too many");
    state.counters["selected"] = selected;
    state.SetItemsProcessed(state.iterations() * 2 * n);
    state.SetComplexityN(2 * n);
}

BENCHMARK(BM_OursFirstBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainFirstBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_OursPickedRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainPickedRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RadiusSelection)
    ->Arg(kSites / 4)
    ->Arg(kSites / 2)
    ->Arg(kSites)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
const bool g_pairs = qmxbench::CompareCpuPair("BM_OursFirstBuild/process_time/real_time", "BM_PlainFirstBuild/process_time/real_time") &&
                     qmxbench::CompareCpuPair("BM_OursPickedRebuild/process_time/real_time", "BM_PlainPickedRebuild/process_time/real_time");
} // namespace

int main(int argc, char** argv)
{
    XCanvas3D::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    auto canvas = std::make_unique<XCanvas3D>();
    canvas->resize(1024, 768);
    canvas->show();
    if (!QTest::qWaitForWindowExposed(canvas.get(), 60000)) {
        std::fprintf(stderr, "the canvas window was not shown\n");
        return 1;
    }
    QApplication::processEvents();
    canvas->GetRenderWindow()->Render();
    g_canvas = canvas.get();
    // One untimed round of each first, so that neither pays for compiling
    // the window's shaders.
    ShowView(kWideScale);
    {
        Plain plain(MapLayer());
        plain.Build(canvas->GetRenderer());
        plain.Clear(canvas->GetRenderer());
        VPiper visual(&MapLayer());
        visual.Refresh(false);
        visual.AddToRenderer(canvas->GetRenderer(), true);
        visual.RemoveFromRenderer(canvas->GetRenderer(), false);
    }
    // Each render request draws at once, inside the timed steps.
    const XMapRenderWindow::DrawScope drawAtOnce(canvas->GetRenderWindow());
    return qmxbench::Main(argc, argv);
}
