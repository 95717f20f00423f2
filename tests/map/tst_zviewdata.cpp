// Saved views: the view of the map, the polygon operations that keep the
// corner/handle layout, the record from version 1.00 on, the outline and
// handles drawn, and which points lie within a view.
#include "canvastest.h"

#include "data/xutility.h"
#include "map/vview.h"
#include "map/zviewdata.h"

#include <QDataStream>

#include <vtkActor.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {
const QString kWGE = QStringLiteral("WGE");

ZPoint2D P(double x, double y)
{
    ZPoint2D p;
    p.x = x;
    p.y = y;
    return p;
}

// Writes the polygon as one string, so that a single comparison covers number, order and position
// of the vertices. arg() keeps six significant digits, so smaller differences do not show.
QString Vertices(const ZViewData& v)
{
    QStringList out;
    for (const ZPoint2D& p : v.polygon.vertices)
        out << QStringLiteral("%1,%2").arg(p.x).arg(p.y);
    return out.join(QLatin1Char(' '));
}

// Each entry is the index in the shared vertex list at which a part begins; a part ends where the
// next one starts or where the list does.
QList<int> Starts(const ZViewData& v)
{
    return v.polygon.partStarts;
}

// A rectangle view 0..100 x 0..50 (left 0, top 50).
void Rectangle(ZViewData& v)
{
    // The y of the rectangle is its top, the largest map y, and the height runs downwards from it.
    // QRectF's own bottom() would give 100 here, while the lower edge of the view is at 0.
    v.SetPolygonFromRect(QRectF(0, 50, 100, 50));
}

QByteArray Record(ZViewData& v)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version decides how Qt types are laid out, so writer and reader have to set the
    // same one.
    out.setVersion(QDataStream::Qt_4_8);
    v.Write(out);
    return bytes;
}

// Reads a record as the document reader does (the type key first).
bool ReadRecord(const QByteArray& bytes, ZViewData& v)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    // Write() puts the type key first but Read() expects it to be consumed already. Without this
    // step each later string would be taken for the one before it.
    QString key;
    in >> key;
    v.Read(in);
    return in.status() == QDataStream::Ok;
}
} // namespace

class TestZViewData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newViewIsTheShownMapReduced();
    void appendCurrentView();
    void edits_data();
    void edits();
    void setPolygonAddsHandles();
    void partLookups_data();
    void partLookups();
    void extentAndScale();
    void recordRoundTrip();
    void damagedRecords_data();
    void damagedRecords();
    void version100Record();
    void pointsWithinView_data();
    void pointsWithinView();
    void outlineAndHandles();

private:
    // Both exist before a test body runs, since a ZViewData built there takes its first polygon
    // from the shown map.
    std::unique_ptr<RecordingMapState> m_state;
    std::unique_ptr<XCanvas3D> m_canvas;
};

void TestZViewData::init()
{
    m_state = std::make_unique<RecordingMapState>();
    m_canvas = std::make_unique<XCanvas3D>();
    // (441 - 1) x 2.5 = 1100 and (221 - 1) x 2.5 = 550 map units between the
    // display corners.
    m_canvas->resize(441, 221);
    m_canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    // The third argument is half the visible height in map units: 221 rows of 2.5 units make
    // 552.5, half of which is 276.25. The window has to have its size by then for the scale to
    // come out at 2.5 units a pixel.
    m_canvas->SetView(5000.0, 2000.0, 2.5 * 221 / 2.0);
    m_state->UpdateViewScale();
}

void TestZViewData::cleanup()
{
    // The canvas goes first, so it never outlives the state that was made before it.
    m_canvas.reset();
    m_state.reset();
}

