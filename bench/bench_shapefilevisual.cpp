// The shapefile layer's visual on the canvas: a build of a 100,000-polygon
// layer (10 points a ring, 10^6 points) for a view of the whole layer and for
// a view of a tenth of it, and of a 50,000-point layer in unique symbology
// (1,000 values), each drawn once; against a bare VTK pipeline that builds
// the same poly data (the features in view, their points, fill and outline
// cells, the triangle filter for the fills, the textured squares for the
// points) and mapper in one colour, without classes, thinning or labels, and
// draws it in the same window. The zoomed build against the full one shows
// whether a build costs in proportion to what it draws, beyond the floor of
// one render of the window without the layer (printed too); the builds alone,
// without drawing, show the visual's own part. Runs on a display:
// under xvfb-run on a machine without one.
// Goal: at most 1.5 times the bare pipeline, and a rebuild of the zoomed view
// in proportion to the features it draws.
#include "layers/shapefiles/vshapefile.h"
#include "layers/shapefiles/zshapedata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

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
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"
#include "qmxbenchmap.h"

namespace {

const int kPolygons = qmxbench::Size(100000, 1000);
const int kPoints = qmxbench::Size(50000, 500);
constexpr int kRingPoints = 10; // the closing point included
constexpr double kCentreX = -13500000.0, kCentreY = 4600000.0;
// The layer covers 200 km x 140 km; the full view shows all of it.
constexpr double kWidth = 200000.0, kHeight = 140000.0;

XCanvas3D* g_canvas = nullptr;

double Lcg(quint32& state)
{
    state = state * 1664525u + 1013904223u;
    return double(state) / 4294967296.0;
}

// Polygons on a grid over the layer's area, each a ring of 10 points, with
// a NAME field.
ZShapeData& Polygons()
{
    static std::unique_ptr<ZShapeData> data;
    if (data)
        return *data;
    data = std::make_unique<ZShapeData>();
    const int columns = int(std::ceil(std::sqrt(kPolygons * kWidth / kHeight)));
    const int rows = (kPolygons + columns - 1) / columns;
    const double cellW = kWidth / columns, cellH = kHeight / rows;
    const double radius = 0.4 * std::min(cellW, cellH);
    quint32 state = 24681357;
    DbfField field;
    std::strcpy(field.name, "NAME");
    field.type = 'C';
    data->fields.push_back(field);
    data->fieldCount = 1;
    for (int i = 0; i < kPolygons; ++i) {
        const double cx = kCentreX - kWidth / 2 + (i % columns + 0.5) * cellW;
        const double cy = kCentreY - kHeight / 2 + (i / columns + 0.5) * cellH;
        ShpRecord record;
        record.shapeType = 5;
        auto body = std::make_unique<ShpPolyLine>();
        body->parts = {0};
        body->numParts = 1;
        for (int k = 0; k < kRingPoints - 1; ++k) {
            const double a = -2 * 3.14159265358979 * k / (kRingPoints - 1);
            const double r = radius * (0.7 + 0.3 * Lcg(state));
            body->points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        body->points.push_back(body->points.front());
        body->numPoints = kRingPoints;
        body->box = {cx - radius, cy - radius, cx + radius, cy + radius};
        record.body = std::move(body);
        data->shapes.push_back(std::move(record));
        data->attributes << QStringLiteral("Parcel %1").arg(i);
    }
    data->headerShapeType = 5;
    data->shapeCount = kPolygons;
    data->ComputeExtent();
    return *data;
}

// Points spread over the layer's area in unique symbology of 1,000 values.
ZShapeData& Points()
{
    static std::unique_ptr<ZShapeData> data;
    if (data)
        return *data;
    data = std::make_unique<ZShapeData>();
    quint32 state = 97531;
    DbfField field;
    std::strcpy(field.name, "KIND");
    field.type = 'C';
    data->fields.push_back(field);
    data->fieldCount = 1;
    QStringList values;
    for (int v = 0; v < 1000; ++v)
        values << QStringLiteral("Kind %1").arg(v);
    for (int i = 0; i < kPoints; ++i) {
        ShpRecord record;
        record.shapeType = 1;
        auto body = std::make_unique<ShpPoint>();
        body->x = kCentreX + (Lcg(state) - 0.5) * kWidth;
        body->y = kCentreY + (Lcg(state) - 0.5) * kHeight;
        record.body = std::move(body);
        data->shapes.push_back(std::move(record));
        data->attributes << values.at(i % values.size());
    }
    data->headerShapeType = 1;
    data->shapeCount = kPoints;
    data->ComputeExtent();
    data->symbology->mode = ZSymbolData::UniqueValues;
    data->symbology->uniqueField = 1;
    data->symbology->SetUniqueValues(values);
    return *data;
}

// The whole layer, or a tenth of its area about its centre.
void ShowView(bool tenth)
{
    const double share = tenth ? std::sqrt(0.1) : 1.0;
    // The parallel scale is half the view's height: the layer's height, or
    // its width at the window's proportions when that is more.
    const int* size = g_canvas->GetRenderWindow()->GetSize();
    const double height = std::max(kHeight, kWidth * size[1] / std::max(1, size[0]));
    qmxbench::ShowView(g_canvas, kCentreX, kCentreY, 0.5 * height * share * 1.02);
}

void Render()
{
    vtkRenderer* renderer = g_canvas->GetRenderer();
    renderer->ResetCameraClippingRange();
    g_canvas->GetRenderWindow()->Render();
}

int Ours(benchmark::State& state, ZShapeData& data, bool tenth)
{
    ShowView(tenth);
    vtkRenderer* renderer = g_canvas->GetRenderer();
    VShapefile visual(nullptr, &data);
    int drawn = 0;
    // One build outside the timing: the software renderer compiles its
    // shaders for this kind of actor the first time it draws one.
    visual.Refresh(false);
    visual.AddToRenderer(renderer, false);
    Render();
    visual.RemoveFromRenderer(renderer, false);
    for (auto _ : state) {
        visual.Refresh(false);
        visual.AddToRenderer(renderer, false);
        Render();
        state.PauseTiming();
        drawn = visual.PolygonCount() + visual.PointCount();
        visual.RemoveFromRenderer(renderer, false);
        state.ResumeTiming();
        if (drawn == 0) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.counters["features"] = drawn;
    state.SetItemsProcessed(state.iterations() * drawn);
    return drawn;
}

// The build alone, without drawing: what the visual itself spends, which
// follows the features in view (the drawing's rasterisation follows the
// pixels they cover, about the same at both views).
int OursBuildOnly(benchmark::State& state, ZShapeData& data, bool tenth)
{
    ShowView(tenth);
    VShapefile visual(nullptr, &data);
    visual.Refresh(false);
    int drawn = 0;
    for (auto _ : state) {
        visual.Refresh(false);
        drawn = visual.PolygonCount();
        if (drawn == 0) {
            state.SkipWithError("nothing was built");
            break;
        }
    }
    state.counters["features"] = drawn;
    state.SetItemsProcessed(state.iterations() * drawn);
    return drawn;
}

// The plainest pipeline: the features in view into one poly data, one
// colour, one actor.
class Plain
{
public:
    int Build(const ZShapeData& data)
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
        const double z = -20000.0;
        vtkNew<vtkPoints> points;
        points->SetDataTypeToDouble();
        vtkNew<vtkCellArray> polys, lines;
        vtkNew<vtkFloatArray> tcoords;
        tcoords->SetNumberOfComponents(2);
        int drawn = 0;
        const bool squares = data.headerShapeType == 1;
        const double h = std::max(3.0, 4 * g_canvas->WorldUnitsPerPixel(z));
        std::vector<vtkIdType> ids;
        for (const ShpRecord& record : data.shapes) {
            if (squares) {
                const ShpPoint* p = record.Point();
                if (p->x < x0 || p->x > x1 || p->y < y0 || p->y > y1)
                    continue;
                const vtkIdType corners[4] = {points->InsertNextPoint(p->x - h, p->y + h, z),
                                              points->InsertNextPoint(p->x + h, p->y + h, z),
                                              points->InsertNextPoint(p->x + h, p->y - h, z),
                                              points->InsertNextPoint(p->x - h, p->y - h, z)};
                tcoords->InsertNextTuple2(0, 1);
                tcoords->InsertNextTuple2(1, 1);
                tcoords->InsertNextTuple2(1, 0);
                tcoords->InsertNextTuple2(0, 0);
                polys->InsertNextCell(4, corners);
            } else {
                const ShpPolyLine* body = record.PolyLine();
                const ShpBox& b = body->box;
                if (b.xmin > x1 || b.ymin > y1 || x0 > b.xmax || y0 > b.ymax)
                    continue;
                ids.clear();
                for (const ShpXY& p : body->points)
                    ids.push_back(points->InsertNextPoint(p.x, p.y, z));
                polys->InsertNextCell(vtkIdType(ids.size()), ids.data());
                lines->InsertNextCell(vtkIdType(ids.size()), ids.data());
            }
            ++drawn;
        }
        vtkNew<vtkPolyData> polyData;
        polyData->SetPoints(points);
        polyData->SetPolys(polys);
        vtkNew<vtkPolyDataMapper> mapper;
        if (squares) {
            polyData->GetPointData()->SetTCoords(tcoords);
            mapper->SetInputData(polyData);
        } else {
            polyData->SetLines(lines);
            vtkNew<vtkTriangleFilter> triangles;
            triangles->SetInputData(polyData);
            triangles->Update();
            mapper->SetInputData(triangles->GetOutput());
        }
        m_actor = vtkSmartPointer<vtkActor>::New();
        m_actor->SetMapper(mapper);
        m_actor->GetProperty()->SetColor(1, 0, 0);
        if (squares)
            m_actor->SetTexture(m_texture);
        g_canvas->GetRenderer()->AddViewProp(m_actor);
        Render();
        return drawn;
    }
    void Clear()
    {
        if (m_actor)
            g_canvas->GetRenderer()->RemoveViewProp(m_actor);
        m_actor = nullptr;
    }
    // The point symbol's texture, made once as the visual makes its own.
    vtkSmartPointer<vtkTexture> m_texture;

private:
    vtkSmartPointer<vtkActor> m_actor;
};

int PlainBuilds(benchmark::State& state, const ZShapeData& data, bool tenth)
{
    ShowView(tenth);
    Plain plain;
    {
        // The symbol texture as the visual holds it, outside the timing.
        VShapefile textures(nullptr, nullptr);
        plain.m_texture = textures.SymbolTexture(data.pointSymbol);
    }
    int drawn = 0;
    // As for ours: the first draw of this kind of actor outside the timing.
    plain.Build(data);
    plain.Clear();
    for (auto _ : state) {
        drawn = plain.Build(data);
        state.PauseTiming();
        plain.Clear();
        state.ResumeTiming();
        if (drawn == 0) {
            state.SkipWithError("nothing was drawn");
            break;
        }
    }
    state.counters["features"] = drawn;
    state.SetItemsProcessed(state.iterations() * drawn);
    return drawn;
}

void BM_OursPolygonsFull(benchmark::State& state)
{
    Ours(state, Polygons(), false);
}

void BM_PlainPolygonsFull(benchmark::State& state)
{
    PlainBuilds(state, Polygons(), false);
}

void BM_OursPolygonsTenth(benchmark::State& state)
{
    Ours(state, Polygons(), true);
}

void BM_PlainPolygonsTenth(benchmark::State& state)
{
    PlainBuilds(state, Polygons(), true);
}

void BM_OursPolygonsBuildFull(benchmark::State& state)
{
    OursBuildOnly(state, Polygons(), false);
}

void BM_OursPolygonsBuildTenth(benchmark::State& state)
{
    OursBuildOnly(state, Polygons(), true);
}

void BM_OursPointsUnique(benchmark::State& state)
{
    Ours(state, Points(), false);
}

void BM_PlainPoints(benchmark::State& state)
{
    PlainBuilds(state, Points(), false);
}

// The floor of every build above: one render of the window with nothing of
// the layer in it (the map's background, the overlays), the part of a build
// that does not follow the features drawn.
void BM_EmptyRender(benchmark::State& state)
{
    ShowView(true);
    for (auto _ : state)
        Render();
}

// Rendering runs on the software renderer's threads: wall and CPU time are
// both compared (the process's CPU time counts them).
#define QMX_SHAPEFILE_BENCH(name)                                                                                 \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(qmxbench::Iterations(5))
QMX_SHAPEFILE_BENCH(BM_OursPolygonsFull);
QMX_SHAPEFILE_BENCH(BM_PlainPolygonsFull);
QMX_SHAPEFILE_BENCH(BM_OursPolygonsTenth);
QMX_SHAPEFILE_BENCH(BM_PlainPolygonsTenth);
QMX_SHAPEFILE_BENCH(BM_OursPointsUnique);
QMX_SHAPEFILE_BENCH(BM_PlainPoints);
QMX_SHAPEFILE_BENCH(BM_EmptyRender);
QMX_SHAPEFILE_BENCH(BM_OursPolygonsBuildFull);
QMX_SHAPEFILE_BENCH(BM_OursPolygonsBuildTenth);

const std::string kTimed = "/" + qmxbench::IterationsName(5) + "/process_time";
const bool kFullPair = qmxbench::CompareCpuPair("BM_OursPolygonsFull" + kTimed, "BM_PlainPolygonsFull" + kTimed);
const bool kTenthPair = qmxbench::CompareCpuPair("BM_OursPolygonsTenth" + kTimed, "BM_PlainPolygonsTenth" + kTimed);
const bool kPointsPair = qmxbench::CompareCpuPair("BM_OursPointsUnique" + kTimed, "BM_PlainPoints" + kTimed);
// The zoomed build against the full one: about 10 when a build costs in
// proportion to the features it draws.
const bool kZoomPair = qmxbench::CompareCpuPair("BM_OursPolygonsTenth" + kTimed, "BM_OursPolygonsFull" + kTimed);
const bool kPlainZoomPair =
    qmxbench::CompareCpuPair("BM_PlainPolygonsTenth" + kTimed, "BM_PlainPolygonsFull" + kTimed);
const bool kBuildZoomPair =
    qmxbench::CompareCpuPair("BM_OursPolygonsBuildTenth" + kTimed, "BM_OursPolygonsBuildFull" + kTimed);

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
