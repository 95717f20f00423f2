#include "service/dbwellperforationdata.h"

#include "service/dataservice2soapproxy.h"
#include "service/idbatches.h"
#include "service/pagedlistfetch.h"

DBWellPerforationData::DBWellPerforationData() = default;

DBWellPerforationData::~DBWellPerforationData() = default;

void DBWellPerforationData::run()
{
    TakeContext();
    getAllFields();
    emit actionEnds(status);
}

void DBWellPerforationData::getAllFields()
{
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    if (!client) {
        status = Failed;
        return;
    }
    IdBatches::Run(*this, wellIDs, BatchSize, [&](const QByteArray& joined, int) {
        int count = 0;
        {
            _ns1__GetNumberofWellPerforations request;
            request.wellIDs = const_cast<char*>(joined.constData());
            context.Fill(request);
            _ns1__GetNumberofWellPerforationsResponse response;
            const bool ok = client->GetNumberofWellPerforations(&request, response) == SOAP_OK;
            count = response.GetNumberofWellPerforationsResult;
            client->destroy();
            if (!ok)
                return false;
        }
        PagedListFetch<ns1__WellPerforation> fetch;
        fetch.loop.chunkLimit = ChunkSize;
        fetch.loop.tries = 1;
        fetch.loop.showProgress = false;
        fetch.takeAfterNull = true;
        fetch.request = [&](int start, int size, const PagedListFetch<ns1__WellPerforation>::Walk& walk) {
            _ns1__getWellPerforationFromIDs request;
            request.wellIDs = const_cast<char*>(joined.constData());
            request.startingRecord = start;
            request.requestedChunkSize = size;
            context.Fill(request);
            _ns1__getWellPerforationFromIDsResponse response;
            const bool ok = client->getWellPerforationFromIDs(&request, response) == SOAP_OK
                         && response.getWellPerforationFromIDsResult;
            if (ok)
                walk(response.getWellPerforationFromIDsResult->WellPerforation);
            client->destroy();
            return ok;
        };
        fetch.take = [this](const ns1__WellPerforation& e) {
            perforations.emplace_back(e.WellID, e.IntervalNumber, float(e.DepthTop), float(e.DepthBottom));
        };
        return fetch.Run(*this, context, count);
    });
}
