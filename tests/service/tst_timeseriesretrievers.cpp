// The time-series retrievers against a client that answers from memory:
// paging, retries, failures half way, freshness and the cache entries, and
// the records' payload and cache layouts with old and foreign blobs.
#include <sqlite3.h>
#include "fakeseriesservice.h"
#include "qmxtest.h"
#include "recordingprogress.h"

#include "service/dbcdtimeseriesdata.h"
#include "service/dbgtgwlelevationdata.h"
#include "service/dbgtgwqdata.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"
#include "service/dbgwqdata.h"
#include "service/recordstreams.h"
#include "service/retrieverprogress.h"
#include "store/objectstore.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

using Chunks = QList<QPair<int, int>>;

namespace {


// The service's answers to scalar queries: sql -> value; a missing entry is
// a failed query.
struct Answers
{
    // Looked up by the exact text of the query, spaces and semicolons included. A null string
    // stored here is a query that succeeds and yields NULL, which differs from having no entry.
    QMap<QString, QString> values;
    // Queries are noted before the lookup, so failed ones are in the list too.
    QStringList asked;
};

// Compares the bits: a NaN equals the same NaN, while 0.0 and -0.0 differ. The == operator would
// say the opposite in both cases.
bool SameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// QString's == treats a null and an empty string as equal, though QDataStream writes them
// differently, so the null state is compared on its own.
bool SameText(const QString& a, const QString& b)
{
    return a == b && a.isNull() == b.isNull();
}

// A list as a cache blob holds it: a count, then each record as
// record(out, its texts, its index) writes it, then a qint32 0x5EED.
template <typename WriteRecord>
QByteArray ListBlob(const QList<QStringList>& records, WriteRecord record)
{
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    out.setVersion(12);
    // The count is written as a quint32 explicitly, since the type of size() has another width in
    // some Qt versions.
    out << quint32(records.size());
    for (int i = 0; i < records.size(); ++i)
        record(out, records.at(i), i);
    out << qint32(0x5EED);
    return b;
}

// The records read from a blob in memory are the ones a stream over any
// other device reads: the same fields (compare checks a pair), the same
// failures, the same position after the list (a qint32 0x5EED follows it),
// for the whole blob and for every cut of it.
template <typename Record, typename Compare>
void ListFromMemoryAsFromStream(const QByteArray& blob, int minimumRecordBytes, Compare compare)
{
    QTemporaryDir dir;
    // Goes from the whole blob down to no bytes, so a blob of n bytes gives n + 1 rounds, with
    // cuts in the count, inside numbers and inside texts.
    for (int length = blob.size(); length >= 0; --length) {
        const QByteArray bytes = blob.left(length);
        QDataStream memory(bytes);
        memory.setVersion(12);
        QList<Record> fromMemory;
        RecordStreams::ReadList(memory, fromMemory, minimumRecordBytes);
        qint32 after = 0;
        // Read straight after the list: it equals the marker only if ReadList took exactly the
        // list's bytes, no more and no fewer.
        memory >> after;

        QFile file(dir.filePath("blob"));
        // The same file serves all the cuts. Truncating it drops the longer content of the round
        // before, which would otherwise stand behind the shorter bytes.
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        // Writing left the position at the end of the file; without going back the stream would
        // find nothing to read.
        QVERIFY(file.seek(0));
        QDataStream stream(&file);
        stream.setVersion(12);
        QList<Record> fromStream;
        RecordStreams::ReadList(stream, fromStream, minimumRecordBytes);
        qint32 afterStream = 0;
        stream >> afterStream;
        file.close();

        const QByteArray where = "cut at " + QByteArray::number(length);
        // Only success or failure has to agree here, not the kind of failure.
        // textListFromMemoryAsFromStream is stricter and compares the status itself.
        QVERIFY2((memory.status() == QDataStream::Ok) == (stream.status() == QDataStream::Ok), where);
        // A value read past the end is whatever the device left in it.
        if (memory.status() == QDataStream::Ok)
            QVERIFY2(after == afterStream, where);
        // Holds for failed reads as well: both readers must leave the same number of records
        // behind. It also has to pass before the loop below may index both lists.
        QVERIFY2(fromMemory.size() == fromStream.size(), where);
        // Some blobs fail even at full length, such as one with a newer record, so the marker is
        // expected only where the read succeeded.
        if (length == blob.size() && memory.status() == QDataStream::Ok)
            QCOMPARE(after, qint32(0x5EED));
        for (int i = 0; i < fromMemory.size(); ++i) {
            compare(fromMemory.at(i), fromStream.at(i), where);
            // A failed check inside compare returns from that lambda alone, so the failure has to
            // be looked up here to end the test.
            if (QTest::currentTestFailed())
                return;
        }
    }
}


} // namespace

// init and cleanup run around each test function and each of its data rows, so a row starts with
// an empty store, a new fake service and no answers. Tests steer the retrievers by changing these
// members, which the provider set in Install reads whenever it is called.
class TestTimeSeriesRetrievers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void levelPaging_data();
    void levelPaging();
    void levelWarmReuseAndStale();
    void unknownServerTimeIsNotFresh();
    void freshnessInEveryZone_data();
    void freshnessInEveryZone();
    void entryOfTheEarlierRuleIsFetchedOnce();
    void retriesAndFailures_data();
    void retriesAndFailures();
    void failureHalfWayKeepsOldEntry();
    void emptyReplyEndsLoop();
    void moreRecordsThanCounted();
    void stopEndsFetch();
    void cacheKeysAndUsers();
    void failedCacheWriteLeavesNoEntryToAnotherUser();
    void levelBlobVersions_data();
    void levelBlobVersions();
    void frozenLevelRecord();
    void levelListFromMemoryAsFromStream_data();
    void levelListFromMemoryAsFromStream();
    void qualityListFromMemoryAsFromStream_data();
    void qualityListFromMemoryAsFromStream();
    void textListFromMemoryAsFromStream_data();
    void textListFromMemoryAsFromStream();
    void foreignBlobs_data();
    void foreignBlobs();
    void qualityRecords_data();
    void qualityRecords();
    void qualityRetriever();
    void productionRetriever();
    void climateRetriever();
    void geoTrackerRetrievers();
    void levelsByTimePeriod_data();
    void levelsByTimePeriod();
    void levelsByTimePeriodStoreDelete();

private:
    void Install();
    fake::Level LevelAt(int i) { return fake::Levels(i + 1).last(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ObjectStore> m_store;
    std::unique_ptr<fake::SeriesService> m_service;
    Answers m_answers;
    RecordingProgress m_progress;
    QStringList m_log;
    // Number of pauses between tries. Three failed tries make two pauses, since nothing follows
    // the last one.
    int m_waits = 0;
    // The retrievers run as this user. It is also the "7" that tests write as owner when they
    // plant a cache entry by hand.
    int m_userId = 7;
    QByteArray m_database = "Quillmere";
};

void TestTimeSeriesRetrievers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<ObjectStore>(m_dir->filePath("QMXCache"));
    for (const char* t : {"GWL", "GWQ", "GWP", "WeatherData"})
        m_store->CreateTable(t);
    m_service = std::make_unique<fake::SeriesService>();
    m_answers = Answers();
    m_progress = RecordingProgress();
    m_log.clear();
    m_waits = 0;
    // The user and the database are set again because cacheKeysAndUsers and others change them.
    m_userId = 7;
    m_database = "Quillmere";
    Install();
}

void TestTimeSeriesRetrievers::cleanup()
{
    // The provider's lambda points at this object, and the one in stopEndsFetch at a local
    // retriever that is gone by now, so it must not outlive the test.
    RetrieverContext::SetProvider(nullptr);
}

void TestTimeSeriesRetrievers::Install()
{
    // The context is put together anew on every call. A test may therefore change the user or the
    // database, or put another fake into m_service, and the next fetch sees it without a new
    // Install.
    RetrieverContext::SetProvider([this] {
        RetrieverContext c;
        c.client = m_service.get();
        c.serviceUserName = "svc";
        c.servicePassword = "secret";
        c.userID = m_userId;
        c.databaseName = m_database;
        c.cacheStore = m_store.get();
        c.queryValue = [this](const QString& sql, QString* value) {
            m_answers.asked << sql;
            // Returning false is a failed query. A stored null string goes past this point and
            // returns true, which stands for a NULL in the database.
            if (!m_answers.values.contains(sql))
                return false;
            *value = m_answers.values.value(sql);
            return true;
        };
        // Doesn't sleep: it checks that a pause of 1000 ms was asked for and counts it, so the
        // retry tests take no real time.
        c.wait = [this](qint64 ms) {
            QCOMPARE(ms, 1000);
            ++m_waits;
        };
        c.runTimeLog = [this](const QString& m) { m_log << m; };
        c.progress = &m_progress;
        return c;
    });
}

void TestTimeSeriesRetrievers::levelPaging_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<int>("range");
    using C = QList<QPair<int, int>>;
    // An empty series still makes one request, for 0 records from 0. A range of 0 in this column
    // means that no progress is expected.
    QTest::newRow("none") << 0 << C{{0, 0}} << 0;
    QTest::newRow("one") << 1 << C{{0, 1}} << 0;
    QTest::newRow("exactly a chunk") << 4000 << C{{0, 4000}} << 0;
    // The smallest series with two chunks: 4000 records from 0, then 1 from 4000. From two chunks
    // on progress is shown, with one step for each chunk.
    QTest::newRow("one past a chunk") << 4001 << C{{0, 4000}, {4000, 1}} << 2;
    QTest::newRow("three chunks") << 9000 << C{{0, 4000}, {4000, 4000}, {8000, 1000}} << 3;
}

