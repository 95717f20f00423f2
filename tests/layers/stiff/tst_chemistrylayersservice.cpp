// The Piper site queries and the Stiff location queries and sample batch as
// the layers send them, run on the demo through quillmere-dataservice: the
// sites and samples each demo user gets (a table of users and data types),
// the batch's edges (the dubious-only ion, the day after the period, the
// non-detect rule, the order of the rows, the balance flags), and a query
// the service fails told apart from one that finds nothing.
#include "layers/piper/xpiperstiffstate.h"
#include "layers/piper/zpiper.h"
#include "layers/stiff/zstiff.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/xwellsstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "chemistrydemo.h"
#include "service/dataserviceclient.h"

#include <algorithm>
#include <memory>

using qmxtest::ServiceUser;
using chemistrytest::DemoBox;
using chemistrytest::DemoUser;
using chemistrytest::FallOf2022;

namespace {

// Runs the Piper and Stiff layers against a local data service and compares the sites and samples
// each demo user gets with fixed tables. initTestCase() starts the server once and opens its
// database for direct SQL; a typical test then sets the signed-in user, installs a DemoUser and a
// Chemistry as the current states, fills in a layer and calls LoadData(). Both state objects
// install themselves on construction and put the previous state back on destruction, so they must
// outlive the layer's calls. The last test uses a dead service instead.
class Chemistry : public XPiperStiffState
{
public:
    Chemistry() { m_previous = Install(this); }
    ~Chemistry() override { Install(m_previous); }
    int NonDetectOption() const override { return nonDetect; }
    int nonDetect = 0;

private:
    XPiperStiffState* m_previous = nullptr;
};

// For lists whose order is not part of what a test promises, such as station ids. Sample rows are
// compared unsorted, because their order is being tested. The list is taken by value, so sorting
// leaves the layer's own list alone.
QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and calls each slot ending in _data first
// to fill the table for the slot of the same name.
class TestChemistryLayersService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void piperStationSitesPerUser_data();
    void piperStationSitesPerUser();
    void piperWellSitesPerUser_data();
    void piperWellSitesPerUser();
    void stiffStationSamples_data();
    void stiffStationSamples();
    void stiffWellSamplesPerUser_data();
    void stiffWellSamplesPerUser();
    void nonDetectRule_data();
    void nonDetectRule();
    void storedStationsReloadByIdForTheUser();
    void capOnAFixtureOf20001Stations_data();
    void capOnAFixtureOf20001Stations();
    void failedQueryIsReportedAsFailed();

private:
    // False when the service was not built, since initTestCase() then returns before creating the
    // client. Tests that need the service check this first, because m_signedIn and m_db are null
    // in that case too.
    bool Started() const { return m_client != nullptr; }
    // The wells of the chemistry demo the user may see, whose samples of the
    // span are complete and visible to them.
    qmxtest::DataService m_server;
    // The order of these members matters: they are destroyed from the last up, so the signed-in
    // user goes before the client it was given, and the client before the server it talks to.
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::SqliteFile> m_db;
    std::unique_ptr<ServiceUser> m_signedIn;
};

void TestChemistryLayersService::initTestCase()
{
    // An unbuilt service is not a failure at this point; each test that needs it gives the reason
    // itself through QMX_REQUIRE.
    if (!qmxtest::DataService::Built())
        return;
    // A server that is built but will not start does fail here, with its output as the message,
    // and Qt Test then runs none of the test functions.
    QVERIFY2(m_server.Start(), qPrintable(m_server.Output()));
    m_client.reset(new DataServiceClient(m_server.Endpoint()));
    // Opens the same database file the service works on, so the tests can look up users and add
    // rows that the service's queries will find.
    m_db.reset(new qmxtest::SqliteFile(m_server.DatabasePath()));
    // User 2 is only a starting value; the tests that use the service call SetUser() before
    // loading.
    m_signedIn.reset(new ServiceUser(m_client.get(), 2));
}

void TestChemistryLayersService::cleanupTestCase()
{
    // Ends the sign-in while the client and the server still exist, rather than leaving it to the
    // destruction of the test object.
    m_signedIn.reset();
}

void TestChemistryLayersService::piperStationSitesPerUser_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QStringList>("sites");
    // 3003's only sample of the span lacks a usable chloride (its passing one
    // is dated the day after); 3005's samples need right 204; 3006 lies outside.
    QTest::newRow("admin") << 1 << QStringList{"S3001", "S3002", "S3004"};
    QTest::newRow("demo (204)") << 2 << QStringList{"S3001", "S3002", "S3004", "S3005"};
    QTest::newRow("viewer (204)") << 3 << QStringList{"S3001", "S3002", "S3004", "S3005"};
}

