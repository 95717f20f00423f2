// Weather-station collections against the local data service: the climate
// lookup lists, the demo's climate database as the station query reads it,
// station records loaded for ids the service knows and does not know, the
// check of imported station ids, the climate series one data type at a
// time, and the same collection once the service has stopped.
#include "layers/climate/xclimatestate.h"
#include "layers/climate/zweatherstation.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/retrieverprogress.h"
#include "service/xutility_service.h"
#include "store/objectstore.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {
// The main window's progress widget as the downloads drive it.
class RecordingProgress : public RetrieverProgress
{
public:
    // Calls in the order they came, as short texts, so that a test can compare a whole download
    // with one list.
    QStringList calls;
    bool visible = false;
    bool IsVisible() const override { return visible; }
    // The count of records each fetch shows under the download's text.
    void SetText(const QString& text) override
    {
        // These texts depend on how the records arrive, so they are left out and the expected
        // lists stay fixed.
        if (!text.startsWith("Records downloaded"))
            calls << "text " + text;
    }
    void Show() override
    {
        // The flag follows Show and Hide, so code that asks IsVisible during a download gets a
        // true answer.
        visible = true;
        calls << "show";
    }
    void Hide() override
    {
        visible = false;
        calls << "hide";
    }
    void ShowMainBar(bool show) override { calls << (show ? "bar on" : "bar off"); }
    void ShowSecondary(bool) override {}
    void SetSecondaryRange(int, int) override {}
    void SetSecondaryText(const QString&) override {}
    void StepSecondary(int) override {}
    void SetRange(int minimum, int maximum) override { calls << QStringLiteral("range %1 %2").arg(minimum).arg(maximum); }
    void SetValue(int value) override { calls << QStringLiteral("value %1").arg(value); }
    void ProcessEvents() override {}
};
} // namespace

// All tests share one running service, one client and one cache. Qt Test runs the slots in the
// order of declaration, which is why the test that stops the service has to stay at the end.
// initTestCase builds the chain from server to retrievers and cleanupTestCase takes it down in
// reverse.
class TestClimateDataService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void lookupLists();
    void demoClimateDatabase_data();
    void demoClimateDatabase();
    void loadStations_data();
    void loadStations();
    void documentRoundTrip();
    void importedIdsAreChecked();
    void climateSeriesOneTypeAtATime();
    // Last: stops the service.
    void stoppedService();

private:
    int Count(const QString& sql) const;

    // Declared in the order they are built. m_dir comes last and would be destroyed first, taking
    // the folder away from under the cache store, so cleanupTestCase resets the pointers itself
    // before that happens.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<ObjectStore> m_cache;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // Each busy state the retrievers report, in order; tests clear it before the call they want to
    // watch.
    QList<bool> m_busy;
    RecordingProgress m_progress;
    QTemporaryDir m_dir;
};

void TestClimateDataService::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    // On failure the message carries the server's own output, the only hint at why it did not
    // start.
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    // The endpoint is asked for only after the server has started, and everything below talks
    // through this client.
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    // The store lies in a temporary folder, so each run begins with an empty cache and leaves
    // nothing behind.
    m_cache = std::make_unique<ObjectStore>(m_dir.filePath(QStringLiteral("QMXCache")));
    m_cache->CreateTable(QStringLiteral("Objects"));
    // The context keeps plain pointers to the cache and the progress object and a callback into
    // this class. The retrievers must therefore go before any of them.
    m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
        context.setBusy = [this](bool busy) { m_busy << busy; };
        context.cacheStore = m_cache.get();
        context.progress = &m_progress;
    });
}

