// A Stiff pattern map of 10,000 stations with 5 samples each, drawn by its
// visual against the plainest VTK pipeline that draws the same six-vertex
// polygons triangulated into one actor in the same window: the first build
// and the rebuild after a camera pause. And its shapefile of the 10,000
// patterns against plain GDAL/OGR writing the same polygons and fields.
// The per-item rates of the two map sizes show the cost following the
// samples. Runs on a display: under xvfb-run on a machine without one.
// Drawing also runs on the renderer's own threads: the drawing pairs print
// wall time and the whole process's CPU time, and compare both.
// Goal: at most 1.5 times the bare pipeline and 1.2 times plain OGR, cost
// linear in samples.
#include "layers/stiff/vstiff.h"
#include "layers/stiff/xstiffitem.h"
#include "layers/stiff/zstiff.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTriangleFilter.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"

#include <QTest>

namespace {
// Sample ids are built as station * 10 + k, so more than ten samples per station would make them
// collide.
constexpr int kSamplesPerStation = 5;
// 100 km across in a 1024-pixel window: about 100 m per pixel, below the
// 150 from which nothing is drawn.
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
// Stations lie up to this far above and below the centre: 80,000 m over the 768 pixels of height
// is about 104 m per pixel.
constexpr double kScale = 40000.0;

// Borrowed from main, which owns the canvas and sets this before ShowView or a benchmark uses it.
XCanvas3D* g_canvas = nullptr;

// stations x 5 samples spread over the view, every sample passing.
ZStiff& Map(int stations)
{
    // One data set per station count, built on first use and then shared, so both sides of a pair
    // read the very same samples. The unique_ptr keeps each ZStiff at a fixed address, so returned
    // references stay valid when another size is added.
    static std::map<int, std::unique_ptr<ZStiff>> maps;
    // Indexing adds an empty pointer for a new size, and that emptiness is the signal to generate
    // the data.
    std::unique_ptr<ZStiff>& data = maps[stations];
    if (!data) {
        data = std::make_unique<ZStiff>();
        // The fixed seed restarts for each size, so runs are repeatable and the 2,000-station map
        // equals the first 2,000 stations of the 10,000-station one. Adding or reordering calls to
        // next changes all values that follow.
        quint32 state = 13572468;
        const auto next = [&state] {
            // The unsigned 32-bit product wraps modulo 2^32, and dividing by 2^32 gives a value
            // from 0 up to but not including 1.
            state = state * 1664525u + 1013904223u;
            return double(state) / 4294967296.0;
        };
        for (int i = 1; i <= stations; ++i) {
            // The factor 1.3 stays just under the window's 1024:768 shape (1.33), so x spreads up
            // to 52,000 m either side of the centre while y spreads up to 40,000 m.
            const double x = kCentreX + (next() - 0.5) * 2.0 * kScale * 1.3;
            const double y = kCentreY + (next() - 0.5) * 2.0 * kScale;
            for (int k = 0; k < kSamplesPerStation; ++k) {
                SampleResultForStiffDiagram s;
                s.stationId = i;
                // Station 12 with k = 3 gets sample id 123.
                s.sampleId = i * 10 + k;
                s.x = x;
                s.y = y;
                s.chloride = 20 + 60 * next();
                s.bicarbonate = 50 + 150 * next();
                s.sulfate = 10 + 90 * next();
                s.magnesium = 5 + 20 * next();
                s.calcium = 10 + 50 * next();
                s.sodium = 10 + 40 * next();
                s.potassium = 1 + 4 * next();
                s.tds = 400;
                s.ionBalanceOk = s.tdsBalanceOk = true;
                s.stationName = QStringLiteral("Station %1").arg(i);
                // Samples are appended station by station. The plain counterparts rely on that run
                // order to find the first sample of each station.
                data->samples << s;
            }
            data->stationIds << QString::number(i);
        }
    }
    return *data;
}

// Puts the camera on the generated stations and then brings the map state up to date with it. Each
// drawing benchmark calls this first, so an earlier one cannot leave it a different view.
void ShowView()
{
    g_canvas->SetView(kCentreX, kCentreY, kScale);
    XMapState::Get()->UpdateViewScale();
}

// Times a visual from construction to being added to the renderer, with a new one for each
// iteration so that nothing is reused from the last.
void BM_OursFirstRefresh(benchmark::State& state)
{
    ZStiff& data = Map(int(state.range(0)));
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        auto visual = std::make_unique<VStiff>(nullptr, &data);
        visual->Refresh(false);
        visual->AddToRenderer(renderer, true);
        // Checking and tearing down are kept off the clock. The drawn state has to be read before
        // the visual is destroyed, and the visual leaves the renderer before it is deleted.
        state.PauseTiming();
        const bool drawn = !visual->DrawnSamples().isEmpty();
        visual->RemoveFromRenderer(renderer, false);
        visual.reset();
        state.ResumeTiming();
        // Tested only after timing has resumed, so that the pause is paired with a resume even
        // when the loop is left.
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    // Items are samples, not patterns: 10,000 stations count as 50,000 per iteration.
    state.SetItemsProcessed(state.iterations() * data.samples.size());
}

// Keeps one visual for all iterations. Its first build happens before the loop, so only removing,
// refreshing and adding again are timed.
void BM_OursRefreshAfterPause(benchmark::State& state)
{
    ZStiff& data = Map(int(state.range(0)));
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    VStiff visual(nullptr, &data);
    visual.Refresh(false);
    visual.AddToRenderer(renderer, true);
    for (auto _ : state) {
        // What the item does when the camera comes to rest.
        visual.RemoveFromRenderer(renderer, false);
        visual.Refresh(false);
        visual.AddToRenderer(renderer, true);
    }
    // One sample is drawn per station, so 10,000 drawn times 5 must give the 50,000 samples; a
    // single missing station fails the run. It is checked before the visual is taken out of the
    // renderer.
    if (visual.DrawnSamples().size() * kSamplesPerStation != data.samples.size())
        state.SkipWithError("not every station was drawn");
    visual.RemoveFromRenderer(renderer, false);
    state.SetItemsProcessed(state.iterations() * data.samples.size());
}

// The plainest pipeline: the first sample of each station in view as one
// polygon, all triangulated into one actor.
class Plain
{
public:
    explicit Plain(const ZStiff& data) : m_data(data) {}
    // Throws away the previous actor and makes the whole pipeline again, ending with a render, so
    // the time covers triangulation and drawing as well as collecting the points.
    void Build(vtkRenderer* renderer)
    {
        Clear(renderer);
        const double z = -20000.0;
        // The scale and the vertices come from VStiff's own functions, so the polygons have the
        // shape it computes. The scale is taken at the same depth z at which the points are
        // placed.
        const VStiff::Scale k = VStiff::ScaleAt(g_canvas->WorldUnitsPerPixel(z), 2, 2);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
        vtkNew<vtkPoints> points;
        points->SetDataTypeToDouble();
        vtkNew<vtkCellArray> polys;
        // Generated station ids start at 1, so -1 matches none and the first sample is always
        // considered.
        int last = -1;
        for (const SampleResultForStiffDiagram& s : m_data.samples) {
            if (s.stationId == last)
                continue;
            // Remembered before the view test, so the other samples of a station outside the view
            // are skipped by the cheaper id comparison.
            last = s.stationId;
            if (s.x < x0 || s.x > x1 || s.y < y0 || s.y > y1)
                continue;
            // Six x, y pairs: vertex v sits at xy[2 * v] and xy[2 * v + 1]. Points are not shared
            // between polygons, so 10,000 stations in view give 60,000 points.
            double xy[12];
            VStiff::Vertices(s, k, xy);
            vtkIdType ids[6];
            for (int v = 0; v < 6; ++v)
                ids[v] = points->InsertNextPoint(xy[2 * v], xy[2 * v + 1], z);
            polys->InsertNextCell(6, ids);
        }
        // Counted before triangulation, so the number is patterns and not triangles.
        m_polygons = polys->GetNumberOfCells();
        vtkNew<vtkPolyData> polygons;
        polygons->SetPoints(points);
        polygons->SetPolys(polys);
        vtkNew<vtkTriangleFilter> triangles;
        triangles->SetInputData(polygons);
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputConnection(triangles->GetOutputPort());
        // The actor holds the mapper, which holds the filter and through it the polygons, so the
        // pipeline outlives the local pointers of this method.
        m_actor = vtkSmartPointer<vtkActor>::New();
        m_actor->SetMapper(mapper);
        m_actor->GetProperty()->SetColor(1, 0, 0);
        renderer->AddViewProp(m_actor);
        // Needs the actor already added, so that the near and far planes take in its depth;
        // otherwise the polygons could be clipped away.
        renderer->ResetCameraClippingRange();
        g_canvas->GetRenderWindow()->Render();
    }
    // Does nothing to the renderer when there is no actor, so Build can call it the first time
    // too. The polygon count is left alone, because the benchmarks read it after clearing.
    void Clear(vtkRenderer* renderer)
    {
        if (m_actor)
            renderer->RemoveViewProp(m_actor);
        m_actor = nullptr;
    }