void TestTimeSeriesRetrievers::levelPaging()
{
    QFETCH(int, count);
    QFETCH(Chunks, chunks);
    QFETCH(int, range);
    m_service->gwl = fake::Encode(fake::Levels(count), fake::WriteLevel);
    // The query text has to match the retriever's own to the letter. A different text would count
    // as a failed query and leave the stamp unknown.
    m_answers.values["select LastUpdateGWL from Well where WellID = 12"] = "3/7/2021 4:05:09 PM";

    DBGWLElevationData r(12, 2);
    QSignalSpy ends(&r, &dataRetriever::actionEnds);
    r.run();
    QCOMPARE(r.status, 5);
    // The signal must come exactly once, with the final status as its argument.
    QCOMPARE(ends.count(), 1);
    QCOMPARE(ends.first().first().toInt(), 5);
    QCOMPARE(r.records.size(), count);
    QCOMPARE(r.total, count);
    QCOMPARE(m_service->Chunks(), chunks);
    QCOMPARE(m_service->requests.first().operation, QString("GetNumberofGWLRecords"));
    // The count request and the chunk requests alike must carry the well and the account from the
    // context.
    for (const fake::Request& q : m_service->requests) {
        QCOMPARE(q.id, 12);
        QCOMPARE(q.user, QByteArray("svc"));
        QCOMPARE(q.userId, 7);
        QCOMPARE(q.database, QByteArray("Quillmere"));
    }
    if (count > 0) {
        QCOMPARE(r.records.last().RecordId, count);
        // The texts repeat after seven records. The last of 4001 levels has index 4000, and 4000 %
        // 7 = 3, so its text is "t3".
        QCOMPARE(r.records.last().AuxText1, QString("t%1").arg((count - 1) % 7));
    }
    if (range > 0) {
        QVERIFY(m_progress.calls.contains(QString("range 0 %1").arg(range)));
        // One step per chunk: 9000 levels give the range 0 to 3 and three steps. Afterwards the
        // progress must be hidden again.
        QCOMPARE(m_progress.steps, range);
        QVERIFY(m_progress.calls.contains("text Downloading groundwater level data..."));
        QVERIFY(m_progress.calls.contains("secondary text Well ID 12: "));
        QVERIFY(!m_progress.visible);
    } else {
        QVERIFY(m_progress.calls.isEmpty());
    }
    // The whole series, even an empty one, is cached.
    QCOMPARE(m_store->Count("Quillmere_DBGWLElevationData_12", "GWL"), 1);
}

void TestTimeSeriesRetrievers::levelWarmReuseAndStale()
{
    m_service->gwl = fake::Encode(fake::Levels(50), fake::WriteLevel);
    const QString sql = "select LastUpdateGWL from Well where WellID = 3";
    // A stamp of yesterday, answered again for the second run. The entry is reused because the
    // stamp is unchanged.
    m_answers.values[sql] = ServiceTime(QDateTime::currentDateTime().addDays(-1));
    {
        DBGWLElevationData cold(3, 0);
        cold.run();
        QCOMPARE(cold.status, 5);
    }
    m_service->requests.clear();
    {
        DBGWLElevationData warm(3, 0);
        warm.run();
        QCOMPARE(warm.status, 5);
        QCOMPARE(warm.records.size(), 50);
        QCOMPARE(warm.records.at(49).RecordId, 50);
        // Not even the number of records is asked. The stamp comes through queryValue, which isn't
        // recorded in requests.
        QCOMPARE(m_service->requests.size(), 0);
    }
    // The service changes the series after the entry was written.
    m_service->gwl = fake::Encode(fake::Levels(60), fake::WriteLevel);
    m_answers.values[sql] = ServiceTime(QDateTime::currentDateTime().addSecs(5));
    {
        DBGWLElevationData stale(3, 0);
        stale.run();
        QCOMPARE(stale.status, 5);
        QCOMPARE(stale.records.size(), 60);
        // Sixty levels fit in one chunk, so a complete new fetch is a single record request.
        QCOMPARE(m_service->RecordRequests(), 1);
    }
    // useCache off always asks the service.
    m_answers.values[sql] = ServiceTime(QDateTime::currentDateTime().addDays(-1));
    m_service->requests.clear();
    DBGWLElevationData off(3, 0);
    off.useCache = false;
    off.run();
    QCOMPARE(off.status, 5);
    QCOMPARE(m_service->RecordRequests(), 1);
}

void TestTimeSeriesRetrievers::unknownServerTimeIsNotFresh()
{
    m_service->gwl = fake::Encode(fake::Levels(5), fake::WriteLevel);
    const QString sql = "select LastUpdateGWL from Well where WellID = 4";
    m_answers.values[sql] = ServiceTime(QDateTime::currentDateTime().addDays(-1));
    // Fills the cache under a known stamp, so that in the loop an unknown stamp is what brings
    // about the new fetch.
    DBGWLElevationData(4, 0).run();
    // Failed query, NULL and unreadable text: nothing is known, so the
    // series is fetched again.
    for (const QString& answer : {QStringLiteral("<fail>"), QString(), QStringLiteral("yesterday")}) {
        // The three answers take different paths: removing the entry makes the query fail, a null
        // string is a NULL, and "yesterday" arrives but can't be read as a time.
        if (answer == "<fail>")
            m_answers.values.remove(sql);
        else
            m_answers.values[sql] = answer;
        m_service->requests.clear();
        DBGWLElevationData r(4, 0);
        r.run();
        QCOMPARE(r.status, 5);
        QCOMPARE(m_service->RecordRequests(), 1);
    }
}

void TestTimeSeriesRetrievers::freshnessInEveryZone_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("checked");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The service's clock is its own (here it keeps UTC): its stamps may lie
    // hours before or after this computer's time, and a later change may
    // even read earlier on the wall clock.
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    // Uses the C locale, so the text looks like "3/7/2021 4:05:09 PM" whatever the language of the
    // computer.
    const auto text = [](const QDateTime& t) {
        return QLocale::c().toString(t.date(), QStringLiteral("M/d/yyyy")) + QLatin1Char(' ')
               + QLocale::c().toString(t.time(), QStringLiteral("h:mm:ss AP"));
    };
    QTest::newRow("UTC, one second later") << QByteArray("UTC") << QByteArray("UTC") << "3/7/2021 4:05:09 PM"
                                           << "3/7/2021 4:05:10 PM";
    // Los Angeles is seven or eight hours behind UTC, so both stamps read later than the local
    // time of writing. A rule that compares the two clocks would take the entry for stale from the
    // start.
    QTest::newRow("Los Angeles, the service's stamps hours ahead")
        << QByteArray("America/Los_Angeles") << QByteArray("America/Los_Angeles") << text(utc) << text(utc.addSecs(1));
    // Kolkata is five and a half hours ahead of UTC. Even the second stamp reads earlier than the
    // local time at which the entry was written, so comparing clocks would miss the change.
    QTest::newRow("Kolkata, a change still before the local write time")
        << QByteArray("Asia/Kolkata") << QByteArray("Asia/Kolkata") << text(utc.addSecs(-3600)) << text(utc);
    QTest::newRow("Chatham, a change within the same minute")
        << QByteArray("Pacific/Chatham") << QByteArray("Pacific/Chatham") << text(utc.addSecs(-30)) << text(utc);
    // The zone changes between writing and reading, so a stamp that was turned into local time
    // when stored would no longer match.
    QTest::newRow("written in Chatham, read in Los Angeles")
        << QByteArray("Pacific/Chatham") << QByteArray("America/Los_Angeles") << text(utc) << text(utc.addSecs(60));
    // 2:30 AM of 8 March 2026 does not exist in Los Angeles; 1:00 AM of 1
    // November 2026 comes twice, the second time after 1:59:59 AM.
    QTest::newRow("into the hour that daylight saving skips")
        << QByteArray("America/Los_Angeles") << QByteArray("America/Los_Angeles") << "3/8/2026 1:59:59 AM"
        << "3/8/2026 2:30:00 AM";
    // The second stamp reads almost an hour earlier than the first, so a test for "later than"
    // would miss the change; a test for "different" finds it.
    QTest::newRow("across the hour that daylight saving repeats")
        << QByteArray("America/Los_Angeles") << QByteArray("America/Los_Angeles") << "11/1/2026 1:59:59 AM"
        << "11/1/2026 1:00:00 AM";
}

