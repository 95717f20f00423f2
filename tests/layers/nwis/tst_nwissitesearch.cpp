// The NWIS site search strip by strip and its dialog: the strips and the
// request of each, the reading of a site list (letter case, sites without a
// number or position, a list that breaks off, a page that is none), the
// merge (a site of two strips once, a saved view's outline, the cap), and
// against the NWIS stand-in: Stop then Apply, a new search while the old
// one's replies are out, failing strips counted; the dialog's filters,
// moves, colours and geometry.

#include "nwisfixture.h"
#include "nwisstandin.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"

#include "data/xsettings.h"
#include "layers/nwis/nwisdialog.h"
#include "layers/nwis/nwissitesearch.h"
#include "layers/nwis/znwisstationdata.h"
#include "layers/nwis/znwiswelldata.h"
#include "map/ensurewidgetonscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
// Cuts a request's bBox value into its edges as text, in the order west, south, east, north:
// "...&bBox=-118.5,34,-118,36" gives "-118.5", "34", "-118", "36". The 5 is the length of "bBox=";
// the value runs to the next '&' or to the end of the text. The request must hold a bBox, since a
// failed search for it is not told apart here.
QStringList Box(const QString& request)
{
    const int at = request.indexOf(QLatin1String("bBox="));
    return request.mid(at + 5).section(QLatin1Char('&'), 0, 0).split(QLatin1Char(','));
}

// Each inner list has to hold four texts in the order number, name, latitude, longitude; they are
// indexed without a check. The texts go into the attributes unescaped, so a name with a quote or
// an ampersand would make the list malformed for a reason the test did not intend.
QByteArray SiteXml(const QList<QStringList>& sites)
{
    QByteArray out = "<?xml version=\"1.0\"?>\n<mapper>\n<sites>\n";
    for (const QStringList& s : sites)
        out += "<site sno=\"" + s[0].toUtf8() + "\" sna=\"" + s[1].toUtf8() + "\" lat=\"" + s[2].toUtf8()
               + "\" lng=\"" + s[3].toUtf8() + "\"/>\n";
    return out + "</sites>\n</mapper>\n";
}

// Reads the rows in their present order, so the result also shows how the table is sorted. A
// missing cell gives an empty string, which keeps the index in the result equal to the row.
QStringList Column(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}
} // namespace

class TestNWISSiteSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<qmxtest::WebFixture> m_web;
    // Built on m_web's server, so it must be made after m_web and released before it.
    std::unique_ptr<NWISStandIn> m_nwis;
    std::unique_ptr<nwistest::State> m_state;

    // A server of the test's own replies for the site list, in place of the
    // stand-in's.
    std::unique_ptr<qmxtest::WebFixture> OwnSiteList(std::function<WebStandInServer::Reply()> reply)
    {
        // Wraps the reply maker in one that ignores the west edge, so each strip of a search gets
        // the same answer.
        return OwnStripLists([reply](double) { return reply(); });
    }
    // The same, the reply chosen by the strip's west edge.
    std::unique_ptr<qmxtest::WebFixture> OwnStripLists(std::function<WebStandInServer::Reply(double west)> reply)
    {
        // The caller has to keep the returned fixture for as long as the search runs, as the
        // address setting now names its server. m_web stays up but sees none of these requests, so
        // m_web->Requests() says nothing in tests that use this.
        auto web = std::make_unique<qmxtest::WebFixture>();
        // Box() looks for "bBox=" in one text, so path and query are joined again first. A request
        // without a readable west edge counts as west 0.
        web->Server().On(QStringLiteral("/nwis/site/"), [reply](const WebStandInServer::Request& request) {
            return reply(Box(request.path + QLatin1Char('?') + request.query).value(0).toDouble());
        });
        XSettings::SetValue(QStringLiteral("NWIS/WaterServicesAddress"), web->Address());
        return web;
    }
    // Sites numbered from first on, all at one place.
    static QByteArray NumberedSites(int first, int count)
    {
        // The number is the only thing that sets these sites apart, as name and position are the
        // same for all. NumberedSites(100000, 3) gives 100000, 100001 and 100002; callers choose
        // ranges that do not overlap when sites must count as different.
        QList<QStringList> sites;
        for (int i = 0; i < count; ++i)
            sites << QStringList({QString::number(first + i), QStringLiteral("S"), QStringLiteral("38.7"),
                                  QStringLiteral("-121.7")});
        return SiteXml(sites);
    }

    // Sets the view's box in degrees. It only changes the state: a search already made on that
    // state takes up the new box at its next applyFilters(), which several tests use to run two
    // areas through one search.
    void SetBox(double west, double south, double east, double north)
    {
        m_state->west = west;
        m_state->south = south;
        m_state->east = east;
        m_state->north = north;
    }

