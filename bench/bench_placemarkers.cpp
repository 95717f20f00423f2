// Place markers: 20,000 places drawn with their labels by the marker layer
// (one textured-square actor, one label actor) and rendered once, against a
// bare VTK pipeline drawing the same textured squares in the same window;
// and 1,000 picked markers mapped back to their places, against a plain
// count over the places' shown flags. Runs on a display: under xvfb-run on
// a machine without one.
#include "layers/places/vpoi.h"
#include "layers/places/xplacesstate.h"
#include "layers/places/zpoi.h"
#include "map/vsitevisual.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>

#include <cstdio>
#include <memory>

#include "qmxbench.h"
#include "qmxbenchmap.h"

namespace {
const int kPlaces = qmxbench::Size(20000, 1000);
const int kPicks = qmxbench::Size(1000, 100);
constexpr double kCentreX = -13550000.0, kCentreY = 4670000.0;

XCanvas3D* g_canvas = nullptr;

class FontState : public XPlacesState
{
public:
    FontState() : font(QStringLiteral("calibri"), 20) { XPlacesState::Install(this); }
    ~FontState() override { XPlacesState::Install(nullptr); }
    const XBitmapFont* LabelFont() const override { return &font; }
    QImage LabelFontImage() const override { return m_fontImage; }
    XBitmapFont font;

private:
    QImage m_fontImage{QStringLiteral(":/fonts/calibri20_0.png")};
};

// Places on a grid over a view about 10 km wide, every seventh one off.
ZPOI& Places()
{
    static ZPOI places;
    if (places.places.isEmpty()) {
        places.labelDisplay = ZPOI::LabelAlways;
        const int side = 142;
        for (int i = 0; i < kPlaces; ++i) {
            POIRecord place;
            place.x = kCentreX - 5000 + (i % side) * 70.0;
            place.y = kCentreY - 5000 + (i / side) * 70.0;
            place.on = i % 7 != 0;
            place.name = QStringLiteral("P%1").arg(i);
            places.AppendPlace(place);
        }
    }
    return places;
}

void ShowView()
{
    g_canvas->SetView(kCentreX, kCentreY, 5500.0);
}

bool ShowsMarkers()
{
    const QImage image = g_canvas->GrabImage();
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90)
                return true;
        }
    return false;
}