void TestTimeSeriesRetrievers::freshnessInEveryZone()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, checked);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString sql = "select LastUpdateGWL from Well where WellID = 3";
    m_service->gwl = fake::Encode(fake::Levels(50), fake::WriteLevel);
    m_answers.values[sql] = first;
    {
        // The zone is set for this block alone; the scope ends before the next one sets the zone
        // for reading.
        const qmxtest::ZoneScope zone(written);
        DBGWLElevationData cold(3, 0);
        cold.run();
        QCOMPARE(cold.status, 5);
        QCOMPARE(m_service->RecordRequests(), 1);
    }
    const qmxtest::ZoneScope zone(checked);
    // The same stamp: the cached records, without asking for any.
    m_service->requests.clear();
    DBGWLElevationData warm(3, 0);
    warm.run();
    QCOMPARE(warm.status, 5);
    QCOMPARE(m_service->requests.size(), 0);
    QCOMPARE(warm.records.size(), 50);
    // Another stamp, whichever way it reads on this computer's clock: the
    // series changed and is fetched again.
    m_service->gwl = fake::Encode(fake::Levels(60), fake::WriteLevel);
    m_answers.values[sql] = second;
    DBGWLElevationData stale(3, 0);
    stale.run();
    QCOMPARE(stale.status, 5);
    QCOMPARE(m_service->RecordRequests(), 1);
    // Sixty instead of fifty records proves that the new series was taken and not the cached one.
    QCOMPARE(stale.records.size(), 60);
    // ... and kept under the new stamp.
    m_service->requests.clear();
    DBGWLElevationData again(3, 0);
    again.run();
    QCOMPARE(m_service->requests.size(), 0);
    QCOMPARE(again.records.size(), 60);
}

void TestTimeSeriesRetrievers::entryOfTheEarlierRuleIsFetchedOnce()
{
    // A row and a blob written at exactly the service's last-update time, as
    // the earlier rule wrote them: no stamp of the service beside them.
    const QDateTime t(QDate(2021, 3, 7), QTime(16, 5, 9));
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(12);
        GWLElevationRecord rec;
        // Marks the planted record. The service's series has four levels, so the size of the
        // result tells which source was used.
        rec.RecordId = 99;
        out << QString("1.03") << t << quint32(1) << rec;
    }
    QVERIFY(m_store->WriteBlob("Quillmere_DBGWLElevationData_5", blob, "GWL"));
    // Sets the row's own time to 16:05:09, the same second as the "4:05:09 PM" answered below.
    // Under a rule that compares the write time with the stamp, this entry would pass as current.
    QVERIFY(m_store->Exec("update GWL set t = '2021-03-07T16:05:09'"));
    if (!m_store->TableExists(dataRetriever::OwnerTable()))
        m_store->CreateTextTable(dataRetriever::OwnerTable());
    // With the right owner in place, the missing stamp is what makes the entry unusable.
    QVERIFY(m_store->WriteText("7", "GWL/Quillmere_DBGWLElevationData_5", dataRetriever::OwnerTable()));
    m_answers.values["select LastUpdateGWL from Well where WellID = 5"] = "3/7/2021 4:05:09 PM";
    m_service->gwl = fake::Encode(fake::Levels(4), fake::WriteLevel);
    DBGWLElevationData r(5, 0);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(m_service->RecordRequests(), 1);
    QCOMPARE(r.records.size(), 4);
    // Once fetched again, the entry holds its stamp and is fresh under it.
    m_service->requests.clear();
    DBGWLElevationData warm(5, 0);
    warm.run();
    QCOMPARE(m_service->requests.size(), 0);
    QCOMPARE(warm.records.size(), 4);
    // One second later on the service: stale.
    m_answers.values["select LastUpdateGWL from Well where WellID = 5"] = "3/7/2021 4:05:10 PM";
    DBGWLElevationData s(5, 0);
    s.run();
    // Asking for the number of records is the first step of a fetch, so this is enough to show
    // that the entry was given up.
    QCOMPARE(m_service->requests.first().operation, QString("GetNumberofGWLRecords"));
}

void TestTimeSeriesRetrievers::retriesAndFailures_data()
{
    QTest::addColumn<QList<int>>("failing");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("waits");
    QTest::addColumn<QStringList>("log");
    // Calls: 1 count, 2.. records (4001 levels: two chunks).
    QTest::newRow("count fails three times") << QList<int>{1, 2, 3} << 4 << 0 << 2 << QStringList();
    // Calls 1 and 2 fail with a pause after each, call 3 brings the count, and calls 4 and 5 bring
    // the two chunks.
    QTest::newRow("count fails twice") << QList<int>{1, 2} << 5 << 4001 << 2 << QStringList();
    // Calls 2 and 3 fail, 4 brings the first chunk, 5 and 6 fail, 7 brings the second. Four
    // failures in all are still a success, because the count of tries starts again with each
    // chunk.
    QTest::newRow("chunk fails twice, next has its own tries")
        << QList<int>{2, 3, 5, 6} << 5 << 4001 << 4 << QStringList();
    // Call 1 gives the count and call 2 the first 4000 records; calls 3 to 5 are the three tries
    // for the second chunk. The "#3" in the log is the number of tries.
    QTest::newRow("second chunk fails three times")
        << QList<int>{3, 4, 5} << 4 << 4000 << 2 << QStringList{"DBGWLElevationData::getAllFields failed: #3"};
}

void TestTimeSeriesRetrievers::retriesAndFailures()
{
    QFETCH(QList<int>, failing);
    QFETCH(int, status);
    QFETCH(int, records);
    QFETCH(int, waits);
    QFETCH(QStringList, log);
    m_service->gwl = fake::Encode(fake::Levels(4001), fake::WriteLevel);
    m_service->failingCalls = QSet<int>(failing.begin(), failing.end());
    DBGWLElevationData r(8, 0);
    QSignalSpy ends(&r, &dataRetriever::actionEnds);
    r.run();
    QCOMPARE(r.status, status);
    QCOMPARE(ends.count(), 1);
    QCOMPARE(ends.first().first().toInt(), status);
    QCOMPARE(r.records.size(), records);
    QCOMPARE(m_waits, waits);
    QCOMPARE(m_log, log);
    // An entry is written after a complete fetch and not otherwise: part of a series in the cache
    // would later be served as the whole.
    QCOMPARE(m_store->Count("Quillmere_DBGWLElevationData_8", "GWL"), status == 5 ? 1 : 0);
}

void TestTimeSeriesRetrievers::failureHalfWayKeepsOldEntry()
{
    const QString sql = "select LastUpdateGWL from Well where WellID = 9";
    m_answers.values[sql] = ServiceTime(QDateTime::currentDateTime().addDays(-1));
    m_service->gwl = fake::Encode(fake::Levels(10), fake::WriteLevel);
    // Leaves an entry of ten levels, which the two failing rounds below must not touch.
    DBGWLElevationData(9, 0).run();
    QByteArray before;
    QVERIFY(m_store->ReadBlob(before, "Quillmere_DBGWLElevationData_9", "GWL"));

    // The service has more now; the second chunk never arrives; then a
    // payload that does not inflate.
    m_answers.values[sql] = ServiceTime(QDateTime::currentDateTime().addSecs(5));
    m_service->gwl = fake::Encode(fake::Levels(6000), fake::WriteLevel);
    for (const bool broken : {false, true}) {
        // The fake numbers its calls from the requests it holds, so clearing them makes call 3 the
        // second chunk in both rounds.
        m_service->requests.clear();
        m_log.clear();
        if (broken)
            m_service->brokenCalls = {3};
        else
            m_service->failingCalls = {3, 4, 5};
        DBGWLElevationData r(9, 0);
        r.run();
        QCOMPARE(r.status, 4);
        QCOMPARE(r.records.size(), 4000);
        // The two failures are handled differently: a failed call is tried three times, while a
        // payload that doesn't inflate ends the fetch without another try and is logged with "#0".
        QCOMPARE(m_log, QStringList(broken ? "DBGWLElevationData::getAllFields inflater failed: #0"
                                           : "DBGWLElevationData::getAllFields failed: #3"));
        QByteArray after;
        QVERIFY(m_store->ReadBlob(after, "Quillmere_DBGWLElevationData_9", "GWL"));
        // The time of writing is part of the blob, so equal bytes mean that the entry wasn't
        // written again, not just that its records are the same.
        QCOMPARE(after, before);
        // Otherwise the second round would fail at call 3 for the first round's reason, and the
        // broken payload would never be looked at.
        m_service->failingCalls.clear();
    }
}

void TestTimeSeriesRetrievers::emptyReplyEndsLoop()
{
    m_service->gwl = fake::Encode(fake::Levels(5000), fake::WriteLevel);
    // Call 1 is the count, call 2 brings 4000 of the 5000 levels, and call 3 succeeds but carries
    // no records.
    m_service->emptyCalls = {3};
    DBGWLElevationData r(2, 0);
    r.run();
    QCOMPARE(r.status, 4);
    QCOMPARE(r.records.size(), 4000);
    // The empty reply isn't asked for again. The position doesn't move after it, so a loop that
    // went on until 5000 records were there would not end.
    QCOMPARE(m_service->RecordRequests(), 2);
    QCOMPARE(m_store->Count("", "GWL"), 0);
}

void TestTimeSeriesRetrievers::moreRecordsThanCounted()
{
    m_service->gwl = fake::Encode(fake::Levels(12), fake::WriteLevel);
    m_service->reportedCount = 10;
    DBGWLElevationData r(2, 0);
    QSignalSpy ends(&r, &dataRetriever::actionEnds);
    // The fake serves what was asked for; ask for more by hand-made replies:
    // the count says 10, the one chunk (of 10) brings 10, so make the service
    // answer chunks larger than asked.
    m_service->gwl = fake::Encode(fake::Levels(12), fake::WriteLevel);
    struct Greedy : fake::SeriesService
    {
        Outcome GetGWLRecordsGZip(const DataServiceAccount& a, int wellID, int start, int size,
                                  QByteArray* payload) override
        {
            // Hands out two records more than asked: the count says 10, the retriever asks for 10
            // and receives 12.
            return fake::SeriesService::GetGWLRecordsGZip(a, wellID, start, size + 2, payload);
        }
    };
    auto greedy = std::make_unique<Greedy>();
    greedy->gwl = m_service->gwl;
    greedy->reportedCount = 10;
    // The retriever was made before the swap but runs after it, and the provider looks up
    // m_service when called, so the fetch meets the greedy service.
    m_service = std::move(greedy);
    r.run();
    // Not running any more, not done: the series changed under the fetch.
    QCOMPARE(r.status, 4);
    QCOMPARE(ends.first().first().toInt(), 4);
    QCOMPARE(r.records.size(), 12);
    QCOMPARE(m_store->Count("", "GWL"), 0);
}

