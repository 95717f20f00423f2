// Place markers: 20,000 places drawn with their labels by the marker layer
// (one textured-square actor, one label actor) and rendered once, against a
// bare VTK pipeline drawing the same textured squares, and the same squares
// with the same labels' glyph quads, in the same window; and 1,000 picked
// markers mapped back to their places, against a plain count over the
// places' shown flags. Each drawing benchmark draws once before it is timed,
// so that none of them pays for compiling the renderer's shaders or making
// the textures. Runs on a display: under xvfb-run on a machine without one.
// Goal: at most 1.5 times the bare pipeline, and the pick mapping at most 2
// times the plain count.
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
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTexture.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// The red of the markers, and with labels their light green too.
bool Shows(bool labels)
{
    const QImage image = g_canvas->GrabImage();
    bool marker = false, label = !labels;
    for (int y = 0; y < image.height() && !(marker && label); y += 3)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            marker = marker || (qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90);
            label = label || (qGreen(c) > 240 && qAbs(qRed(c) - 198) < 20 && qAbs(qBlue(c) - 198) < 20);
        }
    return marker && label;
}

// Times draw (builds the props and renders them, true when it built them)
// and checks what it showed; clear takes the props out again, untimed.
// One frame is drawn and checked before the timing.
template <typename Draw, typename Clear>
void TimeDrawing(benchmark::State& state, bool labels, Draw draw, Clear clear)
{
    const bool first = draw() && Shows(labels);
    clear();
    if (!first) {
        state.SkipWithError("the markers or their labels were not drawn");
        return;
    }
    for (auto _ : state) {
        const bool built = draw();
        state.PauseTiming();
        const bool drawn = built && Shows(labels);
        clear();
        if (!drawn) {
            state.SkipWithError("the markers or their labels were not drawn");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPlaces);
}

void OursPlaceMarkers(benchmark::State& state, bool labels)
{
    FontState fonts;
    ShowView();
    Places().labelField = labels ? ZPOI::LabelName : ZPOI::LabelNone;
    vtkRenderer* renderer = g_canvas->GetRenderer();
    std::unique_ptr<VPOI> layer;
    TimeDrawing(
        state, labels,
        [&] {
            layer = std::make_unique<VPOI>(nullptr, &Places());
            layer->Refresh(false);
            layer->AddToRenderer(renderer, true);
            return layer->MarkerActor() && layer->GetCollection(3)->GetNumberOfItems() == (labels ? 1 : 0);
        },
        [&] {
            layer->RemoveFromRenderer(renderer, false);
            layer.reset();
        });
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

// The bare pipeline: one actor of the shown places' textured squares and,
// with labels, one actor of their names' glyph quads in the label font
// (the same glyph page texture as ours), laid out beside the squares at a
// font pixel a screen pixel.
void PlainPlaceMarkers(benchmark::State& state, bool labels)
{
    FontState fonts;
    ShowView();
    const double u = std::max(0.1, g_canvas->WorldUnitsPerPixel(-20000.0));
    const double h = 8 * u;
    vtkTexture* texture = VSiteVisual::Texture(VPOI::MarkerImage(QString()));
    vtkTexture* glyphs = VSiteVisual::FontTexture(fonts.LabelFontImage());
    const double green[3] = {198.0 / 255.0, 1.0, 198.0 / 255.0};
    vtkRenderer* renderer = g_canvas->GetRenderer();
    std::vector<vtkSmartPointer<vtkActor>> actors;
    const auto draw = [&] {
        const QList<POIRecord>& places = Places().places;
        vtkNew<vtkPoints> points;
        vtkNew<vtkDoubleArray> tcoords;
        tcoords->SetNumberOfComponents(2);
        vtkNew<vtkCellArray> cells;
        vtkNew<vtkPoints> glyphPoints;
        vtkNew<vtkDoubleArray> glyphTcoords;
        glyphTcoords->SetNumberOfComponents(2);
        vtkNew<vtkCellArray> glyphCells;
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
            if (!labels)
                continue;
            const QVector<XBitmapFont::Vertex> layout = fonts.font.Layout(p.name);
            for (int v = 0; v + 3 < layout.size(); v += 4) {
                vtkIdType corners[4];
                for (int k = 0; k < 4; ++k) {
                    const XBitmapFont::Vertex& g = layout.at(v + k);
                    corners[k] = glyphPoints->InsertNextPoint(p.x + h + g.x * u, p.y - g.y * u, -20000.0);
                    glyphTcoords->InsertNextTuple2(g.u, g.v);
                }
                glyphCells->InsertNextCell(4, corners);
            }
        }
        const auto addActor = [&](vtkPoints* at, vtkDataArray* tc, vtkCellArray* quads, vtkTexture* picture,
                                  const double* colour) {
            vtkNew<vtkPolyData> mesh;
            mesh->SetPoints(at);
            mesh->GetPointData()->SetTCoords(tc);
            mesh->SetPolys(quads);
            vtkNew<vtkPolyDataMapper> mapper;
            mapper->SetInputData(mesh);
            vtkNew<vtkActor> actor;
            actor->SetMapper(mapper);
            actor->SetTexture(picture);
            if (colour) {
                // Text as ours draws it: unlit, so that only the pipelines
                // differ.
                actor->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
                actor->GetProperty()->LightingOff();
            }
            renderer->AddViewProp(actor);
            actors.emplace_back(actor.GetPointer());
        };
        addActor(points, tcoords, cells, texture, nullptr);
        if (labels)
            addActor(glyphPoints, glyphTcoords, glyphCells, glyphs, green);
        renderer->ResetCameraClippingRange();
        g_canvas->GetRenderWindow()->Render();
        return true;
    };
    TimeDrawing(state, labels, draw, [&] {
        for (vtkActor* actor : actors)
            renderer->RemoveViewProp(actor);
        actors.clear();
    });
}

void BM_PlainTexturedSquares(benchmark::State& state)
{
    PlainPlaceMarkers(state, false);
}

void BM_PlainSquaresAndLabels(benchmark::State& state)
{
    PlainPlaceMarkers(state, true);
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
// both compared (the process's CPU time counts them). Three frames each, so
// that one frame slowed by a loaded machine does not decide a ratio.
BENCHMARK(BM_OursPlaceMarkers)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime();
BENCHMARK(BM_OursMarkersWithoutLabels)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PlainTexturedSquares)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PlainSquaresAndLabels)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime();
BENCHMARK(BM_OursPickMapping)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainShownCount)->Unit(benchmark::kMicrosecond);
std::string Frames(const char* name)
{
    return std::string(name) + "/" + qmxbench::IterationsName(3) + "/process_time";
}
// Ours with labels against the bare squares alone, and against the bare
// squares with the same labels: the same work.
static const bool kMarkersPair = qmxbench::CompareCpuPair(Frames("BM_OursPlaceMarkers"),
                                                          Frames("BM_PlainTexturedSquares"));
static const bool kLabelsPair = qmxbench::CompareCpuPair(Frames("BM_OursPlaceMarkers"),
                                                         Frames("BM_PlainSquaresAndLabels"));
static const bool kSquaresPair = qmxbench::CompareCpuPair(Frames("BM_OursMarkersWithoutLabels"),
                                                          Frames("BM_PlainTexturedSquares"));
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
    // Each render request draws at once, inside the timed steps.
    const XMapRenderWindow::DrawScope drawAtOnce(canvas->GetRenderWindow());
    return qmxbench::Main(argc, argv);
}
