#pragma once
// Base of the DB* retrievers: one kind of record fetched from the data service
// into the subclass's containers, optionally kept in the local cache store and
// reused while the service reports no change. run() is synchronous; when it
// returns, status is final and actionEnds(status) has been emitted once.
//
// Status (TaskStatus): 0 idle, 1 running, 3 stopped, 4 failed, 5 done (every
// expected record is held, from the service or a fresh cache entry).
//
// A cache entry is one row of a cache table (key, ISO write time, compressed
// blob). The blob is a big-endian data stream of version 12: format text,
// time of writing, then the record list. Entries remember the signed-in user
// who fetched them (table "CacheOwner"); another user's entry counts as
// missing, so records fetched under one user's rights never reach another
// user of the same computer. Entries also remember the service's own
// last-update stamp under which their records were fetched (table
// "CacheStamp", the service's text as it answered it): an entry is fresh
// while the service still answers the very same stamp, and never by the
// local clock, so the answer is the same in every time zone. An entry
// without a stamp (written before stamps were kept, or while the service
// had none to tell) is fetched again. The row's local write time serves only
// the trimming of the cache.
//
// Library quillmere_service (over quillmere_store).
//
// Errors: nothing throws. Every task (retriever, download, report) ends with
// one TaskStatus value (failed, stopped, done; a download also cancelled);
// the SQL helpers return -1, false or empty rows; and every failed service
// call is written to the run-time log. A call that could not look is never reported as having
// found nothing. Generated SOAP types stay inside the client's own files.

#include "data/xretrypolicy.h"
#include "service/pagedfetchloop.h"
#include "service/recordstreams.h"
#include "service/retrievercontext.h"
#include "service/taskstatus.h"

#include <QDataStream>
#include <QHash>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <tuple>

class ObjectStore;

class dataRetriever : public QObject, public TaskStatus
{
    Q_OBJECT
public:
    // The parent is ignored: the owner deletes the retriever.
    explicit dataRetriever(QObject* parent = nullptr);
    ~dataRetriever() override;

    // Cache entries read ahead for a run of retrievers: while one lives, the
    // entries of its keys in its table are answered from what it read in one
    // go (one transaction instead of one per retriever), each entry once and
    // only on the thread that made it; a key written meanwhile, or not found,
    // is read from the store as before. For runs of reads only: what it holds
    // is the store as it was when it was made.
    class ReadAhead
    {
    public:
        ReadAhead(ObjectStore* store, const QString& table, const QStringList& keys);
        ~ReadAhead();
        ReadAhead(const ReadAhead&) = delete;
        ReadAhead& operator=(const ReadAhead&) = delete;

        struct Entry
        {
            QString time;  // the row's write time
            QString owner; // the user who wrote it; empty when untagged
            QString stamp; // the service's stamp of its records; empty when none
            QByteArray data;
        };
        // The entry of key in table of store, when one is held for it.
        static const Entry* Find(const ObjectStore* store, const QString& table, const QString& key);
        // Forgets the entry (it was read, or is being written).
        static void Drop(const ObjectStore* store, const QString& table, const QString& key);

    private:
        ObjectStore* m_store;
        QString m_table;
        QHash<QString, Entry> m_entries;
        ReadAhead* m_outer;
    };

    // 1900-01-01 00:00 local time: "nothing cached".
    static QDateTime ReferenceTime();
    // The table of owner tags beside the cache tables.
    static QString OwnerTable() { return QStringLiteral("CacheOwner"); }
    // The table of the entries' service stamps, keyed like the owner tags.
    static QString StampTable() { return QStringLiteral("CacheStamp"); }

    QStringList tables;
    QString cacheKey;
    ObjectStore* cache = nullptr;
    int startingRecord = 0;
    int total = 0;
    int id = -1;
    int status = 0;
    int chunk = 0;
    bool showProgress = false;

    // The program's retry rule, pausing through this fetch's context.
    XRetryPolicy RetryPolicy() const;

signals:
    void actionEnds(int status);

public slots:
    // The one entry of every retriever: takes the application state as it is
    // now, runs the retriever's Fetch and emits actionEnds(status) once
    // (unless the retriever's callers read its status instead). When it
    // returns, status is final.
    virtual void run() final;
    virtual void saveToCache();
    virtual QDateTime loadFromCache();
    virtual bool isUpToDate();
    void stop();

protected:
    // The retriever's own part of run(): composes its cache key or identity
    // and fetches (getAllFields, inside KeepPreviousOnFailure where it keeps
    // its previous answer). The base fetches nothing.
    virtual void Fetch() {}
    virtual bool EmitsActionEnds() const { return true; }
    // The application state as this fetch sees it; run() takes a fresh one.
    RetrieverContext& Context() { return m_context; }
    void TakeContext() { m_context = RetrieverContext::Current(); }