void TestClimateDataService::cleanupTestCase()
{
    // Users go before what they use: retrievers, cache, service user, client and at last the
    // server.
    m_retrievers.reset();
    m_cache.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// Runs a query that returns one number. No row at all gives -1, which no real count can be, so a
// failed query also fails a check that expects exactly 0.
int TestClimateDataService::Count(const QString& sql) const
{
    const QStringList rows = XUtility::GetContent(sql, 1, true);
    return rows.isEmpty() ? -1 : rows.first().toInt();
}

void TestClimateDataService::lookupLists()
{
    ZWeatherStation collection;
    QVERIFY(collection.networkList.ids.size() >= 12);
    QCOMPARE(collection.networkList.names.mid(0, 4), QStringList({"ghcnd", "coop", "cimis", "cdec"}));
    QCOMPARE(collection.networkList.nameToId.value("cimis"), QString("3"));
    QCOMPARE(collection.dataTypeList.idToName.value("2"), QString("Snow depth"));
    for (const char* precipitation : {"1", "5", "7"})
        QVERIFY(collection.dataTypeList.idToName.value(QLatin1String(precipitation)).startsWith("Precipitation"));
    // A data type maps to the id of its unit, not to a name; the name then comes from unitList.
    QCOMPARE(collection.dataTypeUnitList.idToName.value("1"), QString("105"));
    QCOMPARE(collection.dataTypeUnitList.idToName.value("8"), QString("306"));
    QCOMPARE(collection.unitList.idToName.value("86"), QString("m"));
    // The literal is split because a hex escape takes as many digits as it can: written together,
    // the F would be read as part of the second escape.
    QCOMPARE(collection.unitList.idToName.value("10"), QString::fromUtf8("\xc2\xb0" "F"));
    for (const char* unit : {"9", "10", "85", "86", "93", "105", "106", "304", "306"})
        QVERIFY2(collection.unitList.idToName.contains(QLatin1String(unit)), unit);
    // One legend flag per network.
    QCOMPARE(collection.displayParameters.legendEntryVisible.size(), collection.networkList.ids.size());
}

// Each row is a counting query with the smallest and largest count accepted. Broad limits leave
// room for the demo data to change, and equal limits pin a count that other tests or the viewer's
// rules lean on.
void TestClimateDataService::demoClimateDatabase_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<int>("atMost");
    QTest::newRow("a few thousand stations") << "Use Climate; select count(*) from Station" << 3000 << 10000;
    QTest::newRow("the first five stations") << "Use Climate; select count(*) from Station where StationID <= 5 and "
                                                "NetworkID = 1"
                                             << 5 << 5;
    QTest::newRow("stations with values") << "Use Climate; select count(distinct StationID) from DataRange" << 200
                                          << 1000;
    // Counts the ranges that disagree with the values, so 0 is the only good answer: the stored
    // first and last dates must be the true minimum and maximum for that station and data type.
    QTest::newRow("data ranges as the values have them")
        << "Use Climate; select count(*) from DataRange as r where r.MinDate <> (select min(d.ObservationDateTime) "
           "from [Data] as d where d.StationID = r.StationID and d.DataTypeID = r.DataTypeID) or r.MaxDate <> "
           "(select max(d.ObservationDateTime) from [Data] as d where d.StationID = r.StationID and d.DataTypeID = "
           "r.DataTypeID)"
        << 0 << 0;
    QTest::newRow("precipitation of three kinds") << "Use Climate; select count(distinct DataTypeID) from DataRange "
                                                     "where DataTypeID in (1, 5, 7)"
                                                  << 3 << 3;
    QTest::newRow("snow depth") << "Use Climate; select count(*) from DataRange where DataTypeID = 2" << 10 << 1000;
    QTest::newRow("decades of values") << "Use Climate; select count(*) from DataRange where MaxDate > '12/30/2023' "
                                          "and MinDate < '01/01/2004'"
                                       << 200 << 1000;
    // Inside an SQL string a doubled quote stands for one apostrophe, so the pattern is any name
    // that contains one.
    QTest::newRow("names with apostrophes") << "Use Climate; select count(*) from Station where StationName like "
                                               "'%''%'"
                                            << 10 << 3000;
    QTest::newRow("one name with ~~") << "Use Climate; select count(*) from Station where StationName like '%~~%'"
                                      << 1 << 1;
    QTest::newRow("one station without a name") << "Use Climate; select count(*) from Station where StationName is "
                                                   "null"
                                                << 1 << 1;
    // The result counts places, not stations, and only those shared by three or more.
    QTest::newRow("stations at one place in twos and threes")
        << "Use Climate; select count(*) from (select Latitude, Longitude from Station group by Latitude, Longitude "
           "having count(*) >= 3) as t"
        << 5 << 100;
    QTest::newRow("no elevation unit") << "Use Climate; select count(*) from WeatherStation where ElevationUnitID = "
                                          "-999999"
                                       << 20 << 500;
    QTest::newRow("missing values flagged M") << "Use Climate; select count(*) from [Data] where MeasurementFlag = "
                                                 "'M' and Value = 99999"
                                              << 100 << 1000000;
    QTest::newRow("99999 without a flag") << "Use Climate; select count(*) from [Data] where MeasurementFlag = '' "
                                             "and Value = 99999"
                                          << 100 << 1000000;
    QTest::newRow("provisional values") << "Use Climate; select count(*) from [Data] where QualityFlag = 'P'" << 100
                                        << 1000000;
    // Four units, each with a factor to the other three: 4 * 3 = 12, since the two directions of a
    // pair are separate rows.
    QTest::newRow("conversions between the length units")
        << "Use Climate; select count(*) from UnitConversion where FromUnitID in (85, 86, 93, 105) and ToUnitID in "
           "(85, 86, 93, 105)"
        << 12 << 12;
}