void TestTimeSeriesRetrievers::stopEndsFetch()
{
    m_service->gwl = fake::Encode(fake::Levels(9000), fake::WriteLevel);
    // Call 3 is the first try for the second chunk. Its failure leads to the wait, in which the
    // stop is given.
    m_service->failingCalls = {3};
    DBGWLElevationData r(2, 0);
    // The stop arrives while the fetch waits before trying again.
    RetrieverContext::SetProvider([this, &r] {
        RetrieverContext c;
        c.client = m_service.get();
        c.cacheStore = m_store.get();
        c.databaseName = "Quillmere";
        // stop is called from inside run, on the same thread, so the fetch has to look for it
        // after the wait and before the next try.
        c.wait = [&r](qint64) { r.stop(); };
        return c;
    });
    r.run();
    QCOMPARE(r.status, 4);
    QCOMPARE(r.records.size(), 4000);
    // The first chunk and the one failed try. A third request would mean that the stop was noticed
    // too late.
    QCOMPARE(m_service->RecordRequests(), 2);
    QCOMPARE(m_store->Count("", "GWL"), 0);
}

void TestTimeSeriesRetrievers::cacheKeysAndUsers()
{
    const QString sql = "select LastUpdateGWL from Well where WellID = 6";
    m_answers.values[sql] = ServiceTime(QDateTime::currentDateTime().addDays(-1));
    m_service->gwl = fake::Encode(fake::Levels(3), fake::WriteLevel);
    m_database = "Basin";
    DBGWLElevationData(6, 0).run();
    // The database name leads the key, which keeps the same well in two databases apart.
    QCOMPARE(m_store->SelectColumn("GuidKey", "GWL", QString()), QStringList("Basin_DBGWLElevationData_6"));

    // Another database: its own entry.
    m_database = "Valley";
    m_service->requests.clear();
    DBGWLElevationData(6, 0).run();
    QCOMPARE(m_service->RecordRequests(), 1);

    // Another user of this computer is not served the first user's records.
    m_database = "Basin";
    m_userId = 8;
    m_service->requests.clear();
    // The key holds no user, so user 8 finds the entry of user 7 under the same key. The owner
    // kept beside it is what makes the retriever fetch again.
    DBGWLElevationData other(6, 0);
    other.run();
    QCOMPARE(other.status, 5);
    QCOMPARE(m_service->RecordRequests(), 1);
    QCOMPARE(m_service->requests.last().userId, 8);
    // ... and the first user, back again, gets the series fetched anew too,
    // since the entry now holds what user 8 was given.
    m_userId = 7;
    m_service->requests.clear();
    // A key has room for one owner at a time: the fetch of user 8 took the entry over, and this
    // one takes it back. The run after it then needs no request.
    DBGWLElevationData(6, 0).run();
    QCOMPARE(m_service->RecordRequests(), 1);
    m_service->requests.clear();
    DBGWLElevationData(6, 0).run();
    QCOMPARE(m_service->RecordRequests(), 0);
}

void TestTimeSeriesRetrievers::failedCacheWriteLeavesNoEntryToAnotherUser()
{
    const QString sql = "select LastUpdateGWL from Well where WellID = 6";
    m_answers.values[sql] = ServiceTime(QDateTime::currentDateTime().addDays(-1));
    m_service->gwl = fake::Encode(fake::Levels(3), fake::WriteLevel);
    m_database = "Basin";
    m_userId = 7;
    DBGWLElevationData(6, 0).run();
    QCOMPARE(m_store->SelectColumn("GuidKey", "GWL", QString()), QStringList("Basin_DBGWLElevationData_6"));

    // User 8 fetches the same series, but the cache refuses the new blob.
    const auto exec = [this](const char* text) {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(m_store->FilePath().toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, text, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    // ABORT undoes the refused statement, so user 7's blob stays in the table while the write for
    // user 8 fails.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON GWL BEGIN SELECT RAISE(ABORT, 'full'); END");
    m_userId = 8;
    DBGWLElevationData(6, 0).run();
    exec("DROP TRIGGER refuse");

    // User 7's records, still in the file, are never served to user 8.
    m_service->requests.clear();
    DBGWLElevationData again(6, 0);
    again.run();
    QCOMPARE(again.status, 5);
    // User 8 must be asked to fetch again. If the failed write had left user 8 named as owner
    // beside the old blob, this run would serve user 7's records without a request.
    QCOMPARE(m_service->RecordRequests(), 1);
    QCOMPARE(m_service->requests.last().userId, 8);
}

void TestTimeSeriesRetrievers::levelBlobVersions_data()
{
    // Hand-built cache records of each layout version.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("isEdd");
    QTest::addColumn<int>("datum");
    QTest::addColumn<double>("auxValue");
    QTest::addColumn<int>("tag");
    // Writes a record in the layout its version calls for: from 1.01 on it has IsEDD, up to 1.02 a
    // text that is read and dropped, from 1.02 on the vertical datum and AuxValue, and from 1.03
    // on AuxTag.
    const auto build = [](const QString& version) {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        out.setVersion(12);
        // Comparing the doubles with >= is exact here, because "1.02" parsed and the literal 1.02
        // give the same double.
        const double v = version.toDouble();
        out << version << qint32(11) << qint32(3) << qint32(1);
        if (v >= 1.01)
            out << qint32(1);
        out << 12.5 << 3.25 << 4.0e12 << qint32(6);
        if (v <= 1.02)
            out << QString("dropped");
        out << QString("a") << QString("b");
        if (v >= 1.02)
            out << qint32(4) << 0.5;
        if (v >= 1.03)
            out << qint32(9);
        return b;
    };
    // The columns hold what a reader must put in for fields that a layout lacks: 0 for IsEDD, -1
    // for the datum, 0.0 for AuxValue and -1 for AuxTag.
    QTest::newRow("1.00") << build("1.00") << 0 << -1 << 0.0 << -1;
    QTest::newRow("1.01") << build("1.01") << 1 << -1 << 0.0 << -1;
    QTest::newRow("1.02") << build("1.02") << 1 << 4 << 0.5 << -1;
    QTest::newRow("1.03") << build("1.03") << 1 << 4 << 0.5 << 9;
}

void TestTimeSeriesRetrievers::levelBlobVersions()
{
    QFETCH(QByteArray, record);
    QFETCH(int, isEdd);
    QFETCH(int, datum);
    QFETCH(double, auxValue);
    QFETCH(int, tag);
    QDataStream in(record);
    in.setVersion(12);
    GWLElevationRecord r;
    in >> r;
    QCOMPARE(in.status(), QDataStream::Ok);
    // Nothing may be left over: a text of an old layout that wasn't skipped would shift the fields
    // of whatever record follows in a list.
    QVERIFY(in.atEnd());
    // The version read is replaced by the current one, so a record from an old entry is written
    // back in the current layout with its defaults filled in.
    QCOMPARE(r.Version, QString("1.03"));
    QCOMPARE(r.RecordId, 11);
    QCOMPARE(r.WellActivityId, 3);
    QCOMPARE(r.IsDubious, 1);
    QCOMPARE(r.IsEDD, isEdd);
    QCOMPARE(r.GWLElevation, 12.5);
    QCOMPARE(r.Depth, 3.25);
    QCOMPARE(r.AuxCode, 6);
    QCOMPARE(r.AuxText1, QString("a"));
    QCOMPARE(r.AuxText2, QString("b"));
    QCOMPARE(r.VerticalDatumId, datum);
    QCOMPARE(r.AuxValue, auxValue);
    QCOMPARE(r.AuxTag, tag);

    // Written back, it is a current record.
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        out.setVersion(12);
        out << r;
    }
    QDataStream in2(again);
    in2.setVersion(12);
    GWLElevationRecord r2;
    in2 >> r2;
    QCOMPARE(r2.AuxTag, tag);
    QCOMPARE(r2.IsEDD, isEdd);
}

void TestTimeSeriesRetrievers::frozenLevelRecord()
{
    // One water-level record as the service sends it (little-endian, texts
    // as UTF-8 byte arrays) and as the cache keeps it (layout 1.03,
    // big-endian, texts as UTF-16), both written by hand from the layouts.
    static const char payload[] =
        "01000000"         // IsEDD 1
        "03000000"         // WellActivityId 3
        "06000000"         // AuxCode 6
        "01000000"         // IsDubious 1
        "0000000000002940" // GWLElevation 12.5
        "0000000000000a40" // Depth 3.25
        "000000a2941a8d42" // MeasurementDateTime 4e12
        "0b000000"         // RecordId 11
        "0100000061"       // AuxText1 "a"
        "0300000062c3a9"   // AuxText2 "b\u00e9"
        "04000000"         // VerticalDatumId 4
        "000000000000e03f" // AuxValue 0.5
        "09000000";        // AuxTag 9
    static const char cached[] =
        "000000080031002e00300033" // version "1.03"
        "0000000b"                 // RecordId 11
        "00000003"                 // WellActivityId 3
        "00000001"                 // IsDubious 1
        "00000001"                 // IsEDD 1
        "4029000000000000"         // GWLElevation 12.5
        "400a000000000000"         // Depth 3.25
        "428d1a94a2000000"         // MeasurementDateTime 4e12
        "00000006"                 // AuxCode 6
        "000000020061"             // AuxText1 "a"
        "00000004006200e9"         // AuxText2 "b\u00e9"
        "00000004"                 // VerticalDatumId 4
        "3fe0000000000000"         // AuxValue 0.5
        "00000009";                // AuxTag 9
    const auto check = [](const GWLElevationRecord& r) {
        QCOMPARE(r.RecordId, 11);
        QCOMPARE(r.WellActivityId, 3);
        QCOMPARE(r.IsDubious, 1);
        QCOMPARE(r.IsEDD, 1);
        QCOMPARE(r.GWLElevation, 12.5);
        QCOMPARE(r.Depth, 3.25);
        QCOMPARE(r.MeasurementDateTime, 4.0e12);
        QCOMPARE(r.AuxCode, 6);
        QCOMPARE(r.AuxText1, QStringLiteral("a"));
        QCOMPARE(r.AuxText2, QStringLiteral("b\u00e9"));
        QCOMPARE(r.VerticalDatumId, 4);
        QCOMPARE(r.AuxValue, 0.5);
        QCOMPARE(r.AuxTag, 9);
    };
    const QByteArray payloadBytes = QByteArray::fromHex(payload);
    QDataStream fromService(payloadBytes);
    // QDataStream is big-endian unless told otherwise, which suits the cache but not the service's
    // payload.
    fromService.setByteOrder(QDataStream::LittleEndian);
    GWLElevationRecord received;
    received.ReadPayload(fromService);
    QCOMPARE(fromService.status(), QDataStream::Ok);
    QVERIFY(fromService.atEnd());
    check(received);
    // The checks in the lambda return from the lambda alone; without this the test would go on to
    // write a record already known to be wrong.
    if (QTest::currentTestFailed())
        return;

    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out.setVersion(12);
        out << received;
    }
    QCOMPARE(written.toHex(), QByteArray(cached));

    const QByteArray cachedBytes = QByteArray::fromHex(cached);
    QDataStream fromCache(cachedBytes);
    fromCache.setVersion(12);
    GWLElevationRecord stored;
    fromCache >> stored;
    QCOMPARE(fromCache.status(), QDataStream::Ok);
    QVERIFY(fromCache.atEnd());
    check(stored);
}

