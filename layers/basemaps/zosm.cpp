/*
 * Serves the pictures of one tiled web map from memory, from the tile store or from the network,
 * in that order. RequestTile looks locally first; a tile found nowhere is fetched, and readTile
 * decodes, caches, stores and announces the reply through tileDownloaded. The quadkey identifies a
 * tile all the way: in the cache, the pending list, the request and the store. The static
 * functions convert between degrees, tile numbers and quadkeys. With an empty uid no tile is read
 * from or written to the store. Write and ReadRecord carry the map's settings through a document.
 */
#include "layers/basemaps/zosm.h"

#include "layers/basemaps/xbasemapsstate.h"
#include "service/osmdata.h"
#include "service/xutility_service.h"
#include "store/objectstore.h"

#include <QDataStream>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <cmath>

namespace {
const QString kTileTable = QStringLiteral("Maps");
const QString kKindKey = QStringLiteral("Base Map");
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 57.29577951308232;
// The request attribute that carries the tile's quadkey.
constexpr QNetworkRequest::Attribute kKeyAttribute = QNetworkRequest::User;

// The project's record with this uid, or none.
const OSMData* ProjectRecord(const QList<OSMData>& maps, const QString& uid)
{
    // The result points into the caller's list, so that list has to outlive it.
    for (const OSMData& map : maps)
        if (map.uid == uid)
            return &map;
    return nullptr;
}

bool Fetchable(const QUrl& url)
{
    // A template from the service or a document names a tile server; any
    // other scheme (file:, qrc:, ftp:) would have the program read local
    // files or talk to something that is no tile server.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}
} // namespace

ZOSM::ZOSM(const OSMData* record, QObject* parent) : QObject(parent)
{
    Reset(record);
    m_cache.setMaxCost(kMemoryCacheSize);
    m_network = new QNetworkAccessManager(this);
    // One connection serves all replies; readTile tells them apart by the quadkey attribute.
    connect(m_network, &QNetworkAccessManager::finished, this, &ZOSM::readTile);
}

ZOSM::~ZOSM()
{
    // Replies aborted while the access object goes must not reach a map
    // that is half gone.
    disconnect(m_network, nullptr, this, nullptr);
    delete m_network;
}

void ZOSM::Reset(const OSMData* record)
{
    typeKey = kKindKey;
    typeName = kKindKey;
    classTag.clear();
    version = QStringLiteral("1.0");
    layer = 1500;
    // No level chosen yet: the first UpdateZoomLevel then reports a change even when it picks
    // level 0.
    currentZoomLevel = -1;
    minZoomLevel = 0;
    maxZoomLevel = 18;
    opacity = 100.0;
    urlTemplate.clear();
    uid.clear();
    comments.clear();
    lastExpiryCheck = QDate();
    if (record) {
        minZoomLevel = record->minZoomLevel;
        maxZoomLevel = record->maxZoomLevel;
        layer = record->Layer;
        opacity = double(record->Opacity);
        urlTemplate = record->URL.simplified();
        uid = record->uid;
        comments = record->comments;
    }
    // Done after the record is taken over, since GetTileUrl fills in only the lower-case brace
    // forms.
    urlTemplate = NormalizeTemplate(urlTemplate);
    m_stop = false;
}

// Rewrites the accepted placeholder spellings to one form, so "%Z/%X/%Y.png" becomes
// "{z}/{x}/{y}.png". Text already in that form passes unchanged, which makes repeated calls
// harmless.
QString ZOSM::NormalizeTemplate(const QString& text)
{
    QString t = text;
    static const char* const kForms[][2] = {
        {"{K}", "{k}"}, {"{X}", "{x}"}, {"{Y}", "{y}"}, {"{Z}", "{z}"},
        {"%K", "{k}"},  {"%X", "{x}"},  {"%Y", "{y}"},  {"%Z", "{z}"},
        {"%k", "{k}"},  {"%x", "{x}"},  {"%y", "{y}"},  {"%z", "{z}"},
        {"[K]", "{k}"}, {"[X]", "{x}"}, {"[Y]", "{y}"}, {"[Z]", "{z}"},
        {"[k]", "{k}"}, {"[x]", "{x}"}, {"[y]", "{y}"}, {"[z]", "{z}"},
    };
    for (const auto& form : kForms)
        t.replace(QLatin1String(form[0]), QLatin1String(form[1]), Qt::CaseSensitive);
    return t;
}

// --- tile numbering ----------------------------------------------------------

int ZOSM::LongitudeToTileX(double longitude, int zoom)
{
    // A level has 2^zoom columns, counted eastward from longitude -180. Longitude 10 at zoom 3
    // gives 190 / 360 * 8 = 4.2, so column 4.
    const double n = std::pow(2.0, zoom);
    return int(std::floor((longitude + 180.0) / 360.0 * n));
}

int ZOSM::LatitudeToTileY(double latitude, int zoom)
{
    // Web Mercator rows count southward from the top edge. The equator at zoom 3 gives (1 - 0) / 2
    // * 8 = row 4. The projection has no finite value at the poles.
    const double n = std::pow(2.0, zoom);
    const double phi = latitude * kPi / 180.0;
    return int(std::floor((1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) / 2.0 * n));
}

double ZOSM::TileXToLongitude(int x, int zoom)
{
    // Gives the tile's west edge; its east edge is the west edge of x + 1, as TileIntersects uses
    // it.
    return x / std::pow(2.0, zoom) * 360.0 - 180.0;
}

double ZOSM::TileYToLatitude(int y, int zoom)
{
    // The inverse Mercator formula, giving the tile's north edge: row 4 at zoom 3 makes b zero and
    // so latitude 0. The south edge is the north edge of y + 1.
    const double b = kPi - 2.0 * kPi * y / std::pow(2.0, zoom);
    return std::atan((std::exp(b) - std::exp(-b)) / 2.0) * kDegreesPerRadian;
}

QString ZOSM::TileToQuadKey(int x, int y, int zoom)
{
    QString key;
    key.reserve(qMax(zoom, 0));
    // One digit per level, highest bit first: the bit of x adds 1 and the bit of y adds 2. Tile x
    // 6 (110), y 3 (011) at zoom 3 gives "132". Zoom 0 gives an empty key.
    for (int i = zoom; i > 0; --i) {
        const int m = 1 << (i - 1);
        int digit = 0;
        if (x & m)
            digit += 1;
        if (y & m)
            digit += 2;
        key += QLatin1Char(char('0' + digit));
    }
    return key;
}

void ZOSM::QuadKeyToTile(const QString& key, int* x, int* y, int* zoom)
{
    *x = *y = 0;
    *zoom = key.size();
    // Undoes TileToQuadKey, with the key's length as the zoom: "132" adds 4 to x, then 2 to both,
    // then 1 to y, which gives x 6, y 3.
    for (int i = *zoom; i > 0; --i) {
        const int m = 1 << ((i - 1) & 31);
        switch (key.at(*zoom - i).unicode()) {
        case '1': *x += m; break;
        case '2': *y += m; break;
        case '3': *x += m; *y += m; break;
        default: break; // '0' and anything else add nothing
        }
    }
}

QString ZOSM::GetTileUrl(int x, int y, int zoom)
{
    QString url = urlTemplate;
    url.replace(QLatin1String("{k}"), TileToQuadKey(x, y, zoom));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    url.replace(QLatin1String("{z}"), QString::number(zoom));
    return url;
}

int ZOSM::ChooseZoomLevel(int minZoom, int maxZoom, int windowPixels, double viewMapUnits)
{
    // Takes the finest level whose tiles still more than span the view, trying from fine to
    // coarse. With 1000 pixels and a view 100000 units wide, level 11 gives about 89800 and fails,
    // level 10 gives about 179700 and is chosen. If none passes, the coarsest allowed level is
    // used.
    for (int z = maxZoom; z >= minZoom; --z)
        if (160000.0 / std::pow(2.0, z) * (1.15 * windowPixels) > viewMapUnits)
            return z;
    return minZoom;
}

bool ZOSM::UpdateZoomLevel()
{
    // Without view widths the current level stays as it was and no change is reported.
    int pixels = 0;
    double width = 0;
    if (!XBaseMapsState::Current().ViewWidths(&pixels, &width))
        return false;
    const int chosen = ChooseZoomLevel(minZoomLevel, maxZoomLevel, pixels, width);
    const bool changed = chosen != currentZoomLevel;
    currentZoomLevel = chosen;
    return changed;
}

bool ZOSM::TileIntersects(int x, int y, int zoom, const QRectF& area)
{
    const double west = TileXToLongitude(x, zoom), east = TileXToLongitude(x + 1, zoom);
    const double north = TileYToLatitude(y, zoom), south = TileYToLatitude(y + 1, zoom);
    // The area is in degrees with its top at the north, so it runs down to top - height: top 50
    // and height 20 cover latitudes 50 to 30. Tiles that merely touch an edge count as
    // intersecting.
    const double left = area.left(), top = area.top(), width = area.width(), height = area.height();
    return !(west > left + width || south > top || east < left || north < top - height);
}

// --- requests and replies ----------------------------------------------------

bool ZOSM::Stopped() const
{
    // Either flag is enough: this map's own, or the one shared by the base maps.
    return m_stop || XBaseMapsState::Current().StopLoading();
}

void ZOSM::RequestTile(const QString& url, int x, int y, int zoom)
{
    if (Stopped())
        return;
    const QString key = TileToQuadKey(x, y, zoom);
    // A tile at hand is announced from within this call, so receivers must be ready for the signal
    // before RequestTile returns. The test comes before the online check, which lets stored tiles
    // be served offline.
    if (!IsTileMissing(key)) {
        emit tileDownloaded(key);
        return;
    }
    const XBaseMapsState& state = XBaseMapsState::Current();
    if (!state.IsOnline() || m_pendingKeys.contains(key))
        return;
    const QUrl target(url, QUrl::TolerantMode);
    if (!Fetchable(target))
        return;
    // Entered before the request goes out, so that asking again while it is under way starts no
    // second download; readTile takes the key off.
    m_pendingKeys.append(key);
    m_request.setUrl(target);
    m_request.setAttribute(kKeyAttribute, key);
    const QString domain = state.OpenStreetMapTileDomain();
    // Only the OpenStreetMap tile servers ask to be told who is calling; a
    // null value takes an earlier request's header off again.
    m_request.setRawHeader("User-Agent", !domain.isEmpty() && url.contains(domain, Qt::CaseSensitive)
                                             ? state.UserAgent()
                                             : QByteArray());
    // A server that accepts and never answers gives the tile up after this.
    m_request.setTransferTimeout(qMax(state.TileTimeout(), 1));
    m_network->get(m_request);
}

void ZOSM::readTile(QNetworkReply* reply)
{
    reply->deleteLater();
    const QString key = reply->request().attribute(kKeyAttribute).toString();
    // Removed before any early return, otherwise a failed or stopped tile would count as pending
    // and could not be asked for again.
    m_pendingKeys.removeOne(key);
    if (Stopped() || reply->error() != QNetworkReply::NoError)
        return;
    const QByteArray bytes = reply->readAll();
    // Bytes that are no picture, such as an error page sent with a success status, are neither
    // stored nor announced.
    if (Remember(key, bytes).isNull())
        return;
    StoreTile(key, bytes);
    emit tileDownloaded(key);
}

QImage ZOSM::Remember(const QString& key, const QByteArray& bytes)
{
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull())
        return QImage();
    // Each picture costs 1, so the cache limit counts pictures, not bytes. The cache owns the copy
    // and may drop it at a later insert.
    m_cache.insert(key, new QImage(image), 1);
    return image;
}

