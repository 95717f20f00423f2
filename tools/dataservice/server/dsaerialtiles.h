#pragma once
// The tile pyramids of the aerial photographs the service keeps. Each
// photograph has one source picture, "<folder>/<base name>/source.png" under
// the files folder; a tile is cut from it at its first request and kept
// beside it as "<folder>/<base name>/level<L>/<base name>_<L>_<T>", the path
// the program asks for. The pyramid numbers its tiles as the program does:
// level L has ceil(sqrt(4^(L+2) * h / w)) rows and ceil(w / (h / rows))
// columns, levels one after the other, rows from the north, west to east.

#include <QByteArray>
#include <QString>

namespace DsAerialTiles {

// The edge of a tile picture in pixels.
constexpr int kTileSize = 256;

// A server path read as text, "/" and "\" both separators: its folder part
// and its file name without the last suffix.
QString FolderOf(const QString& path);
QString BaseNameOf(const QString& path);
// The path the program asks for a tile by.
QString TilePath(const QString& photoPath, int level, int tile);
QString SourcePath(const QString& photoPath);

// Where a tile lies in the photograph, as fractions of its width and
// height from the north-west corner; false for a tile the pyramid of that
// many levels (levels 0 to levels - 1) does not hold.
bool TileFraction(double width, double height, int levels, int level, int tile, double* left, double* top,
                  double* right, double* bottom);

// The tile cut from the source picture and scaled to kTileSize, as PNG
// bytes; empty when the source cannot be read.
QByteArray CutTile(const QString& sourceFile, double left, double top, double right, double bottom);

// Draws a photograph's source picture of about the extent's aspect (fields,
// a river, roads; seeded) into file; false with *error set when it cannot be
// written.
bool WriteSource(const QString& file, double width, double height, unsigned seed, QString* error);

} // namespace DsAerialTiles
