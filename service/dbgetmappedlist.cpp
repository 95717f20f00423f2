#include "service/dbgetmappedlist.h"

#include "service/dataserviceclient.h"
#include "service/lookuplistpayload.h"
#include "service/recordstreams.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// The smallest string of a cached list (a null string's length field).
const int kMinimumString = 4;
}

DBGetMappedList::DBGetMappedList(int baseId)
{
    id = baseId;
}

DBGetMappedList::~DBGetMappedList() = default;

void DBGetMappedList::AddEntry(const QString& entryId, const QString& name)
{
    idToName.insert(entryId, name);
    nameToId.insert(name, entryId);
    names.append(name);
    ids.append(entryId);
}

void DBGetMappedList::run(bool cacheAllowed)
{
    useCache = cacheAllowed;
    m_lookAtUseCache = true;
    dataRetriever::run();
}

void DBGetMappedList::Fetch()
{
    const bool lookAtUseCache = m_lookAtUseCache;
    m_lookAtUseCache = false;
    getAllFields(lookAtUseCache);
}

void DBGetMappedList::ClearEntries()
{
    idToName.clear();
    nameToId.clear();
    names.clear();
    ids.clear();
}

QString DBGetMappedList::Identity()
{
    return QString::fromUtf8(Context().databaseName) + QLatin1Char('\n')
           + (cacheKey.isEmpty() ? sql : cacheKey);
}

void DBGetMappedList::FetchKeepingPrevious(const std::function<void()>& fetch)
{
    KeepPreviousOnFailure(std::tie(idToName, nameToId, names, ids), Identity(), fetch);
}

void DBGetMappedList::getAllFields(bool lookAtUseCache)
{
    FetchKeepingPrevious([&] {
        if (!lookAtUseCache || useCache) {
            ClearEntries();
            if (isUpToDate()) {
                status = Done;
                return;
            }
        }
        ClearEntries();
        BeforeFetch();
        status = Running;
        QByteArray payload;
        if (!CallWithTries([&] { return RequestPayload(&payload); }, true)) {
            if (status == Running)
                status = Failed;
            return;
        }
        const LookupListPayload::Result read = LookupListPayload::ReadEntries(
            payload, FieldsPerEntry(), [this](const QList<QByteArray>& fields) { TakeEntry(fields); });
        if (read != LookupListPayload::Read) {
            status = Failed;
            return;
        }
        if (status == Running) {
            status = Done;
            // A list asked with the cache off is fetched every time, so the
            // time of its entry is never consulted: an entry that holds these
            // very lists already is left as it is rather than written anew at
            // every initialisation.
            if (!lookAtUseCache || useCache || !CachedEntryHolds())
                saveToCache();
        }
    });
}

bool DBGetMappedList::CachedEntryHolds()
{
    QStringList cachedNames;
    QStringList cachedIds;
    const QDateTime written = ReadCacheEntry(QStringLiteral("Objects"), 1.0, 1.0, [&](QDataStream& in) {
        RecordStreams::ReadList(in, cachedNames, kMinimumString);
        RecordStreams::ReadList(in, cachedIds, kMinimumString);
    });
    return written != ReferenceTime() && cachedNames == names && cachedIds == ids;
}

bool DBGetMappedList::RequestPayload(QByteArray* payload)
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    if (!client)
        return false;
    return client->GetMappedList2GZip(context.Account(), sql, payload) == DataServiceClient::Outcome::Ok;
}

void DBGetMappedList::TakeEntry(const QList<QByteArray>& fields)
{
    AddEntry(QString::fromUtf8(fields.value(0)).trimmed(), QString::fromUtf8(fields.value(1)).trimmed());
}

void DBGetMappedList::saveToCache()
{
    WriteCacheEntry(QStringLiteral("Objects"), QStringLiteral("1.0"), [this](QDataStream& out) {
        RecordStreams::WriteList(out, names);
        RecordStreams::WriteList(out, ids);
    });
}

QDateTime DBGetMappedList::loadFromCache()
{
    const QDateTime written = ReadCacheEntry(QStringLiteral("Objects"), 1.0, 1.0, [this](QDataStream& in) {
        RecordStreams::ReadList(in, names, kMinimumString);
        RecordStreams::ReadList(in, ids, kMinimumString);
    });
    idToName.clear();
    nameToId.clear();
    if (names.size() != ids.size()) {
        names.clear();
        ids.clear();
        return ReferenceTime();
    }
    FillMap(idToName, ids, names);
    FillMap(nameToId, names, ids);
    return written;
}

void DBGetMappedList::FillMap(QMap<QString, QString>& map, const QStringList& keys, const QStringList& values)
{
    // In key order with the end as hint, which QMap takes in constant time,
    // rather than entry by entry through the tree; of a repeated key the last
    // entry wins, as inserting in list order gives.
    const int n = keys.size();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Lists the service sorted by their keys need no sorting.
    bool sorted = true;
    for (int i = 1; i < n && sorted; ++i)
        sorted = !(keys.at(i) < keys.at(i - 1));
    if (!sorted) {
        // Ids of digits alone (at most 15) as one number each, four bits a
        // digit from the first, which orders them as their texts are ordered;
        // equal ids keep their list order.
        std::vector<std::pair<quint64, int>> numbers;
        numbers.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const QString& key = keys.at(i);
            if (key.size() > 15)
                break;
            quint64 number = 0;
            int k = 0;
            for (; k < key.size(); ++k) {
                const ushort unit = key.at(k).unicode();
                if (unit < '0' || unit > '9')
                    break;
                number |= quint64(unit - '0' + 1) << (4 * (15 - k));
            }
            if (k < key.size())
                break;
            numbers.emplace_back(number, i);
        }
        if (numbers.size() == order.size()) {
            std::sort(numbers.begin(), numbers.end());
            for (int i = 0; i < n; ++i)
                order[size_t(i)] = numbers[size_t(i)].second;
        } else {
            std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys.at(a) < keys.at(b); });
        }
    }
    map.clear();
    for (size_t i = 0; i < order.size(); ++i) {
        const QString& key = keys.at(order[i]);
        if (i + 1 < order.size() && !(key < keys.at(order[i + 1])))
            continue; // a later entry of the same key follows
        map.insert(map.cend(), key, values.at(order[i]));
    }
}
