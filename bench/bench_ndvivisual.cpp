// Rebuilding a Landsat index layer of about 110,000 region cells after a
// class change (VNDVI::Refresh with its corners kept from the load), against
// a bare VTK pipeline that makes the same coloured quads from ready corners
// into poly data and a mapper of its own. Prints the corner conversions the
// rebuilds made (none are expected after the first build).
// Goal: at most 1.3 times the bare pipeline, with no coordinate conversion on a
// rebuild.
#include "qmxbench.h"
#include "qmxtest.h"

#include "layers/grids/vndvi.h"
#include "layers/grids/zndvi.h"

#include <QApplication>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const int kSide = qmxbench::Size(332, 40); // 332 x 332 = 110,224 cells

class WholeWorld : public VNDVI
{
public:
    explicit WholeWorld(ZNDVI* data) : VNDVI(nullptr, data) {}
    bool ViewBounds(double& x0, double& y0, double& x1, double& y1, bool) const override
    {
        x0 = -2e7;
        y0 = -2e7;
        x1 = 2e7;
        y1 = 2e7;
        return true;
    }
};

struct Layer
{
    ZNDVI data;
    std::unique_ptr<WholeWorld> visual;

    Layer()
    {
        NDVIGridData& g = data.grid;
        g.xllCorner = 550000;
        g.yllCorner = 4180000;
        g.xCellSize = g.yCellSize = 30;
        g.nCols = g.nRows = kSide;
        g.utmZone = 10;
        for (int k = 0; k < kSide * kSide; ++k) {
            g.cells << k;
            g.cellSum << 0.5 + 0.45 * std::sin(k * 0.001);
            g.cellCount << 1;
        }
        data.displayType = 0;
        for (int c = 0; c <= 6; ++c)
            data.spanClasses.Classes.insert(c / 6.0, QColor::fromHsv(40 * c, 200, 220));
        data.spanClasses.ClassVisible = QList<bool>() << true << true << true << true << true << true;
        data.extentMin = ZPoint2D(-1e7, -1e7);
        data.extentMax = ZPoint2D(1e7, 1e7);
        visual = std::make_unique<WholeWorld>(&data);
        visual->Build();
    }
};

Layer* g_layer = nullptr;

void BM_NDVIRebuildAfterClassChange(benchmark::State& state)
{
    ZNDVI& data = g_layer->data;
    const long long before = g_layer->visual->CornerConversions();
    int step = 0;
    for (auto _ : state) {
        // A class colour changes, as the Colors dialog does.
        data.spanClasses.Classes.replace(0.5, QColor::fromHsv(step++ % 360, 200, 220));
        g_layer->visual->Refresh(false);
    }
    state.counters["corner conversions"] = double(g_layer->visual->CornerConversions() - before);
    if (g_layer->visual->CornerConversions() != before)
        state.SkipWithError("a rebuild converted coordinates");
}

void BM_BareVtkQuads(benchmark::State& state)
{
    // The corners as the load left them.
    const NDVIGridData& g = g_layer->data.grid;
    std::vector<double> corners;
    for (int k = 0; k < g.cells.size(); ++k)
        for (const ZPoint2D& p : g_layer->data.CellCorners(g.cells.at(k))) {
            corners.push_back(p.x);
            corners.push_back(p.y);
        }
    const int n = g.cells.size();
    vtkNew<vtkPolyDataMapper> mapper;
    vtkNew<vtkLookupTable> table;
    table->SetNumberOfTableValues(7);
    table->Build();
    mapper->SetLookupTable(table);
    for (auto _ : state) {
        vtkNew<vtkPoints> points;
        points->SetDataTypeToDouble();
        points->SetNumberOfPoints(4 * n);
        vtkNew<vtkFloatArray> scalars;
        scalars->SetNumberOfValues(4 * n);
        vtkNew<vtkCellArray> quads;
        for (int i = 0; i < n; ++i) {
            const float c = float(std::floor(g.cellSum.at(i) * 6));
            vtkIdType ids[4];
            for (int j = 0; j < 4; ++j) {
                ids[j] = 4 * i + j;
                points->SetPoint(ids[j], corners[size_t(8 * i + 2 * j)], corners[size_t(8 * i + 2 * j + 1)], -20000);
                scalars->SetValue(ids[j], c);
            }
            quads->InsertNextCell(4, ids);
        }
        vtkNew<vtkPolyData> mesh;
        mesh->SetPoints(points);
        mesh->SetPolys(quads);
        mesh->GetPointData()->SetScalars(scalars);
        mapper->SetInputData(mesh);
        benchmark::DoNotOptimize(mapper->GetInput());
    }
    if (n == 0 || !mapper->GetInput() || mapper->GetInput()->GetNumberOfCells() != n)
        state.SkipWithError("the quads were not filled");
}

} // namespace

BENCHMARK(BM_NDVIRebuildAfterClassChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareVtkQuads)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    Layer layer;
    g_layer = &layer;
    qmxbench::ComparePair("BM_NDVIRebuildAfterClassChange", "BM_BareVtkQuads");
    const int rc = qmxbench::Main(argc, argv);
    g_layer = nullptr;
    return rc;
}
