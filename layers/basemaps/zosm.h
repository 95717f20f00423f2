#pragma once
// One web-tile base map: the tile server's URL template, Web Mercator tile
// numbering and quadkeys, the tile requests and their replies, the three
// places a tile comes from (the memory cache of decoded images, the local
// tile store "Maps" of the cache store, the server), the expiry of stored
// tiles and the map's document record ("Base Map").
//
// A project map (one with a uid) keeps the server's bytes, compressed, in
// "Maps" under uid + "_" + quadkey; a custom map (empty uid) never uses the
// store. Only http and https templates are fetched.
//
// Library quillmere_basemaps. Errors: nothing throws; a tile that cannot be
// had stays missing, silently.

#include "data/zobjectdata.h"

#include <QCache>
#include <QDate>
#include <QImage>
#include <QNetworkRequest>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

class OSMData;
class QNetworkAccessManager;
class QNetworkReply;
class VOSM;

class ZOSM : public QObject, public ZObjectData
{
    Q_OBJECT
public:
    // Without a record: zoom 0 to 18, layer 1500, opacity 100, no template.
    explicit ZOSM(const OSMData* record = nullptr, QObject* parent = nullptr);
    ~ZOSM() override;

    // The record a document keeps; Read after the kind key. ReadRecord says
    // whether the record read whole: a short one leaves the map as it was
    // made and answers false.
    void Write(QDataStream& out) override;
    void Read(QDataStream& in) override;
    bool ReadRecord(QDataStream& in);

    // Chooses the zoom level for the current view; true when it changed.
    virtual bool UpdateZoomLevel();
    // The level for a window this many pixels wide showing this many map
    // units: the deepest of max .. min whose tiles are not too small, else
    // the minimum.
    static int ChooseZoomLevel(int minZoom, int maxZoom, int windowPixels, double viewMapUnits);

    virtual int LongitudeToTileX(double longitude, int zoom);
    virtual int LatitudeToTileY(double latitude, int zoom);
    virtual double TileXToLongitude(int x, int zoom); // west edge
    virtual double TileYToLatitude(int y, int zoom);  // north edge
    static QString TileToQuadKey(int x, int y, int zoom);
    static void QuadKeyToTile(const QString& key, int* x, int* y, int* zoom);
    // The twenty placeholder forms rewritten to {k}, {x}, {y}, {z}.
    static QString NormalizeTemplate(const QString& text);

    // Makes the tile available: tileDownloaded follows at once when it is
    // present, or later when the server answers.
    virtual void RequestTile(const QString& url, int x, int y, int zoom);
    virtual bool IsTileMissing(const QString& key);
    // The area in degrees: left is the west longitude, top the north
    // latitude, width and height positive. Touching counts as meeting.
    virtual bool TileIntersects(int x, int y, int zoom, const QRectF& area);
    virtual QString GetTileUrl(int x, int y, int zoom);

    // The stored tile (for an offline lookup, the nearest stored ancestor),
    // decoded into the memory cache; a null image when there is none.
    QImage LoadStoredTile(const QString& key);
    void StoreTile(const QString& key, const QByteArray& bytes);
    // Drops the stored tiles that are older than the server's last update
    // of the map.
    void ExpireStoredTiles();

    void SetStopFlag(bool stop) { m_stop = stop; }
    bool StopFlag() const { return m_stop; }
    void ClearPendingKeys() { m_pendingKeys.clear(); }
    const QStringList& PendingKeys() const { return m_pendingKeys; }
    void ClearMemoryCache() { m_cache.clear(); }
    // The decoded image in the memory cache, or a null image.
    QImage CachedImage(const QString& key) const;
    // The row key in "Maps" of this map's tile.
    QString StoreKey(const QString& quadKey) const { return uid + QLatin1Char('_') + quadKey; }

    qint32 layer = 1500;
    qint32 currentZoomLevel = -1;
    QString urlTemplate;
    qint32 minZoomLevel = 0;
    qint32 maxZoomLevel = 18;
    QString uid;
    QString comments;
    VOSM* visual = nullptr;
    qint32 tileTableLimit = 50;
    QDate lastExpiryCheck;

    static constexpr int kMemoryCacheSize = 50;

signals:
    void tileDownloaded(QString Quadkey);

public slots:
    void readTile(QNetworkReply* reply);

private:
    void Reset(const OSMData* record);
    bool Stopped() const;
    // Decodes the bytes into the memory cache under key.
    QImage Remember(const QString& key, const QByteArray& bytes);

    QNetworkAccessManager* m_network = nullptr;
    QCache<QString, QImage> m_cache;
    QStringList m_pendingKeys;
    bool m_stop = false;
    QNetworkRequest m_request;
};
