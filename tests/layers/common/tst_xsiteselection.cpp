// The selection over a generic id set, with a tiny stand-in kind of site:
// the selection limit and its warnings, which sites an area takes, the
// deselection of an area, the members of a legend group and the pick put
// back afterwards; the radius search's circle on the map.
#include "layers/common/xsiteselection.h"
#include "qmxtest.h"

#include "data/xutility.h"

#include <cmath>

namespace {

// The least a kind's record holds for the collection steps.
struct Site
{
    int SiteID = 0;
    bool IsSelected = false;
    bool IsShown = true;
    double MapX = 0;
    double MapY = 0;
    int group = 0;
};

// Answers the selection's questions from plain fields and records its requests, so a test can
// check the warnings and the order of the pick calls.
class Host : public XSiteSelectionHost
{
public:
    void WarnUser(const QString& text) override { warnings << text; }
    bool SetWaitCursor() override { return false; }
    void RestoreCursor(bool) override {}
    QString PickedFeatureId() const override { return picked; }
    void SetPickedFeatureId(const QString& id) override { picked = id; }
    // Leaves picked alone, so a changed picked value shows that SetPickedFeatureId was called as
    // well.
    void PickSite(const QString& id, int callerId) override
    {
        log << QStringLiteral("pick %1 %2").arg(id).arg(callerId);
    }
    void RemovePickHighlight() override { log << QStringLiteral("highlight off"); }
    int SelectionLimit() const override { return limit; }

    QStringList warnings;
    QStringList log;
    QString picked;
    int limit = 500;
};

// A collection of the stand-in kind.
struct Collection
{
    // Holds the list order. The map below sorts by text key ("12", "30", "4"), so an expected
    // order has to come from here.
    QStringList ids;
    QMap<QString, Site> sites;

    void Add(int id, double x, double y, bool selected, bool shown = true, int group = 0)
    {
        const QString key = QString::number(id);
        ids << key;
        sites.insert(key, Site{id, selected, shown, x, y, group});
    }
    // The set works on this collection's own records: flags changed through a selection are read
    // back from sites. The group test captures this, so the collection must outlive the set.
    std::unique_ptr<XSiteSet> Set()
    {
        return std::make_unique<XSiteMap<Site>>(ids, sites, [](const Site& site) { return site.SiteID; },
                                                [this](const QString& id, int code) {
                                                    // Presence is checked first because value() returns
                                                    // a default Site for an unknown id, and its group 0
                                                    // would match a code of 0.
                                                    return sites.contains(id) && sites.value(id).group == code;
                                                });
    }
    int Selected() const { return XSiteIdSet::SelectedCount(sites); }
};

// Serves both as the text builder handed to WithinLimit and as the source of the expected text in
// the data rows.
QString Warning(int total, int limit)
{
    return QStringLiteral("The number of selected sites (%1) may not exceed %2").arg(total).arg(limit);
}

} // namespace

class TestXSiteSelection : public QObject
{
    Q_OBJECT
private slots:
    void areaWithinTheLimit_data();
    void areaWithinTheLimit();
    void shownSitesAgainstTheLimit_data();
    void shownSitesAgainstTheLimit();
    void areaTakesShownUnselectedSitesOnly();
    void groupMembersInListOrder();
    void pickPutBack();
    void radiusCircle_data();
    void radiusCircle();
    void zoomBox_data();
    void zoomBox();
};

void TestXSiteSelection::areaWithinTheLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("selectedElsewhere");
    QTest::addColumn<int>("inside");
    QTest::addColumn<QString>("warning");

    // The limit itself is still allowed: 495 + 5 = 500 gives no warning, while 495 + 10 = 505 in
    // the next row does.
    QTest::newRow("reaches 500 exactly") << 500 << 495 << 5 << QString();
    QTest::newRow("would pass 500") << 500 << 495 << 10 << Warning(505, 500);
    QTest::newRow("one over") << 500 << 500 << 1 << Warning(501, 500);
    QTest::newRow("a kind's own limit") << 3 << 2 << 2 << Warning(4, 3);
    // Being at the limit already is no reason to warn when the area adds nothing: 500 + 0 = 500.
    QTest::newRow("nothing inside") << 500 << 500 << 0 << QString();
}

