// The time-series retrievers against the local data service, started on a
// free loopback port with a temporary demo database: cold fetch, warm reuse,
// a service update that makes the cache stale, a failure half way, and cache
// entries of an older format.
#include "service/xservicecontext.h"
#include "data/xutility.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbcdtimeseriesdata.h"
#include "service/dbgtgwlelevationdata.h"
#include "service/dbgtgwqdata.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"
#include "service/dbgwqdata.h"
#include "store/objectstore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {
// The owner text planted in olderEntryIsFetchedAgain and the user restored at the end of
// storeAndDeletePickedLevel both come from this constant, so they agree with the user set in
// initTestCase.
const int kDemoUserID = 2;

// The real client, counting the level chunks and failing those a test names.
class CountingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    // Counts requests and not distinct chunks: a retry of the same chunk adds one more. Tests set
    // it to 0 just before the run they measure.
    int chunks = 0;
    int failFrom = 0; // chunk number from which every request fails; 0: none
    Outcome GetGWLRecordsGZip(const DataServiceAccount& a, int wellID, int start, int size,
                              QByteArray* payload) override
    {
        ++chunks;
        // The counter has already been raised here, so failFrom = 2 lets the first request through
        // and fails the second. Retries fail as well, because the counter keeps growing past the
        // limit.
        if (failFrom > 0 && chunks >= failFrom)
            return Outcome::Failed;
        return DataServiceClient::GetGWLRecordsGZip(a, wellID, start, size, payload);
    }
    int climateChunks = 0;
    Outcome GetClimateTimeSeriesGZip(const DataServiceAccount& a, int stationID, int dataTypeID,
                                     int start, int size, QByteArray* payload) override
    {
        ++climateChunks;
        return DataServiceClient::GetClimateTimeSeriesGZip(a, stationID, dataTypeID, start, size,
                                                           payload);
    }
};

} // namespace

// The slots share one server, one database and one cache, and Qt Test runs them in the order of
// declaration. Changes to the database and the cache stay for the slots after them. coldThenWarm
// has to come before other uses of well 2, since it expects no entry for it and a chunk counter
// still at 0.
class TestTimeSeriesDataService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void coldThenWarm();
    void serviceUpdateMakesStale();
    void reDownloadAfterServiceChange_data();
    void reDownloadAfterServiceChange();
    void failureHalfWayKeepsEntry();
    void olderEntryIsFetchedAgain();
    void otherSeries();
    void climateColdThenWarm();
    void geoTrackerSeries();
    void storeAndDeletePickedLevel();

private:
    // Declared before m_cache so that it is destroyed after it: the directory is removed once the
    // store inside it has been closed.
    QTemporaryDir m_dir; // the client's cache
    qmxtest::DataService m_server;
    QByteArray m_endpoint;
    std::unique_ptr<CountingClient> m_client;
    std::unique_ptr<ObjectStore> m_cache;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
};

void TestTimeSeriesDataService::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_endpoint = m_server.Endpoint();
    m_client.reset(new CountingClient(m_endpoint));
    m_cache.reset(new ObjectStore(m_dir.filePath(QStringLiteral("QMXCache"))));
    m_cache->CreateTable(QStringLiteral("GWL"));
    CountingClient* client = m_client.get();
    m_user = std::make_unique<qmxtest::ServiceUser>(client, kDemoUserID);
    ObjectStore* cache = m_cache.get();
    // The lambda holds a plain pointer to the store, so m_cache has to outlive m_retrievers. The
    // same holds for the client pointer given to m_user.
    m_retrievers =
        std::make_unique<qmxtest::Retrievers>([cache](RetrieverContext& context) { context.cacheStore = cache; });
}

