// The per-well retrievers of a well collection and its bulk downloads,
// against the local data service: the requests it received are counted from
// its operation log, so "fetched once" means the service heard one request.
// A viewer stand-in keeps retrievers across reloads, downloads and the end of
// the collection.
#include "data/xserviceoutage.h"
#include "data/xsettings.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "operationlog.h"
#include "qmxsqlite.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "service/dataserviceclient.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"
#include "service/dbgwqdata.h"
#include "service/dbwellefficiencydata.h"
#include "service/dbwellperforationdata.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "store/objectstore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// Each ServiceUser in these tests, whether it talks to the running service or to one out of reach,
// is made with this id.
const int kDemoUserID = 2;

// Records what a bulk download shows, and lets a test act while it runs (as
// a user would from the events the download processes).
class RecordingProgress : public RetrieverProgress
{
public:
    // Calls in the order they came, as text. bulkDownload compares the whole list, so a changed
    // order or an extra call fails there.
    QStringList calls;
    bool visible = false;
    // Runs inside SetValue, after the value was logged, so a test can act in the middle of a
    // download, as downloadCanBeStopped does.
    std::function<void(int value)> onValue;
    // Runs at each step of the nested bar, which is in the middle of one well's fetch rather than
    // between two wells.
    std::function<void()> onChunk;

    bool IsVisible() const override { return visible; }
    void SetText(const QString& text) override { calls << "text " + text; }
    void Show() override
    {
        visible = true;
        calls << "show";
    }
    void Hide() override
    {
        visible = false;
        calls << "hide";
    }
    void ShowMainBar(bool show) override { calls << (show ? "bar on" : "bar off"); }
    // The calls for the nested bar leave no entry in calls: their number depends on how many
    // chunks a well's records need, and the expected lists are exact.
    void ShowSecondary(bool) override {}
    void SetSecondaryRange(int, int) override {}
    void SetSecondaryText(const QString&) override {}
    void StepSecondary(int) override
    {
        if (onChunk)
            onChunk();
    }
    void SetRange(int minimum, int maximum) override { calls << QStringLiteral("range %1 %2").arg(minimum).arg(maximum); }
    void SetValue(int value) override
    {
        calls << QStringLiteral("value %1").arg(value);
        if (onValue)
            onValue(value);
    }
    void ProcessEvents() override { calls << "events"; }
    // The pauses before another try, with Stop pressed when stopAtPause.
    QList<qint64> pauses;
    bool stopAtPause = false;
    // Returns at once instead of waiting, so the tests lose no time over pauses; the length asked
    // for is kept. False tells the caller that Stop was pressed.
    bool PauseWithStop(qint64 ms) override
    {
        pauses << ms;
        return !stopAtPause;
    }
};

// A viewer that keeps the retrievers it was given, as the groundwater
// viewers do, and reads them later.
struct ViewerStandIn
{
    // Shared pointers: the viewer's hold alone must keep a retriever alive once the collection has
    // dropped it.
    QSharedPointer<DBGWLElevationData> levels;
    QSharedPointer<DBGWQData> quality;
    // Needs levels to be set. A retriever without records gives 0.
    double LastLevel() const { return levels->records.isEmpty() ? 0 : levels->records.last().GWLElevation; }
};

// Sets just the id and the two flags that the download tests vary. Callers insert the well under
// the same id written as text, which is the key the collection uses.
WellData Well(int id, bool selected, bool shown = true)
{
    WellData w;
    w.WellID = id;
    w.IsSelected = selected;
    w.IsShown = shown;
    return w;
}

} // namespace

// One data service runs for the whole class, while the local store, the progress recorder and the
// busy list are renewed for each test. Request counts therefore keep growing from test to test,
// and the tests compare differences against a count taken beforehand, not totals.
class TestWellCaches : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void oneFetchPerWell_data();
    void oneFetchPerWell();
    void emptyIdsGiveNothing();
    void qualityIsKeyedByWellAlone();
    void viewerLeftOpenAcrossReload();
    void failedFetchOfDeadServiceIsAskedAgain();
    void perforations();
    void perforationsOfDeadService();
    void bulkDownload_data();
    void bulkDownload();
    void qualityDownloadEmptiesTheCache();
    void qualityDownloadAsksFreshnessOnce();
    void downloadCanBeStopped();
    void stopDuringAFetchKeepsNothingOfIt();
    void downloadWithServiceOutOfReach_data();
    void downloadWithServiceOutOfReach();

private:
    // Requests of an operation the service received so far.
    int Requests(const QString& operation) const;

    QTemporaryDir m_logDir;
    QString m_log;
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<ServiceUser> m_user;
    std::unique_ptr<QTemporaryDir> m_cacheDir;
    std::unique_ptr<ObjectStore> m_cache;
    // The provider hands out this object's address, so init gives it a new value in place and does
    // not replace the object.
    RecordingProgress m_progress;
    QList<bool> m_busy;
    // Read whenever a context is asked for, so a test can switch the local store on at its start,
    // after the provider was set.
    bool m_useCacheStore = false;
};

