#include "service/dbswstationstable.h"

#include "service/dataservice2soapproxy.h"
#include "service/idbatches.h"

DBSWStationsTable::DBSWStationsTable() = default;

DBSWStationsTable::~DBSWStationsTable() = default;

void DBSWStationsTable::run()
{
    TakeContext();
    getAllFields();
    emit actionEnds(status);
}

void DBSWStationsTable::getAllFields()
{
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    if (!client) {
        status = Failed;
        return;
    }
    IdBatches::Run(*this, StationIDs, BatchSize, [&](const QByteArray& joined, int) {
        return IdBatches::WithTries(*this, context, 3, [&] {
            _ns1__getStationsFromIDs request;
            request.StationIDs = const_cast<char*>(joined.constData());
            request.startingRecord = startingRecord;
            request.requestedChunkSize = chunk;
            context.Fill(request);
            _ns1__getStationsFromIDsResponse response;
            const bool ok = client->getStationsFromIDs(&request, response) == SOAP_OK && response.getStationsFromIDsResult;
            if (ok) {
                for (const ns1__Station* element : response.getStationsFromIDsResult->Station) {
                    if (!element)
                        continue;
                    SWStationData station;
                    station.Take(*element);
                    Stations.push_back(station);
                }
            }
            client->destroy();
            return ok;
        });
    });
}
