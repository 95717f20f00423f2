// The site retrievers against the local data service, started on a free
// loopback port with a temporary demo database: wells, weather and
// surface-water stations by id, efficiency tests, perforations, flows and
// surface-water quality (cold and warm), Piper samples, strict id lists, and
// a database file of the older flow layout brought up to date.
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbpiperdiagramdata.h"
#include "service/dbstationstable.h"
#include "service/dbswflowdata.h"
#include "service/dbswqdata.h"
#include "service/dbswstationstable.h"
#include "service/dbweatherstationtable.h"
#include "service/dbwellefficiencydata.h"
#include "service/dbwellperforationdata.h"
#include "service/xservicecontext.h"
#include "store/objectstore.h"

#include <QTemporaryDir>

#include <memory>

namespace {
// The same id serves the shared session in initTestCase and the hand-built account in
// idListsParsedStrictly, so the demo database must hold a user with it.
const int kDemoUserID = 2;

// The real client, counting the calls of each operation.
class CountingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    // flowsColdThenWarm sets this back to 0 before a run and reads it afterwards. Zero means that
    // the records came without asking the server.
    int flowChunks = 0;
    Outcome GetSWFlowRecordsGZip(const DataServiceAccount& a, int stationID, int start, int size,
                                 QByteArray* payload) override
    {
        // Counted before the call is forwarded, so a request that fails counts too.
        ++flowChunks;
        return DataServiceClient::GetSWFlowRecordsGZip(a, stationID, start, size, payload);
    }
};

// Consecutive ids as decimal text: Ids(3) gives "1", "2", "3", and a count of 0 gives an empty
// list.
QStringList Ids(int count, int first = 1)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QString::number(first + i);
    return ids;
}
} // namespace

// The slots share one server, database, client and cache. Qt Test runs them in the order declared,
// so rows a test adds are seen by the later ones: flowsColdThenWarm leaves its extra flow in
// place, while wellPiperSamplesInMilligramsPerLitre deletes its copy. Each slot ending in _data
// supplies the rows for the slot of the same name.
class TestSitesDataService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void wellsById();
    void idListsParsedStrictly_data();
    void idListsParsedStrictly();
    void efficiencyTests();
    void perforations();
    void weatherStations();
    void surfaceWaterStations();
    void flowsColdThenWarm();
    void surfaceWaterQuality();
    void piperSamples();
    void wellPiperSamplesInMilligramsPerLitre_data();
    void wellPiperSamplesInMilligramsPerLitre();
    void olderFlowLayoutIsUpgraded();

private:
    // Opens the server's own database by path. Tests read expected values here with plain SQL,
    // past the client and the cache, and also change rows behind the service's back.
    qmxtest::SqliteFile ServiceFile() const { return qmxtest::SqliteFile(m_server.DatabasePath()); }

    // Declared first and so destroyed last, after the m_cache that keeps its files in it.
    QTemporaryDir m_dir; // the client's cache
    qmxtest::DataService m_server;
    // Kept so that a test can build a client of its own, as idListsParsedStrictly does.
    QByteArray m_endpoint;
    // Owned here; m_user is given the bare pointer, so the client has to outlive it.
    std::unique_ptr<CountingClient> m_client;
    // Owned here as well. The callback in m_retrievers holds only a bare pointer to it.
    std::unique_ptr<ObjectStore> m_cache;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
};

void TestSitesDataService::initTestCase()
{
    // The server comes first because the endpoint for the client is read from it.
    QMX_START_DATASERVICE(m_server);
    m_endpoint = m_server.Endpoint();
    m_client.reset(new CountingClient(m_endpoint));
    m_cache.reset(new ObjectStore(m_dir.filePath(QStringLiteral("QMXCache"))));
    CountingClient* client = m_client.get();
    m_user = std::make_unique<qmxtest::ServiceUser>(client, kDemoUserID);
    ObjectStore* cache = m_cache.get();
    // The callback fills in the context of a retriever. It captures the pointer by value, as the
    // local variable is gone once this method returns.
    m_retrievers = std::make_unique<qmxtest::Retrievers>([cache](RetrieverContext& context) {
        context.cacheStore = cache;
        // Option 1 counts a non-detect as half its detection limit. The expected carbonate values
        // of 0.5 and 1.5 in the Piper tests depend on it.
        context.nonDetectOption = 1;
    });
}

