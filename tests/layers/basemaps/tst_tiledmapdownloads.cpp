// The download threads of aerial-photo tiles: the thread a request goes to,
// the queue drained by the stop flag with every pending number counted
// down, a layer's requests withdrawn when it goes, completion events only
// for tiles that came, a stopped service costing its queue no tries, and
// exit with busy threads.
#include "aerialfixture.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include "layers/basemaps/tiledmapdownloads.h"
#include "layers/basemaps/tiledmapdownloadthread.h"
#include "layers/basemaps/transactionendevent.h"
#include "layers/basemaps/ztiledmapdata.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
using aerialtest::Gate;
using aerialtest::GatedClient;

// The photograph's tree item: the completion events it receives.
class Item : public QObject
{
public:
    QList<QPair<int, int>> done;
    QList<ZTiledMapData*> data;
    bool event(QEvent* e) override
    {
        if (e->type() != TransactionEndEvent::kType)
            return QObject::event(e);
        auto* end = static_cast<TransactionEndEvent*>(e);
        done << qMakePair(end->tileNumber, end->level);
        data << end->data;
        return true;
    }
};

AerialPhotoData Photo()
{
    AerialPhotoData photo;
    photo.Name = QStringLiteral("Gated photo");
    photo.Path = QStringLiteral("aerials/gated.ecw");
    photo.BaseName = QStringLiteral("gated");
    photo.XUR = 1000;
    photo.YUR = 500;
    photo.NumberOfResolutionLevels = 3;
    photo.GetNumberofResolutionLevels();
    return photo;
}
} // namespace

class TestTiledMapDownloads : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void completedTilesReachTheItem();
    void firstIdleThreadThenOneOfFour();
    void stopDrainsQueues();
    void withdrawnLayerDownloadsNothing();
    void deletedLayerDropsItsRequests();
    void stoppedServiceEmptiesTheQueue();
    void exitWithBusyThreads();

private:
    std::unique_ptr<TiledMapDownloads> Downloads();

    aerialtest::State m_state;
    Gate m_gate;
    AerialPhotoData m_photo = Photo();
};

void TestTiledMapDownloads::init()
{
    m_gate.calls = 0;
    m_gate.open = true;
    m_gate.answer = true;
    m_gate.entered.acquire(m_gate.entered.available());
}

void TestTiledMapDownloads::cleanup()
{
    m_state.downloads = nullptr;
}

std::unique_ptr<TiledMapDownloads> TestTiledMapDownloads::Downloads()
{
    auto downloads = std::make_unique<TiledMapDownloads>();
    Gate* gate = &m_gate;
    gate->downloads = downloads.get();
    downloads->SetClientFactory([gate](const QByteArray&) { return std::make_unique<GatedClient>(*gate); });
    m_state.downloads = downloads.get();
    return downloads;
}

void TestTiledMapDownloads::completedTilesReachTheItem()
{
    auto downloads = Downloads();
    Item item;
    ZTiledMapData data(&m_photo);
    data.item = &item;
    for (int tile = 0; tile < 4; ++tile)
        downloads->RequestTile(&data, tile, 0);
    QTRY_COMPARE(item.done.size(), 4);
    QCOMPARE(data.TileCount(), 4);
    // Counted down where the tile is drawn, not by the thread.
    QCOMPARE(data.Pending(), 4);
    for (ZTiledMapData* d : qAsConst(item.data))
        QCOMPARE(d, &data);

    // A reply without a tile counts itself down at once and sends no event.
    m_gate.answer = false;
    downloads->RequestTile(&data, 9, 0);
    downloads->WaitForThreads();
    QCOMPARE(data.Pending(), 4);
    QCoreApplication::processEvents();
    QCOMPARE(item.done.size(), 4);
    QVERIFY(data.IsTileMissing(9, 0));
}

void TestTiledMapDownloads::firstIdleThreadThenOneOfFour()
{
    auto downloads = Downloads();
    ZTiledMapData data(&m_photo);
    m_gate.open = false;
    // Idle threads are taken in order, each held in its first download.
    for (int i = 0; i < TiledMapDownloads::kThreads; ++i) {
        QCOMPARE(downloads->RequestTile(&data, i, 0), i);
        QVERIFY(m_gate.entered.tryAcquire(1, 20000));
    }
    QSet<int> chosen;
    for (int i = 0; i < 40; ++i) {
        const int thread = downloads->RequestTile(&data, 100 + i, 1);
        QVERIFY2(thread >= 0 && thread < TiledMapDownloads::kThreads - 1, qPrintable(QString::number(thread)));
        chosen << thread;
    }
    QVERIFY(chosen.size() > 1);
    QCOMPARE(downloads->Thread(TiledMapDownloads::kThreads - 1)->Queued(), 0);
    QCOMPARE(data.Pending(), 45);
    m_gate.open = true;
    downloads->WaitForThreads();
    QCOMPARE(m_gate.calls.load(), 45);
    QCOMPARE(data.TileCount(), 45);
}

