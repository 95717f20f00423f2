/*
 * Checks how PreferencesData reads, repairs and writes a user's preferences and looks up the names
 * of the chosen standards. Most tests route its three SQL hooks into a temporary SQLite database,
 * then compare the object's fields, the stored rows and the recorded statements. Two tests set no
 * hooks: one reads the requests that reach a fake service, the other makes a round trip through
 * the local data service. The hooks point into the SQLite helper, so it is declared before the
 * preferences that use it.
 */
#include "../data/fakedataservice.h"
#include "app/gappdata.h"
#include "app/preferencesdata.h"
#include "app/userdata.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"

#include <sqlite3.h>

namespace {

// The preference tables of the data service in a SQLite file, answering the
// way the service does: columns joined by tabs, NULL as empty text. SQLite
// reads the service's "[User]" brackets as a quoted name.
class PreferenceTables
{
public:
    // The tables are created and filled in a fresh directory for each object, so no test sees
    // another's rows. Tests insert without naming columns, so the column order here is part of
    // their contract.
    PreferenceTables()
    {
        sqlite3_open((m_dir.path() + QStringLiteral("/service.db")).toUtf8().constData(), &m_db);
        Run(QStringLiteral("CREATE TABLE \"User\" (UserID INTEGER PRIMARY KEY, UserName TEXT, UnitSystemID INT DEFAULT 1);"));
        // After UserID the columns stand in the order of kSelect. That lets a test turn
        // kDefaultRow into an INSERT by swapping tabs for commas.
        Run(QStringLiteral("CREATE TABLE QMXPreferences (UserID INTEGER PRIMARY KEY, GWLSymbolID INT, GWQSymbolID INT, "
                           "TimeSeriesSymbolID INT, WESymbolID INT, SFSymbolID INT, EFSymbolID INT, SWQSymbolID INT, "
                           "GWLSymbolSizeID INT, GWQSymbolSizeID INT, TimeSeriesSymbolSizeID INT, WESymbolSizeID INT, "
                           "SFSymbolSizeID INT, EFSymbolSizeID INT, SWQSymbolSizeID INT, WQStandardID INT, "
                           "SoilStandardID INT, NonDetectOption INT, MapCacheLimit INT);"));
        Run(QStringLiteral("CREATE TABLE WQStandard (WQStandardID INTEGER PRIMARY KEY, Name TEXT, MatrixID INT);"));
        // The blanks around ' Primary MCL ' are deliberate: the sign-in test expects the name
        // without them. MatrixID separates the water standards (1) from the soil standards (3).
        Run(QStringLiteral("INSERT INTO WQStandard VALUES (3, ' Primary MCL ', 1), (4, 'Secondary MCL', 1), "
                           "(12, 'Residential soil', 3), (13, 'Industrial soil', 3);"));
    }
    // The body runs before the members are destroyed, so the database is closed before
    // QTemporaryDir removes its file.
    ~PreferenceTables() { sqlite3_close(m_db); }

    // Rows changed, or -1 when the statement fails.
    int Run(const QString& sql)
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return -1;
        // SQLite keeps the count of the last INSERT, UPDATE or DELETE, so the number means nothing
        // after a CREATE. An UPDATE that matches no row gives 0, not -1.
        return sqlite3_changes(m_db);
    }

    QStringList Rows(const QString& sql)
    {
        QStringList rows;
        sqlite3_stmt* statement = nullptr;
        // A statement that cannot be prepared gives an empty list, the same answer as a query
        // without rows. A typo in a test's SQL therefore shows up as missing rows.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                // The text belongs to SQLite and lasts until the next step at most, so it is
                // copied. A NULL adds an empty string and does not skip the column: NULL, 4
                // becomes a tab followed by 4, and later columns keep their places.
                columns << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString());
            }
            rows << columns.join(QLatin1Char('\t'));
        }
        // An unfinalized statement would make sqlite3_close in the destructor refuse to close the
        // database.
        sqlite3_finalize(statement);
        return rows;
    }

    // The hooks capture this object, so it must outlive every use of the preferences. Each hook
    // records its statement before running it, so failed ones are in the list too.
    void Install(PreferencesData& preferences)
    {
        preferences.sql.stringValue = [this](const QString& sql) {
            sent << sql;
            // value(0) turns an empty result into an empty string, so a query without rows and a
            // single NULL look the same to the caller.
            return Rows(sql).value(0);
        };
        preferences.sql.content = [this](const QString& sql, int) {
            sent << sql;
            return Rows(sql);
        };
        preferences.sql.executeNonQuery = [this](const QString& sql) {
            sent << sql;
            return Run(sql);
        };
    }

    QStringList sent;

