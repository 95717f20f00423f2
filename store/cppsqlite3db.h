#pragma once
// One SQLite connection that can be opened again and again and closed after
// every call, or held open for the life of its owner (setCloseAllowed(false)).
// Every SQLite failure is raised as CppSQLite3Exception.

#include "store/cppsqlite3query.h"
#include "store/cppsqlite3statement.h"

struct sqlite3;
struct sqlite3_stmt;

class CppSQLite3DB
{
public:
    CppSQLite3DB() = default;
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB(); // always closes

    // UTF-8 file path; the file is created when missing. A no-op while open.
    void open(const char* fileName);
    // Closes unless closing is not allowed; returns SQLite's result.
    int close();

    // Runs one or more statements separated by ";"; returns the rows changed
    // by the last one.
    int execute(const char* sql);
    // Compiles one statement; the caller finalizes it.
    sqlite3_stmt* prepare(const char* sql);
    CppSQLite3Statement prepareStatement(const char* sql);
    // Runs a query and leaves the cursor on its first row (or at its end).
    CppSQLite3Query query(const char* sql);
    // Whether a table of exactly this name exists (the name is bound, so any
    // text is safe to pass).
    bool tableExists(const char* table);

    // How long a statement waits for a lock held by another connection (ms).
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }
    // While false, close() leaves the connection open for the next call.
    void setCloseAllowed(bool allowed) { m_closeAllowed = allowed; }
    bool closeAllowed() const { return m_closeAllowed; }
    bool isOpen() const { return m_open; }
    // Whether a transaction is open on the connection (SQLite ends one by
    // itself after some failures, such as a full disk).
    bool inTransaction() const;

private:
    sqlite3* m_db = nullptr;
    int m_busyTimeoutMs = 60000;
    bool m_open = false;
    bool m_closeAllowed = true;
};