void TestWellCaches::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    // The path goes to the service as a start argument, so it must be known before the service is
    // created.
    m_log = m_logDir.filePath(QStringLiteral("operations.log"));
    m_server.reset(new qmxtest::DataService({QStringLiteral("--operation-log"), m_log}));
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client.reset(new DataServiceClient(m_server->Endpoint()));
    m_user.reset(new ServiceUser(m_client.get(), kDemoUserID));
    // The lambda looks at m_cache and m_useCacheStore when it is called, not now. That is why init
    // can replace the store for each test without setting the provider again.
    RetrieverContext::SetProvider([this] {
        RetrieverContext context = RetrieverContext::Defaults();
        context.cacheStore = m_useCacheStore ? m_cache.get() : nullptr;
        context.progress = &m_progress;
        context.setBusy = [this](bool busy) { m_busy << busy; };
        // Returns at once, so a retriever that waits through the context does not slow the tests.
        context.wait = [](qint64) {};
        return context;
    });
}

void TestWellCaches::init()
{
    // A fresh local cache store per test, off unless a test turns it on:
    // then every retriever that runs asks the service.
    m_cacheDir.reset(new QTemporaryDir);
    m_cache.reset(new ObjectStore(m_cacheDir->filePath(QStringLiteral("QMXCache"))));
    for (const QString& table : {QStringLiteral("GWL"), QStringLiteral("GWP"), QStringLiteral("GWQ")})
        m_cache->CreateTable(table);
    m_useCacheStore = false;
    // A new value also drops the hooks. They capture a test's local collection by reference, and a
    // test that ended early at a failed check would leave them pointing at a collection that is
    // gone.
    m_progress = RecordingProgress();
    m_busy.clear();
}

void TestWellCaches::cleanup()
{
    // The store is closed before the directory that holds its file is removed.
    m_cache.reset();
    m_cacheDir.reset();
}

void TestWellCaches::cleanupTestCase()
{
    // The provider captures this fixture and its members, so it is withdrawn before they are taken
    // down. Then the user goes before the client it points to, and the service stops last.
    RetrieverContext::SetProvider(nullptr);
    m_user.reset();
    m_client.reset();
    // Null when initTestCase ended before it created the service; Qt Test still runs this function
    // then.
    if (m_server)
        m_server->Stop();
}

int TestWellCaches::Requests(const QString& operation) const
{
    // Counts from the start of the log, so callers subtract an earlier count to get the requests
    // of one step.
    return OperationRequests(m_log, operation);
}

void TestWellCaches::oneFetchPerWell_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("well");
    QTest::addColumn<QString>("countOperation");
    // Demo wells: levels everywhere, production on every fourth, quality on
    // every third, pump tests on every fifth.
    QTest::newRow("levels") << "level" << "7" << "GetNumberofGWLRecords";
    QTest::newRow("production") << "production" << "8" << "GetNumberofGWPRecords";
    QTest::newRow("quality") << "quality" << "9" << "GetNumberofGWQRecords";
    QTest::newRow("efficiency") << "efficiency" << "10" << "GetNumberofWellEfficiencyRecords";
}

