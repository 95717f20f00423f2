// Dragging a baseline handle on the map: one VBaseline::MoveVertex (the
// visual rebuilt from the collection's 50 baselines of 40 entries) per mouse
// move, against a bare VTK pipeline that fills the same polylines and
// textured squares into poly data of its own two actors per move. Neither
// renders: the rebuild is what a move costs above the render.
// Goal: at most 1.5 times the bare pipeline per move.
#include "qmxbench.h"
#include "qmxtest.h"

#include "layers/crosssection/vbaseline.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/zstationdata.h"

#include <QApplication>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const int kBaselines = qmxbench::Size(50, 5);
// The count reaches the end vertex only when odd: even indexes are vertices, odd ones the
// midpoints between them.
const int kEntries = qmxbench::Size(41, 9); // odd: vertices and midpoints
const double kHalf = 10.0;                  // handle half-size at one unit per pixel

// Pins the scale to one unit per pixel whatever the argument, so handle sizes do not hang on a
// view and the bare pipeline can match them with the constant kHalf.
class FixedScale : public VBaseline
{
public:
    explicit FixedScale(ZStationData* data) : VBaseline(nullptr, data) {}
    double WorldUnitsPerPixel(double) override { return 1.0; }
};

// Must stay where it was built, since the baselines and the visual are given the address of data.
// The visual is declared after data and so is destroyed before it.
struct Collection
{
    ZStationData data;
    std::unique_ptr<FixedScale> visual;

    Collection()
    {
        for (int b = 0; b < kBaselines; ++b) {
            CrossSectionBaseline line;
            line.owner = &data;
            // The modulo keeps the hue within 0 to 359: baseline 10 gives 370 and wraps to 10.
            line.color = QColor::fromHsv((b * 37) % 360, 200, 220);
            for (int j = 0; j < kEntries; ++j)
                line.vertices << ZVertex2D(0, j * 100.0, b * 500.0 + 30 * std::sin(j));
            data.baselines << line;
        }
        visual = std::make_unique<FixedScale>(&data);
        // Builds the visual once, after the last baseline is in, so the first timed move is a
        // rebuild like the later ones.
        visual->Refresh(false);
    }
};

// Not owned: main points it at its local collection before the benchmarks run and clears it
// afterwards.
Collection* g_collection = nullptr;

// The drag's path: a small circle around the dragged vertex's start.
void PathPoint(int step, double* point)
{
    // Step 0 gives x = 2050, and a turn takes about 63 steps, so successive moves bring different
    // coordinates.
    point[0] = 2000.0 + 50 * std::cos(step * 0.1);
    point[1] = kBaselines / 2 * 500.0 + 50 * std::sin(step * 0.1);
    point[2] = 0;
}

void BM_BaselineMoveVertex(benchmark::State& state)
{
    FixedScale& visual = *g_collection->visual;
    // Vertex 20 of the middle baseline.
    const int cell = kBaselines / 2 * kEntries + (kEntries / 2 & ~1);
    // Counts the moves and also tells the check below whether the loop ran at all.
    int step = 0;
    double point[3] = {0, 0, 0};
    for (auto _ : state) {
        PathPoint(step++, point);
        visual.MoveVertex(cell, point);
    }
    // The dragged entry followed the pointer and the visual stands again.
    const ZVertex2D& moved = g_collection->data.baselines[kBaselines / 2].vertices[kEntries / 2 & ~1];
    vtkPropCollection* props = visual.GetCollection(0);
    // Compared exactly with the last point sent, so a move that rounds or snaps the vertex would
    // fail the run.
    if (step > 0 && (moved.x != point[0] || moved.y != point[1] || !props || props->GetNumberOfItems() == 0))
        state.SkipWithError("the move did not reach the visual");
}

