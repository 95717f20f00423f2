// An aerial photograph of the local data service's demo drawn under Xvfb
// through the download threads: the tiles of the view's level arrive, each
// shows its own picture at its middle, and after a zoom the next finer
// level is drawn and the coarser tiles beyond the view go. The pictures
// are kept under test-output/.
#include "aerialfixture.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include "layers/basemaps/tiledmapdownloads.h"
#include "layers/basemaps/transactionendevent.h"
#include "layers/basemaps/vmaptile.h"
#include "layers/basemaps/vtiledmap.h"
#include "layers/basemaps/zmaptile.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "map/xmapstate.h"
#include "service/xservicecontext.h"

#include <QDir>
#include <QtTest>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
const int kUserID = 3;
constexpr int kSize = 400;
constexpr int kMapSystem = 6; // the demo's photograph in map coordinates

// The photograph's tree item as far as this test needs it: a completed
// download is drawn.
class Receiver : public QObject
{
public:
    VTiledMap* tiles = nullptr;
    bool event(QEvent* e) override
    {
        if (e->type() != TransactionEndEvent::kType)
            return QObject::event(e);
        tiles->CreateVObject(static_cast<TransactionEndEvent*>(e)->tileNumber);
        return true;
    }
};
} // namespace

class TestVTiledMapRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void demoPhotographDrawnAndRefinedByAZoom();

private:
    QImage Picture();
    // Of the tile visuals of the level whose middle lies on the picture,
    // how many show their picture's middle there.
    int Matching(VTiledMap& tiles, int level, const QImage& picture, int* checked);

    qmxtest::DataService m_server;
    aerialtest::State m_state;
    vtkNew<vtkRenderWindow> m_window;
    vtkNew<vtkRenderer> m_renderer;
};

void TestVTiledMapRender::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_state.endpoint = m_server.Endpoint();
    m_state.account.userName = XServiceContext::Defaults().serviceUserName;
    m_state.account.password = XServiceContext::Defaults().servicePassword;
    m_state.account.userID = kUserID;
    m_state.account.databaseName = "Quillmere";
    aerialtest::MapCoordinateSystems({kMapSystem});
    m_window->SetOffScreenRendering(1);
    m_window->SetSize(kSize, kSize);
    m_window->AddRenderer(m_renderer);
    m_renderer->SetBackground(0, 0, 0);
    XMapState::Get()->renderer = m_renderer;
    XMapState::Get()->renderWindow = m_window;
}

void TestVTiledMapRender::cleanupTestCase()
{
    XMapState::Get()->renderer = nullptr;
    XMapState::Get()->renderWindow = nullptr;
    aerialtest::MapCoordinateSystems({});
}

