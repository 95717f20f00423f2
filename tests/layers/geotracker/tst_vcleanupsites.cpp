// The cleanup-site symbols without a window, the scale and view injected:
// the drawing limit (299 and 300 map units a pixel, the layer's pick cleared
// above it), labels at 6.9 and 7, a site on the padded view's border, the
// groups each kind builds (closed before open, only what the display type and
// the type flags show), picks that name the site's index in the whole list
// (closed-only, a type switched off, after a pan without a rebuild), each
// label drawn once, and the symbol's size and depth.
#include "scaledvisual.h"
#include "layers/geotracker/vessite.h"
#include "layers/geotracker/vgtsite.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/zgtsite.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "qmxtest.h"

#include <vtkActor.h>
#include <vtkMapper.h>
#include <vtkProperty.h>
#include <vtkTexture.h>
#include <vtkPropCollection.h>

#include <QtTest>

using namespace cleanupsites;

namespace {

using ScaledGT = Scaled<VGTSite, ZGTSite>;
using ScaledES = Scaled<VESSite, ZESSite>;

// The business name defaults to one shared text, since most tests tell sites apart by their index
// in data.sites and not by name.
GTSiteRecord GT(double x, double y, int type, bool closed, const QString& name = QStringLiteral("Site"))
{
    GTSiteRecord s;
    s.mapX = x;
    s.mapY = y;
    s.typeIndex = type;
    s.closed = closed ? 1 : 0;
    s.businessName = name;
    return s;
}

// The text fields are numbered from 1, so SiteName sits one place lower in texts. Number 0 is left
// for no field: eachLabelOnce sets labelField to 0 and gets an empty label.
ESSiteRecord ES(double x, double y, int type, const QString& name = QStringLiteral("Site"))
{
    ESSiteRecord s;
    s.mapX = x;
    s.mapY = y;
    s.typeIndex = type;
    s.texts[ESSiteRecord::SiteName - 1] = name;
    return s;
}

int Count(vtkPropCollection* collection)
{
    return collection->GetNumberOfItems();
}

} // namespace

class TestVCleanupSites : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function and data row. The visuals live on the test's stack, so an
    // owner left in the shared XMapState would point to a destroyed object in the next test.
    void cleanup()
    {
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }
    void limits_data();
    void limits();
    void siteOnThePaddedBorder();
    void groupsByDisplayType_data();
    void groupsByDisplayType();
    void pickNamesTheSiteInTheWholeList();
    void typeSwitchedOff();
    void eachLabelOnce();
    void symbolSizeAndDepth();

private:
    FontState m_state;
};

// labelDisplay 1 shows labels only below 7 units a pixel, 2 wherever symbols are drawn and 3 not
// at all; with 0 a plain Refresh builds none. The 300 row uses 2 to show that the drawing limit
// also wins over labels set to always.
void TestVCleanupSites::limits_data()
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

void TestVCleanupSites::limits()
{
    QFETCH(double, units);
    QFETCH(int, labelDisplay);
    QFETCH(bool, symbols);
    QFETCH(bool, labels);
    ZGTSite data;
    data.labelDisplay = labelDisplay;
    // Both sites are open and of type 1, so they fall into one group: one symbol actor and at most
    // one label actor, which is why the counts below are 1 and not 2.
    data.sites << GT(0, 0, 1, false) << GT(10, 10, 1, false);
    ScaledGT visual(&data);
    visual.units = units;
    // The pick has to stand before Refresh, because it is Refresh that takes it away at 300 units
    // and leaves it alone at 299.
    XMapState::Get()->pickedOwner = &visual;
    XMapState::Get()->pickedFeatureID = QStringLiteral("1");
    // Refresh answers true even in the 300 row, where it builds nothing.
    QVERIFY(visual.Refresh(false));
    QCOMPARE(Count(visual.GetCollection(0)), symbols ? 1 : 0);
    QCOMPARE(Count(visual.GetCollection(3)), labels ? 1 : 0);
    QCOMPARE(XMapState::Get()->pickedOwner == &visual, symbols);
}

