/*
 * Loads the analyte groups, from the cache while that is up to date and otherwise page by page
 * from the service. Fetch sets the cache key and runs getAllFields, which checks the cache, asks
 * for the row count, then hands each received item to Add. Two lists and three maps describe the
 * same groups and have to be filled and cleared together.
 */
#include "service/dbanalytegroup.h"

#include "service/dataserviceclient.h"
#include "service/pagedfetchloop.h"
#include "service/recordstreams.h"

#include <QIODevice>

DBAnalyteGroup::DBAnalyteGroup()
{
    tables << QStringLiteral("AnalyteGroup");
}

DBAnalyteGroup::~DBAnalyteGroup() = default;

void DBAnalyteGroup::Fetch()
{
    // Set before getAllFields, which uses the cache; the database name keeps the entries of
    // different databases apart.
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBAnalyteGroup");
    // All five containers are tied here because getAllFields clears them before it knows whether
    // the service will answer.
    KeepPreviousOnFailure(std::tie(names, GUIDs, GUIDToName, nameToGUID, groups), cacheKey, [this] { getAllFields(); });
}

void DBAnalyteGroup::Clear()
{
    names.clear();
    GUIDs.clear();
    GUIDToName.clear();
    nameToGUID.clear();
    groups.clear();
}

// The lists grow with each call while the maps overwrite: two groups with one name but different
// GUIDs both stay in groups, yet nameToGUID leads only to the later one.
void DBAnalyteGroup::Add(const AnalyteGroup& group)
{
    names.append(group.Name);
    GUIDs.append(group.GUID);
    GUIDToName.insert(group.GUID, group.Name);
    nameToGUID.insert(group.Name, group.GUID);
    groups.insert(group.GUID, group);
}

void DBAnalyteGroup::getAllFields()
{
    Clear();
    if (isUpToDate()) {
        status = Done;
        return;
    }
    // Empties the containers again, so that Add cannot append to anything the check above may have
    // left in them.
    Clear();
    RetrieverContext& context = Context();
    QString countText;
    if (!context.QueryValue(QStringLiteral("select count(*) from AnalyteGroup"), &countText)) {
        // The service could not say: a failure, not an empty table.
        status = Failed;
        return;
    }
    const int count = countText.trimmed().toInt();
    // An empty table is a finished fetch, not a failure; it ends here without writing a cache
    // entry.
    if (count < 1) {
        status = Done;
        return;
    }
    DataServiceClient* client = context.client;
    if (!client) {
        status = Failed;
        return;
    }
    PagedFetchLoop fetch;
    fetch.showProgress = false;
    fetch.step = PagedFetchLoop::Items<DataServiceClient::AnalyteGroupItem>(
        [&](int start, int size, QVector<DataServiceClient::AnalyteGroupItem>* items) {
            return client->getAnalyteGroups(context.Account(), start, size, items) == DataServiceClient::Outcome::Ok;
        },
        [&](const DataServiceClient::AnalyteGroupItem& item) {
            AnalyteGroup group;
            group.AnalyteGroupID = item.analyteGroupID;
            group.GUID = item.guid;
            group.Name = item.name;
            group.comments = item.comments;
            Add(group);
        });
    // The cache is written only after a successful run, so a broken-off download is not stored as
    // the full list.
    if (fetch.Run(*this, context, count)) {
        saveToCache();
        status = Done;
    }
}

void DBAnalyteGroup::saveToCache()
{
    WriteCacheEntry(QStringLiteral("Objects"), QStringLiteral("1.0"), [this](QDataStream& out) {
        // As a map streams: the count, then from the last key to the first.
        out << quint32(groups.size());
        for (auto it = groups.constEnd(); it != groups.constBegin();) {
            --it;
            out << it.key() << it.value();
        }
    });
}

QDateTime DBAnalyteGroup::loadFromCache()
{
    Clear();
    QMap<QString, AnalyteGroup> read;
    const QDateTime written = ReadCacheEntry(QStringLiteral("Objects"), 1.0, 1.0, [&](QDataStream& in) {
        quint32 count = 0;
        in >> count;
        // Each group takes at least its key and five fields.
        const qint64 left = in.device() ? in.device()->bytesAvailable() : 0;
        // Six items of at least 4 bytes make the 24: a count of 10 needs 240 bytes, so with 200
        // left the entry is marked corrupt before anything is read. The 64-bit product keeps a
        // huge count from wrapping round.
        if (in.status() != QDataStream::Ok || qint64(count) * 24 > left) {
            in.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            AnalyteGroup group;
            in >> key >> group;
            if (in.status() != QDataStream::Ok) {
                // Groups read before the error are dropped too, so that no partial map is left.
                read.clear();
                return;
            }
            read.insert(key, group);
        }
    });
    if (written == ReferenceTime())
        return written;
    // Only the map is stored, so the lists are rebuilt from it; a GUID that the service sent twice
    // is listed twice after a download but once here.
    for (const AnalyteGroup& group : read) {
        names.append(group.Name);
        GUIDs.append(group.GUID);
        GUIDToName.insert(group.GUID, group.Name);
        nameToGUID.insert(group.Name, group.GUID);
    }
    groups = read;
    return written;
}
