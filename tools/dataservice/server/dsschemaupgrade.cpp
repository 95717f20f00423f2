/*
 * Sorts a database file into a kind by the tables it holds, then brings it up to that kind's
 * schema in place. The schema text is first run on an empty in-memory database, and the file is
 * compared with that model table by table and column by column. What must move from old columns is
 * decided before anything is added, because the additions erase the signs of an older file.
 * Renames, added columns, the schema itself and the data moves then run in that order under one
 * savepoint, so a failed step undoes them all.
 */
#include "dsschemaupgrade.h"

#include "tsql/tsqlschema.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <sqlite3.h>

namespace {

// Runs one or more statements separated by semicolons, stopping at the first that fails. The error
// text is written only on failure, and a null error is accepted.
bool Exec(sqlite3* db, const QString& sql, QString* error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    // SQLite allocates the message and leaves freeing it to the caller; freeing null does nothing.
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

QStringList Tables(sqlite3* db)
{
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return tables;
}

struct Column
{
    // The default is kept as SQL text, so it can be pasted into a declaration: an empty-string
    // default reads as two quote marks, while an empty value here means the column has none.
    QString name, type, defaultValue;
    bool notNull = false;
};

QList<Column> Columns(sqlite3* db, const QString& table)
{
    QList<Column> columns;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?1)", -1, &st,
                           nullptr)
        == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Column c;
            c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            c.type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            c.notNull = sqlite3_column_int(st, 2) != 0;
            if (sqlite3_column_type(st, 3) != SQLITE_NULL)
                c.defaultValue = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
            columns << c;
        }
    }
    sqlite3_finalize(st);
    return columns;
}

