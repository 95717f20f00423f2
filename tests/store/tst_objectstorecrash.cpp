// The store after a crash: a child process writes, row by row or in batches,
// and is killed with SIGKILL, in the middle of its transaction; the file must open with every committed
// row intact and nothing of the unfinished one. Also a store on a file the
// user may not write. The same program is the child when started with
// "--child".
#include "store/cppsqlite3db.h"
#include "store/cppsqlite3exception.h"
#include "store/objectstore.h"

#include "qmxtest.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

namespace {

const QString kTable = QStringLiteral("Objects");

// Row i's payload; the reader recomputes it to check every byte.
QByteArray Payload(int i, int size)
{
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(i) * 7919u;
    for (int k = 0; k < size; ++k) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[k] = (k / 32) % 2 ? char(x) : char('a' + i % 26);
    }
    return data;
}

void Say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Writes rows one by one through the store until it is killed.
int CommitLoop(const QString& path)
{
    ObjectStore store(path);
    for (int i = 0;; ++i) {
        if (!store.WriteBlob(QStringLiteral("row%1").arg(i), Payload(i, 20000 + (i % 7) * 9000), kTable))
            return 2;
        Say("committed " + QByteArray::number(i));
    }
}

constexpr int kBatchRows = 25;

QString BatchKey(int batch, int row)
{
    return QStringLiteral("b%1_%2").arg(batch).arg(row);
}

int BatchRowSize(int batch, int row)
{
    return 8000 + ((batch * 7 + row) % 5) * 7000;
}

// Commits batches until it is killed: batch k writes its rows and deletes
// those of batch k - 2, so after it the file holds batches k - 1 and k.
int BatchLoop(const QString& path)
{
    ObjectStore store(path);
    for (int k = 0;; ++k) {
        ObjectStore::Batch batch(store);
        for (int j = 0; j < kBatchRows; ++j) {
            if (!store.WriteBlob(BatchKey(k, j), Payload(k * 100 + j, BatchRowSize(k, j)), kTable))
                return 2;
        }
        for (int j = 0; k >= 2 && j < kBatchRows; ++j) {
            if (!store.DeleteKey(BatchKey(k - 2, j), kTable))
                return 2;
        }
        if (!batch.Commit())
            return 2;
        Say("committed " + QByteArray::number(k));
    }
}

// Commits some rows, then opens a transaction large enough that SQLite writes
// into the file before the commit, and waits there to be killed.
int OpenBatch(const QString& path, int committed)
{
    ObjectStore store(path);
    for (int i = 0; i < committed; ++i) {
        if (!store.WriteBlob(QStringLiteral("row%1").arg(i), Payload(i, 30000), kTable))
            return 2;
    }
    ObjectStore::Batch batch(store);
    store.DeleteKey(QStringLiteral("row0"), kTable);
    store.WriteBlob(QStringLiteral("row1"), QByteArray(), kTable);
    store.CreateTable(QStringLiteral("Fresh"));
    for (int i = 0; i < 300; ++i) {
        if (!store.WriteBlob(QStringLiteral("uncommitted%1").arg(i), Payload(1000 + i, 65536), kTable))
            return 2;
    }
    Say("in transaction");
    for (;;)
        QThread::sleep(1);
}

