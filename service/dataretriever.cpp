#include "service/dataretriever.h"

#include "data/xretrypolicy.h"
#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "store/objectstore.h"

#include <QBuffer>

#include <memory>

namespace {
// The innermost read-ahead of each thread.
thread_local dataRetriever::ReadAhead* t_readAhead = nullptr;
} // namespace

dataRetriever::ReadAhead::ReadAhead(ObjectStore* store, const QString& table, const QStringList& keys)
    : m_store(store), m_table(table), m_outer(t_readAhead)
{
    t_readAhead = this;
    if (!store || keys.isEmpty())
        return;
    QHash<QString, ObjectStore::KeyedRow> rows, owners, stamps;
    {
        // The entries, their owners and their stamps as one state of the cache.
        ObjectStore::ReadScope scope(*store);
        if (!store->TableExists(table) || !store->TableExists(OwnerTable())
            || !store->ReadKeyedRows(keys, table, true, rows))
            return;
        QStringList ownerKeys;
        ownerKeys.reserve(rows.size());
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            ownerKeys.append(table + QLatin1Char('/') + it.key());
        if (!store->ReadKeyedRows(ownerKeys, OwnerTable(), false, owners))
            return;
        // Without the table no entry has a stamp yet.
        if (store->TableExists(StampTable()) && !store->ReadKeyedRows(ownerKeys, StampTable(), false, stamps))
            return;
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QString ownerKey = table + QLatin1Char('/') + it.key();
        const auto owner = owners.constFind(ownerKey);
        const auto stamp = stamps.constFind(ownerKey);
        m_entries.insert(it.key(), Entry{it.value().time,
                                         owner == owners.cend() ? QString() : QString::fromUtf8(owner.value().data),
                                         stamp == stamps.cend() ? QString() : QString::fromUtf8(stamp.value().data),
                                         it.value().data});
    }
}

dataRetriever::ReadAhead::~ReadAhead()
{
    t_readAhead = m_outer;
}

const dataRetriever::ReadAhead::Entry* dataRetriever::ReadAhead::Find(const ObjectStore* store, const QString& table,
                                                                      const QString& key)
{
    for (ReadAhead* ahead = t_readAhead; ahead; ahead = ahead->m_outer) {
        if (ahead->m_store != store || ahead->m_table != table)
            continue;
        const auto it = ahead->m_entries.constFind(key);
        if (it != ahead->m_entries.cend())
            return &it.value();
    }
    return nullptr;
}

void dataRetriever::ReadAhead::Drop(const ObjectStore* store, const QString& table, const QString& key)
{
    for (ReadAhead* ahead = t_readAhead; ahead; ahead = ahead->m_outer) {
        if (ahead->m_store == store && ahead->m_table == table)
            ahead->m_entries.remove(key);
    }
}

dataRetriever::dataRetriever(QObject*) : QObject(nullptr), m_context(RetrieverContext::Current()) {}

dataRetriever::~dataRetriever() = default;

QDateTime dataRetriever::ReferenceTime()
{
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::LocalTime);
}

void dataRetriever::run()
{
    TakeContext();
    m_stamp.clear();
    Fetch();
    if (EmitsActionEnds())
        emit actionEnds(status);
}

void dataRetriever::saveToCache() {}

QDateTime dataRetriever::loadFromCache()
{
    return ReferenceTime();
}

bool dataRetriever::isUpToDate()
{
    if (tables.isEmpty())
        return false;
    return IsCacheEntryFresh(QStringLiteral("Objects"), TableStatusStamp());
}

QString dataRetriever::TableStatusStamp() const
{
    if (tables.isEmpty())
        return QString();
    // Each table by name, so that one table's change never reads as
    // another's; a table the list does not hold counts with an empty text.
    QStringList parts;
    parts.reserve(tables.size());
    for (const QString& table : tables)
        parts.append(table + QLatin1Char('=') + m_context.tableStatus.value(table).trimmed());
    return parts.join(QLatin1Char('\n'));
}

void dataRetriever::stop()
{
    status = Stopped;
}

QString dataRetriever::OwnerKey(const QString& table) const
{
    return table + QLatin1Char('/') + cacheKey;
}

bool dataRetriever::WriteCacheEntry(const QString& table, const QString& format,
                                    const std::function<void(QDataStream&)>& writeRecords)
{
    if (!cache || cacheKey.isEmpty())
        return false;
    ReadAhead::Drop(cache, table, cacheKey);
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(12);
        out << format << QDateTime::currentDateTime();
        writeRecords(out);
        if (out.status() != QDataStream::Ok)
            return false;
    }
    // The blob and its owner's tag change together or not at all: a failed
    // fill leaves the previous entry whole and tagged with its own user, so
    // one user's records never pass for another's.
    // The service stamp goes with them: an entry written without one never
    // keeps the stamp of the records it replaced.
    const QString stamp = m_stamp.isEmpty() ? TableStatusStamp() : m_stamp;
    ObjectStore::Batch batch(*cache);
    if (!cache->TableExists(table) && !cache->CreateTable(table))
        return false;
    if (!cache->TableExists(OwnerTable()) && !cache->CreateTextTable(OwnerTable()))
        return false;
    if (!cache->TableExists(StampTable()) && !cache->CreateTextTable(StampTable()))
        return false;
    if (!cache->WriteBlob(cacheKey, blob, table))
        return false;
    if (!cache->WriteText(QString::number(m_context.userID), OwnerKey(table), OwnerTable()))
        return false;
    if (stamp.isEmpty() ? !cache->DeleteKey(OwnerKey(table), StampTable())
                        : !cache->WriteText(stamp, OwnerKey(table), StampTable()))
        return false;
    return batch.Commit();
}

