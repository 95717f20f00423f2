/*
 * Runs the SQL and file helpers of XUtility against a FakeDataService and checks both what they
 * return and what they send. Before each test, init() starts a fresh fake and, through
 * UseEndpoint, installs a context provider that hands the helpers a client for it, fixed account
 * values and a wait function that only records. A test then scripts how the fake reacts, calls a
 * helper, and compares the result with the requests the fake received and the waits in m_waits.
 * The outage tests add XServiceOutage::Scope, which joins several calls into one action, and set
 * the bound on waiting through XSettings. ShapeOf gives the tests their own reading of SQL text,
 * independent of the quoting code they check.
 */
#include "service/xservicecontext.h"
#include "data/xserviceoutage.h"
#include "data/xsettings.h"
#include "service/xutility_service.h"
#include "fakedataservice.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"

#include <QElapsedTimer>

#include <memory>

using Act = FakeDataService::Act;
// QTest keeps the values of addColumn and QFETCH in a QVariant, so each type used as a column that
// Qt does not know itself has to be declared as a metatype.
Q_DECLARE_METATYPE(FakeDataService::Act)
Q_DECLARE_METATYPE(QList<FakeDataService::Act>)
Q_DECLARE_METATYPE(QList<XRetryPolicy::Outcome>)

namespace {

// SQL text split into its shape (every string literal replaced by "?") and the
// literals' values, read the way SQL Server and SQLite read them: inside
// quotes only a doubled quote is special. An unterminated literal gives an
// empty shape.
struct SqlShape
{
    // The text outside quotes is kept character by character, blanks included, so a comparison
    // also notices a lost or added space.
    QString shape;
    // The values in order of appearance, with doubled quotes already turned back into single ones.
    QStringList literals;
};

// Walks the text once with a single index shared by both loops. For example, Name = 'O''Brien' and
// ID = 3 gives the shape Name = ? and ID = 3 and the one literal O'Brien.
SqlShape ShapeOf(const QString& sql)
{
    SqlShape result;
    for (int i = 0; i < sql.size(); ++i) {
        if (sql[i] != QLatin1Char('\'')) {
            result.shape += sql[i];
            continue;
        }
        QString literal;
        bool closed = false;
        // The first ++i steps over the opening quote. When the loop breaks, i rests on the closing
        // quote, and the outer loop's own ++i moves past it.
        for (++i; i < sql.size(); ++i) {
            if (sql[i] == QLatin1Char('\'')) {
                // A quote followed by another is one quote of the value, and the extra ++i uses up
                // the second. The bound check comes first, so a quote at the very end of the text
                // counts as the closing one.
                if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char('\'')) {
                    literal += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                closed = true;
                break;
            }
            literal += sql[i];
        }
        // Returning a new SqlShape drops what was gathered so far, so SQL that a value has broken
        // open cannot match a non-empty expected shape.
        if (!closed)
            return SqlShape();
        result.shape += QLatin1Char('?');
        result.literals << literal;
    }
    return result;
}

} // namespace

class TestXUtilityServiceSql : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs this before every test function and again for every data row, so no row sees the
    // requests or the script of the row before.
    void init();
    void cleanup();

    void retryPolicy_data();
    void retryPolicy();
    void quotedLiteral_data();
    void quotedLiteral();
    void integerLiteral_data();
    void integerLiteral();

    void longQueriesGoAsPlainText_data();
    void longQueriesGoAsPlainText();
    void blankSqlSendsNothing_data();
    void blankSqlSendsNothing();
    void rowsComeBackAsSent();
    void queryRetries_data();
    void queryRetries();
    void statementRetries_data();
    void statementRetries();
    void actionRetriesPauseOnlyWithStop_data();
    void actionRetriesPauseOnlyWithStop();
    void actionWaitsOnceOnASilentService();
    void actionLetsAServiceKnownAliveTakeItsTime();
    void actionProbesAServiceThatFellSilent();
    void getIntValue_data();
    void getIntValue();
    void updateRecord_data();
    void updateRecord();
    void updateRecordRefusesUnsafeParts_data();
    void updateRecordRefusesUnsafeParts();
    void shapeNeverChanges_data();
    void shapeNeverChanges();
    void wqStandardThreshold_data();
    void wqStandardThreshold();
    void removeServerFile();
    void geocodingAccount_data();
    void geocodingAccount();

private:
    // Points the helpers at endpoint, with the waits recorded instead of spent.
    void UseEndpoint(const QByteArray& endpoint);

    std::unique_ptr<FakeDataService> m_service;
    QByteArray m_endpoint;
    std::unique_ptr<DataServiceClient> m_client;
    // Filled by the wait function of the installed context, in milliseconds. Its size is the
    // number of pauses between tries, one less than the number of tries.
    QList<qint64> m_waits;
    XServiceContext::Provider m_previous;
};

void TestXUtilityServiceSql::init()
{
    m_service.reset(new FakeDataService);
    // A failure here makes QTest skip the test function itself, so the tests can count on a
    // listening fake.
    QVERIFY(m_service->Bound());
    UseEndpoint(m_service->Endpoint());
}