void TestChemistryLayersService::piperStationSitesPerUser()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    // The user is set twice, here for the service and below in DemoUser for the organisation,
    // rights and accessible ids held on this side. Both must get the same number, or the rows
    // would mix two users' access.
    m_signedIn->SetUser(user);
    DemoUser demo(user, *m_db);
    Chemistry chemistry;
    ZPiper piper;
    DemoBox(piper);
    // Data type 1 asks for stations, 0 for wells and 2 for both. Site keys carry the kind as a
    // prefix, S for stations and W for wells.
    piper.dataType = 1;
    QVERIFY(piper.LoadData());
    QVERIFY(!piper.queryFailed);
    // QTEST compares with the column of that name in the current row. The keys are not sorted
    // first, so the expected lists must be in the map's key order.
    QTEST(QStringList(piper.sites.keys()), "sites");
    const PiperSite site = piper.sites.value(QStringLiteral("S3001"));
    QCOMPARE(site.siteName, QStringLiteral("Dry Creek at Ione Road"));
    QCOMPARE(site.siteType, 1);
    // The expected longitude is -121.2, hence the plus sign; the tolerance allows for
    // floating-point rounding.
    QVERIFY(qAbs(site.longitude + 121.2) < 1e-9);
}

void TestChemistryLayersService::piperWellSitesPerUser_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QStringList>("sites");
    // Only samples the user may see make a well qualify: the admin tracks
    // 1009's and 1033's; the viewer sees 1013 and 1031 (zone and
    // organisation); demo holds 33, 34, 103 and 104. 1019's only sample of
    // the span has its chloride only as a dubious result.
    QTest::newRow("admin") << 1 << QStringList{"W1009", "W1033"};
    QTest::newRow("demo") << 2 << QStringList{"W1009", "W1013", "W1031", "W1033"};
    QTest::newRow("viewer") << 3 << QStringList{"W1013", "W1031"};
}

void TestChemistryLayersService::piperWellSitesPerUser()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    m_signedIn->SetUser(user);
    DemoUser demo(user, *m_db);
    Chemistry chemistry;
    ZPiper piper;
    // A box far wider than DemoBox(), so that it takes in many other wells as well; the filter
    // below picks out the ones that matter.
    piper.minLongitude = -125;
    piper.maxLongitude = -114;
    piper.minLatitude = 32;
    piper.maxLatitude = 42;
    FallOf2022(&piper.startTime, &piper.endTime);
    piper.dataType = 0;
    piper.LoadData();
    QVERIFY(!piper.queryFailed);
    // Of the wells whose samples tell the users apart, those this user finds;
    // the demo's other wells sampled in the period are found besides.
    const QStringList chemistryWells{"W1009", "W1013", "W1019", "W1031", "W1033"};
    QStringList found;
    for (const QString& site : piper.sites.keys())
        if (chemistryWells.contains(site))
            found << site;
    QTEST(found, "sites");
    // Guards against a query that returns little more than the five wells. For the viewer, who
    // finds two of them, there must be more than 102 sites in all.
    QVERIFY(piper.sites.size() > found.size() + 100);
}

void TestChemistryLayersService::stiffStationSamples_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QStringList>("samples");
    // station:date:ion balance:TDS balance, grouped by station in date order.
    const QStringList common{"3001:10/05/2022:1:1", "3002:09/10/2022:0:1", "3002:10/10/2022:1:1",
                             "3003:12/01/2022:1:1", "3004:10/15/2022:1:1", "3004:11/15/2022:1:0"};
    QTest::newRow("admin") << 1 << common;
    QTest::newRow("demo (204)") << 2 << QStringList(common + QStringList{"3005:11/01/2022:1:0"});
    QTest::newRow("viewer (204)") << 3 << QStringList(common + QStringList{"3005:11/01/2022:1:0"});
}

void TestChemistryLayersService::stiffStationSamples()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    m_signedIn->SetUser(user);
    DemoUser demo(user, *m_db);
    Chemistry chemistry;
    ZStiff stiff;
    DemoBox(stiff);
    stiff.dataType = 1;
    QVERIFY(stiff.LoadData());
    QVERIFY(!stiff.queryFailed);
    // The same five stations are expected for each user, 3005 included, even for the admin who
    // gets none of its samples. The right is thus applied to the samples and not to the locations.
    QCOMPARE(Sorted(stiff.stationIds), QStringList({"3001", "3002", "3003", "3004", "3005"}));
    QStringList samples;
    for (const SampleResultForStiffDiagram& s : qAsConst(stiff.samples))
        samples << QStringLiteral("%1:%2:%3:%4")
                       .arg(s.stationId)
                       .arg(XUtility::SecondsToDateTime(s.sampleDate).toString(QStringLiteral("MM/dd/yyyy")))
                       .arg(int(s.ionBalanceOk))
                       .arg(int(s.tdsBalanceOk));
    QTEST(samples, "samples");
    for (const SampleResultForStiffDiagram& s : qAsConst(stiff.samples)) {
        QCOMPARE(s.stationName.isEmpty(), false);
        // Each sample must also have received its station's name and position; an x of 0 would
        // mean the location was never filled in.
        QVERIFY(s.x != 0);
    }
}