private:
    QTemporaryDir m_dir;
    sqlite3* m_db = nullptr;
};

// The user id is appended by the tests. The text must match what Load sends character for
// character, because throughTheDataService() compares it with the recorded request.
const char* const kSelect =
    "select GWLSymbolID, GWQSymbolID, TimeSeriesSymbolID, WESymbolID, SFSymbolID, EFSymbolID, SWQSymbolID, "
    "GWLSymbolSizeID, GWQSymbolSizeID, TimeSeriesSymbolSizeID, WESymbolSizeID, SFSymbolSizeID, EFSymbolSizeID, "
    "SWQSymbolSizeID, WQStandardID, SoilStandardID, NonDetectOption, MapCacheLimit from QMXPreferences where UserID = ";

// The defaults in kSelect's order: seven symbols, seven sizes of 2, water standard 3, soil
// standard 12, non-detect option 0 and cache limit 50.
const QString kDefaultRow = QStringLiteral("0\t1\t0\t0\t0\t0\t1\t2\t2\t2\t2\t2\t2\t2\t3\t12\t0\t50");

} // namespace

class TestPreferencesData : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void firstSignInInsertsSecondUpdates();
    void incompleteRowIsRewritten_data();
    void incompleteRowIsRewritten();
    void unitSystemIsCorrected_data();
    void unitSystemIsCorrected();
    void standardNamesFallBack();
    void throughTheDataService();
    void againstTheLocalDataService();
};

void TestPreferencesData::defaults()
{
    const PreferencesData p;
    // Values and expectations pair up by position. The order is not that of kSelect: the time
    // series symbol comes after SWQSymbolID here, so the 1 for SWQSymbolID stands sixth and not
    // seventh.
    const qint32 values[] = {p.GWLSymbolID,     p.GWQSymbolID,     p.WESymbolID,      p.SFSymbolID,
                             p.EFSymbolID,      p.SWQSymbolID,     p.TimeSeriesSymbolID, p.GWLSymbolSizeID,
                             p.GWQSymbolSizeID, p.WESymbolSizeID,  p.SFSymbolSizeID,  p.EFSymbolSizeID,
                             p.SWQSymbolSizeID, p.TimeSeriesSymbolSizeID, p.UnitSystemID, p.WQStandardID,
                             p.SoilStandardID,  p.NonDetectOption, p.MapCacheLimit};
    const qint32 expected[] = {0, 1, 0, 0, 0, 1, 0, 2, 2, 2, 2, 2, 2, 2, 1, 3, 12, 0, 50};
    for (int i = 0; i < int(sizeof expected / sizeof expected[0]); ++i)
        QCOMPARE(values[i], expected[i]);
    QVERIFY(p.MapCacheInUse);
    QVERIFY(p.WQStandardName.isEmpty());
}

void TestPreferencesData::firstSignInInsertsSecondUpdates()
{
    PreferenceTables service;
    service.Run(QStringLiteral("INSERT INTO \"User\" VALUES (7, 'jdoe', 2)"));

    PreferencesData first;
    service.Install(first);
    // User 7 has no preferences row yet, so Load inserts one from memory. The unit system comes
    // from the User table instead, which is why it is 2 and not the default 1.
    first.Load(7);
    QCOMPARE(service.Rows(QStringLiteral("select count(*) from QMXPreferences")), QStringList{"1"});
    QCOMPARE(service.Rows(QString::fromLatin1(kSelect) + QStringLiteral("7")), QStringList{kDefaultRow});
    QCOMPARE(first.UnitSystemID, 2);
    QCOMPARE(first.WQStandardName, QStringLiteral("Primary MCL"));
    QCOMPARE(first.SoilStandardName, QStringLiteral("Residential soil"));

    // The user changes preferences; they are written to the same row.
    first.GWLSymbolID = 4;
    first.SWQSymbolSizeID = 5;
    first.UnitSystemID = 1;
    first.WQStandardID = 4;
    first.SoilStandardID = 13;
    first.NonDetectOption = 2;
    first.MapCacheLimit = 200;
    // One call has three effects checked below: it changes the existing row without adding a
    // second, writes the unit system to the User table, and looks up both standard names again.
    first.Update(7);
    QCOMPARE(first.WQStandardName, QStringLiteral("Secondary MCL"));
    QCOMPARE(first.SoilStandardName, QStringLiteral("Industrial soil"));
    QCOMPARE(service.Rows(QStringLiteral("select count(*) from QMXPreferences")), QStringList{"1"});
    QCOMPARE(service.Rows(QStringLiteral("select UnitSystemID from [User] where UserID = 7")), QStringList{"1"});

    // The next sign-in reads them back.
    PreferencesData second;
    service.Install(second);
    // Dropping the earlier statements leaves those of the second Load for the check at the end.
    // With a complete row and a valid unit system it must read and never write.
    service.sent.clear();
    second.Load(7);
    QCOMPARE(second.GWLSymbolID, 4);
    QCOMPARE(second.SWQSymbolSizeID, 5);
    QCOMPARE(second.UnitSystemID, 1);
    QCOMPARE(second.WQStandardID, 4);
    QCOMPARE(second.SoilStandardID, 13);
    QCOMPARE(second.NonDetectOption, 2);
    QCOMPARE(second.MapCacheLimit, 200);
    QCOMPARE(second.GWQSymbolID, 1);
    for (const QString& sql : service.sent)
        QVERIFY2(sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive), qPrintable(sql));
}

