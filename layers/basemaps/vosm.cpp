/*
 * Keeps the canvas covered with web tiles for the present view. ShowTilesInView walks the view,
 * and ShowTile either puts a tile from m_tiles back on the canvas or asks the map object for it;
 * the map's tileDownloaded signal later leads to CreateVObject, which builds and stores the tile.
 * m_tiles owns its tiles, while collection 0 lists the actors shown, so a tile can be hidden and
 * still be kept for reuse. While m_passDepth is above zero, nested steps hold back their renders
 * and the outer pass renders once at its end.
 */
#include "layers/basemaps/busyflag.h"
#include "layers/basemaps/vosm.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/basemaps/osmtile.h"
#include "layers/basemaps/osmtilepass.h"
#include "layers/basemaps/vosmtile.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/zosm.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include <vtkActor.h>
#include <vtkImageData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {
vtkRenderer* MainRenderer()
{
    return XMapState::Get()->renderer;
}

struct TileRange
{
    int xW, xE, yN, yS;
};
} // namespace

VOSM::VOSM(ZOSM* map, QObject* parent) : QObject(parent), VObject(map), m_map(map)
{
    m_map->visual = this;
    connect(m_map, &ZOSM::tileDownloaded, this, &VOSM::CreateVObject);
}

VOSM::~VOSM()
{
    vtkRenderer* renderer = MainRenderer();
    for (VOSMTile* tile : qAsConst(m_tiles)) {
        if (renderer && tile->Actor())
            renderer->RemoveViewProp(tile->Actor());
        GetCollection(0)->RemoveItem(tile->Actor());
        delete tile;
    }
    m_tiles.clear();
    // Another visual may have taken the map over by now; its link is then left alone.
    if (m_map && m_map->visual == this)
        m_map->visual = nullptr;
}

bool VOSM::IsShown(const VOSMTile* tile) const
{
    return tile && tile->Actor() && GetCollection(0)->IsItemPresent(tile->Actor());
}

void VOSM::Render(bool now)
{
    vtkRenderer* renderer = MainRenderer();
    if (!renderer)
        return;
    if (now) {
        RenderStep(renderer);
        return;
    }
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    // With this object as context, the call is dropped if the object is deleted first. The mark is
    // cleared before rendering, so a tile that arrives later queues a render of its own.
    QTimer::singleShot(0, this, [this] {
        m_renderQueued = false;
        if (vtkRenderer* r = MainRenderer())
            RenderStep(r);
    });
}

bool VOSM::ViewDegrees(double* west, double* south, double* east, double* north) const
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!MainRenderer())
        return false;
    XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
    x0 = OSMTilePass::Clamp(x0);
    y0 = OSMTilePass::Clamp(y0);
    x1 = OSMTilePass::Clamp(x1);
    y1 = OSMTilePass::Clamp(y1);
    const QString datum = QStringLiteral("WGE");
    // The upper right corner gives north and east, the lower left one south and west;
    // MapToGeodetic takes its latitude output first.
    return XUtility::MapToGeodetic(x1, y1, datum, *north, *east, datum) == 0
           && XUtility::MapToGeodetic(x0, y0, datum, *south, *west, datum) == 0;
}

bool VOSM::Create(bool, int)
{
    SuspendLoading();
    return ReloadAll();
}

bool VOSM::ReloadAll()
{
    const BusyFlag busy;
    RemoveTiles(true);
    if (m_map->switchedOn) {
        // The stop flag must be down first: ShowTile returns at once while it is up.
        m_map->SetStopFlag(false);
        m_map->UpdateZoomLevel();
        ShowTilesInView();
    }
    return true;
}

void VOSM::ResumeLoading()
{
    const BusyFlag busy;
    if (!m_map->switchedOn)
        return;
    m_map->SetStopFlag(false);
    m_map->UpdateZoomLevel();
    ShowTilesInView();
}

void VOSM::SuspendLoading()
{
    // Set first, so that images arriving from here on are turned away by CreateVObject.
    m_map->SetStopFlag(true);
    RemoveTiles(false);
    PruneTiles();
    XBaseMapsState::Current().TrimTileStore();
}

void VOSM::ShowTilesInView()
{
    const BusyFlag busy;
    const int z = m_map->currentZoomLevel;
    if (z < m_map->minZoomLevel || z > m_map->maxZoomLevel)
        return;
    ++m_passDepth;
    // Tiles of another level would show through a translucent map, so they leave before the new
    // ones come; under an opaque map they stay until FinishTilePass.
    if (m_map->opacity < 100)
        PruneTiles();
    double west = 0, south = 0, east = 0, north = 0;
    if (ViewDegrees(&west, &south, &east, &north)) {
        const TileRange range{m_map->LongitudeToTileX(west, z), m_map->LongitudeToTileX(east, z),
                              m_map->LatitudeToTileY(north, z), m_map->LatitudeToTileY(south, z)};
        OSMTilePass::WalkFromCentre(range.xW, range.xE, range.yN, range.yS,
                                    [this, z](int x, int y) { ShowTile(x, y, z); });
        FinishTilePass();
    }
    --m_passDepth;
    // Tiles put back by ShowTile asked for no render while the depth was above zero; this one
    // shows them all.
    Render(true);
}