// The view reaches 1000 units each way here. A site exactly on a border or corner counts as
// inside, and one 0.001 beyond it is out. Refresh writes the outcome back into the records as
// outOfView and drawn.
void TestVCleanupSites::siteOnThePaddedBorder()
{
    ZESSite data;
    data.sites << ES(1000, -1000, 4) << ES(1000.001, 0, 4) << ES(0, 1000, 4);
    ScaledES visual(&data);
    QVERIFY(visual.Refresh(false));
    // The cells are numbered without gaps while the ids keep the list's index: cell 1 is site 2,
    // since site 1 got no cell.
    QCOMPARE(visual.CellSites(visual.ClassActor(4)), (QStringList{"0", "2"}));
    QVERIFY(!data.sites[0].outOfView && data.sites[0].drawn);
    QVERIFY(data.sites[1].outOfView && !data.sites[1].drawn);
}

// A group's number is its type, plus 6 when closed: 6 + 5 is the closed group of type 5. Within
// closed and within open the types rise, whatever the order of the sites.
void TestVCleanupSites::groupsByDisplayType_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<QList<int>>("groups"); // in build order
    QTest::newRow("all") << 0 << QList<int>{6 + 0, 6 + 5, 0, 2, 5};
    QTest::newRow("closed only") << 1 << QList<int>{6 + 0, 6 + 5};
    QTest::newRow("open only") << 2 << QList<int>{0, 2, 5};
}

void TestVCleanupSites::groupsByDisplayType()
{
    QFETCH(int, display);
    QFETCH(QList<int>, groups);
    ZGTSite data;
    data.siteDisplay = display;
    // Six sites give five groups, because sites 2 and 5 are both closed and of type 0. The list is
    // out of type order on purpose, so the build order can't come from it.
    data.sites << GT(0, 0, 5, false) << GT(1, 1, 5, true) << GT(2, 2, 0, true) << GT(3, 3, 2, false)
               << GT(4, 4, 0, false) << GT(5, 5, 0, true);
    ScaledGT visual(&data);
    QVERIFY(visual.Refresh(false));
    QList<int> built;
    vtkPropCollection* symbols = visual.GetCollection(0);
    symbols->InitTraversal();
    while (vtkProp* prop = symbols->GetNextProp())
        built << visual.ClassOfActor(prop);
    QCOMPARE(built, groups);
    // Each group's actor wears its type and state's texture.
    for (int group : groups) {
        auto* actor = vtkActor::SafeDownCast(visual.ClassActor(group));
        QVERIFY(actor);
        // Undoes the numbering: group 11 gives type 5 and closed, group 2 gives type 2 and open.
        QCOMPARE(actor->GetTexture(), data.parameters.Texture(group % 6, group >= 6));
    }
}

// Only sites 1 and 3 are closed, so cell 0 must answer "1" and cell 1 "3". An id counted among the
// drawn sites alone would answer "0" and "1" and name open sites. A cell past the end or a null
// actor gives an empty id.
void TestVCleanupSites::pickNamesTheSiteInTheWholeList()
{
    ZGTSite data;
    data.siteDisplay = ZGTSite::ClosedSitesOnly;
    data.sites << GT(0, 0, 3, false) << GT(1, 1, 3, true) << GT(2, 2, 3, false) << GT(3, 3, 3, true);
    ScaledGT visual(&data);
    QVERIFY(visual.Refresh(false));
    vtkProp* closed = visual.ClassActor(6 + 3);
    QVERIFY(closed);
    QCOMPARE(visual.GetFeatureID(closed, 0), QStringLiteral("1"));
    QCOMPARE(visual.GetFeatureID(closed, 1), QStringLiteral("3"));
    QCOMPARE(visual.GetFeatureID(closed, 2), QString());
    // The camera moves; the pick still names the site of the last build.
    visual.view[0] = 2.5;
    // No Refresh followed the change of view, so the actor still holds the old cells. Working the
    // list out again from the new view could make cell 0 name another site.
    QCOMPARE(visual.GetFeatureID(closed, 0), QStringLiteral("1"));
    QCOMPARE(visual.GetFeatureID(nullptr, 0), QString());
}

