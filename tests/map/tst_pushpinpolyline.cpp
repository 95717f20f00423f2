// The canvas's push pins and helper polylines: the push-pin record, the
// meshes both visuals build, what picking them answers, and the length of a
// polyline on the ground.
#include "canvastest.h"

#include "data/xutility.h"
#include "map/vpolyline.h"
#include "map/vpushpin.h"
#include "map/zpushpindata.h"

#include <QBuffer>
#include <QDataStream>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMapper.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
const QString kWGE = QStringLiteral("WGE");

// Collects the lengths that moving a vertex reports, so a test can check both the value and how
// many reports were made.
class RulerState : public RecordingMapState
{
public:
    void ShowRulerLength(double metres) override { lengths << metres; }
    QList<double> lengths;
};

// Serialises the pins into memory. The stream version is pinned because it governs how Qt encodes
// its types; each reader in these tests sets the same one.
QByteArray Record(ZPushPinData& data)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    data.Write(out);
    return bytes;
}

// The record written field by field, as the layout gives it.
QByteArray ExpectedRecord(const QList<ZSinglePushPinData>& descending)
{
    // Spells the bytes out without using ZPushPinData::Write(), so a change of layout there shows
    // up as a difference. The caller passes the pins already in descending order of id.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << QStringLiteral("1.00") << quint32(descending.size());
    // The id goes out twice, once as the key ahead of the version and once as part of the pin
    // itself.
    for (const ZSinglePushPinData& pin : descending)
        out << pin.id << pin.version << pin.id << pin.x << pin.y << pin.text1 << pin.text2;
    return bytes;
}

// The version is not set here; the constructor supplies it, as pushPinRecordRoundTrip() checks.
ZSinglePushPinData Pin(const QString& id, double x, double y, const QString& t1 = QString(), const QString& t2 = QString())
{
    ZSinglePushPinData pin(id, x, y);
    pin.text1 = t1;
    pin.text2 = t2;
    return pin;
}

// The poly data drawn by the k-th actor of a collection.
vtkPolyData* ActorData(vtkPropCollection* collection, int k)
{
    // The result is null if there is no k-th item, if it is not an actor, if it has no mapper or
    // if the mapper's input is not poly data.
    auto* actor = vtkActor::SafeDownCast(collection->GetItemAsObject(k));
    if (!actor || !actor->GetMapper())
        return nullptr;
    return vtkPolyData::SafeDownCast(actor->GetMapper()->GetInputDataObject(0, 0));
}

vtkActor* Actor(vtkPropCollection* collection, int k)
{
    return vtkActor::SafeDownCast(collection->GetItemAsObject(k));
}

} // namespace

// QtTest calls init() and cleanup() around each test and around each row of a table, so pins,
// polylines and reported lengths do not carry over from one case to the next.
class TestPushPinPolyline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pushPinRecordLayout();
    void pushPinRecordRoundTrip();
    void damagedPushPinRecords_data();
    void damagedPushPinRecords();
    void insertReplacesAPinOfTheSameId();
    void pushPinsInsideTheWidenedView();
    void pushPinIsDrawnAndPicked();

    void polylineMeshes_data();
    void polylineMeshes();
    void polylineLength_data();
    void polylineLength();
    void polylineVertexEditing();
    void moveVertexShowsTheRulerLength();
    void canvasPolylines();

private:
    void ShowAt(double x, double y, double unitsPerPixel);

    // Declared ahead of the canvas so that it is destroyed after it; cleanup() keeps the same
    // order.
    std::unique_ptr<RulerState> m_state;
    std::unique_ptr<XCanvas3D> m_canvas;
};

void TestPushPinPolyline::init()
{
    m_state = std::make_unique<RulerState>();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(kWidth, kHeight);
    m_canvas->show();
    // The window must be on screen before it can be drawn and grabbed; a slow display gets up to
    // 30 seconds.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
}

void TestPushPinPolyline::cleanup()
{
    m_canvas.reset();
    m_state.reset();
}

void TestPushPinPolyline::ShowAt(double x, double y, double unitsPerPixel)
{
    // SetView() takes half the height of the view in map units. At 100 units a pixel that is 100 x
    // 300 / 2 = 15,000, so the view is 30,000 high and, at 400 x 300 pixels, 40,000 wide.
    m_canvas->SetView(x, y, unitsPerPixel * kHeight / 2.0);
}

