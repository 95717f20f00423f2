// The per-dialog Piper sample cache against the local data service: one
// fetch per site however often it is asked, a failed fetch kept and not
// repeated, a dropped site fetched anew, every retriever gone with the cache;
// the collection dialogs' bare numbers and the Piper layer's "W"/"S" ids;
// and the demo's unusual samples as the diagrams read them.
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "charts/xchartcontext.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/pipersamplecache.h"
#include "layers/piper/pipertimeperiod.h"
#include "service/dataserviceclient.h"

#include <QPointer>

#include <cmath>

#include <functional>
#include <memory>

namespace {
const int kDemoUserID = 2;
// The demo's well and station with the unusual samples, seven each.
const int kWell = 14;
const int kStation = 40;
// This is the well's whole sample count, but just a part of the station's; cases that need the
// station's total take it from StationSamples().
const int kSamples = 7;

// The real client, counting the Piper requests; duringSamples, when set,
// runs once as a sample page is asked for (as a repaint would while the
// fetch processes events).
class CountingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    // Each override counts before it forwards, so a request the service refuses counts too. init()
    // sets it back to 0 before every test function and data row.
    int requests = 0;
    std::function<void()> duringSamples;
    // The callback is moved to a local and the member cleared before it runs. The callback may ask
    // a cache again and so arrive back here; a member still set would then run it a second time
    // inside itself.
    void DuringSamples()
    {
        if (!duringSamples)
            return;
        const std::function<void()> once = std::move(duringSamples);
        // A moved-from std::function is left in an unspecified state, so it must be cleared by
        // hand for the check above to hold on the next page.
        duringSamples = nullptr;
        once();
    }
    Outcome GetNumberofSamples(const DataServiceAccount& a, int well, int* count) override
    {
        ++requests;
        return DataServiceClient::GetNumberofSamples(a, well, count);
    }
    Outcome GetNumberofSWSamples(const DataServiceAccount& a, int station, int* count) override
    {
        ++requests;
        return DataServiceClient::GetNumberofSWSamples(a, station, count);
    }
    Outcome GetSampleResultsForPiperDiagram2(const DataServiceAccount& a, int well, int nd, int analyte, int start,
                                             int size, QVector<PiperSample>* samples) override
    {
        ++requests;
        DuringSamples();
        return DataServiceClient::GetSampleResultsForPiperDiagram2(a, well, nd, analyte, start, size, samples);
    }
    // The station request takes analyte before nd, the well request nd before analyte. All are
    // plain ints, so the compiler would not notice a swap when forwarding.
    Outcome GetSWSampleResultsForPiperDiagram2(const DataServiceAccount& a, int station, int analyte, int nd,
                                               int start, int size, QVector<PiperSample>* samples) override
    {
        ++requests;
        DuringSamples();
        return DataServiceClient::GetSWSampleResultsForPiperDiagram2(a, station, analyte, nd, start, size, samples);
    }
};

// One cache of each kind behind one face, so the cases share a table.
class AnyCache
{
public:
    // 0 picks the well cache, 1 the station cache and any other value the layer's. All three are
    // constructed, but a case reaches just the one picked.
    explicit AnyCache(int dialog) : m_dialog(dialog) {}
    DBPiperDiagramData* Get(const QString& id)
    {
        return m_dialog == 0 ? m_wells.GetPiperData(id)
                             : m_dialog == 1 ? m_stations.GetPiperData(id) : m_layer.GetPiperData(id);
    }
    int Count(const QString& id)
    {
        return m_dialog == 0 ? m_wells.SampleCount(id)
                             : m_dialog == 1 ? m_stations.SampleCount(id) : m_layer.SampleCount(id);
    }
    PiperSampleCacheBase& Base()
    {
        // The casts give the branches a common type: the caches are sibling classes that do not
        // convert to each other, while m_layer converts to the base by itself.
        return m_dialog == 0 ? static_cast<PiperSampleCacheBase&>(m_wells)
                             : m_dialog == 1 ? static_cast<PiperSampleCacheBase&>(m_stations) : m_layer;
    }

private:
    int m_dialog;
    PiperWellSampleCache m_wells;
    PiperStationSampleCache m_stations;
    PiperLayerSampleCache m_layer;
};
} // namespace

// One service, client and user serve all the cases, while each case builds its own cache. Every
// case therefore starts with nothing held, and the request count shows what that cache alone
// caused.
class TestPiperSampleCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void twoAsksOneFetch_data();
    void twoAsksOneFetch();
    void idsNamingNoSite_data();
    void idsNamingNoSite();
    void failedFetchNotRepeated();
    void droppedSiteFetchedAgain();
    void requestDuringFetch();
    void dropDuringFetch();
    void endDeletesEveryRetriever();
    void demoSamples_data();
    void demoSamples();

