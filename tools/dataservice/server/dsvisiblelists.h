#pragma once
// The stations each user may see, kept per database and user as a temporary
// table of ids on the store's connection, so that a row filter reading a
// station-keyed table costs one key lookup per row rather than a search of
// a list SQLite builds again for every table the statement names.
//
// A list is used only while it holds what the access condition gives now:
// before each statement of a batch (TsqlBridge::SetStatementCheck, inside
// the batch's transaction) it is filled again when its database changed
// since, through another connection (PRAGMA data_version) or through this
// one (the update hook, which sees the batch's own writes as they happen).
// A batch that fails takes back what it filled, so its lists are filled
// again next time. (SQLite does not tell the hook of a DELETE without WHERE
// on a table without triggers; this connection makes none on the tables the
// station rights are read from.)

#include <QHash>
#include <QSet>
#include <QString>

struct sqlite3;
class DsStore;

class DsVisibleLists
{
public:
    DsVisibleLists(DsStore* store, sqlite3* db);
    ~DsVisibleLists();
    DsVisibleLists(const DsVisibleLists&) = delete;
    DsVisibleLists& operator=(const DsVisibleLists&) = delete;

    // "<column> IN (SELECT id FROM <list>)" over the stations of database db
    // (an attached name) that userId may see, for the batch being translated;
    // false with *error when its table could not be made.
    bool StationCondition(const QString& db, int userId, const QString& column, QString* condition,
                          QString* error);

    // The batch's statement check: fills again each list the batch names
    // that is out of date.
    bool Refresh(QString* error);
    // After the batch: a failed one rolled back what it filled.
    void EndBatch(bool ok);

    // How often lists were filled, for tests of when that happens.
    int Fills() const { return m_fills; }

private:
    struct List
    {
        QString db;
        int userId = 0;
        QString table;       // in temp
        bool filled = false; // holds the rows of (version, writes)
        qint64 version = 0;  // PRAGMA data_version of db when filled
        quint64 writes = 0;  // this connection's writes to db when filled
        quint64 used = 0;    // when a batch last named it
    };

    static void Written(void* self, int operation, const char* database, const char* table, long long rowid);
    bool Fill(List* list, qint64 version, QString* error);
    bool DataVersion(const QString& db, qint64* version, QString* error);
    void DropUnused();

    DsStore* m_store;
    sqlite3* m_db;
    QHash<QString, List> m_lists;         // "<db>/<user>" in lower case
    QSet<QString> m_batch;                // lists the running batch names
    QSet<QString> m_filledInBatch;
    QHash<QString, quint64> m_writes;     // writes of this connection by database, lower case
    quint64 m_clock = 0;
    int m_fills = 0;
};
