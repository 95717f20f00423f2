// The gridded-map visual on a 1000 by 1000 grid in 6 classes: the first
// build and render, and the rebuild and render after a class colour changed,
// against a bare VTK pipeline that draws one quad per cell through
// vtkPolyDataMapper with the same lookup table, in the same off-screen
// window. Goal: at most 1.2 times the bare pipeline for both, linear in cells.
#include "qmxbench.h"
#include "qmxtest.h"

#include "layers/grids/vrm.h"
#include "layers/grids/zrm.h"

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

// Cells in bands of six classes with a pattern, so runs are short.
double CellValue(int row, int col)
{
    return double((row * 7 + col * 3 + (col / 5) * 11) % 60);
}

struct Scene
{
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;
    Scene()
    {
        window->SetOffScreenRendering(1);
        window->SetSize(800, 800);
        window->AddRenderer(renderer);
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->ParallelProjectionOn();
        camera->SetFocalPoint(kSide * 5.0, kSide * 5.0, -20000);
        camera->SetPosition(kSide * 5.0, kSide * 5.0, 1000);
        camera->SetParallelScale(kSide * 5.0);
    }
    void Render()
    {
        renderer->ResetCameraClippingRange();
        window->Render();
    }
};

void Classes(ClassificationParameters& classes, const QColor& first)
{
    classes.Classes.clear();
    const QColor colours[] = {first, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::white};
    for (int i = 0; i <= 6; ++i)
        classes.Classes.insert(i * 10.0, colours[i]);
    classes.ClassVisible = {true, true, true, true, true, true};
}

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
            rm->grid.cellSums.append(CellValue(r, c));
            rm->grid.cellCounts.append(1);
        }
    rm->nodePoints.reserve((kSide + 1) * (kSide + 1));
    for (int r = 0; r <= kSide; ++r)
        for (int c = 0; c <= kSide; ++c)
            rm->nodePoints.append(ZPoint2D(c * 10.0, r * 10.0));
    Classes(rm->sumSpanClasses, Qt::red);
    return rm;
}

void AddProps(VRM& visual, vtkRenderer* renderer)
{
    renderer->RemoveAllViewProps();
    vtkPropCollection* props = visual.GetCollection(0);
    props->InitTraversal();
    while (vtkProp* prop = props->GetNextProp())
        renderer->AddViewProp(prop);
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
        AddProps(warm, scene.renderer);
        scene.Render();
        scene.renderer->RemoveAllViewProps();
    }
    for (auto _ : state) {
        WholeView visual(rm.get());
        visual.BuildLookupTable();
        visual.BuildCells();
        AddProps(visual, scene.renderer);
        scene.Render();
        scene.renderer->RemoveAllViewProps();
    }
}

void BM_VisualColourRebuild(benchmark::State& state)
{
    Scene scene;
    auto rm = MakeGrid();
    WholeView visual(rm.get());
    visual.BuildLookupTable();
    visual.BuildCells();
    AddProps(visual, scene.renderer);
    scene.Render();
    int flip = 0;
    for (auto _ : state) {
        Classes(rm->sumSpanClasses, (++flip % 2) ? Qt::darkRed : Qt::red);
        visual.GetCollection(0)->RemoveAllItems();
        visual.BuildLookupTable();
        visual.BuildCells();
        AddProps(visual, scene.renderer);
        scene.Render();
    }
}

// One quad per cell, one scalar per corner, the same lookup table.
vtkSmartPointer<vtkActor> BareActor(vtkLookupTable* table)
{
    vtkNew<vtkPoints> points;
    vtkNew<vtkFloatArray> scalars;
    vtkNew<vtkCellArray> quads;
    points->Allocate(vtkIdType(kSide) * kSide * 4);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const float cls = float(int(CellValue(r, c)) / 10);
            const vtkIdType first = points->InsertNextPoint(c * 10.0, r * 10.0, -20000);
            points->InsertNextPoint(c * 10.0 + 10, r * 10.0, -20000);
            points->InsertNextPoint(c * 10.0 + 10, r * 10.0 + 10, -20000);
            points->InsertNextPoint(c * 10.0, r * 10.0 + 10, -20000);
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
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    return actor;
}

vtkSmartPointer<vtkLookupTable> Table(const QColor& first)
{
    ZRM rm;
    Classes(rm.sumSpanClasses, first);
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
        scene.renderer->RemoveAllViewProps();
    }
}

void BM_BarePipelineColourRebuild(benchmark::State& state)
{
    Scene scene;
    scene.renderer->AddActor(BareActor(Table(Qt::red)));
    scene.Render();
    int flip = 0;
    for (auto _ : state) {
        scene.renderer->RemoveAllViewProps();
        scene.renderer->AddActor(BareActor(Table((++flip % 2) ? Qt::darkRed : Qt::red)));
        scene.Render();
    }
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