void TestClimateDataService::demoClimateDatabase()
{
    QFETCH(QString, sql);
    QFETCH(int, atLeast);
    QFETCH(int, atMost);
    const int n = Count(sql);
    QVERIFY2(n >= atLeast && n <= atMost, qPrintable(QString::number(n)));
}

void TestClimateDataService::loadStations_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("result");
    QTest::newRow("the first stations") << QStringList{"1", "2", "3"} << QStringList{"1", "2", "3"}
                                        << int(ZWeatherStation::LoadResult::Loaded);
    // The unknown id is dropped without failing the load, and the blanks around 100 are trimmed.
    // The keys are text, so 100 sorts before 9.
    QTest::newRow("some unknown, keys as text") << QStringList{"10", "99999999", "9", " 100 "}
                                                << QStringList{"10", "100", "9"}
                                                << int(ZWeatherStation::LoadResult::Loaded);
    // When the service answers but knows none of the ids, the load fails with NoneFound;
    // stoppedService() has the other failure.
    QTest::newRow("none known") << QStringList{"99999998", "99999999"} << QStringList{}
                                << int(ZWeatherStation::LoadResult::NoneFound);
}

void TestClimateDataService::loadStations()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, keys);
    QFETCH(int, result);
    ZWeatherStation collection(ZWeatherStation::Lookups::FetchLater);
    // LoadStations succeeds as soon as one id is known.
    QCOMPARE(collection.LoadStations(ids), !keys.isEmpty());
    QCOMPARE(int(collection.lastLoad), result);
    QCOMPARE(collection.stations.keys(), keys);
    // Guarded because only the first row loads station 1, and the [] operator of a map would add
    // an empty record for a missing key.
    if (keys.contains("1")) {
        const WeatherStationRecord& davis = collection.stations["1"];
        QCOMPARE(davis.StationName, QString("Davis 2 WSW"));
        QCOMPARE(davis.Network, QString("ghcnd"));
        QCOMPARE(davis.NetworkID, 1);
        QVERIFY(davis.MapX != 0);
    }
}

