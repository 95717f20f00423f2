/*
 * Fetches one well's production records as a series and keeps them in the cache. Fetch sets the
 * store and key before getAllFields, which passes count, request, read and clear callbacks to
 * FetchSeries. The cache overrides work on the same records list that the read callback fills.
 */
#include "service/dbgwproductiondata.h"

#include "service/dataserviceclient.h"

namespace {
const int kMinimumBlobRecord = 56;
}

DBGWProductionData::DBGWProductionData(int well, int unit) : unitId(unit), wellId(well) {}

DBGWProductionData::~DBGWProductionData() = default;

void DBGWProductionData::Fetch()
{
    cache = Context().cacheStore;
    // The arg call binds to the literal alone, so a percent sign in the database name is left as
    // it is. Well 12 of "Db" gives "Db_DBGWProductionData_12".
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBGWProductionData_%1").arg(wellId);
    getAllFields();
}

void DBGWProductionData::saveToCache()
{
    SaveListEntry(CacheTable(), CacheFormat(), records);
}

QDateTime DBGWProductionData::loadFromCache()
{
    // This number and the text in CacheFormat() name the same layout and have to change together.
    return LoadListEntry(CacheTable(), 1.01, records, kMinimumBlobRecord);
}

bool DBGWProductionData::isUpToDate()
{
    return IsSeriesFresh(CacheTable(),
                         QStringLiteral("select LastUpdateGWP from Well where WellID = ") + QString::number(wellId));
}

void DBGWProductionData::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    Series series;
    series.useCache = useCache;
    series.chunkLimit = 2000;
    series.progressText = QStringLiteral("Downloading groundwater production data...");
    series.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    series.clearRecords = [this] { records.clear(); };
    // True means that the service answered Ok; the count itself comes back through result.
    series.count = [&](int* result) {
        return client->GetNumberofGWPRecords(context.Account(), wellId, result) == DataServiceClient::Outcome::Ok;
    };
    series.request = [&](int start, int size, QByteArray* payload) {
        return client->GetGWPRecordsGZip2(context.Account(), wellId, start, size, payload) == DataServiceClient::Outcome::Ok;
    };
    series.readRecord = [this](QDataStream& in) {
        GWProductionRecord record;
        record.ReadPayload(in);
        // A short payload sets the stream status during ReadPayload, and the partly read record is
        // then dropped.
        if (in.status() == QDataStream::Ok)
            records.append(record);
    };
    FetchSeries(series);
}
