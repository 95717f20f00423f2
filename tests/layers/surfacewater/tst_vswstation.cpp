// The station collection's visual without a canvas: the scale and the view
// are injected, and the props it builds are read back: the zoom limit, one
// actor per class in list order, the cell-to-station order of picks after a
// pan, the fan-out around the pick with its leader lines, the flow
// network's arrows and their skip rules, label places, marks and the keyed
// symbol texture.
#include "layers/surfacewater/vswstation.h"
#include "map/xmapstate.h"
#include "swfixture.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMapper.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkPropCollection.h>

#include <cmath>

using swtest::Add;
using swtest::Station;

namespace {

// The visual with the map units per pixel and the widened view set by the
// test.
class TestVisual : public VSWStation
{
public:
    explicit TestVisual(ZSWStationData* data) : VSWStation(nullptr, data) {}
    double WorldUnitsPerPixel(double) override { return unitsPerPixel; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = extent[0];
        xmax = extent[1];
        ymin = extent[2];
        ymax = extent[3];
    }
    double unitsPerPixel = 1;
    double extent[4] = {-100000, 100000, -100000, 100000};
};

vtkPolyData* PolyData(vtkProp* prop)
{
    vtkActor* actor = vtkActor::SafeDownCast(prop);
    if (!actor || !actor->GetMapper())
        return nullptr;
    actor->GetMapper()->Update();
    return vtkPolyData::SafeDownCast(actor->GetMapper()->GetInputDataObject(0, 0));
}

QList<vtkActor*> Actors(vtkPropCollection* collection)
{
    QList<vtkActor*> actors;
    collection->InitTraversal();
    while (vtkProp* prop = collection->GetNextProp())
        if (vtkActor* actor = vtkActor::SafeDownCast(prop))
            actors << actor;
    return actors;
}

// The line actors of the first collection, by line width (2: leader lines,
// 3: the flow network).
QList<vtkActor*> LineActors(VSWStation& visual, double width)
{
    QList<vtkActor*> lines;
    for (vtkActor* actor : Actors(visual.GetCollection(0)))
        if (vtkPolyData* data = PolyData(actor))
            if (data->GetNumberOfLines() > 0 && actor->GetProperty()->GetLineWidth() == float(width))
                lines << actor;
    return lines;
}

int LineCells(VSWStation& visual, double width)
{
    int cells = 0;
    for (vtkActor* actor : LineActors(visual, width))
        cells += int(PolyData(actor)->GetNumberOfLines());
    return cells;
}

struct PickGuard
{
    ~PickGuard()
    {
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }
};

bool Near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

} // namespace

class TestVSWStation : public QObject
{
    Q_OBJECT
private slots:
    void zoomLimit_data();
    void zoomLimit();
    void classActorsInListOrder();
    void pickAfterPan();
    void fanOut_data();
    void fanOut();
    void arrows_data();
    void arrows();
    void arrowGeometry();
    void labels_data();
    void labels();
    void marks();
    void keyedTexture();
};

void TestVSWStation::zoomLimit_data()
{
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<bool>("drawn");
    // With symbolSize 7 the limit is 1000 / 7 map units per pixel.
    QTest::newRow("just beyond 1000 / 7") << 1000.0 / 7 + 1e-6 << false;
    QTest::newRow("at 1000 / 7") << 1000.0 / 7 << true;
    QTest::newRow("zoomed in") << 2.0 << true;
}

void TestVSWStation::zoomLimit()
{
    QFETCH(double, unitsPerPixel);
    QFETCH(bool, drawn);
    PickGuard guard;
    swtest::State state;
    ZSWStationData data;
    QCOMPARE(data.symbolSize, 7.0f);
    data.labelDisplay = 2;
    Add(data, Station(1, 0, 0, 1, 1, true));
    Add(data, Station(2, 5000, 0, 2));
    TestVisual visual(&data);
    visual.unitsPerPixel = unitsPerPixel;
    XMapState::Get()->pickedOwner = &visual;
    XMapState::Get()->pickedFeatureID = QStringLiteral("2");
    // Drawn or not, a refresh writes nothing to the program's output.
    static QStringList written;
    written.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { written << text; });
    const bool refreshed = visual.Refresh(false);
    qInstallMessageHandler(previous);
    QVERIFY(refreshed);
    QCOMPARE(written, QStringList());
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems() > 0, drawn);
    QCOMPARE(visual.GetCollection(2)->GetNumberOfItems() > 0, drawn);
    QCOMPARE(visual.GetCollection(3)->GetNumberOfItems() > 0, drawn);
    // Zoomed out beyond the limit the collection lets go of its pick.
    QCOMPARE(XMapState::Get()->pickedOwner == &visual, drawn);
    // Everything sits at -20 x displayLevel.
    if (drawn) {
        double p[3];
        PolyData(visual.ClassActor(1))->GetPoint(0, p);
        QCOMPARE(p[2], -20.0 * data.displayLevel);
    }
}

