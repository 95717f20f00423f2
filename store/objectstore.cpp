/*
 * Stores and fetches keyed records in the tables of one SQLite file, packing blobs on the way in
 * and unpacking them on the way out. A typical operation checks that it may run, opens the
 * connection, works through a cached statement and ends in Close, which does nothing while a batch
 * or read scope holds the connection. Batches and read scopes share that one connection through
 * depth counters: a write first ends a scope's read transaction, and a failed write marks the
 * surrounding batch so that its outermost commit becomes a rollback. SQLite errors are caught here
 * and turned into results.
 */
#include "store/objectstore.h"
#include "data/xusablecores.h"

#include "data/xgzipcodec.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "store/cppsqlite3exception.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QMutex>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The order of the columns matters: rows are inserted by position as key, time, data, and
// CopyTable moves them with SELECT *. The primary key makes a second write of a key replace the
// first. The default of t applies only to rows inserted without a time; the writes in this store
// supply one.
const char* const kBlobColumns =
    "(GuidKey varchar(512) primary key, t TIMESTAMP DEFAULT CURRENT_TIMESTAMP, Data BLOB);";
const char* const kTextColumns =
    "(GuidKey varchar(512) primary key, t TIMESTAMP DEFAULT CURRENT_TIMESTAMP, Data TEXT);";

// Table and column names go into statement text as they are, so only plain
// identifiers pass; anything else is refused before SQLite sees it.
QByteArray Identifier(const QString& name)
{
    bool ok = !name.isEmpty();
    // Only ASCII letters, digits and the underscore pass, so "tempRasters" is accepted while "my
    // table" stops at the space. It also means the Latin-1 conversion at the end loses nothing.
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        const QByteArray detail = "not a valid table or column name: \"" + name.toUtf8() + '"';
        // Thrown as the wrapper's own exception, so the handler that deals with SQL errors deals
        // with a refused name too. Calls to Identifier therefore belong inside a try block or
        // inside the steps given to ReadSteps or WriteSteps.
        throw CppSQLite3Exception(CppSQLite3Exception::CppSQLiteError, detail.constData());
    }
    return name.toLatin1();
}

// The local time of a write, to the second. Rows written within one second
// share its text: formatting it costs more than writing a small row.
QByteArray Now()
{
    // The smallest possible value equals no real time, so the first call on a thread formats its
    // text. Each thread has its own pair, which needs no lock.
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local QByteArray text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        text = QDateTime::fromSecsSinceEpoch(now).toString(Qt::ISODate).toLatin1();
        second = now;
    }
    return text;
}

