/*
 * Fetches pairs of id and name into two parallel lists, from the cache when it is current and
 * otherwise with a single operation that takes both SQL texts. The pairs are matched by index
 * alone, so both lists are cleared, filled and checked together. The old pairs are dropped at the
 * start, and a failed run does not bring them back.
 */
#include "service/dbgetsimplemappedlist.h"

#include "service/dataserviceclient.h"
#include "service/lookuplistpayload.h"
#include "service/recordstreams.h"

DBGetSimpleMappedList::DBGetSimpleMappedList() = default;

DBGetSimpleMappedList::~DBGetSimpleMappedList() = default;

void DBGetSimpleMappedList::Fetch()
{
    getAllFields();
}

void DBGetSimpleMappedList::getAllFields()
{
    names.clear();
    ids.clear();
    if (isUpToDate()) {
        status = Done;
        return;
    }
    // The cache check may have filled the lists; the rows below are appended and need them empty.
    names.clear();
    ids.clear();
    status = Running;
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    QByteArray payload;
    const bool answered = client && CallWithTries(
                                        [&] {
                                            return client->GetMappedListGZip(context.Account(), sql1, sql2, &payload)
                                                   == DataServiceClient::Outcome::Ok;
                                        },
                                        false);
    if (!answered) {
        status = Failed;
        return;
    }
    // Two fields make an entry, the id first and the name second.
    const auto read = LookupListPayload::ReadEntries(payload, 2, [this](const QList<QByteArray>& fields) {
        ids.append(QString::fromUtf8(fields.value(0)).simplified());
        names.append(QString::fromUtf8(fields.value(1)).simplified());
    });
    if (read != LookupListPayload::Read) {
        status = Failed;
        return;
    }
    // A status changed during the download stays as it is, and the lists are then not written to
    // the cache.
    if (status == Running) {
        status = Done;
        saveToCache();
    }
}

void DBGetSimpleMappedList::saveToCache()
{
    // Names go before ids, the order in which loadFromCache reads them back.
    WriteCacheEntry(QStringLiteral("Objects"), QStringLiteral("1.0"), [this](QDataStream& out) {
        RecordStreams::WriteList(out, names);
        RecordStreams::WriteList(out, ids);
    });
}

QDateTime DBGetSimpleMappedList::loadFromCache()
{
    const QDateTime written = ReadCacheEntry(QStringLiteral("Objects"), 1.0, 1.0, [this](QDataStream& in) {
        RecordStreams::ReadList(in, names, 4);
        RecordStreams::ReadList(in, ids, 4);
    });
    // Lists of different length cannot be paired by index, so the entry is given up and the
    // reference time returned instead of its own.
    if (names.size() != ids.size()) {
        names.clear();
        ids.clear();
        return ReferenceTime();
    }
    return written;
}
