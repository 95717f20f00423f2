#pragma once
// A geologic cross-section baseline drawn over a well collection: a polyline
// whose vertices may sit on wells (vertices at even positions, half-way
// handles at odd ones), its display settings, the wells on it with their
// distance along it (chainage), the ground-surface profile, and the well
// data loaded for the section (ground surface, depth, lithology, screens,
// geophysical logs) with the plot ranges they give. -999 stands for a
// missing value. The collection holds its baselines by value in drawing and
// picking order.

#include "data/zpoint2d.h"
#include "layers/wells/zgeophysics.h"
#include "layers/wells/zlithology.h"
#include "layers/wells/zperforation.h"
#include "layers/wells/zvertex2d.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringRef>
#include <QVector>

class QDataStream;
class ZStationData;

class CrossSectionBaseline
{
public:
    CrossSectionBaseline();
    CrossSectionBaseline(const CrossSectionBaseline&) = default;
    CrossSectionBaseline& operator=(const CrossSectionBaseline&) = default;
    virtual ~CrossSectionBaseline();

    // Ties the line to the owner's shown wells: entries on a shown well move
    // onto it, entries whose well is gone or hidden lose it, and free entries
    // within 0.1 squared map units of a shown well (the first by id text)
    // list that well without taking its id. Computes the chainage of every
    // entry (great-circle length in metres for the metric unit system, in
    // feet otherwise; an entry that cannot be converted repeats the previous
    // chainage) and the wells' chainage and entry. Profile and well data must
    // be loaded again. A baseline without owner is left as it is.
    void UpdateGeometry();
    // Longitude (x) and latitude (y) of every entry that converts, in order;
    // empty for fewer than two entries.
    QList<ZPoint2D> GetGeographicVertices() const;

    // Loads, while wellDataStale is set (and clears it), the ground surface
    // and depth of the wells on the line, their lithology, screens and the
    // logs of the options' log type, and the plot ranges. False when a query
    // failed: what it would have filled stays empty, the rest is loaded, and
    // wellDataFailure says which until the next load.
    bool LoadWellData();
    // The screens, or the logs, alone (each empties its list first, loads
    // only what the owner's options show, and leaves the ranges as they are).
    // False when the query failed.
    bool LoadPerforations();
    bool LoadGeophysicalLogs();

    // Takes the vertex at an even position out of the vertex list with the
    // handle next to it; a handle left between two vertices moves half-way
    // between them. False, changing nothing, for a handle, a position
    // outside the list or a line that would keep fewer than two vertices.
    bool RemoveVertex(int position);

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
    // Chainage of each vertex-list entry, in the user's length unit.
    QList<double> vertexChainage;
    // By well id: chainage, depth, ground-surface elevation, entry index.
    QMap<int, double> wellChainage;
    QMap<int, double> wellDepth;
    QMap<int, double> wellGroundSurface;
    QList<ZLithology> lithology;
    QList<ZPerforation> perforations;
    QList<ZGeophysics> geophysics;
    QMap<int, int> wellVertexIndex;
    // Plot ranges: along the line 0 and the last chainage; elevations as
    // whole numbers around the padded lowest and highest.
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
    double yMinPadded = 0;
    double yMaxPadded = 0;
    // What of the well data could not be read, one line per kind, as the
    // last load of each kind left it; empty when all was read.
    QString wellDataFailure;
    ZStationData* owner = nullptr;

private:
    // The rows of one answer: width values a row, in order, as views into
    // the answer's text (rows with fewer values are left out). Not copied:
    // the views point into its own text.
    struct Rows
    {
        Rows() = default;
        Rows(const Rows&) = delete;
        Rows& operator=(const Rows&) = delete;
        int Count() const { return width > 0 ? values.size() / width : 0; }
        const QStringRef* Row(int row) const { return values.constData() + row * width; }

        QStringList text;
        QVector<QStringRef> values;
        int width = 0;
    };
    // The rows of one of the well-data queries over wellIds; false, with the
    // failure noted, when the service failed it.
    bool FetchRows(const QString& sql, int nValues, const QString& what, Rows* rows);
    void SetFailure(const QString& what, const QString& message);
    // The ground surface of a well for an interval at chainage: the well's
    // own, or the elevation of the first (or last) profile point closer than
    // tolerance.
    double GroundSurfaceAt(int wellId, double chainage, double tolerance, bool lastMatch) const;
    QString WellIdList() const;
    // The failure of each kind of well data by kind.
    QMap<QString, QString> m_failures;
};

// The stored form of a collection's baselines: the count, then per baseline
// its version (1.01), id, shown flag, name, setting, colour, comments,
// vertices (x, y and well id; plain points before 1.01), profile-stale flag
// and profile. A list that breaks off is read as empty, the error left on
// the stream. Read baselines have version 1.01 and no owner yet.
void WriteBaselines(QDataStream& out, const QList<CrossSectionBaseline>& baselines);
void ReadBaselines(QDataStream& in, QList<CrossSectionBaseline>& baselines);
