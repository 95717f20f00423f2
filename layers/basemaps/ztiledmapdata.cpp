/*
 * Gets the tiles of one aerial photograph for a map layer and holds them in a table keyed by tile
 * number. The view is converted to the photograph's coordinates to test which tiles meet it; a
 * missing tile is read from the local store or downloaded, decoded, and then put in the table.
 * Table and pending count sit in a part held by shared_ptr, so a download can finish after the
 * layer is destroyed. Downloads work from copies of the photograph, account and endpoint taken
 * beforehand.
 */
#include "layers/basemaps/busyflag.h"
#include "layers/basemaps/ztiledmapdata.h"

#include "data/xruntimelogsink.h"
#include "data/xutility.h"
#include "data/xutility_systems.h"
#include "layers/basemaps/aerialtilestore.h"
#include "layers/basemaps/tiledmapdownloads.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/zmaptile.h"
#include "tree/xtreestate.h"

#include <QDataStream>
#include <QMutexLocker>
#include <QThread>

namespace {
const QString kKindKey = QStringLiteral("Aerial Photo");

} // namespace

// Runs when the last holder of the shared_ptr lets go, which can be a queued request and not the
// layer. No lock is taken, as nobody else can reach the table by then.
ZTiledMapData::Shared::~Shared()
{
    qDeleteAll(tiles);
}

// A failed exchange reloads now, so the loop tests the fresh value. With pending at 1 and two
// threads counting down, one stores 0 and the other sees 0 and stops; a plain decrement would
// reach -1.
void ZTiledMapData::Shared::CountDown()
{
    int now = pending.load();
    while (now > 0 && !pending.compare_exchange_weak(now, now - 1)) {
    }
}

ZTiledMapData::ZTiledMapData(AerialPhotoData* photo, QObject* parent)
    : QObject(parent), m_photo(photo), m_shared(std::make_shared<Shared>())
{
    typeKey = kKindKey;
    name = kKindKey;
    typeName = kKindKey;
    classTag.clear();
    version = QStringLiteral("1.0");
    if (!m_photo) {
        // Until a record names the photograph, the layer has one of its own.
        m_ownPhoto = std::make_unique<AerialPhotoData>();
        m_photo = m_ownPhoto.get();
        return;
    }
    // This photograph is borrowed: it must stay alive for as long as the layer points at it.
    name = m_photo->Name;
    values[0] = m_photo->XLL;
    values[1] = m_photo->YLL;
    values[2] = m_photo->XUR;
    values[3] = m_photo->YUR;
}

ZTiledMapData::~ZTiledMapData()
{
    // Queued requests of this layer are dropped; one being downloaded
    // writes into the shared part, which outlives this object.
    m_shared->withdrawn = true;
    // The flag is raised before the queue is searched, so a request that has already left the
    // queue can still see that its layer is gone.
    if (TiledMapDownloads* downloads = XBaseMapsState::Current().TileDownloads())
        downloads->Withdraw(m_shared.get());
}

// Also answers true, with the corners unchanged, when there is no photograph, its coordinate
// system is not found or the projection is none of the three below. True is therefore no proof
// that a conversion took place.
bool ZTiledMapData::ViewToPhotoCoordinates(double& x0, double& y0, double& x1, double& y1) const
{
    XUtility::CoordinateSystemRecord system;
    QString datum;
    if (!m_photo || !XUtility::FindCoordinateSystem(m_photo->CoordinateSystemId, &system, &datum))
        return true;
    const QString from = QStringLiteral("WGE");
    // Results go to locals first, so a second corner that fails leaves the caller's four values as
    // they came, not half converted.
    double a = 0, b = 0, c = 0, d = 0;
    QString hemisphere;
    switch (system.ProjectionID) {
    case 1:
        if (XUtility::MapToUTMInZone(x0, y0, from, system.ZoneNumber, a, b, hemisphere, datum) != 0
            || XUtility::MapToUTMInZone(x1, y1, from, system.ZoneNumber, c, d, hemisphere, datum) != 0)
            return false;
        break;
    case 2:
        if (XUtility::MapToProjected(x0, y0, from, a, b, datum) != 0
            || XUtility::MapToProjected(x1, y1, from, c, d, datum) != 0)
            return false;
        break;
    case 3:
        // x is the longitude, y the latitude.
        if (XUtility::MapToGeodetic(x0, y0, from, b, a, datum) != 0
            || XUtility::MapToGeodetic(x1, y1, from, d, c, datum) != 0)
            return false;
        break;
    default:
        return true;
    }
    x0 = a;
    y0 = b;
    x1 = c;
    y1 = d;
    return true;
}

