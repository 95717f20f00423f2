// The SQLite layer: connection reuse, cursors, bound statements, the table
// check and the exception messages, against real database files.
#include "store/cppsqlite3db.h"
#include "store/cppsqlite3exception.h"

#include "qmxtest.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <string>

// Tests share no database file, so a leftover table, lock or open transaction in one cannot change
// another. The expected messages carry SQLite's own wording after the layer's prefix, so an SQLite
// that words an error differently makes them fail.
class TestCppSQLite3DB : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object goes; the connections are locals of the test
    // functions and are gone by then.
    QTemporaryDir m_dir;
    int m_fileNo = 0;
    // Counts up on each call, so two calls never name the same file. The bytes are returned by
    // value: a call used directly inside open() lives until that statement ends, a longer use
    // needs a variable.
    QByteArray NewPath() { return QFile::encodeName(m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_fileNo))); }

    // Runs code that must throw and returns the exception it threw.
    template <typename F>
    static CppSQLite3Exception Thrown(F f)
    {
        // Just the layer's own exception type is caught; anything else passes through to the
        // caller.
        try {
            f();
        } catch (const CppSQLite3Exception& e) {
            return e;
        }
        // SQLite's result codes are not negative, so -1 matches no code a test expects: a missing
        // throw fails at the comparison that follows, and the text says why.
        return CppSQLite3Exception(-1, "nothing was thrown");
    }