// The same lines and squares into the poly data of two standing actors.
void BM_BareVtkPipeline(benchmark::State& state)
{
    std::vector<double> xy(size_t(kBaselines * kEntries) * 2);
    for (int b = 0; b < kBaselines; ++b)
        for (int j = 0; j < kEntries; ++j) {
            xy[size_t(b * kEntries + j) * 2] = j * 100.0;
            xy[size_t(b * kEntries + j) * 2 + 1] = b * 500.0 + 30 * std::sin(j);
        }
    const int n = kBaselines * kEntries;
    vtkNew<vtkPolyDataMapper> lineMapper, squareMapper;
    vtkNew<vtkActor> lineActor, squareActor;
    lineActor->SetMapper(lineMapper);
    squareActor->SetMapper(squareMapper);
    // Clearing the lowest bit picks an even entry, a vertex: 41 / 2 = 20 stays 20, giving 25 * 41
    // + 20 = 1045 in the full run.
    const size_t dragged = size_t(kBaselines / 2 * kEntries + (kEntries / 2 & ~1));
    int step = 0;
    double point[3] = {0, 0, 0};
    for (auto _ : state) {
        PathPoint(step++, point);
        xy[dragged * 2] = point[0];
        xy[dragged * 2 + 1] = point[1];
        vtkNew<vtkPoints> linePoints;
        // Precision comes before size, because changing it replaces the array; SetPoint then
        // writes into that storage without growing it.
        linePoints->SetDataTypeToDouble();
        linePoints->SetNumberOfPoints(n);
        vtkNew<vtkFloatArray> scalars;
        scalars->SetNumberOfValues(n);
        vtkNew<vtkPoints> squarePoints;
        squarePoints->SetDataTypeToDouble();
        squarePoints->SetNumberOfPoints(4 * n);
        vtkNew<vtkDoubleArray> tcoords;
        tcoords->SetNumberOfComponents(2);
        tcoords->SetNumberOfTuples(4 * n);
        vtkNew<vtkCellArray> lines, squares;
        for (int b = 0; b < kBaselines; ++b) {
            // Opens a polyline of kEntries points; the inner loop must add exactly that many ids.
            lines->InsertNextCell(kEntries);
            for (int j = 0; j < kEntries; ++j) {
                const int i = b * kEntries + j;
                const double x = xy[size_t(i) * 2], y = xy[size_t(i) * 2 + 1];
                linePoints->SetPoint(i, x, y, -3995);
                scalars->SetValue(i, float(b));
                lines->InsertCellPoint(i);
                // The first entry is tested before parity, as 0 is even too: half-sizes are 12 at
                // entry 0, 7 at midpoints and 10 at other vertices.
                const double e = j == 0 ? 1.2 * kHalf : (j % 2 ? 0.7 * kHalf : kHalf);
                // Entry i owns corners 4i to 4i + 3, clockwise from the upper left; the texture
                // coordinates and the quad below rely on this order.
                squarePoints->SetPoint(4 * i, x - e, y + e, -3795);
                squarePoints->SetPoint(4 * i + 1, x + e, y + e, -3795);
                squarePoints->SetPoint(4 * i + 2, x + e, y - e, -3795);
                squarePoints->SetPoint(4 * i + 3, x - e, y - e, -3795);
                tcoords->SetTuple2(4 * i, 0, 1);
                tcoords->SetTuple2(4 * i + 1, 1, 1);
                tcoords->SetTuple2(4 * i + 2, 1, 0);
                tcoords->SetTuple2(4 * i + 3, 0, 0);
                const vtkIdType quad[4] = {4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3};
                squares->InsertNextCell(4, quad);
            }
        }
        vtkNew<vtkPolyData> lineData, squareData;
        lineData->SetPoints(linePoints);
        lineData->SetLines(lines);
        lineData->GetPointData()->SetScalars(scalars);
        squareData->SetPoints(squarePoints);
        squareData->SetPolys(squares);
        squareData->GetPointData()->SetTCoords(tcoords);
        // The mapper's reference keeps this data alive after the iteration and releases the data
        // of the move before.
        lineMapper->SetInputData(lineData);
        squareMapper->SetInputData(squareData);
        benchmark::DoNotOptimize(lineMapper->GetInput());
    }
    if (step > 0 && (!lineMapper->GetInput() || lineMapper->GetInput()->GetNumberOfPoints() != n))
        state.SkipWithError("the lines were not filled");
}

} // namespace

BENCHMARK(BM_BaselineMoveVertex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVtkPipeline)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Comes before QApplication, which reads its platform settings while being constructed.
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    // Declared after app, so the visual is destroyed while the application still exists.
    Collection collection;
    g_collection = &collection;
    qmxbench::ComparePair("BM_BaselineMoveVertex", "BM_BareVtkPipeline");
    const int rc = qmxbench::Main(argc, argv);
    g_collection = nullptr;
    return rc;
}
