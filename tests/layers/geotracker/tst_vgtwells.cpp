// The monitoring-well and tank symbols without a window, the scale and view
// injected: the drawing limit (the layer's pick cleared at 300), labels by
// kind and mode, no hover label for an unknown key or for Never, the spread of coincident wells around the pick (three at
// one spot, a pair, a member beyond the 20-unit rule, none when zoomed out
// or when another layer holds the pick), picks naming the well of the last
// build after a pan, the legend entry off leaving no symbol, no selection
// square and no well shown, the selection squares' size, and the tanks'
// symbols and labels.
#include "scaledvisual.h"
#include "layers/geotracker/vgtust.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/zgtust.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "qmxtest.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>

#include <QtTest>

#include <cmath>

using namespace cleanupsites;

namespace {

using ScaledWells = Scaled<VGTWells, ZGTWells>;
using ScaledTanks = Scaled<VGTUST, ZGTUST>;

void AddWell(ZGTWells& data, int id, double x, double y, const QString& name = QStringLiteral("Well"))
{
    GTWellRecord w;
    w.WellID = id;
    w.MapX = w.X = x;
    w.MapY = w.Y = y;
    w.WellName = name;
    w.WLCount = 10 + id;
    w.WQCount = 20 + id;
    data.Wells.insert(w.Key(), w);
}

void AddTank(ZGTUST& data, double x, double y, const QString& name)
{
    GTUSTRecord t;
    t.USTID = data.USTs.size() + 1;
    t.X = x;
    t.Y = y;
    t.BusinessName = name;
    data.USTs << t;
}

int Count(vtkPropCollection* collection)
{
    return collection->GetNumberOfItems();
}

void Pick(VSiteVisual* visual, const QString& id)
{
    XMapState::Get()->pickedOwner = visual;
    XMapState::Get()->pickedFeatureID = id;
}

// The place on the circle of radius r around (cx, cy) at a bearing in
// degrees clockwise from north.
QPointF OnCircle(double cx, double cy, double r, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return QPointF(cx + r * std::sin(a), cy + r * std::cos(a));
}

// The spread starts a hair short of 30 degrees (0.5235833333333334 rad):
// a few thousandths of a map unit on these circles.
bool Near(double a, double b)
{
    return std::fabs(a - b) < 1e-2;
}

} // namespace

class TestVGTWells : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }
    void limits_data();
    void limits();
    void labelTexts();
    void hoverLabel();
    void threeAtOneSpot();
    void aPair();
    void memberBeyondTheNearRule();
    void noSpreadZoomedOutOrOtherPick();
    void pickOutOfView();
    void pickAfterAPan();
    void legendEntryOff();
    void selectionSquares();
    void sizeAndDepth();
    void tanks();

private:
    FontState m_state;
};

void TestVGTWells::limits_data()
{
    QTest::addColumn<double>("units");
    QTest::addColumn<int>("labelDisplay");
    QTest::addColumn<bool>("symbols");
    QTest::addColumn<bool>("labels");
    QTest::newRow("299: drawn") << 299.0 << 0 << true << false;
    QTest::newRow("300: nothing") << 300.0 << 2 << false << false;
    QTest::newRow("299, labels always") << 299.0 << 2 << true << true;
    QTest::newRow("6.9, labels when zoomed in") << 6.9 << 1 << true << true;
    QTest::newRow("7, labels when zoomed in") << 7.0 << 1 << true << false;
    QTest::newRow("never") << 1.0 << 3 << true << false;
}

void TestVGTWells::limits()
{
    QFETCH(double, units);
    QFETCH(int, labelDisplay);
    QFETCH(bool, symbols);
    QFETCH(bool, labels);
    ZGTWells data;
    data.labelDisplay = labelDisplay;
    AddWell(data, 1, 0, 0);
    AddWell(data, 2, 500, 500);
    ScaledWells visual(&data);
    visual.units = units;
    Pick(&visual, QStringLiteral("1"));
    QVERIFY(visual.Refresh(false));
    QCOMPARE(bool(visual.ClassActor(0)), symbols);
    QCOMPARE(Count(visual.GetCollection(3)), labels ? 1 : 0);
    QCOMPARE(XMapState::Get()->pickedOwner == &visual, symbols);
}

