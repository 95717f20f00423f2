// An NWIS well collection of 50,000 sites (5,000 in a smoke run): the
// collection's visual built and rendered once, and rebuilt and rendered as
// after a camera pause while zoomed in with a site picked (the fan-out of the
// sites crowding it), against the plainest VTK pipeline drawing the same
// textured squares (one poly data of quads with texture coordinates, a
// mapper and an actor with the well icon) in the same window; and 1,000
// picks answered from the cell table at 5,000 and at 50,000 sites, which
// should cost the same. Each timed round ends with its frame on the screen,
// and the CPU time counts the rasteriser's threads too.
// Runs on a display: under xvfb-run on a machine without one.
#include "layers/nwis/vnwis.h"
#include "layers/nwis/znwiswelldata.h"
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
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"
#include "qmxbenchmap.h"


#include <cstdio>

namespace {
const int kSites = qmxbench::Size(50000, 5000);
constexpr int kFewSites = 5000;
constexpr int kPicks = 1000;
// The whole view: 100 km across in a 1024-pixel window, about 100 m per
// pixel; zoomed in: 4 km across, about 4 m per pixel, where the sites
// crowding a pick fan out.
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
constexpr double kScale = 40000.0;
constexpr double kZoomedScale = 1500.0;

XCanvas3D* g_canvas = nullptr;

ZNWISWellData& Collection(int sites)
{
    static std::map<int, std::unique_ptr<ZNWISWellData>> collections;
    std::unique_ptr<ZNWISWellData>& entry = collections[sites];
    if (!entry) {
        entry = std::make_unique<ZNWISWellData>();
        ZNWISWellData* data = entry.get();
        data->LabelField = 0;
        quint32 state = 24681357;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return double(state) / 4294967296.0;
        };
        // The same density at every size, so the zoomed-in view holds as
        // many sites in a smoke run.
        const double spread = kScale * std::sqrt(sites / 50000.0);
        for (int i = 1; i <= sites; ++i) {
            NWISSite s;
            s.SiteID = QStringLiteral("3%1").arg(i, 14, 10, QLatin1Char('0'));
            s.SiteName = QStringLiteral("Well %1").arg(i);
            s.Visible = true;
            s.X = s.HomeX = kCentreX + (next() - 0.5) * 2.0 * spread * 1.3;
            s.Y = s.HomeY = kCentreY + (next() - 0.5) * 2.0 * spread;
            data->Sites.insert(s.SiteID, s);
        }
        // A few wells on the picked one's place, as a cluster of nested wells.
        NWISSite& picked = data->Sites.first();
        for (int i = 1; i <= 4; ++i) {
            NWISSite s = picked;
            s.SiteID = picked.SiteID.left(14) + QString::number(i);
            s.X = s.HomeX = picked.HomeX + i;
            data->Sites.insert(s.SiteID, s);
        }
    }
    return *entry;
}

void ShowView(double scale)
{
    qmxbench::ShowView(g_canvas, kCentreX, kCentreY, scale);
}