    // The polygons the last build drew.
    vtkIdType Polygons() const { return m_polygons; }

private:
    // Only a reference, so the data must outlive this object; the maps cached by Map do.
    const ZStiff& m_data;
    vtkSmartPointer<vtkActor> m_actor;
    vtkIdType m_polygons = 0;
};

void BM_PlainFirstRefresh(benchmark::State& state)
{
    const ZStiff& data = Map(int(state.range(0)));
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        Plain plain(data);
        plain.Build(renderer);
        state.PauseTiming();
        plain.Clear(renderer);
        state.ResumeTiming();
        if (plain.Polygons() == 0) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * data.samples.size());
}

void BM_PlainRefreshAfterPause(benchmark::State& state)
{
    const ZStiff& data = Map(int(state.range(0)));
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    Plain plain(data);
    // An untimed first build, so that each timed one also has an old actor to remove, as in the
    // counterpart.
    plain.Build(renderer);
    for (auto _ : state)
        plain.Build(renderer);
    plain.Clear(renderer);
    if (plain.Polygons() == 0)
        state.SkipWithError("nothing was drawn");
    state.SetItemsProcessed(state.iterations() * data.samples.size());
}

void BM_OursShapefile(benchmark::State& state)
{
    const ZStiff& data = Map(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/patterns.shp");
    // The 100.0 matches the first argument of ScaleAt in PlainShapefile; change both together.
    for (auto _ : state)
        if (!XStiffItem::WriteShapefile(data, path, 100.0, QString())) {
            state.SkipWithError("the shapefile was not written");
            break;
        }
    // Here an item is one pattern, so the samples are divided by 5: 50,000 samples count as
    // 10,000.
    state.SetItemsProcessed(state.iterations() * data.samples.size() / kSamplesPerStation);
}

// Plain OGR: the same layer, fields and rings, straight into the file.
bool PlainShapefile(const ZStiff& data, const QString& path)
{
    using S = SampleResultForStiffDiagram;
    // Found only once the drivers are registered, which main does with GDALAllRegister.
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver)
        return false;
    GDALDataset* ds = driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds)
        return false;
    OGRLayer* layer = ds->CreateLayer("station", nullptr, wkbPolygon, nullptr);
    // The field list is the item's own, so both files have the same columns. The fixed indices
    // used below, 0 to 28, depend on its order.
    for (const XShapefileWriter::Field& f : XStiffItem::ShapefileFields()) {
        OGRFieldDefn field(f.name.toUtf8().constData(), f.type == XShapefileWriter::FieldType::String    ? OFTString
                                                        : f.type == XShapefileWriter::FieldType::Integer ? OFTInteger
                                                                                                          : OFTReal);
        // A width of 0 leaves the driver's default.
        if (f.width > 0)
            field.SetWidth(f.width);
        layer->CreateField(&field);
    }
    const VStiff::Scale k = VStiff::ScaleAt(100.0, 2, 2, 0.5);
    int last = -1;
    bool ok = true;
    for (const S& s : data.samples) {
        if (s.stationId == last)
            continue;
        last = s.stationId;
        OGRFeature* feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
        feature->SetField(0, QByteArray::number(s.stationId).constData());
        feature->SetField(1, s.stationName.toUtf8().constData());
        feature->SetField(2, QByteArray::number(s.sampleId).constData());
        feature->SetField(3, "2022/10/05 00:00:00");
        feature->SetField(4, "mg/L");
        // Twelve values for fields 5 to 16, in the order of the field list.
        const double values[] = {s.calcium, s.magnesium, s.potassium, s.sodium,  s.alkalinity, s.carbonate,
                                 s.bicarbonate, s.sulfate, s.chloride, s.silica, s.fluoride, s.tds};
        for (int f = 0; f < 12; ++f)
            feature->SetField(5 + f, values[f]);
        feature->SetField(17, "meq/L");
        // Nine converted values for fields 18 to 26; field 17 before them holds their unit.
        const double meq[] = {S::CalciumMeq(s.calcium),     S::MagnesiumMeq(s.magnesium), S::PotassiumMeq(s.potassium),
                              S::SodiumMeq(s.sodium),       S::AlkalinityMeq(s.alkalinity),
                              S::CarbonateMeq(s.carbonate), S::BicarbonateMeq(s.bicarbonate),
                              S::SulfateMeq(s.sulfate),     S::ChlorideMeq(s.chloride)};
        for (int f = 0; f < 9; ++f)
            feature->SetField(18 + f, meq[f]);
        feature->SetField(27, 1);
        feature->SetField(28, 1);
        double xy[12];
        VStiff::Vertices(s, k, xy);
        OGRLinearRing ring;
        // The first vertex is repeated at the end, because a ring must be closed: seven points for
        // six corners.
        for (int v : {0, 1, 2, 3, 4, 5, 0})
            ring.addPoint(xy[2 * v], xy[2 * v + 1]);
        OGRPolygon polygon;
        // The ring and then the polygon are copied, so both may be locals that end with this pass
        // of the loop.
        polygon.addRing(&ring);
        feature->SetGeometry(&polygon);
        // The call stands before "&& ok", so later features are still written after a failure,
        // while one failure keeps the result false.
        ok = layer->CreateFeature(feature) == OGRERR_NONE && ok;
        OGRFeature::DestroyFeature(feature);
    }
    // Closing flushes what is still buffered and frees the dataset, so it belongs inside the timed
    // call.
    GDALClose(ds);
    return ok;
}

