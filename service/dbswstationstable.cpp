#include "service/dbswstationstable.h"

#include "service/dataserviceclient.h"
#include "service/idbatches.h"

DBSWStationsTable::DBSWStationsTable() = default;

DBSWStationsTable::~DBSWStationsTable() = default;

void DBSWStationsTable::Fetch()
{
    getAllFields();
}

void DBSWStationsTable::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    const DataServiceAccount account = context.Account();
    if (!client) {
        status = Failed;
        return;
    }
    IdBatches::Run(*this, StationIDs, BatchSize, [&](const QByteArray& joined, int) {
        return IdBatches::WithTries(*this, context, 3, [&] {
            QVector<DataServiceClient::Station> list;
            if (client->getStationsFromIDs(account, joined, startingRecord, chunk, &list)
                != DataServiceClient::Outcome::Ok)
                return false;
            for (const DataServiceClient::Station& element : list) {
                if (!element.present)
                    continue;
                SWStationData station;
                station.Take(element);
                Stations.push_back(station);
            }
            return true;
        });
    });
}
