#pragma once
// Keyed records of bytes in one SQLite file. Every table has the columns
// GuidKey (text key), t (local time of the last write, ISO text) and Data
// (a qCompress'ed blob, or text in the version table). Each operation opens the
// connection, does its work and closes it again unless SetCloseAfterEachCall(false)
// holds it open; a held connection keeps its statements compiled for the next
// call. Errors never escape: they come back as the operation's result, some
// also as a message to the user.
//
// Library quillmere_store (over quillmere_data). Errors: the SQLite wrapper
// (CppSQLite3*) alone throws CppSQLite3Exception; the store catches it at
// one place per operation and returns the result, and the document reader and
// writer return status codes. Messages for the user go to XMessageSink, never
// to a message box; the application state is reached only through
// XDocumentState, XDocumentTree and XDocumentWindow.

#include "data/xgzipcodec.h"
#include "store/cppsqlite3db.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <map>
#include <memory>

class CppSQLite3Exception;

class ObjectStore
{
public:
    // Opens (or creates) the file and creates the tables "Objects",
    // "VersionControl", "tempRasters" and "Rasters" when missing. A failure
    // leaves the store invalid, silently.
    explicit ObjectStore(const QString& filePath);
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    bool IsValid() const { return m_valid; }
    QString FilePath() const { return m_filePath; }
    void SetCloseAfterEachCall(bool close);

    // Every write, table change and deletion made through the store while a
    // Batch lives is one transaction: Commit() keeps them all, and a batch in
    // which any of them failed, or that ends without Commit(), keeps none.
    // Each call inside reports its failure as it would alone. The connection
    // stays open for the batch, and its statements are prepared once. A batch
    // begun inside another joins it; only the outermost commits. Compacting
    // (ExecAndCompact, KeepNewest) needs its own transaction and is refused
    // inside a batch.
    class Batch
    {
    public:
        explicit Batch(ObjectStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // True when every call of the batch succeeded and the transaction
        // committed; an inner batch answers for its calls so far.
        bool Commit();

    private:
        ObjectStore& m_store;
        bool m_outermost = false;
        bool m_done = false;
    };

    // Reads made while a ReadScope lives share one read transaction on a
    // connection held open, instead of taking the file's lock once each. A
    // write, table change or batch through the store ends that transaction
    // first, so it commits as it would alone; the next read begins another.
    // Other connections cannot commit while it is open: a scope is for a run
    // of reads, never for a wait on the user or the network. Scopes nest;
    // inside a batch they change nothing.
    class ReadScope
    {
    public:
        explicit ReadScope(ObjectStore& store);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        ObjectStore& m_store;
    };

    struct KeyedBlob
    {
        QString key;
        QByteArray data; // empty for an empty or damaged record
    };

    // Runs statement text as the program composes it.
    bool Exec(const QString& statement);
    bool TableExists(const QString& table);
    bool CreateTable(const QString& table);
    bool CreateTextTable(const QString& table);
    bool DropTable(const QString& table);
    bool ClearTable(const QString& table);
    bool CopyTable(const QString& source, const QString& target);
    bool RenameTable(const QString& source, const QString& target);
    bool DeleteKey(const QString& key, const QString& table);

