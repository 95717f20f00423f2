// The aerial-photo visual's two hot paths, in one run:
//
// (a) One view of a large photograph (9 levels, about 1.4 million tiles):
//     the needed-tile list of the level the view draws and the pruning of
//     the tiles held (those of the view and of the view before, half a view
//     away, at that level and the next coarser one), at levels 0 to 8 (the
//     view sized so that each level is the one chosen), against a direct
//     walk over every tile of the level and of the pyramid (16 * 4^L tiles
//     at level L), each tile's extent computed once and tested. Goal: ours
//     at least 100 times faster at level 8, and level 8 within twice level 2
//     ("speed ratio .../8 vs .../2" at least 0.5).
// (b) 400 tile visuals (VMapTile) of a photograph in UTM, each subdivided
//     three times and converted point by point to map coordinates, against
//     a bare VTK pipeline doing the same work (two triangles with texture
//     coordinates, vtkLinearSubdivisionFilter, the same conversion over the
//     points, mapper, texture, actor). Goal: at most 1.3 times the bare
//     pipeline ("speed ratio" at least 0.77).
//
// The smoke run stops at level 4 and builds 40 tiles.
#include "data/xutility.h"
#include "layers/basemaps/vmaptile.h"
#include "layers/basemaps/vtiledmap.h"
#include "layers/basemaps/zmaptile.h"
#include "service/aerialphotodata.h"

#include <QImage>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkLinearSubdivisionFilter.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkTexture.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "qmxbench.h"