void TestVGTWells::labelTexts()
{
    ZGTWells data;
    AddWell(data, 7, 0, 0, QStringLiteral("  MW-1\t & #2 "));
    ScaledWells visual(&data);
    const GTWellRecord& w = data.Wells.first();
    data.labelField = 1;
    QCOMPARE(visual.LabelText(w), QStringLiteral("MW-1 & #2"));
    data.labelField = 2;
    QCOMPARE(visual.LabelText(w), QStringLiteral("17"));
    data.labelField = 3;
    QCOMPARE(visual.LabelText(w), QStringLiteral("27"));
    data.labelField = 0;
    QCOMPARE(visual.LabelText(w), QString());
}

void TestVGTWells::hoverLabel()
{
    ZGTWells data;
    AddWell(data, 1, 0, 0);
    ScaledWells visual(&data);
    QVERIFY(visual.Refresh(false));
    data.labelDisplay = 0;
    QVERIFY(!visual.ShowFeatureLabel(QStringLiteral("99")));
    data.labelDisplay = 3;
    QVERIFY(!visual.ShowFeatureLabel(QStringLiteral("1")));
}

void TestVGTWells::threeAtOneSpot()
{
    ZGTWells data;
    AddWell(data, 1, 100, 200);
    AddWell(data, 2, 100, 200);
    AddWell(data, 3, 100, 200);
    AddWell(data, 4, 400, 200); // far away: stays
    ScaledWells visual(&data);
    visual.units = 2;
    Pick(&visual, QStringLiteral("2"));
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.SpreadWells(), (QStringList{"1", "2", "3"}));
    const double bearings[3] = {30, 150, 270};
    for (int i = 0; i < 3; ++i) {
        const GTWellRecord& w = data.Wells[QString::number(i + 1)];
        const QPointF at = OnCircle(100, 200, 60, bearings[i]);
        QVERIFY2(Near(w.X, at.x()) && Near(w.Y, at.y()), qPrintable(QStringLiteral("well %1 at %2 %3").arg(i + 1).arg(w.X).arg(w.Y)));
        QVERIFY(w.Clustered);
        QCOMPARE(w.MapX, 100.0);
    }
    QCOMPARE(data.Wells["4"].X, 400.0);
    // The leader lines: one unpickable white actor of width 2 before the
    // symbols, a segment a member.
    QCOMPARE(Count(visual.GetCollection(0)), 2);
    auto* lines = vtkActor::SafeDownCast(visual.GetCollection(0)->GetItemAsObject(0));
    QVERIFY(lines);
    QVERIFY(!lines->GetPickable());
    QCOMPARE(lines->GetProperty()->GetLineWidth(), 2.0f);
    QCOMPARE(lines->GetMapper()->GetInput()->GetNumberOfCells(), vtkIdType(3));
    // The pick names the spread well at its drawn place.
    QCOMPARE(visual.GetFeatureID(visual.ClassActor(0), 1), QStringLiteral("2"));
}

void TestVGTWells::aPair()
{
    ZGTWells data;
    AddWell(data, 5, 0, 0);
    AddWell(data, 6, 1, 1);
    ScaledWells visual(&data);
    visual.units = 1;
    Pick(&visual, QStringLiteral("6"));
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.SpreadWells().size(), 2);
    const QPointF first = OnCircle(0.5, 0.5, 30, 30);
    const QPointF second = OnCircle(0.5, 0.5, 30, 240);
    QVERIFY(Near(data.Wells["5"].X, first.x()) && Near(data.Wells["5"].Y, first.y()));
    QVERIFY(Near(data.Wells["6"].X, second.x()) && Near(data.Wells["6"].Y, second.y()));
}

