#include "service/dbwellefficiencydata.h"

#include "service/dataservice2soapproxy.h"
#include "service/pagedlistfetch.h"

DBWellEfficiencyData::DBWellEfficiencyData(int well) : wellId(well) {}

DBWellEfficiencyData::~DBWellEfficiencyData() = default;

void DBWellEfficiencyData::run()
{
    TakeContext();
    getAllFields();
    emit actionEnds(status);
}

void DBWellEfficiencyData::getAllFields()
{
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           _ns1__GetNumberofWellEfficiencyRecords request;
                           request.wellID = wellId;
                           context.Fill(request);
                           _ns1__GetNumberofWellEfficiencyRecordsResponse response;
                           const bool ok = client->GetNumberofWellEfficiencyRecords(&request, response) == SOAP_OK;
                           *result = response.GetNumberofWellEfficiencyRecordsResult;
                           client->destroy();
                           return ok;
                       },
                       &count)) {
        if (status != Stopped)
            status = Failed;
        return;
    }

    PagedListFetch<ns1__WellEfficiencyRecord> fetch;
    fetch.loop.chunkLimit = ChunkSize;
    fetch.loop.progressText = QStringLiteral("Downloading well efficiency data...");
    fetch.loop.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    fetch.request = [&](int start, int size, const PagedListFetch<ns1__WellEfficiencyRecord>::Walk& walk) {
        _ns1__GetWellEfficiencyRecords request;
        request.wellID = wellId;
        request.startingRecord = start;
        request.requestedChunkSize = size;
        context.Fill(request);
        _ns1__GetWellEfficiencyRecordsResponse response;
        const bool ok = client->GetWellEfficiencyRecords(&request, response) == SOAP_OK
                     && response.GetWellEfficiencyRecordsResult;
        if (ok)
            walk(response.GetWellEfficiencyRecordsResult->WellEfficiencyRecord);
        client->destroy();
        return ok;
    };
    fetch.take = [this](const ns1__WellEfficiencyRecord& element) {
        WellEfficiencyRecord record;
        record.Take(wellId, element);
        indexOfTest.insert(record.WellEfficiencyID, int(records.size()));
        records.push_back(record);
    };
    if (fetch.Run(*this, context, count))
        status = Done;
}
