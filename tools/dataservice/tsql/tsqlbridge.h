#pragma once
// The T-SQL bridge of the local data service: owns one SQLite connection with
// every service database attached under its own name, translates the T-SQL
// text the program sends (TsqlGenerator) and runs it, answering in the
// service's conventions: one text per row, columns TAB-joined in select order,
// date-times as "M/d/yyyy h:mm:ss AM|PM", NULL as empty text.
//
// One bridge serves one thread at a time; a server with worker threads keeps
// one per thread or guards it with a mutex.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TsqlBridge
{
public:
    struct Result
    {
        bool ok = false;
        QString error;       // what failed; a construct we do not translate is named in it
        QStringList rows;    // Query: the first result set of the batch
        qint64 affected = 0; // Execute: rows inserted, updated or deleted by the whole batch
    };

    // Called once per table a batch would write (database as attached, table as
    // written, "INSERT", "UPDATE" or "DELETE") before anything runs; returning
    // false refuses the whole batch. Table variables are never offered.
    using WriteFilter = std::function<bool(const QString& database, const QString& table, const QString& kind)>;
    // A function callable from translated SQL; set *error to fail the statement.
    using SqlFunction = std::function<QVariant(const QVariantList& args, QString* error)>;

    TsqlBridge();
    ~TsqlBridge();
    TsqlBridge(const TsqlBridge&) = delete;
    TsqlBridge& operator=(const TsqlBridge&) = delete;

    bool IsOpen() const;
    // How long a statement waits for a file another connection holds.
    void SetBusyTimeout(int milliseconds);
    // A batch that runs longer than this is stopped and fails saying so
    // (0: no limit).
    void SetStatementTimeout(int milliseconds);
    // The most memory the rows of a batch may take as the reply that carries
    // them (about four bytes a character: the rows, their copy in the reply
    // and its text); past it the batch stops and fails naming the limit
    // (0: no limit).
    void SetResultBytesLimit(qint64 bytes);
    // Asked now and then while a batch runs; true stops it (its client has
    // gone, say). Empty: never.
    void SetCancelCheck(std::function<bool()> check);

    // Attaches the SQLite file as database `name` (letters, digits and "_",
    // not "main" or "temp"); SQLite creates a missing file empty.
    bool AttachDatabase(const QString& name, const QString& filePath, QString* error = nullptr);
    QStringList Databases() const;

    // Runs a batch in the context of `databaseName` (a "use" inside changes it).
    // Query returns the rows of its first result set; Execute the affected-row
    // count. A failing batch changes nothing: it runs inside one savepoint.
    Result Query(const QString& databaseName, const QString& tsql);
    Result Execute(const QString& databaseName, const QString& tsql);

    // The SQLite text a batch becomes, for tests and measurements; empty with
    // *error set when it cannot be translated.
    QString Translate(const QString& databaseName, const QString& tsql, QString* error = nullptr);

    void SetWriteFilter(WriteFilter filter);
    bool RegisterFunction(const QString& name, int argCount, SqlFunction function);
    // Comparisons "column = 'text'" (or a variable) on a column of this name, in
    // any table, become function(column, value); "<>" becomes NOT function(...).
    // The service answers [Password] = '...' through a salted hash this way.
    void SetComparisonFunction(const QString& columnName, const QString& functionName);
    // Columns of this name hold secrets: translated SQL may compare them
    // with a value (through the comparison function above) and select them
    // as they are in a batch's result, which gives answerFunction(column);
    // any other use of them is refused, naming the column.
    void ProtectColumn(const QString& columnName, const QString& answerFunction);
    // A table that translated SQL may never read (in any database).
    void HideTable(const QString& tableName);
    // Which rows of a stored table a query may read (TsqlGenerator::Context::
    // rowFilter); asked while each batch is translated. Empty: every row.
    using RowFilter = std::function<QString(const QString& database, const QString& table)>;
    void SetRowFilter(RowFilter filter);
    // Called before each statement of a batch, without the authorizer and
    // inside the batch's transaction: while one is set every batch runs in its
    // savepoint, so that what the check reads is the snapshot the statement
    // reads and what it writes goes back with a failed batch. False with
    // *error fails the batch. Empty: none.
    using StatementCheck = std::function<bool(QString* error)>;
    void SetStatementCheck(StatementCheck check);

    // Translations are kept by batch shape (the text and database with the
    // literals taken out), least recently used first out: batches that
    // differ only in literals the translation merely writes out share one,
    // with their own literals written into it; a literal the translation
    // reads (a date, an alias, ORDER BY 2) keeps a translation of its own.
    // Each holds the row-filter conditions it was made under and is used only
    // while the filter still gives the same, so each user's translation stays
    // its own. At most `entries` shapes are kept (0: none, every batch is
    // translated afresh), within a bound on the characters they hold.
    void SetTranslationCacheLimit(int entries);
    static constexpr int DefaultTranslationCacheEntries = 512;

    // How long the last Query or Execute took to translate (or find its kept
    // translation) and then to run, for measurements.
    struct Timings
    {
        qint64 translateNs = 0;
        qint64 runNs = 0;
        // The same as CPU time of the calling thread, which a loaded
        // machine does not inflate.
        qint64 translateCpuNs = 0;
        qint64 runCpuNs = 0;
    };
    // CPU time of the calling thread so far, in nanoseconds.
    static qint64 ThreadCpuNs();
    Timings LastTimings() const;

    sqlite3* Handle() const;
    // A prepared statement of the connection for the service's own look-ups,
    // kept after use for the next use of the same text; nullptr when it does
    // not prepare (the connection's error says why). Give it back with
    // ReturnStatement, which resets it and clears its values, and never
    // finalize it.
    sqlite3_stmt* TakeStatement(const QByteArray& sql);
    void ReturnStatement(const QByteArray& sql, sqlite3_stmt* statement);

private:
    Result Run(const QString& databaseName, const QString& tsql, bool wantRows);

    struct Private;
    std::unique_ptr<Private> d;
};
