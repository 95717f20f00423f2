/*
 * Fetches one well's groundwater levels as a series and keeps them in the cache. Fetch sets the
 * cache key, then getAllFields describes the work as callbacks (count, request, read, clear) and
 * hands them to FetchSeries. The cache overrides save, load and judge the same records list that
 * those callbacks fill.
 */
#include "service/dbgwlelevationdata.h"

#include "service/dataserviceclient.h"

namespace {
// The smallest cached level record (a "1.00" record with empty texts).
const int kMinimumBlobRecord = 56;
}

DBGWLElevationData::DBGWLElevationData(int well, int unit) : wellId(well), unitId(unit)
{
    // The store is taken here and not in Fetch, so Context() has to be usable when the object is
    // built.
    cache = Context().cacheStore;
}

DBGWLElevationData::~DBGWLElevationData() = default;

void DBGWLElevationData::Fetch()
{
    // Database and well make the key, for example "Db_DBGWLElevationData_12" for well 12 of
    // database "Db". The unit is not part of it.
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBGWLElevationData_")
             + QString::number(wellId);
    getAllFields();
}

void DBGWLElevationData::saveToCache()
{
    SaveListEntry(CacheTable(), CacheFormat(), records);
}

QDateTime DBGWLElevationData::loadFromCache()
{
    // The number has to match the text in CacheFormat(), so change both together when the record
    // layout changes.
    return LoadListEntry(CacheTable(), 1.03, records, kMinimumBlobRecord);
}

bool DBGWLElevationData::isUpToDate()
{
    return IsSeriesFresh(CacheTable(),
                         QStringLiteral("select LastUpdateGWL from Well where WellID = ") + QString::number(wellId));
}

void DBGWLElevationData::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    Series series;
    series.useCache = useCache;
    series.chunkLimit = 4000;
    series.progressText = QStringLiteral("Downloading groundwater level data...");
    series.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    series.logName = QStringLiteral("DBGWLElevationData");
    series.clearRecords = [this] { records.clear(); };
    // The callbacks capture locals of this method by reference, so the series must not be used
    // after getAllFields returns.
    series.count = [&](int* result) {
        return client->GetNumberofGWLRecords(context.Account(), wellId, result) == DataServiceClient::Outcome::Ok;
    };
    series.request = [&](int start, int size, QByteArray* payload) {
        return client->GetGWLRecordsGZip(context.Account(), wellId, start, size, payload) == DataServiceClient::Outcome::Ok;
    };
    series.readRecord = [this](QDataStream& in) {
        GWLElevationRecord record;
        record.ReadPayload(in);
        // The stream status is checked after the read, so a record cut off by the end of the
        // payload is not added half filled.
        if (in.status() == QDataStream::Ok)
            records.append(record);
    };
    FetchSeries(series);
}