void TestXUtilityServiceSql::cleanup()
{
    XServiceContext::SetProvider(m_previous);
    m_client.reset();
    m_service.reset();
}

void TestXUtilityServiceSql::UseEndpoint(const QByteArray& endpoint)
{
    m_endpoint = endpoint;
    m_client.reset(new DataServiceClient(m_endpoint));
    // Waits recorded for an earlier endpoint are dropped, so a test that switches to a dead one
    // counts only the pauses that follow the switch.
    m_waits.clear();
    // The lambda takes plain pointers because a unique_ptr cannot be copied into a copyable
    // function object. The helpers' waits therefore land directly in m_waits.
    DataServiceClient* client = m_client.get();
    QList<qint64>* waits = &m_waits;
    m_previous = XServiceContext::SetProvider([client, waits] {
        XServiceContext context = XServiceContext::Defaults();
        // These account values come back in the expectations of longQueriesGoAsPlainText,
        // removeServerFile and geocodingAccount, so a change here has to be made there too.
        context.serviceUserName = "svcaccount";
        context.servicePassword = "svcsecret";
        context.userID = 17;
        context.databaseName = "Quillmere2";
        context.client = client;
        context.retry.wait = [waits](qint64 ms) { waits->append(ms); };
        return context;
    });
}

void TestXUtilityServiceSql::retryPolicy_data()
{
    // One outcome is used up per try. Outcomes left over at the end of a row are there to show
    // that the policy stopped before it reached them.
    QTest::addColumn<QList<XRetryPolicy::Outcome>>("outcomes");
    QTest::addColumn<int>("tries");
    QTest::addColumn<bool>("done");
    using O = XRetryPolicy::Outcome;
    QTest::newRow("first try") << QList<O>{O::Done} << 1 << true;
    QTest::newRow("second try") << QList<O>{O::TryAgain, O::Done} << 2 << true;
    QTest::newRow("third try") << QList<O>{O::TryAgain, O::TryAgain, O::Done} << 3 << true;
    // The fourth outcome is Done, so a policy that allowed a fourth try would return true and fail
    // the row.
    QTest::newRow("three failures")
        << QList<O>{O::TryAgain, O::TryAgain, O::TryAgain, O::Done} << 3 << false;
    // GiveUp ends the run at the second try although a third is still allowed and would have
    // succeeded.
    QTest::newRow("give up") << QList<O>{O::TryAgain, O::GiveUp, O::Done} << 2 << false;
}

void TestXUtilityServiceSql::retryPolicy()
{
    QFETCH(QList<XRetryPolicy::Outcome>, outcomes);
    QFETCH(int, tries);
    QFETCH(bool, done);
    XRetryPolicy policy;
    QList<qint64> waits;
    policy.wait = [&waits](qint64 ms) { waits << ms; };
    QList<int> attempts;
    QCOMPARE(policy.Run([&](int attempt) {
                 attempts << attempt;
                 // The attempt has just been appended, so size() - 1 is the index of the current
                 // try: 0 on the first call, 1 on the second.
                 return outcomes.at(attempts.size() - 1);
             }),
             done);
    // Attempts are numbered from 1, so a row with three tries expects 1, 2, 3 and, further down,
    // two waits of 1000 ms.
    QList<int> expected;
    for (int i = 1; i <= tries; ++i)
        expected << i;
    QCOMPARE(attempts, expected);
    // One pause of a second before every try but the first.
    QCOMPARE(waits, QList<qint64>(QVector<qint64>(tries - 1, 1000).toList()));
}

void TestXUtilityServiceSql::quotedLiteral_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "Well 12" << "'Well 12'";
    QTest::newRow("empty") << "" << "''";
    QTest::newRow("O'Brien") << "O'Brien" << "'O''Brien'";
    // Each of the two quotes is doubled to make four, and the enclosing pair makes six.
    QTest::newRow("quotes only") << "''" << "''''''";
    // The quote after x is doubled, so the statement behind it stays inside the literal instead of
    // ending it.
    QTest::newRow("breakout") << "x'; drop table Well; --" << "'x''; drop table Well; --'";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Brücke ’") << QString::fromUtf8("'Brücke ’'");
}

void TestXUtilityServiceSql::quotedLiteral()
{
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QCOMPARE(XUtility::QuotedLiteral(value), quoted);
    // The round trip: the whole text has to read as exactly one literal with nothing outside it,
    // and that literal has to decode to the original value.
    const SqlShape shape = ShapeOf(XUtility::QuotedLiteral(value));
    QCOMPARE(shape.shape, QStringLiteral("?"));
    QCOMPARE(shape.literals, QStringList{value});
}

void TestXUtilityServiceSql::integerLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("literal");
    QTest::newRow("id") << "42" << true << "42";
    QTest::newRow("blanks") << " 7\n" << true << "7";
    QTest::newRow("negative") << "-3" << true << "-3";
    // The literal is written anew from the parsed number, not copied from the input, so leading
    // zeros and surrounding blanks do not reach the SQL.
    QTest::newRow("leading zeros") << "007" << true << "7";
    QTest::newRow("statement") << "7; drop table Well" << false << "";
    QTest::newRow("condition") << "1 or 1=1" << false << "";
    QTest::newRow("comment") << "7--" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("hex") << "0x10" << false << "";
    QTest::newRow("decimal") << "1.5" << false << "";
    // Twenty nines exceed even an unsigned 64-bit integer. Overflow is refused like any other text
    // that is not a number, not cut down to fit.
    QTest::newRow("too large") << "99999999999999999999" << false << "";
}

