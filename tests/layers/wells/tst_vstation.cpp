// The well collection's visual without a canvas: the scale and the view are
// injected, and the props it builds are read back: cells per legend group,
// the zoom limits, the cell-to-well order of picks, the spread around the
// picked well with its leader lines, label places, period levels, markers
// and indicators, and the symbol textures.
#include "layers/wells/vstation.h"
#include "layers/wells/zstationdata.h"
#include "map/xmapstate.h"
#include "service/dbgwlbytimeperioddata.h"
#include "wellsfixture.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkMapper.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkPropCollection.h>
#include <vtkTexture.h>

#include <cmath>

using wellstest::Add;
using wellstest::Well;

namespace {

// The visual with the map units per pixel and the widened view set by the
// test.
class TestVisual : public VStation
{
public:
    // There is no canvas, hence the null. The tests declare the data before the visual, so it
    // outlives the visual that points to it.
    explicit TestVisual(ZStationData* data) : VStation(nullptr, data) {}
    // The argument is ignored: the scale is the same everywhere and changes only when a test sets
    // it.
    double WorldUnitsPerPixel(double) override { return unitsPerPixel; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = extent[0];
        xmax = extent[1];
        ymin = extent[2];
        ymax = extent[3];
    }
    // At 10 map units per pixel a distance of 7 pixels is 70 map units. Expected positions below
    // are worked out from this value.
    double unitsPerPixel = 10;
    // In the order xmin, xmax, ymin, ymax. It is wide enough to hold every well in these tests
    // until one of them narrows it.
    double extent[4] = {-100000, 100000, -100000, 100000};
};

vtkPolyData* PolyData(vtkProp* prop)
{
    vtkActor* actor = vtkActor::SafeDownCast(prop);
    // Null for anything that draws no geometry, including a null prop. A group without an actor
    // can therefore be passed in and read as empty.
    if (!actor || !actor->GetMapper())
        return nullptr;
    // VTK works on demand. Without the update the mapper's input could be missing or out of date.
    actor->GetMapper()->Update();
    return vtkPolyData::SafeDownCast(actor->GetMapper()->GetInputDataObject(0, 0));
}

QList<vtkActor*> Actors(vtkPropCollection* collection)
{
    QList<vtkActor*> actors;
    // A VTK collection keeps its own reading position, which has to be put back to the start
    // before each pass. GetNextProp() returns null at the end.
    collection->InitTraversal();
    while (vtkProp* prop = collection->GetNextProp())
        if (vtkActor* actor = vtkActor::SafeDownCast(prop))
            actors << actor;
    return actors;
}

// The actors of the first collection that draw lines: the leader lines.
int LeaderLineCells(VStation& visual)
{
    int cells = 0;
    // The well symbols share this collection but are polygons, so they add nothing to the count of
    // lines.
    for (vtkActor* actor : Actors(visual.GetCollection(0)))
        if (vtkPolyData* data = PolyData(actor))
            cells += int(data->GetNumberOfLines());
    return cells;
}

int LeaderLineActors(VStation& visual)
{
    // Counts actors rather than lines, to show that all leader lines are drawn by one actor.
    int actors = 0;
    for (vtkActor* actor : Actors(visual.GetCollection(0)))
        if (vtkPolyData* data = PolyData(actor))
            actors += data->GetNumberOfLines() > 0 ? 1 : 0;
    return actors;
}

// Squares per marker colour in the third collection.
QMap<QString, int> MarkerSquares(VStation& visual)
{
    QMap<QString, int> squares;
    for (vtkActor* actor : Actors(visual.GetCollection(2))) {
        double rgb[3];
        actor->GetProperty()->GetColor(rgb);
        const QString key = QStringLiteral("%1,%2,%3").arg(rgb[0]).arg(rgb[1]).arg(rgb[2]);
        // Each square has four corner points of its own, so 8 points of one colour are 2 squares.
        // A colour that was never drawn has no key, and value() gives 0 for it.
        if (vtkPolyData* data = PolyData(actor))
            squares[key] += int(data->GetNumberOfPoints() / 4);
    }
    return squares;
}

// These have to match the text that arg() makes of the colour parts: 1.0 is written as "1" and
// 0.25 as "0.25".
const QString kWhite = QStringLiteral("1,1,1");
const QString kYellow = QStringLiteral("1,1,0");
const QString kBlue = QStringLiteral("0.25,0.25,1");
const QString kGreen = QStringLiteral("0,1,0");

struct PickGuard
{
    // The picked owner is a pointer to a visual local to the test. Clearing it in a destructor
    // also covers the early return of a failed check, so it does not reach the next test.
    ~PickGuard()
    {
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }
};

} // namespace

