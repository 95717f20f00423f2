// The site retrievers against a client that answers from memory: id batches
// and chunk sizes at their edges, payload columns and their defaults,
// malformed replies, retries, stops, progress, and the cached station series.
#include "fakesiteservice.h"
#include "qmxtest.h"
#include "recordingprogress.h"

#include "service/dbpiperdiagramdata.h"
#include "service/dbstationstable.h"
#include "service/dbswflowdata.h"
#include "service/dbswqdata.h"
#include "service/dbswstationstable.h"
#include "service/dbweatherstationtable.h"
#include "service/dbwellefficiencydata.h"
#include "service/dbwellperforationdata.h"
#include "service/recordstreams.h"
#include "service/retrieverprogress.h"
#include "store/objectstore.h"

#include <QBuffer>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using Sizes = QList<int>;

namespace {


// Gives count consecutive decimal ids starting at first, so Ids(3, 10) is "10", "11", "12"; a
// count of 0 gives an empty list, which the batch tests use for their "none" rows.
QStringList Ids(int count, int first = 1)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QString::number(first + i);
    return ids;
}


QByteArray FlowPayload(int id, const QByteArray& tracking = "T1")
{
    return fake::LittleEndian([&](QDataStream& out) {
        out << qint32(id) << 12.5 + id << 3.0e12 + id * 86400000.0 << tracking << qint32(id % 2) << qint32(1)
            << qint32(2) << QByteArray("D-7") << QByteArray() << 0.35 << qint32(81);
    });
}

// The text goes last and holds several tab-separated columns, which lets a test leave columns out
// or empty without touching the numbers before them.
QByteArray QualityPayload(int id, const QByteArray& text)
{
    return fake::LittleEndian([&](QDataStream& out) {
        out << qint32(id) << qint32(0) << qint32(3) << 4.25 << 3.0e12 + id << 0.1 << qint32(9) << qint32(2) << text;
    });
}

// Ids start at 1 while the list starts at 0, so index 1200 holds flow 1201. The malformed-reply
// test relies on that when it replaces one record.
QList<QByteArray> Flows(int count)
{
    QList<QByteArray> list;
    for (int i = 0; i < count; ++i)
        list << FlowPayload(i + 1);
    return list;
}

// The defaults describe a sample that is kept. The three carbonate values are parameters because a
// negative one stands for a missing result, and which of them are missing decides whether the
// retriever keeps the sample.
DataServiceClient::PiperSample Sample(int id, double co3 = 2, double caco3 = 180, double hco3 = 210)
{
    DataServiceClient::PiperSample s;
    s.present = true;
    s.SampleID = id;
    s.WellID = 4444;
    s.SampleDateTime = 3.0e12;
    s.CACO3 = caco3;
    s.SO4 = 60;
    s.Cl = 45;
    s.Ca = 40;
    s.Mg = 20;
    s.Na = 35;
    s.K = 3;
    s.CO3 = co3;
    s.HCO3 = hco3;
    s.Comments = QStringLiteral("ok");
    return s;
}

} // namespace

// Each test fills the fake service with data, runs one retriever to its end and then compares
// three things: the records, the requests the service logged, and the traces left in the progress,
// busy and wait recorders. Status 5 is a completed fetch, 4 one that failed or had no ids to ask
// for, 3 a stopped one. A slot ending in _data supplies the rows for the slot of the same name
// without it.
class TestSiteRetrievers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wellBatches_data();
    void wellBatches();
    void wellColumns_data();
    void wellColumns();
    void wellColours();
    void wellIdsAreIntegers();
    void wellFailures_data();
    void wellFailures();
    void weatherBatches_data();
    void weatherBatches();
    void weatherStations();
    void swStationBatches_data();
    void swStationBatches();
    void swStations();
    void byIdStopReportsStopped();
    void efficiencyChunks_data();
    void efficiencyChunks();
    void efficiencyFailures();
    void efficiencyUnderOuterProgress();
    void perforationBatches_data();
    void perforationBatches();
    void perforationChunksAndOneTry();
    void flowChunks_data();
    void flowChunks();
    void flowCacheFreshness();
    void flowOlderEntriesAndRecords();
    void flowMalformedKeepsCache_data();
    void flowMalformedKeepsCache();
    void flowStopReportsStopped();
    void qualityTextAndCache();
    void piperChunks_data();
    void piperChunks();
    void piperKeepsCompleteSamples();

private:
    void Install();

    // Members are destroyed in reverse order, so the directory declared first goes last, after the
    // store that works inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ObjectStore> m_store;
    std::unique_ptr<fake::SiteService> m_service;
    RecordingProgress m_progress;
    // Answers for single-value queries, keyed by the exact SQL text. A statement that differs by
    // one character is not found and counts as a failed query, so these keys also pin down the
    // wording of the SQL.
    QMap<QString, QString> m_values;
    // Each entry is the requested number, a space and the SQL, such as "2 select WellID, ...", so
    // one string comparison checks both.
    QStringList m_contentAsked;
    // The rows handed back for every content query, whatever its SQL.
    QStringList m_contentRows;
    // The setBusy calls in order; a well-behaved fetch leaves true followed by false.
    QList<bool> m_busy;
    // Pauses between tries. Three failed tries make two waits, as there is no pause after the last
    // one.
    int m_waits = 0;
};

// Qt Test runs this before every test function and every data row. Some tests also call it halfway
// to start over with an empty store, a service that numbers its calls from 1 again, and cleared
// recorders; anything set on m_service before such a call is lost.
void TestSiteRetrievers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<ObjectStore>(m_dir->filePath("QMXCache"));
    m_service = std::make_unique<fake::SiteService>();
    // Assigned in place rather than allocated anew, because the provider hands out the address of
    // this very object. The assignment also clears the visible flag that a test may have set.
    m_progress = RecordingProgress();
    m_values.clear();
    m_contentAsked.clear();
    m_contentRows.clear();
    m_busy.clear();
    m_waits = 0;
    Install();
}

// The provider captures this, and in the stop test a local retriever too, so it must not stay
// registered once the test is over.
void TestSiteRetrievers::cleanup()
{
    RetrieverContext::SetProvider(nullptr);
}