void TestXUtilityServiceSql::integerLiteral()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, literal);
    // Starts as the opposite of the expected flag, so a call that leaves the flag untouched fails
    // in both directions.
    bool parsed = !ok;
    QCOMPARE(XUtility::IntegerLiteral(text, &parsed), literal);
    QCOMPARE(parsed, ok);
}

void TestXUtilityServiceSql::longQueriesGoAsPlainText_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("clearCodeForLongText");
    QTest::addColumn<QString>("operation");
    // The limit lies between 100 and 101 characters: a text of exactly 100 still goes through
    // getContent, and only a longer one with the switch on goes through getContentClearCode.
    QTest::newRow("100, switch on") << 100 << true << "getContent";
    QTest::newRow("101, switch on") << 101 << true << "getContentClearCode";
    QTest::newRow("100, switch off") << 100 << false << "getContent";
    QTest::newRow("101, switch off") << 101 << false << "getContent";
    QTest::newRow("400, switch on") << 400 << true << "getContentClearCode";
}

void TestXUtilityServiceSql::longQueriesGoAsPlainText()
{
    QFETCH(int, length);
    QFETCH(bool, clearCodeForLongText);
    QFETCH(QString, operation);
    QString sql = QStringLiteral("select Name, WellID from Well where Name = '");
    // Pads the literal so that the text hits the wanted length exactly. The opening part has 44
    // characters, so for 100 it takes 55 times x and the closing quote.
    sql += QString(length - sql.size() - 1, QLatin1Char('x')) + QLatin1Char('\'');
    QCOMPARE(sql.size(), length);
    m_service->SetRows({QStringLiteral("W1\t1")});

    QCOMPARE(XUtility::GetContent(sql, 2, clearCodeForLongText), QStringList{"W1\t1"});
    const auto requests = m_service->Requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].operation, operation);
    // Whatever operation carries the query, the fake has to end up with the same SQL text.
    QCOMPARE(requests[0].sql, sql);
    QCOMPARE(requests[0].nValues, 2);
    QCOMPARE(requests[0].userName, QByteArray("svcaccount"));
    QCOMPARE(requests[0].password, QByteArray("svcsecret"));
    QCOMPARE(requests[0].userID, 17);
    QCOMPARE(requests[0].databaseName, QByteArray("Quillmere2"));
}

void TestXUtilityServiceSql::blankSqlSendsNothing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("tabs and lines") << QStringLiteral("\t\r\n ");
    // Blank text of 150 characters is over the limit for plain text, so this row shows that the
    // check for blanks also holds for the long route.
    QTest::newRow("long blank") << QString(150, QLatin1Char(' '));
}

void TestXUtilityServiceSql::blankSqlSendsNothing()
{
    QFETCH(QString, sql);
    // Each helper has its own value for nothing sent: an empty list, a null string, -1 for
    // GetIntValue, but 0 for ExecuteNonQuery, where -1 stands for a failed statement.
    QCOMPARE(XUtility::GetContent(sql, 1, true), QStringList());
    QCOMPARE(XUtility::GetContent(sql, 1, false), QStringList());
    QCOMPARE(XUtility::GetContentClearCode(sql, 1), QStringList());
    QCOMPARE(XUtility::GetStringValue(sql), QString());
    QCOMPARE(XUtility::GetIntValue(sql), -1);
    QCOMPARE(XUtility::ExecuteNonQuery(sql), 0);
    QCOMPARE(m_service->Requests().size(), 0);
}

void TestXUtilityServiceSql::rowsComeBackAsSent()
{
    // The trailing tab, the non-ASCII text and the empty last row are the parts that trimming, a
    // wrong encoding or skipping empty rows would damage.
    const QStringList rows{QStringLiteral("1\tMain Street\t"), QString::fromUtf8("2\tBrücke 日本\t3.5"),
                           QString()};
    m_service->SetRows(rows);
    QCOMPARE(XUtility::GetContent(QStringLiteral("select a, b, c from t"), 3, true), rows);
    // No rows at all gives an empty list, which is different from the single empty row above.
    m_service->SetRows({});
    QCOMPARE(XUtility::GetContent(QStringLiteral("select a from t"), 1, true), QStringList());
    QCOMPARE(m_service->Requests().size(), 2);
    // A query without rows is a valid answer and must not be taken for a failure worth another
    // try.
    QVERIFY(m_waits.isEmpty());
}

