// The demo written once for the tests' local data services: it is the demo
// the service itself writes, and each test's service serves a copy of its
// own that no other test sees written.
#include "qmxdemo.h"
#include "qmxtest.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QMap>
#include <QProcess>

#include <sqlite3.h>

namespace {

const QStringList DatabaseFiles = {QStringLiteral("service.db"), QStringLiteral("service-SierraFoothills.db"),
                                   QStringLiteral("service-geotracker3.db"), QStringLiteral("service-Climate.db")};

// A hash of what the query returns, each value with its type. Values are
// taken as stored (numbers as their bytes, never converted to text) and fed
// to the hash a row at a time: the demo holds millions of values.
bool HashQuery(sqlite3* db, const QString& sql, QCryptographicHash* hash)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    const int columns = sqlite3_column_count(st);
    QByteArray row;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        row.resize(0);
        for (int c = 0; c < columns; ++c) {
            const int type = sqlite3_column_type(st, c);
            row.append(char('0' + type));
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 value = sqlite3_column_int64(st, c);
                row.append(reinterpret_cast<const char*>(&value), int(sizeof value));
            } else if (type == SQLITE_FLOAT) {
                const double value = sqlite3_column_double(st, c);
                row.append(reinterpret_cast<const char*>(&value), int(sizeof value));
            } else if (type != SQLITE_NULL) {
                const char* data = static_cast<const char*>(sqlite3_column_blob(st, c));
                const int size = sqlite3_column_bytes(st, c);
                row.append(reinterpret_cast<const char*>(&size), int(sizeof size));
                if (data)
                    row.append(data, size);
            }
        }
        row.append('\n');
        hash->addData(row);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// A hash of a database's schema and rows. The few values that differ from one
// writing of the demo to the next are left out: the salted password hashes,
// the times the accounts' tables were written (their rows are kept) and the
// sizes of the PDF documents, which carry the time they were made.
QString ContentHash(const QString& file)
{
    static const QMap<QString, QString> partly = {
        {QStringLiteral("User"), QStringLiteral("SELECT UserID, FirstName, LastName, UserName, OrganizationID, "
                                                "UnitSystemID, IsAuthorized, Email FROM \"User\" ORDER BY UserID")},
        {QStringLiteral("ServiceAccount"), QStringLiteral("SELECT UserName FROM ServiceAccount ORDER BY UserName")},
        {QStringLiteral("qmx_password"), QStringLiteral("SELECT count(*) FROM qmx_password")},
        {QStringLiteral("ReferenceFile"),
         QStringLiteral("SELECT ReferenceFileID, FileName, StoredFileName, FileTypeID, FileProviderID, Description, "
                        "CreateDate, CASE WHEN StoredFileName LIKE '%.pdf' THEN NULL ELSE FileSize END "
                        "FROM ReferenceFile ORDER BY ReferenceFileID")},
        {QStringLiteral("TableStatus"),
         QStringLiteral("SELECT TableName, CASE WHEN TableName IN ('User', 'qmx_password', 'ServiceAccount') THEN '' "
                        "ELSE LastUpdate END FROM TableStatus ORDER BY TableName")},
    };
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("(cannot open %1)").arg(file);
    }
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // A checksum to tell two copies apart, not a guard against anyone: the
    // quickest hash Qt has.
    QCryptographicHash hash(QCryptographicHash::Md5);
    bool ok = !tables.isEmpty()
              && HashQuery(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"), &hash);
    for (const QString& table : qAsConst(tables)) {
        hash.addData(table.toUtf8() + '\n');
        const QString quoted = QLatin1Char('"') + table + QLatin1Char('"');
        ok = ok
             && (partly.contains(table) ? HashQuery(db, partly.value(table), &hash)
                                        : HashQuery(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted), &hash)
                                              || HashQuery(db, QStringLiteral("SELECT * FROM %1").arg(quoted), &hash));
    }
    sqlite3_close(db);
    return ok ? QString::fromLatin1(hash.result().toHex()) : QStringLiteral("(cannot read %1)").arg(file);
}

// Every file under folder by its path there.
QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray FileContent(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// A file's bytes, a PDF's without the time it was made.
QByteArray ComparableContent(const QString& path)
{
    QByteArray content = FileContent(path);
    if (path.endsWith(QLatin1String(".pdf"))) {
        const int at = content.indexOf("/CreationDate (");
        const int end = at < 0 ? -1 : content.indexOf(')', at);
        if (end > at)
            content.remove(at, end - at + 1);
    }
    return content;
}

bool Exec(const QString& file, const char* sql, QString* why)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, 60000);
    char* message = nullptr;
    ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        *why = file + QStringLiteral(": ") + QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

// Whether the database holds a table of that name.
bool HasTable(const QString& file, const QString& table)
{
    sqlite3* db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 60000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &st, nullptr)
            == SQLITE_OK) {
            sqlite3_bind_text(st, 1, table.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            found = sqlite3_step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return found;
}

} // namespace

