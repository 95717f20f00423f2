// The place markers without a window: the marker squares' size at any zoom,
// the drawing and label limits, label fields, the flags of places outside
// the view, the pick of the n-th drawn marker mapped back to its place, and
// the marker picture of a symbol the list does not know.
#include "layers/places/vpoi.h"
#include "layers/places/xplacesstate.h"
#include "layers/places/zpoi.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "qmxtest.h"

#include <vtkActor.h>
#include <vtkMapper.h>
#include <vtkPropCollection.h>

#include <memory>

namespace {

// Answers the scale and extent queries from plain fields, so a test sets the zoom and the view
// directly before Refresh. The base class gets a null first argument, because nothing here needs a
// real view behind the layer.
class ScaledPOI : public VPOI
{
public:
    explicit ScaledPOI(ZPOI* data) : VPOI(nullptr, data) {}
    double WorldUnitsPerPixel(double) override { return units; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = view[0];
        xmax = view[1];
        ymin = view[2];
        ymax = view[3];
    }
    double units = 1.0;
    double view[4] = {-1000, 1000, -1000, 1000};
};

// Makes itself the current places state while it lives and reinstates the previous one on
// destruction. Tests declare it before the visual, so it is destroyed after it. Its one added
// symbol is the star that markerPicture finds again.
class MarkerState : public XPlacesState
{
public:
    MarkerState() : font(QStringLiteral("calibri"), 20)
    {
        m_previous = XPlacesState::Install(this);
        AddSymbol(QStringLiteral("Star"), QStringLiteral(":/images/places/star.png"));
    }
    ~MarkerState() override { XPlacesState::Install(m_previous); }
    // Hands out the address of a member, so the pointer is good only as long as this state lives.
    const XBitmapFont* LabelFont() const override { return &font; }
    QImage LabelFontImage() const override { return m_fontImage; }
    XBitmapFont font;

private:
    QImage m_fontImage{QStringLiteral(":/fonts/calibri20_0.png")};
    XPlacesState* m_previous = nullptr;
};

POIRecord Place(double x, double y, bool on = true, const QString& name = QStringLiteral("P"))
{
    POIRecord place;
    place.x = x;
    place.y = y;
    place.on = on;
    place.name = name;
    // The stray spaces are deliberate: labelTexts expects them to collapse to "1 Main St".
    place.address = QStringLiteral("  1   Main St ");
    place.comments = QStringLiteral("note");
    return place;
}

// Gives null when the visual has no marker actor, which drawingAndLabelLimits uses as the sign
// that no markers were drawn.
vtkActor* MarkerActor(VPOI& visual)
{
    return vtkActor::SafeDownCast(visual.MarkerActor());
}

int Count(vtkPropCollection* collection)
{
    return collection->GetNumberOfItems();
}

} // namespace

class TestVPOI : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row. The pick may point to a visual
    // on a finished test's stack, so it must not reach the next one.
    void cleanup()
    {
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }
    void markerSizeFollowsTheZoom_data();
    void markerSizeFollowsTheZoom();
    void drawingAndLabelLimits_data();
    void drawingAndLabelLimits();
    void labelTexts_data();
    void labelTexts();
    void allPlacesOffDrawNothing();
    void pickMapsDrawnMarkersBackToPlaces();
    void markerPicture_data();
    void markerPicture();
};

void TestVPOI::markerSizeFollowsTheZoom_data()
{
    QTest::addColumn<double>("units");
    QTest::addColumn<double>("halfSide");
    // The half side is 8 pixels times the scale, with the scale held at 0.1 or more: 0.02 counts
    // as 0.1 and gives 0.8, while 150 gives 1200.
    QTest::newRow("close: at least 0.1 a pixel") << 0.02 << 0.8;
    QTest::newRow("one unit a pixel") << 1.0 << 8.0;
    QTest::newRow("coarse") << 150.0 << 1200.0;
}

