#include "service/dbgetmappedlist.h"

#include "service/dataserviceclient.h"
#include "service/lookuplistpayload.h"
#include "service/recordstreams.h"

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
            saveToCache();
        }
    });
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
    for (int i = 0; i < names.size(); ++i) {
        idToName.insert(ids.at(i), names.at(i));
        nameToId.insert(names.at(i), ids.at(i));
    }
    return written;
}
