/*
 * Holds a saved view as a polygon of one or more parts, with the extent and camera scale derived
 * from it. Within a part, corners sit at even offsets from its start and handles at odd ones; a
 * handle begins halfway between its neighbours, and the last one lies between the last corner and
 * the first. The editing methods find a part through PartBounds, keep this alternation and the
 * part starts intact, and mostly finish with UpdateExtent. SetPolygon and RemovePart leave
 * viewRect and parallelScale as they were.
 */
#include "map/zviewdata.h"

#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "map/xmapstate.h"

#include <QDataStream>
#include <QIODevice>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>

namespace {
const QString kWGE = QStringLiteral("WGE");

ZPoint2D Point(double x, double y)
{
    ZPoint2D p;
    p.x = x;
    p.y = y;
    return p;
}

// 1.1 times the larger of the extent over each view scale factor (a zero
// factor leaves that side out).
double ScaleFor(double width, double height)
{
    const XMapState* state = XMapState::Get();
    const double byHeight = state->viewScaleY != 0.0 ? height / state->viewScaleY : 0.0;
    const double byWidth = state->viewScaleX != 0.0 ? width / state->viewScaleX : 0.0;
    // With both factors at 2, an extent of 200 by 100 gives 1.1 * max(50, 100) = 110. If both
    // factors are zero the result is 0.
    return 1.1 * std::max(byHeight, byWidth);
}

// A count read from a record is trusted only when what is left can hold it.
bool CountFits(QDataStream& in, quint32 count, qint64 bytesEach)
{
    const QIODevice* device = in.device();
    if (in.status() != QDataStream::Ok)
        return false;
    // The count is widened before multiplying, so a huge one cannot wrap round. With 100 bytes
    // left and 16 per entry, 6 pass and 7 fail. A sequential device cannot tell its remaining
    // size, so there the count goes unchecked.
    if (device && !device->isSequential() && qint64(count) * bytesEach > device->bytesAvailable()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}
} // namespace

ZViewData::ZViewData()
{
    typeKey = QStringLiteral("View");
    name = QStringLiteral("View");
    typeName = QStringLiteral("View");
    classTag.clear();
    version = RecordVersion();
    QRectF rect;
    // A new view starts from what the screen shows; without a render window the default rectangle
    // and polygon stay.
    if (CurrentViewRect(rect)) {
        viewRect = rect;
        SetPolygonFromRect(rect);
    }
    if (vtkCamera* camera = XMapState::Get()->camera)
        parallelScale = camera->GetParallelScale();
}

ZViewData::~ZViewData() = default;

bool ZViewData::CurrentViewRect(QRectF& rect)
{
    vtkRenderer* renderer = XMapState::Get()->renderer;
    vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
    if (!window)
        return false;
    const int* size = window->GetSize();
    double corners[2][2] = {};
    const double display[2][2] = {{0.0, 0.0}, {double(size[0] - 1), double(size[1] - 1)}};
    for (int k = 0; k < 2; ++k) {
        renderer->SetDisplayPoint(display[k][0], display[k][1], 0.0);
        renderer->DisplayToWorld();
        const double* w = renderer->GetWorldPoint();
        // World points are homogeneous and need dividing by the fourth value; 1 stands in for a
        // zero.
        const double h = w[3] != 0.0 ? w[3] : 1.0;
        corners[k][0] = w[0] / h;
        corners[k][1] = w[1] / h;
    }
    const double cx = (corners[0][0] + corners[1][0]) / 2.0;
    const double cy = (corners[0][1] + corners[1][1]) / 2.0;
    // Takes off the margin that ScaleFor adds: a visible width of 220 gives a half width of 100,
    // hence a rectangle 200 wide.
    const double halfWidth = (corners[1][0] - corners[0][0]) / 1.1 / 2.0;
    const double halfHeight = (corners[1][1] - corners[0][1]) / 1.1 / 2.0;
    // The rectangle's y is the top, the larger map y, and its height runs downwards. The map
    // bottom is therefore y - height, not QRectF's bottom().
    rect = QRectF(cx - halfWidth, cy + halfHeight, 2.0 * halfWidth, 2.0 * halfHeight);
    return true;
}

void ZViewData::SetPolygonFromRect(const QRectF& r)
{
    const double l = r.x(), t = r.y(), w = r.width(), h = r.height();
    // Runs from the top left down and around: corners at 0, 2, 4 and 6, side midpoints at 1, 3, 5
    // and 7.
    polygon.vertices = {Point(l, t),         Point(l, t - h / 2), Point(l, t - h),     Point(l + w / 2, t - h),
                        Point(l + w, t - h), Point(l + w, t - h / 2), Point(l + w, t), Point(l + w / 2, t)};
    polygon.partStarts = {0};
}

void ZViewData::AppendCurrentView()
{
    QRectF rect;
    if (!CurrentViewRect(rect))
        return;
    ZViewData part;
    part.SetPolygonFromRect(rect);
    // The new part starts at the old vertex count, so this must come before the append: after 8
    // vertices it starts at 8.
    polygon.partStarts.append(polygon.vertices.size());
    polygon.vertices.append(part.polygon.vertices);
    UpdateExtent();
}

void ZViewData::SetPolygon(const ZPolygon2D& corners)
{
    // The argument must not be this view's own polygon, since that is emptied before the corners
    // are read.
    polygon.vertices.clear();
    polygon.partStarts.clear();
    const int count = corners.vertices.size();
    for (int p = 0; p < corners.partStarts.size(); ++p) {
        const int s = corners.partStarts.at(p);
        const int e = (p + 1 < corners.partStarts.size() ? corners.partStarts.at(p + 1) : count) - 1;
        // Here e is the part's last index, inclusive. Empty parts and those reaching outside the
        // vertices are dropped.
        if (s < 0 || e >= count || e < s)
            continue;
        polygon.partStarts.append(polygon.vertices.size());
        for (int i = s; i <= e; ++i) {
            const ZPoint2D& a = corners.vertices.at(i);
            // The last corner pairs with the first, which closes the ring: a triangle's 3 corners
            // become 6 vertices.
            const ZPoint2D& b = corners.vertices.at(i < e ? i + 1 : s);
            polygon.vertices.append(a);
            polygon.vertices.append(Point((a.x + b.x) / 2.0, (a.y + b.y) / 2.0));
        }
    }
}

void ZViewData::UpdateExtent()
{
    // Without vertices the former extent and scale are kept.
    if (polygon.vertices.isEmpty())
        return;
    double minX = polygon.vertices.first().x, maxX = minX;
    double minY = polygon.vertices.first().y, maxY = minY;
    for (const ZPoint2D& v : qAsConst(polygon.vertices)) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    viewRect = QRectF(minX, maxY, maxX - minX, maxY - minY);
    parallelScale = ScaleFor(maxX - minX, maxY - minY);
}

int ZViewData::PartOfVertex(int vertex) const
{
    if (vertex < 0 || vertex >= polygon.vertices.size())
        return -1;
    int part = -1;
    // The last start not beyond the vertex wins, which relies on the starts rising. A vertex
    // before the first start belongs to no part and gives -1.
    for (int p = 0; p < polygon.partStarts.size(); ++p)
        if (polygon.partStarts.at(p) <= vertex)
            part = p;
    return part;
}

int ZViewData::PartVertexCount(int part) const
{
    if (part < 0 || part >= polygon.partStarts.size())
        return -1;
    const int end = part + 1 < polygon.partStarts.size() ? polygon.partStarts.at(part + 1) : polygon.vertices.size();
    return end - polygon.partStarts.at(part);
}

bool ZViewData::PartBounds(int vertex, int& first, int& last) const
{
    const int part = PartOfVertex(vertex);
    if (part < 0)
        return false;
    first = polygon.partStarts.at(part);
    // Both bounds are inclusive: with starts 0 and 8 and 16 vertices, vertex 9 gives 8 and 15.
    last = first + PartVertexCount(part) - 1;
    return last >= first;
}

ZPoint2D ZViewData::Midpoint(int a, int b) const
{
    const ZPoint2D& p = polygon.vertices.at(a);
    const ZPoint2D& q = polygon.vertices.at(b);
    return Point((p.x + q.x) / 2.0, (p.y + q.y) / 2.0);
}

void ZViewData::InsertVertex(int at, const ZPoint2D& point)
{
    polygon.vertices.insert(at, point);
    for (qint32& start : polygon.partStarts)
        if (start >= at)
            ++start;
}

void ZViewData::RemoveVertexAt(int at)
{
    polygon.vertices.removeAt(at);
    // A start equal to the removed index stays, because the part's next vertex slides into that
    // place.
    for (qint32& start : polygon.partStarts)
        if (start > at)
            --start;
}

bool ZViewData::VertexClicked(int a)
{
    int c = 0, e = 0;
    bool corner = true;
    if (PartBounds(a, c, e) && (a - c) % 2 == 1) {
        corner = false;
        // A clicked handle becomes a corner and gets a new handle on either side. Clicking 1
        // between corners 0 and 2 leaves corners at 0, 2 and 4 with handles at 1 and 3. Both
        // midpoints are taken before inserting, while the indexes still hold.
        const ZPoint2D before = Midpoint(a - 1, a);
        const ZPoint2D after = Midpoint(a, a == e ? c : a + 1);
        InsertVertex(a, before);
        // The former handle is now at a + 1; its new follower goes at a + 2.
        InsertVertex(a + 2, after);
    }
    UpdateExtent();
    // True when a handle was turned into a corner; its index is then one higher than the one
    // passed in.
    return !corner;
}

void ZViewData::MoveVertex(int a, const double* point)
{
    int c = 0, e = 0;
    if (!point || !PartBounds(a, c, e))
        return;
    polygon.vertices[a] = Point(point[0], point[1]);
    // A moved corner takes the handles on both sides along to their new midpoints; a moved handle
    // changes nothing else. The first corner's preceding handle is e, and the last corner, e - 1,
    // has the first corner as its next one.
    if ((a - c) % 2 == 0) {
        if (a == c)
            polygon.vertices[e] = Midpoint(e - 1, c);
        else
            polygon.vertices[a - 1] = Midpoint(a - 2, a);
        if (a == e - 1)
            polygon.vertices[e] = Midpoint(e - 1, c);
        else
            polygon.vertices[a + 1] = Midpoint(a, a + 2);
    }
    UpdateExtent();
}

void ZViewData::RemoveVertex(int a)
{
    int c = 0, e = 0;
    // Handles cannot be removed, nor can a corner of a part with fewer than four vertices.
    if (!PartBounds(a, c, e) || (a - c) % 2 != 0 || e - c + 1 < 4)
        return;
    // d counts in the part as it is after the two removals.
    const int d = (a == c || a == e - 1) ? e - 2 : a - 1;
    RemoveVertexAt(a);
    // The corner's following handle has slid into its index, so the same index is removed twice.
    RemoveVertexAt(a);
    if (d == e - 2)
        polygon.vertices[d] = Midpoint(d - 1, c);
    else
        polygon.vertices[d] = Midpoint(d - 1, d + 1);
    UpdateExtent();
}

void ZViewData::RemovePart(int part)
{
    const int count = PartVertexCount(part);
    if (count < 0)
        return;
    const int start = polygon.partStarts.at(part);
    // Later vertices slide down at each removal, so the index stays at the start.
    for (int i = 0; i < count; ++i)
        polygon.vertices.removeAt(start);
    polygon.partStarts.removeAt(part);
    // With starts 0, 8 and 16, removing the middle part of 8 leaves 0 and 8.
    for (int p = part; p < polygon.partStarts.size(); ++p)
        polygon.partStarts[p] -= count;
}

void ZViewData::Write(QDataStream& out)
{
    // Read begins at the name, so its caller must already have taken typeKey from the stream. The
    // version written is the current one, not the version field.
    out << typeKey << name << typeName << classTag << RecordVersion();
    ZObjectData::Write(out);
    out << extraText1 << extraText2 << viewRect;
    out << quint32(polygon.vertices.size());
    for (const ZPoint2D& v : qAsConst(polygon.vertices))
        out << v.x << v.y;
    out << quint32(polygon.partStarts.size());
    for (qint32 start : qAsConst(polygon.partStarts))
        out << start;
    out << parallelScale << showVertices << polygonColor;
}

void ZViewData::Read(QDataStream& in)
{
    QString versionText;
    in >> name >> typeName >> classTag >> versionText;
    version = versionText;
    ZObjectData::Read(in);
    QRectF rect;
    in >> extraText1 >> extraText2 >> rect;
    if (in.status() != QDataStream::Ok)
        return;
    // The small tolerance lets a version text of 1.01 pass even if its number comes out slightly
    // lower.
    if (VersionNumber(versionText) >= 1.01 - 1e-9) {
        quint32 count = 0;
        in >> count;
        if (!CountFits(in, count, 16))
            return;
        // The lists are filled apart from the polygon, so a damaged record leaves the old polygon
        // and viewRect in place, though the name, texts and other fields may already have changed.
        QList<ZPoint2D> vertices;
        vertices.reserve(int(count));
        for (quint32 i = 0; i < count; ++i) {
            double x = 0, y = 0;
            in >> x >> y;
            vertices.append(Point(x, y));
        }
        quint32 parts = 0;
        in >> parts;
        if (!CountFits(in, parts, 4))
            return;
        QList<qint32> starts;
        for (quint32 i = 0; i < parts; ++i) {
            qint32 start = 0;
            in >> start;
            starts.append(start);
        }
        in >> parallelScale >> showVertices;
        XStreamLists::ReadColor(in, polygonColor);
        if (in.status() != QDataStream::Ok)
            return;
        // Part starts must rise within the vertices, or the editing
        // operations would read past them.
        for (int i = 0; i < starts.size(); ++i)
            if (starts.at(i) < 0 || starts.at(i) >= int(count) || (i > 0 && starts.at(i) <= starts.at(i - 1))) {
                in.setStatus(QDataStream::ReadCorruptData);
                return;
            }
        polygon.vertices = vertices;
        polygon.partStarts = starts;
        viewRect = rect;
    } else {
        // The rectangle in degrees: left longitude, top latitude.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Latitude goes in before longitude, and a result of 0 counts as success. If either corner
        // fails to convert, the polygon stays as it was.
        if (XUtility::GeodeticToMap(rect.y(), rect.x(), kWGE, x1, y1, kWGE) == 0
            && XUtility::GeodeticToMap(rect.y() - rect.height(), rect.x() + rect.width(), kWGE, x2, y2, kWGE) == 0) {
            viewRect = QRectF(x1, y1, std::fabs(x2 - x1), std::fabs(y1 - y2));
            SetPolygonFromRect(viewRect);
            parallelScale = ScaleFor(std::fabs(x2 - x1), std::fabs(y1 - y2));
        }
    }
    // From here the object has the current form, whichever record it came from.
    version = RecordVersion();
    // With vertices present this replaces the viewRect and parallelScale just read; the stored
    // values remain only for an empty polygon.
    UpdateExtent();
}