void TestVGTWells::memberBeyondTheNearRule()
{
    // At 5 units a pixel the wells gather within 75 units; one 50 units east
    // of the others is more than 20 units off the centre and goes out along
    // its own direction.
    ZGTWells data;
    AddWell(data, 1, 0, 0);
    AddWell(data, 2, 0, 0);
    AddWell(data, 3, 50, 0);
    ScaledWells visual(&data);
    visual.units = 5;
    Pick(&visual, QStringLiteral("1"));
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.SpreadWells().size(), 3);
    const double cx = 50.0 / 3.0;
    QVERIFY(Near(data.Wells["3"].X, cx + 150));
    QVERIFY(Near(data.Wells["3"].Y, 0));
    const QPointF first = OnCircle(cx, 0, 150, 30);
    QVERIFY2(Near(data.Wells["1"].X, first.x()) && Near(data.Wells["1"].Y, first.y()),
             qPrintable(QStringLiteral("%1 %2 / %3 %4").arg(data.Wells["1"].X).arg(data.Wells["1"].Y).arg(first.x()).arg(first.y())));
}

void TestVGTWells::noSpreadZoomedOutOrOtherPick()
{
    ZGTWells data;
    AddWell(data, 1, 0, 0);
    AddWell(data, 2, 0, 0);
    ScaledWells visual(&data);
    visual.units = 7;
    Pick(&visual, QStringLiteral("1"));
    QVERIFY(visual.Refresh(false));
    QVERIFY(visual.SpreadWells().isEmpty());
    QCOMPARE(data.Wells["1"].X, 0.0);
    QCOMPARE(Count(visual.GetCollection(0)), 1);

    ScaledWells other(&data);
    visual.units = 1;
    Pick(&other, QStringLiteral("1"));
    QVERIFY(visual.Refresh(false));
    QVERIFY(visual.SpreadWells().isEmpty());
    QCOMPARE(data.Wells["2"].Y, 0.0);
}

// The picked well just past the view's edge is still the first centre: the
// wells in view near it gather and spread; it and a well beside it, both
// out of view, stay where they are.
void TestVGTWells::pickOutOfView()
{
    ZGTWells data;
    AddWell(data, 1, 1010, 0);
    AddWell(data, 2, 995, 0);
    AddWell(data, 3, 995, 0);
    AddWell(data, 4, 1010, 0);
    ScaledWells visual(&data);
    visual.units = 2;
    Pick(&visual, QStringLiteral("1"));
    QVERIFY(visual.Refresh(false));
    QVERIFY(data.Wells["1"].OutOfView && data.Wells["4"].OutOfView);
    QCOMPARE(visual.SpreadWells(), (QStringList{"2", "3"}));
    const QPointF first = OnCircle(995, 0, 60, 30);
    const QPointF second = OnCircle(995, 0, 60, 240);
    QVERIFY(Near(data.Wells["2"].X, first.x()) && Near(data.Wells["2"].Y, first.y()));
    QVERIFY(Near(data.Wells["3"].X, second.x()) && Near(data.Wells["3"].Y, second.y()));
    for (const char* key : {"1", "4"}) {
        QCOMPARE(data.Wells[key].X, 1010.0);
        QVERIFY(!data.Wells[key].Clustered);
    }
}

void TestVGTWells::pickAfterAPan()
{
    ZGTWells data;
    AddWell(data, 9, -500, 0);
    AddWell(data, 10, 0, 0);
    AddWell(data, 11, 5000, 0); // outside the view
    ScaledWells visual(&data);
    QVERIFY(visual.Refresh(false));
    vtkProp* symbols = visual.ClassActor(0);
    QVERIFY(symbols);
    // Wells by key: "10" before "9".
    QCOMPARE(visual.CellSites(symbols), (QStringList{"10", "9"}));
    visual.view[0] = 0;
    QCOMPARE(visual.GetFeatureID(symbols, 1), QStringLiteral("9"));
    QCOMPARE(visual.GetFeatureID(symbols, 2), QString());
    QVERIFY(data.Wells["11"].OutOfView);
    QVERIFY(!data.Wells["11"].Shown);
}