// Takes things down against the order of initTestCase: what holds plain pointers goes before what
// they point at, and the server stops when no client is left. m_cache stays until the test object
// itself is destroyed.
void TestTimeSeriesDataService::cleanupTestCase()
{
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestTimeSeriesDataService::coldThenWarm()
{
    // Well 2 holds more than 20,000 levels: several chunks of 4000.
    DBGWLElevationData cold(2, 0);
    cold.run();
    QCOMPARE(cold.status, 5);
    QVERIFY(cold.records.size() >= 20000);
    // Division rounded up: 20,001 records would give 24,000 / 4000 = 6 chunks, the last holding a
    // single record. The equality also shows that no chunk had to be asked for twice.
    QCOMPARE(m_client->chunks, (cold.records.size() + 3999) / 4000);
    // Strictly later, so a record repeated at the seam between two chunks would fail here as well
    // as one out of order.
    for (int i = 1; i < cold.records.size(); ++i)
        QVERIFY(cold.records.at(i).MeasurementDateTime > cold.records.at(i - 1).MeasurementDateTime);
    // The key is the database name, the retriever's class name and the well ID, joined by
    // underscores.
    QCOMPARE(m_cache->Count(QStringLiteral("Quillmere_DBGWLElevationData_2"), QStringLiteral("GWL")), 1);

    m_client->chunks = 0;
    DBGWLElevationData warm(2, 0);
    warm.run();
    QCOMPARE(warm.status, 5);
    // With no chunk requested, the records below can have come from the cache alone. The client
    // counts chunk requests and would not notice a request for the number of records.
    QCOMPARE(m_client->chunks, 0);
    QCOMPARE(warm.records.size(), cold.records.size());
    QCOMPARE(warm.records.last().RecordId, cold.records.last().RecordId);
    QCOMPARE(warm.records.last().GWLElevation, cold.records.last().GWLElevation);
}

void TestTimeSeriesDataService::serviceUpdateMakesStale()
{
    // This run is there to leave an entry for well 10 in the cache; its records are not looked at.
    DBGWLElevationData(10, 0).run();
    const qmxtest::SqliteFile file(m_server.DatabasePath());
    const QByteArray later = QDateTime::currentDateTime().addSecs(3600).toString("yyyy-MM-dd HH:mm:ss").toLatin1();
    // The new level is dated after the well's other levels, because the check at the end looks for
    // it in the last record. The level and the moved stamp go together: without the new stamp the
    // cached entry would still count as current.
    QVERIFY(file.Exec("INSERT INTO GroundwaterElevation (WellID, MeasurementDateTime, GWLElevation, Depth) "
                      "VALUES (10, '2024-04-30 09:00:00', 55.5, 12.25); "
                      "UPDATE Well SET LastUpdateGWL = '"
                      + later + "' WHERE WellID = 10"));
    m_client->chunks = 0;
    DBGWLElevationData stale(10, 0);
    stale.run();
    QCOMPARE(stale.status, 5);
    QVERIFY(m_client->chunks >= 1);
    QCOMPARE(stale.records.last().GWLElevation, 55.5);
}

void TestTimeSeriesDataService::reDownloadAfterServiceChange_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("remove");
    QTest::newRow("a record added") << true << false << false;
    QTest::newRow("one changed") << false << true << false;
    QTest::newRow("one removed") << false << false << true;
    // An insert and a delete together leave the number of records as it was, so this row fails if
    // a change is looked for by count alone. Rows work on the database as the rows before them
    // left it.
    QTest::newRow("all three at once") << true << true << true;
}

