// The load of both cleanup-site kinds: against the local data service (pages
// sized from the count, startingRecord moving on by every record read, the
// outline filter, the count's bounds as exact as the pages', a box without
// sites, the records as the service sends them), against a stand-in client
// for every way a load can fail (each told apart from "no site"), a Stop on
// the progress, and a service that stalls.
#include "cleanupsitefixture.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/zgtsite.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"

#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/types.h>

using namespace cleanupsites;
using Outcome = XCleanupSiteLoad::Outcome;

// Lets Outcome be the type of a test data column, so that addColumn and QFETCH can carry the
// expected result of a load.
Q_DECLARE_METATYPE(Outcome)

namespace {

// The service's client with every page request written down.
class RecordingClient : public DataServiceClient
{
public:
    explicit RecordingClient(const QByteArray& endpoint) : DataServiceClient(endpoint) {}
    // Each request as "startingRecord/size", in the order asked; init() empties the list, so a
    // test sees its own requests alone.
    QStringList pages;
    Outcome GetEnviroStorSites2GZip(const DataServiceAccount& a, const SiteBox& box, int start, int size,
                                    QByteArray* payload) override
    {
        // Written down before the call goes out, so a request that fails is listed too.
        pages << QStringLiteral("%1/%2").arg(start).arg(size);
        return DataServiceClient::GetEnviroStorSites2GZip(a, box, start, size, payload);
    }
    Outcome GetGeoTrackerSites4GZip(const DataServiceAccount& a, const SiteBox& box, int start, int size,
                                    QByteArray* payload) override
    {
        pages << QStringLiteral("%1/%2").arg(start).arg(size);
        return DataServiceClient::GetGeoTrackerSites4GZip(a, box, start, size, payload);
    }
};

// A stand-in service: a count, then each page as its script says ("ok n":
// n records from startingRecord, "fail", "empty" (no payload), "garbage"
// (not gzip), "cut n" (n records, then half of one)).
class ScriptedClient : public DataServiceClient
{
public:
    // Answers the EnviroStor count alone. The GeoTracker count is a scalar query, which the tests
    // replace through m_queryValue.
    int count = 0;
    bool countAnswers = true;
    // GeoTracker types run from this one on.
    int typeBase = 0;
    // One step for each page request, in order. Requests beyond the last step get a full page, so
    // an empty script is a service that works.
    QStringList script;
    QStringList pages;
    Outcome GetNumberOfEnviroStorSites(const DataServiceAccount&, const SiteBox&, int* n) override
    {
        if (!countAnswers)
            return Outcome::Failed;
        *n = count;
        return Outcome::Ok;
    }
    Outcome GetEnviroStorSites2GZip(const DataServiceAccount&, const SiteBox&, int start, int size,
                                    QByteArray* payload) override
    {
        return Page(start, size, payload, true);
    }
    Outcome GetGeoTrackerSites4GZip(const DataServiceAccount&, const SiteBox&, int start, int size,
                                    QByteArray* payload) override
    {
        return Page(start, size, payload, false);
    }

private:
    Outcome Page(int start, int size, QByteArray* payload, bool enviroStor)
    {
        // The number of pages asked so far is the index of the step, so it has to be read before
        // this request is added below. With an empty script, a request for 0/1000 becomes "ok
        // 1000".
        const QString step = script.value(pages.size(), QStringLiteral("ok %1").arg(size));
        pages << QStringLiteral("%1/%2").arg(start).arg(size);
        const QString what = step.section(' ', 0, 0);
        // Steps without a number, such as "fail", give 0 here, which those branches don't use.
        const int n = step.section(' ', 1, 1).toInt();
        if (what == QLatin1String("fail"))
            return Outcome::Failed;
        // The call itself succeeds here and in "garbage": the load has to notice from the payload
        // that the page is no good.
        if (what == QLatin1String("empty")) {
            payload->clear();
            return Outcome::Ok;
        }
        if (what == QLatin1String("garbage")) {
            *payload = "not a gzip stream";
            return Outcome::Ok;
        }
        // Ids go on from startingRecord, so the second page of a load starts at id 1000 when the
        // first had 1,000 records.
        QByteArray raw = Records([&](QDataStream& out) {
            for (int i = 0; i < n; ++i) {
                if (enviroStor) {
                    // Only text 22 is filled; the other 29 stay empty.
                    QByteArray texts[30];
                    texts[22] = "Evaluation";
                    WriteES(out, start + i, -121.5, 38.5, texts);
                } else {
                    GTSite s;
                    s.id = start + i;
                    // Six types in turn. With typeBase 0 they are 0 to 5; with typeBase 3 they are
                    // 3 to 8, of which 6, 7 and 8 are unknown to the layer.
                    s.type = typeBase + (start + i) % 6;
                    WriteGT(out, s);
                }
            }
        });
        // The break lies inside the records, not in the gzip stream: the page unpacks without
        // error and the reader runs out of bytes halfway through a record. The half is a
        // GeoTracker record, so the step suits GeoTracker pages.
        if (what == QLatin1String("cut")) {
            const QByteArray one = Records([&](QDataStream& out) { WriteGT(out, GTSite()); });
            raw += one.left(one.size() / 2);
        }
        *payload = Gzip(raw);
        return Outcome::Ok;
    }
};

// Minimum and maximum longitude, then minimum and maximum latitude: the box around the triangle
// with corners (40, 40), (40.9, 40) and (40, 40.9).
const double kTriangleBox[4] = {40.0, 40.9, 40.0, 40.9};

} // namespace

class TestCleanupSiteLoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void loadFromService_data();
    void loadFromService();
    void recordsAsSent();
    void failures_data();
    void failures();
    void enviroStorAsksOnceWithoutSites();
    void unknownTypeReadAsCleanupProgramSite();
    void stopEndsTheLoad();
    void siteDetails_data();
    void siteDetails();
    // Last: stalls the service.
    void stalledService();

private:
    void Insert();

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<RecordingClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // The client and scalar query the loads see; the service's by default.
    DataServiceClient* m_loadClient = nullptr;
    // Stands in for the scalar query that fetches the GeoTracker count as text; returning false
    // means that no answer came. While it is empty, the query goes to the service.
    std::function<bool(const QString&, QString*)> m_queryValue;
    RecordingProgress m_progress;
    QStringList m_log;
    TestState m_state;
};

void TestCleanupSiteLoad::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    // The service has to run before the client is made for its endpoint and before Insert() writes
    // to the database in its folder.
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<RecordingClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    // The callback reads m_loadClient and m_queryValue when it runs, not when it is made, so a
    // test can still change them after this set-up.
    m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
        context.progress = &m_progress;
        context.runTimeLog = [this](const QString& line) { m_log << line; };
        if (m_loadClient)
            context.client = m_loadClient;
        if (m_queryValue)
            context.queryValue = m_queryValue;
    });
    Insert();
}