// The context is built anew on each request, so it picks up the service and store that are current
// at that moment instead of pointers from the time of installation.
void TestSiteRetrievers::Install()
{
    RetrieverContext::SetProvider([this] {
        RetrieverContext c;
        c.client = m_service.get();
        c.serviceUserName = "svc";
        c.servicePassword = "secret";
        // Appears again in the tests: the service must receive 7 as the user id, and the
        // hand-written cache entry names "7" as its owner.
        c.userID = 7;
        // Becomes the first part of the cache keys, as in Quillmere_DBSWFlowData_21.
        c.databaseName = "Quillmere";
        c.cacheStore = m_store.get();
        c.nonDetectOption = 1;
        // For an unknown statement the value stays untouched and false is returned. The freshness
        // test removes a key to reach this path.
        c.queryValue = [this](const QString& sql, QString* value) {
            if (!m_values.contains(sql))
                return false;
            *value = m_values.value(sql);
            return true;
        };
        c.content = [this](const QString& sql, int n) {
            m_contentAsked << QString::number(n) + " " + sql;
            return m_contentRows;
        };
        c.setBusy = [this](bool busy) { m_busy << busy; };
        // Counts the pause instead of sleeping, so retry tests take no real time. A failed
        // QCOMPARE returns from this lambda only: the test is marked as failed, the wait is not
        // counted, and the retriever goes on.
        c.wait = [this](qint64 ms) {
            QCOMPARE(ms, 1000);
            ++m_waits;
        };
        c.progress = &m_progress;
        return c;
    });
}

// --- Wells by id -------------------------------------------------------------

void TestSiteRetrievers::wellBatches_data()
{
    // Rows sit on both sides of the limit of 500 ids per request: 500 ids fit in one, 501 need a
    // second request for a single id, and 1001 make 500, 500 and 1.
    QTest::addColumn<int>("ids");
    QTest::addColumn<Sizes>("batches");
    QTest::newRow("none") << 0 << Sizes{};
    QTest::newRow("one") << 1 << Sizes{1};
    QTest::newRow("one batch") << 500 << Sizes{500};
    QTest::newRow("one past a batch") << 501 << Sizes{500, 1};
    QTest::newRow("1001") << 1001 << Sizes{500, 500, 1};
}

// Asks for ids 1 to n and checks that the requests together cover each id once and in order. No
// ids means no request and status 4.
void TestSiteRetrievers::wellBatches()
{
    QFETCH(int, ids);
    QFETCH(Sizes, batches);
    for (int id = 1; id <= ids; ++id)
        m_service->wells.insert(id, fake::WellPayload(id, QByteArray()));
    DBStationsTable r;
    r.wellIDs = Ids(ids);
    QSignalSpy ends(&r, &dataRetriever::actionEnds);
    r.run();
    // The end is signalled exactly once, even when there was nothing to fetch.
    QCOMPARE(ends.count(), 1);
    QCOMPARE(r.status, ids == 0 ? 4 : 5);
    QCOMPARE(int(r.wells.size()), ids);
    const QList<fake::SiteRequest> requests = m_service->Of("GetWellsFromIDsGZip");
    QCOMPARE(requests.size(), batches.size());
    // The first id of the batch being checked. For 1001 ids it runs through 1, 501 and 1001, so a
    // gap or an overlap between batches shows up.
    int first = 1;
    for (int b = 0; b < batches.size(); ++b) {
        QCOMPARE(requests[b].size, batches[b]);
        // Start stays 0 in every batch: the id list itself selects the wells, and there is no
        // paging within it.
        QCOMPARE(requests[b].start, 0);
        QCOMPARE(requests[b].userId, 7);
        // Commas only between ids: none after a batch's last.
        QCOMPARE(requests[b].ids.count(','), batches[b] - 1);
        QCOMPARE(requests[b].ids, Ids(batches[b], first).join(',').toLatin1());
        first += batches[b];
    }
    // One lithology query for every id, none for an empty list.
    QCOMPARE(m_contentAsked.size(), ids == 0 ? 0 : 1);
    QCOMPARE(m_progress.calls, QStringList());
}

// The tab-separated tail of a well payload may end early. A column that is absent leaves the
// field's default, -1 for county and volume unit, while one that is present but not a number reads
// as 0. The county is the 7th column and the volume unit the 16th, so "x" and the empty last
// column in the final row both give 0.
void TestSiteRetrievers::wellColumns_data()
{
    QTest::addColumn<QByteArray>("columns");
    QTest::addColumn<int>("county");
    QTest::addColumn<int>("volumeUnit");
    QTest::addColumn<int>("further1");
    QTest::addColumn<int>("bedrock");
    QTest::addColumn<double>("base");
    QTest::addColumn<QString>("owner");
    const QByteArray sixteen = "W\tO\t5\t9\t1\t1\t2\t3\t4\t5\t6\t7\t8\t85\t93\t103";
    // Columns 17 to 20 are optional. Here 17 goes to FurtherInteger1, 2 to BedrockEncountered and
    // -250.5 to the base elevation; without them these are 0, 0 and -999999.
    QTest::newRow("twenty") << sixteen + "\t17\t18\t2\t-250.5" << 2 << 103 << 17 << 2 << -250.5 << "O";
    QTest::newRow("sixteen") << sixteen << 2 << 103 << 0 << 0 << -999999.0 << "O";
    // An empty bedrock column beside a given base elevation yields 1, not the 0 that a missing
    // column gives, so the two cases must stay apart in the parser.
    QTest::newRow("empty bedrock, base given") << sixteen + "\t0\t0\t\t-75" << 2 << 103 << 0 << 1 << -75.0 << "O";
    QTest::newRow("empty base") << sixteen + "\t0\t0\t0\t" << 2 << 103 << 0 << 0 << -999999.0 << "O";
    QTest::newRow("two columns") << QByteArray("W\tO") << -1 << -1 << 0 << 0 << -999999.0 << "O";
    QTest::newRow("one column") << QByteArray("W") << -1 << -1 << 0 << 0 << -999999.0 << "";
    QTest::newRow("not numbers") << QByteArray("W\t\t5\t9\t1\t1\tx\t3\t4\t5\t6\t7\t8\t85\t93\t") << 0 << 0 << 0 << 0
                                 << -999999.0 << "";
}

