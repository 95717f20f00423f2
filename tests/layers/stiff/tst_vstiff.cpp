// The Stiff map's visual without a canvas, the scale and the view injected:
// the pattern scale (H = 75 and w = 15 at 10 units per pixel, 0.05 raised to
// 0.1), the six vertices as drawn, the depths, each station's first sample
// passing the switched-on checks (skipped out of view), nothing at 150 units
// per pixel with the held pick cleared, permanent labels only while zoomed
// in, the label texts, the centre axis with its tick, the sample of a
// picked cell and the pick outline.
#include "layers/stiff/vstiff.h"
#include "layers/stiff/zstiff.h"
#include "map/xmapstate.h"
#include "stifffixture.h"

#include <vtkActor.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>

#include <cmath>

using qmxtest::ChemistryState;
using stifftest::Sample;

// The list of drawn indices in firstPassingSamplePerStation travels through QTest's data table
// under this meta type, from addColumn to QFETCH.
Q_DECLARE_METATYPE(QVector<int>)

namespace {

// Replaces the two questions the visual would put to a camera with plain fields, so that a test
// moves the view by assigning to them and calling Refresh again. It also opens the base's prop
// collections for counting and reading.
class TestVisual : public VStiff
{
public:
    explicit TestVisual(ZStiff* data) : VStiff(nullptr, data) {}
    // The depth argument is ignored: one scale holds for patterns, axes and labels alike, which
    // keeps the expected coordinates exact.
    double WorldUnitsPerPixel(double) override { return unitsPerPixel; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = extent[0];
        xmax = extent[1];
        ymin = extent[2];
        ymax = extent[3];
    }
    // The tests read collection 0 for the patterns with their axes and collection 3 for the
    // labels.
    int Props(int collection) { return m_collections[collection]->GetNumberOfItems(); }
    vtkPolyData* PropData(int collection, int index)
    {
        // SafeDownCast passes null through, so an index past the end and a prop that is no
        // vtkActor both end in a null result, which the caller has to check.
        auto* actor = vtkActor::SafeDownCast(m_collections[collection]->GetItemAsObject(index));
        return actor ? vtkPolyData::SafeDownCast(actor->GetMapper()->GetInputDataObject(0, 0)) : nullptr;
    }
    double unitsPerPixel = 10;
    // The order is xmin, xmax, ymin, ymax. A station at x = 500000 lies outside this view, one at
    // 200 inside it.
    double extent[4] = {-100000, 100000, -100000, 100000};
};

// Holds the map's pick for a visual while it lives.
struct Pick
{
    // XMapState is shared by the whole process. Declare a Pick after its visual: it is then
    // destroyed first, and the shared state never points at a visual that is gone.
    Pick(VObject* owner, const QString& id)
    {
        XMapState::Get()->pickedOwner = owner;
        XMapState::Get()->pickedFeatureID = id;
    }
    // Cleaning up in the destructor matters because a failing QCOMPARE or QVERIFY returns from the
    // test at once. The pick and the outline would otherwise reach the next test.
    ~Pick()
    {
        XMapState* map = XMapState::Get();
        map->pickedOwner = nullptr;
        map->pickedFeatureID.clear();
        if (map->highlightActor) {
            // The highlight actor is held here by a raw pointer, so its reference is given back by
            // hand and the pointer cleared, or the next test would find a dead outline.
            map->highlightActor->Delete();
            map->highlightActor = nullptr;
        }
    }
};

} // namespace

class TestVStiff : public QObject
{
    Q_OBJECT
private slots:
    void scale_data();
    void scale();
    void depths();
    void verticesAsDrawn();
    void firstPassingSamplePerStation_data();
    void firstPassingSamplePerStation();
    void nothingFrom150UnitsPerPixel_data();
    void nothingFrom150UnitsPerPixel();
    void permanentLabels_data();
    void permanentLabels();
    void labelText_data();
    void labelText();
    void centreAxisWithItsTick();
    void pickedCellNamesItsSample();
    void pickOutline();
};