void TestCleanupSiteLoad::cleanupTestCase()
{
    // Taken down in the reverse order of the set-up: the retrievers' context points to m_progress
    // and the client, m_user was given the client's bare pointer, and the client talks to the
    // server. Left to the destructor, m_progress and m_log would go before the retrievers, as they
    // are declared after them.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

void TestCleanupSiteLoad::init()
{
    m_progress.Reset();
    m_client->pages.clear();
    // The pointer is to a client on the stack of the test before, so it has to be dropped before
    // another load can use it.
    m_loadClient = nullptr;
    m_queryValue = nullptr;
    m_log.clear();
}

// Sites of the tests' own boxes, far from the demo's: 2,500 of each kind in
// A (10..11), 1,000 GeoTracker sites in B (20..21), 1,500 in the triangle's
// box, a fifth of them near its right angle and the rest beyond its long
// side, and 13 on and inside a box whose bounds have seven decimals.
void TestCleanupSiteLoad::Insert()
{
    const qmxtest::SqliteFile db(m_server->Folder() + QStringLiteral("/service-geotracker3.db"));
    // A table n with the numbers 1 to %1 in column i, from which each INSERT below makes its rows.
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // A grid that stays within the box: i % 50 gives longitudes 10.00 to 10.98, and the integer
    // division i / 50 gives 0 to 50, so the highest latitude is 10 + 50 * 0.0199 = 10.995. Types
    // run through 0 to 5.
    QVERIFY2(db.Exec(QStringLiteral("INSERT INTO site (SiteID, GlobalID, BusinessName, longitude, latitude, SiteType, "
                                    "Closed, Agency, City, Zip, Address, LastUpdate) ")
                     + series.arg(2500)
                     + QStringLiteral("SELECT 900000 + i, 'TA' || i, 'Site ' || i, 10 + (i % 50) * 0.02, "
                                      "10 + (i / 50) * 0.0199, i % 6, i % 2, 'Agency', 'City', '95616', 'Road', "
                                      "'1/2/2020' FROM n")),
             qPrintable(db.LastError()));
    // Again within its box: the longitudes end at 20.975, and the last row, with i / 40 = 25, has
    // latitude 20.9975.
    QVERIFY2(db.Exec(QStringLiteral("INSERT INTO site (SiteID, GlobalID, BusinessName, longitude, latitude, SiteType, "
                                    "Closed) ")
                     + series.arg(1000)
                     + QStringLiteral("SELECT 910000 + i, 'TB' || i, 'Site ' || i, 20 + (i % 40) * 0.025, "
                                      "20 + (i / 40) * 0.0399, i % 6, 0 FROM n")),
             qPrintable(db.LastError()));
    // The first of B carries texts as the register writes them.
    QVERIFY2(db.Exec(QStringLiteral("UPDATE site SET BusinessName = '  O''Brien   &  Söhne 東 ', Agency = ' Yolo\tEHD', "
                                    "GlobalID = 'T0601', City = 'Davis ', Zip = '95616', Address = '1  Main St', "
                                    "LastUpdate = '3/4/2021', SiteType = 3, Closed = 1 WHERE SiteID = 910001")),
             qPrintable(db.LastError()));
    // Every fifth row lies at 40.10 or 40.15 by 40.10 to 40.16. Its offsets from the right angle
    // add up to 0.31 at most, below the 0.9 of the long side, so 300 rows are inside. The others
    // start at 40.7 by 40.7, where the sum is 1.4 or more, yet they remain in the box and are
    // counted.
    QVERIFY2(db.Exec(QStringLiteral("INSERT INTO site (SiteID, GlobalID, BusinessName, longitude, latitude, SiteType, "
                                    "Closed) ")
                     + series.arg(1500)
                     + QStringLiteral("SELECT 920000 + i, 'TC' || i, 'Site ' || i, "
                                      "CASE WHEN i % 5 = 0 THEN 40.1 ELSE 40.7 END + (i % 10) * 0.01, "
                                      "CASE WHEN i % 5 = 0 THEN 40.1 ELSE 40.7 END + (i % 7) * 0.01, 0, 0 FROM n")),
             qPrintable(db.LastError()));
    // Nine sites: the four corners, the middles of the four sides and the centre. Seventeen digits
    // write each double exactly, so a count or page request that rounds the bounds can lose the
    // sites on the edge.
    const double lo = 50.1234567, hi = 50.2234567, mid = 50.1734567;
    int id = 930000;
    for (double x : {lo, mid, hi})
        for (double y : {lo, mid, hi})
            QVERIFY2(db.Exec(QStringLiteral("INSERT INTO site (SiteID, longitude, latitude) VALUES (%1, %2, %3)")
                                 .arg(++id)
                                 .arg(x, 0, 'g', 17)
                                 .arg(y, 0, 'g', 17)),
                     qPrintable(db.LastError()));
    // Four more well inside, from 50.15 by 50.16 to 50.18 by 50.19, which makes 13.
    for (int i = 0; i < 4; ++i)
        QVERIFY(db.Exec(QStringLiteral("INSERT INTO site (SiteID, longitude, latitude) VALUES (%1, %2, %3)")
                            .arg(++id)
                            .arg(50.15 + i * 0.01)
                            .arg(50.16 + i * 0.01)));
    // The same grid as the GeoTracker sites of A, in the other table. Rows 1, 2 and 3 have the
    // types "evaluation", "Federal Superfund" and "Evaluation", and the names start with a space;
    // recordsAsSent() relies on both.
    QVERIFY2(db.Exec(QStringLiteral("INSERT INTO EnviroStorSite (SiteID, GlobalID, longitude, latitude, LastUpdate, "
                                    "SiteName, SiteType, County, StatusDate) ")
                     + series.arg(2500)
                     + QStringLiteral("SELECT 940000 + i, 'E' || i, 10 + (i % 50) * 0.02, 10 + (i / 50) * 0.0199, "
                                      "'5/6/2022', ' Site ' || i, CASE i % 3 WHEN 0 THEN 'Evaluation' WHEN 1 THEN "
                                      "'evaluation' ELSE 'Federal Superfund' END, 'Yolo', '1/1/2001' FROM n")),
             qPrintable(db.LastError()));
}

void TestCleanupSiteLoad::loadFromService_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::addColumn<QList<double>>("box");
    QTest::addColumn<bool>("triangle");
    QTest::addColumn<bool>("showProgress");
    // The page requests expected, as RecordingClient writes them.
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("progressSteps");
    QTest::addColumn<Outcome>("outcome");

    const QList<double> a{10, 11, 10, 11}, b{20, 21, 20, 21};
    const QList<double> c{kTriangleBox[0], kTriangleBox[1], kTriangleBox[2], kTriangleBox[3]};
    const QList<double> d{50.1234567, 50.2234567, 50.1234567, 50.2234567}, empty{60, 61, 60, 61};
    // A page holds 1,000 records at most, and the last one asks for just the rest: 2500 - 2 * 1000
    // = 500.
    const QStringList three{"0/1000", "1000/1000", "2000/500"};
    QTest::newRow("GeoTracker 2,500 in three pages") << false << a << false << true << three << 2500 << 3 << Outcome::Loaded;
    QTest::newRow("EnviroStor 2,500 in three pages") << true << a << false << true << three << 2500 << 3 << Outcome::Loaded;
    QTest::newRow("three pages without the progress flag") << false << a << false << false << three << 2500 << 0 << Outcome::Loaded;
    // A load that fits in one page shows no progress, even with the flag set.
    QTest::newRow("1,000 in one request") << false << b << false << true << QStringList{"0/1000"} << 1000 << 0 << Outcome::Loaded;
    // The second page starts at 1000 although the outline has dropped most of the first: the start
    // follows the records read, not the sites kept. The progress steps go by the pages too.
    QTest::newRow("triangle keeps some, counts all")
        << false << c << true << true << QStringList{"0/1000", "1000/500"} << 300 << 2 << Outcome::Loaded;
    QTest::newRow("bounds of seven decimals") << false << d << false << true << QStringList{"0/13"} << 13 << 0 << Outcome::Loaded;
    // With a count of 0 the GeoTracker load asks for no page, while the EnviroStor load still
    // makes one request, of size 0.
    QTest::newRow("GeoTracker without sites") << false << empty << false << true << QStringList() << 0 << 0 << Outcome::NoSites;
    QTest::newRow("EnviroStor without sites") << true << empty << false << true << QStringList{"0/0"} << 0 << 0 << Outcome::NoSites;
}

