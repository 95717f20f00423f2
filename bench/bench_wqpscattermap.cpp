// The Portal scatter map's layer: 20,000 site records in six classes (2,000
// in a smoke run) built and rendered by VWQP_DM (one actor of textured
// squares sized by value and coloured by class through its lookup table),
// and built and rendered again after one class is switched off, against
// bare VTK drawing the same textured squares (the same sizes, the same class
// scalars through a vtkLookupTable, the same texture) in the same window.
// Each side draws once before it is timed and ends each round with its
// frame on the screen. Goal: at most 1.5 times the bare squares. Runs on a
// display: under xvfb-run on a machine without one.
#include "layers/shapefiles/vdm.h"
#include "layers/wqp/vwqp_dm.h"
#include "layers/wqp/zwqp_dm.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <QApplication>
#include <QCursor>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>

#include <algorithm>
#include <memory>

#include "qmxbench.h"
#include "qmxbenchmap.h"

namespace {

const int kRecords = qmxbench::Size(20000, 2000);
// Map() scatters the records around this centre within kWidth by kHeight, and Canvas() frames the
// same rectangle. Both have to keep using these constants, or squares would fall outside the view
// and not count in the drawing time.
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
constexpr double kWidth = 80000.0, kHeight = 50000.0;

// Makes the application on the first call and keeps it to the end of the process. QApplication
// holds on to argc and argv by reference, so they are static too. The object is never deleted, so
// it outlives the static canvas below.
QApplication* App()
{
    static int argc = 1;
    static char name[] = "bench_wqpscattermap";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        XCanvas3D::PrepareSurfaceFormat();
        return new QApplication(argc, argv);
    }();
    return app;
}

// The one window both sides draw in, made and framed on the first call. It may be null when no
// canvas could be shown, so Ours() and Bare() test it before they use it.
XCanvas3D* Canvas()
{
    static std::unique_ptr<XCanvas3D> canvas = [] {
        App();
        auto c = qmxbench::ShownCanvas();
        if (c) {
            const int* size = c->GetRenderWindow()->GetSize();
            // Takes the world height that also lets the full width fit the window's shape. A
            // window of 800 by 400 needs 40,000 for the width, so kHeight's 50,000 wins; one of
            // 800 by 800 needs 80,000. The inner max keeps a zero width from dividing.
            const double height = std::max(kHeight, kWidth * size[1] / std::max(1, size[0]));
            qmxbench::ShowView(c.get(), kCentreX, kCentreY, 0.5 * height * 1.02);
        }
        return c;
    }();
    return canvas.get();
}

// Steps a linear congruential generator, whose unsigned arithmetic wraps at 2^32, and scales the
// state to at least 0 and below 1. The caller owns the state, so the same seed gives the same
// sequence.
double Lcg(quint32& state)
{
    state = state * 1664525u + 1013904223u;
    return double(state) / 4294967296.0;
}

// Builds the records from a fixed seed, so the separate calls in Ours() and Bare() give identical
// positions and values. Each record draws x, y and value in that order; an added or moved draw
// changes all that follow.
std::unique_ptr<ZWQP_DM> Map()
{
    auto map = std::make_unique<ZWQP_DM>();
    quint32 state = 24680;
    for (int i = 0; i < kRecords; ++i) {
        DataMappingRecord r;
        r.siteIDText = QStringLiteral("USGS-%1").arg(i);
        r.mapX = kCentreX + (Lcg(state) - 0.5) * kWidth;
        r.mapY = kCentreY + (Lcg(state) - 0.5) * kHeight;
        r.average = r.minimum = r.maximum = 600 * Lcg(state);
        map->records << r;
    }
    ClassificationParameters& c = map->classification;
    c.MinValue = 0;
    c.MaxValue = 600;
    c.NumberOfClasses = 6;
    c.UseLogScale = false;
    c.ClassifyEqualInterval();
    c.ClassVisible.clear();
    // One flag for each entry of Classes, so that the flag at index 2, which Ours() switches,
    // exists.
    while (c.ClassVisible.size() < c.Classes.size())
        c.ClassVisible << true;
    return map;
}