void VOSM::ShowTile(int x, int y, int zoom)
{
    if (m_map->StopFlag() || XBaseMapsState::Current().StopLoading())
        return;
    const QString key = ZOSM::TileToQuadKey(x, y, zoom);
    // An unknown key gives null: the tile is then requested, and CreateVObject draws it once its
    // image is there.
    VOSMTile* tile = m_tiles.value(key);
    if (!tile) {
        m_map->RequestTile(m_map->GetTileUrl(x, y, zoom), x, y, zoom);
        return;
    }
    vtkRenderer* renderer = MainRenderer();
    if (renderer && renderer->HasViewProp(tile->Actor()))
        return;
    if (!IsShown(tile))
        GetCollection(0)->AddItem(tile->Actor());
    if (renderer && m_map->addedToMap) {
        renderer->AddViewProp(tile->Actor());
        if (m_passDepth == 0)
            Render(false);
    }
}

void VOSM::CreateVObject(QString key)
{
    if (m_map->StopFlag() || XBaseMapsState::Current().StopLoading())
        return;
    int x = 0, y = 0, zoom = 0;
    ZOSM::QuadKeyToTile(key, &x, &y, &zoom);
    // The view may have changed its level since the request went out; such a late tile is not
    // drawn, and neither is one already in the table.
    if (zoom != m_map->currentZoomLevel || m_tiles.contains(key))
        return;
    const QImage image = m_map->CachedImage(key);
    if (image.isNull())
        return;
    auto tile = std::make_unique<OSMTile>(m_map, x, y, zoom, key);
    // VTK counts image rows from the bottom, Qt from the top, hence the flip.
    XUtility::ImageToVtkImageDataFlipped(image, tile->image);
    auto drawn = std::make_unique<VOSMTile>(std::move(tile));
    if (!drawn->Build())
        return;
    GetCollection(0)->AddItem(drawn->Actor());
    vtkRenderer* renderer = MainRenderer();
    if (renderer && m_map->addedToMap) {
        renderer->AddViewProp(drawn->Actor());
        if (m_passDepth == 0)
            Render(false);
    }
    // From here the table owns the tile; a return before this line lets the unique_ptr free it.
    m_tiles.insert(key, drawn.release());
}

void VOSM::Forget(const QString& key)
{
    // An unknown key gives null, and deleting null does nothing. Callers take the actor off the
    // canvas first.
    delete m_tiles.take(key);
}

void VOSM::RemoveTiles(bool all)
{
    vtkRenderer* renderer = MainRenderer();
    const int current = m_map->currentZoomLevel;
    // keys() is a copy, so Forget may take entries out during the loop.
    for (const QString& key : m_tiles.keys()) {
        VOSMTile* tile = m_tiles.value(key);
        if (!OSMTilePass::LeavesCanvas(all, tile->Tile()->zoom, current))
            continue;
        if (renderer)
            renderer->RemoveViewProp(tile->Actor());
        GetCollection(0)->RemoveItem(tile->Actor());
        // Tiles in use are never deleted; those that left go while the
        // table is over its limit.
        if (OSMTilePass::IsDeleted(all, m_tiles.size(), m_map->tileTableLimit))
            Forget(key);
    }
    if (m_passDepth == 0)
        Render(true);
}

void VOSM::PruneTiles()
{
    const BusyFlag busy;
    vtkRenderer* renderer = MainRenderer();
    if (!renderer)
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
    OSMTilePass::WidenForPrune(x0, x1, y0, y1);
    double west = 0, south = 0, east = 0, north = 0;
    const QString datum = QStringLiteral("WGE");
    if (XUtility::MapToGeodetic(x1, y1, datum, north, east, datum) != 0
        || XUtility::MapToGeodetic(x0, y0, datum, south, west, datum) != 0)
        return;
    const QRectF area(west, north, std::fabs(east - west), std::fabs(north - south));
    for (const QString& key : m_tiles.keys()) {
        VOSMTile* tile = m_tiles.value(key);
        if (!IsShown(tile))
            continue;
        const OSMTile& t = *tile->Tile();
        // Only a tile of the current level that meets the area stays; one of another level goes
        // even if it lies in the view.
        if (t.zoom == m_map->currentZoomLevel && m_map->TileIntersects(t.x, t.y, t.zoom, area))
            continue;
        renderer->RemoveViewProp(tile->Actor());
        GetCollection(0)->RemoveItem(tile->Actor());
        // The size is read anew for each tile, so deleting stops at the limit: with 103 tiles, a
        // limit of 100 and 10 tiles outside, three are deleted and seven stay hidden in the table
        // for reuse.
        if (m_tiles.size() > m_map->tileTableLimit)
            Forget(key);
    }
    if (m_passDepth == 0)
        Render(true);
}