void TestCleanupSiteLoad::loadFromService()
{
    QFETCH(bool, enviroStor);
    QFETCH(QList<double>, box);
    QFETCH(bool, triangle);
    QFETCH(bool, showProgress);
    QFETCH(QStringList, pages);
    QFETCH(int, sites);
    QFETCH(int, progressSteps);
    QFETCH(Outcome, outcome);

    std::unique_ptr<ZCleanupSiteData> layer;
    if (enviroStor)
        layer = std::make_unique<ZESSite>();
    else
        layer = std::make_unique<ZGTSite>();
    layer->minLongitude = box[0];
    layer->maxLongitude = box[1];
    layer->minLatitude = box[2];
    layer->maxLatitude = box[3];
    layer->showProgress = showProgress;
    if (triangle) {
        // The corners are longitude first, but GeodeticToMap takes the latitude first, hence
        // second before first. The outline is in map coordinates, unlike the bounds of the box,
        // which are in degrees.
        for (const auto& corner : {std::make_pair(40.0, 40.0), std::make_pair(40.9, 40.0), std::make_pair(40.0, 40.9)}) {
            double x = 0, y = 0;
            QCOMPARE(XUtility::GeodeticToMap(corner.second, corner.first, "WGE", x, y, "WGE"), quint32(0));
            layer->queryPolygon.vertices << ZPoint2D(x, y);
        }
        // All three vertices belong to one part, which starts at vertex 0.
        layer->queryPolygon.partStarts << 0;
    }

    // LoadData() is true for Loaded alone. An empty box returns false just as a failure does, and
    // only LoadOutcome() tells them apart.
    QCOMPARE(layer->LoadData(), outcome == Outcome::Loaded);
    QCOMPARE(layer->LoadOutcome(), outcome);
    QCOMPARE(layer->loaded, outcome == Outcome::Loaded);
    QCOMPARE(m_client->pages, pages);
    // Each kind keeps its own list of its own record type, so the count has to be taken from the
    // derived class that enviroStor chose above.
    const int held = enviroStor ? static_cast<ZESSite*>(layer.get())->sites.size()
                                : static_cast<ZGTSite*>(layer.get())->sites.size();
    QCOMPARE(held, sites);

    // Stays empty when no steps are expected, so the comparison then requires that the progress
    // was not touched at all. Otherwise the Stop is offered before the box shows and withdrawn
    // after it is hidden.
    QStringList progress;
    if (progressSteps > 0) {
        progress << "stop offered"
                 << (enviroStor ? "text Downloading EnviroStor Site Data..." : "text Downloading GeoTracker Site Data...")
                 << "show" << "bar on" << QStringLiteral("range 0 %1").arg(progressSteps);
        for (int i = 0; i < progressSteps; ++i)
            progress << "step 1";
        progress << "hide" << "bar off" << "stop withdrawn";
    }
    QCOMPARE(m_progress.calls, progress);
}

