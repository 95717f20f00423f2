// A well collection of 50,000 and of 500,000 wells in four legend groups
// (the larger size in full runs only; one size alone runs with
// --benchmark_filter=/500000/ and the like): the collection's
// visual built and rendered once, and rebuilt and rendered as after a camera
// pause, against the plainest VTK pipeline drawing the same textured squares
// (one poly data of quads with texture coordinates, a mapper, an actor and
// the group's texture per group) in the same window. The bytes each well
// takes in the collection and in each visual are counted ("bytes/well").
// Ratios are printed on wall time and on the process's CPU time.
// Runs on a display: under xvfb-run on a machine without one.
// Goal: at most 1.5 times the bare pipeline for both the first build and the
// rebuild.
#include "layers/wells/vstation.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmaprenderwindow.h"
#include "map/xmapstate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWindow>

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

#include <malloc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"

#include <QTest>

#include <cstdio>

namespace {
const int kWells = qmxbench::Size(50000, 2000);
constexpr int kLargeWells = 500000;
constexpr int kGroups = 4;
// The view: 100 km across in a 1024-pixel window, about 100 m per pixel,
// where symbols are drawn and markers are not yet.
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
constexpr double kScale = 40000.0;

XCanvas3D* g_canvas = nullptr;

QImage GroupPicture(int group)
{
    static const QColor colours[kGroups] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colours[group % kGroups]);
    return image;
}

// The application state: four status groups with their pictures.
class BenchState : public XWellsState
{
public:
    BenchState()
    {
        for (int g = 0; g < kGroups; ++g)
            lookups[StatusList].Add(QString::number(g + 1), QStringLiteral("Group %1").arg(g + 1), GroupPicture(g));
        Install(this);
    }
};

// Bytes the process has taken from the heap.
double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

struct Wells
{
    std::unique_ptr<ZStationData> data;
    double bytesPerWell = 0;
};

ZStationData& Collection(int wells, double* bytesPerWell = nullptr)
{
    static std::map<int, Wells> collections;
    Wells& entry = collections[wells];
    if (!entry.data) {
        const double before = HeapBytes();
        entry.data = std::make_unique<ZStationData>();
        ZStationData* data = entry.data.get();
        quint32 state = 13572468;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return double(state) / 4294967296.0;
        };
        for (int i = 1; i <= wells; ++i) {
            WellData w;
            w.WellID = i;
            w.MapX = w.PickX = kCentreX + (next() - 0.5) * 2.0 * kScale * 1.3;
            w.MapY = w.PickY = kCentreY + (next() - 0.5) * 2.0 * kScale;
            w.StatusID = 1 + i % kGroups;
            w.IsShown = true;
            data->wellDataMap.insert(QString::number(i), w);
        }
        entry.bytesPerWell = (HeapBytes() - before) / wells;
    }
    if (bytesPerWell)
        *bytesPerWell = entry.bytesPerWell;
    return *entry.data;
}

void CountBytes(benchmark::State& state, int wells, double collectionBytes, double visualBytes)
{
    state.SetItemsProcessed(state.iterations() * wells);
    state.SetComplexityN(wells);
    state.counters["bytes/well"] = collectionBytes;
    state.counters["visual bytes/well"] = visualBytes / wells;
}

void ShowView()
{
    g_canvas->SetView(kCentreX, kCentreY, kScale);
    XMapState::Get()->UpdateViewScale();
}

// Whether the symbols show: the map's background is grey, the groups' colours
// are not, and where many symbols overlap their colours blend but stay
// coloured. One sample in a hundred must be.
bool ShowsSymbols()
{
    const QImage image = g_canvas->GrabImage();
    int samples = 0, coloured = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb c = image.pixel(x, y);
            const int high = qMax(qRed(c), qMax(qGreen(c), qBlue(c)));
            const int low = qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
            ++samples;
            if (high - low > 50)
                ++coloured;
        }
    return samples > 0 && coloured * 100 >= samples;
}

void BM_OursWellsFirstBuild(benchmark::State& state)
{
    const int wells = int(state.range(0));
    double collectionBytes = 0, visualBytes = 0;
    ZStationData& data = Collection(wells, &collectionBytes);
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        const double before = HeapBytes();
        auto visual = std::make_unique<VStation>(nullptr, &data);
        visual->Build();
        visual->AddToRenderer(renderer, true); // the one render
        state.PauseTiming();
        visualBytes = HeapBytes() - before;
        const bool drawn = ShowsSymbols();
        // Released untimed, as the plain pipeline's actors are.
        visual->RemoveFromRenderer(renderer, false);
        visual.reset();
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    CountBytes(state, wells, collectionBytes, visualBytes);
}

void BM_OursWellsRebuild(benchmark::State& state)
{
    const int wells = int(state.range(0));
    double collectionBytes = 0;
    ZStationData& data = Collection(wells, &collectionBytes);
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    const double before = HeapBytes();
    VStation visual(nullptr, &data);
    visual.Build();
    visual.AddToRenderer(renderer, true);
    const double visualBytes = HeapBytes() - before;
    for (auto _ : state) {
        // What the collection does when the camera comes to rest.
        visual.RemoveFromRenderer(renderer, false);
        visual.Refresh(false);
        visual.AddToRenderer(renderer, true);
    }
    if (!ShowsSymbols())
        state.SkipWithError("nothing was drawn");
    visual.RemoveFromRenderer(renderer, false);
    CountBytes(state, wells, collectionBytes, visualBytes);
}