void TestVPOI::markerSizeFollowsTheZoom()
{
    QFETCH(double, units);
    QFETCH(double, halfSide);
    MarkerState state;
    ZPOI places;
    places.layer = 1500;
    places.AppendPlace(Place(100, -50));
    ScaledPOI visual(&places);
    visual.units = units;
    // At 150 units a pixel the square is 2400 units wide, more than the default 2000-unit view, so
    // the extent is widened for all rows.
    visual.view[0] = visual.view[2] = -1e6;
    visual.view[1] = visual.view[3] = 1e6;
    QVERIFY(visual.Refresh(false));
    vtkActor* actor = MarkerActor(visual);
    QVERIFY(actor);
    double bounds[6];
    actor->GetMapper()->GetBounds(bounds);
    QCOMPARE(bounds[0], 100 - halfSide);
    QCOMPARE(bounds[1], 100 + halfSide);
    QCOMPARE(bounds[2], -50 - halfSide);
    QCOMPARE(bounds[3], -50 + halfSide);
    // The whole square lies flat at one depth, and layer 1500 is expected at z -30000.
    QCOMPARE(bounds[4], -30000.0);
    QCOMPARE(bounds[5], -30000.0);
    QVERIFY(actor->GetPickable());
}

void TestVPOI::drawingAndLabelLimits_data()
{
    QTest::addColumn<double>("units");
    QTest::addColumn<int>("labelField");
    QTest::addColumn<int>("labelDisplay");
    QTest::addColumn<bool>("markers");
    QTest::addColumn<bool>("labels");
    // Both limits exclude their own value: 6.9 still has labels and 7.0 has none, 199 still has
    // markers and 200 has none.
    QTest::newRow("zoomed in, labels when zoomed in") << 6.9 << 1 << 1 << true << true;
    QTest::newRow("7 a pixel: no labels when zoomed in") << 7.0 << 1 << 1 << true << false;
    QTest::newRow("199 a pixel") << 199.0 << 1 << 1 << true << false;
    QTest::newRow("200 a pixel: nothing") << 200.0 << 1 << 1 << false << false;
    // Labels set to always also lift the limit for the markers, so both are drawn at 200.
    QTest::newRow("200 a pixel, labels always") << 200.0 << 1 << 2 << true << true;
    QTest::newRow("label field 0, always") << 1.0 << 0 << 2 << true << false;
    QTest::newRow("on mouse-over") << 1.0 << 1 << 0 << true << false;
    QTest::newRow("never") << 1.0 << 2 << 3 << true << false;
}

void TestVPOI::drawingAndLabelLimits()
{
    QFETCH(double, units);
    QFETCH(int, labelField);
    QFETCH(int, labelDisplay);
    QFETCH(bool, markers);
    QFETCH(bool, labels);
    MarkerState state;
    ZPOI places;
    places.labelField = labelField;
    places.labelDisplay = labelDisplay;
    places.AppendPlace(Place(0, 0));
    places.AppendPlace(Place(10, 10));
    ScaledPOI visual(&places);
    visual.units = units;
    // A pick of this layer goes when nothing is drawn.
    XMapState::Get()->pickedOwner = &visual;
    XMapState::Get()->pickedFeatureID = QStringLiteral("1");
    // Refresh returns true even in the row where nothing is drawn, so its result does not tell
    // whether there are markers.
    QVERIFY(visual.Refresh(false));
    QCOMPARE(MarkerActor(visual) != nullptr, markers);
    // One actor carries both markers, hence a count of 1 for two places. The labels in collection
    // 3 are likewise a single prop.
    QCOMPARE(Count(visual.GetCollection(0)), markers ? 1 : 0);
    QCOMPARE(Count(visual.GetCollection(3)), labels ? 1 : 0);
    // The pick set above survives a refresh that draws markers and is dropped by one that draws
    // none.
    QCOMPARE(XMapState::Get()->pickedOwner == &visual, markers);
}

void TestVPOI::labelTexts_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("name") << 1 << "Home Sweet Home";
    QTest::newRow("address") << 2 << "1 Main St";
    QTest::newRow("comments") << 3 << "note";
    QTest::newRow("unknown") << 4 << QString();
}

void TestVPOI::labelTexts()
{
    QFETCH(int, field);
    // Runs of white space, tabs included, become one space and the ends are trimmed.
    QTEST(VPOI::LabelText(Place(0, 0, true, QStringLiteral(" Home  Sweet\tHome ")), field), "text");
}

