#include "service/dbswqdata.h"

#include "service/dataserviceclient.h"
#include "service/recordstreams.h"

namespace {
// The smallest cached result (a "1.0" record with empty texts).
const int kMinimumBlobRecord = 64;
} // namespace

DBSWQData::DBSWQData(int station, int analyte) : StationID(station), AnalyteID(analyte) {}

DBSWQData::~DBSWQData() = default;

QString DBSWQData::CacheKey(const QByteArray& databaseName, int stationId, int analyteId)
{
    // The groundwater quality retriever's key text; the tables differ.
    return QString::fromUtf8(databaseName) + QStringLiteral("_DBGWQData_%1_%2").arg(stationId).arg(analyteId);
}

void DBSWQData::Fetch()
{
    cache = Context().cacheStore;
    cacheKey = CacheKey(Context().databaseName, StationID, AnalyteID);
    getAllFields();
}

void DBSWQData::saveToCache()
{
    SaveListEntry(CacheTable(), CacheFormat(), Records);
}

QDateTime DBSWQData::loadFromCache()
{
    return LoadListEntry(CacheTable(), 1.0, Records, kMinimumBlobRecord);
}

bool DBSWQData::isUpToDate()
{
    return IsSeriesFresh(CacheTable(),
                         QStringLiteral("select LastUpdateSWQ from SWStation where SWStationID = ") + QString::number(StationID));
}

void DBSWQData::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    const DataServiceAccount account = context.Account();
    Series series;
    series.useCache = UseCache;
    series.progressText = QStringLiteral("Downloading data...");
    series.clearRecords = [this] { Records.clear(); };
    series.count = [&](int* result) {
        return client->GetNumberofSWQRecords(account, StationID, AnalyteID, result) == DataServiceClient::Outcome::Ok;
    };
    series.request = [&](int start, int size, QByteArray* payload) {
        return client->GetSWQRecordsGZip2(account, StationID, AnalyteID, start, size, payload) == DataServiceClient::Outcome::Ok;
    };
    series.readRecord = [this](QDataStream& in) {
        SWQRecord record;
        record.ReadPayload(in);
        record.AnalyteID = AnalyteID;
        if (in.status() == QDataStream::Ok)
            Records.append(record);
    };
    FetchSeries(StationID, series);
}