namespace {
const int kTopLevel = qmxbench::Size(8, 4);
const int kTiles = qmxbench::Size(400, 40);
constexpr int kUtm = 1;

AerialPhotoData LargePhoto()
{
    AerialPhotoData p;
    p.Name = QStringLiteral("Large photo");
    p.BaseName = QStringLiteral("large");
    p.XLL = 560000.0;
    p.YLL = 4150000.0;
    p.XUR = p.XLL + 80000.0;
    p.YUR = p.YLL + 60000.0;
    p.NumberOfResolutionLevels = 9;
    p.CoordinateSystemId = kUtm;
    p.GetNumberofResolutionLevels();
    return p;
}

// A view of about 12 tiles of the level at the photograph's middle, and the
// view before it, half a view to the west.
struct View
{
    double x0, y0, x1, y1;
};

View ViewAt(const AerialPhotoData& photo, int level, double shift)
{
    const VTiledMap::LevelGrid g = VTiledMap::GridOf(photo, level);
    const double cx = (photo.XLL + photo.XUR) / 2 + shift * 4 * g.tw, cy = (photo.YLL + photo.YUR) / 2;
    return {cx - 2 * g.tw, cy - 1.5 * g.th, cx + 2 * g.tw, cy + 1.5 * g.th};
}

// What the photograph holds after the pan: the view before, at the level and
// the next coarser one.
std::vector<int> HeldBefore(const AerialPhotoData& photo, int level)
{
    std::vector<int> held;
    for (int l = std::max(0, level - 1); l <= level; ++l) {
        const View before = ViewAt(photo, level, -0.5);
        QVector<int> met;
        VTiledMap::TilesMeeting(VTiledMap::GridOf(photo, l), before.x0, before.y0, before.x1, before.y1, &met);
        held.insert(held.end(), met.begin(), met.end());
    }
    return held;
}

void BM_ViewTiles_Ours(benchmark::State& state)
{
    const int level = int(state.range(0));
    const AerialPhotoData photo = LargePhoto();
    const View view = ViewAt(photo, level, 0);
    const std::vector<int> heldList = HeldBefore(photo, level);
    const QVector<int> held(heldList.begin(), heldList.end());
    size_t needed = 0, pruned = 0;
    for (auto _ : state) {
        QVector<int> met;
        VTiledMap::TilesMeeting(VTiledMap::GridOf(photo, level), view.x0, view.y0, view.x1, view.y1, &met);
        const QVector<int> order = VTiledMap::MiddleOut(met);
        double x0 = view.x0, y0 = view.y0, x1 = view.x1, y1 = view.y1;
        VTiledMap::WidenForPruning(x0, y0, x1, y1);
        const QVector<int> outside = VTiledMap::TilesOutside(photo, 1, held, x0, y0, x1, y1);
        needed = size_t(order.size());
        pruned = size_t(outside.size());
        benchmark::DoNotOptimize(order.data());
        benchmark::DoNotOptimize(outside.data());
    }
    if (needed == 0 || (level > 0 && pruned == 0))
        state.SkipWithError("no needed tile or nothing to prune");
    state.counters["needed"] = double(needed);
    state.counters["pruned"] = double(pruned);
    state.counters["level tiles"] = double(photo.firstTileOfLevel.at(level + 1) - photo.firstTileOfLevel.at(level));
}

void BM_ViewTiles_DirectWalk(benchmark::State& state)
{
    const int level = int(state.range(0));
    const AerialPhotoData photo = LargePhoto();
    const View view = ViewAt(photo, level, 0);
    const std::vector<int> heldList = HeldBefore(photo, level);
    const std::unordered_set<int> held(heldList.begin(), heldList.end());
    const int levels = photo.firstTileOfLevel.size() - 1;
    std::vector<VTiledMap::LevelGrid> grids;
    for (int l = 0; l < levels; ++l)
        grids.push_back(VTiledMap::GridOf(photo, l));
    const auto meets = [](const VTiledMap::LevelGrid& g, int t, double x0, double y0, double x1, double y1) {
        const int i = t - g.first;
        const double a = g.xll + (i % g.columns) * g.tw, b = a + g.tw;
        const double top = g.yur - std::floor(double(i) / g.columns) * g.th, bottom = top - g.th;
        return !(x1 < a || y1 < bottom || x0 > b || y0 > top);
    };
    size_t needed = 0, pruned = 0;
    for (auto _ : state) {
        // Every tile of the level, then every tile of the pyramid.
        std::vector<int> met;
        const VTiledMap::LevelGrid& g = grids[size_t(level)];
        for (int t = g.first; t < g.first + g.columns * g.rows; ++t)
            if (meets(g, t, view.x0, view.y0, view.x1, view.y1))
                met.push_back(t);
        std::vector<int> order, left = met;
        while (!left.empty()) {
            order.push_back(left[left.size() / 2]);
            left.erase(left.begin() + long(left.size() / 2));
        }
        double x0 = view.x0, y0 = view.y0, x1 = view.x1, y1 = view.y1;
        VTiledMap::WidenForPruning(x0, y0, x1, y1);
        std::vector<int> outside;
        for (int l = 1; l < levels; ++l) {
            const VTiledMap::LevelGrid& lg = grids[size_t(l)];
            for (int t = lg.first; t < lg.first + lg.columns * lg.rows; ++t)
                if (!meets(lg, t, x0, y0, x1, y1) && held.count(t))
                    outside.push_back(t);
        }
        needed = order.size();
        pruned = outside.size();
        benchmark::DoNotOptimize(order.data());
        benchmark::DoNotOptimize(outside.data());
    }
    if (needed == 0 || (level > 0 && pruned == 0))
        state.SkipWithError("no needed tile or nothing to prune");
    state.counters["needed"] = double(needed);
    state.counters["pruned"] = double(pruned);
}

// The photograph's UTM zone 10 on WGS 84, as the project's list gives it.
void InstallUtm()
{
    XUtility::SetCoordinateSystemLookup(
        [](int id, XUtility::CoordinateSystemRecord* record) {
            if (id != kUtm)
                return false;
            record->CoordinateSystemId = kUtm;
            record->ProjectionID = 1;
            record->DatumID = 1;
            record->ZoneNumber = 10;
            record->Hemisphere = QStringLiteral("N");
            return true;
        },
        [](int) { return QStringLiteral("WGE"); });
}

struct Tiles
{
    AerialPhotoData photo = LargePhoto();
    std::vector<std::unique_ptr<ZMapTile>> tiles;
    Tiles()
    {
        InstallUtm();
        QImage image(256, 256, QImage::Format_ARGB32);
        image.fill(qRgb(90, 140, 70));
        const int level = 4, first = photo.firstTileOfLevel.at(level);
        for (int i = 0; i < kTiles; ++i) {
            auto tile = std::make_unique<ZMapTile>(&photo, first + i, level);
            tile->image = image;
            tile->ImageData(); // decoded and copied before the timing
            tiles.push_back(std::move(tile));
        }
    }
};

Tiles& SharedTiles()
{
    static Tiles tiles;
    return tiles;
}

void BM_TileBuild_Ours(benchmark::State& state)
{
    Tiles& t = SharedTiles();
    size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (const auto& tile : t.tiles) {
            VMapTile visual(tile.get(), &t.photo);
            if (visual.Create(false, 0))
                points += size_t(visual.Surface()->GetNumberOfPoints());
        }
    }
    if (points != size_t(kTiles) * 81)
        state.SkipWithError("tiles were not built");
    state.counters["tiles"] = double(kTiles);
}

