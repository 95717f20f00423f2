/*
 * Keeps the service's SQLite databases behind one bridge connection and decides what a caller may
 * read or change there. Prepare comes first: on connections of its own it brings the files up to
 * date and installs the triggers, then moves password hashes into a table of their own. Open
 * attaches the listed databases and sets up the functions and filters that Query and Execute rely
 * on. The triggers ask qmx_service_write() and qmx_current_user(), so the flag and the member
 * behind these functions link the rules in the files to the statement being run. Lookups by the
 * service itself go through Select, SelectEach and Run, which bypass the translation and its
 * filters.
 */
#include "dsstore.h"

#include "dspasswordhash.h"
#include "dstablestatus.h"
#include "dsschemaupgrade.h"
#include "dsflagedits.h"
#include "dswriteallowlist.h"
#include "dsstationaccess.h"
#include "dsvisiblelists.h"
#include "dswellaccess.h"
#include "dswellsiteguard.h"

#include "tsql/tsqlerror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <sqlite3.h>

// The SQL texts below spell this name out as a schema name, so a change here alone would leave
// them pointing at a database that is not attached.
const QString DsStore::MainDatabase = QStringLiteral("Quillmere");

namespace {

// What the service keeps for itself in its main database.
const char* const ServiceTables = R"SQL(
CREATE TABLE IF NOT EXISTS ServiceAccount (
  UserName VARCHAR(100) COLLATE NOCASE PRIMARY KEY,
  Password VARCHAR(200) NOT NULL
);
CREATE TABLE IF NOT EXISTS qmx_password (
  Token VARCHAR(64) PRIMARY KEY,
  Hash VARCHAR(200) NOT NULL
);
CREATE TABLE IF NOT EXISTS RunTimeLog (
  RunTimeLogID INTEGER PRIMARY KEY,
  LogTime DATETIME NOT NULL,
  UserID INT,
  DatabaseName VARCHAR(128),
  ComputerName VARCHAR(255),
  ComputerIP VARCHAR(64),
  Message VARCHAR(4000)
);
CREATE TABLE IF NOT EXISTS QuillGUIRelease (
  QuillGUIID INTEGER PRIMARY KEY,
  MajorVersion INT NOT NULL,
  MinorVersion INT NOT NULL,
  Build INT NOT NULL,
  Revision INT NOT NULL DEFAULT 0,
  SetupFile VARCHAR(500),
  ReleaseDateTime DATETIME,
  ReleaseMessage VARCHAR(4000),
  UpgradeSetupFile VARCHAR(500)
);
)SQL";

// Password columns hold a reference to the stored hash; the hashes live in
// qmx_password of the main database, which translated SQL may never read.
const QLatin1String PasswordTokenPrefix("qmx-password:");

// Id128 gives 32 lower-case hex digits without braces or dashes, so a token is 13 + 32 = 45
// characters long. It fits the VARCHAR(64) key, and AnswerPasswords looks for exactly this form: a
// change here needs the same change in its pattern.
QString NewPasswordToken()
{
    return PasswordTokenPrefix + QUuid::createUuid().toString(QUuid::Id128);
}

// Columns the service's operations read beyond those the SQL of the program
// needs; added to the project databases when missing.
struct ExtraColumn
{
    const char* table;
    const char* column;
    // Goes unchanged behind the column name in ALTER TABLE, so it must be something SQLite accepts
    // in ADD COLUMN.
    const char* declaration;
};
// The NOT NULL entries carry a default because SQLite will not add such a column to a table with
// rows without one. Rows already there then read that default, for instance 18 for MaxZoomLevel.
const ExtraColumn ExtraColumns[] = {
    {"User", "Email", "VARCHAR(200) COLLATE NOCASE"},
    {"Project", "nZoomSteps", "INT NOT NULL DEFAULT 1"},
    {"Project", "CoordinateSystemID", "INT"},
    {"Project", "xmin", "FLOAT"},
    {"Project", "ymin", "FLOAT"},
    {"Project", "xmax", "FLOAT"},
    {"Project", "ymax", "FLOAT"},
    {"CoordinateSystem", "XYDatumID", "INT"},
    {"CoordinateSystem", "ZDatumID", "INT"},
    {"CoordinateSystem", "XYUnitID", "INT"},
    {"CoordinateSystem", "ZUnitID", "INT"},
    {"CoordinateSystem", "YShift", "FLOAT"},
    {"CoordinateSystem", "Projection", "VARCHAR(100) COLLATE NOCASE"},
    {"CoordinateSystem", "ProjectionZone", "VARCHAR(100) COLLATE NOCASE"},
    {"Report", "ReportPath", "VARCHAR(260) COLLATE NOCASE"},
    {"Report", "ReportType", "INT NOT NULL DEFAULT 0"},
    {"Report", "NeedWells", "INT NOT NULL DEFAULT 0"},
    {"Report", "NeedStations", "INT NOT NULL DEFAULT 0"},
    {"Report", "NeedDatetime", "INT NOT NULL DEFAULT 0"},
    {"Report", "NeedAliasSourceID", "INT NOT NULL DEFAULT 0"},
    {"Report", "NeedWellReferenceType", "INT NOT NULL DEFAULT 0"},
    {"Report", "NeedAnalyteIDsGW", "INT NOT NULL DEFAULT 0"},
    {"Report", "NeedAnalyteIDsSW", "INT NOT NULL DEFAULT 0"},
    {"Report", "Comments", "VARCHAR(500) COLLATE NOCASE"},
    {"Report", "OrderByFields", "VARCHAR(500) COLLATE NOCASE"},
    {"OpenStreetMap", "URL", "VARCHAR(500)"},
    {"OpenStreetMap", "Comments", "VARCHAR(500) COLLATE NOCASE"},
    {"OpenStreetMap", "UID", "VARCHAR(36) COLLATE NOCASE"},
    {"OpenStreetMap", "MinZoomLevel", "INT NOT NULL DEFAULT 0"},
    {"OpenStreetMap", "MaxZoomLevel", "INT NOT NULL DEFAULT 18"},
    {"OpenStreetMap", "OSMTypeID", "INT NOT NULL DEFAULT 1"},
    {"OpenStreetMap", "CacheMap", "INT NOT NULL DEFAULT 1"},
    {"ProjectOSM", "DefaultOn", "INT NOT NULL DEFAULT 0"},
    {"ProjectOSM", "Layer", "INT NOT NULL DEFAULT 1200"},
    {"ProjectOSM", "Opacity", "INT NOT NULL DEFAULT 100"},
    {"WellSite", "BedrockEncountered", "INT"},
    {"WellSite", "BOAElevation", "FLOAT"},
};

