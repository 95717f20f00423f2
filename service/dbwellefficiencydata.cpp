#include "service/dbwellefficiencydata.h"

#include "service/dataserviceclient.h"
#include "service/pagedlistfetch.h"

DBWellEfficiencyData::DBWellEfficiencyData(int well) : wellId(well) {}

DBWellEfficiencyData::~DBWellEfficiencyData() = default;

void DBWellEfficiencyData::Fetch()
{
    getAllFields();
}

void DBWellEfficiencyData::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    const DataServiceAccount account = context.Account();
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           return client->GetNumberofWellEfficiencyRecords(account, wellId, result)
                                  == DataServiceClient::Outcome::Ok;
                       },
                       &count)) {
        if (status != Stopped)
            status = Failed;
        return;
    }

    PagedListFetch<DataServiceClient::WellEfficiency> fetch;
    fetch.loop.chunkLimit = ChunkSize;
    fetch.loop.progressText = QStringLiteral("Downloading well efficiency data...");
    fetch.loop.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    fetch.request = [&](int start, int size, const PagedListFetch<DataServiceClient::WellEfficiency>::Walk& walk) {
        QVector<DataServiceClient::WellEfficiency> list;
        if (client->GetWellEfficiencyRecords(account, wellId, start, size, &list) != DataServiceClient::Outcome::Ok)
            return false;
        walk(list);
        return true;
    };
    fetch.take = [this](const DataServiceClient::WellEfficiency& element) {
        WellEfficiencyRecord record;
        record.Take(wellId, element);
        indexOfTest.insert(record.WellEfficiencyID, int(records.size()));
        records.push_back(record);
    };
    if (fetch.Run(*this, context, count))
        status = Done;
}