void TestPreferencesData::incompleteRowIsRewritten_data()
{
    QTest::addColumn<QString>("row");
    // Each row lists 18 values in table order after the user id. Those that are not NULL differ
    // from the defaults, so a value taken from the damaged row would show.
    QTest::newRow("NULL cache limit") << QStringLiteral("4,4,4,4,4,4,4,3,3,3,3,3,3,3,4,13,1,NULL");
    QTest::newRow("NULL first symbol") << QStringLiteral("NULL,4,4,4,4,4,4,3,3,3,3,3,3,3,4,13,1,90");
    QTest::newRow("all NULL") << QStringLiteral("NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,"
                                                "NULL,NULL,NULL,NULL");
}

void TestPreferencesData::incompleteRowIsRewritten()
{
    QFETCH(QString, row);
    PreferenceTables service;
    service.Run(QStringLiteral("INSERT INTO \"User\" VALUES (9, 'asmith', 1)"));
    service.Run(QStringLiteral("INSERT INTO QMXPreferences VALUES (9,") + row + QLatin1Char(')'));

    PreferencesData p;
    service.Install(p);
    p.Load(9);
    // Nothing of the damaged row is taken; it is written again from memory.
    QCOMPARE(p.GWQSymbolID, 1);
    QCOMPARE(p.MapCacheLimit, 50);
    QCOMPARE(service.Rows(QString::fromLatin1(kSelect) + QStringLiteral("9")), QStringList{kDefaultRow});
}

void TestPreferencesData::unitSystemIsCorrected_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("rewritten");
    // Units 1 and 2 are kept as stored; anything else, NULL included, becomes 1 both in memory and
    // in the User table.
    QTest::newRow("metric stays") << QStringLiteral("2") << 2 << false;
    QTest::newRow("customary stays") << QStringLiteral("1") << 1 << false;
    QTest::newRow("0") << QStringLiteral("0") << 1 << true;
    QTest::newRow("3") << QStringLiteral("3") << 1 << true;
    QTest::newRow("NULL") << QStringLiteral("NULL") << 1 << true;
}

void TestPreferencesData::unitSystemIsCorrected()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    QFETCH(bool, rewritten);
    PreferenceTables service;
    service.Run(QStringLiteral("INSERT INTO \"User\" VALUES (5, 'u', ") + stored + QLatin1Char(')'));
    // The preferences row is complete, so the unit system is the one thing left to correct.
    // QString(kDefaultRow) makes a copy because replace changes its string in place.
    service.Run(QStringLiteral("INSERT INTO QMXPreferences VALUES (5,") + QString(kDefaultRow).replace('\t', ',')
                + QLatin1Char(')'));
    PreferencesData p;
    // Starting from 2 shows that the 1 expected for bad values is really assigned and is not just
    // the default left alone.
    p.UnitSystemID = 2;
    service.Install(p);
    p.Load(5);
    QCOMPARE(p.UnitSystemID, expected);
    QCOMPARE(service.Rows(QStringLiteral("select UnitSystemID from [User] where UserID = 5")),
             QStringList{rewritten ? QStringLiteral("1") : stored});
    // The exact statement must be sent when a correction is due and be absent otherwise: a stored
    // 3 sends it, a stored 2 does not.
    QCOMPARE(service.sent.contains(QStringLiteral("Update [User] set UnitSystemID = 1 where userid = 5")), rewritten);
}

