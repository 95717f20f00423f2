#pragma once
// Keyed records of bytes in one SQLite file. Every table has the columns
// GuidKey (text key), t (local time of the last write, ISO text) and Data
// (a qCompress'ed blob, or text in the version table). Each operation opens the
// connection, does its work and closes it again unless SetCloseAfterEachCall(false)
// holds it open. Errors never escape: they come back as the operation's result,
// some also as a message to the user.
//
// Library quillmere_store (over quillmere_data). Errors: the SQLite wrapper
// (CppSQLite3*) alone throws CppSQLite3Exception; the store catches it at
// one place per operation and returns the result, and the document reader and
// writer return status codes. Messages for the user go to XMessageSink, never
// to a message box; the application state is reached only through
// XDocumentState, XDocumentTree and XDocumentWindow.

#include "store/cppsqlite3db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    bool WriteText(const QString& text, const QString& key, const QString& table);
    // True when the record exists and holds data; a missing, empty or damaged
    // record gives false and empty data.
    bool ReadBlob(QByteArray& data, const QString& key, const QString& table);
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
    void ShowError(const CppSQLite3Exception& e) const;
    void EnsureAutoVacuum();
    // Runs statement text inside one transaction, rolled back on failure.
    void ExecuteAtomically(const QByteArray& sql);
    // Runs fill (after clearTarget when the target exists) in one transaction;
    // "{from}" and "{to}" stand for the checked table names.
    bool ReplaceTable(const QString& source, const QString& target, const char* clearTarget, const char* fill);
    void Open();

    bool m_valid = true;
    std::unique_ptr<CppSQLite3DB> m_db;
    QString m_filePath;
};