void TestZViewData::newViewIsTheShownMapReduced()
{
    // The numbers below hold for a window of exactly this width, so a window system that gave
    // another size is reported here first.
    QCOMPARE(m_canvas->GetRenderWindow()->GetSize()[0], 441);
    ZViewData view;
    QCOMPARE(view.typeKey, QStringLiteral("View"));
    QCOMPARE(view.name, QStringLiteral("View"));
    QCOMPARE(view.showVertices, 1);
    QCOMPARE(view.polygonColor, QColor(Qt::white));
    QCOMPARE(view.polygon.vertices.size(), 8);
    QCOMPARE(Starts(view), QList<int>{0});
    // The display corners are 1100 x 550 units apart; divided by 1.1 that leaves 1000 x 500, a
    // frame just inside the shown map.
    QVERIFY(std::fabs(view.viewRect.width() - 1000.0) < 1e-6);
    QVERIFY(std::fabs(view.viewRect.height() - 500.0) < 1e-6);
    // Around the same centre; "top" is the largest y.
    const double cx = view.viewRect.x() + view.viewRect.width() / 2;
    const double cy = view.viewRect.y() - view.viewRect.height() / 2;
    // The corners are pixels 0 and 440 of a window 441 wide. Pixel 0 lies at 5000 - 220.5 x 2.5 =
    // 4448.75 and pixel 440 at 5548.75, so their middle is 4998.75, half a pixel short of the
    // centre.
    QVERIFY(std::fabs(cx - (5000.0 - 2.5 / 2)) < 1e-6);
    QVERIFY(std::fabs(cy - (2000.0 - 2.5 / 2)) < 1e-6);
    const ZPoint2D first = view.polygon.vertices.first();
    QCOMPARE(first.x, view.viewRect.x());
    QCOMPARE(first.y, view.viewRect.y());
    // The scale is the map's own 276.25, not reduced by 1.1 as the rectangle is.
    QCOMPARE(view.parallelScale, 2.5 * 221 / 2.0);
}

void TestZViewData::appendCurrentView()
{
    ZViewData view;
    // Moved after the view was built, so the first part keeps the old place. The parts run from
    // 4498.75 to 5498.75 and from 8498.75 to 9498.75, which makes the extent 5000 wide.
    m_canvas->SetView(9000.0, 2000.0, 2.5 * 221 / 2.0);
    view.AppendCurrentView();
    QCOMPARE(view.polygon.vertices.size(), 16);
    QCOMPARE(Starts(view), (QList<int>{0, 8}));
    // The extent now spans both.
    QVERIFY(std::fabs(view.viewRect.width() - 5000.0) < 1e-6);
}

void TestZViewData::edits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("vertex");
    // Compared for clicks only; the rows for moves and removals carry a value just to fill the
    // column.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("vertices");
    // The rectangle: 0,50 0,25 0,0 50,0 100,0 100,25 100,50 50,50.
    QTest::newRow("click an edge handle") << "click" << 1 << true
                                         << "0,50 0,37.5 0,25 0,12.5 0,0 50,0 100,0 100,25 100,50 50,50";
    // Vertex 7 is the handle between the last corner and the first, so its second new handle has
    // to wrap round to vertex 0: halfway from 50,50 to 0,50 is 25,50.
    QTest::newRow("click the last handle") << "click" << 7 << true
                                          << "0,50 0,25 0,0 50,0 100,0 100,25 100,50 75,50 50,50 25,50";
    // Even indexes are corners. A click on one changes nothing and is answered with false.
    QTest::newRow("click a corner") << "click" << 2 << false << "0,50 0,25 0,0 50,0 100,0 100,25 100,50 50,50";
    // Moving a corner takes along the handles on both sides. From -20,60 the middle towards 0,0 is
    // -10,30, and the middle towards the last corner 100,50 is 40,55, which is vertex 7 at the end
    // of the list.
    QTest::newRow("move the first corner") << "move" << 0 << true
                                          << "-20,60 -10,30 0,0 50,0 100,0 100,25 100,50 40,55";
    QTest::newRow("move the last corner") << "move" << 6 << true
                                         << "0,50 0,25 0,0 50,0 100,0 100,45 100,90 50,70";
    // MoveVertex moves a handle alone and does not make it a corner; that is the work of
    // VertexClicked, which comes first in a drag.
    QTest::newRow("move an edge handle") << "move" << 3 << true
                                        << "0,50 0,25 0,0 -20,60 100,0 100,25 100,50 50,50";
    // A corner goes together with one handle, and the handle left between its neighbours is
    // centred anew: 0,0 and 100,50 give 50,25. The list then starts at the next corner, so it
    // still begins with a corner.
    QTest::newRow("remove the first corner") << "remove" << 0 << true << "0,0 50,0 100,0 100,25 100,50 50,25";
    QTest::newRow("remove the last corner") << "remove" << 6 << true << "0,50 0,25 0,0 50,0 100,0 50,25";
    QTest::newRow("remove a middle corner") << "remove" << 2 << true << "0,50 50,25 100,0 100,25 100,50 50,50";
}