QImage TestVTiledMapRender::Picture()
{
    m_renderer->ResetCameraClippingRange();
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

int TestVTiledMapRender::Matching(VTiledMap& tiles, int level, const QImage& picture, int* checked)
{
    int matching = 0;
    *checked = 0;
    for (int t : tiles.TileVisualNumbers()) {
        VMapTile* visual = tiles.TileVisual(t);
        if (visual->Tile()->level != level)
            continue;
        double bounds[6];
        visual->Surface()->GetBounds(bounds);
        m_renderer->SetWorldPoint((bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, bounds[4], 1.0);
        m_renderer->WorldToDisplay();
        double display[3];
        m_renderer->GetDisplayPoint(display);
        const QPoint at(int(display[0]), kSize - 1 - int(display[1]));
        if (!picture.rect().adjusted(4, 4, -4, -4).contains(at))
            continue;
        // One screen pixel spans several texels: the picture's middle and
        // the texels around it, as far as one pixel reaches.
        const QImage& image = visual->Tile()->image;
        const double texels = image.width() / std::max(1.0, std::fabs(bounds[1] - bounds[0]) * kSize
                                                               / (2 * m_renderer->GetActiveCamera()->GetParallelScale()));
        const int reach = int(std::ceil(texels)) + 1;
        const QColor got(picture.pixel(at));
        bool near = false;
        for (int dy = -reach; dy <= reach && !near; ++dy)
            for (int dx = -reach; dx <= reach && !near; ++dx) {
                const QColor want(image.pixel(qBound(0, image.width() / 2 + dx, image.width() - 1),
                                              qBound(0, image.height() / 2 + dy, image.height() - 1)));
                near = qAbs(want.red() - got.red()) + qAbs(want.green() - got.green())
                           + qAbs(want.blue() - got.blue())
                       <= 60;
            }
        ++*checked;
        matching += near ? 1 : 0;
    }
    return matching;
}

void TestVTiledMapRender::demoPhotographDrawnAndRefinedByAZoom()
{
    const QString member = QStringLiteral("a.AerialPhotoID IN (SELECT AerialPhotoID FROM ProjectAerialPhoto WHERE "
                                          "ProjectID IN (SELECT ProjectID FROM ProjectUser WHERE UserID = %1))")
                               .arg(kUserID);
    QList<AerialPhotoData> photos = aerialtest::DemoPhotos(
        m_server.DatabasePath(), member + QStringLiteral(" AND a.CoordinateSystemID = %1 AND "
                                                         "a.NumberOfResolutionLevels >= 3")
                                              .arg(kMapSystem));
    QVERIFY(!photos.isEmpty());
    AerialPhotoData photo = photos.first();
    TiledMapDownloads downloads;
    m_state.downloads = &downloads;
    ZTiledMapData data(&photo);
    VTiledMap tiles(&data);
    Receiver receiver;
    receiver.tiles = &tiles;
    data.item = &receiver;

    // The whole photograph in view.
    vtkCamera* camera = m_renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    const double cx = (photo.XLL + photo.XUR) / 2, cy = (photo.YLL + photo.YUR) / 2;
    camera->SetFocalPoint(cx, cy, 0);
    camera->SetPosition(cx, cy, 1e6);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(0.6 * std::max(photo.XUR - photo.XLL, photo.YUR - photo.YLL));
    Picture();
    const int level = data.LevelForView();
    QVERIFY2(level >= 0 && level + 1 < photo.GetLevelCount(), qPrintable(QString::number(level)));
    tiles.UpdateTilesForView();
    QTRY_VERIFY_WITH_TIMEOUT(data.Pending() == 0 && !downloads.AnyRunning(), 60000);
    AerialPhotoData grid = photo;
    const int levelTiles = grid.GetTileGrid(level);
    QTRY_COMPARE_WITH_TIMEOUT(tiles.TileVisualCount(), levelTiles, 20000);
    QImage whole = Picture();
    whole.save(QDir(qmxtest::TestOutputDir()).filePath(QStringLiteral("aerial-photo-whole.png")));
    int checked = 0;
    int matching = Matching(tiles, level, whole, &checked);
    QVERIFY2(checked > levelTiles / 2 && matching == checked,
             qPrintable(QStringLiteral("%1 of %2 tiles show their picture").arg(matching).arg(checked)));

    // Eight times closer to the photograph's north-west quarter: a finer
    // level drawn over the coarsest, which a background photograph keeps.
    camera->SetFocalPoint(cx - (cx - photo.XLL) / 2, cy + (photo.YUR - cy) / 2, 0);
    camera->SetPosition(cx - (cx - photo.XLL) / 2, cy + (photo.YUR - cy) / 2, 1e6);
    camera->SetParallelScale(camera->GetParallelScale() / 8);
    Picture();
    const int finer = data.LevelForView();
    QVERIFY2(finer > level, qPrintable(QStringLiteral("%1 after %2").arg(finer).arg(level)));
    tiles.UpdateTilesForView();
    QTRY_VERIFY_WITH_TIMEOUT(data.Pending() == 0 && !downloads.AnyRunning(), 60000);
    QCoreApplication::processEvents();
    tiles.RemoveTilesOutsideView();
    QImage zoomed = Picture();
    zoomed.save(QDir(qmxtest::TestOutputDir()).filePath(QStringLiteral("aerial-photo-zoomed.png")));
    matching = Matching(tiles, finer, zoomed, &checked);
    QVERIFY2(checked >= 4 && matching == checked,
             qPrintable(QStringLiteral("%1 of %2 finer tiles show their picture").arg(matching).arg(checked)));
    // The coarsest tile in the photograph's far (south-east) corner stays:
    // the photograph is a background one.
    QCOMPARE(photo.IsBackground, 1);
    const int farCorner = photo.firstTileOfLevel.at(level) + levelTiles - 1;
    QVERIFY(tiles.TileVisual(farCorner));
    QVERIFY(data.Tile(farCorner));
    m_state.downloads = nullptr;
}

QTEST_MAIN(TestVTiledMapRender)
#include "tst_vtiledmaprender.moc"