int OpenTransaction(const QString& path, int committed)
{
    {
        ObjectStore store(path);
        for (int i = 0; i < committed; ++i) {
            if (!store.WriteBlob(QStringLiteral("row%1").arg(i), Payload(i, 30000), kTable))
                return 2;
        }
    }
    try {
        CppSQLite3DB db;
        db.open(path.toUtf8().constData());
        db.execute("begin transaction;");
        db.execute("delete from Objects where GuidKey = 'row0';");
        db.execute("update Objects set Data = x'00000000' where GuidKey = 'row1';");
        CppSQLite3Statement st = db.prepareStatement("insert into Objects values(?, '2000-01-01T00:00:00', ?);");
        for (int i = 0; i < 300; ++i) {
            const QByteArray key = "uncommitted" + QByteArray::number(i);
            const QByteArray data = qCompress(Payload(1000 + i, 65536));
            st.bindText(1, key.constData());
            st.bindBlob(2, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
            st.execute();
        }
        Say("in transaction");
        for (;;)
            ::pause(); // until killed
    } catch (const CppSQLite3Exception& e) {
        Say(QByteArray("error ") + e.errorMessage());
        return 3;
    }
}

// Every operation on a store, one answer a line, for the read-only check.
int Probe(const QString& path)
{
    XMessageSink::SetHandler([](XMessageSink::Kind, const QString&, const QString& text) {
        Say("message " + text.toUtf8());
    });
    ObjectStore store(path);
    QByteArray data;
    QString text = QStringLiteral("unset");
    double number = -1;
    auto yes = [](bool b) { return QByteArray(b ? "1" : "0"); };
    Say("valid " + yes(store.IsValid()));
    Say("ReadBlob " + yes(store.ReadBlob(data, QStringLiteral("row1"), kTable) && data == Payload(1, 30000)));
    Say("Count " + QByteArray::number(store.Count(QString(), kTable)));
    const bool read = store.ReadValue(text, QStringLiteral("Magic Number"), QStringLiteral("Data"), QStringLiteral("VersionControl"));
    Say("ReadValue " + yes(read) + " " + text.toUtf8());
    Say("SelectColumn " + store.SelectColumn(QStringLiteral("GuidKey"), kTable, QStringLiteral("GuidKey like 'row1%'")).join(QLatin1Char(',')).toUtf8());
    Say("TableExists " + yes(store.TableExists(QStringLiteral("Rasters"))));
    const bool queried = store.QueryNumber(QStringLiteral("select count(*) from Objects"), number);
    Say("QueryNumber " + yes(queried) + " " + QByteArray::number(number));
    Say("WriteBlob " + yes(store.WriteBlob(QStringLiteral("new"), "x", kTable)));
    Say("WriteText " + yes(store.WriteText(QStringLiteral("t"), QStringLiteral("new"), QStringLiteral("VersionControl"))));
    Say("DeleteKey " + yes(store.DeleteKey(QStringLiteral("row1"), kTable)));
    Say("CreateTable " + yes(store.CreateTable(QStringLiteral("GWL"))));
    Say("ClearTable " + yes(store.ClearTable(kTable)));
    Say("ExecAndCompact " + yes(store.ExecAndCompact(QStringLiteral("delete from Objects"))));
    Say("KeepNewest " + yes(store.KeepNewest(kTable, 0)));
    {
        ObjectStore::Batch batch(store);
        const bool written = store.WriteBlob(QStringLiteral("new"), "x", kTable);
        Say("Batch " + yes(written) + " " + yes(batch.Commit()));
    }
    Say("Count " + QByteArray::number(store.Count(QString(), kTable)));
    return 0;
}

int RunChild(const QStringList& args)
{
    const QString mode = args.value(2);
    const QString path = args.value(3);
    if (mode == QLatin1String("commit-loop"))
        return CommitLoop(path);
    if (mode == QLatin1String("open-transaction"))
        return OpenTransaction(path, args.value(4).toInt());
    if (mode == QLatin1String("open-batch"))
        return OpenBatch(path, args.value(4).toInt());
    if (mode == QLatin1String("batch-loop"))
        return BatchLoop(path);
    if (mode == QLatin1String("probe"))
        return Probe(path);
    return 1;
}

// Waits until the child has printed a line that starts with prefix, count times.
bool WaitForLines(QProcess& child, const QByteArray& prefix, int count, QByteArray* last, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    int seen = 0;
    while (timer.elapsed() < timeoutMs) {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line.startsWith(prefix)) {
                *last = line;
                if (++seen >= count)
                    return true;
            }
        }
        if (child.state() != QProcess::Running)
            return false;
        child.waitForReadyRead(200);
    }
    return false;
}

QString IntegrityCheck(const QString& path)
{
    CppSQLite3DB db;
    db.open(path.toUtf8().constData());
    CppSQLite3Query q = db.query("PRAGMA integrity_check");
    return QString::fromUtf8(q.textValue(0));
}

} // namespace

class TestObjectStoreCrash : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    void StartChild(QProcess& child, const QStringList& args)
    {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList(QStringLiteral("--child")) + args);
        QVERIFY(child.waitForStarted(60000));
    }