void TestZViewData::edits()
{
    QFETCH(QString, edit);
    QFETCH(int, vertex);
    QFETCH(bool, answer);
    QFETCH(QString, vertices);
    ZViewData view;
    Rectangle(view);
    if (edit == "click") {
        QCOMPARE(view.VertexClicked(vertex), answer);
    } else if (edit == "move") {
        // Vertex 6 goes to 100,90 and the others to -20,60, matching the rows above.
        const double to[2] = {vertex == 6 ? 100.0 : -20.0, vertex == 6 ? 90.0 : 60.0};
        view.MoveVertex(vertex, to);
    } else {
        view.RemoveVertex(vertex);
    }
    QCOMPARE(Vertices(view), vertices);
    // Every vertex count is even: corners and handles alternate.
    QCOMPARE(view.polygon.vertices.size() % 2, 0);
}

void TestZViewData::setPolygonAddsHandles()
{
    ZPolygon2D corners;
    // A triangle and a square, given as corners only. Each corner gets a handle after it, so 3 + 4
    // corners become 6 + 8 vertices and the second start moves from 3 to 6.
    corners.vertices = {P(0, 0), P(10, 0), P(0, 10), P(100, 100), P(110, 100), P(110, 110), P(100, 110)};
    corners.partStarts = {0, 3};
    ZViewData view;
    view.SetPolygon(corners);
    // The last handle of a part lies between its last corner and its own first one: 0,5 closes the
    // triangle instead of leading over to 100,100.
    QCOMPARE(Vertices(view), QStringLiteral("0,0 5,0 10,0 5,5 0,10 0,5 100,100 105,100 110,100 110,105 110,110 "
                                            "105,110 100,110 100,105"));
    QCOMPARE(Starts(view), (QList<int>{0, 6}));
    // A click in the second part shifts nothing of the first.
    QVERIFY(view.VertexClicked(7));
    QCOMPARE(Starts(view), (QList<int>{0, 6}));
    // A clicked handle becomes a corner with a handle on either side, so 14 vertices become 16.
    QCOMPARE(view.polygon.vertices.size(), 16);
    // A click in the first part moves the second part's start.
    QVERIFY(view.VertexClicked(5));
    // Vertex 5 is the closing handle of the triangle. Its two new vertices still belong to the
    // first part, so the second start moves by 2.
    QCOMPARE(Starts(view), (QList<int>{0, 8}));
    // Takes out the first 8 of 18 vertices. The start of the remaining part has to be lowered from
    // 8 to 0, or it would point into the middle of the square.
    view.RemovePart(0);
    QCOMPARE(Starts(view), QList<int>{0});
    QCOMPARE(view.polygon.vertices.size(), 10);
    QCOMPARE(view.polygon.vertices.first().x, 100.0);
}