void TestWellCaches::oneFetchPerWell()
{
    QFETCH(QString, kind);
    QFETCH(QString, well);
    QFETCH(QString, countOperation);
    ZStationData data;
    data.wellDataMap.insert(well, Well(well.toInt(), true));
    const int before = Requests(countOperation);

    // Three windows ask for the same well.
    QList<QSharedPointer<dataRetriever>> got;
    int records = 0;
    for (int window = 0; window < 3; ++window) {
        if (kind == "level") {
            auto r = data.GetGWLElevationData(well, false);
            records = r->records.size();
            got << r;
        } else if (kind == "production") {
            auto r = data.GetGWProductionData(well, false);
            records = r->records.size();
            got << r;
        } else if (kind == "quality") {
            auto r = data.GetGWQData(well, "2", false);
            records = r->records.size();
            got << r;
        } else {
            auto r = data.GetWellEfficiencyData(well);
            records = int(r->records.size());
            got << r;
        }
    }
    QCOMPARE(got.at(0)->status, int(dataRetriever::Done));
    QVERIFY(records > 0);
    // Comparing shared pointers compares addresses: the second and third window got the very same
    // object, not an equal copy.
    QCOMPARE(got.at(1), got.at(0));
    QCOMPARE(got.at(2), got.at(0));
    QCOMPARE(Requests(countOperation) - before, 1);

    if (kind == "efficiency")
        return; // no reload for pump tests
    // A reload fetches again and replaces the cached retriever; the one the
    // first window holds stays readable.
    QSharedPointer<dataRetriever> reloaded;
    if (kind == "level")
        reloaded = data.GetGWLElevationData(well, true);
    else if (kind == "production")
        reloaded = data.GetGWProductionData(well, true);
    else
        reloaded = data.GetGWQData(well, "2", true);
    // Still measured from the count at the start: one request for the first fetch and one for the
    // reload make 2.
    QCOMPARE(Requests(countOperation) - before, 2);
    // The list still holds the first retriever, so its address cannot have been used again and a
    // different pointer really means a new object.
    QVERIFY(reloaded != got.at(0));
    QCOMPARE(reloaded->status, int(dataRetriever::Done));
    QCOMPARE(got.at(0)->status, int(dataRetriever::Done));
    if (kind == "level") {
        QCOMPARE(data.levelCache.value(well), reloaded.staticCast<DBGWLElevationData>());
        QCOMPARE(got.at(0).staticCast<DBGWLElevationData>()->records.size(), records);
    } else if (kind == "production") {
        QCOMPARE(data.productionCache.value(well), reloaded.staticCast<DBGWProductionData>());
    } else {
        // A quality reload belongs to its caller alone.
        QVERIFY(!data.qualityCache.contains(well));
        // The weak pointer does not keep the retriever alive. If it is null after the caller's own
        // reference is gone, nobody else, the collection included, held one.
        const QWeakPointer<dataRetriever> watch = reloaded;
        reloaded.reset();
        QVERIFY(watch.isNull());
    }
}

void TestWellCaches::emptyIdsGiveNothing()
{
    ZStationData data;
    const int levels = Requests("GetNumberofGWLRecords");
    // An id made of blanks counts as empty and gives a null pointer, with or without reload. The
    // unchanged count below shows that the service was not asked.
    QVERIFY(data.GetGWLElevationData("  ", false).isNull());
    QVERIFY(data.GetGWLElevationData(QString(), true).isNull());
    QVERIFY(data.GetGWProductionData(" ", false).isNull());
    QCOMPARE(Requests("GetNumberofGWLRecords"), levels);
    // An empty analyte gives nothing, after the reload dropped the entry.
    QVERIFY(!data.GetGWQData("12", "3", false).isNull());
    QVERIFY(data.qualityCache.contains("12"));
    // The well has an entry at this point, so the call shows the order of steps: reload removes
    // the entry first, and only then does the empty analyte end the call with null.
    QVERIFY(data.GetGWQData("12", QString(), true).isNull());
    QVERIFY(!data.qualityCache.contains("12"));
}

void TestWellCaches::qualityIsKeyedByWellAlone()
{
    ZStationData data;
    const QSharedPointer<DBGWQData> first = data.GetGWQData("9", "1", false);
    QCOMPARE(first->analyteId, 1);
    const int before = Requests("GetNumberofGWQRecords");
    // The analyte is not part of the key. Asking for analyte 4 returns the retriever made for
    // analyte 1, so a caller that needs another analyte must ask for a reload.
    const QSharedPointer<DBGWQData> other = data.GetGWQData("9", "4", false);
    QCOMPARE(other, first);
    QCOMPARE(other->analyteId, 1);
    QCOMPARE(Requests("GetNumberofGWQRecords"), before);
    // With the entry in place even an empty analyte returns it.
    QCOMPARE(data.GetGWQData("9", QString(), false), first);
}

void TestWellCaches::viewerLeftOpenAcrossReload()
{
    // Declared outside the block so that it outlives the collection made inside.
    ViewerStandIn viewer;
    double last = 0;
    int levels = 0;
    {
        auto data = std::make_unique<ZStationData>();
        data->wellDataMap.insert("3", Well(3, true));
        viewer.levels = data->GetGWLElevationData("3", false);
        viewer.quality = data->GetGWQData("3", "5", false);
        QCOMPARE(viewer.levels->status, int(dataRetriever::Done));
        levels = viewer.levels->records.size();
        last = viewer.LastLevel();
        QVERIFY(levels > 0);

        // The collection drops its retrievers while the viewer is open.
        data->GetGWLElevationData("3", true);
        // The viewer still holds the old retriever, so the entry in the cache must be a different
        // object.
        QVERIFY(data->levelCache.value("3") != viewer.levels);
        // The well is selected, so it is fetched here too, yet the quality cache is empty
        // afterwards while the viewer's own retriever stays as it was.
        data->DownloadGWQData("5");
        QVERIFY(data->qualityCache.isEmpty());
        QCOMPARE(viewer.levels->records.size(), levels);
        QCOMPARE(viewer.LastLevel(), last);
        QCOMPARE(viewer.quality->wellId, 3);
    } // and goes, the viewer still open
    // The collection has been destroyed by now. Reading the same count and the same last level
    // shows that the viewer's data did not depend on it.
    QCOMPARE(viewer.levels->records.size(), levels);
    QCOMPARE(viewer.LastLevel(), last);
    QCOMPARE(viewer.quality->analyteId, 5);
}

