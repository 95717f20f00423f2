#include "store/cppsqlite3statement.h"

#include "store/cppsqlite3exception.h"

#include <sqlite3.h>

#include <utility>

CppSQLite3Statement::CppSQLite3Statement(sqlite3* db, sqlite3_stmt* statement)
    : m_db(db), m_statement(statement)
{
}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr))
{
}

CppSQLite3Statement& CppSQLite3Statement::operator=(CppSQLite3Statement&& other) noexcept
{
    if (this != &other) {
        if (m_statement)
            sqlite3_finalize(m_statement);
        m_db = other.m_db;
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

CppSQLite3Statement::~CppSQLite3Statement()
{
    try {
        finalize();
    } catch (const CppSQLite3Exception&) {
        // A destructor must not throw; the statement is gone either way.
    }
}

void CppSQLite3Statement::bindText(int parameter, const char* value)
{
    if (m_statement)
        sqlite3_bind_text(m_statement, parameter, value, -1, SQLITE_TRANSIENT);
}

void CppSQLite3Statement::bindBlob(int parameter, const unsigned char* data, int length)
{
    if (!m_statement)
        return;
    // A null pointer would bind NULL; an empty blob is still a blob.
    static const unsigned char empty = 0;
    sqlite3_bind_blob(m_statement, parameter, data ? data : &empty, data ? length : 0, SQLITE_TRANSIENT);
}

int CppSQLite3Statement::execute()
{
    if (!m_statement)
        throw CppSQLite3Exception(CppSQLite3Exception::CppSQLiteError, "statement is finalized");
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        const int changes = sqlite3_changes(m_db);
        const int reset = sqlite3_reset(m_statement);
        if (reset != SQLITE_OK)
            throw CppSQLite3Exception(reset, sqlite3_errmsg(m_db));
        return changes;
    }
    const int reset = sqlite3_reset(m_statement);
    // A statement that returned a row resets cleanly; it still did not run to its end.
    throw CppSQLite3Exception(reset != SQLITE_OK ? reset : rc, sqlite3_errmsg(m_db));
}

CppSQLite3Query CppSQLite3Statement::execQuery()
{
    if (!m_statement)
        throw CppSQLite3Exception(CppSQLite3Exception::CppSQLiteError, "statement is finalized");
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(m_db, m_statement, true, false);
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(m_db, m_statement, false, false);
    const int reset = sqlite3_reset(m_statement);
    throw CppSQLite3Exception(reset != SQLITE_OK ? reset : rc, sqlite3_errmsg(m_db));
}

void CppSQLite3Statement::finalize()
{
    if (!m_statement)
        return;
    const int rc = sqlite3_finalize(m_statement);
    m_statement = nullptr;
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
}