// The wait cursor of long operations, shown only when there is a screen and
// left to an outer operation that already shows it.
class WaitCursor
{
public:
    WaitCursor()
    {
        // Without a GUI application, or without any application object, the cast gives null and
        // the cursor functions are never reached.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        const QCursor* current = QGuiApplication::overrideCursor();
        if (current && current->shape() == Qt::WaitCursor)
            return;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Lets the new cursor appear before the long work blocks the event loop. User input is
        // held back so that no click starts another operation here, but timers and posted events
        // still run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_shown = true;
    }
    ~WaitCursor()
    {
        // Qt keeps override cursors on a stack, so only the object that pushed one may pop it;
        // otherwise an outer operation would lose its cursor early.
        if (!m_shown)
            return;
        QGuiApplication::restoreOverrideCursor();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown = false;
};

// Packs the data of every row as WriteBlob does. Rows of some size are
// shared out: helpers on the global thread pool and the caller claim them
// one at a time, so all are packed even when no pool thread comes free, and
// the caller waits only for rows a helper has begun. A helper that starts
// after the caller has gone finds nothing left and touches nothing of it.
bool PackRows(const QList<QPair<QString, QByteArray>>& rows, std::vector<QByteArray>& packed,
              XGzipCodec::Packing packing)
{
    // A helper is worth starting only for about this much data; below it the caller packs alone.
    constexpr qint64 kBytesPerHelper = 32 * 1024;
    const int n = rows.size();
    // All slots exist before any thread starts. The vector must not grow afterwards, because the
    // threads write into its elements without a lock.
    packed.assign(size_t(n), QByteArray());
    qint64 bytes = 0;
    for (const auto& row : rows)
        bytes += row.second.size();
    // The caller works too, hence one less than the cores and one less than the rows. With 8
    // cores, 10 rows and 102400 bytes the limits are 7, 9 and 3, so 3 helpers start. With no rows
    // the result is -1 and the loop below starts none.
    const int helpers = int(std::min<qint64>({qint64(XUsableCores::Count()) - 1, qint64(n) - 1,
                                              bytes / kBytesPerHelper}));
    // Owned jointly by the caller and the helpers, so a helper that runs late still finds a live
    // counter. rows and packed point at the caller's own objects and may be used only for a
    // claimed index below count, since the caller waits for exactly those.
    struct Shared
    {
        const QList<QPair<QString, QByteArray>>* rows = nullptr;
        std::vector<QByteArray>* packed = nullptr;
        XGzipCodec::Packing packing = XGzipCodec::Packing::LikeQt;
        int count = 0;
        // The next unclaimed row. It runs past count, because each thread learns that the work is
        // over by drawing a number that is too high.
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        QMutex mutex;
        QWaitCondition allDone;
        // Rows finished, whether packed or failed; guarded by mutex.
        int done = 0;
    };
    auto shared = std::make_shared<Shared>();
    shared->rows = &rows;
    shared->packed = &packed;
    shared->packing = packing;
    shared->count = n;
    const auto work = [shared] {
        for (;;) {
            // The atomic increment gives each index to one thread only, so no two threads write
            // the same slot. With 10 rows, a thread that draws 10 or more returns without touching
            // the caller's data.
            const int i = shared->next.fetch_add(1);
            if (i >= shared->count)
                return;
            // A failure is only noted and the remaining rows go on, so that done still reaches
            // count and the caller's wait ends.
            if (!XGzipCodec::Pack(shared->packing, shared->rows->at(i).second, &(*shared->packed)[size_t(i)]))
                shared->failed = true;
            // Counting under the mutex also makes the packed bytes visible to the caller, which
            // reads done under the same mutex before it uses them.
            const QMutexLocker lock(&shared->mutex);
            if (++shared->done == shared->count)
                shared->allDone.wakeAll();
        }
    };
    for (int h = 0; h < helpers; ++h)
        QThreadPool::globalInstance()->start(QRunnable::create(work));
    work();
    QMutexLocker lock(&shared->mutex);
    // The condition is tested again after each wake-up, since a wait may return without cause. If
    // the caller finished the last row itself, or there were no rows, it does not wait at all.
    while (shared->done < n)
        shared->allDone.wait(&shared->mutex);
    return !shared->failed;
}

} // namespace

ObjectStore::ObjectStore(const QString& filePath)
    : m_db(std::make_unique<CppSQLite3DB>()), m_filePath(filePath)
{
    try {
        Open();
        const struct { const char* name; const char* columns; } tables[] = {
            {"Objects", kBlobColumns}, {"VersionControl", kTextColumns},
            {"tempRasters", kBlobColumns}, {"Rasters", kBlobColumns}};
        for (const auto& table : tables) {
            if (!m_db->tableExists(table.name))
                m_db->execute((QByteArray("CREATE TABLE ") + table.name + table.columns).constData());
        }
    } catch (const CppSQLite3Exception&) {
        // Later operations test this flag and refuse without trying the file again.
        m_valid = false;
    }
    // No statement has been prepared yet, so the connection is closed directly, after a failure as
    // well.
    m_db->close();
}

// m_statements is declared after m_db and so is destroyed first: the compiled statements go before
// the connection they belong to.
ObjectStore::~ObjectStore() = default;

void ObjectStore::SetCloseAfterEachCall(bool close)
{
    // A batch or read scope holds the connection until it ends; the choice
    // applies then.
    if (InBatch() || InReadScope()) {
        // Applying the choice now could close the connection in the middle of a transaction. The
        // end of the hold reads it from here.
        m_closeAfterHold = close;
        return;
    }
    m_db->setCloseAllowed(close);
    if (close)
        Close();
}

void ObjectStore::Close()
{
    // Operations call this at their end without asking who holds the connection; this test is what
    // keeps a held one open.
    if (!m_db->closeAllowed())
        return;
    // Compiled statements belong to the connection, so they must go first.
    m_statements.clear();
    m_db->close();
}

CppSQLite3Statement& ObjectStore::Prepared(const QByteArray& sql)
{
    // The whole statement text is the key, so each table has its own entries. The reference stays
    // valid while other statements are added, as map nodes do not move, but not past SchemaChanged
    // or Close. The connection must be open before this is called.
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, m_db->prepareStatement(sql.constData())).first;
    return it->second;
}

// ---------------------------------------------------------------------------
// Read scopes

