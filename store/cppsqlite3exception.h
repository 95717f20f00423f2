#pragma once
// The one error type of the SQLite layer: the SQLite result code and a message
// of the form "NAME[code]: detail". ObjectStore is the only place that catches it.

class CppSQLite3Exception
{
public:
    // Code of errors raised by this layer itself rather than by SQLite.
    enum { CppSQLiteError = 1000 };

    // detail may be null; it is copied, never taken over.
    CppSQLite3Exception(int errorCode, const char* detail);
    CppSQLite3Exception(const CppSQLite3Exception& other);
    CppSQLite3Exception& operator=(const CppSQLite3Exception& other);
    virtual ~CppSQLite3Exception();

    int errorCode() const { return m_code; }
    // Never null: an exception whose message could not be allocated reads as "".
    const char* errorMessage() const;

    // Symbolic name of a result code ("SQLITE_BUSY", "UNKNOWN_ERROR", ...).
    static const char* errorName(int code);

private:
    int m_code;
    char* m_message; // from sqlite3_mprintf; released with sqlite3_free
};