bool HasColumn(sqlite3* db, const char* table, const char* column, bool* tableExists)
{
    sqlite3_stmt* st = nullptr;
    bool found = false;
    *tableExists = false;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &st, nullptr) == SQLITE_OK) {
        // SQLITE_STATIC makes no copy, so the caller's text must stay alive until the statement is
        // finalized below. The temporaries passed by AddOwnerGuards do, as they last until the
        // call has returned.
        sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            *tableExists = true;
            // SQLite ignores case in column names, so the comparison does too: a column "XMin"
            // already in the file counts as "xmin", and adding it again would fail as a duplicate.
            found = found || qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), column) == 0;
        }
    }
    sqlite3_finalize(st);
    return found;
}

bool ExecText(sqlite3* db, const QString& sql, QString* error);

// SQLite has no IF NOT EXISTS for ADD COLUMN, so each column is looked for first, which lets the
// step be repeated on a file that has them. Tables this file does not have are passed over. The
// first failure ends the run and keeps the columns added before it.
bool AddExtraColumns(sqlite3* db, QString* error)
{
    for (const ExtraColumn& c : ExtraColumns) {
        bool tableExists = false;
        if (HasColumn(db, c.table, c.column, &tableExists) || !tableExists)
            continue;
        if (!ExecText(db, QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2 %3")
                              .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.declaration)),
                      error))
            return false;
    }
    return true;
}

// Only the service changes who a user is and how they sign in; the program
// may change the rest of its row (the unit system).
QString UserGuard(const QString& database)
{
    // UPDATE OF fires when SET names one of these columns, even if the value stays the same, so
    // the program's updates have to leave them out. A trigger of this name that is already in the
    // file is kept as it is.
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"%1\".qmx_user_guard "
                          "BEFORE UPDATE OF UserID, UserName, Password, IsAuthorized, OrganizationID ON \"User\" "
                          "WHEN qmx_service_write() = 0 "
                          "BEGIN SELECT RAISE(ABORT, 'this column of User is changed by the service only'); END;")
        .arg(database);
}

// Rows that belong to a user are written by that user only: the signed-in
// user of the statement (qmx_current_user(), 0 for none) must own the row
// before and after the change.
bool AddOwnerGuards(sqlite3* db, QString* error)
{
    for (const DsWriteAllowList::Owned& o : DsWriteAllowList::OwnedTables()) {
        bool tableExists = false;
        // Just the table's existence is wanted here; whether the owner column was found is
        // ignored.
        HasColumn(db, o.table.toUtf8().constData(), o.ownerColumn.toUtf8().constData(), &tableExists);
        if (!tableExists)
            continue;
        // The texts are filled in with a single arg call, so a percent sign inside one of them is
        // not taken for a placeholder. For table T, column C and INSERT this gives trigger
        // qmx_owner_T_INSERT with the condition NEW."C" IS NOT qmx_current_user().
        const QString head = QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"qmx_owner_%1_%2\" BEFORE %2 ON \"%1\" "
                                            "WHEN qmx_service_write() = 0 AND (%3) BEGIN SELECT RAISE(ABORT, "
                                            "'rows of %1 that belong to another user may not be changed'); END;");
        // IS NOT rather than <> because the owner may be NULL: NULL <> 5 is NULL, which would keep
        // the trigger from firing, while NULL IS NOT 5 is true and stops the change.
        const QString oldRow = QStringLiteral("OLD.\"%1\" IS NOT qmx_current_user()").arg(o.ownerColumn);
        const QString newRow = QStringLiteral("NEW.\"%1\" IS NOT qmx_current_user()").arg(o.ownerColumn);
        // An INSERT has no old row and a DELETE no new one. UPDATE tests both, so a user can
        // neither take over another's row nor hand one of their own to somebody else.
        if (!ExecText(db, head.arg(o.table, QStringLiteral("INSERT"), newRow), error)
            || !ExecText(db, head.arg(o.table, QStringLiteral("UPDATE"), oldRow + QStringLiteral(" OR ") + newRow),
                         error)
            || !ExecText(db, head.arg(o.table, QStringLiteral("DELETE"), oldRow), error))
            return false;
    }
    return true;
}

// Reads the number through the registered pointer at the time of the call, so a new value takes
// effect without registering the function again. The int behind it must outlive the registration.
void CurrentUserFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int(ctx, *static_cast<const int*>(sqlite3_user_data(ctx)));
}

// Binds values[0] to ?1, values[1] to ?2 and so on, since SQLite counts parameters from 1. A value
// too many makes SQLite report a range error, and the first failure ends the loop.
bool Bind(sqlite3_stmt* st, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int rc = SQLITE_OK;
        // Tested before the types: a null that has a type would otherwise be stored as 0 or as
        // empty text instead of NULL.
        if (v.isNull() || !v.isValid())
            rc = sqlite3_bind_null(st, i + 1);
        else if (v.type() == QVariant::Int || v.type() == QVariant::LongLong || v.type() == QVariant::Bool)
            rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else if (v.type() == QVariant::Double)
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
        else if (v.type() == QVariant::ByteArray) {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes. The local buffer is gone at the end of
            // this block, before the statement is stepped.
            rc = sqlite3_bind_blob(st, i + 1, b.constData(), b.size(), SQLITE_TRANSIENT);
        } else {
            // Other types, such as dates and unsigned numbers, are stored in the text form
            // QVariant gives them.
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, i + 1, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

// Goes by the type of the value in this row, not by the declared type of the column, so one column
// can give different types from row to row. NULL becomes an invalid QVariant, which callers read
// as 0 or as empty text.
QVariant ColumnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, i);
    case SQLITE_TEXT:
        // The byte count is passed along so that text containing a zero character is not cut off
        // there.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default:
        return QVariant();
    }
}