void BM_PlainShapefile(benchmark::State& state)
{
    const ZStiff& data = Map(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/patterns.shp");
    for (auto _ : state) {
        state.PauseTiming();
        // The files of the last iteration are removed off the clock, so each run creates the layer
        // afresh and does not meet an existing one.
        for (const char* suffix : {"shp", "shx", "dbf"})
            QFile::remove(dir.path() + QStringLiteral("/patterns.") + QLatin1String(suffix));
        state.ResumeTiming();
        if (!PlainShapefile(data, path)) {
            state.SkipWithError("the shapefile was not written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * data.samples.size() / kSamplesPerStation);
}

const int kStations = qmxbench::Size(10000, 500);

// Measuring process CPU time counts the work of all threads. This and UseRealTime each add a
// suffix to the benchmark's name, which the pairs below have to spell out.
BENCHMARK(BM_OursFirstRefresh)
    ->Arg(kStations)
    ->Apply(qmxbench::LargerArgs<2000>)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainFirstRefresh)
    ->Arg(kStations)
    ->Apply(qmxbench::LargerArgs<2000>)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_OursRefreshAfterPause)
    ->Arg(kStations)
    ->Apply(qmxbench::LargerArgs<2000>)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainRefreshAfterPause)
    ->Arg(kStations)
    ->Apply(qmxbench::LargerArgs<2000>)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_OursShapefile)->Arg(kStations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainShapefile)->Arg(kStations)->Unit(benchmark::kMillisecond);