void TestXUtilityServiceSql::queryRetries_data()
{
    // The scripted acts are used up one per request, and requests after the last one are answered
    // normally. That is why a single Drop succeeds on the second try.
    QTest::addColumn<QList<Act>>("acts");
    QTest::addColumn<bool>("dead");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<int>("waits");
    // A reply that never came is a service out of reach: worth another try.
    QTest::newRow("second try") << QList<Act>{Act::Drop} << false << 2 << true << 1;
    QTest::newRow("third try") << QList<Act>{Act::Drop, Act::Drop} << false << 3 << true << 2;
    // Three lost replies use up the three tries with two waits between them, although a fourth
    // request would have been answered.
    QTest::newRow("three lost replies") << QList<Act>{Act::Drop, Act::Drop, Act::Drop} << false << 3 << false << 2;
    // A fault the service answered comes again the same way.
    QTest::newRow("fault is final") << QList<Act>{Act::Fault} << false << 1 << false << 0;
    // The fault ends the retries even though one try is left: two requests, one wait.
    QTest::newRow("fault after a lost reply") << QList<Act>{Act::Drop, Act::Fault} << false << 2 << false << 1;
    // The fake sees nothing because the calls go to another endpoint. The two waits are the
    // evidence that three tries were made.
    QTest::newRow("no service") << QList<Act>{} << true << 0 << false << 2;
}

void TestXUtilityServiceSql::queryRetries()
{
    QFETCH(QList<Act>, acts);
    QFETCH(bool, dead);
    QFETCH(int, requests);
    QFETCH(bool, rows);
    QFETCH(int, waits);
    // Script and rows are set before the possible switch to a dead endpoint. The fake keeps
    // running then, and its request count of 0 shows that nothing reached it.
    m_service->Script(acts);
    m_service->SetRows({QStringLiteral("5")});
    if (dead)
        UseEndpoint(DeadEndpoint());

    const QStringList got = XUtility::GetContent(QStringLiteral("select 5"), 1, true);
    // A query that failed for good returns an empty list, the same value as a query without rows,
    // so a caller cannot tell the two apart by the result.
    QCOMPARE(got, rows ? QStringList{"5"} : QStringList());
    QCOMPARE(m_service->Requests().size(), requests);
    QCOMPARE(m_waits.size(), waits);
}

void TestXUtilityServiceSql::statementRetries_data()
{
    QTest::addColumn<QList<Act>>("acts");
    QTest::addColumn<int>("affected");
    QTest::addColumn<bool>("dead");
    // Requests counts what reached the fake, executed what it really ran. The two differ when a
    // request arrives but is refused or answered with a fault.
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("executed");
    // The number of affected rows, where 0 is a success, or -1 when the outcome is a failure or
    // not known.
    QTest::addColumn<int>("result");
    QTest::newRow("rows affected") << QList<Act>{} << 3 << false << 1 << 1 << 3;
    QTest::newRow("none affected") << QList<Act>{} << 0 << false << 1 << 1 << 0;
    // The service said it did not run it: it would say so again.
    QTest::newRow("not successful is final") << QList<Act>{Act::NotSuccessful} << 2 << false << 1 << 0 << -1;
    // The service ran it but the reply was lost: a second try would run it
    // again.
    QTest::newRow("reply lost") << QList<Act>{Act::Drop} << 1 << false << 1 << 1 << -1;
    QTest::newRow("fault") << QList<Act>{Act::Fault} << 1 << false << 1 << 0 << -1;
    // The one row in which a statement is tried again: with no connection it cannot have run, so
    // repeating it cannot insert a record twice.
    QTest::newRow("no service") << QList<Act>{} << 1 << true << 0 << 0 << -1;
}

void TestXUtilityServiceSql::statementRetries()
{
    QFETCH(QList<Act>, acts);
    QFETCH(int, affected);
    QFETCH(bool, dead);
    QFETCH(int, requests);
    QFETCH(int, executed);
    QFETCH(int, result);
    m_service->Script(acts);
    m_service->SetRowsAffected(affected);
    if (dead)
        UseEndpoint(DeadEndpoint());

    const QString sql = QStringLiteral("insert into Note (Text) values (%1)")
                            .arg(XUtility::QuotedLiteral(QStringLiteral("once")));
    QCOMPARE(XUtility::ExecuteNonQuery(sql), result);
    const auto received = m_service->Requests();
    QCOMPARE(received.size(), requests);
    // For a lost reply this is 1 while the result is -1, so -1 does not mean that the database is
    // unchanged.
    QCOMPARE(m_service->Executed(), executed);
    for (const auto& request : received) {
        QCOMPARE(request.operation, QStringLiteral("ExecuteNonQuery3UTF"));
        QCOMPARE(request.sql, sql);
    }
    // Without a connection the statement never arrived, so all three tries run.
    QCOMPARE(m_waits.size(), dead ? 2 : qMax(0, requests - 1));
}

void TestXUtilityServiceSql::actionRetriesPauseOnlyWithStop_data()
{
    QTest::addColumn<bool>("progress");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("pauses");
    QTest::addColumn<bool>("rows");
    // No progress on screen: no pause, and the action's other calls fail at
    // once.
    QTest::newRow("no progress") << false << false << 1 << 0 << false;
    // The first reply is lost, the pauser is asked once and lets the action go on, and the second
    // request is answered.
    QTest::newRow("progress with Stop") << true << false << 2 << 1 << true;
    // The pauser is asked once and returns false, which ends the call before a second request is
    // sent.
    QTest::newRow("Stop pressed") << true << true << 1 << 1 << false;
}