void TestVPOI::allPlacesOffDrawNothing()
{
    MarkerState state;
    ZPOI places;
    // Without this, missing labels could be due to the label setting instead of the places being
    // off.
    places.labelDisplay = ZPOI::LabelAlways;
    places.AppendPlace(Place(0, 0, false));
    places.AppendPlace(Place(5, 5, false));
    ScaledPOI visual(&places);
    QVERIFY(visual.Refresh(false));
    for (int c = 0; c < 4; ++c)
        QCOMPARE(Count(visual.GetCollection(c)), 0);
    QVERIFY(!places.places.at(0).shown);
    // A place that is off but within the extent is not flagged as outside, so the two flags must
    // be read separately.
    QVERIFY(!places.places.at(0).outsideView);
    // With nothing drawn there is no marker actor either; a null prop must still not count as a
    // match.
    QCOMPARE(visual.GetFeatureID(nullptr, 0), QString());
}

void TestVPOI::pickMapsDrawnMarkersBackToPlaces()
{
    MarkerState state;
    ZPOI places;
    places.AppendPlace(Place(0, 0));            // drawn 0
    places.AppendPlace(Place(10, 0, false));    // off
    places.AppendPlace(Place(20, 0));           // drawn 1
    places.AppendPlace(Place(1000.5, 0));       // just beyond the view
    places.AppendPlace(Place(-1000, -1000));    // on the view's edge: drawn 2
    ScaledPOI visual(&places);
    QVERIFY(visual.Refresh(false));
    // The extent is inclusive, so -1000 is inside and 1000.5 is outside. An off place has both
    // flags false.
    const bool outside[] = {false, false, false, true, false};
    const bool shown[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(places.places.at(i).outsideView, outside[i]);
        QCOMPARE(places.places.at(i).shown, shown[i]);
    }
    vtkProp* actor = visual.MarkerActor();
    // Drawn markers are numbered without gaps, so 0, 1 and 2 stand for places 0, 2 and 4. Using
    // the drawn number directly as a place index would pick the wrong place.
    QCOMPARE(visual.GetFeatureID(actor, 0), QStringLiteral("0"));
    QCOMPARE(visual.GetFeatureID(actor, 1), QStringLiteral("2"));
    QCOMPARE(visual.GetFeatureID(actor, 2), QStringLiteral("4"));
    QCOMPARE(visual.GetFeatureID(actor, 3), QString());
    QCOMPARE(visual.GetFeatureID(actor, -1), QString());
    // A valid number on an actor of another layer must not name a place of this one.
    vtkNew<vtkActor> other;
    QCOMPARE(visual.GetFeatureID(other, 0), QString());
}

void TestVPOI::markerPicture_data()
{
    QTest::addColumn<QString>("symbolPath");
    QTest::addColumn<bool>("builtIn");
    QTest::newRow("listed") << ":/images/places/star.png" << false;
    // MarkerState does not add the flag, so its path falls back to the built-in picture although
    // it looks like a valid symbol.
    QTest::newRow("not listed") << ":/images/places/flag.png" << true;
    QTest::newRow("empty") << QString() << true;
}

void TestVPOI::markerPicture()
{
    QFETCH(QString, symbolPath);
    QFETCH(bool, builtIn);
    MarkerState state;
    ZPOI places;
    places.symbolPath = symbolPath;
    places.AppendPlace(Place(0, 0));
    ScaledPOI visual(&places);
    QVERIFY(visual.Refresh(false));
    vtkActor* actor = MarkerActor(visual);
    QVERIFY(actor);
    const QImage expected =
        builtIn ? QImage(QStringLiteral(":/images/myplaces.png")) : state.SymbolImages().first();
    QCOMPARE(VPOI::MarkerImage(symbolPath), expected);
    QVERIFY(actor->GetTexture());
    // Compares the texture itself, not its pixels: asking again for an equal picture must give the
    // very texture the actor already holds.
    QCOMPARE(actor->GetTexture(), VSiteVisual::Texture(VPOI::MarkerImage(symbolPath)));
}

// The test class has Q_OBJECT inside a .cpp file, so the generated .moc has to be included after
// the class definition.
QMX_TEST_MAIN(TestVPOI)
#include "tst_vpoi.moc"