void TestChemistryLayersService::stiffWellSamplesPerUser_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QStringList>("samples");
    // 1019's sample at 00:00 the day after the period is in; 1033 has no
    // measured TDS.
    QTest::newRow("admin") << 1 << QStringList{"1009:09/20/2022:1:1", "1019:12/01/2022:1:1", "1033:10/25/2022:1:0"};
    QTest::newRow("demo") << 2
                          << QStringList{"1009:09/20/2022:1:1", "1013:09/05/2022:0:1", "1013:10/05/2022:1:1",
                                         "1019:12/01/2022:1:1", "1031:11/02/2022:1:0", "1031:11/20/2022:1:1",
                                         "1033:10/25/2022:1:0"};
    // Access is decided sample by sample, not well by well: the viewer gets 1013's September
    // sample but not the October one, and 1031's sample of 2 November but not that of the 20th.
    QTest::newRow("viewer") << 3 << QStringList{"1013:09/05/2022:0:1", "1031:11/02/2022:1:0"};
}

void TestChemistryLayersService::stiffWellSamplesPerUser()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    m_signedIn->SetUser(user);
    DemoUser demo(user, *m_db);
    Chemistry chemistry;
    ZStiff stiff;
    stiff.dataType = 0;
    FallOf2022(&stiff.startTime, &stiff.endTime);
    stiff.stationIds = QStringList{"1009", "1013", "1019", "1031", "1033"};
    // The ids are given by hand and marked as loaded, so no box is set and the test covers the
    // sample batch alone. All five wells are requested for each user, which leaves the service to
    // hold back what that user may not see.
    stiff.locationsLoaded = true;
    stiff.LoadData();
    QVERIFY(!stiff.queryFailed);
    QStringList samples;
    for (const SampleResultForStiffDiagram& s : qAsConst(stiff.samples))
        samples << QStringLiteral("%1:%2:%3:%4")
                       .arg(s.stationId)
                       .arg(XUtility::SecondsToDateTime(s.sampleDate).toString(QStringLiteral("MM/dd/yyyy")))
                       .arg(int(s.ionBalanceOk))
                       .arg(int(s.tdsBalanceOk));
    // The order counts here too: rows are grouped by well, by date within a well.
    QTEST(samples, "samples");
}

void TestChemistryLayersService::nonDetectRule_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<double>("carbonate");
    // The carbonate of 3004's first sample is a non-detect with a limit of 1, so the options give
    // about 0.7071, 0.5 and 0.
    QTest::newRow("limit / 1.4142135") << 0 << 1.0 / 1.4142135;
    QTest::newRow("limit / 2") << 1 << 0.5;
    QTest::newRow("zero") << 2 << 0.0;
}

void TestChemistryLayersService::nonDetectRule()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    m_signedIn->SetUser(2);
    DemoUser demo(2, *m_db);
    Chemistry chemistry;
    QFETCH(int, option);
    // Has to be set before LoadData(), as the stored concentrations already have the option
    // applied.
    chemistry.nonDetect = option;
    ZStiff stiff;
    DemoBox(stiff);
    stiff.dataType = 1;
    stiff.stationIds = QStringList{"3004"};
    stiff.locationsLoaded = true;
    QVERIFY(stiff.LoadData());
    QCOMPARE(stiff.samples.size(), 2);
    QFETCH(double, carbonate);
    // samples[0] is the sample of 15 October, since the batch is in date order. The size check
    // above must come first, as indexing an empty list would be invalid.
    QVERIFY2(qAbs(stiff.samples[0].carbonate - carbonate) < 1e-6, qPrintable(QString::number(stiff.samples[0].carbonate)));
    // The next three values are the same in each row of the table, so a non-detect option that
    // leaked into other results would be caught.
    QCOMPARE(stiff.samples[0].bicarbonate, 183.03);
    QCOMPARE(stiff.samples[0].tds, 230.0);
    QCOMPARE(stiff.samples[0].silica, 0.0);
}

void TestChemistryLayersService::storedStationsReloadByIdForTheUser()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    m_signedIn->SetUser(3);
    DemoUser demo(3, *m_db);
    Chemistry chemistry;
    ZStiff stored;
    DemoBox(stored);
    stored.dataType = 1;
    // The last id cannot be turned into a number. It must drop out on reading without taking the
    // valid ones with it.
    stored.stationIds = QStringList{"3001", "3005", "not a number"};
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        stored.Write(out);
    }
    QDataStream in(bytes);
    // Write() puts a key string ahead of the layer's data and Read() starts after it, so the key
    // has to be taken off the stream first.
    QString key;
    in >> key;
    ZStiff read;
    read.Read(in);
    QCOMPARE(Sorted(read.stationIds), QStringList({"3001", "3005"}));
    // Reading must also bring back the positions, keyed by the numeric id. The viewer holds right
    // 204, which 3005's samples need.
    QVERIFY(read.stationLocations.contains(3005));
    QVERIFY(read.LoadData());
    // value(0) gives a default sample when the list is empty, so the comparison fails instead of
    // the program crashing.
    QCOMPARE(read.samples.value(0).stationId, 3001);
}

