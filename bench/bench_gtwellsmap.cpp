// A GeoTracker monitoring-well layer of 50,000 wells (5,000 in a smoke run)
// on the map: the layer's visual built and rendered once, and rebuilt and
// rendered as after a camera pause while zoomed in with a well picked among
// wells at one spot (the spread of the crowd with its leader lines), against
// the plainest VTK pipeline drawing the same textured squares and leader
// segments (poly data of quads with texture coordinates and of lines, each
// through a vtkPolyDataMapper into an actor) in the same window. And 1,000
// picks answered from the cell table at 5,000 and at 50,000 wells, which
// should cost the same; and the spread's gathering alone over every well
// (as when the whole layer is in view; the layer hands it only the wells in
// view) against the rule's own rescan (every join looks at the wells again
// from the first), whose cost grows as members x wells. Each timed round
// ends with its frame on the screen, and the CPU time counts the
// rasteriser's threads too.
// Goals: at most 1.5 times the bare pipeline; the spread's cost bounded by
// the wells near the pick; a pick answered without a walk.
// Runs on a display: under xvfb-run on a machine without one.
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/zgtwells.h"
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
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"
#include "qmxbenchmap.h"

namespace {
const int kWells = qmxbench::Size(50000, 5000);
constexpr int kFewWells = 5000;
constexpr int kPicks = 1000;
// Wells at the picked one's spot (a nest of monitoring wells).
constexpr int kCrowd = 10;
// The whole view: 100 km across in a 1024-pixel window, about 100 m per
// pixel; zoomed in: 4 km across, about 4 m per pixel, below the 7 at which
// the crowd around a pick is spread.
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
constexpr double kScale = 40000.0;
constexpr double kZoomedScale = 1500.0;

XCanvas3D* g_canvas = nullptr;

// n wells at the same density at every size, so the zoomed-in view holds as
// many in a smoke run; the first well has kCrowd - 1 others at its spot, a
// metre apart.
ZGTWells& Layer(int n)
{
    static std::map<int, std::unique_ptr<ZGTWells>> layers;
    std::unique_ptr<ZGTWells>& entry = layers[n];
    if (!entry) {
        entry = std::make_unique<ZGTWells>();
        ZGTWells* data = entry.get();
        data->labelField = 0; // the bare pipeline draws no labels
        quint32 state = 13572468;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return double(state) / 4294967296.0;
        };
        const double spread = kScale * std::sqrt(n / 50000.0);
        for (int i = 1; i <= n; ++i) {
            GTWellRecord w;
            w.WellID = 3000000 + i;
            w.X = w.MapX = kCentreX + (next() - 0.5) * 2.0 * spread * 1.3;
            w.Y = w.MapY = kCentreY + (next() - 0.5) * 2.0 * spread;
            data->Wells.insert(w.Key(), w);
        }
        // The others of the crowd far apart in key order, so that a
        // gathering that looks at the wells again after each join pays
        // for it.
        const GTWellRecord& first = data->Wells.first();
        for (int k = 1; k < kCrowd; ++k) {
            GTWellRecord& w = data->Wells[QString::number(3000001 + k * (n / kCrowd))];
            w.X = w.MapX = first.MapX + k;
            w.Y = w.MapY = first.MapY;
        }
    }
    return *entry;
}

QString PickedKey(const ZGTWells& data)
{
    return data.Wells.firstKey();
}

void ZoomOnPick(const ZGTWells& data)
{
    const GTWellRecord& picked = data.Wells.first();
    qmxbench::ShowView(g_canvas, picked.MapX, picked.MapY, kZoomedScale);
}

