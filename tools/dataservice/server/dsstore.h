#pragma once
// One worker's view of the data service's databases: a T-SQL bridge with every
// database attached under its name, the checks every request goes through
// (service account, user), the answers to [Password] comparisons through the
// stored hashes, the write allow-list, and the run-time log.
//
// The service database "Quillmere" is the file given with --db; it lists the
// other databases, each a file beside it named "<stem>-<name>.db". A store
// belongs to one thread.

#include "tsql/tsqlbridge.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class DsVisibleLists;

class DsStore
{
public:
    static const QString MainDatabase; // "Quillmere"

    // How long a statement waits for a database file another connection
    // holds before it fails (and the request with it).
    static constexpr int DefaultBusyTimeoutMs = 10000;

    explicit DsStore(const QString& mainFile, int busyTimeoutMs = DefaultBusyTimeoutMs);
    ~DsStore();
    DsStore(const DsStore&) = delete;
    DsStore& operator=(const DsStore&) = delete;

    // The file of a database of the service.
    static QString DatabaseFile(const QString& mainFile, const QString& name);
    // Creates what the service itself keeps (its account, the run-time log,
    // releases) in the main file, the guards of protected columns in every
    // database, and switches the files to WAL. Run once before serving.
    static bool Prepare(const QString& mainFile, QString* error);
    // Lets a connection of the service's own (the demo writer's) pass the
    // guards of protected columns and of users' rows.
    static void WriteAsService(sqlite3* db);
    // Sets the service account that requests must carry (stored hashed, out
    // of SQL's reach). The main file must have been prepared.
    static bool SetServiceAccount(const QString& mainFile, const QString& name, const QString& password,
                                  QString* error);

    // Attaches every listed database; false with *error set when the list or
    // a database could not be read (never a store with fewer databases).
    bool Open(QString* error);

    // The attached database a request names: empty means "Quillmere"; a name
    // we do not hold gives empty text.
    QString ResolveDatabase(const QString& requested) const;
    QStringList Databases() const;

    // Each check tells "no" from "could not look": when a statement fails,
    // *error says why and the answer means nothing.
    bool HasUserTable(const QString& database, QString* error) const;
    bool CheckServiceAccount(const char* name, const char* password, QString* error);
    enum class UserCheck { SignedIn, NotSignedIn, Refused, Failed };
    // UserID 0 is a program that has not signed in yet; any other id must be
    // an authorised user of the database.
    UserCheck CheckUser(int userId, const QString& database, QString* error);
    // The user of a database with that login and password, or 0.
    int FindUser(const QString& database, const QString& userName, const QString& password, QString* error);

    // Who the program's SQL is read for: the database and user of the
    // request (0: the signed-in client before it names a user) and every
    // user its session has proven, by attached name in lower case.
    struct Viewer
    {
        QString database;
        int userId = 0;
        QMultiHash<QString, int> users;
    };
    // The program's SQL through the bridge, as the viewer sees it: the rows
    // of well-keyed tables (DsWellAccess::KeyedTables) of wells the viewer
    // may see (in another database than the request's, the open ones), the
    // users' rows of the session's own users only; the service's own and
    // SQLite's system tables not at all. A selected stored hash comes back
    // as the password the statement compared it with, or empty.
    TsqlBridge::Result Query(const QString& database, const QString& sql, const Viewer& viewer);
    // Query() for a viewer who has proven no one.
    TsqlBridge::Result Query(const QString& database, const QString& sql);
    // Execute runs as the signed-in user `userId`: rows that belong to a user
    // (DsWriteAllowList) are written by their own user only.
    TsqlBridge::Result Execute(const QString& database, const QString& sql, int userId);
    // Execute() whose reads see what Query() would show the viewer.
    TsqlBridge::Result Execute(const QString& database, const QString& sql, const Viewer& viewer);

    // The service's own statements, with bound values; *error is set (never
    // empty) when the statement failed.
    QList<QVariantList> Select(const QString& sql, const QVariantList& values = {}, QString* error = nullptr);
    bool Run(const QString& sql, const QVariantList& values = {}, QString* error = nullptr,
             bool serviceWrite = false);
    // Select() handing each row to `row` as SQLite has it, for answers of
    // many rows that would otherwise be copied into variants first.
    bool SelectEach(const QString& sql, const QVariantList& values, const std::function<void(sqlite3_stmt*)>& row,
                    QString* error = nullptr);

    // Gives the user a new password (stored hashed, out of SQL's reach).
    bool SetUserPassword(const QString& database, int userId, const QString& password, QString* error);

    void StoreLog(int userId, const QString& database, const QString& computer, const QString& address,
                  const QString& message);
    // What a log line keeps of a message: no password values, no control
    // characters, a bounded length.
    static QString CleanLogMessage(const QString& message);

    TsqlBridge& Bridge() { return m_bridge; }
    // The stations users see, as the row filter reads them.
    const DsVisibleLists& VisibleLists() const { return *m_lists; }

private:
    TsqlBridge::RowFilter FilterFor(const Viewer& viewer);
    QStringList AnswerPasswords(const QStringList& rows) const;
    // Moves hashes still kept in password columns into qmx_password, leaving
    // a reference in their place.
    bool MovePasswordHashes(QString* error);
    // The hash a password column refers to; empty when none.
    QString StoredHash(const QString& token, QString* error);

    QString m_mainFile;
    int m_busyTimeoutMs;
    TsqlBridge m_bridge;
    std::unique_ptr<DsVisibleLists> m_lists; // on m_bridge's connection
    QHash<QString, QString> m_names; // lower-case name -> attached name
    sqlite3* m_secrets = nullptr; // reads qmx_password
    int m_currentUser = 0; // qmx_current_user() of the running statement
    // The flag table the running statement may update (lower case): set only
    // for a flag edit of its exact shape by a user holding the column's right.
    QString m_flagEditTable;
    QHash<QString, QString> m_matched; // password reference -> password of this statement
    QHash<QByteArray, bool> m_accounts; // digest of name and password -> verified
    // Databases whose user table has been found. Only a found table is kept:
    // one that went away fails the user query itself, never lets anyone in.
    mutable QSet<QString> m_userTables;
};
