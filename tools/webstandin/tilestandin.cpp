#include "tilestandin.h"

#include <QBuffer>
#include <QRegularExpression>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

// x is in tile units and may be fractional: at zoom 3, x = 1 gives 1 / 8 * 360 - 180 = -135. The
// shift needs a zoom of at most 30.
double Longitude(double x, int zoom)
{
    return x / double(1 << zoom) * 360.0 - 180.0;
}

// Inverse Web Mercator. y grows southward: 0 gives about 85.05 degrees north, half the tile count
// gives the equator.
double Latitude(double y, int zoom)
{
    const double b = kPi - 2.0 * kPi * y / double(1 << zoom);
    return std::atan(std::sinh(b)) * 180.0 / kPi;
}

// Graticule spacing in degrees, finer as the tiles get smaller.
double Spacing(int zoom)
{
    if (zoom < 4)
        return 30.0;
    if (zoom < 7)
        return 5.0;
    if (zoom < 10)
        return 1.0;
    if (zoom < 13)
        return 0.1;
    return 0.01;
}

// Digits and "/" in 3 x 5 cells, one row of bits per line (bit 2 leftmost).
const unsigned char kGlyphs[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {1, 1, 2, 4, 4},
};

// Each glyph takes 6 x 10 pixels and an advance of 8. A character without a glyph leaves a gap,
// and pixels outside the image are dropped.
void DrawText(QImage& image, const QString& text, int left, int top, QRgb colour)
{
    constexpr int scale = 2;
    int x = left;
    for (const QChar c : text) {
        const int glyph = c == QLatin1Char('/') ? 10 : c.digitValue();
        if (glyph >= 0) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (kGlyphs[glyph][row] & (4 >> col))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx) {
                                const int px = x + col * scale + dx, py = top + row * scale + dy;
                                if (px >= 0 && py >= 0 && px < image.width() && py < image.height())
                                    image.setPixel(px, py, colour);
                            }
        }
        x += 4 * scale;
    }
}

// The first digit holds the highest bits; bit 0 of a digit goes to x, bit 1 to y. "213" gives x =
// 0 + 2 + 1 = 3, y = 4 + 0 + 1 = 5, zoom 3; an empty key is tile 0/0/0.
bool QuadKey(const QString& key, int* x, int* y, int* zoom)
{
    *x = *y = 0;
    *zoom = key.size();
    if (*zoom > 30)
        return false;
    for (int i = 0; i < key.size(); ++i) {
        const int m = 1 << (key.size() - 1 - i);
        const QChar c = key.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('3'))
            return false;
        const int digit = c.unicode() - '0';
        if (digit & 1)
            *x += m;
        if (digit & 2)
            *y += m;
    }
    return true;
}
} // namespace

TileStandIn::TileStandIn(WebStandInServer& server, const QString& prefix)
{
    // The handler keeps a pointer to this object, which must outlive the server's use of the
    // route.
    server.On(prefix, [this, prefix](const WebStandInServer::Request& request) {
        // Nine digits at most keep toInt from overflowing.
        static const QRegularExpression byNumbers(QStringLiteral("^(\\d{1,2})/(\\d{1,9})/(\\d{1,9})\\.png$"));
        static const QRegularExpression byKey(QStringLiteral("^q/([0-9]{0,30})\\.png$"));
        const QString rest = request.path.mid(prefix.size());
        int x = 0, y = 0, zoom = 0;
        QRegularExpressionMatch m = byNumbers.match(rest);
        bool ok = false;
        if (m.hasMatch()) {
            zoom = m.captured(1).toInt();
            x = m.captured(2).toInt();
            y = m.captured(3).toInt();
            ok = zoom <= 30;
        } else {
            m = byKey.match(rest);
            ok = m.hasMatch() && QuadKey(m.captured(1), &x, &y, &zoom);
        }
        // ok is tested first, so a zoom above 30, such as 99, never reaches the shifts.
        if (!ok || x >= (1 << zoom) || y >= (1 << zoom))
            return WebStandInServer::Reply{404, QByteArray("<html>no such tile</html>"), false, 0,
                                           "text/html; charset=utf-8"};
        return Answer(request, x, y, zoom);
    });
}