void TestWellCaches::failedFetchOfDeadServiceIsAskedAgain()
{
    // A port of this computer on which no service answers.
    DataServiceClient dead(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort()) + "/");
    ZStationData data;
    QSharedPointer<DBGWLElevationData> failed;
    {
        // Requests go through the dead client while this user lives. At the end of the block they
        // go to the running service again, which the second half of the test relies on.
        ServiceUser offline(&dead, kDemoUserID);
        failed = data.GetGWLElevationData("4", false);
        QCOMPARE(failed->status, int(dataRetriever::Failed));
        // Not kept: a failure of a service out of reach says nothing about
        // the well.
        QVERIFY(!data.levelCache.contains("4"));
    }
    // The service is back: the next request fetches, without a reload.
    const int before = Requests("GetNumberofGWLRecords");
    const QSharedPointer<DBGWLElevationData> again = data.GetGWLElevationData("4", false);
    QCOMPARE(again->status, int(dataRetriever::Done));
    QVERIFY(!again->records.isEmpty());
    QCOMPARE(Requests("GetNumberofGWLRecords") - before, 1);
    // Kept now: the next request asks nothing.
    QCOMPARE(data.GetGWLElevationData("4", false), again);
    QCOMPARE(Requests("GetNumberofGWLRecords") - before, 1);
    // The later success came from a new retriever: the failed one keeps its status for whoever
    // still holds it.
    QCOMPARE(failed->status, int(dataRetriever::Failed));
}

void TestWellCaches::perforations()
{
    ZStationData data;
    const int before = Requests("GetNumberofWellPerforations");
    // Returns nothing; the result is the entry in perforationMap. A second call for the same well
    // finds that entry, so the service hears one request in all.
    data.CacheWellPerforations("11");
    QVERIFY(data.perforationMap.contains("11"));
    const QList<WellPerforationData> screens = data.perforationMap.value("11");
    QVERIFY(screens.size() >= 2);
    for (const WellPerforationData& screen : screens) {
        QCOMPARE(screen.WellID, 11);
        QVERIFY(screen.DepthBottom > screen.DepthTop);
    }
    data.CacheWellPerforations("11");
    QCOMPARE(Requests("GetNumberofWellPerforations") - before, 1);

    // Several wells go into one retriever, whose list mixes their perforations, hence the sorting
    // out by WellID below. The set must match exactly: no well missing and none added.
    QVERIFY(data.LoadPerforationData({"11", "12", "13"}));
    QVERIFY(data.perforationRetriever);
    QCOMPARE(data.perforationRetriever->status, int(dataRetriever::Done));
    QSet<int> wells;
    for (const WellPerforationData& screen : data.perforationRetriever->perforations)
        wells.insert(screen.WellID);
    QCOMPARE(wells, (QSet<int>{11, 12, 13}));
}

void TestWellCaches::perforationsOfDeadService()
{
    DataServiceClient dead(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort()) + "/");
    ZStationData data;
    // A successful load comes first, so that the failed one has an earlier retriever to clear
    // away.
    QVERIFY(data.LoadPerforationData({"11"}));
    QSharedPointer<DBWellPerforationData> held = data.perforationRetriever;
    {
        ServiceUser offline(&dead, kDemoUserID);
        // A failure returns false and also empties perforationRetriever, so the perforations of
        // well 11 cannot be taken for those of well 12.
        QVERIFY(!data.LoadPerforationData({"12"}));
        QVERIFY(data.perforationRetriever.isNull());
        data.CacheWellPerforations("12");
        QVERIFY(!data.perforationMap.contains("12"));
    }
    // Whoever kept the earlier retriever still reads it.
    QVERIFY(!held->perforations.empty());
    // A failed fetch left no entry, so the next call tries again.
    data.CacheWellPerforations("12");
    QVERIFY(data.perforationMap.contains("12"));
}