void TestZViewData::partLookups_data()
{
    QTest::addColumn<int>("vertex");
    QTest::addColumn<int>("part");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("end of the first part") << 7 << 0;
    QTest::newRow("start of the second") << 8 << 1;
    QTest::newRow("last") << 15 << 1;
    QTest::newRow("beyond") << 16 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void TestZViewData::partLookups()
{
    QFETCH(int, vertex);
    QFETCH(int, part);
    ZViewData view;
    // The map has not moved, so both parts cover the same ground. The lookup must go by index:
    // vertices 0 and 8 share a position but not a part.
    view.AppendCurrentView();
    QCOMPARE(view.PartOfVertex(vertex), part);
    QCOMPARE(view.PartVertexCount(0), 8);
    QCOMPARE(view.PartVertexCount(1), 8);
    // An index past the last part gives -1, as an unknown vertex does for PartOfVertex.
    QCOMPARE(view.PartVertexCount(2), -1);
}

void TestZViewData::extentAndScale()
{
    ZViewData view;
    Rectangle(view);
    // Set after the rectangle, so the scale is right only if UpdateExtent works it out again. If
    // the two scales were swapped, 100 / 2 = 50 would win and give 55 instead of 27.5.
    m_state->viewScaleX = 4.0;
    m_state->viewScaleY = 2.0;
    view.UpdateExtent();
    QCOMPARE(view.viewRect, QRectF(0, 50, 100, 50));
    QCOMPARE(view.parallelScale, 1.1 * 25.0); // the larger of 50/2 and 100/4
    ZViewData empty;
    empty.polygon.vertices.clear();
    empty.viewRect = QRectF(1, 2, 3, 4);
    empty.UpdateExtent();
    // With no vertices there is nothing to measure, so the old rectangle stays.
    QCOMPARE(empty.viewRect, QRectF(1, 2, 3, 4));
}

void TestZViewData::recordRoundTrip()
{
    ZViewData view;
    view.name = QStringLiteral("Kern fan");
    view.extraText1 = QStringLiteral("a");
    view.extraText2 = QStringLiteral("b");
    view.showVertices = 0;
    view.polygonColor = QColor(200, 10, 20);
    view.opacity = 60;
    view.AppendCurrentView();
    // Makes the two parts unequal: the first grows to 10 vertices, so the record has to carry the
    // starts 0 and 10 and not just a number of parts.
    view.VertexClicked(3);
    const QByteArray bytes = Record(view);
    ZViewData back;
    QVERIFY(ReadRecord(bytes, back));
    QCOMPARE(back.name, view.name);
    QCOMPARE(back.guid, view.guid);
    QCOMPARE(Vertices(back), Vertices(view));
    QCOMPARE(Starts(back), Starts(view));
    QCOMPARE(back.viewRect, view.viewRect);
    QCOMPARE(back.polygonColor, view.polygonColor);
    QCOMPARE(back.showVertices, 0);
    QCOMPARE(back.opacity, 60.0);
    // Writing the view that was read gives the same bytes, which also covers fields not compared
    // one by one above.
    QCOMPARE(Record(back), bytes);
    // The record's head, as the layout gives it.
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    QString key, name, text1, text2, version;
    in >> key >> name >> text1 >> text2 >> version;
    // The texts "a" and "b" set above do not show up here: the third string is again "View" and
    // the fourth is empty.
    QCOMPARE(QStringList({key, name, text1, text2, version}), QStringList({"View", "Kern fan", "View", "", "1.01"}));
}

void TestZViewData::damagedRecords_data()
{
    // (Data functions run before init: no map, so the parts are given.)
    ZViewData view;
    ZPolygon2D corners;
    // Eight corners in two parts become 16 vertices, the count that the search further down relies
    // on.
    corners.vertices = {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(20, 0), P(30, 0), P(30, 10), P(20, 10)};
    corners.partStarts = {0, 4};
    view.SetPolygon(corners);
    const QByteArray whole = Record(view);
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("in the base block") << whole.left(60);
    // Cut near the very end, when most of the record has been read. The polygon must stay as it
    // was even then, so vertices may not be taken over before the whole read has succeeded.
    QTest::newRow("colour missing") << whole.left(whole.size() - 4);
    QTest::newRow("in the vertices") << whole.left(whole.size() - 200);
    // A vertex count far beyond the record.
    QByteArray marker;
    {
        QDataStream out(&marker, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        // The count 16 and the first x value together make twelve bytes to look for; the count
        // alone could turn up elsewhere in the record.
        out << quint32(16) << view.polygon.vertices.first().x;
    }
    QByteArray huge = whole;
    const int at = whole.indexOf(marker);
    // indexOf gives -1 when the bytes are not found, which must not be used as a position.
    QVERIFY(at > 0);
    // The count is stored with its highest byte first, so this turns 16 into 0x7f000010, more than
    // two thousand million vertices.
    huge[at] = char(0x7f);
    QTest::newRow("count beyond the record") << huge;
}

void TestZViewData::damagedRecords()
{
    QFETCH(QByteArray, bytes);
    ZViewData back;
    // Taken before the read, because a new view already has a polygon of its own that a failed
    // read must leave alone.
    const QString before = Vertices(back);
    QVERIFY(!ReadRecord(bytes, back));
    QCOMPARE(Vertices(back), before);
}

void TestZViewData::version100Record()
{
    m_state->viewScaleX = 2.0;
    m_state->viewScaleY = 1.0;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        ZObjectData base;
        out << QStringLiteral("View") << QStringLiteral("Old view") << QStringLiteral("View") << QString()
            << QStringLiteral("1.00");
        base.Write(out);
        // A record of version 1.00 holds its rectangle in degrees: the left longitude, the top
        // latitude, then width and height. The opposite corner is therefore -117.4 and 34.2 - 0.1
        // = 34.1.
        out << QString() << QString() << QRectF(-117.5, 34.2, 0.1, 0.1);
    }
    ZViewData view;
    QVERIFY(ReadRecord(bytes, view));
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    XUtility::GeodeticToMap(34.2, -117.5, kWGE, x1, y1, kWGE);
    XUtility::GeodeticToMap(34.1, -117.4, kWGE, x2, y2, kWGE);
    QVERIFY(std::fabs(view.viewRect.x() - x1) < 1e-6);
    QVERIFY(std::fabs(view.viewRect.y() - y1) < 1e-6);
    QVERIFY(std::fabs(view.viewRect.width() - (x2 - x1)) < 1e-6);
    QVERIFY(std::fabs(view.viewRect.height() - (y1 - y2)) < 1e-6);
    QCOMPARE(view.polygon.vertices.size(), 8);
    // Reading brings the view up to the current version, with a polygon built from the rectangle.
    QCOMPARE(view.version, QStringLiteral("1.01"));
    QVERIFY(std::fabs(view.parallelScale - 1.1 * std::max((y1 - y2) / 1.0, (x2 - x1) / 2.0)) < 1e-6);
}

void TestZViewData::pointsWithinView_data()
{
    QTest::addColumn<QList<double>>("corners");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("inside");
    const QList<double> square = {0, 0, 10, 0, 10, 10, 0, 10};
    // An L: the notch (5..10, 5..10) is outside.
    const QList<double> concave = {0, 0, 10, 0, 10, 5, 5, 5, 5, 10, 0, 10};
    // Two triangles touching at (5, 5).
    const QList<double> touching = {0, 0, 5, 5, 10, 0, 10, 10, 5, 5, 0, 10};
    QTest::newRow("inside") << square << 3.0 << 4.0 << true;
    QTest::newRow("outside") << square << 12.0 << 4.0 << false;
    QTest::newRow("below") << square << 5.0 << -1.0 << false;
    // Edges are half open: a point on a left or bottom edge is outside, on a
    // right or top edge inside, so two views that share an edge never both
    // hold a point on it.
    QTest::newRow("on the left edge") << square << 0.0 << 5.0 << false;
    // Together with the neighbour row below this shows the rule: the point 10,5 is inside the left
    // square and outside the right one, so it is counted once.
    QTest::newRow("on the right edge") << square << 10.0 << 5.0 << true;
    QTest::newRow("on the bottom edge") << square << 5.0 << 0.0 << false;
    QTest::newRow("on the top edge") << square << 5.0 << 10.0 << true;
    const QList<double> neighbour = {10, 0, 20, 0, 20, 10, 10, 10};
    QTest::newRow("neighbour, on the shared edge") << neighbour << 10.0 << 5.0 << false;
    QTest::newRow("concave, in the arm") << concave << 2.0 << 8.0 << true;
    QTest::newRow("concave, in the notch") << concave << 8.0 << 8.0 << false;
    QTest::newRow("self-touching, left lobe") << touching << 1.0 << 5.0 << true;
    QTest::newRow("self-touching, between the lobes") << touching << 5.0 << 2.0 << false;
    QTest::newRow("self-touching, right lobe") << touching << 9.0 << 5.0 << true;
}

void TestZViewData::pointsWithinView()
{
    QFETCH(QList<double>, corners);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, inside);
    ZPolygon2D plain;
    // The numbers are taken in pairs of x and y.
    for (int i = 0; i + 1 < corners.size(); i += 2)
        plain.vertices << P(corners[i], corners[i + 1]);
    plain.partStarts = {0};
    // The view's polygon, with its edge handles, holds the same area.
    ZViewData view;
    view.SetPolygon(plain);
    // The middles of these edges, such as 2.5 and 7.5, are exact in binary. The handles lie
    // precisely on the edges, so the rows for points on an edge stay decisive.
    QCOMPARE(XUtility::IsPointInPolygon(view.polygon, P(x, y)), inside);
}

