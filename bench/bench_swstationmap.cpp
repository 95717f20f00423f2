// A surface-water station collection of 20,000 stations in five classes
// with 5,000 flow-network links, drawn by its visual against the plainest
// VTK pipeline that draws the same textured squares (one poly data of
// quads with texture coordinates, a mapper and an actor per class) and the
// same arrow segments (one line poly data) in the same window: the first
// build over the whole area, and the rebuild after a camera pause zoomed in
// with a station picked, where the visual also fans out the crowd around
// the pick. A pick is answered from the cell table ("pick ns" counter).
// Runs on a display: under xvfb-run on a machine without one.
// Drawing also runs on the renderer's own threads: the drawing pairs print
// wall time and the whole process's CPU time, and compare both.
// Goal: at most 1.5 times the bare pipeline for both; a pick answered from the
// cell table without a walk; the fan-out bounded by the stations near the pick.
#include "layers/surfacewater/vswstation.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <QApplication>
#include <QElapsedTimer>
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
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"

#include <QTest>

namespace {
const int kStations = qmxbench::Size(20000, 2000);
const int kLinks = qmxbench::Size(5000, 500);
constexpr int kClasses = 5;
// The whole area: 100 km across in a 1024-pixel window, about 100 m per
// pixel (symbols drawn up to 1000 / 7); zoomed in: 5 km, about 5 m per
// pixel, where the crowd around a pick is fanned out.
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
constexpr double kWideScale = 40000.0, kCloseScale = 2000.0;

XCanvas3D* g_canvas = nullptr;

QImage ClassPicture(int c)
{
    static const QColor colours[kClasses] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colours[c % kClasses]);
    return image;
}

// The application state: five station types with their pictures.
class BenchState : public XWellsState
{
public:
    BenchState()
    {
        for (int c = 0; c < kClasses; ++c)
            stationTypes.Add(QString::number(c + 1), QStringLiteral("Type %1").arg(c + 1), ClassPicture(c));
        Install(this);
    }
};

ZSWStationData& Collection()
{
    static std::unique_ptr<ZSWStationData> data;
    if (!data) {
        data = std::make_unique<ZSWStationData>();
        // As dense in a smoke run as in a full one.
        const double spread = kWideScale * std::sqrt(kStations / 20000.0);
        quint32 state = 24681357;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return double(state) / 4294967296.0;
        };
        for (int i = 1; i <= kStations; ++i) {
            SWStationData s;
            s.SWStationID = i;
            s.MapX = s.PickX = kCentreX + (next() - 0.5) * 2.0 * spread * 1.3;
            s.MapY = s.PickY = kCentreY + (next() - 0.5) * 2.0 * spread;
            s.StationTypeID = 1 + i % kClasses;
            s.IsShown = true;
            data->stations.insert(QString::number(i), s);
            data->stationIDs << QString::number(i);
        }
        // A crowd of ten at the picked station's place.
        SWStationData& picked = data->stations["1"];
        picked.MapX = picked.PickX = kCentreX;
        picked.MapY = picked.PickY = kCentreY;
        for (int i = 2; i <= 10; ++i) {
            SWStationData& s = data->stations[QString::number(i)];
            s.MapX = s.PickX = kCentreX + i;
            s.MapY = s.PickY = kCentreY - i;
        }
        for (int l = 0; l < kLinks; ++l)
            data->flowNetwork.append(qMakePair(1 + int(next() * kStations) % kStations, 1 + int(next() * kStations) % kStations));
        data->InvalidateClassIndex();
    }
    return *data;
}

void ShowView(double scale)
{
    g_canvas->SetView(kCentreX, kCentreY, scale);
    XMapState::Get()->UpdateViewScale();
}

// Whether symbols show: one sample in two hundred is coloured.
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
            coloured += high - low > 50 ? 1 : 0;
        }
    return samples > 0 && coloured * 200 >= samples;
}