// Writes a collection, reads it into a second one and writes that again. Stations 77 and 78 are
// there for their names, one with ~~ and one without any; the rest carry changed settings that
// must survive.
void TestClimateDataService::documentRoundTrip()
{
    ZWeatherStation collection;
    QVERIFY(collection.LoadStations({"1", "77", "78", "12", "3"}));
    collection.stations["12"].IsSelected = true;
    collection.stations["12"].LineColor = Qt::red;
    collection.stations["77"].Symbol = 6;
    collection.name = QStringLiteral("Demo stations");
    QByteArray bytes;
    {
        // The stream lives in its own block, so it is finished with the array before the bytes are
        // read.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        collection.Write(out);
    }
    QDataStream in(bytes);
    // Write puts a folder key ahead of the collection and Read does not take it, so the caller has
    // to. Without this step Read would start at the wrong place.
    QString folderKey;
    in >> folderKey;
    ZWeatherStation copy;
    copy.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(copy.stations.keys(), QStringList({"1", "12", "3", "77", "78"}));
    QCOMPARE(copy.stations["77"].StationName, QString("Delta ~~ Island Pump Plant"));
    // A name that is null in the database comes back as an empty string.
    QCOMPARE(copy.stations["78"].StationName, QString());
    QVERIFY(copy.stations["12"].IsSelected);
    QCOMPARE(copy.stations["12"].LineColor, QColor(Qt::red));
    QCOMPARE(copy.stations["77"].Symbol, 6);
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        copy.Write(out);
    }
    // Equal bytes also cover the fields that are not compared one by one above.
    QCOMPARE(again, bytes);
}