private:
    qmxtest::DataService m_server;
    std::unique_ptr<CountingClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // Read by the hook given to m_retrievers each time it fills a context, so a case can change
    // the option between two fetches.
    int m_nonDetectOption = 1;

    // The station's complete samples, read from the service's own file.
    int StationSamples() const;
};

// Counts the station's samples with exactly six result rows among the first list of analytes and
// at least one row from the second. A sample with five of the six is left out, and so is one with
// all six but none of the second list. Reading the file directly keeps the expected number
// independent of the client and cache under test.
int TestPiperSampleCache::StationSamples() const
{
    return qmxtest::SqliteFile(m_server.DatabasePath())
        .Text("SELECT count(*) FROM SWSample s WHERE s.SWStationID = " + QByteArray::number(kStation)
              + " AND (SELECT count(*) FROM SWSampleResult r WHERE r.SWSampleID = s.ID AND r.AnalyteID IN "
                "(49, 47, 7, 21, 36, 32)) = 6 AND EXISTS (SELECT 1 FROM SWSampleResult r WHERE r.SWSampleID = s.ID "
                "AND r.AnalyteID IN (4, 9, 1))")
        .toInt();
}

void TestPiperSampleCache::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_client.reset(new CountingClient(m_server.Endpoint()));
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUserID);
    // The lambda captures this, not the option's value, so a later change of m_nonDetectOption
    // reaches the next context.
    m_retrievers = std::make_unique<qmxtest::Retrievers>(
        [this](RetrieverContext& context) { context.nonDetectOption = m_nonDetectOption; });
}

// Takes things down in the reverse of their creation: m_user was given a bare pointer to the
// client, so it goes first, and the server stops when no client is left.
void TestPiperSampleCache::cleanupTestCase()
{
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestPiperSampleCache::init()
{
    m_nonDetectOption = 1;
    if (m_client) {
        m_client->requests = 0;
        // A failed check returns from its case at once, perhaps before the callback ran. Left set,
        // it would later run with references to locals that no longer exist.
        m_client->duringSamples = nullptr;
    }
}

void TestPiperSampleCache::twoAsksOneFetch_data()
{
    QTest::addColumn<int>("dialog"); // 0 well dialogs, 1 station dialog, 2 the Piper layer's
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("site");
    // The value expected in the retriever's Mode: 0 for a well, 1 for a station.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("samples");
    // The station has the demo's other samples too.
    const int stationSamples = StationSamples();
    QTest::newRow("well number") << 0 << QString::number(kWell) << kWell << 0 << kSamples;
    QTest::newRow("station number") << 1 << QString::number(kStation) << kStation << 1 << stationSamples;
    QTest::newRow("layer well") << 2 << QStringLiteral("W%1").arg(kWell) << kWell << 0 << kSamples;
    QTest::newRow("layer well, lower case") << 2 << QStringLiteral("w%1").arg(kWell) << kWell << 0 << kSamples;
    QTest::newRow("layer station") << 2 << QStringLiteral("S%1").arg(kStation) << kStation << 1 << stationSamples;
    QTest::newRow("layer station, lower case")
        << 2 << QStringLiteral("s%1").arg(kStation) << kStation << 1 << stationSamples;
}

void TestPiperSampleCache::twoAsksOneFetch()
{
    QFETCH(int, dialog);
    QFETCH(QString, id);
    QFETCH(int, site);
    QFETCH(int, kind);
    QFETCH(int, samples);
    AnyCache cache(dialog);
    // The cache owns the retriever, so the pointer is good until the site is dropped or the cache
    // ends, and must not be deleted here.
    DBPiperDiagramData* first = cache.Get(id);
    QVERIFY(first);
    // A completed fetch ends at status 5; the refused one in failedFetchNotRepeated() ends at 4.
    QCOMPARE(first->status, 5);
    QCOMPARE(first->SiteID, site);
    QCOMPARE(first->Mode, kind);
    QCOMPARE(first->id, -1);
    QCOMPARE(int(first->Samples.size()), samples);
    // The count is noted rather than fixed, since samples are asked for by start and size and may
    // take several requests.
    const int fetched = m_client->requests;
    QVERIFY(fetched >= 2); // the count, then the samples
    // Compares pointers, so an equal but newly built retriever would fail.
    QCOMPARE(cache.Get(id), first);
    QCOMPARE(cache.Count(id), samples);
    QCOMPARE(m_client->requests, fetched);
    QVERIFY(cache.Base().Holds(id));
    QCOMPARE(cache.Base().Size(), 1);
}

void TestPiperSampleCache::idsNamingNoSite_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("bare number") << QString::number(kWell);
    QTest::newRow("other letter") << QStringLiteral("X14");
    QTest::newRow("empty") << QString();
}