void TestPreferencesData::standardNamesFallBack()
{
    PreferenceTables service;
    service.Run(QStringLiteral("INSERT INTO \"User\" VALUES (8, 'x', 1)"));
    // Standard 12 exists only as a soil standard: asked as a water-quality
    // standard it is unknown.
    PreferencesData p;
    // No preferences row exists, so these two ids stay in force for the lookup. Each belongs to
    // the other matrix: 12 is stored with MatrixID 3 and 3 with MatrixID 1, so neither name is
    // found and the two different fallback texts appear.
    p.WQStandardID = 12;
    p.SoilStandardID = 3;
    service.Install(p);
    p.Load(8);
    QCOMPARE(p.WQStandardName, QStringLiteral("MCL"));
    QCOMPARE(p.SoilStandardName, QStringLiteral("N/A"));
}

void TestPreferencesData::throughTheDataService()
{
    // Without hooks the preferences go through the service SQL helpers,
    // which carry the signed-in user of the application state.
    FakeDataService service;
    QVERIFY(service.Bound());
    const QByteArray endpoint = service.Endpoint();
    DataServiceClient client(endpoint);
    // The fake service answers with this one value. As a unit system 2 is valid, so no correcting
    // UPDATE comes between the statements checked below, and the standard's name also reads "2".
    service.SetRows({QStringLiteral("2")});
    service.SetRowsAffected(1);
    {
        const qmxtest::ServiceUser signedOut(&client);
        GAppData app;
        app.userData->userID = 31;
        app.databaseName = "QMX_Basin";
        PreferencesData p;
        p.Load(31);
        QCOMPARE(p.UnitSystemID, 2);
        QCOMPARE(p.WQStandardName, QStringLiteral("2"));
    }

    const QList<FakeDataService::Request> requests = service.Requests();
    QStringList sql;
    for (const FakeDataService::Request& r : requests) {
        sql << r.sql;
        QCOMPARE(r.userID, 31);
        QCOMPARE(r.databaseName, QByteArray("QMX_Basin"));
    }
    // A one-value reply is no preference row: it is replaced.
    QCOMPARE(sql.value(0), QStringLiteral("select UnitSystemID from [user] where userid = 31"));
    QCOMPARE(sql.value(1), QString::fromLatin1(kSelect) + QStringLiteral("31"));
    QCOMPARE(sql.value(2), QStringLiteral("delete from QMXPreferences where UserID = 31"));
    QVERIFY(sql.value(3).startsWith(QLatin1String("Insert into QMXPreferences (UserID, GWLSymbolID,")));
    // These are the user id and then the values of kDefaultRow: nothing of the one-value reply has
    // reached the new row.
    QVERIFY(sql.value(3).endsWith(QLatin1String("VALUES(31,0,1,0,0,0,0,1,2,2,2,2,2,2,2,3,12,0,50)")));
}

void TestPreferencesData::againstTheLocalDataService()
{
    qmxtest::DataService server;
    QMX_START_DATASERVICE(server);
    DataServiceClient client(server.Endpoint());
    const qmxtest::ServiceUser signedOut(&client);
    {
        // The demo project's user "demo" (id 2), as sign-in leaves it.
        GAppData app;
        app.userData->userID = 2;
        app.userData->password = QStringLiteral("quillmere-demo");
        const QString count = QStringLiteral("select count(*) from QMXPreferences where UserID = 2");
        // Removing the row first makes the following Load insert it, whatever the database held
        // before.
        XUtility::ExecuteNonQuery(QStringLiteral("delete from QMXPreferences where UserID = 2"));

        PreferencesData first;
        first.Load(2);
        QCOMPARE(XUtility::GetStringValue(count), QStringLiteral("1"));
        first.MapCacheLimit = 120;
        first.NonDetectOption = 1;
        first.Update(2);
        QCOMPARE(XUtility::GetStringValue(count), QStringLiteral("1"));

        // A new object starts from the defaults of 50 and 0, so 120 and 1 can only have come back
        // from the service.
        PreferencesData second;
        second.Load(2);
        QCOMPARE(second.MapCacheLimit, 120);
        QCOMPARE(second.NonDetectOption, 1);
        QVERIFY(!second.WQStandardName.isEmpty());
    }
}

QMX_TEST_MAIN_CORE(TestPreferencesData)
#include "tst_preferencesdata.moc"