    // Writes format, now and the records as the entry of cacheKey in table
    // (which is created when missing), and tags it with the current user and
    // with the service stamp this run's freshness check was told (or, for a
    // retriever of the table-status rule, the stamp of its tables); without
    // one the entry keeps no stamp and is fetched again next time.
    bool WriteCacheEntry(const QString& table, const QString& format,
                         const std::function<void(QDataStream&)>& writeRecords);
    // Reads the entry of cacheKey: readRecords fills the containers from the
    // stream (a stream error must leave them empty). Returns the stored time
    // when the format lies within [lowest, newest] and the entry belongs to
    // the current user, otherwise ReferenceTime() (the entry counts as missing;
    // another user's records are not read at all).
    QDateTime ReadCacheEntry(const QString& table, double lowest, double newest,
                             const std::function<void(QDataStream&)>& readRecords);
    // The entry of a retriever whose records are one list in table "Objects":
    // written in format, read when its format is exactly that number.
    template <typename Record>
    void SaveListEntry(const QString& format, const QList<Record>& list)
    {
        SaveListEntry(QStringLiteral("Objects"), format, list);
    }
    template <typename Record>
    QDateTime LoadListEntry(double format, QList<Record>& list, int minimumRecordBytes)
    {
        return LoadListEntry(QStringLiteral("Objects"), format, list, minimumRecordBytes);
    }
    // The same in a table of the retriever's own.
    template <typename Record>
    void SaveListEntry(const QString& table, const QString& format, const QList<Record>& list)
    {
        WriteCacheEntry(table, format, [&list](QDataStream& out) { RecordStreams::WriteList(out, list); });
    }
    template <typename Record>
    QDateTime LoadListEntry(const QString& table, double format, QList<Record>& list, int minimumRecordBytes)
    {
        return ReadCacheEntry(table, format, format, [&](QDataStream& in) {
            RecordStreams::ReadList(in, list, minimumRecordBytes);
        });
    }

    // The one freshness rule, once the service's current stamp for the
    // entry's records is known: the entry in table is fresh when it was
    // fetched under exactly that stamp and its records load
    // (loadFromCache()). An empty stamp (the service could not tell) is never
    // fresh. The stamp is kept for the entry this run writes.
    bool IsCacheEntryFresh(const QString& table, const QString& stamp);
    // The service's last-update stamp of one well, station or series from a
    // scalar query, as the service wrote it; false when it is unknown
    // (failed query, no row, NULL or text that is no date and time).
    bool QueryServiceStamp(const QString& sql, QString* stamp);
    // The stamp of the table-status rule: the last-update texts of the
    // server tables in tables, as the project's table-status list holds
    // them, in order.
    QString TableStatusStamp() const;
    // A count request under the program's retry rule (XRetryPolicy): another
    // try only while the service was out of reach, never after a fault it
    // answered; a stop during a pause ends it. call makes one try: false
    // when it failed.
    bool CountWithTries(const std::function<bool(int* count)>& call, int* count);
    // The fetch of a counted list: the count (count makes one try; see
    // CountWithTries), then the counted items page by page through the paged
    // loop without progress, each item handed to take. True when every
    // counted item arrived and status is still running (the caller caches
    // and sets done); otherwise status is final, failed without a client or
    // a count.
    template <typename Item>
    bool CountThenPage(const std::function<bool(int* count)>& count,
                       const std::function<bool(int start, int size, QVector<Item>* items)>& page,
                       const std::function<void(const Item& item)>& take)
    {
        int counted = 0;
        if (!Context().client || !CountWithTries(count, &counted)) {
            status = Failed;
            return false;
        }
        PagedFetchLoop fetch;
        fetch.showProgress = false;
        fetch.step = PagedFetchLoop::Items<Item>(page, take);
        return fetch.Run(*this, Context(), counted);
    }
    // The tries of call under the same rule. With watchStatus the tries also
    // end as soon as status is no longer running (stop() during a pause).
    // True when a try succeeded.
    bool CallWithTries(const std::function<bool()>& call, bool watchStatus);

    // Runs fetch and, when it fails, puts back what the containers held
    // before, provided they held the answer for the same identity (the same
    // list of the same database and project): a service that fails for a
    // moment leaves the program working with what it had, but never with
    // another project's entries. contents: std::tie of the containers.
    template <typename... Containers>
    void KeepPreviousOnFailure(std::tuple<Containers&...> contents, const QString& identity,
                               const std::function<void()>& fetch)
    {
        const std::tuple<Containers...> previous = contents;
        const bool same = m_heldIdentity == identity;
        m_heldIdentity.clear();
        m_dropPrevious = false;
        fetch();
        if (status == Done)
            m_heldIdentity = identity;
        else if (status == Failed && same && !m_dropPrevious) {
            contents = previous;
            m_heldIdentity = identity;
        }
    }
    // Called by a fetch that failed knowing the previous entries are wrong
    // now (the service said the list is empty).
    void DropPrevious() { m_dropPrevious = true; }

private:
    QString OwnerKey(const QString& table) const;
    RetrieverContext m_context;
    // The service's stamp told by this run's freshness check; empty when
    // none was.
    QString m_stamp;
    // Whose answer the containers hold: set after a complete fetch; empty
    // when they hold nothing complete.
    QString m_heldIdentity;
    bool m_dropPrevious = false;
};