void OursPlaceMarkers(benchmark::State& state, bool labels)
{
    FontState fonts;
    ShowView();
    Places().labelField = labels ? ZPOI::LabelName : ZPOI::LabelNone;
    vtkRenderer* renderer = g_canvas->GetRenderer();
    for (auto _ : state) {
        VPOI layer(nullptr, &Places());
        layer.Refresh(false);
        layer.AddToRenderer(renderer, true);
        state.PauseTiming();
        const bool drawn = layer.MarkerActor() && layer.GetCollection(3)->GetNumberOfItems() == (labels ? 1 : 0)
                           && ShowsMarkers();
        layer.RemoveFromRenderer(renderer, false);
        if (!drawn) {
            state.SkipWithError("the markers or their labels were not drawn");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPlaces);
}

void BM_OursPlaceMarkers(benchmark::State& state)
{
    OursPlaceMarkers(state, true);
}

// The markers alone: the same squares as the bare pipeline's.
void BM_OursMarkersWithoutLabels(benchmark::State& state)
{
    OursPlaceMarkers(state, false);
}

void BM_PlainTexturedSquares(benchmark::State& state)
{
    ShowView();
    vtkRenderer* renderer = g_canvas->GetRenderer();
    vtkRenderWindow* window = g_canvas->GetRenderWindow();
    const double u = std::max(0.1, g_canvas->WorldUnitsPerPixel(-20000.0));
    const double h = 8 * u;
    vtkTexture* texture = VSiteVisual::Texture(VPOI::MarkerImage(QString()));
    for (auto _ : state) {
        const QList<POIRecord>& places = Places().places;
        vtkNew<vtkPoints> points;
        vtkNew<vtkDoubleArray> tcoords;
        tcoords->SetNumberOfComponents(2);
        vtkNew<vtkCellArray> cells;
        for (const POIRecord& p : places) {
            if (!p.on)
                continue;
            const vtkIdType first = points->InsertNextPoint(p.x - h, p.y + h, -20000.0);
            points->InsertNextPoint(p.x + h, p.y + h, -20000.0);
            points->InsertNextPoint(p.x + h, p.y - h, -20000.0);
            points->InsertNextPoint(p.x - h, p.y - h, -20000.0);
            tcoords->InsertNextTuple2(0, 1);
            tcoords->InsertNextTuple2(1, 1);
            tcoords->InsertNextTuple2(1, 0);
            tcoords->InsertNextTuple2(0, 0);
            const vtkIdType quad[4] = {first, first + 1, first + 2, first + 3};
            cells->InsertNextCell(4, quad);
        }
        vtkNew<vtkPolyData> mesh;
        mesh->SetPoints(points);
        mesh->GetPointData()->SetTCoords(tcoords);
        mesh->SetPolys(cells);
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputData(mesh);
        vtkNew<vtkActor> actor;
        actor->SetMapper(mapper);
        actor->SetTexture(texture);
        renderer->AddViewProp(actor);
        renderer->ResetCameraClippingRange();
        window->Render();
        state.PauseTiming();
        const bool drawn = ShowsMarkers();
        renderer->RemoveViewProp(actor);
        if (!drawn) {
            state.SkipWithError("nothing was drawn");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPlaces);
}

// The n-th drawn markers the picks name, spread over the drawn ones.
QList<int> PickedMarkers(int drawn)
{
    QList<int> picks;
    for (int i = 0; i < kPicks; ++i)
        picks << int((qint64(i) * 7919) % drawn);
    return picks;
}

void BM_OursPickMapping(benchmark::State& state)
{
    ShowView();
    VPOI layer(nullptr, &Places());
    layer.Refresh(false);
    vtkProp* actor = layer.MarkerActor();
    int drawn = 0;
    for (const POIRecord& p : Places().places)
        drawn += p.shown ? 1 : 0;
    if (!actor || drawn == 0) {
        state.SkipWithError("no markers drawn");
        return;
    }
    const QList<int> picks = PickedMarkers(drawn);
    for (auto _ : state) {
        int found = 0;
        for (int n : picks)
            found += layer.GetFeatureID(actor, n).isEmpty() ? 0 : 1;
        if (found != picks.size()) {
            state.SkipWithError("a pick found no place");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPicks);
}

void BM_PlainShownCount(benchmark::State& state)
{
    const QList<POIRecord>& places = Places().places;
    int drawn = 0;
    for (const POIRecord& p : places)
        drawn += p.shown ? 1 : 0;
    if (drawn == 0) {
        state.SkipWithError("no places shown");
        return;
    }
    const QList<int> picks = PickedMarkers(drawn);
    for (auto _ : state) {
        int found = 0;
        for (int n : picks) {
            int count = -1;
            for (int i = 0; i < places.size(); ++i) {
                if (places.at(i).shown && ++count == n) {
                    benchmark::DoNotOptimize(QString::number(i));
                    ++found;
                    break;
                }
            }
        }
        if (found != picks.size()) {
            state.SkipWithError("a pick found no place");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPicks);
}

// Rendering runs on the software renderer's threads: wall and CPU time are
// both compared (the process's CPU time counts them).
BENCHMARK(BM_OursPlaceMarkers)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_OursMarkersWithoutLabels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PlainTexturedSquares)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_OursPickMapping)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainShownCount)->Unit(benchmark::kMicrosecond);
static const bool kMarkersPair = qmxbench::CompareCpuPair("BM_OursPlaceMarkers/process_time",
                                                          "BM_PlainTexturedSquares/process_time");
static const bool kSquaresPair = qmxbench::CompareCpuPair("BM_OursMarkersWithoutLabels/process_time",
                                                          "BM_PlainTexturedSquares/process_time");
QMX_BENCH_COMPARE(BM_OursPickMapping, BM_PlainShownCount);
} // namespace

int main(int argc, char** argv)
{
    XCanvas3D::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    std::unique_ptr<XCanvas3D> canvas = qmxbench::ShownCanvas();
    if (!canvas)
        return 1;
    g_canvas = canvas.get();
    return qmxbench::Main(argc, argv);
}