// SQLite matches column names without regard to case, so an exact comparison could lead to adding
// a column that is already there.
bool HasColumn(const QList<Column>& columns, const QString& name)
{
    for (const Column& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Doubles quote marks inside the name, so a"b becomes "a""b" and stays a single identifier.
QString Quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

// The tests run in order and the first match wins: a file with both User and WeatherStation is a
// project.
QString DsSchemaUpgrade::Kind(sqlite3* db)
{
    const QStringList tables = Tables(db);
    auto has = [&](const char* t) { return tables.contains(QLatin1String(t), Qt::CaseInsensitive); };
    if (has("User"))
        return QStringLiteral("project");
    if (has("WeatherStation"))
        return QStringLiteral("climate");
    if (has("GeoTrackerWell") || has("EnviroStorLookup"))
        return QStringLiteral("geotracker");
    if (has("database"))
        return QStringLiteral("main");
    return QString();
}

// A kind without schema text leaves the file untouched and counts as success.
bool DsSchemaUpgrade::Apply(sqlite3* db, QString* error)
{
    const QString kind = Kind(db);
    const QString schema = TsqlSchema::Text(kind);
    if (schema.isEmpty())
        return true;

    // The schema as it stands, in memory, to compare the file with.
    sqlite3* model = nullptr;
    // A failed open can still yield a handle, so the model is closed on this path too.
    if (sqlite3_open(":memory:", &model) != SQLITE_OK || !Exec(model, schema, error)) {
        sqlite3_close(model);
        return false;
    }
    bool ok = Exec(db, QStringLiteral("SAVEPOINT qmx_upgrade"), error);
    const QStringList present = Tables(db);
    if (ok && present.contains(QLatin1String("Flow"), Qt::CaseInsensitive)) {
        const QList<Column> flow = Columns(db, QStringLiteral("Flow"));
        if (HasColumn(flow, QStringLiteral("MeasurementDate")) && !HasColumn(flow, QStringLiteral("MeasurementDateTime")))
            ok = Exec(db, QStringLiteral("ALTER TABLE Flow RENAME COLUMN MeasurementDate TO MeasurementDateTime"), error);
    }
    // Sites of an older file take the access mode and zone of their wells,
    // so that the wells stay visible to the users who saw them before.
    const bool sitesWithoutAccess = present.contains(QLatin1String("WellSite"), Qt::CaseInsensitive)
                                    && !HasColumn(Columns(db, QStringLiteral("WellSite")), QStringLiteral("AccessModeID"));
    // Reference files of an older file named their one owner in their own
    // row (ObjectID, ObjectType 0 well, 1 station, 2 project), the uploaded
    // name in OriginalFilename and the provider in ProviderID: the owners move
    // into the link tables and the names and providers into the schema's
    // columns, so that there is one set of links and one of names.
    const QList<Column> fileColumns = present.contains(QLatin1String("ReferenceFile"), Qt::CaseInsensitive)
                                          ? Columns(db, QStringLiteral("ReferenceFile"))
                                          : QList<Column>();
    // The missing link table marks a file whose owners have not moved yet. Running the schema
    // creates it, so this is read beforehand, and a later upgrade does not insert the links twice.
    const bool filesWithOwners = HasColumn(fileColumns, QStringLiteral("ObjectID"))
                                 && HasColumn(fileColumns, QStringLiteral("ObjectType"))
                                 && !present.contains(QLatin1String("WellReferenceFile"), Qt::CaseInsensitive);
    // CreateDate and FileProviderID serve as the same kind of mark: once the columns exist, the
    // old values are not copied again over newer ones.
    const bool filesWithOriginalNames = HasColumn(fileColumns, QStringLiteral("OriginalFilename"))
                                        && !HasColumn(fileColumns, QStringLiteral("CreateDate"));
    const bool filesWithProviders = HasColumn(fileColumns, QStringLiteral("ProviderID"))
                                    && !HasColumn(fileColumns, QStringLiteral("FileProviderID"));
    for (const QString& table : Tables(model)) {
        if (!ok)
            break;
        if (!present.contains(table, Qt::CaseInsensitive))
            continue; // created with the schema below
        // Read afresh from the file, so a Flow column renamed above counts as present.
        const QList<Column> have = Columns(db, table);
        for (const Column& c : Columns(model, table)) {
            if (!ok || HasColumn(have, c.name))
                continue;
            // A NOT NULL INTEGER column with default 0 becomes "Name" INTEGER NOT NULL DEFAULT 0,
            // and existing rows read 0. Without a default it is added as nullable, since SQLite
            // refuses the stricter form.
            QString declaration = Quoted(c.name) + QLatin1Char(' ') + c.type;
            // The schema's convention: text compares without regard to case.
            if (c.type.startsWith(QLatin1String("VARCHAR"), Qt::CaseInsensitive)
                || c.type.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0)
                declaration += QStringLiteral(" COLLATE NOCASE");
            // An added column needs a default to be NOT NULL.
            if (c.notNull && !c.defaultValue.isEmpty())
                declaration += QStringLiteral(" NOT NULL");
            if (!c.defaultValue.isEmpty())
                declaration += QStringLiteral(" DEFAULT ") + c.defaultValue;
            ok = Exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Quoted(table), declaration), error);
        }
    }
    // Runs after the columns are added, because an index cannot be created on a column its table
    // still lacks.
    ok = ok && Exec(db, schema, error);
    // Both values come from the site's well with the lowest WellID: with wells 7 and 9, well 7
    // decides. A site without wells gets NULL in both.
    if (ok && sitesWithoutAccess && present.contains(QLatin1String("Well"), Qt::CaseInsensitive))
        ok = Exec(db,
                  QStringLiteral("UPDATE WellSite SET AccessModeID = (SELECT w.AccessModeID FROM Well AS w WHERE "
                                 "w.WellSiteID = WellSite.WellSiteID ORDER BY w.WellID LIMIT 1), ManagementZoneID = "
                                 "(SELECT w.ManagementZoneID FROM Well AS w WHERE w.WellSiteID = WellSite.WellSiteID "
                                 "ORDER BY w.WellID LIMIT 1)"),
                  error);
    // A missing ObjectType counts as 0, a well. Rows without an ObjectID, or with a type other
    // than 0, 1 or 2, get no link.
    if (ok && filesWithOwners)
        ok = Exec(db,
                  QStringLiteral("INSERT INTO WellReferenceFile (WellID, ReferenceFileID) SELECT ObjectID, "
                                 "ReferenceFileID FROM ReferenceFile WHERE ObjectID IS NOT NULL AND "
                                 "coalesce(ObjectType, 0) = 0; "
                                 "INSERT INTO SWStationReferenceFile (SWStationID, ReferenceFileID) SELECT ObjectID, "
                                 "ReferenceFileID FROM ReferenceFile WHERE ObjectID IS NOT NULL AND ObjectType = 1; "
                                 "INSERT INTO ProjectReferenceFile (ProjectID, ReferenceFileID) SELECT ObjectID, "
                                 "ReferenceFileID FROM ReferenceFile WHERE ObjectID IS NOT NULL AND ObjectType = 2"),
                  error);
    // Rows whose original name is null or empty keep the FileName they have.
    if (ok && filesWithOriginalNames)
        ok = Exec(db,
                  QStringLiteral("UPDATE ReferenceFile SET FileName = OriginalFilename WHERE "
                                 "coalesce(OriginalFilename, '') <> ''"),
                  error);
    if (ok && filesWithProviders)
        ok = Exec(db, QStringLiteral("UPDATE ReferenceFile SET FileProviderID = ProviderID"), error);
    // ROLLBACK TO undoes the changes but leaves the savepoint open, hence the RELEASE after it.
    // The null error keeps the message of the step that failed.
    Exec(db, ok ? QStringLiteral("RELEASE qmx_upgrade") : QStringLiteral("ROLLBACK TO qmx_upgrade; RELEASE qmx_upgrade"),
         nullptr);
    sqlite3_close(model);
    return ok;
}
