#include "service/dbpiperdiagramdata.h"

#include "service/dataservice2soapproxy.h"
#include "service/pagedlistfetch.h"

DBPiperDiagramData::DBPiperDiagramData(int site, int mode) : Mode(mode), SiteID(site) {}

DBPiperDiagramData::~DBPiperDiagramData() = default;

void DBPiperDiagramData::run()
{
    TakeContext();
    // Any other mode fetches nothing.
    if (Mode == Groundwater || Mode == SurfaceWater)
        getAllFields();
    emit actionEnds(status);
}

void DBPiperDiagramData::getAllFields()
{
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    const bool wells = Mode == Groundwater;
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           bool ok = false;
                           if (wells) {
                               _ns1__GetNumberofSamples request;
                               request.wellID = SiteID;
                               context.Fill(request);
                               _ns1__GetNumberofSamplesResponse response;
                               ok = client->GetNumberofSamples(&request, response) == SOAP_OK;
                               *result = response.GetNumberofSamplesResult;
                           } else {
                               _ns1__GetNumberofSWSamples request;
                               request.stationID = SiteID;
                               context.Fill(request);
                               _ns1__GetNumberofSWSamplesResponse response;
                               ok = client->GetNumberofSWSamples(&request, response) == SOAP_OK;
                               *result = response.GetNumberofSWSamplesResult;
                           }
                           client->destroy();
                           return ok;
                       },
                       &count)) {
        if (status != Stopped)
            status = Failed;
        return;
    }

    using Fetch = PagedListFetch<ns1__SampleResultForPiperDiagram>;
    Fetch fetch;
    fetch.loop.chunkLimit = ChunkSize;
    fetch.loop.showProgress = false;
    fetch.request = [&](int start, int size, const Fetch::Walk& walk) {
        ns1__ArrayOfSampleResultForPiperDiagram* list = nullptr;
        bool ok = false;
        if (wells) {
            _ns1__GetSampleResultsForPiperDiagram2 request;
            request.wellID = SiteID;
            request.ND_USCOREOption = context.nonDetectOption;
            request.analyteID = 0;
            request.startingRecord = start;
            request.requestedChunkSize = size;
            context.Fill(request);
            _ns1__GetSampleResultsForPiperDiagram2Response response;
            ok = client->GetSampleResultsForPiperDiagram2(&request, response) == SOAP_OK;
            list = response.GetSampleResultsForPiperDiagram2Result;
        } else {
            _ns1__GetSWSampleResultsForPiperDiagram2 request;
            request.stationID = SiteID;
            request.analyteID = 0;
            request.ND_USCOREOption = context.nonDetectOption;
            request.startingRecord = start;
            request.requestedChunkSize = size;
            context.Fill(request);
            _ns1__GetSWSampleResultsForPiperDiagram2Response response;
            ok = client->GetSWSampleResultsForPiperDiagram2(&request, response) == SOAP_OK;
            list = response.GetSWSampleResultsForPiperDiagram2Result;
        }
        ok = ok && list;
        // The reply's elements live in the client until destroy().
        if (ok)
            walk(list->SampleResultForPiperDiagram);
        client->destroy();
        return ok;
    };
    fetch.take = [this](const ns1__SampleResultForPiperDiagram& element) {
        if (!SampleResultForPiperDiagram::IsComplete(element))
            return;
        SampleResultForPiperDiagram sample;
        sample.Take(SiteID, element);
        Samples.push_back(sample);
    };
    if (fetch.Run(*this, context, count))
        status = Done;
}