void TestVStiff::scale_data()
{
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("halfHeight");
    QTest::addColumn<double>("perMeq");
    // Size 2 gives a half height of 7.5 pixels and shape 2 a width of 1.5 pixels per meq, so at 10
    // units per pixel they come to 75 and 15.
    QTest::newRow("normal at 10") << 10.0 << 2 << 2 << 0.1 << 10.0 << 75.0 << 15.0;
    QTest::newRow("0.05 raised to 0.1") << 0.05 << 2 << 2 << 0.1 << 0.1 << 0.75 << 0.15;
    // Size 0 is 3 pixels of half height, 3 * 100 = 300, and shape 0 makes one meq a twentieth of
    // that, 15.
    QTest::newRow("XS narrowest at 100") << 100.0 << 0 << 0 << 0.1 << 100.0 << 300.0 << 15.0;
    // Size 6 is 24 pixels of half height, 24 * 2 = 48, and shape 5 makes one meq twice as wide as
    // that, 96.
    QTest::newRow("XXXL widest at 2") << 2.0 << 6 << 5 << 0.1 << 2.0 << 48.0 << 96.0;
    // The minimum is a parameter: t is the larger of the view's 0.2 and the 0.5 passed in, hence
    // 7.5 * 0.5 = 3.75 and 1.5 * 0.5 = 0.75.
    QTest::newRow("export raises 0.2 to 0.5") << 0.2 << 2 << 2 << 0.5 << 0.5 << 3.75 << 0.75;
}

void TestVStiff::scale()
{
    QFETCH(double, unitsPerPixel);
    QFETCH(int, size);
    QFETCH(int, shape);
    QFETCH(double, minimum);
    const VStiff::Scale k = VStiff::ScaleAt(unitsPerPixel, size, shape, minimum);
    // QTEST compares doubles with Qt's relative tolerance. The two derived lengths below use an
    // absolute one and print the value found when they miss.
    QTEST(k.t, "t");
    QFETCH(double, halfHeight);
    QFETCH(double, perMeq);
    QVERIFY2(std::fabs(k.halfHeight - halfHeight) < 1e-9, qPrintable(QString::number(k.halfHeight)));
    QVERIFY2(std::fabs(k.perMeq - perMeq) < 1e-9, qPrintable(QString::number(k.perMeq)));
}

void TestVStiff::depths()
{
    // Depths are -20 per layer. For layer 1000 the patterns lie at -20000, the axis one layer's
    // step above them at -19980 and the outline 400 below them at -20400.
    QCOMPARE(VStiff::PatternDepth(1000), -20000.0);
    QCOMPARE(VStiff::AxisDepth(1000), -19980.0);
    QCOMPARE(VStiff::OutlineDepth(1000), -20400.0);
    // The hover depth is that of a layer 50 lower, 1234 - 50 = 1184, giving -23680. The expected
    // value takes the same round trip through float as a depth held in single precision.
    QCOMPARE(VStiff::HoverDepth(1234), double(float(-20.0 * 1184)));
}

void TestVStiff::verticesAsDrawn()
{
    ChemistryState chemistry;
    ZStiff stiff;
    // Cl 70.9 mg/L is 2 meq/L.
    stiff.samples << Sample(1, 10, 1000, 2000, true, true, 2, 1, 3, 2, 4, 1);
    QCOMPARE(stiff.samples.at(0).chloride, 70.9);
    TestVisual visual(&stiff);
    // Refresh has to come first: it builds the polygon data that the pattern mapper is asked for
    // below.
    QVERIFY(visual.Refresh(false));
    QVERIFY(visual.PatternMapper());
    vtkPolyData* drawn = visual.PatternMapper()->GetInput();
    QVERIFY(drawn);
    QCOMPARE(drawn->GetNumberOfPoints(), vtkIdType(6));
    // Cl, HCO3, SO4 to the right; Mg, Ca, Na + K to the left.
    const double expected[6][2] = {{1030, 2075}, {1015, 2000}, {1045, 1925}, {970, 1925}, {940, 2000}, {985, 2075}};
    for (int v = 0; v < 6; ++v) {
        double p[3];
        drawn->GetPoint(v, p);
        QVERIFY2(std::fabs(p[0] - expected[v][0]) < 1e-6 && std::fabs(p[1] - expected[v][1]) < 1e-6,
                 qPrintable(QStringLiteral("vertex %1 at %2, %3").arg(v + 1).arg(p[0]).arg(p[1])));
        QCOMPARE(p[2], -20000.0);
    }
}

