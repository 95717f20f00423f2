// Rows written together through ObjectStore::WriteBlobs: every row stored as
// qCompress stores it, whether packed here or on the pool's threads, or in
// the fast packing that qUncompress and the store's reader undo alike; rows
// packed by their writer are stored as given, through the store and through
// the interface's own fallback; one failing row keeps none; inside an open
// batch the rows are the batch's. The document's rows keep writing into the
// file at the document's path while it is replaced or another document is
// opened, and pack on no more helper threads than the process has cores.
#include "store/objectstore.h"

#include "data/xdocumentrows.h"
#include "data/xusablecores.h"
#include "store/documentrows.h"
#include "store/xdocumentstate.h"

#include "qmxtest.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

#include <sched.h>

namespace {
const QString kTable = QStringLiteral("tempRasters");

using Rows = QList<QPair<QString, QByteArray>>;

QByteArray Payload(int seed, int size)
{
    QRandomGenerator rng(quint32(seed) + 1);
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size)
        bytes += QByteArray::number(rng.bounded(5000)) + (rng.bounded(4) == 0 ? '\n' : ' ');
    bytes.truncate(size);
    return bytes;
}

Rows MakeRows(int count, int size)
{
    Rows rows;
    for (int i = 0; i < count; ++i)
        rows.append(qMakePair(QStringLiteral("raster.g_2001_1_%1_0").arg(i), Payload(i, size + i % 5)));
    return rows;
}

// The stored bytes of a row, read with SQLite's own interface.
QByteArray StoredBytes(const QString& path, const QString& key)
{
    sqlite3* db = nullptr;
    QByteArray result;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select Data from tempRasters where GuidKey = ?", -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray k = key.toUtf8();
            sqlite3_bind_text(st, 1, k.constData(), k.size(), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                result = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

bool Exec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
// Document rows that know only single writes, so that packed rows take the
// interface's own fallback.
class SingleWrites : public XDocumentRows
{
public:
    void PruneRasterRows(const QString&, const QDate&, const QDate&) override {}
    void DropRasterRows(const QString&) override {}
    bool RasterDateRange(const QString&, QDate&, QDate&) override { return false; }
    QStringList RasterKeys(const QString&) override { return {}; }
    bool ReadBlob(const QString&, QByteArray&, const QString&) override { return false; }
    bool WriteBlob(const QString& key, const QByteArray& data, const QString&) override
    {
        written.append(qMakePair(key, data));
        return true;
    }
    Rows written;
};

class Document : public XDocumentState
{
public:
    explicit Document(const QString& path)
    {
        documentPath = path;
        documentFileName = path;
        m_previous = XDocumentState::Install(this);
    }
    ~Document() override { XDocumentState::Install(m_previous); }
    void WriteGlobalData(QDataStream&) override {}
    void ReadGlobalData(QDataStream&) override {}
    void SetDefaultFolderStates() override {}
    void SetStopLoading(bool) override {}
    void WaitForThreads() override {}

private:
    XDocumentState* m_previous = nullptr;
};
} // namespace

class TestObjectStoreBatchWrites : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void storesEveryRowAsQCompress_data();
    void storesEveryRowAsQCompress();
    void fastPackingReadsBack_data();
    void fastPackingReadsBack();
    void packedRowsAreStoredAsGiven_data();
    void packedRowsAreStoredAsGiven();
    void oneFailingRowKeepsNone();
    void joinsAnOpenBatch_data();
    void joinsAnOpenBatch();
    void documentRowsFollowTheFileAtThePath_data();
    void documentRowsFollowTheFileAtThePath();
    void usableCoresFollowTheAffinity();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestObjectStoreBatchWrites::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("document.quill"));
}

void TestObjectStoreBatchWrites::storesEveryRowAsQCompress_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("size");
    QTest::newRow("no rows") << 0 << 0;
    QTest::newRow("one row") << 1 << 2000;
    QTest::newRow("a few small rows, packed here") << 5 << 300;
    QTest::newRow("a window of steps, shared with the pool") << 72 << 1700;
    QTest::newRow("large rows, shared with the pool") << 4 << 150000;
    QTest::newRow("empty data") << 3 << 0;
}

