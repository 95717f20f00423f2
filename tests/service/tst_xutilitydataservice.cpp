// The SQL and run-time log helpers against the local data service, started
// on a free loopback port with a temporary demo database.
#include "service/xservicecontext.h"
#include "data/xsettings.h"
#include "service/xutility_service.h"
#include "qmxsqlite.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {
// Matches the user name "demo" that the row tests look up, and also fills the report folder name
// and the preference rows, so a demo database that numbers its users otherwise would break most
// tests here.
const int kDemoUserID = 2; // "demo" in the demo's "Quillmere" database

// The run-time log as the service stored it, read straight from its file.
QList<QStringList> LogRows(const QString& file)
{
    // Goes past the service and its query helpers, so a fault in those cannot hide a fault in the
    // logging. Ordering by RunTimeLogID gives the rows in the order they were added, which lets a
    // test find its own rows by index.
    return qmxtest::SqliteFile(file).TextRows(QStringLiteral(
        "select Message, UserID, DatabaseName, ComputerName, ComputerIP from RunTimeLog order by RunTimeLogID"));
}
} // namespace

// Runs the static XUtility helpers against one service process shared by all tests. The helpers
// take no connection; they get user, database, host and client from the XServiceContext provider
// that initTestCase installs and cleanupTestCase puts back. Rows written by one test are still
// there for the next, so each test deletes or counts what it depends on first. m_waits collects
// the pauses the retry code asks for, and an empty list shows that a call was settled without a
// second try.
class TestXUtilityDataService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void rowsComeBackTabSplit_data();
    void rowsComeBackTabSplit();
    void hostileValuesStayValues_data();
    void hostileValuesStayValues();
    void updatesReportAffectedRows();
    void failuresGiveMinusOne();
    void logLandsInTheLogTable();
    void serverFilesAreRemoved();

private:
    qmxtest::DataService m_server;
    QByteArray m_endpoint;
    std::unique_ptr<DataServiceClient> m_client;
    QList<qint64> m_waits;
    XServiceContext::Provider m_previous;
};

void TestXUtilityDataService::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_endpoint = m_server.Endpoint();
    m_client.reset(new DataServiceClient(m_endpoint));
    // The provider captures raw pointers to the client and to m_waits, so it must be replaced
    // before either of them goes away.
    DataServiceClient* client = m_client.get();
    QList<qint64>* waits = &m_waits;
    m_previous = XServiceContext::SetProvider([client, waits] {
        XServiceContext context = XServiceContext::Defaults();
        context.userID = kDemoUserID;
        context.databaseName = "Quillmere";
        context.hostName = QStringLiteral("survey-pc");
        context.hardwareAddress = QStringLiteral("52:54:00:12:34:56");
        context.client = client;
        // Notes the pause instead of sleeping, so a retry costs no time and can still be counted.
        context.retry.wait = [waits](qint64 ms) { waits->append(ms); };
        return context;
    });
}

void TestXUtilityDataService::init()
{
    // Qt Test calls init before each data row too, so waits from one row never count against the
    // next.
    m_waits.clear();
}

void TestXUtilityDataService::cleanupTestCase()
{
    // Comes first, because the installed provider hands out the client that the next line
    // destroys.
    XServiceContext::SetProvider(m_previous);
    m_client.reset();
    m_server.Stop();
}

void TestXUtilityDataService::rowsComeBackTabSplit_data()
{
    QTest::addColumn<int>("padding");
    QTest::newRow("scrambled") << 0;
    // The statement is about 60 characters long by itself, and 120 trailing spaces take it to
    // about 180. The spaces do not change its meaning, so both rows expect the same answer.
    QTest::newRow("plain text") << 120; // past the 100 characters
}

