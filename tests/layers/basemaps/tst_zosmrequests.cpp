// Tile requests and their replies against the tile servers' stand-in run in
// process (the routes quillmere-webstandin serves): one GET per tile, one
// pending request per key, the User-Agent rule, the stop flag, offline,
// failed and hanging servers, and templates of schemes that are no tile
// server's.
#include "basemapsfixture.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"

#include "layers/basemaps/zosm.h"
#include "service/osmdata.h"
#include "tilestandin.h"

#include <QFile>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Rows in the store are keyed by this uid, an underscore and the quad key.
const QString kUid = QStringLiteral("5B0E11A4-0000-4000-8000-00000000000A");
// Application name, a space and the version; it has to match what initTestCase sets.
const QByteArray kAgent = "QmxTiles 7.6.5";
} // namespace

class TestZOSMRequests : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tileArrivesOnceAndIsStored();
    void pendingKeyAskedOnce();
    void failedRepliesLeaveTileMissing_data();
    void failedRepliesLeaveTileMissing();
    void hangingServerGivesUpAfterTimeOut();
    void stopFlagSendsNothing_data();
    void stopFlagSendsNothing();
    void replyAfterStopIsDropped();
    void offlineSendsNothing();
    void userAgentOnlyForTileDomain_data();
    void userAgentOnlyForTileDomain();
    void otherSchemesRequestNothing_data();
    void otherSchemesRequestNothing();

private:
    std::unique_ptr<ZOSM> MakeMap(const QString& path = QStringLiteral("/tiles/{z}/{x}/{y}.png"),
                                  const QString& uid = kUid);
    // Asks a tile of a second, custom map and waits for it: every request
    // sent before has reached the stand-in by then.
    void Barrier();

    std::unique_ptr<qmxtest::WebFixture> m_web;
    std::unique_ptr<TileStandIn> m_tiles;
    std::unique_ptr<basemapstest::State> m_state;
    std::unique_ptr<basemapstest::TileStore> m_store;
    // Not reset by init(), so each barrier in the run asks for another x.
    int m_barrierTile = 0;
};

void TestZOSMRequests::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("QmxTiles"));
    QCoreApplication::setApplicationVersion(QStringLiteral("7.6.5"));
}

void TestZOSMRequests::init()
{
    m_web = std::make_unique<qmxtest::WebFixture>();
    QVERIFY(m_web->Listening());
    m_tiles = std::make_unique<TileStandIn>(m_web->Server());
    m_state = std::make_unique<basemapstest::State>();
    m_store = std::make_unique<basemapstest::TileStore>();
    m_state->store = m_store->store.get();
}

void TestZOSMRequests::cleanup()
{
    m_state.reset();
    m_store.reset();
    m_tiles.reset();
    m_web.reset();
}

// The record dies when this returns, so the map has to take what it needs from it while it is
// being constructed.
std::unique_ptr<ZOSM> TestZOSMRequests::MakeMap(const QString& path, const QString& uid)
{
    OSMData record;
    record.URL = m_web->Address() + path;
    record.uid = uid;
    return std::make_unique<ZOSM>(&record);
}

// Works only while m_state is online, since its own tile has to arrive. Its tiles lie at zoom 12
// in row 0, which no test asks for, so counts per tile stay untouched; TotalRequests() does
// include them.
void TestZOSMRequests::Barrier()
{
    auto other = MakeMap(QStringLiteral("/tiles/{z}/{x}/{y}.png"), QString());
    QSignalSpy arrived(other.get(), &ZOSM::tileDownloaded);
    const int x = m_barrierTile++;
    // The program's stop flag would hold back the barrier's request too, so it is lifted for the
    // wait and then put back for the caller.
    const bool stop = m_state->stop;
    m_state->stop = false;
    other->RequestTile(other->GetTileUrl(x, 0, 12), x, 0, 12);
    QVERIFY(arrived.wait(20000));
    m_state->stop = stop;
}