void BM_TileBuild_BareVtk(benchmark::State& state)
{
    Tiles& t = SharedTiles();
    size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (const auto& tile : t.tiles) {
            const ZMapTile& z = *tile;
            const float depth = float(20 * z.level - 20 * t.photo.Layer);
            vtkNew<vtkPoints> corners;
            corners->InsertNextPoint(z.x0, z.y0, depth);
            corners->InsertNextPoint(z.x1, z.y0, depth);
            corners->InsertNextPoint(z.x1, z.y1, depth);
            corners->InsertNextPoint(z.x0, z.y1, depth);
            vtkNew<vtkCellArray> triangles;
            const vtkIdType a[3] = {0, 1, 2}, b[3] = {0, 2, 3};
            triangles->InsertNextCell(3, a);
            triangles->InsertNextCell(3, b);
            vtkNew<vtkFloatArray> uv;
            uv->SetNumberOfComponents(2);
            const float c[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& p : c)
                uv->InsertNextTuple(p);
            vtkNew<vtkPolyData> quad;
            quad->SetPoints(corners);
            quad->SetPolys(triangles);
            quad->GetPointData()->SetTCoords(uv);
            vtkNew<vtkLinearSubdivisionFilter> subdivide;
            subdivide->SetInputData(quad);
            subdivide->SetNumberOfSubdivisions(3);
            subdivide->Update();
            vtkPolyData* out = subdivide->GetOutput();
            vtkPoints* warped = out->GetPoints();
            for (vtkIdType i = 0; i < warped->GetNumberOfPoints(); ++i) {
                double p[3];
                warped->GetPoint(i, p);
                if (XUtility::ProjectToMapCoordinates(kUtm, &p[0], &p[1], false) == 0)
                    warped->SetPoint(i, p);
            }
            vtkNew<vtkTexture> texture;
            texture->SetInputData(tile->ImageData());
            vtkNew<vtkPolyDataMapper> mapper;
            mapper->SetInputData(out);
            vtkNew<vtkActor> actor;
            actor->SetMapper(mapper);
            actor->SetTexture(texture);
            actor->SetPickable(false);
            points += size_t(warped->GetNumberOfPoints());
        }
    }
    if (points != size_t(kTiles) * 81)
        state.SkipWithError("tiles were not built");
    state.counters["tiles"] = double(kTiles);
}

void Levels(benchmark::internal::Benchmark* b)
{
    for (int level = 0; level <= kTopLevel; ++level)
        b->Arg(level);
}
} // namespace

BENCHMARK(BM_ViewTiles_Ours)->Apply(Levels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewTiles_DirectWalk)->Apply(Levels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileBuild_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileBuild_BareVtk)->Unit(benchmark::kMillisecond);

QMX_BENCH_COMPARE(BM_TileBuild_Ours, BM_TileBuild_BareVtk);
static const bool kLevelPairs = [] {
    for (int level = 0; level <= kTopLevel; ++level)
        qmxbench::ComparePair("BM_ViewTiles_Ours/" + std::to_string(level),
                              "BM_ViewTiles_DirectWalk/" + std::to_string(level));
    // Within twice level 2's time at level 8 (the top level of the run).
    qmxbench::ComparePair("BM_ViewTiles_Ours/" + std::to_string(kTopLevel), "BM_ViewTiles_Ours/2");
    return true;
}();

QMX_BENCH_MAIN()