void TestSiteRetrievers::wellColumns()
{
    QFETCH(QByteArray, columns);
    QFETCH(int, county);
    QFETCH(int, volumeUnit);
    QFETCH(int, further1);
    QFETCH(int, bedrock);
    QFETCH(double, base);
    QFETCH(QString, owner);
    m_service->wells.insert(5, fake::WellPayload(5, columns));
    // Rows are a well id, a tab and a count. The row for well 6, which was not asked for, must not
    // reach well 5, so matching goes by id and not by position.
    m_contentRows = QStringList{"5\t4", "6\t2"};
    DBStationsTable r;
    r.wellIDs = QStringList{"5"};
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(int(r.wells.size()), 1);
    const WellData& w = r.wells[0];
    QCOMPARE(w.Name, QString("W"));
    QCOMPARE(w.Owner, owner);
    QCOMPARE(w.CountyID, county);
    QCOMPARE(w.VolumeUnitID, volumeUnit);
    QCOMPARE(w.FurtherInteger1, further1);
    QCOMPARE(w.BedrockEncountered, bedrock);
    QCOMPARE(w.BaseOfAquiferElevation, base);
    // From here on the expected values are the same for every row: a short or unreadable tail must
    // not disturb the fields that do not come from it.
    QCOMPARE(w.X, 612345.0);
    QCOMPARE(w.ThresholdLevel, -10.0);
    QCOMPARE(w.WellDepth, 150.0);
    QCOMPARE(w.MinPerforatedDepth, 40.0);
    QCOMPARE(w.CompletionDate, QDateTime(QDate(1984, 7, 4), QTime(13, 30, 15)));
    QVERIFY(w.MapX != 0 && w.MapX == w.PickX && w.MapY == w.PickY);
    // The lithology count belongs to the payload's well id.
    QCOMPARE(w.LithologyIntervalCount, w.WellID == 5 ? 4 : 0);
}

// Default colours follow from the well id: 16 gives blue and 3 gives dark red. Id 12 gives yellow
// for a weather station but must not do so for a well.
void TestSiteRetrievers::wellColours()
{
    m_service->wells.insert(16, fake::WellPayload(16, QByteArray()));
    m_service->wells.insert(12, fake::WellPayload(12, QByteArray()));
    m_service->wells.insert(3, fake::WellPayload(3, QByteArray(), 38.6, -121.7, -1));
    DBStationsTable r;
    r.wellIDs = QStringList{"16", "12", "3"};
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(int(r.wells.size()), 3);
    QCOMPARE(r.wells[0].WaterLevelStyle.lineColor, QColor(Qt::blue));
    for (int i = 0; i < 20; ++i)
        QVERIFY(r.wells[1].WaterLevelStyle.symbolColor != QColor(Qt::yellow));
    QCOMPARE(r.wells[2].WellEfficiencyStyle.lineColor, QColor(Qt::darkRed));
    QCOMPARE(r.wells[2].DiagramColor, QColor(Qt::darkRed));
    // A negative completion year leaves the default date.
    QCOMPARE(r.wells[2].CompletionDate, QDateTime(QDate(1800, 1, 1), QTime(0, 0)));
}

// The ids end up in SQL text, so an entry must be an integer as a whole to be used. " 12 " is
// trimmed and kept, while "7) or 1=1 --" is dropped entirely rather than cut down to its leading
// 7; the 7 in the result comes from the last entry.
void TestSiteRetrievers::wellIdsAreIntegers()
{
    m_service->wells.insert(12, fake::WellPayload(12, QByteArray()));
    m_service->wells.insert(7, fake::WellPayload(7, QByteArray()));
    DBStationsTable r;
    r.wellIDs = QStringList{" 12 ", "7) or 1=1 --", "abc", "", "7"};
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(m_service->Of("GetWellsFromIDsGZip").first().ids, QByteArray("12,7"));
    QCOMPARE(m_contentAsked.size(), 1);
    QVERIFY(m_contentAsked.first().endsWith(" w.WellID in (12,7)"));
    QVERIFY(m_contentAsked.first().startsWith("2 select WellID, (select count(L.WellSiteLithologyID)"));

    // Nothing that is an integer: no request at all.
    DBStationsTable none;
    none.wellIDs = QStringList{"x", "1.5"};
    none.run();
    QCOMPARE(none.status, 4);
    // The single request is the one made by the first retriever, so the second has added none.
    QCOMPARE(m_service->requests.size(), 1);
}

// With 600 wells there are two batches, of 500 and 100. A failed call is tried three times in all
// with a wait in between, whereas a reply that arrives but cannot be read is not asked for again.
void TestSiteRetrievers::wellFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("wells");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("waits");
    // Calls 1 and 2 fail, call 3 brings the first batch and call 4 the second: four requests, two
    // waits and all 600 wells.
    QTest::newRow("two failed tries") << "fail2" << 1 << 5 << 600 << 4 << 2;
    QTest::newRow("three failed tries") << "fail3" << 1 << 4 << 0 << 3 << 2;
    QTest::newRow("second batch fails") << "fail3" << 2 << 4 << 500 << 4 << 2;
    QTest::newRow("not gzip") << "broken" << 2 << 4 << 500 << 2 << 0;
    // The second batch loses its last record: 500 wells from the first batch and 99 complete ones
    // before the cut stay, although the status is failed.
    QTest::newRow("record cut short") << "cut" << 2 << 4 << 599 << 2 << 0;
}

void TestSiteRetrievers::wellFailures()
{
    QFETCH(QString, kind);
    QFETCH(int, call);
    QFETCH(int, status);
    QFETCH(int, wells);
    QFETCH(int, requests);
    QFETCH(int, waits);
    for (int id = 1; id <= 600; ++id)
        m_service->wells.insert(id, fake::WellPayload(id, QByteArray()));
    // Calls are numbered over the whole test and a retry takes the next number, so failing several
    // tries of one request means listing consecutive calls.
    if (kind == "fail2")
        m_service->failingCalls = {call, call + 1};
    else if (kind == "fail3")
        m_service->failingCalls = {call, call + 1, call + 2};
    else if (kind == "broken")
        m_service->brokenCalls = {call};
    else
        m_service->cutCalls = {call};
    DBStationsTable r;
    r.wellIDs = Ids(600);
    r.run();
    QCOMPARE(r.status, status);
    QCOMPARE(int(r.wells.size()), wells);
    QCOMPARE(m_service->Of("GetWellsFromIDsGZip").size(), requests);
    QCOMPARE(m_waits, waits);
}