void TestWellCaches::bulkDownload_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("selected");     // selected and shown
    QTest::addColumn<QStringList>("hidden");       // selected, not shown
    QTest::addColumn<QStringList>("unselected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("countOperation");

    const QString levels = "Downloading groundwater level data...";
    QTest::newRow("levels, none selected") << "level" << QStringList{} << QStringList{} << QStringList{"7", "11"}
                                           << levels << "GetNumberofGWLRecords";
    QTest::newRow("levels, one") << "level" << QStringList{"7"} << QStringList{} << QStringList{"11"} << levels
                                 << "GetNumberofGWLRecords";
    QTest::newRow("levels, many and one hidden")
        << "level" << QStringList{"11", "13", "7"} << QStringList{"17"} << QStringList{"19"} << levels
        << "GetNumberofGWLRecords";
    // Tells the two counts apart: one well is shown but two are fetched, so the range ends at 1
    // while the value goes on to 2.
    QTest::newRow("levels, one shown and one hidden")
        << "level" << QStringList{"7"} << QStringList{"17"} << QStringList{} << levels << "GetNumberofGWLRecords";
    QTest::newRow("production, many") << "production" << QStringList{"8", "12", "16"} << QStringList{}
                                      << QStringList{"20"} << "Downloading groundwater production data..."
                                      << "GetNumberofGWPRecords";
    QTest::newRow("efficiency, one hidden only") << "efficiency" << QStringList{} << QStringList{"15"}
                                                 << QStringList{"20"} << "Downloading well efficiency data..."
                                                 << "GetNumberofWellEfficiencyRecords";
    QTest::newRow("quality, many") << "quality" << QStringList{"9", "12"} << QStringList{"15"}
                                   << QStringList{"18"} << "Downloading data..." << "GetNumberofGWQRecords";
}

void TestWellCaches::bulkDownload()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, unselected);
    QFETCH(QString, text);
    QFETCH(QString, countOperation);
    // A quality download leaves nothing in the collection's cache, so the local store must be on
    // for the records to be found afterwards. The other kinds are checked in the collection's own
    // caches.
    m_useCacheStore = operation == "quality";
    ZStationData data;
    for (const QString& id : selected)
        data.wellDataMap.insert(id, Well(id.toInt(), true));
    for (const QString& id : hidden)
        data.wellDataMap.insert(id, Well(id.toInt(), true, false));
    for (const QString& id : unselected)
        data.wellDataMap.insert(id, Well(id.toInt(), false));
    const int before = Requests(countOperation);

    if (operation == "level")
        data.DownloadGWLevelData();
    else if (operation == "production")
        data.DownloadGWProductionData();
    else if (operation == "efficiency")
        data.DownloadWellEfficiencyData();
    else
        data.DownloadGWQData("2");

    // Every selected well is fetched, shown or not, in key order.
    const int fetched = selected.size() + hidden.size();
    QCOMPARE(Requests(countOperation) - before, fetched);
    // The range counts the selected wells that are shown, the values count every fetched well.
    // With three shown and one hidden that is "range 0 3" followed by "value 1" to "value 4". With
    // at most one shown, the main bar is switched off after the window is shown and on again after
    // it is hidden.
    QStringList expected{QStringLiteral("range 0 %1").arg(selected.size()), "text " + text, "show"};
    if (selected.size() <= 1)
        expected << "bar off";
    expected << "events";
    for (int i = 1; i <= fetched; ++i)
        expected << QStringLiteral("value %1").arg(i);
    expected << "hide";
    if (selected.size() <= 1 || fetched <= 1)
        expected << "bar on";
    QCOMPARE(m_progress.calls, expected);
    // The busy state is set once and cleared once for the whole download, not for each well.
    QCOMPARE(m_busy, (QList<bool>{true, false}));
    QVERIFY(!data.DownloadRunning());

    QStringList cached;
    if (operation == "level")
        cached = data.levelCache.keys();
    else if (operation == "production")
        cached = data.productionCache.keys();
    else if (operation == "efficiency")
        cached = data.efficiencyCache.keys();
    else
        cached = data.qualityCache.keys();
    // Both lists are sorted before they are compared, so the check does not depend on the order in
    // which keys() returns them.
    std::sort(cached.begin(), cached.end());
    if (operation == "quality") {
        // Released at once; the records wait in the local cache store, where
        // a viewer's own retriever finds them without asking the service
        // for records again.
        QVERIFY(cached.isEmpty());
        const int records = Requests("GetGWQRecordsGZip2");
        // Well 12 and analyte 2 are among what was just downloaded, so this separate retriever can
        // find its records in the local store.
        DBGWQData viewerOwn(12, 2, 85);
        // Called directly, so the retriever has finished when its status is read on the next line.
        viewerOwn.run();
        QCOMPARE(viewerOwn.status, int(dataRetriever::Done));
        QVERIFY(!viewerOwn.records.isEmpty());
        QCOMPARE(Requests("GetGWQRecordsGZip2"), records);
    } else {
        QStringList all = selected + hidden;
        std::sort(all.begin(), all.end());
        QCOMPARE(cached, all);
    }
}