bool ZTiledMapData::TileIntersects(int level, int tile, double xmin, double ymin, double xmax, double ymax) const
{
    if (!m_photo)
        return false;
    // The grid of the level is worked out on a copy, so testing a tile does not disturb the
    // photograph the layer uses.
    AerialPhotoData grid = *m_photo;
    grid.GetTileGrid(level);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    grid.GetTileExtent(level, tile, x0, y0, x1, y1);
    // Touching edges count as meeting: a tile from x 0 to 100 meets an area that starts at 100,
    // but not one that starts at 101.
    return !(xmax < x0 || ymax < y0 || xmin > x1 || ymin > y1);
}

bool ZTiledMapData::IsTileInView(int level, int tile) const
{
    const BusyFlag busy;
    if (!m_photo)
        return false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    XBaseMapsState::Current().ViewBounds(x0, y0, x1, y1);
    // The low side first; the high side then moves by half of the new
    // span, 0.75 of the old one.
    x0 = x0 - 0.5 * (x1 - x0);
    // For a view from 0 to 100, x0 is already -50 here, so x1 becomes 100 + 0.5 * 150 = 175. With
    // the two lines swapped the result would be -75 to 150.
    x1 = x1 + 0.5 * (x1 - x0);
    y0 = y0 - 0.5 * (y1 - y0);
    y1 = y1 + 0.5 * (y1 - y0);
    // The widening is done in map coordinates, before the conversion. If a corner does not
    // convert, the tile counts as out of view.
    if (!ViewToPhotoCoordinates(x0, y0, x1, y1))
        return false;
    // Rejects a view wholly beside the photograph before a tile grid is worked out.
    if (x1 < m_photo->XLL || x0 > m_photo->XUR || y1 < m_photo->YLL || y0 > m_photo->YUR)
        return false;
    return TileIntersects(level, tile, x0, y0, x1, y1);
}

// The view goes in as it is, without the widening of IsTileInView. The callback turns the 0 that
// ProjectToMapCoordinates gives on success into true.
int ZTiledMapData::LevelForView() const
{
    if (!m_photo)
        return -1;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    XBaseMapsState::Current().ViewBounds(x0, y0, x1, y1);
    // The photograph's corners are stored without the system's offsets.
    return m_photo->GetLevelForView(
        x0, y0, x1, y1,
        [](int system, double* x, double* y) { return XUtility::ProjectToMapCoordinates(system, x, y, false) == 0; },
        XBaseMapsState::Current().AerialAreaFactor());
}

bool ZTiledMapData::Holds(Shared& shared, int tile)
{
    QMutexLocker lock(&shared.mutex);
    return shared.tiles.contains(QString::number(tile));
}

// Test and insert share one lock, so two threads that finish the same tile cannot both store it.
// The later tile stays in its unique_ptr and is deleted on return.
void ZTiledMapData::Keep(Shared& shared, std::unique_ptr<ZMapTile> tile)
{
    QMutexLocker lock(&shared.mutex);
    const QString key = QString::number(tile->tileNumber);
    // A tile held may be on the map: it is never replaced.
    if (!shared.tiles.contains(key))
        shared.tiles.insert(key, tile.release());
}