void TestSitesDataService::cleanupTestCase()
{
    // Users go before what they use: the retriever setup, then the session holding the client
    // pointer, then the client, and the server last.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

// Asks for 1001 wells and one unknown id. The unknown id must simply be left out, without failing
// the run or leaving an empty entry.
void TestSitesDataService::wellsById()
{
    DBStationsTable r;
    r.wellIDs = Ids(1001);
    r.wellIDs << QStringLiteral("999999"); // no such well
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(int(r.wells.size()), 1001);
    const qmxtest::SqliteFile file = ServiceFile();
    // Samples a few positions rather than all 1001. Index 9 is well 10, which has no lithology,
    // and index 1000 is the last well. Comparing index i with id i + 1 also checks that the wells
    // come back in the order requested.
    for (int i : {0, 6, 9, 10, 15, 1000}) {
        const WellData& w = r.wells[size_t(i)];
        const QByteArray id = QByteArray::number(i + 1);
        QCOMPARE(w.WellID, i + 1);
        QCOMPARE(w.Name, file.Text("SELECT WellName FROM Well WHERE WellID = " + id));
        QCOMPARE(w.Owner, file.Text("SELECT Owner FROM Well WHERE WellID = " + id));
        // In the demo data a well and its site share the same number, which is why the site
        // queries below can reuse the well's id.
        QCOMPARE(w.WellSiteID, i + 1);
        QCOMPARE(w.WellDepth, file.Text("SELECT WellDepth FROM Well WHERE WellID = " + id).toDouble());
        QCOMPARE(w.LithologyIntervalCount,
                 file.Text("SELECT count(*) FROM WellSiteLithology WHERE WellSiteID = " + id).toInt());
        QCOMPARE(w.Latitude, file.Text("SELECT Latitude FROM WellSite WHERE WellSiteID = " + id).toDouble());
        // Text that reads as empty stands for a missing value here. The retriever must then report
        // its default: 1 for bedrock, -999999 for the aquifer base and midnight on 1 January 1800
        // for the completion date.
        const QString bedrock = file.Text("SELECT BedrockEncountered FROM WellSite WHERE WellSiteID = " + id);
        QCOMPARE(w.BedrockEncountered, bedrock.isEmpty() ? 1 : bedrock.toInt());
        const QString base = file.Text("SELECT BOAElevation FROM WellSite WHERE WellSiteID = " + id);
        QCOMPARE(w.BaseOfAquiferElevation, base.isEmpty() ? -999999.0 : base.toDouble());
        const QString completed = file.Text("SELECT CompletionDate FROM Well WHERE WellID = " + id);
        QCOMPARE(w.CompletionDate, completed.isEmpty() ? QDateTime(QDate(1800, 1, 1), QTime(0, 0))
                                                       : QDateTime::fromString(completed, "yyyy-MM-dd HH:mm:ss"));
        // Only the range is checked. A longitude passed through in degrees, at most 180 in size,
        // would fail.
        QVERIFY(w.MapX < -13000000 && w.MapX > -14000000);
    }
    // Well 10's site has no lithology; others do.
    QCOMPARE(r.wells[9].LithologyIntervalCount, 0);
    QVERIFY(r.wells[0].LithologyIntervalCount > 0);
}

// Each row gives the raw list as it is sent and whether the service should take it.
void TestSitesDataService::idListsParsedStrictly_data()
{
    QTest::addColumn<QByteArray>("ids");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QByteArray("12,7") << true;
    // A sign is part of a well-formed number, so the list is accepted even though it names no demo
    // well.
    QTest::newRow("negative") << QByteArray("-3,7") << true;
    QTest::newRow("statement") << QByteArray("1) ; DELETE FROM Well; --") << false;
    QTest::newRow("subquery") << QByteArray("1,(SELECT 2)") << false;
    // One leading space is enough to refuse the whole list; nothing is trimmed.
    QTest::newRow("blank") << QByteArray(" 1,2") << false;
    QTest::newRow("trailing comma") << QByteArray("1,2,") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    // Digits only, but above 2147483647, the largest 32-bit signed integer.
    QTest::newRow("too large") << QByteArray("99999999999") << false;
}

// Sends the same list to two operations, one returning wells and one a count, as both must apply
// the same rule. It calls a client directly, so the list reaches the service exactly as written in
// the row.
void TestSitesDataService::idListsParsedStrictly()
{
    QFETCH(QByteArray, ids);
    QFETCH(bool, accepted);
    // Taken before the calls, so that the last check can show that no list changed the Well table.
    const QString wells = ServiceFile().Text("SELECT count(*) FROM Well");
    const XServiceContext context = XServiceContext::Current();
    DataServiceAccount account;
    account.userName = context.serviceUserName;
    account.password = context.servicePassword;
    account.userID = kDemoUserID;
    account.databaseName = "Quillmere";
    DataServiceClient client(m_endpoint);
    QByteArray payload;
    // Compares two booleans: a refused list may give any outcome other than Ok, and which one is
    // not checked.
    QCOMPARE(client.GetWellsFromIDsGZip(account, ids, 0, 10, &payload) == DataServiceClient::Outcome::Ok, accepted);
    int count = 0;
    QCOMPARE(client.GetNumberofWellPerforations(account, ids, &count) == DataServiceClient::Outcome::Ok, accepted);
    QCOMPARE(ServiceFile().Text("SELECT count(*) FROM Well"), wells);
}

// Covers a well with thousands of tests and one with none. An empty result is still a completed
// run, with the same status 5.
void TestSitesDataService::efficiencyTests()
{
    DBWellEfficiencyData many(5);
    many.run();
    QCOMPARE(many.status, 5);
    QCOMPARE(int(many.records.size()), 4001);
    QCOMPARE(many.indexOfTest.size(), 4001);
    // The test with the lowest id must be the first record, so this also fixes the order of the
    // result.
    const QList<QStringList> first =
        ServiceFile().TextRows("SELECT WellEfficiencyID, PumpingRate, DataTrackingID FROM "
                               "WellEfficiency WHERE WellID = 5 ORDER BY WellEfficiencyID LIMIT 1");
    QCOMPARE(many.records[0].WellEfficiencyID, first[0][0].toInt());
    QCOMPARE(double(many.records[0].PumpingRate), first[0][1].toDouble());
    QCOMPARE(many.records[0].DataTrackingID, first[0][2]);
    QCOMPARE(many.records[0].WellID, 5);

    DBWellEfficiencyData none(1);
    none.run();
    QCOMPARE(none.status, 5);
    QCOMPARE(int(none.records.size()), 0);
}

void TestSitesDataService::perforations()
{
    DBWellPerforationData r;
    // The ids are 1 to 250 without gaps, which is why the count below can use WellID <= 250.
    r.wellIDs = Ids(250);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(int(r.perforations.size()),
             ServiceFile().Text("SELECT count(*) FROM WellPerforation WHERE WellID <= 250").toInt());
    QVERIFY(r.perforations.size() > 500); // the first batch needs two chunks
    // The first entry must be interval 1 of well 1, so chunks have to be joined in order of well
    // and interval.
    QCOMPARE(r.perforations.front().WellID, 1);
    QCOMPARE(r.perforations.front().IntervalNumber, 1);
    // The expected value is rounded to float and widened again, as the field went through the same
    // rounding. For example 0.1 becomes about 0.1000000015, which would not match the double 0.1.
    QCOMPARE(double(r.perforations.front().DepthTop),
             double(float(ServiceFile()
                              .Text("SELECT DepthTop FROM WellPerforation WHERE WellID = 1 AND "
                                    "IntervalNumber = 1")
                              .toDouble())));
}

void TestSitesDataService::weatherStations()
{
    DBWeatherStationTable r;
    r.stationIDs = Ids(5) << QStringLiteral("99999999"); // no such station
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(int(r.stations.size()), 5);
    QCOMPARE(r.stations[0].StationName, QString("Davis 2 WSW"));
    QCOMPARE(r.stations[0].Network, QString("ghcnd"));
    QCOMPARE(r.stations[0].County, QString("Yolo"));
    QCOMPARE(r.stations[2].ActiveState, -1);
    QCOMPARE(r.stations[3].WMOID, QString("72491"));
    // The date is compared as text in month/day/year form, so a change of format fails here.
    QCOMPARE(r.stations[4].DisconnectDate, QString("12/31/2015"));
    QCOMPARE(r.stations[0].NetworkID, 1);
}

void TestSitesDataService::surfaceWaterStations()
{
    DBSWStationsTable r;
    // The first 40 stations and an id no station has.
    r.StationIDs = Ids(40) << QStringLiteral("999999");
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(int(r.Stations.size()), 40);
    QCOMPARE(r.Stations[0].Name, ServiceFile().Text("SELECT Name FROM SWStation WHERE SWStationID = 1"));
    // Index 39 holding station 40 shows that the order is kept and that the unknown id added
    // nothing.
    QCOMPARE(r.Stations[39].SWStationID, 40);
    QVERIFY(r.Stations[0].MapX < -13000000);
}

// Three runs of the same request that must stay in this order: the first fills the cache, the
// second must be served from it, and the third must notice a change on the server.
void TestSitesDataService::flowsColdThenWarm()
{
    m_client->flowChunks = 0;
    // The first argument is the station, as the query below shows. The cache directory is new and
    // no earlier test reads these flows, so this run has to ask the server.
    DBSWFlowData cold(1, 16, 19);
    cold.run();
    QCOMPARE(cold.status, 5);
    QCOMPARE(cold.Records.size(), 2500);
    // 2500 records arrive in three requests. Changing the chunk size can change this number
    // without anything being wrong.
    QCOMPARE(m_client->flowChunks, 3);
    // The row with the highest FlowID must be the last record, so the chunks must be appended in
    // id order.
    const QList<QStringList> last =
        ServiceFile().TextRows("SELECT FlowID, FlowValue, MeasuredFlowValue, MeasurementUnitID, "
                               "DataTrackingID FROM Flow WHERE SWStationID = 1 ORDER BY FlowID DESC LIMIT 1");
    QCOMPARE(cold.Records.last().FlowID, last[0][0].toInt());
    QCOMPARE(cold.Records.last().FlowValue, last[0][1].toDouble());
    QCOMPARE(cold.Records.last().MeasuredFlowValue, last[0][2].toDouble());
    QCOMPARE(cold.Records.last().MeasurementUnitID, last[0][3].toInt());
    QCOMPARE(cold.Records.last().DataTrackingID, last[0][4]);
    QCOMPARE(cold.Records.first().FlowTypeID, 1);

    m_client->flowChunks = 0;
    DBSWFlowData warm(1, 16, 19);
    warm.run();
    QCOMPARE(warm.status, 5);
    // No request for flow records at all: equal records alone would not show that the cache was
    // used.
    QCOMPARE(m_client->flowChunks, 0);
    QCOMPARE(warm.Records.size(), 2500);

    // A later update on the server makes the entry stale.
    const QByteArray later = QDateTime::currentDateTime().addSecs(3600).toString("yyyy-MM-dd HH:mm:ss").toLatin1();
    // The stamp lies an hour ahead, so it is later than the entry just cached even if both fall
    // within one second. The new row alone would not do: LastUpdateFlow is changed with it to mark
    // the entry as stale. The insert names no unit, hence the 0 expected below.
    QVERIFY(ServiceFile().Exec("INSERT INTO Flow (SWStationID, FlowTypeID, MeasurementDateTime, FlowValue) VALUES "
                               "(1, 1, '2024-04-30 07:00:00', 77.5); UPDATE SWStation SET LastUpdateFlow = '"
                               + later + "' WHERE SWStationID = 1"));
    DBSWFlowData stale(1, 16, 19);
    stale.run();
    QCOMPARE(stale.status, 5);
    // The 2500 earlier records and the new one, which comes last because it has the highest
    // FlowID.
    QCOMPARE(stale.Records.size(), 2501);
    QCOMPARE(stale.Records.last().FlowValue, 77.5);
    QCOMPARE(stale.Records.last().MeasurementUnitID, 0);
}

void TestSitesDataService::surfaceWaterQuality()
{
    // Station 2 and analyte 49, the same pair as in the query below and in the cache key.
    DBSWQData r(2, 49);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(r.Records.size(),
             ServiceFile()
                 .Text("SELECT count(*) FROM SWSampleResult AS r JOIN SWSample AS s ON s.ID = r.SWSampleID WHERE "
                       "s.SWStationID = 2 AND r.AnalyteID = 49")
                 .toInt());
    // A result's id is its own row.
    QCOMPARE(ServiceFile().Text("SELECT AnalyteID FROM SWSampleResult WHERE ID = "
                                + QByteArray::number(r.Records.first().SampleResultID)),
             QString("49"));
    // The first results carry no method: "1".
    QCOMPARE(r.Records.first().MeasurementMethod, QString("1"));
    // Later results may carry either method, so only the first record is pinned to one value.
    QVERIFY(r.Records.last().MeasurementMethod == "1" || r.Records.last().MeasurementMethod == "2");
    QVERIFY(r.Records.first().DocNo.startsWith("WQ-"));
    QCOMPARE(r.Records.first().AnalyteID, 49);
    // The run must leave exactly one entry, under a key made of the database name, station and
    // analyte. A changed key text would leave entries already stored unread.
    QCOMPARE(m_cache->Count(QStringLiteral("Quillmere_DBGWQData_2_49"), QStringLiteral("SWQ")), 1);
}

void TestSitesDataService::piperSamples()
{
    const qmxtest::SqliteFile file = ServiceFile();
    // The calls in this file pass 0 with a well id and 1 with a surface-water station id.
    DBPiperDiagramData well(3, 0);
    well.run();
    QCOMPARE(well.status, 5);
    const int samples = file.Text("SELECT count(*) FROM Sample WHERE WellID = 3").toInt();
    QVERIFY(samples > 0);
    // Fewer is allowed, since samples lacking a needed ion are dropped.
    QVERIFY(int(well.Samples.size()) <= samples);
    for (const SampleResultForPiperDiagram& s : well.Samples) {
        QCOMPARE(s.SiteID, 3);
        // All six of these ions must be present, but one of the three carbonate forms below is
        // enough. A value below zero marks an ion the sample does not have.
        QVERIFY(s.SO4 >= 0 && s.Cl >= 0 && s.Ca >= 0 && s.Mg >= 0 && s.Na >= 0 && s.K >= 0);
        QVERIFY(s.CACO3 >= 0 || s.CO3 >= 0 || s.HCO3 >= 0);
        // Non-detect carbonate with a limit of 1 counts as half the limit.
        const QString nd = file.Text("SELECT IsNonDetect FROM SampleResult WHERE AnalyteID = 9 AND SampleID = "
                                     + QByteArray::number(s.SampleID));
        if (nd == "1")
            QCOMPARE(s.CO3, 0.5);
    }

    // Across all stations, the kept samples are exactly the complete ones.
    int kept = 0;
    for (int station = 1; station <= 40; ++station) {
        DBPiperDiagramData r(station, 1);
        r.run();
        QCOMPARE(r.status, 5);
        kept += int(r.Samples.size());
    }
    // The rule for a complete sample written independently in SQL: six results among the six
    // required analytes, plus at least one of the three carbonate forms. The count of 6 relies on
    // a sample holding each analyte once.
    const int complete = file.Text("SELECT count(*) FROM SWSample s WHERE s.SWStationID BETWEEN 1 AND 40 AND (SELECT count(*) FROM "
                                   "SWSampleResult r WHERE r.SWSampleID = s.ID AND r.AnalyteID IN (49,47,7,21,36,32)) = 6 AND EXISTS (SELECT 1 FROM "
                                   "SWSampleResult r WHERE r.SWSampleID = s.ID AND r.AnalyteID IN (4,9,1))")
                             .toInt();
    QCOMPARE(kept, complete);
    // Some samples must be incomplete, otherwise the comparison above would not exercise the
    // filter.
    QVERIFY(kept < file.Text("SELECT count(*) FROM SWSample").toInt());
}

// The diagrams compute in mg/L: a well's ions are its results converted to
// the analytes' unit, whatever unit its laboratory reported in. A copy of a
// complete sample of the well, its results as a laboratory may report them.
void TestSitesDataService::wellPiperSamplesInMilligramsPerLitre_data()
{
    // SQL of the copy's columns over the source result's (r).
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("converted");
    QTest::addColumn<QString>("convertedLimit");
    QTest::addColumn<QString>("nonDetect");
    // Whether the copy should appear among the retrieved samples.
    QTest::addColumn<bool>("kept");
    QTest::addColumn<double>("carbonate"); // CO3 of the copy; -1: the source's
    const QString asIs = QStringLiteral("r.ConvertedResultValue");
    const QString limitAsIs = QStringLiteral("r.ConvertedDetectionLimit");
    // Only the reported columns are scaled. A 20 mg/L ion is stored as 20000 beside a converted
    // 20, so reading the reported column would give a value 1000 times too large.
    QTest::newRow("reported in ug/L")
        << "r.ConvertedResultValue * 1000" << "r.ConvertedDetectionLimit * 1000" << asIs << limitAsIs
        << "r.IsNonDetect" << true << -1.0;
    // Calcium, analyte 7, keeps a reported number but loses its converted one. The sample must be
    // dropped as incomplete, not filled in from the reported column. The coalesce keeps that
    // reported number from being null.
    QTest::newRow("calcium reported without its value in mg/L")
        << "coalesce(r.ConvertedResultValue, 0) * 1000" << "r.ConvertedDetectionLimit * 1000"
        << "CASE WHEN r.AnalyteID = 7 THEN NULL ELSE r.ConvertedResultValue END" << limitAsIs << "r.IsNonDetect"
        << false << -1.0;
    // Counted as half the limit (the user's non-detect option 1), in mg/L.
    QTest::newRow("carbonate not detected, limit reported in ug/L")
        << "CASE WHEN r.AnalyteID = 9 THEN NULL ELSE r.ConvertedResultValue * 1000 END"
        << "CASE WHEN r.AnalyteID = 9 THEN 3000 ELSE r.ConvertedDetectionLimit * 1000 END"
        << "CASE WHEN r.AnalyteID = 9 THEN NULL ELSE r.ConvertedResultValue END"
        << "CASE WHEN r.AnalyteID = 9 THEN 3 ELSE r.ConvertedDetectionLimit END"
        << "CASE WHEN r.AnalyteID = 9 THEN 1 ELSE r.IsNonDetect END" << true << 1.5;
}

// Reads the well's samples, adds a copy of one with rewritten results, reads again and deletes the
// copy. The copy is then compared with its source, so no ion values need to be written into the
// test.
void TestSitesDataService::wellPiperSamplesInMilligramsPerLitre()
{
    QFETCH(QString, result);
    QFETCH(QString, limit);
    QFETCH(QString, converted);
    QFETCH(QString, convertedLimit);
    QFETCH(QString, nonDetect);
    QFETCH(bool, kept);
    QFETCH(double, carbonate);
    const qmxtest::SqliteFile file = ServiceFile();
    const int well = 6;
    DBPiperDiagramData before(well, 0);
    before.run();
    QCOMPARE(before.status, 5);
    // A complete sample with carbonate among its ions.
    const SampleResultForPiperDiagram* source = nullptr;
    // Takes the first match. The pointer refers into before.Samples, so that list must stay
    // unchanged while source is in use.
    for (const SampleResultForPiperDiagram& s : before.Samples)
        if (!source && s.CO3 >= 0)
            source = &s;
    QVERIFY(source);
    // SampleID is left out so that SQLite assigns a new one.
    QVERIFY(file.Exec(QStringLiteral("INSERT INTO Sample (WellID, SampleDateTime, Comments, DataTrackingID) SELECT "
                                     "WellID, SampleDateTime, 'laboratory copy', DataTrackingID FROM Sample "
                                     "WHERE SampleID = %1")
                          .arg(source->SampleID)));
    // The row just added has the highest id, as nothing else writes samples at this point.
    const int copy = file.Text(QStringLiteral("SELECT max(SampleID) FROM Sample")).toInt();
    QVERIFY(copy > source->SampleID);
    // The two single arguments fill %1 and %2 first. The last call then fills %3 to %7 in one
    // pass, in the order of the columns, so text inside one SQL expression is not taken for
    // another placeholder.
    QVERIFY2(file.Exec(QStringLiteral("INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, "
                                      "ConvertedResultValue, ConvertedDetectionLimit, IsNonDetect, "
                                      "SourceOrganizationID) SELECT %2, r.AnalyteID, %3, %4, %5, %6, %7, "
                                      "r.SourceOrganizationID FROM SampleResult AS r WHERE r.SampleID = %1")
                           .arg(source->SampleID)
                           .arg(copy)
                           .arg(result, limit, converted, convertedLimit, nonDetect)),
             qPrintable(file.LastError()));
    DBPiperDiagramData after(well, 0);
    after.run();
    // The copy is removed before the results are checked. A failing QCOMPARE leaves the method at
    // once, and the copy would then stay behind for the next row and for later tests.
    const bool cleaned = file.Exec(QStringLiteral("DELETE FROM SampleResult WHERE SampleID = %1").arg(copy))
                         && file.Exec(QStringLiteral("DELETE FROM Sample WHERE SampleID = %1").arg(copy));
    QVERIFY(cleaned);
    QCOMPARE(after.status, 5);
    const SampleResultForPiperDiagram* found = nullptr;
    for (const SampleResultForPiperDiagram& s : after.Samples)
        if (s.SampleID == copy)
            found = &s;
    QCOMPARE(found != nullptr, kept);
    // The other samples must be unaffected: the count grows by one for a kept copy and stays the
    // same for a dropped one.
    QCOMPARE(int(after.Samples.size()), int(before.Samples.size()) + (kept ? 1 : 0));
    // For a copy that should be dropped the test is complete; there are no ions to compare.
    if (!found)
        return;
    // The source's values in mg/L, whatever the laboratory reported.
    const SampleResultForPiperDiagram* original = nullptr;
    for (const SampleResultForPiperDiagram& s : after.Samples)
        if (s.SampleID == source->SampleID)
            original = &s;
    QVERIFY(original);
    // Exact equality is expected, because the converted values were copied unchanged and only the
    // reported ones were scaled.
    QCOMPARE(found->Cl, original->Cl);
    QCOMPARE(found->SO4, original->SO4);
    QCOMPARE(found->Ca, original->Ca);
    QCOMPARE(found->Mg, original->Mg);
    QCOMPARE(found->Na, original->Na);
    QCOMPARE(found->K, original->K);
    QCOMPARE(found->HCO3, original->HCO3);
    QCOMPARE(found->CACO3, original->CACO3);
    // For the non-detect row the converted limit is 3, so half of it gives 1.5. Half of the
    // reported limit of 3000 would give 1500.
    QCOMPARE(found->CO3, carbonate < 0 ? original->CO3 : carbonate);
}

// Starts a second server on a small database made by hand, apart from the shared one, and checks
// the file after startup.
void TestSitesDataService::olderFlowLayoutIsUpgraded()
{
    // A project database written by the older service: Flow with
    // MeasurementDate, none of the new tables or columns.
    QTemporaryDir dir;
    // The directory is declared before the server, so the server object is destroyed first and the
    // files are removed after it.
    const qmxtest::SqliteFile main(dir.filePath(QStringLiteral("old.db")));
    // Flow 5 belongs to station 50, for which SWStation has no row. The upgrade must carry it over
    // all the same.
    QVERIFY(main.Exec("CREATE TABLE \"database\" (DatabaseID INTEGER PRIMARY KEY, Name VARCHAR(128) NOT NULL, "
                      "IsActive BIT NOT NULL DEFAULT 1);"
                      "INSERT INTO \"database\" VALUES (1, 'Quillmere', 1);"
                      "CREATE TABLE \"User\" (UserID INTEGER PRIMARY KEY, FirstName VARCHAR(50), LastName VARCHAR(50), "
                      "UserName VARCHAR(50) NOT NULL, Password VARCHAR(128), OrganizationID INT, UnitSystemID INT, "
                      "IsAuthorized BIT NOT NULL DEFAULT 1);"
                      "CREATE TABLE SWStation (SWStationID INTEGER PRIMARY KEY, Name VARCHAR(100), Longitude FLOAT, "
                      "Latitude FLOAT, LastUpdateFlow DATETIME, LastUpdateSWQ DATETIME);"
                      "CREATE TABLE Flow (FlowID INTEGER PRIMARY KEY, SWStationID INT, FlowTypeID INT, "
                      "MeasurementDate DATETIME, FlowValue FLOAT, Comments VARCHAR(500));"
                      "INSERT INTO Flow VALUES (5, 50, 1, '2020-02-03 04:05:06', 12.5, 'gage read');"));
    // The {port} marker appears both in the listen address and in the ready text below, so the two
    // must be kept alike.
    qmxtest::ServerProcess server(
        qmxtest::DataService::Program(),
        {QStringLiteral("--db"), main.Path(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:{port}")});
    server.SetReadyText(QStringLiteral("listening on 127.0.0.1:{port}"));
    // The file is read as soon as Start returns, so the server may announce that it is listening
    // only once the upgrade is done.
    QVERIFY2(server.Start(60000), qPrintable(server.Output()));
    const QList<QStringList> flow = main.TextRows(
        "SELECT FlowID, MeasurementDateTime, FlowValue, Comments, MeasurementUnitID, IsDubious, DocNo FROM Flow");
    QCOMPARE(flow.size(), 1);
    // Id, time, value and comment are kept, with the time now under MeasurementDateTime. The added
    // columns read 0, 0 and empty for an old row.
    QCOMPARE(flow[0], (QStringList{"5", "2020-02-03 04:05:06", "12.5", "gage read", "0", "0", ""}));
    QCOMPARE(main.Text("SELECT count(*) FROM pragma_table_info('SWStation') WHERE name = 'XCoord'"), QString("1"));
    // Six table names are listed, so one missing table lowers the count.
    QCOMPARE(main.Text("SELECT count(*) FROM sqlite_master WHERE name IN ('WellEfficiency', 'WellPerforation', "
                       "'SWSampleResult', 'Sample', 'SampleResult', 'FlowStation')"),
             QString("6"));
    // Added text columns compare as the others do.
    QVERIFY(main.Text("SELECT sql FROM sqlite_master WHERE name = 'Flow'")
                .contains("\"DocNo\" VARCHAR(50) COLLATE NOCASE"));
}

// The .moc file is included below because a class with Q_OBJECT is defined in this source file
// rather than in a header.
QMX_TEST_MAIN_CORE(TestSitesDataService)
#include "tst_sitesdataservice.moc"