void TestVGTWells::legendEntryOff()
{
    ZGTWells data;
    AddWell(data, 1, 0, 0);
    AddWell(data, 2, 10, 10);
    data.Wells["1"].Selected = true;
    ScaledWells visual(&data);
    QVERIFY(visual.Refresh(false));
    QCOMPARE(Count(visual.GetCollection(2)), 1);
    QCOMPARE(data.ShownCount(), 2);
    data.Parameters.visible[0] = false;
    QVERIFY(visual.Refresh(false));
    QVERIFY(!visual.ClassActor(0));
    QCOMPARE(Count(visual.GetCollection(0)), 0);
    QCOMPARE(Count(visual.GetCollection(2)), 0);
    QVERIFY(!data.Wells["1"].Shown && !data.Wells["2"].Shown);
    QCOMPARE(data.ShownCount(), 0);
    QCOMPARE(data.SelectedCount(), 0);
    // The selection itself is kept for the cap.
    QCOMPARE(data.SelectedWells(), 1);
    visual.UpdateSelection(false);
    QCOMPARE(Count(visual.GetCollection(2)), 0);
}

void TestVGTWells::selectionSquares()
{
    ZGTWells data;
    data.Parameters.symbolSizeIndex = 3; // 6 pixels
    AddWell(data, 1, 0, 0);
    data.Wells["1"].Selected = true;
    ScaledWells visual(&data);
    visual.units = 2;
    QVERIFY(visual.Refresh(false));
    QCOMPARE(Count(visual.GetCollection(2)), 1);
    auto* marks = vtkActor::SafeDownCast(visual.GetCollection(2)->GetItemAsObject(0));
    QVERIFY(marks);
    double bounds[6];
    marks->GetMapper()->GetBounds(bounds);
    QCOMPARE(bounds[1], (6.0 + 1) * 2 * 2);
    data.Wells["1"].Selected = false;
    visual.UpdateSelection(false);
    QCOMPARE(Count(visual.GetCollection(2)), 0);
}

void TestVGTWells::sizeAndDepth()
{
    ZGTWells data;
    data.layer = 1234;
    data.Parameters.symbolSizeIndex = 3;
    AddWell(data, 1, 100, -50);
    ScaledWells visual(&data);
    visual.units = 2.0;
    QVERIFY(visual.Refresh(false));
    auto* actor = vtkActor::SafeDownCast(visual.ClassActor(0));
    QVERIFY(actor);
    double bounds[6];
    actor->GetMapper()->GetBounds(bounds);
    QCOMPARE(bounds[0], 100 - 12.0);
    QCOMPARE(bounds[3], -50 + 12.0);
    QCOMPARE(bounds[4], double(float(-20.0 * 1234)));
    QVERIFY(actor->GetPickable());
    visual.units = 0.01;
    QVERIFY(visual.Refresh(false));
    actor = vtkActor::SafeDownCast(visual.ClassActor(0));
    actor->GetMapper()->GetBounds(bounds);
    QCOMPARE(bounds[1], 100 + 0.6);
}

void TestVGTWells::tanks()
{
    ZGTUST data;
    data.labelDisplay = 2;
    AddTank(data, 0, 0, QStringLiteral(" Corner  Gas "));
    AddTank(data, 30, 0, QStringLiteral("Depot"));
    ScaledTanks visual(&data);
    QVERIFY(visual.Refresh(false));
    vtkProp* symbols = visual.ClassActor(0);
    QVERIFY(symbols);
    QCOMPARE(visual.CellSites(symbols), (QStringList{"0", "1"}));
    QCOMPARE(visual.LabelText(0), QStringLiteral("Corner Gas"));
    QCOMPARE(Count(visual.GetCollection(3)), 1);
    // The legend entry off: nothing.
    data.Parameters.visible[0] = false;
    QVERIFY(visual.Refresh(false));
    QVERIFY(!visual.ClassActor(0));
}

QTEST_MAIN(TestVGTWells)
#include "tst_vgtwells.moc"