ObjectStore::ReadScope::ReadScope(ObjectStore& store) : m_store(store)
{
    // Only the first scope outside a batch takes hold of the connection and notes the setting to
    // restore. No transaction starts here; OpenForReading begins it with the first read.
    if (m_store.m_readDepth++ == 0 && !m_store.InBatch()) {
        m_store.m_closeAfterHold = m_store.m_db->closeAllowed();
        m_store.m_db->setCloseAllowed(false);
    }
}

ObjectStore::ReadScope::~ReadScope()
{
    // An enclosing scope or a running batch still needs the connection, so only the count goes
    // down. If the scope ends before the batch, EndBatch finds no scope left and releases the
    // connection itself.
    if (m_store.m_readDepth > 1 || m_store.InBatch()) {
        --m_store.m_readDepth;
        return;
    }
    // Must come before the depth is cleared: EndReadTransaction does nothing when no scope is
    // counted, and the transaction would stay open.
    m_store.EndReading();
    m_store.m_readDepth = 0;
    m_store.m_db->setCloseAllowed(m_store.m_closeAfterHold);
    m_store.Close();
}

void ObjectStore::OpenForReading()
{
    Open();
    // A batch is already one transaction, and reads its own writes.
    if (InReadScope() && !InBatch() && !m_db->inTransaction())
        m_db->execute("begin transaction;");
}

void ObjectStore::EndReading()
{
    // Inside a batch the open transaction is the batch's.
    if (!InBatch())
        EndReadTransaction();
}

void ObjectStore::EndReadTransaction()
{
    if (!InReadScope() || !m_db->isOpen() || !m_db->inTransaction())
        return;
    // Only reads ran in it: ending it cannot fail for want of a lock, and
    // if it did the rollback leaves the same file.
    try {
        m_db->execute("commit transaction;");
    } catch (const CppSQLite3Exception&) {
        try {
            m_db->execute("rollback transaction;");
        } catch (const CppSQLite3Exception&) {
        }
    }
}

// ---------------------------------------------------------------------------
// Batches

ObjectStore::Batch::Batch(ObjectStore& store) : m_store(store), m_outermost(store.m_batchDepth == 0)
{
    // m_outermost was set from the depth before this increment. BeginBatch relies on the batch
    // being counted already.
    ++m_store.m_batchDepth;
    if (m_outermost)
        m_store.BeginBatch();
}

ObjectStore::Batch::~Batch()
{
    if (m_done)
        return;
    if (m_outermost) {
        m_store.EndBatch(false);
    } else {
        // What the inner part wrote cannot be kept on its own.
        m_store.m_batchFailed = true;
        --m_store.m_batchDepth;
    }
}

bool ObjectStore::Batch::Commit()
{
    if (m_done)
        return false;
    m_done = true;
    if (m_outermost)
        return m_store.EndBatch(true);
    // An inner batch does no database work. Its writes stay in the outer transaction and are lost
    // if the outer batch later fails, even when this returned true.
    --m_store.m_batchDepth;
    return !m_store.m_batchFailed;
}

void ObjectStore::BeginBatch()
{
    m_batchFailed = false;
    // The batch's writes must not join a read scope's transaction (the batch
    // counts already, so EndReading would take that one for the batch's).
    EndReadTransaction();
    // Inside a read scope closing is already switched off, and the scope saved the real choice.
    // Reading it again would save "stay open" and the connection would never be released.
    if (!InReadScope())
        m_closeAfterHold = m_db->closeAllowed();
    // Checked once: the calls inside refuse, silently, as they would alone.
    m_batchWritable = m_valid && XUtility::IsWritable(m_filePath);
    // The depth stays raised without a transaction, so the object is still a batch to the calls
    // inside. Writable answers them from m_batchWritable, and Commit gives false.
    if (!m_batchWritable) {
        m_batchFailed = true;
        return;
    }
    try {
        Open();
        m_db->setCloseAllowed(false);
        // The write lock is taken now, so the batch cannot meet a writer of
        // another connection half way.
        m_db->execute("begin immediate transaction;");
    } catch (const CppSQLite3Exception& e) {
        ShowError(e);
        m_batchFailed = true;
    }
}