void TestVSWStation::classActorsInListOrder()
{
    swtest::State state;
    ZSWStationData data;
    Add(data, Station(5, 0, 0, 3, 2));
    Add(data, Station(6, 100, 0, 1, 2));
    Add(data, Station(7, 200, 0, 3, 1));
    Add(data, Station(8, 300, 0, 9, 1)); // a type the list lacks
    TestVisual visual(&data);
    QVERIFY(visual.Build());
    // Types 1 and 3 in list order; the unknown type is not drawn.
    QList<vtkActor*> actors = Actors(visual.GetCollection(0));
    QCOMPARE(actors.size(), 2);
    QCOMPARE(static_cast<vtkProp*>(actors.at(0)), visual.ClassActor(1));
    QCOMPARE(static_cast<vtkProp*>(actors.at(1)), visual.ClassActor(3));
    QCOMPARE(visual.CellSites(visual.ClassActor(3)), (QStringList{"5", "7"}));
    QCOMPARE(visual.ClassOfActor(actors.at(1)), 3);
    // Half-size 8 h, corners from the upper left clockwise.
    vtkPolyData* poly = PolyData(visual.ClassActor(3));
    double p[3];
    poly->GetPoint(0, p);
    QCOMPARE(p[0], -8.0);
    QCOMPARE(p[1], 8.0);
    poly->GetPoint(2, p);
    QCOMPARE(p[0], 8.0);
    QCOMPARE(p[1], -8.0);
    QVERIFY(actors.at(0)->GetPickable());

    data.symbolMode = 1;
    data.InvalidateClassIndex();
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.CellSites(visual.ClassActor(1)), (QStringList{"7", "8"}));
    QCOMPARE(visual.CellSites(visual.ClassActor(2)), (QStringList{"5", "6"}));
    data.symbolMode = 2;
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 0);
}

void TestVSWStation::pickAfterPan()
{
    swtest::State state;
    ZSWStationData data;
    // Type 1: 10, 11 (hidden), 12, 13 in key order; 20 is type 2.
    for (int id : {10, 11, 12, 13, 20})
        Add(data, Station(id, 1000.0 * (id - 10), 0, id == 20 ? 2 : 1));
    data.stations["11"].IsShown = false;
    TestVisual visual(&data);
    QVERIFY(visual.Build());
    vtkProp* gauges = visual.ClassActor(1);
    // The third cell is the third shown station of the class in key order.
    QCOMPARE(visual.GetFeatureID(gauges, 2), QStringLiteral("13"));
    // The camera pans before the pick arrives: station 10 leaves the view,
    // the cell still names the station drawn there.
    visual.extent[0] = 500;
    QCOMPARE(visual.GetFeatureID(gauges, 2), QStringLiteral("13"));
    QCOMPARE(visual.GetFeatureID(gauges, 0), QStringLiteral("10"));
    QCOMPARE(visual.GetFeatureID(gauges, 3), QString());
    QCOMPARE(visual.GetFeatureID(visual.ClassActor(2), 0), QStringLiteral("20"));
    QCOMPARE(visual.GetFeatureID(nullptr, 0), QString());
    // The next build numbers the cells of the new view.
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.GetFeatureID(visual.ClassActor(1), 0), QStringLiteral("12"));
}

using Points = QList<QPointF>;