    // Stores data compressed; true when the row was written.
    bool WriteBlob(const QString& key, const QByteArray& data, const QString& table);
    // Stores the rows compressed in one batch (joining an open one): all of
    // them, or none when one fails. The compression of many rows is shared
    // with the global thread pool; large records that are written often (the
    // steps of a download) may take the fast packing, which every reader of
    // the store undoes as well.
    bool WriteBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table,
                    XGzipCodec::Packing packing = XGzipCodec::Packing::LikeQt);
    // The same for rows packed already in qCompress's layout (by
    // XGzipCodec::Pack): stored as given.
    bool WritePackedBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table);
    bool WriteText(const QString& text, const QString& key, const QString& table);
    // True when the record exists and holds data; a missing, empty or damaged
    // record gives false and empty data.
    bool ReadBlob(QByteArray& data, const QString& key, const QString& table);
    // Every row of the table in storage order, read through one statement.
    // False (and no rows) when the table cannot be read.
    bool ReadAllBlobs(const QString& table, QVector<KeyedBlob>& rows);
    // Every key and text of a text table, read through one statement.
    bool ReadAllTexts(const QString& table, QHash<QString, QString>& texts);
    // The rows of these keys in one statement per few hundred keys: each
    // row's write time ("t") and its data, uncompressed as ReadBlob gives it
    // (blobs) or as the text WriteText stored. Keys without a row are left
    // out. False (and no rows) when the table cannot be read.
    struct KeyedRow
    {
        QString time;
        QByteArray data;
    };
    bool ReadKeyedRows(const QStringList& keys, const QString& table, bool blobs, QHash<QString, KeyedRow>& rows);
    // True also when no row matched; text is then left as it was.
    bool ReadValue(QString& text, const QString& key, const QString& column, const QString& table);
    // Rows with that key, or all rows when key is empty; 0 on failure.
    int Count(const QString& key, const QString& table);
    // Column text of every row (condition: SQL text after "where", or empty).
    QStringList SelectColumn(const QString& column, const QString& table, const QString& condition);
    bool QueryNumber(const QString& statement, double& number);
    // Runs the statement, then makes sure the file shrinks after deletions.
    bool ExecAndCompact(const QString& statement);
    // Deletes all but the most recently written keep rows of the table.
    bool KeepNewest(const QString& table, int keep);

private:
    bool Writable() const;
    // Writes a row whose data is already compressed.
    bool WritePacked(const QString& key, const QByteArray& packed, const QString& table);
    void ShowError(const CppSQLite3Exception& e) const;
    // A write inside a batch that failed dooms the batch; a batch whose
    // transaction SQLite has already ended takes no more writes, since they
    // would commit one by one.
    void WriteFailed();
    bool BatchRefuses() const;
    bool InBatch() const { return m_batchDepth > 0; }
    bool InReadScope() const { return m_readDepth > 0; }
    // Opens the connection for a read; inside a read scope, the read joins
    // the scope's transaction (beginning it when none is open).
    void OpenForReading();
    // Ends the read scope's transaction, if one is open, before a write.
    void EndReading();
    void EndReadTransaction();
    // A statement compiled once per open connection; dropped when the
    // connection closes or the schema changes through this store.
    CppSQLite3Statement& Prepared(const QByteArray& sql);
    void SchemaChanged() { m_statements.clear(); }
    void Close();
    // Runs row on every GuidKey and Data of the table, through one statement.
    bool ReadAllRows(const QString& table, const std::function<void(const CppSQLite3Query&)>& row);
    void BeginBatch();
    bool EndBatch(bool commit);
    void EnsureAutoVacuum();
    // Runs statement text inside one transaction, rolled back on failure.
    void ExecuteAtomically(const QByteArray& sql);
    // The steps of a write, which open the file themselves: refused on an
    // invalid or read-only store and where a batch refuses; a failure is
    // shown and counts as a failed write. The file is closed afterwards.
    bool WriteSteps(const std::function<bool()>& steps);
    // The steps of a read, which open the file themselves: false on an
    // invalid store; a failure is shown. The file is closed afterwards.
    bool ReadSteps(const std::function<bool()>& steps);
    // A schema statement on one table, made from the table's quoted name.
    bool ChangeTable(const QString& table, const std::function<QString(const QByteArray& name)>& statement);
    // Runs fill (after clearTarget when the target exists) in one transaction;
    // "{from}" and "{to}" stand for the checked table names.
    bool ReplaceTable(const QString& source, const QString& target, const char* clearTarget, const char* fill);
    void Open();

    bool m_valid = true;
    std::unique_ptr<CppSQLite3DB> m_db;
    QString m_filePath;
    std::map<QByteArray, CppSQLite3Statement> m_statements;
    int m_batchDepth = 0;
    bool m_batchFailed = false;
    bool m_batchWritable = false;
    // Whether calls close the connection once no batch or read scope holds it.
    bool m_closeAfterHold = true;
    int m_readDepth = 0;
};