using CellCounts = QMap<int, int>;
// Needed to pass the map through a test data column. The alias is there because the comma in
// QMap<int, int> would split the macro's argument.
Q_DECLARE_METATYPE(CellCounts)

class TestVStation : public QObject
{
    Q_OBJECT
private slots:
    void cellsPerGroup_data();
    void cellsPerGroup();
    void zoomLimits_data();
    void zoomLimits();
    void featureIdFollowsTheBuild();
    void spreadAroundPick_data();
    void spreadAroundPick();
    void labels_data();
    void labels();
    void periodLevels();
    void markersAndIndicators();
    void groupTextures();
};

void TestVStation::cellsPerGroup_data()
{
    QTest::addColumn<int>("legendField");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QList<int>>("frequencies");
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<CellCounts>("cells");
    const QList<bool> all{true, true, true, true, true};
    // Status 1 and 3 occur twice and status 2 once, giving 2, 1 and 2 cells.
    QTest::newRow("status groups") << 0 << QList<int>{1, 1, 2, 3, 3} << QList<int>{1, 1, 1, 1, 2} << all
                                   << CellCounts{{1, 2}, {2, 1}, {3, 2}};
    // The same wells grouped by the other field: four with frequency 1 and one with 2.
    QTest::newRow("frequency groups") << 1 << QList<int>{1, 1, 2, 3, 3} << QList<int>{1, 1, 1, 1, 2} << all
                                      << CellCounts{{1, 4}, {2, 1}};
    // A code the lookup list does not know is never drawn.
    QTest::newRow("unknown code") << 0 << QList<int>{1, 9, 9, 2, 2} << QList<int>{1, 1, 1, 1, 1} << all
                                  << CellCounts{{1, 1}, {2, 2}};
    // Four of the five wells are hidden. Group 2 has no visible well left and so gets no actor at
    // all.
    QTest::newRow("hidden wells") << 0 << QList<int>{1, 1, 2, 2, 2} << QList<int>{1, 1, 1, 1, 1}
                                  << QList<bool>{true, false, false, false, false} << CellCounts{{1, 1}};
}

void TestVStation::cellsPerGroup()
{
    QFETCH(int, legendField);
    QFETCH(QList<int>, statuses);
    QFETCH(QList<int>, frequencies);
    QFETCH(QList<bool>, shown);
    QFETCH(CellCounts, cells);
    // Declared first, so the shared state is in place before the data and the visual are made and
    // goes after them.
    wellstest::State state;
    ZStationData data;
    data.legendField = legendField;
    for (int i = 0; i < statuses.size(); ++i) {
        WellData w = Well(i + 1, 100.0 * i, 0, statuses.at(i));
        w.MeasurementFrequencyID = frequencies.at(i);
        w.IsShown = shown.at(i);
        Add(data, w);
    }
    TestVisual visual(&data);
    QVERIFY(visual.Build());
    // Codes from 0 to 9 are tried, beyond those expected, so cells drawn for the unknown code 9
    // would be noticed.
    for (int code = 0; code < 10; ++code) {
        vtkPolyData* poly = PolyData(visual.GroupActor(code));
        const int expected = cells.value(code, 0);
        QCOMPARE(poly ? int(poly->GetNumberOfPolys()) : 0, expected);
        if (poly)
            QCOMPARE(int(poly->GetNumberOfPoints()), 4 * expected);
    }
    // One actor per group that has wells: never one per well.
    QCOMPARE(Actors(visual.GetCollection(0)).size(), cells.size());
}

