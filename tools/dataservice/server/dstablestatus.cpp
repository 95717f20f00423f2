#include "dstablestatus.h"

#include <QStringList>

#include <sqlite3.h>

namespace {

QStringList Column(sqlite3* db, const char* sql)
{
    QStringList values;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return values;
}

QString Quoted(QString name, QChar quote)
{
    name.replace(quote, QString(2, quote));
    return quote + name + quote;
}

} // namespace

bool DsTableStatus::InstallTriggers(sqlite3* db, QString* error)
{
    const QStringList existing =
        Column(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    if (!existing.contains(QStringLiteral("TableStatus"), Qt::CaseInsensitive))
        return true;
    const QStringList listed = Column(db, "SELECT TableName FROM TableStatus ORDER BY TableName");
    QString script;
    for (const QString& table : listed) {
        // Only tables that exist, by their stored spelling; never the list itself.
        const int at = existing.indexOf(QRegExp(table, Qt::CaseInsensitive, QRegExp::FixedString));
        if (at < 0 || table.compare(QLatin1String("TableStatus"), Qt::CaseInsensitive) == 0)
            continue;
        const QString name = existing.at(at);
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            script += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 FOR EACH ROW BEGIN "
                                     "UPDATE TableStatus SET LastUpdate = datetime('now', 'localtime') "
                                     "WHERE TableName = %4; END;\n")
                          .arg(Quoted(QStringLiteral("qmx_status_%1_%2").arg(name, QString::fromLatin1(event).toLower()),
                                      QLatin1Char('"')),
                               QLatin1String(event), Quoted(name, QLatin1Char('"')),
                               Quoted(table, QLatin1Char('\'')));
        }
    }
    if (script.isEmpty())
        return true;
    char* message = nullptr;
    const int rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = QStringLiteral("table-status triggers: ") + QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}