// --- Weather and surface-water stations by id -------------------------------

void TestSiteRetrievers::weatherBatches_data()
{
    // The limit for these ids is 100 per request. The surface-water station and perforation tests
    // reuse these rows, so a change here affects all three.
    QTest::addColumn<int>("ids");
    QTest::addColumn<Sizes>("batches");
    QTest::newRow("none") << 0 << Sizes{};
    QTest::newRow("one") << 1 << Sizes{1};
    QTest::newRow("one batch") << 100 << Sizes{100};
    QTest::newRow("one past a batch") << 101 << Sizes{100, 1};
}

void TestSiteRetrievers::weatherBatches()
{
    QFETCH(int, ids);
    QFETCH(Sizes, batches);
    for (int id = 1; id <= ids; ++id)
        m_service->weather.insert(id, fake::StationPayload(id, "GHCN" + QByteArray::number(id)));
    DBWeatherStationTable r;
    r.stationIDs = Ids(ids);
    r.run();
    QCOMPARE(r.status, ids == 0 ? 4 : 5);
    QCOMPARE(int(r.stations.size()), ids);
    const QList<fake::SiteRequest> requests = m_service->Of("getWeatherStationsFromIDsGZip");
    QCOMPARE(requests.size(), batches.size());
    for (int b = 0; b < batches.size(); ++b) {
        QCOMPARE(requests[b].size, batches[b]);
        QCOMPARE(requests[b].ids.count(','), batches[b] - 1);
    }
    QCOMPARE(m_progress.calls, QStringList());
}

// Covers full, short and unplaceable stations. The station built with 95.0 gets no map position
// and is left out, so three ids give two records while the status is still 5.
void TestSiteRetrievers::weatherStations()
{
    m_service->weather.insert(12, fake::StationPayload(12, "N12\tDavis\tW\tB\tS\tUS\tCA\tYolo\tGHCND\t1/1/1948\t\tNOAA"));
    m_service->weather.insert(16, fake::StationPayload(16, "N16\tWoodland"));
    m_service->weather.insert(20, fake::StationPayload(20, "N20", 95.0)); // no map position
    DBWeatherStationTable r;
    r.stationIDs = QStringList{"12", "16", "20"};
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(int(r.stations.size()), 2);
    const WeatherStationRecord& a = r.stations[0];
    QCOMPARE(a.StationID, 12);
    QCOMPARE(a.NetworkID, 1012);
    QCOMPARE(a.ElevationUnitID, 86);
    QCOMPARE(a.ActiveState, 1);
    QCOMPARE(a.FifthInteger, 7);
    QCOMPARE(a.Elevation, 18.0);
    QCOMPARE(a.StationName, QString("Davis"));
    QCOMPARE(a.County, QString("Yolo"));
    QCOMPARE(a.ConnectDate, QString("1/1/1948"));
    // The column before the agency is empty in the payload. It must give an empty date and not
    // shift NOAA one field forward.
    QCOMPARE(a.DisconnectDate, QString());
    QCOMPARE(a.OperatingAgency, QString("NOAA"));
    // Unlike wells, 12 keeps yellow.
    QCOMPARE(a.SymbolColor, QColor(Qt::yellow));
    QVERIFY(a.MapX != 0 && a.MapX == a.DisplayX);
    const WeatherStationRecord& b = r.stations[1];
    QCOMPARE(b.StationName, QString("Woodland"));
    QCOMPARE(b.OperatingAgency, QString());
    QCOMPARE(b.LineColor, QColor(Qt::blue));
}

void TestSiteRetrievers::swStationBatches_data()
{
    // Qt Test adds columns and rows to the table of the test that is running, so calling another
    // data function fills this one.
    weatherBatches_data();
}

void TestSiteRetrievers::swStationBatches()
{
    QFETCH(int, ids);
    QFETCH(Sizes, batches);
    for (int id = 1; id <= ids; ++id)
        m_service->stations.insert(id);
    DBSWStationsTable r;
    r.StationIDs = Ids(ids);
    r.run();
    QCOMPARE(r.status, ids == 0 ? 4 : 5);
    QCOMPARE(int(r.Stations.size()), ids);
    const QList<fake::SiteRequest> requests = m_service->Of("getStationsFromIDs");
    QCOMPARE(requests.size(), batches.size());
    for (int b = 0; b < batches.size(); ++b) {
        QCOMPARE(requests[b].size, batches[b]);
        QCOMPARE(requests[b].start, 0);
    }
}

// The id list is sent trimmed and in its given order, and a negative integer stays in it, as -3
// shows. An id the service does not know shortens the result without failing the fetch.
void TestSiteRetrievers::swStations()
{
    m_service->stations = {12, 7, 99};
    m_service->nullCalls = {1};
    DBSWStationsTable r;
    r.StationIDs = QStringList{" 12 ", "7", "99", "-3"};
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(m_service->Of("getStationsFromIDs").first().ids, QByteArray("12,7,99,-3"));
    // The null element is skipped; -3 is unknown to the service.
    QCOMPARE(int(r.Stations.size()), 3);
    const SWStationData& s = r.Stations[0];
    QCOMPARE(s.SWStationID, 12);
    QCOMPARE(s.Name, QString("Station 12"));
    QCOMPARE(s.XYMethodID, 2);
    QCOMPARE(s.CountyID, 3);
    QCOMPARE(s.StreamFlowColor, QColor(Qt::yellow));
    QCOMPARE(s.EffluentSecondColor, QColor(Qt::yellow));
    QCOMPARE(s.EffluentUnitID, 16);
    QCOMPARE(s.DiagramSymbolID, -1);
    QVERIFY(s.MapX != 0 && s.MapX == s.PickX);
    // A longitude that does not convert: the station's own coordinates, kept
    // as they are when their system is not known either.
    const SWStationData& far = r.Stations[2];
    QCOMPARE(far.SWStationID, 99);
    QCOMPARE(far.MapX, 620000.0);
    QCOMPARE(far.MapY, 4285000.0);
}

