#include "service/dbwellperforationdata.h"

#include "service/dataserviceclient.h"
#include "service/idbatches.h"
#include "service/pagedlistfetch.h"

DBWellPerforationData::DBWellPerforationData() = default;

DBWellPerforationData::~DBWellPerforationData() = default;

void DBWellPerforationData::Fetch()
{
    getAllFields();
}

void DBWellPerforationData::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    const DataServiceAccount account = context.Account();
    if (!client) {
        status = Failed;
        return;
    }
    IdBatches::Run(*this, wellIDs, BatchSize, [&](const QByteArray& joined, int) {
        int count = 0;
        if (client->GetNumberofWellPerforations(account, joined, &count) != DataServiceClient::Outcome::Ok)
            return false;
        PagedListFetch<DataServiceClient::WellPerforation> fetch;
        fetch.loop.chunkLimit = ChunkSize;
        fetch.loop.tries = 1;
        fetch.loop.showProgress = false;
        fetch.takeAfterNull = true;
        fetch.request = [&](int start, int size, const PagedListFetch<DataServiceClient::WellPerforation>::Walk& walk) {
            QVector<DataServiceClient::WellPerforation> list;
            if (client->getWellPerforationFromIDs(account, joined, start, size, &list)
                != DataServiceClient::Outcome::Ok)
                return false;
            walk(list);
            return true;
        };
        fetch.take = [this](const DataServiceClient::WellPerforation& e) {
            perforations.emplace_back(e.WellID, e.IntervalNumber, float(e.DepthTop), float(e.DepthBottom));
        };
        return fetch.Run(*this, context, count);
    });
}
