#include "store/cppsqlite3db.h"

#include "store/cppsqlite3exception.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>

CppSQLite3DB::~CppSQLite3DB()
{
    m_closeAllowed = true;
    close();
}

void CppSQLite3DB::open(const char* fileName)
{
    if (m_open)
        return;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open(fileName, &db);
    if (rc != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails; it must still be closed.
        const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw CppSQLite3Exception(rc, detail.c_str());
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    m_open = true;
}

int CppSQLite3DB::close()
{
    if (!m_db || !m_closeAllowed)
        return SQLITE_OK;
    // A cursor or statement that outlives the call would make a plain close
    // fail and leak the connection; the _v2 form closes once they are gone.
    const int rc = sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_open = false;
    return rc;
}

int CppSQLite3DB::execute(const char* sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const CppSQLite3Exception exception(rc, error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        throw exception;
    }
    return sqlite3_changes(m_db);
}

sqlite3_stmt* CppSQLite3DB::prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    // The _v2 form recompiles a statement whose schema another connection
    // changed (a VACUUM, a new table) instead of failing with SQLITE_SCHEMA.
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite's reason (a syntax error, a missing table) goes with the
        // code; it is taken before anything else can replace it.
        const CppSQLite3Exception exception(rc, sqlite3_errmsg(m_db));
        sqlite3_finalize(statement);
        throw exception;
    }
    if (!statement) // text without a statement (blank or a comment)
        throw CppSQLite3Exception(CppSQLite3Exception::CppSQLiteError, "no statement to run");
    return statement;
}

CppSQLite3Statement CppSQLite3DB::prepareStatement(const char* sql)
{
    return CppSQLite3Statement(m_db, prepare(sql));
}

CppSQLite3Query CppSQLite3DB::query(const char* sql)
{
    sqlite3_stmt* statement = prepare(sql);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(m_db, statement, true, true);
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(m_db, statement, false, true);
    const int code = sqlite3_finalize(statement);
    throw CppSQLite3Exception(code != SQLITE_OK ? code : rc, sqlite3_errmsg(m_db));
}

bool CppSQLite3DB::tableExists(const char* table)
{
    CppSQLite3Statement statement =
        prepareStatement("select count(*) from sqlite_master where type='table' and name=?");
    statement.bindText(1, table ? table : "");
    CppSQLite3Query cursor = statement.execQuery();
    const char* count = cursor.textValue(0);
    const bool exists = count && std::atoi(count) > 0;
    cursor.finalize();
    statement.finalize();
    return exists;
}

bool CppSQLite3DB::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

void CppSQLite3DB::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}
