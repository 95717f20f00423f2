#include "service/dbswqdata.h"

#include "service/dataservice2soapproxy.h"
#include "service/recordstreams.h"

namespace {
// The smallest cached result (a "1.0" record with empty texts).
const int kMinimumBlobRecord = 64;
} // namespace

DBSWQData::DBSWQData(int station, int analyte) : StationID(station), AnalyteID(analyte) {}

DBSWQData::~DBSWQData() = default;

void DBSWQData::run()
{
    TakeContext();
    cache = Context().cacheStore;
    // The groundwater quality retriever's key text; the tables differ.
    cacheKey = QString::fromUtf8(Context().databaseName)
             + QStringLiteral("_DBGWQData_%1_%2").arg(StationID).arg(AnalyteID);
    getAllFields();
    emit actionEnds(status);
}

void DBSWQData::saveToCache()
{
    WriteCacheEntry(CacheTable(), CacheFormat(), [this](QDataStream& out) { RecordStreams::WriteList(out, Records); });
}

QDateTime DBSWQData::loadFromCache()
{
    return ReadCacheEntry(CacheTable(), 1.0, 1.0,
                          [this](QDataStream& in) { RecordStreams::ReadList(in, Records, kMinimumBlobRecord); });
}

bool DBSWQData::isUpToDate()
{
    return IsSeriesFresh(CacheTable(),
                         QStringLiteral("select LastUpdateSWQ from SWStation where SWStationID = ") + QString::number(StationID));
}

void DBSWQData::getAllFields()
{
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    Series series;
    series.useCache = UseCache;
    series.progressText = QStringLiteral("Downloading data...");
    series.clearRecords = [this] { Records.clear(); };
    series.count = [&](int* result) {
        _ns1__GetNumberofSWQRecords request;
        request.stationID = StationID;
        request.analyteID = AnalyteID;
        context.Fill(request);
        _ns1__GetNumberofSWQRecordsResponse response;
        const bool ok = client->GetNumberofSWQRecords(&request, response) == SOAP_OK;
        *result = response.GetNumberofSWQRecordsResult;
        client->destroy();
        return ok;
    };
    series.request = [&](int start, int size, QByteArray* payload) {
        _ns1__GetSWQRecordsGZip2 request;
        request.stationID = StationID;
        request.analyteID = AnalyteID;
        request.startingRecord = start;
        request.requestedChunkSize = size;
        context.Fill(request);
        _ns1__GetSWQRecordsGZip2Response response;
        const bool ok = client->GetSWQRecordsGZip2(&request, response) == SOAP_OK
                     && PagedGZipFetch::TakePayload(response.GetSWQRecordsGZip2Result, payload);
        client->destroy();
        return ok;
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
