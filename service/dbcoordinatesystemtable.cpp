/*
 * Keeps the coordinate systems of the current database in one list, taken from the cache when that
 * is current and otherwise counted and then read page by page from the service. Fetch sets the
 * cache key first and then runs getAllFields under a guard that gets the list and the key. Only a
 * completed download is written to the cache.
 */
#include "service/dbcoordinatesystemtable.h"

#include "service/dataserviceclient.h"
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

// Searches in list order, so of a repeated id the first record is given. The pointer leads into
// systems and must not be kept across a run, which clears the list.
const CoordinateSystemRecord* DBCoordinateSystemTable::Find(int coordinateSystemId) const
{
    for (const CoordinateSystemRecord& system : systems) {
        if (system.CoordinateSystemId == coordinateSystemId)
            return &system;
    }
    return nullptr;
}

void DBCoordinateSystemTable::Fetch()
{
    // The database name leads the key, so lists of two databases get separate cache entries.
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBCoordinateSystemTable");
    KeepPreviousOnFailure(std::tie(systems), cacheKey, [this] { getAllFields(); });
}

void DBCoordinateSystemTable::getAllFields()
{
    systems.clear();
    if (isUpToDate()) {
        status = Done;
        return;
    }
    // Cleared again because records are appended below; whatever the cache check left in the list
    // would otherwise stand in front of them.
    systems.clear();
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    // The three steps give the count, one page and the conversion of one item. On false nothing is
    // saved and Done is not set.
    if (CountThenPage<DataServiceClient::CoordinateSystemItem>(
        [&](int* result) {
            return client->GetNumberofCoordinateSystems(context.Account(), result)
                   == DataServiceClient::Outcome::Ok;
        },
        [&](int start, int size, QVector<DataServiceClient::CoordinateSystemItem>* items) {
            return client->getCoordinateSystems(context.Account(), start, size, items) ==
                   DataServiceClient::Outcome::Ok;
        },
        [&](const DataServiceClient::CoordinateSystemItem& item) {
            CoordinateSystemRecord r;
            r.CoordinateSystemId = item.coordinateSystemId;
            r.ProjectionID = item.projectionID;
            r.DatumID = item.datumID;
            r.ZoneNumber = item.zoneNumber;
            r.FalseEasting = item.falseEasting;
            r.FalseNorthing = item.falseNorthing;
            r.Hemisphere = item.hemisphere;
            r.Description = item.description;
            systems.append(r);
        })) {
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