// The layer's cache needs the letter to tell wells from stations, so "14", which the well dialogs'
// cache accepts, names nothing here. Such an id must cost no request and leave no entry, unlike a
// failed fetch, which is kept.
void TestPiperSampleCache::idsNamingNoSite()
{
    QFETCH(QString, id);
    PiperLayerSampleCache cache;
    QVERIFY(!cache.GetPiperData(id));
    QCOMPARE(cache.SampleCount(id), 0);
    QVERIFY(!cache.Holds(id));
    QCOMPARE(cache.Size(), 0);
    QCOMPARE(m_client->requests, 0);
}

void TestPiperSampleCache::failedFetchNotRepeated()
{
    PiperWellSampleCache cache;
    // The service refuses a non-detect option it does not know.
    m_nonDetectOption = 7;
    DBPiperDiagramData* failed = cache.GetPiperData(QString::number(kWell));
    QVERIFY(failed);
    QCOMPARE(failed->status, 4);
    QVERIFY(failed->Samples.empty());
    const int asked = m_client->requests;
    // Without a request here, the unchanged count further down would prove nothing.
    QVERIFY(asked > 0);
    // With the valid option back, a second fetch would succeed. Getting the same retriever, no
    // samples and no new request therefore shows that the failure itself was kept.
    m_nonDetectOption = 1;
    QCOMPARE(cache.GetPiperData(QString::number(kWell)), failed);
    QCOMPARE(cache.SampleCount(QString::number(kWell)), 0);
    QCOMPARE(m_client->requests, asked);
    // A new dialog asks again.
    PiperWellSampleCache reopened;
    QCOMPARE(reopened.SampleCount(QString::number(kWell)), kSamples);
}

void TestPiperSampleCache::droppedSiteFetchedAgain()
{
    PiperStationSampleCache cache;
    const QString id = QString::number(kStation);
    QPointer<DBPiperDiagramData> first = cache.GetPiperData(id);
    QVERIFY(first);
    const int once = m_client->requests;
    cache.Drop(id);
    // QPointer turns null when its object is destroyed. No event loop runs in between, so Drop()
    // has to delete the retriever itself rather than schedule it.
    QVERIFY(first.isNull());
    QVERIFY(!cache.Holds(id));
    QCOMPARE(m_client->requests, once);
    QCOMPARE(cache.SampleCount(id), StationSamples());
    // The second fetch must cost as much as the first: if one takes 2 requests, the total is 4.
    QCOMPARE(m_client->requests, 2 * once);
}

void TestPiperSampleCache::requestDuringFetch()
{
    const QString id = QString::number(kWell);
    // Measures what one undisturbed fetch costs, in a cache of its own and before the callback is
    // set.
    const int alone = [&] {
        PiperWellSampleCache other;
        other.GetPiperData(id);
        return m_client->requests;
    }();
    m_client->requests = 0;
    PiperWellSampleCache cache;
    // Starts null, so the comparison with first fails if the callback never ran.
    DBPiperDiagramData* nested = nullptr;
    // Asks for the same site while its fetch is still on the stack. The cache must hand out the
    // retriever already under way, with no request beyond those of a single fetch.
    m_client->duringSamples = [&] { nested = cache.GetPiperData(id); };
    DBPiperDiagramData* first = cache.GetPiperData(id);
    QVERIFY(first);
    QCOMPARE(nested, first);
    QCOMPARE(int(first->Samples.size()), kSamples);
    QCOMPARE(m_client->requests, alone);
}

void TestPiperSampleCache::dropDuringFetch()
{
    const QString id = QStringLiteral("S%1").arg(kStation);
    PiperLayerSampleCache cache;
    QPointer<DBPiperDiagramData> running;
    // The inner ask gets hold of the running retriever, then Drop() removes it while the outer
    // GetPiperData() is still working on it.
    m_client->duringSamples = [&] {
        running = cache.GetPiperData(id);
        cache.Drop(id);
    };
    // The outer call must notice the drop and return null instead of a pointer to a deleted
    // retriever.
    QVERIFY(!cache.GetPiperData(id));
    QVERIFY(running.isNull());
    QVERIFY(!cache.Holds(id));
    // Asked again, the site is fetched anew.
    QCOMPARE(cache.SampleCount(id), StationSamples());
}

