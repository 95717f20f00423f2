/*
 * Streams a polygon as two counted lists, vertices first and part starts second; both functions
 * must keep that order.
 */
#include "data/zpolygon2dstream.h"

#include "data/xstreamlists.h"
#include "data/zpolygon2d.h"

#include <QDataStream>

void WritePolygon(QDataStream& out, const ZPolygon2D& polygon)
{
    // The cast fixes the count at 32 bits in the record, whatever size type QList uses.
    out << quint32(polygon.vertices.size());
    for (const ZPoint2D& p : polygon.vertices)
        out << p.x << p.y;
    out << quint32(polygon.partStarts.size());
    for (qint32 part : polygon.partStarts)
        out << part;
}

void ReadPolygon(QDataStream& in, ZPolygon2D& polygon)
{
    XStreamLists::ReadList<ZPoint2D>(in, polygon.vertices, 16, [](QDataStream& s, ZPoint2D& p) { s >> p.x >> p.y; });
    XStreamLists::ReadList<qint32>(in, polygon.partStarts, 4, [](QDataStream& s, qint32& v) { s >> v; });
}
