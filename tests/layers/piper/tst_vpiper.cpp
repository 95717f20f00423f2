// The Piper layer's visual without a canvas, the scale and the view
// injected: the zoom limit (exactly 1000 / 7 drawn, above it nothing), the
// view's borders inclusive, one actor per site type present, the site of a
// picked cell as built (also after a pan), the spread around the picked
// site (the two-site angles, the 20-unit rule) with one set of leader
// lines, and the selection marks.
#include "layers/piper/vpiper.h"
#include "layers/piper/zpiper.h"
#include "map/xmapstate.h"
#include "piperstifffixture.h"
#include "qmxtest.h"

#include <vtkPropCollection.h>

#include <cmath>

using qmxtest::ChemistryState;

namespace {

// Replaces the two questions Refresh would put to a canvas. The answers come from plain fields, so
// a test can zoom or pan between two refreshes just by assigning to them.
class TestVisual : public VPiper
{
public:
    explicit TestVisual(ZPiper* data) : VPiper(data) {}
    double WorldUnitsPerPixel(double) override { return unitsPerPixel; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = extent[0];
        xmax = extent[1];
        ymin = extent[2];
        ymax = extent[3];
    }
    // Counts the props of one collection. The tests look at 0, which holds the symbols and the
    // leader lines, and at 2, which holds the selection marks.
    int Props(int collection) { return m_collections[collection]->GetNumberOfItems(); }
    double unitsPerPixel = 1;
    double extent[4] = {-1000, 1000, -1000, 1000};
};

// The first letter of the id gives the type: S makes 1, anything else 0. The displayed point
// starts on the map point, so a later difference comes from the spread.
void AddSite(ZPiper& piper, const QString& id, double x, double y)
{
    PiperSite site;
    site.siteId = id;
    site.siteType = id.startsWith(QLatin1Char('S')) ? 1 : 0;
    site.x = site.displayX = x;
    site.y = site.displayY = y;
    piper.sites.insert(id, site);
}

// Holds the map's pick for a visual while it lives.
struct Pick
{
    // Owner and id are set together, because a pick counts only for the visual that owns it.
    // Declare a Pick after its visual: it is then destroyed first, and the map state keeps no
    // pointer to a dead visual.
    Pick(VObject* owner, const QString& id)
    {
        XMapState::Get()->pickedOwner = owner;
        XMapState::Get()->pickedFeatureID = id;
    }
    ~Pick()
    {
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }
};

} // namespace

class TestVPiper : public QObject
{
    Q_OBJECT
private slots:
    void zoomLimit_data();
    void zoomLimit();
    void viewBordersAreInclusive();
    void oneActorPerTypePresent();
    void pickNamesTheSiteAsBuilt();
    void twoSitesSpreadAtTheirAngles();
    void farMembersKeepTheirDirection();
    void noSpreadWhenZoomedOutOrPickedElsewhere();
    void selectionMarksOfShownSelectedSites();
};

void TestVPiper::zoomLimit_data()
{
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<bool>("drawn");
    // Written as the quotient, about 142.857, because a rounded decimal would fall on one side of
    // the limit and no longer test equality.
    QTest::newRow("exactly 1000 / 7") << 1000.0 / 7.0 << true;
    QTest::newRow("just above") << 1000.0 / 7.0 + 1e-6 << false;
    QTest::newRow("zoomed in") << 0.05 << true;
}

void TestVPiper::zoomLimit()
{
    QFETCH(double, unitsPerPixel);
    QFETCH(bool, drawn);
    ChemistryState state;
    ZPiper piper;
    AddSite(piper, QStringLiteral("W1"), 0, 0);
    TestVisual visual(&piper);
    visual.unitsPerPixel = unitsPerPixel;
    // The view is made far larger than the limit needs, so the site at the origin is inside it and
    // the scale alone decides whether it is drawn.
    visual.extent[0] = visual.extent[2] = -1e6;
    visual.extent[1] = visual.extent[3] = 1e6;
    // Refresh reports success above the limit too: drawing nothing there is a normal result.
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.ClassActor(0) != nullptr, drawn);
    QCOMPARE(visual.Props(0), drawn ? 1 : 0);
}

