#pragma once
// A lookup list of (id, name) pairs fetched with GetMappedList2GZip from the
// SQL text its owner composes; the first selected column is the id, the
// second the name. The lists keep every row in reply order; the maps keep
// the last name of a repeated id and the last id of a repeated name. With a
// cache store and key, the list is kept in the cache ("1.0") and read from it
// while the server tables in `tables` report no change.
//
// A failed fetch (status 4) keeps the entries of the previous complete fetch
// of the same list; another list's or project's entries are never kept.

#include "service/dataretriever.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class DBGetMappedList : public dataRetriever
{
    Q_OBJECT
public:
    // The id is the retriever's base id; the find tools pass -1.
    explicit DBGetMappedList(int id = -1);
    ~DBGetMappedList() override;

    QString sql;
    bool useCache = true;
    QMap<QString, QString> idToName;
    QMap<QString, QString> nameToId;
    QStringList names;
    QStringList ids;

    // Appends an entry to both lists and both maps (the initialisation's
    // "All" entry of the measurement methods).
    void AddEntry(const QString& id, const QString& name);
    // The symbol lists run with run(), the others with run(bool).
    using dataRetriever::run;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;
    virtual void run(bool useCache);

protected:
    // The steps of a fetch that every mapped list shares; the virtual steps
    // below are what differs.
    void getAllFields(bool lookAtUseCache);
    virtual void ClearEntries();
    // After the cache was found stale and before the first call.
    virtual void BeforeFetch() {}
    virtual int FieldsPerEntry() const { return 2; }
    // One try of the list operation: false when the call failed or the reply
    // holds no payload.
    virtual bool RequestPayload(QByteArray* payload);
    virtual void TakeEntry(const QList<QByteArray>& fields);
    // What the lists hold answers to: the cache key, or the SQL text of a
    // list without one, within the current database.
    QString Identity();
    virtual void FetchKeepingPrevious(const std::function<void()>& fetch);
    // run(bool) fetches with its cache choice; run() (the symbol lists)
    // fetches without looking at it.
    void Fetch() override;

    // map := key i -> value i over both lists (of the same length), the
    // last of a repeated key kept.
    static void FillMap(QMap<QString, QString>& map, const QStringList& keys, const QStringList& values);

private:
    // The cached entry holds exactly the lists as they are now, for this user.
    bool CachedEntryHolds();

    bool m_lookAtUseCache = false;
};