void TestXSiteSelection::areaWithinTheLimit()
{
    QFETCH(int, limit);
    QFETCH(int, selectedElsewhere);
    QFETCH(int, inside);
    QFETCH(QString, warning);

    Collection c;
    int id = 1;
    // These sites start at x = 1e6, far outside the 0 to 10 rectangle, so they count towards the
    // total but can't become candidates.
    for (int i = 0; i < selectedElsewhere; ++i)
        c.Add(id++, 1e6 + i, 1e6, true);
    // i % 10 keeps x between 0 and 9, so every one of these sites lies inside the rectangle
    // however many there are.
    for (int i = 0; i < inside; ++i)
        c.Add(id++, i % 10, 5, false);
    Host host;
    host.limit = limit;
    XSiteSelection selection(c.Set(), host);

    const QStringList candidates = selection.CandidatesIn(XSiteSelection::InRect(0, 10, 0, 10));
    QCOMPARE(candidates.size(), inside);
    // The total checked is what is selected now plus what the area would add, so this has to run
    // before MarkSelected changes the flags.
    const bool within = selection.WithinLimit(c.Selected() + candidates.size(), Warning);
    if (within)
        selection.MarkSelected(candidates);

    QCOMPARE(within, warning.isEmpty());
    QCOMPARE(host.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    // An area over the limit is refused as a whole: with 495 selected and 10 inside, the count
    // stays 495 rather than being filled up to 500.
    QCOMPARE(c.Selected(), within ? selectedElsewhere + inside : selectedElsewhere);
}

void TestXSiteSelection::shownSitesAgainstTheLimit_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<bool>("within");

    QTest::newRow("500 shown") << 500 << 0 << true;
    QTest::newRow("501 shown") << 501 << 0 << false;
    // Hidden sites are not selected by a select-all and do not count.
    QTest::newRow("500 shown, 20 hidden") << 500 << 20 << true;
}

void TestXSiteSelection::shownSitesAgainstTheLimit()
{
    QFETCH(int, shown);
    QFETCH(int, hidden);
    QFETCH(bool, within);

    Collection c;
    // The first sites are shown and the rest hidden; with 500 and 20, ids 501 to 520 are the
    // hidden ones.
    for (int i = 0; i < shown + hidden; ++i)
        c.Add(i + 1, i, i, false, i < shown);
    Host host;
    XSiteSelection selection(c.Set(), host);
    QCOMPARE(selection.ShownWithinLimit([](int count, int limit) {
        return QStringLiteral("Total number of displayed sites is %1 (at most %2)").arg(count).arg(limit);
    }),
             within);
    const QString warning = QStringLiteral("Total number of displayed sites is %1 (at most 500)").arg(shown);
    QCOMPARE(host.warnings, within ? QStringList() : QStringList{warning});
}

void TestXSiteSelection::areaTakesShownUnselectedSitesOnly()
{
    Collection c;
    c.Add(1, 0, 0, false);          // on the corner: inside
    c.Add(2, 10, 10, false);        // on the other corner: inside
    c.Add(3, 5, 5, true);           // already selected
    c.Add(4, 5, 5, false, false);   // hidden
    c.Add(5, 10.001, 5, false);     // just outside
    c.Add(6, 5, 5, true, false);    // selected but hidden
    Host host;
    XSiteSelection selection(c.Set(), host);

    // CandidatesIn just lists the ids and leaves the flags as they are. Sites 1 and 2 are
    // therefore still unselected when DeselectIn runs next, and it reports 3 alone.
    QCOMPARE(selection.CandidatesIn(XSiteSelection::InRect(0, 10, 0, 10)), (QStringList{"1", "2"}));
    // Deselecting takes the shown, selected sites inside; hidden ones keep
    // their flag.
    QCOMPARE(selection.DeselectIn(XSiteSelection::InRect(0, 10, 0, 10)), QStringList{"3"});
    QVERIFY(!c.sites.value("3").IsSelected);
    QVERIFY(c.sites.value("6").IsSelected);
}

void TestXSiteSelection::groupMembersInListOrder()
{
    Collection c;
    // Ids 30, 4, 12 are added in an order that is neither numeric nor alphabetical, so a sorted
    // result would fail the comparison below.
    c.Add(30, 0, 0, false, true, 7);
    c.Add(4, 0, 0, true, true, 7);
    c.Add(12, 0, 0, false, false, 7); // hidden members belong to the group too
    c.Add(5, 0, 0, false, true, 8);
    c.ids << QStringLiteral("99");    // an id without a record
    Host host;
    XSiteSelection selection(c.Set(), host);

    QCOMPARE(selection.GroupMembers(7), (QStringList{"30", "4", "12"}));
    // Sites 30 and 12 are counted and 4 is not, as it is already selected. The hidden 12 counts
    // here too.
    QCOMPARE(c.Set()->UnselectedInGroup(7), 2);
    QCOMPARE(selection.GroupMembers(9), QStringList());
}

