/*
 * Runs the logging calls of XUtility against a fake data service and checks what arrives, what is
 * dropped and how long the caller is held up. init() starts the service and fills m_context;
 * UseEndpoint() then installs a provider that returns a copy of that context with the client for
 * the chosen endpoint. The provider reads m_context on each call, so a test may change a field
 * after init() and have it take effect. The logging tests then compare the requests the service
 * recorded, the pauses asked for between tries, or both.
 */
#include "data/xruntimelogsink.h"
#include "data/xserviceoutage.h"
#include "service/xservicecontext.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "service/xutility_service.h"
#include "fakedataservice.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <thread>

using Act = FakeDataService::Act;

class TestXUtilityRunTimeLog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void entryFields_data();
    void entryFields();
    void reportError_data();
    void reportError();
    void secretsNeverLogged();
    void deadServiceDropsTheEntry();
    void serviceHeldOutOfReachDropsTheEntry();
    void hangingServiceHoldsUpOneTimeOut();
    void lostReplyIsNotSentTwice();
    void failuresFromOtherThreadsReachTheLog();
    void waitProcessesEvents();

private:
    void UseEndpoint(const QByteArray& endpoint);

    std::unique_ptr<FakeDataService> m_service;
    QByteArray m_endpoint;
    // The provider hands out a bare pointer to this client, so it must live as long as calls are
    // made through the context.
    std::unique_ptr<DataServiceClient> m_client;
    // Pauses asked for between tries, in milliseconds. The provider's wait function only records
    // them, so retries cost no real time, and an empty list shows that no pause was asked for.
    QList<qint64> m_waits;
    XServiceContext m_context;
    QList<QThread*> m_threads; // threads the context was read on
    XServiceContext::Provider m_previous;
};

void TestXUtilityRunTimeLog::init()
{
    // Qt Test runs init() before each test function and data row, so a new service here lets
    // request counts start from zero.
    m_service.reset(new FakeDataService);
    QVERIFY(m_service->Bound());
    m_context = XServiceContext::Defaults();
    m_context.serviceUserName = "svcaccount";
    m_context.servicePassword = "svcsecret77";
    // User 0 and an empty database name are the state before sign-in. entryFields() overrides
    // both, while reportError() relies on them.
    m_context.userID = 0;
    m_context.password = QStringLiteral("hunter2pw");
    m_context.databaseName = "";
    m_context.hostName = QStringLiteral("survey-pc");
    m_context.hardwareAddress = QStringLiteral("52:54:00:12:34:56");
    m_threads.clear();
    UseEndpoint(m_service->Endpoint());
}

void TestXUtilityRunTimeLog::cleanup()
{
    XServiceContext::SetProvider(m_previous);
    XRunTimeLogSink::SetHandler(nullptr);
    m_client.reset();
    m_service.reset();
}

// Switches later calls to the endpoint with a new client and an empty list of pauses. Requests
// already recorded by m_service stay, so a test can move to a dead endpoint and back and still
// count them.
void TestXUtilityRunTimeLog::UseEndpoint(const QByteArray& endpoint)
{
    m_endpoint = endpoint;
    m_client.reset(new DataServiceClient(m_endpoint));
    m_waits.clear();
    m_previous = XServiceContext::SetProvider([this] {
        m_threads << QThread::currentThread();
        XServiceContext context = m_context;
        context.client = m_client.get();
        context.retry.wait = [this](qint64 ms) { m_waits.append(ms); };
        return context;
    });
}