void TestTimeSeriesRetrievers::levelListFromMemoryAsFromStream_data()
{
    // Records of any layout in a list blob.
    QTest::addColumn<QByteArray>("blob");
    // Follows the same layouts as the builder in levelBlobVersions_data, but the numbers vary with
    // the index, so records swapped or read twice would show.
    const auto record = [](QDataStream& out, const QString& version, int id, const QString& t1, const QString& t2) {
        const double v = version.toDouble();
        out << version << qint32(id) << qint32(3) << qint32(1);
        if (v >= 1.01)
            out << qint32(id % 2);
        out << 12.5 + id << -3.25 << 4.0e12 + id << qint32(6);
        if (v <= 1.02)
            out << QString("dropped");
        out << t1 << t2;
        if (v >= 1.02)
            out << qint32(4) << 0.1 * id;
        if (v >= 1.03)
            out << qint32(9);
    };
    const auto list = [&](const QList<QStringList>& records) {
        return ListBlob(records, [&](QDataStream& out, const QStringList& texts, int id) {
            record(out, texts.at(0), id, texts.value(1), texts.value(2));
        });
    };
    // Neighbouring records share some texts and differ in others, so a reader that carries a text
    // over from the record before would be caught.
    QTest::newRow("current") << list({{"1.03", "pump", "DT1"}, {"1.03", "", "DT1"}, {"1.03", "pump", "DT2"}});
    QTest::newRow("every layout") << list({{"1.00", "a", "b"}, {"1.01", "a", "b"}, {"1.02", "a", "b"}, {"1.03", "a", "b"},
                                           {" 1.02", "a", "b"}, {"1.03", "a", "b"}});
    QStringList nullTexts{"1.03"};
    nullTexts << QString() << QString();
    QTest::newRow("null, empty and wide texts")
        << list({nullTexts, {"1.03", "", ""}, {"1.03", "\u00e9t\u00e9", "\U0001F4A7"}, {"1.03", "\u00e9t\u00e9", "x"}});
    QTest::newRow("newer record") << list({{"1.03", "a", "b"}, {"1.04", "a", "b"}});
    // "new" parses as 0, so the record is written like a 1.00 one. What matters is that both
    // readers make the same of it.
    QTest::newRow("version no number") << list({{"1.03", "a", "b"}, {"new", "a", "b"}});
    QByteArray odd = list({{"1.03", "a", "b"}});
    // The first text's length made odd: no UTF-16 text.
    const int at = odd.indexOf(QByteArray::fromHex("000000020061"));
    // The search finds the length 2 and the letter "a"; the fourth byte is the lowest of the
    // big-endian length. Set to 3, it can't hold whole 16-bit units.
    odd[at + 3] = 3;
    QTest::newRow("odd text length") << odd;
}

void TestTimeSeriesRetrievers::textListFromMemoryAsFromStream_data()
{
    QTest::addColumn<QByteArray>("blob");
    const auto list = [](const QStringList& texts) {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        out.setVersion(12);
        out << quint32(texts.size());
        for (const QString& text : texts)
            out << text;
        out << qint32(0x5EED); // what follows the list
        return b;
    };
    QTest::newRow("names") << list({"Colusa, CA", "MW-1", "Quillmere Water Agency"});
    // The first is null and the second is empty: the stream writes them with different lengths,
    // and the test checks that they stay apart.
    QStringList nullAndEmpty{QString(), QString(QLatin1String("")), QStringLiteral("x")};
    QTest::newRow("null, empty and wide texts") << list(nullAndEmpty + QStringList{"\u00e9t\u00e9", "\U0001F4A7"});
    QTest::newRow("none") << list({});
    QByteArray odd = list({"ab", "c"});
    // "ab" takes four bytes, so the pattern is the length 4 followed by "a".
    const int at = odd.indexOf(QByteArray::fromHex("000000040061"));
    odd[at + 3] = 3; // the first text's length made odd: no UTF-16 text
    QTest::newRow("odd text length") << odd;
    QByteArray counted = list({"a"});
    // The lowest byte of the count. The reader then takes the marker for the second text's length:
    // 0x5EED is 24,301, odd and far longer than what is left.
    counted[3] = 2; // two counted, one there
    QTest::newRow("fewer texts than counted") << counted;
}

// A list of texts read from a blob in memory is the one a stream over any
// other device reads, null and empty texts apart, with the same failures and
// the same position after it, for the whole blob and every cut of it.
void TestTimeSeriesRetrievers::textListFromMemoryAsFromStream()
{
    QFETCH(QByteArray, blob);
    QTemporaryDir dir;
    for (int length = blob.size(); length >= 0; --length) {
        const QByteArray bytes = blob.left(length);
        QDataStream memory(bytes);
        memory.setVersion(12);
        QStringList fromMemory;
        // A text takes at least the four bytes of its length, null and empty ones included, hence
        // the smallest size of 4.
        RecordStreams::ReadList(memory, fromMemory, 4);
        qint32 after = 0;
        memory >> after;

        QFile file(dir.filePath("blob"));
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        QVERIFY(file.seek(0));
        QDataStream stream(&file);
        stream.setVersion(12);
        QStringList fromStream;
        RecordStreams::ReadList(stream, fromStream, 4);
        qint32 afterStream = 0;
        stream >> afterStream;
        file.close();

        const QByteArray where = "cut at " + QByteArray::number(length);
        // The status itself must agree, so a cut blob and a corrupt text have to be told apart in
        // the same way by both readers.
        QVERIFY2(memory.status() == stream.status(), where);
        if (memory.status() == QDataStream::Ok)
            QVERIFY2(after == afterStream, where);
        QVERIFY2(fromMemory == fromStream, where);
        // The comparison of the lists above takes null and empty texts as equal, so the null state
        // is checked text by text.
        for (int i = 0; i < fromMemory.size(); ++i)
            QVERIFY2(fromMemory.at(i).isNull() == fromStream.at(i).isNull(), where);
        if (length == blob.size() && memory.status() == QDataStream::Ok)
            QCOMPARE(after, qint32(0x5EED));
    }
}

