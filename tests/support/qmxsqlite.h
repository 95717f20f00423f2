#pragma once
// Reading and changing a SQLite file that another program holds at the same
// time (the local data service's databases, a document being written): every
// call opens a connection of its own that waits for the other program's locks
// (a generous upper bound, over as soon as the lock is free), and a statement
// that fails is a test failure with SQLite's reason, never "no rows". A
// reader without the wait meets the service's workers opening the files (or
// writing) now and then, and its query comes back empty.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qmxtest {

class SqliteFile
{
public:
    explicit SqliteFile(const QString& path, int busyTimeoutMs = 120000)
        : m_path(path), m_busyTimeoutMs(busyTimeoutMs)
    {
    }

    // A file that does not exist cannot be read.
    // The rows of a query, each value as SQLite holds it: integers as
    // qlonglong, reals as double, text as QString, blobs as QByteArray and
    // NULL as a null QVariant.
    QList<QVariantList> Rows(const QString& sql) const;
    // The same with every value as text (NULL as a null QString).
    QList<QStringList> TextRows(const QString& sql) const;
    // The first value of the first row as text; a null QString when the
    // query has no row or the value is NULL.
    QString Text(const QString& sql) const;
    // Runs one or more statements (making the file when there is none);
    // false when one failed.
    bool Exec(const QString& sql) const;
    // Why the last call failed; empty after one that succeeded.
    QString LastError() const { return m_error; }

    QString Path() const { return m_path; }

private:
    QString m_path;
    int m_busyTimeoutMs;
    mutable QString m_error;
};

// The assignment by which the data service moves a last-update stamp on: to
// the current second, or one second past the stamp when that is not
// earlier. A test's own change on the service moves the stamp the same way,
// so that it never lands on a stamp the service handed out already.
inline QString MovedStamp(const QString& column)
{
    return QStringLiteral("%1 = CASE WHEN datetime(%1) >= datetime('now') THEN datetime(%1, '+1 second') "
                          "ELSE datetime('now') END")
        .arg(column);
}

} // namespace qmxtest