void TestCleanupSiteLoad::recordsAsSent()
{
    ZGTSite gt;
    gt.minLongitude = 20;
    gt.maxLongitude = 21;
    gt.minLatitude = 20;
    gt.maxLatitude = 21;
    QVERIFY(gt.LoadData());
    const GTSiteRecord& s = gt.sites.first();
    QCOMPARE(s.siteID, 910001);
    QCOMPARE(s.typeIndex, 3);
    QVERIFY(s.IsClosed());
    // GeoTracker texts lose the spaces at their ends, and each run of white space within becomes
    // one space, the tab in the agency included.
    QCOMPARE(s.businessName, QStringLiteral("O'Brien & Söhne 東"));
    QCOMPARE(s.agency, QStringLiteral("Yolo EHD"));
    QCOMPARE(s.globalID, QStringLiteral("T0601"));
    QCOMPARE(s.city, QStringLiteral("Davis"));
    QCOMPARE(s.address, QStringLiteral("1 Main St"));
    QCOMPARE(s.lastUpdate, QStringLiteral("3/4/2021"));
    double x = 0, y = 0;
    XUtility::GeodeticToMap(s.latitude, s.longitude, "WGE", x, y, "WGE");
    QCOMPARE(s.mapX, x);
    QCOMPARE(s.mapY, y);

    ZESSite es;
    es.minLongitude = 10;
    es.maxLongitude = 11;
    es.minLatitude = 10;
    es.maxLatitude = 11;
    QVERIFY(es.LoadData());
    const ESSiteRecord& e = es.sites.first();
    QCOMPARE(e.siteID, 940001);
    QCOMPARE(e.globalID, QStringLiteral("E1"));
    // EnviroStor texts stay as sent.
    QCOMPARE(e.text(ESSiteRecord::SiteName), QStringLiteral(" Site 1"));
    QCOMPARE(e.text(ESSiteRecord::LastUpdate), QStringLiteral("5/6/2022"));
    QCOMPARE(e.text(ESSiteRecord::County), QStringLiteral("Yolo"));
    QCOMPARE(e.text(ESSiteRecord::StatusDate), QStringLiteral("1/1/2001"));
    // Type texts: exact ("Evaluation", "Federal Superfund") or Others ("evaluation").
    QCOMPARE(e.text(ESSiteRecord::SiteType), QStringLiteral("evaluation"));
    // The match is case-sensitive: "evaluation" goes to Others, index 12. The next two rows are
    // "Federal Superfund", 3, and "Evaluation", 2.
    QCOMPARE(e.typeIndex, 12);
    QCOMPARE(es.sites[1].typeIndex, 3);
    QCOMPARE(es.sites[2].typeIndex, 2);
}