void TestXSiteSelection::pickPutBack()
{
    Collection c;
    Host host;
    XSiteSelection selection(c.Set(), host);

    // Without an id to put back, the host gets neither a pick nor a highlight request, even with
    // the second argument true.
    selection.RestorePick(QString(), true);
    QVERIFY(host.log.isEmpty());
    selection.RestorePick(QStringLiteral("42"), false);
    QCOMPARE(host.picked, QStringLiteral("42"));
    QCOMPARE(host.log, QStringList{"pick 42 -1"});
    // The log still holds the first call. The highlight must be removed after the pick, so the
    // order of the last two entries matters.
    selection.RestorePick(QStringLiteral("43"), true);
    QCOMPARE(host.log, (QStringList{"pick 42 -1", "pick 43 -1", "highlight off"}));
}

void TestXSiteSelection::radiusCircle_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("metres");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("5 km in the Central Valley") << 38.5 << -121.5 << 5000.0 << true;
    QTest::newRow("100 km at the equator") << 0.0 << 10.0 << 100000.0 << true;
    // North of the map's last latitude the top of the circle has no place.
    QTest::newRow("100 km near the map's edge") << 89.0 << 0.0 << 100000.0 << false;
}

void TestXSiteSelection::radiusCircle()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, metres);
    QFETCH(bool, drawn);
    const QString datum = QStringLiteral("WGE");
    double x = 0, y = 0;
    QCOMPARE(XUtility::GeodeticToMap(latitude, longitude, datum, x, y, datum), quint32(XUtility::CoordinateOk));
    QList<QPointF> circle;
    QCOMPARE(XSiteSelection::RadiusCircle(x, y, metres, &circle), drawn);
    if (!drawn)
        return;
    // 61 points from the north round through the east, the last the first.
    QCOMPARE(circle.size(), 61);
    QCOMPARE(circle.first(), circle.last());
    for (int i = 0; i < circle.size(); ++i) {
        double lat = 0, lon = 0;
        // Each point is turned back into latitude and longitude and measured on the ground,
        // because map units stretch away from the equator. The tolerance is a millionth of the
        // radius: 5 mm for 5 km, 10 cm for 100 km.
        QVERIFY(XSiteSelection::MapToLatLon(circle[i].x(), circle[i].y(), &lat, &lon));
        const double d = XUtility::HaversineDistance(latitude, longitude, lat, lon);
        QVERIFY2(std::fabs(d - metres) < metres * 1e-6, qPrintable(QStringLiteral("%1: %2 m").arg(i).arg(d)));
    }
    // The floor of 1.0 keeps the tolerance from shrinking to nothing when x is close to 0.
    QVERIFY(std::fabs(circle[0].x() - x) < 1e-6 * std::max(1.0, std::fabs(x)) && circle[0].y() > y);
    // Sixty steps of 6 degrees make the round, so indexes 15, 30 and 45 are due east, south and
    // west of the centre.
    QVERIFY(circle[15].x() > x);
    QVERIFY(circle[30].y() < y);
    QVERIFY(circle[45].x() < x);
}

void TestXSiteSelection::zoomBox_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("factorX");
    QTest::addColumn<double>("factorY");
    QTest::addColumn<double>("scale");
    const QList<QPointF> wide{{0, 0}, {5000, 2000}};
    // The expected scale is 1.1 times the larger of width / factorX and height / factorY: here
    // 5000 / 2 = 2500 against 2000 / 4 = 500.
    QTest::newRow("wider than 1000") << wide << 2.0 << 4.0 << 1.1 * 2500;
    QTest::newRow("a factor of 0 counts as 1") << wide << 0.0 << 4.0 << 1.1 * 5000;
    // A single point has no width, so 1000 stands in for it: 1000 / 2 = 500.
    QTest::newRow("one point: 1000 units") << QList<QPointF>{{7, 9}} << 2.0 << 4.0 << 1.1 * 500;
    // Taller than 1000 only: the box is taken as it is.
    QTest::newRow("tall and narrow") << QList<QPointF>{{0, 0}, {10, 3000}} << 1.0 << 2.0 << 1.1 * 1500;
}

void TestXSiteSelection::zoomBox()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(double, factorX);
    QFETCH(double, factorY);
    QFETCH(double, scale);
    XSiteSelection::ZoomExtent extent;
    double x = 0, y = 0, parallel = 0;
    // An extent without points has nothing to zoom to, and Zoom reports that by returning false.
    QVERIFY(!extent.Zoom(factorX, factorY, &x, &y, &parallel));
    for (const QPointF& p : points)
        extent.Add(p.x(), p.y());
    QVERIFY(extent.Zoom(factorX, factorY, &x, &y, &parallel));
    // The first and last points are opposite corners in every row, so their midpoint is the box's
    // centre: (2500, 1000) for the wide box, and the point itself when there is just one.
    QCOMPARE(x, (points.first().x() + points.last().x()) / 2);
    QCOMPARE(y, (points.first().y() + points.last().y()) / 2);
    QCOMPARE(parallel, scale);
}

QMX_TEST_MAIN_CORE(TestXSiteSelection)
#include "tst_xsiteselection.moc"