void TestVStation::zoomLimits_data()
{
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<bool>("symbols");
    QTest::addColumn<bool>("markers");
    QTest::newRow("zoomed far out") << 301.0 << false << false;
    // Both limits are inclusive: symbols are still drawn at 300 and markers at 100. Only the step
    // to 301 takes the symbols away.
    QTest::newRow("at the symbol limit") << 300.0 << true << false;
    QTest::newRow("between the limits") << 150.0 << true << false;
    QTest::newRow("at the marker limit") << 100.0 << true << true;
    QTest::newRow("zoomed in") << 5.0 << true << true;
}

void TestVStation::zoomLimits()
{
    QFETCH(double, unitsPerPixel);
    QFETCH(bool, symbols);
    QFETCH(bool, markers);
    PickGuard guard;
    wellstest::State state;
    ZStationData data;
    // Value 2 draws the labels at any zoom, so the label check depends on the symbol limit alone.
    data.labelDisplay = 2;
    // Well 1 is selected so that there is a marker to draw. Well 2 is picked and lies 50000 map
    // units away, too far for any spreading to come into play.
    Add(data, Well(1, 0, 0, 1, true));
    Add(data, Well(2, 50000, 0, 2));
    TestVisual visual(&data);
    visual.unitsPerPixel = unitsPerPixel;
    XMapState::Get()->pickedOwner = &visual;
    XMapState::Get()->pickedFeatureID = QStringLiteral("2");
    QVERIFY(visual.Refresh(false));
    // Collection 0 holds the symbols, 3 the labels and 2 the markers. Labels go together with the
    // symbols, markers disappear sooner.
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems() > 0, symbols);
    QCOMPARE(visual.GetCollection(3)->GetNumberOfItems() > 0, symbols);
    QCOMPARE(visual.GetCollection(2)->GetNumberOfItems() > 0, markers);
    // Zoomed out beyond the limit the collection lets go of the pick.
    QCOMPARE(XMapState::Get()->pickedOwner == &visual, symbols);
}

void TestVStation::featureIdFollowsTheBuild()
{
    wellstest::State state;
    ZStationData data;
    // Wells 9, 10 and 11 form group 1 and well 12 group 2, at x = 1000 times the id.
    for (int id : {9, 10, 11, 12})
        Add(data, Well(id, 1000.0 * id, 0, id == 12 ? 2 : 1));
    TestVisual visual(&data);
    QVERIFY(visual.Build());
    vtkProp* active = visual.GroupActor(1);
    QVERIFY(active);
    QCOMPARE(visual.GroupOfActor(active), 1);
    QCOMPARE(visual.GroupOfActor(visual.GroupActor(2)), 2);
    // A null prop belongs to no group and gives 0.
    QCOMPARE(visual.GroupOfActor(nullptr), 0);
    // Cells in the order of the id text: "10" before "9".
    QCOMPARE(visual.GetFeatureId(active, 0), QStringLiteral("10"));
    QCOMPARE(visual.GetFeatureId(active, 1), QStringLiteral("11"));
    QCOMPARE(visual.GetFeatureId(active, 2), QStringLiteral("9"));
    // There are three cells, 0 to 2. An index past the end or below zero gives an empty id.
    QCOMPARE(visual.GetFeatureId(active, 3), QString());
    QCOMPARE(visual.GetFeatureId(active, -1), QString());
    QCOMPARE(visual.GetFeatureId(visual.GroupActor(2), 0), QStringLiteral("12"));
    // The camera moves on and well 10 leaves the view before the pick
    // arrives: the picked cell still names the well drawn there.
    visual.extent[0] = 10500;
    // The left edge is now at 10500 while well 10 lies at 10000. The answer has to come from the
    // list kept at the last build; counting again over the new view would name well 11.
    QCOMPARE(visual.GetFeatureId(active, 0), QStringLiteral("10"));
    QCOMPARE(visual.GetFeatureID(active, 2), QStringLiteral("9"));
    // The next build counts over the new view.
    QVERIFY(visual.Refresh(false));
    // Only well 11, at 11000, is still to the right of 10500 in this group. The actor is asked for
    // again after the build.
    QCOMPARE(visual.CellWells(visual.GroupActor(1)), QStringList{"11"});
}

