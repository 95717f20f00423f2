// The cleanup-site layers on the map: 20,000 GeoTracker sites in twelve
// symbol groups (six types, closed and open) and 20,000 EnviroStor sites in
// thirteen (one symbol tinted by type), drawn by their visuals against the
// plainest VTK pipeline that draws the same textured squares (per group one
// poly data of quads with texture coordinates, a vtkPolyDataMapper and an
// actor) in the same window: the first build, and the rebuild after the
// camera came to rest somewhere else. The visuals' "site passes" counter is
// how often each site's place was read per refresh. Picks are answered from
// the cell table of the build: 1,000 of them on the full layer and on one a
// tenth its size ("pick ns" per pick).
// Runs on a display: under xvfb-run on a machine without one. Rendering is
// in software on threads of its own, so CPU time counts the whole process.
// Goal: at most 1.5 times the bare glyphs for build and rebuild, one pass over
// the sites per refresh, and a pick as fast at 20,000 sites as at 2,000.
#include "layers/geotracker/vessite.h"
#include "layers/geotracker/vgtsite.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/zgtsite.h"
#include "map/xcanvasmotion.h"

#include <QElapsedTimer>
#include <QFile>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDataSet.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"
#include "qmxbenchmap.h"

namespace {
const int kSites = qmxbench::Size(20000, 2000);
const int kSmallSites = kSites / 10;
constexpr int kPicks = 1000;
// About 100 map units a pixel in the 1024 x 768 window, under the drawing
// limit of 300; the rest pans by a fifth of the view.
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
constexpr double kScale = 40000.0, kPan = 16000.0;

XCanvas3D* g_canvas = nullptr;

double Spread(int sites)
{
    // As dense in a smoke run as in a full one.
    return kScale * std::sqrt(sites / 20000.0);
}

template <typename Next>
void Place(double spread, Next& next, double* x, double* y)
{
    *x = kCentreX + (next() - 0.5) * 2.0 * spread * 1.3;
    *y = kCentreY + (next() - 0.5) * 2.0 * spread;
}

struct Random
{
    quint32 state;
    double operator()()
    {
        state = state * 1664525u + 1013904223u;
        return double(state) / 4294967296.0;
    }
};

std::unique_ptr<ZGTSite> MakeGT(int count)
{
    auto data = std::make_unique<ZGTSite>();
    data->siteDisplay = ZGTSite::AllSites;
    Random next{24681357u};
    for (int i = 0; i < count; ++i) {
        GTSiteRecord s;
        Place(Spread(count), next, &s.mapX, &s.mapY);
        s.typeIndex = i % GTParameters::TypeCount;
        s.closed = (i / GTParameters::TypeCount) % 2;
        s.businessName = QStringLiteral("Site %1").arg(i);
        data->sites << s;
    }
    return data;
}

std::unique_ptr<ZESSite> MakeES(int count)
{
    auto data = std::make_unique<ZESSite>();
    Random next{13572468u};
    for (int i = 0; i < count; ++i) {
        ESSiteRecord s;
        Place(Spread(count), next, &s.mapX, &s.mapY);
        s.typeIndex = i % ESParameters::TypeCount;
        s.texts[ESSiteRecord::SiteName - 1] = QStringLiteral("Site %1").arg(i);
        data->sites << s;
    }
    return data;
}

ZGTSite& GT()
{
    static std::unique_ptr<ZGTSite> data = MakeGT(kSites);
    return *data;
}

ZESSite& ES()
{
    static std::unique_ptr<ZESSite> data = MakeES(kSites);
    return *data;
}

// The visuals, counting how often a site's place is read.
template <typename Visual, typename Data>
class Counted : public Visual
{
public:
    explicit Counted(Data* data) : Visual(nullptr, data) {}
    mutable long long reads = 0;

protected:
    void Position(int site, double* x, double* y) const override
    {
        ++reads;
        Visual::Position(site, x, y);
    }
};
using OursGT = Counted<VGTSite, ZGTSite>;
using OursES = Counted<VESSite, ZESSite>;

// One group of the plain pipeline: its texture and tint, and the group of a
// site (-1 for none).
struct PlainGroup
{
    vtkTexture* texture = nullptr;
    double colour[3] = {1, 1, 1};
};

// Per group one poly data of the quads of its sites in the padded view, a
// mapper and an actor, at the layer's depth and the visual's symbol size.
class Plain
{
public:
    template <typename Sites, typename GroupOf>
    void Build(const Sites& sites, const std::vector<PlainGroup>& groups, const GroupOf& groupOf, double factor)
    {
        vtkRenderer* renderer = g_canvas->GetRenderer();
        Clear();
        const double z = double(float(-20.0 * 1000));
        const double h = factor * std::max(0.1, g_canvas->WorldUnitsPerPixel(z));
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
        XCanvasMotion::WidenByATenth(x0, x1, y0, y1);
        std::vector<vtkSmartPointer<vtkPoints>> points(groups.size());
        std::vector<vtkSmartPointer<vtkFloatArray>> tcoords(groups.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            points[g] = vtkSmartPointer<vtkPoints>::New();
            points[g]->SetDataTypeToDouble();
            tcoords[g] = vtkSmartPointer<vtkFloatArray>::New();
            tcoords[g]->SetNumberOfComponents(2);
        }
        for (const auto& s : sites) {
            if (s.mapX < x0 || s.mapX > x1 || s.mapY < y0 || s.mapY > y1)
                continue;
            const int g = groupOf(s);
            if (g < 0)
                continue;
            vtkPoints* p = points[g];
            p->InsertNextPoint(s.mapX - h, s.mapY + h, z);
            p->InsertNextPoint(s.mapX + h, s.mapY + h, z);
            p->InsertNextPoint(s.mapX + h, s.mapY - h, z);
            p->InsertNextPoint(s.mapX - h, s.mapY - h, z);
            vtkFloatArray* t = tcoords[g];
            t->InsertNextTuple2(0, 1);
            t->InsertNextTuple2(1, 1);
            t->InsertNextTuple2(1, 0);
            t->InsertNextTuple2(0, 0);
        }
        for (size_t g = 0; g < groups.size(); ++g) {
            const vtkIdType corners = points[g]->GetNumberOfPoints();
            if (corners == 0)
                continue;
            vtkNew<vtkIdTypeArray> connectivity;
            connectivity->SetNumberOfValues(corners);
            for (vtkIdType i = 0; i < corners; ++i)
                connectivity->SetValue(i, i);
            vtkNew<vtkCellArray> polys;
            polys->SetData(4, connectivity);
            vtkNew<vtkPolyData> quads;
            quads->SetPoints(points[g]);
            quads->GetPointData()->SetTCoords(tcoords[g]);
            quads->SetPolys(polys);
            vtkNew<vtkPolyDataMapper> mapper;
            mapper->SetInputData(quads);
            auto actor = vtkSmartPointer<vtkActor>::New();
            actor->SetMapper(mapper);
            actor->SetTexture(groups[g].texture);
            actor->GetProperty()->SetColor(groups[g].colour[0], groups[g].colour[1], groups[g].colour[2]);
            actor->PickableOff();
            renderer->AddViewProp(actor);
            m_actors.push_back(actor);
        }
        renderer->ResetCameraClippingRange();
        g_canvas->GetRenderWindow()->Render();
    }
    void Clear()
    {
        for (auto& actor : m_actors)
            g_canvas->GetRenderer()->RemoveViewProp(actor);
        m_actors.clear();
    }

private:
    std::vector<vtkSmartPointer<vtkActor>> m_actors;
};

void PlainGT(Plain& plain, const ZGTSite& data)
{
    std::vector<PlainGroup> groups(2 * GTParameters::TypeCount);
    for (int t = 0; t < GTParameters::TypeCount; ++t) {
        groups[t].texture = data.parameters.Texture(t, false);
        groups[t + GTParameters::TypeCount].texture = data.parameters.Texture(t, true);
    }
    plain.Build(
        data.sites, groups,
        [](const GTSiteRecord& s) { return s.typeIndex + (s.closed != 0 ? GTParameters::TypeCount : 0); },
        data.parameters.sizeFactors[data.parameters.symbolSizeIndex]);
}

void PlainES(Plain& plain, const ZESSite& data)
{
    std::vector<PlainGroup> groups(ESParameters::TypeCount);
    for (int t = 0; t < ESParameters::TypeCount; ++t) {
        groups[t].texture = data.parameters.texture;
        const QColor colour = ESParameters::TypeColor(t);
        groups[t].colour[0] = colour.redF();
        groups[t].colour[1] = colour.greenF();
        groups[t].colour[2] = colour.blueF();
    }
    plain.Build(
        data.sites, groups, [](const ESSiteRecord& s) { return s.typeIndex; },
        data.parameters.sizeFactors[data.parameters.symbolSizeIndex]);
}

void ShowWide()
{
    qmxbench::ShowView(g_canvas, kCentreX, kCentreY, kScale);
}

// Where the camera rests for the next rebuild: one place and another in turn.
void Pan(int round)
{
    qmxbench::ShowView(g_canvas, kCentreX + (round % 2 ? kPan : -kPan), kCentreY, kScale);
}

template <typename Visual, typename Data>
void OursBuild(benchmark::State& state, Data& data)
{
    ShowWide();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    long long reads = 0, refreshes = 0;
    for (auto _ : state) {
        auto visual = std::make_unique<Visual>(&data);
        visual->Build();
        visual->AddToRenderer(renderer, true);
        state.PauseTiming();
        const bool drawn = qmxbench::ShowsSymbols(g_canvas);
        reads += visual->reads;
        ++refreshes;
        visual->RemoveFromRenderer(renderer, false);
        visual.reset();
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.counters["site passes"] = double(reads) / double(std::max(1LL, refreshes) * data.sites.size());
    state.SetItemsProcessed(state.iterations() * data.sites.size());
}

template <typename Visual, typename Data>
void OursRebuild(benchmark::State& state, Data& data)
{
    ShowWide();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    Visual visual(&data);
    visual.Build();
    visual.AddToRenderer(renderer, true);
    visual.reads = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Pan(++round);
        state.ResumeTiming();
        // What the layer does when the camera comes to rest.
        visual.RemoveFromRenderer(renderer, false);
        visual.Refresh(false);
        visual.AddToRenderer(renderer, true);
    }
    if (!qmxbench::ShowsSymbols(g_canvas))
        state.SkipWithError("nothing was drawn");
    state.counters["site passes"] = double(visual.reads) / double(std::max(1, round) * data.sites.size());
    visual.RemoveFromRenderer(renderer, false);
    state.SetItemsProcessed(state.iterations() * data.sites.size());
}

template <typename Build, typename Data>
void PlainBuild(benchmark::State& state, Data& data, const Build& build)
{
    ShowWide();
    for (auto _ : state) {
        Plain plain;
        build(plain, data);
        state.PauseTiming();
        const bool drawn = qmxbench::ShowsSymbols(g_canvas);
        plain.Clear();
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * data.sites.size());
}

template <typename Build, typename Data>
void PlainRebuild(benchmark::State& state, Data& data, const Build& build)
{
    ShowWide();
    Plain plain;
    build(plain, data);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Pan(++round);
        state.ResumeTiming();
        build(plain, data);
    }
    if (!qmxbench::ShowsSymbols(g_canvas))
        state.SkipWithError("nothing was drawn");
    plain.Clear();
    state.SetItemsProcessed(state.iterations() * data.sites.size());
}