void TestXUtilityDataService::rowsComeBackTabSplit()
{
    QFETCH(int, padding);
    const QString sql = QStringLiteral("select UserID, UserName from [User] where UserName = ")
                        + XUtility::QuotedLiteral(QStringLiteral("demo")) + QString(padding, QLatin1Char(' '));
    // One string per row with the columns joined by a tab, here "2", a tab and "demo".
    QCOMPARE(XUtility::GetContent(sql, 2, true),
             QStringList{QString::number(kDemoUserID) + QStringLiteral("\tdemo")});
    QCOMPARE(XUtility::GetIntValue(QStringLiteral("select UserID from [User] where UserName = 'demo'")),
             kDemoUserID);
    QVERIFY(m_waits.isEmpty());
}

void TestXUtilityDataService::hostileValuesStayValues_data()
{
    QTest::addColumn<QString>("value");
    // If the first quote ended the literal, the delete would run as a statement of its own; the
    // final count of QMXPreferences would show it.
    QTest::newRow("breakout") << "x'; delete from QMXPreferences; --";
    // Unescaped, this would make the condition true for every user, and the count would not be 0.
    QTest::newRow("tautology") << "' or '1'='1";
    // Unescaped, this would match the real user demo and comment out the closing quote, giving a
    // count of 1.
    QTest::newRow("comment") << "demo' --";
    QTest::newRow("block comment") << "/* */ '*/";
    QTest::newRow("semicolons") << "';;'";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Müller ’ 日本");
}

void TestXUtilityDataService::hostileValuesStayValues()
{
    QFETCH(QString, value);
    const QString q = XUtility::QuotedLiteral(value);
    // The service reads the value back as one literal ...
    QCOMPARE(XUtility::GetContent(QStringLiteral("select ") + q, 1, true), QStringList{value});
    // ... and as a condition it matches no user instead of every user.
    QCOMPARE(XUtility::GetIntValue(QStringLiteral("select count(*) from [User] where UserName = ") + q), 0);
    // Written with UpdateRecord into a number column it stays one value too:
    // text that is no number is refused, as the server refuses it, and
    // nothing else happens.
    QVERIFY(XUtility::ExecuteNonQuery(QStringLiteral("delete from QMXPreferences where UserID = %1")
                                          .arg(kDemoUserID))
            >= 0);
    QCOMPARE(XUtility::ExecuteNonQuery(QStringLiteral("insert into QMXPreferences (UserID) values (%1)")
                                           .arg(kDemoUserID)),
             1);
    // Takes the raw value, not q, so the quoting under test here is UpdateRecord's own.
    QVERIFY(!XUtility::UpdateRecord(QStringLiteral("QMXPreferences"), QStringLiteral("MapCacheLimit"), value,
                                    QStringLiteral(" where UserID = %1").arg(kDemoUserID), false));
    // The insert set only UserID, so an empty result means the refused update left the column
    // unset.
    QCOMPARE(XUtility::GetStringValue(QStringLiteral("select MapCacheLimit from QMXPreferences where UserID = %1")
                                          .arg(kDemoUserID)),
             QString());
    // Counts the whole table, so it also relies on no other user having a preferences row.
    QCOMPARE(XUtility::GetIntValue(QStringLiteral("select count(*) from QMXPreferences")), 1);
}

void TestXUtilityDataService::updatesReportAffectedRows()
{
    // Clears the row an earlier test may have left. The result goes unchecked because deleting 0
    // rows is fine too.
    XUtility::ExecuteNonQuery(QStringLiteral("delete from QMXPreferences where UserID = %1").arg(kDemoUserID));
    QCOMPARE(XUtility::ExecuteNonQuery(
                 QStringLiteral("insert into QMXPreferences (UserID, MapCacheLimit) values (%1, 100)")
                     .arg(kDemoUserID)),
             1);
    QVERIFY(XUtility::UpdateRecord(QStringLiteral("QMXPreferences"), QStringLiteral("MapCacheLimit"),
                                   QStringLiteral("250"),
                                   QStringLiteral(" where UserID = %1").arg(kDemoUserID), false));
    QCOMPARE(XUtility::GetIntValue(
                 QStringLiteral("select MapCacheLimit from QMXPreferences where UserID = %1").arg(kDemoUserID)),
             250);
    // No row matches: 0 rows, not a failure of the call, but a failed update.
    QCOMPARE(XUtility::ExecuteNonQuery(QStringLiteral("update QMXPreferences set MapCacheLimit = 1 where UserID = 999999")),
             0);
    qmxtest::MessageCapture capture;
    QVERIFY(!XUtility::UpdateRecord(QStringLiteral("QMXPreferences"), QStringLiteral("MapCacheLimit"),
                                    QStringLiteral("1"), QStringLiteral(" where UserID = 999999"), true));
    QCOMPARE(capture.Texts(), QStringList{"Failed to update a record of the QMXPreferences table"});
}

