// Calls asked ahead against the local data service: the owner reads the
// reply to exactly its own request, once; what it asks that was not asked
// ahead, or asks first, goes out as always; a fault asked ahead is the
// owner's to find as if its own request had brought it; and the service gets
// no request twice.
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xserviceprefetch.h"
#include "service/xutility_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const int kDemoUserID = 2;

// The rows of a query as the owner's steps ask them.
QStringList Ask(const QString& sql, bool* answered)
{
    return XUtility::GetContent(sql, 2, true, answered);
}
} // namespace

class TestXServicePrefetch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void ownerReadsTheReplyAskedAhead_data();
    void ownerReadsTheReplyAskedAhead();
    void ownerFirstIsNotSentAgain();
    void faultAskedAheadIsTheOwnersToFind();
    void onlyOneActiveAtATime();

private:
    // Requests the service has answered so far, by the operation log.
    int Served() const;

    QTemporaryDir m_logDir;
    QString m_log;
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
};

void TestXServicePrefetch::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_log = m_logDir.filePath(QStringLiteral("operations.log"));
    m_server = std::make_unique<qmxtest::DataService>(QStringList{QStringLiteral("--operation-log"), m_log});
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUserID);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
}

void TestXServicePrefetch::cleanupTestCase()
{
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

void TestXServicePrefetch::init()
{
    QVERIFY(XServicePrefetch::ThisThread() == XServicePrefetch::Part::None);
}

int TestXServicePrefetch::Served() const
{
    QFile log(m_log);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return log.readAll().count('\n');
}

void TestXServicePrefetch::ownerReadsTheReplyAskedAhead_data()
{
    QTest::addColumn<QString>("sql");
    // Short queries go scrambled, long ones as clear text: both operations.
    QTest::newRow("scrambled") << QStringLiteral("SELECT AnalyteID, Name from Analyte order by Name");
    QTest::newRow("clear text") << QStringLiteral(
        "SELECT a.AnalyteID, u.Abbreviation from Analyte as a, Unit as u where u.UnitID = a.UnitID order by a.AnalyteID");
    QTest::newRow("no rows") << QStringLiteral("SELECT AnalyteID, Name from Analyte where AnalyteID < 0");
}

void TestXServicePrefetch::ownerReadsTheReplyAskedAhead()
{
    QFETCH(QString, sql);
    bool answered = false;
    const QStringList fresh = Ask(sql, &answered);
    QVERIFY(answered);
    const int before = Served();
    {
        XServicePrefetch ahead;
        QVERIFY(ahead.Active());
        QCOMPARE(XServicePrefetch::ThisThread(), XServicePrefetch::Part::Owner);
        ahead.Add([sql] {
            bool ok = false;
            Ask(sql, &ok);
        });
        QTRY_COMPARE(ahead.Tally().asked, 1);
        // Another request of the owner's is its own to send.
        const QStringList other = Ask(QStringLiteral("SELECT UnitID, Abbreviation from [Unit] order by UnitID"), &answered);
        QVERIFY(answered);
        QVERIFY(!other.isEmpty());
        answered = false;
        QCOMPARE(Ask(sql, &answered), fresh);
        QVERIFY(answered);
        // Read once: the same request again goes out again.
        answered = false;
        QCOMPARE(Ask(sql, &answered), fresh);
        QVERIFY(answered);
        const XServicePrefetch::Counts counts = ahead.Tally();
        QCOMPARE(counts.asked, 1);
        QCOMPARE(counts.read, 1);
        QCOMPARE(counts.sentByOwner, 2);
    }
    // Three requests of the owner's, one of them sent ahead.
    QTRY_COMPARE(Served() - before, 3);
    QCOMPARE(XServicePrefetch::ThisThread(), XServicePrefetch::Part::None);
}

void TestXServicePrefetch::ownerFirstIsNotSentAgain()
{
    const QString sql = QStringLiteral("SELECT OrganizationID, [Name] from Organization");
    const int before = Served();
    bool answered = false;
    {
        XServicePrefetch ahead;
        const QStringList rows = Ask(sql, &answered);
        QVERIFY(answered);
        QVERIFY(!rows.isEmpty());
        ahead.Add([sql] {
            bool ok = false;
            Ask(sql, &ok);
        });
    }
    QCOMPARE(XServicePrefetch::LastTally().asked, 0);
    QCOMPARE(XServicePrefetch::LastTally().sentByOwner, 1);
    QTRY_COMPARE(Served() - before, 1);
}

void TestXServicePrefetch::faultAskedAheadIsTheOwnersToFind()
{
    // A statement the service refuses: a fault, then the owner's own tries.
    const QString sql = QStringLiteral("SELECT NoSuchColumn from NoSuchTable");
    const int before = Served();
    bool answered = true;
    Ask(sql, &answered);
    QVERIFY(!answered);
    QTRY_VERIFY(Served() > before);
    const int plain = Served() - before;
    {
        XServicePrefetch ahead;
        ahead.Add([sql] {
            bool ok = false;
            Ask(sql, &ok);
        });
        QTRY_COMPARE(ahead.Tally().asked, 1);
        answered = true;
        const QStringList rows = Ask(sql, &answered);
        QVERIFY(!answered);
        QVERIFY(rows.isEmpty());
    }
    // As many requests as without the prefetch: the fault asked ahead stood
    // for the owner's first try.
    QTRY_COMPARE(Served() - before - plain, plain);
    QCOMPARE(XServicePrefetch::LastTally().read, 1);
}

void TestXServicePrefetch::onlyOneActiveAtATime()
{
    XServicePrefetch outer;
    QVERIFY(outer.Active());
    {
        XServicePrefetch inner;
        QVERIFY(!inner.Active());
        // The inner one runs nothing and the outer one stays in force.
        inner.Add([] { QFAIL("an idle prefetch ran a job"); });
    }
    QCOMPARE(XServicePrefetch::ThisThread(), XServicePrefetch::Part::Owner);
}

QTEST_GUILESS_MAIN(TestXServicePrefetch)
#include "tst_xserviceprefetch.moc"