int ServiceWriteAllowed(void* flag)
{
    return *static_cast<bool*>(flag) ? 1 : 0;
}

// Backs qmx_service_write(). The flag is whichever one the connection registered last; Run
// switches the right on and off by registering the function again with another flag.
void ServiceWriteFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int(ctx, ServiceWriteAllowed(sqlite3_user_data(ctx)));
}

// Can run several statements in one text and stops at the first that fails. The error text is
// written on failure alone, so calls chained with && keep the message of the one that failed.
bool ExecText(sqlite3* db, const QString& sql, QString* error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // SQLite may fail without making a message, for example when memory runs out; the connection's
    // own text is used then.
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// The databases the main file lists, as (name, file) pairs, main first. A
// list that could not be read is an error, never a shorter list: a worker
// that took one would answer "no such database" for as long as it lives.
bool ListedDatabases(const QString& mainFile, int busyTimeoutMs, QList<QPair<QString, QString>>* list, QString* error)
{
    *list = {{DsStore::MainDatabase, mainFile}};
    sqlite3* db = nullptr;
    // The message belongs to the connection, so it is read before the close. The handle is null if
    // SQLite could not even allocate it, hence the fixed text and code for that case.
    auto fail = [&](const QString& what) {
        if (error)
            *error = QStringLiteral("%1: %2 (%3)")
                         .arg(what, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"))
                         .arg(db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM);
        sqlite3_close(db);
        return false;
    };
    // Without the create flag a missing main file is an error here instead of a new empty
    // database.
    if (sqlite3_open_v2(mainFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("cannot open %1").arg(mainFile));
    // Workers open the list at the same moment; one that meets another's
    // recovery of the WAL index must wait for it, not give up.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT Name FROM \"database\" ORDER BY DatabaseID", -1, &st, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("cannot read the list of databases"));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // The main database already heads the list; a row that names it, in whatever case, would
        // have it attached a second time.
        if (name.compare(DsStore::MainDatabase, Qt::CaseInsensitive) == 0)
            continue;
        const QString file = DsStore::DatabaseFile(mainFile, name);
        // A listed database whose file is not there is left out without an error, so
        // ResolveDatabase later treats its name as unknown.
        if (QFileInfo::exists(file))
            *list << qMakePair(name, file);
    }
    // Finalized before the result is judged, because fail closes the connection and SQLite refuses
    // to close one that still has a statement. The outcome is kept in rc.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return fail(QStringLiteral("cannot read the list of databases"));
    sqlite3_close(db);
    return true;
}

} // namespace

// No database is attached before Open. The lists take the bridge's handle, so m_bridge has to be
// constructed before m_lists.
DsStore::DsStore(const QString& mainFile, int busyTimeoutMs)
    : m_mainFile(mainFile)
    , m_busyTimeoutMs(busyTimeoutMs)
    , m_lists(std::make_unique<DsVisibleLists>(this, m_bridge.Handle()))
{
    m_bridge.SetBusyTimeout(busyTimeoutMs);
}

// The close relies on StoredHash having finalized its statements, as SQLite refuses to close a
// connection that still has one.
DsStore::~DsStore()
{
    sqlite3_close(m_secrets);
}

// Places a project database beside the main file: with /data/quill.db the name North gives
// /data/quill-North.db. Just the last suffix is dropped, so quill.v2.db leads to
// quill.v2-North.db. The name goes into the path unchanged.
QString DsStore::DatabaseFile(const QString& mainFile, const QString& name)
{
    if (name.compare(MainDatabase, Qt::CaseInsensitive) == 0)
        return mainFile;
    const QFileInfo info(mainFile);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-') + name
           + QStringLiteral(".db");
}

// Gives a connection outside the bridge the two functions the guards call; without them a
// statement that meets a guard fails with an unknown function. Service write is 1 here, so the
// guards let changes through.
void DsStore::WriteAsService(sqlite3* db)
{
    // Static because SQLite keeps these addresses for as long as the connection has the functions,
    // well after this call has returned.
    static bool serviceWrite = true;
    static int noUser = 0;
    sqlite3_create_function_v2(db, "qmx_service_write", 0, SQLITE_UTF8, &serviceWrite, ServiceWriteFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "qmx_current_user", 0, SQLITE_UTF8, &noUser, CurrentUserFunction, nullptr, nullptr,
                               nullptr);
}

// Works in three stages that build on each other: the main file gets its tables, among them the
// list of databases; the files on that list are upgraded one by one; then a store opened over all
// of them moves the hashes. An error ends the run and leaves the files handled before it upgraded.
bool DsStore::Prepare(const QString& mainFile, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(mainFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        // A failed open normally still yields a handle, which carries the message and has to be
        // closed as well.
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, DefaultBusyTimeoutMs);
    // WAL mode is stored in the file and lets readers go on while another connection writes. The
    // chain stops at the first failure, and its message is the one reported.
    bool ok = ExecText(db, QStringLiteral("PRAGMA journal_mode=WAL;"), error)
              && ExecText(db, QString::fromUtf8(ServiceTables), error)
              && ExecText(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"database\" (DatabaseID INTEGER PRIMARY KEY, "
                                             "Name VARCHAR(128) COLLATE NOCASE NOT NULL, IsActive BIT NOT NULL DEFAULT 1);"),
                          error);
    sqlite3_close(db);
    QList<QPair<QString, QString>> listed;
    // A failure from the first stage is tested before the list is read, so its message is not
    // overwritten.
    if (!ok || !ListedDatabases(mainFile, DefaultBusyTimeoutMs, &listed, error))
        return false;
    for (const auto& entry : qAsConst(listed)) {
        // Opened without the create flag: a file that vanished after it was listed is an error,
        // not a new empty database.
        if (sqlite3_open_v2(entry.second.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(entry.second, QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_close(db);
            return false;
        }
        sqlite3_busy_timeout(db, DefaultBusyTimeoutMs);
        WriteAsService(db); // ALTER TABLE checks the triggers it meets
        ok = ExecText(db, QStringLiteral("PRAGMA journal_mode=WAL;"), error);
        sqlite3_stmt* st = nullptr;
        bool hasUser = false;
        if (ok) {
            int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'User'", -1,
                                        &st, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_step(st);
            // Three outcomes are kept apart: a row means the table exists, a finished statement
            // means it does not, and anything else is an error that ends the preparation.
            hasUser = rc == SQLITE_ROW;
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                ok = false;
                if (error)
                    *error = QStringLiteral("%1: %2").arg(entry.second, QString::fromUtf8(sqlite3_errmsg(db)));
            }
            sqlite3_finalize(st);
        }
        // CREATE TRIGGER fails on a missing table, hence the look for User. The schema is called
        // main because this connection opened the file directly instead of attaching it under its
        // listed name.
        if (ok && hasUser)
            ok = ExecText(db, UserGuard(QStringLiteral("main")), error);
        // Files of an older service: the schema's tables and columns first.
        if (ok)
            ok = DsSchemaUpgrade::Apply(db, error);
        // Follows the schema upgrade because it passes over tables that do not exist: one created
        // by the upgrade gets its extra columns in the same run.
        if (ok)
            ok = AddExtraColumns(db, error);
        if (ok)
            ok = DsTableStatus::InstallTriggers(db, error);
        if (ok)
            ok = AddOwnerGuards(db, error);
        sqlite3_close(db);
        if (!ok)
            return false;
    }
    DsStore store(mainFile);
    return store.Open(error) && store.MovePasswordHashes(error);
}

// Replaces hashes held in the Password columns by tokens. A user whose Password begins with
// pbkdf2- gets that text stored in qmx_password under a new token, and the column then holds the
// token. Converted rows no longer match the LIKE pattern, so a repeated run leaves them alone, as
// it does values of other forms.
bool DsStore::MovePasswordHashes(QString* error)
{
    struct Holder {
        QString database, table, key;
    };
    QList<Holder> holders{{MainDatabase, QStringLiteral("ServiceAccount"), QStringLiteral("UserName")}};
    for (const QString& db : Databases()) {
        QString failed;
        // False has two meanings here: with no error text the database simply has no users and is
        // skipped, with one the check itself failed.
        if (HasUserTable(db, &failed))
            holders << Holder{db, QStringLiteral("User"), QStringLiteral("UserID")};
        else if (!failed.isEmpty()) {
            if (error)
                *error = failed;
            return false;
        }
    }
    for (const Holder& h : qAsConst(holders)) {
        QString failed;
        // Select reads the rows completely before the first update, so no table is changed while
        // it is still being read.
        const QList<QVariantList> rows =
            Select(QStringLiteral("SELECT %1, Password FROM \"%2\".\"%3\" WHERE Password LIKE 'pbkdf2-%'")
                       .arg(h.key, h.database, h.table),
                   {}, &failed);
        if (!failed.isEmpty()) {
            if (error)
                *error = failed;
            return false;
        }
        for (const QVariantList& row : rows) {
            const QString token = NewPasswordToken();
            // The hash is stored before the column points to it. If the second statement fails,
            // the column still holds the hash itself, and the next run finds the row again.
            if (!Run(QStringLiteral("INSERT INTO \"Quillmere\".qmx_password (Token, Hash) VALUES (?1, ?2)"),
                     {token, row.value(1)}, error, true)
                || !Run(QStringLiteral("UPDATE \"%1\".\"%2\" SET Password = ?1 WHERE %3 = ?2")
                            .arg(h.database, h.table, h.key),
                        {token, row.value(0)}, error, true))
                return false;
        }
    }
    return true;
}

// The hash is stored under a fresh token first and the user's row is pointed at it second, so a
// row does not name a token whose hash is still to come. True means that both statements ran, not
// that a user with this id was found.
bool DsStore::SetUserPassword(const QString& database, int userId, const QString& password, QString* error)
{
    const QString hash = DsPasswordHash::Hash(password);
    if (hash.isEmpty()) {
        if (error)
            *error = QStringLiteral("could not hash the password");
        return false;
    }
    const QString token = NewPasswordToken();
    return Run(QStringLiteral("INSERT INTO \"Quillmere\".qmx_password (Token, Hash) VALUES (?1, ?2)"), {token, hash},
               error, true)
        && Run(QStringLiteral("UPDATE \"%1\".\"User\" SET Password = ?1 WHERE UserID = ?2").arg(database),
               {token, userId}, error, true);
}

// An empty result can mean a value that is no token, a token without a stored hash, or a failed
// read. The last of these alone sets the error.
QString DsStore::StoredHash(const QString& token, QString* error)
{
    if (!token.startsWith(PasswordTokenPrefix))
        return QString();
    sqlite3_stmt* st = nullptr;
    const QByteArray t = token.toUtf8();
    int rc = sqlite3_prepare_v2(m_secrets, "SELECT Hash FROM qmx_password WHERE Token = ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    // The text belongs to the statement, so it is copied before the statement is finalized.
    const QString hash =
        rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) : QString();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && error)
        *error = QStringLiteral("the stored password could not be read: %1")
                     .arg(QString::fromUtf8(sqlite3_errmsg(m_secrets)));
    sqlite3_finalize(st);
    return hash;
}