void TestVStiff::firstPassingSamplePerStation_data()
{
    QTest::addColumn<bool>("checks");
    // The numbers are positions in the sample list, not sample ids: index 4 is the sample with id
    // 5.
    QTest::addColumn<QVector<int>>("drawn");
    // Station 1: the first sample fails the ion balance, the second passes.
    // Station 2: its first passing sample lies out of view, its second in.
    // Station 3: both pass.
    QTest::newRow("checks on") << true << QVector<int>{1, 4};
    QTest::newRow("checks off") << false << QVector<int>{0, 4};
}

void TestVStiff::firstPassingSamplePerStation()
{
    QFETCH(bool, checks);
    QFETCH(QVector<int>, drawn);
    ChemistryState chemistry;
    ZStiff stiff;
    stiff.checkIonBalance = stiff.checkTdsBalance = checks;
    // With the checks on, index 2 is station 2's choice although x = 500000 is out of view. The
    // station is then skipped, and index 3, which is in view, does not step in for it.
    stiff.samples << Sample(1, 1, 0, 0, false) << Sample(1, 2, 0, 0) << Sample(2, 3, 500000, 0)
                  << Sample(2, 4, 100, 100) << Sample(3, 5, 200, 200) << Sample(3, 6, 200, 200);
    TestVisual visual(&stiff);
    visual.Refresh(false);
    QCOMPARE(visual.DrawnSamples(), drawn);
    // The flag kept on each sample must agree with the list the visual returns, since other code
    // can read either one.
    for (int i = 0; i < stiff.samples.size(); ++i)
        QCOMPARE(stiff.samples.at(i).drawn, drawn.contains(i));
}

void TestVStiff::nothingFrom150UnitsPerPixel_data()
{
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<bool>("drawn");
    // The limit itself is excluded: 149.9 still draws, 150 does not.
    QTest::newRow("149.9") << 149.9 << true;
    QTest::newRow("150") << 150.0 << false;
}

void TestVStiff::nothingFrom150UnitsPerPixel()
{
    QFETCH(double, unitsPerPixel);
    QFETCH(bool, drawn);
    ChemistryState chemistry;
    ZStiff stiff;
    stiff.samples << Sample(1, 1, 0, 0);
    TestVisual visual(&stiff);
    visual.unitsPerPixel = unitsPerPixel;
    // A feature id is the sample's index as text, so "0" is the sample added above. The pick is
    // set before Refresh so that the refresh is what clears it.
    Pick pick(&visual, QStringLiteral("0"));
    visual.Refresh(false);
    QCOMPARE(visual.Props(0) > 0, drawn);
    QCOMPARE(stiff.samples.at(0).drawn, drawn);
    // From afar the held pick goes.
    QCOMPARE(XMapState::Get()->pickedOwner == &visual, drawn);
}

void TestVStiff::permanentLabels_data()
{
    // As the row names tell, display 0 shows labels on mouseover, 1 while zoomed in, 2 at any
    // drawn scale and 3 not at all.
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("main");
    QTest::addColumn<int>("secondary");
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<bool>("labelled");
    QTest::newRow("zoomed in at 7.9") << 1 << 1 << 0 << 7.9 << true;
    // Zoomed in means strictly below 8 units per pixel, so 8 itself gives no label in mode 1.
    QTest::newRow("not zoomed in at 8") << 1 << 1 << 0 << 8.0 << false;
    QTest::newRow("always at 8") << 2 << 0 << 2 << 8.0 << true;
    QTest::newRow("never") << 3 << 1 << 2 << 1.0 << false;
    QTest::newRow("on mouseover only") << 0 << 1 << 2 << 1.0 << false;
    QTest::newRow("no label chosen") << 2 << 0 << 0 << 1.0 << false;
}

