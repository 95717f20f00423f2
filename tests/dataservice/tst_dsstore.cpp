// The data service's store against databases another connection holds: it
// waits for them, and when it cannot look it says so, never "found nothing".
#include "qmxtest.h"

#include "dspasswordhash.h"
#include "dsrecordpayload.h"
#include "dsstore.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// SQLite sleeps through the VFS while a busy timeout waits; a VFS that is the
// default one with its own sleep shows a test exactly when some connection
// waits for a lock.
struct SleepWatch {
    std::mutex mutex;
    std::condition_variable woke;
    int sleeps = 0;
    sqlite3_vfs vfs{};
    int (*defaultSleep)(sqlite3_vfs*, int) = nullptr;

    static SleepWatch& Instance()
    {
        static SleepWatch watch;
        return watch;
    }

    static int Sleep(sqlite3_vfs* vfs, int microseconds)
    {
        SleepWatch& w = Instance();
        {
            std::lock_guard<std::mutex> lock(w.mutex);
            ++w.sleeps;
        }
        w.woke.notify_all();
        return w.defaultSleep(vfs, microseconds);
    }

    void Install()
    {
        if (defaultSleep)
            return;
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        vfs = *base;
        vfs.zName = "qmx-test-sleepwatch";
        defaultSleep = base->xSleep;
        vfs.xSleep = &SleepWatch::Sleep;
        sqlite3_vfs_register(&vfs, 1);
    }

    int Sleeps()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sleeps;
    }

    // Until some connection has waited once more than `before` times.
    bool WaitForSleep(int before, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return woke.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return sleeps > before; });
    }
};

bool Exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        qWarning("%s: %s", sql, message ? message : "");
    sqlite3_free(message);
    return ok;
}

// Holds a database file so that no other connection may read it, until
// released.
class FileLock {
public:
    explicit FileLock(const QString& file)
    {
        if (sqlite3_open(file.toUtf8().constData(), &m_db) != SQLITE_OK
            || !Exec(m_db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master;")) {
            Release();
            return;
        }
        m_held = true;
    }
    ~FileLock() { Release(); }
    bool Held() const { return m_held; }
    void Release()
    {
        if (m_db) {
            if (m_held)
                sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
        }
        m_db = nullptr;
        m_held = false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

// The journal mode of a file. A file in WAL mode can be held against readers
// only while no one else has it open; a rollback journal's exclusive lock
// holds it against a store that already has it open.
bool SetJournalMode(const QString& file, const char* mode)
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK
        && Exec(db, (QByteArray("PRAGMA journal_mode=") + mode).constData());
    sqlite3_close(db);
    return ok;
}

} // namespace

class TestDsStore : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_main;

    QString File(const QString& database) const
    {
        return database == QLatin1String("main") ? m_main : DsStore::DatabaseFile(m_main, database);
    }

private slots:
    void initTestCase()
    {
        SleepWatch::Instance().Install();
        QVERIFY(m_dir.isValid());
        m_main = m_dir.filePath(QStringLiteral("service.db"));
        // The main database lists a second one; both hold users.
        const QString hash = DsPasswordHash::Hash(QStringLiteral("secret-one"), 1000);
        for (const QString& file : {m_main, DsStore::DatabaseFile(m_main, QStringLiteral("Second"))}) {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
            QVERIFY(Exec(db,
                         "CREATE TABLE \"User\" (UserID INTEGER PRIMARY KEY, UserName VARCHAR(100) COLLATE NOCASE, "
                         "Password VARCHAR(200), IsAuthorized BIT, OrganizationID INT, UnitSystemID INT);"
                         "CREATE TABLE Project (ProjectID INTEGER PRIMARY KEY, Name VARCHAR(100));"));
            const QByteArray insert = "INSERT INTO \"User\" VALUES (7, 'ada', '" + hash.toUtf8()
                + "', 1, 1, 1);"
                  "INSERT INTO Project VALUES (1, 'First');";
            QVERIFY(Exec(db, insert.constData()));
            if (file == m_main)
                QVERIFY(Exec(db,
                             "CREATE TABLE \"database\" (DatabaseID INTEGER PRIMARY KEY, Name VARCHAR(128), "
                             "IsActive BIT); INSERT INTO \"database\" VALUES (1, 'Quillmere', 1), (2, 'Second', 1);"));
            sqlite3_close(db);
        }
        QString error;
        QVERIFY2(DsStore::Prepare(m_main, &error), qPrintable(error));
        QVERIFY2(DsStore::SetServiceAccount(m_main, QStringLiteral("client"), QStringLiteral("account-pw"), &error),
                 qPrintable(error));
    }