// Leaves exactly one service account: those present are removed along with their hashes before the
// new one is written. It works on a store of its own, so it needs no open one.
bool DsStore::SetServiceAccount(const QString& mainFile, const QString& name, const QString& password,
                                QString* error)
{
    DsStore store(mainFile);
    if (!store.Open(error))
        return false;
    // Hashed before anything is deleted, so that a failure here leaves the present account as it
    // was.
    const QString hash = DsPasswordHash::Hash(password);
    if (hash.isEmpty()) {
        if (error)
            *error = QStringLiteral("could not hash the service password");
        return false;
    }
    const QString token = NewPasswordToken();
    // The hashes go first, while ServiceAccount still names their tokens. With the accounts
    // deleted before them, the inner SELECT would find nothing and the hashes would stay behind.
    return store.Run(QStringLiteral("DELETE FROM \"Quillmere\".qmx_password WHERE Token IN "
                                    "(SELECT Password FROM \"Quillmere\".ServiceAccount)"),
                     {}, error, true)
        && store.Run(QStringLiteral("DELETE FROM \"Quillmere\".ServiceAccount"), {}, error, true)
        && store.Run(QStringLiteral("INSERT INTO \"Quillmere\".qmx_password (Token, Hash) VALUES (?1, ?2)"),
                     {token, hash}, error, true)
        && store.Run(QStringLiteral("INSERT INTO \"Quillmere\".ServiceAccount (UserName, Password) VALUES (?1, ?2)"),
                     {name, token}, error, true);
}