QImage ZOSM::CachedImage(const QString& key) const
{
    // Returned by value, because the cached object can be evicted while the caller still uses the
    // picture.
    const QImage* image = m_cache.object(key);
    return image ? *image : QImage();
}

bool ZOSM::IsTileMissing(const QString& key)
{
    if (!CachedImage(key).isNull())
        return false;
    // Not a mere test: a stored tile that is found is decoded and put in the memory cache on the
    // way.
    return LoadStoredTile(key).isNull();
}

// --- the tile store ----------------------------------------------------------

QImage ZOSM::LoadStoredTile(const QString& key)
{
    // The zoom 0 tile has an empty quadkey, so it is never looked up in the store and StoreTile
    // does not write it; it lives in the memory cache only.
    if (key.isEmpty() || uid.isEmpty())
        return QImage();
    const XBaseMapsState& state = XBaseMapsState::Current();
    ObjectStore* store = state.CacheStore();
    if (!store)
        return QImage();
    QByteArray bytes;
    QString found = key;
    if (state.IsOnline()) {
        // Online only the exact tile counts, so that a missing one is downloaded rather than
        // replaced by a coarser picture.
        if (!store->ReadBlob(bytes, StoreKey(key), kTileTable))
            return QImage();
    } else {
        // Offline, the nearest stored ancestor stands in for the tile.
        int x = 0, y = 0, zoom = 0;
        QuadKeyToTile(key, &x, &y, &zoom);
        const ObjectStore::ReadScope reads(*store);
        while (!store->ReadBlob(bytes, StoreKey(found), kTileTable)) {
            // Level 0 has been tried as well by now, and there is no parent above it.
            if (zoom < 1)
                return QImage();
            // The parent holds the tile's north-west corner: x div 2, y div 2.
            x /= 2;
            y /= 2;
            --zoom;
            // Halving both numbers drops the key's last digit: "132" (6, 3) becomes "13" (3, 1).
            found = TileToQuadKey(x, y, zoom);
        }
    }
    // Cached under the key of the tile actually found, so an ancestor does not enter the cache as
    // the finer tile.
    return Remember(found, bytes);
}

