#pragma once
// A geologic cross-section baseline drawn over a well collection: a polyline
// whose vertices may sit on wells (vertices at even positions, half-way
// handles at odd ones), its display settings, the wells on it and the
// ground-surface profile along it. The collection holds its baselines by
// value in drawing and picking order.

#include "data/zpoint2d.h"
#include "layers/wells/zvertex2d.h"

#include <QColor>
#include <QList>
#include <QString>

class QDataStream;
class ZStationData;

class CrossSectionBaseline
{
public:
    CrossSectionBaseline();
    CrossSectionBaseline(const CrossSectionBaseline&) = default;
    CrossSectionBaseline& operator=(const CrossSectionBaseline&) = default;
    virtual ~CrossSectionBaseline();

    // Moves the vertices that sit on wells of the owner to those wells'
    // current map positions; profile and well data must be loaded again.
    void UpdateGeometry();

    double version = 1.01;
    QString name = QStringLiteral("Cross Section");
    qint32 integerSetting = 4;
    QColor color = QColor(Qt::blue);
    QString comments;
    bool shown = true;
    bool profileStale = true;
    bool wellDataStale = true; // not stored
    float spareValue = 0.002f; // neither stored nor used
    QString id;
    QList<ZPoint2D> profile; // distance and elevation (-999 where none)
    QList<ZVertex2D> vertices;
    QList<qint32> wellIds;
    double extent[4] = {0, 0, 0, 0};
    ZStationData* owner = nullptr;
};

// The stored form of a collection's baselines: the count, then per baseline
// its version (1.01), id, shown flag, name, setting, colour, comments,
// vertices (x, y and well id; plain points before 1.01), profile-stale flag
// and profile. A list that breaks off is read as empty, the error left on
// the stream. Read baselines have version 1.01 and no owner yet.
void WriteBaselines(QDataStream& out, const QList<CrossSectionBaseline>& baselines);
void ReadBaselines(QDataStream& in, QList<CrossSectionBaseline>& baselines);