void TestVPiper::viewBordersAreInclusive()
{
    ChemistryState state;
    ZPiper piper;
    AddSite(piper, QStringLiteral("W1"), 1000, 0);
    AddSite(piper, QStringLiteral("W2"), 0, -1000);
    // W1 lies on the right border and W2 on the lower one, and both count as in view. W3 is 0.001
    // beyond the right border and must be left out.
    AddSite(piper, QStringLiteral("W3"), 1000.001, 0);
    TestVisual visual(&piper);
    visual.Refresh(false);
    QCOMPARE(visual.CellSites(visual.ClassActor(0)), QStringList({QStringLiteral("W1"), QStringLiteral("W2")}));
}

void TestVPiper::oneActorPerTypePresent()
{
    ChemistryState state;
    ZPiper piper;
    AddSite(piper, QStringLiteral("W1"), 0, 0);
    AddSite(piper, QStringLiteral("W2"), 10, 0);
    AddSite(piper, QStringLiteral("S7"), 5000, 0); // out of view
    TestVisual visual(&piper);
    visual.Refresh(false);
    QVERIFY(visual.ClassActor(0));
    // A type with no site in view gets no actor at all, not an empty one.
    QVERIFY(!visual.ClassActor(1));
    QCOMPARE(visual.Props(0), 1);
    // Only the map point moves into view; displayX still holds 5000 when Refresh starts. S7 must
    // appear all the same, so a stale displayed point may not keep a site out.
    piper.sites[QStringLiteral("S7")].x = 20;
    piper.sites[QStringLiteral("W1")].shown = false;
    visual.Refresh(false);
    // With W1 hidden, W2 becomes the first cell: hidden sites take no cell.
    QCOMPARE(visual.CellSites(visual.ClassActor(0)), QStringList{QStringLiteral("W2")});
    QCOMPARE(visual.CellSites(visual.ClassActor(1)), QStringList{QStringLiteral("S7")});
    QCOMPARE(visual.Props(0), 2);
}

void TestVPiper::pickNamesTheSiteAsBuilt()
{
    ChemistryState state;
    ZPiper piper;
    AddSite(piper, QStringLiteral("W1"), -500, 0);
    AddSite(piper, QStringLiteral("W2"), 500, 0);
    AddSite(piper, QStringLiteral("S3"), 0, 0);
    TestVisual visual(&piper);
    visual.Refresh(false);
    // This actor is kept for the check after the pan. No refresh runs in between, so it stays the
    // one built for the full view.
    vtkProp* wells = visual.ClassActor(0);
    QCOMPARE(visual.GetFeatureID(wells, 0), QStringLiteral("W1"));
    QCOMPARE(visual.GetFeatureID(wells, 1), QStringLiteral("W2"));
    // The wells have cells 0 and 1 only; an index past the end gives an empty id.
    QCOMPARE(visual.GetFeatureID(wells, 2), QString());
    // Cells are counted from 0 within each actor, so cell 0 means W1 for the wells and S3 for the
    // stations. An id can be found only from actor and cell together.
    QCOMPARE(visual.GetFeatureID(visual.ClassActor(1), 0), QStringLiteral("S3"));
    // After a pan that leaves W1 out of view, the actor still names its cells
    // as built.
    visual.extent[0] = 0;
    QCOMPARE(visual.GetFeatureID(wells, 0), QStringLiteral("W1"));
}

void TestVPiper::twoSitesSpreadAtTheirAngles()
{
    ChemistryState state;
    ZPiper piper;
    AddSite(piper, QStringLiteral("W1"), 0, 0);
    AddSite(piper, QStringLiteral("W2"), 4, 0);
    AddSite(piper, QStringLiteral("W3"), 200, 0);
    TestVisual visual(&piper);
    // Both distances are fixed in pixels, 15 and 30, and grow with the scale: 15 * 2 = 30 and 30 *
    // 2 = 60 map units. W2 is 4 from the picked W1 and joins it; W3 is 200 away and does not.
    visual.unitsPerPixel = 2; // gather within 30, place at 60
    Pick pick(&visual, QStringLiteral("W1"));
    visual.Refresh(false);
    // The centre is the mean of the two gathered sites, (0 + 4) / 2 = 2; W3 has no part in it.
    const double cx = 2, cy = 0, r = 60;
    // About 30 degrees, counted from the y axis because x takes the sine and y the cosine. W1
    // lands near (32, 51.96). The digits matter: pi / 6 in their place would move the point by
    // roughly 0.0009, far more than the 1e-9 allowed.
    const double a1 = 0.5235833333333334;
    // The second site goes half a turn further plus about 30 degrees, to some 240 degrees, which
    // puts W2 near (-49.96, -30).
    const double a2 = a1 + 6.2831853 / 2 + 0.5235987750000001;
    // These are copies, so they have to be taken after Refresh has written the displayed points.
    const PiperSite w1 = piper.sites.value(QStringLiteral("W1")), w2 = piper.sites.value(QStringLiteral("W2"));
    QVERIFY(qAbs(w1.displayX - (cx + r * std::sin(a1))) < 1e-9);
    QVERIFY(qAbs(w1.displayY - (cy + r * std::cos(a1))) < 1e-9);
    QVERIFY(qAbs(w2.displayX - (cx + r * std::sin(a2))) < 1e-9);
    QVERIFY(qAbs(w2.displayY - (cy + r * std::cos(a2))) < 1e-9);
    QVERIFY(w1.displaced && w2.displaced);
    QVERIFY(!piper.sites.value(QStringLiteral("W3")).displaced);
    // The map points stay; the leader lines are drawn once: one line actor
    // besides the wells' squares.
    QCOMPARE(w1.x, 0.0);
    // A second set of leader lines would make this 3.
    QCOMPARE(visual.Props(0), 2);
}