// Call 1 brings 100 stations and call 2 fails, which leads to the wait where the stop arrives. The
// retriever must look for the stop after waiting: no third request goes out, the first batch
// stays, and the status is 3 rather than the 4 of a failure.
void TestSiteRetrievers::byIdStopReportsStopped()
{
    for (int id = 1; id <= 300; ++id)
        m_service->stations.insert(id);
    m_service->failingCalls = {2};
    DBSWStationsTable r;
    r.StationIDs = Ids(300);
    // The stop arrives while the fetch waits before trying again.
    RetrieverContext::SetProvider([this, &r] {
        RetrieverContext c;
        c.client = m_service.get();
        c.wait = [&r](qint64) { r.stop(); };
        return c;
    });
    r.run();
    QCOMPARE(r.status, 3);
    QCOMPARE(int(r.Stations.size()), 100);
    QCOMPARE(m_service->Of("getStationsFromIDs").size(), 2);
}

// --- Efficiency tests --------------------------------------------------------

void TestSiteRetrievers::efficiencyChunks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Sizes>("chunks");
    QTest::addColumn<int>("steps");
    QTest::newRow("none") << 0 << Sizes{0} << 0;
    QTest::newRow("one") << 1 << Sizes{1} << 0;
    QTest::newRow("one chunk") << 4000 << Sizes{4000} << 0;
    QTest::newRow("one past a chunk") << 4001 << Sizes{4000, 1} << 2;
}

void TestSiteRetrievers::efficiencyChunks()
{
    QFETCH(int, count);
    QFETCH(Sizes, chunks);
    QFETCH(int, steps);
    m_service->efficiencyTests = count;
    DBWellEfficiencyData r(31);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(int(r.records.size()), count);
    QCOMPARE(r.indexOfTest.size(), count);
    const QList<fake::SiteRequest> requests = m_service->Of("GetWellEfficiencyRecords");
    QCOMPARE(requests.size(), chunks.size());
    for (int c = 0; c < chunks.size(); ++c) {
        QCOMPARE(requests[c].size, chunks[c]);
        QCOMPARE(requests[c].start, c * 4000);
        QCOMPARE(requests[c].id, 31);
    }
    QCOMPARE(m_progress.steps, steps);
    if (steps) {
        // The whole sequence is compared, so order counts: the texts and range are set up around
        // showing the window, and at the end it is hidden before the main bar returns to 0.
        QCOMPARE(m_progress.calls,
                 QStringList({"text Downloading well efficiency data...", "show", "main 0", "secondary 1", "range 0 2",
                              "secondary text Well ID 31: ", "secondary 0", "hide", "main 0"}));
        QVERIFY(!m_progress.visible);
    } else {
        QCOMPARE(m_progress.calls, QStringList());
    }
    if (count > 0) {
        const WellEfficiencyRecord& last = r.records.back();
        QCOMPARE(last.WellID, 31);
        QCOMPARE(last.WellEfficiencyID, 100 + count - 1);
        // The index maps a test's id to its position in records. Ids start at 100 here, so with
        // 4001 tests the last one has id 4100 and position 4000.
        QCOMPARE(r.indexOfTest.value(last.WellEfficiencyID), count - 1);
        QCOMPARE(last.OverallEfficiency, 55.5f);
        QCOMPARE(last.IsDubious, (count - 1) % 2 == 1);
        QCOMPARE(last.Comments, QString("test"));
    }
}

void TestSiteRetrievers::efficiencyFailures()
{
    // A count that fails three times: no progress, nothing fetched.
    m_service->efficiencyTests = 9000;
    // Call 1 is the count, and calls 2 and 3 are its repeats. Without a count the number of chunks
    // is unknown, so no record request may follow.
    m_service->failingCalls = {1, 2, 3};
    DBWellEfficiencyData counted(3);
    counted.run();
    QCOMPARE(counted.status, 4);
    QCOMPARE(int(counted.records.size()), 0);
    QCOMPARE(m_progress.calls, QStringList());
    QCOMPARE(m_waits, 2);

    // A reply that adds nothing while tests are missing ends the loop.
    init();
    m_service->efficiencyTests = 9000;
    // Call 1 counts, call 2 brings 4000 tests and call 3 is the empty second chunk. The fetch has
    // to end there, because asking on until 9000 are reached would never finish with replies that
    // add nothing.
    m_service->emptyCalls = {3};
    DBWellEfficiencyData empty(3);
    empty.run();
    QCOMPARE(empty.status, 4);
    QCOMPARE(int(empty.records.size()), 4000);
    QCOMPARE(m_service->Of("GetWellEfficiencyRecords").size(), 2);
    QVERIFY(!m_progress.visible);

    // A null element while tests are missing fails the fetch.
    init();
    m_service->efficiencyTests = 10;
    m_service->nullCalls = {2};
    DBWellEfficiencyData broken(3);
    broken.run();
    QCOMPARE(broken.status, 4);
    QCOMPARE(int(broken.records.size()), 0);
}

// A window that is already visible belongs to an outer operation. The retriever still reports its
// three steps, for 4000, 4000 and 1 tests, but may neither show nor hide the window.
void TestSiteRetrievers::efficiencyUnderOuterProgress()
{
    m_service->efficiencyTests = 8001;
    m_progress.visible = true;
    DBWellEfficiencyData r(8);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(m_progress.steps, 3);
    QVERIFY(m_progress.visible);
    QVERIFY(!m_progress.calls.contains("hide") && !m_progress.calls.contains("show"));
}

// --- Perforations --------------------------------------------------------------

void TestSiteRetrievers::perforationBatches_data()
{
    weatherBatches_data();
}