bool ObjectStore::EndBatch(bool commit)
{
    // SQLite ends a transaction by itself after some errors, such as a full disk. Nothing is left
    // to commit then, and the result must be false even if no call marked the batch as failed.
    bool ok = commit && !m_batchFailed && m_db->inTransaction();
    if (ok) {
        try {
            m_db->execute("commit transaction;");
        } catch (const CppSQLite3Exception& e) {
            ShowError(e);
            ok = false;
        }
    }
    // Reached with an open transaction when the batch failed, was abandoned or could not commit.
    // Left open, it would swallow the next operation's writes.
    if (m_db->inTransaction()) {
        try {
            m_db->execute("rollback transaction;");
        } catch (const CppSQLite3Exception&) {
        }
    }
    // Only the outermost batch gets here. The depth must be zero before the connection is
    // released, so that later calls no longer count as part of a batch.
    m_batchDepth = 0;
    m_batchFailed = false;
    // An enclosing read scope keeps holding the connection.
    if (!InReadScope()) {
        m_db->setCloseAllowed(m_closeAfterHold);
        Close();
    }
    return ok;
}

void ObjectStore::WriteFailed()
{
    if (InBatch())
        m_batchFailed = true;
}

bool ObjectStore::BatchRefuses() const
{
    // No transaction inside a batch means that it never began or that SQLite has ended it. The
    // batch needs no failure mark for this, since EndBatch makes the same test.
    return InBatch() && !m_db->inTransaction();
}

void ObjectStore::Open()
{
    // SQLite takes file names as UTF-8.
    m_db->open(m_filePath.toUtf8().constData());
}

bool ObjectStore::Writable() const
{
    // Within a batch the answer found at its start is used again, which saves a look at the file
    // for each row.
    return InBatch() ? m_batchWritable : XUtility::IsWritable(m_filePath);
}

void ObjectStore::ShowError(const CppSQLite3Exception& e) const
{
    XMessageSink::Show(XMessageSink::Warning,
                       QStringLiteral("Error:\n%1").arg(QString::fromUtf8(e.errorMessage())));
}

void ObjectStore::ExecuteAtomically(const QByteArray& sql)
{
    // A batch is already the one transaction.
    if (InBatch()) {
        // A failure here goes to the caller's handler, which marks the batch; a rollback at this
        // point would also undo the batch's earlier writes.
        m_db->execute(sql.constData());
        return;
    }
    // Outside the try block on purpose: if the transaction cannot begin, there is nothing to roll
    // back.
    m_db->execute("begin transaction;");
    try {
        m_db->execute(sql.constData());
        m_db->execute("commit transaction;");
    } catch (const CppSQLite3Exception&) {
        // A connection held open must not stay inside the failed transaction.
        try {
            m_db->execute("rollback transaction;");
        } catch (const CppSQLite3Exception&) {
        }
        // Passed on so that WriteSteps shows the message and returns false.
        throw;
    }
}

bool ObjectStore::Exec(const QString& statement)
{
    // Whether the file is writable is not asked here; ChangeTable and ClearTable ask before they
    // call. True means that the statement ran, not that it changed a row.
    if (!m_valid || BatchRefuses())
        return false;
    bool ok = false;
    try {
        Open();
        EndReading();
        // The text may create or drop a table, so the compiled statements are dropped whatever it
        // says.
        SchemaChanged();
        m_db->execute(statement.toUtf8().constData());
        ok = true;
    } catch (const CppSQLite3Exception& e) {
        ShowError(e);
        WriteFailed();
    }
    Close();
    return ok;
}

// The cursors are local to the steps, so they are gone before Close runs. A failed read does not
// mark a batch as failed, because it has written nothing to undo.
bool ObjectStore::ReadSteps(const std::function<bool()>& steps)
{
    if (!m_valid)
        return false;
    bool ok = false;
    try {
        ok = steps();
    } catch (const CppSQLite3Exception& e) {
        ShowError(e);
    }
    Close();
    return ok;
}

bool ObjectStore::TableExists(const QString& table)
{
    // Asked before nearly every read: the statement is kept prepared.
    return ReadSteps([&] {
        OpenForReading();
        // The name is a bound value here, not statement text, so any string may be asked about;
        // one that is no valid identifier simply matches nothing.
        CppSQLite3Statement& statement = Prepared("select count(*) from sqlite_master where type='table' and name=?;");
        statement.bindText(1, table.toUtf8().constData());
        CppSQLite3Query cursor = statement.execQuery();
        const bool exists = !cursor.eof() && cursor.intValue(0, 0) > 0;
        cursor.finalize();
        return exists;
    });
}

