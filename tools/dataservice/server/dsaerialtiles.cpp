/*
 * Maps a photograph's path to its tile and source paths, locates a numbered tile in the
 * photograph, cuts it out as PNG bytes and can draw a source picture from a seed. The functions
 * share no state and are joined by their values: the four fractions from TileFraction() are what
 * CutTile() takes, together with a source file such as SourcePath() names. The source has to exist
 * before a tile can be cut from it, and WriteSource() can make one. CutTile() stores nothing, so
 * keeping the bytes under TilePath() is up to the caller.
 */
#include "dsaerialtiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>

namespace DsAerialTiles {

namespace {
// Gives -1 when the path has neither separator; both callers rely on that value.
int LastSeparator(const QString& path)
{
    return qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}
} // namespace

QString FolderOf(const QString& path)
{
    const int separator = LastSeparator(path);
    return separator < 0 ? QString() : path.left(separator);
}

QString BaseNameOf(const QString& path)
{
    // Without a separator this is mid(0), the whole path. The folder is cut off first so that a
    // dot in a folder name is not taken for the suffix: "a.b/c" gives "c", and "x/c.d.png" gives
    // "c.d".
    const QString file = path.mid(LastSeparator(path) + 1);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? file : file.left(dot);
}

QString TilePath(const QString& photoPath, int level, int tile)
{
    const QString base = BaseNameOf(photoPath);
    // For "photos/a.jpg", level 1 and tile 7 this gives "photos/a/level1/a_1_7".
    return QStringLiteral("%1/%2/level%3/%4_%5_%6").arg(FolderOf(photoPath), base).arg(level).arg(base).arg(level).arg(tile);
}

QString SourcePath(const QString& photoPath)
{
    return QStringLiteral("%1/%2/source.png").arg(FolderOf(photoPath), BaseNameOf(photoPath));
}

bool TileFraction(double width, double height, int levels, int level, int tile, double* left, double* top,
                  double* right, double* bottom)
{
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes. The outputs
    // are left untouched whenever the result is false.
    if (!(width > 0) || !(height > 0) || level < 0 || level >= levels || tile < 0)
        return false;
    qint64 first = 0;
    // Tile numbers run on through the levels, so the tiles of the lower levels are counted first.
    // A square photograph has 4 x 4 tiles on level 0 and 8 x 8 on level 1, so level 1 holds tiles
    // 16 to 79. Tile 21 is then i = 5, the sixth of the top row, with left 0.625, right 0.75, top
    // 0 and bottom 0.125.
    for (int l = 0; l <= level; ++l) {
        const double rows = std::ceil(std::sqrt(std::pow(4.0, l + 2) * height / width));
        const double columns = std::ceil(width / (height / rows));
        const qint64 count = qint64(rows * columns);
        if (l < level) {
            first += count;
            continue;
        }
        const qint64 i = tile - first;
        if (i < 0 || i >= count)
            return false;
        const qint64 c = qint64(columns);
        const double tw = 1.0 / columns, th = 1.0 / rows;
        *left = double(i % c) * tw;
        *right = *left + tw;
        *top = double(i / c) * th;
        *bottom = *top + th;
        return true;
    }
    return false;
}

QByteArray CutTile(const QString& sourceFile, double left, double top, double right, double bottom)
{
    QImageReader reader(sourceFile);
    const QSize size = reader.size();
    if (!size.isValid())
        return QByteArray();
    // Rounded outwards so that pixels the tile only partly covers are included. The - 1 is there
    // because a QRect made of two points includes its bottom right one: 0.25 to 0.5 of 1024 pixels
    // is 256 to 511, a width of 256.
    const QRect region(QPoint(int(std::floor(left * size.width())), int(std::floor(top * size.height()))),
                       QPoint(int(std::ceil(right * size.width())) - 1, int(std::ceil(bottom * size.height())) - 1));
    // Only the tile's part of the source is decoded.
    reader.setClipRect(region.intersected(QRect(QPoint(0, 0), size)));
    QImage part = reader.read();
    if (part.isNull())
        return QByteArray();
    QImage tile(kTileSize, kTileSize, QImage::Format_RGB32);
    // Beyond the photograph's edge the tile stays black, which the program
    // keys out as transparent.
    tile.fill(Qt::black);
    {
        // The block ends the painter before the tile is saved below.
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The scale comes from the unclipped region, so a part cut short at the edge keeps its
        // proper size and place instead of being stretched over the tile.
        const double sx = kTileSize / double(region.width()), sy = kTileSize / double(region.height());
        const QRect clipped = region.intersected(QRect(QPoint(0, 0), size));
        painter.drawImage(QRectF((clipped.left() - region.left()) * sx, (clipped.top() - region.top()) * sy,
                                 clipped.width() * sx, clipped.height() * sy),
                          part);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must be named, as a buffer has no file suffix to tell it.
    tile.save(&buffer, "PNG");
    return bytes;
}

bool WriteSource(const QString& file, double width, double height, unsigned seed, QString* error)
{
    const int w = 1024;
    // A 2000 by 1000 extent gives 512 rows. The bounds keep very flat or very tall extents
    // drawable, at the cost of their true aspect.
    const int h = qBound(64, int(std::lround(w * height / width)), 4096);
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    QPainter painter(&image);
    // Fields in greens and browns, a grid slightly turned as farmland is.
    image.fill(QColor(120, 140, 90));
    const int field = 48;
    // Each field is a 45 pixel square with a 3 pixel gap where the background shows. A row is
    // shifted right by y / 12, so the one at y = 480 lies 40 pixels further right than the one at
    // 0.
    for (int y = -field; y < h + field; y += field)
        for (int x = -field; x < w + field; x += field) {
            const int g = 110 + int(rng.bounded(70));
            const QColor colour = rng.bounded(4) == 0 ? QColor(150 + int(rng.bounded(40)), 125, 85)
                                                      : QColor(70 + int(rng.bounded(50)), g, 60 + int(rng.bounded(30)));
            painter.fillRect(QRect(x + y / 12, y, field - 3, field - 3), colour);
        }
    // A river from north to south and two roads.
    QPainterPath river(QPointF(w * 0.3, 0));
    river.cubicTo(QPointF(w * 0.7, h * 0.3), QPointF(w * 0.1, h * 0.6), QPointF(w * 0.55, h));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 90, 140), 14));
    painter.drawPath(river);
    painter.setPen(QPen(QColor(205, 200, 190), 5));
    painter.drawLine(QPointF(0, h * 0.45), QPointF(w, h * 0.4));
    painter.drawLine(QPointF(w * 0.8, 0), QPointF(w * 0.75, h));
    // The painter has to let go of the image before it is saved.
    painter.end();
    // Saving does not create folders, so the parent is made first; if that fails, the save fails
    // too and reports it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!image.save(file, "PNG")) {
        if (error)
            *error = QStringLiteral("could not write %1").arg(file);
        return false;
    }
    return true;
}

} // namespace DsAerialTiles
