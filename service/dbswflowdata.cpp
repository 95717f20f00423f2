#include "service/dbswflowdata.h"

#include "service/dataserviceclient.h"
#include "service/recordstreams.h"

namespace {
// The smallest cached flow record (a "1.0" record with empty texts).
const int kMinimumBlobRecord = 48;
} // namespace

DBSWFlowData::DBSWFlowData(int station, int effluentUnit, int streamFlowUnit)
    : StationID(station), EffluentUnitID(effluentUnit), StreamFlowUnitID(streamFlowUnit)
{
}

DBSWFlowData::~DBSWFlowData() = default;

void DBSWFlowData::Fetch()
{
    cache = Context().cacheStore;
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBSWFlowData_") + QString::number(StationID);
    getAllFields();
}

void DBSWFlowData::saveToCache()
{
    SaveListEntry(CacheTable(), CacheFormat(), Records);
}

QDateTime DBSWFlowData::loadFromCache()
{
    return LoadListEntry(CacheTable(), 1.01, Records, kMinimumBlobRecord);
}

bool DBSWFlowData::isUpToDate()
{
    return IsSeriesFresh(CacheTable(),
                         QStringLiteral("select LastUpdateFlow from SWStation where SWStationID = ") + QString::number(StationID));
}

void DBSWFlowData::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    const DataServiceAccount account = context.Account();
    Series series;
    series.busy = true;
    series.progressText = QStringLiteral("Downloading flow data...");
    series.clearRecords = [this] { Records.clear(); };
    series.count = [&](int* result) {
        return client->GetNumberofSWFlowRecords(account, StationID, result) == DataServiceClient::Outcome::Ok;
    };
    series.request = [&](int start, int size, QByteArray* payload) {
        return client->GetSWFlowRecordsGZip(account, StationID, start, size, payload) == DataServiceClient::Outcome::Ok;
    };
    series.readRecord = [this](QDataStream& in) {
        FlowRecord record;
        record.ReadPayload(in);
        if (in.status() == QDataStream::Ok)
            Records.append(record);
    };
    FetchSeries(StationID, series);
}
