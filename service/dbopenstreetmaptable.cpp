/*
 * Loads the project's web-tile base maps, from the cache when it is still current and otherwise
 * from the service. Fetch sets the store and key first, because the freshness check and the save
 * depend on them, and uses the same key as the identity for KeepPreviousOnFailure. On a cache
 * miss, getAllFields asks for a count, passes it to the record call, and gathers the reply in a
 * separate list. BaseMaps is replaced and saved only after a complete answer.
 */
#include "service/dbopenstreetmaptable.h"

#include "service/dataserviceclient.h"
#include "service/recordstreams.h"

namespace {
// Less than a record with empty texts takes.
const int kMinimumRecord = 40;
} // namespace

DBOpenStreetMapTable::DBOpenStreetMapTable()
{
    tables << QStringLiteral("ProjectOSM") << QStringLiteral("OpenStreetMap");
}

DBOpenStreetMapTable::~DBOpenStreetMapTable() = default;

void DBOpenStreetMapTable::Fetch()
{
    cache = Context().cacheStore;
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBOpenStreetMapTable_")
               + QString::number(Context().projectID);
    KeepPreviousOnFailure(std::tie(BaseMaps), cacheKey, [this] { getAllFields(); });
}

void DBOpenStreetMapTable::getAllFields()
{
    BaseMaps.clear();
    // When the entry is current the run ends here as Done, without asking for the count or the
    // records.
    if (isUpToDate()) {
        status = Done;
        return;
    }
    // Cleared again so that nothing the freshness check may have put into the list is left over.
    BaseMaps.clear();
    RetrieverContext& context = Context();
    QString countText;
    // A count the service cannot give is sent as -1, as the service expects.
    const int count = context.QueryValue(QStringLiteral("select count(*) from OpenStreetMap as o, ProjectOSM as po "
                                                        "where o.OpenStreetMapID = po.OpenStreetMapID and po.ProjectID = ")
                                             + QString::number(context.projectID),
                                         &countText)
                          ? countText.trimmed().toInt()
                          : -1;
    // Set before the call so that the early return below leaves the run marked as failed.
    status = Failed;
    DataServiceClient* client = context.client;
    QList<OSMData> received;
    // A null client short-circuits to false, and the callback is never run.
    const bool answered = client && CallWithTries(
                                        [&] {
                                            QVector<DataServiceClient::BaseMapItem> items;
                                            // Every try starts with an empty list, so a repeated
                                            // call cannot add the same maps twice.
                                            received.clear();
                                            if (client->GetBaseMapRecords(context.Account(), context.projectID, count, &items)
                                                != DataServiceClient::Outcome::Ok)
                                                return false;
                                            for (const DataServiceClient::BaseMapItem& item : items) {
                                                OSMData m;
                                                m.name = item.name;
                                                m.URL = item.url;
                                                m.comments = item.comments;
                                                m.uid = item.uid;
                                                m.minZoomLevel = item.minZoomLevel;
                                                m.maxZoomLevel = item.maxZoomLevel;
                                                m.DefaultOn = item.defaultOn;
                                                m.Layer = item.layer;
                                                m.Opacity = item.opacity;
                                                m.OSMTypeID = item.osmTypeID;
                                                // The service sends a number here; any value other
                                                // than 0 turns caching on for this map.
                                                m.CacheMap = item.cacheMap != 0;
                                                received.append(m);
                                            }
                                            return true;
                                        },
                                        false);
    if (!answered)
        return;
    BaseMaps = received;
    status = Done;
    // Has to come after the assignment, because saveToCache writes BaseMaps and not the local
    // list.
    saveToCache();
}

void DBOpenStreetMapTable::saveToCache()
{
    SaveListEntry(QStringLiteral("1.1"), BaseMaps);
}

QDateTime DBOpenStreetMapTable::loadFromCache()
{
    // The number has to agree with the "1.1" written by saveToCache, and both change when the
    // layout of OSMData changes.
    return LoadListEntry(1.1, BaseMaps, kMinimumRecord);
}
