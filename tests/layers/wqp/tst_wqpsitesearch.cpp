// The Portal site search strip by strip: the strip count and the request
// of each strip, the filters percent-encoded one by one, and, against the
// Portal's stand-in, merging (a site of two strips once, the saved view's
// outline), Stop with replies out, a new search while the old one's replies
// are out, the cap of 50,000, and strips that fail (500, not a ZIP, a hang
// ended by the time-out) counted without a box.
#include "layers/wqp/nwqmcsitesearch.h"
#include "portalstandin.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "wqptestarea.h"

#include "data/xsettings.h"

#include <QSignalSpy>
#include <QTableWidget>
#include <QUrlQuery>
#include <QtTest>

using wqptest::AreaState;
using Filters = NWQMCSiteSearch::Filters;

namespace {
// The stand-in's bBox of one recorded request.
QStringList Box(const QString& request)
{
    // Picks the text between "bBox=" and the next "&" and splits it into west, south, east, north:
    // "bBox=-122,38,-121.5,38.5&..." gives four strings. The request must contain a bBox;
    // otherwise the search for it yields -1 and the cut starts at an unrelated place.
    const int at = request.indexOf(QLatin1String("bBox="));
    return request.mid(at + 5).section(QLatin1Char('&'), 0, 0).split(QLatin1Char(','));
}
} // namespace

// The tests share one pattern: set the box, make the search, attach a signal spy, apply the
// filters, then let the event loop run until searchEnded. Settings and m_state outlive a single
// test, which is why init puts the box, the views and the number of requests in flight back.
class TestWQPSiteSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<qmxtest::WebFixture> m_web;
    // Built on m_web's server and declared after it, so that it is also destroyed before it.
    std::unique_ptr<PortalStandIn> m_portal;
    AreaState m_state;

    // Makes a search that talks to the local fixture. The address and the time-out are stored
    // before the constructor runs, and tests that need another limit store theirs before calling
    // this. A short time-out, such as 800 ms, lets a test with a hanging server end soon.
    std::unique_ptr<NWQMCSiteSearch> NewSearch(int timeoutMs = 20000)
    {
        qmxtest::SetPortalAddress(m_web->Address());
        XSettings::SetValue(QStringLiteral("WQP/Timeout"), timeoutMs);
        return std::make_unique<NWQMCSiteSearch>(m_state);
    }
    // The sites of the stand-in inside a box.
    int SitesIn(double west, double south, double east, double north) const
    {
        // Edges count as inside on all four sides, and a site adds 1 however many strips touch it.
        // This is therefore the size a merged list should have, not the number of rows the strips
        // send.
        int n = 0;
        for (const PortalStandIn::Site& site : m_portal->Sites())
            n += site.longitude >= west && site.longitude <= east && site.latitude >= south && site.latitude <= north;
        return n;
    }
    void SetBox(double west, double south, double east, double north)
    {
        m_state.west = west;
        m_state.south = south;
        m_state.east = east;
        m_state.north = north;
    }

