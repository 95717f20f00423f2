// Expiry of stored tiles against the local data service: the service's
// last update of the map compared with the stored rows' own time stamps,
// the last-check date that saves repeated work, only this map's rows, and
// the cache store switched to auto-vacuum.
#include "basemapsfixture.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "layers/basemaps/zosm.h"
#include "service/dataserviceclient.h"
#include "service/osmdata.h"
#include "service/xservicecontext.h"

#include <QtTest>

#include <memory>

namespace {
const int kDemoUserID = 2; // "demo" in the demo's "Quillmere" database
} // namespace

// The data rows share one service and one client. Each row sets the map's date in the service's
// database anew and builds its own tile store, so no row relies on what an earlier one left
// behind.
class TestZOSMExpiry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void storedTilesExpire_data();
    void storedTilesExpire();

private:
    // Declared before m_client, so the client is destroyed first, while the service whose endpoint
    // it was given still exists.
    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    // What SetProvider handed back in initTestCase; cleanupTestCase puts it in place again.
    XServiceContext::Provider m_previous;
    QString m_uid;
};

void TestZOSMExpiry::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    // The provider captures a plain pointer and m_client keeps the ownership, so the provider must
    // not be called once m_client is gone.
    DataServiceClient* client = m_client.get();
    m_previous = XServiceContext::SetProvider([client] {
        XServiceContext context = XServiceContext::Defaults();
        context.userID = kDemoUserID;
        context.databaseName = "Quillmere";
        context.client = client;
        // Retries go on without a pause, so a failing call does not slow the test down.
        context.retry.wait = [](qint64) {};
        return context;
    });
    // The uid is looked up by name, since both the update statement and the store keys below are
    // built from it.
    m_uid = qmxtest::SqliteFile(m_server.DatabasePath())
                .Text(QStringLiteral("select UID from OpenStreetMap where Name = 'Demo Streets'"));
    QVERIFY(!m_uid.isEmpty());
}

void TestZOSMExpiry::cleanupTestCase()
{
    XServiceContext::SetProvider(m_previous);
}

// A last check is a date without a time. One made on 2024-06-01 may have come before the update at
// 10:00 that day, so that row still expects the tiles to go; from 2024-06-02 on the update counts
// as seen.
void TestZOSMExpiry::storedTilesExpire_data()
{
    QTest::addColumn<QString>("serverUpdate"); // empty: NULL
    QTest::addColumn<QString>("stored");       // the rows' time stamp
    QTest::addColumn<QDate>("lastCheck");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("dropped");
    const QString update = QStringLiteral("2024-06-01 10:00:00");
    QTest::newRow("updated after the tiles, never checked")
        << update << "2024-05-01T08:00:00" << QDate() << true << true;
    QTest::newRow("updated before the tiles") << update << "2024-06-02T08:00:00" << QDate() << true << false;
    QTest::newRow("checked before the update")
        << update << "2024-05-01T08:00:00" << QDate(2024, 5, 15) << true << true;
    QTest::newRow("checked on the update's day")
        << update << "2024-05-01T08:00:00" << QDate(2024, 6, 1) << true << true;
    QTest::newRow("checked after the update's day: seen already")
        << update << "2024-05-01T08:00:00" << QDate(2024, 6, 2) << true << false;
    QTest::newRow("no date from the service") << QString() << "2024-05-01T08:00:00" << QDate() << true << false;
    QTest::newRow("offline") << update << "2024-05-01T08:00:00" << QDate() << false << false;
}

void TestZOSMExpiry::storedTilesExpire()
{
    QFETCH(QString, serverUpdate);
    QFETCH(QString, stored);
    QFETCH(QDate, lastCheck);
    QFETCH(bool, online);
    QFETCH(bool, dropped);
    const qmxtest::SqliteFile service(m_server.DatabasePath());
    // NULL has to stand in the statement without quotes, so the quotes are added together with a
    // real date and not in the template.
    QVERIFY2(service.Exec(QStringLiteral("update OpenStreetMap set LastUpdate = %1 where UID = '%2'")
                              .arg(serverUpdate.isEmpty() ? QStringLiteral("NULL") : "'" + serverUpdate + "'", m_uid)),
             qPrintable(service.LastError()));

    basemapstest::State state;
    basemapstest::TileStore tiles;
    state.store = tiles.store.get();
    state.online = online;
    OSMData record;
    record.uid = m_uid;
    ZOSM map(&record);
    map.lastExpiryCheck = lastCheck;
    // Quad keys of three lengths, that is of zoom levels 1, 2 and 4: expiry has to reach the map's
    // rows at whatever level they are.
    const QStringList own{QStringLiteral("0"), QStringLiteral("01"), QStringLiteral("0123")};
    for (const QString& key : own)
        map.StoreTile(key, QByteArray("tile ") + key.toLatin1());
    // Rows of other maps: a uid holding this one, a uid continuing it after
    // "_", and an unrelated one.
    const QStringList others{QStringLiteral("X") + m_uid + QStringLiteral("_0"),
                             m_uid + QStringLiteral("_B_0"), m_uid + QStringLiteral("-2_0"),
                             QStringLiteral("00000000-0000-0000-0000-000000000000_0")};
    // Written straight to the store under complete keys, past the map's own key building.
    for (const QString& key : others)
        tiles.store->WriteBlob(key, QByteArray("other"), QStringLiteral("Maps"));
    // The other maps' rows get the same old stamp, so when they survive it is because of their key
    // and not their age.
    QVERIFY(tiles.store->Exec(QStringLiteral("update Maps set t = '%1'").arg(stored)));
    double vacuum = -1;
    QVERIFY(tiles.store->QueryNumber(QStringLiteral("PRAGMA auto_vacuum"), vacuum));
    // A new store starts at 0, so the 1 read at the end comes from the call under test.
    QCOMPARE(vacuum, 0.0);

    map.ExpireStoredTiles();

    // The map's rows go together or stay together; no row expects a part of them to be left.
    for (const QString& key : own)
        QCOMPARE(tiles.store->Count(map.StoreKey(key), QStringLiteral("Maps")), dropped ? 0 : 1);
    for (const QString& key : others)
        QVERIFY2(tiles.store->Count(key, QStringLiteral("Maps")) == 1, qPrintable(key));
    // Online, the check date moves to today even if nothing was dropped or the service had no
    // date. Offline it stays as it was, so the next online check is not skipped.
    QCOMPARE(map.lastExpiryCheck, online ? QDate::currentDate() : lastCheck);
    QVERIFY(tiles.store->QueryNumber(QStringLiteral("PRAGMA auto_vacuum"), vacuum));
    // Expected in every row, the offline one included: the switch does not depend on tiles being
    // dropped.
    QCOMPARE(vacuum, 1.0);
}

QMX_TEST_MAIN_CORE(TestZOSMExpiry)
#include "tst_zosmexpiry.moc"