void TestXUtilityServiceSql::actionRetriesPauseOnlyWithStop()
{
    QFETCH(bool, progress);
    QFETCH(bool, stop);
    QFETCH(int, requests);
    QFETCH(int, pauses);
    QFETCH(bool, rows);
    // Only the first request loses its reply. Any request after it would be answered, so an empty
    // result means that none was sent.
    m_service->Script({Act::Drop});
    m_service->SetRows({QStringLiteral("5")});
    QList<qint64> paused;
    {
        // The inner block sets the lifetime of the action. It has to end before the second scope
        // below, which stands for a new action by the user.
        const XServiceOutage::Scope action;
        // Declared after the scope, so it is destroyed before it. It stays null in the row without
        // progress.
        std::unique_ptr<XServiceOutage::Pauser> pauser;
        if (progress)
            pauser = std::make_unique<XServiceOutage::Pauser>([&](qint64 ms) {
                paused << ms;
                // The return value decides whether the call tries again: true goes on, false stops
                // it.
                return !stop;
            });
        QCOMPARE(XUtility::GetContent(QStringLiteral("select 5"), 1, true), rows ? QStringList{"5"} : QStringList());
        QCOMPARE(action.Unreachable(), !rows);
        // A later call of the action: sent only while the service answers.
        XUtility::GetContent(QStringLiteral("select 5"), 1, true);
        // After a success the later call adds one request, making three in the row with progress.
        // After a failure it is answered locally and the count stays at one.
        QCOMPARE(m_service->Requests().size(), requests + (rows ? 1 : 0));
    }
    QCOMPARE(paused.size(), pauses);
    // Pauses of an action are never the configured ones.
    QVERIFY(m_waits.isEmpty());
    // The next action tries the service again.
    {
        const XServiceOutage::Scope action;
        QCOMPARE(XUtility::GetContent(QStringLiteral("select 5"), 1, true), QStringList{"5"});
    }
    QVERIFY(!XServiceOutage::OutOfReach());
}

void TestXUtilityServiceSql::actionWaitsOnceOnASilentService()
{
    const QString key = QStringLiteral("Service/OutageWait");
    const QVariant previous = XSettings::Value(key);
    // The bound on waiting, in milliseconds. It lies far below the 30000 ms the fake takes to
    // answer, so only the bound can end the wait in time.
    XSettings::SetValue(key, 400);
    m_service->SetSlowMs(30000);
    m_service->Script({}, Act::Slow);
    QElapsedTimer timer;
    timer.start();
    {
        const XServiceOutage::Scope action;
        for (int i = 0; i < 20; ++i)
            QVERIFY(XUtility::GetContent(QStringLiteral("select 5"), 1, true).isEmpty());
        QVERIFY(action.Unreachable());
    }
    const qint64 ms = timer.elapsed();
    // Put back before the checks that follow, because a failing QVERIFY2 leaves the function at
    // once and later tests would run with the short bound.
    XSettings::SetValue(key, previous);
    // One wait of the bound for twenty calls, not a receive time-out each.
    QVERIFY2(ms < 400 + 3000, qPrintable(QString::number(ms)));
    // The client has given up by now, so the fake may record the request a little later, hence the
    // polling. A count of 1 means that nineteen of the twenty calls sent nothing.
    QTRY_COMPARE(m_service->Requests().size(), 1);
    // The outage is remembered beyond the end of the action. It takes an answered call in a later
    // action to clear it.
    QVERIFY(XServiceOutage::OutOfReach());
    m_service->Release();
    m_service->Script({}, Act::Answer);
    m_service->SetRows({QStringLiteral("5")});
    {
        const XServiceOutage::Scope action;
        QCOMPARE(XUtility::GetContent(QStringLiteral("select 5"), 1, true), QStringList{"5"});
    }
    QVERIFY(!XServiceOutage::OutOfReach());
}

void TestXUtilityServiceSql::actionLetsAServiceKnownAliveTakeItsTime()
{
    const QString key = QStringLiteral("Service/OutageWait");
    const QVariant previous = XSettings::Value(key);
    // The bound is 300 ms and the slow answer takes 1500 ms, so the query succeeds only if the
    // bound is not applied to it.
    XSettings::SetValue(key, 300);
    m_service->SetRows({QStringLiteral("5")});
    // It answered a moment ago ...
    QCOMPARE(XUtility::GetContent(QStringLiteral("select 5"), 1, true), QStringList{"5"});
    // ... so once the probe is answered, a heavy request that takes longer
    // than the bound is waited for.
    m_service->SetSlowMs(1500);
    // The order matters: the first act answers the probe, the second delays the query that follows
    // it.
    m_service->Script({Act::Answer, Act::Slow});
    QElapsedTimer timer;
    timer.start();
    {
        const XServiceOutage::Scope action;
        QCOMPARE(XUtility::GetContent(QStringLiteral("select 5"), 1, true), QStringList{"5"});
        QVERIFY(!action.Unreachable());
    }
    XSettings::SetValue(key, previous);
    // Shows that the slow answer was really waited for. The margin below 1500 ms allows for timer
    // differences.
    QVERIFY(timer.elapsed() >= 1000);
    const QList<FakeDataService::Request> requests = m_service->Requests();
    // The query before the action, the probe at index 1, and the slow query.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(1).operation, QStringLiteral("GetLastQuillGUIReleaseInfo"));
    QCOMPARE(requests.at(1).userName, QByteArray("svcaccount"));
}