class TestDemoTemplate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service (build quillmere-dataservice)");
        // Already there under CTest (its fixture writes it); run by hand, now.
        QString why;
        QVERIFY2(qmxtest::WriteDemoTemplate(&why), qPrintable(why));
        QVERIFY(!qmxtest::DemoTemplate().isEmpty());
    }

    // The service writing the demo now, with --no-serve, writes exactly the
    // demo the tests copy: every database's schema and rows, and every served
    // file.
    void writtenDemoIsTheDemoTheServiceWrites()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess writer;
        writer.setProcessChannelMode(QProcess::MergedChannels);
        writer.start(qmxtest::DataService::Program(),
                     {QStringLiteral("--db"), dir.filePath(QStringLiteral("service.db")), QStringLiteral("--files"),
                      dir.filePath(QStringLiteral("files")), QStringLiteral("--init-demo"),
                      QStringLiteral("--no-serve")});
        // Ends by itself once the demo is written: it never serves.
        QVERIFY2(writer.waitForFinished(300000), "the service did not end after writing the demo");
        const QString printed = QString::fromLocal8Bit(writer.readAll());
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0, qPrintable(printed));
        QVERIFY2(!printed.contains(QStringLiteral("listening")), qPrintable(printed));

        const QString demo = qmxtest::DemoTemplate();
        for (const QString& file : DatabaseFiles) {
            QVERIFY2(QFileInfo::exists(dir.filePath(file)), qPrintable(file));
            QVERIFY2(ContentHash(demo + QLatin1Char('/') + file) == ContentHash(dir.filePath(file)), qPrintable(file));
        }
        const QStringList written = FilesUnder(dir.filePath(QStringLiteral("files")));
        QVERIFY(!written.isEmpty());
        QCOMPARE(FilesUnder(demo + QStringLiteral("/files")), written);
        for (const QString& file : written) {
            const bool same = ComparableContent(demo + QStringLiteral("/files/") + file)
                              == ComparableContent(dir.filePath(QStringLiteral("files/") + file));
            QVERIFY2(same, qPrintable(file));
        }
    }

    // Two services, each on its copy: what one test writes into its
    // databases and files, neither the other nor the written demo sees.
    void eachServiceServesItsOwnCopy()
    {
        const QString demo = qmxtest::DemoTemplate();
        const QString demoHash = ContentHash(demo + QStringLiteral("/service-geotracker3.db"));
        qmxtest::DataService first;
        qmxtest::DataService second;
        // Copied when the guard is made, before the service starts.
        QVERIFY(QFileInfo::exists(first.DatabasePath()));
        QVERIFY(QFileInfo::exists(second.DatabasePath()));
        QVERIFY2(first.Start(), qPrintable(first.Output()));
        QVERIFY2(second.Start(), qPrintable(second.Output()));
        QVERIFY2(!first.Output().contains(QStringLiteral("demo written")), qPrintable(first.Output()));
        // Each serves: the demo's user signs in on either.
        QVERIFY(first.SignIn(QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
        QVERIFY(second.SignIn(QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
        QVERIFY(!QFileInfo::exists(first.Folder() + QStringLiteral("/demo.complete")));

        QString why;
        const QString firstGeotracker = first.Folder() + QStringLiteral("/service-geotracker3.db");
        QVERIFY2(Exec(firstGeotracker, "CREATE TABLE WrittenByOneTest (x INTEGER); INSERT INTO WrittenByOneTest VALUES (1);",
                      &why),
                 qPrintable(why));
        QVERIFY2(Exec(first.DatabasePath(), "CREATE TABLE WrittenByOneTest (x INTEGER);", &why), qPrintable(why));
        QVERIFY(HasTable(firstGeotracker, QStringLiteral("WrittenByOneTest")));
        QVERIFY(!HasTable(second.Folder() + QStringLiteral("/service-geotracker3.db"), QStringLiteral("WrittenByOneTest")));
        QVERIFY(!HasTable(second.DatabasePath(), QStringLiteral("WrittenByOneTest")));
        QVERIFY(!HasTable(demo + QStringLiteral("/service.db"), QStringLiteral("WrittenByOneTest")));

        // A served file changed in one copy: the same file elsewhere keeps
        // its bytes (a copy, never a link to the written demo's file).
        const QStringList files = FilesUnder(first.FilesFolder());
        QVERIFY(!files.isEmpty());
        const QString file = files.first();
        const QByteArray original = FileContent(demo + QStringLiteral("/files/") + file);
        {
            QFile f(first.FilesFolder() + QLatin1Char('/') + file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(f.write("changed by one test") > 0);
        }
        QCOMPARE(FileContent(second.FilesFolder() + QLatin1Char('/') + file), original);
        QCOMPARE(FileContent(demo + QStringLiteral("/files/") + file), original);
        first.Stop();
        second.Stop();
        QCOMPARE(ContentHash(demo + QStringLiteral("/service-geotracker3.db")), demoHash);
    }

    // Where --init-demo would store what the environment says, or the test
    // asks for it, the service writes its own demo instead of the copy.
    void copiesUnlessTheDemoMustDiffer_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("copies");
        const QStringList log{QStringLiteral("--operation-log"), QStringLiteral("operations.log")};
        QTest::newRow("copy") << QStringList() << QByteArray() << true;
        QTest::newRow("other arguments") << log << QByteArray() << true;
        QTest::newRow("own demo asked for") << (log + QStringList{QStringLiteral("--init-demo")}) << QByteArray()
                                            << false;
        QTest::newRow("service account set") << QStringList() << QByteArray("QMX_DATASERVICE_ACCOUNT") << false;
        QTest::newRow("account password set") << QStringList() << QByteArray("QMX_DATASERVICE_ACCOUNT_PASSWORD")
                                              << false;
    }
    void copiesUnlessTheDemoMustDiffer()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, variable);
        QFETCH(bool, copies);
        if (!variable.isEmpty())
            qputenv(variable.constData(), "someone-else");
        const bool served = qmxtest::ServesDemoCopy(arguments);
        qmxtest::DataService service(arguments);
        const bool copied = QFileInfo::exists(service.DatabasePath());
        if (!variable.isEmpty())
            qunsetenv(variable.constData());
        QCOMPARE(served, copies);
        QCOMPARE(copied, copies);
    }
};

QMX_TEST_MAIN_CORE(TestDemoTemplate)
#include "tst_demotemplate.moc"
