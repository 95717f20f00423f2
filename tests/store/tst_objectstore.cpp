// The keyed-blob store: stored format, keys and table names, trimming and
// compaction, damaged and foreign files, held connections, and the messages
// the user sees when SQLite fails.
#include "store/objectstore.h"

#include "qmxtest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zlib.h>

#include <atomic>
#include <optional>
#include <chrono>
#include <thread>

namespace {

// Independent access to the file, straight through SQLite's C interface.
class RawDb
{
public:
    // The array made by toUtf8() lives until the whole expression ends, so the pointer stays valid
    // for the call. sqlite3_open takes the name as UTF-8, creates the file on first write if it is
    // not there, and hands over a handle that the destructor closes.
    explicit RawDb(const QString& path) { sqlite3_open(path.toUtf8().constData(), &m_db); }
    // sqlite3_close refuses to close while a prepared statement is alive, so value() and putRaw()
    // finalize theirs before they return. Several tests put a RawDb in a block of its own so that
    // this close happens before the store goes on.
    ~RawDb() { sqlite3_close(m_db); }
    sqlite3* handle() const { return m_db; }
    // Runs each statement of a semicolon-separated string in turn and stops at the first error. A
    // lock held by another connection also gives false, which the locking tests rely on after
    // setting the busy timeout to 0.
    bool exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Column 0 of the first row as bytes (null QByteArray for no row or NULL).
    QByteArray value(const QByteArray& sql, const std::optional<QByteArray>& bind = std::nullopt)
    {
        // If the SQL does not compile, the statement stays null, so the early return has nothing
        // to finalize. The caller then gets the same null array as for no row.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QByteArray();
        // Bound as text because SQLite does not treat a blob and a text as equal, even with the
        // same bytes, and the keys are looked up as text. SQLITE_TRANSIENT makes SQLite take its
        // own copy.
        if (bind)
            sqlite3_bind_text(st, 1, bind->constData(), bind->size(), SQLITE_TRANSIENT);
        QByteArray result;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
            // Asking for a number as a blob converts it to its decimal text, which is why counts
            // are compared with strings such as "8". The pointer is fetched before the size, so
            // that the size is the one after conversion.
            const void* p = sqlite3_column_blob(st, 0);
            result = QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(st, 0));
            // SQLite returns a null pointer for a blob of zero length, and that would make a null
            // array. Replacing it with an empty one keeps "row with no bytes" apart from "no row".
            if (result.isNull())
                result = QByteArray("");
        }
        // The pointer from sqlite3_column_blob belongs to the statement and dies here; result
        // already holds a copy of the bytes.
        sqlite3_finalize(st);
        return result;
    }
    // Stores the bytes exactly as given, without the length prefix and compression that the store
    // adds, so tests can plant hand-made or damaged records. The table must have the three columns
    // key, time and data.
    void putRaw(const char* table, const QByteArray& key, const QByteArray& data)
    {
        sqlite3_stmt* st = nullptr;
        // A table name cannot be a bound parameter, so it is joined into the text, while key and
        // data are bound. "replace" first removes a row that has the same primary key.
        const QByteArray sql = QByteArray("replace into ") + table + " values(?, '2000-01-01T00:00:00', ?)";
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 2, data.constData(), data.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }

private:
    // Owned by this object: opened in the constructor, closed in the destructor. Each RawDb is
    // thus a separate connection with its own locks, which lets it stand for another program.
    sqlite3* m_db = nullptr;
};

// The same size and seed give the same bytes, so a test can call this again for the expected value
// instead of keeping the data. Bytes 0 to 63 are text, 64 to 127 noise, and so on; Payload(100, 3)
// has 64 text bytes and 36 of noise. Below 65 bytes the seed makes no difference.
QByteArray Payload(int size, quint32 seed)
{
    // Left uninitialized because the loop below sets every byte.
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    // Half noise, half repeated text: compresses, but not to nothing.
    for (int i = 0; i < size; ++i)
        data[i] = (i / 64) % 2 ? char(gen.bounded(256)) : "water level "[i % 12];
    return data;
}

} // namespace

// Qt Test calls each private slot as a test, once per row when a slot of the same name ending in
// _data supplies rows. Each test makes its own file in the shared temporary folder, so none
// depends on what another wrote. ObjectStore is driven through its public calls, and RawDb checks
// or prepares the same file from outside. A failed QVERIFY or QCOMPARE returns from the slot at
// once, so later steps can count on earlier ones.
class TestObjectStore : public QObject
{
    Q_OBJECT

private:
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
    // Raised before use, so the first file is store1.db. It goes on counting across data rows and
    // tests, which gives each call of NewPath() a fresh name.
    int m_fileNo = 0;
    QString NewPath() { return m_dir.filePath(QStringLiteral("store%1.db").arg(++m_fileNo)); }

private slots:
    // Compares the schema text itself. SQLite keeps the part of a CREATE TABLE statement from the
    // name onwards as it was written, so a changed space or column type in the store's SQL fails
    // here.
    void createsTheFourTables()
    {
        const QString path = NewPath();
        {
            // The block destroys the store before the file is inspected, so what is checked is
            // what remains on disk after closing.
            ObjectStore store(path);
            QVERIFY(store.IsValid());
        }
        RawDb raw(path);
        const char* blobEnd = "(GuidKey varchar(512) primary key, t TIMESTAMP DEFAULT CURRENT_TIMESTAMP, Data BLOB)";
        const char* textEnd = "(GuidKey varchar(512) primary key, t TIMESTAMP DEFAULT CURRENT_TIMESTAMP, Data TEXT)";
        const QByteArray q = "select sql from sqlite_master where type='table' and name=?";
        QCOMPARE(raw.value(q, "Objects"), QByteArray("CREATE TABLE Objects") + blobEnd);
        QCOMPARE(raw.value(q, "VersionControl"), QByteArray("CREATE TABLE VersionControl") + textEnd);
        QCOMPARE(raw.value(q, "tempRasters"), QByteArray("CREATE TABLE tempRasters") + blobEnd);
        QCOMPARE(raw.value(q, "Rasters"), QByteArray("CREATE TABLE Rasters") + blobEnd);
        // A varchar primary key is not an alias of the rowid, so SQLite adds an automatic index
        // for each table: 4 + 4 = 8. An extra table, index or trigger made by the store would
        // raise the count.
        QCOMPARE(raw.value("select count(*) from sqlite_master"), QByteArray("8")); // 4 tables, 4 key indexes
    }