private slots:
    void killedBetweenCommits_data()
    {
        QTest::addColumn<int>("rowsBeforeKill");
        QTest::addColumn<int>("extraDelayMs");
        QTest::newRow("early") << 5 << 0;
        QTest::newRow("later") << 40 << 3;
        QTest::newRow("later, off beat") << 60 << 11;
    }
    void killedBetweenCommits()
    {
        QFETCH(int, rowsBeforeKill);
        QFETCH(int, extraDelayMs);
        const QString path = m_dir.filePath(QStringLiteral("loop%1.db").arg(rowsBeforeKill));
        qmxtest::ChildProcess child; // ends with this program, whatever happens
        StartChild(child, {QStringLiteral("commit-loop"), path});
        QByteArray line;
        QVERIFY(WaitForLines(child, "committed ", rowsBeforeKill, &line));
        if (extraDelayMs)
            QThread::msleep(extraDelayMs); // off the beat of the commits: any moment is a fair one to die
        child.kill(); // SIGKILL: no cleanup of any kind
        QVERIFY(child.waitForFinished(60000));
        // Anything it managed to print before dying counts as committed.
        const QList<QByteArray> rest = child.readAllStandardOutput().split('\n');
        for (const QByteArray& l : rest) {
            if (l.startsWith("committed "))
                line = l;
        }
        const int lastCommitted = line.mid(10).toInt();
        QVERIFY(lastCommitted >= rowsBeforeKill - 1);

        ObjectStore store(path);
        QVERIFY(store.IsValid());
        QCOMPARE(IntegrityCheck(path), QStringLiteral("ok"));
        QByteArray data;
        for (int i = 0; i <= lastCommitted; ++i) {
            QVERIFY2(store.ReadBlob(data, QStringLiteral("row%1").arg(i), kTable), qPrintable(QString::number(i)));
            QCOMPARE(data, Payload(i, 20000 + (i % 7) * 9000));
        }
        // The write in flight when it died is there completely or not at all.
        const int count = store.Count(QString(), kTable);
        QVERIFY(count == lastCommitted + 1 || count == lastCommitted + 2);
        if (count == lastCommitted + 2) {
            QVERIFY(store.ReadBlob(data, QStringLiteral("row%1").arg(lastCommitted + 1), kTable));
            QCOMPARE(data, Payload(lastCommitted + 1, 20000 + ((lastCommitted + 1) % 7) * 9000));
        }
        QVERIFY(store.WriteBlob(QStringLiteral("after"), "alive", kTable));
    }

    void killedBetweenBatches_data()
    {
        QTest::addColumn<int>("batchesBeforeKill");
        QTest::addColumn<int>("extraDelayMs");
        QTest::newRow("early") << 2 << 0;
        QTest::newRow("later") << 6 << 5;
        QTest::newRow("later, off beat") << 9 << 17;
    }
    void killedBetweenBatches()
    {
        QFETCH(int, batchesBeforeKill);
        QFETCH(int, extraDelayMs);
        const QString path = m_dir.filePath(QStringLiteral("batches%1.db").arg(batchesBeforeKill));
        qmxtest::ChildProcess child; // ends with this program, whatever happens
        StartChild(child, {QStringLiteral("batch-loop"), path});
        QByteArray line;
        QVERIFY(WaitForLines(child, "committed ", batchesBeforeKill, &line, 60000));
        if (extraDelayMs)
            QThread::msleep(extraDelayMs);
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        const QList<QByteArray> rest = child.readAllStandardOutput().split('\n');
        for (const QByteArray& l : rest) {
            if (l.startsWith("committed "))
                line = l;
        }
        const int last = line.mid(10).toInt();

        ObjectStore store(path);
        QVERIFY(store.IsValid());
        QCOMPARE(IntegrityCheck(path), QStringLiteral("ok"));
        // Batches last - 1 and last, or, when the one in flight got in
        // whole, last and last + 1: never a part of one.
        QSet<int> present;
        const QStringList keys = store.SelectColumn(QStringLiteral("GuidKey"), kTable, QString());
        for (const QString& key : keys)
            present.insert(key.mid(1, key.indexOf(QLatin1Char('_')) - 1).toInt());
        const QSet<int> before{last - 1, last};
        const QSet<int> after{last, last + 1};
        QVERIFY2(present == before || present == after, qPrintable(keys.join(QLatin1Char(' '))));
        QCOMPARE(keys.size(), present.size() * kBatchRows);
        QByteArray data;
        for (const int k : present) {
            for (int j = 0; j < kBatchRows; ++j) {
                QVERIFY2(store.ReadBlob(data, BatchKey(k, j), kTable), qPrintable(BatchKey(k, j)));
                QCOMPARE(data, Payload(k * 100 + j, BatchRowSize(k, j)));
            }
        }
        ObjectStore::Batch batch(store);
        QVERIFY(store.WriteBlob(QStringLiteral("after"), "alive", kTable));
        QVERIFY(batch.Commit());
    }

    void killedInsideATransaction_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("plain SQLite transaction") << "open-transaction";
        QTest::newRow("store batch") << "open-batch";
    }
    void killedInsideATransaction()
    {
        QFETCH(QString, mode);
        const QString path = m_dir.filePath(mode + QStringLiteral(".db"));
        const int committed = 12;
        qmxtest::ChildProcess child; // ends with this program, whatever happens
        StartChild(child, {mode, path, QString::number(committed)});
        QByteArray line;
        QVERIFY(WaitForLines(child, "in transaction", 1, &line));
        // The unfinished transaction has already written into the file.
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-journal")));
        QVERIFY(QFileInfo(path).size() > 300 * 30000);
        child.kill();
        QVERIFY(child.waitForFinished(60000));

        ObjectStore store(path);
        QVERIFY(store.IsValid());
        QCOMPARE(IntegrityCheck(path), QStringLiteral("ok"));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        QCOMPARE(store.Count(QString(), kTable), committed);
        QByteArray data;
        for (int i = 0; i < committed; ++i) {
            QVERIFY(store.ReadBlob(data, QStringLiteral("row%1").arg(i), kTable));
            QCOMPARE(data, Payload(i, 30000));
        }
        QCOMPARE(store.Count(QStringLiteral("uncommitted0"), kTable), 0);
        QVERIFY(!store.TableExists(QStringLiteral("Fresh")));
    }

    void readOnlyFileAnswersButRefusesWrites()
    {
        // A folder every user may enter: as root the check runs as "nobody",
        // for whom the permission bits hold.
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup));
        const QString path = dir.filePath(QStringLiteral("readonly.quill"));
        {
            ObjectStore store(path);
            for (int i = 0; i < 3; ++i)
                QVERIFY(store.WriteBlob(QStringLiteral("row%1").arg(i), Payload(i, 30000), kTable));
            QVERIFY(store.WriteText(QStringLiteral("-1600126464"), QStringLiteral("Magic Number"), QStringLiteral("VersionControl")));
        }
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        qmxtest::ChildProcess child; // ends with this program, whatever happens
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList args = {QStringLiteral("--child"), QStringLiteral("probe"), path};
        qmxtest::StartUnprivileged(child, QCoreApplication::applicationFilePath(), args);
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList answers = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList expected = {
            QStringLiteral("valid 1"),        QStringLiteral("ReadBlob 1"),         QStringLiteral("Count 3"),
            QStringLiteral("ReadValue 1 -1600126464"), QStringLiteral("SelectColumn row1"), QStringLiteral("TableExists 1"),
            QStringLiteral("QueryNumber 1 3"), QStringLiteral("WriteBlob 0"),       QStringLiteral("WriteText 0"),
            QStringLiteral("DeleteKey 0"),    QStringLiteral("CreateTable 0"),      QStringLiteral("ClearTable 0"),
            QStringLiteral("ExecAndCompact 0"), QStringLiteral("KeepNewest 0"),     QStringLiteral("Batch 0 0"),
            QStringLiteral("Count 3")};
        QCOMPARE(answers, expected); // and no "message" line: refusals are silent
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return RunChild(app.arguments());
    }
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    TestObjectStoreCrash tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_objectstorecrash.moc"
