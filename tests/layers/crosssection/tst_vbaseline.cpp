// The baselines on the map: handle sizes by scale, handle numbering over the
// shown baselines, the drag and drop cases (neighbouring midpoints follow a
// dragged vertex, a drop near a shown well ties the entry to it, a dropped
// midpoint becomes a vertex) with the scale injected and no canvas; and the
// demo transect's baselines drawn on the canvas under Xvfb, checked at
// handles and on the line (image kept in test-output/).
#include "layers/crosssection/vbaseline.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"

#include <vtkActor.h>
#include <vtkCoordinate.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <QPointF>

#include <cmath>

namespace {

// The main at the end of the file builds this application in place of a plain QApplication, so
// that the surface format is settled before any canvas opens a window.
class CanvasApplication : public QApplication
{
public:
    // The comma operator runs PrepareSurfaceFormat() while the base's arguments are evaluated, so
    // before the QApplication constructor itself. The comma yields argc as an lvalue, so the base
    // still binds its reference to the caller's argc.
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// Stands in for the map's scale. The drag, drop and size cases set unitsPerPixel and need no
// window, while the canvas case passes a canvas and gets its real scale.
class TestVisual : public VBaseline
{
public:
    explicit TestVisual(ZStationData* data, XCanvas3D* canvas = nullptr) : VBaseline(nullptr, data), m_canvas(canvas) {}
    // Without a canvas z is ignored and the scale is the same at each depth.
    double WorldUnitsPerPixel(double z) override { return m_canvas ? m_canvas->WorldUnitsPerPixel(z) : unitsPerPixel; }
    double unitsPerPixel = 1;

private:
    // Not owned. It has to outlive the visual, as the canvas case ensures by declaring the canvas
    // first.
    XCanvas3D* m_canvas;
};

WellData Well(int id, double x, double y, bool shown = true)
{
    WellData w;
    w.WellID = id;
    w.MapX = x;
    w.MapY = y;
    w.IsShown = shown;
    return w;
}

// A baseline through the points (free entries), owned by the collection.
CrossSectionBaseline& Line(ZStationData& data, const QList<QPointF>& points, bool shown = true)
{
    // The collection gets a copy of this local, so later changes have to go through the returned
    // reference.
    CrossSectionBaseline b;
    b.owner = &data;
    b.shown = shown;
    // The first argument is the wellId, and 0 means tied to no well.
    for (const QPointF& p : points)
        b.vertices << ZVertex2D(0, p.x(), p.y());
    data.baselines << b;
    // The reference points into the list, so take it as good only until the next baseline is
    // added. drag() therefore fetches last() after both of its lines are in.
    return data.baselines.last();
}

// Entries along the x axis, by default 100 apart: Row(5) has x = 0, 100, 200, 300, 400. Entries
// with an even index are vertices and those with an odd index are the midpoints between them, so n
// should be odd for a complete baseline.
QList<QPointF> Row(int n, double step = 100)
{
    QList<QPointF> points;
    for (int i = 0; i < n; ++i)
        points << QPointF(i * step, 0);
    return points;
}

// Only the places are taken, so comparing two such lists says nothing about wellId. The tests that
// care about it check it separately.
QList<QPointF> Positions(const CrossSectionBaseline& b)
{
    QList<QPointF> points;
    for (const ZVertex2D& v : b.vertices)
        points << QPointF(v.x, v.y);
    return points;
}

// The order of the collection is kept, and the tests rely on it: the lines' actor comes first, the
// handles' second. Props that are not actors are left out.
QList<vtkActor*> Actors(vtkPropCollection* collection)
{
    QList<vtkActor*> actors;
    // The collection keeps its own cursor. Without the reset a second walk would start where the
    // last one ended.
    collection->InitTraversal();
    while (vtkProp* prop = collection->GetNextProp())
        if (auto* actor = vtkActor::SafeDownCast(prop))
            actors << actor;
    return actors;
}

vtkPolyData* PolyData(vtkActor* actor)
{
    // The mapper's input is filled only when the pipeline runs. No renderer does that in the cases
    // without a canvas, so the update is asked for here.
    actor->GetMapper()->Update();
    return vtkPolyData::SafeDownCast(actor->GetMapper()->GetInputDataObject(0, 0));
}

} // namespace

// Lets a list of points be a test data column, as drag_data() needs. It has to stand before the
// first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(QList<QPointF>)

class TestVBaseline : public QObject
{
    Q_OBJECT
private slots:
    void handleSizes_data();
    void handleSizes();
    void nothingDrawnWhenSwitchedOff();
    void numberingRunsOverShownBaselines_data();
    void numberingRunsOverShownBaselines();
    void drag_data();
    void drag();
    void droppedMidpointBecomesVertex();
    void dropSnapsToShownWellWithinTenPixels_data();
    void dropSnapsToShownWellWithinTenPixels();
    void cellBeyondAllHandlesChangesNothing();
    void lookupTableHoldsTheColours();
    void demoTransectOnTheCanvas();
};

// h is ten pixels in world units, with the scale taken as at least 0.5. So 0.2 counts as 0.5 and
// gives 5, and 3 gives 30. From 10000 units per pixel on nothing is drawn, while 9999 still gives
// 99990.
void TestVBaseline::handleSizes_data()
{
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<double>("h"); // 0: nothing drawn
    QTest::newRow("scale raised to 0.5") << 0.2 << 5.0;
    QTest::newRow("3 units per pixel") << 3.0 << 30.0;
    QTest::newRow("just below the limit") << 9999.0 << 99990.0;
    QTest::newRow("at the limit") << 10000.0 << 0.0;
}

void TestVBaseline::handleSizes()
{
    QFETCH(double, unitsPerPixel);
    QFETCH(double, h);
    ZStationData data;
    Line(data, Row(5));
    TestVisual visual(&data);
    visual.unitsPerPixel = unitsPerPixel;
    QVERIFY(visual.Refresh(false));
    const QList<vtkActor*> actors = Actors(visual.GetCollection(0));
    // At the limit the lines go as well as the handles, so there is no second actor to look at.
    if (h == 0) {
        QVERIFY(actors.isEmpty());
        return;
    }
    // Only the handles can be picked. A picked cell number is then a handle number, which is what
    // GetFeatureId, MoveVertex and DropVertex take.
    QCOMPARE(actors.size(), 2);
    QVERIFY(!actors.at(0)->GetPickable());
    QVERIFY(actors.at(1)->GetPickable());
    vtkPolyData* lines = PolyData(actors.at(0));
    // A baseline is one polyline cell through its entries, not a cell for each segment, so point 3
    // is simply entry 3.
    QCOMPARE(lines->GetNumberOfLines(), vtkIdType(1));
    QCOMPARE(lines->GetPoint(3)[2], VBaseline::LineDepth);
    vtkPolyData* handles = PolyData(actors.at(1));
    QCOMPARE(handles->GetNumberOfPolys(), vtkIdType(5));
    // Half the side of each handle: the first entry is enlarged to show where the line starts,
    // midpoints are reduced, the other vertices have the plain size. With h = 5 that is 6, 3.5, 5,
    // 3.5, 5.
    const double expected[5] = {1.2 * h, 0.7 * h, h, 0.7 * h, h};
    for (int j = 0; j < 5; ++j) {
        double upperLeft[3], lowerRight[3];
        // Each handle has four points of its own, so handle j starts at point 4j, and its corners
        // 0 and 2 lie opposite each other. Handle 1 uses points 4 and 6, and their mean must be x
        // = 100.
        handles->GetPoint(4 * j, upperLeft);
        handles->GetPoint(4 * j + 2, lowerRight);
        QCOMPARE((lowerRight[0] - upperLeft[0]) / 2, expected[j]);
        QCOMPARE((upperLeft[1] - lowerRight[1]) / 2, expected[j]);
        // For j = 0 this compares with zero, where QCOMPARE's relative tolerance shrinks to
        // nothing, so the two corners have to cancel exactly.
        QCOMPARE((lowerRight[0] + upperLeft[0]) / 2, j * 100.0);
        QCOMPARE(upperLeft[2], VBaseline::HandleDepth);
    }
}

// One visual is built three times over, so each step also checks that Build() clears what the step
// before it had put into the collection. Having nothing to draw still counts as success.
void TestVBaseline::nothingDrawnWhenSwitchedOff()
{
    ZStationData data;
    TestVisual visual(&data);
    QVERIFY(visual.Build());
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 0);
    Line(data, Row(3));
    // This switch takes away the handles only, and the line's actor stays.
    data.showBaselineVertices = false;
    QVERIFY(visual.Build());
    QCOMPARE(Actors(visual.GetCollection(0)).size(), 1);
    data.baselinesVisible = false;
    QVERIFY(visual.Build());
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 0);
}