void TestTimeSeriesDataService::reDownloadAfterServiceChange()
{
    QFETCH(bool, add);
    QFETCH(bool, change);
    QFETCH(bool, remove);
    // A well whose levels take more than one chunk, kept in the cache.
    const int well = 2;
    const qmxtest::SqliteFile file(m_server.DatabasePath());
    // matches pairs rows and records by position, so it relies on the service sending this well's
    // levels in rising order of their IDs.
    const QString rowsSql = QStringLiteral("SELECT GroundwaterElevationID, GWLElevation FROM GroundwaterElevation "
                                           "WHERE WellID = %1 ORDER BY GroundwaterElevationID")
                                .arg(well);
    // Exactly the service's records, in its order, each once.
    const auto matches = [&](const DBGWLElevationData& levels) {
        const QList<QVariantList> rows = file.Rows(rowsSql);
        if (levels.records.size() != rows.size()) {
            qWarning("%d records, the service holds %d", int(levels.records.size()), int(rows.size()));
            return false;
        }
        for (int i = 0; i < rows.size(); ++i) {
            const GWLElevationRecord& r = levels.records.at(i);
            // The doubles are compared exactly, which works because levels travel and are cached
            // in binary form. The warning prints 17 significant digits, enough to tell two
            // different doubles apart.
            if (r.RecordId != rows.at(i).at(0).toInt() || r.GWLElevation != rows.at(i).at(1).toDouble()) {
                qWarning("record %d: %d %.17g, the service holds %s %.17g", i, r.RecordId, r.GWLElevation,
                         qPrintable(rows.at(i).at(0).toString()), rows.at(i).at(1).toDouble());
                return false;
            }
        }
        return true;
    };
    DBGWLElevationData before(well, 0);
    before.run();
    QCOMPARE(before.status, 5);
    QVERIFY(before.records.size() > 4000);
    QVERIFY(matches(before));

    // Changed on the service within the same second, which moves the
    // well's stamp on as the service does for every change.
    QStringList sql;
    // The three edits touch different records: a new one, the middle one and the first one. With
    // more than 4000 records the middle can't be the first, so the combined row doesn't change a
    // record and then delete it.
    if (add)
        sql << QStringLiteral("INSERT INTO GroundwaterElevation (WellID, MeasurementDateTime, GWLElevation, Depth) "
                              "VALUES (%1, '2024-04-30 10:00:00', 71.25, 3.5)")
                   .arg(well);
    if (change)
        sql << QStringLiteral("UPDATE GroundwaterElevation SET GWLElevation = GWLElevation + 0.5 "
                              "WHERE GroundwaterElevationID = %1")
                   .arg(before.records.at(before.records.size() / 2).RecordId);
    if (remove)
        sql << QStringLiteral("DELETE FROM GroundwaterElevation WHERE GroundwaterElevationID = %1")
                   .arg(before.records.first().RecordId);
    sql << QStringLiteral("UPDATE Well SET %1 WHERE WellID = %2")
               .arg(qmxtest::MovedStamp(QStringLiteral("LastUpdateGWL")))
               .arg(well);
    // One transaction, so the service can't answer between the edits and the moved stamp. With one
    // edit the text reads "BEGIN; INSERT ...; UPDATE Well ...; COMMIT".
    QVERIFY2(file.Exec(QStringLiteral("BEGIN; ") + sql.join(QStringLiteral("; ")) + QStringLiteral("; COMMIT")),
             qPrintable(file.LastError()));

    m_client->chunks = 0;
    DBGWLElevationData after(well, 0);
    after.run();
    QCOMPARE(after.status, 5);
    QVERIFY(m_client->chunks >= 2);
    QVERIFY(matches(after));
    // And the entry written now serves the same records.
    m_client->chunks = 0;
    DBGWLElevationData cached(well, 0);
    cached.run();
    QCOMPARE(m_client->chunks, 0);
    QVERIFY(matches(cached));
}

void TestTimeSeriesDataService::failureHalfWayKeepsEntry()
{
    DBGWLElevationData first(3, 0);
    first.run();
    QCOMPARE(first.status, 5);
    QByteArray before;
    QVERIFY(m_cache->ReadBlob(before, QStringLiteral("Quillmere_DBGWLElevationData_3"), QStringLiteral("GWL")));
    const QByteArray later = QDateTime::currentDateTime().addSecs(3600).toString("yyyy-MM-dd HH:mm:ss").toLatin1();
    // Moving the stamp makes the entry just written stale; otherwise the next run would take it
    // from the cache and never reach the failing chunk.
    QVERIFY(qmxtest::SqliteFile(m_server.DatabasePath())
                .Exec("UPDATE Well SET LastUpdateGWL = '" + later + "' WHERE WellID = 3"));
    m_client->chunks = 0;
    m_client->failFrom = 2;
    DBGWLElevationData broken(3, 0);
    broken.run();
    // Switched off before the checks, because a failed QCOMPARE leaves the function at once and
    // would let the later tests run against a failing client.
    m_client->failFrom = 0;
    QCOMPARE(broken.status, 4);
    // The chunk that did arrive stays in records, so a caller has to look at status (4 here, 5
    // when complete) before using them as the whole series.
    QCOMPARE(broken.records.size(), 4000);
    QByteArray after;
    QVERIFY(m_cache->ReadBlob(after, QStringLiteral("Quillmere_DBGWLElevationData_3"), QStringLiteral("GWL")));
    // Compared byte for byte. The blob also carries the time it was written, so writing the same
    // records again would show too.
    QCOMPARE(after, before);
}

