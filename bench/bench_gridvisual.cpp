// The gridded-map visual on a 1000 by 1000 grid in 6 classes: the first
// build and render, and the rebuild and render after a class colour changed,
// against a bare VTK pipeline that draws one quad per cell through
// vtkPolyDataMapper with the same lookup table, in the same off-screen
// window. Goal: at most 1.2 times the bare pipeline for both, linear in cells.
#include "qmxbench.h"
#include "qmxbenchgrid.h"
#include "qmxtest.h"

#include "layers/grids/vrm.h"
#include "layers/grids/zrm.h"

#include <QApplication>

#include <memory>
#include <string>

namespace {

const int kSide = qmxbench::Size(1000, 60);

// The visual sees the whole grid.
class WholeView : public VRM
{
public:
    using VRM::VRM;

protected:
    bool ViewBounds(double& x0, double& y0, double& x1, double& y1, bool) const override
    {
        x0 = y0 = -1;
        x1 = y1 = kSide * 10.0 + 1;
        return true;
    }
};

struct Scene : qmxbench::GridScene
{
    Scene() : GridScene(0, 0, kSide * 10.0, kSide * 10.0) {}
};

std::unique_ptr<ZRM> MakeGrid()
{
    auto rm = std::make_unique<ZRM>();
    rm->opacity = 100;
    rm->grid.ncols = kSide;
    rm->grid.nrows = kSide;
    rm->displayType = 1;
    rm->grid.cellSums.reserve(kSide * kSide);
    rm->grid.cellCounts.reserve(kSide * kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            rm->grid.cellSums.append(qmxbench::BandedCellValue(r, c));
            rm->grid.cellCounts.append(1);
        }
    rm->nodePoints.reserve((kSide + 1) * (kSide + 1));
    for (int r = 0; r <= kSide; ++r)
        for (int c = 0; c <= kSide; ++c)
            rm->nodePoints.append(ZPoint2D(c * 10.0, r * 10.0));
    qmxbench::SixClasses(rm->sumSpanClasses, Qt::red);
    return rm;
}

void AddProps(VRM& visual, Scene& scene)
{
    scene.Clear();
    scene.Show(visual.GetCollection(0));
}

void BM_VisualFirstBuild(benchmark::State& state)
{
    Scene scene;
    auto rm = MakeGrid();
    // The window compiles its shaders once, before the first build counts.
    {
        WholeView warm(rm.get());
        warm.BuildLookupTable();
        warm.BuildCells();
        AddProps(warm, scene);
        scene.Render();
        scene.renderer->RemoveAllViewProps();
    }
    for (auto _ : state) {
        WholeView visual(rm.get());
        visual.BuildLookupTable();
        visual.BuildCells();
        AddProps(visual, scene);
        scene.Render();
        scene.Clear();
    }
    if (!scene.ShowsCells())
        state.SkipWithError("nothing was drawn");
}

void BM_VisualColourRebuild(benchmark::State& state)
{
    Scene scene;
    auto rm = MakeGrid();
    WholeView visual(rm.get());
    visual.BuildLookupTable();
    visual.BuildCells();
    AddProps(visual, scene);
    scene.Render();
    int flip = 0;
    for (auto _ : state) {
        qmxbench::SixClasses(rm->sumSpanClasses, (++flip % 2) ? Qt::darkRed : Qt::red);
        visual.GetCollection(0)->RemoveAllItems();
        visual.BuildLookupTable();
        visual.BuildCells();
        AddProps(visual, scene);
        scene.Render();
    }
    if (!scene.ShowsCells())
        state.SkipWithError("nothing was drawn");
}

// One quad per cell of 10 x 10, corners round from the lower left.
vtkSmartPointer<vtkActor> BareActor(vtkLookupTable* table)
{
    return qmxbench::BareQuadActor(kSide, kSide, table, [](int r, int c, int i, double* x, double* y) {
        *x = c * 10.0 + (i == 1 || i == 2 ? 10 : 0);
        *y = r * 10.0 + (i >= 2 ? 10 : 0);
    });
}

vtkSmartPointer<vtkLookupTable> Table(const QColor& first)
{
    ZRM rm;
    qmxbench::SixClasses(rm.sumSpanClasses, first);
    VRM visual(&rm);
    visual.BuildLookupTable();
    return visual.LookupTable();
}

void BM_BarePipelineFirstBuild(benchmark::State& state)
{
    Scene scene;
    auto table = Table(Qt::red);
    scene.renderer->AddActor(BareActor(table));
    scene.Render();
    scene.renderer->RemoveAllViewProps();
    for (auto _ : state) {
        scene.renderer->AddActor(BareActor(table));
        scene.Render();
        scene.Clear();
    }
    if (!scene.ShowsCells())
        state.SkipWithError("nothing was drawn");
}

void BM_BarePipelineColourRebuild(benchmark::State& state)
{
    Scene scene;
    scene.renderer->AddActor(BareActor(Table(Qt::red)));
    scene.Render();
    int flip = 0;
    for (auto _ : state) {
        scene.Clear();
        scene.renderer->AddActor(BareActor(Table((++flip % 2) ? Qt::darkRed : Qt::red)));
        scene.Render();
    }
    if (!scene.ShowsCells())
        state.SkipWithError("nothing was drawn");
}

} // namespace

// Rendering runs on the renderer's own threads, which a loaded machine slows
// unevenly: each side is timed over repeated runs (their mean is compared),
// and the CPU column counts every thread of the process.
void Timing(benchmark::internal::Benchmark* b)
{
    b->Repetitions(qmxbench::Iterations(3))
        ->ReportAggregatesOnly(true)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}
std::string Timed(const char* name)
{
    return std::string(name) + "/repeats:" + std::to_string(qmxbench::Iterations(3)) + "/process_time/real_time";
}

BENCHMARK(BM_VisualFirstBuild)->Apply(Timing);
BENCHMARK(BM_BarePipelineFirstBuild)->Apply(Timing);
BENCHMARK(BM_VisualColourRebuild)->Apply(Timing);
BENCHMARK(BM_BarePipelineColourRebuild)->Apply(Timing);
static const bool qmx_bench_pair_first =
    qmxbench::CompareCpuPair(Timed("BM_VisualFirstBuild"), Timed("BM_BarePipelineFirstBuild"));
static const bool qmx_bench_pair_colour =
    qmxbench::CompareCpuPair(Timed("BM_VisualColourRebuild"), Timed("BM_BarePipelineColourRebuild"));

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