void TestVSWStation::fanOut_data()
{
    QTest::addColumn<double>("h");
    QTest::addColumn<Points>("positions");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<Points>("expected");
    QTest::addColumn<int>("lines");
    const double a0 = 0.5235833333333334;
    const double a1 = a0 + 3.665191425;
    const double r = 30 * 2; // 30 h at h = 2
    const QPointF spot(1000, 1000);
    const Points sameSpot{spot, spot};
    const Points onCircle{spot + QPointF(r * std::sin(a0), r * std::cos(a0)),
                          spot + QPointF(r * std::sin(a1), r * std::cos(a1))};
    QTest::newRow("two at one spot") << 2.0 << sameSpot << QList<int>{1, 1} << onCircle << 2;
    // The crowd is gathered once, whatever the classes: two leader lines,
    // not two per class.
    QTest::newRow("two classes at one spot") << 2.0 << sameSpot << QList<int>{1, 2} << onCircle << 2;
    QTest::newRow("not zoomed in enough") << 7.0 << sameSpot << QList<int>{1, 1} << sameSpot << 0;
    // More than 20 map units from the centre (1022, 1000) of the pair:
    // pushed out along their own directions to 30 h (h = 3).
    QTest::newRow("beyond the 20-unit rule")
        << 3.0 << Points{QPointF(1000, 1000), QPointF(1044, 1000)} << QList<int>{1, 1}
        << Points{QPointF(1022 - 90, 1000), QPointF(1022 + 90, 1000)} << 2;
    // Beyond 15 h of the centre a station stays where it is.
    QTest::newRow("one too far")
        << 2.0 << Points{spot, spot, QPointF(1000, 1031)} << QList<int>{1, 1, 1}
        << Points{onCircle.at(0), onCircle.at(1), QPointF(1000, 1031)} << 2;
    // The centre follows the members: the third, 38 away from the pick,
    // joins once the second moved the centre to 1010.
    const double third = 6.2831853 / 3;
    const QPointF c(1000 + 58.0 / 3, 1000);
    QTest::newRow("joins after the centre moved")
        << 2.0 << Points{QPointF(1000, 1000), QPointF(1020, 1000), QPointF(1038, 1000)} << QList<int>{1, 1, 1}
        << Points{c + QPointF(r * std::sin(a0), r * std::cos(a0)),
                  c + QPointF(r * std::sin(a0 + third), r * std::cos(a0 + third)),
                  c + QPointF(r * std::sin(a0 + 2 * third), r * std::cos(a0 + 2 * third))}
        << 3;
}

void TestVSWStation::fanOut()
{
    QFETCH(double, h);
    QFETCH(Points, positions);
    QFETCH(QList<int>, types);
    QFETCH(Points, expected);
    QFETCH(int, lines);
    PickGuard guard;
    swtest::State state;
    ZSWStationData data;
    for (int i = 0; i < positions.size(); ++i)
        Add(data, Station(i + 1, positions.at(i).x(), positions.at(i).y(), types.at(i)));
    TestVisual visual(&data);
    visual.unitsPerPixel = h;
    XMapState::Get()->pickedOwner = &visual;
    XMapState::Get()->pickedFeatureID = QStringLiteral("1");
    for (int pass = 0; pass < 2; ++pass) {
        // A second build starts from the true positions and fans alike.
        QVERIFY(visual.Refresh(false));
        for (int i = 0; i < positions.size(); ++i) {
            const SWStationData& s = data.stations.value(QString::number(i + 1));
            QVERIFY2(Near(s.MapX, expected.at(i).x()) && Near(s.MapY, expected.at(i).y()),
                     qPrintable(QStringLiteral("station %1 at %2, %3").arg(i + 1).arg(s.MapX).arg(s.MapY)));
            QCOMPARE(s.PickX, positions.at(i).x());
            QCOMPARE(s.IsPicked, lines > 0 && expected.at(i) != positions.at(i));
        }
        QCOMPARE(LineCells(visual, 2), lines);
        QCOMPARE(LineActors(visual, 2).size(), lines > 0 ? 1 : 0);
    }
    // The squares are drawn where the stations are placed.
    double p[3];
    PolyData(visual.ClassActor(types.at(0)))->GetPoint(0, p);
    QVERIFY(Near(p[0], expected.at(0).x() - 8 * h));
}

void TestVSWStation::arrows_data()
{
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("fromShown");
    QTest::addColumn<bool>("toShown");
    QTest::addColumn<int>("typeShownOfTo"); // -1: missing from the map
    QTest::addColumn<int>("symbolMode");
    QTest::addColumn<int>("segments");
    // r = q x symbolSize = 7 at q = 1.
    QTest::newRow("drawn") << QPointF(100, 0) << true << true << 1 << 0 << 3;
    QTest::newRow("class hidden") << QPointF(100, 0) << true << true << 0 << 0 << 0;
    QTest::newRow("class missing from the map") << QPointF(100, 0) << true << true << -1 << 0 << 0;
    QTest::newRow("group mode ignores the types") << QPointF(100, 0) << true << true << 0 << 1 << 3;
    QTest::newRow("another mode") << QPointF(100, 0) << true << true << 1 << 2 << 0;
    QTest::newRow("both ends hidden") << QPointF(100, 0) << false << false << 1 << 0 << 0;
    QTest::newRow("one end hidden") << QPointF(100, 0) << false << true << 1 << 0 << 3;
    QTest::newRow("ends 2r apart") << QPointF(14, 0) << true << true << 1 << 0 << 0;
    QTest::newRow("ends just over 2r apart") << QPointF(14.01, 0) << true << true << 1 << 0 << 3;
    QTest::newRow("one end in view") << QPointF(5000, 0) << true << true << 1 << 0 << 3;
}