void BM_GTBuild(benchmark::State& state) { OursBuild<OursGT>(state, GT()); }
void BM_PlainGTBuild(benchmark::State& state) { PlainBuild(state, GT(), PlainGT); }
void BM_GTRebuild(benchmark::State& state) { OursRebuild<OursGT>(state, GT()); }
void BM_PlainGTRebuild(benchmark::State& state) { PlainRebuild(state, GT(), PlainGT); }
void BM_ESBuild(benchmark::State& state) { OursBuild<OursES>(state, ES()); }
void BM_PlainESBuild(benchmark::State& state) { PlainBuild(state, ES(), PlainES); }
void BM_ESRebuild(benchmark::State& state) { OursRebuild<OursES>(state, ES()); }
void BM_PlainESRebuild(benchmark::State& state) { PlainRebuild(state, ES(), PlainES); }

// 1,000 picks on the actor of the open "other" group of a layer of the
// given size, over its cells in turn.
void BM_GTPicks(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::unique_ptr<ZGTSite> owned;
    ZGTSite* data = &GT();
    if (count != kSites) {
        owned = MakeGT(count);
        data = owned.get();
    }
    ShowWide();
    VGTSite visual(nullptr, data);
    visual.Build();
    vtkProp* actor = visual.ClassActor(4);
    if (!actor) {
        state.SkipWithError("the group was not drawn");
        return;
    }
    const int cells = int(vtkActor::SafeDownCast(actor)->GetMapper()->GetInput()->GetNumberOfCells());
    long long answered = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        for (int i = 0; i < kPicks; ++i)
            answered += visual.GetFeatureID(actor, (i * 7919) % cells).isEmpty() ? 0 : 1;
    const double picks = double(state.iterations()) * kPicks;
    state.counters["pick ns"] = double(timer.nsecsElapsed()) / picks;
    if (answered != (long long)(picks))
        state.SkipWithError("a pick went unanswered");
    state.SetItemsProcessed(state.iterations() * kPicks);
}

