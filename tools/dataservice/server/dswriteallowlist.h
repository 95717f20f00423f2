#pragma once
// The tables the program writes through ExecuteNonQuery3UTF, and how. Every
// other write is refused before anything runs. Each topic that makes the
// program write a new table adds its lines to the table in the source.

#include <QString>

class DsWriteAllowList
{
public:
    DsWriteAllowList() = delete;

    // kind: "INSERT", "UPDATE" or "DELETE"; names compare without case.
    static bool Allows(const QString& table, const QString& kind);
};
