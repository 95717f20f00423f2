#include "qmxsqlite.h"

#include <QFile>
#include <QtTest>

#include <sqlite3.h>

#include <functional>

namespace qmxtest {

namespace {

// One connection for one call: opened, waiting for other programs' locks,
// and closed again whatever happens. Failures keep SQLite's reason.
class Connection
{
public:
    Connection(const QString& path, int flags, int busyTimeoutMs)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            Fail(QStringLiteral("cannot open %1").arg(path));
            return;
        }
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Ok() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }

    // Steps through the rows of sql, handing each to row.
    bool Query(const QString& sql, const std::function<void(sqlite3_stmt*)>& row)
    {
        if (!Ok())
            return false;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return Fail(QStringLiteral("cannot prepare \"%1\"").arg(sql));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            row(st);
        if (rc != SQLITE_DONE)
            Fail(QStringLiteral("cannot read \"%1\"").arg(sql));
        sqlite3_finalize(st);
        return Ok();
    }

    bool Exec(const QString& sql)
    {
        if (!Ok())
            return false;
        char* message = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
        const QString reason = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        if (rc != SQLITE_OK)
            return Fail(QStringLiteral("cannot run \"%1\"").arg(sql), reason);
        return true;
    }

private:
    bool Fail(const QString& what, QString reason = QString())
    {
        if (reason.isEmpty())
            reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        m_error = what + QStringLiteral(": ") + reason;
        return false;
    }

    sqlite3* m_db = nullptr;
    QString m_error;
};

QString ColumnText(sqlite3_stmt* st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
}

QVariant ColumnValue(sqlite3_stmt* st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, column));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)), sqlite3_column_bytes(st, column)));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(ColumnText(st, column));
    }
}

// Keeps the reason of a failed call and makes it the test's failure.
bool Report(const Connection& connection, QString* error)
{
    *error = connection.Error();
    if (!error->isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("SQLite: ") + *error), __FILE__, __LINE__);
    return error->isEmpty();
}

} // namespace

QList<QVariantList> SqliteFile::Rows(const QString& sql) const
{
    QList<QVariantList> rows;
    Connection db(m_path, SQLITE_OPEN_READONLY, m_busyTimeoutMs);
    db.Query(sql, [&](sqlite3_stmt* st) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row << ColumnValue(st, i);
        rows << row;
    });
    Report(db, &m_error);
    return rows;
}

QList<QStringList> SqliteFile::TextRows(const QString& sql) const
{
    QList<QStringList> rows;
    Connection db(m_path, SQLITE_OPEN_READONLY, m_busyTimeoutMs);
    db.Query(sql, [&](sqlite3_stmt* st) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row << ColumnText(st, i);
        rows << row;
    });
    Report(db, &m_error);
    return rows;
}

QString SqliteFile::Text(const QString& sql) const
{
    const QList<QStringList> rows = TextRows(sql);
    return rows.isEmpty() ? QString() : rows.first().value(0);
}

bool SqliteFile::Exec(const QString& sql) const
{
    Connection db(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_busyTimeoutMs);
    db.Exec(sql);
    return Report(db, &m_error);
}

} // namespace qmxtest
