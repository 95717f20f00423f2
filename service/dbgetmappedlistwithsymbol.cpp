/*
 * Extends the mapped list by a picture for each entry, held in a third list parallel to names and
 * ids. The base class runs the fetch and calls the steps overridden here: clear, prepare the maps,
 * request the payload, take each entry, save. Whatever touches one of the three lists has to treat
 * the others alike, since an index is all that ties a picture to its name.
 */
#include "service/dbgetmappedlistwithsymbol.h"

#include "service/dataserviceclient.h"
#include "service/recordstreams.h"

namespace {
const int kMinimumString = 4;
// A null image is its 32-bit marker alone.
const int kMinimumImage = 4;
}

DBGetMappedListWithSymbol::DBGetMappedListWithSymbol() = default;

DBGetMappedListWithSymbol::~DBGetMappedListWithSymbol() = default;

void DBGetMappedListWithSymbol::ClearEntries()
{
    DBGetMappedList::ClearEntries();
    symbols.clear();
}

void DBGetMappedListWithSymbol::BeforeFetch()
{
    // Inserted before the rows are read, so a row with id -1 or the name Unknown replaces this
    // pair in the map concerned.
    idToName.insert(QStringLiteral("-1"), QStringLiteral("Unknown"));
    nameToId.insert(QStringLiteral("Unknown"), QStringLiteral("-1"));
}

void DBGetMappedListWithSymbol::FetchKeepingPrevious(const std::function<void()>& fetch)
{
    // The pictures belong to the guarded set; without them, names kept from an earlier fetch could
    // stand beside pictures of another.
    KeepPreviousOnFailure(std::tie(idToName, nameToId, names, ids, symbols), Identity(), fetch);
}

bool DBGetMappedListWithSymbol::RequestPayload(QByteArray* payload)
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    if (!client)
        return false;
    return client->GetMappedListwithSymbolGZip(context.Account(), sql, payload) == DataServiceClient::Outcome::Ok;
}

void DBGetMappedListWithSymbol::TakeEntry(const QList<QByteArray>& fields)
{
    // A column missing from the row reads as empty, so each row still adds one name, one id and
    // one image.
    AddEntry(QString::fromUtf8(fields.value(0)).simplified(), QString::fromUtf8(fields.value(1)).simplified());
    // The format is the one the bytes show, whatever the file was called.
    symbols.append(fields.value(2).isEmpty() ? QImage() : QImage::fromData(fields.value(2)));
}

void DBGetMappedListWithSymbol::saveToCache()
{
    // The base class writes two lists as "1.0"; the third list needs its own number, here and in
    // loadFromCache, with the same order of lists in both.
    WriteCacheEntry(QStringLiteral("Objects"), QStringLiteral("1.01"), [this](QDataStream& out) {
        RecordStreams::WriteList(out, names);
        RecordStreams::WriteList(out, ids);
        RecordStreams::WriteList(out, symbols);
    });
}

QDateTime DBGetMappedListWithSymbol::loadFromCache()
{
    const QDateTime written = ReadCacheEntry(QStringLiteral("Objects"), 1.01, 1.01, [this](QDataStream& in) {
        RecordStreams::ReadList(in, names, kMinimumString);
        RecordStreams::ReadList(in, ids, kMinimumString);
        RecordStreams::ReadList(in, symbols, kMinimumImage);
    });
    idToName.clear();
    nameToId.clear();
    if (names.size() != ids.size() || names.size() != symbols.size()) {
        ClearEntries();
        return ReferenceTime();
    }
    FillMap(idToName, ids, names);
    FillMap(nameToId, names, ids);
    return written;
}