private slots:
    void openTwiceAndKeptConnection()
    {
        const QByteArray path = NewPath();
        CppSQLite3DB db;
        db.open(path.constData());
        // A temporary table lives only as long as its connection: it shows
        // whether a later call still talks to the same one.
        db.execute("create temp table probe(x);");
        // The second open of the same path must keep the connection. A new one would have no probe
        // table, and the insert below would throw.
        db.open(path.constData());
        QVERIFY(db.tableExists("probe") == false); // temp tables are not in sqlite_master
        QCOMPARE(db.execute("insert into probe values(1);"), 1);

        // With closing disallowed, close() still reports SQLITE_OK but leaves the connection up,
        // so the next open() also finds the old one and probe takes a second row.
        db.setCloseAllowed(false);
        QCOMPARE(db.close(), SQLITE_OK);
        QVERIFY(db.isOpen());
        db.open(path.constData());
        QCOMPARE(db.execute("insert into probe values(2);"), 1);

        db.setCloseAllowed(true);
        db.close();
        QVERIFY(!db.isOpen());
        // A real close ended the connection and its temporary table with it, so the same insert
        // must now fail although the file is the same.
        db.open(path.constData());
        const CppSQLite3Exception e = Thrown([&] { db.execute("insert into probe values(3);"); });
        QCOMPARE(e.errorCode(), SQLITE_ERROR);
        QCOMPARE(QByteArray(e.errorMessage()), QByteArray("SQLITE_ERROR[1]: no such table: probe"));
    }

    void cursorRowsAndDefaults()
    {
        CppSQLite3DB db;
        db.open(NewPath().constData());
        db.execute("create table t(k text, d double, i int); insert into t values('a', 1.5, 7);"
                   "insert into t values('b', null, null);");

        CppSQLite3Query none = db.query("select k from t where k = 'zz'");
        // An empty result is at its end from the start, and reading a column there gives null
        // instead of throwing.
        QVERIFY(none.eof());
        QVERIFY(none.textValue(0) == nullptr);

        CppSQLite3Query q = db.query("select k, d, i from t order by k");
        QVERIFY(!q.eof());
        QCOMPARE(QByteArray(q.textValue(0)), QByteArray("a"));
        QCOMPARE(q.doubleValue(1, -1.0), 1.5);
        QCOMPARE(q.intValue(2, -1), 7);
        q.nextRow();
        QVERIFY(!q.eof());
        // Row b holds NULLs: text comes back as a null pointer, numbers as the caller's default.
        // The defaults are not 0, because SQLite itself converts NULL to 0 and that would hide a
        // default that was ignored.
        QVERIFY(q.textValue(1) == nullptr);
        QCOMPARE(q.doubleValue(1, -2.5), -2.5);
        QCOMPARE(q.intValue(2, -9), -9);
        q.nextRow();
        QVERIFY(q.eof());
        q.finalize();
        q.finalize(); // twice is harmless
        QVERIFY(q.eof());
    }

    void statementBindsBlobAndText()
    {
        CppSQLite3DB db;
        db.open(NewPath().constData());
        db.execute("create table t(k text primary key, v blob);");
        // The length is passed because the bytes contain zeros: without it the array would end
        // after the "a".
        const QByteArray blob("a\0b\0\xff", 5);
        // The key mixes a quote, SQL text, a two-byte and a three-byte UTF-8 character; binding
        // must carry it through unchanged.
        const QByteArray key = QStringLiteral("O'Brien \u00e9\u6c34; drop table t;--").toUtf8();
        {
            CppSQLite3Statement st = db.prepareStatement("insert into t values(?, ?);");
            st.bindText(1, key.constData());
            st.bindBlob(2, reinterpret_cast<const unsigned char*>(blob.constData()), blob.size());
            QCOMPARE(st.execute(), 1);
            // The statement is reset: it runs again with new values.
            st.bindText(1, "second");
            QCOMPARE(st.execute(), 1);
            // A duplicate key fails with SQLite's text and leaves the statement usable.
            const CppSQLite3Exception dup = Thrown([&] { st.execute(); });
            // Nothing was bound before the failing call: parameter 1 still held "second", so the
            // same key was inserted twice. This also shows that bindings outlast the reset.
            QCOMPARE(dup.errorCode(), SQLITE_CONSTRAINT);
            QCOMPARE(QByteArray(dup.errorMessage()),
                     QByteArray("SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: t.k"));
            st.bindText(1, "third");
            QCOMPARE(st.execute(), 1);
            st.finalize();
        }
        CppSQLite3Statement sel = db.prepareStatement("select v, k from t where k = ?;");
        sel.bindText(1, key.constData());
        CppSQLite3Query q = sel.execQuery();
        QVERIFY(!q.eof());
        // Starts at a length no blob can have, so a call that leaves it unset is noticed.
        int length = -1;
        const unsigned char* data = q.blobValue(0, length);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(data), length), blob);
        QCOMPARE(QByteArray(q.textValue(1)), key);
        q.nextRow();
        QVERIFY(q.eof());
        q.finalize();
        // Three rows: the odd key, "second" and "third". The rejected duplicate added none, and
        // the table is still there, so the "drop table" inside the key was never run as SQL.
        QCOMPARE(db.query("select count(*) from t").intValue(0), 3);
    }

    void tableExistsBindsTheName_data()
    {
        QTest::addColumn<QByteArray>("created");
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<bool>("exists");
        const QByteArray name62(62, 'n');
        QTest::newRow("plain") << QByteArray("Objects") << QByteArray("Objects") << true;
        QTest::newRow("other name") << QByteArray("Objects") << QByteArray("Rasters") << false;
        QTest::newRow("62 bytes") << name62 << name62 << true;
        QTest::newRow("300 bytes") << QByteArray(300, 'm') << QByteArray(300, 'm') << true;
        QTest::newRow("apostrophe") << QByteArray("it's") << QByteArray("it's") << true;
        // Pasted between quotes in SQL text, this name would close the literal and make the
        // condition true for every row. Bound as a value it is just a name that no table has.
        QTest::newRow("injection") << QByteArray("Objects") << QByteArray("x' or '1'='1") << false;
        QTest::newRow("empty") << QByteArray("Objects") << QByteArray() << false;
    }
    void tableExistsBindsTheName()
    {
        QFETCH(QByteArray, created);
        QFETCH(QByteArray, asked);
        QFETCH(bool, exists);
        CppSQLite3DB db;
        db.open(NewPath().constData());
        // Inside a double-quoted SQL identifier a double quote is written twice, while an
        // apostrophe needs nothing: it's becomes "it's".
        QByteArray quoted = created;
        quoted.replace('"', "\"\"");
        db.execute(("create table \"" + quoted + "\"(x);").constData());
        QCOMPARE(db.tableExists(asked.constData()), exists);
    }

    void errorsAndTheirMessages()
    {
        CppSQLite3DB db;
        db.open(NewPath().constData());
        // The same syntax error: prepare and execute both give SQLite's text.
        const CppSQLite3Exception prep = Thrown([&] { db.prepare("selec 1"); });
        QCOMPARE(prep.errorCode(), SQLITE_ERROR);
        QCOMPARE(QByteArray(prep.errorMessage()), QByteArray("SQLITE_ERROR[1]: near \"selec\": syntax error"));
        // SQLite looks tables up while it compiles, so a missing one shows at prepare, before any
        // step.
        const CppSQLite3Exception missing = Thrown([&] { db.prepareStatement("select x from nowhere"); });
        QCOMPARE(QByteArray(missing.errorMessage()), QByteArray("SQLITE_ERROR[1]: no such table: nowhere"));
        const CppSQLite3Exception exec = Thrown([&] { db.execute("selec 1"); });
        QCOMPARE(QByteArray(exec.errorMessage()), QByteArray("SQLITE_ERROR[1]: near \"selec\": syntax error"));
        // A failure at the first step of a query names the step's error.
        const CppSQLite3Exception step = Thrown([&] { db.query("select abs(-9223372036854775807 - 1)"); });
        // The smallest 64-bit integer has no positive counterpart, so abs() overflows. The
        // statement compiles, and the error comes up only when the first row is computed inside
        // query().
        QCOMPARE(QByteArray(step.errorMessage()), QByteArray("SQLITE_ERROR[1]: integer overflow"));
        // ... and a later step the same way.
        db.execute("create table n(v int); insert into n values(1); insert into n values(-9223372036854775807 - 1);");
        // Ordering by rowid puts the harmless 1 first: query() succeeds, and the overflow waits
        // for nextRow().
        CppSQLite3Query q = db.query("select abs(v) from n order by rowid");
        QVERIFY(!q.eof());
        const CppSQLite3Exception later = Thrown([&] { q.nextRow(); });
        QCOMPARE(QByteArray(later.errorMessage()), QByteArray("SQLITE_ERROR[1]: integer overflow"));
        // A failed step leaves the cursor at its end, so a loop that tests eof() stops.
        QVERIFY(q.eof());
        // The connection is still fine afterwards.
        QCOMPARE(db.query("select 2").intValue(0), 2);
    }

    void exceptionNamesAndCopies_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("ok") << 0 << QByteArray("SQLITE_OK[0]: d");
        QTest::newRow("busy") << 5 << QByteArray("SQLITE_BUSY[5]: d");
        QTest::newRow("range") << 25 << QByteArray("SQLITE_RANGE[25]: d");
        // sqlite3.h calls code 26 SQLITE_NOTADB, but this layer has no name for it; notADatabase
        // expects the same UNKNOWN_ERROR prefix.
        QTest::newRow("26 unnamed") << 26 << QByteArray("UNKNOWN_ERROR[26]: d");
        QTest::newRow("row") << 100 << QByteArray("SQLITE_ROW[100]: d");
        QTest::newRow("done") << 101 << QByteArray("SQLITE_DONE[101]: d");
        QTest::newRow("layer") << 1000 << QByteArray("CPPSQLITE_ERROR[1000]: d");
        QTest::newRow("other") << -3 << QByteArray("UNKNOWN_ERROR[-3]: d");
    }
    void exceptionNamesAndCopies()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, message);
        const CppSQLite3Exception e(code, "d");
        QCOMPARE(e.errorCode(), code);
        QCOMPARE(QByteArray(e.errorMessage()), message);
        CppSQLite3Exception copy(e);
        CppSQLite3Exception assigned(1, nullptr);
        // A null text counts as an empty one: the prefix stays and nothing follows it.
        QCOMPARE(QByteArray(assigned.errorMessage()), QByteArray("SQLITE_ERROR[1]: "));
        assigned = copy;
        // Compares the pointers, not the text: a copy must own its buffer, since the two objects
        // can end at different times.
        QVERIFY(copy.errorMessage() != e.errorMessage()); // its own text
        QCOMPARE(QByteArray(copy.errorMessage()), message);
        QCOMPARE(QByteArray(assigned.errorMessage()), message);
        QCOMPARE(assigned.errorCode(), code);
    }

    void notADatabase()
    {
        const QByteArray path = NewPath();
        QFile f(QFile::decodeName(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        CppSQLite3DB db;
        // Opening succeeds because SQLite does not read the header until a statement needs the
        // file; the error belongs to the first statement.
        db.open(path.constData());
        const CppSQLite3Exception e = Thrown([&] { db.execute("select * from sqlite_master;"); });
        QCOMPARE(e.errorCode(), SQLITE_NOTADB);
        QCOMPARE(QByteArray(e.errorMessage()), QByteArray("UNKNOWN_ERROR[26]: file is not a database"));
        // An unreadable file must raise an error here too. An answer of false would look like a
        // database that lacks the table.
        QVERIFY(Thrown([&] { db.tableExists("Objects"); }).errorCode() == SQLITE_NOTADB);
        db.close();
        QCOMPARE(f.size(), qint64(4096)); // left as it was
    }

    void cannotOpen()
    {
        CppSQLite3DB db;
        // SQLite creates a missing file but not the folders above it, so this path cannot be
        // opened.
        const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("missing/folder/db")));
        const CppSQLite3Exception e = Thrown([&] { db.open(path.constData()); });
        QCOMPARE(e.errorCode(), SQLITE_CANTOPEN);
        QVERIFY(QByteArray(e.errorMessage()).startsWith("SQLITE_CANTOPEN[14]: "));
        QVERIFY(!db.isOpen());
    }

    void busyDatabaseTimesOut()
    {
        const QByteArray path = NewPath();
        CppSQLite3DB holder;
        holder.open(path.constData());
        // The batch leaves its exclusive transaction open, which locks out the other connection
        // until the commit further down.
        holder.execute("create table t(x); begin exclusive; insert into t values(1);");
        CppSQLite3DB other;
        QCOMPARE(other.busyTimeout(), 60000);
        // Cut from the default of 60000 ms to 100 ms, and before open(), so the setting has to
        // reach a connection made later.
        other.setBusyTimeout(100);
        other.open(path.constData());
        const CppSQLite3Exception e = Thrown([&] { other.execute("insert into t values(2);"); });
        QCOMPARE(e.errorCode(), SQLITE_BUSY);
        QCOMPARE(QByteArray(e.errorMessage()), QByteArray("SQLITE_BUSY[5]: database is locked"));
        holder.execute("commit;");
        QCOMPARE(other.execute("insert into t values(2);"), 1);
    }

    void schemaChangedByAnotherConnection()
    {
        // A connection held open (the cache store's way) must keep working when
        // another connection compacts the file or adds a table.
        const QByteArray path = NewPath();
        CppSQLite3DB kept;
        kept.setCloseAllowed(false);
        kept.open(path.constData());
        kept.execute("create table t(k text primary key, v blob); insert into t values('a', x'01');");
        // Makes the kept connection load the schema, so that it holds an outdated one after the
        // changes below.
        QCOMPARE(kept.query("select count(*) from t").intValue(0), 1);
        {
            CppSQLite3DB other;
            other.open(path.constData());
            // On a database that already has tables, SQLite applies a change of auto_vacuum from 0
            // to 1 only when VACUUM rebuilds the file, so the order of the two matters.
            other.execute("create table u(x); delete from t; PRAGMA auto_vacuum = 1; VACUUM");
        }
        CppSQLite3Statement st = kept.prepareStatement("insert into t values(?, x'02');");
        st.bindText(1, "b");
        QCOMPARE(st.execute(), 1);
        st.finalize();
        QVERIFY(kept.tableExists("u"));
        // The kept connection reads the new setting from the rebuilt file without being reopened.
        QCOMPARE(kept.query("PRAGMA auto_vacuum").intValue(0), 1);
    }
};

QMX_TEST_MAIN_CORE(TestCppSQLite3DB)
#include "tst_cppsqlite3db.moc"