// Follows one tile through the three places it can come from: the server, the memory cache and the
// store.
void TestZOSMRequests::tileArrivesOnceAndIsStored()
{
    auto map = MakeMap();
    QSignalSpy arrived(map.get(), &ZOSM::tileDownloaded);
    map->RequestTile(map->GetTileUrl(177, 409, 10), 177, 409, 10);
    const QString key = ZOSM::TileToQuadKey(177, 409, 10);
    // The key is pending as soon as the call returns, before the event loop has run.
    QCOMPARE(map->PendingKeys(), QStringList{key});
    QCOMPARE(arrived.count(), 0); // never inside the call
    QVERIFY(arrived.wait(20000));
    // Taking the signal out empties the spy, so the counts of 1 and 2 further down belong to the
    // two later requests.
    QCOMPARE(arrived.takeFirst().at(0).toString(), key);
    QVERIFY(map->PendingKeys().isEmpty());
    QCOMPARE(m_tiles->RequestCount(177, 409, 10), 1);

    const QImage expected = TileStandIn::TileImage(177, 409, 10);
    const QImage cached = map->CachedImage(key);
    QCOMPARE(cached.size(), expected.size());
    // QImage's comparison takes the pixel format into account, and the decoded PNG may have
    // another one than the drawn image.
    QCOMPARE(cached.convertToFormat(QImage::Format_RGB32), expected);
    QByteArray stored;
    QVERIFY(m_store->store->ReadBlob(stored, kUid + QLatin1Char('_') + key, QStringLiteral("Maps")));
    // The store keeps the bytes as the server sent them, not an image encoded again.
    QCOMPARE(stored, TileStandIn::TilePng(177, 409, 10));
    // The reply is gone once its handler has returned.
    QTRY_VERIFY(map->findChildren<QNetworkReply*>().isEmpty());

    // Present now: reported at once, nothing asked again.
    map->RequestTile(map->GetTileUrl(177, 409, 10), 177, 409, 10);
    // No event loop has run since the request: a tile that is present is reported inside the call,
    // unlike a downloaded one.
    QCOMPARE(arrived.count(), 1);
    // From the store too, once the memory cache is empty.
    map->ClearMemoryCache();
    map->RequestTile(map->GetTileUrl(177, 409, 10), 177, 409, 10);
    QCOMPARE(arrived.count(), 2);
    // A needless request would still be on its way here; once the barrier's tile is in, it would
    // have been counted.
    Barrier();
    QCOMPARE(m_tiles->RequestCount(177, 409, 10), 1);
}

void TestZOSMRequests::pendingKeyAskedOnce()
{
    // The delay holds the replies back, so the repeated requests meet a key that is still pending.
    m_tiles->SetDelay(300);
    auto map = MakeMap(QStringLiteral("/tiles/q/{k}.png"));
    QSignalSpy arrived(map.get(), &ZOSM::tileDownloaded);
    for (int i = 0; i < 3; ++i)
        map->RequestTile(map->GetTileUrl(3, 5, 3), 3, 5, 3);
    map->RequestTile(map->GetTileUrl(2, 5, 3), 2, 5, 3);
    // Keys are listed in the order they were asked. Each digit is the x bit plus twice the y bit,
    // highest bit first: x 3 is 011 and y 5 is 101, giving 2, 1, 3; x 2 is 010, giving 2, 1, 2.
    QCOMPARE(map->PendingKeys(), (QStringList{QStringLiteral("213"), QStringLiteral("212")}));
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 2, 20000);
    QCOMPARE(m_tiles->RequestCount(3, 5, 3), 1);
    QCOMPARE(m_tiles->RequestCount(2, 5, 3), 1);
    QStringList keys{arrived.at(0).at(0).toString(), arrived.at(1).at(0).toString()};
    // The two replies may come in either order.
    keys.sort();
    QCOMPARE(keys, (QStringList{QStringLiteral("212"), QStringLiteral("213")}));
    QVERIFY(!map->CachedImage(QStringLiteral("213")).isNull());
}

void TestZOSMRequests::failedRepliesLeaveTileMissing_data()
{
    QTest::addColumn<int>("status"); // 0: a body that is no image
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
    QTest::newRow("not an image") << 0;
}

void TestZOSMRequests::failedRepliesLeaveTileMissing()
{
    QFETCH(int, status);
    // Zero is no status to send; it selects the reply whose body cannot be decoded.
    if (status)
        m_tiles->SetStatus(5, 6, 4, status);
    else
        m_tiles->SetBrokenBody(5, 6, 4);
    auto map = MakeMap();
    QSignalSpy arrived(map.get(), &ZOSM::tileDownloaded);
    map->RequestTile(map->GetTileUrl(5, 6, 4), 5, 6, 4);
    const QString key = ZOSM::TileToQuadKey(5, 6, 4);
    // A failed tile sends no signal, so the end of the request is seen by its key leaving the
    // pending list.
    QTRY_VERIFY_WITH_TIMEOUT(map->PendingKeys().isEmpty(), 20000);
    QCOMPARE(m_tiles->RequestCount(5, 6, 4), 1);
    QTRY_VERIFY(map->findChildren<QNetworkReply*>().isEmpty());
    // Checked after the reply object is gone, when its handler can no longer report anything.
    QCOMPARE(arrived.count(), 0);
    QVERIFY(map->IsTileMissing(key));
    QCOMPARE(m_store->store->Count(QString(), QStringLiteral("Maps")), 0);

    // The next pass asks again, and gets it once the server mends.
    m_tiles->ClearSwitches();
    map->RequestTile(map->GetTileUrl(5, 6, 4), 5, 6, 4);
    QVERIFY(arrived.wait(20000));
    // Two requests in total: the failure is not remembered against the key.
    QCOMPARE(m_tiles->RequestCount(5, 6, 4), 2);
    QVERIFY(!map->IsTileMissing(key));
}

