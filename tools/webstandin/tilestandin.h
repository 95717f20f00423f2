#pragma once
// The web tile servers' stand-in: routes "<prefix>{z}/{x}/{y}.png" and
// "<prefix>q/{quadkey}.png" answer with a 256 x 256 PNG tile that looks like
// a map (land and water from a fixed function of longitude and latitude,
// graticule lines, the tile's z/x/y printed small), the same bytes for the
// same tile every time. Switches for tests: a delay for every tile, an HTTP
// error, a body that is no image or no answer at all for chosen tiles; the
// requests of each tile are counted and the last User-Agent kept.

#include "webstandinserver.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>

class TileStandIn
{
public:
    static constexpr int kTileSize = 256;

    // Adds its routes under prefix ("/tiles/") to the server.
    explicit TileStandIn(WebStandInServer& server, const QString& prefix = QStringLiteral("/tiles/"));

    // The tile's image and its PNG bytes.
    static QImage TileImage(int x, int y, int zoom);
    static QByteArray TilePng(int x, int y, int zoom);
    // The map the tiles show, at a point in degrees.
    static bool IsLand(double longitude, double latitude);
    static QColor LandColor() { return QColor(236, 232, 218); }
    static QColor WaterColor() { return QColor(166, 204, 226); }
    static QColor GraticuleColor() { return QColor(190, 120, 120); }
    static QColor LabelColor() { return QColor(60, 60, 60); }

    // Every tile answers this much later.
    void SetDelay(int milliseconds) { m_delayMs = milliseconds; }
    // This tile answers with the status (and an HTML body) instead.
    void SetStatus(int x, int y, int zoom, int status) { m_status.insert(Key(x, y, zoom), status); }
    // This tile answers 200 with a body that is no image.
    void SetBrokenBody(int x, int y, int zoom) { m_broken.insert(Key(x, y, zoom)); }
    // This tile never answers (every tile with hangAll).
    void SetHang(int x, int y, int zoom) { m_hang.insert(Key(x, y, zoom)); }
    void SetHangAll(bool hang) { m_hangAll = hang; }
    void ClearSwitches();

    int RequestCount(int x, int y, int zoom) const { return m_counts.value(Key(x, y, zoom)); }
    int TotalRequests() const { return m_total; }
    QByteArray LastUserAgent() const { return m_lastUserAgent; }

    static QString Key(int x, int y, int zoom);

private:
    WebStandInServer::Reply Answer(const WebStandInServer::Request& request, int x, int y, int zoom);

    int m_delayMs = 0;
    bool m_hangAll = false;
    QHash<QString, int> m_status;
    QSet<QString> m_broken;
    QSet<QString> m_hang;
    QHash<QString, int> m_counts;
    int m_total = 0;
    QByteArray m_lastUserAgent;
};
