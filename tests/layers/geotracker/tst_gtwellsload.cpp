// The loads of the monitoring-well and permitted-tank layers: against the
// local data service (the chunk plan from the count, startingRecord moving on
// by every record read, the two minimum counts, the records as the service
// sends them, the count's golden text), against a stand-in service for every
// way a load can fail (each told apart from "no well"), the outline filter,
// the viewers' retrievers kept per well and analyte, a Stop on the progress,
// and a service that stalls.
#include "gtwellsfixture.h"
#include "layers/geotracker/zgtust.h"
#include "layers/geotracker/zgtwells.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/types.h>

using namespace cleanupsites;
using namespace gtwells;
using Outcome = XCleanupSiteLoad::Outcome;

// Lets Qt Test carry the outcome as a column type; addColumn<Outcome> and QFETCH do not compile
// for a type unknown to the meta-type system.
Q_DECLARE_METATYPE(Outcome)

namespace {

// The service's client with every page and level request written down; the
// level requests of a well fail while it is listed in failLevels.
class RecordingClient : public DataServiceClient, public DataServiceGTWells::StandIn
{
public:
    explicit RecordingClient(const QByteArray& endpoint) : DataServiceClient(endpoint), m_service(endpoint)
    {
        DataServiceGTWells::Install(this, this);
    }
    ~RecordingClient() override { DataServiceGTWells::Install(this, nullptr); }
    QStringList pages;
    QList<int> levelRequests;
    QList<int> failLevels;
    // The pages written down, then asked of the service.
    Outcome Wells(const DataServiceAccount& a, const SiteBox& box, int minWL, int minWQ, int start, int size,
                  QByteArray* payload) override
    {
        pages << QStringLiteral("%1/%2").arg(start).arg(size);
        // Timeouts are set on this object, but the request goes out through m_service. Handing
        // them over on every call makes a later SetCallTimeouts count, which stalledService relies
        // on.
        m_service.SetCallTimeouts(CallTimeouts());
        return DataServiceGTWells::GetGeoTrackerWells5GZip(m_service, a, box, minWL, minWQ, start, size, payload);
    }
    Outcome Tanks(const DataServiceAccount& a, const SiteBox& box, int start, int size, QByteArray* payload) override
    {
        pages << QStringLiteral("%1/%2").arg(start).arg(size);
        m_service.SetCallTimeouts(CallTimeouts());
        return DataServiceGTWells::GetGeoTrackerUST4GZip(m_service, a, box, start, size, payload);
    }
    Outcome GetGeoTrackerGWLRecords4GZip(const DataServiceAccount& a, int wellID, int start, int size,
                                         QByteArray* payload) override
    {
        // Written down before the failure check, so a request that is made to fail shows up in
        // levelRequests as well.
        levelRequests << wellID;
        if (failLevels.contains(wellID))
            return Outcome::Failed;
        return DataServiceClient::GetGeoTrackerGWLRecords4GZip(a, wellID, start, size, payload);
    }

private:
    // Answers the pages after they are written down.
    DataServiceClient m_service;
};

// Gives a square box in the order SetBox reads it: least and greatest longitude, then least and
// greatest latitude. Box(10, 11) covers 10 to 11 on both axes.
QList<double> Box(double lo, double hi)
{
    return {lo, hi, lo, hi};
}

void SetBox(ZCleanupSiteData& layer, const QList<double>& box)
{
    layer.minLongitude = box[0];
    layer.maxLongitude = box[1];
    layer.minLatitude = box[2];
    layer.maxLatitude = box[3];
}

} // namespace

// Qt Test runs the private slots in the order declared here, and all of them share one running
// service, one client and one progress. What a test changes in these members has to be put back by
// init() or be harmless to the tests after it.
class TestGTWellsLoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void countText();
    void chunkPlan_data();
    void chunkPlan();
    void recordsAsSent();
    void failures_data();
    void failures();
    void outlineOfTwoVerticesNotApplied();
    void keysInTextOrder();
    void levelRetrievers();
    void qualityRetrieversByAnalyte();
    void stopEndsTheLoad();
    void tanksFromService();
    // Last: stalls the service.
    void stalledService();

