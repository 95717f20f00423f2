// A weather-station collection of 20,000 stations in 12 networks (2,000 in a
// smoke run): the collection's visual built and rendered once, and rebuilt
// and rendered as after a camera pause, against the plainest VTK pipeline
// drawing the same textured squares (one poly data of quads with texture
// coordinates, a mapper, an actor and the network's picture per network) in
// the same window; and 1,000 picks answered from the cell tables at 2,000
// and at 20,000 stations, which should cost the same.
// Runs on a display: under xvfb-run on a machine without one.
// Drawing also runs on the renderer's own threads: the drawing pairs print
// wall time and the whole process's CPU time, and compare both.
// Goal: at most 1.5 times the bare pipeline for build and rebuild, and a pick
// as fast at 20,000 stations as at 2,000.
#include "layers/climate/vweatherstation.h"
#include "layers/climate/zweatherstation.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <QApplication>
#include <QImage>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkOpenGLTexture.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"
#include "qmxbenchmap.h"

#include <QTest>

#include <cstdio>

namespace {
const int kStations = qmxbench::Size(20000, 2000);
constexpr int kFewStations = 2000;
constexpr int kNetworks = 12;
constexpr int kPicks = 1000;
// The view: 100 km across in a 1024-pixel window, about 100 m per pixel.
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
constexpr double kScale = 40000.0;

XCanvas3D* g_canvas = nullptr;

ZWeatherStation& Collection(int stations)
{
    static std::map<int, std::unique_ptr<ZWeatherStation>> collections;
    std::unique_ptr<ZWeatherStation>& entry = collections[stations];
    if (!entry) {
        entry = std::make_unique<ZWeatherStation>(ZWeatherStation::Lookups::FetchLater);
        ZWeatherStation* data = entry.get();
        for (int j = 1; j <= kNetworks; ++j)
            data->networkList.AddEntry(QString::number(j), QStringLiteral("Network %1").arg(j));
        data->displayParameters.FitLegendEntries(kNetworks);
        data->labelField = 0;
        quint32 state = 24681357;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return double(state) / 4294967296.0;
        };
        for (int i = 1; i <= stations; ++i) {
            WeatherStationRecord s;
            s.StationID = i;
            s.NetworkID = 1 + i % kNetworks;
            s.MapX = s.DisplayX = kCentreX + (next() - 0.5) * 2.0 * kScale * 1.3;
            s.MapY = s.DisplayY = kCentreY + (next() - 0.5) * 2.0 * kScale;
            data->stations.insert(QString::number(i), s);
        }
    }
    return *entry;
}

void ShowView()
{
    g_canvas->SetView(kCentreX, kCentreY, kScale);
    XMapState::Get()->UpdateViewScale();
}

// Whether anything shows over the map's background.
bool ShowsSymbols()
{
    const QImage image = g_canvas->GrabImage();
    const QRgb background = image.pixel(0, 0);
    int changed = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            changed += image.pixel(x, y) != background ? 1 : 0;
    return changed > 100;
}