void TestWellCaches::qualityDownloadEmptiesTheCache()
{
    ZStationData data;
    data.wellDataMap.insert("9", Well(9, false));
    data.wellDataMap.insert("12", Well(12, true));
    const QSharedPointer<DBGWQData> kept = data.GetGWQData("9", "1", false);
    QVERIFY(data.qualityCache.contains("9"));
    // Drops whatever the single fetch above logged, so that the first entry checked below comes
    // from the download.
    m_progress.calls.clear();
    data.DownloadGWQData("3");
    // Emptied first, also of wells the download does not fetch.
    QVERIFY(data.qualityCache.isEmpty());
    // Well 9 is not selected, which leaves well 12 alone in the range.
    QCOMPARE(m_progress.calls.first(), QStringLiteral("range 0 1"));
    QCOMPARE(kept->analyteId, 1);
    QCOMPARE(kept->status, int(dataRetriever::Done));
}

void TestWellCaches::qualityDownloadAsksFreshnessOnce()
{
    m_useCacheStore = true;
    // Opens the service's own database file, so the test can pick wells by their content and
    // change a result behind the client's back.
    const qmxtest::SqliteFile db(m_server->DatabasePath());
    // Three wells with results of the analyte, and one without any.
    QStringList wells;
    for (const QStringList& row : db.TextRows(QStringLiteral(
             "SELECT s.WellID FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID "
             "WHERE r.AnalyteID = 2 GROUP BY s.WellID ORDER BY s.WellID LIMIT 3")))
        wells << row.at(0);
    QCOMPARE(wells.size(), 3);
    // The IS NOT NULL matters: a single NULL in the list would keep NOT IN from ever being true,
    // and no well would be found.
    const QString none = db.Text(QStringLiteral(
        "SELECT WellID FROM Well WHERE WellID NOT IN (SELECT WellID FROM Sample WHERE WellID IS NOT NULL) "
        "ORDER BY WellID LIMIT 1"));
    QVERIFY(!none.isEmpty());
    ZStationData data;
    for (const QString& id : wells + QStringList{none})
        data.wellDataMap.insert(id, Well(id.toInt(), true));
    // And one not selected, which is not fetched.
    const QString unselected =
        db.Text(QStringLiteral("SELECT max(WellID) FROM Well WHERE WellID NOT IN (%1, %2)").arg(wells.join(','), none));
    data.wellDataMap.insert(unselected, Well(unselected.toInt(), false));
    // Fills the local store, also with the fact that one well has no results. The counts are taken
    // after this call, so the next download is measured alone.
    data.DownloadGWQData("2");

    // Nothing changed: one query for every well's last update, no counts.
    int counts = Requests("GetNumberofGWQRecords");
    int queries = Requests("getContent");
    // The collection's quality cache is empty after a download, so the retrievers are handed out
    // through this second argument instead.
    XSiteCache<DBGWQData> fetched;
    data.DownloadGWQData("2", &fetched);
    QCOMPARE(Requests("GetNumberofGWQRecords"), counts);
    QCOMPARE(Requests("getContent") - queries, 1);
    // Three wells with results and the one without; the unselected well is not among them.
    QCOMPARE(fetched.size(), 4);
    QVERIFY(!fetched.value(wells.at(0))->records.isEmpty());

    // One well's result changes on the service: that well alone is fetched
    // again, with the new value.
    const QString target = db.Text(
        QStringLiteral("SELECT min(r.SampleResultID) FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID "
                       "WHERE s.WellID = %1 AND r.AnalyteID = 2").arg(wells.at(1)));
    // The old values are read before anything is changed so that they can be put back. If no row
    // were found, value(0) would give an empty list and the size check would stop the test before
    // the update.
    const QStringList values = db.TextRows(
        QStringLiteral("SELECT Result, ConvertedResultValue FROM SampleResult WHERE SampleResultID = %1").arg(target)).value(0);
    QCOMPARE(values.size(), 2);
    // A missing value is read back as empty text and must be written as NULL, or the statement
    // would not be valid SQL.
    const auto Sql = [](const QString& v) { return v.isEmpty() ? QStringLiteral("NULL") : v; };
    const QString stamp = db.Text(QStringLiteral("SELECT LastUpdateGWQ FROM Well WHERE WellID = %1").arg(wells.at(1)));
    QVERIFY(db.Exec(QStringLiteral("UPDATE SampleResult SET Result = 4321.5, ConvertedResultValue = 4321.5 "
                                   "WHERE SampleResultID = %1").arg(target)));
    // A day ahead of now, so the well's last update is later than the one stored with the local
    // records, whatever the clocks or time zones say.
    QVERIFY(db.Exec(QStringLiteral("UPDATE Well SET LastUpdateGWQ = strftime('%Y-%m-%d %H:%M:%f', 'now', '+1 day') "
                                   "WHERE WellID = %1").arg(wells.at(1))));
    counts = Requests("GetNumberofGWQRecords");
    fetched.clear();
    data.DownloadGWQData("2", &fetched);
    // Put back before any result is checked: a failing check returns at once, and later tests use
    // the same database.
    const bool restored =
        db.Exec(QStringLiteral("UPDATE SampleResult SET Result = %1, ConvertedResultValue = %2 WHERE SampleResultID = %3")
                    .arg(Sql(values.at(0)), Sql(values.at(1)), target)) &&
        db.Exec(QStringLiteral("UPDATE Well SET LastUpdateGWQ = %1 WHERE WellID = %2")
                    .arg(stamp.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + stamp + QLatin1Char('\''),
                         wells.at(1)));
    QVERIFY(restored);
    // One count request shows that the other three wells were taken from the local store.
    QCOMPARE(Requests("GetNumberofGWQRecords") - counts, 1);
    const QSharedPointer<DBGWQData> changed = fetched.value(wells.at(1));
    QVERIFY(changed);
    bool found = false;
    for (const GWQRecord& r : qAsConst(changed->records))
        if (r.RecordId == target.toInt())
            found = r.Result == 4321.5;
    QVERIFY(found);
    QVERIFY(data.qualityCache.isEmpty());
}