bool ObjectStore::ChangeTable(const QString& table, const std::function<QString(const QByteArray& name)>& statement)
{
    if (!Writable())
        return false;
    try {
        // Exec shows its own SQL errors, so the handler below deals with a name that Identifier
        // refused. The message appears once either way, and both cases mark a batch as failed.
        return Exec(statement(Identifier(table)));
    } catch (const CppSQLite3Exception& e) {
        ShowError(e);
        WriteFailed();
        return false;
    }
}

bool ObjectStore::CreateTable(const QString& table)
{
    // There is no "IF NOT EXISTS": creating a table that is already there shows an error, gives
    // false and dooms a surrounding batch. Callers that are unsure ask TableExists first.
    return ChangeTable(
        table, [](const QByteArray& name) { return QString::fromLatin1("CREATE TABLE " + name + kBlobColumns); });
}

bool ObjectStore::CreateTextTable(const QString& table)
{
    return ChangeTable(
        table, [](const QByteArray& name) { return QString::fromLatin1("CREATE TABLE " + name + kTextColumns); });
}

bool ObjectStore::DropTable(const QString& table)
{
    // A missing table is an error as well, unlike in ClearTable.
    return ChangeTable(table, [](const QByteArray& name) { return QString::fromLatin1("DROP TABLE " + name + ";"); });
}

bool ObjectStore::ClearTable(const QString& table)
{
    if (!Writable())
        return false;
    try {
        const QByteArray name = Identifier(table);
        // A table that is not there has nothing to delete, so this counts as success instead of
        // raising an SQL error that would doom a batch.
        if (!TableExists(table))
            return true;
        return Exec(QString::fromLatin1("DELETE FROM " + name + ";"));
    } catch (const CppSQLite3Exception& e) {
        ShowError(e);
        WriteFailed();
        return false;
    }
}

bool ObjectStore::CopyTable(const QString& source, const QString& target)
{
    // Emptying the target and filling it again is one step: a failure or a
    // crash between the two must not leave it empty.
    return ReplaceTable(source, target, "DELETE FROM {to}; ", "INSERT INTO {to} SELECT * FROM {from}");
}

bool ObjectStore::RenameTable(const QString& source, const QString& target)
{
    // Dropping the old table and renaming the new one is one step, so the
    // file never ends up without either.
    return ReplaceTable(source, target, "DROP TABLE {to}; ", "ALTER TABLE {from} RENAME TO {to}");
}

bool ObjectStore::WriteSteps(const std::function<bool()>& steps)
{
    if (!m_valid || !Writable() || BatchRefuses())
        return false;
    bool ok = false;
    try {
        // A write must not join the read scope's transaction, where it would stay uncommitted
        // until that one ends.
        EndReading();
        ok = steps();
    } catch (const CppSQLite3Exception& e) {
        ShowError(e);
        WriteFailed();
    }
    Close();
    return ok;
}

bool ObjectStore::ReplaceTable(const QString& source, const QString& target, const char* clearTarget, const char* fill)
{
    return WriteSteps([&] {
        const QByteArray from = Identifier(source);
        const QByteArray to = Identifier(target);
        Open();
        // Tested before the target is touched: without a source, the target keeps its rows.
        if (!m_db->tableExists(from.constData()))
            return false;
        QByteArray sql;
        if (m_db->tableExists(to.constData()))
            sql = clearTarget;
        sql += fill;
        // Checked names contain no braces, so a name put in for one placeholder cannot be taken
        // for the other.
        sql.replace("{from}", from).replace("{to}", to);
        SchemaChanged();
        ExecuteAtomically(sql);
        return true;
    });
}

bool ObjectStore::DeleteKey(const QString& key, const QString& table)
{
    return WriteSteps([&] {
        const QByteArray sql = "Delete from " + Identifier(table) + " where GuidKey = ?";
        Open();
        CppSQLite3Statement& statement = Prepared(sql);
        statement.bindText(1, key.toUtf8().constData());
        statement.execute();
        // True also when no row had the key; the caller learns only that the statement ran.
        return true;
    });
}

bool ObjectStore::WriteBlob(const QString& key, const QByteArray& data, const QString& table)
{
    // WritePacked does not make these tests itself, so they belong here, before time is spent on
    // compression.
    if (!m_valid || !Writable() || BatchRefuses())
        return false;
    // Compressing before the file is locked keeps the lock short; the bytes
    // are qCompress's, which every reader of the file undoes.
    QByteArray packed;
    // A packing failure shows no message; it comes back as false and marks the batch.
    if (!XGzipCodec::CompressLikeQt(data, &packed)) {
        WriteFailed();
        return false;
    }
    return WritePacked(key, packed, table);
}