    // Without anyone holding the files, every check answers.
    void answersWhenFree()
    {
        DsStore store(m_main);
        QString error;
        QVERIFY2(store.Open(&error), qPrintable(error));
        QCOMPARE(store.Databases(), (QStringList{"Quillmere", "Second"}));
        QVERIFY(store.CheckServiceAccount("client", "account-pw", &error));
        QVERIFY(!store.CheckServiceAccount("client", "guess", &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(store.CheckUser(7, QStringLiteral("Second"), &error), DsStore::UserCheck::SignedIn);
        QCOMPARE(store.CheckUser(8, QStringLiteral("Second"), &error), DsStore::UserCheck::Refused);
        QCOMPARE(store.FindUser(QStringLiteral("Second"), QStringLiteral("ADA"), QStringLiteral("secret-one"), &error),
                 7);
        QCOMPARE(store.FindUser(QStringLiteral("Second"), QStringLiteral("ada"), QStringLiteral("other"), &error), 0);
        QVERIFY(error.isEmpty());
    }

    void cannotLookIsNotNo_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("call");
        QTest::newRow("list of databases") << "main"
                                           << "open";
        QTest::newRow("service account") << "main"
                                         << "account";
        QTest::newRow("user check") << "Second"
                                    << "user";
        QTest::newRow("sign-in") << "Second"
                                 << "find";
        QTest::newRow("program's query") << "Second"
                                         << "query";
        QTest::newRow("service's own query") << "Second"
                                             << "select";
    }

    // While another connection holds a file longer than the store waits, each
    // call fails with a reason; none answers "none", "no such user" or a
    // shorter list of databases.
    void cannotLookIsNotNo()
    {
        QFETCH(QString, held);
        QFETCH(QString, call);
        QVERIFY(SetJournalMode(File(held), "DELETE"));
        DsStore store(m_main, 50);
        QString error;
        if (call != QLatin1String("open"))
            QVERIFY2(store.Open(&error), qPrintable(error));
        FileLock lock(File(held));
        QVERIFY(lock.Held());
        error.clear();
        if (call == QLatin1String("open")) {
            const bool opened = store.Open(&error);
            QVERIFY2(!opened, qPrintable(store.Databases().join(QLatin1Char(','))));
        } else if (call == QLatin1String("account")) {
            QVERIFY(!store.CheckServiceAccount("client", "account-pw", &error));
        } else if (call == QLatin1String("user")) {
            QCOMPARE(store.CheckUser(7, QStringLiteral("Second"), &error), DsStore::UserCheck::Failed);
        } else if (call == QLatin1String("find")) {
            QCOMPARE(
                store.FindUser(QStringLiteral("Second"), QStringLiteral("ada"), QStringLiteral("secret-one"), &error),
                0);
        } else if (call == QLatin1String("query")) {
            const TsqlBridge::Result r =
                store.Query(QStringLiteral("Second"), QStringLiteral("select Name from Project"));
            QVERIFY(!r.ok);
            QVERIFY(r.rows.isEmpty());
            error = r.error;
        } else {
            store.Select(QStringLiteral("SELECT Name FROM \"Second\".Project"), {}, &error);
        }
        QVERIFY2(error.contains(QLatin1String("locked")), qPrintable(error));

        // The same call answers once the file is free: the failure was no
        // answer, and nothing of it was remembered.
        lock.Release();
        error.clear();
        if (call == QLatin1String("open")) {
            QVERIFY2(store.Open(&error), qPrintable(error));
            QCOMPARE(store.Databases(), (QStringList{"Quillmere", "Second"}));
        } else if (call == QLatin1String("account")) {
            QVERIFY(store.CheckServiceAccount("client", "account-pw", &error));
        } else if (call == QLatin1String("user")) {
            QCOMPARE(store.CheckUser(7, QStringLiteral("Second"), &error), DsStore::UserCheck::SignedIn);
        } else if (call == QLatin1String("find")) {
            QCOMPARE(
                store.FindUser(QStringLiteral("Second"), QStringLiteral("ada"), QStringLiteral("secret-one"), &error),
                7);
        } else if (call == QLatin1String("query")) {
            QCOMPARE(store.Query(QStringLiteral("Second"), QStringLiteral("select Name from Project")).rows,
                     QStringList{"First"});
        } else {
            QCOMPARE(store.Select(QStringLiteral("SELECT Name FROM \"Second\".Project"), {}, &error).size(), 1);
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A store that meets a held file waits for it and then reads every
    // database: workers starting together never settle for a shorter list.
    // Stored times as the record operations send them: milliseconds since
    // 1900-01-01 in wall-clock arithmetic; 0 for what is no time.
    void storedTimes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("milliseconds");
        QTest::newRow("date") << "1999-12-31" << 3155587200000.0;
        QTest::newRow("date and time") << "2021-05-06 07:08:09" << 3829273689000.0;
        QTest::newRow("with milliseconds") << "2021-05-06 07:08:09.123" << 3829273689123.0;
        QTest::newRow("T between") << "2021-05-06T07:08:09" << 3829273689000.0;
        QTest::newRow("blanks around") << "  2021-05-06 07:08:09 " << 3829273689000.0;
        QTest::newRow("hour a local clock skips") << "2021-03-14 02:30:00" << 3824677800000.0;
        QTest::newRow("first day") << "1900-01-01 00:00:00" << 0.0;
        QTest::newRow("no such day") << "2021-02-30 07:08:09" << 0.0;
        QTest::newRow("no such hour") << "2021-05-06 25:08:09" << 0.0;
        QTest::newRow("no such minute, milliseconds") << "2021-05-06 07:61:09.123" << 0.0;
        QTest::newRow("minutes only") << "2021-05-06 07:08" << 0.0;
        QTest::newRow("letters for digits") << "2021-O5-06" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }

    void storedTimes()
    {
        QFETCH(QString, stored);
        QFETCH(double, milliseconds);
        QCOMPARE(DsRecordPayload::Milliseconds(QVariant(stored)), milliseconds);
    }

    void waitsForAHeldFile()
    {
        QVERIFY(SetJournalMode(m_main, "WAL"));
        FileLock lock(m_main);
        QVERIFY(lock.Held());
        const int before = SleepWatch::Instance().Sleeps();
        DsStore store(m_main);
        std::atomic<bool> opened{false};
        QString error;
        std::thread opener([&] { opened = store.Open(&error); });
        // Released only once the store is seen waiting for it.
        const bool waited = SleepWatch::Instance().WaitForSleep(before, 30000);
        lock.Release();
        opener.join();
        QVERIFY(waited);
        QVERIFY2(opened.load(), qPrintable(error));
        QCOMPARE(store.Databases(), (QStringList{"Quillmere", "Second"}));
    }

    // What a user reads of station-keyed rows follows the station rights as
    // they are at each request, however they changed since the last one: by
    // another connection, by the store's own, or with a batch that failed
    // after the rows it would see were listed.
    void stationRowsFollowTheRights()
    {
        const QString main = m_dir.filePath(QStringLiteral("stations.db"));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(main.toUtf8().constData(), &other), SQLITE_OK);
        // Station 1 is open, 2 restricted to organisation 2, 3 restricted
        // and granted to user 7; each has one sample with one result.
        QVERIFY(Exec(other,
                     "CREATE TABLE \"database\" (DatabaseID INTEGER PRIMARY KEY, Name VARCHAR(128), IsActive BIT);"
                     "INSERT INTO \"database\" VALUES (1, 'Quillmere', 1);"
                     "CREATE TABLE \"User\" (UserID INTEGER PRIMARY KEY, UserName VARCHAR(100), Password VARCHAR(200), "
                     "IsAuthorized BIT, OrganizationID INT);"
                     "INSERT INTO \"User\" VALUES (7, 'ada', '', 1, 1), (8, 'bob', '', 1, 1);"
                     "CREATE TABLE UserInRole (UserID INT, UserRoleID INT);"
                     "INSERT INTO UserInRole VALUES (8, 43), (8, 44);"
                     "CREATE TABLE DataTracking (DataTrackingID INTEGER PRIMARY KEY, AddedBy INT, DataManager INT, "
                     "DataProcessor INT);"
                     "CREATE TABLE SWStation (SWStationID INTEGER PRIMARY KEY, Name VARCHAR(100), AccessModeID INT, "
                     "DataTrackingID INT, OwnerOrganizationId INT);"
                     "INSERT INTO SWStation VALUES (1, 'open', 1, NULL, 1), (2, 'other', 3, NULL, 2), "
                     "(3, 'granted', 2, NULL, 2);"
                     "CREATE TABLE SWStationAccessControlPro (UserID INT, SWStationID INT);"
                     "INSERT INTO SWStationAccessControlPro VALUES (7, 3);"
                     "CREATE TABLE SWSample (ID INTEGER PRIMARY KEY, SWStationID INT NOT NULL, SampleDate DATETIME);"
                     "INSERT INTO SWSample VALUES (11, 1, '2022-01-01 00:00:00'), (12, 2, '2022-01-01 00:00:00'), "
                     "(13, 3, '2022-01-01 00:00:00');"
                     "CREATE TABLE SWSampleResult (ID INTEGER PRIMARY KEY, SWSampleID INT, AnalyteID INT);"
                     "INSERT INTO SWSampleResult VALUES (21, 11, 7), (22, 12, 7), (23, 13, 7);"
                     "CREATE TABLE Analyte (AnalyteID INTEGER PRIMARY KEY);"
                     "INSERT INTO Analyte VALUES (7), (11), (12), (13);"));
        QString error;
        QVERIFY2(DsStore::Prepare(main, &error), qPrintable(error));
        DsStore store(main);
        QVERIFY2(store.Open(&error), qPrintable(error));

        // Each read alone and inside an exists test, as the chemistry layers
        // read the results of a station's samples (the last from a table
        // of no station, so that the results' own filter alone decides).
        const QStringList reads{
            QStringLiteral("select SWSampleID - 10 from SWSampleResult order by 1"),
            QStringLiteral("select SWStationID from SWStation order by 1"),
            QStringLiteral("select s.SWStationID from SWSample as s where exists (select * from SWSampleResult as sr "
                           "where sr.SWSampleID = s.ID and sr.AnalyteID = 7) order by 1"),
            QStringLiteral("select a.AnalyteID - 10 from Analyte as a where exists (select * from SWSampleResult as sr "
                           "where sr.SWSampleID = a.AnalyteID and sr.AnalyteID = 7) order by 1")};
        const auto seen = [&](int user, const QString& sql) {
            DsStore::Viewer viewer;
            viewer.database = QStringLiteral("Quillmere");
            viewer.userId = user;
            const TsqlBridge::Result r = store.Query(viewer.database, sql, viewer);
            return r.ok ? r.rows.join(QLatin1Char(',')) : QStringLiteral("failed: ") + r.error;
        };
        enum By { Other, Own, OtherThenFailedBatch };
        const struct
        {
            const char* step;
            const char* change;
            By by;
            const char* user7;
            const char* user8;
        } steps[] = {
            {"as made", "", Other, "1,3", "1,2,3"},
            {"open station restricted elsewhere", "UPDATE SWStation SET AccessModeID = 3 WHERE SWStationID = 1",
             Other, "3", "1,2,3"},
            {"granted elsewhere", "INSERT INTO SWStationAccessControlPro VALUES (7, 1)", Other, "1,3", "1,2,3"},
            {"grant taken back, then a failed batch",
             "DELETE FROM SWStationAccessControlPro WHERE SWStationID = 1", OtherThenFailedBatch, "3", "1,2,3"},
            {"opened by the store's own connection",
             "UPDATE \"Quillmere\".SWStation SET AccessModeID = 1 WHERE SWStationID = 2", Own, "2,3", "1,2,3"},
            {"rights taken from user 8 elsewhere", "DELETE FROM UserInRole WHERE UserID = 8", Other, "2,3", "2"},
        };
        for (const auto& step : steps) {
            if (step.by == Own)
                QVERIFY2(store.Run(QString::fromLatin1(step.change), {}, &error, true), qPrintable(error));
            else if (*step.change)
                QVERIFY2(Exec(other, step.change), step.step);
            if (step.by == OtherThenFailedBatch) {
                // Lists the rows, then fails: what it listed goes back with it.
                const QString failed = seen(7, reads[0] + QStringLiteral("; select convert(datetime, 'no date')"));
                QVERIFY2(failed.startsWith(QLatin1String("failed: ")), qPrintable(failed));
            }
            for (const QString& sql : reads) {
                const QString what = QStringLiteral("%1: %2").arg(QLatin1String(step.step), sql);
                const QString user7 = seen(7, sql), user8 = seen(8, sql);
                QVERIFY2(user7 == QLatin1String(step.user7), qPrintable(what + QStringLiteral(", user 7: ") + user7));
                QVERIFY2(user8 == QLatin1String(step.user8), qPrintable(what + QStringLiteral(", user 8: ") + user8));
            }
        }
        sqlite3_close(other);
    }
};

QMX_TEST_MAIN_CORE(TestDsStore)
#include "tst_dsstore.moc"