// The water levels read from a blob in memory as from a stream.
void TestTimeSeriesRetrievers::levelListFromMemoryAsFromStream()
{
    QFETCH(QByteArray, blob);
    // 56 bytes is the smallest record, layout 1.00 with empty texts: 16 for four text lengths with
    // the version's, 16 for four integers and 24 for three doubles. A greater number would refuse
    // valid lists.
    ListFromMemoryAsFromStream<GWLElevationRecord>(
        blob, 56, [](const GWLElevationRecord& a, const GWLElevationRecord& b, const QByteArray& where) {
            QVERIFY2(a.Version == b.Version && a.RecordId == b.RecordId && a.WellActivityId == b.WellActivityId
                         && a.IsDubious == b.IsDubious && a.IsEDD == b.IsEDD && a.AuxCode == b.AuxCode
                         && a.VerticalDatumId == b.VerticalDatumId && a.AuxTag == b.AuxTag,
                     where);
            QVERIFY2(SameDouble(a.GWLElevation, b.GWLElevation) && SameDouble(a.Depth, b.Depth)
                         && SameDouble(a.MeasurementDateTime, b.MeasurementDateTime)
                         && SameDouble(a.AuxValue, b.AuxValue),
                     where);
            QVERIFY2(SameText(a.AuxText1, b.AuxText1) && SameText(a.AuxText2, b.AuxText2), where);
        });
}

void TestTimeSeriesRetrievers::qualityListFromMemoryAsFromStream_data()
{
    // Results of any layout (version, four texts) in a list blob.
    QTest::addColumn<QByteArray>("blob");
    // A layout adds its field in a fixed place: 1.01 a double before the -1.5, 1.02 a fourth text
    // and 1.03 an integer at the end. One record has the result -999999, the others have ordinary
    // values.
    const auto record = [](QDataStream& out, const QStringList& texts, int id) {
        const double v = texts.at(0).toDouble();
        out << texts.at(0) << qint32(id) << qint32(0) << qint32(25) << qint32(id % 2) << qint32(3) << qint32(id % 3)
            << (id == 1 ? -999999.0 : 7.25 + id) << 4.0e12 + id;
        if (v >= 1.01)
            out << 0.5 * id;
        out << -1.5 << qint32(7) << texts.value(1) << texts.value(2) << texts.value(3);
        if (v >= 1.02)
            out << texts.value(4);
        if (v >= 1.03)
            out << qint32(40 + id);
    };
    const auto list = [&](const QList<QStringList>& records) { return ListBlob(records, record); };
    QTest::newRow("current") << list({{"1.03", "lab", "DT1", "note", "1"}, {"1.03", "lab", "", "", "2"},
                                      {"1.03", "field", "DT1", "note", "1"}});
    // The 1.00 and 1.01 records have three texts, since the fourth came with 1.02. The last
    // version has spaces on both sides and still parses as 1.02.
    QTest::newRow("every layout") << list({{"1.00", "a", "b", "c"}, {"1.01", "a", "b", "c"}, {"1.02", "a", "b", "c", "2"},
                                           {"1.03", "a", "b", "c", "2"}, {" 1.02 ", "a", "b", "c", "3"}});
    QStringList nullTexts{"1.03"};
    nullTexts << QString() << QString() << QString() << QString();
    QTest::newRow("null, empty and wide texts")
        << list({nullTexts, {"1.03", "", "", "", ""}, {"1.03", "\u00e9t\u00e9", "\U0001F4A7", "x", "1"}});
    QTest::newRow("newer record") << list({{"1.03", "a", "b", "c", "1"}, {"1.04", "a", "b", "c", "1"}});
    QTest::newRow("version no number") << list({{"1.03", "a", "b", "c", "1"}, {"new", "a", "b", "c", "1"}});
    QByteArray odd = list({{"1.03", "a", "b", "c", "1"}});
    // The first text's length made odd: no UTF-16 text.
    const int at = odd.indexOf(QByteArray::fromHex("000000020061"));
    odd[at + 3] = 3;
    QTest::newRow("odd text length") << odd;
}

// The water-quality results read from a blob in memory as from a stream.
void TestTimeSeriesRetrievers::qualityListFromMemoryAsFromStream()
{
    QFETCH(QByteArray, blob);
    // 64 is a lower bound: the shortest result, layout 1.00 with empty texts, takes 68 bytes: 16
    // for four text lengths, 28 for seven integers and 24 for three doubles.
    ListFromMemoryAsFromStream<GWQRecord>(blob, 64, [](const GWQRecord& a, const GWQRecord& b, const QByteArray& where) {
        QVERIFY2(a.Version == b.Version && a.RecordId == b.RecordId && a.Spare == b.Spare && a.AnalyteID == b.AnalyteID
                     && a.IsDubious == b.IsDubious && a.QInt1 == b.QInt1 && a.QInt2 == b.QInt2 && a.QInt3 == b.QInt3
                     && a.QTag == b.QTag,
                 where);
        QVERIFY2(SameDouble(a.Result, b.Result) && SameDouble(a.SampleDateTime, b.SampleDateTime)
                     && SameDouble(a.QValue1, b.QValue1) && SameDouble(a.QValue2, b.QValue2),
                 where);
        QVERIFY2(SameText(a.QText1, b.QText1) && SameText(a.QText2, b.QText2) && SameText(a.QText3, b.QText3)
                     && SameText(a.QSelector, b.QSelector),
                 where);
    });
}

void TestTimeSeriesRetrievers::foreignBlobs_data()
{
    // Whole cache entries: an older or newer format, a cut blob and a count
    // that the bytes cannot hold all count as missing.
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<int>("loaded");
    // The count is given apart from the number of records really written, so that a row can claim
    // more than the bytes hold.
    const auto entry = [](const QString& format, quint32 count, int records, const QString& recordVersion) {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        out.setVersion(12);
        out << format << QDateTime::currentDateTime() << count;
        for (int i = 0; i < records; ++i)
            out << recordVersion << qint32(i) << qint32(0) << qint32(0) << qint32(0) << 1.0 << 2.0 << 3.0
                << qint32(0) << QString() << QString() << qint32(0) << 0.0 << qint32(0);
        return b;
    };
    QTest::newRow("current") << entry("1.03", 3, 3, "1.03") << 3;
    // -1 marks an entry refused for its format, before its records matter; the test then makes no
    // claim about records. 0 marks one whose format is right but whose records can't be read, and
    // there the list must be empty.
    QTest::newRow("older format") << entry("1.02", 3, 3, "1.03") << -1;
    QTest::newRow("newer format") << entry("1.04", 3, 3, "1.03") << -1;
    QTest::newRow("newer record") << entry("1.03", 3, 3, "1.04") << 0;
    // A record here takes 80 bytes, so three need 240 besides the header, and 200 bytes end inside
    // them. The records before the cut are given up as well.
    QTest::newRow("cut short") << entry("1.03", 3, 3, "1.03").left(200) << 0;
    // More than two thousand million records claimed with three there. The count has to be checked
    // against the bytes before room is made for it.
    QTest::newRow("huge count") << entry("1.03", 0x7ffffff0u, 3, "1.03") << 0;
}

void TestTimeSeriesRetrievers::foreignBlobs()
{
    QFETCH(QByteArray, blob);
    QFETCH(int, loaded);
    if (!m_store->TableExists(dataRetriever::OwnerTable()))
        m_store->CreateTextTable(dataRetriever::OwnerTable());
    // The owner and the stamp are both planted as the retriever expects them, so the blob is the
    // one thing that can make the entry unusable.
    QVERIFY(m_store->WriteText("7", "GWL/Quillmere_DBGWLElevationData_1", dataRetriever::OwnerTable()));
    QVERIFY(m_store->WriteBlob("Quillmere_DBGWLElevationData_1", blob, "GWL"));
    // Written under the stamp the service still answers.
    const QString stamp = ServiceTime(QDateTime::currentDateTime().addDays(-1));
    if (!m_store->TableExists(dataRetriever::StampTable()))
        m_store->CreateTextTable(dataRetriever::StampTable());
    QVERIFY(m_store->WriteText(stamp, "GWL/Quillmere_DBGWLElevationData_1", dataRetriever::StampTable()));
    m_answers.values["select LastUpdateGWL from Well where WellID = 1"] = stamp;
    m_service->gwl = fake::Encode(fake::Levels(2), fake::WriteLevel);

    DBGWLElevationData direct(1, 0);
    // run isn't called on this retriever, so the key that loadFromCache looks up is set by hand.
    direct.cacheKey = "Quillmere_DBGWLElevationData_1";
    const QDateTime stored = direct.loadFromCache();
    if (loaded > 0) {
        QVERIFY(stored > dataRetriever::ReferenceTime());
        QCOMPARE(direct.records.size(), loaded);
    } else {
        // ReferenceTime is the answer for "no usable entry", and a usable one gives a later time.
        QCOMPARE(stored, dataRetriever::ReferenceTime());
        if (loaded == 0)
            QCOMPARE(direct.records.size(), 0);
    }

    // run: a usable entry is used, any other is fetched anew and rewritten.
    DBGWLElevationData r(1, 0);
    r.run();
    QCOMPARE(r.status, 5);
    // The entry holds three records and the service two, so the size shows where they came from.
    QCOMPARE(r.records.size(), loaded > 0 ? loaded : 2);
    QCOMPARE(m_service->RecordRequests(), loaded > 0 ? 0 : 1);
    DBGWLElevationData check(1, 0);
    check.cacheKey = "Quillmere_DBGWLElevationData_1";
    // Loads the entry afresh: after run it has to be readable, also where the planted blob was
    // not.
    QVERIFY(check.loadFromCache() > dataRetriever::ReferenceTime());
}