void TestPushPinPolyline::pushPinRecordLayout()
{
    ZPushPinData data;
    data.InsertPin(Pin(QStringLiteral("a"), 1.5, -2.5, QStringLiteral("first"), QString()));
    data.InsertPin(Pin(QStringLiteral("c"), 10.0, 20.0));
    data.InsertPin(Pin(QStringLiteral("b"), -3.0, 4.0, QString(), QStringLiteral("second")));
    // The last id first.
    QCOMPARE(Record(data), ExpectedRecord({Pin(QStringLiteral("c"), 10.0, 20.0),
                                           Pin(QStringLiteral("b"), -3.0, 4.0, QString(), QStringLiteral("second")),
                                           Pin(QStringLiteral("a"), 1.5, -2.5, QStringLiteral("first"))}));
    // Without pins the record still holds the version and a count of 0.
    ZPushPinData empty;
    QCOMPARE(Record(empty), ExpectedRecord({}));
}

void TestPushPinPolyline::pushPinRecordRoundTrip()
{
    ZPushPinData data;
    data.InsertPin(Pin(QStringLiteral("7"), -13358338.9, 4300621.4, QStringLiteral("Fresno"), QStringLiteral("x")));
    data.InsertPin(Pin(QStringLiteral("12"), 1.0, 2.0));
    const QByteArray bytes = Record(data);

    ZPushPinData back;
    // A pin already there must not survive the reading: Read() replaces the set and does not add
    // to it.
    back.InsertPin(Pin(QStringLiteral("old"), 0, 0));
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    back.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    // Ids are ordered as text, so "12" comes before "7".
    QCOMPARE(back.pins.keys(), (QList<QString>{QStringLiteral("12"), QStringLiteral("7")}));
    const ZSinglePushPinData pin = back.pins.value(QStringLiteral("7"));
    QCOMPARE(pin.version, QStringLiteral("1.00"));
    QCOMPARE(pin.x, -13358338.9);
    QCOMPARE(pin.y, 4300621.4);
    QCOMPARE(pin.text1, QStringLiteral("Fresno"));
    QCOMPARE(pin.text2, QStringLiteral("x"));
    // QCOMPARE allows doubles a tiny relative difference; comparing the bytes is what proves that
    // the coordinates come back exactly.
    QCOMPARE(Record(back), bytes);
}

