// The Portal site layer: 50,000 sites of 20 types (5,000 in a smoke run)
// built and rendered by VNWQMC (one textured-square actor coloured by type
// through its lookup table), against a bare VTK pipeline drawing the same
// textured squares coloured through a vtkLookupTable in the same window; a
// rebuild with a pick held while zoomed in (the fan-out around the pick)
// against the bare squares of that view; and 1,000 picks named from the
// layer's cell table at 5,000 and at 50,000 sites. Each drawing benchmark
// draws once before it is timed, so that none pays for the shaders or the
// texture, and ends each round with its frame on the screen. The layer's
// actors are Phong-shaded and lit, as every map actor is; the bare squares
// are unlit, so the same squares with that shading are timed as the floor.
// Goal: at most 1.5 times the bare squares; picks as fast at 50,000 sites as
// at 5,000. Runs on a display: under xvfb-run on a machine without one.
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/vnwqmc.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/vsitevisual.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <QApplication>
#include <QImage>
#include <QSet>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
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

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"
#include "qmxbenchmap.h"

namespace {
const int kSites = qmxbench::Size(50000, 5000);
const int kPicks = qmxbench::Size(1000, 100);
const int kTypes = 20;
constexpr double kCentreX = -13550000.0, kCentreY = 4670000.0;
// Sites on a grid 40 m apart over about 9 km.
constexpr double kSpacing = 40.0;

XCanvas3D* g_canvas = nullptr;

// The Portal's state with 20 site types and their colours.
class PortalState : public XWQPState
{
public:
    PortalState() : m_lookup(nullptr, false)
    {
        for (int i = 0; i < kTypes - 1; ++i)
            m_lookup.siteTypeCodes << QStringLiteral("Type %1").arg(i, 2, 10, QLatin1Char('0'));
        m_lookup.siteTypeCodes << QStringLiteral("All others");
        m_lookup.BuildSiteTypeColors();
        lookup = &m_lookup;
        XWQPState::Install(this);
    }
    ~PortalState() override { XWQPState::Install(nullptr); }
    NWQMCLookup m_lookup;
};

PortalState& State()
{
    static PortalState state;
    return state;
}

// A collection of n sites, every type in turn.
ZNWQMCData& Sites(int n)
{
    static std::map<int, std::unique_ptr<ZNWQMCData>> made;
    auto& data = made[n];
    if (!data) {
        State();
        data = std::make_unique<ZNWQMCData>();
        const int side = int(std::ceil(std::sqrt(double(n))));
        for (int i = 0; i < n; ++i) {
            NWQMCSite site;
            site.siteId = QStringLiteral("SITE-%1").arg(i, 6, 10, QLatin1Char('0'));
            site.siteType = State().m_lookup.siteTypeCodes.at(i % kTypes);
            site.homeX = site.mapX = kCentreX - side * kSpacing / 2 + (i % side) * kSpacing;
            site.homeY = site.mapY = kCentreY - side * kSpacing / 2 + (i / side) * kSpacing;
            data->sites.insert(site.siteId, site);
        }
        data->labelDisplay = 3; // never: the glyphs alone
    }
    return *data;
}

// The whole grid in view, or a close view of its middle.
void ShowView(int n, bool close)
{
    const double side = std::ceil(std::sqrt(double(n))) * kSpacing;
    g_canvas->SetView(kCentreX, kCentreY, close ? 300.0 : side * 0.55);
    XMapState::Get()->UpdateViewScale();
}

// Pixels of at least two of the types' colours on the map (the squares
// overlap when all sites are in view, and the layer's 95 % opacity lets a
// little of the square below through).
bool ShowsTypes()
{
    const NWQMCLookup& lookup = State().m_lookup;
    const QImage image = g_canvas->GrabImage();
    QSet<int> seen;
    for (int y = 0; y < image.height() && seen.size() < 2; y += 3)
        for (int x = 0; x < image.width() && seen.size() < 2; x += 3) {
            const QColor c = image.pixelColor(x, y);
            for (int t = 0; t < lookup.siteTypeColors.size(); ++t) {
                const QColor want = lookup.siteTypeColors.at(t);
                if (qAbs(c.red() - want.red()) < 30 && qAbs(c.green() - want.green()) < 30
                    && qAbs(c.blue() - want.blue()) < 30)
                    seen.insert(t);
            }
        }
    return seen.size() == 2;
}

// Times draw (builds the props and renders them, true when it built them)
// with its frame reaching the screen, and checks what it showed; clear takes the props out again, untimed.
template <typename Draw, typename Clear>
void TimeDrawing(benchmark::State& state, int n, Draw draw, Clear clear)
{
    const bool first = draw() && ShowsTypes();
    clear();
    if (!first) {
        state.SkipWithError("the sites were not drawn in their types' colours");
        return;
    }
    for (auto _ : state) {
        const bool built = draw();
        qmxbench::PresentFrame();
        state.PauseTiming();
        const bool drawn = built && ShowsTypes();
        clear();
        if (!drawn) {
            state.SkipWithError("the sites were not drawn in their types' colours");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Ours: the layer built and rendered; with a pick held on a site in the
// middle of a close view, the rebuild fans out the sites around it.
void OursSites(benchmark::State& state, bool picked)
{
    ZNWQMCData& data = Sites(kSites);
    ShowView(kSites, picked);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    std::unique_ptr<VNWQMC> layer;
    XMapState* map = XMapState::Get();
    TimeDrawing(
        state, kSites,
        [&] {
            layer = std::make_unique<VNWQMC>(nullptr, &data);
            if (picked) {
                map->pickedOwner = layer.get();
                map->pickedFeatureID = data.sites.keys().at(kSites / 2);
            }
            layer->Refresh(false);
            layer->AddToRenderer(renderer, true);
            return layer->SymbolActor() != nullptr;
        },
        [&] {
            map->pickedOwner = nullptr;
            map->pickedFeatureID.clear();
            layer->RemoveFromRenderer(renderer, false);
            layer.reset();
        });
}

void BM_OursSites(benchmark::State& state)
{
    OursSites(state, false);
}

void BM_OursRebuildWithPick(benchmark::State& state)
{
    OursSites(state, true);
}

// The bare pipeline: the squares in view as one actor, the texture of the
// same symbol, a float scalar per corner for the type, coloured through a
// vtkLookupTable of the same colours, at the layer's opacity.
void PlainSites(benchmark::State& state, bool close, bool phong = false)
{
    ZNWQMCData& data = Sites(kSites);
    ShowView(kSites, close);
    const double u = std::max(0.1, g_canvas->WorldUnitsPerPixel(-20000.0));
    const double h = data.symbolSize * u;
    // The view's box from the camera, as the window shows it.
    double focal[3] = {0, 0, 0};
    g_canvas->GetCamera()->GetFocalPoint(focal);
    const double halfHeight = g_canvas->GetCamera()->GetParallelScale();
    const int* size = g_canvas->GetRenderWindow()->GetSize();
    const double halfWidth = halfHeight * size[0] / std::max(1, size[1]);
    const double x0 = focal[0] - halfWidth, x1 = focal[0] + halfWidth;
    const double y0 = focal[1] - halfHeight, y1 = focal[1] + halfHeight;
    vtkTexture* texture = VSiteVisual::Texture(VNWQMC::SymbolImage(data.symbolType));
    const NWQMCLookup& lookup = State().m_lookup;
    vtkRenderer* renderer = g_canvas->GetRenderer();
    vtkSmartPointer<vtkActor> actor;
    const auto draw = [&] {
        vtkNew<vtkLookupTable> table;
        table->SetNumberOfTableValues(lookup.siteTypeCodes.size());
        table->SetTableRange(0, lookup.siteTypeCodes.size() - 1);
        for (int i = 0; i < lookup.siteTypeCodes.size(); ++i) {
            const QColor c = lookup.siteTypeColors.at(i);
            table->SetTableValue(i, c.redF(), c.greenF(), c.blueF(), 1);
        }
        vtkNew<vtkPoints> points;
        vtkNew<vtkDoubleArray> tcoords;
        tcoords->SetNumberOfComponents(2);
        vtkNew<vtkFloatArray> scalars;
        vtkNew<vtkCellArray> cells;
        for (const NWQMCSite& site : data.sites) {
            if (site.homeX < x0 || site.homeX > x1 || site.homeY < y0 || site.homeY > y1)
                continue;
            const float type = float(lookup.siteTypeCodes.indexOf(site.siteType));
            const vtkIdType first = points->InsertNextPoint(site.homeX - h, site.homeY + h, -20000.0);
            points->InsertNextPoint(site.homeX + h, site.homeY + h, -20000.0);
            points->InsertNextPoint(site.homeX + h, site.homeY - h, -20000.0);
            points->InsertNextPoint(site.homeX - h, site.homeY - h, -20000.0);
            tcoords->InsertNextTuple2(0, 1);
            tcoords->InsertNextTuple2(1, 1);
            tcoords->InsertNextTuple2(1, 0);
            tcoords->InsertNextTuple2(0, 0);
            for (int k = 0; k < 4; ++k)
                scalars->InsertNextValue(type);
            const vtkIdType quad[4] = {first, first + 1, first + 2, first + 3};
            cells->InsertNextCell(4, quad);
        }
        vtkNew<vtkPolyData> mesh;
        mesh->SetPoints(points);
        mesh->GetPointData()->SetTCoords(tcoords);
        mesh->GetPointData()->SetScalars(scalars);
        mesh->SetPolys(cells);
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputData(mesh);
        mapper->SetLookupTable(table);
        mapper->SetScalarRange(0, lookup.siteTypeCodes.size() - 1);
        mapper->SetScalarModeToUsePointData();
        mapper->ScalarVisibilityOn();
        actor = vtkSmartPointer<vtkActor>::New();
        actor->SetMapper(mapper);
        actor->SetTexture(texture);
        // The layer's opacity: the same blended image.
        actor->GetProperty()->SetOpacity(data.opacity / 100.0);
        if (phong)
            actor->GetProperty()->SetInterpolationToPhong();
        else
            actor->GetProperty()->LightingOff();
        renderer->AddViewProp(actor);
        renderer->ResetCameraClippingRange();
        g_canvas->GetRenderWindow()->Render();
        return cells->GetNumberOfCells() > 0;
    };
    TimeDrawing(state, kSites, draw, [&] {
        renderer->RemoveViewProp(actor);
        actor = nullptr;
    });
}

void BM_PlainGlyphs(benchmark::State& state)
{
    PlainSites(state, false);
}

void BM_PlainGlyphsClose(benchmark::State& state)
{
    PlainSites(state, true);
}

// The floor the map's actors set: the layer's symbols are Phong-shaded, lit
// quads, and the software rasteriser pays for the lighting in every
// fragment. The same bare pipeline with that shading.
void BM_PlainGlyphsPhong(benchmark::State& state)
{
    PlainSites(state, false, true);
}

// 1,000 picks named from the layer's cell table, the cells spread over the
// drawn squares, at n sites.
void BM_OursPicks(benchmark::State& state)
{
    const int n = int(state.range(0));
    ZNWQMCData& data = Sites(n);
    ShowView(n, false);
    VNWQMC layer(nullptr, &data);
    layer.Refresh(false);
    vtkProp* actor = layer.SymbolActor();
    int drawn = 0;
    for (const NWQMCSite& site : data.sites)
        drawn += site.visible ? 1 : 0;
    if (!actor || drawn == 0) {
        state.SkipWithError("no sites drawn");
        return;
    }
    QList<int> cells;
    for (int i = 0; i < kPicks; ++i)
        cells << int((qint64(i) * 7919) % drawn);
    for (auto _ : state) {
        int found = 0;
        for (int cell : cells)
            found += layer.GetFeatureID(actor, cell).isEmpty() ? 0 : 1;
        if (found != cells.size()) {
            state.SkipWithError("a pick named no site");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPicks);
}

// Rendering runs on the software renderer's threads: wall and CPU time are
// both compared (the process's CPU time counts them). Three frames each.
BENCHMARK(BM_OursSites)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3))->MeasureProcessCPUTime();
BENCHMARK(BM_PlainGlyphs)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3))->MeasureProcessCPUTime();
BENCHMARK(BM_OursRebuildWithPick)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PlainGlyphsClose)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PlainGlyphsPhong)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3))->MeasureProcessCPUTime();
BENCHMARK(BM_OursPicks)->Arg(qmxbench::Size(5000, 500))->Arg(kSites)->Unit(benchmark::kMicrosecond);
std::string Frames(const char* name)
{
    return std::string(name) + "/" + qmxbench::IterationsName(3) + "/process_time";
}
static const bool kSitesPair = qmxbench::CompareCpuPair(Frames("BM_OursSites"), Frames("BM_PlainGlyphs"));
static const bool kShadedPair = qmxbench::CompareCpuPair(Frames("BM_OursSites"), Frames("BM_PlainGlyphsPhong"));
static const bool kPickPair =
    qmxbench::CompareCpuPair(Frames("BM_OursRebuildWithPick"), Frames("BM_PlainGlyphsClose"));
// A pick at the full size against one at the tenth.
static const bool kPicksPair =
    qmxbench::ComparePair("BM_OursPicks/" + std::to_string(kSites),
                          "BM_OursPicks/" + std::to_string(qmxbench::Size(5000, 500)));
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