void TestZViewData::outlineAndHandles()
{
    ZViewData view;
    view.polygonColor = QColor(255, 0, 0);
    // The visual works on the view through this pointer, and clicks and moves change the view
    // itself. The view is declared first so that it outlives the visual.
    VView visual(&view);
    QVERIFY(visual.Create(false));
    vtkPropCollection* props = visual.GetCollection(0);
    QCOMPARE(props->GetNumberOfItems(), 2);
    auto* outline = vtkActor::SafeDownCast(props->GetItemAsObject(0));
    auto* handles = vtkActor::SafeDownCast(props->GetItemAsObject(1));
    // Clicks must reach the handles, so the outline lets them pass.
    QVERIFY(!outline->GetPickable());
    QCOMPARE(outline->GetProperty()->GetLineWidth(), 3.0f);
    QCOMPARE(outline->GetProperty()->GetColor()[0], 1.0);
    QVERIFY(handles->GetPickable());
    QVERIFY(handles->GetTexture());
    auto* lines = vtkPolyData::SafeDownCast(outline->GetMapper()->GetInputDataObject(0, 0));
    QCOMPARE(lines->GetNumberOfLines(), vtkIdType(1));
    QCOMPARE(lines->GetLines()->GetCellSize(0), vtkIdType(9)); // closed: back to the first vertex
    auto* squares = vtkPolyData::SafeDownCast(handles->GetMapper()->GetInputDataObject(0, 0));
    // One square for each vertex, in vertex order, so the index of a picked cell is the index of
    // the vertex.
    QCOMPARE(squares->GetNumberOfPolys(), vtkIdType(8));
    // Corners 10 pixels half side (2.5 units a pixel), edge handles 0.7 of it.
    const double u = m_canvas->WorldUnitsPerPixel(-3995.0);
    double p0[3], p1[3], q0[3], q1[3];
    // Each square has four points of its own: points 0 to 3 belong to vertex 0, a corner, and
    // points 4 to 7 to vertex 1, an edge handle.
    squares->GetPoint(0, p0);
    squares->GetPoint(1, p1);
    squares->GetPoint(4, q0);
    squares->GetPoint(5, q1);
    QVERIFY(std::fabs((p1[0] - p0[0]) - 20.0 * u) < 1e-6);
    QVERIFY(std::fabs((q1[0] - q0[0]) - 14.0 * u) < 1e-6);
    QCOMPARE(visual.GetFeatureID(handles, 5), QStringLiteral("5"));

    // Dragging an edge handle: it turns into a corner, the outline follows.
    visual.AddToRenderer(m_canvas->GetRenderer(), true);
    QVERIFY(visual.VertexClicked(1, nullptr));
    // A new handle was put in before the clicked one, which is now a corner at index 2. The drag
    // below therefore goes on with 2, not 1.
    QCOMPARE(view.polygon.vertices.size(), 10);
    const double to[2] = {view.polygon.vertices.at(2).x - 100.0, view.polygon.vertices.at(2).y};
    QVERIFY(visual.MoveVertex(2, to));
    QCOMPARE(view.polygon.vertices.at(2).x, to[0]);
    // Fetched again because a change may build new actors; the ones now in the collection must be
    // those that the renderer shows and that the canvas traces back to this visual.
    auto* redrawn = vtkActor::SafeDownCast(visual.GetCollection(0)->GetItemAsObject(1));
    QVERIFY(m_canvas->GetRenderer()->HasViewProp(redrawn));
    QCOMPARE(m_canvas->FindPickedVisual(redrawn), static_cast<VObject*>(&visual));
    // Kept for looking at; nothing compares it.
    m_canvas->GrabImage().save(qmxtest::TestOutputDir() + QStringLiteral("/view-outline.png"));
}

QMX_CANVAS_TEST_MAIN(TestZViewData)
#include "tst_zviewdata.moc"