void TestClimateDataService::importedIdsAreChecked()
{
    const QString path = m_dir.filePath("ids.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A comment line, then ids parted by commas, blanks and line ends. 99999999 is unknown to the
    // service, 0 is no station id and abc is no number, which leaves 3005, 2 and 1.
    file.write("# stations\n3005, 2 99999999\n0 abc 1\n");
    // Closed first, so that the text is on disk before ReadStationIDFile opens the same path.
    file.close();
    qmxtest::MessageCapture messages;
    ZWeatherStation collection(ZWeatherStation::Lookups::FetchLater);
    QStringList ids;
    QVERIFY(collection.ReadStationIDFile(path, ids));
    // Sorted by number, so the check does not depend on the order in which the ids come back.
    std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QCOMPARE(ids, QStringList({"1", "2", "3005"}));
    // Ids that are dropped must not raise a message to the user.
    QVERIFY(messages.Messages().isEmpty());
}

void TestClimateDataService::climateSeriesOneTypeAtATime()
{
    ZWeatherStation collection(ZWeatherStation::Lookups::FetchLater);
    QVERIFY(collection.LoadStations({"1", "2", "3"}));
    // An unknown station gives a null pointer. A fetch that fails gives an object with another
    // status, as stoppedService() shows.
    QVERIFY(!collection.GetClimateData(99999999, 2));
    const QSharedPointer<DBCDTimeSeriesData> snow = collection.GetClimateData(2, 2);
    QVERIFY(snow);
    QCOMPARE(snow->status, int(dataRetriever::Done));
    // Both end days count, hence the + 1: 30 years with 7 leap days make 10957. The series has one
    // record a day, so missing values are held as records and not as gaps.
    const int days = int(QDate(1994, 1, 1).daysTo(QDate(2023, 12, 31))) + 1;
    QCOMPARE(snow->records.size(), days);
    // The same pointer, so the second request was answered from the cache.
    QCOMPARE(collection.GetClimateData(2, 2), snow);

    // The bulk download: the selected stations only, busy meanwhile.
    collection.SetFeatureSelected("1", true);
    collection.SetFeatureSelected("3", true);
    // The collection has no station 99, so selecting it changes nothing and the count below stays
    // at 2.
    collection.SetFeatureSelected("99", true);
    QCOMPARE(collection.SelectedCount(), 2);
    QCOMPARE(collection.ShownCount(), 3);
    // Loading and the single series above have already reported to both lists.
    m_busy.clear();
    m_progress.calls.clear();
    collection.DownloadClimateData(1);
    // Busy is set once around the whole download, not once for each station.
    QCOMPARE(m_busy, QList<bool>({true, false}));
    QCOMPARE(m_progress.calls, QStringList({"range 0 2", "text Downloading data...", "show", "value 1", "value 2",
                                            "hide"}));
    QStringList cached = collection.climateDataCache.keys();
    // The keys are sorted first, so the comparison does not rest on the cache's own order.
    cached.sort();
    // Station 2 was cached by the single requests above. It is gone now, because a bulk download
    // leaves only the selected stations in the cache.
    QCOMPARE(cached, QStringList({"1", "3"}));
    QCOMPARE(collection.climateDataCache.value("1")->dataTypeId, 1);
    QVERIFY(!collection.climateDataCache.value("1")->records.isEmpty());

    // One station: the label without the bar, which comes back afterwards.
    collection.SetFeatureSelected("3", false);
    m_progress.calls.clear();
    collection.DownloadClimateData(1);
    // With one station the bar would jump from 0 to 1, so it is switched off after Show and on
    // again after Hide. Leaving out the last call would hide it from later downloads.
    QCOMPARE(m_progress.calls, QStringList({"range 0 1", "text Downloading data...", "show", "bar off", "value 1",
                                            "hide", "bar on"}));
    // Station 3 is no longer selected, so its series from the download before is dropped.
    QCOMPARE(collection.climateDataCache.keys(), QStringList{"1"});

    // No station selected: the cache is emptied and nothing is fetched.
    collection.SetFeatureSelected("1", false);
    collection.SetFeatureSelected("3", false);
    collection.DownloadClimateData(2);
    QVERIFY(collection.climateDataCache.isEmpty());
}

void TestClimateDataService::stoppedService()
{
    // A document of the service's stations, read once the service is gone.
    ZWeatherStation collection(ZWeatherStation::Lookups::FetchLater);
    // Loaded while the service still runs. This collection is written to bytes now and used for a
    // failing fetch at the end.
    QVERIFY(collection.LoadStations({"4", "5"}));
    collection.stations["5"].IsSelected = true;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        collection.Write(out);
    }
    m_server->Stop();

    // The lookup lists answer from the local cache.
    ZWeatherStation later;
    QVERIFY(later.networkList.ids.size() >= 12);
    QCOMPARE(later.dataTypeList.idToName.value("2"), QString("Snow depth"));
    QCOMPARE(later.displayParameters.legendEntryVisible.size(), later.networkList.ids.size());
    QVERIFY(!later.LoadStations({"1"}));
    // Unreachable, not NoneFound: a caller must be able to tell a dead service from ids that do
    // not exist.
    QCOMPARE(later.lastLoad, ZWeatherStation::LoadResult::Unreachable);

    QDataStream in(bytes);
    QString folderKey;
    in >> folderKey;
    ZWeatherStation copy(ZWeatherStation::Lookups::FetchLater);
    copy.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // The records cannot be fetched, but the ids are kept, and the read itself still counts as
    // good.
    QVERIFY(copy.stations.isEmpty());
    QCOMPARE(copy.stationIDs, QStringList({"4", "5"}));
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        copy.Write(out);
    }
    // The settings survive too, such as the selection of station 5. Saving a document that was
    // opened without the service therefore loses nothing.
    QCOMPARE(again, bytes);

    // A series that could not be fetched is not kept.
    const QSharedPointer<DBCDTimeSeriesData> failed = collection.GetClimateData(4, 2);
    QVERIFY(failed);
    QVERIFY(failed->status != int(dataRetriever::Done));
    QVERIFY(!collection.climateDataCache.contains("4"));
    // A new object means that the fetch was tried again. The first is still held here, so its
    // address cannot be reused and the comparison is sound.
    QVERIFY(collection.GetClimateData(4, 2) != failed);
}

QMX_TEST_MAIN(TestClimateDataService)
#include "tst_climatedataservice.moc"
