/*
 * Splits the embedded schema text into one SQL script per database kind and runs such a script on
 * a SQLite file. The split happens once, on first use, and later lookups read the same map. A kind
 * without a script ends the creation before any file is opened.
 */
#include "tsqlschema.h"

#include <QHash>

#include <sqlite3.h>

extern const char* const qmx_tsql_schema_text;

namespace {
// "-- database: <kind>" lines split the file into kinds.
const QHash<QString, QString>& Sections()
{
    static const QHash<QString, QString> sections = [] {
        QHash<QString, QString> map;
        QString kind;
        const QStringList lines = QString::fromUtf8(qmx_tsql_schema_text).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QString t = line.trimmed();
            if (t.startsWith(QLatin1String("-- database:"))) {
                kind = t.mid(12).trimmed();
                continue;
            }
            // Lines ahead of the first marker belong to no kind and are dropped.
            if (!kind.isEmpty())
                map[kind] += line + QLatin1Char('\n');
        }
        return map;
    }();
    return sections;
}
} // namespace

QStringList TsqlSchema::Kinds()
{
    return {QStringLiteral("main"), QStringLiteral("project"), QStringLiteral("geotracker")};
}

QString TsqlSchema::Text(const QString& kind)
{
    return Sections().value(kind);
}

bool TsqlSchema::CreateFile(const QString& filePath, const QString& kind, QString* error)
{
    const QString text = Text(kind);
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("unknown database kind %1").arg(kind);
        return false;
    }
    sqlite3* db = nullptr;
    const QByteArray path = filePath.toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        // SQLite can hand back a handle even when opening fails, so it is closed here too, after
        // its message has been copied.
        sqlite3_close(db);
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, text.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    // The message is SQLite's own allocation; freeing null is harmless.
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}