void TestXUtilityServiceSql::actionProbesAServiceThatFellSilent()
{
    const QString key = QStringLiteral("Service/OutageWait");
    const QVariant previous = XSettings::Value(key);
    XSettings::SetValue(key, 400);
    m_service->SetRows({QStringLiteral("5")});
    // It answered a moment ago, then stopped answering without closing.
    QCOMPARE(XUtility::GetContent(QStringLiteral("select 5"), 1, true), QStringList{"5"});
    // An answer after 60 seconds is silence as far as the 400 ms bound is concerned, while the
    // connection itself stays open.
    m_service->SetSlowMs(60000);
    m_service->Script({}, Act::Slow);
    QElapsedTimer timer;
    timer.start();
    {
        const XServiceOutage::Scope action;
        for (int i = 0; i < 5; ++i)
            QVERIFY(XUtility::GetContent(QStringLiteral("select 5"), 1, true).isEmpty());
        QVERIFY(action.Unreachable());
    }
    const qint64 ms = timer.elapsed();
    // One bounded probe, not a receive time-out, and the query never sent.
    QVERIFY2(ms < 400 + 3000, qPrintable(QString::number(ms)));
    // One query from before the action and one probe. None of the five queries was sent, because
    // the probe had to be answered first.
    QTRY_COMPARE(m_service->Requests().size(), 2);
    QCOMPARE(m_service->Requests().at(1).operation, QStringLiteral("GetLastQuillGUIReleaseInfo"));
    QVERIFY(XServiceOutage::OutOfReach());
    // Once it answers again, the next action fetches.
    m_service->Release();
    m_service->Script({}, Act::Answer);
    {
        const XServiceOutage::Scope action;
        QCOMPARE(XUtility::GetContent(QStringLiteral("select 5"), 1, true), QStringList{"5"});
    }
    // Restored only here because the second action still runs under the short bound.
    XSettings::SetValue(key, previous);
    QVERIFY(!XServiceOutage::OutOfReach());
}

void TestXUtilityServiceSql::getIntValue_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("value");
    // Only the first row is read, the 7 is ignored.
    QTest::newRow("number") << QStringList{"42", "7"} << 42;
    QTest::newRow("negative") << QStringList{"-12"} << -12;
    QTest::newRow("no row") << QStringList{} << -1;
    QTest::newRow("empty row") << QStringList{""} << -1;
    // Text that is not a number gives 0, not -1, so the result looks the same as a real count of
    // zero.
    QTest::newRow("not a number") << QStringList{"abc"} << 0;
}

void TestXUtilityServiceSql::getIntValue()
{
    QFETCH(QStringList, rows);
    QFETCH(int, value);
    m_service->SetRows(rows);
    QCOMPARE(XUtility::GetIntValue(QStringLiteral("select count(*) from Well")), value);
    QCOMPARE(m_service->Requests().size(), 1);
    QCOMPARE(m_service->Requests()[0].nValues, 1);
}

void TestXUtilityServiceSql::updateRecord_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("affected");
    QTest::addColumn<bool>("showError");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("messages");
    QTest::newRow("O'Brien") << "O'Brien" << 1 << true
                             << "update Flow set Comment = 'O''Brien' where FlowID = 7" << true << 0;
    // Exactly NULL in capitals is sent as the bare SQL keyword. The lower-case null in the next
    // row is ordinary text and gets quotes.
    QTest::newRow("NULL") << "NULL" << 1 << true << "update Flow set Comment = NULL where FlowID = 7"
                          << true << 0;
    QTest::newRow("null") << "null" << 2 << true
                          << "update Flow set Comment = 'null' where FlowID = 7" << true << 0;
    // Digits are quoted like any other value. No affected row counts as a failure, whereas two
    // rows, as in the row above, are still a success.
    QTest::newRow("no row, shown") << "5" << 0 << true
                                   << "update Flow set Comment = '5' where FlowID = 7" << false << 1;
    QTest::newRow("no row, quiet") << "5" << 0 << false
                                   << "update Flow set Comment = '5' where FlowID = 7" << false << 0;
}

void TestXUtilityServiceSql::updateRecord()
{
    QFETCH(QString, value);
    QFETCH(int, affected);
    QFETCH(bool, showError);
    QFETCH(QString, sql);
    QFETCH(bool, result);
    QFETCH(int, messages);
    m_service->SetRowsAffected(affected);
    qmxtest::MessageCapture capture;
    // The condition brings its own leading blank because it is attached directly behind the value.
    QCOMPARE(XUtility::UpdateRecord(QStringLiteral("Flow"), QStringLiteral("Comment"), value,
                                    QStringLiteral(" where FlowID = 7"), showError),
             result);
    QCOMPARE(m_service->Requests().size(), 1);
    QCOMPARE(m_service->Requests()[0].sql, sql);
    QCOMPARE(capture.Messages().size(), messages);
    if (messages) {
        QCOMPARE(capture.Messages()[0].kind, XMessageSink::Critical);
        QCOMPARE(capture.Messages()[0].title, QStringLiteral("Quillmere Explorer"));
        QCOMPARE(capture.Messages()[0].text, QStringLiteral("Failed to update a record of the Flow table"));
    }
}

