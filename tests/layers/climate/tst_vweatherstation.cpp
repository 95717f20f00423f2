// The weather-station visual's geometry without a canvas, the map scale and
// view injected: the drawing limits, one actor per shown network with its
// picture (plain from the fifth network on), the labels by field, mode and
// scale, the spread of coincident stations around a pick and their return
// once the pick leaves, and picks answered from the cell tables, also after
// a network is switched off.
#include "layers/climate/vweatherstation.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/zweatherstation.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "qmxtest.h"

#include <vtkActor.h>
#include <vtkOpenGLTexture.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>

#include <cmath>
#include <memory>

namespace {

// The visual with the scale and the view the test chooses.
class ScaledVisual : public VWeatherStation
{
public:
    explicit ScaledVisual(ZWeatherStation* data) : VWeatherStation(nullptr, data) {}
    double WorldUnitsPerPixel(double) override { return units; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = view[0];
        xmax = view[1];
        ymin = view[2];
        ymax = view[3];
    }
    double units = 1.0;
    double view[4] = {-1e6, 1e6, -1e6, 1e6};
};

// A label font for the labels' actor.
class FontState : public XClimateState
{
public:
    FontState() : font(QStringLiteral("calibri"), 20) { m_previous = XClimateState::Install(this); }
    ~FontState() override { XClimateState::Install(m_previous); }
    const XBitmapFont* LabelFont() const override { return &font; }
    QImage LabelFontImage() const override { return QImage(QStringLiteral(":/fonts/calibri20_0.png")); }
    XBitmapFont font;

private:
    XClimateState* m_previous = nullptr;
};

const double kPi = 3.14159265358979323846;

// A collection of networks 10, 20, ... (positions 0, 1, ...).
std::unique_ptr<ZWeatherStation> Collection(int networks)
{
    auto data = std::make_unique<ZWeatherStation>(ZWeatherStation::Lookups::FetchLater);
    for (int j = 0; j < networks; ++j)
        data->networkList.AddEntry(QString::number(10 * (j + 1)), QStringLiteral("Network %1").arg(j + 1));
    data->displayParameters.FitLegendEntries(networks);
    return data;
}

WeatherStationRecord& AddStation(ZWeatherStation& data, int id, int network, double x, double y)
{
    WeatherStationRecord station;
    station.StationID = id;
    station.NetworkID = network;
    station.StationName = QStringLiteral("  Station   %1 ").arg(id);
    station.NetworkStationID = QStringLiteral("N-%1").arg(id);
    station.MapX = station.DisplayX = x;
    station.MapY = station.DisplayY = y;
    WeatherStationRecord& kept = data.stations[QString::number(id)];
    kept = station;
    return kept;
}

int Count(vtkPropCollection* collection)
{
    return collection->GetNumberOfItems();
}

// Angle from +y towards +x, in degrees 0..360.
double Bearing(double dx, double dy)
{
    double a = std::atan2(dx, dy) * 180 / kPi;
    return a < 0 ? a + 360 : a;
}

void Unpick()
{
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

} // namespace

class TestVWeatherStation : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Unpick(); }
    void drawingLimits_data();
    void drawingLimits();
    void oneActorPerShownNetwork();
    void labels_data();
    void labels();
    void spreadAroundPick_data();
    void spreadAroundPick();
    void farStationMovesOutward();
    void positionsComeBackWithoutPick();
    void picksAfterNetworkSwitchedOff();
    void selectionMarks();
};

void TestVWeatherStation::drawingLimits_data()
{
    QTest::addColumn<double>("units");
    QTest::addColumn<int>("stations");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("6000 upp, a few") << 6000.0 << 10 << false;
    QTest::newRow("1000 upp, 9999") << 1000.0 << 9999 << true;
    QTest::newRow("1000 upp, 10000") << 1000.0 << 10000 << false;
    QTest::newRow("4999 upp, 9999") << 4999.0 << 9999 << true;
    QTest::newRow("5000 upp, 9999") << 5000.0 << 9999 << false;
    QTest::newRow("499 upp, 20000") << 499.0 << 20000 << true;
    QTest::newRow("500 upp, 20000") << 500.0 << 20000 << false;
}