void TestVStiff::permanentLabels()
{
    QFETCH(int, display);
    QFETCH(int, main);
    QFETCH(int, secondary);
    QFETCH(double, unitsPerPixel);
    QFETCH(bool, labelled);
    ChemistryState chemistry;
    stifftest::FontUser user;
    ZStiff stiff;
    stiff.displayLabel = display;
    stiff.mainLabel = main;
    stiff.secondaryLabel = secondary;
    stiff.samples << Sample(1, 1, 0, 0) << Sample(2, 2, 300, 0);
    TestVisual visual(&stiff);
    visual.unitsPerPixel = unitsPerPixel;
    visual.Refresh(false);
    // The patterns must be there in each row. A label count of 0 then comes from the label
    // settings and not from an empty map.
    QCOMPARE(visual.Props(0) > 0, true);
    // All labels are one actor.
    QCOMPARE(visual.Props(3), labelled ? 1 : 0);
}

void TestVStiff::labelText_data()
{
    QTest::addColumn<int>("main");
    QTest::addColumn<int>("secondary");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // A label part is coded 0 for none, 1 for the station id, 2 for the name and 3 for the sample
    // date. The separator appears only between two parts that are both there.
    QTest::newRow("id and name") << 1 << 2 << 0 << QStringLiteral("1234 - Mill Creek");
    QTest::newRow("name alone") << 0 << 2 << 0 << QStringLiteral("Mill Creek");
    QTest::newRow("id alone") << 1 << 0 << 0 << QStringLiteral("1234");
    QTest::newRow("date and id") << 3 << 1 << 0 << QStringLiteral("03/15/2021 - 1234");
    QTest::newRow("none") << 0 << 0 << 0 << QString();
    // The list holds one sample, so index 1 is the first one past its end and yields an empty
    // text.
    QTest::newRow("index outside") << 1 << 2 << 1 << QString();
}

void TestVStiff::labelText()
{
    QFETCH(int, main);
    QFETCH(int, secondary);
    QFETCH(int, index);
    ChemistryState chemistry;
    ZStiff stiff;
    stiff.mainLabel = main;
    stiff.secondaryLabel = secondary;
    SampleResultForStiffDiagram s = Sample(1234, 1, 0, 0);
    // Blanks at the ends are dropped and runs of them inside shrink to one, which makes this "Mill
    // Creek".
    s.stationName = QStringLiteral("  Mill   Creek ");
    // A sample date counts seconds from 1 January 1900: whole days times 86400, plus 10:30 in the
    // morning. The label shows the day and leaves the time out.
    s.sampleDate = QDate(1900, 1, 1).daysTo(QDate(2021, 3, 15)) * 86400.0 + 10.5 * 3600;
    stiff.samples << s;
    TestVisual visual(&stiff);
    // No Refresh comes before this: the label text is made from the data alone, whether or not the
    // sample has been drawn.
    QTEST(visual.LabelText(index), "text");
}

void TestVStiff::centreAxisWithItsTick()
{
    ChemistryState chemistry;
    ZStiff stiff;
    stiff.samples << Sample(1, 1, 1000, 2000);
    TestVisual visual(&stiff);
    visual.Refresh(false);
    // The patterns and the axes.
    QCOMPARE(visual.Props(0), 2);
    vtkPolyData* axes = visual.PropData(0, 1);
    QVERIFY(axes);
    // The two lines are the vertical axis and the short tick across it.
    QCOMPARE(axes->GetNumberOfLines(), vtkIdType(2));
    double bounds[6];
    axes->GetBounds(bounds);
    // Axis from y - H to y + H; the tick four pixels long (t = 10).
    QCOMPARE(bounds[0], 980.0);
    // Four pixels at 10 units each are 40 units, so the tick runs from 1000 - 20 to 1000 + 20. The
    // axis is the taller line and sets the y bounds.
    QCOMPARE(bounds[1], 1020.0);
    QCOMPARE(bounds[2], 1925.0);
    QCOMPARE(bounds[3], 2075.0);
    QCOMPARE(bounds[4], -19980.0);

    stiff.centerAxis = false;
    visual.Refresh(false);
    // The count falling from 2 to 1 also shows that a refresh replaces the earlier props and does
    // not add to them.
    QCOMPARE(visual.Props(0), 1);
    // Nothing drawn: no axis either.
    stiff.centerAxis = true;
    // Raising xmin to 5000 leaves the station at x = 1000 to the left of the view.
    visual.extent[0] = 5000;
    visual.Refresh(false);
    QCOMPARE(visual.Props(0), 0);
}