void TestXUtilityServiceSql::updateRecordRefusesUnsafeParts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("condition");
    QTest::newRow("no condition") << "Flow" << "Comment" << "";
    QTest::newRow("blank condition") << "Flow" << "Comment" << "   ";
    QTest::newRow("not a where clause") << "Flow" << "Comment" << "; delete from Flow";
    // Without the leading blank the text would run into the value before it, so the condition is
    // refused although its words are right.
    QTest::newRow("where glued on") << "Flow" << "Comment" << "where FlowID = 7";
    QTest::newRow("table with a statement") << "Flow; delete from Well" << "Comment" << " where FlowID = 7";
    // A column name that carries a second assignment would change another field of the record, so
    // table and column have to be plain names.
    QTest::newRow("column with an assignment") << "Flow" << "Comment = 'x', Value" << " where FlowID = 7";
    QTest::newRow("column with a comment") << "Flow" << "Comment--" << " where FlowID = 7";
}

void TestXUtilityServiceSql::updateRecordRefusesUnsafeParts()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, condition);
    qmxtest::MessageCapture capture;
    // Besides hiding the expected warning, this makes the test fail when the warning does not
    // appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^XUtility::UpdateRecord: refused"));
    QVERIFY(!XUtility::UpdateRecord(table, column, QStringLiteral("x"), condition, true));
    QCOMPARE(m_service->Requests().size(), 0);
    // A refusal is shown to the user like a failed update because showError is true.
    QCOMPARE(capture.Messages().size(), 1);
}

void TestXUtilityServiceSql::shapeNeverChanges_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quote") << "'";
    QTest::newRow("O'Brien") << "O'Brien";
    QTest::newRow("breakout") << "x'; delete from Well; --";
    QTest::newRow("tautology") << "' or '1'='1";
    QTest::newRow("doubled quotes") << "a''b'''c";
    QTest::newRow("semicolons") << ";;";
    QTest::newRow("line comment") << "-- rest";
    QTest::newRow("block comment") << "/* x */ '*/";
    // A backslash does not escape anything here: the value becomes '\''' with the quote doubled
    // and the backslash untouched.
    QTest::newRow("backslash") << "\\'";
    // The added quote makes this different from the bare word NULL, so UpdateRecord has to quote
    // it.
    QTest::newRow("NULL word") << "NULL'";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Müller ’ 日本 'é'");
    QTest::newRow("line breaks") << "a\n'b\r\n";
}

void TestXUtilityServiceSql::shapeNeverChanges()
{
    QFETCH(QString, value);
    const QString q = XUtility::QuotedLiteral(value);
    m_service->SetRowsAffected(1);
    m_service->SetRows({QStringLiteral("1")});

    // Every way a value reaches the service in SQL text.
    XUtility::UpdateRecord(QStringLiteral("SampleResult"), QStringLiteral("Remark"), value,
                           QStringLiteral(" where SampleResultID = 3"), false);
    XUtility::GetContent(QStringLiteral("select WellID from Well where Name = ") + q, 1, true);
    // The 120 trailing blanks push the text over 100 characters and so onto the plain-text route.
    // The expected shape contains them as well, so they must not be trimmed.
    XUtility::GetContent(QStringLiteral("select WellID from Well where Name = ") + q
                             + QStringLiteral(" and Comment = ") + q + QString(120, QLatin1Char(' ')),
                         1, true);
    XUtility::GetContentClearCode(QStringLiteral("select 1 where ") + q + QStringLiteral(" = ") + q, 1);
    XUtility::GetStringValue(QStringLiteral("select Name from Well where Name = ") + q);
    XUtility::GetIntValue(QStringLiteral("select WellID from Well where Name = ") + q);
    XUtility::ExecuteNonQuery(QStringLiteral("insert into Note (Text, Kind) values (") + q
                              + QStringLiteral(", 2)"));

    // One shape per call above, in the order of the calls. A new call needs its shape at the same
    // position.
    const QStringList shapes{
        QStringLiteral("update SampleResult set Remark = ? where SampleResultID = 3"),
        QStringLiteral("select WellID from Well where Name = ?"),
        QStringLiteral("select WellID from Well where Name = ? and Comment = ?")
            + QString(120, QLatin1Char(' ')),
        QStringLiteral("select 1 where ? = ?"),
        QStringLiteral("select Name from Well where Name = ?"),
        QStringLiteral("select WellID from Well where Name = ?"),
        QStringLiteral("insert into Note (Text, Kind) values (?, 2)"),
    };
    const auto requests = m_service->Requests();
    QCOMPARE(requests.size(), shapes.size());
    for (int i = 0; i < shapes.size(); ++i) {
        const SqlShape shape = ShapeOf(requests[i].sql);
        QCOMPARE(shape.shape, shapes[i]);
        // Builds a list with as many copies of the value as there are literals, so each one must
        // decode to the original. For zero literals this would hold trivially, which the next
        // check rules out.
        QCOMPARE(shape.literals, QStringList(QVector<QString>(shape.literals.size(), value).toList()));
        QVERIFY(!shape.literals.isEmpty());
    }
    // Text that is not an integer never becomes a number in SQL.
    bool ok = true;
    QVERIFY(XUtility::IntegerLiteral(value, &ok).isEmpty());
    QVERIFY(!ok);
}