void TestVWeatherStation::drawingLimits()
{
    QFETCH(double, units);
    QFETCH(int, stations);
    QFETCH(bool, drawn);
    QCOMPARE(VWeatherStation::IsDrawable(units, stations), drawn);
    auto data = Collection(1);
    for (int i = 1; i <= stations; ++i)
        AddStation(*data, i, 10, i * 1000.0, 0);
    ScaledVisual visual(data.get());
    visual.units = units;
    QVERIFY(visual.Build());
    QCOMPARE(Count(visual.GetCollection(0)) == 1, drawn);
    QCOMPARE(visual.NetworkActor(0) != nullptr, drawn);
}

void TestVWeatherStation::oneActorPerShownNetwork()
{
    FontState fonts;
    auto data = Collection(6);
    data->labelDisplay = 2;
    int id = 1;
    // Three stations in each of networks 1, 2, 5 and 6; none in 3 and 4.
    for (int network : {10, 20, 50, 60})
        for (int k = 0; k < 3; ++k) {
            const int station = id++;
            AddStation(*data, station, network, station * 5000.0, k * 5000.0).IsSelected = k == 0;
        }
    AddStation(*data, 99, 77, 0, 0); // a network the list does not know
    ScaledVisual visual(data.get());
    visual.units = 2;
    QVERIFY(visual.Build());
    // Four network actors, one labels actor, one selection actor.
    QCOMPARE(Count(visual.GetCollection(0)), 4);
    QCOMPARE(Count(visual.GetCollection(2)), 1);
    QCOMPARE(Count(visual.GetCollection(3)), 1);
    for (int position : {0, 1, 4, 5}) {
        auto* actor = vtkActor::SafeDownCast(visual.NetworkActor(position));
        QVERIFY2(actor, qPrintable(QString::number(position)));
        QCOMPARE(actor->GetMapper()->GetInput()->GetNumberOfCells(), vtkIdType(3));
        QVERIFY(actor->GetPickable());
        // The icons for the first four networks; the generic picture of
        // their legend entries after, never a bare square.
        QVERIFY(actor->GetTexture());
        QCOMPARE(actor->GetTexture() == data->displayParameters.NetworkTexture(position),
                 position < VWeatherStation::kTexturedNetworks);
        QCOMPARE(actor->GetTexture(), data->displayParameters.NetworkPictureTexture(position));
    }
    QVERIFY(!visual.NetworkActor(2));
    QVERIFY(!visual.NetworkActor(3));
    QVERIFY(!data->stations["99"].IsShown);
    QVERIFY(data->stations["1"].IsShown);
    // Each square is the symbol's half width (index 3: 6 pixels) times the scale.
    double bounds[6];
    vtkActor::SafeDownCast(visual.NetworkActor(0))->GetMapper()->GetInput()->GetBounds(bounds);
    const WeatherStationRecord& first = data->stations["1"];
    QCOMPARE(bounds[0], first.MapX - 12);
    QCOMPARE(bounds[3], data->stations["3"].MapY + 12);
    QCOMPARE(bounds[4], -20000.0);
}

void TestVWeatherStation::labels_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("display");
    QTest::addColumn<double>("units");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("always") << 1 << 2 << 100.0 << true;
    QTest::newRow("zoomed in below 8") << 1 << 1 << 7.9 << true;
    QTest::newRow("zoomed in at 8") << 1 << 1 << 8.0 << false;
    QTest::newRow("under the pointer") << 1 << 0 << 1.0 << false;
    QTest::newRow("never") << 2 << 3 << 1.0 << false;
    QTest::newRow("no field") << 0 << 2 << 1.0 << false;
}

