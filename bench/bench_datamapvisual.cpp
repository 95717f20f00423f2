// The data map's visual: the build of a 50,000-site map in 6 classes with a
// label at every site (label mode "Always", the site ids), against a bare
// VTK pipeline that builds the same textured squares (the same sizes by
// value, the same class scalars and lookup table, the same texture) into one
// actor, without flags and labels. The labels are 250,000 glyph quads, five
// times the squares' corners, so the same pipeline building the same labels
// too (each id laid out in the same bitmap font, its quads inserted corner
// by corner into a second actor) is timed beside it: that pair does the same
// work. Each is timed for the build alone and for the build with one draw of
// the window. A map without labels shows what the labels add, and a map of
// a fifth of the sites whether a build follows the number of sites. The wait
// cursor the build shows is set before the timing: showing it processes
// pending events, a repaint of the window, which is not the build's work.
// Runs on a display: under xvfb-run on a machine without one.
// Goal: at most 1.5 times the bare pipeline, linear in sites.
#include "layers/shapefiles/vdm.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/zdm.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"

#include <QApplication>
#include <QCursor>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>

#include <cmath>
#include <memory>
#include <string>

#include "qmxbench.h"
#include "qmxbenchmap.h"

namespace {

const int kSites = qmxbench::Size(50000, 2000);
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
// The sites cover 80 km x 50 km: about 100 map units a pixel in the window.
constexpr double kWidth = 80000.0, kHeight = 50000.0;

XCanvas3D* g_canvas = nullptr;

class FontState : public XDataMapsState
{
public:
    FontState() : font(QStringLiteral("calibri"), 20) { m_previous = XDataMapsState::Install(this); }
    ~FontState() override { XDataMapsState::Install(m_previous); }
    const XBitmapFont* LabelFont() const override { return &font; }
    QImage LabelFontImage() const override { return m_fontImage; }
    XBitmapFont font;

private:
    QImage m_fontImage{QStringLiteral(":/fonts/calibri20_0.png")};
    XDataMapsState* m_previous = nullptr;
};

double Lcg(quint32& state)
{
    state = state * 1664525u + 1013904223u;
    return double(state) / 4294967296.0;
}

// Sites spread over the area with values 0 .. 600 in 6 classes of 100.
std::unique_ptr<ZDM> Map(int sites, bool labels)
{
    auto map = std::make_unique<ZDM>();
    quint32 state = 13579;
    for (int i = 0; i < sites; ++i) {
        DataMappingRecord r;
        r.siteID = 1000 + i;
        r.mapX = kCentreX + (Lcg(state) - 0.5) * kWidth;
        r.mapY = kCentreY + (Lcg(state) - 0.5) * kHeight;
        r.average = 600 * Lcg(state);
        r.minimum = r.average;
        r.maximum = r.average;
        map->records << r;
    }
    ClassificationParameters& c = map->entireSpanClasses;
    c.MinValue = 0;
    c.MaxValue = 600;
    c.NumberOfClasses = 6;
    c.UseLogScale = false;
    c.ClassifyEqualInterval();
    map->labelContent = labels ? 1 : 0;
    map->labelMode = 2;
    return map;
}

void ShowView()
{
    const int* size = g_canvas->GetRenderWindow()->GetSize();
    const double height = std::max(kHeight, kWidth * size[1] / std::max(1, size[0]));
    qmxbench::ShowView(g_canvas, kCentreX, kCentreY, 0.5 * height * 1.02);
}

void Render()
{
    g_canvas->GetRenderer()->ResetCameraClippingRange();
    g_canvas->GetRenderWindow()->Render();
}

void Ours(benchmark::State& state, int sites, bool labels, bool draw)
{
    FontState fonts;
    // The build runs under the wait cursor; set once here, so that the
    // events the cursor's first showing processes (a repaint of the whole
    // window) are not counted as the build's.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    struct Restore
    {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    ShowView();
    std::unique_ptr<ZDM> map = Map(sites, labels);
    VDM visual(nullptr, map.get());
    vtkRenderer* renderer = g_canvas->GetRenderer();
    // One build and draw outside the timing: the software renderer compiles
    // its shaders for this kind of actor the first time it draws one.
    visual.Refresh(false);
    visual.AddToRenderer(renderer, false);
    Render();
    visual.RemoveFromRenderer(renderer, false);
    int drawn = 0;
    for (auto _ : state) {
        visual.Refresh(false);
        if (draw) {
            visual.AddToRenderer(renderer, false);
            Render();
        }
        state.PauseTiming();
        drawn = visual.DrawnRecords().size();
        if (draw)
            visual.RemoveFromRenderer(renderer, false);
        state.ResumeTiming();
        if (drawn == 0 || (labels && visual.GetCollection(3)->GetNumberOfItems() == 0)) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.counters["sites"] = drawn;
    state.SetItemsProcessed(state.iterations() * drawn);
}

// The plainest pipeline: the squares of the sites in view, sized by value
// and with their class as scalar, into one textured actor through the same
// lookup table; with labels, each site's id laid out in the same bitmap font
// (its glyph quads inserted corner by corner) into a second actor with the
// font's picture as texture.
class Plain
{
public:
    explicit Plain(ZDM& map, const XBitmapFont* font = nullptr, const QImage& fontImage = QImage())
        : m_map(map), m_font(font)
    {
        VDM textures(nullptr, nullptr);
        m_texture = textures.SymbolTexture(map.entireSpanClasses.SymbolType);
        m_table = VDM(nullptr, &map).BuildLookupTable();
        if (m_font) {
            vtkNew<vtkImageData> image;
            XUtility::ImageToVtkImageData(fontImage, image, false);
            m_fontTexture = vtkSmartPointer<vtkTexture>::New();
            m_fontTexture->SetInputData(image);
        }
    }
    int Build()
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
        const double z = -20000.0;
        const double u = g_canvas->WorldUnitsPerPixel(z);
        const ClassificationParameters& c = m_map.entireSpanClasses;
        const double a = std::max(2.0, std::pow(c.SymbolSizes[c.MinSymbolSize] * u, 2));
        const double b = std::max(2.0, std::pow(c.SymbolSizes[c.MaxSymbolSize] * u, 2));
        double lo = 0, hi = 0;
        c.GetClassRange(lo, hi);
        const double s = (b - a) / (hi - lo);
        // The labels' offset from the square and their scale.
        double m = u;
        if (std::pow(c.SymbolSizes[c.MinSymbolSize] * u, 2) < 2)
            m = 2 / c.SymbolSizes[c.MinSymbolSize];
        if (std::pow(c.SymbolSizes[c.MaxSymbolSize] * u, 2) < 2)
            m = 2 / c.SymbolSizes[c.MaxSymbolSize];
        vtkNew<vtkPoints> glyphPoints;
        glyphPoints->SetDataTypeToDouble();
        vtkNew<vtkCellArray> glyphPolys;
        vtkNew<vtkFloatArray> glyphTcoords;
        glyphTcoords->SetNumberOfComponents(2);
        vtkNew<vtkPoints> points;
        points->SetDataTypeToDouble();
        vtkNew<vtkCellArray> polys;
        vtkNew<vtkFloatArray> tcoords;
        tcoords->SetNumberOfComponents(2);
        vtkNew<vtkFloatArray> scalars;
        int drawn = 0;
        for (int i = 0; i < m_map.records.size(); ++i) {
            const DataMappingRecord& r = m_map.records.at(i);
            if (r.mapX < x0 || r.mapX > x1 || r.mapY < y0 || r.mapY > y1)
                continue;
            const int k = m_map.ClassIndexOf(r.average);
            if (k < 0)
                continue;
            const double h = std::sqrt((r.average - lo) * s + a);
            const vtkIdType corners[4] = {points->InsertNextPoint(r.mapX - h, r.mapY + h, z),
                                          points->InsertNextPoint(r.mapX + h, r.mapY + h, z),
                                          points->InsertNextPoint(r.mapX + h, r.mapY - h, z),
                                          points->InsertNextPoint(r.mapX - h, r.mapY - h, z)};
            tcoords->InsertNextTuple2(0, 1);
            tcoords->InsertNextTuple2(1, 1);
            tcoords->InsertNextTuple2(1, 0);
            tcoords->InsertNextTuple2(0, 0);
            for (int j = 0; j < 4; ++j)
                scalars->InsertNextValue(float(k));
            polys->InsertNextCell(4, corners);
            ++drawn;
            if (!m_font)
                continue;
            const double lx = r.mapX + h + m;
            vtkIdType glyph[4];
            int corner = 0;
            for (const XBitmapFont::Vertex& v : m_font->Layout(QString::number(r.siteID))) {
                glyph[corner] = glyphPoints->InsertNextPoint(lx + v.x * m, r.mapY - v.y * m, z);
                glyphTcoords->InsertNextTuple2(v.u, v.v);
                if (++corner == 4) {
                    glyphPolys->InsertNextCell(4, glyph);
                    corner = 0;
                }
            }
        }
        vtkNew<vtkPolyData> polyData;
        polyData->SetPoints(points);
        polyData->SetPolys(polys);
        polyData->GetPointData()->SetTCoords(tcoords);
        polyData->GetPointData()->SetScalars(scalars);
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputData(polyData);
        mapper->SetLookupTable(m_table);
        mapper->UseLookupTableScalarRangeOn();
        m_actor = vtkSmartPointer<vtkActor>::New();
        m_actor->SetMapper(mapper);
        m_actor->SetTexture(m_texture);
        if (m_font) {
            vtkNew<vtkPolyData> glyphs;
            glyphs->SetPoints(glyphPoints);
            glyphs->SetPolys(glyphPolys);
            glyphs->GetPointData()->SetTCoords(glyphTcoords);
            vtkNew<vtkPolyDataMapper> glyphMapper;
            glyphMapper->SetInputData(glyphs);
            glyphMapper->ScalarVisibilityOff();
            m_labels = vtkSmartPointer<vtkActor>::New();
            m_labels->SetMapper(glyphMapper);
            m_labels->SetTexture(m_fontTexture);
            m_labels->GetProperty()->SetColor(1, 1, 1);
            m_labels->GetProperty()->SetOpacity(m_map.opacity / 100.0);
            m_labels->GetProperty()->LightingOff();
            if (glyphPolys->GetNumberOfCells() == 0)
                return 0;
        }
        return drawn;
    }
    vtkActor* Actor() const { return m_actor; }
    // Null without labels.
    vtkActor* Labels() const { return m_labels; }

private:
    ZDM& m_map;
    const XBitmapFont* m_font;
    vtkSmartPointer<vtkTexture> m_fontTexture;
    vtkSmartPointer<vtkActor> m_labels;
    vtkSmartPointer<vtkTexture> m_texture;
    vtkSmartPointer<vtkLookupTable> m_table;
    vtkSmartPointer<vtkActor> m_actor;
};

void PlainBuilds(benchmark::State& state, int sites, bool labels, bool draw)
{
    FontState fonts;
    ShowView();
    std::unique_ptr<ZDM> map = Map(sites, labels);
    Plain plain(*map, labels ? &fonts.font : nullptr, fonts.LabelFontImage());
    vtkRenderer* renderer = g_canvas->GetRenderer();
    const auto add = [&] {
        renderer->AddViewProp(plain.Actor());
        if (plain.Labels())
            renderer->AddViewProp(plain.Labels());
    };
    const auto remove = [&] {
        renderer->RemoveViewProp(plain.Actor());
        if (plain.Labels())
            renderer->RemoveViewProp(plain.Labels());
    };
    plain.Build();
    add();
    Render();
    remove();
    int drawn = 0;
    for (auto _ : state) {
        drawn = plain.Build();
        if (draw) {
            add();
            Render();
        }
        state.PauseTiming();
        if (draw)
            remove();
        state.ResumeTiming();
        if (drawn == 0) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.counters["sites"] = drawn;
    state.SetItemsProcessed(state.iterations() * drawn);
}

void BM_OursBuild(benchmark::State& state)
{
    Ours(state, kSites, true, false);
}
void BM_PlainBuild(benchmark::State& state)
{
    PlainBuilds(state, kSites, false, false);
}
void BM_PlainBuildWithLabels(benchmark::State& state)
{
    PlainBuilds(state, kSites, true, false);
}
void BM_OursBuildWithoutLabels(benchmark::State& state)
{
    Ours(state, kSites, false, false);
}
void BM_OursBuildFifth(benchmark::State& state)
{
    Ours(state, kSites / 5, true, false);
}
void BM_OursBuildAndDraw(benchmark::State& state)
{
    Ours(state, kSites, true, true);
}
void BM_PlainBuildAndDraw(benchmark::State& state)
{
    PlainBuilds(state, kSites, false, true);
}
void BM_PlainBuildAndDrawWithLabels(benchmark::State& state)
{
    PlainBuilds(state, kSites, true, true);
}

BENCHMARK(BM_OursBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBuildWithLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBuildWithoutLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBuildFifth)->Unit(benchmark::kMillisecond);
// Drawing runs on the software renderer's threads: wall and CPU time.
BENCHMARK(BM_OursBuildAndDraw)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(qmxbench::Iterations(5));
BENCHMARK(BM_PlainBuildAndDraw)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(qmxbench::Iterations(5));
BENCHMARK(BM_PlainBuildAndDrawWithLabels)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(qmxbench::Iterations(5));

QMX_BENCH_COMPARE(BM_OursBuild, BM_PlainBuild);
// The same labels built plainly beside the same squares: the same work.
const bool kLabelsPair = qmxbench::ComparePair("BM_OursBuild", "BM_PlainBuildWithLabels");
QMX_BENCH_COMPARE(BM_OursBuildWithoutLabels, BM_PlainBuild);
// A fifth of the sites against all of them: about 5 when a build follows
// the number of sites.
QMX_BENCH_COMPARE(BM_OursBuildFifth, BM_OursBuild);
const std::string kFive = "/" + qmxbench::IterationsName(5) + "/process_time";
const bool kDrawPair = qmxbench::CompareCpuPair("BM_OursBuildAndDraw" + kFive, "BM_PlainBuildAndDraw" + kFive);
const bool kDrawLabelsPair =
    qmxbench::CompareCpuPair("BM_OursBuildAndDraw" + kFive, "BM_PlainBuildAndDrawWithLabels" + kFive);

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
