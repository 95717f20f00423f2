#include "service/dbgwqdata.h"

#include "service/dataserviceclient.h"
#include "service/pagedgzipfetch.h"
#include "service/recordstreams.h"

namespace {
const int kMinimumBlobRecord = 64;
}

DBGWQData::DBGWQData(int well, int analyte, int unit) : wellId(well), analyteId(analyte), unitId(unit) {}

DBGWQData::~DBGWQData() = default;

void DBGWQData::run()
{
    TakeContext();
    cache = Context().cacheStore;
    cacheKey = QString::fromUtf8(Context().databaseName)
             + QStringLiteral("_DBGWQData_%1_%2").arg(wellId).arg(analyteId);
    getAllFields();
    emit actionEnds(status);
}

void DBGWQData::saveToCache()
{
    WriteCacheEntry(CacheTable(), CacheFormat(),
                    [this](QDataStream& out) { RecordStreams::WriteList(out, records); });
}

QDateTime DBGWQData::loadFromCache()
{
    return ReadCacheEntry(CacheTable(), 1.0, 1.0, [this](QDataStream& in) {
        RecordStreams::ReadList(in, records, kMinimumBlobRecord);
    });
}

bool DBGWQData::isUpToDate()
{
    QDateTime serverTime;
    if (!QueryServerTime(QStringLiteral("select LastUpdateGWQ from Well where WellID = ") + QString::number(wellId),
                         &serverTime))
        return false;
    return IsCacheEntryFresh(CacheTable(), serverTime);
}

void DBGWQData::getAllFields()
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
                           return client->GetNumberofGWQRecords(context.Account(), wellId, analyteId,
                                                                result)
                               == DataServiceClient::Outcome::Ok;
                       },
                       &count)) {
        status = Failed;
        return;
    }

    PagedGZipFetch fetch;
    fetch.chunkLimit = 1000;
    fetch.progressText = QStringLiteral("Downloading data...");
    fetch.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    fetch.logName = QStringLiteral("DBGWQData");
    fetch.request = [&](int start, int size, QByteArray* payload) {
        return client->GetGWQRecordsGZip2(context.Account(), wellId, analyteId, start, size, payload)
            == DataServiceClient::Outcome::Ok;
    };
    fetch.readRecord = [this](QDataStream& in) {
        GWQRecord record;
        record.ReadPayload(in);
        record.AnalyteID = analyteId;
        if (in.status() == QDataStream::Ok)
            records.append(record);
    };
    if (fetch.Run(*this, context, count)) {
        saveToCache();
        status = Done;
    }
}