// Must succeed before other methods are used. The databases are attached first, because the guards
// are installed into them by name; on failure the store is left partly set up.
bool DsStore::Open(QString* error)
{
    if (!m_bridge.IsOpen()) {
        if (error)
            *error = QStringLiteral("SQLite did not open");
        return false;
    }
    QList<QPair<QString, QString>> listed;
    if (!ListedDatabases(m_mainFile, m_busyTimeoutMs, &listed, error))
        return false;
    for (const auto& entry : qAsConst(listed)) {
        if (!m_bridge.AttachDatabase(entry.first, entry.second, error))
            return false;
        // The key is in lower case and the value keeps the listed spelling, which ResolveDatabase
        // returns.
        m_names.insert(entry.first.toLower(), entry.first);
    }
    static bool noServiceWrite = false;
    // The normal state of this connection: the guards apply. Run lifts this for one statement at a
    // time.
    sqlite3_create_function_v2(m_bridge.Handle(), "qmx_service_write", 0, SQLITE_UTF8, &noServiceWrite,
                               ServiceWriteFunction, nullptr, nullptr, nullptr);
    // Registered with the member's address, so the triggers see the user Execute sets for its
    // statement, and 0 again afterwards.
    sqlite3_create_function_v2(m_bridge.Handle(), "qmx_current_user", 0, SQLITE_UTF8, &m_currentUser,
                               CurrentUserFunction, nullptr, nullptr, nullptr);
    // Gets the same address rather than the number, since the user changes from one statement to
    // the next.
    DsWellSiteGuard::RegisterCheck(m_bridge.Handle(), this, &m_currentUser);
    for (const auto& entry : qAsConst(listed))
        if (!DsWellSiteGuard::Install(m_bridge.Handle(), entry.first, error))
            return false;
    // INSERT OR REPLACE removes the row it replaces: its owner is checked too.
    if (!ExecText(m_bridge.Handle(), QStringLiteral("PRAGMA recursive_triggers = ON"), error))
        return false;
    // The hashes are read on a connection of their own: translated SQL never
    // can, and the comparison function reads them while a statement runs.
    if (sqlite3_open_v2(m_mainFile.toUtf8().constData(), &m_secrets, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(m_mainFile, QString::fromUtf8(sqlite3_errmsg(m_secrets)));
        return false;
    }
    sqlite3_busy_timeout(m_secrets, m_busyTimeoutMs);
    // [Password] = '...' is answered by the stored hash; what matched is kept
    // for the statement's selected password columns.
    m_bridge.RegisterFunction(QStringLiteral("qmx_password_matches"), 2,
                              [this](const QVariantList& args, QString* error) -> QVariant {
                                  // The first argument is the token from the column, the second
                                  // the text it is compared with. A NULL on either side counts as
                                  // no match.
                                  if (args.size() != 2 || args[0].isNull() || args[1].isNull())
                                      return 0;
                                  const QString token = args[0].toString();
                                  const QString given = args[1].toString();
                                  if (!DsPasswordHash::Verify(StoredHash(token, error), given))
                                      return 0;
                                  // The password as given is remembered under its token until the
                                  // batch ends; it is what a selected password column answers
                                  // with.
                                  m_matched.insert(token, given);
                                  return 1;
                              });
    m_bridge.RegisterFunction(QStringLiteral("qmx_password_answer"), 1,
                              [this](const QVariantList& args, QString*) -> QVariant {
                                  // A token that was not matched in this batch gives NULL, so
                                  // reading the column without having supplied the password
                                  // reveals neither hash nor token.
                                  const auto it = m_matched.constFind(args.value(0).toString());
                                  return it == m_matched.constEnd() ? QVariant() : QVariant(*it);
                              });
    m_bridge.SetComparisonFunction(QStringLiteral("Password"), QStringLiteral("qmx_password_matches"));
    m_bridge.ProtectColumn(QStringLiteral("Password"), QStringLiteral("qmx_password_answer"));
    // What the service keeps for itself, and what describes the files.
    for (const char* table : {"qmx_password", "ServiceAccount", "RunTimeLog", "ReportEmail", "sqlite_master",
                              "sqlite_schema", "sqlite_temp_master", "sqlite_temp_schema", "sqlite_sequence",
                              "sqlite_stat1", "sqlite_stat4"})
        m_bridge.HideTable(QLatin1String(table));
    // Asked about writes in translated SQL. A flag table accepts UPDATE alone, and just while
    // Execute has put its name into m_flagEditTable; that name must be in lower case to match
    // here. The empty name it normally holds fits no table.
    m_bridge.SetWriteFilter([this](const QString&, const QString& table, const QString& kind) {
        if (DsFlagEdits::IsFlagTable(table))
            return kind.toUpper() == QLatin1String("UPDATE") && table.toLower() == m_flagEditTable;
        return DsWriteAllowList::Allows(table, kind);
    });
    return true;
}

// A blank name means the main database. An unknown one gives an empty string, which callers have
// to check for. With a listed database North, the request " NORTH " gives "North".
QString DsStore::ResolveDatabase(const QString& requested) const
{
    if (requested.trimmed().isEmpty())
        return MainDatabase;
    return m_names.value(requested.trimmed().toLower());
}

QStringList DsStore::Databases() const
{
    return m_bridge.Databases();
}

// False with the error text untouched means there is no such table; false with a text means the
// question could not be answered.
bool DsStore::HasUserTable(const QString& database, QString* error) const
{
    // Asked on every request that names a user.
    if (m_userTables.contains(database))
        return true;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT 1 FROM \"%1\".sqlite_master WHERE type = 'table' AND name = 'User'").arg(database).toUtf8();
    int rc = sqlite3_prepare_v2(m_bridge.Handle(), sql.constData(), sql.size(), &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && error)
        *error = QString::fromUtf8(sqlite3_errmsg(m_bridge.Handle()));
    sqlite3_finalize(st);
    // Just a table that was found is remembered. A missing one is looked up again on the next
    // call, so a table created later is noticed.
    if (rc == SQLITE_ROW)
        m_userTables.insert(database);
    return rc == SQLITE_ROW;
}