struct PickHeld
{
    explicit PickHeld(VObject* visual)
    {
        XMapState::Get()->pickedOwner = visual;
        XMapState::Get()->pickedFeatureID = QStringLiteral("1");
    }
    ~PickHeld()
    {
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }
};

void BM_OursFirstBuild(benchmark::State& state)
{
    ZSWStationData& data = Collection();
    ShowView(kWideScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        auto visual = std::make_unique<VSWStation>(nullptr, &data);
        visual->Build();
        visual->AddToRenderer(renderer, true);
        state.PauseTiming();
        const bool drawn = ShowsSymbols();
        visual->RemoveFromRenderer(renderer, false);
        visual.reset();
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kStations);
}

void BM_OursPickedRebuild(benchmark::State& state)
{
    ZSWStationData& data = Collection();
    ShowView(kCloseScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    VSWStation visual(nullptr, &data);
    PickHeld pick(&visual);
    visual.Build();
    visual.AddToRenderer(renderer, true);
    for (auto _ : state) {
        // What the collection does when the camera comes to rest.
        visual.RemoveFromRenderer(renderer, false);
        visual.Refresh(false);
        visual.AddToRenderer(renderer, true);
    }
    if (!data.stations.value("2").IsPicked)
        state.SkipWithError("the crowd around the pick was not fanned out");
    if (!ShowsSymbols())
        state.SkipWithError("nothing was drawn");
    // A pick answered from the cell table, whatever the collection's size.
    vtkProp* actor = visual.ClassActor(2);
    QElapsedTimer timer;
    timer.start();
    int answered = 0;
    for (int i = 0; i < 10000; ++i)
        answered += visual.GetFeatureID(actor, i % 8).isEmpty() ? 0 : 1;
    state.counters["pick ns"] = double(timer.nsecsElapsed()) / 10000;
    if (answered == 0)
        state.SkipWithError("no pick answered");
    visual.RemoveFromRenderer(renderer, false);
    state.SetItemsProcessed(state.iterations() * kStations);
}

// The plainest pipeline: per class the quads of its stations in view, and
// the arrow segments of the links, each one poly data, mapper and actor.
class Plain
{
public:
    explicit Plain(const ZSWStationData& data) : m_data(data)
    {
        for (int c = 0; c < kClasses; ++c)
            m_textures[c] = VSiteVisual::KeyedTexture(ClassPicture(c), QColor(5, 5, 5), 5);
    }
    void Build(vtkRenderer* renderer)
    {
        Clear(renderer);
        const double z = -12000.0;
        const double h = std::max(g_canvas->WorldUnitsPerPixel(z), 0.1);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
        for (int c = 0; c < kClasses; ++c) {
            vtkNew<vtkPoints> points;
            points->SetDataTypeToDouble();
            vtkNew<vtkDoubleArray> tcoords;
            tcoords->SetNumberOfComponents(2);
            for (const SWStationData& s : m_data.stations) {
                if (s.StationTypeID != c + 1 || s.MapX < x0 || s.MapX > x1 || s.MapY < y0 || s.MapY > y1)
                    continue;
                points->InsertNextPoint(s.MapX - 8 * h, s.MapY + 8 * h, z);
                points->InsertNextPoint(s.MapX + 8 * h, s.MapY + 8 * h, z);
                points->InsertNextPoint(s.MapX + 8 * h, s.MapY - 8 * h, z);
                points->InsertNextPoint(s.MapX - 8 * h, s.MapY - 8 * h, z);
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
            Keep(renderer, quads, m_textures[c], 0);
        }
        // The arrows: from -> tip and the two wings, as the visual draws them.
        const double q = g_canvas->WorldUnitsPerPixel(-11000.0);
        const double a = 15 * q, r = 7 * q;
        vtkNew<vtkPoints> points;
        points->SetDataTypeToDouble();
        vtkNew<vtkCellArray> lines;
        const auto segment = [&](double ax, double ay, double bx, double by) {
            const vtkIdType ids[2] = {points->InsertNextPoint(ax, ay, -11000.0), points->InsertNextPoint(bx, by, -11000.0)};
            lines->InsertNextCell(2, ids);
        };
        for (const QPair<int, int>& link : m_data.flowNetwork) {
            const auto from = m_data.stations.constFind(QString::number(link.first));
            const auto to = m_data.stations.constFind(QString::number(link.second));
            if (from == m_data.stations.constEnd() || to == m_data.stations.constEnd())
                continue;
            const double dx = to->MapX - from->MapX, dy = to->MapY - from->MapY;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d <= 2 * r)
                continue;
            const double tx = to->MapX - dx * r / d, ty = to->MapY - dy * r / d;
            const double bx = tx - dx * a / d, by = ty - dy * a / d;
            const double wx = (a / 2) * dy / d, wy = -(a / 2) * dx / d;
            segment(from->MapX, from->MapY, tx, ty);
            segment(tx, ty, bx + wx, by + wy);
            segment(tx, ty, bx - wx, by - wy);
        }
        vtkNew<vtkPolyData> arrows;
        arrows->SetPoints(points);
        arrows->SetLines(lines);
        Keep(renderer, arrows, nullptr, 3);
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
    void Keep(vtkRenderer* renderer, vtkPolyData* data, vtkTexture* texture, double lineWidth)
    {
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputData(data);
        auto actor = vtkSmartPointer<vtkActor>::New();
        actor->SetMapper(mapper);
        if (texture)
            actor->SetTexture(texture);
        if (lineWidth > 0)
            actor->GetProperty()->SetLineWidth(float(lineWidth));
        renderer->AddViewProp(actor);
        m_actors.push_back(actor);
    }

    const ZSWStationData& m_data;
    vtkTexture* m_textures[kClasses] = {};
    std::vector<vtkSmartPointer<vtkActor>> m_actors;
};

void BM_PlainFirstBuild(benchmark::State& state)
{
    const ZSWStationData& data = Collection();
    ShowView(kWideScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        Plain plain(data);
        plain.Build(renderer);
        state.PauseTiming();
        const bool drawn = ShowsSymbols();
        plain.Clear(renderer);
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kStations);
}

void BM_PlainPickedRebuild(benchmark::State& state)
{
    const ZSWStationData& data = Collection();
    ShowView(kCloseScale);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    Plain plain(data);
    plain.Build(renderer);
    for (auto _ : state)
        plain.Build(renderer);
    if (!ShowsSymbols())
        state.SkipWithError("nothing was drawn");
    plain.Clear(renderer);
    state.SetItemsProcessed(state.iterations() * kStations);
}

BENCHMARK(BM_OursFirstBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainFirstBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_OursPickedRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlainPickedRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
const bool g_pairs = qmxbench::CompareCpuPair("BM_OursFirstBuild/process_time/real_time", "BM_PlainFirstBuild/process_time/real_time") &&
                     qmxbench::CompareCpuPair("BM_OursPickedRebuild/process_time/real_time", "BM_PlainPickedRebuild/process_time/real_time");
} // namespace

int main(int argc, char** argv)
{
    XCanvas3D::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    BenchState stationsState;
    auto canvas = std::make_unique<XCanvas3D>();
    canvas->resize(1024, 768);
    canvas->show();
    if (!QTest::qWaitForWindowExposed(canvas.get(), 60000)) {
        std::fprintf(stderr, "the canvas window was not shown\n");
        return 1;
    }
    QApplication::processEvents();
    canvas->GetRenderWindow()->Render();
    g_canvas = canvas.get();
    // One untimed round of each first, so that neither pays for compiling
    // the window's shaders.
    ShowView(kWideScale);
    {
        Plain plain(Collection());
        plain.Build(canvas->GetRenderer());
        plain.Clear(canvas->GetRenderer());
        VSWStation visual(nullptr, &Collection());
        visual.Build();
        visual.AddToRenderer(canvas->GetRenderer(), true);
        visual.RemoveFromRenderer(canvas->GetRenderer(), false);
    }
    return qmxbench::Main(argc, argv);
}
