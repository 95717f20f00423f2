#pragma once
// The tables the program writes through ExecuteNonQuery3UTF, and how. Every
// other write is refused before anything runs. Each topic that makes the
// program write a new table adds its lines to the table in the source, with
// the column naming the user a row belongs to when rows belong to someone:
// the signed-in user may then write their own rows only.

#include <QString>
#include <QStringList>

class DsWriteAllowList
{
public:
    DsWriteAllowList() = delete;

    // kind: "INSERT", "UPDATE" or "DELETE"; names compare without case.
    static bool Allows(const QString& table, const QString& kind);
    // Tables whose rows belong to users, and the column naming the user.
    struct Owned {
        QString table;
        QString ownerColumn;
    };
    static QList<Owned> OwnedTables();
};