// Expects the caller's actor to be in the renderer already: the clipping range is fitted to what
// is there, and a stale one could cut off the squares.
void Render()
{
    Canvas()->GetRenderer()->ResetCameraClippingRange();
    Canvas()->GetRenderWindow()->Render();
    qmxbench::PresentFrame();
}

void Ours(benchmark::State& state, bool switchOff)
{
    if (!Canvas()) {
        state.SkipWithError("no canvas");
        return;
    }
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    std::unique_ptr<ZWQP_DM> map = Map();
    // The visual is given a bare pointer to the map, so it is declared after the map and destroyed
    // before it.
    VWQP_DM visual(nullptr, map.get());
    vtkRenderer* renderer = Canvas()->GetRenderer();
    visual.Refresh(false);
    visual.AddToRenderer(renderer, false);
    Render();
    visual.RemoveFromRenderer(renderer, false);
    int drawn = 0;
    for (auto _ : state) {
        // Puts class 2 back and rebuilds the whole layer with the clock stopped, so every timed
        // round makes the same change from on to off. Otherwise the class would already be off
        // from the second round on.
        if (switchOff) {
            state.PauseTiming();
            map->classification.ClassVisible[2] = true;
            visual.Refresh(false);
            state.ResumeTiming();
            map->classification.ClassVisible[2] = false;
        }
        visual.Refresh(false);
        visual.AddToRenderer(renderer, false);
        Render();
        // Counting and removal are not timed, but the layer must leave the renderer because the
        // next round adds it again. The timer has to be running when the loop takes its next step.
        state.PauseTiming();
        drawn = visual.DrawnRecords().size();
        visual.RemoveFromRenderer(renderer, false);
        state.ResumeTiming();
    }
    QGuiApplication::restoreOverrideCursor();
    if (drawn == 0 || (switchOff && drawn >= kRecords))
        state.SkipWithError("the layer drew nothing (or every class)");
    state.counters["records"] = drawn;
}

