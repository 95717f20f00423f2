#include "service/dbgtgwlelevationdata.h"

#include "service/dataservice2soapproxy.h"
#include "service/pagedgzipfetch.h"

DBGTGWLElevationData::DBGTGWLElevationData(int well, int unit) : wellId(well), unitId(unit) {}

DBGTGWLElevationData::~DBGTGWLElevationData() = default;

void DBGTGWLElevationData::run()
{
    TakeContext();
    getAllFields();
    emit actionEnds(status);
}

void DBGTGWLElevationData::getAllFields()
{
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    if (!client) {
        status = Failed;
        return;
    }
    PagedGZipFetch fetch;
    fetch.chunkLimit = 4000;
    fetch.progressText = QStringLiteral("Downloading groundwater level data...");
    fetch.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    fetch.request = [&](int start, int size, QByteArray* payload) {
        _ns1__GetGeoTrackerGWLRecords4GZip request;
        request.WellID = wellId;
        request.startingRecord = start;
        request.requestedChunkSize = size;
        context.Fill(request);
        _ns1__GetGeoTrackerGWLRecords4GZipResponse response;
        const bool ok = client->GetGeoTrackerGWLRecords4GZip(&request, response) == SOAP_OK
                     && PagedGZipFetch::TakePayload(response.GetGeoTrackerGWLRecords4GZipResult, payload);
        client->destroy();
        return ok;
    };
    fetch.readRecord = [this](QDataStream& in) {
        GTGWLElevationRecord record;
        record.ReadPayload(in);
        if (in.status() == QDataStream::Ok)
            records.push_back(record);
    };
    if (fetch.Run(*this, context, expectedCount))
        status = Done;
}