// The plainest pipeline: per group the quads of its wells in the view, as
// poly data with texture coordinates, through a mapper into an actor with
// the group's texture.
class PlainWells
{
public:
    explicit PlainWells(const ZStationData& data) : m_data(data)
    {
        for (int g = 0; g < kGroups; ++g)
            m_textures[g] = VStation::Texture(GroupPicture(g));
    }
    void Build(vtkRenderer* renderer)
    {
        Clear(renderer);
        const double u = g_canvas->WorldUnitsPerPixel(-10000.0);
        const double h = 7.0 * u;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
        for (int g = 0; g < kGroups; ++g) {
            vtkNew<vtkPoints> points;
            points->SetDataTypeToDouble();
            vtkNew<vtkDoubleArray> tcoords;
            tcoords->SetNumberOfComponents(2);
            for (const WellData& w : m_data.wellDataMap) {
                if (w.StatusID != g + 1 || w.MapX < x0 || w.MapX > x1 || w.MapY < y0 || w.MapY > y1)
                    continue;
                points->InsertNextPoint(w.MapX - h, w.MapY + h, -10000.0);
                points->InsertNextPoint(w.MapX + h, w.MapY + h, -10000.0);
                points->InsertNextPoint(w.MapX + h, w.MapY - h, -10000.0);
                points->InsertNextPoint(w.MapX - h, w.MapY - h, -10000.0);
                tcoords->InsertNextTuple2(0, 1);
                tcoords->InsertNextTuple2(1, 1);
                tcoords->InsertNextTuple2(1, 0);
                tcoords->InsertNextTuple2(0, 0);
            }
            const vtkIdType corners = points->GetNumberOfPoints();
            vtkNew<vtkIdTypeArray> connectivity;
            connectivity->SetNumberOfValues(corners);
            for (vtkIdType i = 0; i < corners; ++i)
                connectivity->SetValue(i, i);
            vtkNew<vtkCellArray> polys;
            polys->SetData(4, connectivity);
            vtkNew<vtkPolyData> quads;
            quads->SetPoints(points);
            quads->GetPointData()->SetTCoords(tcoords);
            quads->SetPolys(polys);
            vtkNew<vtkPolyDataMapper> mapper;
            mapper->SetInputData(quads);
            auto actor = vtkSmartPointer<vtkActor>::New();
            actor->SetMapper(mapper);
            actor->SetTexture(m_textures[g]);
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
    const ZStationData& m_data;
    vtkTexture* m_textures[kGroups] = {};
    std::vector<vtkSmartPointer<vtkActor>> m_actors;
};

void BM_PlainWellsFirstBuild(benchmark::State& state)
{
    const int wells = int(state.range(0));
    double collectionBytes = 0, visualBytes = 0;
    const ZStationData& data = Collection(wells, &collectionBytes);
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        const double before = HeapBytes();
        PlainWells plain(data);
        plain.Build(renderer);
        state.PauseTiming();
        visualBytes = HeapBytes() - before;
        const bool drawn = ShowsSymbols();
        plain.Clear(renderer);
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    CountBytes(state, wells, collectionBytes, visualBytes);
}

void BM_PlainWellsRebuild(benchmark::State& state)
{
    const int wells = int(state.range(0));
    double collectionBytes = 0;
    const ZStationData& data = Collection(wells, &collectionBytes);
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    const double before = HeapBytes();
    PlainWells plain(data);
    plain.Build(renderer);
    const double visualBytes = HeapBytes() - before;
    for (auto _ : state)
        plain.Build(renderer);
    if (!ShowsSymbols())
        state.SkipWithError("nothing was drawn");
    plain.Clear(renderer);
    CountBytes(state, wells, collectionBytes, visualBytes);
}

// Growth from the smaller to the larger size: linear (oN) is the goal. The
// software renderer draws on threads of its own, whose wall time a loaded
// machine scatters: the process's CPU time is compared as well.
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(kWells)
        ->Apply(qmxbench::LargerArgs<kLargeWells>)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->Complexity(benchmark::oN);
}
BENCHMARK(BM_OursWellsFirstBuild)->Apply(Sizes);
BENCHMARK(BM_PlainWellsFirstBuild)->Apply(Sizes);
BENCHMARK(BM_OursWellsRebuild)->Apply(Sizes);
BENCHMARK(BM_PlainWellsRebuild)->Apply(Sizes);
bool ComparePairs()
{
    std::vector<int> sizes{kWells};
    if (!qmxbench::Smoke())
        sizes.push_back(kLargeWells);
    for (const int n : sizes) {
        // The name Google Benchmark gives a run timed on the process's CPU.
        const std::string size = "/" + std::to_string(n) + "/process_time";
        qmxbench::CompareCpuPair("BM_OursWellsFirstBuild" + size, "BM_PlainWellsFirstBuild" + size);
        qmxbench::CompareCpuPair("BM_OursWellsRebuild" + size, "BM_PlainWellsRebuild" + size);
    }
    return true;
}
const bool g_pairs = ComparePairs();
} // namespace

int main(int argc, char** argv)
{
    XCanvas3D::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    BenchState wellsState;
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
        PlainWells plain(Collection(kWells));
        plain.Build(canvas->GetRenderer());
        plain.Clear(canvas->GetRenderer());
        VStation visual(nullptr, &Collection(kWells));
        visual.Build();
        visual.AddToRenderer(canvas->GetRenderer(), true);
        visual.RemoveFromRenderer(canvas->GetRenderer(), false);
    }
    // Each render request draws at once, inside the timed steps.
    const XMapRenderWindow::DrawScope drawAtOnce(canvas->GetRenderWindow());
    return qmxbench::Main(argc, argv);
}
