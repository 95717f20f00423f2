// The web-tile base map's visual: the centre-out walk over a tile range,
// which tiles leave the canvas and which are deleted, the pruning margins,
// translucent maps, tiles that come after a zoom change, and the map drawn
// from the tile servers' stand-in under Xvfb with its colours checked.
#include "basemapsfixture.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/basemaps/osmtile.h"
#include "layers/basemaps/osmtilepass.h"
#include "layers/basemaps/vosm.h"
#include "layers/basemaps/vosmtile.h"
#include "layers/basemaps/zosm.h"
#include "map/xmapstate.h"
#include "service/osmdata.h"
#include "tilestandin.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>

#include <cmath>
#include <memory>

namespace {
const QString kUid = QStringLiteral("0D5E7A11-0000-4000-8000-0000000000B1");
constexpr int kSize = 400;

// A state that counts the point layers' refreshes.
class CountingState : public basemapstest::State
{
public:
    void RefreshPointLayers() override { ++refreshes; }
    int refreshes = 0;
};

// A render window off screen whose renderer the map state publishes,
// looking straight down at (longitude, latitude) with the parallel scale.
class View
{
public:
    View(double longitude, double latitude, double parallelScale)
    {
        m_window->SetOffScreenRendering(1);
        m_window->SetSize(kSize, kSize);
        m_window->AddRenderer(m_renderer);
        m_renderer->SetBackground(0, 0, 0);
        double x = 0, y = 0;
        XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE"));
        vtkCamera* camera = m_renderer->GetActiveCamera();
        camera->ParallelProjectionOn();
        camera->SetFocalPoint(x, y, 0);
        camera->SetPosition(x, y, 1e6);
        camera->SetViewUp(0, 1, 0);
        camera->SetParallelScale(parallelScale);
        m_renderer->ResetCameraClippingRange();
        m_window->Render();
        XMapState* state = XMapState::Get();
        m_previousRenderer = state->renderer;
        m_previousWindow = state->renderWindow;
        state->renderer = m_renderer;
        state->renderWindow = m_window;
    }
    ~View()
    {
        XMapState::Get()->renderer = m_previousRenderer;
        XMapState::Get()->renderWindow = m_previousWindow;
    }
    vtkRenderer* Renderer() const { return m_renderer; }
    // The window's width and the view's width in map units, as the program
    // gives them to the zoom choice.
    void Widths(int* pixels, double* mapUnits) const
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XMapState::Get()->GetViewBounds(x0, y0, x1, y1, false);
        *pixels = kSize;
        *mapUnits = x1 - x0;
    }
    QImage Picture()
    {
        m_window->Render();
        vtkNew<vtkUnsignedCharArray> pixels;
        m_window->GetPixelData(0, 0, kSize - 1, kSize - 1, 1, pixels);
        QImage picture(kSize, kSize, QImage::Format_RGB888);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const unsigned char* p = pixels->GetPointer(3 * (y * kSize + x));
                picture.setPixel(x, kSize - 1 - y, qRgb(p[0], p[1], p[2]));
            }
        return picture;
    }
    // The longitude and latitude under a pixel of the picture.
    bool Degrees(int px, int py, double* longitude, double* latitude)
    {
        m_renderer->SetDisplayPoint(px + 0.5, kSize - 1 - py + 0.5, 0.5);
        m_renderer->DisplayToWorld();
        const double* w = m_renderer->GetWorldPoint();
        return XUtility::MapToGeodetic(w[0] / w[3], w[1] / w[3], QStringLiteral("WGE"), *latitude, *longitude,
                                       QStringLiteral("WGE"))
               == 0;
    }

private:
    vtkNew<vtkRenderWindow> m_window;
    vtkNew<vtkRenderer> m_renderer;
    vtkRenderer* m_previousRenderer = nullptr;
    vtkRenderWindow* m_previousWindow = nullptr;
};

bool Near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

class TestVOSM : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ringWalk_data();
    void ringWalk();
    void pruneMargins();
    void offLevelTilesBeyondTheLimitGo();
    void pruneKeepsTilesInView();
    void translucentMapPrunesFirstAndRefreshesPointLayers_data();
    void translucentMapPrunesFirstAndRefreshesPointLayers();
    void tileAfterZoomChangeIsNotDrawn();
    void offlineWalkIsCapped();
    void defaultMapDrawnFromTheStandIn();