void TestTimeSeriesDataService::olderEntryIsFetchedAgain()
{
    // An entry in the format before the current one, under the demo user.
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(12);
        // The header is the format, the write time and the number of records; one record follows.
        // In layout 1.02 it has three texts and no tag at the end, and the casts fix the width of
        // the integers on the stream.
        out << QString("1.02") << QDateTime::currentDateTime() << quint32(1) << QString("1.02") << qint32(1)
            << qint32(1) << qint32(0) << qint32(0) << 1.0 << 2.0 << 3.0 << qint32(0) << QString() << QString()
            << QString() << qint32(2) << 0.0;
    }
    const QString key = QStringLiteral("Quillmere_DBGWLElevationData_20");
    if (!m_cache->TableExists(dataRetriever::OwnerTable()))
        m_cache->CreateTextTable(dataRetriever::OwnerTable());
    // Ownership is kept as text under "table/key". Naming the demo user here keeps the entry from
    // being passed over as another user's.
    QVERIFY(m_cache->WriteText(QString::number(kDemoUserID), "GWL/" + key, dataRetriever::OwnerTable()));
    QVERIFY(m_cache->WriteBlob(key, blob, QStringLiteral("GWL")));
    m_client->chunks = 0;
    DBGWLElevationData r(20, 0);
    r.run();
    QCOMPARE(r.status, 5);
    // The planted entry holds one record, so more than one shows that the service was asked.
    QVERIFY(r.records.size() > 1);
    QVERIFY(m_client->chunks >= 1);
    QByteArray rewritten;
    QVERIFY(m_cache->ReadBlob(rewritten, key, QStringLiteral("GWL")));
    QDataStream in(rewritten);
    in.setVersion(12);
    QString format;
    in >> format;
    // The blob begins with its format, so reading one string is enough to see that the old entry
    // was replaced under the same key.
    QCOMPARE(format, QString("1.03"));
}

void TestTimeSeriesDataService::otherSeries()
{
    DBGWProductionData production(4, 0);
    production.run();
    QCOMPARE(production.status, 5);
    QCOMPARE(production.records.size(), 240);
    QVERIFY(production.records.first().EndDateTime > production.records.first().StartDateTime);
    DBGWQData quality(3, 2, 0);
    quality.run();
    QCOMPARE(quality.status, 5);
    QVERIFY(quality.records.size() >= 10);
    QCOMPARE(quality.records.first().AnalyteID, 2);
    QCOMPARE(quality.records.first().QSelector, QString("1"));
    // The default period, "Fall 2022", holds a level of every well measured
    // in it (those with long records among them), and only of its own.
    DBGWLByTimePeriodData period;
    period.timePeriodId = 6;
    period.run();
    QCOMPARE(period.status, 5);
    QVERIFY(period.FindRecord(6, 1));
    QVERIFY(period.FindRecord(6, 5));
    // Well 5 has a level in period 6, as checked above, so this shows that the lookup needs both
    // the period and the well to match.
    QVERIFY(!period.FindRecord(1, 5));
    for (const GWLByTimePeriodRecord& r : period.records)
        QCOMPARE(r.TimePeriodID, 6);
}

void TestTimeSeriesDataService::climateColdThenWarm()
{
    // Thirty years of daily values: two chunks of 10,000.
    const int days = int(QDate(1994, 1, 1).daysTo(QDate(2023, 12, 31))) + 1;
    m_client->climateChunks = 0;
    DBCDTimeSeriesData cold(2, 2);
    cold.run();
    QCOMPARE(cold.status, 5);
    QCOMPARE(cold.records.size(), days);
    QCOMPARE(m_client->climateChunks, 2);
    QCOMPARE(cold.records.first().StationID, 2);
    QCOMPARE(cold.records.first().DataTypeID, 2);
    QCOMPARE(cold.records.first().ObservationDateTime,
             double(QDateTime(QDate(1900, 1, 1), QTime(0, 0)).msecsTo(QDateTime(QDate(1994, 1, 1), QTime(0, 0)))));
    for (int i = 1; i < cold.records.size(); ++i)
        QVERIFY(cold.records.at(i).ObservationDateTime > cold.records.at(i - 1).ObservationDateTime);
    // Flags travel upper-cased.
    QVERIFY(std::any_of(cold.records.begin(), cold.records.end(),
                        [](const CDTimeSeriesRecord& r) { return r.MeasurementFlag == "T" && r.QualityFlag == "I"; }));

    m_client->climateChunks = 0;
    DBCDTimeSeriesData warm(2, 2);
    warm.run();
    QCOMPARE(warm.status, 5);
    QCOMPARE(m_client->climateChunks, 0);
    QCOMPARE(warm.records.size(), cold.records.size());
    QCOMPARE(warm.records.last().Value, cold.records.last().Value);

    // Values of data type 6 flagged in CInt2 are left out.
    DBCDTimeSeriesData flagged(1, 6);
    flagged.run();
    QCOMPARE(flagged.status, 5);
    // Only bounds are checked: some values must be missing, but fewer than half.
    QVERIFY(flagged.records.size() > days / 2);
    QVERIFY(flagged.records.size() < days);
    for (const CDTimeSeriesRecord& r : flagged.records)
        QCOMPARE(r.CInt2 == 1, false);
}

