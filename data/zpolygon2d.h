#pragma once
// A polygon of one or more parts in map coordinates: the query and selection
// area of the point layers. Each entry of partStarts is the index of the first
// vertex of a part; a part runs to the next part's start, the last one to the
// last vertex.

#include "data/zpoint2d.h"

#include <QList>
#include <QtGlobal>

class ZPolygon2D
{
public:
    ZPolygon2D() = default;
    ZPolygon2D(const ZPolygon2D&) = default;
    ZPolygon2D& operator=(const ZPolygon2D&) = default;
    virtual ~ZPolygon2D();

    QList<ZPoint2D> vertices;
    QList<qint32> partStarts;
};
