#include "service/dbgwlelevationdata.h"

#include "service/dataserviceclient.h"
#include "service/pagedgzipfetch.h"
#include "service/recordstreams.h"

namespace {
// The smallest cached level record (a "1.00" record with empty texts).
const int kMinimumBlobRecord = 56;
}

DBGWLElevationData::DBGWLElevationData(int well, int unit) : wellId(well), unitId(unit)
{
    cache = Context().cacheStore;
}

DBGWLElevationData::~DBGWLElevationData() = default;

void DBGWLElevationData::run()
{
    TakeContext();
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBGWLElevationData_")
             + QString::number(wellId);
    getAllFields();
    emit actionEnds(status);
}

void DBGWLElevationData::saveToCache()
{
    WriteCacheEntry(CacheTable(), CacheFormat(),
                    [this](QDataStream& out) { RecordStreams::WriteList(out, records); });
}

QDateTime DBGWLElevationData::loadFromCache()
{
    return ReadCacheEntry(CacheTable(), 1.03, 1.03, [this](QDataStream& in) {
        RecordStreams::ReadList(in, records, kMinimumBlobRecord);
    });
}

bool DBGWLElevationData::isUpToDate()
{
    QDateTime serverTime;
    if (!QueryServerTime(QStringLiteral("select LastUpdateGWL from Well where WellID = ") + QString::number(wellId),
                         &serverTime))
        return false;
    return IsCacheEntryFresh(CacheTable(), serverTime);
}

void DBGWLElevationData::getAllFields()
{
    records.clear();
    if (useCache && isUpToDate()) {
        status = Done;
        return;
    }
    records.clear();

    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    if (!client) {
        status = Failed;
        return;
    }
    int count = 0;
    const bool counted = CountWithTries(
        [&](int* result) {
            return client->GetNumberofGWLRecords(context.Account(), wellId, result) == DataServiceClient::Outcome::Ok;
        },
        &count);
    if (!counted) {
        status = Failed;
        return;
    }

    PagedGZipFetch fetch;
    fetch.chunkLimit = 4000;
    fetch.progressText = QStringLiteral("Downloading groundwater level data...");
    fetch.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    fetch.logName = QStringLiteral("DBGWLElevationData");
    fetch.request = [&](int start, int size, QByteArray* payload) {
        return client->GetGWLRecordsGZip(context.Account(), wellId, start, size, payload) == DataServiceClient::Outcome::Ok;
    };
    fetch.readRecord = [this](QDataStream& in) {
        GWLElevationRecord record;
        record.ReadPayload(in);
        if (in.status() == QDataStream::Ok)
            records.append(record);
    };
    if (fetch.Run(*this, context, count)) {
        saveToCache();
        status = Done;
    }
}