bool ZTiledMapData::IsTileMissing(int tile, int) const
{
    // Every level, level 0 too: a second request for a tile held asks
    // nothing and replaces nothing.
    return !Holds(*m_shared, tile);
}

// The lock covers the lookup alone, so the pointer is good just until the tile is removed.
ZMapTile* ZTiledMapData::Tile(int tile) const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->tiles.value(QString::number(tile));
}

int ZTiledMapData::TileCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->tiles.size();
}

QVector<int> ZTiledMapData::TileNumbers() const
{
    QMutexLocker lock(&m_shared->mutex);
    QVector<int> numbers;
    numbers.reserve(m_shared->tiles.size());
    for (auto it = m_shared->tiles.cbegin(); it != m_shared->tiles.cend(); ++it)
        numbers.append(it.key().toInt());
    return numbers;
}

void ZTiledMapData::RemoveTile(int tile)
{
    ZMapTile* removed = nullptr;
    {
        QMutexLocker lock(&m_shared->mutex);
        removed = m_shared->tiles.take(QString::number(tile));
    }
    // Deleted after the lock is released, so download threads do not wait for it. For an unknown
    // number take gives null, and deleting null does nothing.
    delete removed;
}

void ZTiledMapData::AddPending(int n)
{
    m_shared->pending += n;
}

void ZTiledMapData::DecreasePending()
{
    m_shared->CountDown();
}

// Downloads still under way may count down after this; CountDown then stops at 0.
void ZTiledMapData::ResetPending()
{
    m_shared->pending = 0;
}

int ZTiledMapData::Pending() const
{
    return m_shared->pending.load();
}

// A tile already held answers true without asking the store. The pending count is not touched
// here.
bool ZTiledMapData::LoadTileFromStore(int tile, int level)
{
    if (!IsTileMissing(tile, level))
        return true;
    QByteArray bytes;
    AerialTileStore& store = AerialTileStore::Of(XBaseMapsState::Current().AerialTileStorePath());
    if (!store.Read(AerialTileStore::Key(m_photo->BaseName, level, tile), &bytes))
        return false;
    auto made = std::make_unique<ZMapTile>(this, tile, level);
    // Decoding comes before the table, so bytes that do not decode leave the tile missing and open
    // to a later request.
    if (!made->SetImage(bytes))
        return false;
    Keep(*m_shared, std::move(made));
    return true;
}

// With folder F, base name ortho, level 2 and tile 17 the path is F/ortho/level2/ortho_2_17.
QString ZTiledMapData::TilePath(const AerialPhotoData& photo, int level, int tile)
{
    const QString base = photo.BaseName;
    return QStringLiteral("%1/%2/level%3/%4_%5_%6")
        .arg(AerialPhotoData::FolderOf(photo.Path), base)
        .arg(level)
        .arg(base)
        .arg(level)
        .arg(tile);
}

// Everything is copied by value, so a download never reads the layer, which may change or go
// meanwhile. m_photo must be set.
ZTiledMapData::Download ZTiledMapData::DownloadFor() const
{
    XBaseMapsState& state = XBaseMapsState::Current();
    return Download{*m_photo, state.ServiceAccount(), state.AerialServiceEndpoint()};
}

// Blocks the calling thread through the tries and the pauses between them.
bool ZTiledMapData::DownloadTile(int tile, int level, DataServiceClient* client)
{
    return DownloadInto(*m_shared, DownloadFor(), tile, level, client);
}