void TestXUtilityDataService::failuresGiveMinusOne()
{
    // Refused by the service: it answers that nothing ran, and would answer
    // so again, so there is no second try; no row is touched.
    QCOMPARE(XUtility::ExecuteNonQuery(QStringLiteral("delete from [User]")), -1);
    QCOMPARE(m_waits.size(), 0);
    QVERIFY(XUtility::GetIntValue(QStringLiteral("select count(*) from [User]")) > 0);
    m_waits.clear();
    // A query the service cannot run: its fault is final, no rows.
    QCOMPARE(XUtility::GetContent(QStringLiteral("select NoSuchColumn from NoSuchTable"), 1, true), QStringList());
    QCOMPARE(m_waits.size(), 0);
}

void TestXUtilityDataService::logLandsInTheLogTable()
{
    // Earlier tests may have logged already, so the new rows are looked for from this index on.
    const int before = LogRows(m_server.DatabasePath()).size();
    // Expected back without the outer spaces and the newline, and with "QMX: " in front.
    XUtility::WriteRunTimeLog(QStringLiteral("  XStationItem::DisplayWaterLevel \n"));
    // The inner run of three spaces is expected back as one.
    XUtility::ReportError(QStringLiteral("tile   failed"), false, false);
    const QList<QStringList> rows = LogRows(m_server.DatabasePath());
    // QCOMPARE leaves the test on a mismatch, which keeps the indexing below within the list.
    QCOMPARE(rows.size(), before + 2);
    QCOMPARE(rows[before][0], QStringLiteral("QMX: XStationItem::DisplayWaterLevel"));
    QCOMPARE(rows[before][1], QString::number(kDemoUserID));
    QCOMPARE(rows[before][3], QStringLiteral("survey-pc"));
    // The ComputerIP column receives the context's hardware address.
    QCOMPARE(rows[before][4], QStringLiteral("52:54:00:12:34:56"));
    QCOMPARE(rows[before + 1][0], QStringLiteral("QMX: tile failed"));
    QVERIFY(m_waits.isEmpty());
}

void TestXUtilityDataService::serverFilesAreRemoved()
{
    // The user's own report files go; nothing else of the folder, and
    // nothing outside it.
    const QString own = QStringLiteral("reports/quillmere/%1/report 1.pdf").arg(kDemoUserID);
    const QString others = QStringLiteral("reports/quillmere/3/report 2.pdf");
    const QString inside = m_server.FilesFolder() + QLatin1Char('/') + own;
    const QString another = m_server.FilesFolder() + QLatin1Char('/') + others;
    const QString loose = m_server.FilesFolder() + QStringLiteral("/loose.txt");
    const QString outside = m_server.Folder() + QStringLiteral("/outside.txt");
    // Each QFile closes at the end of its pass, so no file is still open when removal is tried.
    for (const QString& path : {inside, another, loose, outside}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QVERIFY(XUtility::RemoveServerFile(own));
    QVERIFY(!QFileInfo::exists(inside));
    QVERIFY(!XUtility::RemoveServerFile(others));
    QVERIFY(!XUtility::RemoveServerFile(QStringLiteral("loose.txt")));
    QVERIFY(!XUtility::RemoveServerFile(QStringLiteral("../outside.txt")));
    // The files are checked on disk as well, since a false return alone would not prove that they
    // survived.
    QVERIFY(QFileInfo::exists(another));
    QVERIFY(QFileInfo::exists(loose));
    QVERIFY(QFileInfo::exists(outside));
}

QMX_TEST_MAIN_CORE(TestXUtilityDataService)
#include "tst_xutilitydataservice.moc"