void TestVWeatherStation::labels()
{
    QFETCH(int, field);
    QFETCH(int, display);
    QFETCH(double, units);
    QFETCH(bool, drawn);
    FontState fonts;
    auto data = Collection(1);
    data->labelField = field;
    data->labelDisplay = display;
    AddStation(*data, 4, 10, 1000, 2000);
    AddStation(*data, 5, 10, 90000, 2000).IsSelected = true;
    ScaledVisual visual(data.get());
    visual.units = units;
    QVERIFY(visual.Build());
    QCOMPARE(Count(visual.GetCollection(3)), drawn ? 1 : 0);
    if (!drawn)
        return;
    // The first label starts right of its square: x + s + 1 × u (9 × u for a
    // selected station).
    vtkPropCollection* labels = visual.GetCollection(3);
    auto* actor = vtkActor::SafeDownCast(labels->GetItemAsObject(0));
    QVERIFY(actor);
    double bounds[6];
    actor->GetBounds(bounds);
    const double s = 6 * units;
    QVERIFY2(std::fabs(bounds[0] - (1000 + s + units)) <= units * 2,
             qPrintable(QStringLiteral("%1").arg(bounds[0], 0, 'f', 3)));
    QVERIFY(bounds[1] > 90000 + s + 9 * units);
}

void TestVWeatherStation::spreadAroundPick_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("bearings");
    QTest::newRow("two") << 2 << QList<double>{30, 240};
    QTest::newRow("three") << 3 << QList<double>{30, 150, 270};
}

void TestVWeatherStation::spreadAroundPick()
{
    QFETCH(int, count);
    QFETCH(QList<double>, bearings);
    auto data = Collection(2);
    for (int i = 0; i < count; ++i)
        AddStation(*data, 11 + i, i % 2 ? 20 : 10, 5000, 7000);
    AddStation(*data, 50, 10, 9000, 9000); // far away: stays
    ScaledVisual visual(data.get());
    visual.units = 3;
    XMapState::Get()->pickedOwner = &visual;
    XMapState::Get()->pickedFeatureID = QStringLiteral("12");
    QVERIFY(visual.Build());
    // In key order, each member 32 pixels from the common centre.
    for (int i = 0; i < count; ++i) {
        const WeatherStationRecord& s = data->stations[QString::number(11 + i)];
        const double dx = s.DisplayX - 5000, dy = s.DisplayY - 7000;
        QCOMPARE(std::round(std::hypot(dx, dy) * 1000) / 1000, 96.0);
        QVERIFY2(std::fabs(Bearing(dx, dy) - bearings[i]) < 0.01,
                 qPrintable(QStringLiteral("%1: %2").arg(i).arg(Bearing(dx, dy))));
        QCOMPARE(s.MapX, 5000.0);
    }
    QCOMPARE(data->stations["50"].DisplayX, 9000.0);
    // Two network actors and one unpickable actor of white leader lines.
    QCOMPARE(Count(visual.GetCollection(0)), 3);
    int lines = 0;
    vtkPropCollection* symbols = visual.GetCollection(0);
    for (int i = 0; i < symbols->GetNumberOfItems(); ++i) {
        auto* actor = vtkActor::SafeDownCast(symbols->GetItemAsObject(i));
        vtkPolyData* poly = vtkPolyData::SafeDownCast(actor->GetMapper()->GetInput());
        if (poly->GetNumberOfLines() == 0)
            continue;
        ++lines;
        QCOMPARE(poly->GetNumberOfLines(), vtkIdType(count));
        QVERIFY(!actor->GetPickable());
        double colour[3];
        actor->GetProperty()->GetColor(colour);
        QCOMPARE(colour[0] + colour[1] + colour[2], 3.0);
    }
    QCOMPARE(lines, 1);
}

void TestVWeatherStation::farStationMovesOutward()
{
    auto data = Collection(1);
    // u = 4: the group gathers within 64 units; each member, 25 units off
    // the mean, lies beyond the 20-unit rule and moves along its own
    // direction, 128 units from the centre.
    AddStation(*data, 1, 10, 1000, 1000);
    AddStation(*data, 2, 10, 1000, 1050);
    ScaledVisual visual(data.get());
    visual.units = 4;
    XMapState::Get()->pickedOwner = &visual;
    XMapState::Get()->pickedFeatureID = QStringLiteral("1");
    QVERIFY(visual.Build());
    // 50 apart: 25 from the centre (1000, 1025), straight down and up.
    const WeatherStationRecord& a = data->stations["1"];
    const WeatherStationRecord& b = data->stations["2"];
    QCOMPARE(a.DisplayX, 1000.0);
    QCOMPARE(a.DisplayY, 1025.0 - 128);
    QCOMPARE(b.DisplayX, 1000.0);
    QCOMPARE(b.DisplayY, 1025.0 + 128);
}