// Verifying a password hash is costly by design, so the verdict is remembered under a digest of
// name and password. The map thereby holds no password in plain text. Refusals are remembered too.
bool DsStore::CheckServiceAccount(const char* name, const char* password, QString* error)
{
    if (!name || !password)
        return false;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(name);
    // The zero byte separates the parts: without it "ab" with "c" and "a" with "bc" would give the
    // same key. It cannot occur inside either of these C strings.
    digest.addData("\0", 1);
    digest.addData(password);
    const QByteArray key = digest.result();
    const auto it = m_accounts.constFind(key);
    if (it != m_accounts.constEnd())
        return it.value();
    QString failed;
    const QList<QVariantList> rows =
        Select(QStringLiteral("SELECT h.Hash FROM \"Quillmere\".ServiceAccount AS a "
                              "JOIN \"Quillmere\".qmx_password AS h ON h.Token = a.Password WHERE a.UserName = ?1"),
               {QString::fromUtf8(name)}, &failed);
    if (!failed.isEmpty()) { // not an answer: nothing is remembered
        if (error)
            *error = failed;
        return false;
    }
    const bool ok = rows.size() == 1 && DsPasswordHash::Verify(rows[0].value(0).toString(), QString::fromUtf8(password));
    // Keeps wrong passwords from filling memory: the map grows to 65 entries, and the next new
    // pair empties it before it is added.
    if (m_accounts.size() > 64)
        m_accounts.clear();
    m_accounts.insert(key, ok);
    return ok;
}

// Separates a definite no from a question that could not be answered: Refused means the user is
// unknown or not authorized, Failed means the database could not be read and the error says why.
DsStore::UserCheck DsStore::CheckUser(int userId, const QString& database, QString* error)
{
    if (userId == 0)
        return UserCheck::NotSignedIn;
    // An empty name is what ResolveDatabase gives for a database it does not know.
    if (database.isEmpty())
        return UserCheck::Refused;
    QString failed;
    if (!HasUserTable(database, &failed)) {
        if (failed.isEmpty())
            return UserCheck::Refused;
        if (error)
            *error = failed;
        return UserCheck::Failed;
    }
    const QList<QVariantList> rows = Select(
        QStringLiteral("SELECT IsAuthorized FROM \"%1\".\"User\" WHERE UserID = ?1").arg(database), {userId}, &failed);
    if (!failed.isEmpty()) {
        if (error)
            *error = failed;
        return UserCheck::Failed;
    }
    // A missing row is refused, and so is a NULL in IsAuthorized, because it reads as 0.
    return rows.size() == 1 && rows[0].value(0).toInt() == 1 ? UserCheck::SignedIn : UserCheck::Refused;
}

// Returns 0 for an unknown name, a wrong password, a user who is not authorized and a failed read;
// the error text alone sets the last apart. The join drops users whose Password column holds no
// known token.
int DsStore::FindUser(const QString& database, const QString& userName, const QString& password, QString* error)
{
    if (!HasUserTable(database, error))
        return 0;
    const QList<QVariantList> rows =
        Select(QStringLiteral("SELECT u.UserID, h.Hash FROM \"%1\".\"User\" AS u JOIN \"Quillmere\".qmx_password AS h "
                              "ON h.Token = u.Password WHERE u.UserName = ?1 AND u.IsAuthorized = 1")
                   .arg(database),
               {userName}, error);
    // Several rows may share the name; the first whose hash fits the password decides.
    for (const QVariantList& row : rows) {
        if (DsPasswordHash::Verify(row.value(1).toString(), password))
            return row.value(0).toInt();
    }
    return 0;
}

// Runs over finished rows, as a second net behind the protected column. With a token matched by
// the password pw, the text "a", token, "b" becomes "apwb"; with an unmatched token it becomes
// "ab".
QStringList DsStore::AnswerPasswords(const QStringList& rows) const
{
    // A reference to a stored hash (a row of "select *") leaves the service
    // as the password it was matched with, or nothing.
    static const QRegularExpression hash(QStringLiteral("qmx-password:[0-9a-f]{32}"));
    QStringList answered;
    answered.reserve(rows.size());
    for (const QString& row : rows) {
        // A plain text search spares rows without a token the regular expression.
        if (!row.contains(PasswordTokenPrefix)) {
            answered << row;
            continue;
        }
        QString text;
        int at = 0;
        QRegularExpressionMatchIterator it = hash.globalMatch(row);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // Copies the text since the last token, then the password given for this one; value()
            // is empty for a token that was not matched.
            text += row.mid(at, m.capturedStart() - at) + m_matched.value(m.captured());
            at = m.capturedEnd();
        }
        answered << text + row.mid(at);
    }
    return answered;
}

// This viewer lists no user ids, so the filter made for it hides the rows of User.
TsqlBridge::Result DsStore::Query(const QString& database, const QString& sql)
{
    Viewer nobody;
    nobody.database = database;
    return Query(database, sql, nobody);
}

