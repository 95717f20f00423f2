// Web-tile base map on the canvas: a tile pass of the base-map visual that
// shows about 200 tiles whose images are at hand (quads, textures, actors,
// one render), followed by a pan of half the view whose pass draws the new
// tiles and prunes those left behind, with one render; against a bare VTK
// pipeline doing the same two steps with the same images: the view's
// textured quads (vtkPlaneSource, vtkTexture, one actor each) and one
// render, then the pan's new quads, the actors that left the view removed,
// and one render. The first pass is also timed alone against the first
// step alone.
//
// The map's memory cache holds fewer decoded tiles than one such view needs,
// so the pass fetches the rest from the tile store; that decode is paused
// out of the timing, which then counts what a pass over tiles already in
// the memory cache costs. Beside the times the program reports how many
// textures the pan uploaded: for tiles that were already in the table the
// goal is none (their GL textures keep their load time). Runs on a display:
// under xvfb-run on a machine without one.
#include "layers/basemaps/osmtile.h"
#include "layers/basemaps/vosm.h"
#include "layers/basemaps/vosmtile.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/zosm.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "service/osmdata.h"
#include "store/objectstore.h"
#include "tilestandin.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QTemporaryDir>
#include <QTest>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkOpenGLTexture.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "qmxbench.h"
#include "qmxbenchmap.h"

