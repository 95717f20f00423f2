/*
 * Adds a single row to UserInRole, giving user 1 role 16, and hands any SQLite message to error if
 * the caller passed one.
 */
#include "dsdemolevelviewer.h"

#include <sqlite3.h>

bool DsDemoLevelViewer::Write(const QString& projectFile, QString* error)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(projectFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    if (ok)
        ok = sqlite3_exec(db, "INSERT INTO UserInRole (UserID, UserRoleID) VALUES (1, 16)", nullptr, nullptr,
                          &message) == SQLITE_OK;
    // message is still null when opening failed; the text then comes from the handle.
    if (!ok && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}