void TestCleanupSiteLoad::failures_data()
{
    QTest::addColumn<int>("count"); // -1: the count is not answered
    // A null string means that the digits of count are the answer; any other text is sent in their
    // place.
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<Outcome>("outcome");
    // Sites held at the end. Those read before a failure stay in the layer, so a list with sites
    // in it does not mean that the load succeeded.
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("requests");

    QTest::newRow("second page fails") << 2500 << QString() << QStringList{"ok 1000", "fail"} << Outcome::Failed << 1000 << 2;
    QTest::newRow("second page without payload") << 2500 << QString() << QStringList{"ok 1000", "empty"} << Outcome::Failed << 1000 << 2;
    QTest::newRow("second page not gzip") << 2500 << QString() << QStringList{"ok 1000", "garbage"} << Outcome::Failed << 1000 << 2;
    // The ten whole records ahead of the break are kept: 1000 + 10.
    QTest::newRow("second page cut mid-record") << 2500 << QString() << QStringList{"ok 1000", "cut 10"} << Outcome::Failed << 1010 << 2;
    // The second page is asked for 500 and brings 1,000. All 2,000 are read before the load fails
    // for having more than the count.
    QTest::newRow("more than counted") << 1500 << QString() << QStringList{"ok 1000", "ok 1000"} << Outcome::Failed << 2000 << 2;
    // A page without records would leave startingRecord where it was, so the load has to give up
    // instead of asking for it again.
    QTest::newRow("a page without records") << 2500 << QString() << QStringList{"ok 1000", "ok 0"} << Outcome::Failed << 1000 << 2;
    QTest::newRow("no count") << -1 << QString() << QStringList() << Outcome::Failed << 0 << 0;
    // Here count only has to be 0 or more, so that the query answers; the text is what the load
    // gets.
    QTest::newRow("count not a number") << 0 << QStringLiteral("many") << QStringList() << Outcome::Failed << 0 << 0;
    QTest::newRow("all pages come") << 1500 << QString() << QStringList{"ok 1000", "ok 500"} << Outcome::Loaded << 1500 << 2;
}

void TestCleanupSiteLoad::failures()
{
    QFETCH(int, count);
    QFETCH(QString, countText);
    QFETCH(QStringList, script);
    QFETCH(Outcome, outcome);
    QFETCH(int, sites);
    QFETCH(int, requests);

    ScriptedClient client;
    client.script = script;
    m_loadClient = &client;
    QStringList asked;
    m_queryValue = [&](const QString& sql, QString* value) {
        asked << sql;
        if (count < 0)
            return false;
        *value = countText.isNull() ? QString::number(count) : countText;
        return true;
    };
    ZGTSite layer;
    layer.minLongitude = -122;
    layer.maxLongitude = -121;
    layer.minLatitude = 38;
    layer.maxLatitude = 39;
    QCOMPARE(layer.LoadData(), outcome == Outcome::Loaded);
    QCOMPARE(layer.LoadOutcome(), outcome);
    QCOMPARE(layer.sites.size(), sites);
    QCOMPARE(client.pages.size(), requests);
    // One count for each load, whatever the pages do, and with the layer's own bounds.
    QCOMPARE(asked, QStringList{ZGTSite::CountSql(-122, -121, 38, 39)});
}