void TestChemistryLayersService::capOnAFixtureOf20001Stations_data()
{
    QTest::addColumn<int>("dataType");
    QTest::newRow("stations") << 1;
    QTest::newRow("stations and wells") << 2;
}

void TestChemistryLayersService::capOnAFixtureOf20001Stations()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, dataType);
    // 20,001 open stations of their own far south of the demo's, each with
    // one complete sample in the period.
    if (m_db->Text(QStringLiteral("SELECT count(*) FROM SWStation WHERE SWStationID >= 400000")).toInt() == 0) {
        // The counter i runs from 0 to 20000 and fills a grid 150 stations wide. The last one, i =
        // 20000, has remainder 50 and row 133, so it lies at -117.4, 34.166. Each station gets one
        // sample, numbered from 60000000, with seven results of 10.
        QVERIFY2(m_db->Exec(QStringLiteral(
                     "BEGIN;"
                     "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < 20001) "
                     "INSERT INTO SWStation (SWStationID, Name, Longitude, Latitude, AccessModeID, SWQAccessModeID) "
                     "SELECT 400000 + i, 'Cap ' || i, -117.5 + (i % 150) * 0.002, 33.9 + (i / 150) * 0.002, 1, 1 "
                     "FROM k;"
                     "INSERT INTO SWSample (ID, SWStationID, SampleDate) SELECT 60000000 + SWStationID - 400000, "
                     "SWStationID, '2022-10-01 10:00:00' FROM SWStation WHERE SWStationID >= 400000;"
                     "WITH a(id) AS (VALUES (4), (7), (21), (32), (36), (47), (49)) INSERT INTO SWSampleResult "
                     "(SWSampleID, AnalyteID, ConvertedResultValue) SELECT s.ID, a.id, 10 FROM SWSample AS s, a "
                     "WHERE s.ID >= 60000000;"
                     "COMMIT;")),
                 qPrintable(m_db->LastError()));
    }
    m_signedIn->SetUser(2);
    // Created after the insert, because its constructor reads the list of accessible stations once
    // and would otherwise miss the new ones.
    DemoUser demo(2, *m_db);
    Chemistry chemistry;
    ZPiper piper;
    // Encloses the whole grid, which spans -117.5 to -117.202 and 33.9 to 34.166, so the limit
    // alone decides how many sites are kept.
    piper.minLongitude = -117.6;
    piper.maxLongitude = -117.1;
    piper.minLatitude = 33.8;
    piper.maxLatitude = 34.2;
    FallOf2022(&piper.startTime, &piper.endTime);
    piper.dataType = dataType;
    // Must exist before LoadData() to catch the warning raised during the load.
    qmxtest::MessageCapture messages;
    QVERIFY(piper.LoadData());
    // Reaching the limit counts as success: the load returns true with a shortened list, and the
    // user is told by exactly one warning.
    QVERIFY(!piper.queryFailed);
    QCOMPARE(piper.sites.size(), ZPiper::kSiteLimit);
    QCOMPARE(messages.Texts(), QStringList{ZPiper::SiteLimitWarning()});
    QCOMPARE(messages.Messages().value(0).kind, XMessageSink::Warning);
    // With both kinds requested, the sites kept are still all stations.
    for (const PiperSite& site : qAsConst(piper.sites))
        QVERIFY(site.siteId.startsWith(QLatin1Char('S')));
}

void TestChemistryLayersService::failedQueryIsReportedAsFailed()
{
    // Needs no running server, so this test does not ask Started() and runs even where the service
    // is not built.
    qmxtest::DeadServiceUser dead;
    Chemistry chemistry;
    ZPiper piper;
    DemoBox(piper);
    piper.dataType = 1;
    QVERIFY(!piper.LoadData());
    // The flag is what lets a caller tell a failed query from one that found nothing. It is
    // checked for a station query in Piper and a well query in Stiff, each with a valid box and
    // period, so the service is the only cause left.
    QVERIFY(piper.queryFailed);
    ZStiff stiff;
    DemoBox(stiff);
    stiff.dataType = 0;
    QVERIFY(!stiff.LoadData());
    QVERIFY(stiff.queryFailed);
}

QMX_TEST_MAIN_CORE(TestChemistryLayersService)
#include "tst_chemistrylayersservice.moc"