void TestXUtilityRunTimeLog::entryFields_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("userID");
    QTest::addColumn<QByteArray>("database");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<int>("loggedUserID");
    QTest::addColumn<QByteArray>("loggedDatabase");
    // User 0 and an empty database are expected to go out as user 1 and "Quillmere". The message
    // loses its outer blanks and newline and gains the "QMX: " prefix.
    QTest::newRow("before sign-in") << "  XStationItem::DisplayWaterLevel \n" << 0 << QByteArray()
                                    << "QMX: XStationItem::DisplayWaterLevel" << 1
                                    << QByteArray("Quillmere");
    // Two tabs become one space; a nonzero user and a named database go out unchanged.
    QTest::newRow("signed in") << "logged\t\tin" << 23 << QByteArray("Quillmere2") << "QMX: logged in"
                               << 23 << QByteArray("Quillmere2");
    // Both double spaces shrink to one, while the umlaut must survive the clean-up and the
    // transport.
    QTest::newRow("non-ASCII") << QString::fromUtf8("Datei  Müller.qmx  gespeichert") << 5
                               << QByteArray("Q") << QString::fromUtf8("QMX: Datei Müller.qmx gespeichert")
                               << 5 << QByteArray("Q");
}

void TestXUtilityRunTimeLog::entryFields()
{
    QFETCH(QString, message);
    QFETCH(int, userID);
    QFETCH(QByteArray, database);
    QFETCH(QString, logged);
    QFETCH(int, loggedUserID);
    QFETCH(QByteArray, loggedDatabase);
    m_context.userID = userID;
    m_context.databaseName = database;
    XUtility::WriteRunTimeLog(message);
    const auto requests = m_service->Requests();
    // QCOMPARE leaves the test on failure, so requests[0] is not read from an empty list.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].operation, QStringLiteral("StoreRunTimeLogEx"));
    QCOMPARE(requests[0].logMessage, logged);
    QCOMPARE(requests[0].userID, loggedUserID);
    QCOMPARE(requests[0].databaseName, loggedDatabase);
    QCOMPARE(requests[0].userName, QByteArray("svcaccount"));
    QCOMPARE(requests[0].password, QByteArray("svcsecret77"));
    QCOMPARE(requests[0].computerName, QStringLiteral("survey-pc"));
    QCOMPARE(requests[0].computerIP, QStringLiteral("52:54:00:12:34:56"));
}

void TestXUtilityRunTimeLog::reportError_data()
{
    QTest::addColumn<bool>("showBox");
    QTest::addColumn<bool>("bareMessage");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("no box") << false << false << QString();
    // The box keeps the double space of the message; only the log entry has it reduced to one.
    QTest::newRow("box") << true << false
                         << "The following error has occured during the execution of Quillmere.\n"
                            "\"Tile  download failed\"";
    QTest::newRow("bare box") << true << true << "Tile  download failed";
}

void TestXUtilityRunTimeLog::reportError()
{
    QFETCH(bool, showBox);
    QFETCH(bool, bareMessage);
    QFETCH(QString, boxText);
    qmxtest::MessageCapture capture;
    XUtility::ReportError(QStringLiteral("Tile  download failed"), showBox, bareMessage);
    QCOMPARE(capture.Messages().size(), showBox ? 1 : 0);
    if (showBox) {
        QCOMPARE(capture.Messages()[0].kind, XMessageSink::Warning);
        QCOMPARE(capture.Messages()[0].title, QStringLiteral("Quillmere"));
        QCOMPARE(capture.Messages()[0].text, boxText);
    }
    // The entry is the same whatever the box showed; the plain operation
    // carries the user id and database as they are.
    const auto requests = m_service->Requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].operation, QStringLiteral("StoreRunTimeLog"));
    QCOMPARE(requests[0].logMessage, QStringLiteral("QMX: Tile download failed"));
    QCOMPARE(requests[0].userID, 0);
    // A null QByteArray equals an empty one, so the comparison below could not tell an empty name
    // that was sent from one left out.
    QVERIFY(requests[0].hasDatabaseName);
    QCOMPARE(requests[0].databaseName, QByteArray());
}

