/*
 * Loads the time series of one station and one data type, from the cache while the service's
 * update stamp shows it fresh, otherwise in gzip pages. Fetch builds the cache key and calls
 * getAllFields, which checks freshness, queries the record count and lets the paged fetch append
 * to records. The station and data type given at construction select the cache entry, the stamp,
 * the count and the pages alike.
 */
#include "service/dbcdtimeseriesdata.h"

#include "service/dataserviceclient.h"
#include "service/pagedgzipfetch.h"
#include "service/recordstreams.h"
#include "service/retrieverprogress.h"

namespace {
const int kMinimumBlobRecord = 60;
}

DBCDTimeSeriesData::DBCDTimeSeriesData(int station, int dataType) : stationId(station), dataTypeId(dataType)
{
    cache = Context().cacheStore;
}

DBCDTimeSeriesData::~DBCDTimeSeriesData() = default;

void DBCDTimeSeriesData::Fetch()
{
    // One entry per database, station and type: station 12 with type 6 gives a key ending in
    // "_DBCDTimeSeriesData_12_6". It must be set before getAllFields uses the cache.
    cacheKey = QString::fromUtf8(Context().databaseName)
             + QStringLiteral("_DBCDTimeSeriesData_%1_%2").arg(stationId).arg(dataTypeId);
    getAllFields();
}

void DBCDTimeSeriesData::saveToCache()
{
    SaveListEntry(CacheTable(), CacheFormat(), records);
}

QDateTime DBCDTimeSeriesData::loadFromCache()
{
    return LoadListEntry(CacheTable(), 1.0, records, kMinimumBlobRecord);
}

// Freshness is judged by the stamp of this very station and data type. With no cache store, or
// when the stamp query fails, the answer is false and getAllFields goes on to the service.
bool DBCDTimeSeriesData::isUpToDate()
{
    if (!cache)
        return false;
    QString stamp;
    if (!QueryServiceStamp(QStringLiteral("Use [Climate]; Select LastUpdateTime from DataUpdateTime where "
                                          "StationID = %1 and DataTypeID = %2")
                               .arg(stationId)
                               .arg(dataTypeId),
                           &stamp))
        return false;
    return IsCacheEntryFresh(CacheTable(), stamp);
}

void DBCDTimeSeriesData::getAllFields()
{
    records.clear();
    if (isUpToDate()) {
        status = Done;
        return;
    }
    records.clear();

    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    // The count is a query; one that fails must not read as "no values",
    // which would be cached as a complete, empty series.
    QString countText;
    bool counted = context.QueryValue(QStringLiteral("Use Climate; select count(*) from [Data] where "
                                                     "StationID = %1 and DataTypeID = %2;")
                                          .arg(stationId)
                                          .arg(dataTypeId),
                                      &countText);
    int count = 0;
    // toInt overwrites counted, so text that is no number ends as Failed below even though the
    // query itself succeeded. Empty text skips the conversion and leaves the count at 0.
    if (counted && !countText.trimmed().isEmpty())
        count = countText.trimmed().toInt(&counted);
    if (!client || !counted || count < 0) {
        status = Failed;
        return;
    }

    RetrieverProgress* progress = context.progress;
    // For these two data types, records whose CInt2 is 1 are read but not kept, so records may end
    // up shorter than count after a complete download.
    const bool dropFlagged = dataTypeId == 6 || dataTypeId == 7;
    const auto reportCount = [progress](int received, int all) {
        if (progress)
            progress->SetText(QStringLiteral("Records downloaded: %1/%2").arg(received).arg(all));
    };

    PagedGZipFetch fetch;
    fetch.chunkLimit = 10000;
    fetch.progressText = QStringLiteral("Downloading data...");
    fetch.secondaryText = QStringLiteral("Station ID %1:").arg(stationId);
    fetch.processEventsAfterText = true;
    fetch.request = [&](int start, int size, QByteArray* payload) {
        return client->GetClimateTimeSeriesGZip(context.Account(), stationId, dataTypeId, start, size,
                                                payload)
            == DataServiceClient::Outcome::Ok;
    };
    fetch.readRecord = [this, dropFlagged](QDataStream& in) {
        CDTimeSeriesRecord record;
        record.ReadPayload(in);
        // Both IDs come from this object and are set after ReadPayload, so they hold whatever the
        // payload contained.
        record.StationID = stationId;
        record.DataTypeID = dataTypeId;
        // The status is checked after the read, so a record cut short by the end of the data is
        // not appended.
        if (in.status() == QDataStream::Ok && !(dropFlagged && record.CInt2 == 1))
            records.append(record);
    };
    // Updates the text at every hundredth record only; replyRead adds the figure at the end of a
    // reply. A single reply of 250 records shows 100, 200 and then 250.
    fetch.recordRead = [reportCount](int received, int all) {
        if (received % 100 == 0)
            reportCount(received, all);
    };
    fetch.replyRead = reportCount;
    // Saving depends on the run's success, because a partial series in the cache could later pass
    // as the whole one.
    if (fetch.Run(*this, context, count)) {
        saveToCache();
        status = Done;
    }
}
