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
#include "data/xservicesession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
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
    void recordedRepliesStayWithTheirSession_data();
    void recordedRepliesStayWithTheirSession();

private:
    // Requests the service has answered so far, by the operation log.
    // Requests the service served, or only those of the operation.
    int Served(const QByteArray& operation = QByteArray()) const;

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

int TestXServicePrefetch::Served(const QByteArray& operation) const
{
    QFile log(m_log);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray lines = log.readAll();
    if (operation.isEmpty())
        return lines.count('\n');
    int n = 0;
    for (const QByteArray& line : lines.split('\n'))
        n += line.trimmed() == operation ? 1 : 0;
    return n;
}

namespace {
// What an action sends first to a service it last heard from a while ago.
const QByteArray kProbe("GetLastQuillGUIReleaseInfo");
} // namespace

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
    const int probes = Served(kProbe);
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
    // Three requests of the owner's, one of them sent ahead, and the probe
    // the fetchers' action sends first: the service answered a moment ago.
    QTRY_COMPARE(Served() - before, 4);
    QCOMPARE(Served(kProbe) - probes, 1);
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
    const int probes = Served(kProbe);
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
    // for the owner's first try; the fetchers' action probed first.
    QTRY_COMPARE(Served() - before - plain, plain + 1);
    QCOMPARE(Served(kProbe) - probes, 1);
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

void TestXServicePrefetch::recordedRepliesStayWithTheirSession_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another sign-in's proof") << QStringLiteral("token");
    QTest::newRow("signed out") << QStringLiteral("sign-out");
    QTest::newRow("another user") << QStringLiteral("user");
}

// A reply asked ahead for one signed-in session is never read by another:
// once the proof, the sign-in or the user has changed, the owner sends its
// request itself.
void TestXServicePrefetch::recordedRepliesStayWithTheirSession()
{
    QFETCH(QString, change);
    const QUrl endpoint(QString::fromLatin1(m_server->Endpoint()));
    const QByteArray address = XServiceSession::Address(endpoint.host().toLatin1().constData(), endpoint.port());
    const QByteArray token = XServiceSession::Token(address);
    const QString sql = QStringLiteral("SELECT AnalyteID, Name from Analyte where AnalyteID < 20 order by AnalyteID");
    {
        XServicePrefetch ahead;
        ahead.Add([sql] {
            bool ok = false;
            Ask(sql, &ok);
        });
        QTRY_COMPARE(ahead.Tally().asked, 1);
        if (change == QLatin1String("token"))
            XServiceSession::SetToken(address, token + "-another");
        else if (change == QLatin1String("sign-out"))
            XServiceSession::Forget(address);
        else
            m_user->SetUser(kDemoUserID + 1);
        bool answered = false;
        Ask(sql, &answered);
        const XServicePrefetch::Counts counts = ahead.Tally();
        // Put back before any check can leave the test.
        m_user->SetUser(kDemoUserID);
        if (token.isEmpty())
            XServiceSession::Forget(address);
        else
            XServiceSession::SetToken(address, token);
        QCOMPARE(counts.read, 0);
        QCOMPARE(counts.sentByOwner, 1);
    }
    // The session as it was reads the service again.
    bool answered = false;
    QVERIFY(!Ask(sql, &answered).isEmpty());
    QVERIFY(answered);
}

QTEST_GUILESS_MAIN(TestXServicePrefetch)
#include "tst_xserviceprefetch.moc"
