/*
 * Fetches the results of one well for one analyte as a series and keeps them in the cache. Fetch
 * sets the store and key, then getAllFields hands its callbacks to FetchSeries. The freshness
 * check has two paths: a stamp already supplied by the owner, or a query for the well's own stamp.
 */
#include "service/dbgwqdata.h"

#include "service/dataserviceclient.h"

namespace {
const int kMinimumBlobRecord = 64;
}

DBGWQData::DBGWQData(int well, int analyte, int unit) : wellId(well), analyteId(analyte), unitId(unit) {}

DBGWQData::~DBGWQData() = default;

void DBGWQData::Fetch()
{
    cache = Context().cacheStore;
    // The analyte belongs in the key because each pair has its own list: well 12 with analyte 7 in
    // "Db" gives "Db_DBGWQData_12_7". Without it, two analytes of one well would share an entry.
    cacheKey = QString::fromUtf8(Context().databaseName)
             + QStringLiteral("_DBGWQData_%1_%2").arg(wellId).arg(analyteId);
    getAllFields();
}

void DBGWQData::saveToCache()
{
    SaveListEntry(CacheTable(), CacheFormat(), records);
}

QDateTime DBGWQData::loadFromCache()
{
    // Has to stay equal to the text in CacheFormat(), or saved and expected formats differ.
    return LoadListEntry(CacheTable(), 1.0, records, kMinimumBlobRecord);
}

bool DBGWQData::isUpToDate()
{
    // An empty stamp means that none was supplied, and the well is then queried below.
    if (!serverStamp.isEmpty())
        return IsCacheEntryFresh(CacheTable(), serverStamp);
    return IsSeriesFresh(CacheTable(),
                         QStringLiteral("select LastUpdateGWQ from Well where WellID = ") + QString::number(wellId));
}

void DBGWQData::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    Series series;
    series.useCache = useCache;
    series.chunkLimit = 1000;
    series.progressText = QStringLiteral("Downloading data...");
    series.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    series.logName = QStringLiteral("DBGWQData");
    series.clearRecords = [this] { records.clear(); };
    series.count = [&](int* result) {
        return client->GetNumberofGWQRecords(context.Account(), wellId, analyteId, result)
            == DataServiceClient::Outcome::Ok;
    };
    series.request = [&](int start, int size, QByteArray* payload) {
        return client->GetGWQRecordsGZip2(context.Account(), wellId, analyteId, start, size, payload)
            == DataServiceClient::Outcome::Ok;
    };
    series.readRecord = [this](QDataStream& in) {
        GWQRecord record;
        record.ReadPayload(in);
        // The analyte is set from the request after ReadPayload, so whatever the read left in that
        // field is replaced.
        record.AnalyteID = analyteId;
        if (in.status() == QDataStream::Ok)
            records.append(record);
    };
    FetchSeries(series);
}