void TestPushPinPolyline::damagedPushPinRecords_data()
{
    ZPushPinData data;
    data.InsertPin(Pin(QStringLiteral("a"), 1, 2, QStringLiteral("one")));
    data.InsertPin(Pin(QStringLiteral("b"), 3, 4, QStringLiteral("two")));
    // The cuts below rest on this layout. A string takes 4 bytes for its length and 2 for each
    // character, so the version fills 4 + 8 = 12 bytes and the count 4 more. Each of these two
    // pins takes 6 + 12 + 6 + 16 + 10 + 4 = 54, which makes 124 in all.
    const QByteArray whole = Record(data);

    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("version only") << whole.left(12);
    // Ends exactly where the count should start; the next row, at 14, stops halfway through its 4
    // bytes.
    QTest::newRow("in the count") << whole.left(14);
    // 124 / 2 + 10 = 72, two bytes past the end of the first pin at 16 + 54 = 70. One pin can thus
    // be read whole before the data runs out.
    QTest::newRow("after the first pair") << whole.left(whole.size() / 2 + 10);
    QTest::newRow("one byte short") << whole.left(whole.size() - 1);
    // A count that the rest of the record cannot hold.
    QByteArray huge;
    {
        QDataStream out(&huge, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        // The count claims 4,294,967,280 pins while only one follows, so reading has to stop when
        // the stream fails and not rely on the count.
        out << QStringLiteral("1.00") << quint32(0xFFFFFFF0u);
        out << QStringLiteral("a") << QStringLiteral("1.00") << QStringLiteral("a") << 1.0 << 2.0 << QString() << QString();
    }
    QTest::newRow("count beyond the record") << huge;
}

void TestPushPinPolyline::damagedPushPinRecords()
{
    QFETCH(QByteArray, bytes);
    ZPushPinData data;
    data.InsertPin(Pin(QStringLiteral("kept?"), 0, 0));
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    data.Read(in);
    QVERIFY(in.status() != QDataStream::Ok);
    // After a failed read neither the earlier pin nor those read before the damage may remain.
    QVERIFY(data.pins.isEmpty());
}

void TestPushPinPolyline::insertReplacesAPinOfTheSameId()
{
    ZPushPinData data;
    data.InsertPin(Pin(QStringLiteral("p"), 1, 1));
    data.InsertPin(Pin(QStringLiteral("p"), 5, 6));
    QCOMPARE(data.pins.size(), 1);
    // The later pin wins as a whole; its coordinates are not merged with the earlier ones.
    QCOMPARE(data.pins.value(QStringLiteral("p")).x, 5.0);
}

void TestPushPinPolyline::pushPinsInsideTheWidenedView()
{
    const double upp = 100.0;
    ShowAt(0.0, 0.0, upp);
    ZPushPinData* pins = m_canvas->GetPushPinData();
    VPushPin* visual = m_canvas->GetPushPins();
    QVERIFY(pins && visual);
    QCOMPARE(visual->GetData(), pins);
    // The view is 40,000 x 30,000 units; widened by a tenth on each side it
    // reaches x = +-24,000 and y = +-18,000.
    pins->InsertPin(Pin(QStringLiteral("centre"), 0.0, 0.0));
    // Lies outside the plain view, which ends at 20,000 and -15,000, but inside the widened one.
    // The next pin is 100 units past the widened edge and must be left out.
    pins->InsertPin(Pin(QStringLiteral("edge"), 23990.0, -17990.0));
    pins->InsertPin(Pin(QStringLiteral("beyond"), 24100.0, 0.0));
    QVERIFY(visual->Create(false));
    vtkPolyData* mesh = visual->PinMesh();
    QVERIFY(mesh);
    // Each pin has four points of its own, none shared, so the two pins in view make 8 points and
    // 2 squares.
    QCOMPARE(mesh->GetNumberOfPoints(), vtkIdType(8));
    QCOMPARE(mesh->GetNumberOfPolys(), vtkIdType(2));
    // Half the side of a pin's square: 12 pixels in map units at the depth of the pins, which is
    // where the z of -3995 comes from. The pin is thus 24 pixels wide at whatever scale it is
    // built for.
    const double h = 12.0 * m_canvas->WorldUnitsPerPixel(-3995.0);
    QVERIFY(std::fabs(h - 1200.0) < 1.0);
    // Pins in id order ("centre", "edge"); corners from the upper left,
    // clockwise, with their texture coordinates.
    const double corners[4][4] = {{-1, 1, 0, 1}, {1, 1, 1, 1}, {1, -1, 1, 0}, {-1, -1, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        double p[3];
        // Points 0 to 3 belong to "centre", so those of "edge" start at 4.
        mesh->GetPoint(4 + k, p);
        QCOMPARE(p[0], 23990.0 + corners[k][0] * h);
        QCOMPARE(p[1], -17990.0 + corners[k][1] * h);
        QCOMPARE(p[2], -3995.0);
        const double* t = mesh->GetPointData()->GetTCoords()->GetTuple2(4 + k);
        QCOMPARE(t[0], corners[k][2]);
        QCOMPARE(t[1], corners[k][3]);
    }
    vtkIdType count = 0;
    const vtkIdType* ids = nullptr;
    // The second square must refer to its own points, 4 to 7, and not start again at 0.
    mesh->GetPolys()->GetCellAtId(1, count, ids);
    QCOMPARE(count, vtkIdType(4));
    QCOMPARE(ids[0], vtkIdType(4));
    QCOMPARE(ids[3], vtkIdType(7));

    // Panned there and refreshed, the third comes back.
    ShowAt(24100.0, 0.0, upp);
    m_canvas->RefreshAllLayers();
    // The count is 2 again but for another pair: the widened view now spans x from 100 to 48,100,
    // so "centre" at 0 drops out while "edge" and "beyond" are both inside.
    QCOMPARE(visual->PinMesh()->GetNumberOfPolys(), vtkIdType(2));
}

void TestPushPinPolyline::pushPinIsDrawnAndPicked()
{
    double x = 0, y = 0;
    // GeodeticToMap() takes the latitude first, then the longitude, and answers 0 on success.
    QCOMPARE(XUtility::GeodeticToMap(36.7, -119.8, kWGE, x, y, kWGE), 0u);
    ShowAt(x, y, 50.0);
    ZPushPinData* pins = m_canvas->GetPushPinData();
    pins->InsertPin(Pin(QStringLiteral("found"), x, y));
    VPushPin* visual = m_canvas->GetPushPins();
    QVERIFY(visual->Create(true));
    vtkActor* actor = Actor(visual->GetCollection(0), 0);
    QVERIFY(actor);
    QVERIFY(actor->GetPickable());
    QVERIFY(actor->GetTexture());
    QVERIFY(m_canvas->GetRenderer()->HasViewProp(actor));
    QCOMPARE(m_canvas->FindPickedVisual(actor), static_cast<VObject*>(visual));
    // A picked pin answers with the guid of the whole pin set, not with the id of the single pin.
    QCOMPARE(visual->GetFeatureID(actor, 0), pins->guid);

    const QImage image = m_canvas->GrabImage();
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/pushpin.png"));
    // The pin's red head lies above the centre of its square (the needle
    // points at the place).
    bool red = false;
    // Looks at 9 columns and 13 rows, from 12 pixels above the centre down to it, and stops at the
    // first pixel that is red enough. Asking for a range and not an exact colour leaves room for
    // texture filtering.
    for (int dy = -12; dy <= 0 && !red; ++dy)
        for (int dx = -4; dx <= 4 && !red; ++dx) {
            const QRgb c = image.pixel(kWidth / 2 + dx, kHeight / 2 + dy);
            red = qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110;
        }
    QVERIFY(red);
    // Outside the pin's square nothing changes.
    const QRgb outside = image.pixel(kWidth / 2 + 30, kHeight / 2);
    QCOMPARE(qRed(outside), 230);

    // Rebuilt without pins, the pick entry goes with the actor.
    pins->ClearPins();
    visual->Create(true);
    QCOMPARE(m_canvas->PickEntryCount(actor), 0);
    QVERIFY(!m_canvas->GetRenderer()->HasViewProp(actor));
}

void TestPushPinPolyline::polylineMeshes_data()
{
    // A path of n vertices has n - 1 segments. With a single vertex there is a marker but no line,
    // and with none Create() reports false.
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("segments");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("two") << 2 << 1;
    QTest::newRow("five") << 5 << 4;
}

void TestPushPinPolyline::polylineMeshes()
{
    QFETCH(int, vertices);
    QFETCH(int, segments);
    const double upp = 20.0;
    ShowAt(0.0, 0.0, upp);
    VPolyline line;
    line.name = QStringLiteral("search");
    // Set apart from the markers' red, so the checks below can tell that this colour reaches the
    // line only.
    line.red = 0.2;
    for (int i = 0; i < vertices; ++i)
        line.AddVertex(i * 1000.0, i * 500.0, i * 0.01, i * 0.005);
    const bool created = line.Create(true);
    QCOMPARE(created, vertices > 0);
    // The collection exists even when nothing was created; it is then empty.
    vtkPropCollection* props = line.GetCollection(0);
    if (!created) {
        QCOMPARE(props->GetNumberOfItems(), 0);
        return;
    }
    // The order in the collection is fixed: the line first, the markers second.
    vtkActor* lineActor = Actor(props, 0);
    vtkActor* markerActor = Actor(props, 1);
    QVERIFY(lineActor && markerActor);
    vtkPolyData* lineData = ActorData(props, 0);
    QCOMPARE(lineData->GetNumberOfLines(), vtkIdType(segments));
    double p[3];
    if (segments > 0) {
        // (The geometry filter keeps only the points of cells: a lone
        // vertex leaves the line empty.)
        QCOMPARE(lineData->GetNumberOfPoints(), vtkIdType(vertices));
        lineData->GetPoint(vertices - 1, p);
        QCOMPARE(p[0], (vertices - 1) * 1000.0);
        QCOMPARE(p[2], -2000.0);
    }
    QVERIFY(!lineActor->GetPickable());
    QCOMPARE(lineActor->GetProperty()->GetLineWidth(), 2.0f);
    QCOMPARE(lineActor->GetProperty()->GetColor()[0], 0.2);

    // One red square, 6 pixels wide, on each vertex; the markers are picked.
    vtkPolyData* markers = ActorData(props, 1);
    QCOMPARE(markers->GetNumberOfPolys(), vtkIdType(vertices));
    // Half of the 6 pixels, turned into map units at the depth of the polyline. The first vertex
    // is at the origin, so its square runs from (-g, g) at point 0 to (g, -g) at point 2.
    const double g = 3.0 * m_canvas->WorldUnitsPerPixel(-2000.0);
    markers->GetPoint(0, p);
    QCOMPARE(p[0], -g);
    QCOMPARE(p[1], g);
    markers->GetPoint(2, p);
    QCOMPARE(p[0], g);
    QCOMPARE(p[1], -g);
    const double* colour = markerActor->GetProperty()->GetColor();
    QCOMPARE(colour[0], 1.0);
    QCOMPARE(colour[1], 0.0);
    QVERIFY(markerActor->GetPickable());
    QCOMPARE(m_canvas->FindPickedVisual(markerActor), static_cast<VObject*>(&line));
    QCOMPARE(line.GetFeatureID(markerActor, 0), QStringLiteral("search"));

    const QImage image = m_canvas->GrabImage();
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/polyline-%1.png").arg(vertices));
    // The first vertex sits in the middle of the view, so its marker covers this pixel, and it
    // must hide the line that starts there.
    const QRgb centre = image.pixel(kWidth / 2, kHeight / 2 - 1);
    QVERIFY(qRed(centre) > 200 && qGreen(centre) < 60);

    // Clear() removes what is drawn and the pick entry but keeps the vertices; ClearVertices() is
    // the call that empties the path itself.
    line.Clear();
    QCOMPARE(props->GetNumberOfItems(), 0);
    QCOMPARE(line.VertexCount(), vertices);
    QCOMPARE(m_canvas->PickEntryCount(markerActor), 0);
}

void TestPushPinPolyline::polylineLength_data()
{
    // A flat list of pairs, longitude before latitude.
    QTest::addColumn<QList<double>>("lonLat");
    QTest::addColumn<bool>("greatCircle");
    QTest::addColumn<double>("metres");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("no vertex") << QList<double>{} << false << 0.0 << 0.0;
    QTest::newRow("one vertex") << QList<double>{-119.8, 36.7} << false << 0.0 << 0.0;
    // One degree along a meridian from the equator: 110,574.4 m on the
    // ellipsoid, 111,319.5 m on the sphere of 6,378,137 m.
    QTest::newRow("meridian degree") << QList<double>{0, 0, 0, 1} << false << 110574.389 << 0.01;
    // The sphere's degree is 6,378,137 x pi / 180 = 111,319.491 m, about 745 m more than on the
    // ellipsoid.
    QTest::newRow("meridian degree, great circle") << QList<double>{0, 0, 0, 1} << true << 111319.491 << 0.01;
    // The legs are added up one by one. The second degree is 0.675 m longer than the first, since
    // a meridian degree grows towards the pole, so doubling the first leg would miss the
    // tolerance.
    QTest::newRow("two legs") << QList<double>{0, 0, 0, 1, 0, 2} << false << 221149.453 << 0.01;
    // Nearly antipodal: the ellipsoidal formula does not converge and the
    // sphere stands in.
    QTest::newRow("antipodal") << QList<double>{0, 0, 179.7, 0.5} << false
                               << XUtility::HaversineDistance(0, 0, 0.5, 179.7) << 1e-6;
}

void TestPushPinPolyline::polylineLength()
{
    QFETCH(QList<double>, lonLat);
    QFETCH(bool, greatCircle);
    QFETCH(double, metres);
    QFETCH(double, tolerance);
    VPolyline line;
    // The condition i + 1 < size makes an empty list add nothing.
    for (int i = 0; i + 1 < lonLat.size(); i += 2) {
        double x = 0, y = 0;
        XUtility::GeodeticToMap(lonLat[i + 1], lonLat[i], kWGE, x, y, kWGE);
        // The order of the angles turns round here: the projection wants latitude first, a vertex
        // longitude first.
        line.AddVertex(x, y, lonLat[i], lonLat[i + 1]);
    }
    // With a tolerance of 0 the comparison still passes for an exact 0, which is what a path of
    // fewer than two vertices must give.
    QVERIFY2(std::fabs(line.Length(greatCircle) - metres) <= tolerance,
             qPrintable(QString::number(line.Length(greatCircle), 'f', 4)));
}

void TestPushPinPolyline::polylineVertexEditing()
{
    VPolyline line;
    line.AddVertex(1, 2, 0.1, 0.2);
    line.AddVertex(3, 4, 0.3, 0.4);
    line.SetVertex(0, 5, 6, 0.5, 0.6);
    // Every vertex is held twice, in map units and in degrees, and each edit has to change both
    // lists at the same index. In the degrees x is the longitude and y the latitude.
    QCOMPARE(line.MapVertices()[0].x, 5.0);
    QCOMPARE(line.GeoVertices()[0].y, 0.6);
    // An index past the end is ignored; it neither adds a vertex nor changes one.
    line.SetVertex(7, 9, 9, 9, 9);
    QCOMPARE(line.VertexCount(), 2);
    line.RemoveLastVertex();
    QCOMPARE(line.VertexCount(), 1);
    QCOMPARE(int(line.GeoVertices().size()), 1);
    line.ClearVertices();
    // Removing from an empty path must do nothing.
    line.RemoveLastVertex();
    QCOMPARE(line.VertexCount(), 0);
    QCOMPARE(line.Length(false), 0.0);
}

void TestPushPinPolyline::moveVertexShowsTheRulerLength()
{
    ShowAt(0.0, 0.0, 20.0);
    VPolyline* path = m_canvas->GetPolyline();
    path->AddVertex(0, 0, 0, 0);
    path->AddVertex(1000, 0, 0.01, 0);
    // The path is drawn before the move, so that the check of the mesh further down can show that
    // MoveVertex() brings the drawing up to date as well.
    path->Create(true);
    double x = 0, y = 0;
    XUtility::GeodeticToMap(1.0, 0.0, kWGE, x, y, kWGE);
    const double to[2] = {x, y};
    // MoveVertex() is given map units only. It works out the degrees itself, updates the drawing
    // and reports the new length once.
    QVERIFY(path->MoveVertex(1, to));
    QVERIFY(std::fabs(path->GeoVertices()[1].y - 1.0) < 1e-9);
    // Compared with a fixed bound, because the relative tolerance of QCOMPARE shrinks to nothing
    // around 0.
    QVERIFY(std::fabs(path->GeoVertices()[1].x) < 1e-9);
    QCOMPARE(m_state->lengths.size(), 1);
    // The ruler shows the great-circle length; the ellipsoid would give 110,574.389 m for the same
    // degree.
    QVERIFY(std::fabs(m_state->lengths.first() - 111319.491) < 0.01);
    QVERIFY(std::fabs(ActorData(path->GetCollection(0), 0)->GetPoint(1)[1] - y) < 0.05);

    // A point off the map moves nothing.
    const double off[2] = {0.0, 1.0e9};
    QVERIFY(!path->MoveVertex(1, off));
    QCOMPARE(path->MapVertices()[1].y, y);
    // A refused move must not report a length either, so the count stays at 1.
    QCOMPARE(m_state->lengths.size(), 1);
}

void TestPushPinPolyline::canvasPolylines()
{
    QCOMPARE(m_canvas->GetPolyline()->name, QStringLiteral("VPOLYLINE"));
    QCOMPARE(m_canvas->GetLine()->name, QStringLiteral("VLINE"));
    QCOMPARE(m_canvas->GetPolyline()->GetClassName(), QStringLiteral("VPolyline"));
    QVERIFY(!m_canvas->GetLine()->finished);
    const double* white = &m_canvas->GetLine()->red;
    QCOMPARE(white[0], 1.0);
    // A refresh draws them again for the new view.
    ShowAt(0.0, 0.0, 20.0);
    m_canvas->GetLine()->AddVertex(0, 0, 0, 0);
    m_canvas->RefreshAllLayers();
    // One vertex is enough for both actors; the line's mesh is merely empty.
    QCOMPARE(m_canvas->GetLine()->GetCollection(0)->GetNumberOfItems(), 2);
    vtkActor* marker = Actor(m_canvas->GetLine()->GetCollection(0), 1);
    ShowAt(0.0, 0.0, 40.0);
    m_canvas->RefreshAllLayers();
    // A refresh builds new actors, so pointers taken before it no longer belong to the scene and
    // have to be fetched again, as is done below.
    QVERIFY(!m_canvas->GetRenderer()->HasViewProp(marker));
    // Measured after the change of view: a marker keeps its 6 pixels on screen, so its size in map
    // units must follow the new scale.
    const double g = 3.0 * m_canvas->WorldUnitsPerPixel(-2000.0);
    QCOMPARE(ActorData(m_canvas->GetLine()->GetCollection(0), 1)->GetPoint(0)[0], -g);
}

QMX_CANVAS_TEST_MAIN(TestPushPinPolyline)
#include "tst_pushpinpolyline.moc"