void TestCleanupSiteLoad::enviroStorAsksOnceWithoutSites()
{
    ScriptedClient client;
    m_loadClient = &client;
    ZESSite layer;
    client.countAnswers = false;
    // Without an answer to the count the load stops before the first page, which keeps a failed
    // count apart from a count of 0.
    QVERIFY(!layer.LoadData());
    QCOMPARE(layer.LoadOutcome(), Outcome::Failed);
    QVERIFY(client.pages.isEmpty());

    // The same layer again: the second load replaces the outcome of the first.
    client.countAnswers = true;
    client.count = 0;
    QVERIFY(!layer.LoadData());
    QCOMPARE(layer.LoadOutcome(), Outcome::NoSites);
    QCOMPARE(client.pages, QStringList{"0/0"});
}

void TestCleanupSiteLoad::unknownTypeReadAsCleanupProgramSite()
{
    ZGTSite layer;
    const QByteArray raw = Records([](QDataStream& out) {
        // Types 0 to 5 are known, so 5 is the last to be kept as it is; 6, -1 and 9 are read as
        // type 4.
        for (qint32 type : {6, -1, 5, 9}) {
            GTSite s;
            s.type = type;
            WriteGT(out, s);
        }
    });
    QDataStream in(raw);
    // The records are little-endian, while QDataStream reads big-endian unless told otherwise.
    in.setByteOrder(QDataStream::LittleEndian);
    while (!in.atEnd())
        layer.ReadSiteRecord(in);
    QCOMPARE(layer.sites.size(), 4);
    QCOMPARE(layer.sites[0].typeIndex, 4);
    QCOMPARE(layer.sites[1].typeIndex, 4);
    QCOMPARE(layer.sites[2].typeIndex, 5);
    QCOMPARE(layer.sites[3].typeIndex, 4);
    QCOMPARE(layer.UnknownTypesRead(), 3);

    // Through a load, the run-time log names them once.
    ScriptedClient client;
    client.typeBase = 3; // types 3 to 8
    m_loadClient = &client;
    m_queryValue = [](const QString&, QString* value) {
        *value = QStringLiteral("12");
        return true;
    };
    QVERIFY(layer.LoadData());
    // Twelve and not sixteen: the load clears the four sites read above. The number of unknown
    // types starts afresh as well, or it would be 3 + 6 = 9. Types 3 to 8 come twice in twelve
    // records, so 6, 7 and 8 make six.
    QCOMPARE(layer.sites.size(), 12);
    QCOMPARE(layer.UnknownTypesRead(), 6);
    QCOMPARE(m_log.filter(QStringLiteral("unknown type")),
             QStringList{"ZGTSite::LoadData: 6 sites of an unknown type read as Cleanup Program Site"});
}

void TestCleanupSiteLoad::stopEndsTheLoad()
{
    ScriptedClient client;
    client.count = 3000;
    m_loadClient = &client;
    // The Stop comes after the first of three pages, so no request for 1000/1000 may follow. The
    // test relies on showProgress being on by default.
    m_progress.stopAfterStep = 1;
    ZESSite layer;
    QVERIFY(!layer.LoadData());
    QCOMPARE(layer.LoadOutcome(), Outcome::Stopped);
    QVERIFY(!layer.loaded);
    QCOMPARE(client.pages, QStringList{"0/1000"});
    QCOMPARE(m_progress.calls.last(), QStringLiteral("stop withdrawn"));
}