// Runs during static initialisation, before main, so the pairs are known when the benchmarks
// start. The names must match the registered ones exactly, such as
// "BM_OursFirstRefresh/10000/process_time/real_time".
const bool g_pairs = [] {
    std::vector<int> sizes{kStations};
    // The second size has to follow the LargerArgs<2000> registrations above; a smoke run compares
    // only kStations.
    if (!qmxbench::Smoke())
        sizes.push_back(2000);
    for (int n : sizes) {
        const std::string arg = "/" + std::to_string(n);
        const std::string timed = arg + "/process_time/real_time";
        qmxbench::CompareCpuPair("BM_OursFirstRefresh" + timed, "BM_PlainFirstRefresh" + timed);
        qmxbench::CompareCpuPair("BM_OursRefreshAfterPause" + timed, "BM_PlainRefreshAfterPause" + timed);
    }
    // The shapefile benchmarks use default timing and one size, so their names end at the station
    // count.
    return qmxbench::ComparePair("BM_OursShapefile/" + std::to_string(kStations),
                                 "BM_PlainShapefile/" + std::to_string(kStations));
}();
} // namespace

int main(int argc, char** argv)
{
    XCanvas3D::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    GDALAllRegister();
    auto canvas = std::make_unique<XCanvas3D>();
    canvas->resize(1024, 768);
    canvas->show();
    // Drawing needs a window that is really on screen, so a wait of up to a minute ends the
    // program with an error if it never appears.
    if (!QTest::qWaitForWindowExposed(canvas.get(), 60000)) {
        std::fprintf(stderr, "the canvas window was not shown\n");
        return 1;
    }
    QApplication::processEvents();
    canvas->GetRenderWindow()->Render();
    // Must be set before ShowView and Plain, which both go through this pointer.
    g_canvas = canvas.get();
    // One untimed round of each first, so that neither pays for compiling
    // the window's shaders.
    ShowView();
    {
        // This also generates the cached map of the main size before anything is measured.
        Plain plain(Map(kStations));
        plain.Build(canvas->GetRenderer());
        plain.Clear(canvas->GetRenderer());
        VStiff visual(nullptr, &Map(kStations));
        visual.Refresh(false);
        visual.AddToRenderer(canvas->GetRenderer(), true);
        visual.RemoveFromRenderer(canvas->GetRenderer(), false);
    }
    return qmxbench::Main(argc, argv);
}