void TestXUtilityRunTimeLog::secretsNeverLogged()
{
    const QString phrase = XSettings::Value(QStringLiteral("Security/PassPhrase")).toString();
    // Every string contains the empty string, so with an empty phrase the contains() check below
    // would fail for any text.
    QVERIFY(!phrase.isEmpty());
    const QString message = QStringLiteral("select * from [User] where Password = 'hunter2pw' -- ")
                            + phrase + QStringLiteral(" svcsecret77");
    qmxtest::MessageCapture capture;
    XUtility::WriteRunTimeLog(message);
    XUtility::ReportError(message, true, true);
    const auto requests = m_service->Requests();
    QCOMPARE(requests.size(), 2);
    // value(0) gives an empty string if no box was shown, which then fails the prefix check
    // instead of reading past the end.
    QStringList texts{requests[0].logMessage, requests[1].logMessage, capture.Texts().value(0)};
    for (const QString& text : texts) {
        // The start of the message must remain, so dropping the whole text would not pass. The
        // bare box text has no "QMX: " prefix, hence the two accepted beginnings.
        QVERIFY2(text.startsWith(QStringLiteral("QMX: select * from [User]"))
                     || text.startsWith(QStringLiteral("select * from [User]")),
                 qPrintable(text));
        for (const QString& secret : {QStringLiteral("hunter2pw"), phrase, QStringLiteral("svcsecret77")})
            QVERIFY2(!text.contains(secret), qPrintable(text));
    }
}

// Both calls go through all their tries, 2 + 2 = 4 pauses. So a failed log entry does not by
// itself hold the service out of reach; otherwise the second call would be dropped without
// pausing.
void TestXUtilityRunTimeLog::deadServiceDropsTheEntry()
{
    UseEndpoint(DeadEndpoint());
    qmxtest::MessageCapture capture;
    XUtility::WriteRunTimeLog(QStringLiteral("logged in"));
    XUtility::ReportError(QStringLiteral("failed"), false, false);
    // Three tries each, a pause between them, and nothing for the user.
    QCOMPARE(m_waits, (QList<qint64>{1000, 1000, 1000, 1000}));
    QVERIFY(capture.Messages().isEmpty());
}

void TestXUtilityRunTimeLog::serviceHeldOutOfReachDropsTheEntry()
{
    // An action found the service out of reach: the program holds it so.
    UseEndpoint(DeadEndpoint());
    {
        // The outage is found inside this scope but outlasts it, as the OutOfReach() check after
        // the block shows.
        const XServiceOutage::Scope action;
        // Starts as true so that the false checked below must have been set by the call.
        bool answered = true;
        XUtility::GetContent(QStringLiteral("select 1"), 1, true, &answered);
        QVERIFY(!answered);
    }
    QVERIFY(XServiceOutage::OutOfReach());
    // The service is up again, but no call has said so yet: the entry is
    // dropped at once rather than waited for.
    UseEndpoint(m_service->Endpoint());
    XUtility::WriteRunTimeLog(QStringLiteral("while away"));
    QVERIFY(m_service->Requests().isEmpty());
    // The next call it answers lets the entries through again.
    m_service->SetRows({QStringLiteral("1")});
    QCOMPARE(XUtility::GetContent(QStringLiteral("select 1"), 1, true), QStringList{"1"});
    QVERIFY(!XServiceOutage::OutOfReach());
    XUtility::WriteRunTimeLog(QStringLiteral("back"));
    QStringList messages;
    // The service records the GetContent() request as well. It carries no log message, so it is
    // filtered out here.
    for (const auto& request : m_service->Requests())
        if (!request.logMessage.isEmpty())
            messages << request.logMessage;
    QCOMPARE(messages, QStringList{"QMX: back"});
}