void TestCleanupSiteLoad::siteDetails_data()
{
    QTest::addColumn<int>("siteID");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("texts"); // global id, business name, case type, case worker, COC, ZIP
    QTest::addColumn<double>("latitude");
    QTest::newRow("every detail") << 940001 << true
                                  << QStringList{"T&1", "  O'Brien & Söhne 東 ", "LUST Cleanup Site", "Zoë Åberg",
                                                 "BENZENE, MTBE", "95616"}
                                  << 38.123456789;
    QTest::newRow("details left NULL") << 940002 << true << QStringList{"T2", "", "", "", "", ""} << 39.5;
    // Only found matters in this row; the test ends before it compares the texts and the latitude.
    QTest::newRow("unknown site") << 940999 << false << QStringList{"", "", "", "", "", ""} << 0.0;
}

// The details of a site as the service holds them, through the layers'
// state: a NULL column is an element left out, read as empty; an unknown
// site has no details.
void TestCleanupSiteLoad::siteDetails()
{
    QFETCH(int, siteID);
    QFETCH(bool, found);
    QFETCH(QStringList, texts);
    QFETCH(double, latitude);
    {
        // The block runs for every data row, hence INSERT OR REPLACE, and its end lets go of the
        // database before the service is asked. The ampersand, the accents and the outer spaces
        // have to come back unchanged.
        const qmxtest::SqliteFile db(m_server->Folder() + QStringLiteral("/service-geotracker3.db"));
        QVERIFY2(db.Exec(QStringLiteral("INSERT OR REPLACE INTO site (SiteID, GlobalID, BusinessName, longitude, "
                                        "latitude, CaseType, CaseWorker, COC, Zip) VALUES (940001, 'T&1', "
                                        "'  O''Brien & Söhne 東 ', -121.25, 38.123456789, 'LUST Cleanup Site', "
                                        "'Zoë Åberg', 'BENZENE, MTBE', '95616')")),
                 qPrintable(db.LastError()));
        QVERIFY2(db.Exec(QStringLiteral("INSERT OR REPLACE INTO site (SiteID, GlobalID, longitude, latitude) "
                                        "VALUES (940002, 'T2', -121.5, 39.5)")),
                 qPrintable(db.LastError()));
    }
    GeoTrackerSiteDetails d;
    QCOMPARE(XGeoTrackerState::Current().SiteDetails(siteID, &d), found);
    if (!found)
        return;
    QCOMPARE(d.geoTrackerID, siteID);
    // The extra parentheses keep the macro from taking the commas in the braces as separators of
    // its own arguments.
    QCOMPARE((QStringList{d.globalID, d.businessName, d.caseType, d.caseWorker, d.coc, d.zip}), texts);
    QCOMPARE(d.latitude, latitude);
    QVERIFY(d.status.isEmpty() && d.lastUpdate.isEmpty());
}

void TestCleanupSiteLoad::stalledService()
{
    const qint64 pid = m_server->Process().processId();
    // A pid of 0 would make kill() signal the test's own process group.
    QVERIFY(pid > 0);
    DataServiceClient::Timeouts timeouts;
    // Short limits, so that the call to the stalled service ends soon. They stay set on m_client,
    // which the tests share.
    timeouts.connect = 1000;
    timeouts.send = 1000;
    timeouts.receive = 1000;
    m_client->SetCallTimeouts(timeouts);
    // A stopped process keeps its sockets open, so the call is not refused but waits for an answer
    // until a time limit ends it.
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    ZESSite layer;
    layer.minLongitude = 10;
    layer.maxLongitude = 11;
    layer.minLatitude = 10;
    layer.maxLatitude = 11;
    // The result is kept and checked only after SIGCONT: a failing QVERIFY returns at once and
    // would leave the service stopped for cleanupTestCase().
    const bool loaded = layer.LoadData();
    ::kill(pid_t(pid), SIGCONT);
    QVERIFY(!loaded);
    QCOMPARE(layer.LoadOutcome(), Outcome::Failed);
    QVERIFY(layer.sites.isEmpty());
}

// Runs on a QCoreApplication, so no display is needed. The class is declared in a source file,
// which is why its moc output is included below.
QTEST_GUILESS_MAIN(TestCleanupSiteLoad)
#include "tst_cleanupsiteload.moc"
