#include "service/dbgwproductiondata.h"

#include "service/dataserviceclient.h"
#include "service/pagedgzipfetch.h"
#include "service/recordstreams.h"

namespace {
const int kMinimumBlobRecord = 56;
}

DBGWProductionData::DBGWProductionData(int well, int unit) : unitId(unit), wellId(well) {}

DBGWProductionData::~DBGWProductionData() = default;

void DBGWProductionData::run()
{
    TakeContext();
    cache = Context().cacheStore;
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBGWProductionData_%1").arg(wellId);
    getAllFields();
    emit actionEnds(status);
}

void DBGWProductionData::saveToCache()
{
    WriteCacheEntry(CacheTable(), CacheFormat(),
                    [this](QDataStream& out) { RecordStreams::WriteList(out, records); });
}

QDateTime DBGWProductionData::loadFromCache()
{
    return ReadCacheEntry(CacheTable(), 1.01, 1.01, [this](QDataStream& in) {
        RecordStreams::ReadList(in, records, kMinimumBlobRecord);
    });
}

bool DBGWProductionData::isUpToDate()
{
    QDateTime serverTime;
    if (!QueryServerTime(QStringLiteral("select LastUpdateGWP from Well where WellID = ") + QString::number(wellId),
                         &serverTime))
        return false;
    return IsCacheEntryFresh(CacheTable(), serverTime);
}

void DBGWProductionData::getAllFields()
{
    records.clear();
    if (useCache && isUpToDate()) {
        status = Done;
        return;
    }
    records.clear();

    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           return client->GetNumberofGWPRecords(context.Account(), wellId, result)
                               == DataServiceClient::Outcome::Ok;
                       },
                       &count)) {
        status = Failed;
        return;
    }

    PagedGZipFetch fetch;
    fetch.chunkLimit = 2000;
    fetch.progressText = QStringLiteral("Downloading groundwater production data...");
    fetch.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    fetch.request = [&](int start, int size, QByteArray* payload) {
        return client->GetGWPRecordsGZip2(context.Account(), wellId, start, size, payload) == DataServiceClient::Outcome::Ok;
    };
    fetch.readRecord = [this](QDataStream& in) {
        GWProductionRecord record;
        record.ReadPayload(in);
        if (in.status() == QDataStream::Ok)
            records.append(record);
    };
    if (fetch.Run(*this, context, count)) {
        saveToCache();
        status = Done;
    }
}