// Pending goes down on failure alone; when the answer is true, the count stays as it is. Pauses
// follow the first and second try, so a service that keeps failing adds 200 ms of waiting.
bool ZTiledMapData::DownloadInto(Shared& shared, const Download& download, int tile, int level,
                                 DataServiceClient* client, bool* unreachable)
{
    if (Holds(shared, tile))
        return true;
    std::unique_ptr<DataServiceClient> own;
    if (!client) {
        own = download.endpoint.isEmpty() ? std::make_unique<DataServiceClient>()
                                           : std::make_unique<DataServiceClient>(download.endpoint);
        client = own.get();
    }
    const QString fromPath = TilePath(download.photo, level, tile);
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        int size = 0;
        QByteArray content;
        const DataServiceClient::Outcome outcome =
            client->DownloadAerialChunk3(download.account, fromPath, level, tile, &size, &content);
        // Without an unreachable pointer, NotSent is retried like the other failures. With one,
        // the tries end at once and nothing is logged.
        if (outcome != DataServiceClient::Outcome::Ok) {
            // A service out of reach is not tried again: the queue behind
            // this request goes without tries.
            if (outcome == DataServiceClient::Outcome::NotSent && unreachable) {
                *unreachable = true;
                break;
            }
            if (attempt == kTries) {
                // The log is written on the GUI thread.
                XRunTimeLogSink::Write(QStringLiteral("Failed to download tile %1, resolution: %2 of %3")
                                           .arg(tile)
                                           .arg(level)
                                           .arg(download.photo.Name));
                break;
            }
            QThread::msleep(kTryPauseMs);
            continue;
        }
        // An Ok answer without content is final: no further try and no log entry. The same holds
        // for content that does not decode.
        if (size < 1)
            break;
        auto made = std::make_unique<ZMapTile>(&download.photo, tile, level);
        if (!made->SetImage(content))
            break;
        Keep(shared, std::move(made));
        return true;
    }
    // Failures leave the loop by break and meet here, so a request counts down once however many
    // tries it took.
    shared.CountDown();
    return false;
}

// The version is set before anything goes out, as the photograph's block is written for it.
// ReadRecord must follow the same order after the kind key: four strings, the base part, the
// photograph.
void ZTiledMapData::Write(QDataStream& out)
{
    version = QStringLiteral("1.01");
    typeKey = kKindKey;
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    m_photo->Write(out, version);
}

void ZTiledMapData::Read(QDataStream& in)
{
    ReadRecord(in);
}

bool ZTiledMapData::ReadRecord(QDataStream& in)
{
    QString readName, readType, readTag, readVersion;
    in >> readName >> readType >> readTag >> readVersion;
    // Nothing has been changed yet, so a stream that ends within the four strings needs no
    // undoing.
    if (in.status() != QDataStream::Ok)
        return false;
    const QString before[4] = {name, typeName, classTag, version};
    name = readName;
    typeName = readType;
    classTag = readTag;
    version = readVersion;
    ZObjectData::Read(in);
    QList<AerialPhotoData>* list = XBaseMapsState::Current().ProjectAerialPhotos();
    // Read into a new object, so a record that breaks off leaves the present photograph in use.
    auto photo = std::make_unique<AerialPhotoData>();
    const bool read = in.status() == QDataStream::Ok
                      && photo->Read(in, readVersion, [list](bool byUid, const QString& key) -> const AerialPhotoData* {
                             // Looks up the project's photograph by UID or by name; the first
                             // match in list order counts, and null means no list or no match.
                             if (!list)
                                 return nullptr;
                             for (const AerialPhotoData& p : qAsConst(*list))
                                 if (byUid ? p.UID == key : p.Name == key)
                                     return &p;
                             return nullptr;
                         });
    if (!read) {
        name = before[0];
        typeName = before[1];
        classTag = before[2];
        version = before[3];
        return false;
    }
    // The layer now uses the record's photograph, not one given to the constructor. The assignment
    // deletes an earlier photograph of its own, so m_photo has to be set again at once.
    m_ownPhoto = std::move(photo);
    m_photo = m_ownPhoto.get();
    values[0] = m_photo->XLL;
    values[1] = m_photo->YLL;
    values[2] = m_photo->XUR;
    values[3] = m_photo->YUR;
    return true;
}