TsqlBridge::RowFilter DsStore::FilterFor(const Viewer& viewer)
{
    // The conditions are made once per database and table of the batch.
    auto conditions = std::make_shared<QHash<QString, QString>>();
    // The viewer is copied into the function, and the map is shared between copies of it, so what
    // is worked out for one statement serves the next. It holds this store by pointer, so it must
    // not outlive the store.
    return [this, viewer, conditions](const QString& db, const QString& table) -> QString {
        const QString key = db.toLower() + QLatin1Char('.') + table.toLower();
        // An empty condition is a remembered answer too, which is why the end of the map is tested
        // and not the text.
        const auto known = conditions->constFind(key);
        if (known != conditions->constEnd())
            return *known;
        QString condition;
        if (table.compare(QLatin1String("User"), Qt::CaseInsensitive) == 0) {
            QStringList ids;
            // The keys of viewer.users must be database names in lower case to be found. With ids
            // 3 and 8 the condition admits just those two rows; with none it is 0, which is false
            // for any row.
            for (int id : viewer.users.values(db.toLower()))
                ids << QString::number(id);
            condition = ids.isEmpty() ? QStringLiteral("0")
                                      : QStringLiteral("\"UserID\" IN (%1)").arg(ids.join(QLatin1Char(',')));
        } else {
            // A user id has meaning only within the database it was signed in to. In another one
            // the same number could be a different person, so the caller counts as nobody there.
            const int user = db.compare(viewer.database, Qt::CaseInsensitive) == 0 ? viewer.userId : 0;
            // The callbacks return nothing but condition text, so a failed lookup is thrown: an
            // empty text could otherwise pass for a condition. A throw also leaves before the
            // insert below, so no failed answer is remembered.
            condition = DsWellAccess::RowCondition(
                db, table, user,
                [&](const QString& column) {
                    QString wells, why;
                    if (!DsWellAccess::Condition(this, db, user, column, &wells, &why))
                        throw TsqlError(QStringLiteral("the user's well rights could not be read: %1").arg(why));
                    return wells;
                },
                [&](const QString& column) {
                    QString stations, why;
                    if (!m_lists->StationCondition(db, user, column, &stations, &why))
                        throw TsqlError(QStringLiteral("the user's stations could not be listed: %1").arg(why));
                    return stations;
                },
                [&](const QString& sample, const QString& result) {
                    QString modes, why;
                    if (!DsStationAccess::SampleModes(this, db, user, sample, result, &modes, &why))
                        throw TsqlError(QStringLiteral("the user's sample rights could not be read: %1").arg(why));
                    return modes;
                });
        }
        conditions->insert(key, condition);
        return condition;
    };
}

// The filter and the check are set for this batch and taken off after it, so the next batch cannot
// run with this viewer's rights. Calling this while another batch is being set up would remove
// that one's filter.
TsqlBridge::Result DsStore::Query(const QString& database, const QString& sql, const Viewer& viewer)
{
    m_bridge.SetRowFilter(FilterFor(viewer));
    m_bridge.SetStatementCheck([this](QString* error) { return m_lists->Refresh(error); });
    m_matched.clear();
    TsqlBridge::Result result = m_bridge.Query(database, sql);
    m_lists->EndBatch(result.ok);
    m_bridge.SetStatementCheck({});
    m_bridge.SetRowFilter({});
    // Has to come before m_matched is cleared, as the passwords are put back from there.
    result.rows = AnswerPasswords(result.rows);
    m_matched.clear();
    return result;
}

TsqlBridge::Result DsStore::Execute(const QString& database, const QString& sql, int userId)
{
    Viewer viewer;
    viewer.database = database;
    viewer.userId = userId;
    return Execute(database, sql, viewer);
}

// Runs the statement as the viewer: m_currentUser is what the owner guards compare with, and
// m_flagEditTable opens one flag table for this statement. Both belong to the connection's state
// and not to the call, so each way out must set them back, as a new early return would have to do.
TsqlBridge::Result DsStore::Execute(const QString& database, const QString& sql, const Viewer& viewer)
{
    m_matched.clear();
    m_currentUser = viewer.userId;
    m_flagEditTable.clear();
    DsFlagEdits::Edit edit;
    // Without a signed-in user the text is not examined as a flag edit, so the flag tables stay
    // closed to it.
    if (viewer.userId > 0 && DsFlagEdits::Parse(sql, &edit)) {
        // A mark goes only to the signed-in project's own database.
        if (!edit.useDatabase.isEmpty()
            && ResolveDatabase(edit.useDatabase).compare(database, Qt::CaseInsensitive) != 0) {
            m_currentUser = 0;
            TsqlBridge::Result refused;
            refused.error = QStringLiteral("the statement names another database than the signed-in project's");
            return refused;
        }
        QString failure;
        // An empty result means the user lacks the right this edit needs. Nothing is refused at
        // this point: m_flagEditTable merely stays empty, and the write filter then turns the
        // statement down.
        const QList<QVariantList> held = Select(
            QStringLiteral("SELECT 1 FROM \"%1\".UserInRole WHERE UserID = ?1 AND UserRoleID = ?2").arg(database),
            {viewer.userId, edit.right}, &failure);
        if (!failure.isEmpty()) {
            m_currentUser = 0;
            TsqlBridge::Result failed;
            failed.error = failure;
            return failed;
        }
        // The record must be one the user may see: its well or station
        // decides, as it does for every read.
        TsqlBridge::Result seen;
        // Reads the record through Query so that the viewer's row filter applies. Query takes its
        // filter off and clears m_matched when it ends, so this must happen before the filter for
        // the edit itself is set.
        if (!held.isEmpty())
            seen = Query(database,
                         QStringLiteral("SELECT %1 FROM %2 WHERE %1 = %3").arg(edit.idColumn, edit.table).arg(edit.recordId),
                         viewer);
        if (!held.isEmpty() && !seen.ok) {
            m_currentUser = 0;
            TsqlBridge::Result failed;
            failed.error = seen.error;
            return failed;
        }
        if (!held.isEmpty() && !seen.rows.isEmpty())
            m_flagEditTable = edit.table;
    }
    // A flag edit and the move of its series' stamp are one transaction:
    // the edit is never seen under the stamp of the records before it.
    const QString touch = m_flagEditTable.isEmpty() ? QString() : DsFlagEdits::StationTouch(edit, database);
    sqlite3* db = m_bridge.Handle();
    const bool together = !touch.isEmpty();
    // Outside a transaction SAVEPOINT starts one, so the edit is not committed until the release
    // below.
    if (together && sqlite3_exec(db, "SAVEPOINT qmx_flag_edit", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_currentUser = 0;
        m_flagEditTable.clear();
        TsqlBridge::Result failed;
        failed.error = QString::fromUtf8(sqlite3_errmsg(db));
        return failed;
    }
    m_bridge.SetRowFilter(FilterFor(viewer));
    m_bridge.SetStatementCheck([this](QString* error) { return m_lists->Refresh(error); });
    TsqlBridge::Result result = m_bridge.Execute(database, sql);
    m_lists->EndBatch(result.ok);
    m_bridge.SetStatementCheck({});
    m_bridge.SetRowFilter({});
    // The stamp moves only if the edit changed a row. It is written with the service's right,
    // after the viewer's filter has been taken off.
    if (result.ok && result.affected > 0 && together) {
        QString failure;
        if (!Run(touch, {edit.recordId}, &failure, true)) {
            result.ok = false;
            result.affected = 0;
            result.error = QStringLiteral("the station's last update could not be stored: %1").arg(failure);
        }
    }
    if (together) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE below is
        // needed after a failure as well.
        if (!result.ok)
            sqlite3_exec(db, "ROLLBACK TO qmx_flag_edit", nullptr, nullptr, nullptr);
        // Releasing the outermost savepoint is the commit, and it can fail. The result then has to
        // turn into a failure, although the statement itself succeeded.
        if (sqlite3_exec(db, "RELEASE qmx_flag_edit", nullptr, nullptr, nullptr) != SQLITE_OK && result.ok) {
            result.ok = false;
            result.affected = 0;
            result.error = QString::fromUtf8(sqlite3_errmsg(db));
            // After a failed commit the transaction is still open; without this, later statements
            // would run inside it.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    m_currentUser = 0;
    m_flagEditTable.clear();
    // Execute reports no rows, so it does not need the token replacement that Query does.
    result.rows.clear();
    m_matched.clear();
    return result;
}

// An empty list means either no rows or a failure, and the error is written in the second case
// alone. A caller must therefore pass an empty text and test it afterwards.
QList<QVariantList> DsStore::Select(const QString& sql, const QVariantList& values, QString* error)
{
    QList<QVariantList> rows;
    // The same few look-ups come with every request: their statements are
    // kept prepared.
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = m_bridge.TakeStatement(text);
    if (!st || !Bind(st, values)) {
        // Read before the statement is handed back, as a further SQLite call on the connection can
        // replace the message.
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_bridge.Handle()));
        m_bridge.ReturnStatement(text, st);
        return rows;
    }
    const int n = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << ColumnValue(st, i);
        rows << row;
    }
    if (rc != SQLITE_DONE) { // a part of the rows is no answer either
        rows.clear();
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_bridge.Handle()));
    }
    m_bridge.ReturnStatement(text, st);
    return rows;
}

