/*
 * Limits changes to WellSite rows by two temporary SQLite triggers for each attached database that
 * has the table. One aborts an UPDATE that sets a column outside the editable list, the other asks
 * the SQL function qmx_may_edit_site about each row's site. Both let the statement pass while
 * qmx_service_write() is not 0. Both functions have to be registered on the connection before an
 * UPDATE of WellSite is prepared there, as creating the triggers does not look them up.
 */
#include "dswellsiteguard.h"

#include "dsstore.h"
#include "dswellaccess.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>

#include <sqlite3.h>

namespace {

// Install closes every column not named here, so a column new to the schema starts out closed. The
// trigger's message spells out these two names and has to change with the list.
const char* const Editable[] = {"BedrockEncountered", "BOAElevation"};

bool Exec(sqlite3* db, const QString& sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

// Both pointers are borrowed and must outlive the registered function. The user is held by
// address, so each call sees the id of that moment.
struct Check
{
    DsStore* store;
    const int* currentUser;
};

// Answers 1 only when the right and a visible well are both found; a site without wells is
// therefore refused even to a holder of the right.
void MayEditSite(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const Check* check = static_cast<const Check*>(sqlite3_user_data(ctx));
    const int user = *check->currentUser;
    if (argc != 2 || user <= 0 || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const QString db = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const qint64 site = sqlite3_value_int64(argv[1]);
    QString error;
    const QList<QVariantList> right = check->store->Select(
        QStringLiteral("SELECT 1 FROM \"%1\".UserInRole WHERE UserID = ?1 AND UserRoleID = ?2").arg(db),
        {user, DsWellSiteGuard::EditRight}, &error);
    bool allowed = error.isEmpty() && !right.isEmpty();
    QString visible;
    // The alias site_well keeps the column tied to the query below, whatever tables the condition
    // itself reads.
    if (allowed && !DsWellAccess::Condition(check->store, db, user, QStringLiteral("site_well.WellID"), &visible, &error))
        allowed = false;
    if (allowed) {
        const QList<QVariantList> seen = check->store->Select(
            QStringLiteral("SELECT 1 FROM \"%1\".Well AS site_well WHERE site_well.WellSiteID = ?1 AND %2 LIMIT 1")
                .arg(db, visible),
            {site}, &error);
        allowed = error.isEmpty() && !seen.isEmpty();
    }
    // A failed look-up raises an SQL error instead of answering 0, so the caller learns the cause
    // and not a plain refusal. SQLite copies the text, so the local buffer may go.
    if (!error.isEmpty()) {
        const QByteArray text = QStringLiteral("the user's right to edit the well site could not be read: %1")
                                    .arg(error)
                                    .toUtf8();
        sqlite3_result_error(ctx, text.constData(), text.size());
        return;
    }
    sqlite3_result_int(ctx, allowed ? 1 : 0);
}

} // namespace

bool DsWellSiteGuard::Install(sqlite3* db, const QString& name, QString* error)
{
    const QString quoted = QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    QStringList others;
    bool found = false;
    sqlite3_stmt* st = nullptr;
    const QByteArray schema = name.toUtf8();
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('WellSite', ?1)", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, schema.constData(), schema.size(), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            // A table has at least one column, so no row at all means there is no such table.
            found = true;
            const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            bool editable = false;
            for (const char* e : Editable)
                editable = editable || column.compare(QLatin1String(e), Qt::CaseInsensitive) == 0;
            if (!editable)
                others << QLatin1Char('"') + column + QLatin1Char('"');
        }
    }
    sqlite3_finalize(st);
    if (!found)
        return true; // no WellSite in this database
    // Temporary triggers of the service's own connection: the demo writers
    // and other tools that open the files see none of them.
    const QString suffix = QString(name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    // The name is needed in three forms: cleaned for the trigger's name, as a string for the
    // function's argument, and as a quoted identifier before the table.
    const QString literal = QString(name).replace(QLatin1Char('\''), QStringLiteral("''"));
    // UPDATE OF needs at least one column, so the first trigger is left out when every column is
    // editable. It fires on columns named in SET, even if their value stays the same.
    return (others.isEmpty()
            || Exec(db, QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS qmx_wellsite_columns_%1 BEFORE UPDATE OF %2 ON "
                                       "%3.WellSite WHEN qmx_service_write() = 0 BEGIN SELECT RAISE(ABORT, 'only "
                                       "BedrockEncountered and BOAElevation of WellSite may be changed'); END;")
                            .arg(suffix, others.join(QStringLiteral(", ")), quoted),
                    error))
           && Exec(db, QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS qmx_wellsite_rights_%1 BEFORE UPDATE ON "
                                      "%2.WellSite WHEN qmx_service_write() = 0 AND qmx_may_edit_site('%3', "
                                      "OLD.WellSiteID) = 0 BEGIN SELECT RAISE(ABORT, 'the user may not change this "
                                      "well site'); END;")
                           .arg(suffix, quoted, literal),
                   error);
}

// The function is not declared deterministic, because its answer changes with the current user and
// the tables.
void DsWellSiteGuard::RegisterCheck(sqlite3* db, DsStore* store, const int* currentUser)
{
    // The connection frees its copy when it closes.
    sqlite3_create_function_v2(db, "qmx_may_edit_site", 2, SQLITE_UTF8, new Check{store, currentUser}, MayEditSite,
                               nullptr, nullptr, [](void* p) { delete static_cast<Check*>(p); });
}