// Each row gives the loaded positions of the wells and where they should be drawn while well 1 is
// picked, with the number of leader lines.
void TestVStation::spreadAroundPick_data()
{
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<QList<QPointF>>("positions");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QList<QPointF>>("expected");
    QTest::addColumn<int>("lines");
    // Directions of the first and second well on the circle. Sine is used for x and cosine for y,
    // so angles run clockwise from the positive y axis. With r = 320 the first well lands near
    // (1160, 1277) and the second near (723, 840).
    const double a0 = 0.5235833333333334;
    const double a1 = a0 + 3.14159265 + 0.523598775;
    const double r = 320;
    const QPointF spot(1000, 1000);
    const QList<QPointF> sameSpot{spot, spot};
    const QList<QPointF> onCircle{spot + QPointF(r * std::sin(a0), r * std::cos(a0)),
                                  spot + QPointF(r * std::sin(a1), r * std::cos(a1))};
    QTest::newRow("two at one spot") << 10.0 << sameSpot << QList<int>{1, 1} << onCircle << 2;
    // Lines are made once per spread well, whatever the groups.
    QTest::newRow("two groups at one spot") << 10.0 << sameSpot << QList<int>{1, 2} << onCircle << 2;
    // At 32 map units per pixel the wells stay on their spot and no line is drawn.
    QTest::newRow("zoomed out too far to spread") << 32.0 << sameSpot << QList<int>{1, 1} << sameSpot << 0;
    // Apart by more than 20 map units: pushed out along their direction
    // from the centre (1050, 1000).
    QTest::newRow("near each other")
        << 10.0 << QList<QPointF>{QPointF(1000, 1000), QPointF(1100, 1000)} << QList<int>{1, 1}
        << QList<QPointF>{QPointF(1050 - r, 1000), QPointF(1050 + r, 1000)} << 2;
    // Beyond 16 pixels from the centre a well stays where it is.
    QTest::newRow("one too far")
        << 10.0 << QList<QPointF>{spot, spot, QPointF(1000, 1200)} << QList<int>{1, 1, 1}
        << QList<QPointF>{onCircle.at(0), onCircle.at(1), QPointF(1000, 1200)} << 2;
}