// Like Select, but hands over the live statement instead of collecting rows. Column pointers are
// valid only during the callback, which must not step or finalize the statement. On false, rows
// may already have been delivered, and the caller has to discard what it made of them.
bool DsStore::SelectEach(const QString& sql, const QVariantList& values,
                         const std::function<void(sqlite3_stmt*)>& row, QString* error)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = m_bridge.TakeStatement(text);
    if (!st || !Bind(st, values)) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_bridge.Handle()));
        m_bridge.ReturnStatement(text, st);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        row(st);
    const bool done = rc == SQLITE_DONE;
    if (!done && error)
        *error = QString::fromUtf8(sqlite3_errmsg(m_bridge.Handle()));
    m_bridge.ReturnStatement(text, st);
    return done;
}

// Runs one native statement that gives no rows; a returned row counts as a failure. With
// serviceWrite the guards are lifted for just this statement. SQLite refuses to replace a function
// while statements are active on the connection, so such a call must not be made from within a
// running one.
bool DsStore::Run(const QString& sql, const QVariantList& values, QString* error, bool serviceWrite)
{
    static bool yes = true;
    static bool no = false;
    sqlite3* db = m_bridge.Handle();
    if (serviceWrite)
        sqlite3_create_function_v2(db, "qmx_service_write", 0, SQLITE_UTF8, &yes, ServiceWriteFunction, nullptr,
                                   nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    bool ok = sqlite3_prepare_v2(db, text.constData(), text.size(), &st, nullptr) == SQLITE_OK && Bind(st, values)
              && sqlite3_step(st) == SQLITE_DONE;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    // Finalized before the right is taken back, because the function cannot be replaced while this
    // statement is active. The message was read above for the same reason as in Select.
    sqlite3_finalize(st);
    // Done whether or not the statement succeeded, so a failed service write does not leave the
    // guards lifted for the program's SQL.
    if (serviceWrite)
        sqlite3_create_function_v2(db, "qmx_service_write", 0, SQLITE_UTF8, &no, ServiceWriteFunction, nullptr,
                                   nullptr, nullptr);
    return ok;
}

QString DsStore::CleanLogMessage(const QString& message)
{
    // The quoted forms are tried before the run of non-blanks, so a password with spaces is
    // covered to its closing quote, doubled quotes included. "Password = 'a''b' AND x" becomes
    // "Password = *** AND x", and "pwd:abc def" becomes "pwd:*** def".
    static const QRegularExpression secret(
        QStringLiteral("((?:password|pwd|passphrase)\\s*(?:=|:)\\s*)('(?:[^']|'')*'|\"[^\"]*\"|\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = message;
    text.replace(secret, QStringLiteral("\\1***"));
    for (QChar& c : text) {
        // Line breaks and tabs are control characters as well, so a message stays on one line in
        // the log.
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    // SQLite does not enforce the declared length, so it is kept here. The cut comes last: made
    // before the masking, it could remove a closing quote and leave the rest of a password with
    // spaces readable.
    return text.left(4000);
}

// The texts are cut to the declared lengths of their columns, and the time is the server's local
// time. The result of Run is not passed on, so a caller does not learn of an entry that could not
// be stored.
void DsStore::StoreLog(int userId, const QString& database, const QString& computer, const QString& address,
                       const QString& message)
{
    Run(QStringLiteral("INSERT INTO \"Quillmere\".RunTimeLog (LogTime, UserID, DatabaseName, ComputerName, "
                       "ComputerIP, Message) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
        {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), userId, database.left(128),
         computer.left(255), address.left(64), CleanLogMessage(message)});
}
