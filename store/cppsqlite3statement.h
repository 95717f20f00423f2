#pragma once
// A prepared statement with bound text and blob parameters. A value on the
// caller's stack within one call; it can be moved, not copied.

#include "store/cppsqlite3query.h"

struct sqlite3;
struct sqlite3_stmt;

class CppSQLite3Statement
{
public:
    CppSQLite3Statement() = default;
    CppSQLite3Statement(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement& operator=(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;
    virtual ~CppSQLite3Statement(); // finalizes, swallowing any error

    // Parameters count from 1; SQLite keeps its own copy of the value.
    void bindText(int parameter, const char* value);
    void bindBlob(int parameter, const unsigned char* data, int length);

    // Runs the statement once and returns the number of rows it changed; the
    // statement is reset and may be run again with new bindings.
    int execute();
    // Runs the statement as a query over its bound parameters. The cursor must
    // not outlive this statement; finalizing it resets the statement.
    CppSQLite3Query execQuery();

    void finalize();

private:
    friend class CppSQLite3DB;
    CppSQLite3Statement(sqlite3* db, sqlite3_stmt* statement);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};