void TestTimeSeriesRetrievers::qualityRecords_data()
{
    QTest::addColumn<QByteArray>("trailing");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("tag");
    // The trailing text is split at tabs into three texts, a selector and a tag. With two parts
    // the third text is empty, the selector falls back to "1" and the tag to -1.
    QTest::newRow("two parts") << QByteArray("a\tb") << QStringList{"a", "b", "", "1"} << -1;
    // An empty part between two tabs keeps its place: "c" stays the third text instead of moving
    // up.
    QTest::newRow("five parts") << QByteArray("a\t\tc\t0\t42") << QStringList{"a", "", "c", "0"} << 42;
    // A tag that is there but isn't a number gives 0, unlike a missing one, which gives -1.
    QTest::newRow("tag not a number") << QByteArray("a\tb\tc\t2\tx") << QStringList{"a", "b", "c", "2"} << 0;
    QTest::newRow("empty") << QByteArray() << QStringList{"", "", "", "1"} << -1;
}

void TestTimeSeriesRetrievers::qualityRecords()
{
    QFETCH(QByteArray, trailing);
    QFETCH(QStringList, texts);
    QFETCH(int, tag);
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        // The payload doesn't follow the numbering of the fields: 8.5 goes to QValue2 and comes
        // before the 6.5 of QValue1, and QInt3 comes before QInt2. Distinct values make a swap
        // visible.
        out << qint32(5) << qint32(1) << qint32(2) << 7.5 << 8.5 << 9.5e11 << 6.5 << qint32(3) << qint32(4)
            << trailing;
    }
    QDataStream in(payload);
    in.setByteOrder(QDataStream::LittleEndian);
    GWQRecord r;
    r.ReadPayload(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(r.RecordId, 5);
    QCOMPARE(r.IsDubious, 1);
    QCOMPARE(r.QInt1, 2);
    QCOMPARE(r.Result, 7.5);
    QCOMPARE(r.QValue2, 8.5);
    QCOMPARE(r.SampleDateTime, 9.5e11);
    QCOMPARE(r.QValue1, 6.5);
    QCOMPARE(r.QInt3, 3);
    QCOMPARE(r.QInt2, 4);
    QCOMPARE(QStringList({r.QText1, r.QText2, r.QText3, r.QSelector}), texts);
    QCOMPARE(r.QTag, tag);

    // Cache layout: the record always says "1.03"; an old "1.00" record
    // lacks QValue2, QSelector and QTag.
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(12);
        out << r;
        // The old record goes into the same blob behind the current one, so it reads correctly
        // only if the first was read to its exact end.
        out << QString("1.00") << qint32(1) << qint32(0) << qint32(3) << qint32(0) << qint32(0) << qint32(0) << 1.0
            << 2.0 << 3.0 << qint32(0) << QString("x") << QString("y") << QString("z");
    }
    QDataStream bin(blob);
    bin.setVersion(12);
    QString version;
    {
        // A second stream over the same bytes looks at the version without moving bin, which has
        // to start at the record's beginning.
        QDataStream peek(blob);
        peek.setVersion(12);
        peek >> version;
    }
    QCOMPARE(version, QString("1.03"));
    GWQRecord back, old;
    bin >> back >> old;
    QCOMPARE(bin.status(), QDataStream::Ok);
    QCOMPARE(back.QTag, tag);
    QCOMPARE(back.QSelector, texts.at(3));
    QCOMPARE(old.Version, QString("1.03"));
    // -999999 is put in for the QValue2 that the old layout lacks. The third double, 3.0, still
    // has to land in QValue1.
    QCOMPARE(old.QValue2, -999999.0);
    QCOMPARE(old.QValue1, 3.0);
    QCOMPARE(old.QText3, QString("z"));
    QCOMPARE(old.QSelector, QString("1"));
    QCOMPARE(old.QTag, -1);
}

namespace {
// The fifth tab-separated part, 5, is the tag expected after reading back from the cache. The
// payload names no analyte.
void WriteQuality(QDataStream& out, int id)
{
    out << qint32(id) << qint32(0) << qint32(0) << 1.0 << 2.0 << 3.0 << 4.0 << qint32(0) << qint32(0)
        << QByteArray("a\tb\tc\t1\t5");
}
} // namespace

void TestTimeSeriesRetrievers::qualityRetriever()
{
    QList<int> ids;
    for (int i = 0; i < 1001; ++i)
        ids << i;
    m_service->gwq = fake::Encode(ids, WriteQuality);
    m_answers.values["select LastUpdateGWQ from Well where WellID = 3"] =
        ServiceTime(QDateTime::currentDateTime().addDays(-1));
    DBGWQData r(3, 44, 0);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(r.records.size(), 1001);
    // The payload doesn't hold the analyte, so 44 comes from the retriever's own argument.
    QCOMPARE(r.records.last().AnalyteID, 44);
    // Results come in chunks of 1000, so 1001 of them are the smallest series with a second
    // request.
    QCOMPARE(m_service->Chunks(), (QList<QPair<int, int>>{{0, 1000}, {1000, 1}}));
    // The analyte is part of the key, so that two analytes of one well have entries of their own.
    QCOMPARE(m_store->SelectColumn("GuidKey", "GWQ", QString()), QStringList("Quillmere_DBGWQData_3_44"));
    m_service->requests.clear();
    DBGWQData warm(3, 44, 0);
    warm.run();
    QCOMPARE(warm.records.size(), 1001);
    QCOMPARE(warm.records.last().QTag, 5);
    QCOMPARE(m_service->requests.size(), 0);
    // The count of 44 is asked with the analyte.
    m_service->failingCalls = {1, 2, 3};
    // Another analyte, so the entry of 44 can't answer for it. Calls 1 to 3 are then the three
    // tries at the count.
    DBGWQData failed(3, 45, 0);
    failed.run();
    QCOMPARE(failed.status, 4);
}

namespace {
// The first two numbers are offset by 100 and 200, so that exchanging the two IDs would show. The
// text is UTF-8 with a character beyond ASCII.
void WriteProduction(QDataStream& out, int i)
{
    out << qint32(100 + i) << qint32(200 + i) << 1.5 * i << 10.0 * i << 20.0 * i << qint32(2) << qint32(0)
        << qint32(0) << QByteArray("m\xc3\xa9ter") << qint32(9);
}
} // namespace

void TestTimeSeriesRetrievers::productionRetriever()
{
    QList<int> ids;
    for (int i = 0; i < 2001; ++i)
        ids << i;
    m_service->gwp = fake::Encode(ids, WriteProduction);
    m_answers.values["select LastUpdateGWP from Well where WellID = 3"] =
        ServiceTime(QDateTime::currentDateTime().addDays(-1));
    DBGWProductionData r(3, 0);
    r.run();
    QCOMPARE(r.status, 5);
    // Production comes in chunks of 2000, so 2001 records need a second request for one.
    QCOMPARE(m_service->Chunks(), (QList<QPair<int, int>>{{0, 2000}, {2000, 1}}));
    const GWProductionRecord& p = r.records.at(5);
    // Record 5 was sent as 105 and then 205: the payload has IdB before IdA.
    QCOMPARE(p.IdB, 105);
    QCOMPARE(p.IdA, 205);
    QCOMPARE(p.MethodId, 2);
    QCOMPARE(p.Text, QString::fromUtf8("m\xc3\xa9ter"));
    QCOMPARE(p.DataProviderId, 9);
    m_service->requests.clear();
    DBGWProductionData warm(3, 0);
    warm.run();
    QCOMPARE(m_service->requests.size(), 0);
    QCOMPARE(warm.records.at(5).IdA, 205);
    QCOMPARE(warm.records.at(5).Text, p.Text);
    // The last of the three doubles: 20.0 * 5 = 100.
    QCOMPARE(warm.records.at(5).EndDateTime, 100.0);
}

namespace {
// The integer after the two texts alternates between 0 and 1, and 1 is the flag that leaves a
// value out for data type 6.
void WriteClimate(QDataStream& out, int i)
{
    out << qint32(1) << double(i) << QByteArray("a") << QByteArray("q") << qint32(i % 2) << qint32(0)
        << (4.0e12 + i);
}
} // namespace

void TestTimeSeriesRetrievers::climateRetriever()
{
    QList<int> ids;
    for (int i = 0; i < 10001; ++i)
        ids << i;
    m_service->climate = fake::Encode(ids, WriteClimate);
    const QString count6 = "Use Climate; select count(*) from [Data] where StationID = 2 and DataTypeID = 6;";
    // For climate data the count comes from a scalar query and not from a client call, which is
    // why the requests below hold chunks alone.
    m_answers.values[count6] = "10001";
    m_answers.values["Use [Climate]; Select LastUpdateTime from DataUpdateTime where StationID = 2 and "
                     "DataTypeID = 6"] = ServiceTime(QDateTime::currentDateTime().addDays(-1));
    DBCDTimeSeriesData r(2, 6);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(m_service->Chunks(), (QList<QPair<int, int>>{{0, 10000}, {10000, 1}}));
    // Flagged values of data type 6 are left out, yet all were counted.
    QCOMPARE(r.records.size(), 5001);
    QCOMPARE(r.records.first().StationID, 2);
    QCOMPARE(r.records.first().DataTypeID, 6);
    // Sent as "a" and "q": the retriever turns the flags into upper case.
    QCOMPARE(r.records.first().MeasurementFlag, QByteArray("A"));
    QCOMPARE(r.records.first().QualityFlag, QByteArray("Q"));
    QVERIFY(m_progress.calls.contains("text Records downloaded: 10001/10001"));
    QVERIFY(m_progress.calls.contains("text Records downloaded: 100/10001"));
    m_service->requests.clear();
    DBCDTimeSeriesData warm(2, 6);
    warm.run();
    QCOMPARE(m_service->requests.size(), 0);
    QCOMPARE(warm.records.size(), 5001);
    // The record at position 3 is the fourth even index, 6, since 1, 3 and 5 were left out before
    // caching.
    QCOMPARE(warm.records.at(3).ObservationDateTime, 4.0e12 + 6);

    // A count query that fails is a failed fetch, not an empty series.
    DBCDTimeSeriesData unknown(2, 1);
    unknown.run();
    QCOMPARE(unknown.status, 4);
    QCOMPARE(m_store->Count("Quillmere_DBCDTimeSeriesData_2_1", "WeatherData"), 0);
}

