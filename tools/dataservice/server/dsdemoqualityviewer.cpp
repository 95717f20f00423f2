#include "dsdemoqualityviewer.h"

#include <sqlite3.h>

bool DsDemoQualityViewer::Write(const QString& projectFile, QString* error)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(projectFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    const char* const statements =
        "BEGIN;"
        // The administrator marks results; the other demo users do not.
        "INSERT INTO UserInRole (UserID, UserRoleID) VALUES (1, 17);"
        // A few results already marked, dubious or not.
        "UPDATE SampleResult SET NeedAttention = 1 WHERE SampleResultID % 53 = 11;"
        "COMMIT;";
    if (ok)
        ok = sqlite3_exec(db, statements, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}