void ZOSM::StoreTile(const QString& key, const QByteArray& bytes)
{
    if (key.isEmpty() || uid.isEmpty())
        return;
    if (ObjectStore* store = XBaseMapsState::Current().CacheStore())
        store->WriteBlob(StoreKey(key), bytes, kTileTable);
}

void ZOSM::ExpireStoredTiles()
{
    const XBaseMapsState& state = XBaseMapsState::Current();
    ObjectStore* store = state.CacheStore();
    if (!store)
        return;
    double autoVacuum = -1;
    // 0 means the database does not give freed pages back. SQLite applies the switch to an
    // existing file only when VACUUM rebuilds it, hence both statements together. The start value
    // -1 keeps a failed query from triggering this.
    if (store->QueryNumber(QStringLiteral("PRAGMA auto_vacuum"), autoVacuum) && autoVacuum == 0)
        store->Exec(QStringLiteral("PRAGMA auto_vacuum = 1; VACUUM"));
    if (!state.IsOnline() || uid.isEmpty())
        return;
    // Cut to ten characters, the server's time stamp is just the date in the form parsed below; an
    // answer that does not parse gives an invalid date and deletes nothing.
    const QString answer = XUtility::GetStringValue(
        QStringLiteral("select convert(varchar(10), lastupdate, 120) from OpenStreetMap where UID = ")
        + XUtility::QuotedLiteral(uid));
    const QDate updated = QDate::fromString(answer.trimmed(), QStringLiteral("yyyy-MM-dd"));
    // A check made after the update's day has dropped everything stored
    // before it already; otherwise the rows' own time stamps decide, so a
    // map never checked, or updated while the program was closed, loses its
    // stale tiles too. Only this map's rows: the exact key prefix, never a
    // pattern that other uids (or "%" and "_" in this one) could match.
    if (updated.isValid() && !(lastExpiryCheck.isValid() && lastExpiryCheck > updated)) {
        // For uid "ab" the range holds "ab_132" and also "ab_c_132". What follows the prefix is
        // "132" in the first, which may be deleted, and "c_132" in the second, which the glob test
        // spares.
        const QString prefix = uid + QLatin1Char('_');
        const QString past = uid + QLatin1Char('`'); // the character after '_'
        // The rest of the key is a quadkey, so a map whose uid continues this
        // one after a "_" keeps its rows too.
        store->ExecAndCompact(QStringLiteral("delete from Maps where GuidKey >= %1 and GuidKey < %2 "
                                             "and substr(GuidKey, %3) not glob '*[^0123]*' and t < %4")
                                  .arg(XUtility::QuotedLiteral(prefix), XUtility::QuotedLiteral(past),
                                       QString::number(prefix.size() + 1),
                                       XUtility::QuotedLiteral(updated.toString(Qt::ISODate))));
    }
    lastExpiryCheck = QDate::currentDate();
}