void TestVStation::spreadAroundPick()
{
    QFETCH(double, unitsPerPixel);
    QFETCH(QList<QPointF>, positions);
    QFETCH(QList<int>, statuses);
    QFETCH(QList<QPointF>, expected);
    QFETCH(int, lines);
    PickGuard guard;
    wellstest::State state;
    ZStationData data;
    for (int i = 0; i < positions.size(); ++i)
        Add(data, Well(i + 1, positions.at(i).x(), positions.at(i).y(), statuses.at(i)));
    TestVisual visual(&data);
    visual.unitsPerPixel = unitsPerPixel;
    XMapState::Get()->pickedOwner = &visual;
    // The spread happens around this well, and only because the pick's owner is this visual.
    XMapState::Get()->pickedFeatureID = QStringLiteral("1");
    QVERIFY(visual.Refresh(false));
    for (int i = 0; i < positions.size(); ++i) {
        const WellData& w = data.wellDataMap.value(QString::number(i + 1));
        // Spreading writes to MapX and MapY, the drawn position, while PickX must keep the loaded
        // one.
        QVERIFY2(std::fabs(w.MapX - expected.at(i).x()) < 1e-6 && std::fabs(w.MapY - expected.at(i).y()) < 1e-6,
                 qPrintable(QStringLiteral("well %1 at %2, %3").arg(i + 1).arg(w.MapX).arg(w.MapY)));
        // The loaded position stays.
        QCOMPARE(w.PickX, positions.at(i).x());
    }
    QCOMPARE(LeaderLineCells(visual), lines);
    QCOMPARE(LeaderLineActors(visual), lines > 0 ? 1 : 0);
    // A second build starts from the loaded positions and spreads alike.
    QVERIFY(visual.Refresh(false));
    // If the second build began from the moved positions, the wells would drift further with each
    // refresh.
    QCOMPARE(data.wellDataMap.value("1").MapX, expected.at(0).x());
    QCOMPARE(LeaderLineCells(visual), lines);
}

// The last column says whether a label is expected. Display 2 draws always, 1 only when zoomed in,
// and 0 and 3 draw nothing here.
void TestVStation::labels_data()
{
    QTest::addColumn<int>("labelField");
    QTest::addColumn<int>("labelDisplay");
    QTest::addColumn<int>("labelSize");
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("always") << 1 << 2 << 1 << 10.0 << false << true;
    QTest::newRow("always, selected") << 1 << 2 << 1 << 10.0 << true << true;
    QTest::newRow("always, small") << 1 << 2 << 0 << 10.0 << false << true;
    // The zoom limit shrinks as the letters grow: 8 / 1.75 is about 4.57, so 4.5 draws and 4.6
    // does not. For size 1 it is 8 / 1.25 = 6.4, and 6.3 is within it.
    QTest::newRow("zoomed in, extra large, below 8 / 1.75") << 1 << 1 << 3 << 4.5 << false << true;
    QTest::newRow("zoomed in, extra large, above 8 / 1.75") << 1 << 1 << 3 << 4.6 << false << false;
    QTest::newRow("zoomed in, regular, below 8 / 1.25") << 2 << 1 << 1 << 6.3 << true << true;
    // The rows without a label use a scale of 1.0, well within the zoom limit, so it is the
    // setting and not the zoom that holds the label back.
    QTest::newRow("when mouse over") << 1 << 0 << 1 << 1.0 << false << false;
    QTest::newRow("never") << 1 << 3 << 1 << 1.0 << false << false;
    QTest::newRow("no label field") << 0 << 2 << 1 << 1.0 << false << false;
}