// The shown baselines have 3 and 5 entries, so cells 0 to 2 belong to the first and 3 to 7 to the
// third. Cell 3 is the third baseline's entry 0, since 3 - 3 = 0. Cell 8 is the first number past
// the end.
void TestVBaseline::numberingRunsOverShownBaselines_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("baseline"); // -1: none
    QTest::newRow("first of the first") << 0 << 0;
    QTest::newRow("last of the first") << 2 << 0;
    QTest::newRow("hidden one takes no numbers") << 3 << 2;
    QTest::newRow("last of the third") << 7 << 2;
    QTest::newRow("beyond every handle") << 8 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void TestVBaseline::numberingRunsOverShownBaselines()
{
    QFETCH(int, cell);
    QFETCH(int, baseline);
    ZStationData data;
    Line(data, Row(3));
    Line(data, Row(5), false);
    Line(data, Row(5));
    TestVisual visual(&data);
    // Asked before Build(), so the answer must come from the data and not from drawn cells. A cell
    // without a handle gives an empty id.
    QCOMPARE(visual.GetFeatureId(cell), baseline < 0 ? QString() : data.baselines.at(baseline).id);
    QVERIFY(visual.Build());
    // Eight handles in all: the hidden baseline draws none.
    QCOMPARE(PolyData(Actors(visual.GetCollection(0)).at(1))->GetNumberOfPolys(), vtkIdType(8));
    // One polyline for each shown baseline.
    QCOMPARE(PolyData(Actors(visual.GetCollection(0)).at(0))->GetNumberOfLines(), vtkIdType(2));
}

