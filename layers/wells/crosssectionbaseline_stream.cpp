// The stored form of a well collection's cross-section baselines.
#include "layers/wells/crosssectionbaseline.h"

#include "data/xstreamlists.h"

#include <QDataStream>

namespace {

const double kCurrentVersion = 1.01;

// Takes the fields in the order WriteBaselines puts them out, so a field added to one needs the
// same place in the other and a version gate here. wellDataStale is not stored and is left alone.
void ReadBaseline(QDataStream& in, CrossSectionBaseline& b)
{
    double version = 0;
    in >> version >> b.id >> b.shown >> b.name >> b.integerSetting;
    XStreamLists::ReadColor(in, b.color);
    in >> b.comments;
    // From 1.01 on a vertex takes 20 bytes, the last four being its well id; before that it takes
    // 16. A version that could not be read is 0 and goes the older way.
    if (XStreamLists::AtLeast(version, kCurrentVersion)) {
        XStreamLists::ReadList<ZVertex2D>(in, b.vertices, 20, [](QDataStream& s, ZVertex2D& vertex) {
            qint32 well = 0;
            s >> vertex.x >> vertex.y >> well;
            vertex.wellId = well;
        });
    } else {
        // Older baselines kept plain points, on no well.
        XStreamLists::ReadList<ZVertex2D>(in, b.vertices, 16, [](QDataStream& s, ZVertex2D& vertex) {
            s >> vertex.x >> vertex.y;
            vertex.wellId = 0;
        });
    }
    in >> b.profileStale;
    XStreamLists::ReadList<ZPoint2D>(in, b.profile, 16, [](QDataStream& s, ZPoint2D& point) {
        s >> point.x >> point.y;
    });
    b.version = kCurrentVersion;
}

} // namespace

void WriteBaselines(QDataStream& out, const QList<CrossSectionBaseline>& baselines)
{
    out << quint32(baselines.size());
    for (const CrossSectionBaseline& b : baselines) {
        // The constant goes out rather than b.version, because the vertices below are written with
        // well ids and the reader picks their shape by this number.
        out << kCurrentVersion << b.id << b.shown << b.name << b.integerSetting << b.color << b.comments;
        out << quint32(b.vertices.size());
        for (const ZVertex2D& vertex : b.vertices)
            out << vertex.x << vertex.y << qint32(vertex.wellId);
        out << b.profileStale;
        out << quint32(b.profile.size());
        for (const ZPoint2D& point : b.profile)
            out << point.x << point.y;
    }
}

void ReadBaselines(QDataStream& in, QList<CrossSectionBaseline>& baselines)
{
    // A baseline takes at least its version, five texts and counts, a flag
    // and a colour.
    XStreamLists::ReadList<CrossSectionBaseline>(in, baselines, 38, ReadBaseline);
}
