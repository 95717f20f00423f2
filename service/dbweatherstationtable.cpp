#include "service/dbweatherstationtable.h"

#include "service/dataserviceclient.h"
#include "service/idbatches.h"
#include "service/pagedgzipfetch.h"

DBWeatherStationTable::DBWeatherStationTable() = default;

DBWeatherStationTable::~DBWeatherStationTable() = default;

void DBWeatherStationTable::Fetch()
{
    getAllFields();
}

void DBWeatherStationTable::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    const DataServiceAccount account = context.Account();
    if (!client) {
        status = Failed;
        return;
    }
    IdBatches::RunGZip(
        *this, context, stationIDs, BatchSize,
        [&](const QByteArray& joined, QByteArray* payload) {
            return client->getWeatherStationsFromIDsGZip(account, joined, startingRecord, chunk, payload) == DataServiceClient::Outcome::Ok;
        },
        [&](QDataStream& in) {
            WeatherStationRecord station;
            station.ReadPayload(in);
            if (in.status() == QDataStream::Ok && station.Place())
                stations.push_back(station);
        });
}
