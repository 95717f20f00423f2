#include "dsvisiblelists.h"

#include "dsstationaccess.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

namespace {

// Lists kept at most; the least recently named goes first.
constexpr int MaxLists = 32;

bool Exec(sqlite3* db, const QString& sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

} // namespace

DsVisibleLists::DsVisibleLists(DsStore* store, sqlite3* db)
    : m_store(store)
    , m_db(db)
{
    if (m_db)
        sqlite3_update_hook(m_db, &DsVisibleLists::Written, this);
}

DsVisibleLists::~DsVisibleLists()
{
    if (m_db)
        sqlite3_update_hook(m_db, nullptr, nullptr);
}

void DsVisibleLists::Written(void* self, int, const char* database, const char*, long long)
{
    // The lists themselves and table variables live in temp.
    if (!database || qstrcmp(database, "temp") == 0)
        return;
    ++static_cast<DsVisibleLists*>(self)->m_writes[QString::fromUtf8(database).toLower()];
}

bool DsVisibleLists::StationCondition(const QString& db, int userId, const QString& column, QString* condition,
                                      QString* error)
{
    const int user = qMax(userId, 0); // no one in particular sees the open stations
    const QString key = db.toLower() + QLatin1Char('/') + QString::number(user);
    auto it = m_lists.find(key);
    if (it == m_lists.end()) {
        DropUnused();
        List list;
        list.db = db;
        list.userId = user;
        // Attached names are letters, digits and "_".
        list.table = QStringLiteral("qmx_visible_stations_%1_%2").arg(db.toLower()).arg(user);
        if (!Exec(m_db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"%1\" (id INTEGER PRIMARY KEY)").arg(list.table),
                  error))
            return false;
        it = m_lists.insert(key, list);
    }
    it->used = ++m_clock;
    m_batch.insert(key);
    *condition = QStringLiteral("%1 IN (SELECT id FROM temp.\"%2\")").arg(column, it->table);
    return true;
}

void DsVisibleLists::DropUnused()
{
    while (m_lists.size() >= MaxLists) {
        auto oldest = m_lists.end();
        for (auto it = m_lists.begin(); it != m_lists.end(); ++it)
            if (!m_batch.contains(it.key()) && (oldest == m_lists.end() || it->used < oldest->used))
                oldest = it;
        if (oldest == m_lists.end())
            return;
        QString ignored;
        Exec(m_db, QStringLiteral("DROP TABLE IF EXISTS temp.\"%1\"").arg(oldest->table), &ignored);
        m_lists.erase(oldest);
    }
}

bool DsVisibleLists::DataVersion(const QString& db, qint64* version, QString* error)
{
    // Inside the batch's transaction this also begins its read of db, so the
    // value belongs to the snapshot the statements read.
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA \"%1\".data_version").arg(db).toUtf8();
    int rc = sqlite3_prepare_v2(m_db, sql.constData(), sql.size(), &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        *version = sqlite3_column_int64(st, 0);
    else
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_finalize(st);
    return rc == SQLITE_ROW;
}

bool DsVisibleLists::Refresh(QString* error)
{
    QHash<QString, qint64> versions;
    for (const QString& key : qAsConst(m_batch)) {
        List& list = m_lists[key];
        const QString db = list.db.toLower();
        if (!versions.contains(db)) {
            qint64 version = 0;
            if (!DataVersion(list.db, &version, error))
                return false;
            versions.insert(db, version);
        }
        const qint64 version = versions.value(db);
        if (list.filled && list.version == version && list.writes == m_writes.value(db))
            continue;
        if (!Fill(&list, version, error))
            return false;
        m_filledInBatch.insert(key);
    }
    return true;
}

bool DsVisibleLists::Fill(List* list, qint64 version, QString* error)
{
    list->filled = false;
    QString select, why;
    if (!DsStationAccess::Visible(m_store, list->db, list->userId, &select, &why)) {
        *error = QStringLiteral("the user's station rights could not be read: %1").arg(why);
        return false;
    }
    if (!Exec(m_db, QStringLiteral("DELETE FROM temp.\"%1\"").arg(list->table), error)
        || !Exec(m_db, QStringLiteral("INSERT INTO temp.\"%1\" (id) %2").arg(list->table, select), error))
        return false;
    list->filled = true;
    list->version = version;
    list->writes = m_writes.value(list->db.toLower());
    ++m_fills;
    return true;
}

void DsVisibleLists::EndBatch(bool ok)
{
    if (!ok)
        for (const QString& key : qAsConst(m_filledInBatch))
            m_lists[key].filled = false;
    m_filledInBatch.clear();
    m_batch.clear();
}