// --- the document record -----------------------------------------------------

void ZOSM::Write(QDataStream& out)
{
    // The field order is a contract with ReadRecord; a new field needs a higher version here and a
    // matching version test there.
    version = QStringLiteral("1.05");
    typeKey = kKindKey;
    out << typeKey << name << typeName << classTag << version;
    out << uid << layer << urlTemplate << minZoomLevel << maxZoomLevel << comments << lastExpiryCheck;
    ZObjectData::Write(out);
}

void ZOSM::Read(QDataStream& in)
{
    ReadRecord(in);
}

bool ZOSM::ReadRecord(QDataStream& in)
{
    struct Fields
    {
        QString name, typeName, classTag, version, url, uid, comments;
        qint32 layer, minZoom, maxZoom;
        QDate check;
    };
    // Saved before the first read, because a failing stream read still overwrites its target.
    const Fields before{name, typeName, classTag, version, urlTemplate, uid, comments,
                        layer, minZoomLevel, maxZoomLevel, lastExpiryCheck};

    // The stream is expected to stand after the type key that Write puts first; reading starts at
    // the name.
    typeKey = kKindKey;
    in >> name >> typeName >> classTag >> version;
    const double v = VersionNumber(version);
    QString ignored;
    if (v <= 1.0)
        in >> ignored >> urlTemplate >> ignored >> minZoomLevel >> maxZoomLevel;
    in >> uid;
    if (v >= 1.02)
        in >> layer;
    // Kept in a local since listed points into it.
    const QList<OSMData> projectMaps = XBaseMapsState::Current().ProjectBaseMaps();
    const OSMData* listed = uid.isEmpty() ? nullptr : ProjectRecord(projectMaps, uid);
    if (v >= 1.04) {
        in >> urlTemplate >> minZoomLevel >> maxZoomLevel >> comments;
        // The document's values are read even when the project lists the map, to keep the stream
        // in step. The project's address and comments then win, while the zoom limits stay the
        // document's.
        if (listed) {
            urlTemplate = listed->URL;
            comments = listed->comments;
        }
    } else if (!uid.isEmpty()) {
        // These older records carry no address after the uid, so the project supplies it; for a
        // map it does not list, the values held so far remain.
        if (listed) {
            urlTemplate = listed->URL;
            minZoomLevel = listed->minZoomLevel;
            maxZoomLevel = listed->maxZoomLevel;
            comments = listed->comments;
        }
    } else if (v >= 1.03) {
        in >> urlTemplate >> minZoomLevel >> maxZoomLevel >> comments;
    }
    if (v >= 1.05)
        in >> lastExpiryCheck;
    // Either source, document or project, may use another placeholder spelling.
    urlTemplate = NormalizeTemplate(urlTemplate);
    if (in.status() == QDataStream::Ok)
        ZObjectData::Read(in);
    if (in.status() == QDataStream::Ok)
        return true;
    // A record that breaks off puts these settings back together, so the map is not left half old
    // and half new.
    name = before.name;
    typeName = before.typeName;
    classTag = before.classTag;
    version = before.version;
    urlTemplate = before.url;
    uid = before.uid;
    comments = before.comments;
    layer = before.layer;
    minZoomLevel = before.minZoom;
    maxZoomLevel = before.maxZoom;
    lastExpiryCheck = before.check;
    return false;
}