void TestTimeSeriesRetrievers::geoTrackerRetrievers()
{
    struct Gt { QByteArray datum; double date; };
    // The three datums cover a short name with spaces around it, a short name and a text that
    // isn't known. The first two become full names and the third stays as it was sent.
    m_service->gtgwl = fake::Encode(QList<Gt>{{" 29 ", 1.0}, {"88", 2.0}, {"LOCAL", 3.0}}, [](QDataStream& o, const Gt& g) {
        o << qint32(5) << 100.0 << 2.0 << 10.5 << g.date << 0.0 << g.datum << QByteArray("ACTIVE") << qint32(77);
    });
    DBGTGWLElevationData levels(5, 0);
    // The number of records comes from the caller here, and the single chunk requested has exactly
    // this size.
    levels.expectedCount = 3;
    levels.run();
    QCOMPARE(levels.status, 5);
    QCOMPARE(int(levels.records.size()), 3);
    QCOMPARE(levels.records[0].VerticalDatum, QByteArray("NGVD 29"));
    QCOMPARE(levels.records[1].VerticalDatum, QByteArray("NAVD 88"));
    QCOMPARE(levels.records[2].VerticalDatum, QByteArray("LOCAL"));
    // Worked out from the payload: 100.0 + 2.0 - 10.5 = 91.5.
    QCOMPARE(levels.records[0].GWLElevation, 91.5);
    QCOMPARE(levels.records[0].DataTrackingID, 77);
    QCOMPARE(m_service->Chunks(), (QList<QPair<int, int>>{{0, 3}}));

    m_service->requests.clear();
    // Of the four dates, 0.0 and -1.0 are left out and 5.0 and 6.0 stay, so a result needs a date
    // above 0. The fetch still ends with status 5.
    m_service->gtgwq = fake::Encode(QList<double>{0.0, 5.0, -1.0, 6.0}, [](QDataStream& o, double date) {
        o << qint32(5) << QByteArray("Nitrate") << QByteArray("=") << QByteArray("mg/L") << QByteArray("E300")
          << 1.25 << date << qint32(3);
    });
    DBGTGWQData quality(5, "Nitrate");
    quality.run();
    QCOMPARE(quality.status, 5);
    QCOMPARE(int(quality.records.size()), 2);
    QCOMPARE(quality.records[0].MeasurementDateTime, 5.0);
    QCOMPARE(quality.records[0].Unit, QString("mg/L"));
    QCOMPARE(m_store->Count("", "GWQ"), 0);
}

namespace {
// The levels of a time period from an array reply.
class PeriodService : public fake::SeriesService
{
public:
    int levels = 0;
    // -1 reports the true number of levels; another value is reported as it is, to make the count
    // disagree with what is there.
    int counted = -1;
    bool noArray = false;
    // Used up from the front, one for each store request. Once the list is empty a store succeeds.
    QList<bool> storeReplies;
    bool deleteReply = true;
    Outcome GetNumberofGWLByTimePeriodRecords(const DataServiceAccount&, int timePeriodID,
                                              int* count) override
    {
        requests << fake::Request::Of("count", 0, 0, timePeriodID);
        *count = counted >= 0 ? counted : levels;
        return Outcome::Ok;
    }
    Outcome GetGWLByTimePeriodRecords(const DataServiceAccount&, int timePeriodID, int start, int size,
                                      QVector<TimePeriodLevel>* reply) override
    {
        requests << fake::Request::Of("Records", start, size, timePeriodID);
        // A reply without its array is a failed call to the client.
        if (noArray)
            return Outcome::Failed;
        reply->clear();
        // Ends at the levels that exist, so a reply may be shorter than asked, or empty, and still
        // be a successful call.
        for (int i = start; i < start + size && i < levels; ++i) {
            TimePeriodLevel r;
            r.present = true;
            r.wellID = 1000 + i;
            r.timePeriodID = timePeriodID;
            r.elevation = 50.0 + i;
            r.dateTime = 1500.0;
            reply->append(r);
        }
        return Outcome::Ok;
    }
    Outcome StoreGWLByTimePeriod(const DataServiceAccount&, int, int wellID, float, double,
                                 bool* stored) override
    {
        requests << fake::Request::Of("store", 0, 0, wellID);
        *stored = storeReplies.isEmpty() ? true : storeReplies.takeFirst();
        return Outcome::Ok;
    }
    Outcome DeleteGWLByTimePeriod(const DataServiceAccount&, int, int wellID, bool* deleted) override
    {
        requests << fake::Request::Of("delete", 0, 0, wellID);
        *deleted = deleteReply;
        return Outcome::Ok;
    }
};
} // namespace

void TestTimeSeriesRetrievers::levelsByTimePeriod_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("counted");
    QTest::addColumn<bool>("noArray");
    QTest::addColumn<int>("status");
    QTest::addColumn<Chunks>("chunks");
    using C = QList<QPair<int, int>>;
    QTest::newRow("none") << 0 << -1 << false << 5 << C{{0, 0}};
    // The same request as the row above, but the call fails instead of bringing an empty list:
    // status 4 instead of 5.
    QTest::newRow("none, no array") << 0 << -1 << true << 4 << C{{0, 0}};
    // Chunks of 500 here: 1200 levels take two full ones and one of 200.
    QTest::newRow("1200") << 1200 << -1 << false << 5 << C{{0, 500}, {500, 500}, {1000, 200}};
    // The third reply brings nothing: the fetch ends instead of asking again.
    QTest::newRow("fewer than counted") << 600 << 700 << false << 4 << C{{0, 500}, {500, 200}, {600, 100}};
}

void TestTimeSeriesRetrievers::levelsByTimePeriod()
{
    QFETCH(int, levels);
    QFETCH(int, counted);
    QFETCH(bool, noArray);
    QFETCH(int, status);
    QFETCH(Chunks, chunks);
    auto service = std::make_unique<PeriodService>();
    service->levels = levels;
    service->counted = counted;
    service->noArray = noArray;
    // Kept to look at the requests after ownership has moved to m_service, whose type doesn't show
    // the members added here. It is valid as long as m_service isn't replaced.
    PeriodService* s = service.get();
    m_service = std::move(service);
    DBGWLByTimePeriodData r;
    r.timePeriodId = 3;
    r.run();
    QCOMPARE(r.status, status);
    QCOMPARE(s->Chunks(), chunks);
    // With 600 levels and 700 counted, the 600 that arrived stay in records although the status is
    // 4.
    QCOMPARE(int(r.records.size()), qMin(levels, counted >= 0 ? counted : levels));
    if (!r.records.empty()) {
        // The service's 1500 milliseconds are held as 1.5, so the retriever divides by 1000.
        QCOMPARE(r.records.front().GWLDateTime, 1.5);
        QVERIFY(r.FindRecord(3, 1000));
        QVERIFY(!r.FindRecord(4, 1000));
    }
}

void TestTimeSeriesRetrievers::levelsByTimePeriodStoreDelete()
{
    auto service = std::make_unique<PeriodService>();
    PeriodService* s = service.get();
    m_service = std::move(service);
    DBGWLByTimePeriodData r;
    r.timePeriodId = 2;
    QVERIFY(r.StoreRecord(10, 123.456789f, 1500));
    // The same well again: its record is replaced and not added to, and the 3000 milliseconds
    // become 3.0.
    QVERIFY(r.StoreRecord(10, 99.0f, 3000));
    QCOMPARE(int(r.records.size()), 1);
    QCOMPARE(r.records.front().GWLDateTime, 3.0);
    QCOMPARE(r.records.front().GWLElevation, 99.0);
    // A reply of "not stored" is tried again like a failed call. Three refusals use up the tries,
    // with two pauses between them, and the local records stay as they were.
    s->storeReplies = {false, false, false};
    QVERIFY(!r.StoreRecord(11, 1.0f, 0));
    QCOMPARE(m_waits, 2);
    QCOMPARE(int(r.records.size()), 1);
    s->deleteReply = false;
    // The local record goes only after the service has confirmed the deletion, so a refusal leaves
    // it in place.
    QVERIFY(!r.DeleteRecord(10));
    QCOMPARE(int(r.records.size()), 1);
    s->deleteReply = true;
    // Well 12 isn't among the local records. The service's answer decides the result, and the
    // record of well 10 must stay.
    QVERIFY(r.DeleteRecord(12));
    QCOMPARE(int(r.records.size()), 1);
    QVERIFY(r.DeleteRecord(10));
    QVERIFY(r.records.empty());
}

QMX_TEST_MAIN_CORE(TestTimeSeriesRetrievers)
#include "tst_timeseriesretrievers.moc"