private:
    std::unique_ptr<ZOSM> MakeMap(const QString& path = QStringLiteral("/tiles/{z}/{x}/{y}.png"));
    // Puts the tile's image into the map's memory cache (through the store)
    // and has the visual draw it.
    void Draw(ZOSM& map, VOSM& visual, int x, int y, int zoom);

    std::unique_ptr<qmxtest::WebFixture> m_web;
    std::unique_ptr<TileStandIn> m_tiles;
    std::unique_ptr<CountingState> m_state;
    std::unique_ptr<basemapstest::TileStore> m_store;
};

void TestVOSM::init()
{
    m_web = std::make_unique<qmxtest::WebFixture>();
    m_tiles = std::make_unique<TileStandIn>(m_web->Server());
    m_state = std::make_unique<CountingState>();
    m_store = std::make_unique<basemapstest::TileStore>();
    m_state->store = m_store->store.get();
}

void TestVOSM::cleanup()
{
    m_state.reset();
    m_store.reset();
    m_tiles.reset();
    m_web.reset();
}

std::unique_ptr<ZOSM> TestVOSM::MakeMap(const QString& path)
{
    OSMData record;
    record.URL = m_web->Address() + path;
    record.uid = kUid;
    record.Layer = 1500;
    return std::make_unique<ZOSM>(&record);
}

void TestVOSM::Draw(ZOSM& map, VOSM& visual, int x, int y, int zoom)
{
    const QString key = ZOSM::TileToQuadKey(x, y, zoom);
    map.StoreTile(key, TileStandIn::TilePng(x, y, zoom));
    QVERIFY(!map.IsTileMissing(key));
    visual.CreateVObject(key);
    QVERIFY(visual.TileOf(key));
}

void TestVOSM::ringWalk_data()
{
    QTest::addColumn<QRect>("range"); // columns x .. right, rows y .. bottom
    QTest::addColumn<QList<int>>("perRing");
    QTest::addColumn<QPoint>("first");
    QTest::newRow("one wide, nine tall") << QRect(QPoint(5, 0), QPoint(5, 8)) << QList<int>{1, 2, 2, 2, 2, 0}
                                         << QPoint(5, 4);
    QTest::newRow("three by three") << QRect(QPoint(0, 0), QPoint(2, 2)) << QList<int>{1, 8, 0} << QPoint(1, 1);
    QTest::newRow("one tile") << QRect(QPoint(7, 7), QPoint(7, 7)) << QList<int>{1, 0} << QPoint(7, 7);
    QTest::newRow("four by two, centre truncated") << QRect(QPoint(10, 20), QPoint(13, 21))
                                                   << QList<int>{1, 5, 2, 0} << QPoint(11, 20);
}

void TestVOSM::ringWalk()
{
    QFETCH(QRect, range);
    QFETCH(QList<int>, perRing);
    QFETCH(QPoint, first);
    QList<QPoint> cells;
    QList<int> rings;
    OSMTilePass::WalkFromCentre(range.left(), range.right(), range.top(), range.bottom(),
                                [&](int x, int y) { cells << QPoint(x, y); }, &rings);
    QCOMPARE(rings, perRing);
    QCOMPARE(cells.first(), first);
    QSet<QPair<int, int>> seen;
    for (const QPoint& c : cells) {
        QVERIFY(range.contains(c));
        QVERIFY(!seen.contains({c.x(), c.y()}));
        seen.insert({c.x(), c.y()});
    }
    QCOMPARE(seen.size(), range.width() * range.height());
}

void TestVOSM::pruneMargins()
{
    double xmin = 0, xmax = 100, ymin = 0, ymax = 40;
    OSMTilePass::WidenForPrune(xmin, xmax, ymin, ymax);
    QCOMPARE(xmin, -25.0);
    QCOMPARE(xmax, 131.25); // 0.3125 of the view
    QCOMPARE(ymin, -10.0);
    QCOMPARE(ymax, 52.5);
    double a = -1.9e7, b = 1.99e7, c = -2e7, d = 0;
    OSMTilePass::WidenForPrune(a, b, c, d);
    QCOMPARE(a, -OSMTilePass::kClamp);
    QCOMPARE(b, OSMTilePass::kClamp);
    QCOMPARE(c, -OSMTilePass::kClamp);
}