private:
    void Insert();

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<RecordingClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // Not owned. When set, it replaces the client in each context that is filled; null leaves the
    // context's client as it is. Tests point it at a client on their own stack, so it must be
    // cleared before the next test runs.
    DataServiceClient* m_loadClient = nullptr;
    // Answers the count query in place of the context's own when set. It returns false for "no
    // answer" and otherwise writes the count as text. An empty function leaves the real query to
    // the service.
    std::function<bool(const QString&, QString*)> m_queryValue;
    RecordingProgress m_progress;
    TestState m_state;
};

void TestGTWellsLoad::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<RecordingClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    // The callback reads m_loadClient and m_queryValue when a context is filled, not here, so a
    // test can set either one just before its load and have it take effect.
    m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
        context.progress = &m_progress;
        if (m_loadClient)
            context.client = m_loadClient;
        if (m_queryValue)
            context.queryValue = m_queryValue;
    });
    // Needs the started server, because the rows are written straight into the database file in
    // its folder.
    Insert();
}

void TestGTWellsLoad::cleanupTestCase()
{
    // Taken down in the reverse of the order of creation: the service user was given a bare
    // pointer to the client, and the client talks to the server, so each goes before what it
    // depends on.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// Runs before every test function and before every data row, so recorded pages and progress calls
// belong to one row alone. Clearing the two overrides also drops pointers and captured references
// to locals of the test that has just ended.
void TestGTWellsLoad::init()
{
    m_progress.Reset();
    m_client->pages.clear();
    m_client->levelRequests.clear();
    m_client->failLevels.clear();
    m_loadClient = nullptr;
    m_queryValue = nullptr;
}

// Wells of the tests' own boxes, far from the demo's: 2,500 in A (10..11),
// every tenth with three levels and every 25th with two results (of two
// analytes); exactly 1,000 in B (20..21) and 1,001 in C (30..31); the first
// of B with texts as the register writes them; tanks: 2,500 in A.
void TestGTWellsLoad::Insert()
{
    const qmxtest::SqliteFile db(m_server->Folder() + QStringLiteral("/service-geotracker3.db"));
    // Counts from 1 up to the number put in for %1 and serves as the row source n(i) of the
    // inserts below. The number is filled in before the SELECT text is appended, so the place
    // markers of that text are not touched.
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // Lays the wells on a grid of 50 columns that stays within one degree of lo. Well i stands at
    // column i % 50 and row i / 50 in whole numbers: i = 1 of box A is at longitude 10.02,
    // latitude 10, and i = 2500 at longitude 10, latitude 10 + 50 * 0.0199 = 10.995. Ids run from
    // firstId + 1. The blank after each modulo sign keeps arg() from reading it as a place marker.
    const auto wells = [&](int count, int firstId, double lo) {
        return db.Exec(QStringLiteral("INSERT INTO GeoTrackerWell (WellID, GlobalID, FieldPointName, Longitude, "
                                      "Latitude, County, LastUpdate, Extra1, Extra2) ")
                       + series.arg(count)
                       + QStringLiteral("SELECT %1 + i, 'G' || i, 'MW-' || i, %2 + (i % 50) * 0.02, "
                                        "%2 + (i / 50) * 0.0199, 'Yolo', '1/2/2020', i, 2 * i FROM n")
                             .arg(firstId)
                             .arg(lo));
    };
    QVERIFY2(wells(2500, 800000, 10), qPrintable(db.LastError()));
    QVERIFY2(wells(1000, 810000, 20), qPrintable(db.LastError()));
    QVERIFY2(wells(1001, 820000, 30), qPrintable(db.LastError()));
    // A doubled quote is SQL's way to write one quote inside a text, so the stored id is T0601'X.
    // The blank after the county is intended: recordsAsSent checks that it survives.
    QVERIFY2(db.Exec(QStringLiteral("UPDATE GeoTrackerWell SET GlobalID = 'T0601''X', FieldPointName = 'O''Neil & "
                                    "#2', County = 'Yolo ', LastUpdate = '3/4/2021 10:00' WHERE WellID = 810001")),
             qPrintable(db.LastError()));
    // Whole-number division gives three rows to each tenth well: i = 1 to 3 yield 800010, i = 4 to
    // 6 yield 800020, and i = 750 yields 802500. That makes 250 wells with levels.
    QVERIFY2(db.Exec(QStringLiteral("INSERT INTO GeoTrackerGWElevation (WellID, DTW, MeasurementDateTime) ")
                     + series.arg(750)
                     + QStringLiteral("SELECT 800000 + 10 * ((i + 2) / 3), i, '2001-01-01 00:00:00' FROM n")),
             qPrintable(db.LastError()));
    // Rows come in pairs: i = 1 (MTBE) and i = 2 (BENZENE) both fall on 800025, and i = 200 falls
    // on 802500, so 100 wells have one result of each analyte. Wells whose number is a multiple of
    // 50 have levels and results alike, 50 in all.
    QVERIFY2(db.Exec(QStringLiteral("INSERT INTO GeoTrackerSampleResult (WellID, Analyte, Unit, ParValue, "
                                    "SampleDateTime) ")
                     + series.arg(200)
                     + QStringLiteral("SELECT 800000 + 25 * ((i + 1) / 2), CASE i % 2 WHEN 0 THEN 'BENZENE' ELSE "
                                      "'MTBE' END, 'UG/L', i, '2002-02-02 00:00:00' FROM n")),
             qPrintable(db.LastError()));
    // The tanks use the same grid as the wells of box A. The runs of blanks in the first name and
    // in the addresses are there for tanksFromService, which expects them reduced to single
    // blanks.
    QVERIFY2(db.Exec(QStringLiteral("INSERT INTO permitted_ust (USTID, Extra1, longitude, latitude, BusinessName, "
                                    "PermittingAgency, GlobalID, City, Zip, Address, LastUpdate) ")
                     + series.arg(2500)
                     + QStringLiteral("SELECT 900000 + i, i, 10 + (i % 50) * 0.02, 10 + (i / 50) * 0.0199, "
                                      "CASE WHEN i = 1 THEN '  Quick   Mart  #12 ' ELSE 'Tank ' || i END, "
                                      "'Yolo EHD', 'FA' || i, 'Davis', '95616', '1  Main St', '5/6/2022' FROM n")),
             qPrintable(db.LastError()));
}

void TestGTWellsLoad::countText()
{
    // The count's text is ours: it and the pages ask of one box.
    QCOMPARE(ZGTWells::CountSql(-121.5, -121.123456789, 38.25, 38.5, 3, 0),
             QStringLiteral("use [GeoTracker3]; SELECT count(*) from WellView4 where longitude >= -121.5 and "
                            "longitude <= -121.123456789 and latitude >= 38.25 and latitude <= 38.5 and WLCount >= 3 "
                            "and WQCount >= 0"));
    QCOMPARE(ZGTUST::CountSql(-121.5, -121, 38.25, 38.5),
             QStringLiteral("use [GeoTracker3]; SELECT count(*) from permitted_ust where longitude >= -121.5 and "
                            "longitude <= -121 and latitude >= 38.25 and latitude <= 38.5"));
}

void TestGTWellsLoad::chunkPlan_data()
{
    QTest::addColumn<QList<double>>("box");
    QTest::addColumn<int>("minLevel");
    QTest::addColumn<int>("minQuality");
    QTest::addColumn<bool>("countAnswers");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("wells");
    QTest::addColumn<int>("progressSteps");
    QTest::addColumn<Outcome>("outcome");

    // A count that is not answered must end as Failed without a page request, while the next row,
    // a count of zero, ends as NoSites after one request of size 0.
    QTest::newRow("no count (-1)") << Box(10, 11) << 0 << 0 << false << QStringList() << 0 << 0 << Outcome::Failed;
    QTest::newRow("0: one request of none") << Box(60, 61) << 0 << 0 << true << QStringList{"0/0"} << 0 << 0
                                            << Outcome::NoSites;
    QTest::newRow("1,000 in one request") << Box(20, 21) << 0 << 0 << true << QStringList{"0/1000"} << 1000 << 0
                                          << Outcome::Loaded;
    // One well over the chunk size: the second page starts after the 1,000 records read and asks
    // for the single one left, 1001 - 1000 = 1. From two chunks on the progress is shown, with a
    // step for each.
    QTest::newRow("1,001 in two") << Box(30, 31) << 0 << 0 << true << QStringList{"0/1000", "1000/1"} << 1001 << 2
                                  << Outcome::Loaded;
    QTest::newRow("2,500 in three") << Box(10, 11) << 0 << 0 << true << QStringList{"0/1000", "1000/1000", "2000/500"}
                                    << 2500 << 3 << Outcome::Loaded;
    // The minimum is part of the count too, so the plan is made for 250 wells and not for the
    // 2,500 in the box; one page is enough.
    QTest::newRow("at least three levels") << Box(10, 11) << 3 << 0 << true << QStringList{"0/250"} << 250 << 0
                                           << Outcome::Loaded;
    QTest::newRow("at least two results") << Box(10, 11) << 0 << 2 << true << QStringList{"0/100"} << 100 << 0
                                          << Outcome::Loaded;
    QTest::newRow("both") << Box(10, 11) << 3 << 2 << true << QStringList{"0/50"} << 50 << 0 << Outcome::Loaded;
}

void TestGTWellsLoad::chunkPlan()
{
    QFETCH(QList<double>, box);
    QFETCH(int, minLevel);
    QFETCH(int, minQuality);
    QFETCH(bool, countAnswers);
    QFETCH(QStringList, pages);
    QFETCH(int, wells);
    QFETCH(int, progressSteps);
    QFETCH(Outcome, outcome);

    if (!countAnswers)
        m_queryValue = [](const QString&, QString*) { return false; };
    ZGTWells layer;
    SetBox(layer, box);
    layer.MinLevelCount = minLevel;
    layer.MinQualityCount = minQuality;
    // LoadData returns true for Loaded alone; an empty box gives false just as a failure does, and
    // only LoadOutcome tells the two apart.
    QCOMPARE(layer.LoadData(), outcome == Outcome::Loaded);
    QCOMPARE(layer.LoadOutcome(), outcome);
    QCOMPARE(layer.loaded, outcome == Outcome::Loaded);
    QCOMPARE(m_client->pages, pages);
    QCOMPARE(layer.Wells.size(), wells);
    for (const GTWellRecord& w : layer.Wells) {
        QVERIFY(w.WLCount >= minLevel);
        QVERIFY(w.WQCount >= minQuality);
    }

    // The calls are compared as a whole and in order. With progressSteps at 0 the expected list
    // stays empty, so a load of a single request that showed any progress would fail here.
    QStringList progress;
    if (progressSteps > 0) {
        progress << "stop offered" << "text Downloading GeoTracker Wells..." << "show" << "bar on"
                 << QStringLiteral("range 0 %1").arg(progressSteps);
        for (int i = 0; i < progressSteps; ++i)
            progress << "step 1";
        // The offer of a stop is the first call and its withdrawal the last, so the button is
        // there for the whole time the bar is shown.
        progress << "hide" << "bar off" << "stop withdrawn";
    }
    QCOMPARE(m_progress.calls, progress);
}

void TestGTWellsLoad::recordsAsSent()
{
    ZGTWells layer;
    SetBox(layer, Box(20, 21));
    QVERIFY(layer.LoadData());
    // An id that is not there yields a default record instead of a crash, and the WellID check
    // below then fails. The reference keeps the returned record alive to the end of the function.
    const GTWellRecord& w = layer.Wells.value(QStringLiteral("810001"));
    QCOMPARE(w.WellID, 810001);
    QCOMPARE(w.GlobalID, QStringLiteral("T0601'X"));
    // Well texts stay as sent.
    QCOMPARE(w.WellName, QStringLiteral("O'Neil & #2"));
    QCOMPARE(w.County, QStringLiteral("Yolo "));
    QCOMPARE(w.LastUpdate, QStringLiteral("3/4/2021 10:00"));
    QCOMPARE(w.Extra1, 1);
    QCOMPARE(w.Extra2, 2);
    QCOMPARE(w.LengthUnit, 85);
    // The expected map position is worked out from the record's own coordinates with the same
    // conversion, so the test does not depend on fixed projected numbers.
    double x = 0, y = 0;
    XUtility::GeodeticToMap(w.Latitude, w.Longitude, "WGE", x, y, "WGE");
    QCOMPARE(w.MapX, x);
    QCOMPARE(w.MapY, y);
    QCOMPARE(w.X, x);
    QCOMPARE(w.Y, y);

    // The view's counts are the well's rows.
    ZGTWells a;
    SetBox(a, Box(10, 11));
    QVERIFY(a.LoadData());
    // 800010 is the first well given three levels and 800025 the first given two results. 800011
    // has no rows in the level table, yet it must still be in the layer, with a count of 0.
    QCOMPARE(a.Wells.value("800010").WLCount, 3);
    QCOMPARE(a.Wells.value("800011").WLCount, 0);
    QCOMPARE(a.Wells.value("800025").WQCount, 2);
}

void TestGTWellsLoad::failures_data()
{
    // The count and its text go to the count query, the script holds one reply for each page
    // request. A null countText means that the number itself is sent. The wells column is what the
    // layer holds afterwards: records read before a failure stay in it, though the load reports
    // Failed.
    QTest::addColumn<int>("count"); // -1: the count is not answered
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("wells");
    QTest::addColumn<int>("requests");

    QTest::newRow("second chunk fails") << 2500 << QString() << QStringList{"ok 1000", "fail"} << Outcome::Failed << 1000 << 2;
    QTest::newRow("second chunk without payload") << 2500 << QString() << QStringList{"ok 1000", "empty"} << Outcome::Failed << 1000 << 2;
    QTest::newRow("second chunk not gzip") << 2500 << QString() << QStringList{"ok 1000", "garbage"} << Outcome::Failed << 1000 << 2;
    // The ten whole records ahead of the cut are kept, hence 1000 + 10 = 1010 held.
    QTest::newRow("a record cut off") << 2500 << QString() << QStringList{"ok 1000", "cut 10"} << Outcome::Failed << 1010 << 2;
    // With 1,500 counted, the second page has 500 records to bring but delivers 1,000. All 2,000
    // are read, and the mismatch with the count makes the load fail.
    QTest::newRow("more than counted") << 1500 << QString() << QStringList{"ok 1000", "ok 1000"} << Outcome::Failed << 2000 << 2;
    // A reply that is well formed but holds no records would never move the start on; the load has
    // to end as Failed instead of asking for the same page again.
    QTest::newRow("a chunk without records") << 2500 << QString() << QStringList{"ok 1000", "ok 0"} << Outcome::Failed << 1000 << 2;
    QTest::newRow("no count") << -1 << QString() << QStringList() << Outcome::Failed << 0 << 0;
    // The query itself succeeds here and only its text is no number, which must not pass for a
    // count of zero and so for "no well".
    QTest::newRow("count not a number") << 0 << QStringLiteral("many") << QStringList() << Outcome::Failed << 0 << 0;
    QTest::newRow("every chunk comes") << 1500 << QString() << QStringList{"ok 1000", "ok 500"} << Outcome::Loaded << 1500 << 2;
}

void TestGTWellsLoad::failures()
{
    QFETCH(int, count);
    QFETCH(QString, countText);
    QFETCH(QStringList, script);
    QFETCH(Outcome, outcome);
    QFETCH(int, wells);
    QFETCH(int, requests);

    // Wells and tanks go through the same rows and must behave alike. The client is made anew for
    // each, so the script begins again at its first reply.
    for (bool tanks : {false, true}) {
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
        // Declared after the client, so the layer is destroyed first and never outlives the client
        // it was loaded with.
        std::unique_ptr<ZCleanupSiteData> layer;
        if (tanks)
            layer = std::make_unique<ZGTUST>();
        else
            layer = std::make_unique<ZGTWells>();
        SetBox(*layer, {-122, -121, 38, 39});
        QCOMPARE(layer->LoadData(), outcome == Outcome::Loaded);
        QCOMPARE(layer->LoadOutcome(), outcome);
        const int held = tanks ? static_cast<ZGTUST*>(layer.get())->USTs.size()
                               : static_cast<ZGTWells*>(layer.get())->Wells.size();
        QCOMPARE(held, wells);
        QCOMPARE(client.pages.size(), requests);
        // The count is asked exactly once, also when the load fails, and with the box of the
        // layer. The two zeros are the minimum counts of a wells layer on which none were set.
        QCOMPARE(asked, QStringList{tanks ? ZGTUST::CountSql(-122, -121, 38, 39)
                                          : ZGTWells::CountSql(-122, -121, 38, 39, 0, 0)});
    }
}

void TestGTWellsLoad::outlineOfTwoVerticesNotApplied()
{
    ZGTWells layer;
    SetBox(layer, Box(20, 21));
    // The outline is held in map coordinates, so its corners are converted first; degrees would
    // put it in another place than the wells.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    XUtility::GeodeticToMap(20.0, 20.0, "WGE", x0, y0, "WGE");
    XUtility::GeodeticToMap(20.1, 20.1, "WGE", x1, y1, "WGE");
    // Two points enclose no area. If they were applied as an outline, the wells would be filtered
    // out, so the full 1,000 shows that the polygon was passed over.
    layer.queryPolygon.vertices << ZPoint2D(x0, y0) << ZPoint2D(x1, y1);
    layer.queryPolygon.partStarts << 0;
    QVERIFY(layer.LoadData());
    QCOMPARE(layer.Wells.size(), 1000);

    // A third vertex makes it an outline: the triangle keeps fewer.
    layer.queryPolygon.vertices << ZPoint2D(x0, y1);
    QVERIFY(layer.LoadData());
    QVERIFY(layer.Wells.size() > 0);
    QVERIFY(layer.Wells.size() < 1000);
    // Both loads ask for the same page: the outline is no part of the request but sorts out the
    // records after they have arrived.
    QCOMPARE(m_client->pages, (QStringList{"0/1000", "0/1000"}));
}

void TestGTWellsLoad::keysInTextOrder()
{
    // The records are fed to the reader directly, with no load and no service. The ids come in as
    // 9, 10 and 9 again, so that both the sorting and the replacing show.
    ZGTWells layer;
    QByteArray raw = Records([](QDataStream& out) {
        for (int id : {9, 10})
            WriteWell(out, Numbered(id));
    });
    // The repeated id replaces the earlier record.
    raw += Records([](QDataStream& out) {
        Well w = Numbered(9);
        w.name = "second";
        WriteWell(out, w);
    });
    QDataStream in(raw);
    // QDataStream reads big-endian unless told otherwise, which would garble the ids and lengths
    // of these records.
    in.setByteOrder(QDataStream::LittleEndian);
    while (!in.atEnd())
        layer.ReadWellRecord(in);
    // Keys are compared as text, character by character, so "10" comes before "9". Code that walks
    // the wells cannot count on numeric order.
    QCOMPARE(layer.Wells.keys(), (QStringList{"10", "9"}));
    QCOMPARE(layer.Wells.value("9").WellName, QStringLiteral("second"));
}

void TestGTWellsLoad::levelRetrievers()
{
    ZGTWells layer;
    SetBox(layer, Box(10, 11));
    QVERIFY(layer.LoadData());
    QVERIFY(layer.GetGWLData(QStringLiteral("123")).isNull());    // not in the layer
    QVERIFY(layer.GetGWLData(QStringLiteral("800011")).isNull()); // no levels
    // Both refusals above are decided from what the layer already holds, the missing key and the
    // WLCount of 0, without a request to the service.
    QVERIFY(m_client->levelRequests.isEmpty());

    // Changed before the first fetch and to another value than the loaded one, so the check of
    // unitId proves that the retriever takes the unit from the well's record.
    layer.Wells["800020"].LengthUnit = 86;
    QSharedPointer<DBGTGWLElevationData> first = layer.GetGWLData(QStringLiteral("800020"));
    QVERIFY(first);
    QCOMPARE(first->status, dataRetriever::Done);
    QCOMPARE(int(first->records.size()), 3);
    QCOMPARE(first->expectedCount, 3);
    QCOMPARE(first->unitId, 86);
    // The second call returns the very same object, and the single entry in levelRequests confirms
    // that nothing was fetched again.
    QCOMPARE(layer.GetGWLData(QStringLiteral("800020")), first);
    QCOMPARE(m_client->levelRequests, QList<int>{800020});

    // A removed well's retriever lives on with the viewer that holds it.
    layer.DropRetrievers(QStringLiteral("800020"));
    QCOMPARE(int(first->records.size()), 3);

    // A failed fetch is not kept: the next request asks again.
    m_client->failLevels = {800030};
    QSharedPointer<DBGTGWLElevationData> failed = layer.GetGWLData(QStringLiteral("800030"));
    // The failed retriever is still handed to the caller, who can read its status; only the
    // layer's own map does not keep it.
    QVERIFY(failed);
    QCOMPARE(failed->status, dataRetriever::Failed);
    QVERIFY(!layer.LevelRetrievers.contains(QStringLiteral("800030")));
    m_client->failLevels.clear();
    m_client->levelRequests.clear();
    QSharedPointer<DBGTGWLElevationData> again = layer.GetGWLData(QStringLiteral("800030"));
    QCOMPARE(again->status, dataRetriever::Done);
    QCOMPARE(int(again->records.size()), 3);
    QVERIFY(!m_client->levelRequests.isEmpty());

    // Ahead for the viewer: the selected wells with levels, progress shown.
    m_progress.Reset();
    // Earlier steps left a retriever for 800030 in the map. Emptying it makes the key check below
    // see the work of DownloadGWLData alone.
    layer.LevelRetrievers.clear();
    // The first two are tenth wells and have levels; 800051 has none and must not get a retriever.
    for (const char* id : {"800040", "800050", "800051"})
        layer.SetFeatureSelected(QString::fromLatin1(id), true);
    layer.DownloadGWLData();
    QCOMPARE(QSet<QString>(layer.LevelRetrievers.keyBegin(), layer.LevelRetrievers.keyEnd()),
             (QSet<QString>{"800040", "800050"}));
    QVERIFY(m_progress.calls.contains("text Downloading groundwater level data..."));
    // The range covers the three selected wells, including the one without levels.
    QVERIFY(m_progress.calls.contains("range 0 3"));
    QCOMPARE(layer.GetLengthUnit(QStringLiteral("nope")), 85);
}

void TestGTWellsLoad::qualityRetrieversByAnalyte()
{
    ZGTWells layer;
    // No well has been loaded into this layer, so quality retrievers do not depend on the Wells
    // map. A missing analyte gives null.
    QVERIFY(layer.GetQualityRetriever(QStringLiteral("800025"), QString()).isNull());
    QSharedPointer<DBGTGWQData> benzene = layer.GetQualityRetriever(QStringLiteral("800025"), QStringLiteral("BENZENE"));
    QSharedPointer<DBGTGWQData> mtbe = layer.GetQualityRetriever(QStringLiteral("800025"), QStringLiteral("MTBE"));
    QVERIFY(benzene && mtbe);
    QVERIFY(benzene != mtbe);
    QCOMPARE(benzene->analyte, QStringLiteral("BENZENE"));
    QCOMPARE(mtbe->analyte, QStringLiteral("MTBE"));
    // Of the two results stored for this well each analyte has one, so a retriever that ignored
    // the analyte would hold two.
    QCOMPARE(int(benzene->records.size()), 1);
    QCOMPARE(int(mtbe->records.size()), 1);
    // Each parameter gets its own again, never the other's.
    QCOMPARE(layer.GetQualityRetriever(QStringLiteral("800025"), QStringLiteral("MTBE")), mtbe);
    QCOMPARE(layer.GetQualityRetriever(QStringLiteral("800025"), QStringLiteral("BENZENE")), benzene);
    // Asked again now that two retrievers are held for the well: without an analyte the answer
    // must still be null and not one of those.
    QVERIFY(layer.GetQualityRetriever(QStringLiteral("800025"), QString()).isNull());
}

void TestGTWellsLoad::stopEndsTheLoad()
{
    ScriptedClient client;
    m_loadClient = &client;
    m_queryValue = [](const QString&, QString* value) {
        *value = QStringLiteral("3000");
        return true;
    };
    // Of the three chunks planned for 3,000 wells only the first is requested, since the stop
    // comes after the first step and is noticed before the next request.
    m_progress.stopAfterStep = 1;
    ZGTWells layer;
    QVERIFY(!layer.LoadData());
    QCOMPARE(layer.LoadOutcome(), Outcome::Stopped);
    QVERIFY(!layer.loaded);
    QCOMPARE(client.pages, QStringList{"0/1000"});
    // The offer to stop has to be taken back also when the load ends early, or it would stay on
    // screen for a load that is over.
    QCOMPARE(m_progress.calls.last(), QStringLiteral("stop withdrawn"));
}

void TestGTWellsLoad::tanksFromService()
{
    ZGTUST layer;
    SetBox(layer, Box(10, 11));
    QVERIFY(layer.LoadData());
    QCOMPARE(layer.USTs.size(), 2500);
    QCOMPARE(m_client->pages, (QStringList{"0/1000", "1000/1000", "2000/500"}));
    QVERIFY(m_progress.calls.contains("text Downloading GeoTracker Permitted UST Data..."));
    // Reply order, every text simplified.
    const GTUSTRecord& u = layer.USTs.first();
    QCOMPARE(u.USTID, 900001);
    QCOMPARE(u.BusinessName, QStringLiteral("Quick Mart #12"));
    QCOMPARE(u.Address, QStringLiteral("1 Main St"));
    QCOMPARE(u.GlobalID, QStringLiteral("FA1"));
    QCOMPARE(u.LastUpdate, QStringLiteral("5/6/2022"));
    QVERIFY(!u.OutOfView);
    QVERIFY(u.Shown);
    // The ids run on from 900001, so first and last together show that the chunks were appended in
    // the order in which they came.
    QCOMPARE(layer.USTs.last().USTID, 902500);

    // No answer to the count is a failure, before any chunk.
    m_client->pages.clear();
    // The same layer is loaded again after a success, so its outcome has to change from Loaded to
    // Failed.
    m_queryValue = [](const QString&, QString*) { return false; };
    QVERIFY(!layer.LoadData());
    QCOMPARE(layer.LoadOutcome(), Outcome::Failed);
    QVERIFY(m_client->pages.isEmpty());
    // A box without tanks asks once for none.
    m_queryValue = nullptr;
    SetBox(layer, Box(60, 61));
    QVERIFY(!layer.LoadData());
    QCOMPARE(layer.LoadOutcome(), Outcome::NoSites);
    // The pages were cleared before the failed count, which asked for none, so this single entry
    // comes from the empty box.
    QCOMPARE(m_client->pages, QStringList{"0/0"});
}

void TestGTWellsLoad::stalledService()
{
    const qint64 pid = m_server->Process().processId();
    QVERIFY(pid > 0);
    // Short limits on each phase of a call keep the test from waiting long on a service that does
    // not reply.
    DataServiceClient::Timeouts timeouts;
    timeouts.connect = 1000;
    timeouts.send = 1000;
    timeouts.receive = 1000;
    // init() does not restore these limits, so they stay with the shared client from here on, one
    // more reason for this test to run last.
    m_client->SetCallTimeouts(timeouts);
    // The count answered, the chunks stall.
    m_queryValue = [](const QString&, QString* value) {
        *value = QStringLiteral("2500");
        return true;
    };
    // SIGSTOP freezes the process but leaves its sockets open, so a call is not refused at once
    // and has to run into its timeout.
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    ZGTWells layer;
    SetBox(layer, Box(10, 11));
    // The result is only stored here, and the service is woken before anything is checked: a
    // failing QVERIFY returns at once and would leave the process frozen for the cleanup.
    const bool loaded = layer.LoadData();
    ::kill(pid_t(pid), SIGCONT);
    QVERIFY(!loaded);
    QCOMPARE(layer.LoadOutcome(), Outcome::Failed);
    QVERIFY(layer.Wells.isEmpty());
    // One chunk that timed out ends the load; the other two of the plan are not tried, so the wait
    // is not repeated for each.
    QCOMPARE(m_client->pages, QStringList{"0/1000"});
}

// Runs without a GUI application, so no display is needed. The generated .moc source is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestGTWellsLoad)
#include "tst_gtwellsload.moc"