private slots:
    void init()
    {
        // The three settings are written for each test because some tests change them: a shorter
        // time-out, more or fewer requests in flight, another server's address. Without this a
        // later test would run with what the previous one left.
        m_state = std::make_unique<nwistest::State>();
        m_web = std::make_unique<qmxtest::WebFixture>();
        QVERIFY(m_web->Listening());
        m_nwis = std::make_unique<NWISStandIn>(m_web->Server());
        XSettings::SetValue(QStringLiteral("NWIS/WaterServicesAddress"), m_web->Address());
        XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), 20000);
        XSettings::SetValue(QStringLiteral("NWIS/RequestsInFlight"), 6);
    }
    void cleanup()
    {
        m_nwis.reset();
        m_web.reset();
        m_state.reset();
    }

    // The expected strip counts are the box's area in square degrees, rounded up: 1.5 x 2 = 3
    // gives 3 strips, 2.3 x 1.1 = 2.53 gives 3, and 0.5 x 0.5 = 0.25 gives 1. The "first" column
    // is the complete request of the westernmost strip.
    void stripsAndRequests_data()
    {
        QTest::addColumn<double>("west");
        QTest::addColumn<double>("south");
        QTest::addColumn<double>("east");
        QTest::addColumn<double>("north");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("availability");
        QTest::addColumn<int>("strips");
        QTest::addColumn<QString>("first");
        QTest::newRow("34-36 x -118.5..-117") << -118.5 << 34.0 << -117.0 << 36.0 << 0 << 2 << 3
                                              << "/nwis/site/?format=mapper&siteType=GW&hasDataTypeCd=dv,gw&"
                                                 "bBox=-118.5,34,-118,36";
        // A width that does not divide evenly: 2.3 / 3 = 0.7667, so the first strip ends at
        // -121.2333, which the request writes with six significant digits as -121.233.
        QTest::newRow("2.3 x 1.1, automated") << -122.0 << 38.0 << -119.7 << 39.1 << 0 << 0 << 3
                                              << "/nwis/site/?format=mapper&siteType=GW&hasDataTypeCd=dv&"
                                                 "bBox=-122,38,-121.233,39.1";
        QTest::newRow("manual levels") << -122.0 << 38.0 << -121.5 << 38.5 << 0 << 1 << 1
                                       << "/nwis/site/?format=mapper&siteType=GW&hasDataTypeCd=gw&"
                                          "bBox=-122,38,-121.5,38.5";
        // Stations ask for daily values whatever the buttons say.
        QTest::newRow("stations") << -122.0 << 38.0 << -121.5 << 38.5 << 1 << 1 << 1
                                  << "/nwis/site/?format=mapper&siteType=LK,ST,SP&hasDataTypeCd=dv&"
                                     "bBox=-122,38,-121.5,38.5";
        // West equals east, so there is no area to cut into strips. No request is expected, and
        // the empty text is not compared.
        QTest::newRow("zero size") << -122.0 << 38.0 << -122.0 << 38.5 << 0 << 2 << 0 << "";
    }
    void stripsAndRequests()
    {
        QFETCH(double, west);
        QFETCH(double, south);
        QFETCH(double, east);
        QFETCH(double, north);
        QFETCH(int, kind);
        QFETCH(int, availability);
        QFETCH(int, strips);
        QFETCH(QString, first);
        SetBox(west, south, east, north);
        NWISSiteSearch search(*m_state);
        search.siteKind = kind;
        search.dataAvailability = availability;
        // The capture and the spy are in place before the search starts, so neither a message nor
        // the end of the search can be missed.
        qmxtest::MessageCapture messages;
        QSignalSpy ended(&search, &XSiteStripSearch::searchEnded);
        // The second argument picks an entry of the key list, counted from 0; here it is the
        // current view, whose box SetBox() has set.
        search.applyFilters(true, 0, {QStringLiteral("Current View"), QStringLiteral("Project Area")});
        QCOMPARE(search.StripCount(), strips);
        QVERIFY(messages.Messages().isEmpty());
        if (strips == 0) {
            // A box without area is passed over quietly: no message, no running search. The short
            // wait lets the event loop run, so a request sent by mistake would reach the server
            // before the list is checked.
            QVERIFY(!search.Running());
            QTest::qWait(50);
            QVERIFY(m_web->Requests().isEmpty());
            return;
        }
        QVERIFY(ended.wait(20000));
        QCOMPARE(m_web->Requests().size(), strips);
        // Several requests are out at once, so they may arrive in any order. The test therefore
        // asks whether the first strip's request is among them, not whether it is at the front;
        // sorting makes the printed list readable on a failure.
        QStringList requests = m_web->Requests();
        requests.sort();
        QVERIFY2(requests.contains(first), qPrintable(requests.join(QLatin1Char('\n'))));
        for (const QString& request : qAsConst(requests)) {
            const QStringList box = Box(request);
            // The strips divide the box by longitude only, so each request must carry the full
            // south and north edges, written with six significant digits.
            QCOMPARE(box[1], QString::number(south, 'g', 6));
            QCOMPARE(box[3], QString::number(north, 'g', 6));
            // All strips have the same width. The tolerance covers the rounding of the edges: with
            // three digits before the point an edge is rounded to 0.001, so a width can be off by
            // up to 0.001. For example -122 to -121.233 reads as 0.767 where 2.3 / 3 is 0.76667.
            QVERIFY(qAbs(box[2].toDouble() - box[0].toDouble() - (east - west) / strips) < 2e-3);
        }
    }

    void tooManyStripsRefused()
    {
        SetBox(-180, -85, 180, 85); // the world: some 61,200 strips
        NWISSiteSearch search(*m_state);
        qmxtest::MessageCapture messages;
        search.applyFilters(true, 0, {QStringLiteral("Current View"), QStringLiteral("Project Area")});
        // The refusal is one message and nothing else: the search must not be running afterwards,
        // and the wait below shows that no strip was requested before the count was judged.
        QCOMPARE(messages.Messages().size(), 1);
        QVERIFY(messages.Texts().first().contains(QLatin1String("smaller area")));
        QVERIFY(!search.Running());
        QTest::qWait(50);
        QVERIFY(m_web->Requests().isEmpty());
    }

    void readSites_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("numbers");
        // Kept in a variable because the "cut off" row below uses the front part of the same list.
        const QByteArray two = SiteXml({{"1", "One", "38.5", "-121.5"}, {"2", "Two", "38.6", "-121.6"}});
        QTest::newRow("two sites") << two << true << QStringList({"1", "2"});
        QTest::newRow("any letter case")
            << QByteArray("<MAPPER><Sites><SITE sno=\"7\" sna=\"A\" lat=\"1\" lng=\"2\"/></Sites></MAPPER>") << true
            << QStringList({"7"});
        // A site without a number or a readable position is not listed.
        QTest::newRow("no number, no position")
            << SiteXml({{"", "None", "38", "-121"}, {"3", "Bad", "x", "-121"}, {"4", "Good", "38", "-121"}}) << true
            << QStringList({"4"});
        // The tag up to the number 2 is 13 characters long, so 20 ends the text inside the second
        // site's name, after sna="T. The first site is complete by then and is kept, while the
        // result still reports that the list was not read to its end.
        QTest::newRow("cut off") << two.left(two.indexOf("<site sno=\"2\"") + 20) << false << QStringList({"1"});
        // The page holds a well-formed site element with number and position, so only the elements
        // around it tell that it is no site list. None of its sites may be taken.
        QTest::newRow("HTML with status 200")
            << QByteArray("<html><body><site sno=\"1\" lat=\"1\" lng=\"1\"/></body></html>") << false << QStringList();
        QTest::newRow("not XML") << QByteArray("Service unavailable") << false << QStringList();
        // An area without sites is a valid answer: read without error, with nothing in the list.
        // This is what keeps an empty strip from being counted as a failed one.
        QTest::newRow("empty list") << QByteArray("<mapper><sites/></mapper>") << true << QStringList();
    }
    void readSites()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        QFETCH(QStringList, numbers);
        QList<NWISSite> sites;
        // The second argument is the most sites to take; 50,000 is far above what these rows hold,
        // so the cap plays no part here.
        QCOMPARE(NWISSiteSearch::ReadSites(body, 50000, &sites), read);
        QStringList got;
        for (const NWISSite& s : qAsConst(sites))
            got << s.SiteID;
        QCOMPARE(got, numbers);
        // The comparison above has ended the test if the lists differ, so numbers is not empty
        // when sites is not, and first() is valid. The values are checked for the rows whose first
        // site is "1", which come from the same two-site list.
        if (!sites.isEmpty() && numbers.first() == QLatin1String("1")) {
            QCOMPARE(sites.first().SiteName, QStringLiteral("One"));
            QCOMPARE(sites.first().Latitude, 38.5);
            QCOMPARE(sites.first().Longitude, -121.5);
        }
    }

    // The demo's wells of a box, each listed once though strips share edges.
    void demoSitesListedOnce()
    {
        SetBox(-122.25, 38.45, -121.55, 39.55); // 0.77 square degrees: 1 strip
        NWISSiteSearch search(*m_state);
        QTableWidget table(0, 2);
        // The search fills this table itself; the test only reads it afterwards.
        search.table = &table;
        QSignalSpy ended(&search, &XSiteStripSearch::searchEnded);
        search.applyFilters(true, 0, {QStringLiteral("Current View"), QStringLiteral("Project Area")});
        QVERIFY(ended.wait(20000));
        // A copy, since the next search on the same object replaces listedIds.
        const QStringList one = search.listedIds;
        QCOMPARE(one.size(), 16);
        // A wider box of 4 strips over the same valley: the same sites, each once.
        SetBox(-123.5, 38.45, -120.5, 39.55);
        // The second search starts on an object that still holds the first one's 16 sites. They
        // have to be replaced and not added to, or else treated as new: the wider box gives 3 x
        // 1.1 = 3.3 square degrees, so 4 strips.
        search.applyFilters(true, 0, {QStringLiteral("Current View"), QStringLiteral("Project Area")});
        QVERIFY(ended.wait(20000));
        QCOMPARE(search.StripCount(), 4);
        // Equal sizes of set and list prove that no number is listed twice; the comparison of the
        // sets proves that cutting the area differently neither lost nor added a site.
        QSet<QString> unique(search.listedIds.cbegin(), search.listedIds.cend());
        QCOMPARE(unique.size(), search.listedIds.size());
        QCOMPARE(unique, QSet<QString>(one.cbegin(), one.cend()));
        QCOMPARE(table.rowCount(), search.listedIds.size());
        QCOMPARE(search.CountText(), QStringLiteral("Number of sites in this list: %1").arg(table.rowCount()));
    }

    void mergeRules()
    {
        // Two strips answer the same site; a saved view's outline is the box's western half.
        SetBox(-121.5, 38.5, -119.5, 39.5); // 2 strips
        nwistest::State::SavedView view;
        view.name = QStringLiteral("West half");
        view.guid = QStringLiteral("{view}");
        // The view is stored in map coordinates while the search box is in degrees, so the corners
        // and the middle meridian (-120.5) are converted first.
        double x0, y0, x1, y1, xm, ym;
        nwistest::State::ToMap(-121.5, 38.5, &x0, &y0);
        nwistest::State::ToMap(-119.5, 39.5, &x1, &y1);
        nwistest::State::ToMap(-120.5, 39.5, &xm, &ym);
        view.left = x0;
        // Top is the northern edge, the larger y, and the height is counted down from it, hence y1
        // - y0.
        view.top = y1;
        view.width = x1 - x0;
        view.height = y1 - y0;
        view.outline.partStarts << 0;
        // One part, starting at vertex 0, from the box's west edge to the middle: site 1 at
        // longitude -121 lies inside, site 2 at -120 lies outside although it is within the view's
        // rectangle.
        view.outline.vertices << ZPoint2D(x0, y0) << ZPoint2D(xm, y0) << ZPoint2D(xm, y1) << ZPoint2D(x0, y1);
        m_state->views = {view};
        // Both strips get the same two sites, whatever their own edges are. A plain joining of the
        // replies would list four.
        const auto web = OwnSiteList([] {
            WebStandInServer::Reply reply;
            reply.body = SiteXml({{"1", "West", "39", "-121"}, {"2", "East", "39", "-120"}});
            return reply;
        });
        NWISSiteSearch search(*m_state);
        QSignalSpy ended(&search, &XSiteStripSearch::searchEnded);
        const QStringList keys = {QStringLiteral("Current View"), QStringLiteral("Project Area"), view.guid};
        // Index 0 is the current view, which has no outline, so both sites stay. This run is the
        // comparison for the saved view below, whose strips are answered in the same way.
        search.applyFilters(true, 0, keys);
        QVERIFY(ended.wait(20000));
        QCOMPARE(search.StripCount(), 2);
        QCOMPARE(search.listedIds, QStringList({"1", "2"}));
        // The saved view: its rectangle is the box, its outline the western half.
        search.applyFilters(true, 2, keys);
        QVERIFY(ended.wait(20000));
        QCOMPARE(search.listedIds, QStringList({"1"}));
    }

    // The found sites end sorted as the table's own cells sort (locale-aware
    // text), by the header's column and order, and sort again after a cell
    // is edited.
    void foundSitesSortedAsTheTable_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::newRow("number, ascending") << 0 << int(Qt::AscendingOrder);
        QTest::newRow("number, descending") << 0 << int(Qt::DescendingOrder);
        QTest::newRow("name, ascending") << 1 << int(Qt::AscendingOrder);
        QTest::newRow("name, descending") << 1 << int(Qt::DescendingOrder);
    }
    void foundSitesSortedAsTheTable()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        // The numbers are chosen so that text order differs from numeric order: as text 013 comes
        // before 12, 120, 1200, 30 and 4. The names mix upper and lower case and hold a letter
        // outside ASCII, so a plain comparison of character codes would order them differently
        // from a locale-aware one.
        const QList<QStringList> sites = {{"30", "beta well", "38.7", "-121.7"}, {"4", "Alpha", "38.7", "-121.7"},
                                          {"12", "Gamma", "38.7", "-121.7"},     {"120", "alpha 2", "38.7", "-121.7"},
                                          {"1200", "Ötzi", "38.7", "-121.7"},    {"013", "delta", "38.7", "-121.7"}};
        const auto web = OwnSiteList([sites] {
            WebStandInServer::Reply reply;
            reply.body = SiteXml(sites);
            return reply;
        });
        SetBox(-122, 38.5, -121.5, 39.0);
        NWISSiteSearch search(*m_state);
        QTableWidget table(0, 2);
        // The indicator is set before sorting is switched on, because QTableWidget sorts by the
        // header's current column and order from then on.
        table.horizontalHeader()->setSortIndicator(column, Qt::SortOrder(order));
        table.setSortingEnabled(true);
        search.table = &table;
        QSignalSpy ended(&search, &XSiteStripSearch::searchEnded);
        search.applyFilters(true, 0, {QStringLiteral("Current View"), QStringLiteral("Project Area")});
        QVERIFY(ended.wait(20000));
        // Sorting must be on again, or still on, when the search has ended; otherwise the user's
        // later edits and header clicks would not sort.
        QVERIFY(table.isSortingEnabled());
        QCOMPARE(table.rowCount(), sites.size());

        // Builds the expected order independently of the table. Descending uses c > 0 and not the
        // negation of c < 0, as std::stable_sort needs a comparison that is false for equal texts.
        const auto sorted = [order](QStringList texts) {
            std::stable_sort(texts.begin(), texts.end(), [order](const QString& a, const QString& b) {
                const int c = QString::localeAwareCompare(a, b);
                return order == Qt::AscendingOrder ? c < 0 : c > 0;
            });
            return texts;
        };
        QStringList texts;
        for (const QStringList& site : sites)
            texts << site[column];
        QCOMPARE(Column(&table, column), sorted(texts));
        // Each row keeps its number and name together.
        for (int row = 0; row < table.rowCount(); ++row)
            QCOMPARE(table.item(row, 1)->text(), search.foundSites.value(table.item(row, 0)->text()).SiteName);

        // An edited cell sorts by its new text: the one at the far end
        // becomes the least text, and moves to the near end.
        const bool ascending = order == Qt::AscendingOrder;
        // The cell to edit is the one farthest from where "0000" belongs: the last row when
        // ascending, row 0 when descending. The row therefore has to cross the whole table.
        const int last = table.rowCount() - 1;
        table.item(ascending ? last : 0, column)->setText(QStringLiteral("0000"));
        // Read after the edit, so the expected texts include "0000". Their order at this moment
        // does not matter, as sorted() arranges them again; the check holds whether or not the
        // edit has already moved the row.
        texts = Column(&table, column);
        table.sortItems(column, Qt::SortOrder(order));
        QCOMPARE(Column(&table, column), sorted(texts));
        QCOMPARE(table.item(ascending ? 0 : last, column)->text(), QStringLiteral("0000"));
    }

    // The cap holds whether one reply lists more sites than it or two
    // replies do together: the first 50,000 in the order they came.
    void capOfFiftyThousand_data()
    {
        QTest::addColumn<int>("perStrip");
        QTest::addColumn<bool>("sameSites");
        // In the first row a single reply exceeds the cap by one, and the second reply repeats the
        // same numbers. In the second row neither reply exceeds it, but 30,000 + 30,000 = 60,000
        // do together.
        QTest::newRow("one reply over the cap, twice") << 50001 << true;
        QTest::newRow("two replies over the cap together") << 30000 << false;
    }
    void capOfFiftyThousand()
    {
        QFETCH(int, perStrip);
        QFETCH(bool, sameSites);
        const QByteArray west = NumberedSites(100000, perStrip);
        const QByteArray east = sameSites ? west : NumberedSites(200000, perStrip);
        // The box below is 1.5 degrees wide and gives two strips of 0.75, with west edges -122 and
        // -121.25. The limit of -121.5 lies between them and so tells the strips apart.
        const auto web = OwnStripLists([west, east](double stripWest) {
            WebStandInServer::Reply reply;
            reply.body = stripWest < -121.5 ? west : east;
            return reply;
        });
        SetBox(-122, 38.5, -120.5, 39.5); // 2 strips
        NWISSiteSearch search(*m_state);
        QTableWidget table(0, 2);
        search.table = &table;
        qmxtest::MessageCapture messages;
        QSignalSpy ended(&search, &XSiteStripSearch::searchEnded);
        search.applyFilters(true, 0, {QStringLiteral("Current View"), QStringLiteral("Project Area")});
        // A longer limit than elsewhere, since the replies hold tens of thousands of sites.
        QVERIFY(ended.wait(60000));
        // Gives a second message or a late addition to the list time to appear before the counts
        // are checked.
        QTest::qWait(100);
        QCOMPARE(search.listedIds.size(), 50000);
        QCOMPARE(table.rowCount(), 50000);
        QCOMPARE(QSet<QString>(search.listedIds.cbegin(), search.listedIds.cend()).size(), 50000);
        QCOMPARE(search.foundSites.size(), 50000);
        // One message in all, although in the first row both replies are larger than the cap.
        QCOMPARE(messages.Texts(),
                 QStringList{"The query resulted in more than 50000 sites. Only the first 50000 sites have been "
                             "retrieved."});
        if (!sameSites) {
            // Whichever strip came first is whole; the other fills the rest.
            const bool westFirst = search.listedIds.first().startsWith(QLatin1Char('1'));
            const int firstOfWest = westFirst ? 0 : 20000;
            QCOMPARE(search.listedIds.at(firstOfWest), QStringLiteral("100000"));
            QCOMPARE(search.listedIds.at(westFirst ? 30000 : 0), QStringLiteral("200000"));
            // The first reply takes 30,000 places and leaves 20,000 for the other. If the west
            // strip came first, its last number 129999 is in and the east strip stops at 219999,
            // so 220000 is out; the other way round the west strip stops at 119999.
            QVERIFY(search.foundSites.contains(westFirst ? QStringLiteral("129999") : QStringLiteral("119999")));
            QVERIFY(!search.foundSites.contains(westFirst ? QStringLiteral("220000") : QStringLiteral("120000")));
        }
    }

    // Replies still being read when the search is stopped or destroyed:
    // nothing more joins the list, the search ends once, and nothing calls
    // into a search that is gone.
    void repliesBeingReadDropped_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("stopped") << false;
        QTest::newRow("destroyed") << true;
    }
    void repliesBeingReadDropped()
    {
        QFETCH(bool, destroy);
        const auto web = OwnStripLists([](double stripWest) {
            WebStandInServer::Reply reply;
            // Gives each strip its own block of 10,000 numbers. The strips are half a degree wide,
            // so west -124 starts at 100000, -123.5 at 110000 and -120.5 at 170000. No number
            // occurs in two blocks, so a full search would list 80,000 sites. The rounding takes
            // up small errors in the parsed edge.
            reply.body = NumberedSites(100000 + int(std::lround((stripWest + 124) * 2)) * 10000, 10000);
            return reply;
        });
        // As many requests as strips, so all eight replies can be on their way when the first one
        // joins the list.
        XSettings::SetValue(QStringLiteral("NWIS/RequestsInFlight"), 8);
        SetBox(-124, 38, -120, 40); // 8 strips
        const QStringList keys = {QStringLiteral("Current View"), QStringLiteral("Project Area")};
        // Held by a pointer so that the test can destroy the search in the middle of its work.
        auto search = std::make_unique<NWISSiteSearch>(*m_state);
        QTableWidget table(0, 2);
        search->table = &table;
        QSignalSpy ended(search.get(), &XSiteStripSearch::searchEnded);
        QSignalSpy changed(search.get(), &NWISSiteSearch::listChanged);
        search->applyFilters(true, 0, keys);
        // The first change of the list is the moment wanted: something has been merged and the
        // search still runs, so other replies are yet to come or being read.
        QVERIFY(changed.wait(20000));
        QVERIFY(search->Running());
        if (destroy) {
            // From here on, a reply still being read has no search to go to. A call into the old
            // object would happen during the event loop of the second search below.
            search.reset();
            // Another search runs to its end: the event loop runs meanwhile.
            NWISSiteSearch other(*m_state);
            QSignalSpy otherEnded(&other, &XSiteStripSearch::searchEnded);
            // 0.5 x 2 = 1 square degree, one strip with west edge -124, which is answered with the
            // block starting at 100000. Exactly 10,000 sites show that nothing of the destroyed
            // search was mixed in.
            SetBox(-124, 38, -123.5, 40); // 1 strip
            other.applyFilters(true, 0, keys);
            QVERIFY(otherEnded.wait(20000));
            QCOMPARE(other.listedIds.size(), 10000);
            QCOMPARE(other.listedIds.first(), QStringLiteral("100000"));
            return;
        }
        search->Stop();
        // Checked without running the event loop: Stop() itself sends searchEnded before it
        // returns.
        QCOMPARE(ended.count(), 1);
        const QStringList listed = search->listedIds;
        const int rows = table.rowCount();
        // Fewer rows than the full 80,000 mean that there were still sites to be dropped, without
        // which the checks below would prove nothing.
        QVERIFY(rows < 80000);
        changed.clear();
        // Here the wait must time out: for a second and a half no listChanged may come. The spy
        // was cleared just before, so that only changes after Stop() count.
        QVERIFY(!changed.wait(1500));
        QCOMPARE(search->listedIds, listed);
        QCOMPARE(table.rowCount(), rows);
        // The count is still one, so the dropped replies did not end the search a second time.
        QCOMPARE(ended.count(), 1);
        QVERIFY(search->Answered() < search->StripCount());
    }

    void failingStripsCounted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hang");
        QTest::addColumn<int>("cutAfter");
        QTest::addColumn<int>("kept");
        // The complete list is shared by two rows that spoil it in different ways: one breaks off
        // its sending, the other never finishes it.
        const QByteArray list = SiteXml({{"1", "One", "38.7", "-121.7"}, {"2", "Two", "38.8", "-121.8"}});
        QTest::newRow("500") << 500 << QByteArray("oops") << false << -1 << 0;
        QTest::newRow("HTML with status 200") << 200 << QByteArray("<html><body>Down</body></html>") << false << -1
                                              << 0;
        // Broken within the very first site tag, so there is no complete site to keep.
        QTest::newRow("malformed") << 200 << QByteArray("<mapper><sites><site sno=\"1\" lat=") << false << -1 << 0;
        // A reply that breaks off keeps the sites read before the break, and
        // counts as a strip that could not be read.
        QTest::newRow("cut off") << 200 << list << false << int(list.indexOf("<site sno=\"2\"") + 10) << 1;
        QTest::newRow("hang, ended by the time-out") << 200 << list << true << -1 << 0;
    }
    void failingStripsCounted()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, hang);
        QFETCH(int, cutAfter);
        QFETCH(int, kept);
        // Short enough for the hanging reply to be given up long before the 20 seconds the test
        // waits for the end of the search.
        XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), 800);
        const auto web = OwnSiteList([=] {
            WebStandInServer::Reply reply;
            reply.status = status;
            reply.body = body;
            reply.hang = hang;
            reply.cutAfter = cutAfter;
            return reply;
        });
        // A quarter of a square degree, so a single strip; the failure text then counts 1 of 1.
        SetBox(-122, 38.5, -121.5, 39.0);
        NWISSiteSearch search(*m_state);
        qmxtest::MessageCapture messages;
        QSignalSpy ended(&search, &XSiteStripSearch::searchEnded);
        search.applyFilters(true, 0, {QStringLiteral("Current View"), QStringLiteral("Project Area")});
        QVERIFY(ended.wait(20000));
        QCOMPARE(search.FailedStrips(), 1);
        QCOMPARE(search.FailureText(), QStringLiteral("1 of 1 requests could not be read."));
        QCOMPARE(search.listedIds.size(), kept);
        // Strips that fail are reported through FailedStrips() and FailureText() only. A message
        // box for them would stop the user during a search that can still list the other strips.
        QVERIFY(messages.Messages().isEmpty());
    }

    // Stop, then Apply: none of the stopped search's replies joins the list.
    void stopThenApply()
    {
        // The replies are held back for 300 ms, so at the Stop() 30 ms later all of them are still
        // out.
        m_nwis->SetDelay(300);
        XSettings::SetValue(QStringLiteral("NWIS/RequestsInFlight"), 8);
        SetBox(-124, 38, -120, 40); // 8 strips over the first valley
        NWISSiteSearch search(*m_state);
        QSignalSpy ended(&search, &XSiteStripSearch::searchEnded);
        const QStringList keys = {QStringLiteral("Current View"), QStringLiteral("Project Area")};
        search.applyFilters(true, 0, keys);
        QTest::qWait(30);
        search.Stop();
        QVERIFY(!search.Running());
        // A smaller box with one strip, only the second valley's wells.
        m_nwis->SetDelay(0);
        // South of the first box, which began at latitude 38, so the two searches have no site in
        // common and a stray one can be recognised by its latitude.
        SetBox(-121.75, 36.35, -121.30, 36.75);
        search.applyFilters(true, 0, keys);
        // Stop() has already sent one searchEnded; wait() returns on a new one, which is that of
        // the second search.
        QVERIFY(ended.wait(20000));
        QTest::qWait(500); // the stopped search's replies would have come by now
        QCOMPARE(search.listedIds.size(), 8);
        // Eight sites alone could be a coincidence. The latitude shows that each of them belongs
        // to the second valley and none to the stopped search.
        for (const NWISSite& site : qAsConst(search.foundSites))
            QVERIFY(site.Latitude < 37);
    }

    // A new search while the previous one's replies are out: none merged.
    void newSearchOutdatesTheOld()
    {
        XSettings::SetValue(QStringLiteral("NWIS/RequestsInFlight"), 8);
        // With this delay the second applyFilters(), 20 ms after the first, finds the old requests
        // unanswered. Unlike stopThenApply there is no Stop() in between, so applyFilters() itself
        // has to outdate them.
        m_nwis->SetDelay(250);
        SetBox(-124, 36, -120, 40); // 16 strips over both valleys
        NWISSiteSearch search(*m_state);
        QSignalSpy ended(&search, &XSiteStripSearch::searchEnded);
        const QStringList keys = {QStringLiteral("Current View"), QStringLiteral("Project Area")};
        search.applyFilters(true, 0, keys);
        QTest::qWait(20);
        SetBox(-121.75, 36.35, -121.30, 36.75);
        search.applyFilters(true, 0, keys);
        QVERIFY(ended.wait(20000));
        // Longer than twice the delay, so replies of the old search that were still sent would
        // have come in before the check.
        QTest::qWait(600);
        QCOMPARE(search.listedIds.size(), 8);
        for (const NWISSite& site : qAsConst(search.foundSites))
            QVERIFY(site.Latitude < 37);
        // Both counts belong to the new search alone: a late reply of the old one that was counted
        // would raise the answered number above the strips.
        QCOMPARE(search.Answered(), search.StripCount());
    }

    void dialogForm()
    {
        ZNWISWellData wells;
        NWISDialog dialog(&wells, nullptr);
        QCOMPARE(dialog.size(), QSize(1058, 695));
        QCOMPARE(dialog.objectName(), QStringLiteral("NWISDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Wells"));
        QCOMPARE(dialog.filterToolbox->count(), 2);
        QCOMPARE(dialog.filterToolbox->itemText(0), QStringLiteral("Area"));
        QCOMPARE(dialog.filterToolbox->itemText(1), QStringLiteral("Data Availability"));
        QCOMPARE(dialog.comboArea->count(), 2);
        // The keys run parallel to the entries of comboArea: the chosen index is looked up here,
        // so both must have the same length and order.
        QCOMPARE(dialog.areaKeys, QStringList({"Current View", "Project Area"}));
        QCOMPARE(dialog.table_filteredWells->columnWidth(0), 100);
        QCOMPARE(dialog.table_displayedWells->columnWidth(1), 150);
        QCOMPARE(dialog.pbAdd->shortcut(), QKeySequence(QStringLiteral("Alt+A")));
        QCOMPARE(dialog.pbRemove->shortcut(), QKeySequence(QStringLiteral("Alt+R")));
        QCOMPARE(dialog.pbRemove->maximumWidth(), 35);
        QCOMPARE(dialog.textLabelFW->text(), QStringLiteral("Number of sites in this list: 0"));
        QCOMPARE(dialog.table_filteredWells->horizontalHeaderItem(0)->text(), QStringLiteral("Site ID"));
        // The tab order as the user meets it. Only these widgets are named; others in the focus
        // chain, such as the parts of a tool box or a table, are skipped by the walk below.
        const QList<QWidget*> order = {dialog.cbArea, dialog.comboArea, dialog.cbAutoApplyFilters,
                                       dialog.pbApplyFilters, dialog.pbClearFilters, dialog.table_filteredWells,
                                       dialog.pbAddAll, dialog.pbAdd, dialog.table_displayedWells, dialog.pbRemove,
                                       dialog.pbRemoveAll, dialog.pbOK, dialog.pbCancel, dialog.rbAutomated,
                                       dialog.rbManual, dialog.rbAllAbove};
        for (int i = 0; i + 1 < order.size(); ++i) {
            QWidget* next = order[i]->nextInFocusChain();
            // Walks on until it meets any listed widget, not only the expected one. A widget out
            // of order therefore ends the walk and is named in the failure. The focus chain is a
            // ring that leads back to order[i], so the loop ends.
            while (next && next != order[i + 1] && !order.contains(next))
                next = next->nextInFocusChain();
            QCOMPARE(next ? next->objectName() : QString(), order[i + 1]->objectName());
        }
        // Stations have no data-availability page.
        ZNWISStationData stations;
        NWISDialog stationDialog(&stations, nullptr);
        QCOMPARE(stationDialog.filterToolbox->count(), 1);
        // The saved views follow the two areas.
        nwistest::State::SavedView view;
        // Only name and guid are set, as this dialog is not searched: the name becomes the entry's
        // text and the guid its key. The view is added before the dialog is made, and the new
        // dialog lists it.
        view.name = QStringLiteral("Valley");
        view.guid = QStringLiteral("{v1}");
        m_state->views = {view};
        NWISDialog withView(&wells, nullptr);
        QCOMPARE(withView.comboArea->itemText(2), QStringLiteral("Valley"));
        QCOMPARE(withView.areaKeys.value(2), QStringLiteral("{v1}"));
    }

    void dialogSearchMovesAndColours()
    {
        SetBox(-122.25, 38.45, -121.55, 39.55);
        ZNWISWellData wells;
        // The options are set before the dialog exists, since it takes its first state from the
        // collection.
        wells.FiltrationOptions.AreaActive = true;
        wells.FiltrationOptions.AutoApply = 1;
        NWISDialog dialog(&wells, nullptr);
        dialog.setWindowTitle(QStringLiteral("NWIS - Wells"));
        QSignalSpy ended(dialog.search, &XSiteStripSearch::searchEnded);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Auto apply with the area active: a search at once.
        dialog.initialize();
        QVERIFY(ended.wait(20000));
        QCOMPARE(dialog.table_filteredWells->rowCount(), 16);
        QCOMPARE(dialog.textLabelFW->text(), QStringLiteral("Number of sites in this list: 16"));
        // Add All twice adds nothing the second time.
        dialog.pbAddAll->click();
        dialog.pbAddAll->click();
        QCOMPARE(dialog.table_displayedWells->rowCount(), 16);
        QCOMPARE(dialog.textLabelWD->text(), QStringLiteral("Number of sites in this list: 16"));
        // The first four leave the list.
        const QStringList numbers = Column(dialog.table_displayedWells, 0);
        QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), 16);
        // Clears what is selected so far, so that exactly the four rows chosen below are removed.
        dialog.table_displayedWells->clearSelection();
        QItemSelectionModel* selection = dialog.table_displayedWells->selectionModel();
        for (int row = 0; row < 4; ++row)
            selection->select(dialog.table_displayedWells->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(dialog.pbRemove->isEnabled());
        dialog.pbRemove->click();
        QCOMPARE(dialog.table_displayedWells->rowCount(), 12);
        // The removal takes the selection with it, and without a selection the button has nothing
        // to act on.
        QVERIFY(!dialog.pbRemove->isEnabled());
        QCOMPARE(dialog.chosenSites.size(), 12);
        QVERIFY(!dialog.chosenSites.contains(numbers[0]));
        // The picture is written for a person to look at; the test does not compare it.
        QImage shot = dialog.grab().toImage();
        shot.save(qmxtest::TestOutputDir() + QStringLiteral("/nwis_site_search_dialog.png"));
        dialog.pbOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OK writes two lists back: the 12 sites shown on the right become the collection, while
        // the filter options keep all 16 sites found, so the left-hand list can be shown again.
        QCOMPARE(wells.Sites.size(), 12);
        QCOMPARE(wells.FiltrationOptions.Sites.size(), 16);
        QVERIFY(wells.FiltrationOptions.AreaActive);
        // New sites are coloured by their place in the list: blue, black, red, dark red...
        const QStringList shown = Column(dialog.table_displayedWells, 0);
        const QList<QColor> colours = {Qt::blue, Qt::black, Qt::red, Qt::darkRed};
        for (int i = 0; i < colours.size(); ++i) {
            const NWISSite& site = wells.Sites.value(shown[i].trimmed());
            QCOMPARE(site.GWLLineColor, colours[i]);
            QCOMPARE(site.FlowSymbolColor, colours[i]);
            // A new site starts at its home position, and the map position has been worked out
            // from latitude and longitude, so it is not zero.
            QVERIFY(site.X != 0 && site.X == site.HomeX && site.Y == site.HomeY);
        }

        // A modify keeps the earlier styles of the sites kept.
        const QString kept = shown[5].trimmed();
        // Two marks on one site that a newly made one would not have in this way; they must
        // survive the second dialog.
        wells.Sites[kept].GWLLineColor = Qt::magenta;
        wells.Sites[kept].Selected = true;
        // Without auto apply, initialize() starts no search of its own, and the dialog opens with
        // the 12 sites of the collection.
        wells.FiltrationOptions.AutoApply = 0;
        NWISDialog again(&wells, nullptr);
        again.initialize();
        QCOMPARE(again.table_displayedWells->rowCount(), 12);
        // The hard case: the site leaves the right-hand table altogether and returns from a new
        // search. Its style then has to come from the collection, not from the row.
        again.pbRemoveAll->click();
        QCOMPARE(again.table_displayedWells->rowCount(), 0);
        again.pbApplyFilters->click();
        // Made after the click and still in time, because the replies come in through the event
        // loop, which first runs in the wait below.
        QSignalSpy againEnded(again.search, &XSiteStripSearch::searchEnded);
        QVERIFY(againEnded.wait(20000));
        again.pbAddAll->click();
        again.pbOK->click();
        // The 12 earlier sites and the four removed in the first dialog, which the new search has
        // found again.
        QCOMPARE(wells.Sites.size(), 16);
        QCOMPARE(wells.Sites.value(kept).GWLLineColor, QColor(Qt::magenta));
        QVERIFY(wells.Sites.value(kept).Selected);
    }

    // A strip answered by a page that is no site list is left out and counted
    // in the dialog's status line; the other strip's sites stay listed.
    void dialogCountsUnreadStrips()
    {
        qmxtest::WebFixture web;
        web.Server().On(QStringLiteral("/nwis/site/"), [](const WebStandInServer::Request& request) {
            WebStandInServer::Reply reply;
            // The box is 2 x 1 degrees, so the strips begin at -122.5 and -121.5. The comparison
            // is strict: the first gets the error page, and the second, exactly on the limit, gets
            // the sites.
            if (Box(QStringLiteral("?") + request.query).value(0).toDouble() < -121.5) {
                reply.body = "<html><body>Service unavailable</body></html>";
                reply.contentType = "text/html";
            } else {
                reply.body = SiteXml({{"11", "East one", "39", "-121"}, {"12", "East two", "39.2", "-120.8"}});
            }
            return reply;
        });
        XSettings::SetValue(QStringLiteral("NWIS/WaterServicesAddress"), web.Address());
        SetBox(-122.5, 38.5, -120.5, 39.5); // 2 strips
        ZNWISWellData wells;
        wells.FiltrationOptions.AreaActive = true;
        wells.FiltrationOptions.AutoApply = 1;
        NWISDialog dialog(&wells, nullptr);
        QSignalSpy ended(dialog.search, &XSiteStripSearch::searchEnded);
        dialog.initialize();
        QVERIFY(ended.wait(20000));
        const QStringList listed = Column(dialog.table_filteredWells, 0);
        // Compared as sets, as the order of the rows is not the matter here.
        QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()), QSet<QString>({"11", "12"}));
        QCOMPARE(dialog.textLabelFW->text(),
                 QStringLiteral("Number of sites in this list: 2 (1 of 2 requests could not be read.)"));
    }

    // The dialog's search shows its progress with Stop; Stop ends the search
    // at once (the late replies being dropped is stopThenApply's).
    void dialogProgressStops()
    {
        // Two requests at a time, each held for 400 ms, make the eight strips last for at least
        // four rounds, about 1.6 seconds. The search is therefore surely running when Stop is
        // clicked.
        m_nwis->SetDelay(400);
        XSettings::SetValue(QStringLiteral("NWIS/RequestsInFlight"), 2);
        SetBox(-124, 38, -120, 40); // 8 strips
        ZNWISWellData wells;
        wells.FiltrationOptions.AreaActive = true;
        wells.FiltrationOptions.AutoApply = 1;
        NWISDialog dialog(&wells, nullptr);
        QSignalSpy ended(dialog.search, &XSiteStripSearch::searchEnded);
        dialog.initialize();
        QVERIFY(dialog.search->Running());
        // Found as a child of the dialog, since the dialog offers no member for it to the test;
        // the Stop button is found in the same way.
        auto* progress = dialog.findChild<QProgressDialog*>();
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Downloading site list..."));
        // One step for each strip of the 4 x 2 degree box.
        QCOMPARE(progress->maximum(), 8);
        QCOMPARE(progress->windowModality(), Qt::WindowModal);
        auto* stop = progress->findChild<QPushButton*>();
        QVERIFY(stop);
        QCOMPARE(stop->text(), QStringLiteral("Stop"));
        stop->click();
        // Follows the click directly, with no event loop between: the button, the search's end and
        // the hiding of the progress are one chain of calls.
        QCOMPARE(ended.count(), 1);
        QVERIFY(!dialog.search->Running());
        QVERIFY(!progress->isVisible());
        QVERIFY(dialog.search->Answered() < dialog.search->StripCount());
    }

    void dialogFiltersAndCancel()
    {
        ZNWISWellData wells;
        wells.FiltrationOptions.AutoApply = 0;
        wells.FiltrationOptions.DataAvailability = 0;
        NWISDialog dialog(&wells, nullptr);
        dialog.initialize();
        QVERIFY(dialog.rbAutomated->isChecked());
        QVERIFY(!dialog.cbAutoApplyFilters->isChecked());
        // Moves the area filter away from its cleared state first, or the clearing below could
        // pass without doing anything. The availability already differs, as the options chose
        // automated data.
        dialog.cbArea->setChecked(true);
        dialog.comboArea->setCurrentIndex(1);
        dialog.clearFiltersClicked();
        QVERIFY(!dialog.cbAutoApplyFilters->isChecked());
        QVERIFY(!dialog.cbArea->isChecked());
        QCOMPARE(dialog.comboArea->currentIndex(), 0);
        // Clearing selects the widest availability, not the one the collection had stored.
        QVERIFY(dialog.rbAllAbove->isChecked());
        // The area inactive: Apply empties the list and sends nothing.
        dialog.pbApplyFilters->click();
        QTest::qWait(50);
        QVERIFY(m_web->Requests().isEmpty());
        // Cancel leaves the collection untouched.
        dialog.cbArea->setChecked(true);
        // The dialog now differs from the collection in the area's check box and in the
        // availability, so a Cancel that wrote anything back would show in the two checks below.
        dialog.pbCancel->click();
        QVERIFY(!wells.FiltrationOptions.AreaActive);
        QCOMPARE(wells.FiltrationOptions.DataAvailability, 0);
    }

    void dialogGeometry()
    {
        // Other tests have opened and closed this dialog and may have left a geometry behind. The
        // temporary QSettings writes its change when it is destroyed at the end of this statement,
        // before the dialog reads.
        QSettings(XSettings::FilePath(), QSettings::IniFormat).remove(WidgetSettingsPath(NWISDialog::SettingsGroup()));
        ZNWISWellData wells;
        QList<int> saved;
        {
            // In a block of its own, so that the first dialog is closed and destroyed before the
            // second one reads the settings.
            NWISDialog dialog(&wells, nullptr);
            dialog.initialize();
            // No stored geometry: the form's size.
            QCOMPARE(dialog.size(), QSize(1058, 695));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.resize(900, 600);
            dialog.move(40, 50);
            dialog.splitter->setSizes({200, 300, 300});
            // Read back instead of using 200, 300, 300, because QSplitter fits the wanted sizes to
            // the width it really has.
            saved = dialog.splitter->sizes();
            QSignalSpy closed(&dialog, &NWISDialog::closed);
            // Closing is what stores the geometry, so size, position and splitter must be changed
            // before it. The closed signal may come only once.
            dialog.close();
            QCOMPARE(closed.count(), 1);
        }
        NWISDialog dialog(&wells, nullptr);
        dialog.initialize();
        QCOMPARE(dialog.size(), QSize(900, 600));
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        const QString group = WidgetSettingsPath(NWISDialog::SettingsGroup());
        // The splitter's sizes are checked in the settings under spv0 to spv2, not on the second
        // dialog, which has not been shown and whose layout may not be settled.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(settings.value(group + QStringLiteral("spv%1").arg(i)).toInt(), saved.value(i));
        // Only the presence of the position is checked, not its value, since a window system is
        // free to place a window elsewhere than asked.
        QVERIFY(settings.contains(group + QStringLiteral("x")));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output is
// included at its end, where the class is known.
QMX_TEST_MAIN(TestNWISSiteSearch)
#include "tst_nwissitesearch.moc"
