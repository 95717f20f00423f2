#include "service/dbcoordinatesystemtable.h"

#include "service/dataservice2soapproxy.h"
#include "service/pagedlistfetch.h"
#include "service/recordstreams.h"

namespace {
// Less than a record with empty texts takes.
const int kMinimumRecord = 40;
}

DBCoordinateSystemTable::DBCoordinateSystemTable()
{
    tables << QStringLiteral("CoordinateSystem");
}

DBCoordinateSystemTable::~DBCoordinateSystemTable() = default;

const CoordinateSystemRecord* DBCoordinateSystemTable::Find(int coordinateSystemId) const
{
    for (const CoordinateSystemRecord& system : systems) {
        if (system.CoordinateSystemId == coordinateSystemId)
            return &system;
    }
    return nullptr;
}

void DBCoordinateSystemTable::run()
{
    TakeContext();
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBCoordinateSystemTable");
    KeepPreviousOnFailure(std::tie(systems), cacheKey, [this] { getAllFields(); });
    emit actionEnds(status);
}

void DBCoordinateSystemTable::getAllFields()
{
    systems.clear();
    if (isUpToDate()) {
        status = Done;
        return;
    }
    systems.clear();
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           _ns1__GetNumberofCoordinateSystems request;
                           context.Fill(request);
                           _ns1__GetNumberofCoordinateSystemsResponse response;
                           const bool ok = client->GetNumberofCoordinateSystems(&request, response) == SOAP_OK;
                           *result = response.GetNumberofCoordinateSystemsResult;
                           client->destroy();
                           return ok;
                       },
                       &count)) {
        status = Failed;
        return;
    }
    PagedListFetch fetch;
    fetch.request = [&](int start, int size, int* taken) {
        _ns1__getCoordinateSystems request;
        request.startingRecord = start;
        request.requestedChunkSize = size;
        context.Fill(request);
        _ns1__getCoordinateSystemsResponse response;
        const bool ok =
            client->getCoordinateSystems(&request, response) == SOAP_OK && response.getCoordinateSystemsResult;
        if (ok) {
            for (const ns1__CoordinateSystem* item : response.getCoordinateSystemsResult->CoordinateSystem) {
                if (!item)
                    continue;
                CoordinateSystemRecord r;
                r.CoordinateSystemId = item->CoordinateSystemId;
                r.ProjectionID = item->ProjectionID;
                r.DatumID = item->DatumID;
                r.ZoneNumber = item->ZoneNumber;
                r.FalseEasting = item->FalseEasting;
                r.FalseNorthing = item->FalseNorthing;
                r.Hemisphere = QString::fromUtf8(item->Hemisphere ? item->Hemisphere : "");
                r.Description = QString::fromUtf8(item->Description ? item->Description : "");
                systems.append(r);
                ++*taken;
            }
        }
        client->destroy();
        return ok;
    };
    if (fetch.Run(*this, context, count)) {
        saveToCache();
        status = Done;
    }
}

void DBCoordinateSystemTable::saveToCache()
{
    SaveListEntry(QStringLiteral("1.0"), systems);
}

QDateTime DBCoordinateSystemTable::loadFromCache()
{
    return LoadListEntry(1.0, systems, kMinimumRecord);
}