void TestVBaseline::drag_data()
{
    QTest::addColumn<int>("before");     // 0 none, 1 a hidden baseline, 2 a shown one (3 entries)
    QTest::addColumn<int>("entry");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QList<QPointF>>("expected");
    const QList<QPointF> row = Row(5);
    // Takes the points by value, so row itself stays as it is for the next data row. Each pair
    // names an entry and its new place.
    auto with = [&](QList<QPointF> points, QList<QPair<int, QPointF>> changes) {
        for (const auto& c : changes)
            points[c.first] = c.second;
        return points;
    };
    // Dragging vertex 2 to (200, 100) puts midpoint 1 halfway from (0, 0), at (100, 50), and
    // midpoint 3 halfway to (400, 0), at (300, 50). Vertices 0 and 4 do not move.
    QTest::newRow("vertex 2: both midpoints follow")
        << 0 << 2 << QPointF(200, 100) << with(row, {{1, {100, 50}}, {2, {200, 100}}, {3, {300, 50}}});
    // An end entry has a midpoint on one side only, so the code must not reach for one before
    // entry 0 or, in the next row, after entry 4.
    QTest::newRow("entry 0: the next midpoint follows")
        << 0 << 0 << QPointF(0, 100) << with(row, {{0, {0, 100}}, {1, {100, 50}}});
    QTest::newRow("entry 4: the previous midpoint follows")
        << 0 << 4 << QPointF(400, 100) << with(row, {{3, {300, 50}}, {4, {400, 100}}});
    // A dragged midpoint is not pulled back to halfway, and it moves no vertex. It is on its way
    // to becoming a vertex when dropped.
    QTest::newRow("midpoint moves alone") << 0 << 1 << QPointF(120, 80) << with(row, {{1, {120, 80}}});
    QTest::newRow("after a hidden baseline the numbers close up")
        << 1 << 2 << QPointF(200, 100) << with(row, {{1, {100, 50}}, {2, {200, 100}}, {3, {300, 50}}});
    // The shown baseline in front takes cells 0 to 2, so entry 2 of the dragged one is cell 5.
    QTest::newRow("after a shown baseline the numbers move on")
        << 2 << 2 << QPointF(200, 100) << with(row, {{1, {100, 50}}, {2, {200, 100}}, {3, {300, 50}}});
}

