// The rectilinear grid's visual: building the cells of a 500 by 500 grid
// turned to 120 degrees in six classes (runs of one class merged along the
// rows, triangulated, one actor) and drawing them once off screen, against a
// bare VTK pipeline of one quad per cell from the same node lattice drawn
// the same way. The lattice is computed once, before either runs, as the
// layer does per load. Goal: at most 1.3 times the bare pipeline, growing
// with the selected cells.
#include "qmxbench.h"
#include "qmxtest.h"

#include "layers/grids/vrg.h"
#include "layers/grids/zrg.h"

#include <QApplication>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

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

// Bands of six classes with a pattern, so runs are short.
double CellValue(int row, int col)
{
    return double((row * 7 + col * 3 + (col / 5) * 11) % 60);
}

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
            rg->grid.cellSums.append(CellValue(r, c));
            rg->grid.cellCounts.append(1);
        }
    ClassificationParameters& classes = rg->sumSpanClasses;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::white};
    for (int i = 0; i <= 6; ++i)
        classes.Classes.insert(i * 10.0, colours[i]);
    classes.ClassVisible = {true, true, true, true, true, true};
    return rg;
}

struct Scene
{
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;
    explicit Scene(const ZRG& rg)
    {
        window->SetOffScreenRendering(1);
        window->SetSize(800, 800);
        window->AddRenderer(renderer);
        const double cx = (rg.values[0] + rg.values[2]) / 2, cy = (rg.values[1] + rg.values[3]) / 2;
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->ParallelProjectionOn();
        camera->SetFocalPoint(cx, cy, -20000);
        camera->SetPosition(cx, cy, 1000);
        camera->SetParallelScale(qMax(rg.values[2] - rg.values[0], rg.values[3] - rg.values[1]) * 0.55);
    }
    void Render()
    {
        renderer->ResetCameraClippingRange();
        window->Render();
        renderer->RemoveAllViewProps();
    }
};

ZRG* g_grid = nullptr;

void BM_RectilinearVisualBuild(benchmark::State& state)
{
    Scene scene(*g_grid);
    for (auto _ : state) {
        WholeView visual(g_grid);
        visual.BuildLookupTable();
        visual.BuildCells();
        vtkPropCollection* props = visual.GetCollection(0);
        props->InitTraversal();
        while (vtkProp* prop = props->GetNextProp())
            scene.renderer->AddViewProp(prop);
        scene.Render();
    }
}

void BM_BareQuadPipeline(benchmark::State& state)
{
    Scene scene(*g_grid);
    WholeView tableSource(g_grid);
    tableSource.BuildLookupTable();
    vtkLookupTable* table = tableSource.LookupTable();
    const QList<ZPoint2D>& nodes = g_grid->nodePoints;
    const int u = kSide + 1;
    for (auto _ : state) {
        vtkNew<vtkPoints> points;
        vtkNew<vtkFloatArray> scalars;
        vtkNew<vtkCellArray> quads;
        points->Allocate(vtkIdType(kSide) * kSide * 4);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) {
                const float cls = float(int(CellValue(r, c)) / 10);
                const int n = r * u + c;
                const vtkIdType first = points->InsertNextPoint(nodes[n].x, nodes[n].y, -20000);
                points->InsertNextPoint(nodes[n + 1].x, nodes[n + 1].y, -20000);
                points->InsertNextPoint(nodes[n + u + 1].x, nodes[n + u + 1].y, -20000);
                points->InsertNextPoint(nodes[n + u].x, nodes[n + u].y, -20000);
                for (int i = 0; i < 4; ++i)
                    scalars->InsertNextValue(cls);
                const vtkIdType ids[4] = {first, first + 1, first + 2, first + 3};
                quads->InsertNextCell(4, ids);
            }
        vtkNew<vtkPolyData> data;
        data->SetPoints(points);
        data->SetPolys(quads);
        data->GetPointData()->SetScalars(scalars);
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputData(data);
        mapper->SetLookupTable(table);
        mapper->UseLookupTableScalarRangeOn();
        vtkNew<vtkActor> actor;
        actor->SetMapper(mapper);
        scene.renderer->AddActor(actor);
        scene.Render();
    }
}

} // namespace

BENCHMARK(BM_RectilinearVisualBuild)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQuadPipeline)->UseRealTime()->Unit(benchmark::kMillisecond);
static const bool qmx_bench_pair_rg =
    qmxbench::ComparePair("BM_RectilinearVisualBuild/real_time", "BM_BareQuadPipeline/real_time");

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