void TestVPiper::farMembersKeepTheirDirection()
{
    ChemistryState state;
    ZPiper piper;
    AddSite(piper, QStringLiteral("W1"), 0, 0);
    // At 44 units W2 is just inside the gathering distance of 45.
    AddSite(piper, QStringLiteral("W2"), 44, 0);
    TestVisual visual(&piper);
    visual.unitsPerPixel = 3; // gather within 45, place at 90
    Pick pick(&visual, QStringLiteral("W1"));
    visual.Refresh(false);
    // Centre 22: both are 22 map units from it, beyond the 20-unit rule.
    QVERIFY(qAbs(piper.sites.value(QStringLiteral("W1")).displayX - (22 - 90)) < 1e-9);
    // Each site is pushed outwards along its own line from the centre: W1 to 22 - 90 = -68, W2 to
    // 22 + 90 = 112. Angles as in the two-site case would also change y, which stays 0 here.
    QVERIFY(qAbs(piper.sites.value(QStringLiteral("W2")).displayX - (22 + 90)) < 1e-9);
    QCOMPARE(piper.sites.value(QStringLiteral("W2")).displayY, 0.0);
}

void TestVPiper::noSpreadWhenZoomedOutOrPickedElsewhere()
{
    ChemistryState state;
    ZPiper piper;
    AddSite(piper, QStringLiteral("W1"), 0, 0);
    AddSite(piper, QStringLiteral("W2"), 4, 0);
    TestVisual visual(&piper);
    TestVisual other(&piper);
    // At this scale the gathering distance would be 105, so the two sites are close enough and the
    // scale alone prevents the spread.
    visual.unitsPerPixel = 7; // not below 7
    {
        Pick pick(&visual, QStringLiteral("W1"));
        visual.Refresh(false);
        QCOMPARE(piper.sites.value(QStringLiteral("W2")).displayX, 4.0);
    }
    visual.unitsPerPixel = 2;
    {
        // The id fits a site of this visual, but the pick belongs to the other one, and both draw
        // the same data object. The scale would allow a spread here, so the owner is what prevents
        // it.
        Pick pick(&other, QStringLiteral("W1"));
        visual.Refresh(false);
        QCOMPARE(piper.sites.value(QStringLiteral("W2")).displayX, 4.0);
        // One actor for the squares and none for leader lines.
        QCOMPARE(visual.Props(0), 1);
    }
}

void TestVPiper::selectionMarksOfShownSelectedSites()
{
    ChemistryState state;
    ZPiper piper;
    AddSite(piper, QStringLiteral("W1"), 0, 0);
    AddSite(piper, QStringLiteral("W2"), 10, 0);
    AddSite(piper, QStringLiteral("S3"), 20, 0);
    TestVisual visual(&piper);
    visual.Refresh(false);
    QCOMPARE(visual.Props(2), 0);
    piper.sites[QStringLiteral("W1")].selected = true;
    piper.sites[QStringLiteral("S3")].selected = true;
    // S3 stays selected but is hidden, so W1 is the only site left to mark.
    piper.sites[QStringLiteral("S3")].shown = false;
    visual.Refresh(false);
    QCOMPARE(visual.Props(2), 1);
}

QMX_TEST_MAIN(TestVPiper)
#include "tst_vpiper.moc"