void TestVBaseline::drag()
{
    QFETCH(int, before);
    QFETCH(int, entry);
    QFETCH(QPointF, to);
    QFETCH(QList<QPointF>, expected);
    ZStationData data;
    if (before)
        Line(data, Row(3, 10), before == 2);
    Line(data, Row(5));
    // Taken after both lines are added, because adding one could invalidate an earlier reference.
    CrossSectionBaseline& b = data.baselines.last();
    // Cleared first, so that a true afterwards can only come from the move.
    b.profileStale = false;
    // A made-up index entry. The move has to empty the index, even when only a midpoint is
    // dragged.
    b.wellVertexIndex.insert(5, 2);
    TestVisual visual(&data);
    const double point[3] = {to.x(), to.y(), 0};
    QVERIFY(visual.MoveVertex(entry + (before == 2 ? 3 : 0), point));
    QCOMPARE(Positions(b), expected);
    QVERIFY(b.wellVertexIndex.isEmpty());
    // Only moving a vertex (even entry) makes the profile stale. A midpoint does so once it is
    // dropped and becomes a vertex.
    QCOMPARE(b.profileStale, entry % 2 == 0);
    // The baseline in front must stay untouched, which would show a wrong cell offset.
    if (before)
        QCOMPARE(Positions(data.baselines.first()), Row(3, 10));
}

// The dropped entry moves from index 1 to 2, because a new midpoint goes in on each side of it:
// (50, 30) between (0, 0) and (100, 60), and (150, 30) between (100, 60) and (200, 0). Vertices
// and midpoints then alternate again.
void TestVBaseline::droppedMidpointBecomesVertex()
{
    ZStationData data;
    CrossSectionBaseline& b = Line(data, {{0, 0}, {100, 60}, {200, 0}});
    b.profileStale = false;
    TestVisual visual(&data);
    // True reports that entries were added, so handle numbers taken before the drop no longer fit.
    // With a null point the entry is dropped where it already stands.
    QVERIFY(visual.DropVertex(1, nullptr));
    const QList<QPointF> expected{{0, 0}, {50, 30}, {100, 60}, {150, 30}, {200, 0}};
    QCOMPARE(Positions(b), expected);
    for (const ZVertex2D& v : qAsConst(b.vertices))
        QCOMPARE(v.wellId, 0);
    QVERIFY(b.profileStale);
    // A vertex dropped stays what it was: no new entries.
    QVERIFY(!visual.DropVertex(2, nullptr));
    QCOMPARE(b.vertices.size(), 5);
}

// The reach is ten pixels at a scale of at least 0.5: 20 units at 2 per pixel, 5 units at 0.2.
// Without the raise the reach at 0.2 would be 2 units, and the well 4 units off would be missed.
void TestVBaseline::dropSnapsToShownWellWithinTenPixels_data()
{
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<double>("distance"); // of the well from the dropped vertex
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("tied");
    QTest::newRow("15 units at 2 per pixel") << 2.0 << 15.0 << true << true;
    QTest::newRow("25 units at 2 per pixel") << 2.0 << 25.0 << true << false;
    QTest::newRow("hidden well close by") << 2.0 << 5.0 << false << false;
    QTest::newRow("scale raised to 0.5: 4 units") << 0.2 << 4.0 << true << true;
    QTest::newRow("scale raised to 0.5: 6 units") << 0.2 << 6.0 << true << false;
}

