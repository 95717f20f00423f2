/*
 * Collects the samples of one site for a Piper diagram, using the well calls or the surface-water
 * calls according to Mode. getAllFields first gets the sample count, then runs a paged fetch whose
 * request callback reads one chunk and whose take callback filters and converts each element. Only
 * complete samples reach Samples, so its size can be below the count.
 */
#include "service/dbpiperdiagramdata.h"

#include "service/dataserviceclient.h"
#include "service/pagedlistfetch.h"

DBPiperDiagramData::DBPiperDiagramData(int site, int mode) : Mode(mode), SiteID(site) {}

DBPiperDiagramData::~DBPiperDiagramData() = default;

void DBPiperDiagramData::Fetch()
{
    // Any other mode fetches nothing.
    if (Mode == Groundwater || Mode == SurfaceWater)
        getAllFields();
}

void DBPiperDiagramData::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    const DataServiceAccount account = context.Account();
    // Fetch lets only the two known modes through, so false here means surface water.
    const bool wells = Mode == Groundwater;
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           const DataServiceClient::Outcome outcome =
                               wells ? client->GetNumberofSamples(account, SiteID, result)
                                     : client->GetNumberofSWSamples(account, SiteID, result);
                           return outcome == DataServiceClient::Outcome::Ok;
                       },
                       &count)) {
        // A run that was stopped during the count keeps that status and is not reported as failed.
        if (status != Stopped)
            status = Failed;
        return;
    }

    using Fetch = PagedListFetch<DataServiceClient::PiperSample>;
    Fetch fetch;
    fetch.loop.chunkLimit = ChunkSize;
    fetch.loop.showProgress = false;
    // Each request fills its own list and passes it to walk before returning; a failed call
    // returns false without passing on any elements.
    fetch.request = [&](int start, int size, const Fetch::Walk& walk) {
        QVector<DataServiceClient::PiperSample> list;
        const DataServiceClient::Outcome outcome =
            wells ? client->GetSampleResultsForPiperDiagram2(account, SiteID, context.nonDetectOption, 0, start,
                                                             size, &list)
                  : client->GetSWSampleResultsForPiperDiagram2(account, SiteID, 0, context.nonDetectOption, start,
                                                               size, &list);
        if (outcome != DataServiceClient::Outcome::Ok)
            return false;
        walk(list);
        return true;
    };
    fetch.take = [this](const DataServiceClient::PiperSample& element) {
        // Dropping a sample is not an error. If a chunk of 1000 holds 40 incomplete samples, 960
        // are stored.
        if (!SampleResultForPiperDiagram::IsComplete(element))
            return;
        SampleResultForPiperDiagram sample;
        // The site id comes from this object, not from the reply element.
        sample.Take(SiteID, element);
        Samples.push_back(sample);
    };
    if (fetch.Run(*this, context, count))
        status = Done;
}