void TestVSWStation::arrows()
{
    QFETCH(QPointF, to);
    QFETCH(bool, fromShown);
    QFETCH(bool, toShown);
    QFETCH(int, typeShownOfTo);
    QFETCH(int, symbolMode);
    QFETCH(int, segments);
    swtest::State state;
    ZSWStationData data;
    data.symbolMode = symbolMode;
    SWStationData from = Station(1, 0, 0, 1);
    from.IsShown = fromShown;
    SWStationData end = Station(2, to.x(), to.y(), 2);
    end.IsShown = toShown;
    Add(data, from);
    Add(data, end);
    if (typeShownOfTo < 0)
        data.typeShown.remove(2);
    else
        data.typeShown[2] = typeShownOfTo;
    data.flowNetwork = {qMakePair(1, 2), qMakePair(1, 99)}; // 99 is not in the collection
    TestVisual visual(&data);
    visual.extent[1] = 1000; // x up to 1000 in view
    QVERIFY(visual.Build());
    QCOMPARE(LineCells(visual, 3), segments);
}

void TestVSWStation::arrowGeometry()
{
    swtest::State state;
    ZSWStationData data;
    data.opacity = 80;
    Add(data, Station(1, 0, 0));
    Add(data, Station(2, 100, 0));
    data.flowNetwork = {qMakePair(1, 2)};
    // Stations both outside the view: no arrow.
    TestVisual visual(&data);
    visual.unitsPerPixel = 2; // q = 2: A = 30, r = 14
    visual.extent[0] = 200;
    QVERIFY(visual.Build());
    QCOMPARE(LineCells(visual, 3), 0);
    visual.extent[0] = -1000;
    QVERIFY(visual.Refresh(false));
    const QList<vtkActor*> arrows = LineActors(visual, 3);
    QCOMPARE(arrows.size(), 1);
    QVERIFY(Near(arrows.first()->GetProperty()->GetOpacity(), 0.66 * 0.8));
    QVERIFY(!arrows.first()->GetPickable());
    vtkPolyData* poly = PolyData(arrows.first());
    // from -> tip, tip -> base + w, tip -> base - w at depth -11000.
    const double expected[6][2] = {{0, 0}, {86, 0}, {86, 0}, {56, -15}, {86, 0}, {56, 15}};
    QCOMPARE(int(poly->GetNumberOfPoints()), 6);
    for (int i = 0; i < 6; ++i) {
        double p[3];
        poly->GetPoint(i, p);
        QVERIFY2(Near(p[0], expected[i][0]) && Near(p[1], expected[i][1]),
                 qPrintable(QStringLiteral("point %1 at %2, %3").arg(i).arg(p[0]).arg(p[1])));
        QCOMPARE(p[2], -11000.0);
    }
}

void TestVSWStation::labels_data()
{
    QTest::addColumn<int>("labelMode");
    QTest::addColumn<int>("labelDisplay");
    QTest::addColumn<double>("h");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("always") << 2 << 2 << 10.0 << false << true;
    QTest::newRow("always, selected") << 1 << 2 << 10.0 << true << true;
    QTest::newRow("zoomed in, below 7") << 2 << 1 << 6.9 << true << true;
    QTest::newRow("zoomed in, at 7") << 2 << 1 << 7.0 << false << false;
    QTest::newRow("on hover") << 2 << 0 << 1.0 << false << false;
    QTest::newRow("never") << 2 << 3 << 1.0 << false << false;
    QTest::newRow("no label") << 0 << 2 << 1.0 << false << false;
}