void TestVCleanupSites::typeSwitchedOff()
{
    ZESSite data;
    data.sites << ES(0, 0, 2) << ES(1, 1, 7) << ES(2, 2, 2) << ES(3, 3, 7);
    data.parameters.visible[2] = false;
    ScaledES visual(&data);
    QVERIFY(visual.Refresh(false));
    QVERIFY(!visual.ClassActor(2));
    QCOMPARE(Count(visual.GetCollection(0)), 1);
    // Site 3 is the second one of type 7, hence cell 1. The two hidden sites of type 2 still count
    // in the index.
    QCOMPARE(visual.GetFeatureID(visual.ClassActor(7), 1), QStringLiteral("3"));
    // The type's colour tints the one texture.
    auto* actor = vtkActor::SafeDownCast(visual.ClassActor(7));
    QVERIFY(actor);
    QCOMPARE(actor->GetTexture(), data.parameters.texture.Get());
    double rgb[3];
    actor->GetProperty()->GetColor(rgb);
    QCOMPARE(rgb[0], ESParameters::TypeColor(7).redF());
    QCOMPARE(rgb[1], ESParameters::TypeColor(7).greenF());
}

void TestVCleanupSites::eachLabelOnce()
{
    ZESSite data;
    data.labelDisplay = 2;
    data.sites << ES(0, 0, 1, "A") << ES(10, 0, 4, "B") << ES(20, 0, 9, "C") << ES(30, 0, 4, "D");
    ScaledES visual(&data);
    QVERIFY(visual.Refresh(false));
    // One label actor per group, with the group's sites' labels.
    QCOMPARE(Count(visual.GetCollection(0)), 3);
    // Four sites of three types: B and D share type 4 and so share one symbol actor and one label
    // actor.
    QCOMPARE(Count(visual.GetCollection(3)), 3);
    QCOMPARE(visual.LabelText(1), QStringLiteral("B"));
    // LabelText reads labelField at the call, so the change shows without a Refresh.
    data.labelField = 0;
    QCOMPARE(visual.LabelText(1), QString());
}

void TestVCleanupSites::symbolSizeAndDepth()
{
    ZGTSite data;
    data.layer = 1234;
    data.parameters.symbolSizeIndex = 3; // Medium: 6
    data.sites << GT(100, -50, 0, false);
    ScaledGT visual(&data);
    visual.units = 2.0;
    QVERIFY(visual.Refresh(false));
    auto* actor = vtkActor::SafeDownCast(visual.ClassActor(0));
    QVERIFY(actor);
    double bounds[6];
    actor->GetMapper()->GetBounds(bounds);
    // The symbol reaches its pixel size times the scale to each side of the site: 6 * 2.0 = 12, so
    // x runs from 88 to 112.
    QCOMPARE(bounds[0], 100 - 12.0);
    QCOMPARE(bounds[1], 100 + 12.0);
    QCOMPARE(bounds[2], -50 - 12.0);
    // The depth is -20 times the layer number, here -24680. The expected value goes through float
    // because the points are compared as stored in single precision.
    QCOMPARE(bounds[4], double(float(-20.0 * 1234)));
    QVERIFY(actor->GetPickable());
    // Below 0.1 a pixel the symbol keeps the size of 0.1.
    visual.units = 0.01;
    QVERIFY(visual.Refresh(false));
    // Fetched again, as Refresh may have replaced the actor of the first build. The half width is
    // now 6 * 0.1 = 0.6, where the true scale would give 0.06.
    actor = vtkActor::SafeDownCast(visual.ClassActor(0));
    actor->GetMapper()->GetBounds(bounds);
    QCOMPARE(bounds[1], 100 + 0.6);
}

QTEST_MAIN(TestVCleanupSites)
#include "tst_vcleanupsites.moc"