void TestVWeatherStation::positionsComeBackWithoutPick()
{
    auto data = Collection(1);
    AddStation(*data, 1, 10, 100, 100);
    AddStation(*data, 2, 10, 100, 100);
    ScaledVisual visual(data.get());
    XMapState::Get()->pickedOwner = &visual;
    XMapState::Get()->pickedFeatureID = QStringLiteral("1");
    visual.units = 39;
    QVERIFY(visual.Build());
    QVERIFY(data->stations["1"].DisplayX != 100.0);
    // From 40 units per pixel on, nothing is spread.
    visual.units = 40;
    visual.Refresh(false);
    QCOMPARE(data->stations["1"].DisplayX, 100.0);
    visual.units = 39;
    visual.Refresh(false);
    QVERIFY(data->stations["2"].DisplayY != 100.0);
    // The pick leaves the collection: back where they are.
    Unpick();
    visual.Refresh(false);
    for (const WeatherStationRecord& s : qAsConst(data->stations)) {
        QCOMPARE(s.DisplayX, 100.0);
        QCOMPARE(s.DisplayY, 100.0);
    }
}

void TestVWeatherStation::picksAfterNetworkSwitchedOff()
{
    auto data = Collection(3);
    // Keys sort as text: "10" before "9" within a network.
    const QList<QPair<int, int>> stations = {{9, 10}, {10, 20}, {11, 10}, {12, 20}, {3, 20}, {100, 20}, {5, 30}};
    for (const auto& s : stations)
        AddStation(*data, s.first, s.second, s.first * 1000.0, 0);
    // One of network 20 lies outside the view and gets no cell.
    data->stations["100"].MapX = 5e6;
    ScaledVisual visual(data.get());
    visual.view[1] = 1e6;
    QVERIFY(visual.Build());
    vtkProp* second = visual.NetworkActor(1);
    QVERIFY(second);
    const QStringList expected = {"10", "12", "3"};
    for (int cell = 0; cell < expected.size(); ++cell)
        QCOMPARE(visual.FeatureIdAtCursor(second, cell), expected[cell]);
    QVERIFY(visual.FeatureIdAtCursor(second, 3).isEmpty());
    QVERIFY(visual.FeatureIdAtCursor(second, -1).isEmpty());
    QVERIFY(visual.FeatureIdAtCursor(nullptr, 0).isEmpty());

    // Network 10 off: its actor goes, the others still name their stations.
    data->displayParameters.SetLegendEntryVisible(0, false);
    visual.Refresh(false);
    QVERIFY(!visual.NetworkActor(0));
    QCOMPARE(Count(visual.GetCollection(0)), 2);
    for (int cell = 0; cell < expected.size(); ++cell)
        QCOMPARE(visual.FeatureIdAtCursor(visual.NetworkActor(1), cell), expected[cell]);
    QCOMPARE(visual.FeatureIdAtCursor(visual.NetworkActor(2), 0), QStringLiteral("5"));
}

void TestVWeatherStation::selectionMarks()
{
    auto data = Collection(1);
    AddStation(*data, 1, 10, 0, 0).IsSelected = true;
    AddStation(*data, 2, 10, 100, 0).IsSelected = true;
    AddStation(*data, 3, 10, 200, 0);
    AddStation(*data, 4, 10, 2e6, 0).IsSelected = true; // outside the view
    ScaledVisual visual(data.get());
    visual.view[1] = 1e6;
    visual.units = 2;
    QVERIFY(visual.Build());
    QCOMPARE(Count(visual.GetCollection(2)), 1);
    auto* marks = vtkActor::SafeDownCast(visual.GetCollection(2)->GetItemAsObject(0));
    QVERIFY(marks);
    // Two marks of half width (6 + 1) × 2 × u.
    marks->GetMapper()->Update();
    vtkPolyData* poly = vtkPolyData::SafeDownCast(marks->GetMapper()->GetInput());
    QCOMPARE(poly->GetNumberOfCells(), vtkIdType(2));
    double bounds[6];
    marks->GetBounds(bounds);
    QCOMPARE(bounds[0], -28.0);
    QCOMPARE(bounds[1], 128.0);
}

QTEST_MAIN(TestVWeatherStation)
#include "tst_vweatherstation.moc"
