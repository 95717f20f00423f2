/*
 * Works out where the vertices and wells of a section line lie along it. UpdateGeometry first
 * moves vertices tied to shown wells onto those wells, then walks the line once, adding up
 * distances and noting which wells it meets. The results are rebuilt from scratch on each call and
 * hold until the vertices or the owner's wells change.
 */
#include "layers/wells/crosssectionbaseline.h"

#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"

#include "data/xutility.h"

#include <QUuid>

namespace {

// Metres to feet, for every unit system but the metric one.
const double kFeetPerMetre = 3.2808399;
// A free entry this close (squared map units) to a shown well lies on it.
const double kWellSnapDistance2 = 0.1;

struct Geodetic
{
    bool ok = false;
    double latitude = 0;
    double longitude = 0;
};

Geodetic ToGeodetic(const ZVertex2D& v)
{
    Geodetic g;
    g.ok = XWellsState::Current().MapToGeodetic(v.x, v.y, &g.latitude, &g.longitude) == 0;
    return g;
}

} // namespace

CrossSectionBaseline::CrossSectionBaseline() : id(QUuid::createUuid().toString()) {}

CrossSectionBaseline::~CrossSectionBaseline() = default;

void CrossSectionBaseline::UpdateGeometry()
{
    if (!owner)
        return;
    wellIds.clear();
    wellChainage.clear();
    vertexChainage.clear();
    wellVertexIndex.clear();
    profileStale = true;
    wellDataStale = true;

    const QMap<QString, WellData>& wells = owner->wellDataMap;
    // Gives a pointer into the owner's map, or null for a well that is absent or not shown; the
    // map must not change while it is in use.
    auto shownWell = [&wells](int wellId) -> const WellData* {
        const auto it = wells.constFind(QString::number(wellId));
        return it != wells.constEnd() && it->IsShown ? &*it : nullptr;
    };
    for (ZVertex2D& v : vertices) {
        if (const WellData* well = shownWell(v.wellId)) {
            v.x = well->MapX;
            v.y = well->MapY;
        }
    }

    const double toUnit = XWellsState::Current().unitSystem == 2 ? 1.0 : kFeetPerMetre;
    double total = 0;
    double current = 0;
    Geodetic previous;
    for (int i = 0; i < vertices.size(); ++i) {
        ZVertex2D& v = vertices[i];
        const Geodetic here = ToGeodetic(v);
        // A leg with an unconverted end adds no length, so one failed vertex drops the legs on
        // both sides of it and repeats the chainage before it.
        if (i > 0 && previous.ok && here.ok) {
            total += XUtility::HaversineDistance(previous.latitude, previous.longitude, here.latitude, here.longitude)
                     * toUnit;
            current = total;
        }
        previous = here;
        vertexChainage.append(current);

        const WellData* onLine = nullptr;
        if (v.wellId > 0) {
            onLine = shownWell(v.wellId);
            // A vertex whose well is no longer shown becomes a free one and stays where it is.
            if (!onLine)
                v.wellId = 0;
        } else {
            // The first match in key order wins. The limit is squared, so it reaches about 0.32
            // map units.
            for (const WellData& well : wells) {
                const double dx = v.x - well.MapX;
                const double dy = v.y - well.MapY;
                if (well.IsShown && dx * dx + dy * dy < kWellSnapDistance2) {
                    onLine = &well;
                    break;
                }
            }
        }
        if (onLine) {
            wellIds.append(onLine->WellID);
            // A well met twice is listed twice, but its chainage and index are those of the last
            // meeting.
            wellChainage[onLine->WellID] = current;
            wellVertexIndex[onLine->WellID] = i;
        }
    }
}

QList<ZPoint2D> CrossSectionBaseline::GetGeographicVertices() const
{
    QList<ZPoint2D> points;
    if (vertices.size() < 2)
        return points;
    // Vertices that cannot be converted are left out, so positions in the result need not match
    // those in vertices.
    for (const ZVertex2D& v : vertices) {
        const Geodetic g = ToGeodetic(v);
        if (g.ok)
            points.append(ZPoint2D(g.longitude, g.latitude));
    }
    return points;
}