void TestVStation::labels()
{
    QFETCH(int, labelField);
    QFETCH(int, labelDisplay);
    QFETCH(int, labelSize);
    QFETCH(double, unitsPerPixel);
    QFETCH(bool, selected);
    QFETCH(bool, drawn);
    wellstest::State state;
    ZStationData data;
    data.labelField = labelField;
    data.labelDisplay = labelDisplay;
    data.labelSize = labelSize;
    Add(data, Well(42, 5000, 7000, 1, selected));
    TestVisual visual(&data);
    visual.unitsPerPixel = unitsPerPixel;
    QVERIFY(visual.Build());
    const QList<vtkActor*> labels = Actors(visual.GetCollection(3));
    QCOMPARE(labels.size(), drawn ? 1 : 0);
    // There is no actor to look at in these rows, and first() on an empty list must not be called.
    if (!drawn)
        return;
    const double factor[] = {1.0, 1.25, 1.5, 1.75};
    // Map units per font pixel: 10 units per pixel at size 1 give 10 * 1.25 = 12.5.
    const double L = unitsPerPixel * factor[labelSize];
    // The label of a selected well is moved further right by the symbol size plus one, scaled by L
    // like the letters.
    const double shift = selected ? (data.wellSymbolSize + 1) * L : 0.0;
    const double x = 5000 + data.wellSymbolSize * L + shift;
    const QString text = data.GetWellLabel(data.wellDataMap.value("42"));
    // The same font layout serves as the reference, so the test does not depend on the shape of
    // the letters. Each vertex of the layout should give one point.
    const QVector<XBitmapFont::Vertex> glyphs = state.font->Layout(text);
    QVERIFY(!glyphs.isEmpty());
    vtkPolyData* poly = PolyData(labels.first());
    QVERIFY(poly);
    QCOMPARE(int(poly->GetNumberOfPoints()), glyphs.size());
    double p[3];
    poly->GetPoint(0, p);
    // Glyph y runs downwards and map y upwards, so x is added and y subtracted. Checking the first
    // point fixes the place of the whole text.
    QVERIFY2(std::fabs(p[0] - (x + glyphs.first().x * L)) < 1e-6, qPrintable(QString::number(p[0])));
    QVERIFY(std::fabs(p[1] - (7000 - glyphs.first().y * L)) < 1e-6);
    QCOMPARE(p[2], -10000.0);
}

void TestVStation::periodLevels()
{
    wellstest::State state;
    DBGWLByTimePeriodData levels;
    levels.records.emplace_back(2, 7, 123.4567, 0.0);
    levels.records.emplace_back(2, 7, 999.0, 0.0); // not the first of the well
    levels.records.emplace_back(99, 7, 5.0, 0.0);  // not in the collection
    // Only a pointer is stored, so changing the records below takes effect at the next refresh
    // without setting it again.
    state.levels = &levels;
    ZStationData data;
    data.labelDisplay = 2;
    Add(data, Well(1, 0, 0));
    Add(data, Well(2, 3000, 0));
    TestVisual visual(&data);
    QVERIFY(visual.Build());
    // Well labels in white, then the level values in yellow.
    const QList<vtkActor*> labels = Actors(visual.GetCollection(3));
    // One actor per kind of text, not per well: two wells share the first.
    QCOMPARE(labels.size(), 2);
    double rgb[3];
    labels.at(1)->GetProperty()->GetColor(rgb);
    // White and yellow differ only in the blue part, so 0 there identifies the level text.
    QCOMPARE(rgb[2], 0.0);
    const double L = 10 * 1.25;
    // 123.4567 is shown with two decimals, and the well's first record is used, not 999.
    const QVector<XBitmapFont::Vertex> glyphs = state.font->Layout(QStringLiteral("123.46"));
    vtkPolyData* poly = PolyData(labels.at(1));
    QCOMPARE(int(poly->GetNumberOfPoints()), glyphs.size());
    double p[3];
    poly->GetPoint(0, p);
    // The level stands above the well, whose y is 0, by twice the symbol size plus one, scaled by
    // L.
    QVERIFY(std::fabs(p[1] - (2 * (data.wellSymbolSize + 1) * L - glyphs.first().y * L)) < 1e-6);
    // One period marker: the stored level of a well of the collection
    // (counted per stored record).
    QCOMPARE(MarkerSquares(visual).value(kYellow), 2);

    // Without records both the level text and its markers have to go, leaving just the actor with
    // the well labels.
    levels.records.clear();
    QVERIFY(visual.Refresh(false));
    QCOMPARE(Actors(visual.GetCollection(3)).size(), 1);
    QCOMPARE(MarkerSquares(visual).value(kYellow), 0);
}

