// The rectilinear grid's visual: building the cells of a 500 by 500 grid
// turned to 120 degrees in six classes (runs of one class merged along the
// rows, triangulated, one actor) and drawing them once off screen, against a
// bare VTK pipeline of one quad per cell from the same node lattice drawn
// the same way. The lattice is computed once, before either runs, as the
// layer does per load. Each side builds and draws once in its window before
// it is timed, so that neither pays for the window's first frame (the
// context and the shaders). The CPU column is the whole process's, the
// renderer's threads with it. Goal: at most 1.3 times the bare pipeline,
// growing with the selected cells.
#include "qmxbench.h"
#include "qmxbenchgrid.h"
#include "qmxtest.h"

#include "layers/grids/vrg.h"
#include "layers/grids/zrg.h"

#include <QApplication>

#include <memory>

namespace {

const int kSide = qmxbench::Size(500, 40);

class WholeView : public VRG
{
public:
    using VRG::VRG;

protected:
    bool ViewBounds(double& x0, double& y0, double& x1, double& y1, bool) const override
    {
        x0 = y0 = -1e9;
        x1 = y1 = 1e9;
        return true;
    }
};

std::unique_ptr<ZRG> MakeGrid()
{
    auto rg = std::make_unique<ZRG>();
    rg->opacity = 100;
    rg->grid.xllcorner = -121.8;
    rg->grid.yllcorner = 39.0;
    rg->grid.azimuth = 120;
    for (int i = 0; i < kSide; ++i) {
        rg->dx.append(100.0 + (i % 3) * 20.0);
        rg->dy.append(100.0 + (i % 4) * 10.0);
    }
    rg->grid.ncols = kSide;
    rg->grid.nrows = kSide;
    rg->BuildNodePoints();
    rg->ComputeCellAreas();
    rg->SelectCellsInArea();
    rg->displayType = 1;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            rg->grid.cellSums.append(qmxbench::BandedCellValue(r, c));
            rg->grid.cellCounts.append(1);
        }
    qmxbench::SixClasses(rg->sumSpanClasses);
    return rg;
}

ZRG* g_grid = nullptr;

struct Scene : qmxbench::GridScene
{
    explicit Scene(const ZRG& rg) : GridScene(rg.values[0], rg.values[1], rg.values[2], rg.values[3]) {}
};

void BuildVisual(Scene& scene)
{
    WholeView visual(g_grid);
    visual.BuildLookupTable();
    visual.BuildCells();
    scene.Show(visual.GetCollection(0));
    scene.Render();
    scene.Clear();
}

void BM_RectilinearVisualBuild(benchmark::State& state)
{
    Scene scene(*g_grid);
    BuildVisual(scene);
    for (auto _ : state)
        BuildVisual(scene);
    if (!scene.ShowsCells())
        state.SkipWithError("nothing was drawn");
}

void BuildBare(Scene& scene, vtkLookupTable* table)
{
    const QList<ZPoint2D>& nodes = g_grid->nodePoints;
    const int u = kSide + 1;
    // Round the cell from its top-left node: +1, +u+1, +u.
    const int step[4] = {0, 1, u + 1, u};
    scene.renderer->AddActor(
        qmxbench::BareQuadActor(kSide, kSide, table, [&](int r, int c, int i, double* x, double* y) {
            const ZPoint2D& p = nodes[r * u + c + step[i]];
            *x = p.x;
            *y = p.y;
        }));
    scene.Render();
    scene.Clear();
}

void BM_BareQuadPipeline(benchmark::State& state)
{
    Scene scene(*g_grid);
    WholeView tableSource(g_grid);
    tableSource.BuildLookupTable();
    vtkLookupTable* table = tableSource.LookupTable();
    BuildBare(scene, table);
    for (auto _ : state)
        BuildBare(scene, table);
    if (!scene.ShowsCells())
        state.SkipWithError("nothing was drawn");
}

} // namespace

BENCHMARK(BM_RectilinearVisualBuild)
    ->Iterations(qmxbench::Iterations(5))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQuadPipeline)
    ->Iterations(qmxbench::Iterations(5))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
static const bool qmx_bench_pair_rg =
    qmxbench::CompareCpuPair("BM_RectilinearVisualBuild/" + qmxbench::IterationsName(5) + "/process_time/real_time",
                          "BM_BareQuadPipeline/" + qmxbench::IterationsName(5) + "/process_time/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    std::unique_ptr<ZRG> grid = MakeGrid();
    g_grid = grid.get();
    const int rc = qmxbench::Main(argc, argv);
    g_grid = nullptr;
    return rc;
}