namespace {
const int kTiles = qmxbench::Size(200, 20);
constexpr int kZoom = 14;
constexpr double kLongitude = -121.9, kLatitude = 38.5;
const QString kUid = QStringLiteral("7A0C4E21-0000-4000-8000-00000000B0A7");

XCanvas3D *g_canvas = nullptr;

// The time a GL texture was last loaded: read through a member pointer,
// the one way to a protected member without casting the object.
struct LoadTimeOf : vtkOpenGLTexture {
  static vtkMTimeType Get(vtkTexture *texture) {
    auto *gl = vtkOpenGLTexture::SafeDownCast(texture);
    return gl ? (gl->*(&LoadTimeOf::LoadTime)).GetMTime() : 0;
  }
};

class BenchState : public XBaseMapsState {
public:
  BenchState() { m_previous = XBaseMapsState::Install(this); }
  ~BenchState() override { XBaseMapsState::Install(m_previous); }
  bool IsOnline() const override { return true; }
  ObjectStore *CacheStore() const override { return store; }
  ObjectStore *store = nullptr;

private:
  XBaseMapsState *m_previous = nullptr;
};

// The map whose tiles come from the store, with the decode of a tile not
// in the memory cache kept out of the running benchmark's time.
class BenchMap : public ZOSM {
public:
  explicit BenchMap(const OSMData *record) : ZOSM(record) {}
  bool IsTileMissing(const QString &key) override {
    if (!CachedImage(key).isNull())
      return false;
    if (timing)
      timing->PauseTiming();
    const bool missing = ZOSM::IsTileMissing(key);
    if (timing)
      timing->ResumeTiming();
    return missing;
  }
  benchmark::State *timing = nullptr;
};

struct TileRange {
  int xW = 0, xE = -1, yN = 0, yS = -1;
  int Count() const { return qMax(0, xE - xW + 1) * qMax(0, yS - yN + 1); }
};

// Everything both sides share: the view, the store holding the tiles of
// the view and of the panned view, the same tiles' decoded images.
struct Scene {
  QTemporaryDir dir;
  std::unique_ptr<ObjectStore> store;
  BenchState state;
  std::unique_ptr<BenchMap> map;
  double x = 0, y = 0, scale = 0, panX = 0;
  TileRange view, panned;
  QHash<QString, QImage> images;  // the tiles of both views, by quadkey
  QHash<QString, QRectF> extents; // and their extents in map units
};

TileRange RangeOf(VOSM &visual, ZOSM &map) {
  TileRange r;
  double west = 0, south = 0, east = 0, north = 0;
  if (!visual.ViewDegrees(&west, &south, &east, &north))
    return r;
  r.xW = map.LongitudeToTileX(west, kZoom);
  r.xE = map.LongitudeToTileX(east, kZoom);
  r.yN = map.LatitudeToTileY(north, kZoom);
  r.yS = map.LatitudeToTileY(south, kZoom);
  return r;
}

void MoveCamera(double x, double y) {
  vtkCamera *camera = g_canvas->GetRenderer()->GetActiveCamera();
  double f[3], p[3];
  camera->GetFocalPoint(f);
  camera->GetPosition(p);
  camera->SetPosition(x, y, p[2]);
  camera->SetFocalPoint(x, y, f[2]);
}

Scene &TheScene() {
  static Scene *scene = [] {
    auto *s = new Scene;
    s->store = std::make_unique<ObjectStore>(
        s->dir.filePath(QStringLiteral("QMXCache")));
    s->store->SetCloseAfterEachCall(false);
    s->store->CreateTable(QStringLiteral("Maps"));
    s->state.store = s->store.get();
    OSMData record;
    record.uid = kUid;
    record.Layer = 1500;
    s->map = std::make_unique<BenchMap>(&record);
    s->map->minZoomLevel = kZoom;
    s->map->maxZoomLevel = kZoom;
    s->map->currentZoomLevel = kZoom;
    s->map->switchedOn = true;
    s->map->addedToMap = true;
    const int column = s->map->LongitudeToTileX(kLongitude, kZoom);
    const int row = s->map->LatitudeToTileY(kLatitude, kZoom);
    OSMTile centre(s->map.get(), column, row, kZoom,
                   ZOSM::TileToQuadKey(column, row, kZoom));
    const double tile = centre.xMax - centre.xMin;
    s->x = (centre.xMin + centre.xMax) / 2;
    s->y = (centre.yMin + centre.yMax) / 2;
    // The smallest view on the tile grid that covers the tile count.
    VOSM probe(s->map.get());
    for (s->scale = tile; s->scale < 100 * tile; s->scale += tile / 20) {
      g_canvas->SetView(s->x, s->y, s->scale);
      s->view = RangeOf(probe, *s->map);
      if (s->view.Count() >= kTiles)
        break;
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    XMapState::Get()->GetViewBounds(x0, y0, x1, y1, false);
    s->panX = s->x + (x1 - x0) / 2;
    MoveCamera(s->panX, s->y);
    s->panned = RangeOf(probe, *s->map);
    MoveCamera(s->x, s->y);
    const TileRange all{s->view.xW, s->panned.xE,
                        qMin(s->view.yN, s->panned.yN),
                        qMax(s->view.yS, s->panned.yS)};
    for (int ty = all.yN; ty <= all.yS; ++ty)
      for (int tx = all.xW; tx <= all.xE; ++tx) {
        const QString key = ZOSM::TileToQuadKey(tx, ty, kZoom);
        const QByteArray png = TileStandIn::TilePng(tx, ty, kZoom);
        s->map->StoreTile(key, png);
        s->images.insert(key, QImage::fromData(png));
        const OSMTile extent(s->map.get(), tx, ty, kZoom, key);
        s->extents.insert(key, QRectF(QPointF(extent.xMin, extent.yMin),
                                      QPointF(extent.xMax, extent.yMax)));
      }
    return s;
  }();
  return *scene;
}

// Most of the view shows the tiles' land or water.
bool ShowsTiles() {
  const QImage image = g_canvas->GrabImage();
  int sampled = 0, tiles = 0;
  const auto near = [](QRgb c, const QColor &e) {
    return qAbs(qRed(c) - e.red()) < 14 && qAbs(qGreen(c) - e.green()) < 14 &&
           qAbs(qBlue(c) - e.blue()) < 14;
  };
  for (int y = 2; y < image.height(); y += 11)
    for (int x = 2; x < image.width(); x += 11) {
      const QRgb c = image.pixel(x, y);
      ++sampled;
      tiles += near(c, TileStandIn::LandColor()) ||
                       near(c, TileStandIn::WaterColor())
                   ? 1
                   : 0;
    }
  return sampled > 0 && tiles * 2 > sampled;
}

void OursTilePass(benchmark::State &state, bool pan) {
  Scene &scene = TheScene();
  BenchMap &map = *scene.map;
  long keptUploads = 0, newUploads = 0, kept = 0, pruned = 0;
  int shown = 0;
  // One pass before the timing: shaders built, as on a map in use.
  {
    g_canvas->SetView(scene.x, scene.y, scene.scale);
    VOSM warm(&map);
    warm.ShowTilesInView();
  }
  for (auto _ : state) {
    state.PauseTiming();
    MoveCamera(scene.x, scene.y);
    auto visual = std::make_unique<VOSM>(&map);
    map.timing = &state;
    state.ResumeTiming();

    visual->ShowTilesInView();

    state.PauseTiming();
    map.timing = nullptr;
    shown = visual->GetCollection(0)->GetNumberOfItems();
    const bool drawn = visual->TileCount() == scene.view.Count() &&
                       shown == visual->TileCount() && ShowsTiles();
    // The textures as the first pass left them, loaded by its render.
    QHash<QString, std::pair<vtkTexture *, vtkMTimeType>> before;
    for (const QString &key : visual->TileKeys()) {
      vtkTexture *texture = visual->TileOf(key)->Actor()->GetTexture();
      before.insert(key, {texture, LoadTimeOf::Get(texture)});
    }
    if (!pan) {
      visual.reset();
      if (!drawn) {
        state.SkipWithError("the tile pass drew no tiles");
        break;
      }
      state.ResumeTiming();
      continue;
    }
    map.timing = &state;
    state.ResumeTiming();

    MoveCamera(scene.panX, scene.y);
    visual->ShowTilesInView();

    state.PauseTiming();
    map.timing = nullptr;
    keptUploads = newUploads = kept = 0;
    for (const QString &key : visual->TileKeys()) {
      VOSMTile *tile = visual->TileOf(key);
      if (!visual->IsShown(tile))
        continue;
      vtkTexture *texture = tile->Actor()->GetTexture();
      const auto was = before.constFind(key);
      if (was == before.constEnd()) {
        newUploads += LoadTimeOf::Get(texture) > 0 ? 1 : 0;
        continue;
      }
      ++kept;
      if (was->first != texture || LoadTimeOf::Get(texture) != was->second)
        ++keptUploads;
    }
    pruned = before.size() - kept;
    const bool panned =
        visual->GetCollection(0)->GetNumberOfItems() >= scene.panned.Count() &&
        kept > 0 && pruned > 0 && ShowsTiles();
    visual.reset();
    if (!drawn || !panned) {
      state.SkipWithError(drawn ? "the pan drew or pruned no tiles"
                                : "the tile pass drew no tiles");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["tiles"] = shown;
  state.SetItemsProcessed(state.iterations() * shown);
  if (!pan)
    return;
  state.counters["pan_kept"] = double(kept);
  state.counters["pan_pruned"] = double(pruned);
  state.counters["pan_new_uploads"] = double(newUploads);
  state.counters["pan_kept_uploads"] = double(keptUploads);
  std::printf("pan over %ld tiles already in the table: %ld texture uploads "
              "(%ld new tiles uploaded, %ld pruned)\n",
              kept, keptUploads, newUploads, pruned);
}

void BM_OursTilePassAndPan(benchmark::State &state) {
  OursTilePass(state, true);
}

// The first pass alone: the same work as the bare pipeline's.
void BM_OursTilePass(benchmark::State &state) { OursTilePass(state, false); }

// The plain way: the tile image as RGBA bytes bottom-up, a texture on a
// plane over the tile's extent, one actor per tile.
vtkSmartPointer<vtkActor> PlainQuad(Scene &scene, const QString &key) {
  const double z = scene.map->layer * -20.0;
  const QImage rgba = scene.images.value(key)
                          .convertToFormat(QImage::Format_RGBA8888)
                          .mirrored();
  vtkNew<vtkImageData> image;
  image->SetDimensions(rgba.width(), rgba.height(), 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
  auto *bytes = static_cast<unsigned char *>(image->GetScalarPointer());
  for (int r = 0; r < rgba.height(); ++r)
    std::memcpy(bytes + size_t(r) * rgba.width() * 4, rgba.constScanLine(r),
                size_t(rgba.width()) * 4);
  vtkNew<vtkTexture> texture;
  texture->SetInputData(image);
  texture->InterpolateOn();
  const QRectF extent = scene.extents.value(key);
  vtkNew<vtkPlaneSource> plane;
  plane->SetOrigin(extent.left(), extent.top(), z);
  plane->SetPoint1(extent.right(), extent.top(), z);
  plane->SetPoint2(extent.left(), extent.bottom(), z);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(plane->GetOutputPort());
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->SetTexture(texture);
  actor->GetProperty()->SetAmbient(1.0);
  actor->GetProperty()->SetDiffuse(0.0);
  return actor;
}

using PlainActors = QHash<QString, vtkSmartPointer<vtkActor>>;

// The range's tiles on the canvas: quads made for those not there yet,
// actors of the others removed, one render.
void PlainShow(Scene &scene, const TileRange &range, PlainActors &actors) {
  vtkRenderer *renderer = g_canvas->GetRenderer();
  PlainActors shown;
  for (int ty = range.yN; ty <= range.yS; ++ty)
    for (int tx = range.xW; tx <= range.xE; ++tx) {
      const QString key = ZOSM::TileToQuadKey(tx, ty, kZoom);
      vtkSmartPointer<vtkActor> actor = actors.take(key);
      if (!actor) {
        actor = PlainQuad(scene, key);
        renderer->AddActor(actor);
      }
      shown.insert(key, actor);
    }
  for (const auto &actor : qAsConst(actors))
    renderer->RemoveActor(actor);
  actors.swap(shown);
  renderer->ResetCameraClippingRange();
  g_canvas->GetRenderWindow()->Render();
}

void PlainTexturedQuads(benchmark::State &state, bool pan) {
  Scene &scene = TheScene();
  vtkRenderer *renderer = g_canvas->GetRenderer();
  g_canvas->SetView(scene.x, scene.y, scene.scale);
  MoveCamera(scene.x, scene.y);
  PlainActors actors;
  PlainShow(scene, scene.view, actors); // shaders built, as for ours
  for (const auto &actor : qAsConst(actors))
    renderer->RemoveActor(actor);
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    actors.clear();
    MoveCamera(scene.x, scene.y);
    state.ResumeTiming();

    PlainShow(scene, scene.view, actors);

    state.PauseTiming();
    shown = int(actors.size());
    bool drawn = shown == scene.view.Count() && ShowsTiles();
    if (pan && drawn) {
      state.ResumeTiming();

      MoveCamera(scene.panX, scene.y);
      PlainShow(scene, scene.panned, actors);

      state.PauseTiming();
      drawn = actors.size() == scene.panned.Count() && ShowsTiles();
    }
    for (const auto &actor : qAsConst(actors))
      renderer->RemoveActor(actor);
    actors.clear();
    if (!drawn) {
      state.SkipWithError("the quads drew nothing");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["tiles"] = shown;
  state.SetItemsProcessed(state.iterations() * shown);
}

void BM_PlainTexturedQuadsAndPan(benchmark::State &state) {
  PlainTexturedQuads(state, true);
}

void BM_PlainTexturedQuads(benchmark::State &state) {
  PlainTexturedQuads(state, false);
}

// Rendering runs on the software renderer's threads: wall and CPU time are
// both compared (the process's CPU time counts them).
BENCHMARK(BM_OursTilePassAndPan)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(qmxbench::Iterations(5));
BENCHMARK(BM_OursTilePass)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(qmxbench::Iterations(5));
BENCHMARK(BM_PlainTexturedQuadsAndPan)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(qmxbench::Iterations(5));
BENCHMARK(BM_PlainTexturedQuads)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(qmxbench::Iterations(5));
const std::string kTimed = "/" + qmxbench::IterationsName(5) + "/process_time";
static const bool kTilesPair = qmxbench::CompareCpuPair(
    "BM_OursTilePassAndPan" + kTimed, "BM_PlainTexturedQuadsAndPan" + kTimed);
static const bool kPassPair = qmxbench::CompareCpuPair(
    "BM_OursTilePass" + kTimed, "BM_PlainTexturedQuads" + kTimed);
} // namespace

int main(int argc, char **argv) {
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