// The bare side: the same squares, sizes, class scalars, lookup table and
// texture through one vtkPolyDataMapper.
void Bare(benchmark::State& state, bool switchOff)
{
    if (!Canvas()) {
        state.SkipWithError("no canvas");
        return;
    }
    std::unique_ptr<ZWQP_DM> map = Map();
    vtkSmartPointer<vtkTexture> textures[VDM::kSymbolCount];
    VDM::CreateSymbolTextures(textures);
    const ClassificationParameters& c = map->classification;
    vtkRenderer* renderer = Canvas()->GetRenderer();
    int drawn = 0;
    // Builds a fresh actor from the records on each call and leaves the number of squares in
    // drawn, which is why drawn is reset inside.
    const auto build = [&](bool off) {
        const double z = -20000.0;
        const double u = Canvas()->WorldUnitsPerPixel(z);
        // A symbol size in pixels times the world units per pixel gives a world length, held to at
        // least 3 units. It is used as half the square's side.
        const double s0 = std::max(3.0, c.SymbolSizes[c.MinSymbolSize] * u);
        const double s1 = std::max(3.0, c.SymbolSizes[c.MaxSymbolSize] * u);
        double first = 0, last = 0;
        c.GetClassRange(first, last);
        // Size grows linearly from s0 at first to s1 at last, so the two must differ. With a range
        // of 0 to 600 and sizes of 500 and 2,000 the slope is 2.5, and a value of 300 gets 1,250.
        const double slope = (s1 - s0) / (last - first);
        const QList<double> breaks = c.Classes.keys();
        vtkNew<vtkPoints> points;
        // Near 13.5 million a float can only hold whole units, so single precision would shift the
        // corners.
        points->SetDataTypeToDouble();
        vtkNew<vtkFloatArray> tcoords;
        tcoords->SetNumberOfComponents(2);
        vtkNew<vtkFloatArray> scalars;
        drawn = 0;
        for (const DataMappingRecord& r : map->records) {
            // Finds the last break not above the value. With breaks starting 0, 100, 200, 300, a
            // value of 250 stops at 300, index 3, and gives class 2. The final break is left out
            // of the search, so larger values stay in the class before it; a value below the first
            // gives -1, raised to 0 on the next line.
            const int k = int(std::upper_bound(breaks.begin(), breaks.end() - 1, r.average) - breaks.begin()) - 1;
            const int cls = std::max(0, k);
            if (off && cls == 2)
                continue;
            const double h = (r.average - first) * slope + s0;
            // Corners run from top left clockwise, and the texture coordinates below must follow
            // the same order.
            points->InsertNextPoint(r.mapX - h, r.mapY + h, z);
            points->InsertNextPoint(r.mapX + h, r.mapY + h, z);
            points->InsertNextPoint(r.mapX + h, r.mapY - h, z);
            points->InsertNextPoint(r.mapX - h, r.mapY - h, z);
            tcoords->InsertNextTuple2(0, 1);
            tcoords->InsertNextTuple2(1, 1);
            tcoords->InsertNextTuple2(1, 0);
            tcoords->InsertNextTuple2(0, 0);
            for (int j = 0; j < 4; ++j)
                scalars->InsertNextValue(float(cls));
            ++drawn;
        }
        vtkNew<vtkIdTypeArray> connectivity;
        // No corners are shared, so the ids simply count up and each run of four makes one quad.
        connectivity->SetNumberOfValues(points->GetNumberOfPoints());
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
            connectivity->SetValue(i, i);
        vtkNew<vtkCellArray> polys;
        polys->SetData(4, connectivity);
        vtkNew<vtkPolyData> quads;
        quads->SetPoints(points);
        quads->SetPolys(polys);
        quads->GetPointData()->SetTCoords(tcoords);
        quads->GetPointData()->SetScalars(scalars);
        vtkNew<vtkLookupTable> table;
        table->SetNumberOfTableValues(c.Classes.size());
        int k = 0;
        for (auto it = c.Classes.cbegin(); it != c.Classes.cend(); ++it, ++k)
            table->SetTableValue(k, it.value().redF(), it.value().greenF(), it.value().blueF(), 1.0);
        // With six colours over 0 to 5, class 4 maps to 4 * 6 / 5 = 4.8 and so to entry 4; the top
        // class is clamped to the last entry.
        table->SetTableRange(0, c.Classes.size() - 1);
        table->Build();
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputData(quads);
        mapper->SetLookupTable(table);
        // The mapper imposes its own scalar range on the table, 0 to 1 by default, so the table's
        // range alone would not be enough.
        mapper->SetScalarRange(0, c.Classes.size() - 1);
        auto actor = vtkSmartPointer<vtkActor>::New();
        actor->SetMapper(mapper);
        actor->SetTexture(textures[std::clamp(c.SymbolType, 0, VDM::kSymbolCount - 1)]);
        return actor;
    };
    {
        auto actor = build(false);
        renderer->AddActor(actor);
        Render();
        renderer->RemoveActor(actor);
    }
    for (auto _ : state) {
        auto actor = build(switchOff);
        renderer->AddActor(actor);
        Render();
        state.PauseTiming();
        renderer->RemoveActor(actor);
        state.ResumeTiming();
    }
    if (drawn == 0)
        state.SkipWithError("the bare squares drew nothing");
    state.counters["records"] = drawn;
}

void BM_OursBuildAndRender(benchmark::State& state) { Ours(state, false); }
void BM_BareBuildAndRender(benchmark::State& state) { Bare(state, false); }
void BM_OursClassOff(benchmark::State& state) { Ours(state, true); }
void BM_BareClassOff(benchmark::State& state) { Bare(state, true); }

} // namespace

BENCHMARK(BM_OursBuildAndRender)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10));
BENCHMARK(BM_BareBuildAndRender)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10));
BENCHMARK(BM_OursClassOff)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10));
BENCHMARK(BM_BareClassOff)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10));
// The pair is found by benchmark name, which includes the iteration count, so the 10 here must
// match the registrations above.
static const bool kBuildPair = qmxbench::ComparePair("BM_OursBuildAndRender/" + qmxbench::IterationsName(10),
                                                     "BM_BareBuildAndRender/" + qmxbench::IterationsName(10));
static const bool kOffPair = qmxbench::ComparePair("BM_OursClassOff/" + qmxbench::IterationsName(10),
                                                   "BM_BareClassOff/" + qmxbench::IterationsName(10));

QMX_BENCH_MAIN()