void BM_OursSitesFirstBuild(benchmark::State& state)
{
    ZNWISWellData& data = Collection(int(state.range(0)));
    ShowView(kScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        auto visual = std::make_unique<VNWIS>(nullptr, &data);
        visual->Build();
        visual->AddToRenderer(renderer, true); // the one render
        qmxbench::PresentFrame();
        state.PauseTiming();
        const bool drawn = qmxbench::ShowsAnything(g_canvas);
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

// Zoomed in with the first site picked: the rebuild fans out its crowd.
void BM_OursSitesRebuild(benchmark::State& state)
{
    ZNWISWellData& data = Collection(int(state.range(0)));
    const NWISSite& picked = data.Sites.first();
    g_canvas->SetView(picked.HomeX, picked.HomeY, kZoomedScale);
    XMapState::Get()->UpdateViewScale();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    VNWIS visual(nullptr, &data);
    XMapState* map = XMapState::Get();
    map->pickedOwner = &visual;
    map->pickedFeatureID = picked.SiteID;
    visual.Build();
    visual.AddToRenderer(renderer, true);
    for (auto _ : state) {
        // What the collection does when the camera comes to rest.
        visual.RemoveFromRenderer(renderer, false);
        visual.Refresh(false);
        visual.AddToRenderer(renderer, true);
        qmxbench::PresentFrame();
    }
    int spread = 0;
    for (const NWISSite& s : qAsConst(data.Sites))
        spread += s.Spread > 0 ? 1 : 0;
    if (!qmxbench::ShowsAnything(g_canvas))
        state.SkipWithError("nothing was drawn");
    else if (spread < 2)
        state.SkipWithError("the crowd around the pick was not fanned out");
    visual.RemoveFromRenderer(renderer, false);
    map->pickedOwner = nullptr;
    map->pickedFeatureID.clear();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The plainest pipeline: the quads of the sites in the view, as poly data
// with texture coordinates, through a mapper into an actor with the icon.
class PlainSites
{
public:
    explicit PlainSites(const ZNWISWellData& data) : m_data(data)
    {
        static const QImage icon(QStringLiteral(":/images/NWIS/usgs_well.png"));
        m_texture = VSiteVisual::Texture(icon);
    }
    void Build(vtkRenderer* renderer)
    {
        Clear(renderer);
        const double z = -20000.0;
        const double h = VNWIS::kIconHalf * g_canvas->WorldUnitsPerPixel(z);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
        m_actor = qmxbench::BareTexturedSquares(
            [&](const auto& add) {
                for (const NWISSite& s : m_data.Sites)
                    if (s.HomeX >= x0 && s.HomeX <= x1 && s.HomeY >= y0 && s.HomeY <= y1)
                        add(s.HomeX, s.HomeY);
            },
            h, z, m_texture);
        m_actor->GetProperty()->SetOpacity(0.95);
        renderer->AddViewProp(m_actor);
        renderer->ResetCameraClippingRange();
        g_canvas->GetRenderWindow()->Render();
    }
    void Clear(vtkRenderer* renderer)
    {
        if (m_actor)
            renderer->RemoveViewProp(m_actor);
        m_actor = nullptr;
    }

private:
    const ZNWISWellData& m_data;
    vtkTexture* m_texture = nullptr; // kept by the visuals' texture store
    vtkSmartPointer<vtkActor> m_actor;
};

void BM_PlainSitesFirstBuild(benchmark::State& state)
{
    const ZNWISWellData& data = Collection(int(state.range(0)));
    ShowView(kScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        PlainSites plain(data);
        plain.Build(renderer);
        qmxbench::PresentFrame();
        state.PauseTiming();
        const bool drawn = qmxbench::ShowsAnything(g_canvas);
        plain.Clear(renderer);
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainSitesRebuild(benchmark::State& state)
{
    const ZNWISWellData& data = Collection(int(state.range(0)));
    const NWISSite& picked = data.Sites.first();
    g_canvas->SetView(picked.HomeX, picked.HomeY, kZoomedScale);
    XMapState::Get()->UpdateViewScale();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    PlainSites plain(data);
    plain.Build(renderer);
    for (auto _ : state) {
        plain.Build(renderer);
        qmxbench::PresentFrame();
    }
    if (!qmxbench::ShowsAnything(g_canvas))
        state.SkipWithError("nothing was drawn");
    plain.Clear(renderer);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 1,000 picks on cells spread over the icon actor.
void BM_OursSitePicks(benchmark::State& state)
{
    ZNWISWellData& data = Collection(int(state.range(0)));
    ShowView(kScale);
    VNWIS visual(nullptr, &data);
    visual.Build();
    vtkProp* prop = visual.ClassActor(0);
    const int cells = prop ? visual.CellSites(prop).size() : 0;
    if (cells == 0) {
        state.SkipWithError("no cells to pick");
        return;
    }
    std::vector<int> picks;
    quint32 seed = 97531;
    for (int i = 0; i < kPicks; ++i) {
        seed = seed * 1664525u + 1013904223u;
        picks.push_back(int((seed >> 8) % quint32(cells)));
    }
    for (auto _ : state) {
        int found = 0;
        for (int cell : picks)
            found += visual.GetFeatureID(prop, cell).isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(found);
        if (found != int(picks.size())) {
            state.SkipWithError("a pick named no site");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPicks);
}

// The rasteriser runs on threads of its own: CPU time counts them all.
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(kSites)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_OursSitesFirstBuild)->Apply(Sizes);
BENCHMARK(BM_PlainSitesFirstBuild)->Apply(Sizes);
BENCHMARK(BM_OursSitesRebuild)->Apply(Sizes);
BENCHMARK(BM_PlainSitesRebuild)->Apply(Sizes);
BENCHMARK(BM_OursSitePicks)->Arg(kFewSites)->Apply(qmxbench::LargerArgs<50000>)->Unit(benchmark::kMicrosecond);
bool ComparePairs()
{
    const std::string size = "/" + std::to_string(kSites) + "/process_time/real_time";
    qmxbench::CompareCpuPair("BM_OursSitesFirstBuild" + size, "BM_PlainSitesFirstBuild" + size);
    qmxbench::CompareCpuPair("BM_OursSitesRebuild" + size, "BM_PlainSitesRebuild" + size);
    // Picks in the large collection against picks in the small one.
    if (!qmxbench::Smoke())
        qmxbench::ComparePair("BM_OursSitePicks/50000", "BM_OursSitePicks/5000");
    return true;
}
const bool g_pairs = ComparePairs();
} // namespace

int main(int argc, char** argv)
{
    XCanvas3D::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    std::unique_ptr<XCanvas3D> canvas = qmxbench::ShownCanvas();
    if (!canvas)
        return 1;
    g_canvas = canvas.get();
    // One untimed round of each first, so that neither pays for compiling
    // the window's shaders.
    ShowView(kScale);
    {
        PlainSites plain(Collection(kSites));
        plain.Build(canvas->GetRenderer());
        plain.Clear(canvas->GetRenderer());
        VNWIS visual(nullptr, &Collection(kSites));
        visual.Build();
        visual.AddToRenderer(canvas->GetRenderer(), true);
        visual.RemoveFromRenderer(canvas->GetRenderer(), false);
    }
    return qmxbench::Main(argc, argv);
}