void TestVStiff::pickedCellNamesItsSample()
{
    ChemistryState chemistry;
    ZStiff stiff;
    // Sample 1 is station 1's second and is not drawn.
    stiff.samples << Sample(1, 1, 0, 0) << Sample(1, 2, 0, 0) << Sample(2, 3, 500, 0) << Sample(3, 4, 1000, 0);
    TestVisual visual(&stiff);
    visual.Refresh(false);
    vtkPolyData* triangles = visual.PatternMapper()->GetInput();
    // A six-sided outline splits into four triangles, so three drawn patterns give at least twelve
    // cells.
    QVERIFY(triangles->GetNumberOfCells() >= 3 * 4);
    QStringList named;
    for (vtkIdType c = 0; c < triangles->GetNumberOfCells(); ++c) {
        const QString id = visual.FeatureIdOfCell(int(c));
        // Only a change of id is noted. A sample whose cells were not in one run would turn up
        // twice in the list and fail the comparison.
        if (named.isEmpty() || named.last() != id)
            named << id;
    }
    QCOMPARE(named, QStringList({"0", "2", "3"}));
    // The first cell number past the end and -1 both give an empty id.
    QCOMPARE(visual.FeatureIdOfCell(int(triangles->GetNumberOfCells())), QString());
    QCOMPARE(visual.FeatureIdOfCell(-1), QString());
    // The table of the build answers after the camera moved on.
    visual.extent[0] = 400;
    // The station at x = 0 would now be out of view, but no Refresh has run, so the cells still
    // belong to the earlier build.
    QCOMPARE(visual.FeatureIdOfCell(0), QStringLiteral("0"));
}

void TestVStiff::pickOutline()
{
    ChemistryState chemistry;
    ZStiff stiff;
    stiff.samples << Sample(1, 1, 1000, 2000) << Sample(1, 2, 0, 0);
    TestVisual visual(&stiff);
    visual.Refresh(false);
    // The visual must own the pick before it is asked for a highlight. This object also releases
    // the outline actor when the test ends.
    Pick pick(&visual, QString());
    // Not drawn, not an index, outside: no outline.
    for (const QString& id : {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("2"), QString()}) {
        visual.HighlightFeature(id, false);
        // Of the two samples, "1" is station 1's second and was not drawn, while "2" equals the
        // number of samples and so lies just outside.
        QVERIFY2(!XMapState::Get()->highlightActor, qPrintable(id));
    }
    visual.HighlightFeature(QStringLiteral("0"), false);
    vtkActor* outline = XMapState::Get()->highlightActor;
    QVERIFY(outline);
    QCOMPARE(outline->GetProperty()->GetLineWidth(), 4.0f);
    double colour[3];
    outline->GetProperty()->GetColor(colour);
    QCOMPARE(colour[0], 0.2);
    // An outline that could be picked would catch clicks meant for the pattern, whose cells are
    // what lead back to a sample.
    QVERIFY(!outline->GetPickable());
    auto* line = vtkPolyData::SafeDownCast(outline->GetMapper()->GetInputDataObject(0, 0));
    QVERIFY(line);
    // Closed: seven points, the first again at the end, at the outline depth.
    QCOMPARE(line->GetNumberOfPoints(), vtkIdType(7));
    double first[3], last[3];
    line->GetPoint(0, first);
    line->GetPoint(6, last);
    QCOMPARE(first[0], last[0]);
    QCOMPARE(first[1], last[1]);
    // The ring starts at the chloride vertex: 1030 is 1000 plus 2 meq at 15 units each.
    QCOMPARE(first[0], 1030.0);
    QCOMPARE(first[2], -20400.0);
}

QMX_TEST_MAIN(TestVStiff)
#include "tst_vstiff.moc"