void TestZOSMRequests::hangingServerGivesUpAfterTimeOut()
{
    m_tiles->SetHangAll(true);
    // Short, so that giving up falls well within the waits below.
    m_state->timeout = 400;
    auto map = MakeMap();
    QSignalSpy arrived(map.get(), &ZOSM::tileDownloaded);
    map->RequestTile(map->GetTileUrl(7, 7, 5), 7, 7, 5);
    map->RequestTile(map->GetTileUrl(8, 7, 5), 8, 7, 5);
    // The call returned with both asked; the event loop goes on meanwhile.
    bool ticked = false;
    // A zero timer fires only when control is back in the event loop, so a request that blocked
    // would hold it up.
    QTimer::singleShot(0, this, [&] { ticked = true; });
    QTRY_VERIFY(ticked);
    QCOMPARE(map->PendingKeys().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_tiles->TotalRequests(), 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(map->PendingKeys().isEmpty(), 30000);
    QCOMPARE(arrived.count(), 0);
    QVERIFY(map->IsTileMissing(ZOSM::TileToQuadKey(7, 7, 5)));
    // The keys are free again: the next pass asks anew.
    m_tiles->SetHangAll(false);
    map->RequestTile(map->GetTileUrl(7, 7, 5), 7, 7, 5);
    QVERIFY(arrived.wait(20000));
    // One request that hung and one that was answered.
    QCOMPARE(m_tiles->RequestCount(7, 7, 5), 2);
}

void TestZOSMRequests::stopFlagSendsNothing_data()
{
    QTest::addColumn<bool>("own");
    QTest::newRow("the map's stop flag") << true;
    QTest::newRow("the program's stop flag") << false;
}

void TestZOSMRequests::stopFlagSendsNothing()
{
    QFETCH(bool, own);
    auto map = MakeMap();
    QSignalSpy arrived(map.get(), &ZOSM::tileDownloaded);
    // Present tiles are not reported either.
    map->StoreTile(ZOSM::TileToQuadKey(1, 1, 2), TileStandIn::TilePng(1, 1, 2));
    if (own)
        map->SetStopFlag(true);
    else
        m_state->stop = true;
    map->RequestTile(map->GetTileUrl(1, 2, 2), 1, 2, 2);
    map->RequestTile(map->GetTileUrl(1, 1, 2), 1, 1, 2);
    QVERIFY(map->PendingKeys().isEmpty());
    // Gets through in both rows: the map's flag does not concern the barrier's own map, and the
    // program's flag is lifted for it.
    Barrier();
    QCOMPARE(m_tiles->RequestCount(1, 2, 2), 0);
    QCOMPARE(arrived.count(), 0);
    // Cleared, requests flow again.
    map->SetStopFlag(false);
    m_state->stop = false;
    map->RequestTile(map->GetTileUrl(1, 2, 2), 1, 2, 2);
    QVERIFY(arrived.wait(20000));
}

void TestZOSMRequests::replyAfterStopIsDropped()
{
    m_tiles->SetDelay(300);
    auto map = MakeMap();
    QSignalSpy arrived(map.get(), &ZOSM::tileDownloaded);
    map->RequestTile(map->GetTileUrl(2, 2, 3), 2, 2, 3);
    // The stop must come after the request has reached the server and before the delayed reply, so
    // that it is the reply that gets dropped and not the asking.
    QTRY_COMPARE_WITH_TIMEOUT(m_tiles->TotalRequests(), 1, 20000);
    map->SetStopFlag(true);
    // A dropped reply still frees its key; if it stayed pending, the tile could not be asked for
    // again.
    QTRY_VERIFY_WITH_TIMEOUT(map->PendingKeys().isEmpty(), 20000);
    QCOMPARE(arrived.count(), 0);
    const QString key = ZOSM::TileToQuadKey(2, 2, 3);
    QVERIFY(map->CachedImage(key).isNull());
    QVERIFY(map->IsTileMissing(key));
    QCOMPARE(m_store->store->Count(QString(), QStringLiteral("Maps")), 0);
}

void TestZOSMRequests::offlineSendsNothing()
{
    m_state->online = false;
    auto map = MakeMap();
    QSignalSpy arrived(map.get(), &ZOSM::tileDownloaded);
    map->RequestTile(map->GetTileUrl(9, 9, 5), 9, 9, 5);
    QVERIFY(map->PendingKeys().isEmpty());
    // Back online before the barrier, which needs the connection itself. The count of zero then
    // also shows that the request was not kept for later.
    m_state->online = true;
    Barrier();
    QCOMPARE(m_tiles->RequestCount(9, 9, 5), 0);
    QCOMPARE(arrived.count(), 0);
}

// QtTest calls this before init(), when there is no server and so no port yet; hence the
// placeholder. The domain is looked for as plain text anywhere in the tile's URL, with case
// counting.
void TestZOSMRequests::userAgentOnlyForTileDomain_data()
{
    QTest::addColumn<QString>("domain"); // "{port}" stands for the stand-in's
    QTest::addColumn<bool>("told");
    QTest::newRow("the setting's default") << QString() << false;
    QTest::newRow("the host") << "127.0.0.1:{port}" << true;
    QTest::newRow("part of the path") << "/tiles/q/" << true;
    QTest::newRow("another case") << "/TILES/q/" << false;
    // An empty string that is not null: set to nothing, as opposed to the first row's null string,
    // which stands for the default.
    QTest::newRow("empty") << "" << false;
}

void TestZOSMRequests::userAgentOnlyForTileDomain()
{
    QFETCH(QString, domain);
    QFETCH(bool, told);
    // Tests for null and not for empty, or the last row would turn into the first.
    if (domain.isNull()) {
        m_state->domain = QString();
        QCOMPARE(m_state->OpenStreetMapTileDomain(), QStringLiteral("tile.openstreetmap.org"));
    } else {
        m_state->domain = domain.replace(QStringLiteral("{port}"), QString::number(m_web->Port()));
        // Makes sure the value is not null, since a null domain would bring back the default.
        if (m_state->domain.isEmpty())
            m_state->domain = QStringLiteral(""); // set, and empty
    }
    auto map = MakeMap(QStringLiteral("/tiles/q/{k}.png"));
    QSignalSpy arrived(map.get(), &ZOSM::tileDownloaded);
    // Tile 0, 1 at zoom 1 has the key 2, so the URL ends in /tiles/q/2.png and holds the
    // "/tiles/q/" of the third row.
    map->RequestTile(map->GetTileUrl(0, 1, 1), 0, 1, 1);
    QVERIFY(arrived.wait(20000));
    QCOMPARE(m_tiles->LastUserAgent() == kAgent, told);
    // The same map's request object, aimed at a URL outside the domain,
    // takes the header off again.
    const QString other = m_web->Address() + QStringLiteral("/tiles/1/1/1.png");
    // Another tile, key 3, because the first is cached by now and would not reach the server.
    map->RequestTile(other, 1, 1, 1);
    QVERIFY(arrived.wait(20000));
    // With the host as the domain this URL lies inside it as well, so that row is exempt.
    QVERIFY(m_tiles->LastUserAgent() != kAgent || m_state->domain.startsWith(QLatin1String("127.")));
}

void TestZOSMRequests::otherSchemesRequestNothing_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("file") << "file";
    QTest::newRow("qrc") << "qrc";
    QTest::newRow("ftp") << "ftp";
    QTest::newRow("data") << "data";
}

