#include "service/dbweatherstationtable.h"

#include "service/dataservice2soapproxy.h"
#include "service/idbatches.h"
#include "service/pagedgzipfetch.h"

DBWeatherStationTable::DBWeatherStationTable() = default;

DBWeatherStationTable::~DBWeatherStationTable() = default;

void DBWeatherStationTable::run()
{
    TakeContext();
    getAllFields();
    emit actionEnds(status);
}

void DBWeatherStationTable::getAllFields()
{
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    if (!client) {
        status = Failed;
        return;
    }
    IdBatches::RunGZip(
        *this, context, stationIDs, BatchSize,
        [&](const QByteArray& joined, QByteArray* payload) {
            _ns1__getWeatherStationsFromIDsGZip request;
            request.StationIDs = const_cast<char*>(joined.constData());
            request.startingRecord = startingRecord;
            request.requestedChunkSize = chunk;
            context.Fill(request);
            _ns1__getWeatherStationsFromIDsGZipResponse response;
            const bool ok = client->getWeatherStationsFromIDsGZip(&request, response) == SOAP_OK
                         && PagedGZipFetch::TakePayload(response.getWeatherStationsFromIDsGZipResult, payload);
            client->destroy();
            return ok;
        },
        [&](QDataStream& in) {
            WeatherStationRecord station;
            station.ReadPayload(in);
            if (in.status() == QDataStream::Ok && station.Place())
                stations.push_back(station);
        });
}