void TestXUtilityServiceSql::wqStandardThreshold_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<double>("threshold");
    QTest::newRow("one row") << QStringList{"12.5"} << 12.5;
    // -999999 means that no single threshold was found. It is returned for no row and also for
    // two, where the choice would be ambiguous.
    QTest::newRow("no row") << QStringList{} << -999999.0;
    QTest::newRow("two rows") << QStringList{"1", "2"} << -999999.0;
    // One row that is not a number gives 0, which a caller cannot tell from a real threshold of
    // zero.
    QTest::newRow("not a number") << QStringList{"n/a"} << 0.0;
}

void TestXUtilityServiceSql::wqStandardThreshold()
{
    QFETCH(QStringList, rows);
    QFETCH(double, threshold);
    m_service->SetRows(rows);
    // The first argument is the analyte and the second the standard, while the SQL names them the
    // other way round.
    QCOMPARE(XUtility::GetWQStandardThreshold(101, 3), threshold);
    const auto requests = m_service->Requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].sql, QStringLiteral("Select ThresholdValue from WQStandardValue where "
                                             "WQStandardID = 3 and IsUpperLimit = 1 and AnalyteID = 101"));
    // Longer than 100 characters: it goes as plain text.
    QCOMPARE(requests[0].operation, QStringLiteral("getContentClearCode"));
    QCOMPARE(requests[0].nValues, 1);
}

void TestXUtilityServiceSql::removeServerFile()
{
    const QString path = QString::fromUtf8("reports/Bericht Müller.pdf");
    QVERIFY(XUtility::RemoveServerFile(path));
    QCOMPARE(m_service->Requests().size(), 1);
    QCOMPARE(m_service->Requests()[0].filePath, path);
    QCOMPARE(m_service->Requests()[0].databaseName, QByteArray("Quillmere2"));

    // A fault the service answered is final.
    m_service->Script({}, Act::Fault);
    QVERIFY(!XUtility::RemoveServerFile(path));
    QCOMPARE(m_service->Requests().size(), 2);
    QCOMPARE(m_waits.size(), 0);
    // A lost reply is worth the usual tries.
    m_service->Script({}, Act::Drop);
    QVERIFY(!XUtility::RemoveServerFile(path));
    // Two requests from before plus three tries, with two waits between them. Repeating is
    // accepted here, unlike for ExecuteNonQuery.
    QCOMPARE(m_service->Requests().size(), 5);
    QCOMPARE(m_waits.size(), 2);
}

void TestXUtilityServiceSql::geocodingAccount_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<Act>("act");
    QTest::addColumn<bool>("fromService");
    // Two values are needed and anything after them is cut off, hence mid(0, 2) in the comparison
    // below.
    QTest::newRow("two values") << QStringList{"geo.example", "KEY-1", "extra"} << Act::Answer << true;
    QTest::newRow("one value") << QStringList{"geo.example"} << Act::Answer << false;
    // The rows are complete, but a fault means that they are never delivered, so the fallback is
    // used.
    QTest::newRow("fault") << QStringList{"geo.example", "KEY-1"} << Act::Fault << false;
}

void TestXUtilityServiceSql::geocodingAccount()
{
    QFETCH(QStringList, rows);
    QFETCH(Act, act);
    QFETCH(bool, fromService);
    m_service->SetRows(rows);
    m_service->Script({}, act);
    // Read from the defaults of the settings instead of being written out, so the test stays right
    // when a default changes.
    const QStringList fallback{XSettings::Default(QStringLiteral("Geocoding/FallbackHost")).toString(),
                               XSettings::Default(QStringLiteral("Geocoding/FallbackKey")).toString()};
    QCOMPARE(XUtility::GetGeocodingAccountData(QStringLiteral("joe"), QStringLiteral("pw'1")),
             fromService ? QStringList(rows.mid(0, 2)) : fallback);
    // One request, no retry, carrying the accounts as scrambled content.
    const auto requests = m_service->Requests();
    QCOMPARE(requests.size(), 1);
    // The fields are joined by tabs with the service account first. The quote in pw'1 is not
    // doubled because this text is not SQL.
    QCOMPARE(requests[0].sql, QStringLiteral("svcaccount\tsvcsecret\tjoe\tpw'1\tQMX"));
    QVERIFY(m_waits.isEmpty());
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it for the test to link.
QMX_TEST_MAIN_CORE(TestXUtilityServiceSql)
#include "tst_xutilityservicesql.moc"