void TestVOSM::offLevelTilesBeyondTheLimitGo()
{
    auto map = MakeMap();
    VOSM visual(map.get());
    map->currentZoomLevel = 12;
    for (int i = 0; i < 60; ++i)
        Draw(*map, visual, 600 + i % 10, 1500 + i / 10, 12);
    QCOMPARE(visual.TileCount(), 60);
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 60);
    // Another level: every tile leaves the canvas, and the table shrinks to 50.
    map->currentZoomLevel = 13;
    visual.RemoveTiles(false);
    QCOMPARE(visual.TileCount(), 50);
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 0);
    // Tiles of the current level stay where they are.
    Draw(*map, visual, 1200, 3000, 13);
    visual.RemoveTiles(false);
    QVERIFY(visual.IsShown(visual.TileOf(ZOSM::TileToQuadKey(1200, 3000, 13))));
    visual.RemoveTiles(true);
    QCOMPARE(visual.TileCount(), 0);
}

void TestVOSM::pruneKeepsTilesInView()
{
    View view(-121.9, 38.5, 20000);
    view.Widths(&m_state->viewPixels, &m_state->viewMapUnits);
    auto map = MakeMap();
    VOSM visual(map.get());
    QVERIFY(map->UpdateZoomLevel());
    const int z = map->currentZoomLevel;
    QCOMPARE(z, 10);
    const int x = map->LongitudeToTileX(-121.9, z), y = map->LatitudeToTileY(38.5, z);
    Draw(*map, visual, x, y, z);          // under the centre
    Draw(*map, visual, x + 1, y, z);      // beside it: inside the margins
    Draw(*map, visual, x + 20, y + 20, z); // far away
    visual.PruneTiles();
    QVERIFY(visual.IsShown(visual.TileOf(ZOSM::TileToQuadKey(x, y, z))));
    QVERIFY(visual.IsShown(visual.TileOf(ZOSM::TileToQuadKey(x + 1, y, z))));
    const QString far = ZOSM::TileToQuadKey(x + 20, y + 20, z);
    QVERIFY(!visual.IsShown(visual.TileOf(far)));
    QVERIFY(visual.TileOf(far)); // under the limit: kept, off the canvas
}

void TestVOSM::translucentMapPrunesFirstAndRefreshesPointLayers_data()
{
    QTest::addColumn<int>("opacity");
    QTest::newRow("opacity 100") << 100;
    QTest::newRow("opacity 99") << 99;
}

void TestVOSM::translucentMapPrunesFirstAndRefreshesPointLayers()
{
    QFETCH(int, opacity);
    View view(-121.9, 38.5, 20000);
    view.Widths(&m_state->viewPixels, &m_state->viewMapUnits);
    auto map = MakeMap();
    map->opacity = opacity;
    map->switchedOn = true;
    VOSM visual(map.get());
    QVERIFY(map->UpdateZoomLevel());
    const int z = map->currentZoomLevel;
    const int x = map->LongitudeToTileX(-121.9, z), y = map->LatitudeToTileY(38.5, z);
    const QString far = ZOSM::TileToQuadKey(x + 20, y + 20, z);
    Draw(*map, visual, x + 20, y + 20, z);
    // The server keeps every request pending: the pass's clean-up waits.
    m_tiles->SetHangAll(true);
    visual.ShowTilesInView();
    QVERIFY(!map->PendingKeys().isEmpty());
    QCOMPARE(visual.IsShown(visual.TileOf(far)), opacity == 100);
    QCOMPARE(m_state->refreshes, 0);
    // Nothing pending: the clean-up runs, and a translucent map has the
    // point layers drawn again.
    map->ClearPendingKeys();
    visual.FinishTilePass();
    QVERIFY(!visual.IsShown(visual.TileOf(far)));
    QCOMPARE(m_state->refreshes, opacity < 100 ? 1 : 0);
}

void TestVOSM::tileAfterZoomChangeIsNotDrawn()
{
    m_tiles->SetDelay(200);
    auto map = MakeMap();
    map->switchedOn = true;
    VOSM visual(map.get());
    map->currentZoomLevel = 9;
    QSignalSpy arrived(map.get(), &ZOSM::tileDownloaded);
    visual.ShowTile(80, 190, 9);
    QCOMPARE(map->PendingKeys().size(), 1);
    map->currentZoomLevel = 10; // the user zoomed meanwhile
    QVERIFY(arrived.wait(20000));
    QCOMPARE(visual.TileCount(), 0);
    QVERIFY(!map->CachedImage(ZOSM::TileToQuadKey(80, 190, 9)).isNull()); // kept for later
    // Back on its level, the tile is drawn from the cache without a request.
    map->currentZoomLevel = 9;
    visual.ShowTile(80, 190, 9);
    QCOMPARE(visual.TileCount(), 1);
    QCOMPARE(m_tiles->RequestCount(80, 190, 9), 1);
}