// Every batch takes two calls, a count and then the records, both with the same id list. The count
// sets the size of the second request: two intervals per well make 200 for a batch of 100.
void TestSiteRetrievers::perforationBatches()
{
    QFETCH(int, ids);
    QFETCH(Sizes, batches);
    for (int id = 1; id <= ids; ++id)
        m_service->perforationsOfWell.insert(id, 2);
    DBWellPerforationData r;
    r.wellIDs = Ids(ids);
    r.run();
    QCOMPARE(r.status, ids == 0 ? 4 : 5);
    QCOMPARE(int(r.perforations.size()), 2 * ids);
    const QList<fake::SiteRequest> counts = m_service->Of("GetNumberofWellPerforations");
    const QList<fake::SiteRequest> records = m_service->Of("getWellPerforationFromIDs");
    QCOMPARE(counts.size(), batches.size());
    QCOMPARE(records.size(), batches.size());
    for (int b = 0; b < batches.size(); ++b) {
        QCOMPARE(counts[b].ids.count(',') + 1, batches[b]);
        QCOMPARE(records[b].ids, counts[b].ids);
        QCOMPARE(records[b].size, 2 * batches[b]);
    }
    if (ids > 0) {
        QCOMPARE(r.perforations.back().WellID, ids);
        QCOMPARE(r.perforations.back().IntervalNumber, 2);
        QCOMPARE(r.perforations.back().DepthTop, 20.5f);
        QCOMPARE(r.perforations.back().Version, QString("1.0"));
    }
}

void TestSiteRetrievers::perforationChunksAndOneTry()
{
    // 1200 intervals in one batch: three requests of 500, 500 and 200; a
    // batch without intervals asks once for none.
    m_service->perforationsOfWell.insert(4, 1200);
    DBWellPerforationData r;
    // These are 101 ids, so the last one, 1099, falls into a batch of its own. It has no intervals
    // and accounts for the fourth request, of size 0.
    r.wellIDs = QStringList{"4"} + Ids(100, 1000);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(int(r.perforations.size()), 1200);
    const QList<fake::SiteRequest> records = m_service->Of("getWellPerforationFromIDs");
    QCOMPARE(records.size(), 4);
    QCOMPARE(records[0].size, 500);
    QCOMPARE(records[1].start, 500);
    QCOMPARE(records[2].size, 200);
    QCOMPARE(records[3].size, 0);

    // One try only: a failed call fails the fetch without a pause; earlier
    // batches stay.
    init();
    m_service->perforationsOfWell.insert(4, 3);
    m_service->perforationsOfWell.insert(300, 3);
    // Each batch uses two calls, so call 4 is the record request of the second batch, where well
    // 300 is the only id. The three intervals of well 4 were taken by then.
    m_service->failingCalls = {4};
    DBWellPerforationData failing;
    failing.wellIDs = QStringList{"4"} + Ids(100, 201);
    failing.run();
    QCOMPARE(failing.status, 4);
    QCOMPARE(int(failing.perforations.size()), 3);
    QCOMPARE(m_waits, 0);

    // A null element while intervals are missing: failed, the rest of the
    // reply still taken.
    init();
    m_service->perforationsOfWell.insert(4, 3);
    // Call 1 is the count, so the null element comes with the records. All three intervals still
    // arrive, unlike the efficiency fetch, which keeps none in the same situation.
    m_service->nullCalls = {2};
    DBWellPerforationData nulls;
    nulls.wellIDs = QStringList{"4"};
    nulls.run();
    QCOMPARE(nulls.status, 4);
    QCOMPARE(int(nulls.perforations.size()), 3);
}

// --- Flows and surface-water quality -----------------------------------------

void TestSiteRetrievers::flowChunks_data()
{
    // Flows come in chunks of 1000, so 2500 make requests of 1000, 1000 and 500 and three progress
    // steps; a single chunk shows no progress.
    QTest::addColumn<int>("count");
    QTest::addColumn<Sizes>("chunks");
    QTest::addColumn<int>("steps");
    QTest::newRow("none") << 0 << Sizes{0} << 0;
    QTest::newRow("one") << 1 << Sizes{1} << 0;
    QTest::newRow("one chunk") << 1000 << Sizes{1000} << 0;
    QTest::newRow("one past a chunk") << 1001 << Sizes{1000, 1} << 2;
    QTest::newRow("2500") << 2500 << Sizes{1000, 1000, 500} << 3;
}

void TestSiteRetrievers::flowChunks()
{
    QFETCH(int, count);
    QFETCH(Sizes, chunks);
    QFETCH(int, steps);
    m_service->flows = Flows(count);
    m_values["select LastUpdateFlow from SWStation where SWStationID = 21"] = "3/7/2021 4:05:09 PM";
    DBSWFlowData r(21, 16, 19);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(r.Records.size(), count);
    const QList<fake::SiteRequest> requests = m_service->Of("GetSWFlowRecordsGZip");
    QCOMPARE(requests.size(), chunks.size());
    for (int c = 0; c < chunks.size(); ++c) {
        QCOMPARE(requests[c].size, chunks[c]);
        QCOMPARE(requests[c].start, c * 1000);
    }
    QCOMPARE(m_progress.steps, steps);
    if (steps)
        QVERIFY(m_progress.calls.contains("text Downloading flow data...")
                && m_progress.calls.contains("secondary text Station ID 21: "));
    // Busy is switched on once and off once, however many chunks were fetched.
    QCOMPARE(m_busy, (QList<bool>{true, false}));
    // Even an empty series is cached.
    QCOMPARE(m_store->Count("Quillmere_DBSWFlowData_21", "FLOW"), 1);
    if (count > 0) {
        const FlowRecord& f = r.Records.last();
        QCOMPARE(f.FlowID, count);
        QCOMPARE(f.FlowTypeID, 2);
        QCOMPARE(f.MeasurementTypeID, 1);
        QCOMPARE(f.DocNo, QString("D-7"));
        QCOMPARE(f.Comments, QString());
        QCOMPARE(f.MeasuredFlowValue, 0.35);
        QCOMPARE(f.MeasurementUnitID, 81);
    }
}