void TestVStation::markersAndIndicators()
{
    wellstest::State state;
    ZStationData data;
    WellData both = Well(1, 0, 0, 1, true);
    both.FurtherInteger1 = 2; // photos
    // The photos are part of this number, so 3 - 2 = 1 other document remains and earns a yellow
    // square.
    both.FurtherInteger2 = 3; // documents, photos included
    both.LithologyIntervalCount = 4;
    Add(data, both);
    WellData photosOnly = Well(2, 1000, 0);
    photosOnly.FurtherInteger1 = 1;
    // 1 - 1 = 0 documents beyond the photo, so this well gets a blue square but no yellow one.
    photosOnly.FurtherInteger2 = 1;
    Add(data, photosOnly);
    // Selected and with lithology, but hidden. If hidden wells were not skipped, the white and
    // green counts would be 2.
    WellData hidden = Well(3, 2000, 0, 1, true);
    hidden.IsShown = false;
    hidden.LithologyIntervalCount = 1;
    Add(data, hidden);
    TestVisual visual(&data);
    QVERIFY(visual.Build());
    QMap<QString, int> squares = MarkerSquares(visual);
    QCOMPARE(squares.value(kWhite), 1);  // selection
    QCOMPARE(squares.value(kYellow), 1); // documents beyond the photos
    QCOMPARE(squares.value(kBlue), 2);   // photos
    QCOMPARE(squares.value(kGreen), 1);  // lithology

    data.showIndicators = false;
    QVERIFY(visual.Refresh(false));
    squares = MarkerSquares(visual);
    // Switching the indicators off leaves the selection marker, which does not depend on that
    // setting.
    QCOMPARE(squares.value(kWhite), 1);
    QCOMPARE(squares.value(kBlue), 0);
    // Refreshing the markers alone draws the indicators whatever the
    // setting and the zoom.
    visual.unitsPerPixel = 200;
    // At 200 units per pixel a full refresh would draw no markers, since their limit is 100. This
    // call bypasses both that limit and the indicator setting, so a caller who wants either
    // respected has to check it first.
    visual.RefreshMarkers(false);
    squares = MarkerSquares(visual);
    QCOMPARE(squares.value(kWhite), 1);
    QCOMPARE(squares.value(kYellow), 1);
    QCOMPARE(squares.value(kBlue), 2);
    QCOMPARE(squares.value(kGreen), 1);
}

void TestVStation::groupTextures()
{
    wellstest::State state;
    ZStationData data;
    Add(data, Well(1, 0, 0, 1));
    Add(data, Well(2, 10, 0, 4)); // "Abandoned" has no picture
    data.wireframe = true;
    TestVisual visual(&data);
    QVERIFY(visual.Build());
    vtkActor* active = vtkActor::SafeDownCast(visual.GroupActor(1));
    vtkActor* abandoned = vtkActor::SafeDownCast(visual.GroupActor(4));
    QVERIFY(active && abandoned);
    // Textures are compared as pointers, so asking twice for the same picture has to return the
    // same object. A group without a picture of its own falls back to the default symbol.
    QCOMPARE(active->GetTexture(), VStation::Texture(state.lookups[0].symbols.value("1")));
    QCOMPARE(abandoned->GetTexture(), VStation::Texture(state.defaultSymbol));
    QVERIFY(active->GetTexture() != abandoned->GetTexture());
    QCOMPARE(active->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
    // Picks on the map are resolved through these actors, so they have to stay pickable.
    QVERIFY(active->GetPickable());
    QCOMPARE(active->GetProperty()->GetOpacity(), 0.95);
    // Symbol corners at 7 pixels from the centre, texture upright.
    vtkPolyData* poly = PolyData(active);
    double p[3];
    poly->GetPoint(0, p);
    // Point 0 is the upper left corner: 7 pixels at 10 units per pixel put it at -70 and +70
    // around the well at the origin. Its texture v of 1 goes with that upper edge.
    QCOMPARE(p[0], -70.0);
    QCOMPARE(p[1], 70.0);
    double uv[2];
    poly->GetPointData()->GetTCoords()->GetTuple(0, uv);
    QCOMPARE(uv[1], 1.0);
}

QMX_TEST_MAIN(TestVStation)
#include "tst_vstation.moc"