void TestObjectStoreBatchWrites::storesEveryRowAsQCompress()
{
    QFETCH(int, count);
    QFETCH(int, size);
    const Rows rows = MakeRows(count, size);
    ObjectStore store(m_path);
    QVERIFY(store.WriteBlobs(rows, kTable));
    QCOMPARE(store.Count(QString(), kTable), count);
    for (const auto& row : rows) {
        QCOMPARE(StoredBytes(m_path, row.first), qCompress(row.second));
        QByteArray read;
        QCOMPARE(store.ReadBlob(read, row.first, kTable), !row.second.isEmpty());
        QCOMPARE(read, row.second);
    }
}

void TestObjectStoreBatchWrites::fastPackingReadsBack_data()
{
    storesEveryRowAsQCompress_data();
}

void TestObjectStoreBatchWrites::fastPackingReadsBack()
{
    QFETCH(int, count);
    QFETCH(int, size);
    const Rows rows = MakeRows(count, size);
    ObjectStore store(m_path);
    QVERIFY(store.WriteBlobs(rows, kTable, XGzipCodec::Packing::Fast));
    QCOMPARE(store.Count(QString(), kTable), count);
    for (const auto& row : rows) {
        const QByteArray stored = StoredBytes(m_path, row.first);
        QByteArray fast;
        QVERIFY(XGzipCodec::CompressFastLikeQt(row.second, &fast));
        QCOMPARE(stored, fast);
        QCOMPARE(qUncompress(stored), row.second);
        QByteArray read;
        QCOMPARE(store.ReadBlob(read, row.first, kTable), !row.second.isEmpty());
        QCOMPARE(read, row.second);
    }
}

void TestObjectStoreBatchWrites::packedRowsAreStoredAsGiven_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fast");
    QTest::newRow("no rows") << 0 << 0 << true;
    QTest::newRow("one row, qCompress's packing") << 1 << 2000 << false;
    QTest::newRow("large rows, the fast packing") << 4 << 150000 << true;
    QTest::newRow("a window of steps, the fast packing") << 72 << 1700 << true;
    QTest::newRow("empty data") << 3 << 0 << true;
}

void TestObjectStoreBatchWrites::packedRowsAreStoredAsGiven()
{
    QFETCH(int, count);
    QFETCH(int, size);
    QFETCH(bool, fast);
    const Rows rows = MakeRows(count, size);
    Rows packed;
    for (const auto& row : rows) {
        QByteArray bytes;
        QVERIFY(XGzipCodec::Pack(fast ? XGzipCodec::Packing::Fast : XGzipCodec::Packing::LikeQt, row.second, &bytes));
        packed.append(qMakePair(row.first, bytes));
    }
    ObjectStore store(m_path);
    QVERIFY(store.WritePackedBlobs(packed, kTable));
    QCOMPARE(store.Count(QString(), kTable), count);
    SingleWrites single;
    QVERIFY(single.WritePackedBlobs(packed, kTable));
    QCOMPARE(single.written, rows);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(StoredBytes(m_path, packed.at(i).first), packed.at(i).second);
        QByteArray read;
        QCOMPARE(store.ReadBlob(read, rows.at(i).first, kTable), !rows.at(i).second.isEmpty());
        QCOMPARE(read, rows.at(i).second);
    }
    // A blob that does not unpack is refused by the fallback, not written empty.
    SingleWrites refusing;
    QTest::ignoreMessage(QtWarningMsg, "qUncompress: Z_DATA_ERROR: Input data is corrupted");
    QVERIFY(!refusing.WritePackedBlobs({qMakePair(QStringLiteral("damaged"), QByteArray("\0\0\0\x10garbage", 11))},
                                       kTable));
    QVERIFY(refusing.written.isEmpty());
}