bool ObjectStore::WriteBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table,
                             XGzipCodec::Packing packing)
{
    if (!m_valid || !Writable() || BatchRefuses())
        return false;
    std::vector<QByteArray> packed;
    // Packed before WritePackedBlobs begins its batch, so the file's write lock is not held during
    // the compression unless an outer batch already holds it.
    if (!PackRows(rows, packed, packing)) {
        WriteFailed();
        return false;
    }
    QList<QPair<QString, QByteArray>> packedRows;
    packedRows.reserve(rows.size());
    // The packed buffers are moved, not copied, and stay paired with their keys by index.
    for (int i = 0; i < rows.size(); ++i)
        packedRows.append(qMakePair(rows.at(i).first, std::move(packed[size_t(i)])));
    return WritePackedBlobs(packedRows, table);
}

bool ObjectStore::WritePackedBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table)
{
    if (!m_valid || !Writable() || BatchRefuses())
        return false;
    // Returning before Commit leaves the undoing to the batch's destructor: if the second of three
    // rows fails, the first is rolled back too, or the enclosing batch is marked as failed. An
    // empty list commits an empty transaction and gives true.
    Batch batch(*this);
    for (const auto& row : rows) {
        if (!WritePacked(row.first, row.second, table))
            return false;
    }
    return batch.Commit();
}

bool ObjectStore::WritePacked(const QString& key, const QByteArray& packed, const QString& table)
{
    bool ok = false;
    bool inTransaction = false;
    try {
        // Replacing a key deletes its old row and inserts a new one, which also gets a new ROWID.
        // KeepNewest relies on this when it takes the highest ROWIDs for the latest writes.
        const QByteArray sql = "Replace into " + Identifier(table) + " VALUES(?,?,?);";
        Open();
        EndReading();
        CppSQLite3Statement& statement = Prepared(sql);
        statement.bindText(1, key.toUtf8().constData());
        statement.bindText(2, Now().constData());
        statement.bindBlob(3, reinterpret_cast<const unsigned char*>(packed.constData()), packed.size());
        // Alone, the write is its own transaction; in a batch, the batch is.
        if (!InBatch()) {
            m_db->execute("begin transaction;");
            inTransaction = true;
        }
        // SQLite does not count the row that a replace removes, so one row written gives 1 whether
        // or not the key existed.
        const int changed = statement.execute();
        if (inTransaction) {
            m_db->execute("commit transaction;");
            // Cleared only after the commit has succeeded. If the commit throws, the flag is still
            // set and the handler rolls back.
            inTransaction = false;
        }
        ok = changed == 1;
        if (!ok)
            WriteFailed();
    } catch (const CppSQLite3Exception& e) {
        if (inTransaction) {
            try {
                m_db->execute("rollback transaction;");
            } catch (const CppSQLite3Exception&) {
            }
        }
        ShowError(e);
        WriteFailed();
    }
    Close();
    return ok;
}

bool ObjectStore::WriteText(const QString& text, const QString& key, const QString& table)
{
    return WriteSteps([&] {
        // The text is stored as it is, uncompressed. Outside a batch this single statement commits
        // by itself, so it needs no explicit transaction.
        const QByteArray sql = "Insert or Replace into " + Identifier(table) + " VALUES(?,?,?);";
        Open();
        CppSQLite3Statement& statement = Prepared(sql);
        statement.bindText(1, key.toUtf8().constData());
        statement.bindText(2, Now().constData());
        statement.bindText(3, text.toUtf8().constData());
        statement.execute();
        return true;
    });
}

bool ObjectStore::ReadBlob(QByteArray& data, const QString& key, const QString& table)
{
    // A record that is not there must not read as the caller's old bytes.
    data.clear();
    if (!m_valid)
        return false;
    try {
        const QByteArray sql = "Select Data from " + Identifier(table) + " where GuidKey = ?;";
        OpenForReading();
        CppSQLite3Statement& statement = Prepared(sql);
        statement.bindText(1, key.toUtf8().constData());
        CppSQLite3Query cursor = statement.execQuery();
        // The key is the primary key, so this runs once at most.
        while (!cursor.eof()) {
            int length = 0;
            const unsigned char* blob = cursor.blobValue(0, length);
            data = XUtility::BoundedUncompress(blob, length);
            cursor.nextRow();
        }
        // Failures stay silent here, unlike in the reads built on ReadSteps: a table that cannot
        // be read looks the same as a missing record.
        cursor.finalize();
    } catch (const CppSQLite3Exception&) {
        data.clear();
    }
    Close();
    return !data.isEmpty();
}