void BM_OursStationsFirstBuild(benchmark::State& state)
{
    ZWeatherStation& data = Collection(int(state.range(0)));
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        auto visual = std::make_unique<VWeatherStation>(nullptr, &data);
        visual->Build();
        visual->AddToRenderer(renderer, true); // the one render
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
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OursStationsRebuild(benchmark::State& state)
{
    ZWeatherStation& data = Collection(int(state.range(0)));
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    VWeatherStation visual(nullptr, &data);
    visual.Build();
    visual.AddToRenderer(renderer, true);
    for (auto _ : state) {
        // What the collection does when the camera comes to rest.
        visual.RemoveFromRenderer(renderer, false);
        visual.Refresh(false);
        visual.AddToRenderer(renderer, true);
    }
    if (!ShowsSymbols())
        state.SkipWithError("nothing was drawn");
    visual.RemoveFromRenderer(renderer, false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The plainest pipeline: per network the quads of its stations in the view,
// as poly data with texture coordinates, through a mapper into an actor with
// the network's picture.
class PlainStations
{
public:
    explicit PlainStations(const ZWeatherStation& data) : m_data(data) {}
    void Build(vtkRenderer* renderer)
    {
        Clear(renderer);
        const double z = -20000.0;
        const double h = 6.0 * g_canvas->WorldUnitsPerPixel(z);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
        for (int j = 0; j < kNetworks; ++j) {
            auto actor = qmxbench::BareTexturedSquares(
                [&](const auto& add) {
                    for (const WeatherStationRecord& s : m_data.stations)
                        if (s.NetworkID == j + 1 && s.MapX >= x0 && s.MapX <= x1 && s.MapY >= y0 && s.MapY <= y1)
                            add(s.MapX, s.MapY);
                },
                h, z, m_data.displayParameters.NetworkPictureTexture(j));
            actor->GetProperty()->SetOpacity(0.95);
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
    const ZWeatherStation& m_data;
    std::vector<vtkSmartPointer<vtkActor>> m_actors;
};

void BM_PlainStationsFirstBuild(benchmark::State& state)
{
    const ZWeatherStation& data = Collection(int(state.range(0)));
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        PlainStations plain(data);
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
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainStationsRebuild(benchmark::State& state)
{
    const ZWeatherStation& data = Collection(int(state.range(0)));
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    PlainStations plain(data);
    plain.Build(renderer);
    for (auto _ : state)
        plain.Build(renderer);
    if (!ShowsSymbols())
        state.SkipWithError("nothing was drawn");
    plain.Clear(renderer);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 1,000 picks on cells spread over the network actors.
void BM_OursStationPicks(benchmark::State& state)
{
    ZWeatherStation& data = Collection(int(state.range(0)));
    ShowView();
    VWeatherStation visual(nullptr, &data);
    visual.Build();
    struct Pick
    {
        vtkProp* prop;
        int cell;
    };
    std::vector<Pick> picks;
    quint32 seed = 97531;
    for (int i = 0; i < kPicks; ++i) {
        seed = seed * 1664525u + 1013904223u;
        vtkProp* prop = visual.NetworkActor(int(seed % kNetworks));
        const int cells = visual.CellSites(prop).size();
        if (prop && cells > 0)
            picks.push_back({prop, int((seed >> 8) % quint32(cells))});
    }
    if (picks.empty()) {
        state.SkipWithError("no cells to pick");
        return;
    }
    for (auto _ : state) {
        int found = 0;
        for (const Pick& pick : picks)
            found += visual.FeatureIdAtCursor(pick.prop, pick.cell).isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(found);
        if (found != int(picks.size())) {
            state.SkipWithError("a pick named no station");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPicks);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(kStations)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}
BENCHMARK(BM_OursStationsFirstBuild)->Apply(Sizes);
BENCHMARK(BM_PlainStationsFirstBuild)->Apply(Sizes);
BENCHMARK(BM_OursStationsRebuild)->Apply(Sizes);
BENCHMARK(BM_PlainStationsRebuild)->Apply(Sizes);
BENCHMARK(BM_OursStationPicks)->Arg(kFewStations)->Apply(qmxbench::LargerArgs<20000>)->Unit(benchmark::kMicrosecond);
bool ComparePairs()
{
    const std::string size = "/" + std::to_string(kStations) + "/process_time/real_time";
    qmxbench::CompareCpuPair("BM_OursStationsFirstBuild" + size, "BM_PlainStationsFirstBuild" + size);
    qmxbench::CompareCpuPair("BM_OursStationsRebuild" + size, "BM_PlainStationsRebuild" + size);
    // Picks in the large collection against picks in the small one.
    if (!qmxbench::Smoke())
        qmxbench::ComparePair("BM_OursStationPicks/20000", "BM_OursStationPicks/2000");
    return true;
}
const bool g_pairs = ComparePairs();
} // namespace

int main(int argc, char** argv)
{
    XCanvas3D::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    auto canvas = std::make_unique<XCanvas3D>();
    canvas->resize(1024, 768);
    canvas->show();
    // Rendering starts once the window is on the screen.
    if (!QTest::qWaitForWindowExposed(canvas.get(), 60000)) {
        std::fprintf(stderr, "the canvas window was not shown\n");
        return 1;
    }
    QApplication::processEvents();
    canvas->GetRenderWindow()->Render();
    g_canvas = canvas.get();
    // One untimed round of each first, so that neither pays for compiling
    // the window's shaders.
    ShowView();
    {
        PlainStations plain(Collection(kStations));
        plain.Build(canvas->GetRenderer());
        plain.Clear(canvas->GetRenderer());
        VWeatherStation visual(nullptr, &Collection(kStations));
        visual.Build();
        visual.AddToRenderer(canvas->GetRenderer(), true);
        visual.RemoveFromRenderer(canvas->GetRenderer(), false);
    }
    // Each render request draws at once, inside the timed steps.
    const XMapRenderWindow::DrawScope drawAtOnce(canvas->GetRenderWindow());
    return qmxbench::Main(argc, argv);
}