void TestTimeSeriesDataService::geoTrackerSeries()
{
    DBGTGWLElevationData levels(1, 0);
    // The caller supplies the number of records for this retriever, before run.
    levels.expectedCount = 80;
    levels.run();
    QCOMPARE(levels.status, 5);
    QCOMPARE(int(levels.records.size()), 80);
    const GTGWLElevationRecord& first = levels.records.front();
    QCOMPARE(first.WellID, 1);
    QCOMPARE(first.VerticalDatum, QByteArray("NAVD 88"));
    // Exact equality holds because the test repeats the same operations in the same order. With
    // 100, 2 and 10.5 the elevation would be 91.5.
    QCOMPARE(first.GWLElevation, first.GSElevation + first.RiserHeight - first.DTW);
    QVERIFY(levels.records.back().MeasurementDateTime > first.MeasurementDateTime);

    // The analyte compares without regard to case, as the server's collation.
    DBGTGWQData results(2, QStringLiteral("benzene"));
    results.run();
    QCOMPARE(results.status, 5);
    QCOMPARE(int(results.records.size()), 24);
    QCOMPARE(results.records.front().Analyte, QString("BENZENE"));
    QCOMPARE(results.records.front().Unit, QString("UG/L"));
    QCOMPARE(results.records.front().WellID, 2);

    DBGTGWQData none(2, QStringLiteral("LEAD"));
    none.run();
    // Finding nothing is a completed fetch with status 5, not a failure.
    QCOMPARE(none.status, 5);
    QVERIFY(none.records.empty());
}

void TestTimeSeriesDataService::storeAndDeletePickedLevel()
{
    const qmxtest::SqliteFile file(m_server.DatabasePath());
    // The program's milliseconds since 1900: calendar days and time of day.
    const double when = 1000.0 * XUtility::DateAndTimeToSeconds(QDate(2023, 11, 1), QTime(12, 0));
    DBGWLByTimePeriodData period;
    period.timePeriodId = 1;
    // 42.5 is exact in a float, which is why the column reads back as the plain text "42.5" below.
    QVERIFY(period.StoreRecord(2, 42.5f, when));
    QCOMPARE(file.Text("SELECT GWLElevation FROM GWLByTimePeriod WHERE TimePeriodID = 1 AND WellID = 2"),
             QString("42.5"));
    QVERIFY(file.Text("SELECT GWLDateTime FROM GWLByTimePeriod WHERE TimePeriodID = 1 AND WellID = 2")
                .startsWith(QLatin1String("2023-11-01 12:00:00")));
    // An unknown well is not stored.
    QVERIFY(!period.StoreRecordInPeriod(1, 999999, 1.0f, when));

    // A user who does not manage data may neither store nor delete.
    m_user->SetUser(3);
    // The results are kept and the demo user put back before anything is checked, since a failing
    // QVERIFY returns at once and would leave user 3 set for the rest.
    const bool viewerStored = period.StoreRecord(6, 1.0f, when);
    const bool viewerDeleted = period.DeleteRecord(2);
    m_user->SetUser(kDemoUserID);
    QVERIFY(!viewerStored);
    QVERIFY(!viewerDeleted);
    QVERIFY(file.Text("SELECT count(*) FROM GWLByTimePeriod WHERE TimePeriodID = 1 AND WellID = 6") == "0");
    QCOMPARE(file.Text("SELECT count(*) FROM GWLByTimePeriod WHERE TimePeriodID = 1 AND WellID = 2"), QString("1"));

    QVERIFY(period.DeleteRecord(2));
    QCOMPARE(file.Text("SELECT count(*) FROM GWLByTimePeriod WHERE TimePeriodID = 1 AND WellID = 2"), QString("0"));
}

QMX_TEST_MAIN_CORE(TestTimeSeriesDataService)
#include "tst_timeseriesdataservice.moc"