void TestPiperSampleCache::endDeletesEveryRetriever()
{
    QPointer<DBPiperDiagramData> well;
    QPointer<DBPiperDiagramData> station;
    {
        // The inner block ends the cache while both QPointers live on to be checked.
        PiperLayerSampleCache cache;
        well = cache.GetPiperData(QStringLiteral("W%1").arg(kWell));
        station = cache.GetPiperData(QStringLiteral("S%1").arg(kStation));
        // Both must be set here, or their being null after the block would not show a deletion.
        QVERIFY(well && station);
        QCOMPARE(cache.Size(), 2);
    }
    QVERIFY(well.isNull());
    QVERIFY(station.isNull());
}

void TestPiperSampleCache::demoSamples_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("well") << QStringLiteral("W%1").arg(kWell);
    QTest::newRow("station") << QStringLiteral("S%1").arg(kStation);
}

void TestPiperSampleCache::demoSamples()
{
    QFETCH(QString, id);
    // The demo's default period, "Fall 2022", as the application reads it.
    const XChartContext::Provider previous = XChartContext::SetProvider([] {
        XChartContext context;
        context.currentTimePeriod = [](double* start, double* end) {
            *start = 3870979200000.0; // 09/01/2022 00:00:00
            *end = 3878841599000.0;   // 11/30/2022 23:59:59
            return true;
        };
        return context;
    });
    PiperLayerSampleCache cache;
    DBPiperDiagramData* data = cache.GetPiperData(id);
    QVERIFY(data);
    const QStringList demo{QStringLiteral("alkalinity as HCO3 and CO3"), QStringLiteral("alkalinity reported as 0"),
                           QStringLiteral("no cations reported"),        QStringLiteral("first moment of the period"),
                           QStringLiteral("last moment of the period"),  QStringLiteral("just before the period"),
                           QStringLiteral("just after the period")};
    QMap<QString, const SampleResultForPiperDiagram*> byComment;
    int inside = 0;
    // Taken by reference because the map keeps the addresses, which stay valid as long as the
    // cache holds this retriever and its samples are unchanged.
    for (const SampleResultForPiperDiagram& s : data->Samples) {
        // The station's other samples are passed over, so the same numbers fit both rows.
        if (!demo.contains(s.Comments))
            continue;
        byComment.insert(s.Comments, &s);
        inside += IsInTimePeriod(s.SampleDateTime) ? 1 : 0;
    }
    // The checks below return at the first failure, so the earlier provider is put back before
    // them.
    XChartContext::SetProvider(previous);
    // Both bounds belong to the period: of the seven, just the samples before and after it fall
    // out, 7 - 2 = 5.
    QCOMPARE(inside, 5);
    // A comment found twice would overwrite its entry, so a size of 7 means each of the seven was
    // found.
    QCOMPARE(byComment.size(), kSamples);

    const SampleResultForPiperDiagram* carbonates = byComment.value(QStringLiteral("alkalinity as HCO3 and CO3"));
    QVERIFY(carbonates);
    QVERIFY(carbonates->CACO3 < 0);
    const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(*carbonates));
    // Expects x = -124.996275; the tolerance is half a unit of the sixth decimal.
    QVERIFY(std::fabs(points.diamond.x() + 124.996275) < 5e-7);
    QVERIFY(std::fabs(points.diamond.y() + 216.467742) < 5e-7);

    const SampleResultForPiperDiagram* zero = byComment.value(QStringLiteral("alkalinity reported as 0"));
    QVERIFY(zero);
    QCOMPARE(zero->HCO3, 122.0);
    // The sample also carries an HCO3 of 122, which must not stand in for an alkalinity reported
    // as 0.
    QCOMPARE(ComputePiperComposition(*zero).alkalinity, 0.0);

    const SampleResultForPiperDiagram* noCations = byComment.value(QStringLiteral("no cations reported"));
    QVERIFY(noCations);
    const PiperDiagramPoints anionOnly = PiperDiagramPoints::Of(ComputePiperComposition(*noCations));
    QVERIFY(!anionOnly.Has(PiperDiagramPoints::Cation));
    QVERIFY(anionOnly.Has(PiperDiagramPoints::Anion));
    // Without a cation point there is no diamond point either, though the anion point remains.
    QVERIFY(!anionOnly.Has(PiperDiagramPoints::Diamond));

    // The bounds to the millisecond.
    const auto at = [&](const char* comment) { return byComment.value(QString::fromLatin1(comment))->SampleDateTime; };
    QCOMPARE(at("first moment of the period"), 3870979200000.0);
    QCOMPARE(at("last moment of the period"), 3878841599000.0);
    QCOMPARE(at("just before the period"), 3870979199999.0);
    QCOMPARE(at("just after the period"), 3878841599001.0);
}

QMX_TEST_MAIN_CORE(TestPiperSampleCache)
#include "tst_pipersamplecache.moc"