void TestXUtilityRunTimeLog::hangingServiceHoldsUpOneTimeOut()
{
    XSettings::SetValue(QStringLiteral("Service/LogTimeout"), 300);
    m_service->Script({Act::Slow}); // held until released, at most a minute
    // Taken before the log call, which works with a shorter time-out on this same client, to
    // compare with at the end.
    const DataServiceClient::Timeouts timeouts = m_client->CallTimeouts();
    QElapsedTimer timer;
    timer.start();
    XUtility::WriteRunTimeLog(QStringLiteral("logged out"));
    // Read before Release(), so that only the time the caller was held up is counted.
    const qint64 elapsed = timer.elapsed();
    m_service->Release();
    XSettings::SetValue(QStringLiteral("Service/LogTimeout"), QVariant());
    // Given up after the log's own time-out, long before the service answers
    // (and before the client's own two minutes).
    QVERIFY2(elapsed < 30000, qPrintable(QString::number(elapsed)));
    // Not sent again, since the service may already hold it: the service
    // takes one connection after the other, so a second try would come
    // before the next entry.
    XUtility::WriteRunTimeLog(QStringLiteral("next"));
    QStringList messages;
    for (const auto& request : m_service->Requests())
        messages << request.logMessage;
    QCOMPARE(messages, (QStringList{"QMX: logged out", "QMX: next"}));
    QVERIFY(m_waits.isEmpty());
    // The client's own time-outs are back for the calls that follow.
    QVERIFY(m_client->CallTimeouts() == timeouts);
}

// With Drop and with Fault the request has reached the service before the call fails, so another
// try could store the entry twice. A dead endpoint is different: nothing was delivered, and
// deadServiceDropsTheEntry() expects further tries.
void TestXUtilityRunTimeLog::lostReplyIsNotSentTwice()
{
    m_service->Script({Act::Drop});
    XUtility::WriteRunTimeLog(QStringLiteral("XUtility::inflater failed. inflate errcode = -3"));
    QCOMPARE(m_service->Requests().size(), 1);
    m_service->Script({Act::Fault});
    XUtility::ReportError(QStringLiteral("again"), false, false);
    // A running total: one request from each of the two calls.
    QCOMPARE(m_service->Requests().size(), 2);
    QVERIFY(m_waits.isEmpty());
}

void TestXUtilityRunTimeLog::failuresFromOtherThreadsReachTheLog()
{
    // Covers both ways in from a worker: the sink, which needs this forwarding, and a direct
    // WriteRunTimeLog().
    XUtility::ForwardRunTimeLogSink();
    std::thread worker([] {
        XRunTimeLogSink::Write(QStringLiteral("XUtility::inflater failed. inflate errcode = -5"));
        XUtility::WriteRunTimeLog(QStringLiteral("from the report thread"));
    });
    // join() blocks without running this thread's event loop, so entries queued for it cannot have
    // gone out when the count is compared with 0.
    worker.join();
    // Nothing is sent from the worker; both entries wait for this thread.
    QCOMPARE(m_service->Requests().size(), 0);
    // The macro processes events while it polls, which lets the waiting entries go out. It returns
    // as soon as the count is 2; 60000 ms is only the limit.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->Requests().size(), 2, 60000);
    QStringList messages;
    for (const auto& request : m_service->Requests())
        messages << request.logMessage;
    QCOMPARE(messages, (QStringList{"QMX: XUtility::inflater failed. inflate errcode = -5",
                                    "QMX: from the report thread"}));
    // The provider noted the thread of each context read, so a read on the worker would show here
    // even if both entries arrived correctly.
    for (QThread* thread : qAsConst(m_threads))
        QCOMPARE(thread, QThread::currentThread());
}

void TestXUtilityRunTimeLog::waitProcessesEvents()
{
    bool fired = false;
    QTimer::singleShot(10, [&fired] { fired = true; });
    // A wait of 0 returns at once, before the 10 ms timer is due.
    QCOMPARE(XUtility::Wait(0), qint64(0));
    QVERIFY(!fired);
    // 60 ms is well past the 10 ms timer, but the timer can fire only if Wait() runs the event
    // loop meanwhile. The result is the time waited, at least what was asked for.
    QVERIFY(XUtility::Wait(60) >= 60);
    QVERIFY(fired);
}

QMX_TEST_MAIN_CORE(TestXUtilityRunTimeLog)
#include "tst_xutilityruntimelog.moc"