void TestVBaseline::dropSnapsToShownWellWithinTenPixels()
{
    QFETCH(double, unitsPerPixel);
    QFETCH(double, distance);
    QFETCH(bool, shown);
    QFETCH(bool, tied);
    ZStationData data;
    // The offset (0.6, 0.8) has length 1, so the well lies exactly distance away: 15 units puts it
    // at (209, 62). At 6 units the offsets are 3.6 and 4.8, both under the reach of 5, so only a
    // true distance keeps that well out.
    data.wellDataMap.insert(QStringLiteral("7"), Well(7, 200 + distance * 0.6, 50 + distance * 0.8, shown));
    CrossSectionBaseline& b = Line(data, Row(5));
    b.vertices[2].wellId = 9; // the drop decides anew
    // Set directly and not through MoveVertex, so the midpoints still lie on y = 0 when the drop
    // begins.
    b.vertices[2].y = 50;
    TestVisual visual(&data);
    visual.unitsPerPixel = unitsPerPixel;
    // False even when the entry is tied: it moves onto the well, but no entries are added.
    QVERIFY(!visual.DropVertex(2, nullptr));
    const ZVertex2D& v = b.vertices.at(2);
    QCOMPARE(v.wellId, tied ? 7 : 0);
    const QPointF at = tied ? QPointF(200 + distance * 0.6, 50 + distance * 0.8) : QPointF(200, 50);
    QCOMPARE(QPointF(v.x, v.y), at);
    // Only a snap moves the neighbouring midpoint. Tied to (209, 62), with entry 0 at the origin,
    // it goes to (104.5, 31). Otherwise it stays at (100, 0).
    QCOMPARE(QPointF(b.vertices.at(1).x, b.vertices.at(1).y), tied ? at / 2 : QPointF(100, 0));
}

void TestVBaseline::cellBeyondAllHandlesChangesNothing()
{
    ZStationData data;
    CrossSectionBaseline& b = Line(data, Row(5));
    TestVisual visual(&data);
    const double point[3] = {1000, 1000, 0};
    // The five handles are 0 to 4, so 5 is the first number without one. MoveVertex still returns
    // true here, so its result does not tell whether anything moved.
    QVERIFY(visual.MoveVertex(5, point));
    QVERIFY(!visual.DropVertex(5, point));
    QCOMPARE(Positions(b), Row(5));
    QVERIFY(visual.GetFeatureId(5).isEmpty());
}

void TestVBaseline::lookupTableHoldsTheColours()
{
    ZStationData data;
    // The reference from Line is used up in this statement, before the next line is added.
    Line(data, Row(3)).color = QColor(255, 0, 0);
    Line(data, Row(3)).color = QColor(0, 128, 255);
    TestVisual visual(&data);
    QVERIFY(visual.Refresh(false));
    vtkLookupTable* table = visual.LookupTable();
    QCOMPARE(table->GetNumberOfTableValues(), vtkIdType(2));
    double rgba[4];
    table->GetTableValue(1, rgba);
    // The colour survives the trip through fractions: 128 / 255 becomes 32896 in QColor's 16-bit
    // channels, the same as 128 * 257 from the integer constructor.
    QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), QColor(0, 128, 255));
    QCOMPARE(rgba[3], 1.0);
    const double* range = table->GetTableRange();
    // With two baselines the range ends at 1, the last row's index, so a baseline's own index
    // picks its colour.
    QCOMPARE(range[1], 1.0);
}