bool ObjectStore::ReadAllRows(const QString& table, const std::function<void(const CppSQLite3Query&)>& row)
{
    return ReadSteps([&] {
        const QByteArray sql = "Select GuidKey, Data from " + Identifier(table) + ";";
        OpenForReading();
        CppSQLite3Query cursor = Prepared(sql).execQuery();
        while (!cursor.eof()) {
            // The cursor stands on the current row only during this call, so row must copy what it
            // needs. It must not call the store: such a call ends in Close, which can drop the
            // statement under the open cursor.
            row(cursor);
            cursor.nextRow();
        }
        cursor.finalize();
        return true;
    });
}

bool ObjectStore::ReadAllBlobs(const QString& table, QVector<KeyedBlob>& rows)
{
    rows.clear();
    const bool ok = ReadAllRows(table, [&rows](const CppSQLite3Query& cursor) {
        int length = 0;
        const unsigned char* blob = cursor.blobValue(1, length);
        rows.append({QString::fromUtf8(cursor.textValue(0)), XUtility::BoundedUncompress(blob, length)});
    });
    // An error half way leaves the rows read so far, which must not pass for the whole table.
    if (!ok)
        rows.clear();
    return ok;
}

bool ObjectStore::ReadAllTexts(const QString& table, QHash<QString, QString>& texts)
{
    texts.clear();
    const bool ok = ReadAllRows(table, [&texts](const CppSQLite3Query& cursor) {
        texts.insert(QString::fromUtf8(cursor.textValue(0)), QString::fromUtf8(cursor.textValue(1)));
    });
    if (!ok)
        texts.clear();
    return ok;
}

bool ObjectStore::ReadKeyedRows(const QStringList& keys, const QString& table, bool blobs,
                                QHash<QString, KeyedRow>& rows)
{
    rows.clear();
    const bool ok = ReadSteps([&] {
        const QByteArray name = Identifier(table);
        OpenForReading();
        // Few statement texts, each prepared once: whole runs of 256 keys and
        // the shorter last run.
        const int run = 256;
        for (int first = 0; first < keys.size(); first += run) {
            const int n = std::min(run, int(keys.size()) - first);
            QByteArray sql = "Select GuidKey, t, Data from " + name + " where GuidKey in (?";
            for (int i = 1; i < n; ++i)
                sql += ",?";
            sql += ");";
            CppSQLite3Statement& statement = Prepared(sql);
            // SQLite numbers placeholders from 1. In the second run, key 256 of the list is bound
            // at position 1.
            for (int i = 0; i < n; ++i)
                statement.bindText(i + 1, keys.at(first + i).toUtf8().constData());
            CppSQLite3Query cursor = statement.execQuery();
            while (!cursor.eof()) {
                // Filed under the key read from the row, since SQLite may return a run in any
                // order. A key listed twice ends up as one entry.
                KeyedRow& row = rows[QString::fromUtf8(cursor.textValue(0))];
                row.time = QString::fromUtf8(cursor.textValue(1));
                if (blobs) {
                    int length = 0;
                    const unsigned char* blob = cursor.blobValue(2, length);
                    row.data = XUtility::BoundedUncompress(blob, length);
                } else {
                    row.data = QByteArray(cursor.textValue(2));
                }
                cursor.nextRow();
            }
            cursor.finalize();
        }
        return true;
    });
    if (!ok)
        rows.clear();
    return ok;
}

bool ObjectStore::ReadValue(QString& text, const QString& key, const QString& column, const QString& table)
{
    return ReadSteps([&] {
        const QByteArray sql =
            "Select " + Identifier(column) + " from " + Identifier(table) + " where GuidKey = ?;";
        OpenForReading();
        CppSQLite3Statement& statement = Prepared(sql);
        statement.bindText(1, key.toUtf8().constData());
        CppSQLite3Query cursor = statement.execQuery();
        if (!cursor.eof())
            text = QString::fromUtf8(cursor.textValue(0));
        cursor.finalize();
        return true;
    });
}