void TestWellCaches::downloadCanBeStopped()
{
    ZStationData data;
    const QStringList ids{"11", "13", "14", "17", "19"};
    for (const QString& id : ids)
        data.wellDataMap.insert(id, Well(id.toInt(), true));
    // Value 2 is reported once the second well has been fetched, so the stop takes effect before
    // the third, and wells 11 and 13 are the ones kept.
    m_progress.onValue = [&data](int value) {
        if (value == 2)
            data.StopDownload();
    };
    const int before = Requests("GetNumberofGWLRecords");
    data.DownloadGWLevelData();
    QCOMPARE(Requests("GetNumberofGWLRecords") - before, 2);
    QCOMPARE(data.levelCache.keys().size(), 2);
    QVERIFY(data.levelCache.contains("11") && data.levelCache.contains("13"));
    // A stopped download still hides the window, and no value follows the one at which it was
    // stopped.
    QCOMPARE(m_progress.calls.mid(m_progress.calls.size() - 2), (QStringList{"value 2", "hide"}));
    QVERIFY(!m_progress.visible);
    QCOMPARE(m_busy, (QList<bool>{true, false}));

    // The stop held for that download only: the next one fetches the rest.
    m_progress.onValue = nullptr;
    data.DownloadGWLevelData();
    // Two requests from the stopped download and three for the wells still missing; the two wells
    // already kept are not asked for again.
    QCOMPARE(Requests("GetNumberofGWLRecords") - before, 5);
    QCOMPARE(data.levelCache.size(), 5);
    // Outside a download a stop does nothing.
    data.StopDownload();
    QCOMPARE(data.GetGWLElevationData("7", false)->status, int(dataRetriever::Done));
}

void TestWellCaches::stopDuringAFetchKeepsNothingOfIt()
{
    // Well 2 has tens of thousands of levels: several chunks, with a step of
    // the nested bar after each.
    ZStationData data;
    data.wellDataMap.insert("2", Well(2, true));
    data.wellDataMap.insert("7", Well(7, true));
    // Every step of the nested bar asks for a stop, so the download ends within its first well,
    // after one chunk.
    m_progress.onChunk = [&data] { data.StopDownload(); };
    const int chunks = Requests("GetGWLRecordsGZip");
    data.DownloadGWLevelData();
    QCOMPARE(Requests("GetGWLRecordsGZip") - chunks, 1);
    // Neither the cut-short well nor the one after it is kept.
    QVERIFY(data.levelCache.isEmpty());
    m_progress.onChunk = nullptr;
    const QSharedPointer<DBGWLElevationData> whole = data.GetGWLElevationData("2", false);
    // Fetched whole this time: the earlier stop left neither a partial retriever in the cache nor
    // a stop that still holds.
    QCOMPARE(whole->status, int(dataRetriever::Done));
    QVERIFY(whole->records.size() >= 20000);
}

void TestWellCaches::downloadWithServiceOutOfReach_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("pauses");
    // The first call's tries pause with Stop shown; the other wells' calls
    // are not sent at all.
    QTest::newRow("refuses connections") << false << false << 2;
    // One pause and not two: PauseWithStop returns false at the first, and no further try is made.
    QTest::newRow("Stop pressed") << false << true << 1;
    // A call that waits out the bound leaves no time for a pause.
    QTest::newRow("accepts and never answers") << true << false << 0;
}