void TestVOSM::offlineWalkIsCapped()
{
    View view(-121.9, 38.5, 20000);
    auto map = MakeMap();
    VOSM visual(map.get());
    map->minZoomLevel = 10;
    map->maxZoomLevel = 12;
    const qint64 tiles = visual.OfflineTileCount();
    QVERIFY(tiles > 3);
    QStringList messages;
    const auto previous = XMessageSink::SetHandler(
        [&](XMessageSink::Kind, const QString&, const QString& text) { messages << text; });
    XSettings::SetValue(QStringLiteral("BaseMaps/OfflineTileLimit"), tiles - 1);
    qint64 counted = 0;
    QVERIFY(!visual.CacheTilesForOffline(&counted));
    QCOMPARE(counted, tiles);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(QString::number(tiles)) && messages.first().contains(QString::number(tiles - 1)),
             qPrintable(messages.first()));
    QCOMPARE(m_tiles->TotalRequests(), 0);
    // Within the limit every tile of the three levels is asked once.
    XSettings::SetValue(QStringLiteral("BaseMaps/OfflineTileLimit"), tiles);
    QVERIFY(visual.CacheTilesForOffline());
    QTRY_COMPARE_WITH_TIMEOUT(m_tiles->TotalRequests(), int(tiles), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(map->PendingKeys().isEmpty(), 30000);
    QCOMPARE(m_store->store->Count(QString(), QStringLiteral("Maps")), int(tiles));
    QCOMPARE(visual.TileCount(), 0); // stored, not drawn
    XMessageSink::SetHandler(previous);
}

void TestVOSM::defaultMapDrawnFromTheStandIn()
{
    // Off the coast, where the tiles' map has land and water.
    View view(-126.4, 37.75, 20000);
    view.Widths(&m_state->viewPixels, &m_state->viewMapUnits);
    auto map = MakeMap();
    map->switchedOn = true;
    map->addedToMap = true;
    VOSM visual(map.get());
    QVERIFY(visual.Create(false, 0));
    QTRY_VERIFY_WITH_TIMEOUT(map->PendingKeys().isEmpty(), 30000);
    QVERIFY(visual.TileCount() >= 2);
    for (const QString& key : visual.TileKeys())
        QVERIFY(view.Renderer()->HasViewProp(visual.TileOf(key)->Actor()));
    // The tiles that came one by one are drawn once the event loop turns.
    QCoreApplication::processEvents();
    const QImage picture = view.Picture();
    QVERIFY(picture.save(qmxtest::TestOutputDir() + QStringLiteral("/vosm_default_map.png")));
    // Each sampled pixel shows the land or the water of the tiles' map under
    // it; pixels by a graticule line (every 0.1 degree at this level) or in
    // a tile's label corner are left out.
    const int z = map->currentZoomLevel;
    const double n = std::pow(2.0, z);
    int agree = 0, sampled = 0, land = 0, water = 0;
    for (int py = 5; py < kSize; py += 13) {
        for (int px = 5; px < kSize; px += 13) {
            double longitude = 0, latitude = 0;
            QVERIFY(view.Degrees(px, py, &longitude, &latitude));
            const auto byLine = [](double degrees) {
                const double tenths = degrees * 10.0;
                return qAbs(tenths - std::round(tenths)) < 0.06;
            };
            const double tileX = (longitude + 180.0) / 360.0 * n;
            const double phi = latitude * M_PI / 180.0;
            const double tileY = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0 * n;
            const double inX = (tileX - std::floor(tileX)) * 256, inY = (tileY - std::floor(tileY)) * 256;
            if (byLine(longitude) || byLine(latitude) || (inX < 110 && inY < 24))
                continue;
            ++sampled;
            const bool isLand = TileStandIn::IsLand(longitude, latitude);
            (isLand ? land : water)++;
            const QColor expected = isLand ? TileStandIn::LandColor() : TileStandIn::WaterColor();
            agree += Near(picture.pixelColor(px, py), expected, 12) ? 1 : 0;
        }
    }
    QVERIFY(land > 20);
    QVERIFY(water > 20);
    // A pixel on the coast may take either side's colour.
    QVERIFY2(agree >= sampled - 8, qPrintable(QStringLiteral("%1 of %2").arg(agree).arg(sampled)));
}

QMX_TEST_MAIN(TestVOSM)
#include "tst_vosm.moc"