private slots:
    // Qt Test calls this before each test function and, for functions with a table, before each
    // row, so a row starts with an empty request log.
    void init()
    {
        // Some tests raise this to 16 and do not put it back.
        XSettings::SetValue(QStringLiteral("WQP/RequestsInFlight"), 6);
        m_web = std::make_unique<qmxtest::WebFixture>();
        QVERIFY(m_web->Listening());
        m_portal = std::make_unique<PortalStandIn>(m_web->Server());
        // Half a degree each way, which makes a single strip.
        SetBox(-121.5, 38.5, -121, 39);
        // Drops the view that savedViewOutline adds; areaFailures relies on no view being known.
        m_state.views.clear();
    }
    void cleanup()
    {
        m_portal.reset();
        m_web.reset();
    }

    // The expected counts fit one strip per started quarter of a square degree: 0.6 x 0.5 is 0.30,
    // or 1.2 quarters, so 2 strips; 2 x 3 is 6, so 24. A box without area has none.
    void strips_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("strips");
        QTest::newRow("0.5 x 0.5") << 0.5 << 0.5 << 1;
        QTest::newRow("0.6 x 0.5") << 0.6 << 0.5 << 2;
        QTest::newRow("2 x 3") << 2.0 << 3.0 << 24;
        QTest::newRow("zero width") << 0.0 << 0.5 << 0;
        QTest::newRow("zero height") << 0.5 << 0.0 << 0;
    }
    void strips()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, strips);
        SetBox(-122, 38, -122 + width, 38 + height);
        auto search = NewSearch();
        qmxtest::MessageCapture messages;
        // Both spies are attached before the search starts, so a signal sent from within
        // applyFiltersClicked would be counted too.
        QSignalSpy ended(search.get(), &XSiteStripSearch::searchEnded);
        QSignalSpy progress(search.get(), &XSiteStripSearch::progressChanged);
        Filters filters;
        search->applyFiltersClicked(filters);
        // The count is known as soon as the call returns, before a reply has come.
        QCOMPARE(search->StripCount(), strips);
        QVERIFY(messages.Messages().isEmpty());
        // A box without area ends quietly: no message, no progress, no request. The short wait
        // turns the event loop so that a request sent by mistake would have time to arrive.
        if (strips == 0) {
            QVERIFY(!search->Running());
            QCOMPARE(progress.count(), 0);
            QTest::qWait(50);
            QVERIFY(m_web->Requests().isEmpty());
            return;
        }
        // wait() runs the event loop and accepts an emission made during the wait, so the search
        // must not have ended within applyFiltersClicked.
        QVERIFY(ended.wait(20000));
        QCOMPARE(m_web->Requests().size(), strips);
        QCOMPARE(search->Answered(), strips);
        // Each strip: the full latitude, its share of the longitude, in 'g'.
        QSet<QString> wests;
        // Requests may arrive in another order than the strips lie, so the western edges are
        // gathered in a set.
        for (const QString& request : m_web->Requests()) {
            QVERIFY2(request.startsWith(QLatin1String("/data/Station/search?zip=yes&mimeType=tsv&bBox=")),
                     qPrintable(request));
            const QStringList box = Box(request);
            QCOMPARE(box.size(), 4);
            QCOMPARE(box[1], QStringLiteral("38"));
            QCOMPARE(box[3], QString::number(38 + height, 'g', 6));
            // Edges are written with six significant digits, which at -121.917 means three
            // decimals. Two rounded edges can be off by 0.001 together, hence the tolerance of
            // 0.002. For 2 degrees in 24 strips the expected width is 0.0833.
            QVERIFY(qAbs(box[2].toDouble() - box[0].toDouble() - width / strips) < 2e-3);
            wests.insert(box[0]);
        }
        // As many different western edges as strips: none was asked for twice. One of them must be
        // the box's own western edge.
        QCOMPARE(wests.size(), strips);
        QVERIFY(wests.contains(QStringLiteral("-122")));
    }

    void filtersInTheRequest_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("arrived");
        // Left as they are, "&" would start a new parameter and "+" could be read back as a blank,
        // so the name would arrive changed or in parts.
        QTest::newRow("characteristic with + & ;")
            << "characteristicName" << QStringList{QStringLiteral("Nitrate + Nitrite & more; total"), "pH"}
            << QStringList{QStringLiteral("Nitrate + Nitrite & more; total"), "pH"};
        // Two providers are selected and one is sent, unlike the other filters here, which send
        // one parameter per value.
        QTest::newRow("only the first provider") << "providers" << QStringList{"NWIS", "STORET"}
                                                 << QStringList{"NWIS"};
        // The commas belong to the value. It has to arrive as one site type, not three.
        QTest::newRow("site types") << "siteType" << QStringList{"Lake, Reservoir, Impoundment", "Well"}
                                    << QStringList{"Lake, Reservoir, Impoundment", "Well"};
        // An unencoded "#" would start the URL's fragment, and what follows it would not be sent.
        QTest::newRow("a # in a medium") << "sampleMedia" << QStringList{"Water#2"} << QStringList{"Water#2"};
        // The empty key switches off the four filters set from it while their lists still hold
        // "x", so filled lists alone must add nothing.
        QTest::newRow("inactive") << "" << QStringList{"x"} << QStringList{};
    }
    void filtersInTheRequest()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, values);
        QFETCH(QStringList, arrived);
        SetBox(-121.5, 38.5, -121.25, 38.75);
        auto search = NewSearch();
        Filters filters;
        // The same values go into four lists, but the key turns on one flag at most. A value that
        // shows up under another name would mean that a list was used without its flag.
        filters.useCharacteristicNames = key == QLatin1String("characteristicName");
        filters.characteristicNames = values;
        filters.useProviders = key == QLatin1String("providers");
        filters.providers = values;
        filters.useSiteTypes = key == QLatin1String("siteType");
        filters.siteTypes = values;
        filters.useSampleMedia = key == QLatin1String("sampleMedia");
        filters.sampleMedia = values;
        // An active filter with nothing selected adds nothing.
        filters.useCharacteristicTypes = true;
        QSignalSpy ended(search.get(), &XSiteStripSearch::searchEnded);
        search->applyFiltersClicked(filters);
        QVERIFY(ended.wait(20000));
        QCOMPARE(m_web->Requests().size(), 1);
        // The request is kept in its encoded form up to QueryValues, so that an encoded "&" is not
        // mistaken for a separator.
        const QByteArray raw = m_web->Requests().first().toLatin1();
        const QByteArray query = raw.mid(raw.indexOf('?') + 1);
        QVERIFY(!query.contains("characteristicType"));
        const QStringList keys{"characteristicName", "siteType", "providers", "sampleMedia"};
        for (const QString& k : keys) {
            const QStringList got = PortalStandIn::QueryValues(query, k.toLatin1().constData());
            // Names other than the chosen one must be absent, not merely empty.
            QCOMPARE(got, k == key ? arrived : QStringList());
        }
        QCOMPARE(search->FailedStrips(), 0);
    }

    // The filters' order in the query.
    void filterOrder()
    {
        SetBox(-121.5, 38.5, -121.25, 38.75);
        auto search = NewSearch();
        Filters filters;
        filters.useCharacteristicNames = filters.useCharacteristicTypes = filters.useSiteTypes =
            filters.useProviders = filters.useSampleMedia = true;
        filters.characteristicNames = QStringList{"a"};
        filters.characteristicTypes = QStringList{"b"};
        filters.siteTypes = QStringList{"c"};
        filters.providers = QStringList{"d"};
        filters.sampleMedia = QStringList{"e"};
        // No search has run yet, so just the fixed beginning of the address is checked here.
        const QString url = search->requestStrip(0, 38.5, -121.5, 38.75).toString(QUrl::FullyEncoded);
        QVERIFY(url.startsWith(m_web->Address() + QStringLiteral("/data/Station/search?zip=yes&mimeType=tsv&bBox=")));
        // requestStrip builds with the filters of the running search.
        search->applyFiltersClicked(filters);
        // Attaching the spy after the start is enough here, because the event loop does not turn
        // between the two lines and the reply can be handled only during the wait.
        QSignalSpy ended(search.get(), &XSiteStripSearch::searchEnded);
        QVERIFY(ended.wait(20000));
        // endsWith fixes the order and also shows that nothing follows the last filter.
        QVERIFY2(m_web->Requests().first().endsWith(QStringLiteral(
                     "&characteristicName=a&characteristicType=b&siteType=c&providers=d&sampleMedia=e")),
                 qPrintable(m_web->Requests().first()));
    }

    void mergesAllStripsOnceEach()
    {
        // 0.6 x 0.5: two strips; sites on the shared edge come back twice.
        SetBox(-121.6, 38.5, -121.0, 39.0);
        auto search = NewSearch();
        QTableWidget table(0, 2);
        // Sorting is on before the search starts so that the check below can tell whether it is on
        // again after the table was filled.
        table.setSortingEnabled(true);
        search->table = &table;
        // Spreads the replies in time, so the strips need not answer in the order they were asked.
        m_portal->SetJitter(60);
        QSignalSpy ended(search.get(), &XSiteStripSearch::searchEnded);
        search->applyFiltersClicked(Filters());
        QVERIFY(ended.wait(20000));
        QCOMPARE(search->StripCount(), 2);
        const int expected = SitesIn(-121.6, 38.5, -121.0, 39.0);
        // Guards the comparisons below, which would also hold for an empty list.
        QVERIFY(expected > 20);
        // The sites, the ids and the table rows have to stay in step, with a site from the shared
        // edge in each of them once.
        QCOMPARE(search->foundSites.size(), expected);
        QCOMPARE(search->listedIds.size(), expected);
        QCOMPARE(table.rowCount(), expected);
        QVERIFY(table.isSortingEnabled());
        QCOMPARE(search->CountText(), QStringLiteral("Number of sites in this list: %1").arg(expected));
        QCOMPARE(search->FailedStrips(), 0);
    }

    void siteOfTwoStripsListedOnce()
    {
        SetBox(-121.6, 38.5, -121.0, 39.0);
        auto search = NewSearch();
        // Every strip answers with the same two sites, one of them twice.
        QByteArray table = PortalStandIn::StationTable({&m_portal->Sites().at(0), &m_portal->Sites().at(1),
                                                        &m_portal->Sites().at(0)});
        const QByteArray zip = PortalStandIn::Zip(QStringLiteral("station.tsv"), table);
        qmxtest::WebFixture web;
        web.On(QStringLiteral("/data/Station/search"), qmxtest::WebFixture::Reply{200, zip, false, 0, "application/zip"});
        // NewSearch above pointed the address at the shared fixture. It has to be changed before
        // `other` is made, as in NewSearch.
        qmxtest::SetPortalAddress(web.Address());
        NWQMCSiteSearch other(m_state);
        QSignalSpy ended(&other, &XSiteStripSearch::searchEnded);
        other.applyFiltersClicked(Filters());
        QVERIFY(ended.wait(20000));
        // Two replies of three rows each make six rows for two sites. The ids must come in the
        // order of their first appearance, so a repeat within a reply and one across replies are
        // both dropped.
        QCOMPARE(web.Requests().size(), 2);
        QCOMPARE(other.listedIds, (QStringList{m_portal->Sites().at(0).siteId, m_portal->Sites().at(1).siteId}));
    }

    void savedViewOutline()
    {
        const QString guid = QStringLiteral("{view-1}");
        m_state.views << m_state.HalfView(guid);
        auto search = NewSearch();
        Filters filters;
        // Index 0 is the current view and 1 the project area; from 2 on the entry in areaNames
        // names a saved view.
        filters.areaIndex = 2;
        filters.areaNames = QStringList{"Current View", "Project Area", guid};
        QSignalSpy ended(search.get(), &XSiteStripSearch::searchEnded);
        search->applyFiltersClicked(filters);
        QVERIFY(ended.wait(20000));
        // The view covers half of the box. Finding some sites, but fewer than the whole rectangle
        // holds, shows that the outline was applied; the loop then checks that none lies east of
        // the middle, with a small allowance for rounding.
        const int inRectangle = SitesIn(m_state.west, m_state.south, m_state.east, m_state.north);
        QVERIFY(search->foundSites.size() > 0);
        QVERIFY(search->foundSites.size() < inRectangle);
        for (const NWQMCSite& site : qAsConst(search->foundSites))
            QVERIFY(site.longitude <= (m_state.west + m_state.east) / 2 + 1e-9);
    }

    void areaFailures_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        QTest::newRow("project") << 1 << "Failed to determine the extent of the project area.";
        // init has emptied the list of views, so no view answers to "{gone}".
        QTest::newRow("a view that is gone") << 2 << "Failed to determine the extent of the selected view.";
    }
    void areaFailures()
    {
        QFETCH(int, index);
        QFETCH(QString, message);
        auto search = NewSearch();
        qmxtest::MessageCapture messages;
        Filters filters;
        filters.areaIndex = index;
        filters.areaNames = QStringList{"Current View", "Project Area", "{gone}"};
        search->applyFiltersClicked(filters);
        // Exactly one message, shown before applyFiltersClicked returns. The search does not
        // start, and the wait below gives a stray request time to show.
        QCOMPARE(messages.Texts(), QStringList{message});
        QVERIFY(!search->Running());
        QTest::qWait(50);
        QVERIFY(m_web->Requests().isEmpty());
    }

    void areaBoxOffEmptiesTheList()
    {
        auto search = NewSearch();
        QSignalSpy ended(search.get(), &XSiteStripSearch::searchEnded);
        search->applyFiltersClicked(Filters());
        QVERIFY(ended.wait(20000));
        // Without sites from the first search, the emptied list below would prove nothing.
        QVERIFY(!search->foundSites.isEmpty());
        Filters off;
        off.useArea = false;
        // Forgets the first search's requests, so the last check sees those of the second call
        // alone.
        m_web->ClearRequests();
        search->applyFiltersClicked(off);
        // The list is empty at once, with no signal to wait for, since nothing is asked of the
        // server.
        QVERIFY(search->foundSites.isEmpty());
        QCOMPARE(search->CountText(), QStringLiteral("Number of sites in this list: 0"));
        QTest::qWait(50);
        QVERIFY(m_web->Requests().isEmpty());
    }

    void tooManyStripsRefused()
    {
        SetBox(-125, 30, -100, 49); // 25 x 19 degrees: 1900 strips
        // The limit is lowered while the search is made and raised again before it is used. 1900
        // strips pass 1000 but not 2000, so the refusal shows that the limit is taken when the
        // search is constructed.
        XSettings::SetValue(QStringLiteral("WQP/StripLimit"), 1000);
        auto search = NewSearch();
        XSettings::SetValue(QStringLiteral("WQP/StripLimit"), 2000);
        qmxtest::MessageCapture messages;
        search->applyFiltersClicked(Filters());
        // One message and no start: the search is refused as a whole, not cut down to the
        // permitted number of strips.
        QCOMPARE(messages.Messages().size(), 1);
        QVERIFY(messages.Texts().first().contains(QLatin1String("smaller area")));
        QVERIFY(!search->Running());
    }

    // Stop with replies out: the sites so far stay, later replies add nothing.
    void stopKeepsWhatCame()
    {
        SetBox(-122.9, 37.7, -120.9, 39.7); // 2 x 2: 16 strips
        m_portal->SetJitter(400);
        auto search = NewSearch();
        // Room for all 16 strips at once, so that many replies are still out when the search is
        // stopped.
        XSettings::SetValue(QStringLiteral("WQP/RequestsInFlight"), 16);
        QSignalSpy progress(search.get(), &XSiteStripSearch::progressChanged);
        search->applyFiltersClicked(Filters());
        // Waits for the first answer, so that Stop comes in the middle of the search and not
        // before it has anything to keep.
        QTRY_VERIFY_WITH_TIMEOUT(search->Answered() >= 1, 20000);
        search->cancelDownload();
        QVERIFY(!search->Running());
        // Taken right after the stop. These are the values that late replies must leave unchanged.
        const QStringList kept = search->listedIds;
        const int answered = search->Answered();
        // With all 16 answered there would be no late reply left to ignore, and the test would
        // show nothing.
        QVERIFY(answered < 16);
        QTest::qWait(700); // the stand-in's late replies would have come by now
        QCOMPARE(search->listedIds, kept);
        QCOMPARE(search->Answered(), answered);
    }

    // A new search outdates the old one's replies: none of them is merged.
    void newSearchDropsTheOldReplies()
    {
        SetBox(-122.9, 37.7, -120.9, 39.7);
        m_portal->SetJitter(300);
        auto search = NewSearch();
        XSettings::SetValue(QStringLiteral("WQP/RequestsInFlight"), 16);
        Filters wells;
        wells.useSiteTypes = true;
        wells.siteTypes = QStringList{"Well"};
        search->applyFiltersClicked(wells);
        // Lets the event loop turn so that the first search's requests can go out before the
        // second one replaces it. There is no cancelDownload in between: starting anew has to be
        // enough.
        QTest::qWait(20);
        // Now only springs, in a smaller box with fewer strips.
        SetBox(-122, 38, -121.5, 38.5);
        Filters springs;
        springs.useSiteTypes = true;
        springs.siteTypes = QStringList{"Spring"};
        QSignalSpy ended(search.get(), &XSiteStripSearch::searchEnded);
        search->applyFiltersClicked(springs);
        QVERIFY(ended.wait(20000));
        // Longer than the 300 ms of jitter, so that replies to the first search would have come in
        // by now.
        QTest::qWait(400);
        QVERIFY(!search->foundSites.isEmpty());
        for (const NWQMCSite& site : qAsConst(search->foundSites))
            QCOMPARE(site.siteType, QStringLiteral("Spring"));
        // The new box makes one strip against 16 in the old one, so an old reply counted by
        // mistake would push the number of answers past the strip count.
        QCOMPARE(search->Answered(), search->StripCount());
    }

    void capOfFiftyThousand()
    {
        m_portal->SetBehaviour(PortalStandIn::Behaviour::Many);
        // Either reply alone passes the cap of 50,000, so the cut falls within a reply and the
        // second one finds the list full.
        SetBox(-121.6, 38.5, -121.0, 39.0); // two strips of 60,000 sites each
        auto search = NewSearch();
        QTableWidget table(0, 2);
        search->table = &table;
        qmxtest::MessageCapture messages;
        QSignalSpy ended(search.get(), &XSiteStripSearch::searchEnded);
        search->applyFiltersClicked(Filters());
        QVERIFY(ended.wait(60000));
        // Gives a second message or late rows time to appear after the end was signalled.
        QTest::qWait(100);
        QCOMPARE(search->listedIds.size(), 50000);
        QCOMPARE(search->foundSites.size(), 50000);
        QCOMPARE(table.rowCount(), 50000);
        // Told once, although both strips bring more sites than fit.
        QCOMPARE(messages.Texts(),
                 QStringList{"The query resulted in more than 50000 sites. Only the first 50000 sites have been "
                             "retrieved."});
    }

    void failingStripsCounted_data()
    {
        // The behaviour travels as int and is cast back in the test, so its enum needs no metatype
        // declaration.
        QTest::addColumn<int>("behaviour");
        QTest::newRow("500") << int(PortalStandIn::Behaviour::Error500);
        QTest::newRow("not a ZIP") << int(PortalStandIn::Behaviour::NotZip);
        QTest::newRow("zip bomb") << int(PortalStandIn::Behaviour::Bomb);
        QTest::newRow("hang, ended by the time-out") << int(PortalStandIn::Behaviour::Hang);
    }
    void failingStripsCounted()
    {
        QFETCH(int, behaviour);
        SetBox(-121.6, 38.5, -121.0, 39.0);
        m_portal->SetBehaviour(PortalStandIn::Behaviour(behaviour));
        m_portal->SetBombSize(64 << 20);
        // In force while the search is constructed and put back to 1 GiB directly after, so later
        // tests are not bound by it. The bomb's 64 MiB are far past 1 MiB.
        XSettings::SetValue(QStringLiteral("WQP/EntryLimit"), 1 << 20);
        auto search = NewSearch(800);
        XSettings::SetValue(QStringLiteral("WQP/EntryLimit"), 1073741824);
        qmxtest::MessageCapture messages;
        QSignalSpy ended(search.get(), &XSiteStripSearch::searchEnded);
        search->applyFiltersClicked(Filters());
        QVERIFY(ended.wait(20000));
        // A failed strip counts as answered too. Otherwise the answers would not reach the strip
        // count, and a search with failures could not end.
        QCOMPARE(search->Answered(), 2);
        QCOMPARE(search->FailedStrips(), 2);
        QCOMPARE(search->FailureText(), QStringLiteral("2 of 2 requests could not be read."));
        QVERIFY(search->foundSites.isEmpty());
        // Failures are reported through the counters and FailureText, without a message box.
        QVERIFY(messages.Messages().isEmpty());
    }

    // One strip fails, the other's sites are kept.
    void oneStripFailsTheOtherCounts()
    {
        SetBox(-121.6, 38.5, -121.0, 39.0);
        // The demo's sites without its routes.
        WebStandInServer data;
        // Supplies site data alone. The search is pointed at `web`, so the routes this object sets
        // on `data` are not asked.
        PortalStandIn portal(data);
        qmxtest::WebFixture web;
        // The handler keeps a reference to `portal`, which is declared before `web` and so
        // outlives the server that calls it.
        web.Server().On(QStringLiteral("/data/Station/search"), [&portal](const WebStandInServer::Request& request) {
            // The western strip starts at -121.6 and the other at -121.3, so one of the two fails
            // whichever arrives first. The comma ends the number, so that a longer one with the
            // same beginning would not match.
            if (request.rawQuery.contains("bBox=-121.6,"))
                return WebStandInServer::Reply{500, "oops", false, 0, "text/plain"};
            const QVector<const PortalStandIn::Site*> one{&portal.Sites().at(3)};
            return WebStandInServer::Reply{200, PortalStandIn::Zip("s.tsv", PortalStandIn::StationTable(one)),
                                           false, 0, "application/zip"};
        });
        qmxtest::SetPortalAddress(web.Address());
        NWQMCSiteSearch search(m_state);
        QSignalSpy ended(&search, &XSiteStripSearch::searchEnded);
        search.applyFiltersClicked(Filters());
        QVERIFY(ended.wait(20000));
        QCOMPARE(search.FailedStrips(), 1);
        // The good strip's site is kept and the search still ends normally, so a caller has to
        // look at FailedStrips to know that the list is incomplete.
        QCOMPARE(search.listedIds, QStringList{portal.Sites().at(3).siteId});
    }
};

// The table widgets used above need a QApplication, which a core application does not provide.
QMX_TEST_MAIN(TestWQPSiteSearch)
#include "tst_wqpsitesearch.moc"