BENCHMARK(BM_GTBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainGTBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_GTRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainGTRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ESBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainESBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ESRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainESRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_GTPicks)->Arg(kSites)->Arg(kSmallSites)->Unit(benchmark::kMicrosecond);
// Wall and CPU time of each pair.
bool CompareProcessTimes(const char* ours, const char* plain)
{
    const std::string suffix = "/process_time/real_time";
    return qmxbench::CompareCpuPair(ours + suffix, plain + suffix);
}
const bool g_pairs = CompareProcessTimes("BM_GTBuild", "BM_PlainGTBuild") &&
                     CompareProcessTimes("BM_GTRebuild", "BM_PlainGTRebuild") &&
                     CompareProcessTimes("BM_ESBuild", "BM_PlainESBuild") &&
                     CompareProcessTimes("BM_ESRebuild", "BM_PlainESRebuild");
// The full layer's picks against the small one's: 1 when a pick does not
// grow with the layer.
const bool g_picks = qmxbench::ComparePair("BM_GTPicks/" + std::to_string(kSites),
                                           "BM_GTPicks/" + std::to_string(kSmallSites));
} // namespace

int main(int argc, char** argv)
{
    XCanvas3D::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    if (!QFile::exists(QStringLiteral(":/images/GeoTracker/DTSCHazWastePermit.png"))) {
        std::fprintf(stderr, "the site symbols are not in the resources\n");
        return 1;
    }
    XGeoTrackerState sitesState;
    XGeoTrackerState* previous = XGeoTrackerState::Install(&sitesState);
    std::unique_ptr<XCanvas3D> canvas = qmxbench::ShownCanvas();
    if (!canvas)
        return 1;
    g_canvas = canvas.get();
    // One untimed round of each first, so that neither pays for compiling
    // the window's shaders.
    ShowWide();
    {
        Plain plain;
        PlainGT(plain, GT());
        PlainES(plain, ES());
        plain.Clear();
        OursGT gt(&GT());
        gt.Build();
        gt.AddToRenderer(canvas->GetRenderer(), true);
        gt.RemoveFromRenderer(canvas->GetRenderer(), false);
    }
    // Each render request draws at once, inside the timed steps.
    const XMapRenderWindow::DrawScope drawAtOnce(canvas->GetRenderWindow());
    const int result = qmxbench::Main(argc, argv);
    g_canvas = nullptr;
    canvas.reset();
    XGeoTrackerState::Install(previous);
    return result;
}
