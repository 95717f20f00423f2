#pragma once
// Forward-only cursor over the rows of one statement. A value that lives on the
// caller's stack within one call; it can be moved, not copied.

struct sqlite3;
struct sqlite3_stmt;

class CppSQLite3Query
{
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    // True when no row is left (also for a finalized cursor).
    bool eof() const;
    // Steps to the next row; a failing step finalizes and throws CppSQLite3Exception.
    void nextRow();

    // The getters read the current row; without one they give null, 0 or the default.
    const char* textValue(int column) const;
    const unsigned char* blobValue(int column, int& length) const;
    double doubleValue(int column, double defaultValue = 0.0) const;
    int intValue(int column, int defaultValue = 0) const;

    // Releases the statement; harmless when repeated.
    void finalize();

private:
    friend class CppSQLite3DB;
    friend class CppSQLite3Statement;
    // ownsStatement false: the cursor runs over a CppSQLite3Statement, which
    // keeps the statement; finalizing the cursor only resets it.
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownsStatement);
    bool hasRow() const { return m_statement && !m_eof; }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    bool m_eof = true;
    bool m_ownsStatement = true;
};