QString TileStandIn::Key(int x, int y, int zoom)
{
    return QStringLiteral("%1/%2/%3").arg(zoom).arg(x).arg(y);
}

// The counters and the last User-Agent stay.
void TileStandIn::ClearSwitches()
{
    m_delayMs = 0;
    m_hangAll = false;
    m_status.clear();
    m_broken.clear();
    m_hang.clear();
}

// Counts before looking at the switches, so hung and failing requests count too. A hang wins over
// a status, a status over a broken body.
WebStandInServer::Reply TileStandIn::Answer(const WebStandInServer::Request& request, int x, int y, int zoom)
{
    const QString key = Key(x, y, zoom);
    ++m_counts[key];
    ++m_total;
    m_lastUserAgent = request.headers.value("user-agent");
    WebStandInServer::Reply reply;
    reply.delayMs = m_delayMs;
    if (m_hangAll || m_hang.contains(key)) {
        reply.hang = true;
        return reply;
    }
    if (m_status.contains(key)) {
        reply.status = m_status.value(key);
        reply.body = "<html><body>tile server error</body></html>";
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    }
    if (m_broken.contains(key)) {
        reply.body = "this is not an image";
        reply.contentType = "image/png";
        return reply;
    }
    reply.body = TilePng(x, y, zoom);
    reply.contentType = "image/png";
    return reply;
}

bool TileStandIn::IsLand(double longitude, double latitude)
{
    // Whole-number multiples of the longitude make the pattern meet itself at 180 degrees.
    const double a = longitude * kPi / 180.0, b = latitude * kPi / 180.0;
    const double f = std::sin(3.0 * a + 0.5) * std::cos(2.0 * b) + 0.6 * std::sin(7.0 * a - 5.0 * b)
                     + 0.35 * std::cos(23.0 * a + 17.0 * b) + 0.2 * std::sin(61.0 * a - 47.0 * b);
    return f > -0.15;
}

QImage TileStandIn::TileImage(int x, int y, int zoom)
{
    QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
    // Fixed, so the PNG's bytes do not follow the screen of the program
    // that makes them.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const QRgb land = LandColor().rgb(), water = WaterColor().rgb(), line = GraticuleColor().rgb();
    const double spacing = Spacing(zoom);
    double lons[kTileSize];
    for (int px = 0; px < kTileSize; ++px)
        lons[px] = Longitude(x + (px + 0.5) / kTileSize, zoom);
    for (int py = 0; py < kTileSize; ++py) {
        // Colours are taken at pixel centres, hence the 0.5.
        const double lat = Latitude(y + (py + 0.5) / kTileSize, zoom);
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int px = 0; px < kTileSize; ++px)
            row[px] = IsLand(lons[px], lat) ? land : water;
    }
    // One pixel wide lines where a multiple of the spacing falls inside a
    // pixel's span.
    for (int px = 0; px < kTileSize; ++px) {
        // Compares the spacing steps of the pixel's two edges: at zoom 0, column 149 spans 29.53
        // to 30.94 degrees, floors 0 and 1 at spacing 30, so it becomes a line.
        const double w = Longitude(x + double(px) / kTileSize, zoom), e = Longitude(x + double(px + 1) / kTileSize, zoom);
        if (std::floor(e / spacing) != std::floor(w / spacing))
            for (int py = 0; py < kTileSize; ++py)
                image.setPixel(px, py, line);
    }
    for (int py = 0; py < kTileSize; ++py) {
        const double n = Latitude(y + double(py) / kTileSize, zoom), s = Latitude(y + double(py + 1) / kTileSize, zoom);
        if (std::floor(n / spacing) != std::floor(s / spacing))
            for (int px = 0; px < kTileSize; ++px)
                image.setPixel(px, py, line);
    }
    // Drawn last, so that the lines do not cross the label.
    DrawText(image, Key(x, y, zoom), 4, 4, LabelColor().rgb());
    return image;
}

QByteArray TileStandIn::TilePng(int x, int y, int zoom)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TileImage(x, y, zoom).save(&buffer, "PNG");
    return bytes;
}
