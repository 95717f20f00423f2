#include "store/cppsqlite3query.h"

#include "store/cppsqlite3exception.h"

#include <sqlite3.h>

#include <utility>

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownsStatement)
    : m_db(db), m_statement(statement), m_eof(eof), m_ownsStatement(ownsStatement)
{
}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : m_db(other.m_db),
      m_statement(std::exchange(other.m_statement, nullptr)),
      m_eof(std::exchange(other.m_eof, true)),
      m_ownsStatement(other.m_ownsStatement)
{
}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept
{
    if (this != &other) {
        finalize();
        m_db = other.m_db;
        m_statement = std::exchange(other.m_statement, nullptr);
        m_eof = std::exchange(other.m_eof, true);
        m_ownsStatement = other.m_ownsStatement;
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query()
{
    finalize();
}

bool CppSQLite3Query::eof() const
{
    return m_eof;
}

void CppSQLite3Query::nextRow()
{
    if (!m_statement) {
        m_eof = true;
        return;
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        m_eof = true;
    } else if (rc != SQLITE_ROW) {
        const int code = m_ownsStatement ? sqlite3_finalize(m_statement) : sqlite3_reset(m_statement);
        m_statement = nullptr;
        m_eof = true;
        throw CppSQLite3Exception(code, sqlite3_errmsg(m_db));
    }
}

const char* CppSQLite3Query::textValue(int column) const
{
    if (!hasRow())
        return nullptr;
    return reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
}

const unsigned char* CppSQLite3Query::blobValue(int column, int& length) const
{
    length = 0;
    if (!hasRow())
        return nullptr;
    // The blob first, then its length: the order SQLite asks for.
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(m_statement, column));
    length = sqlite3_column_bytes(m_statement, column);
    return data;
}

double CppSQLite3Query::doubleValue(int column, double defaultValue) const
{
    if (!hasRow() || sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return defaultValue;
    return sqlite3_column_double(m_statement, column);
}

int CppSQLite3Query::intValue(int column, int defaultValue) const
{
    if (!hasRow() || sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return defaultValue;
    return sqlite3_column_int(m_statement, column);
}

void CppSQLite3Query::finalize()
{
    if (!m_statement)
        return;
    if (m_ownsStatement)
        sqlite3_finalize(m_statement);
    else
        sqlite3_reset(m_statement);
    m_statement = nullptr;
    m_eof = true;
}