    // The keys are chosen to break SQL that is assembled from text, and the payloads to break code
    // that stops at a zero byte.
    void blobRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("guid") << QStringLiteral("{5c1f2a64-1f0e-4b7e-9a43-2f1d6b0c9e11}") << Payload(5000, 1);
        QTest::newRow("one byte") << QStringLiteral("k") << QByteArray("x");
        QTest::newRow("zeros") << QStringLiteral("z") << QByteArray(3000, '\0');
        QTest::newRow("1 MiB noise") << QStringLiteral("big") << Payload(1 << 20, 2);
        QTest::newRow("apostrophe") << QStringLiteral("O'Neil's well") << Payload(100, 3);
        // Pasted between quotes, this key would end the literal and start a second statement.
        // Bound as a value, it is just another key.
        QTest::newRow("injection") << QStringLiteral("x'); drop table Objects;--") << Payload(100, 4);
        // The last character lies outside the 16-bit range: two units in a QString, four bytes in
        // UTF-8. A conversion that handles units one by one would spoil it.
        QTest::newRow("non-ascii") << QStringLiteral("Bre\u00e9 \u6c34\u4f4d \U0001F4A7") << Payload(100, 5);
        // A null QString must be stored as an empty text rather than as NULL, since the raw lookup
        // with "GuidKey = ?" would not match a NULL.
        QTest::newRow("empty key") << QString() << Payload(10, 6);
    }
    void blobRoundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, data);
        const QString path = NewPath();
        ObjectStore store(path);
        // A second row that each later step has to leave alone; a read, write or delete that
        // ignored the key would show up here.
        QVERIFY(store.WriteBlob(QStringLiteral("neighbour"), "untouched", QStringLiteral("Objects")));
        QVERIFY(store.WriteBlob(key, data, QStringLiteral("Objects")));
        // Filled beforehand so that the test sees ReadBlob replace the old content instead of
        // adding to it or leaving it.
        QByteArray back = "stale";
        QVERIFY(store.ReadBlob(back, key, QStringLiteral("Objects")));
        QCOMPARE(back, data);
        // An empty key means "no filter" to Count, although it is a valid key to WriteBlob,
        // ReadBlob and DeleteKey. For the "empty key" row the result is therefore 2: the neighbour
        // and the row itself.
        QCOMPARE(store.Count(key, QStringLiteral("Objects")), key.isEmpty() ? 2 : 1); // no key: all rows
        QVERIFY(store.ReadBlob(back, QStringLiteral("neighbour"), QStringLiteral("Objects")));
        QCOMPARE(back, QByteArray("untouched"));
        QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 2);
        // The key is stored as its own text, so another program finds it too.
        RawDb raw(path);
        QCOMPARE(raw.value("select count(*) from Objects where GuidKey = ?", key.toUtf8()), QByteArray("1"));
        QVERIFY(store.DeleteKey(key, QStringLiteral("Objects")));
        // A missing key gives false and also empties the output, so a caller cannot go on with the
        // data of the previous read by mistake.
        QVERIFY(!store.ReadBlob(back, key, QStringLiteral("Objects")));
        QVERIFY(back.isEmpty());
        QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 1);
    }

    void nonAsciiFileName()
    {
        // SQLite takes file names as UTF-8; any other conversion would make
        // the store write to a different file than the one the user chose.
        const QString path = m_dir.filePath(QStringLiteral("Caf\u00e9 \u6c34\u4f4d.quill"));
        {
            ObjectStore store(path);
            QVERIFY(store.IsValid());
            QVERIFY(store.WriteBlob(QStringLiteral("k"), "v", QStringLiteral("Objects")));
        }
        QVERIFY(QFileInfo::exists(path));
        // "Caf" is plain ASCII and survives a wrong conversion, so a file with a garbled ending
        // would be listed too. The list must hold exactly the one name that was asked for.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("Caf*")}, QDir::Files), QStringList(QFileInfo(path).fileName()));
        ObjectStore again(path);
        QByteArray data;
        QVERIFY(again.ReadBlob(data, QStringLiteral("k"), QStringLiteral("Objects")));
        QCOMPARE(data, QByteArray("v"));
    }

    // Takes a record apart by hand to pin the format: four length bytes, most significant first,
    // then a plain zlib stream. Other readers of the file depend on both parts.
    void storedLayoutIsQCompress()
    {
        const QString path = NewPath();
        ObjectStore store(path);
        const QByteArray data = Payload(70000, 7);
        QVERIFY(store.WriteBlob(QStringLiteral("a"), data, QStringLiteral("Objects")));
        QVERIFY(store.WriteBlob(QStringLiteral("empty"), QByteArray(), QStringLiteral("Objects")));
        RawDb raw(path);
        const QByteArray stored = raw.value("select Data from Objects where GuidKey = 'a'");
        // More than four bytes must be there before the next line indexes the prefix. The upper
        // bound shows that the payload really was compressed.
        QVERIFY(stored.size() > 4 && stored.size() < data.size());
        // The casts matter where char is signed, as a byte above 0x7f would otherwise spread its
        // sign over the higher bits. For 70000 the bytes are 00 01 11 70, that is 65536 + 4464.
        const quint32 length = (quint8(stored[0]) << 24) | (quint8(stored[1]) << 16) | (quint8(stored[2]) << 8) | quint8(stored[3]);
        QCOMPARE(length, quint32(data.size()));
        // Inflate with zlib itself.
        QByteArray inflated(int(length), '\0');
        // Goes in as the size of the buffer and comes back as the number of bytes written. zlib
        // reports an error instead of Z_OK if the stream needs more room than the prefix promised.
        uLongf outLength = length;
        QCOMPARE(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &outLength,
                            reinterpret_cast<const Bytef*>(stored.constData()) + 4, uLong(stored.size() - 4)), Z_OK);
        QCOMPARE(inflated, data);
        // An empty payload is four zero bytes and reads as missing.
        QCOMPARE(raw.value("select Data from Objects where GuidKey = 'empty'"), QByteArray(4, '\0'));
        QByteArray back = "stale";
        QVERIFY(!store.ReadBlob(back, QStringLiteral("empty"), QStringLiteral("Objects")));
        QVERIFY(back.isEmpty());
        // The row exists even though ReadBlob returns false for it. Count is the way to tell an
        // empty record from a missing one.
        QCOMPARE(store.Count(QStringLiteral("empty"), QStringLiteral("Objects")), 1);
    }

    // Checks both directions against fixed bytes: an existing record must still be readable, and
    // the same text must be written as the same record. A round trip alone would not notice a
    // format that changed on both sides at once.
    void frozenStoredBlob()
    {
        // A stored record: the length as 4 big-endian bytes (0x28 = 40), then
        // zlib's stream at its default level (header 78 9c, deflate, Adler-32
        // checksum 12610cd2), written once and checked by hand.
        static const char frozen[] = "00000028"
                                     "789c2b4f2c492d52c8492d4bcd513034d23355482bb15628c714040012610cd2";
        // The first part with its semicolon and space has 21 characters and the second 19, which
        // makes the 40 of the prefix.
        const QByteArray text = "water level 12.5 ft; water level 12.5 ft";
        const QString path = NewPath();
        ObjectStore store(path);
        {
            RawDb raw(path);
            raw.putRaw("Objects", "frozen", QByteArray::fromHex(frozen));
        }
        QByteArray data;
        QVERIFY(store.ReadBlob(data, QStringLiteral("frozen"), QStringLiteral("Objects")));
        QCOMPARE(data, text);
        QVERIFY(store.WriteBlob(QStringLiteral("written"), text, QStringLiteral("Objects")));
        RawDb raw(path);
        // Compares bytes, so another compression level or a deflate implementation that picks
        // other matches fails here even if the result could still be read.
        QCOMPARE(raw.value("select Data from Objects where GuidKey = 'written'").toHex(), QByteArray(frozen));
    }

    // A rewrite has to replace the row, renew its time and move it to the end of the table,
    // because KeepNewest decides by age which rows stay.
    void rewriteKeepsOneNewestRow()
    {
        const QString path = NewPath();
        ObjectStore store(path);
        QVERIFY(store.WriteBlob(QStringLiteral("k"), "first", QStringLiteral("Objects")));
        QVERIFY(store.WriteBlob(QStringLiteral("other"), "x", QStringLiteral("Objects")));
        RawDb raw(path);
        // Puts the time far into the past, so that a rewrite which kept the old value could not
        // pass the range check below.
        QVERIFY(raw.exec("update Objects set t = '2001-02-03T04:05:06' where GuidKey = 'k'"));
        // The stored time has whole seconds. A write at 10:00:05.7 is stored as 10:00:05, which
        // would be earlier than a start taken at 10:00:05.6; the extra second allows for that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(store.WriteBlob(QStringLiteral("k"), "second", QStringLiteral("Objects")));
        QCOMPARE(store.Count(QStringLiteral("k"), QStringLiteral("Objects")), 1);
        QString t;
        QVERIFY(store.ReadValue(t, QStringLiteral("k"), QStringLiteral("t"), QStringLiteral("Objects")));
        const QDateTime written = QDateTime::fromString(t, Qt::ISODate);
        // The form is 2001-02-03T04:05:06: 19 characters with the T at index 10. The column's
        // default, CURRENT_TIMESTAMP, puts a space there, so this also shows that the store
        // supplies the time itself.
        QVERIFY2(written.isValid() && t.size() == 19 && t[10] == QLatin1Char('T'), qPrintable(t));
        QVERIFY(written >= before && written <= QDateTime::currentDateTime().addSecs(1));
        // "k" was written before "other", so it comes last by rowid only if the rewrite gave it a
        // new, higher rowid. An update in place would leave "other" at the end.
        QCOMPARE(raw.value("select GuidKey from Objects order by rowid desc limit 1"), QByteArray("k"));
        // A key that has no row leaves the output alone.
        QString untouched = QStringLiteral("as before");
        // Unlike ReadBlob, ReadValue returns true when there is no such row. A caller has to
        // preset the output to recognise that case.
        QVERIFY(store.ReadValue(untouched, QStringLiteral("none"), QStringLiteral("t"), QStringLiteral("Objects")));
        QCOMPARE(untouched, QStringLiteral("as before"));
    }

    void textRows()
    {
        const QString path = NewPath();
        ObjectStore store(path);
        const QString text = QStringLiteral("it's \u00e9t\u00e9 \u6c34");
        // The order here is text, key, table, whereas WriteBlob takes key, data, table. Text and
        // key are both QString, so swapping them compiles without complaint.
        QVERIFY(store.WriteText(QStringLiteral("-1330642688"), QStringLiteral("Magic Number"), QStringLiteral("VersionControl")));
        QVERIFY(store.WriteText(text, QStringLiteral("Note"), QStringLiteral("VersionControl")));
        QString value;
        QVERIFY(store.ReadValue(value, QStringLiteral("Magic Number"), QStringLiteral("Data"), QStringLiteral("VersionControl")));
        QCOMPARE(value, QStringLiteral("-1330642688"));
        QVERIFY(store.ReadValue(value, QStringLiteral("Note"), QStringLiteral("Data"), QStringLiteral("VersionControl")));
        QCOMPARE(value, text);
        RawDb raw(path);
        // The value looks like a number but has to stay text, so that it comes back character for
        // character.
        QCOMPARE(raw.value("select typeof(Data) from VersionControl where GuidKey = 'Magic Number'"), QByteArray("text"));
        QCOMPARE(store.SelectColumn(QStringLiteral("GuidKey"), QStringLiteral("VersionControl"), QString()),
                 QStringList({QStringLiteral("Magic Number"), QStringLiteral("Note")}));
        // The last argument is an SQL condition used as it stands, so the caller does the quoting.
        // An empty one, as above, selects every row.
        QCOMPARE(store.SelectColumn(QStringLiteral("GuidKey"), QStringLiteral("VersionControl"), QStringLiteral("GuidKey like 'Ma%'")),
                 QStringList({QStringLiteral("Magic Number")}));
    }

    void tableOperations()
    {
        qmxtest::MessageCapture messages;
        ObjectStore store(NewPath());
        // Clearing a table that is not there counts as success, since there is nothing left to
        // remove.
        QVERIFY(store.ClearTable(QStringLiteral("Missing")));
        QVERIFY(store.CreateTable(QStringLiteral("GWL")));
        QVERIFY(store.CreateTextTable(QStringLiteral("tempVersionControl")));
        QVERIFY(store.TableExists(QStringLiteral("GWL")));
        QVERIFY(store.WriteBlob(QStringLiteral("a"), "1", QStringLiteral("GWL")));
        QVERIFY(store.WriteBlob(QStringLiteral("b"), "2", QStringLiteral("GWL")));
        QVERIFY(store.WriteBlob(QStringLiteral("old"), "0", QStringLiteral("Rasters")));
        // The target already holds "old". A count of 2 afterwards, not 3, shows that the copy
        // replaces the content instead of adding to it.
        QVERIFY(store.CopyTable(QStringLiteral("GWL"), QStringLiteral("Rasters")));
        QCOMPARE(store.Count(QString(), QStringLiteral("Rasters")), 2); // emptied first
        // The source has to be checked before the target is emptied; otherwise this failed copy
        // would have cost Rasters its two rows.
        QVERIFY(!store.CopyTable(QStringLiteral("Nothing"), QStringLiteral("Rasters")));
        QCOMPARE(store.Count(QString(), QStringLiteral("Rasters")), 2);
        // Objects already exists, as the constructor makes it, so the rename has to replace it.
        // Plain "alter table ... rename" in SQLite refuses a name that is taken.
        QVERIFY(store.RenameTable(QStringLiteral("GWL"), QStringLiteral("Objects")));
        QVERIFY(!store.TableExists(QStringLiteral("GWL")));
        QByteArray data;
        QVERIFY(store.ReadBlob(data, QStringLiteral("b"), QStringLiteral("Objects")));
        QCOMPARE(data, QByteArray("2"));
        // GWL is gone after the first rename. The call must fail without dropping Objects, and
        // without a message, as the empty list below shows.
        QVERIFY(!store.RenameTable(QStringLiteral("GWL"), QStringLiteral("Objects")));
        QVERIFY(store.ClearTable(QStringLiteral("Objects")));
        QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 0);
        QVERIFY(store.DropTable(QStringLiteral("tempVersionControl")));
        QVERIFY(!store.TableExists(QStringLiteral("tempVersionControl")));
        QVERIFY(messages.Texts().isEmpty());

        // A missing target fails, with the message, and leaves the source alone.
        QVERIFY(!store.CopyTable(QStringLiteral("Rasters"), QStringLiteral("Nowhere")));
        QCOMPARE(messages.Texts(), QStringList(QStringLiteral("Error:\nSQLITE_ERROR[1]: no such table: Nowhere")));
        QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
        QCOMPARE(messages.Messages().first().title, QStringLiteral("Quillmere Explorer"));
        QCOMPARE(store.Count(QString(), QStringLiteral("Rasters")), 2);
        // The failed step is undone as a whole: a held connection is not left in it.
        store.SetCloseAfterEachCall(false);
        QVERIFY(!store.CopyTable(QStringLiteral("Rasters"), QStringLiteral("Nowhere")));
        QVERIFY(store.WriteBlob(QStringLiteral("c"), "3", QStringLiteral("Rasters")));
        ObjectStore other(store.FilePath());
        // Written through a second connection, which could not get the write lock if the failed
        // copy had left its transaction open. With "a", "b", "c" and "d" the table then has 4
        // rows.
        QVERIFY(other.WriteBlob(QStringLiteral("d"), "4", QStringLiteral("Rasters")));
        QCOMPARE(store.Count(QString(), QStringLiteral("Rasters")), 4);
    }

    void refusesBadNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("statement") << QStringLiteral("Objects; drop table Rasters");
        QTest::newRow("quote") << QStringLiteral("Obj'ects");
        QTest::newRow("space") << QStringLiteral("Objects x");
        QTest::newRow("empty") << QString();
        // SQLite itself would accept this letter in a name; the store's own rule is narrower.
        QTest::newRow("non-ascii") << QStringLiteral("Obj\u00e9cts");
    }
    // Passes the bad name wherever a table or column name is taken, because names are part of the
    // SQL text and cannot be bound. Each call must fail on its own check, and nothing in the file
    // may change.
    void refusesBadNames()
    {
        QFETCH(QString, name);
        const QString path = NewPath();
        ObjectStore store(path);
        QVERIFY(store.WriteBlob(QStringLiteral("k"), "v", QStringLiteral("Rasters")));
        qmxtest::MessageCapture messages;
        QByteArray data;
        QString text;
        QVERIFY(!store.WriteBlob(QStringLiteral("k"), "v", name));
        QVERIFY(!store.CreateTable(name));
        QVERIFY(!store.DropTable(name));
        QVERIFY(!store.CopyTable(QStringLiteral("Rasters"), name));
        QVERIFY(!store.ReadBlob(data, QStringLiteral("k"), name));
        QVERIFY(!store.ReadValue(text, QStringLiteral("k"), name, QStringLiteral("Rasters")));
        QVERIFY(!store.KeepNewest(name, 0));
        QCOMPARE(store.Count(QString(), name), 0);
        QVERIFY(store.SelectColumn(name, QStringLiteral("Rasters"), QString()).isEmpty());
        QVERIFY(!messages.Texts().isEmpty());
        // Not every call has to report, but whatever is reported must be the refusal of the name.
        // An SQLite error here would mean that the name had reached the SQL. Only the start is
        // compared, as the name itself follows.
        for (const QString& t : messages.Texts())
            QVERIFY2(t.startsWith(QStringLiteral("Error:\nCPPSQLITE_ERROR[1000]: not a valid table or column name")), qPrintable(t));
        QVERIFY(store.ReadBlob(data, QStringLiteral("k"), QStringLiteral("Rasters")));
        RawDb raw(path);
        QCOMPARE(raw.value("select count(*) from sqlite_master where type='table'"), QByteArray("4"));
    }

    // Draws the line between calls that show a message and calls that just return a result. Exec,
    // SelectColumn and WriteBlob report; ReadBlob, Count, QueryNumber, ExecAndCompact and
    // KeepNewest stay silent when a table is missing.
    void errorsReachTheUserOnlyWhereTheyShould()
    {
        ObjectStore store(NewPath());
        qmxtest::MessageCapture messages;
        QVERIFY(!store.Exec(QStringLiteral("selec 1")));
        QCOMPARE(messages.Texts(), QStringList(QStringLiteral("Error:\nSQLITE_ERROR[1]: near \"selec\": syntax error")));
        messages.Clear();
        QVERIFY(store.SelectColumn(QStringLiteral("GuidKey"), QStringLiteral("Missing"), QString()).isEmpty());
        QCOMPARE(messages.Texts(), QStringList(QStringLiteral("Error:\nSQLITE_ERROR[1]: no such table: Missing")));
        messages.Clear();
        QVERIFY(!store.WriteBlob(QStringLiteral("k"), "v", QStringLiteral("Missing")));
        QCOMPARE(messages.Texts().size(), 1);
        messages.Clear();
        // Silent failures.
        QByteArray data;
        // Any value but 0, so that the comparison below proves QueryNumber sets its output to 0 on
        // failure.
        double number = 5;
        QVERIFY(!store.ReadBlob(data, QStringLiteral("k"), QStringLiteral("Missing")));
        QCOMPARE(store.Count(QStringLiteral("k"), QStringLiteral("Missing")), 0);
        QVERIFY(!store.QueryNumber(QStringLiteral("select nothing from Missing"), number));
        QCOMPARE(number, 0.0);
        QVERIFY(!store.ExecAndCompact(QStringLiteral("delete from Missing")));
        QVERIFY(!store.KeepNewest(QStringLiteral("Missing"), 1));
        QVERIFY(messages.Texts().isEmpty());
        // QueryNumber: a NULL reads as 0, no row as false.
        QVERIFY(store.QueryNumber(QStringLiteral("select null"), number));
        QCOMPARE(number, 0.0);
        QVERIFY(store.QueryNumber(QStringLiteral("select 2.5"), number));
        QCOMPARE(number, 2.5);
        // Objects is empty here, so the query is valid but yields no row. The return value is what
        // separates this from a NULL.
        QVERIFY(!store.QueryNumber(QStringLiteral("select 1 from Objects"), number));
    }

    void damagedBlobsReadAsMissing_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // The size is given because the one-argument constructor would stop at the first zero
        // byte. Three bytes are too few even for the length prefix.
        QTest::newRow("three bytes") << QByteArray("\x00\x00\x01", 3);
        // The prefix promises 16 bytes, and the 15 characters after it are not a zlib stream: 4 +
        // 15 = 19. The escape \x10 ends where it should because "g" is not a hex digit.
        QTest::newRow("bad stream") << QByteArray("\x00\x00\x00\x10garbage-garbage", 19);
        // A sound stream for three bytes behind a prefix of 0x7ffffff0, which is 2147483632, just
        // 16 below 2 to the power of 31. Adding even a small overhead to that in a signed 32-bit
        // int would overflow.
        QTest::newRow("huge length") << QByteArray("\x7f\xff\xff\xf0", 4) + qCompress(QByteArray("abc")).mid(4);
        // The prefix still says 5000, but only 36 bytes of the stream follow it.
        QTest::newRow("truncated") << qCompress(Payload(5000, 9)).left(40);
        // The prefix is 2147483392, with eight bytes behind it. Sizing a buffer by the prefix
        // alone would ask for almost 2 GiB to read a 12-byte record.
        QTest::newRow("12 bytes claiming almost 2 GiB") << QByteArray("\x7f\xff\xff\x00\x78\x9c\x03\x00\x00\x00\x00\x01", 12);
        // Read as a record, the first four letters become a length of 1751477356 and a single byte
        // is left as the stream.
        QTest::newRow("text value") << QByteArray("hello");
    }
    void damagedBlobsReadAsMissing()
    {
        QFETCH(QByteArray, stored);
        const QString path = NewPath();
        ObjectStore store(path);
        QVERIFY(store.WriteBlob(QStringLiteral("good"), "fine", QStringLiteral("Objects")));
        {
            RawDb raw(path);
            raw.putRaw("Objects", "bad", stored);
        }
        QByteArray data = "stale";
        QVERIFY(!store.ReadBlob(data, QStringLiteral("bad"), QStringLiteral("Objects")));
        QVERIFY(data.isEmpty());
        // Damage stays confined to its own row: after the failed read the same store still returns
        // the intact one.
        QVERIFY(store.ReadBlob(data, QStringLiteral("good"), QStringLiteral("Objects")));
        QCOMPARE(data, QByteArray("fine"));
    }

    void keepNewest_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("left");
        const QStringList all = {QStringLiteral("k0"), QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3"), QStringLiteral("k4")};
        // The result tells whether rows were removed, not whether the call was in order. With five
        // rows, keeping five or nine therefore gives false.
        QTest::newRow("keep all") << 5 << false << all;
        QTest::newRow("keep more") << 9 << false << all;
        // Since k0 is written again, the order by age is k1, k2, k3, k4, k0. The two newest are k4
        // and k0, listed here in sorted order.
        QTest::newRow("keep two") << 2 << true << QStringList({QStringLiteral("k0"), QStringLiteral("k4")});
        QTest::newRow("keep none") << 0 << true << QStringList();
        // A negative number must not be taken as "keep none"; it leaves the table as it is.
        QTest::newRow("negative") << -1 << false << all;
    }
    void keepNewest()
    {
        QFETCH(int, keep);
        QFETCH(bool, result);
        QFETCH(QStringList, left);
        const QString path = NewPath();
        ObjectStore store(path);
        for (int i = 0; i < 5; ++i)
            QVERIFY(store.WriteBlob(QStringLiteral("k%1").arg(i), Payload(200, i), QStringLiteral("Objects")));
        // Rewriting k0 makes it the newest row.
        QVERIFY(store.WriteBlob(QStringLiteral("k0"), Payload(200, 0), QStringLiteral("Objects")));
        QCOMPARE(store.KeepNewest(QStringLiteral("Objects"), keep), result);
        QStringList keys = store.SelectColumn(QStringLiteral("GuidKey"), QStringLiteral("Objects"), QString());
        // Sorted because the rewritten k0 comes last in the table, while the expected lists are in
        // key order.
        keys.sort();
        QCOMPARE(keys, left);
        double vacuum = -1;
        QVERIFY(store.QueryNumber(QStringLiteral("PRAGMA auto_vacuum"), vacuum));
        // 1 is SQLite's full auto-vacuum, 0 none. The mode of a file that already has tables
        // changes only through a VACUUM, so 1 shows that a trim also rebuilt the file, and 0 that
        // a call without effect did not.
        QCOMPARE(vacuum, result ? 1.0 : 0.0);
    }

    void compactionShrinksTheFile()
    {
        const QString path = NewPath();
        ObjectStore store(path);
        for (int i = 0; i < 40; ++i)
            QVERIFY(store.WriteBlob(QStringLiteral("r%1").arg(i), Payload(20000, 100 + i), QStringLiteral("Rasters")));
        const qint64 full = QFileInfo(path).size();
        // A statement that removes no row gives false.
        QVERIFY(!store.ExecAndCompact(QStringLiteral("delete from Rasters where GuidKey like 'nothing%'")));
        // The pattern matches r1 and r10 to r19, 11 rows, which leaves the 29 counted below.
        QVERIFY(store.ExecAndCompact(QStringLiteral("delete from Rasters where GuidKey like 'r1%'")));
        QVERIFY(QFileInfo(path).size() < full);
        double vacuum = -1;
        QVERIFY(store.QueryNumber(QStringLiteral("PRAGMA auto_vacuum"), vacuum));
        QCOMPARE(vacuum, 1.0);
        QCOMPARE(store.Count(QString(), QStringLiteral("Rasters")), 29);
        // From now on deletions shrink it by themselves.
        const qint64 afterFirst = QFileInfo(path).size();
        QVERIFY(store.KeepNewest(QStringLiteral("Rasters"), 5));
        QVERIFY(QFileInfo(path).size() < afterFirst);
        RawDb raw(path);
        QCOMPARE(raw.value("PRAGMA integrity_check"), QByteArray("ok"));
    }

    void trimWhileHeldOpenElsewhere()
    {
        // The cache store holds its connection; the cache dialog and the tile
        // trim work on the same file through their own stores.
        const QString path = NewPath();
        ObjectStore cache(path);
        cache.SetCloseAfterEachCall(false);
        QVERIFY(cache.CreateTable(QStringLiteral("Maps")));
        // Tiles are written in number order, so a higher number means a newer row.
        for (int i = 0; i < 30; ++i)
            QVERIFY(cache.WriteBlob(QStringLiteral("tile_%1").arg(i), Payload(4000, i), QStringLiteral("Maps")));
        QByteArray data;
        QVERIFY(cache.ReadBlob(data, QStringLiteral("tile_3"), QStringLiteral("Maps")));
        {
            ObjectStore trimmer(path);
            // Leaves tile_20 to tile_29; the next call removes tile_29, so 9 remain. That is why
            // tile_3 is missing and tile_25 still readable below. Both calls rebuild or shrink the
            // file while the other store keeps its connection, so that connection must hold no
            // lock between calls.
            QVERIFY(trimmer.KeepNewest(QStringLiteral("Maps"), 10));
            QVERIFY(trimmer.ExecAndCompact(QStringLiteral("delete from Maps where GuidKey = 'tile_29'")));
            QVERIFY(trimmer.CreateTable(QStringLiteral("GWQ")));
        }
        QCOMPARE(cache.Count(QString(), QStringLiteral("Maps")), 9);
        QVERIFY(!cache.ReadBlob(data, QStringLiteral("tile_3"), QStringLiteral("Maps")));
        QVERIFY(cache.ReadBlob(data, QStringLiteral("tile_25"), QStringLiteral("Maps")));
        QCOMPARE(data, Payload(4000, 25));
        // GWQ was made by the other store after this connection was opened, so the held connection
        // has to notice the changed schema.
        QVERIFY(cache.WriteBlob(QStringLiteral("q"), "new", QStringLiteral("GWQ")));
        QVERIFY(cache.KeepNewest(QStringLiteral("Maps"), 1));
        RawDb raw(path);
        QCOMPARE(raw.value("PRAGMA integrity_check"), QByteArray("ok"));
    }

    void failedWriteLeavesHeldConnectionUsable()
    {
        const QString path = NewPath();
        ObjectStore store(path);
        store.SetCloseAfterEachCall(false);
        QVERIFY(store.CreateTable(QStringLiteral("Guarded")));
        // raise(abort) undoes the statement but leaves a surrounding transaction open in SQLite.
        // The store therefore has to roll back itself after a refused write, which is what this
        // trigger provokes.
        QVERIFY(store.Exec(QStringLiteral("create trigger refuse before insert on Guarded begin select raise(abort, 'refused'); end;")));
        qmxtest::MessageCapture messages;
        QVERIFY(!store.WriteBlob(QStringLiteral("k"), "v", QStringLiteral("Guarded")));
        QCOMPARE(messages.Texts(), QStringList(QStringLiteral("Error:\nSQLITE_CONSTRAINT[19]: refused")));
        // No transaction is left open: another connection can write at once.
        RawDb raw(path);
        // With no waiting time, a lock left behind makes the next insert fail at once instead of
        // being hidden by a retry.
        sqlite3_busy_timeout(raw.handle(), 0);
        QVERIFY(raw.exec("insert into Objects values('x', '2000-01-01T00:00:00', x'00000000')"));
        QVERIFY(store.WriteBlob(QStringLiteral("k"), "v", QStringLiteral("Objects")));
        QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 2);
    }

    // "ending" picks the way the batch ends, "held" whether the store keeps its connection, and
    // "messages" the exact list the user should see. An outer or inner batch that ends without a
    // commit is undone silently.
    void batchIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("committed") << "commit" << false << QStringList();
        QTest::newRow("committed, held open") << "commit" << true << QStringList();
        QTest::newRow("a refused row") << "refusedRow" << false
                                       << QStringList(QStringLiteral("Error:\nSQLITE_CONSTRAINT[19]: refused"));
        QTest::newRow("a refused row, held open") << "refusedRow" << true
                                                  << QStringList(QStringLiteral("Error:\nSQLITE_CONSTRAINT[19]: refused"));
        QTest::newRow("a bad table name") << "badName" << false
                                          << QStringList(QStringLiteral("Error:\nCPPSQLITE_ERROR[1000]: not a valid table or column name: \"a;b\""));
        QTest::newRow("ended without commit") << "noCommit" << false << QStringList();
        QTest::newRow("inner batch ended without commit") << "innerNoCommit" << false << QStringList();
    }
    // Runs the same series of writes for each ending and then expects either all of them or none.
    // That covers a new table, a changed text, 40 new rows and a deletion, so an undo that missed
    // one kind would show.
    void batchIsAllOrNothing()
    {
        QFETCH(QString, ending);
        QFETCH(bool, held);
        QFETCH(QStringList, messages);
        const QString path = NewPath();
        ObjectStore store(path);
        store.SetCloseAfterEachCall(!held);
        QVERIFY(store.WriteBlob(QStringLiteral("old"), "old bytes", QStringLiteral("Objects")));
        QVERIFY(store.WriteText(QStringLiteral("1"), QStringLiteral("Number of Items"), QStringLiteral("VersionControl")));
        // Refuses just the key "bad", so the other writes to Objects succeed and a failure can be
        // placed in the middle of a batch.
        QVERIFY(store.Exec(QStringLiteral("create trigger refuse before insert on Objects when new.GuidKey = 'bad' "
                                          "begin select raise(abort, 'refused'); end;")));
        // Starts after the preparation, so it collects what the batch and the calls inside it
        // report.
        qmxtest::MessageCapture capture;
        bool committed = false;
        {
            ObjectStore::Batch batch(store);
            QVERIFY(store.CreateTable(QStringLiteral("Fresh")));
            QVERIFY(store.WriteText(QStringLiteral("40"), QStringLiteral("Number of Items"), QStringLiteral("VersionControl")));
            for (int i = 0; i < 40; ++i)
                QVERIFY(store.WriteBlob(QStringLiteral("row%1").arg(i), Payload(3000, i), QStringLiteral("Objects")));
            QVERIFY(store.DeleteKey(QStringLiteral("old"), QStringLiteral("Objects")));
            // Inside, the batch reads its own writes; outside, nothing shows yet.
            QByteArray data;
            QVERIFY(store.ReadBlob(data, QStringLiteral("row7"), QStringLiteral("Objects")));
            QCOMPARE(data, Payload(3000, 7));
            // "old" plus 40 new rows, less the deleted "old".
            QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 40);
            {
                // A connection of its own still sees the single "old" row. The block closes it
                // again before the batch commits, so it cannot be in the way.
                RawDb other(path);
                QCOMPARE(other.value("select count(*) from Objects"), QByteArray("1"));
            }
            // Compacting needs a transaction of its own.
            QVERIFY(!store.ExecAndCompact(QStringLiteral("delete from Objects where GuidKey = 'row0'")));
            QVERIFY(!store.KeepNewest(QStringLiteral("Objects"), 1));
            if (ending == "refusedRow")
                QVERIFY(!store.WriteBlob(QStringLiteral("bad"), "x", QStringLiteral("Objects")));
            // The name is refused by the store's own check and not by SQLite, yet it must make the
            // commit fail just as a refused row does.
            if (ending == "badName")
                QVERIFY(!store.WriteBlob(QStringLiteral("k"), "x", QStringLiteral("a;b")));
            // The inner batch leaves its block without a commit. That has to fail the outer one as
            // well, even though the outer Commit() is called.
            if (ending == "innerNoCommit") {
                ObjectStore::Batch inner(store);
                QVERIFY(store.WriteBlob(QStringLiteral("inner"), "x", QStringLiteral("Objects")));
            }
            if (ending == "commit") {
                ObjectStore::Batch inner(store);
                QVERIFY(store.WriteBlob(QStringLiteral("inner"), "x", QStringLiteral("Objects")));
                QVERIFY(inner.Commit());
            }
            // The calls after a failure still run and report as they would alone.
            QVERIFY(store.WriteBlob(QStringLiteral("last"), "x", QStringLiteral("Objects")));
            // For "noCommit" the batch goes out of scope uncommitted, and its destructor has to
            // undo the work. For the failure endings Commit() is called and must return false.
            if (ending != "noCommit")
                committed = batch.Commit();
        }
        QCOMPARE(capture.Texts(), messages);
        QCOMPARE(committed, ending == "commit");

        RawDb raw(path);
        QCOMPARE(raw.value("PRAGMA integrity_check"), QByteArray("ok"));
        QByteArray data;
        QString items;
        QVERIFY(store.ReadValue(items, QStringLiteral("Number of Items"), QStringLiteral("Data"), QStringLiteral("VersionControl")));
        if (committed) {
            // The 40 rows, "inner" and "last"; "old" was deleted.
            QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 42);
            QVERIFY(!store.ReadBlob(data, QStringLiteral("old"), QStringLiteral("Objects")));
            QVERIFY(store.ReadBlob(data, QStringLiteral("row39"), QStringLiteral("Objects")));
            QCOMPARE(data, Payload(3000, 39));
            QCOMPARE(items, QStringLiteral("40"));
            QVERIFY(store.TableExists(QStringLiteral("Fresh")));
        } else {
            // The deletion of "old" is undone together with the writes, including "last", which
            // itself had returned true.
            QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 1);
            QVERIFY(store.ReadBlob(data, QStringLiteral("old"), QStringLiteral("Objects")));
            QCOMPARE(data, QByteArray("old bytes"));
            QCOMPARE(items, QStringLiteral("1"));
            QVERIFY(!store.TableExists(QStringLiteral("Fresh")));
        }
        // The store goes on as before: single writes, compaction, no lock left.
        sqlite3_busy_timeout(raw.handle(), 0);
        QVERIFY(raw.exec("insert into Objects values('raw', '2000-01-01T00:00:00', x'00000000')"));
        QVERIFY(store.WriteBlob(QStringLiteral("after"), "x", QStringLiteral("Objects")));
        QVERIFY(store.KeepNewest(QStringLiteral("Objects"), 1));
        QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 1);
    }

    void readScopeIsOneTransaction_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("closed after each call") << false;
        QTest::newRow("held open") << true;
    }
    void readScopeIsOneTransaction()
    {
        QFETCH(bool, held);
        const QString path = NewPath();
        ObjectStore store(path);
        store.SetCloseAfterEachCall(!held);
        for (int i = 0; i < 5; ++i)
            QVERIFY(store.WriteBlob(QStringLiteral("row%1").arg(i), Payload(2000, i), QStringLiteral("Objects")));
        RawDb other(path);
        // The inserts below are expected to be refused, and without a waiting time they fail
        // immediately.
        sqlite3_busy_timeout(other.handle(), 0);
        QByteArray data;
        {
            ObjectStore::ReadScope scope(store);
            // SQLite takes its read lock with the first read, so this has to come before the other
            // connection tries to write.
            QVERIFY(store.ReadBlob(data, QStringLiteral("row1"), QStringLiteral("Objects")));
            QCOMPARE(data, Payload(2000, 1));
            // The scope's reads hold the file: another connection cannot
            // commit under them, so they all see one state of it.
            QVERIFY(!other.exec("insert into Objects values('raw', '2000-01-01T00:00:00', x'00000000')"));
            QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 5);
            {
                // Ending the inner scope must not release the lock of the outer one; the insert
                // after this block checks that.
                ObjectStore::ReadScope inner(store);
                QVERIFY(store.ReadBlob(data, QStringLiteral("row4"), QStringLiteral("Objects")));
            }
            QVERIFY(!other.exec("insert into Objects values('raw', '2000-01-01T00:00:00', x'00000000')"));
            QVERIFY(store.TableExists(QStringLiteral("Objects")));
        }
        // Once it ends, nothing is left locked.
        QVERIFY(other.exec("insert into Objects values('raw', '2000-01-01T00:00:00', x'00000000')"));
        // An exclusive lock cannot be had while any other connection still holds even a read lock,
        // so this finds what a plain read would miss.
        QVERIFY(other.exec("begin exclusive; commit;"));
        // Five rows plus the one insert that went through. The two refused attempts left nothing,
        // or the third would have failed on the duplicate key.
        QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 6);
    }

    // A read scope, unlike a batch, does not gather writes: each one is committed by itself and is
    // visible to other connections while the scope is still open. Batches inside it also succeed
    // or fail on their own.
    void writesInsideAReadScopeCommitAlone()
    {
        const QString path = NewPath();
        ObjectStore store(path);
        QVERIFY(store.WriteBlob(QStringLiteral("old"), "old bytes", QStringLiteral("Objects")));
        QVERIFY(store.Exec(QStringLiteral("create trigger refuse before insert on Objects when new.GuidKey = 'bad' "
                                          "begin select raise(abort, 'refused'); end;")));
        RawDb other(path);
        sqlite3_busy_timeout(other.handle(), 0);
        QByteArray data;
        {
            ObjectStore::ReadScope scope(store);
            QVERIFY(store.ReadBlob(data, QStringLiteral("old"), QStringLiteral("Objects")));
            QVERIFY(store.WriteBlob(QStringLiteral("new"), "new bytes", QStringLiteral("Objects")));
            // Written at once, not when the scope ends.
            QCOMPARE(other.value("select count(*) from Objects"), QByteArray("2"));
            QVERIFY(store.ReadBlob(data, QStringLiteral("new"), QStringLiteral("Objects")));
            QCOMPARE(data, QByteArray("new bytes"));
            {
                qmxtest::MessageCapture capture;
                ObjectStore::Batch batch(store);
                QVERIFY(store.WriteBlob(QStringLiteral("batched"), "x", QStringLiteral("Objects")));
                QVERIFY(!store.WriteBlob(QStringLiteral("bad"), "x", QStringLiteral("Objects")));
                // The refused row undoes "batched" too, but not "new", which was committed before
                // the batch began. The next batch can therefore use the same key again.
                QVERIFY(!batch.Commit());
                QCOMPARE(capture.Texts(), QStringList(QStringLiteral("Error:\nSQLITE_CONSTRAINT[19]: refused")));
            }
            QVERIFY(!store.ReadBlob(data, QStringLiteral("batched"), QStringLiteral("Objects")));
            {
                ObjectStore::Batch batch(store);
                QVERIFY(store.WriteBlob(QStringLiteral("batched"), "kept", QStringLiteral("Objects")));
                QVERIFY(batch.Commit());
            }
            // "old", "new" and the "batched" row of the second batch.
            QCOMPARE(other.value("select count(*) from Objects"), QByteArray("3"));
            QVERIFY(store.DeleteKey(QStringLiteral("old"), QStringLiteral("Objects")));
            QVERIFY(store.CreateTable(QStringLiteral("Fresh")));
            // Allowed here although it is refused inside a batch. After "old" is deleted, "new"
            // and "batched" remain, and "batched" is the newer.
            QVERIFY(store.KeepNewest(QStringLiteral("Objects"), 1));
            QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 1);
            QVERIFY(store.ReadBlob(data, QStringLiteral("batched"), QStringLiteral("Objects")));
            QCOMPARE(data, QByteArray("kept"));
            QCOMPARE(other.value("select count(*) from Objects"), QByteArray("1"));
        }
        QVERIFY(other.exec("begin exclusive; commit;"));
        QCOMPARE(other.value("PRAGMA integrity_check"), QByteArray("ok"));
        QVERIFY(store.TableExists(QStringLiteral("Fresh")));
    }

    void readAllRows()
    {
        const QString path = NewPath();
        ObjectStore store(path);
        QVERIFY(store.WriteBlob(QStringLiteral("b"), "second", QStringLiteral("Objects")));
        QVERIFY(store.WriteBlob(QStringLiteral("a"), Payload(5000, 1), QStringLiteral("Objects")));
        QVERIFY(store.WriteText(QStringLiteral("-1600126464"), QStringLiteral("Magic Number"), QStringLiteral("VersionControl")));
        QVERIFY(store.WriteText(QStringLiteral("3"), QStringLiteral("Number of Items"), QStringLiteral("VersionControl")));
        {
            RawDb raw(path);
            // Claims 65535 bytes and has two bytes of stream, so it cannot be unpacked.
            raw.putRaw("Objects", "cut", QByteArray::fromHex("0000ffff789c"));
        }
        QVector<ObjectStore::KeyedBlob> rows;
        // A damaged record does not make the call fail: its key stays in the list with empty data.
        // Callers have to check the data of each row, where ReadBlob would have returned false.
        QVERIFY(store.ReadAllBlobs(QStringLiteral("Objects"), rows));
        QCOMPARE(rows.size(), 3);
        // Storage order, and a damaged record reads as empty.
        QCOMPARE(rows[0].key, QStringLiteral("b"));
        QCOMPARE(rows[0].data, QByteArray("second"));
        QCOMPARE(rows[1].key, QStringLiteral("a"));
        QCOMPARE(rows[1].data, Payload(5000, 1));
        QCOMPARE(rows[2].key, QStringLiteral("cut"));
        QVERIFY(rows[2].data.isEmpty());
        QHash<QString, QString> texts;
        QVERIFY(store.ReadAllTexts(QStringLiteral("VersionControl"), texts));
        QCOMPARE(texts, (QHash<QString, QString>{{"Magic Number", "-1600126464"}, {"Number of Items", "3"}}));

        qmxtest::MessageCapture capture;
        // Unlike ReadBlob, both calls report a missing table, once each. They also clear the rows
        // left from the earlier reads, so old data cannot pass for a result.
        QVERIFY(!store.ReadAllBlobs(QStringLiteral("Missing"), rows));
        QVERIFY(rows.isEmpty());
        QVERIFY(!store.ReadAllTexts(QStringLiteral("Missing"), texts));
        QVERIFY(texts.isEmpty());
        QCOMPARE(capture.Texts(), (QStringList{QStringLiteral("Error:\nSQLITE_ERROR[1]: no such table: Missing"), QStringLiteral("Error:\nSQLITE_ERROR[1]: no such table: Missing")}));
    }

    void heldStatementsFollowTheSchema()
    {
        // A held connection keeps its statements compiled; a table that is
        // dropped and made again, here or by another connection, must not
        // be read through a stale one.
        const QString path = NewPath();
        ObjectStore store(path);
        store.SetCloseAfterEachCall(false);
        QVERIFY(store.CreateTable(QStringLiteral("GWL")));
        QVERIFY(store.WriteBlob(QStringLiteral("k"), "first", QStringLiteral("GWL")));
        QByteArray data;
        QVERIFY(store.ReadBlob(data, QStringLiteral("k"), QStringLiteral("GWL")));
        QVERIFY(store.DropTable(QStringLiteral("GWL")));
        qmxtest::MessageCapture capture;
        // The read fails silently and the write reports, so exactly one message is expected for
        // the two calls.
        QVERIFY(!store.ReadBlob(data, QStringLiteral("k"), QStringLiteral("GWL")));
        QVERIFY(!store.WriteBlob(QStringLiteral("k"), "x", QStringLiteral("GWL")));
        // The same message as on a fresh connection.
        QCOMPARE(capture.Texts(), QStringList(QStringLiteral("Error:\nSQLITE_ERROR[1]: no such table: GWL")));
        QVERIFY(store.CreateTable(QStringLiteral("GWL")));
        // The table is back but empty; the "first" stored before the drop must not reappear.
        QVERIFY(!store.ReadBlob(data, QStringLiteral("k"), QStringLiteral("GWL")));
        QVERIFY(store.WriteBlob(QStringLiteral("k"), "second", QStringLiteral("GWL")));
        {
            RawDb other(path);
            // Done by another connection, so the store gets no call of its own that could tell it
            // to discard compiled statements.
            QVERIFY(other.exec("drop table GWL; create table GWL (GuidKey varchar(512) primary key, t TIMESTAMP, Data BLOB);"));
            // qCompress writes the same layout as the store, so the store can read this record.
            other.putRaw("GWL", "k", qCompress(QByteArray("third")));
        }
        QVERIFY(store.ReadBlob(data, QStringLiteral("k"), QStringLiteral("GWL")));
        QCOMPARE(data, QByteArray("third"));
        QCOMPARE(store.Count(QStringLiteral("k"), QStringLiteral("GWL")), 1);
    }

    void waitsForALockedDatabase()
    {
        const QString path = NewPath();
        ObjectStore store(path);
        RawDb holder(path);
        // Takes the exclusive lock before the thread starts, so the store's write is certain to
        // meet a locked file.
        QVERIFY(holder.exec("begin exclusive; insert into Objects values('held', '2000-01-01T00:00:00', x'00000000');"));
        // Shared between the two threads: "writing" tells the helper that the write is about to
        // start, "released" tells the test that the lock was about to be given up.
        std::atomic<bool> writing{false};
        std::atomic<bool> released{false};
        std::thread release([&] {
            // Held a while after the write has begun, however late it begins.
            while (!writing)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Set before the commit, because the waiting write can finish the moment the lock is
            // gone. Set afterwards, it might still be false when the test looks at it.
            released = true;
            holder.exec("commit;");
        });
        // The write waits for the lock instead of failing at once.
        writing = true;
        const bool written = store.WriteBlob(QStringLiteral("k"), "v", QStringLiteral("Objects"));
        // Read before the join, since after it the flag is true in any case and would prove
        // nothing about waiting.
        const bool afterRelease = released;
        // Joined before the first check: a failing QVERIFY returns from the function, and
        // destroying a thread that is still joinable ends the program.
        release.join();
        QVERIFY(written);
        QVERIFY(afterRelease);
        // The holder's row and the store's own, so neither write was lost.
        QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 2);
    }

    void notADatabaseIsLeftAlone()
    {
        const QString path = NewPath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Long enough that SQLite finds a full header to examine, instead of a short or empty file
        // that it might treat as a new database.
        const QByteArray content = "This is a spreadsheet, not a map document.\n" + QByteArray(5000, '#');
        f.write(content);
        f.close();
        // Set up before the store is constructed, so a message from the constructor would be
        // caught too.
        qmxtest::MessageCapture messages;
        ObjectStore store(path);
        QVERIFY(!store.IsValid());
        QByteArray data;
        QString text = QStringLiteral("x");
        double number = 1;
        QVERIFY(!store.WriteBlob(QStringLiteral("k"), "v", QStringLiteral("Objects")));
        QVERIFY(!store.ReadBlob(data, QStringLiteral("k"), QStringLiteral("Objects")));
        QVERIFY(!store.ReadValue(text, QStringLiteral("k"), QStringLiteral("Data"), QStringLiteral("VersionControl")));
        QVERIFY(!store.TableExists(QStringLiteral("Objects")));
        QVERIFY(!store.Exec(QStringLiteral("create table x(y)")));
        // This query touches no table, yet it must fail as well: an invalid store refuses every
        // kind of call.
        QVERIFY(!store.QueryNumber(QStringLiteral("select 1"), number));
        QVERIFY(!store.KeepNewest(QStringLiteral("Objects"), 0));
        QCOMPARE(store.Count(QString(), QStringLiteral("Objects")), 0);
        // Even Exec and WriteBlob, which report errors on a valid store, say nothing here.
        // IsValid() is how a caller learns of the problem.
        QVERIFY(messages.Texts().isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compares the whole content, so a header, table or single page written into the foreign
        // file would be noticed.
        QCOMPARE(f.readAll(), content);
    }
};

QMX_TEST_MAIN_CORE(TestObjectStore)
#include "tst_objectstore.moc"