void BM_OursWellsFirstBuild(benchmark::State& state)
{
    ZGTWells& data = Layer(int(state.range(0)));
    qmxbench::ShowView(g_canvas, kCentreX, kCentreY, kScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        auto visual = std::make_unique<VGTWells>(nullptr, &data);
        visual->Build();
        visual->AddToRenderer(renderer, true); // the one render
        qmxbench::PresentFrame();
        state.PauseTiming();
        const bool drawn = visual->ClassActor(0) && qmxbench::ShowsAnything(g_canvas);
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

// Zoomed in with the first well picked: the rebuild spreads its crowd.
void BM_OursWellsRebuild(benchmark::State& state)
{
    ZGTWells& data = Layer(int(state.range(0)));
    ZoomOnPick(data);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    VGTWells visual(nullptr, &data);
    const qmxbench::PickHeld pick(&visual, PickedKey(data));
    visual.Build();
    visual.AddToRenderer(renderer, true);
    for (auto _ : state) {
        // What the layer does when the camera comes to rest.
        visual.RemoveFromRenderer(renderer, false);
        visual.Refresh(false);
        visual.AddToRenderer(renderer, true);
        qmxbench::PresentFrame();
    }
    if (!visual.ClassActor(0) || !qmxbench::ShowsAnything(g_canvas))
        state.SkipWithError("nothing was drawn");
    else if (visual.SpreadWells().size() < kCrowd)
        state.SkipWithError("the crowd around the pick was not spread");
    state.counters["spread"] = visual.SpreadWells().size();
    visual.RemoveFromRenderer(renderer, false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The plainest pipeline: the quads of the wells in the widened view at the
// places given, as poly data with texture coordinates, through a mapper
// into an actor with the well symbol; and the leader segments as poly data
// of lines through a mapper into a white actor of width 2.
class PlainWells
{
public:
    struct Place
    {
        double x, y;
    };
    struct Leader
    {
        double x0, y0, x1, y1;
    };

    PlainWells()
    {
        static const QImage symbol(QStringLiteral(":/images/GeoTracker/monitoringwells.png"));
        m_texture = VSiteVisual::Texture(symbol);
    }
    void Build(vtkRenderer* renderer, const std::vector<Place>& places, const std::vector<Leader>& leaders)
    {
        Clear(renderer);
        const double z = -20000.0;
        const double units = std::max(0.1, g_canvas->WorldUnitsPerPixel(z));
        const double h = 6 * units; // the Medium size
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
        const double wx = (x1 - x0) / 10, wy = (y1 - y0) / 10;
        x0 -= wx;
        x1 += wx;
        y0 -= wy;
        y1 += wy;
        m_symbols = qmxbench::BareTexturedSquares(
            [&](const auto& add) {
                for (const Place& p : places)
                    if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1)
                        add(p.x, p.y);
            },
            h, z, m_texture);
        renderer->AddViewProp(m_symbols);
        if (!leaders.empty()) {
            vtkNew<vtkPoints> ends;
            ends->SetDataTypeToDouble();
            vtkNew<vtkCellArray> lines;
            for (const Leader& l : leaders) {
                const vtkIdType a = ends->InsertNextPoint(l.x0, l.y0, z);
                const vtkIdType b = ends->InsertNextPoint(l.x1, l.y1, z);
                const vtkIdType segment[2] = {a, b};
                lines->InsertNextCell(2, segment);
            }
            vtkNew<vtkPolyData> segments;
            segments->SetPoints(ends);
            segments->SetLines(lines);
            vtkNew<vtkPolyDataMapper> lineMapper;
            lineMapper->SetInputData(segments);
            m_leaders = vtkSmartPointer<vtkActor>::New();
            m_leaders->SetMapper(lineMapper);
            m_leaders->GetProperty()->SetColor(1, 1, 1);
            m_leaders->GetProperty()->SetLineWidth(2);
            m_leaders->PickableOff();
            renderer->AddViewProp(m_leaders);
        }
        renderer->ResetCameraClippingRange();
        g_canvas->GetRenderWindow()->Render();
    }
    void Clear(vtkRenderer* renderer)
    {
        for (vtkSmartPointer<vtkActor>* actor : {&m_symbols, &m_leaders}) {
            if (*actor)
                renderer->RemoveViewProp(*actor);
            *actor = nullptr;
        }
    }

private:
    vtkTexture* m_texture = nullptr; // kept by the visuals' texture store
    vtkSmartPointer<vtkActor> m_symbols;
    vtkSmartPointer<vtkActor> m_leaders;
};

// The wells' true places.
std::vector<PlainWells::Place> TruePlaces(const ZGTWells& data)
{
    std::vector<PlainWells::Place> places;
    places.reserve(size_t(data.Wells.size()));
    for (const GTWellRecord& w : data.Wells)
        places.push_back({w.MapX, w.MapY});
    return places;
}

void BM_PlainWellsFirstBuild(benchmark::State& state)
{
    const ZGTWells& data = Layer(int(state.range(0)));
    qmxbench::ShowView(g_canvas, kCentreX, kCentreY, kScale);
    const std::vector<PlainWells::Place> places = TruePlaces(data);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        PlainWells plain;
        plain.Build(renderer, places, {});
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

// The same squares where the layer's rebuild put them (the crowd spread)
// and the same leader segments, taken from one untimed build of ours.
void BM_PlainWellsRebuild(benchmark::State& state)
{
    ZGTWells& data = Layer(int(state.range(0)));
    ZoomOnPick(data);
    std::vector<PlainWells::Place> places;
    std::vector<PlainWells::Leader> leaders;
    {
        VGTWells visual(nullptr, &data);
        const qmxbench::PickHeld pick(&visual, PickedKey(data));
        visual.Build();
        for (const GTWellRecord& w : qAsConst(data.Wells))
            places.push_back({w.X, w.Y});
        for (const QString& key : visual.SpreadWells()) {
            const GTWellRecord& w = data.Wells[key];
            leaders.push_back({w.MapX, w.MapY, w.X, w.Y});
        }
    }
    if (leaders.size() < size_t(kCrowd)) {
        state.SkipWithError("the crowd around the pick was not spread");
        return;
    }
    vtkRenderer* renderer = g_canvas->GetRenderer();
    PlainWells plain;
    plain.Build(renderer, places, leaders);
    for (auto _ : state) {
        plain.Build(renderer, places, leaders);
        qmxbench::PresentFrame();
    }
    if (!qmxbench::ShowsAnything(g_canvas))
        state.SkipWithError("nothing was drawn");
    plain.Clear(renderer);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 1,000 picks on cells spread over the symbol actor.
void BM_OursWellPicks(benchmark::State& state)
{
    ZGTWells& data = Layer(int(state.range(0)));
    qmxbench::ShowView(g_canvas, kCentreX, kCentreY, kScale * std::sqrt(state.range(0) / 50000.0));
    VGTWells visual(nullptr, &data);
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
            state.SkipWithError("a pick named no well");
            break;
        }
    }
    state.counters["cells"] = cells;
    state.SetItemsProcessed(state.iterations() * kPicks);
}

// The spread's rule as the layer's places give it, zoomed in (4 map units a
// pixel): gather within 15 x u of a centre moving to the members' mean,
// place 30 x u out.
VSiteVisual::SpreadRule Rule(double u)
{
    VSiteVisual::SpreadRule rule;
    rule.gatherRadius = 15 * u;
    rule.placeRadius = 30 * u;
    rule.nearRule = 20;
    rule.startAngle = 0.5235833333333334;
    rule.fullTurn = 6.2831853;
    rule.pairExtraStep = 0.5235987750000001;
    return rule;
}

struct Places
{
    std::vector<double> x, y;
    QVector<VSiteVisual::SitePlace> sites;
    explicit Places(const ZGTWells& data)
    {
        x.reserve(size_t(data.Wells.size()));
        y.reserve(size_t(data.Wells.size()));
        for (const GTWellRecord& w : data.Wells) {
            x.push_back(w.MapX);
            y.push_back(w.MapY);
        }
        for (size_t i = 0; i < x.size(); ++i)
            sites.append({x[i], y[i], &x[i], &y[i], true});
    }
};

constexpr double kZoomedUnits = 4.0;

void BM_OursSpread(benchmark::State& state)
{
    Places places(Layer(int(state.range(0))));
    const VSiteVisual::SpreadRule rule = Rule(kZoomedUnits);
    int members = 0;
    for (auto _ : state) {
        VSiteVisual::ResetPlaces(places.sites);
        members = VSiteVisual::SpreadAround(places.sites, 0, rule).size();
        benchmark::DoNotOptimize(members);
    }
    if (members < kCrowd)
        state.SkipWithError("the crowd around the pick was not gathered");
    state.counters["members"] = members;
}

// The rule's own gathering: after each join the scan starts again from the
// first well, so it costs members x wells.
void BM_RescanSpread(benchmark::State& state)
{
    Places places(Layer(int(state.range(0))));
    const VSiteVisual::SpreadRule rule = Rule(kZoomedUnits);
    const int n = places.sites.size();
    std::vector<char> joined;
    int members = 0;
    for (auto _ : state) {
        joined.assign(size_t(n), 0);
        double cx = places.x[0], cy = places.y[0], sumX = 0, sumY = 0;
        members = 0;
        for (int i = 0; i < n; ++i) {
            if (joined[size_t(i)])
                continue;
            const double dx = places.x[size_t(i)] - cx, dy = places.y[size_t(i)] - cy;
            if (std::sqrt(dx * dx + dy * dy) > rule.gatherRadius)
                continue;
            joined[size_t(i)] = 1;
            ++members;
            sumX += places.x[size_t(i)];
            sumY += places.y[size_t(i)];
            cx = sumX / members;
            cy = sumY / members;
            i = -1; // again from the first
        }
        benchmark::DoNotOptimize(members);
    }
    if (members < kCrowd)
        state.SkipWithError("the crowd around the pick was not gathered");
    state.counters["members"] = members;
}

// The rasteriser runs on threads of its own: CPU time counts them all.
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(kWells)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_OursWellsFirstBuild)->Apply(Sizes);
BENCHMARK(BM_PlainWellsFirstBuild)->Apply(Sizes);
BENCHMARK(BM_OursWellsRebuild)->Apply(Sizes);
BENCHMARK(BM_PlainWellsRebuild)->Apply(Sizes);
BENCHMARK(BM_OursWellPicks)->Arg(kFewWells)->Apply(qmxbench::LargerArgs<50000>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursSpread)->Arg(kFewWells)->Apply(qmxbench::LargerArgs<50000>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RescanSpread)->Arg(kWells)->Unit(benchmark::kMicrosecond);
bool ComparePairs()
{
    const std::string size = "/" + std::to_string(kWells) + "/process_time/real_time";
    qmxbench::CompareCpuPair("BM_OursWellsFirstBuild" + size, "BM_PlainWellsFirstBuild" + size);
    qmxbench::CompareCpuPair("BM_OursWellsRebuild" + size, "BM_PlainWellsRebuild" + size);
    const std::string wells = "/" + std::to_string(kWells);
    qmxbench::ComparePair("BM_OursSpread" + wells, "BM_RescanSpread" + wells);
    // Picks and spreads in the large layer against the small one.
    if (!qmxbench::Smoke()) {
        qmxbench::ComparePair("BM_OursWellPicks/50000", "BM_OursWellPicks/5000");
        qmxbench::ComparePair("BM_OursSpread/50000", "BM_OursSpread/5000");
    }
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
    qmxbench::ShowView(g_canvas, kCentreX, kCentreY, kScale);
    {
        PlainWells plain;
        plain.Build(canvas->GetRenderer(), TruePlaces(Layer(kWells)), {{0, 0, 1, 1}});
        plain.Clear(canvas->GetRenderer());
        VGTWells visual(nullptr, &Layer(kWells));
        visual.Build();
        visual.AddToRenderer(canvas->GetRenderer(), true);
        visual.RemoveFromRenderer(canvas->GetRenderer(), false);
    }
    return qmxbench::Main(argc, argv);
}