// The cached entry is compared with the server's last update. An update a minute before the fetch
// is older than the entry, so the cache serves; one an hour ahead is newer, so the series is
// fetched again.
void TestSiteRetrievers::flowCacheFreshness()
{
    const QString sql = "select LastUpdateFlow from SWStation where SWStationID = 4";
    m_service->flows = Flows(30);
    m_values[sql] = ServiceTime(QDateTime::currentDateTime().addSecs(-60));
    DBSWFlowData(4, 16, 19).run();
    const int requests = m_service->requests.size();

    DBSWFlowData warm(4, 16, 19);
    warm.run();
    QCOMPARE(warm.status, 5);
    QCOMPARE(warm.Records.size(), 30);
    // The server time comes through queryValue and not through the client, so a fetch served from
    // the cache adds no service request at all.
    QCOMPARE(m_service->requests.size(), requests);

    // Newer on the server: fetched again.
    m_values[sql] = ServiceTime(QDateTime::currentDateTime().addSecs(3600));
    DBSWFlowData stale(4, 16, 19);
    stale.run();
    QCOMPARE(stale.status, 5);
    QVERIFY(m_service->requests.size() > requests);

    // An unknown server time is never fresh.
    m_values.remove(sql);
    const int before = m_service->requests.size();
    DBSWFlowData unknown(4, 16, 19);
    unknown.run();
    QVERIFY(m_service->requests.size() > before);
}

void TestSiteRetrievers::flowOlderEntriesAndRecords()
{
    // A "1.0" entry counts as missing; its records of version 1.0 read without
    // the measured value, which keeps its default.
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        // Writer and reader set the same stream version, because the encoding of dates and other
        // Qt types depends on it.
        out.setVersion(12);
        out << QString("1.0") << QDateTime::currentDateTime() << quint32(1) << QString("1.0") << qint32(5) << qint32(1)
            << qint32(2) << qint32(0) << 9.5 << 3.0e12 << QString("T") << QString("D") << QString("C");
    }
    FlowRecord r;
    {
        QBuffer buffer(&blob);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        in.setVersion(12);
        QString format;
        QDateTime written;
        quint32 count;
        in >> format >> written >> count >> r;
        QCOMPARE(in.status(), QDataStream::Ok);
    }
    QCOMPARE(r.FlowID, 5);
    QCOMPARE(r.FlowValue, 9.5);
    QCOMPARE(r.Comments, QString("C"));
    QCOMPARE(r.MeasuredFlowValue, 0.0);
    // The record carries the current version after reading although the blob says 1.0, so it would
    // be written back in the newer layout.
    QCOMPARE(r.Version, QString("1.01"));

    // The entry is made by hand, with its table, its owner row for user 7 and a time later than
    // the server's update in 2000. Age therefore gives no reason to pass it over, and the old
    // format version has to.
    m_store->CreateTable("FLOW");
    m_store->CreateTextTable(dataRetriever::OwnerTable());
    QVERIFY(m_store->WriteBlob("Quillmere_DBSWFlowData_8", blob, "FLOW"));
    QVERIFY(m_store->WriteText("7", "FLOW/Quillmere_DBSWFlowData_8", dataRetriever::OwnerTable()));
    m_values["select LastUpdateFlow from SWStation where SWStationID = 8"] = "1/1/2000 1:00:00 AM";
    m_service->flows = Flows(2);
    DBSWFlowData flow(8, 16, 19);
    flow.run();
    QCOMPARE(flow.status, 5);
    QCOMPARE(m_service->Of("GetSWFlowRecordsGZip").size(), 1);
    QCOMPARE(flow.Records.size(), 2);
}

void TestSiteRetrievers::flowMalformedKeepsCache_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not gzip") << "broken";
    QTest::newRow("record cut short") << "cut";
    QTest::newRow("length past the end") << "length";
    QTest::newRow("empty reply") << "empty";
}

// A first fetch fills the cache, then a newer server time forces a second one whose last chunk is
// bad. The failed fetch must leave the earlier entry as it was instead of storing the part that
// did arrive.
void TestSiteRetrievers::flowMalformedKeepsCache()
{
    QFETCH(QString, kind);
    const QString sql = "select LastUpdateFlow from SWStation where SWStationID = 6";
    m_values[sql] = ServiceTime(QDateTime::currentDateTime().addSecs(-60));
    m_service->flows = Flows(1500);
    DBSWFlowData first(6, 16, 19);
    first.run();
    QCOMPARE(first.status, 5);
    QByteArray before;
    QVERIFY(m_store->ReadBlob(before, "Quillmere_DBSWFlowData_6", "FLOW"));

    m_values[sql] = ServiceTime(QDateTime::currentDateTime().addSecs(3600));
    const int next = m_service->requests.size() + 3; // freshness is a query: count, chunk 1, chunk 2
    // With 1500 flows the second chunk is call 3 of the new fetch. The last case leaves the calls
    // alone and instead cuts flow 1201, which lies in that chunk, in the middle of its 40-byte
    // tracking text.
    if (kind == "broken")
        m_service->brokenCalls = {next};
    else if (kind == "cut")
        m_service->cutCalls = {next};
    else if (kind == "empty")
        m_service->emptyCalls = {next};
    else
        m_service->flows[1200] = FlowPayload(1201, QByteArray(40, 'x')).left(30);
    DBSWFlowData second(6, 16, 19);
    second.run();
    QCOMPARE(second.status, 4);
    // Two chunk requests from each fetch: the unreadable or empty reply is not asked for again.
    QCOMPARE(m_service->Of("GetSWFlowRecordsGZip").size(), 4);
    QByteArray after;
    QVERIFY(m_store->ReadBlob(after, "Quillmere_DBSWFlowData_6", "FLOW"));
    // The blob includes the time it was written, so even a rewrite with equal records would show
    // as a difference.
    QCOMPARE(after, before);
    QCOMPARE(m_busy.last(), false);
}

void TestSiteRetrievers::flowStopReportsStopped()
{
    m_service->flows = Flows(3000);
    DBSWFlowData r(2, 16, 19);
    // Call 1 is the count and calls 2 and 3 are chunks, so the stop comes during the second chunk.
    // That chunk is still taken, which gives 2000 records; the third is not requested, and the
    // partial series is not cached.
    m_service->onCall = [&r](int call) {
        if (call == 3)
            r.stop();
    };
    r.run();
    QCOMPARE(r.status, 3);
    QCOMPARE(r.Records.size(), 2000);
    QCOMPARE(m_service->Of("GetSWFlowRecordsGZip").size(), 2);
    QCOMPARE(m_store->Count("", "FLOW"), 0);
}