void TestTiledMapDownloads::stopDrainsQueues()
{
    auto downloads = Downloads();
    ZTiledMapData data(&m_photo);
    m_gate.open = false;
    for (int i = 0; i < 30; ++i)
        downloads->RequestTile(&data, i, 1);
    QVERIFY(m_gate.entered.tryAcquire(1, 20000));
    // A hidden layer sets the stop flag: the downloads under way end, the
    // queues empty without further calls, and the count is 0.
    downloads->SetStop(true);
    downloads->WaitForThreads();
    QVERIFY(m_gate.calls.load() <= TiledMapDownloads::kThreads);
    for (int i = 0; i < TiledMapDownloads::kThreads; ++i)
        QCOMPARE(downloads->Thread(i)->Queued(), 0);
    // The downloads that had begun brought their tiles: only those stay pending.
    QCOMPARE(data.Pending(), data.TileCount());
    // While the flag is set nothing is queued.
    QCOMPARE(downloads->RequestTile(&data, 99, 1), -1);
    QCOMPARE(data.Pending(), data.TileCount());
}

void TestTiledMapDownloads::withdrawnLayerDownloadsNothing()
{
    auto downloads = Downloads();
    ZTiledMapData kept(&m_photo), dropped(&m_photo);
    m_gate.open = false;
    for (int i = 0; i < TiledMapDownloads::kThreads; ++i)
        downloads->RequestTile(&kept, i, 0);
    QVERIFY(m_gate.entered.tryAcquire(TiledMapDownloads::kThreads, 20000));
    for (int i = 0; i < 20; ++i) {
        downloads->RequestTile(&dropped, i, 1);
        downloads->RequestTile(&kept, 100 + i, 1);
    }
    QCOMPARE(dropped.Pending(), 20);
    downloads->Withdraw(dropped.SharedPart().get());
    QCOMPARE(dropped.Pending(), 0);
    m_gate.open = true;
    downloads->WaitForThreads();
    QCOMPARE(dropped.TileCount(), 0);
    QCOMPARE(kept.TileCount(), TiledMapDownloads::kThreads + 20);
    QCOMPARE(m_gate.calls.load(), TiledMapDownloads::kThreads + 20);
}

void TestTiledMapDownloads::deletedLayerDropsItsRequests()
{
    auto downloads = Downloads();
    Item item;
    ZTiledMapData other(&m_photo);
    auto data = std::make_unique<ZTiledMapData>(&m_photo);
    data->item = &item;
    m_gate.open = false;
    for (int i = 0; i < TiledMapDownloads::kThreads; ++i)
        downloads->RequestTile(data.get(), i, 0);
    QVERIFY(m_gate.entered.tryAcquire(TiledMapDownloads::kThreads, 20000));
    for (int i = 0; i < 10; ++i)
        downloads->RequestTile(data.get(), 50 + i, 1);
    downloads->RequestTile(&other, 7, 0);
    // The layer goes while five of its tiles are being downloaded and ten
    // wait: the ten are never asked, the five land in its shared part, and
    // no event names the deleted layer.
    data.reset();
    m_gate.open = true;
    downloads->WaitForThreads();
    QCoreApplication::processEvents();
    QCOMPARE(m_gate.calls.load(), TiledMapDownloads::kThreads + 1);
    QVERIFY(item.done.isEmpty());
    QCOMPARE(other.TileCount(), 1);
}

void TestTiledMapDownloads::stoppedServiceEmptiesTheQueue()
{
    TiledMapDownloads downloads;
    m_state.downloads = &downloads;
    // Nothing listens on the endpoint: the first try finds the service out
    // of reach and the queue goes without tries.
    m_state.endpoint = QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort()) + "/";
    AerialPhotoData photo = m_photo;
    ZTiledMapData data(&photo);
    int longestGap = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, int(sinceTick.restart()));
    });
    tick.start(10);
    for (int i = 0; i < 200; ++i)
        downloads.RequestTile(&data, i, 2);
    QTRY_COMPARE_WITH_TIMEOUT(data.Pending(), 0, 10000);
    QVERIFY(downloads.Unreachable());
    QCOMPARE(data.TileCount(), 0);
    // The next view change asks again.
    downloads.SetStop(true);
    downloads.SetStop(false);
    QVERIFY(!downloads.Unreachable());
    downloads.WaitForThreads();
    m_state.endpoint.clear();
    // The GUI thread kept its turns: no tick waited for a connection.
    QVERIFY2(longestGap < 2000, qPrintable(QString::number(longestGap)));
}

void TestTiledMapDownloads::exitWithBusyThreads()
{
    auto downloads = Downloads();
    ZTiledMapData data(&m_photo);
    m_gate.open = false;
    for (int i = 0; i < 40; ++i)
        downloads->RequestTile(&data, i, 1);
    QVERIFY(m_gate.entered.tryAcquire(TiledMapDownloads::kThreads, 20000));
    // The state goes with every thread busy: the stop flag ends them and
    // they are joined before they are deleted.
    downloads.reset();
    m_state.downloads = nullptr;
    m_gate.downloads = nullptr;
    QVERIFY(m_gate.calls.load() <= TiledMapDownloads::kThreads);
    QCOMPARE(data.Pending(), data.TileCount());
}

QMX_TEST_MAIN(TestTiledMapDownloads)
#include "tst_tiledmapdownloads.moc"