int ObjectStore::Count(const QString& key, const QString& table)
{
    if (!m_valid)
        return 0;
    int count = 0;
    try {
        QByteArray sql = "select count() from " + Identifier(table);
        // With a key the count is 0 or 1, because the key is unique.
        if (!key.isEmpty())
            sql += " where GuidKey = ?;";
        OpenForReading();
        CppSQLite3Statement& statement = Prepared(sql);
        if (!key.isEmpty())
            statement.bindText(1, key.toUtf8().constData());
        CppSQLite3Query cursor = statement.execQuery();
        // A count yields one row even for an empty table, so no end test is needed.
        count = cursor.intValue(0, 0);
        cursor.finalize();
    } catch (const CppSQLite3Exception&) {
        count = 0;
    }
    Close();
    return count;
}

QStringList ObjectStore::SelectColumn(const QString& column, const QString& table, const QString& condition)
{
    QStringList rows;
    if (!m_valid)
        return rows;
    try {
        QByteArray sql = "Select " + Identifier(column) + " from " + Identifier(table);
        if (!condition.isEmpty())
            sql += " where " + condition.toUtf8();
        OpenForReading();
        // Run directly and not through Prepared, where each different condition would add an entry
        // that stays until the connection closes.
        CppSQLite3Query cursor = m_db->query(sql.constData());
        while (!cursor.eof()) {
            rows << QString::fromUtf8(cursor.textValue(0));
            cursor.nextRow();
        }
        cursor.finalize();
    } catch (const CppSQLite3Exception& e) {
        rows.clear();
        ShowError(e);
    }
    Close();
    return rows;
}

bool ObjectStore::QueryNumber(const QString& statement, double& number)
{
    number = 0;
    if (!m_valid)
        return false;
    bool ok = false;
    try {
        OpenForReading();
        CppSQLite3Query cursor = m_db->query(statement.toUtf8().constData());
        if (!cursor.eof()) {
            number = cursor.doubleValue(0, 0.0);
            ok = true;
        }
        cursor.finalize();
    } catch (const CppSQLite3Exception& e) {
        // Goes to the debug log and not to the user. number is 0 then, so only the result tells a
        // failure from a real zero.
        qDebug().noquote() << e.errorMessage();
    }
    Close();
    return ok;
}

void ObjectStore::EnsureAutoVacuum()
{
    CppSQLite3Query cursor = m_db->query("PRAGMA auto_vacuum");
    const bool off = !cursor.eof() && cursor.doubleValue(0, 0.0) == 0;
    // VACUUM fails while another statement is still reading on the connection, so the cursor ends
    // first. It also fails inside a transaction, which is why the callers refuse batches and end a
    // scope's reading beforehand.
    cursor.finalize();
    // Switching it on takes a VACUUM; from then on SQLite shrinks the file
    // itself after deletions.
    if (off)
        m_db->execute("PRAGMA auto_vacuum = 1; VACUUM");
}

bool ObjectStore::ExecAndCompact(const QString& statement)
{
    if (!m_valid || !Writable() || InBatch())
        return false;
    const WaitCursor cursor;
    int changed = 0;
    try {
        Open();
        EndReading();
        SchemaChanged();
        // Stored before the file is compacted, so a failure there does not hide that rows were
        // changed. A deletion that matches nothing succeeds but gives false.
        changed = m_db->execute(statement.toUtf8().constData());
        EnsureAutoVacuum();
    } catch (const CppSQLite3Exception&) {
    }
    Close();
    return changed != 0;
}

bool ObjectStore::KeepNewest(const QString& table, int keep)
{
    // A negative count would make the OFFSET below 0 and delete every row.
    if (!m_valid || !Writable() || keep < 0 || InBatch())
        return false;
    int deleted = 0;
    try {
        const QByteArray name = Identifier(table);
        // Count gives 0 when it fails, which is never above keep, so nothing is deleted on an
        // unreadable table. It also ends with Close, so the file is opened again below.
        if (Count(QString(), table) <= keep)
            return false;
        const WaitCursor cursor;
        Open();
        EndReading();
        SchemaChanged();
        // With ROWIDs 1 to 5 and keep 2, the order is 5, 4, 3, 2, 1; the offset passes over 5 and
        // 4, and 3, 2 and 1 are deleted. LIMIT -1 means no limit and is there because SQLite
        // accepts OFFSET only after a LIMIT.
        const QByteArray sql = "DELETE FROM " + name + " WHERE ROWID IN (SELECT ROWID FROM " + name +
                               " ORDER BY ROWID DESC LIMIT -1 OFFSET " + QByteArray::number(keep) + ")";
        deleted = m_db->execute(sql.constData());
        EnsureAutoVacuum();
    } catch (const CppSQLite3Exception&) {
    }
    Close();
    return deleted != 0;
}