void TestSiteRetrievers::qualityTextAndCache()
{
    // The text splits at tabs into document, tracking id, comments and method. Without a tab it is
    // all document and the method defaults to "1"; a method column that is present but empty, as
    // in the third record, stays empty.
    m_service->qualities = {QualityPayload(1, "DOC\tTRK\t\t2"), QualityPayload(2, "ALL IN DOC"),
                            QualityPayload(3, "DOC\tTRK\tC\t")};
    m_values["select LastUpdateSWQ from SWStation where SWStationID = 9"] =
        ServiceTime(QDateTime::currentDateTime().addSecs(-60));
    DBSWQData r(9, 4);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(r.Records.size(), 3);
    QCOMPARE(r.Records[0].DocNo, QString("DOC"));
    QCOMPARE(r.Records[0].DataTrackingID, QString("TRK"));
    QCOMPARE(r.Records[0].Comments, QString());
    QCOMPARE(r.Records[0].MeasurementMethod, QString("2"));
    QCOMPARE(r.Records[1].DocNo, QString("ALL IN DOC"));
    QCOMPARE(r.Records[1].DataTrackingID, QString());
    QCOMPARE(r.Records[1].MeasurementMethod, QString("1"));
    QCOMPARE(r.Records[2].MeasurementMethod, QString());
    QCOMPARE(r.Records[0].AnalyteID, 4);
    QCOMPARE(r.Records[0].ResultCode, 9);
    QCOMPARE(r.Records[0].AnalysisTypeID, 2);
    QCOMPARE(r.Records[0].QualifierID, 3);
    // The key holds both the station and the analyte, 9 and 4, so that series of different
    // analytes at one station do not overwrite each other.
    QCOMPARE(m_store->Count("Quillmere_DBGWQData_9_4", "SWQ"), 1);
    QCOMPARE(m_busy, QList<bool>());

    // A fresh "1.0" entry serves; with UseCache off the service is asked and
    // the result still saved.
    const int requests = m_service->requests.size();
    DBSWQData warm(9, 4);
    warm.run();
    QCOMPARE(warm.status, 5);
    QCOMPARE(warm.Records.size(), 3);
    QCOMPARE(m_service->requests.size(), requests);
    // With one record fewer on the service, the count tells the sources apart: 3 would come from
    // the old cache entry, 2 from a new fetch.
    m_service->qualities.removeLast();
    DBSWQData fresh(9, 4);
    fresh.UseCache = false;
    fresh.run();
    QCOMPARE(fresh.Records.size(), 2);
    QVERIFY(m_service->requests.size() > requests);
    DBSWQData again(9, 4);
    again.run();
    QCOMPARE(again.Records.size(), 2);
}

// --- Piper samples -------------------------------------------------------------

void TestSiteRetrievers::piperChunks_data()
{
    // Mode 0 asks for wells and 1 for stations, each with its own service method. Any other mode
    // sends nothing and leaves the status at 0.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<Sizes>("chunks");
    QTest::newRow("wells, none") << 0 << 0 << Sizes{0};
    QTest::newRow("wells, one") << 0 << 1 << Sizes{1};
    QTest::newRow("wells, one chunk") << 0 << 1000 << Sizes{1000};
    QTest::newRow("wells, one past a chunk") << 0 << 1001 << Sizes{1000, 1};
    QTest::newRow("stations, 2300") << 1 << 2300 << Sizes{1000, 1000, 300};
    QTest::newRow("other mode") << 2 << 5 << Sizes{};
}

void TestSiteRetrievers::piperChunks()
{
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(Sizes, chunks);
    // For an odd i only CO3 is present, which is enough to keep the sample; for an even i all
    // three carbonate values are negative and it is dropped. So 1001 samples leave 500, and a
    // single one leaves none, while the chunk sizes still follow the full count.
    for (int i = 0; i < count; ++i)
        m_service->samples << Sample(i + 1, i % 2 ? 2 : -1, -1, i % 2 ? -1 : -5); // every other one incomplete
    DBPiperDiagramData r(66, mode);
    r.run();
    QCOMPARE(r.status, mode == 2 ? 0 : 5);
    QCOMPARE(int(r.Samples.size()), mode == 2 ? 0 : count / 2);
    const QList<fake::SiteRequest> requests = m_service->Of(
        mode == 1 ? "GetSWSampleResultsForPiperDiagram2" : "GetSampleResultsForPiperDiagram2");
    QCOMPARE(requests.size(), chunks.size());
    for (int c = 0; c < chunks.size(); ++c) {
        QCOMPARE(requests[c].size, chunks[c]);
        QCOMPARE(requests[c].start, c * 1000);
        QCOMPARE(requests[c].id, 66);
        QCOMPARE(requests[c].ndOption, 1);
    }
    if (mode == 2)
        QCOMPARE(m_service->requests.size(), 0);
    QCOMPARE(m_progress.calls, QStringList());
}

// Sample 1 has no carbonate value at all, sample 4 has a negative date and sample 5 a magnesium
// that is not a number, so these three are dropped. Sample 2 stays with CO3 alone, and 3 is
// complete.
void TestSiteRetrievers::piperKeepsCompleteSamples()
{
    m_service->samples = {Sample(1, -1, -1, -1), Sample(2, 2, -1, -1), Sample(3), Sample(4), Sample(5)};
    m_service->samples[3].SampleDateTime = -1;
    m_service->samples[4].Mg = std::nan("");
    DBPiperDiagramData r(70, 0);
    r.run();
    QCOMPARE(r.status, 5);
    QCOMPARE(int(r.Samples.size()), 2);
    QCOMPARE(r.Samples[0].SampleID, 2);
    // The site id is the one given to the retriever, not the 4444 that the sample carries as its
    // well.
    QCOMPARE(r.Samples[0].SiteID, 70);
    QCOMPARE(r.Samples[1].SampleID, 3);
    QCOMPARE(r.Samples[1].HCO3, 210.0);
    QCOMPARE(r.Samples[1].Comments, QString("ok"));

    // A count that fails three times.
    init();
    m_service->failingCalls = {1, 2, 3};
    DBPiperDiagramData failed(70, 1);
    failed.run();
    QCOMPARE(failed.status, 4);
    QCOMPARE(m_waits, 2);
}

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included here, after the class definition.
QMX_TEST_MAIN_CORE(TestSiteRetrievers)
#include "tst_siteretrievers.moc"