QDateTime dataRetriever::ReadCacheEntry(const QString& table, double lowest, double newest,
                                        const std::function<void(QDataStream&)>& readRecords)
{
    if (!cache || cacheKey.isEmpty())
        return ReferenceTime();
    QString owner;
    QByteArray blob;
    if (const ReadAhead::Entry* entry = ReadAhead::Find(cache, table, cacheKey)) {
        owner = entry->owner;
        blob = entry->data;
        ReadAhead::Drop(cache, table, cacheKey);
        if (owner != QString::number(m_context.userID) || blob.isEmpty())
            return ReferenceTime();
    } else {
        // The owner and the records are read as one state of the cache.
        ObjectStore::ReadScope scope(*cache);
        if (!cache->TableExists(OwnerTable())
            || !cache->ReadValue(owner, OwnerKey(table), QStringLiteral("Data"), OwnerTable())
            || owner != QString::number(m_context.userID))
            return ReferenceTime();
        if (!cache->ReadBlob(blob, cacheKey, table))
            return ReferenceTime();
    }
    QBuffer buffer(&blob);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(12);
    QString format;
    QDateTime written;
    in >> format >> written;
    if (in.status() != QDataStream::Ok)
        return ReferenceTime();
    // Records of another format are not read at all.
    const double number = format.trimmed().toDouble();
    if (number < lowest || number > newest || !written.isValid())
        return ReferenceTime();
    readRecords(in);
    // A blob whose records do not read completely is no entry: an empty list
    // must not pass for the whole series.
    if (in.status() != QDataStream::Ok)
        return ReferenceTime();
    return written;
}

bool dataRetriever::IsCacheEntryFresh(const QString& table, const QString& stamp)
{
    m_stamp = stamp.trimmed();
    if (!cache || cacheKey.isEmpty() || m_stamp.isEmpty())
        return false;
    QString stored;
    std::unique_ptr<ObjectStore::ReadScope> scope;
    if (const ReadAhead::Entry* entry = ReadAhead::Find(cache, table, cacheKey)) {
        stored = entry->stamp;
    } else {
        // The stamp and the entry itself as one state of the cache, on one
        // connection.
        scope = std::make_unique<ObjectStore::ReadScope>(*cache);
        if (!cache->TableExists(table) || !cache->TableExists(StampTable()))
            return false;
        if (!cache->ReadValue(stored, OwnerKey(table), QStringLiteral("Data"), StampTable()))
            return false;
    }
    // Equal or not, never earlier or later: the service's texts are its own
    // clock's, whose zone the program does not know.
    if (stored != m_stamp)
        return false;
    // An entry that reads as missing (another user's, another format) is
    // never fresh.
    const QDateTime loaded = loadFromCache();
    return loaded.isValid() && loaded != ReferenceTime();
}

bool dataRetriever::QueryServiceStamp(const QString& sql, QString* stamp)
{
    stamp->clear();
    QString text;
    if (!m_context.QueryValue(sql, &text))
        return false;
    text = text.trimmed();
    // Only the text's shape is judged, never the instant it names in this
    // computer's zone (which a daylight-saving change may skip).
    bool ok = false;
    XUtility::ParseDateTime(text, &ok);
    if (!ok)
        return false;
    *stamp = text;
    return true;
}

XRetryPolicy dataRetriever::RetryPolicy() const
{
    XRetryPolicy policy;
    const RetrieverContext context = m_context;
    policy.wait = [context](qint64 ms) { context.Wait(ms); };
    return policy;
}

bool dataRetriever::CountWithTries(const std::function<bool(int* count)>& call, int* count)
{
    return RetryPolicy().Run([&](int attempt) {
        // stop() during the pause ends the count.
        if (attempt > 1 && status == Stopped)
            return XRetryPolicy::GiveUp;
        XServiceOutage::CallStarts();
        return call(count) ? XRetryPolicy::Done : XRetryPolicy::AfterFailure();
    });
}

bool dataRetriever::CallWithTries(const std::function<bool()>& call, bool watchStatus)
{
    return RetryPolicy().Run([&](int) {
        if (watchStatus && status != Running)
            return XRetryPolicy::GiveUp;
        XServiceOutage::CallStarts();
        return call() ? XRetryPolicy::Done : XRetryPolicy::AfterFailure();
    });
}