void VOSM::FinishTilePass()
{
    // While requests are open the old tiles stay as a backdrop; the clean-up is left to a pass
    // that finds none pending.
    if (!m_map->PendingKeys().isEmpty())
        return;
    // The raised depth keeps the two steps from rendering on their own; ShowTilesInView renders
    // after this returns.
    ++m_passDepth;
    RemoveTiles(false);
    PruneTiles();
    --m_passDepth;
    // Point layers drawn again above a translucent map.
    if (m_map->opacity < 100)
        XBaseMapsState::Current().RefreshPointLayers();
}

void VOSM::ApplyOpacity()
{
    // Hidden tiles change too, so they are right when they are put back. The opacity is a
    // percentage: 40 becomes 0.4.
    for (VOSMTile* tile : qAsConst(m_tiles))
        if (tile->Actor())
            tile->Actor()->GetProperty()->SetOpacity(m_map->opacity / 100.0);
}

qint64 VOSM::OfflineTileCount()
{
    double west = 0, south = 0, east = 0, north = 0;
    if (!ViewDegrees(&west, &south, &east, &north))
        return -1;
    qint64 count = 0;
    for (int i = m_map->minZoomLevel; i <= m_map->maxZoomLevel; ++i) {
        // Columns 3 to 6 make 6 - 3 + 1 = 4 and rows 2 to 4 make 3, so the level adds 12. When the
        // east column lies far enough below the west one, the number is negative and counts as 0.
        const qint64 columns = m_map->LongitudeToTileX(east, i) - m_map->LongitudeToTileX(west, i) + 1;
        const qint64 rows = m_map->LatitudeToTileY(south, i) - m_map->LatitudeToTileY(north, i) + 1;
        count += qMax<qint64>(columns, 0) * qMax<qint64>(rows, 0);
    }
    return count;
}

bool VOSM::CacheTilesForOffline(qint64* tiles)
{
    const qint64 count = OfflineTileCount();
    if (tiles)
        *tiles = count;
    if (count < 0)
        return false;
    // Public tile servers forbid bulk downloads: one walk asks at most this
    // many tiles.
    const qint64 limit = XSettings::Value(QStringLiteral("BaseMaps/OfflineTileLimit")).toLongLong();
    // A setting that does not read as a number gives 0, which turns away a view with even one
    // tile; a count equal to the limit is let through.
    if (count > limit) {
        XMessageSink::Show(XMessageSink::Information,
                           tr("The view holds %1 tiles on the zoom levels %2 to %3; at most %4 tiles are stored "
                              "for offline use at once. Zoom in or narrow the zoom range.")
                               .arg(count)
                               .arg(m_map->minZoomLevel)
                               .arg(m_map->maxZoomLevel)
                               .arg(limit),
                           XTreeState::Current().AppTitle());
        return false;
    }
    // Cut so that tiles arriving during the walk are not drawn. Those that come after it reach
    // CreateVObject again, which drops the ones of other levels.
    disconnect(m_map, &ZOSM::tileDownloaded, this, &VOSM::CreateVObject);
    const XMapState::WaitCursor cursor;
    const BusyFlag busy;
    XBaseMapsState& state = XBaseMapsState::Current();
    // The bar goes and the drawing of tiles comes back however the walk ends.
    struct Restore
    {
        VOSM* visual;
        ~Restore()
        {
            XBaseMapsState::Current().HideProgress();
            QObject::connect(visual->m_map, &ZOSM::tileDownloaded, visual, &VOSM::CreateVObject);
        }
    } restore{this};
    state.ShowProgress(tr("Storing tiles for offline use"), int(count));
    const auto stopped = [this, &state] { return m_map->StopFlag() || state.StopLoading(); };
    qint64 done = 0;
    double west = 0, south = 0, east = 0, north = 0;
    if (ViewDegrees(&west, &south, &east, &north)) {
        for (int i = m_map->minZoomLevel; i <= m_map->maxZoomLevel && !stopped(); ++i) {
            const int xW = m_map->LongitudeToTileX(west, i), xE = m_map->LongitudeToTileX(east, i);
            const int yN = m_map->LatitudeToTileY(north, i), yS = m_map->LatitudeToTileY(south, i);
            // The stop is asked for once per row: a row that has begun is requested in full.
            for (int y = yN; y <= yS && !stopped(); ++y) {
                for (int x = xW; x <= xE; ++x)
                    m_map->RequestTile(m_map->GetTileUrl(x, y, i), x, y, i);
                // The whole row counts at once: columns 3 to 6 move the bar by 4. The bar follows
                // the requests made, not the tiles received.
                done += xE - xW + 1;
                state.SetProgress(int(done));
                // Lets the bar repaint and replies come in between rows. User input stays in the
                // queue, so a click cannot start something else in the middle of the walk.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
    }
    // True also after a walk that was stopped part way.
    return true;
}