void TestObjectStoreBatchWrites::oneFailingRowKeepsNone()
{
    {
        ObjectStore store(m_path);
        QVERIFY(store.WriteBlob(QStringLiteral("earlier"), "kept", kTable));
    }
    // The row in the middle is refused by SQLite itself.
    QVERIFY(Exec(m_path, "CREATE TRIGGER refuse BEFORE INSERT ON tempRasters WHEN NEW.GuidKey = 'bad' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    Rows rows = MakeRows(40, 3000);
    rows.insert(20, qMakePair(QStringLiteral("bad"), Payload(99, 3000)));
    const qmxtest::MessageCapture messages;
    ObjectStore store(m_path);
    QVERIFY(!store.WriteBlobs(rows, kTable));
    QCOMPARE(store.Count(QString(), kTable), 1);
    QVERIFY(StoredBytes(m_path, rows.first().first).isNull());
    QCOMPARE(messages.Messages().size(), 1);
    QVERIFY(messages.Texts().first().contains(QLatin1String("refused")));
}

void TestObjectStoreBatchWrites::joinsAnOpenBatch_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("batch committed") << true;
    QTest::newRow("batch abandoned") << false;
}

void TestObjectStoreBatchWrites::joinsAnOpenBatch()
{
    QFETCH(bool, commit);
    const Rows first = MakeRows(30, 5000);
    Rows second;
    for (const auto& row : MakeRows(30, 6000))
        second.append(qMakePair(row.first + QStringLiteral("b"), row.second));
    ObjectStore store(m_path);
    {
        ObjectStore::Batch batch(store);
        QVERIFY(store.WriteBlobs(first, kTable));
        QVERIFY(store.WriteBlobs(second, kTable));
        if (commit)
            QVERIFY(batch.Commit());
    }
    QCOMPARE(store.Count(QString(), kTable), commit ? 60 : 0);
    QCOMPARE(StoredBytes(m_path, second.last().first), commit ? qCompress(second.last().second) : QByteArray());
}

void TestObjectStoreBatchWrites::documentRowsFollowTheFileAtThePath_data()
{
    QTest::addColumn<QString>("between");
    QTest::newRow("the same file") << QString();
    QTest::newRow("a file without tables put at the path") << QStringLiteral("replace");
    QTest::newRow("another document, then this one again") << QStringLiteral("other");
}

void TestObjectStoreBatchWrites::documentRowsFollowTheFileAtThePath()
{
    QFETCH(QString, between);
    const Rows first = MakeRows(5, 3000);
    Rows second;
    for (const auto& row : MakeRows(5, 4000))
        second.append(qMakePair(row.first + QStringLiteral("b"), row.second));
    DocumentRows rows;
    const QString other = m_dir->filePath(QStringLiteral("other.quill"));
    // The documents' files, as a new document makes its own.
    ObjectStore{m_path};
    ObjectStore{other};
    {
        Document document(m_path);
        QVERIFY(rows.WriteBlobs(first, kTable));
    }
    if (between == QLatin1String("replace")) {
        QVERIFY(QFile::remove(m_path));
        QVERIFY(Exec(m_path, "CREATE TABLE Unrelated (a)"));
    } else if (between == QLatin1String("other")) {
        Document document(other);
        QVERIFY(rows.WriteBlobs(second, kTable));
        QCOMPARE(StoredBytes(other, second.first().first), qCompress(second.first().second));
    }
    Document document(m_path);
    QVERIFY(rows.WriteBlobs(second, kTable));
    QCOMPARE(StoredBytes(m_path, second.last().first), qCompress(second.last().second));
    QCOMPARE(StoredBytes(m_path, first.last().first),
             between == QLatin1String("replace") ? QByteArray() : qCompress(first.last().second));
}

void TestObjectStoreBatchWrites::usableCoresFollowTheAffinity()
{
    cpu_set_t all;
    CPU_ZERO(&all);
    QCOMPARE(sched_getaffinity(0, sizeof all, &all), 0);
    int first = -1;
    for (int i = 0; i < CPU_SETSIZE && first < 0; ++i)
        if (CPU_ISSET(i, &all))
            first = i;
    QVERIFY(first >= 0);
    QCOMPARE(XUsableCores::Count(), CPU_COUNT(&all));
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
    const int pinned = XUsableCores::Count();
    QCOMPARE(sched_setaffinity(0, sizeof all, &all), 0);
    QCOMPARE(pinned, 1);
}

QMX_TEST_MAIN_CORE(TestObjectStoreBatchWrites)
#include "tst_objectstorebatchwrites.moc"