void TestWellCaches::downloadWithServiceOutOfReach()
{
    QFETCH(bool, silent);
    QFETCH(bool, stop);
    QFETCH(int, pauses);
    // The time in milliseconds that a call to the service may take in this test. RestoreBound puts
    // the usual bound back once the download is over.
    const qint64 bound = 1500;
    qmxtest::UnreachableService unreachable(silent, bound);
    QVERIFY(unreachable.Ready());
    m_useCacheStore = true;
    // Wells 7 and 11 fetched while the service answers: stored on this
    // computer.
    {
        // A collection of its own, so that its cached retrievers end with the block and the later
        // download has only the local store to find wells 7 and 11 in.
        ZStationData first;
        for (const QString& id : {QStringLiteral("7"), QStringLiteral("11")})
            first.wellDataMap.insert(id, Well(id.toInt(), true));
        first.DownloadGWLevelData();
        QCOMPARE(first.levelCache.value("7")->status, int(dataRetriever::Done));
    }
    // 200 selected wells: 7, 11 and 13 of the demo (13 never fetched) and
    // 197 more.
    ZStationData data;
    for (const QString& id : {QStringLiteral("7"), QStringLiteral("11"), QStringLiteral("13")})
        data.wellDataMap.insert(id, Well(id.toInt(), true));
    // Ids 5000 to 5196, which with 7, 11 and 13 make 200 wells.
    for (int w = 0; w < 197; ++w)
        data.wellDataMap.insert(QString::number(5000 + w), Well(5000 + w, true));

    DataServiceClient away(unreachable.Url());
    // Emptied first so that the old user ends before the new one begins; reset(new ...) alone
    // would create the new one while the old one still stood.
    m_user.reset();
    m_user.reset(new ServiceUser(&away, kDemoUserID));
    m_progress.stopAtPause = stop;
    qmxtest::MessageCapture capture;
    QElapsedTimer timer;
    timer.start();
    data.DownloadGWLevelData();
    const qint64 ms = timer.elapsed();
    // Switched back before the first check: a failing check returns at once, and m_user would be
    // left with a pointer to the local client that ends with this function.
    m_user.reset();
    m_user.reset(new ServiceUser(m_client.get(), kDemoUserID));
    unreachable.RestoreBound();
    qInfo("200 wells, service out of reach: %lld ms", ms);
    // One short wait for the download, not one per well.
    QVERIFY2(ms < bound + 10000, qPrintable(QString::number(ms)));
    // Each pause must be 1000 ms long: 2 gives the list 1000, 1000, and 0 gives an empty list.
    QCOMPARE(m_progress.pauses, QList<qint64>(QVector<qint64>(pauses, 1000).toList()));
    // One message for the whole download, although 198 wells are without data.
    QCOMPARE(capture.Texts().size(), 1);
    const QString text = capture.Texts().first();
    QVERIFY2(text.startsWith(XServiceOutage::Message()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("No data for ")) && text.contains(QStringLiteral(" more.")),
             qPrintable(text));
    // Cuts out the ids between "No data for " and " and ", then splits them at the commas: "No
    // data for 13, 5000 and 196 more." would give 13 and 5000. Wells 7 and 11 came from the local
    // store and must not be named.
    const QStringList named =
        text.section(QStringLiteral("No data for "), 1).section(QStringLiteral(" and "), 0, 0).split(QStringLiteral(", "));
    QVERIFY(!named.contains(QStringLiteral("7")));
    QVERIFY(!named.contains(QStringLiteral("11")));
    // The stored wells hold their levels; the others are not kept, so the
    // next download asks for them again.
    for (const char* id : {"7", "11"}) {
        QVERIFY(data.levelCache.contains(id));
        QCOMPARE(data.levelCache.value(id)->status, int(dataRetriever::Done));
        QVERIFY(!data.levelCache.value(id)->records.isEmpty());
    }
    QVERIFY(!data.levelCache.contains("13"));
    // One of the 197 added wells, standing for those whose calls were not sent.
    QVERIFY(!data.levelCache.contains("5100"));
    if (silent) {
        QTRY_VERIFY(unreachable.HasConnections());
        QCOMPARE(unreachable.TakeConnections(), 1);
    }

    // The service answers again: the next download fetches, no restart.
    capture.Clear();
    const int before = Requests("GetNumberofGWLRecords");
    // Only well 13 is asked for now. It failed before and was not kept, so exactly one count
    // request must reach the service.
    data.wellDataMap.clear();
    data.wellDataMap.insert("13", Well(13, true));
    data.DownloadGWLevelData();
    // A download that reaches the service ends the outage by itself, and no message is shown for
    // it.
    QVERIFY(!XServiceOutage::OutOfReach());
    QCOMPARE(Requests("GetNumberofGWLRecords") - before, 1);
    QCOMPARE(data.levelCache.value("13")->status, int(dataRetriever::Done));
    QVERIFY(capture.Texts().isEmpty());
}

QMX_TEST_MAIN_CORE(TestWellCaches)
#include "tst_wellcaches.moc"