void TestVSWStation::labels()
{
    QFETCH(int, labelMode);
    QFETCH(int, labelDisplay);
    QFETCH(double, h);
    QFETCH(bool, selected);
    QFETCH(bool, drawn);
    swtest::State state;
    ZSWStationData data;
    data.labelMode = labelMode;
    data.labelDisplay = labelDisplay;
    Add(data, Station(42, 5000, 7000, 1, 1, selected));
    TestVisual visual(&data);
    visual.unitsPerPixel = h;
    QVERIFY(visual.Build());
    const QList<vtkActor*> labels = Actors(visual.GetCollection(3));
    QCOMPARE(labels.size(), drawn ? 1 : 0);
    if (!drawn)
        return;
    double rgb[3];
    labels.first()->GetProperty()->GetColor(rgb);
    QCOMPARE(rgb[0], 0.25);
    QCOMPARE(rgb[1], 1.0);
    // 8 h to the right, 8 h more when selected.
    const double x = 5000 + 8 * h + (selected ? 8 * h : 0.0);
    const QString text = data.GetStationLabel(data.stations.value("42"));
    const QVector<XBitmapFont::Vertex> glyphs = state.font->Layout(text);
    QVERIFY(!glyphs.isEmpty());
    vtkPolyData* poly = PolyData(labels.first());
    double p[3];
    poly->GetPoint(0, p);
    QVERIFY2(Near(p[0], x + glyphs.first().x * h), qPrintable(QString::number(p[0])));
    QVERIFY(Near(p[1], 7000 - glyphs.first().y * h));
}

void TestVSWStation::marks()
{
    swtest::State state;
    ZSWStationData data;
    SWStationData both = Station(1, 0, 0, 1, 1, true);
    both.NumberOfPhotos = 2;
    both.NumberOfDocuments = 3;
    Add(data, both);
    SWStationData photosOnly = Station(2, 1000, 0);
    photosOnly.NumberOfPhotos = 1;
    photosOnly.NumberOfDocuments = 1;
    Add(data, photosOnly);
    SWStationData hidden = Station(3, 2000, 0, 1, 1, true);
    hidden.IsShown = false;
    hidden.NumberOfPhotos = 1;
    Add(data, hidden);
    TestVisual visual(&data);
    visual.unitsPerPixel = 3;
    QVERIFY(visual.Build());
    QMap<QString, int> squares;
    auto count = [&] {
        squares.clear();
        for (vtkActor* actor : Actors(visual.GetCollection(2))) {
            double rgb[3];
            actor->GetProperty()->GetColor(rgb);
            squares[QStringLiteral("%1,%2,%3").arg(rgb[0]).arg(rgb[1]).arg(rgb[2])] +=
                int(PolyData(actor)->GetNumberOfPoints() / 4);
        }
    };
    count();
    QCOMPARE(squares.value("1,1,1"), 1);       // selection
    QCOMPARE(squares.value("1,1,0"), 1);       // documents beyond the photos
    QCOMPARE(squares.value("0.25,0.25,1"), 2); // photos
    // Half-size 16 h.
    double p[3];
    PolyData(Actors(visual.GetCollection(2)).first())->GetPoint(0, p);
    QCOMPARE(p[0], -48.0);

    data.showIndicators = false;
    data.stations["2"].IsSelected = true;
    visual.UpdateSelection(false);
    count();
    QCOMPARE(squares.value("1,1,1"), 2);
    QCOMPARE(squares.value("1,1,0"), 0);
    QCOMPARE(squares.value("0.25,0.25,1"), 0);
}

void TestVSWStation::keyedTexture()
{
    // The class picture's near-black background goes, its drawing stays.
    QImage symbol(8, 8, QImage::Format_RGB32);
    symbol.fill(qRgb(5, 5, 5));
    symbol.setPixel(0, 0, qRgb(10, 0, 5)); // within 5 of the key
    symbol.setPixel(1, 0, qRgb(11, 5, 5)); // 6 away in red
    for (int x = 2; x < 6; ++x)
        symbol.setPixel(x, 4, qRgb(200, 30, 30));
    const QImage keyed = VSiteVisual::KeyedTextureImage(symbol, QColor(5, 5, 5), 5);
    const int f = keyed.width() / 8;
    QVERIFY(f >= 1);
    const auto alpha = [&](int x, int y) { return qAlpha(keyed.pixel(x * f, y * f)); };
    QCOMPARE(alpha(0, 0), 0);
    QCOMPARE(alpha(1, 0), 255);
    QCOMPARE(alpha(7, 7), 0);
    QCOMPARE(alpha(3, 4), 255);
    QCOMPARE(qRed(keyed.pixel(3 * f, 4 * f)), 200);

    swtest::State state;
    ZSWStationData data;
    Add(data, Station(1, 0, 0));
    data.wireframe = true;
    TestVisual visual(&data);
    QVERIFY(visual.Build());
    auto* actor = vtkActor::SafeDownCast(visual.ClassActor(1));
    QCOMPARE(actor->GetTexture(), VSiteVisual::KeyedTexture(data.ClassSymbolImage(1), QColor(5, 5, 5), 5));
    QCOMPARE(actor->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
}

QMX_TEST_MAIN(TestVSWStation)
#include "tst_vswstation.moc"