// The map has to turn these templates away before anything is sent: no key pending, no reply
// object, no signal, and the tile still missing afterwards.
void TestZOSMRequests::otherSchemesRequestNothing()
{
    QFETCH(QString, scheme);
    QTemporaryDir dir;
    // A real tile where a file: template points, so a read would show.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("3/3"))));
    // Tile x 3, y 5 at zoom 3 in the template's order of zoom, x and y.
    QFile file(dir.filePath(QStringLiteral("3/3/5.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(TileStandIn::TilePng(3, 5, 3));
    file.close();
    QString url;
    if (scheme == QLatin1String("file"))
        url = QUrl::fromLocalFile(dir.path()).toString() + QStringLiteral("/{z}/{x}/{y}.png");
    else if (scheme == QLatin1String("qrc"))
        url = QStringLiteral("qrc:/images/{z}/{x}/{y}.png");
    else if (scheme == QLatin1String("ftp"))
        url = QStringLiteral("ftp://127.0.0.1:%1/tiles/{z}/{x}/{y}.png").arg(m_web->Port());
    else
        url = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(TileStandIn::TilePng(3, 5, 3).toBase64());
    OSMData record;
    record.URL = url;
    record.uid = kUid;
    ZOSM map(&record);
    QSignalSpy arrived(&map, &ZOSM::tileDownloaded);
    map.RequestTile(map.GetTileUrl(3, 5, 3), 3, 5, 3);
    QVERIFY(map.PendingKeys().isEmpty());
    // Gives a wrongly sent request time to be counted, and runs the event loop so that a late
    // signal would show.
    Barrier();
    QCOMPARE(arrived.count(), 0);
    QCOMPARE(m_tiles->TotalRequests(), 1); // the barrier's own
    QVERIFY(map.findChildren<QNetworkReply*>().isEmpty());
    QVERIFY(map.IsTileMissing(QStringLiteral("213")));
}

QMX_TEST_MAIN_CORE(TestZOSMRequests)
#include "tst_zosmrequests.moc"