void TestVBaseline::demoTransectOnTheCanvas()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, 2);
    qmxtest::Retrievers retrievers;
    ZStationData data;
    QStringList ids;
    for (int k = 0; k < 30; ++k)
        ids << QString::number(6001 + k);
    QVERIFY(data.LoadStationData(ids));
    CrossSectionBaseline b;
    b.owner = &data;
    b.color = QColor(255, 0, 0);
    // value() returns a copy, and the const reference keeps that copy alive to the end of the
    // function.
    const WellData& first = data.wellDataMap.value(ids.first());
    const WellData& last = data.wellDataMap.value(ids.last());
    b.vertices << ZVertex2D(first.WellID, first.MapX, first.MapY)
               << ZVertex2D(0, (first.MapX + last.MapX) / 2, (first.MapY + last.MapY) / 2)
               << ZVertex2D(last.WellID, last.MapX, last.MapY);
    data.baselines << b;
    // The line is checked for nearly pure red below, so the background should not show through it.
    data.baselineOpacity = 100;
    data.UpdateBaselineWells();

    XCanvas3D canvas;
    canvas.resize(600, 400);
    canvas.show();
    // The canvas needs an exposed window before it can render and be grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&canvas, 30000));
    const double cx = (first.MapX + last.MapX) / 2, cy = (first.MapY + last.MapY) / 2;
    // Centred between the end wells and scaled by the larger span, since the pixel checks need
    // each handle to lie inside the image.
    canvas.SetView(cx, cy, 0.7 * std::max(std::abs(last.MapX - first.MapX), std::abs(last.MapY - first.MapY)));
    // The visual asks the canvas for its scale while it builds, so the view is set and rendered
    // first.
    canvas.GetRenderWindow()->Render();
    TestVisual visual(&data, &canvas);
    QVERIFY(visual.Refresh(false));
    vtkRenderer* renderer = canvas.GetRenderer();
    visual.AddCollectionToRenderer(visual.GetCollection(0), renderer, false);
    // The clipping planes were set before these actors existed. Without the reset the new depths
    // could be cut away.
    renderer->ResetCameraClippingRange();
    canvas.GetRenderWindow()->Render();
    const QImage image = canvas.GrabImage();
    // Taken out only after the image is grabbed, and while the visual and the renderer both still
    // exist.
    visual.RemoveFromRenderer(renderer, false);
    QVERIFY(!image.isNull());
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/vbaseline-demo-transect.png"));

    const int* size = canvas.GetRenderWindow()->GetSize();
    // The image may have more pixels than the window reports, as on a high-density screen: 1200
    // over 600 gives a factor of 2.
    const double sx = double(image.width()) / size[0], sy = double(image.height()) / size[1];
    // Finds the image pixel of a world position. VTK counts display rows from the bottom and
    // QImage from the top, hence the height minus y: in an image 400 high with sy = 1, display row
    // 100 is image row 300.
    auto pixel = [&](double x, double y) {
        vtkNew<vtkCoordinate> c;
        c->SetCoordinateSystemToWorld();
        c->SetValue(x, y, VBaseline::HandleDepth);
        // The array belongs to c, so it is read before the lambda returns.
        const double* d = c->GetComputedDoubleDisplayValue(renderer);
        return image.pixelColor(int(d[0] * sx), int(image.height() - d[1] * sy));
    };
    // The dot's dark ring and blue centre at each handle; the red line
    // between the handles.
    for (const ZVertex2D& v : qAsConst(data.baselines.first().vertices)) {
        const QColor c = pixel(v.x, v.y);
        QVERIFY2(c.blue() > c.red() + 40, qPrintable(c.name()));
    }
    const ZVertex2D& a = data.baselines.first().vertices.at(0);
    const ZVertex2D& m = data.baselines.first().vertices.at(1);
    // Halfway between entries 0 and 1, a quarter along the transect, where no handle covers the
    // line.
    const QColor line = pixel((a.x + m.x) / 2, (a.y + m.y) / 2);
    QVERIFY2(line.red() > 200 && line.green() < 80 && line.blue() < 80, qPrintable(line.name()));
}

QMX_TEST_MAIN_IMPL(TestVBaseline, CanvasApplication, true)
#include "tst_vbaseline.moc"
