#pragma once
// What the demo writers share: a small seeded generator (the same numbers on
// every machine), prepared statements with bound values, the stored
// date-time form, and a fill of one file inside one transaction.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <functional>

namespace DsDemoSql {

class Rng
{
public:
    Rng(unsigned seed, unsigned salt) : m_state(seed ^ salt) {}
    unsigned Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    int Below(int n) { return int(Next() % unsigned(n)); }
    double Unit() { return (Next() & 0xffffff) / double(0x1000000); }

private:
    unsigned m_state;
};

class Statement
{
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr); }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& Int(int i, int v) { sqlite3_bind_int(m_st, i, v); return *this; }
    Statement& Real(int i, double v) { sqlite3_bind_double(m_st, i, v); return *this; }
    Statement& Null(int i) { sqlite3_bind_null(m_st, i); return *this; }
    Statement& Text(int i, const QByteArray& v)
    {
        sqlite3_bind_text(m_st, i, v.constData(), v.size(), SQLITE_TRANSIENT);
        return *this;
    }
    bool Step()
    {
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        return rc == SQLITE_DONE;
    }
    bool Valid() const { return m_st != nullptr; }

private:
    sqlite3_stmt* m_st = nullptr;
};

inline QByteArray Stamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

// The single integer sql answers (a next free id: "coalesce(max(ID), 0) +
// 1"); 1 when it answers nothing.
inline int NextId(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    int next = 1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        next = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return next;
}

// The well samples from first on, and their results, get the access columns
// the other samples have, from the ids alone: a data tracking on six of
// every seven samples, a source organisation of four by the result.
inline bool WellSampleAccess(sqlite3* db, int first)
{
    Statement tracking(db, "UPDATE Sample SET DataTrackingID = CASE WHEN SampleID % 7 = 6 THEN NULL ELSE "
                           "1 + SampleID % 7 END WHERE SampleID >= ?1");
    Statement organisation(db, "UPDATE SampleResult SET SourceOrganizationID = 1 + SampleResultID % 4 "
                               "WHERE SampleID >= ?1");
    return tracking.Int(1, first).Step() && organisation.Int(1, first).Step();
}

// Runs fill inside one transaction on the file.
inline bool Fill(const QString& file, QString* error, const std::function<bool(sqlite3*)>& fill)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const bool ok = fill(db);
    if (!ok && error)
        *error = file + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

} // namespace DsDemoSql
