#pragma once
// The table-status list of a project database is what the program's caches
// trust: a table's row says when it last changed. Triggers keep the rows
// true: every insert, update or delete of a listed table sets its row to the
// current local time, whoever writes (the service, the program through the
// bridge, or an administrator on the database file), since they live in the
// file and use only SQLite's own functions.

#include <QString>

struct sqlite3;

class DsTableStatus
{
public:
    DsTableStatus() = delete;

    // Creates the missing triggers of every listed table that exists in the
    // connection's main database; a database without "TableStatus" has none.
    static bool InstallTriggers(sqlite3* db, QString* error);
};
